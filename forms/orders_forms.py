"""Template of the daily piece-work orders: the list of one day uses the name,
place and count columns; the monthly summary writes the dates of the month
into row 4 from column C, one count per day and the total in AH. The
program writes the period line (A2), the filter line (A3) and every line
from row 5, and removes the day columns it does not need."""

from openpyxl.styles import Font

from form_style import new_book
from stock_forms import column_style, heading, landscape

TITLE = Font(name="Calibri", size=12, bold=True)
SUBTITLE = Font(name="Calibri", size=10)
COUNT = "0.##"
DAYS = 31


def orders_form(path):
    """34 columns: name and position, place, 31 day columns, total."""
    book = new_book()
    sheet = book.active
    sheet.title = "Заказы"
    sheet["A1"] = "Ежедневные заказы"
    sheet["A1"].font = TITLE
    sheet["A2"].font = SUBTITLE
    sheet["A3"].font = SUBTITLE
    sheet["A3"].alignment = sheet["A3"].alignment.copy(wrap_text=True)
    heading(sheet, 4, ["ФИО, должность", "Подразделение", "Кол-во"] + [None] * (DAYS - 1) + ["Итого"])
    sheet.row_dimensions[4].height = 30
    column_style(sheet, 1, 1, 30, wrap=True)
    column_style(sheet, 2, 2, 30, wrap=True)
    for col in range(3, 3 + DAYS):
        column_style(sheet, col, col, 9, COUNT)
    column_style(sheet, 3 + DAYS, 3 + DAYS, 10, COUNT)
    sheet.freeze_panes = "C5"
    landscape(sheet, "4:4")
    book.save(path)


FORMS = {
    "датасдельно.xlsx": orders_form,
}
