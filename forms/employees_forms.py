"""Template of the employee list export. The program writes A2 (the date the
length of service is counted to) and every row from row 5, columns A to L."""

from form_style import new_book
from report_forms import report_sheet

DATE = "dd.mm.yyyy"
AMOUNT = "#,##0.00"


def employees_form(path):
    """Сотрудники: one employee per row."""
    book = new_book()
    sheet = report_sheet(book, "Сотрудники", [
        ("ФИО", 34, None),
        ("Д. рождения", 11, DATE),
        ("Должность", 22, None),
        ("Подразделение", 30, None),
        ("Принят", 11, DATE),
        ("Уволен", 11, DATE),
        ("Стаж", 14, None),
        ("Выслуга", 8, None),
        ("Контур", 8, None),
        ("ИГ", 6, None),
        ("Тариф", 12, AMOUNT),
        ("Выслуга, руб", 12, AMOUNT),
    ])
    sheet["A1"] = "Сотрудники"
    book.save(path)


FORMS = {
    "сотрудники.xlsx": employees_form,
}
