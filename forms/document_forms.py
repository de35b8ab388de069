"""Templates of the operation documents: the payment invoice, the VAT invoice
and the universal transfer document in the statutory layouts, the work order,
the receipt record, the delivery note (ТОРГ-12), the write-off record and the
acknowledgement of a materially responsible person. Each function's
docstring names its line area; the program fills the cells it names, grows or
shrinks the line area and keeps everything else of the layout."""

from openpyxl.styles import Alignment, Font
from openpyxl.utils import column_index_from_string, get_column_letter

from form_style import THIN, new_book
from payment_forms import BODY, FONT, SMALL, box, caption, line, narrow_grid, outline, page, put

AMOUNT = "#,##0.00"
LINE_FONT = Font(name=FONT, size=8)
BOLD = Font(name=FONT, size=9, bold=True)
TITLE = Font(name=FONT, size=12, bold=True)
HEADING = Font(name=FONT, size=7)


def col(letter):
    return column_index_from_string(letter)


def span(start, end, row):
    """A block of one row; a single cell is not merged."""
    return f"{start}{row}" if start == end else f"{start}{row}:{end}{row}"


def widen(sheet, first, last, width):
    for index in range(col(first), col(last) + 1):
        sheet.column_dimensions[get_column_letter(index)].width = width


def line_rows(sheet, first, last, columns, height=None):
    """The rows of a line area: each block of columns merged, boxed and
    formatted. columns: (from, to, kind) with kind text, wrap, center,
    number or amount."""
    for row in range(first, last + 1):
        for start, end, kind in columns:
            ref = span(start, end, row)
            horizontal = {"text": "left", "wrap": "left", "center": "center"}.get(kind, "right")
            box(sheet, ref, font=LINE_FONT, horizontal=horizontal, wrap=kind in ("wrap", "text"))
            cell = sheet[f"{start}{row}"]
            cell.alignment = Alignment(horizontal=horizontal, vertical="top", wrap_text=kind in ("wrap", "text"))
            if kind == "amount":
                cell.number_format = AMOUNT
        if height:
            sheet.row_dimensions[row].height = height


def headings(sheet, row, columns, height=None, numbers_row=None):
    """Column headings over blocks; (from, to, text, number). A block whose
    text is None is left for a heading spanning two rows."""
    for start, end, text, number in columns:
        if text is not None:
            box(sheet, span(start, end, row), text, font=HEADING)
        if numbers_row and number is not None:
            box(sheet, span(start, end, numbers_row), number, font=HEADING)
    if height:
        sheet.row_dimensions[row].height = height


def label_value(sheet, row, label_ref, label, value_ref, marker_ref=None, marker=None, font=None):
    put(sheet, label_ref, label, font=BODY)
    line(sheet, value_ref, font=font or Font(name=FONT, size=9), wrap=True)
    if marker_ref:
        put(sheet, marker_ref, marker, font=SMALL, horizontal="center")


def signature_block(sheet, row, label_ref, label, sign_ref, name_ref, name_caption="(ф.и.о.)"):
    put(sheet, label_ref, label, font=HEADING, wrap=True)
    line(sheet, sign_ref)
    line(sheet, name_ref, horizontal="center")
    below = str(row + 1)
    caption(sheet, sign_ref.replace(str(row), below), "(подпись)")
    caption(sheet, name_ref.replace(str(row), below), name_caption)


# ---------------------------------------------------------------- payment invoice

def invoice_form(path):
    """Счет на оплату, bank details first. Seller B5 bank, Y5 БИК, Y6
    correspondent account, D8 ИНН, Y8 settlement account, B9 name, M9 КПП;
    B13 title; F17 seller line, F19 buyer line; lines in rows 21-33 (B number,
    D name, S quantity, W unit, Z price, AF amount); totals AF35-AF37, B38
    summary, B40 amount in words, B43 head, B44 chief accountant."""
    book = new_book()
    sheet = book.active
    sheet.title = "Счет"
    narrow_grid(sheet, 38, 2.4, 45, 13)
    sheet.column_dimensions["A"].width = 1

    put(sheet, "B2:AK3", "Внимание! Оплата данного счета означает согласие с условиями поставки товара. "
        "Товар отпускается по факту прихода денег на р/с Поставщика.", font=SMALL, horizontal="center", wrap=True)
    box(sheet, "B5:T6", font=Font(name=FONT, size=9), horizontal="left")
    sheet["B5"].alignment = Alignment(horizontal="left", vertical="top", wrap_text=True)
    box(sheet, "B7:T7", "Банк получателя", font=SMALL, horizontal="left")
    box(sheet, "U5:X5", "БИК", horizontal="left")
    box(sheet, "Y5:AK5", font=Font(name=FONT, size=9), horizontal="left")
    box(sheet, "U6:X7", "Сч. №", horizontal="left")
    box(sheet, "Y6:AK7", font=Font(name=FONT, size=9), horizontal="left")
    box(sheet, "B8:C8", "ИНН", horizontal="left")
    box(sheet, "D8:K8", font=Font(name=FONT, size=9), horizontal="left")
    box(sheet, "L8:T8")
    box(sheet, "B9:K10", font=Font(name=FONT, size=9), horizontal="left")
    sheet["B9"].alignment = Alignment(horizontal="left", vertical="top", wrap_text=True)
    box(sheet, "L9:L10", "КПП", font=SMALL, horizontal="left")
    box(sheet, "M9:T10", font=Font(name=FONT, size=9), horizontal="left")
    box(sheet, "B11:T11", "Получатель", font=SMALL, horizontal="left")
    box(sheet, "U8:X11", "Сч. №", horizontal="left")
    box(sheet, "Y8:AK11", font=Font(name=FONT, size=9), horizontal="left")
    sheet["Y8"].alignment = Alignment(horizontal="left", vertical="top")

    put(sheet, "B13:AK13", None, font=Font(name=FONT, size=14, bold=True))
    sheet.row_dimensions[13].height = 22
    outline(sheet, "B14:AK14", top=THIN)
    put(sheet, "B17:E17", "Поставщик\n(Исполнитель):", font=BODY, wrap=True)
    put(sheet, "F17:AK17", font=BOLD, wrap=True)
    sheet.row_dimensions[17].height = 36
    put(sheet, "B19:E19", "Покупатель\n(Заказчик):", font=BODY, wrap=True)
    put(sheet, "F19:AK19", font=BOLD, wrap=True)
    sheet.row_dimensions[19].height = 36

    headings(sheet, 20, [("B", "C", "№", None), ("D", "R", "Товары (работы, услуги)", None),
                         ("S", "V", "Кол-во", None), ("W", "Y", "Ед.", None), ("Z", "AE", "Цена", None),
                         ("AF", "AK", "Сумма", None)], height=16)
    for ref in ["B20", "D20", "S20", "W20", "Z20", "AF20"]:
        sheet[ref].font = Font(name=FONT, size=9, bold=True)
    line_rows(sheet, 21, 33, [("B", "C", "center"), ("D", "R", "wrap"), ("S", "V", "number"),
                              ("W", "Y", "center"), ("Z", "AE", "amount"), ("AF", "AK", "amount")], height=24)

    for row, text in [(35, "Итого:"), (36, "В том числе НДС:"), (37, "Всего к оплате:")]:
        put(sheet, f"Y{row}:AE{row}", text, font=BOLD, horizontal="right")
        put(sheet, f"AF{row}:AK{row}", font=BOLD, horizontal="right")
        sheet[f"AF{row}"].number_format = AMOUNT
    put(sheet, "B38:AK38", font=BODY)
    put(sheet, "B40:AK40", font=BOLD, wrap=True)
    sheet.row_dimensions[40].height = 26
    outline(sheet, "B41:AK41", bottom=THIN)
    put(sheet, "B43:AK43", font=Font(name=FONT, size=9, bold=True))
    put(sheet, "B44:AK44", font=Font(name=FONT, size=9, bold=True))
    page(sheet, "portrait", "A1:AL45")
    sheet.page_setup.fitToHeight = 0
    book.save(path)


# ---------------------------------------------------------------- VAT invoice

VAT_INVOICE_COLUMNS = [
    ("A", "T", "Наименование товара (описание выполненных работ, оказанных услуг), имущественного права", "1",
     "wrap"),
    ("U", "AB", "Код вида товара", "1а", "center"),
    ("AC", "AH", "код", "2", "center"),
    ("AI", "AS", "условное обозначение (национальное)", "2а", "center"),
    ("AT", "BA", "Количество (объем)", "3", "number"),
    ("BB", "BL", "Цена (тариф) за единицу измерения", "4", "amount"),
    ("BM", "CA", "Стоимость товаров (работ, услуг), имущественных прав без налога - всего", "5", "amount"),
    ("CB", "CK", "В том числе сумма акциза", "6", "center"),
    ("CL", "CU", "Налоговая ставка", "7", "center"),
    ("CV", "DG", "Сумма налога, предъявляемая покупателю", "8", "amount"),
    ("DH", "DV", "Стоимость товаров (работ, услуг), имущественных прав с налогом - всего", "9", "amount"),
    ("DW", "EF", "цифровой код", "10", "center"),
    ("EG", "ES", "краткое наименование", "10а", "center"),
    ("ET", "FB", "Регистрационный номер декларации на товары или регистрационный номер партии товара, "
     "подлежащего прослеживаемости", "11", "wrap"),
    ("FC", "FF", "код", "12", "center"),
    ("FG", "FK", "условное обозначение", "12а", "center"),
    ("FL", "FP", "Количество товара, подлежащего прослеживаемости, в количественной единице измерения "
     "товара, используемой в целях осуществления прослеживаемости", "13", "number"),
]
TWO_LEVEL = {"AC": ("AC", "AS", "Единица измерения"), "DW": ("DW", "ES", "Страна происхождения товара"),
             "FC": ("FC", "FK", "Количественная единица измерения товара, используемая в целях "
                                "осуществления прослеживаемости")}


def table_heading(sheet, top, columns, two_level, height=56):
    """Headings over two rows and their numbers in the third: a column with
    a group heading has its own text in the second row."""
    grouped = set()
    for start, (g_start, g_end, text) in two_level.items():
        box(sheet, f"{g_start}{top}:{g_end}{top}", text, font=HEADING)
        grouped.update(range(col(g_start), col(g_end) + 1))
    for start, end, text, number, _ in columns:
        if col(start) in grouped:
            box(sheet, f"{start}{top + 1}:{end}{top + 1}", text, font=HEADING)
        else:
            box(sheet, f"{start}{top}:{end}{top + 1}", text, font=HEADING)
        box(sheet, f"{start}{top + 2}:{end}{top + 2}", number, font=HEADING)
    sheet.row_dimensions[top].height = height / 2
    sheet.row_dimensions[top + 1].height = height


def vat_invoice_form(path):
    """Счет-фактура, the current statutory form. AR7 number, BI7 date; seller
    M10, I11, Y12; AI13 consignor, AH14 consignee; buyer O16, I17, AA18; AG19
    currency; lines in rows 24-47 (A name, U code, AI unit, AT quantity, BB
    price, BM net, CB excise, CL rate, CV VAT, DH total, DW country code, EG
    country, ET declaration); totals BM48, CV48, DH48; AZ51 head, EC51 chief
    accountant."""
    book = new_book()
    sheet = book.active
    sheet.title = "Счет-фактура"
    narrow_grid(sheet, 172, 0.9, 56, 12)
    # The code, the declaration and the traceability columns hold long values and headings.
    widen(sheet, "U", "AB", 1.4)
    widen(sheet, "ET", "FP", 1.7)

    put(sheet, "DH1:FP1", "Приложение № 1", font=SMALL, horizontal="right")
    put(sheet, "DH2:FP3", "к постановлению Правительства Российской Федерации от 26 декабря 2011 г. № 1137",
        font=SMALL, horizontal="right", wrap=True)
    put(sheet, "A7:AQ7", "СЧЕТ-ФАКТУРА №", font=TITLE, horizontal="right")
    line(sheet, "AR7:BH7", font=TITLE, horizontal="center")
    line(sheet, "BI7:CN7", font=TITLE, horizontal="left")
    put(sheet, "CO7:CR7", "(1)", font=SMALL, horizontal="center")
    put(sheet, "A8:AQ8", "ИСПРАВЛЕНИЕ №", font=TITLE, horizontal="right")
    line(sheet, "AR8:BH8", value="--", horizontal="center")
    line(sheet, "BI8:CN8", value="от --", horizontal="left")
    put(sheet, "CO8:CR8", "(1а)", font=SMALL, horizontal="center")
    sheet.row_dimensions[7].height = sheet.row_dimensions[8].height = 16

    marker = "FL{0}:FP{0}"
    label_value(sheet, 10, "A10:L10", "Продавец:", "M10:FK10", marker.format(10), "(2)")
    label_value(sheet, 11, "A11:H11", "Адрес:", "I11:FK11", marker.format(11), "(2а)")
    label_value(sheet, 12, "A12:X12", "ИНН/КПП продавца:", "Y12:FK12", marker.format(12), "(2б)")
    label_value(sheet, 13, "A13:AH13", "Грузоотправитель и его адрес:", "AI13:FK13", marker.format(13), "(3)")
    label_value(sheet, 14, "A14:AG14", "Грузополучатель и его адрес:", "AH14:FK14", marker.format(14), "(4)")
    label_value(sheet, 15, "A15:AM15", "К платежно-расчетному документу №", "AN15:CD15", "CE15:CH15", "(5)")
    label_value(sheet, 15, "CI15:DN15", "Документ об отгрузке № п/п", "DO15:FK15", marker.format(15), "(5а)")
    label_value(sheet, 16, "A16:N16", "Покупатель:", "O16:FK16", marker.format(16), "(6)")
    label_value(sheet, 17, "A17:H17", "Адрес:", "I17:FK17", marker.format(17), "(6а)")
    label_value(sheet, 18, "A18:Z18", "ИНН/КПП покупателя:", "AA18:FK18", marker.format(18), "(6б)")
    label_value(sheet, 19, "A19:AF19", "Валюта: наименование, код", "AG19:FK19", marker.format(19), "(7)")
    label_value(sheet, 20, "A20:BZ20",
                "Идентификатор государственного контракта, договора (соглашения) (при наличии):", "CA20:FK20",
                marker.format(20), "(8)")

    table_heading(sheet, 21, VAT_INVOICE_COLUMNS, TWO_LEVEL)
    line_rows(sheet, 24, 47, [(s, e, k) for s, e, _, _, k in VAT_INVOICE_COLUMNS], height=22)

    box(sheet, "A48:BL48", "Всего к оплате (9)", font=BOLD, horizontal="left")
    for start, end in [("BM", "CA"), ("CV", "DG"), ("DH", "DV")]:
        box(sheet, f"{start}48:{end}48", font=BOLD, horizontal="right")
        sheet[f"{start}48"].number_format = AMOUNT
    box(sheet, "CB48:CU48", "X", font=BOLD)

    sheet.row_dimensions[51].height = 24
    signature_block(sheet, 51, "A51:AF51", "Руководитель организации или иное уполномоченное лицо", "AG51:AX51",
                    "AZ51:BY51")
    signature_block(sheet, 51, "CA51:DJ51", "Главный бухгалтер или иное уполномоченное лицо", "DK51:EA51",
                    "EC51:FK51")
    sheet.row_dimensions[54].height = 24
    signature_block(sheet, 54, "A54:AF54", "Индивидуальный предприниматель или иное уполномоченное лицо",
                    "AG54:AX54", "AZ54:BY54")
    line(sheet, "CA54:FK54")
    caption(sheet, "CA55:FK55", "(реквизиты свидетельства о государственной регистрации индивидуального "
            "предпринимателя)")
    page(sheet, "landscape", "A1:FP56")
    sheet.page_setup.fitToHeight = 0
    book.save(path)


# ---------------------------------------------------------------- universal transfer document

UPD_COLUMNS = [
    ("A", "B", "№ п/п", "1", "center"),
    ("C", "H", "Код товара/ работ, услуг", "А", "center"),
    ("I", "T", "Наименование товара (описание выполненных работ, оказанных услуг), имущественного права",
     "1а", "wrap"),
    ("U", "W", "Код вида товара", "1б", "center"),
    ("X", "AA", "код", "2", "center"),
    ("AB", "AH", "условное обозначение (национальное)", "2а", "center"),
    ("AI", "AL", "Количество (объем)", "3", "number"),
    ("AM", "AQ", "Цена (тариф) за единицу измерения", "4", "amount"),
    ("AR", "AX", "Стоимость товаров (работ, услуг), имущественных прав без налога - всего", "5", "amount"),
    ("AY", "BB", "В том числе сумма акциза", "6", "center"),
    ("BC", "BF", "Налоговая ставка", "7", "center"),
    ("BG", "BL", "Сумма налога, предъявляемая покупателю", "8", "amount"),
    ("BM", "BS", "Стоимость товаров (работ, услуг), имущественных прав с налогом - всего", "9", "amount"),
    ("BT", "BW", "цифровой код", "10", "center"),
    ("BX", "CD", "краткое наименование", "10а", "center"),
    ("CE", "CK", "Регистрационный номер декларации на товары или регистрационный номер партии товара, "
     "подлежащего прослеживаемости", "11", "wrap"),
    ("CL", "CN", "код", "12", "center"),
    ("CO", "CQ", "условное обозначение", "12а", "center"),
    ("CR", "CU", "Количество товара, подлежащего прослеживаемости", "13", "number"),
]
UPD_TWO_LEVEL = {"X": ("X", "AH", "Единица измерения"), "BT": ("BT", "CD", "Страна происхождения товара"),
                 "CL": ("CL", "CQ", "Единица прослеживаемости")}


def party_rows(sheet, rows):
    for row, label, marker in rows:
        label_value(sheet, row, f"K{row}:AA{row}", label, f"AB{row}:CM{row}", f"CN{row}:CQ{row}", marker)


def upd_form(path):
    """Универсальный передаточный документ as the tax service recommends it.
    R2 number, AD2 date, E6 status; seller AB5-AB7, AB8 consignor, AB9
    consignee, buyer AB11-AB13, AB14 currency; lines in rows 20-46 (A number,
    C code, I name, AB unit, AI quantity, AM price, AR net, AY excise, BC
    rate, BG VAT, BM total, BT country code, BX country, CE declaration);
    totals AR47, BG47, BM47; AJ49 head, BV49 chief accountant; then the
    transfer section with the seller's and the buyer's signature blocks."""
    book = new_book()
    sheet = book.active
    sheet.title = "УПД"
    narrow_grid(sheet, 99, 1.3, 79, 12)
    # The code, excise, rate and the columns from the declaration on hold long values and headings.
    widen(sheet, "C", "H", 1.8)
    widen(sheet, "AY", "BF", 1.6)
    widen(sheet, "CE", "CU", 1.7)
    for row in (1, 2, 3):
        sheet.row_dimensions[row].height = 15

    box(sheet, "A1:J3", "Универсальный передаточный документ", font=Font(name=FONT, size=8, bold=True))
    put(sheet, "A6:D6", "Статус:", font=BODY, horizontal="right")
    box(sheet, "E6:F6", font=Font(name=FONT, size=10, bold=True))
    put(sheet, "A8:J13", "1 – счет-фактура и передаточный документ (акт)\n2 – передаточный документ (акт)",
        font=SMALL, wrap=True)
    sheet["A8"].alignment = Alignment(vertical="top", wrap_text=True)
    outline(sheet, "J1:J53", right=THIN)

    put(sheet, "AS1:CU1", "Приложение № 1 к постановлению Правительства Российской Федерации "
        "от 26 декабря 2011 г. № 1137", font=SMALL, horizontal="right")
    put(sheet, "K2:Q2", "Счет-фактура №", font=BOLD, horizontal="right")
    line(sheet, "R2:AB2", font=BOLD, horizontal="center")
    put(sheet, "AC2", "от", font=BODY, horizontal="center")
    line(sheet, "AD2:AL2", font=BOLD, horizontal="center")
    put(sheet, "AM2:AO2", "(1)", font=SMALL, horizontal="center")
    put(sheet, "K3:Q3", "Исправление №", font=BODY, horizontal="right")
    line(sheet, "R3:AB3", value="--", horizontal="center")
    put(sheet, "AC3", "от", font=BODY, horizontal="center")
    line(sheet, "AD3:AL3", value="--", horizontal="center")
    put(sheet, "AM3:AO3", "(1а)", font=SMALL, horizontal="center")
    party_rows(sheet, [(5, "Продавец:", "(2)"), (6, "Адрес:", "(2а)"), (7, "ИНН/КПП продавца:", "(2б)"),
                       (8, "Грузоотправитель и его адрес:", "(3)"), (9, "Грузополучатель и его адрес:", "(4)"),
                       (10, "К платежно-расчетному документу №", "(5)"),
                       (11, "Покупатель:", "(6)"), (12, "Адрес:", "(6а)"), (13, "ИНН/КПП покупателя:", "(6б)"),
                       (14, "Валюта: наименование, код", "(7)"),
                       (15, "Идентификатор государственного контракта, договора (соглашения)", "(8)")])

    table_heading(sheet, 17, UPD_COLUMNS, UPD_TWO_LEVEL)
    line_rows(sheet, 20, 46, [(s, e, k) for s, e, _, _, k in UPD_COLUMNS], height=22)
    box(sheet, "A47:AQ47", "Всего к оплате (9)", font=BOLD, horizontal="left")
    for start, end in [("AR", "AX"), ("BG", "BL"), ("BM", "BS")]:
        box(sheet, f"{start}47:{end}47", font=BOLD, horizontal="right")
        sheet[f"{start}47"].number_format = AMOUNT
    box(sheet, "AY47:BF47", "X", font=BOLD)

    put(sheet, "A49:J52", "Документ составлен на\n___ листах", font=SMALL, wrap=True, horizontal="center")
    sheet.row_dimensions[49].height = 24
    signature_block(sheet, 49, "K49:X49", "Руководитель организации или иное уполномоченное лицо", "Y49:AH49",
                    "AJ49:BA49")
    signature_block(sheet, 49, "BC49:BN49", "Главный бухгалтер или иное уполномоченное лицо", "BO49:BT49",
                    "BV49:CM49")
    sheet.row_dimensions[52].height = 24
    signature_block(sheet, 52, "K52:X52", "Индивидуальный предприниматель или иное уполномоченное лицо",
                    "Y52:AH52", "AJ52:BA52")
    line(sheet, "BC52:CM52")
    caption(sheet, "BC53:CM53", "(реквизиты свидетельства о государственной регистрации индивидуального "
            "предпринимателя)")
    outline(sheet, "A54:CU54", top=THIN)

    transfer_section(sheet, 55)
    page(sheet, "landscape", "A1:CU79")
    sheet.page_setup.fitToHeight = 0
    book.save(path)


def transfer_section(sheet, top):
    """The transfer part under the table: grounds, transport, and the
    seller's (left) and buyer's (right) signature blocks."""
    r = top
    label_value(sheet, r, f"A{r}:P{r}", "Основание передачи (сдачи) / получения (приемки)", f"Q{r}:CQ{r}",
                f"CR{r}:CU{r}", "[8]")
    caption(sheet, f"Q{r + 1}:CQ{r + 1}", "(договор; доверенность и др.)")
    r += 2
    label_value(sheet, r, f"A{r}:P{r}", "Данные о транспортировке и грузе", f"Q{r}:CQ{r}", f"CR{r}:CU{r}", "[9]")
    caption(sheet, f"Q{r + 1}:CQ{r + 1}", "(транспортная накладная, поручение экспедитору, экспедиторская / "
            "складская расписка и др. / масса нетто/ брутто груза)")
    outline(sheet, f"AX{top + 5}:AX{top + 23}", right=THIN)
    for left, right_side in [(True, False), (False, True)]:
        a, b, c, d, e, f, g, h = (("A", "N", "P", "Z", "AB", "AS", "AT", "AW") if left else
                                  ("AY", "BK", "BM", "BV", "BX", "CQ", "CR", "CU"))
        r = top + 5
        put(sheet, f"{a}{r}:{h}{r}", "Товар (груз) передал / услуги, результаты работ, права сдал" if left else
            "Товар (груз) получил / услуги, результаты работ, права принял", font=BODY)
        r += 1
        for ref in (f"{a}{r}:{b}{r}", f"{c}{r}:{d}{r}", f"{e}{r}:{f}{r}"):
            line(sheet, ref, horizontal="center")
        put(sheet, f"{g}{r}:{h}{r}", "[10]" if left else "[15]", font=SMALL, horizontal="center")
        caption(sheet, f"{a}{r + 1}:{b}{r + 1}", "(должность)")
        caption(sheet, f"{c}{r + 1}:{d}{r + 1}", "(подпись)")
        caption(sheet, f"{e}{r + 1}:{f}{r + 1}", "(ф.и.о.)")
        r += 3
        put(sheet, f"{a}{r}:{d}{r}", "Дата отгрузки, передачи (сдачи)" if left else "Дата получения (приемки)",
            font=BODY)
        put(sheet, f"{e}{r}:{f}{r}", "«___» ____________ 20___ г.", font=BODY)
        put(sheet, f"{g}{r}:{h}{r}", "[11]" if left else "[16]", font=SMALL, horizontal="center")
        r += 2
        put(sheet, f"{a}{r}:{h}{r}", "Иные сведения об отгрузке, передаче" if left else
            "Иные сведения о получении, приемке", font=BODY)
        line(sheet, f"{a}{r + 1}:{f}{r + 1}")
        put(sheet, f"{g}{r + 1}:{h}{r + 1}", "[12]" if left else "[17]", font=SMALL, horizontal="center")
        caption(sheet, f"{a}{r + 2}:{f}{r + 2}", "(ссылки на неотъемлемые приложения, сопутствующие документы)"
                if left else "(информация о наличии/отсутствии претензии; ссылки на приложения)")
        r += 4
        put(sheet, f"{a}{r}:{h}{r}", "Ответственный за правильность оформления факта хозяйственной жизни",
            font=BODY)
        r += 1
        for ref in (f"{a}{r}:{b}{r}", f"{c}{r}:{d}{r}", f"{e}{r}:{f}{r}"):
            line(sheet, ref, horizontal="center")
        put(sheet, f"{g}{r}:{h}{r}", "[13]" if left else "[18]", font=SMALL, horizontal="center")
        caption(sheet, f"{a}{r + 1}:{b}{r + 1}", "(должность)")
        caption(sheet, f"{c}{r + 1}:{d}{r + 1}", "(подпись)")
        caption(sheet, f"{e}{r + 1}:{f}{r + 1}", "(ф.и.о.)")
        r += 3
        put(sheet, f"{a}{r}:{h}{r}", "Наименование экономического субъекта – составителя документа "
            "(в т.ч. комиссионера / агента)" if left else
            "Наименование экономического субъекта – составителя документа", font=BODY)
        line(sheet, f"{a}{r + 1}:{f}{r + 1}")
        put(sheet, f"{g}{r + 1}:{h}{r + 1}", "[14]" if left else "[19]", font=SMALL, horizontal="center")
        caption(sheet, f"{a}{r + 2}:{f}{r + 2}", "(может не заполняться при проставлении печати в М.П., "
                "может быть указан ИНН / КПП)")
        put(sheet, f"{a}{r + 4}:{b}{r + 4}", "М.П.", font=BODY)


# ---------------------------------------------------------------- work order

def work_order_form(path):
    """Заказ-наряд: H2, H3 the seller; C4 title; I5-I10 the buyer; goods in
    rows 13-40 (C number, D name, K code and maker, N unit, O quantity, Q
    price with VAT, T amount), T41 total, T42 VAT, C44, C45; services in rows
    49-72 (C number, D name, S code, T unit, U quantity, X price, Z amount),
    Z73, Z74, C76, C77; the signatures under them."""
    book = new_book()
    sheet = book.active
    sheet.title = "Заказ-наряд"
    narrow_grid(sheet, 28, 3.3, 81, 13)
    sheet.column_dimensions["A"].width = sheet.column_dimensions["B"].width = 1.5

    label_value(sheet, 2, "A2:G2", "Исполнитель:", "H2:AB2", font=BOLD)
    label_value(sheet, 3, "A3:G3", "ИНН/КПП:", "H3:AB3")
    put(sheet, "C4:AB4", font=Font(name=FONT, size=13, bold=True), horizontal="center", wrap=True)
    sheet.row_dimensions[4].height = 34
    for row, label in [(5, "Заказчик:"), (6, "ИНН/КПП:"), (7, "Адрес:"), (8, "Банковские реквизиты:"),
                       (9, "Телефон:"), (10, "Факт. адрес:")]:
        label_value(sheet, row, f"A{row}:H{row}", label, f"I{row}:AB{row}", font=BOLD if row == 5 else None)

    put(sheet, "C11:AB11", "Запасные части и материалы", font=BOLD)
    headings(sheet, 12, [("C", "C", "№", None), ("D", "J", "Наименование", None),
                         ("K", "M", "Код / Производитель", None), ("N", "N", "Ед.", None),
                         ("O", "P", "Кол-во", None), ("Q", "S", "Цена с НДС", None),
                         ("T", "V", "Сумма с НДС", None)], height=24)
    line_rows(sheet, 13, 40, [("C", "C", "center"), ("D", "J", "wrap"), ("K", "M", "wrap"), ("N", "N", "center"),
                              ("O", "P", "number"), ("Q", "S", "amount"), ("T", "V", "amount")], height=22)
    section_totals(sheet, 41, "Q", "S", "T", "V")

    put(sheet, "C47:AB47", "Работы (услуги)", font=BOLD)
    headings(sheet, 48, [("C", "C", "№", None), ("D", "R", "Наименование работ (услуг)", None),
                         ("S", "S", "Код", None), ("T", "T", "Ед.", None), ("U", "W", "Кол-во", None),
                         ("X", "Y", "Цена с НДС", None), ("Z", "AB", "Сумма с НДС", None)], height=24)
    line_rows(sheet, 49, 72, [("C", "C", "center"), ("D", "R", "wrap"), ("S", "S", "wrap"), ("T", "T", "center"),
                              ("U", "W", "number"), ("X", "Y", "amount"), ("Z", "AB", "amount")], height=22)
    section_totals(sheet, 73, "W", "Y", "Z", "AB")

    signature_block(sheet, 79, "C79:F79", "Исполнитель", "G79:L79", "M79:P79")
    signature_block(sheet, 79, "Q79:S79", "Заказчик", "T79:W79", "X79:AB79")
    page(sheet, "portrait", "A1:AB81")
    sheet.page_setup.fitToHeight = 0
    book.save(path)


def section_totals(sheet, row, label_from, label_to, start, end):
    for r, text in [(row, "Итого:"), (row + 1, "В т.ч. НДС:")]:
        put(sheet, f"{label_from}{r}:{label_to}{r}", text, font=BOLD, horizontal="right")
        box(sheet, f"{start}{r}:{end}{r}", font=BOLD, horizontal="right")
        sheet[f"{start}{r}"].number_format = AMOUNT
    put(sheet, f"C{row + 3}:AB{row + 3}", font=BOLD)
    put(sheet, f"C{row + 4}:AB{row + 4}", font=BODY, wrap=True)
    sheet.row_dimensions[row + 4].height = 24


# ---------------------------------------------------------------- receipt record

def wide_columns(sheet, widths):
    for index, width in enumerate(widths, start=1):
        sheet.column_dimensions[get_column_letter(index)].width = width


def receipt_record_form(path):
    """Оприходование товаров: A1 organisation, A5 title, A7 supplier; lines in
    rows 10-153 (A number, B serial, C inventory number, D name, E warehouse,
    F quantity, G unit, H price, I amount); I154 total; signatures below."""
    book = new_book()
    sheet = book.active
    sheet.title = "Оприходование"
    wide_columns(sheet, [5, 12, 12, 42, 16, 9, 7, 11, 13])
    put(sheet, "A1:I1", font=BOLD)
    put(sheet, "A3:I3", "АКТ О ПРИЕМКЕ (ОПРИХОДОВАНИИ) ТОВАРОВ", font=TITLE, horizontal="center")
    put(sheet, "A5:I5", font=BOLD)
    put(sheet, "A7:I7", font=BOLD)
    headings(sheet, 9, [("A", "A", "№", None), ("B", "B", "Серийный номер", None),
                        ("C", "C", "Инв. номер", None),
                        ("D", "D", "Наименование, код, производитель, группа, раздел", None),
                        ("E", "E", "Склад", None), ("F", "F", "Кол-во", None), ("G", "G", "Ед. изм.", None),
                        ("H", "H", "Цена", None), ("I", "I", "Сумма", None)], height=26)
    line_rows(sheet, 10, 153, [("A", "A", "center"), ("B", "B", "wrap"), ("C", "C", "wrap"), ("D", "D", "wrap"),
                               ("E", "E", "wrap"), ("F", "F", "number"), ("G", "G", "center"),
                               ("H", "H", "amount"), ("I", "I", "amount")], height=36)
    put(sheet, "H154", "Итого:", font=BOLD, horizontal="right")
    box(sheet, "I154", font=BOLD, horizontal="right")
    sheet["I154"].number_format = AMOUNT
    signature_block(sheet, 156, "A156:C156", "Сдал", "D156", "E156:I156")
    signature_block(sheet, 159, "A159:C159", "Принял", "D159", "E159:I159")
    page(sheet, "landscape", "A1:I160")
    sheet.page_setup.fitToHeight = 0
    book.save(path)


# ---------------------------------------------------------------- delivery note

def delivery_note_form(path):
    """Товарная накладная after ТОРГ-12: G2 consignee (the organisation), C3
    title, H4 supplier, H5 payer (the organisation), H6-H10 the supplier's
    details; lines in rows 14-58 (C number, D name, M code and maker, Q unit,
    T quantity, W price, AB amount); AB59 net, AB60 VAT, AB61 total, C63;
    the release and acceptance signatures below."""
    book = new_book()
    sheet = book.active
    sheet.title = "ТОРГ-12"
    narrow_grid(sheet, 31, 3.4, 74, 13)
    sheet.column_dimensions["A"].width = sheet.column_dimensions["B"].width = 1.5
    put(sheet, "P1:AE1", "Унифицированная форма № ТОРГ-12. Утверждена постановлением Госкомстата России "
        "от 25.12.98 № 132", font=SMALL, horizontal="right")
    label_value(sheet, 2, "A2:F2", "Грузополучатель", "G2:AE2", font=BOLD)
    put(sheet, "C3:AE3", font=Font(name=FONT, size=13, bold=True), horizontal="center", wrap=True)
    sheet.row_dimensions[3].height = 34
    for row, label in [(4, "Поставщик"), (5, "Плательщик"), (6, "ИНН/КПП поставщика"), (7, "Адрес"),
                       (8, "Банковские реквизиты"), (9, "Телефон"), (10, "Факт. адрес")]:
        label_value(sheet, row, f"A{row}:G{row}", label, f"H{row}:AE{row}", font=BOLD if row in (4, 5) else None)
    headings(sheet, 12, [("C", "C", "Номер по порядку", "1"),
                         ("D", "L", "Товар: наименование, характеристика, сорт, артикул товара", "2"),
                         ("M", "P", "Товар: код", "3"), ("Q", "S", "Единица измерения: наименование", "4"),
                         ("T", "V", "Количество (масса нетто)", "10"), ("W", "AA", "Цена, руб. коп.", "11"),
                         ("AB", "AE", "Сумма без учета НДС, руб. коп.", "12")], height=36, numbers_row=13)
    line_rows(sheet, 14, 58, [("C", "C", "center"), ("D", "L", "wrap"), ("M", "P", "wrap"), ("Q", "S", "center"),
                              ("T", "V", "number"), ("W", "AA", "amount"), ("AB", "AE", "amount")], height=22)
    for row, text in [(59, "Итого без НДС:"), (60, "НДС:"), (61, "Всего с НДС:")]:
        put(sheet, f"T{row}:AA{row}", text, font=BOLD, horizontal="right")
        box(sheet, f"AB{row}:AE{row}", font=BOLD, horizontal="right")
        sheet[f"AB{row}"].number_format = AMOUNT
    put(sheet, "C63:AE63", font=BOLD)
    signature_block(sheet, 65, "A65:F65", "Отпуск груза разрешил", "G65:J65", "K65:O65")
    signature_block(sheet, 67, "A67:F67", "Главный (старший) бухгалтер", "G67:J67", "K67:O67")
    signature_block(sheet, 69, "A69:F69", "Отпуск груза произвел", "G69:J69", "K69:O69")
    signature_block(sheet, 65, "Q65:U65", "Груз принял", "V65:Y65", "Z65:AE65")
    signature_block(sheet, 67, "Q67:U67", "Груз получил грузополучатель", "V67:Y67", "Z67:AE67")
    put(sheet, "C72:F72", "М.П.", font=BODY)
    put(sheet, "Q72:U72", "М.П.", font=BODY)
    outline(sheet, "P65:P72", right=THIN)
    page(sheet, "landscape", "A1:AE73")
    sheet.page_setup.fitToHeight = 0
    book.save(path)


# ---------------------------------------------------------------- write-off record

def write_off_form(path):
    """Акт списания: A1 organisation, A5 date, A7 document; lines in rows 10-30
    (A number, B name, C quantity with unit, D reason); the commission's
    signatures below."""
    book = new_book()
    sheet = book.active
    sheet.title = "Списание"
    wide_columns(sheet, [5, 52, 16, 40])
    put(sheet, "A1:D1", font=BOLD)
    put(sheet, "A3:D3", "АКТ СПИСАНИЯ ТОВАРНО-МАТЕРИАЛЬНЫХ ЦЕННОСТЕЙ", font=TITLE, horizontal="center")
    put(sheet, "A5:D5", font=BOLD)
    put(sheet, "A7:D7", font=BOLD)
    headings(sheet, 9, [("A", "A", "№", None), ("B", "B", "Наименование, группа, раздел, код, производитель", None),
                        ("C", "C", "Количество", None), ("D", "D", "Причина списания", None)], height=26)
    line_rows(sheet, 10, 30, [("A", "A", "center"), ("B", "B", "wrap"), ("C", "C", "center"), ("D", "D", "wrap")],
              height=36)
    put(sheet, "A32:D32", "Комиссия:", font=BOLD)
    signature_block(sheet, 34, "A34:B34", "Председатель комиссии", "C34", "D34")
    signature_block(sheet, 36, "A36:B36", "Член комиссии", "C36", "D36")
    signature_block(sheet, 38, "A38:B38", "Член комиссии", "C38", "D38")
    page(sheet, "portrait", "A1:D39")
    sheet.page_setup.fitToHeight = 0
    book.save(path)


# ---------------------------------------------------------------- acknowledgement

def acknowledgement_form(path):
    """Расписка материально ответственного лица: A1 organisation, C5 date, B7
    the person; lines in rows 10-30 (A number, B name, C warehouse, D
    quantity, E unit, F price, G amount, H note); G31 total; the person's
    signature below."""
    book = new_book()
    sheet = book.active
    sheet.title = "Расписка"
    wide_columns(sheet, [5, 40, 16, 9, 7, 11, 13, 22])
    put(sheet, "A1:H1", font=BOLD)
    put(sheet, "A3:H3", "РАСПИСКА", font=TITLE, horizontal="center")
    put(sheet, "A5:B5", "Дата:", font=BODY, horizontal="right")
    put(sheet, "C5", font=BOLD)
    put(sheet, "A7", "МОЛ:", font=BODY)
    put(sheet, "B7:H7", font=BOLD)
    headings(sheet, 9, [("A", "A", "№", None), ("B", "B", "Наименование", None), ("C", "C", "Склад", None),
                        ("D", "D", "Кол-во", None), ("E", "E", "Ед. изм.", None), ("F", "F", "Цена", None),
                        ("G", "G", "Сумма", None), ("H", "H", "Примечание", None)], height=20)
    line_rows(sheet, 10, 30, [("A", "A", "center"), ("B", "B", "wrap"), ("C", "C", "wrap"), ("D", "D", "number"),
                              ("E", "E", "center"), ("F", "F", "amount"), ("G", "G", "amount"), ("H", "H", "wrap")],
              height=36)
    put(sheet, "F31", "Итого:", font=BOLD, horizontal="right")
    box(sheet, "G31", font=BOLD, horizontal="right")
    sheet["G31"].number_format = AMOUNT
    put(sheet, "A33:H33", "Перечисленные материальные ценности получил(а) на ответственное хранение.", font=BODY)
    signature_block(sheet, 35, "A35:B35", "Материально ответственное лицо", "C35:D35", "E35:H35")
    page(sheet, "portrait", "A1:H36")
    sheet.page_setup.fitToHeight = 0
    book.save(path)


FORMS = {
    "scet.xlsx": invoice_form,
    "scf.xlsx": vat_invoice_form,
    "upd.xlsx": upd_form,
    "заказнаряд.xlsx": work_order_form,
    "оприходывание_ос.xlsx": receipt_record_form,
    "расписка_ос.xlsx": acknowledgement_form,
    "накладная.xlsx": delivery_note_form,
    "списание_ос.xlsx": write_off_form,
}
