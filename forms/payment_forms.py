"""Templates of the payments: the cash receipt order (КО-1) with its receipt
stub, the cash disbursement order (КО-2) and the cash book of a payment kind.
The orders follow the statutory forms on a grid of narrow columns; the
program fills only the cells named in each function's docstring."""

from openpyxl.styles import Alignment, Border, Font, Side
from openpyxl.utils import column_index_from_string, get_column_letter, range_boundaries
from openpyxl.worksheet.dimensions import ColumnDimension

from form_style import BOX, HEADING_FILL, THIN, new_book

FONT = "Arial"
BODY = Font(name=FONT, size=8)
SMALL = Font(name=FONT, size=6)
FILLED = Font(name=FONT, size=9)
TITLE = Font(name=FONT, size=10, bold=True)
DASHED = Side(style="dashed", color="FF000000")
AMOUNT = "#,##0.00"


def cells_of(sheet, ref):
    min_col, min_row, max_col, max_row = range_boundaries(ref)
    for row in range(min_row, max_row + 1):
        for col in range(min_col, max_col + 1):
            yield row, col, sheet.cell(row=row, column=col)


def outline(sheet, ref, top=None, bottom=None, left=None, right=None):
    """Lines on the edges of a block, kept with the lines its cells already have."""
    min_col, min_row, max_col, max_row = range_boundaries(ref)
    for row, col, cell in cells_of(sheet, ref):
        b = cell.border
        cell.border = Border(
            left=left if left and col == min_col else b.left,
            right=right if right and col == max_col else b.right,
            top=top if top and row == min_row else b.top,
            bottom=bottom if bottom and row == max_row else b.bottom,
        )


def put(sheet, ref, value=None, font=BODY, horizontal="left", wrap=False, rotation=0):
    """A text or a cell to fill, merged over the block."""
    if ":" in ref:
        sheet.merge_cells(ref)
    first = sheet[ref.split(":")[0]]
    if value is not None:
        first.value = value
    first.font = font
    first.alignment = Alignment(horizontal=horizontal, vertical="center", wrap_text=wrap, text_rotation=rotation)


def line(sheet, ref, **kwargs):
    """A field the program or the cashier writes on: a line under it."""
    kwargs.setdefault("font", FILLED)
    put(sheet, ref, **kwargs)
    outline(sheet, ref, bottom=THIN)


def box(sheet, ref, value=None, font=BODY, horizontal="center", wrap=True):
    put(sheet, ref, value, font=font, horizontal=horizontal, wrap=wrap)
    outline(sheet, ref, top=THIN, bottom=THIN, left=THIN, right=THIN)


def caption(sheet, ref, text):
    put(sheet, ref, text, font=SMALL, horizontal="center")


def narrow_grid(sheet, columns, width, rows, height):
    for col in range(1, columns + 1):
        sheet.column_dimensions[get_column_letter(col)].width = width
    for row in range(1, rows + 1):
        sheet.row_dimensions[row].height = height


def page(sheet, orientation, print_area):
    sheet.sheet_view.showGridLines = False
    sheet.page_setup.orientation = orientation
    sheet.page_setup.paperSize = sheet.PAPERSIZE_A4
    sheet.page_setup.fitToWidth = 1
    sheet.page_setup.fitToHeight = 1
    sheet.sheet_properties.pageSetUpPr.fitToPage = True
    sheet.page_margins.left = sheet.page_margins.right = 0.4
    sheet.page_margins.top = sheet.page_margins.bottom = 0.4
    sheet.print_area = print_area


def rubles_kopecks(sheet, row, rub_from, rub_to, kop_from, kop_to):
    """Lines for rubles and kopecks, each followed by its word."""
    letter = get_column_letter
    rub_end, kop_end = column_index_from_string(rub_to), column_index_from_string(kop_to)
    line(sheet, f"{rub_from}{row}:{rub_to}{row}")
    put(sheet, f"{letter(rub_end + 1)}{row}:{letter(column_index_from_string(kop_from) - 1)}{row}", "руб.",
        horizontal="center")
    line(sheet, f"{kop_from}{row}:{kop_to}{row}")
    put(sheet, f"{letter(kop_end + 1)}{row}:{letter(kop_end + 3)}{row}", "коп.", horizontal="center")


def signature(sheet, row, label_ref, label, sign_ref, decode_ref, sign_caption="(подпись)"):
    put(sheet, label_ref, label)
    line(sheet, sign_ref)
    line(sheet, decode_ref, horizontal="center")
    caption(sheet, sign_ref.replace(str(row), str(row + 1)), sign_caption)
    caption(sheet, decode_ref.replace(str(row), str(row + 1)), "(расшифровка подписи)")


def receipt_order_form(path):
    """Приходный кассовый ордер (КО-1) with its receipt stub right of the cut
    line. The order: A7 organisation, AQ13 number, BB13 date, AO19 amount,
    K21 from whom, H25 amount in words, AH32 chief accountant, AH34 cashier.
    The stub: BW3 organisation, CX9 number, CA10 day, CG10 month, CW10 year,
    CF12 from whom, CC19 rubles, CY19 kopecks, BW21 amount in words, CW32
    chief accountant, CN34 cashier."""
    book = new_book()
    sheet = book.active
    sheet.title = "КО-1"
    narrow_grid(sheet, 112, 1.7, 36, 12)

    # The order.
    put(sheet, "AG1:BN1", "Унифицированная форма № КО-1", font=SMALL, horizontal="right")
    put(sheet, "AG2:BN2", "Утверждена постановлением Госкомстата России от 18.08.98 № 88",
        font=SMALL, horizontal="right")
    box(sheet, "BG4:BN4", "Код")
    put(sheet, "AQ5:BF5", "Форма по ОКУД", horizontal="right")
    box(sheet, "BG5:BN5", "0310001")
    line(sheet, "A7:AX7", font=Font(name=FONT, size=9, bold=True))
    put(sheet, "AY7:BF7", "по ОКПО", horizontal="right")
    box(sheet, "BG7:BN7")
    caption(sheet, "A8:AX8", "(организация)")
    line(sheet, "A9:AX9")
    caption(sheet, "A10:AX10", "(структурное подразделение)")
    box(sheet, "AQ12:BA12", "Номер документа", font=SMALL)
    box(sheet, "BB12:BN12", "Дата составления", font=SMALL)
    sheet.row_dimensions[12].height = 18
    put(sheet, "A13:AP13", "ПРИХОДНЫЙ КАССОВЫЙ ОРДЕР", font=TITLE, horizontal="right")
    box(sheet, "AQ13:BA13", font=Font(name=FONT, size=9, bold=True))
    box(sheet, "BB13:BN13", font=Font(name=FONT, size=9, bold=True))

    box(sheet, "A15:G18", "Дебет")
    box(sheet, "H15:AN15", "Кредит")
    box(sheet, "H16:Q18", "код структурного подразделения", font=SMALL)
    box(sheet, "R16:AB18", "корреспондирующий счет, субсчет", font=SMALL)
    box(sheet, "AC16:AN18", "код аналитического учета", font=SMALL)
    box(sheet, "AO15:AY18", "Сумма, руб. коп.", font=SMALL)
    box(sheet, "AZ15:BF18", "Код целевого назначения", font=SMALL)
    box(sheet, "BG15:BN18")
    for ref in ["A19:G19", "H19:Q19", "R19:AB19", "AC19:AN19", "AZ19:BF19", "BG19:BN19"]:
        box(sheet, ref, font=FILLED)
    box(sheet, "AO19:AY19", font=FILLED, horizontal="right")
    sheet.row_dimensions[19].height = 15

    put(sheet, "A21:J21", "Принято от")
    line(sheet, "K21:BN21")
    put(sheet, "A22:J22", "Основание:")
    line(sheet, "K22:BN22")
    line(sheet, "A23:BN23")
    put(sheet, "A25:G25", "Сумма")
    line(sheet, "H25:BN25", wrap=True)
    sheet.row_dimensions[25].height = 24
    caption(sheet, "H26:BN26", "(прописью)")
    rubles_kopecks(sheet, 27, "AP", "AX", "BB", "BE")
    put(sheet, "A28:J28", "В том числе")
    line(sheet, "K28:BN28")
    put(sheet, "A29:J29", "Приложение")
    line(sheet, "K29:BN29")
    signature(sheet, 32, "A32:P32", "Главный бухгалтер", "Q32:AF32", "AH32:BN32")
    signature(sheet, 34, "A34:P34", "Получил кассир", "Q34:AF34", "AH34:BN34")

    # The cut line between the order and the stub.
    outline(sheet, "BR1:BR36", right=DASHED)
    put(sheet, "BP12:BQ24", "Линия отреза", font=SMALL, horizontal="center", rotation=90)

    # The receipt stub the payer keeps.
    line(sheet, "BW3:DH3", font=Font(name=FONT, size=9, bold=True), horizontal="center", wrap=True)
    sheet.row_dimensions[3].height = 22
    caption(sheet, "BW4:DH4", "(организация)")
    put(sheet, "BW6:DH6", "КВИТАНЦИЯ", font=TITLE, horizontal="center")
    put(sheet, "BW9:CW9", "к приходному кассовому ордеру №", horizontal="right")
    line(sheet, "CX9:DH9", horizontal="center")
    put(sheet, "BW10:BZ10", "от «", horizontal="right")
    line(sheet, "CA10:CB10", horizontal="center")
    put(sheet, "CC10:CD10", "»")
    line(sheet, "CG10:CU10", horizontal="center")
    line(sheet, "CW10:CZ10", horizontal="center")
    put(sheet, "DA10:DB10", "г.")
    put(sheet, "BW12:CE12", "Принято от")
    line(sheet, "CF12:DH12", wrap=True)
    sheet.row_dimensions[12].height = 22
    line(sheet, "BW13:DH13")
    put(sheet, "BW15:CE15", "Основание:")
    line(sheet, "CF15:DH15")
    line(sheet, "BW16:DH16")
    put(sheet, "BW19:CB19", "Сумма")
    line(sheet, "CC19:CS19", horizontal="right")
    put(sheet, "CT19:CW19", "руб.", horizontal="center")
    line(sheet, "CY19:DA19", horizontal="center")
    put(sheet, "DB19:DE19", "коп.", horizontal="center")
    caption(sheet, "CC20:CS20", "(цифрами)")
    line(sheet, "BW21:DH21", wrap=True)
    sheet.row_dimensions[21].height = 24
    caption(sheet, "BW22:DH22", "(прописью)")
    rubles_kopecks(sheet, 23, "CK", "CR", "CV", "CY")
    put(sheet, "BW25:CE25", "В том числе")
    line(sheet, "CF25:DH25")
    put(sheet, "BW27:DH27", "«____» ________________ 20___ г.")
    put(sheet, "BW29:CH29", "М.П. (штампа)")
    signature(sheet, 32, "BW32:CK32", "Главный бухгалтер", "CL32:CU32", "CW32:DH32")
    signature(sheet, 34, "BW34:CD34", "Кассир", "CE34:CL34", "CN34:DH34")

    page(sheet, "landscape", "A1:DH36")
    book.save(path)


def disbursement_order_form(path):
    """Расходный кассовый ордер (КО-2): A5 organisation, AD12 number, AI12
    date, P16 the analytical code (left empty), AD16 amount, G18 to whom, F25
    amount in words, O34 head's position, AD34 head, S38 chief accountant,
    S58 cashier."""
    book = new_book()
    sheet = book.active
    sheet.title = "КО-2"
    narrow_grid(sheet, 57, 1.7, 60, 12)

    put(sheet, "AA1:BE1", "Унифицированная форма № КО-2", font=SMALL, horizontal="right")
    put(sheet, "AA2:BE2", "Утверждена постановлением Госкомстата России от 18.08.98 № 88",
        font=SMALL, horizontal="right")
    box(sheet, "AY3:BE3", "Код")
    put(sheet, "AN4:AX4", "Форма по ОКУД", horizontal="right")
    box(sheet, "AY4:BE4", "0310002")
    line(sheet, "A5:AM5", font=Font(name=FONT, size=9, bold=True))
    put(sheet, "AN5:AX5", "по ОКПО", horizontal="right")
    box(sheet, "AY5:BE5")
    caption(sheet, "A6:AM6", "(организация)")
    line(sheet, "A7:AM7")
    caption(sheet, "A8:AM8", "(структурное подразделение)")
    box(sheet, "AD11:AH11", "Номер документа", font=SMALL)
    box(sheet, "AI11:AO11", "Дата составления", font=SMALL)
    sheet.row_dimensions[11].height = 20
    put(sheet, "A12:AC12", "РАСХОДНЫЙ КАССОВЫЙ ОРДЕР", font=TITLE, horizontal="right")
    box(sheet, "AD12:AH12", font=Font(name=FONT, size=9, bold=True))
    box(sheet, "AI12:AO12", font=Font(name=FONT, size=9, bold=True))

    box(sheet, "A14:V14", "Дебет")
    box(sheet, "A15:G15", "код структурного подразделения", font=SMALL)
    box(sheet, "H15:O15", "корреспондирующий счет, субсчет", font=SMALL)
    box(sheet, "P15:V15", "код аналитического учета", font=SMALL)
    box(sheet, "W14:AC15", "Кредит")
    box(sheet, "AD14:AL15", "Сумма, руб. коп.", font=SMALL)
    box(sheet, "AM14:AS15", "Код целевого назначения", font=SMALL)
    box(sheet, "AT14:BE15")
    sheet.row_dimensions[15].height = 30
    for ref in ["A16:G16", "H16:O16", "P16:V16", "W16:AC16", "AM16:AS16", "AT16:BE16"]:
        box(sheet, ref, font=FILLED)
    box(sheet, "AD16:AL16", font=FILLED, horizontal="right")
    sheet.row_dimensions[16].height = 15

    put(sheet, "A18:F18", "Выдать")
    line(sheet, "G18:BE18")
    caption(sheet, "G19:BE19", "(фамилия, имя, отчество)")
    put(sheet, "A21:J21", "Основание:")
    line(sheet, "K21:BE21")
    line(sheet, "A22:BE22")
    put(sheet, "A25:E25", "Сумма")
    line(sheet, "F25:BE25", wrap=True)
    sheet.row_dimensions[25].height = 24
    caption(sheet, "F26:BE26", "(прописью)")
    rubles_kopecks(sheet, 27, "AK", "AQ", "AU", "AX")
    put(sheet, "A29:J29", "Приложение")
    line(sheet, "K29:BE29")

    put(sheet, "A34:N34", "Руководитель организации")
    line(sheet, "O34:W34", font=Font(name=FONT, size=7), horizontal="center", wrap=True)
    line(sheet, "Y34:AB34")
    line(sheet, "AD34:AS34", horizontal="center")
    sheet.row_dimensions[34].height = 20
    caption(sheet, "O35:W35", "(должность)")
    caption(sheet, "Y35:AB35", "(подпись)")
    caption(sheet, "AD35:AS35", "(расшифровка подписи)")
    signature(sheet, 38, "A38:J38", "Главный бухгалтер", "K38:Q38", "S38:AF38")

    put(sheet, "A41:F41", "Получил")
    line(sheet, "G41:BE41")
    caption(sheet, "G42:BE42", "(сумма прописью)")
    rubles_kopecks(sheet, 43, "AK", "AQ", "AU", "AX")
    put(sheet, "A45:V45", "«____» ________________ 20___ г.")
    put(sheet, "AD45:AH45", "Подпись", horizontal="right")
    line(sheet, "AI45:AS45")
    put(sheet, "A52:B52", "По")
    line(sheet, "C52:BE52")
    caption(sheet, "C53:BE53",
            "(наименование, номер, дата и место выдачи документа, удостоверяющего личность получателя)")
    line(sheet, "A55:BE55")
    signature(sheet, 58, "A58:J58", "Выдал кассир", "K58:Q58", "S58:AF58")
    for row in [9, 10, 13, 17, 20, 23, 24, 28, 30, 31, 32, 33, 36, 37, 40, 44, 46, 47, 48, 49, 50, 51, 54,
                56, 57]:
        sheet.row_dimensions[row].height = 7

    page(sheet, "portrait", "A1:BE60")
    book.save(path)


def column_style(sheet, letter, width, number_format=None, wrap=False):
    """Cells the program writes into this column take this format."""
    col = range_boundaries(f"{letter}1")[0]
    dimension = ColumnDimension(sheet, index=letter, min=col, max=col, width=width)
    dimension.font = Font(name="Calibri", size=10)
    dimension.alignment = Alignment(vertical="top", wrap_text=wrap)
    if number_format:
        dimension.number_format = number_format
    sheet.column_dimensions[letter] = dimension


def cash_book_form(path):
    """Кассовая книга of one payment kind: A1 the title, E2 "Остаток:" and F2
    the opening balance, headings in row 3, payments from row 4 (A date, B
    document, C counterparty, E income, F expense), then the totals and the
    closing balance. Column D is not used and stays hidden."""
    book = new_book()
    sheet = book.active
    sheet.title = "Касса"
    column_style(sheet, "A", 11, "DD.MM.YYYY")
    column_style(sheet, "B", 14)
    column_style(sheet, "C", 44, wrap=True)
    column_style(sheet, "D", 2)
    sheet.column_dimensions["D"].hidden = True
    column_style(sheet, "E", 14, AMOUNT)
    column_style(sheet, "F", 14, AMOUNT)
    sheet["A1"].font = Font(name="Calibri", size=12, bold=True)
    sheet["E2"].font = Font(name="Calibri", size=10, bold=True)
    sheet["F2"].font = Font(name="Calibri", size=10, bold=True)
    sheet["F2"].number_format = AMOUNT
    for col, text in enumerate(["Дата", "№ документа", "Контрагент", "", "Приход", "Расход"], start=1):
        cell = sheet.cell(row=3, column=col, value=text or None)
        cell.font = Font(name="Calibri", size=10, bold=True)
        cell.fill = HEADING_FILL
        cell.border = BOX
        cell.alignment = Alignment(horizontal="center", vertical="center")
    sheet.freeze_panes = "A4"
    sheet.page_setup.orientation = "portrait"
    sheet.page_setup.paperSize = sheet.PAPERSIZE_A4
    sheet.page_setup.fitToWidth = 1
    sheet.page_setup.fitToHeight = 0
    sheet.sheet_properties.pageSetUpPr.fitToPage = True
    sheet.print_title_rows = "3:3"
    sheet.oddFooter.right.text = "Страница &P из &N"
    book.save(path)


FORMS = {
    "PrKO.xlsx": receipt_order_form,
    "ko2.xlsx": disbursement_order_form,
    "repkassa.xlsx": cash_book_form,
}
