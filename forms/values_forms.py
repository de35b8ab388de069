"""Template of the clearance sheet of one employee: the program writes A2
(the employee) and one row per issued value from row 5, columns A to D,
and draws the borders of the rows it writes."""

from openpyxl.styles import Alignment, Font
from openpyxl.worksheet.dimensions import ColumnDimension

from form_style import BOX, HEADING_FILL, new_book

BODY = Font(name="Calibri", size=10)
HEADING = Font(name="Calibri", size=10, bold=True)

COLUMNS = [("A", "Наименование", 50, None), ("B", "Дата выдачи", 14, "DD.MM.YYYY"),
           ("C", "Дата сдачи", 14, "DD.MM.YYYY"), ("D", "Отметка о сдаче", 16, None)]


def clearance_form(path):
    book = new_book()
    sheet = book.active
    sheet.title = "Обходной лист"
    sheet["A1"] = "Обходной лист"
    sheet["A1"].font = Font(name="Calibri", size=14, bold=True)
    sheet["A2"].font = Font(name="Calibri", size=11, bold=True)
    for col, (letter, text, width, number_format) in enumerate(COLUMNS, start=1):
        heading = sheet.cell(row=4, column=col, value=text)
        heading.font = HEADING
        heading.fill = HEADING_FILL
        heading.border = BOX
        heading.alignment = Alignment(horizontal="center", vertical="center", wrap_text=True)
        dimension = ColumnDimension(sheet, index=letter, min=col, max=col, width=width)
        dimension.font = BODY
        if number_format:
            dimension.number_format = number_format
            dimension.alignment = Alignment(horizontal="center")
        sheet.column_dimensions[letter] = dimension
    sheet.row_dimensions[4].height = 30
    sheet.page_setup.orientation = "portrait"
    sheet.sheet_properties.pageSetUpPr.fitToPage = True
    sheet.page_setup.fitToHeight = 0
    book.save(path)


FORMS = {
    "обходной.xlsx": clearance_form,
}
