"""Templates of the stock reports: balances on a date by warehouse and the
movement of one warehouse over a period. The program writes the titles, the
warehouse headings and every line; these give the layout, the headings that
do not change and the number formats."""

from openpyxl.styles import Alignment, Font
from openpyxl.utils import get_column_letter
from openpyxl.worksheet.dimensions import ColumnDimension

from form_style import BOX, HEADING_FILL, new_book

BODY = Font(name="Calibri", size=9)
HEADING = Font(name="Calibri", size=9, bold=True)
AMOUNT = "#,##0.00"
LAST_COLUMN = 16384


def heading(sheet, row, titles):
    for col, text in enumerate(titles, start=1):
        cell = sheet.cell(row=row, column=col, value=text)
        cell.font = HEADING
        cell.fill = HEADING_FILL
        cell.border = BOX
        cell.alignment = Alignment(horizontal="center", vertical="center", wrap_text=True)


def column_style(sheet, first, last, width, number_format=None, wrap=False):
    """Cells the program writes into these columns take this format."""
    letter = get_column_letter(first)
    dimension = ColumnDimension(sheet, index=letter, min=first, max=last, width=width)
    dimension.font = BODY
    dimension.alignment = Alignment(vertical="top", wrap_text=wrap)
    if number_format:
        dimension.number_format = number_format
    sheet.column_dimensions[letter] = dimension


def landscape(sheet, title_rows):
    sheet.page_setup.orientation = "landscape"
    sheet.page_setup.paperSize = sheet.PAPERSIZE_A4
    sheet.page_setup.fitToWidth = 1
    sheet.page_setup.fitToHeight = 0
    sheet.sheet_properties.pageSetUpPr.fitToPage = True
    sheet.print_title_rows = title_rows
    sheet.page_margins.left = sheet.page_margins.right = 0.4
    sheet.page_margins.top = sheet.page_margins.bottom = 0.5
    sheet.oddFooter.right.text = "Страница &P из &N"


def balances_form(path):
    """Остатки на дату: A3 the date, A5 the filter, headings in row 7 (the
    program adds one column per warehouse from D and "Итого" after them),
    items from row 8."""
    book = new_book()
    sheet = book.active
    sheet.title = "Остатки"
    sheet["A1"] = "Остатки товаров по складам"
    sheet["A1"].font = Font(name="Calibri", size=14, bold=True)
    sheet["A3"].font = Font(name="Calibri", size=12, bold=True)
    sheet["A5"].font = Font(name="Calibri", size=9, italic=True)
    heading(sheet, 7, ["Наименование, ед. изм.\nгруппа", "Код\nпроизводитель", "Цена реал.\n(с НДС)"])
    sheet.row_dimensions[7].height = 36
    column_style(sheet, 1, 1, 42, wrap=True)
    column_style(sheet, 2, 2, 16, wrap=True)
    column_style(sheet, 3, 3, 11, AMOUNT)
    column_style(sheet, 4, LAST_COLUMN, 11, AMOUNT, wrap=True)
    sheet.freeze_panes = "D8"
    landscape(sheet, "7:7")
    book.save(path)


MOVEMENT_HEADINGS = [
    "Группа", "Наименование", "Код\nпроизводитель", "Ед. изм.", "Цена оприход.",
    "Остаток на начало, кол-во", "Остаток на начало, сумма",
    "Поступило, кол-во", "Поступило, сумма",
    "Выбыло, кол-во", "Выбыло, сумма",
    "Остаток на конец, кол-во", "Остаток на конец, сумма",
]


def movement_form(path):
    """Движение по складу: A1..A3 the title, the period and the warehouse,
    headings in row 4, items over A..M from row 5, then the totals."""
    book = new_book()
    sheet = book.active
    sheet.title = "Ведомость"
    sheet["A1"] = "Движение по складу"
    sheet["A1"].font = Font(name="Calibri", size=14, bold=True)
    sheet["A2"].font = Font(name="Calibri", size=11)
    sheet["A3"].font = Font(name="Calibri", size=11, bold=True)
    heading(sheet, 4, MOVEMENT_HEADINGS)
    sheet.row_dimensions[4].height = 36
    for col, width in zip(range(1, 5), [18, 36, 16, 7]):
        column_style(sheet, col, col, width, wrap=True)
    column_style(sheet, 5, 13, 11, AMOUNT)
    sheet.freeze_panes = "C5"
    landscape(sheet, "4:4")
    book.save(path)


FORMS = {
    "журнал_ос.xlsx": balances_form,
    "ведомость_ос.xlsx": movement_form,
}
