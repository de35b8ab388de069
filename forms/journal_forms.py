"""Template of the operations journal's list. The program writes the title in
A1, the operations from row 4 in columns A to F, their borders and the total
row under them; this gives the headings, the widths and the formats."""

from openpyxl.styles import Alignment, Font
from openpyxl.worksheet.dimensions import ColumnDimension

from form_style import BOX, HEADING_FILL, new_book

BODY = Font(name="Calibri", size=9)
HEADING = Font(name="Calibri", size=9, bold=True)

# Heading, width, number format of the columns A to F.
COLUMNS = [
    ("Дата", 11, "DD.MM.YYYY"),
    ("Операция", 20, None),
    ("Сумма", 14, "#,##0.00"),
    ("Поставщик", 34, None),
    ("Документ", 24, None),
    ("Примечание", 44, None),
]


def journal_list_form(path):
    """Список операций: A1 the title with the kind, headings in row 3 (D3 is
    "Покупатель" for sales), operations from row 4."""
    book = new_book()
    sheet = book.active
    sheet.title = "Операции"
    sheet["A1"] = "Список операций"
    sheet["A1"].font = Font(name="Calibri", size=14, bold=True)
    sheet.row_dimensions[1].height = 22

    for col, (text, width, number_format) in enumerate(COLUMNS, start=1):
        cell = sheet.cell(row=3, column=col, value=text)
        cell.font = HEADING
        cell.fill = HEADING_FILL
        cell.border = BOX
        cell.alignment = Alignment(horizontal="center", vertical="center", wrap_text=True)
        letter = cell.column_letter
        dimension = ColumnDimension(sheet, index=letter, min=col, max=col, width=width)
        dimension.font = BODY
        dimension.alignment = Alignment(vertical="top", wrap_text=True)
        if number_format:
            dimension.number_format = number_format
        sheet.column_dimensions[letter] = dimension
    sheet.row_dimensions[3].height = 20

    sheet.freeze_panes = "A4"
    sheet.print_title_rows = "3:3"
    sheet.page_setup.orientation = "landscape"
    sheet.page_setup.paperSize = sheet.PAPERSIZE_A4
    sheet.page_setup.fitToWidth = 1
    sheet.page_setup.fitToHeight = 0
    sheet.sheet_properties.pageSetUpPr.fitToPage = True
    sheet.page_margins.left = sheet.page_margins.right = 0.4
    sheet.page_margins.top = sheet.page_margins.bottom = 0.5
    sheet.oddFooter.right.text = "Страница &P из &N"
    book.save(path)


FORMS = {
    "списокдокументы.xlsx": journal_list_form,
}
