"""Templates of the vacation reports. The program writes every line from row 5,
columns A-F; these give the title, the headings in row 3, the column numbers
in row 4 and the widths and number formats."""

from personnel_reports_forms import AMOUNT, DATE, personnel_sheet


def balance_form(path):
    personnel_sheet(path, "Отпуска", "Отчет по отпускам", [
        ("ФИО Сотрудника", 36, None), ("Стаж с ", 12, DATE), ("Дн/год", 9, AMOUNT),
        ("Исключ. дн.", 11, AMOUNT), ("Использ. дн.", 11, AMOUNT), ("Не использ. дн.", 13, AMOUNT)])


def list_form(path):
    personnel_sheet(path, "Отпуска", "Отпуска", [
        ("ФИО Сотрудника", 36, None), ("С даты", 12, DATE), ("По дату", 12, DATE),
        ("Кол-во дней", 10, None), ("Приказ", 24, None), ("Сумма", 14, AMOUNT)])


FORMS = {
    "отпуск.xlsx": balance_form,
    "отпуск2.xlsx": list_form,
}
