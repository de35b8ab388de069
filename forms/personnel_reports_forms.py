"""Templates of the personnel reports. The program writes A2 where a report
has a period or a kind, every line from row 5 (from row 2 in export.xlsx, whose
titles it writes itself) and the month titles of the patent table; these give
the title, the headings in row 3, the column numbers in row 4 and the widths."""

from openpyxl.styles import Alignment, Font
from openpyxl.utils import get_column_letter
from openpyxl.worksheet.dimensions import ColumnDimension

from form_style import BOX, HEADING_FILL, new_book

BODY = Font(name="Calibri", size=9)
HEADING = Font(name="Calibri", size=9, bold=True)
NUMBERS = Font(name="Calibri", size=8, italic=True)
DATE = "DD.MM.YYYY"
AMOUNT = "#,##0.00"


def personnel_sheet(path, sheet_title, title, columns):
    """A title in A1, the report's headings in row 3 and numbers in row 4."""
    book = new_book()
    sheet = book.active
    sheet.title = sheet_title
    sheet["A1"] = title
    sheet["A1"].font = Font(name="Calibri", size=14, bold=True)
    sheet["A2"].font = Font(name="Calibri", size=9, italic=True)
    for col, (text, width, number_format) in enumerate(columns, start=1):
        heading = sheet.cell(row=3, column=col, value=text)
        heading.font = HEADING
        heading.fill = HEADING_FILL
        heading.border = BOX
        heading.alignment = Alignment(horizontal="center", vertical="center", wrap_text=True)
        number = sheet.cell(row=4, column=col, value=col)
        number.font = NUMBERS
        number.border = BOX
        number.alignment = Alignment(horizontal="center")
        letter = get_column_letter(col)
        dimension = ColumnDimension(sheet, index=letter, min=col, max=col, width=width)
        dimension.font = BODY
        dimension.alignment = Alignment(vertical="top", wrap_text=True)
        if number_format:
            dimension.number_format = number_format
        sheet.column_dimensions[letter] = dimension
    sheet.row_dimensions[3].height = 36
    sheet.freeze_panes = "A5"
    sheet.print_title_rows = "3:4"
    sheet.page_setup.orientation = "landscape"
    sheet.page_setup.paperSize = sheet.PAPERSIZE_A4
    sheet.page_setup.fitToWidth = 1
    sheet.page_setup.fitToHeight = 0
    sheet.sheet_properties.pageSetUpPr.fitToPage = True
    sheet.oddFooter.right.text = "Страница &P из &N"
    book.save(path)


def children_form(path):
    personnel_sheet(path, "Дети", "Отчет по детям", [
        ("ФИО Сотрудника", 36, None), ("ФИО ребенка", 36, None), ("Д.рожд.", 12, DATE), ("Возраст", 9, None)])


def patents_form(path):
    personnel_sheet(path, "Патенты", "Патент контроль оплаты", [
        ("ФИО Сотрудника", 36, None), ("Патент", 24, None), ("Выдан", 12, DATE),
        ("Оплачено по дату", 14, DATE), ("Статус", 10, None)])


def medical_form(path):
    personnel_sheet(path, "Медицина", "Отчет", [
        ("ФИО Сотрудника", 34, None), ("Принят", 12, DATE), ("Стаж", 14, None),
        ("Документ серия, номер", 22, None), ("Дата выдачи", 12, DATE), ("Действует до", 12, DATE),
        ("Статус", 9, None), ("Сумма", 12, AMOUNT), ("%", 8, AMOUNT), ("Дата комиссии", 12, DATE),
        ("Месяц", 8, None)])


def patent_table_form(path):
    columns = [("ФИО / д.рождения", 30, None), ("Телефон", 16, None), ("Патент / Гражданство", 30, None),
               ("Срок регистрации / Адрес регистрации", 34, None), ("Статус", 9, None)]
    # Months of the chosen range follow from F; the program writes their names in row 4.
    columns += [(None, 22, None)] * 12
    personnel_sheet(path, "Патенты", "Патент таблица", columns)


def dismissed_form(path):
    personnel_sheet(path, "Уволенные", "Уволенные сотрудники", [
        ("ФИО Сотрудника", 34, None), ("Принят", 12, DATE), ("Уволен", 12, DATE), ("Должность", 22, None),
        ("Подразделение", 30, None), ("Проработал", 16, None), ("Причина увольнения", 34, None)])


def tariff_form(path):
    personnel_sheet(path, "Тарифы", "Журнал изменения тарифов", [
        ("Дата", 12, DATE), ("ФИО", 32, None), ("Должность", 22, None), ("Тариф (было / стало)", 18, None),
        ("Выслуга (было / стало)", 18, None), ("Подразделение", 36, None)])


def orders_form(path):
    personnel_sheet(path, "Приказы", "Отчет по Приказам", [
        ("ФИО Сотрудника", 36, None), ("Дата рожд.", 12, DATE), ("Приказ о приеме", 26, None),
        ("Приказ об увольнении", 26, None)])


def export_form(path):
    """A bare list: the program writes the titles in row 1 and the lines below."""
    book = new_book()
    sheet = book.active
    sheet.title = "Выборка"
    for col in range(1, 21):
        letter = get_column_letter(col)
        dimension = ColumnDimension(sheet, index=letter, min=col, max=col, width=14)
        dimension.font = BODY
        dimension.alignment = Alignment(vertical="top", wrap_text=True)
        sheet.column_dimensions[letter] = dimension
    sheet.freeze_panes = "A2"
    book.save(path)


FORMS = {
    "дети.xlsx": children_form,
    "патент.xlsx": patents_form,
    "медкнижки.xlsx": medical_form,
    "патент2.xlsx": patent_table_form,
    "текучка.xlsx": dismissed_form,
    "история.xlsx": tariff_form,
    "приказы.xlsx": orders_form,
    "export.xlsx": export_form,
}
