"""Template of the candidates' sheet: the list on the first sheet, the
summary by vacancy and result on the second. The program writes A2 (the
period), A3 (the filter), M4 and the lines from row 5 on both sheets."""

from openpyxl.styles import Alignment, Font
from openpyxl.utils import get_column_letter
from openpyxl.worksheet.dimensions import ColumnDimension

from form_style import BOX, HEADING_FILL, new_book

BODY = Font(name="Calibri", size=9)
HEADING = Font(name="Calibri", size=9, bold=True)
DATE = "DD.MM.YYYY"

LIST_COLUMNS = [
    ("ФИО", 30, None), ("Дата рождения", 12, DATE), ("Контакт", 16, None), ("Дата собеседования", 12, DATE),
    ("Вакансия", 20, None), ("Источник", 18, None), ("Результат", 10, None), ("Резюме кандидата", 30, None),
    ("Резюме ОК", 30, None), ("Дата стажировки (план)", 12, DATE), ("Дата стажировки (факт)", 12, DATE),
    ("Стал сотрудником", 10, None), (None, 24, None), ("Нач. ставка", 11, "#,##0.00"),
    ("Закл. РПО", 24, None), ("Примечание", 30, None)]

SUMMARY_COLUMNS = [("Вакансия", 30, None), ("Результат", 14, None), ("Кандидатов", 12, None),
                   ("Вышли на стажировку", 14, None)]


def draw(sheet, title, columns):
    sheet["A1"] = title
    sheet["A1"].font = Font(name="Calibri", size=14, bold=True)
    sheet["A2"].font = Font(name="Calibri", size=9, italic=True)
    sheet["A3"].font = Font(name="Calibri", size=9, italic=True)
    for col, (text, width, number_format) in enumerate(columns, start=1):
        heading = sheet.cell(row=4, column=col, value=text)
        heading.font = HEADING
        heading.fill = HEADING_FILL
        heading.border = BOX
        heading.alignment = Alignment(horizontal="center", vertical="center", wrap_text=True)
        letter = get_column_letter(col)
        dimension = ColumnDimension(sheet, index=letter, min=col, max=col, width=width)
        dimension.font = BODY
        dimension.alignment = Alignment(vertical="top", wrap_text=True)
        if number_format:
            dimension.number_format = number_format
        sheet.column_dimensions[letter] = dimension
    sheet.row_dimensions[4].height = 36
    sheet.freeze_panes = "A5"
    sheet.page_setup.orientation = "landscape"
    sheet.sheet_properties.pageSetUpPr.fitToPage = True
    sheet.page_setup.fitToHeight = 0


def interviews_form(path):
    book = new_book()
    sheet = book.active
    sheet.title = "Кандидаты"
    draw(sheet, "Собеседования", LIST_COLUMNS)
    draw(book.create_sheet("Итоги"), "Итоги по вакансиям", SUMMARY_COLUMNS)
    book.save(path)


FORMS = {
    "собеседование.xlsx": interviews_form,
}
