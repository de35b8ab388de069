"""Template of the reconciliation of the employee cards with the payroll
program's cards. The program writes the headings in row 1 and one row per
differing employee from row 2; the template gives the font and the date
format of the two birth-date columns."""

from openpyxl.styles import Font

from form_style import new_book

DATE = "DD.MM.YYYY"


def export_form(path):
    """Сверка карточек: ten columns, headings in bold."""
    book = new_book()
    sheet = book.active
    sheet.title = "Сверка"
    for col in range(1, 11):
        sheet.cell(row=1, column=col).font = Font(name="Calibri", size=10, bold=True)
    for letter in ("D", "H"):
        sheet.column_dimensions[letter].number_format = DATE
    book.save(path)


FORMS = {
    "export.xlsx": export_form,
}
