"""Templates of the seller, settlement, supplier, buyer and unposted-goods
reports. The program writes A1 (the title), A2 where the report has a line
there, the headings it decides in row 3 and every row from row 5; these give
the other headings, the column numbers in row 4, the widths and the formats."""

from openpyxl.styles import Font

from form_style import new_book
from report_forms import AMOUNT, report_sheet

QUANTITY = "#,##0.##"


def sellers_form(path):
    """Отчет по Продавцам: a seller and its sum per row."""
    book = new_book()
    sheet = report_sheet(book, "Продавцы", [("ФИО", 45, None), ("Сумма", 16, AMOUNT)])
    sheet.page_setup.orientation = "portrait"
    book.save(path)


def settlements_form(path):
    """Расчеты с Контрагентами: the program writes all ten headings."""
    book = new_book()
    report_sheet(book, "Расчеты", [(None, 34, None), (None, 30, None)] + [(None, 14, AMOUNT)] * 8)
    book.save(path)


def documents_columns(goods, price, amount, total):
    return [
        (None, 34, None),
        ("Дата", 11, None),
        ("Документ", 16, None),
        (goods, 40, None),
        (price, 12, AMOUNT),
        ("Кол-во", 11, None),
        (amount, 14, AMOUNT),
        ("НДС", 12, AMOUNT),
        (total, 14, AMOUNT),
    ]


def suppliers_form(path):
    """Отчет по Поставщикам: suppliers, receipts and their batches."""
    book = new_book()
    report_sheet(book, "Поставщики",
                 documents_columns("Товар", "Цена оприх.", "Стоимость", "Итого сумма оприх."))
    book.save(path)


def buyers_form(path):
    """Отчет по Покупателям: buyers, sales and returns and their lines."""
    book = new_book()
    report_sheet(book, "Покупатели",
                 documents_columns("Товар, услуга", "Цена продажи", "Стоимость продажи",
                                   "Итого сумма продажи"))
    book.save(path)


def unposted_form(path):
    """Отчет по неоприходованному товару: batches not fully posted."""
    book = new_book()
    sheet = report_sheet(book, "Неоприходовано", [
        ("Поставщик", 34, None),
        ("Товар", 45, None),
        ("Дата", 11, None),
        ("Поступ.", 12, QUANTITY),
        ("Оприх.", 12, QUANTITY),
    ])
    sheet["A1"].font = Font(name="Calibri", size=14, bold=True)
    sheet.page_setup.orientation = "portrait"
    book.save(path)


FORMS = {
    "продавец.xlsx": sellers_form,
    "контрагент.xlsx": settlements_form,
    "поставщик.xlsx": suppliers_form,
    "покупатель.xlsx": buyers_form,
    "оприход.xlsx": unposted_form,
}
