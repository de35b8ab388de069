"""Templates of the sales report: the grouped table and the simple list of
sale lines. The program writes A1 (the title), A2 (the filter), the headings
it decides (A3, and B3 of the table) and every line from row 5; these give
the other headings, the column numbers in row 4, the widths and the formats."""

from openpyxl.styles import Alignment, Font
from openpyxl.utils import get_column_letter
from openpyxl.worksheet.dimensions import ColumnDimension

from form_style import BOX, HEADING_FILL, new_book

BODY = Font(name="Calibri", size=9)
HEADING = Font(name="Calibri", size=9, bold=True)
NUMBERS = Font(name="Calibri", size=8, italic=True)
AMOUNT = "#,##0.00"
DATE = "DD.MM.YYYY"

# Heading, width, number format of the table's columns A to M; the program
# writes A3 and B3, which depend on the report's mode.
TABLE_COLUMNS = [
    (None, 30, None),
    (None, 34, None),
    ("Дата", 10, DATE),
    ("Ед.изм", 7, None),
    ("Кол-во", 8, None),
    ("Цена оприх.", 11, AMOUNT),
    ("Стоим. оприх", 12, AMOUNT),
    ("НДС,руб.", 11, AMOUNT),
    ("Итого стоим. оприх. с НДС", 13, AMOUNT),
    ("Цена продаж.", 11, AMOUNT),
    ("Стоим. продажи", 12, AMOUNT),
    ("НДС,руб.", 11, AMOUNT),
    ("Итого стоимость продажи с НДС", 13, AMOUNT),
]

# The simple list's columns A to O; the program writes A3.
LIST_COLUMNS = [
    (None, 18, None),
    ("Наименование товара (услуги)", 40, None),
    ("Дата продажи", 10, DATE),
    ("Документ оприх.", 12, None),
    ("Дата оприх.", 10, DATE),
    ("Ед.изм", 7, None),
    ("Кол-во", 8, None),
    ("Цена оприх.", 11, AMOUNT),
    ("Стоим. оприх", 12, AMOUNT),
    ("НДС,руб.", 11, AMOUNT),
    ("Итого стоим. оприх. с НДС", 13, AMOUNT),
    ("Цена продаж.", 11, AMOUNT),
    ("Стоим. продажи", 12, AMOUNT),
    ("НДС,руб.", 11, AMOUNT),
    ("Итого стоимость продажи с НДС", 13, AMOUNT),
]


def report_sheet(book, title, columns):
    sheet = book.active
    sheet.title = title
    sheet["A1"].font = Font(name="Calibri", size=14, bold=True)
    sheet["A2"].font = Font(name="Calibri", size=9, italic=True)
    sheet.row_dimensions[1].height = 22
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
    sheet.page_margins.left = sheet.page_margins.right = 0.4
    sheet.page_margins.top = sheet.page_margins.bottom = 0.5
    sheet.oddFooter.right.text = "Страница &P из &N"
    return sheet


def sales_table_form(path):
    """Отчет по продажам: groups, items and sale lines over A..M from row 5."""
    book = new_book()
    report_sheet(book, "Продажи", TABLE_COLUMNS)
    book.save(path)


def sales_list_form(path):
    """Простой список: sale lines over A..O from row 5, then their sums."""
    book = new_book()
    report_sheet(book, "Список", LIST_COLUMNS)
    book.save(path)


FORMS = {
    "продажа.xlsx": sales_table_form,
    "продажа2.xlsx": sales_list_form,
}
