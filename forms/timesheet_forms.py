"""Templates of the timesheet and of the payroll statement. The program
writes the period line (A2), the filter line (A3), the timesheet's day
headings and every line from row 6; these give the titles, the statement's
headings, the widths and the number formats."""

from openpyxl.styles import Alignment, Font

from form_style import new_book
from stock_forms import column_style, heading, landscape

TITLE = Font(name="Calibri", size=12, bold=True)
SUBTITLE = Font(name="Calibri", size=10)
AMOUNT = "#,##0.00"
HOURS = "0.##"


def title_lines(sheet, title):
    sheet["A1"] = title
    sheet["A1"].font = TITLE
    sheet["A2"].font = SUBTITLE
    sheet["A3"].font = SUBTITLE


def timesheet_form(path):
    """35 columns: name, place, days, hours, then one narrow column per day;
    row 5 takes the headings the program writes for the month."""
    book = new_book()
    sheet = book.active
    sheet.title = "Табель"
    title_lines(sheet, "ТАБЕЛЬ учета рабочего времени")
    heading(sheet, 5, [None] * 35)
    sheet.row_dimensions[5].height = 30
    column_style(sheet, 1, 1, 24, wrap=True)
    column_style(sheet, 2, 2, 26, wrap=True)
    column_style(sheet, 3, 4, 8, HOURS)
    for col in range(5, 36):
        column_style(sheet, col, col, 6, wrap=True)
    sheet.freeze_panes = "E6"
    landscape(sheet, "5:5")
    book.save(path)


def statement_form(path):
    """The payroll statement up to the total accrued (13 columns)."""
    book = new_book()
    sheet = book.active
    sheet.title = "Ведомость"
    title_lines(sheet, "Ведомость начислений")
    heading(sheet, 5, ["ФИО, должность", "Подразделение", "Стаж", "Тариф", "Отраб., дн.", "Отраб., час",
                       "Тариф", "Выслуга", "Сдельно", "Прочее", "Больничн.", "Отпуск", "Итого начислено"])
    sheet.row_dimensions[5].height = 30
    column_style(sheet, 1, 1, 28, wrap=True)
    column_style(sheet, 2, 2, 28, wrap=True)
    column_style(sheet, 3, 4, 13, wrap=True)
    column_style(sheet, 5, 6, 9, HOURS)
    for col in range(7, 14):
        column_style(sheet, col, col, 12, AMOUNT)
    sheet.freeze_panes = "A6"
    landscape(sheet, "5:5")
    book.save(path)


FORMS = {
    "табель.xlsx": timesheet_form,
    "ведомость.xlsx": statement_form,
}
