"""Templates of the inventory and of the stock sheets by place and by year:
the inventory list and the comparison sheet, laid out as the unified forms
of an inventory list of goods and of a comparison sheet (the program writes
the date line, the organisation, the warehouse and every line from row 12),
the balances by warehouse and responsible person, and the yearly sheet of
write-offs or sales."""

from openpyxl.styles import Alignment, Font

from form_style import BOX, HEADING_FILL, new_book
from stock_forms import column_style, heading, landscape

TITLE = Font(name="Calibri", size=12, bold=True)
SMALL = Font(name="Calibri", size=8)
AMOUNT = "#,##0.00"
QUANTITY = "#,##0.##"


def code_box(sheet, form_code, okud):
    """The form's code block at the top right, as the unified forms carry it."""
    sheet["I1"] = form_code
    sheet["I1"].font = SMALL
    sheet["I1"].alignment = Alignment(horizontal="right")
    sheet["H2"] = "Форма по ОКУД"
    sheet["H2"].font = SMALL
    sheet["I2"] = okud
    sheet["I2"].font = SMALL
    sheet["I2"].border = BOX
    sheet["I2"].alignment = Alignment(horizontal="center")


def inventory_heading(sheet, title, okud, form_code, columns, groups):
    code_box(sheet, form_code, okud)
    sheet["A3"].font = TITLE
    sheet["C4"] = title
    sheet["C4"].font = Font(name="Calibri", size=11, bold=True)
    sheet["C5"].font = Font(name="Calibri", size=10)
    sheet["C7"].font = Font(name="Calibri", size=10)
    for first, last, text in groups:
        sheet.merge_cells(start_row=9, start_column=first, end_row=9, end_column=last)
        cell = sheet.cell(row=9, column=first, value=text)
        cell.font = Font(name="Calibri", size=9, bold=True)
        cell.fill = HEADING_FILL
        cell.alignment = Alignment(horizontal="center", vertical="center", wrap_text=True)
        for col in range(first, last + 1):
            sheet.cell(row=9, column=col).border = BOX
    heading(sheet, 10, columns)
    heading(sheet, 11, [str(n) for n in range(1, len(columns) + 1)])
    sheet.row_dimensions[10].height = 40
    for col, width in zip(range(1, 5), [6, 22, 44, 8]):
        column_style(sheet, col, col, width, wrap=True)
    column_style(sheet, 5, 5, 11, AMOUNT)
    for col in range(6, 10):
        column_style(sheet, col, col, 12, AMOUNT if col % 2 == 1 else QUANTITY)
    sheet.freeze_panes = "A12"
    landscape(sheet, "10:11")


def inventory_list_form(path):
    """ИНВ-3 in spirit: A3 the date line, C5 the organisation, C7 the
    warehouse, lines from row 12 over A..I, then the totals in G and I."""
    book = new_book()
    sheet = book.active
    sheet.title = "Опись"
    inventory_heading(
        sheet, "ИНВЕНТАРИЗАЦИОННАЯ ОПИСЬ товарно-материальных ценностей", "0317004",
        "Унифицированная форма № ИНВ-3",
        ["№ п/п", "Модель / Сер. № / Инв. №", "Товарно-материальные ценности\n(наименование, группа, раздел, код)",
         "Ед. изм.", "Цена, руб.", "Фактическое наличие, кол-во", "Фактическое наличие, сумма, руб.",
         "По данным учета, кол-во", "По данным учета, сумма, руб."],
        [(6, 7, "Фактическое наличие"), (8, 9, "По данным бухгалтерского учета")])
    book.save(path)


def comparison_form(path):
    """ИНВ-19 in spirit: as the list, with surplus in F:G and shortage in H:I."""
    book = new_book()
    sheet = book.active
    sheet.title = "Сличительная"
    inventory_heading(
        sheet, "СЛИЧИТЕЛЬНАЯ ВЕДОМОСТЬ результатов инвентаризации товарно-материальных ценностей", "0317016",
        "Унифицированная форма № ИНВ-19",
        ["№ п/п", "Модель / Сер. № / Инв. №", "Товарно-материальные ценности\n(наименование, группа, раздел, код)",
         "Ед. изм.", "Цена, руб.", "Излишек, кол-во", "Излишек, сумма, руб.", "Недостача, кол-во",
         "Недостача, сумма, руб."],
        [(6, 7, "Результаты инвентаризации: излишек"), (8, 9, "Результаты инвентаризации: недостача")])
    book.save(path)


def place_balances_form(path):
    """Остатки на дату by warehouse and person: A1 the date, headings in row
    3 (A3:B3 swap for the person-first grouping), places from row 5."""
    book = new_book()
    sheet = book.active
    sheet.title = "Остатки"
    sheet["A1"].font = Font(name="Calibri", size=14, bold=True)
    heading(sheet, 3, ["Склад", "МОЛ", "Наименование\nгруппа, код, производитель", "Остаток", "Цена оприх.",
                       "Сумма", "Дата поступл.", "Модель / Сер № / Инв.№"])
    heading(sheet, 4, [str(n) for n in range(1, 9)])
    sheet.row_dimensions[3].height = 32
    for col, width in zip(range(1, 4), [20, 26, 40]):
        column_style(sheet, col, col, width, wrap=True)
    column_style(sheet, 4, 4, 11, QUANTITY, wrap=True)
    column_style(sheet, 5, 6, 12, AMOUNT)
    column_style(sheet, 7, 7, 11, "DD.MM.YYYY")
    column_style(sheet, 8, 8, 22, wrap=True)
    sheet.freeze_panes = "A5"
    landscape(sheet, "3:4")
    book.save(path)


def yearly_form(path):
    """Ведомость по списанию / по продажам: A3 the title, A7 the filter,
    headings in rows 9 to 11, one row an item (the total first) from row 12."""
    book = new_book()
    sheet = book.active
    sheet.title = "Ведомость"
    sheet["A1"] = "Выбытие товаров по месяцам"
    sheet["A1"].font = Font(name="Calibri", size=10, italic=True)
    sheet["A3"].font = Font(name="Calibri", size=14, bold=True)
    sheet["A7"].font = Font(name="Calibri", size=9, italic=True)
    months = ["Январь", "Февраль", "Март", "Апрель", "Май", "Июнь", "Июль", "Август", "Сентябрь", "Октябрь",
              "Ноябрь", "Декабрь"]
    sheet.merge_cells("B9:M9")
    sheet["B9"] = "Сумма по месяцам, руб."
    for col in range(1, 15):
        sheet.cell(row=9, column=col).border = BOX
        sheet.cell(row=9, column=col).fill = HEADING_FILL
    sheet["B9"].font = Font(name="Calibri", size=9, bold=True)
    sheet["B9"].alignment = Alignment(horizontal="center")
    heading(sheet, 10, ["Наименование\nгруппа, код, производитель"] + months + ["ИТОГО"])
    heading(sheet, 11, [str(n) for n in range(1, 15)])
    column_style(sheet, 1, 1, 40, wrap=True)
    column_style(sheet, 2, 14, 11, AMOUNT)
    sheet.freeze_panes = "B12"
    landscape(sheet, "10:11")
    book.save(path)


FORMS = {
    "инвентаризация_ос.xlsx": inventory_list_form,
    "сличительная_ос.xlsx": comparison_form,
    "складмол.xlsx": place_balances_form,
    "выбытие_ос.xlsx": yearly_form,
}
