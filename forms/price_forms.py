"""Templates of the price list, the price tag of one item and the sheet of
price tags. The program writes the title and the filter of the price list
(A1, A2) and its rows from row 5; the texts of a tag and its bars picture."""

from openpyxl.styles import Alignment, Border, Font, Side
from openpyxl.worksheet.dimensions import ColumnDimension
from openpyxl.worksheet.page import PageMargins

from form_style import BOX, HEADING_FILL, THIN, new_book

BODY = Font(name="Calibri", size=9)
AMOUNT = "#,##0.00"

PRICE_COLUMNS = [
    ("Группа", 28, None),
    ("Наименование", 46, None),
    ("Ед.изм.", 8, None),
    ("Цена (без НДС)", 13, AMOUNT),
    ("НДС,%", 8, None),
    ("Итого цена", 13, AMOUNT),
]

# A tag's rows: name, code, price, bars, and a gap to the next tag.
TAG_HEIGHTS = [27, 12, 16, 57, 4]
TAG_WIDTH = 31


def price_list_form(path):
    book = new_book()
    sheet = book.active
    sheet.title = "Прайс"
    sheet["A1"].font = Font(name="Calibri", size=14, bold=True)
    sheet["A2"].font = Font(name="Calibri", size=9, italic=True)
    for col, (text, width, number_format) in enumerate(PRICE_COLUMNS, start=1):
        heading = sheet.cell(row=4, column=col, value=text)
        heading.font = Font(name="Calibri", size=9, bold=True)
        heading.fill = HEADING_FILL
        heading.border = BOX
        heading.alignment = Alignment(horizontal="center", vertical="center", wrap_text=True)
        letter = heading.column_letter
        dimension = ColumnDimension(sheet, index=letter, min=col, max=col, width=width)
        dimension.font = BODY
        dimension.alignment = Alignment(vertical="top", wrap_text=True)
        if number_format:
            dimension.number_format = number_format
        sheet.column_dimensions[letter] = dimension
    sheet.freeze_panes = "A5"
    sheet.page_setup.paperSize = sheet.PAPERSIZE_A4
    sheet.page_setup.fitToWidth = 1
    sheet.page_setup.fitToHeight = 0
    sheet.sheet_properties.pageSetUpPr.fitToPage = True
    sheet.print_title_rows = "4:4"
    book.save(path)


def style_tag(sheet, row, col):
    """The four framed cells of one tag from (row, col)."""
    styles = [
        (Font(name="Calibri", size=10, bold=True), Alignment(vertical="top", wrap_text=True)),
        (Font(name="Calibri", size=9), Alignment(vertical="center")),
        (Font(name="Calibri", size=12, bold=True), Alignment(vertical="center")),
        (Font(name="Calibri", size=9), Alignment(vertical="top")),
    ]
    for offset, (font, alignment) in enumerate(styles):
        cell = sheet.cell(row=row + offset, column=col)
        cell.font = font
        cell.alignment = alignment
        cell.border = Border(left=THIN, right=THIN,
                             top=THIN if offset == 0 else None,
                             bottom=THIN if offset == len(styles) - 1 else None)


def tag_page(sheet, across, down):
    for block in range(down):
        first = block * len(TAG_HEIGHTS) + 1
        for offset, height in enumerate(TAG_HEIGHTS):
            sheet.row_dimensions[first + offset].height = height
        for col in range(1, across + 1):
            style_tag(sheet, first, col)
    for col in range(1, across + 1):
        sheet.column_dimensions[sheet.cell(row=1, column=col).column_letter].width = TAG_WIDTH
    sheet.page_setup.paperSize = sheet.PAPERSIZE_A4
    sheet.page_margins = PageMargins(left=0.3, right=0.3, top=0.2, bottom=0.2, header=0, footer=0)
    sheet.print_options.horizontalCentered = True
    sheet.sheet_view.showGridLines = False


def price_tag_form(path):
    book = new_book()
    sheet = book.active
    sheet.title = "Ценник"
    tag_page(sheet, 1, 1)
    book.save(path)


def tag_sheet_form(path):
    """One A4 page of 3 × 7 tags; the program copies it for further pages."""
    book = new_book()
    sheet = book.active
    sheet.title = "Ценники"
    tag_page(sheet, 3, 7)
    book.save(path)


FORMS = {
    "прайс.xlsx": price_list_form,
    "ценник.xlsx": price_tag_form,
    "ценники.xlsx": tag_sheet_form,
}
