/*
 * Edits a sale or return operation: a header with buyer, seller, warehouse, note, payment and two
 * invoice panels, above a grid that shows each line in two text rows, with totals below. Each way
 * of adding a line opens picker screens through m_ctx.screens with a Pick, asks a quantity through
 * m_ask, runs one sale_lines step inside runAction and reports a refused Outcome through tell. It
 * then ends in afterStep, which adopts the warehouse from the first lines, reloads lines and
 * totals and rereads the paid state. Header edits stay in m_header and the edit fields until
 * okClicked saves them through headerValues. A return disables every way of adding except taking
 * back sold lines.
 */
#include "warehouse/sales/sale_editor.h"
#include "warehouse/journal/journal.h"

#include "common/action.h"
#include "common/numtools.h"
#include "common/sql_literals.h"
#include "platform/desktop.h"
#include "warehouse/common/lines_model.h"
#include "warehouse/documents/document_button.h"
#include "warehouse/payments/operation_payment.h"
#include "warehouse/payments/payments.h"
#include "warehouse/receipts/receipts.h"
#include "warehouse/sales/goods_picker_rows.h"
#include "warehouse/stock/batch_stock.h"
#include "widgets/form_fields.h"
#include "widgets/number_dialog.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

namespace {

// These are the object names of the line buttons. showMode finds the buttons again by these names
// through control(), so they must match the names used in setupButtons.
const QString kByBatch = QStringLiteral("JvXPButton18");
const QString kAutomatic = QStringLiteral("JvXPButton16");
const QString kBarcode = QStringLiteral("Штрих-код");
const QString kUnreceived = QStringLiteral("JvXPButton19");
const QString kService = QStringLiteral("Услуга");
const QString kEdit = QStringLiteral("Редактировать запись");
const QString kDelete = QStringLiteral("Удалить запись");

const QString kSaleHint =
    QStringLiteral("Добавить запись продажа товара.\nТовар оприходован, выбор партии товара вручную");
const QString kReturnHint = QStringLiteral("Добавить запись\nвозврат товара");
const QString kUnreceivedHint =
    QStringLiteral("Добавить запись продажа товара.\nТовар не оприходован, поступление будет создано");

// The date an invoice not yet given holds; shown blank.
const QDate kBlankDate(1899, 12, 30);

QToolButton *toolButton(const QString &objectName, const QString &text, const QString &hint, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setText(text);
    button->setToolTip(hint);
    return button;
}

} // namespace

// The lines of the operation, each in two text lines.
class SaleLinesModel final : public LinesModel<sale_lines::Line>
{
public:
    // The column order must match the nine header titles in the constructor and the nine widths in
    // setupGrid.
    enum Column { Quantity, Code, Name, Place, Purchase, Price, Vat, Total, Origin, ColumnCount };

    explicit SaleLinesModel(QObject *parent)
        : LinesModel({QStringLiteral("Кол-во"), QStringLiteral("Код / Производитель"),
                      QStringLiteral("Наименование"), QStringLiteral("[-] Склад, МОЛ"),
                      QStringLiteral("Цена оприх. (без НДС)"),
                      QStringLiteral("Цена продажи (без НДС / с НДС)"), QStringLiteral("НДС"),
                      QStringLiteral("Стоимость итого (в т.ч. НДС)"), QStringLiteral("Страна, № ТД")},
                     parent)
    {
    }

private:
    QVariant alignment(int column) const override
    {
        // Quantity and the money columns from Purchase to Total are right-aligned.
        return column == Quantity || (column >= Purchase && column <= Total) ? rightAligned() : leftAligned();
    }

    QString first(const sale_lines::Line &l, int column) const override
    {
        switch (column) {
        case Quantity:
            return amountText(l.kolvo);
        case Code:
            return l.kodt;
        case Name:
            return l.namet;
        case Place:
            return l.names2;
        case Purchase:
            return amountText(l.cena);
        case Price:
            return amountText(l.cenap);
        case Vat:
            return sales::rateText(l.ndsp) + QLatin1Char('%');
        case Total:
            return amountText(l.amounts().total);
        default:
            // Origin shows the country code and the country. The result is trimmed, so a missing
            // code leaves no leading space.
            return QStringList{l.stranakod, l.strana}.join(QLatin1Char(' ')).trimmed();
        }
    }

    QString second(const sale_lines::Line &l, int column) const override
    {
        switch (column) {
        case Quantity:
            return l.edizm;
        case Code:
            return l.kodt5;
        case Name:
            // Services have no group or section row.
            return l.service ? QString() : l.nameg + QStringLiteral(" / ") + l.namer;
        case Place:
            return l.namem2;
        case Price:
            // The second row of Price is the price with VAT; for example, 100.00 at rate 20 shows
            // 120.00. The second row of Total is the VAT part of the line.
            return amountText(sales::priceWithVat(l.cenap, l.ndsp));
        case Total:
            return amountText(l.amounts().vat);
        case Origin:
            return l.ntd;
        default:
            return {};
        }
    }
};

// m_ask is built before the rest so every add step can ask for quantities. setupHeader must run
// before setupButtons, because setupButtons fetches the vertical layout that setupHeader creates.
SaleEditor::SaleEditor(AppContext &ctx, QWidget *parent) : OperationEditor(ctx, parent)
{
    setObjectName(QStringLiteral("TForm56"));
    setWindowTitle(QStringLiteral("Операция "));
    m_ask = quantityDialog(this);
    setupHeader();
    setupGrid();
    setupButtons();
    resize(1180, 680);
}

void SaleEditor::registerIn(AppContext &ctx, QWidget *parent)
{
    registerEditor<SaleEditor>(ctx, parent, QStringLiteral("oper_prodaj"));
}

// The callback holds only a QPointer to the parent, so if it is called after the parent is
// destroyed, the dialog is built with no owner instead of a dangling one. It returns nullopt when
// the dialog is not confirmed. A maximum is set only when the request gives one, and the maximum
// label is hidden when showMaximum is false.
sale_lines::AskQuantity SaleEditor::quantityDialog(QWidget *parent)
{
    const QPointer<QWidget> owner(parent);
    return [owner](const sale_lines::QuantityRequest &request) -> std::optional<Money> {
        NumberDialog dialog(owner);
        dialog.caption()->setText(request.caption);
        dialog.caption2()->setText(request.caption2);
        dialog.caption2()->setVisible(!request.caption2.isEmpty());
        if (request.maximum)
            dialog.setMaximum(*request.maximum);
        dialog.maxLabel()->setVisible(request.showMaximum);
        dialog.exec();
        if (!dialog.confirmed())
            return std::nullopt;
        return dialog.amount();
    };
}

void SaleEditor::setupHeader()
{
    addFirstFields("DateEdit1");
    m_buyer = readOnlyEdit("JvComboEdit1", this);
    m_buyerButton = pickerButton("BuyerButton", QStringLiteral("Выбрать покупателя"), this);
    connect(m_buyerButton, &QToolButton::clicked, this, &SaleEditor::chooseBuyer);
    m_seller = readOnlyEdit("JvComboEdit2", this);
    m_sellerButton = pickerButton("SellerButton", QStringLiteral("Выбрать продавца"), this);
    connect(m_sellerButton, &QToolButton::clicked, this, &SaleEditor::chooseSeller);
    m_warehouse = readOnlyEdit("JvComboEdit3", this);
    auto *warehouseButton = pickerButton("WarehouseButton", QStringLiteral("Выбрать склад"), this);
    connect(warehouseButton, &QToolButton::clicked, this, &SaleEditor::chooseWarehouse);
    m_note = new QLineEdit(this);
    m_note->setObjectName(QStringLiteral("Edit3"));
    m_note->setMaxLength(500);
    m_document = new QLineEdit(this);
    m_document->setObjectName(QStringLiteral("Edit4"));
    m_document->setMaxLength(30);
    m_documentLabel = new QLabel(QStringLiteral("Документ"), this);
    m_payment = readOnlyEdit("Edit5", this);
    auto *paymentButton = pickerButton("PaymentButton", QStringLiteral("Детали оплаты"), this);
    connect(paymentButton, &QToolButton::clicked, this, &SaleEditor::paymentDetails);
    m_paid = new QLabel(this);
    m_paid->setObjectName(QStringLiteral("Label1"));
    for (QWidget *button : {m_buyerButton, m_sellerButton, warehouseButton, paymentButton})
        addControl(button);

    QGridLayout *grid = headerGrid();
    const auto label = [this](const QString &text) { return new QLabel(text, this); };
    grid->addWidget(label(QStringLiteral("Покупатель")), 1, 3);
    grid->addWidget(m_buyer, 1, 4);
    grid->addWidget(m_buyerButton, 1, 5);
    grid->addWidget(label(QStringLiteral("Склад операции")), 2, 0);
    grid->addWidget(m_warehouse, 2, 1);
    grid->addWidget(warehouseButton, 2, 2);
    grid->addWidget(label(QStringLiteral("Продавец")), 2, 3);
    grid->addWidget(m_seller, 2, 4);
    grid->addWidget(m_sellerButton, 2, 5);
    grid->addWidget(label(QStringLiteral("Оплата товара")), 3, 0);
    grid->addWidget(m_payment, 3, 1);
    grid->addWidget(paymentButton, 3, 2);
    grid->addWidget(label(QStringLiteral("Примечание (основание)")), 3, 3);
    grid->addWidget(m_note, 3, 4, 1, 2);
    grid->addWidget(m_paid, 4, 1);
    grid->addWidget(m_documentLabel, 4, 3);
    grid->addWidget(m_document, 4, 4, 1, 2);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(4, 2);

    // Each call creates the panel's number and date fields and stores them through the reference
    // parameters, so m_nsc and m_dsc, and m_nscf and m_dscf, exist only after these two lines.
    m_invoicePanel =
        invoicePanel(QStringLiteral("Счет на оплату (заказ-наряд)"), m_nsc, m_dsc, &SaleEditor::createInvoice,
                     &SaleEditor::annulInvoice, {QStringLiteral("Счет"), QStringLiteral("Заказ-наряд")});
    m_vatInvoicePanel =
        invoicePanel(QStringLiteral("Счет-фактура"), m_nscf, m_dscf, &SaleEditor::createVatInvoice,
                     &SaleEditor::annulVatInvoice, {QStringLiteral("Счет-фактура"), QStringLiteral("УПД")});
    auto *panels = new QHBoxLayout;
    panels->addWidget(m_invoicePanel);
    panels->addWidget(m_vatInvoicePanel);

    // This is the vertical layout that setupButtons later fetches with layout() and casts.
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(panels);
}

// A panel of one invoice: its number and date, shown while it exists, the
// buttons that create and annul it, and its documents.
QGroupBox *SaleEditor::invoicePanel(const QString &title, QLineEdit *&number, QDateEdit *&date,
                                    void (SaleEditor::*create)(), void (SaleEditor::*annul)(),
                                    const QStringList &documents)
{
    auto *panel = new QGroupBox(title, this);
    number = new QLineEdit(panel);
    number->setObjectName(title + QStringLiteral(" №"));
    number->setMaxLength(30);
    date = calendarDateEdit("", panel);
    date->setObjectName(title + QStringLiteral(" от"));
    // The panel's kind comes from the create member pointer: it is the payment invoice panel when
    // that pointer is createInvoice, otherwise the VAT invoice panel.
    const bool payment = create == &SaleEditor::createInvoice;
    // The object names start with Create and Annul so that showInvoices keeps these two buttons
    // visible while it hides the rest of the panel.
    auto *add = toolButton(payment ? QStringLiteral("CreateInvoice") : QStringLiteral("CreateVatInvoice"),
                           QStringLiteral("+"),
                           payment ? QStringLiteral("Создать счет на оплату (заказ-наряд)")
                                   : QStringLiteral("Создать счет-фактуру"),
                           panel);
    connect(add, &QToolButton::clicked, this, create);
    auto *remove = toolButton(payment ? QStringLiteral("AnnulInvoice") : QStringLiteral("AnnulVatInvoice"),
                              QStringLiteral("x"),
                              payment ? QStringLiteral("Аннулировать счет на оплату (заказ-наряд)")
                                      : QStringLiteral("Аннулировать счет-фактуру"),
                              panel);
    connect(remove, &QToolButton::clicked, this, annul);
    addControl(add);
    addControl(remove);

    auto *row = new QHBoxLayout(panel);
    row->addWidget(add);
    row->addWidget(remove);
    auto *numberLabel = new QLabel(QStringLiteral("№"), panel);
    numberLabel->setObjectName(title + QStringLiteral(" label"));
    row->addWidget(numberLabel);
    row->addWidget(number);
    auto *dateLabel = new QLabel(QStringLiteral("от"), panel);
    dateLabel->setObjectName(title + QStringLiteral(" date label"));
    row->addWidget(dateLabel);
    row->addWidget(date);
    for (const QString &document : documents) {
        auto *print = new QPushButton(document, panel);
        print->setObjectName(document);
        print->setAutoDefault(false);
        // Each print button passes its own caption, which printDocument turns back into a document
        // kind.
        connect(print, &QPushButton::clicked, this, [this, document] { printDocument(document); });
        addControl(print);
        row->addWidget(print);
    }
    row->addStretch();
    return panel;
}

void SaleEditor::setupGrid()
{
    m_model = new SaleLinesModel(this);
    m_model->setLines(&m_lines);
    // There is one width for each SaleLinesModel column, and editLine is the callback passed to
    // the grid.
    QTableView *lines =
        addLinesGrid(m_model, {80, 120, 220, 170, 90, 150, 55, 130, 110}, [this] { editLine(); });
    // The titles are long: they wrap onto a second line.
    lines->horizontalHeader()->setDefaultAlignment(
        Qt::Alignment::fromInt(Qt::AlignCenter | Qt::TextWordWrap));
    // The height allows two font lines plus 8 pixels, enough for the wrapped titles.
    lines->horizontalHeader()->setMinimumHeight(2 * lines->fontMetrics().height() + 8);
}

void SaleEditor::setupButtons()
{
    auto *lines = new QHBoxLayout;
    lines->addWidget(addButton(kByBatch, QStringLiteral("Товар"), kSaleHint, &SaleEditor::addGoods));
    lines->addWidget(addButton(
        kAutomatic, QStringLiteral("Товар"),
        QStringLiteral("Добавить запись продажа товара.\nТовар оприходован, автоматический выбор партий: "
                       "сначала ранние"),
        &SaleEditor::addAutomatic));
    lines->addWidget(addButton(kBarcode, kBarcode,
                               QStringLiteral("Добавить запись продажа товара по штрих-коду.\nАвтоматический "
                                              "выбор партий: сначала ранние"),
                               &SaleEditor::addByBarcode));
    lines->addWidget(
        addButton(kUnreceived, QStringLiteral("Товар "), kUnreceivedHint, &SaleEditor::addUnreceived));
    lines->addWidget(addButton(kService, kService, QStringLiteral("Добавить запись продажа услуги"),
                               &SaleEditor::addService));
    lines->addSpacing(24);
    lines->addWidget(addButton(kEdit, QStringLiteral("Изменить"), kEdit, &SaleEditor::editLine));
    lines->addWidget(addButton(kDelete, QStringLiteral("Удалить"), kDelete, &SaleEditor::deleteLine));
    lines->addStretch();

    m_net = shownAmount("CalcEdit1", this);
    m_vat = shownAmount("CalcEdit2", this);
    m_total = shownAmount("CalcEdit3", this);
    // The static_cast relies on setupHeader having set a QVBoxLayout on the window.
    auto *layout = static_cast<QVBoxLayout *>(this->layout());
    layout->addLayout(lines);
    layout->addLayout(footer({{QStringLiteral("Сумма без НДС"), m_net},
                              {QStringLiteral("НДС"), m_vat},
                              {QStringLiteral("Сумма c НДС"), m_total}}));
}

void SaleEditor::showOperation(Id operId)
{
    m_header = sale_lines::readHeader(m_ctx.db, operId);
    // The title carries the id; for example, operation 57 gives "Операция    [ID=57]".
    setWindowTitle(QStringLiteral("Операция    [ID=") + sqlId(operId) + QLatin1Char(']'));
    showHeader();
}

void SaleEditor::showHeader()
{
    m_id->setText(sqlId(m_header.id));
    m_kind->setText(sale_lines::operationName(m_header.ttype2));
    m_date->setDate(m_header.dat);
    m_buyer->setText(m_header.namep);
    // The seller's name is shown in lowercase here, as in chooseSeller.
    m_seller->setText(m_header.namek.toLower());
    m_warehouse->setText(m_header.names);
    m_note->setText(m_header.note);
    m_document->setText(m_header.numdok);
    showMode();
    showInvoices();
    showPaymentState();
}

// A return takes back sold lines only: no other way to add a line, no
// invoices, and the buyer and seller of its sale.
void SaleEditor::showMode()
{
    const bool sale = !m_header.isReturn();
    control(kByBatch)->setToolTip(sale ? kSaleHint : kReturnHint);
    for (const QString &name : {kAutomatic, kBarcode, kService, kEdit})
        control(name)->setEnabled(sale);
    control(kUnreceived)->setVisible(sale);
    m_invoicePanel->setVisible(sale);
    m_vatInvoicePanel->setVisible(sale);
    m_buyerButton->setEnabled(sale);
    m_sellerButton->setEnabled(sale);
    m_documentLabel->setVisible(!sale);
    m_document->setVisible(!sale);
}

void SaleEditor::showInvoices()
{
    const auto show = [](QGroupBox *panel, bool given, QLineEdit *number, QDateEdit *date,
                         const QString &text, const QDate &day) {
        number->setText(text);
        // The number and date are always set, and an invalid date is shown as kBlankDate. Every
        // direct child of the panel except the create and annul buttons is shown only while the
        // invoice is given (psc or pscf).
        date->setDate(day.isValid() ? day : kBlankDate);
        for (QWidget *w : panel->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (!w->objectName().startsWith(QStringLiteral("Create")) &&
                !w->objectName().startsWith(QStringLiteral("Annul")))
                w->setVisible(given);
        }
    };
    show(m_invoicePanel, m_header.psc, m_nsc, m_dsc, m_header.nsc, m_header.dsc);
    show(m_vatInvoicePanel, m_header.pscf, m_nscf, m_dscf, m_header.nscf, m_header.dscf);
}

void SaleEditor::showPaymentState()
{
    m_payment->setText(m_header.opname);
    m_paid->setText(m_header.paid ? QStringLiteral("Оплата проведена")
                                  : QStringLiteral("Оплата не проведена"));
    QPalette palette = m_paid->palette();
    palette.setColor(QPalette::WindowText, m_header.paid ? QColor(Qt::darkGreen) : QColor(Qt::red));
    m_paid->setPalette(palette);
}

void SaleEditor::showTotals()
{
    m_net->setText(amountText(m_totals.net));
    m_vat->setText(amountText(m_totals.vat));
    m_total->setText(amountText(m_totals.total));
}

void SaleEditor::reload(Id lineId)
{
    // The lines are read again and the totals are recomputed from them in memory. The selection
    // returns to lineId, or to the first line.
    m_lines = sale_lines::readLines(m_ctx.db, m_header.id);
    m_model->setLines(&m_lines);
    m_totals = sale_lines::totals(m_lines);
    showTotals();
    selectLineOrFirst(grid(), lineId);
}

// The line steps rewrite the stored paid state; the editor shows it.
void SaleEditor::reloadPaidState()
{
    takePaidState(m_header, sale_lines::readHeader(m_ctx.db, m_header.id));
    showPaymentState();
}

// Builds the header to save from m_header and the edit fields. Invoice numbers and dates come from
// the fields only while the invoice is given, and a date left at kBlankDate keeps the stored date.
// So after an annul (psc false), the saved header keeps the stored nsc and dsc.
sale_lines::Header SaleEditor::headerValues() const
{
    sale_lines::Header h = m_header;
    h.dat = m_date->date();
    h.note = m_note->text();
    h.numdok = m_document->text();
    h.nsc = h.psc ? m_nsc->text() : m_header.nsc;
    h.dsc = h.psc && m_dsc->date() != kBlankDate ? m_dsc->date() : m_header.dsc;
    h.nscf = h.pscf ? m_nscf->text() : m_header.nscf;
    h.dscf = h.pscf && m_dscf->date() != kBlankDate ? m_dscf->date() : m_header.dscf;
    return h;
}

// When the step wrote nothing, shows a warning with the step's message; warehouse supplies the
// warehouse name for that message. Returns whether the step wrote.
bool SaleEditor::tell(const sale_lines::Outcome &outcome, const QString &warehouse)
{
    if (!outcome.written())
        m_ctx.desktop.warn(sale_lines::message(outcome, warehouse));
    return outcome.written();
}

QString SaleEditor::warehouseName(Id id)
{
    QString name;
    // If the action fails, the name stays empty.
    runAction(m_ctx.db, m_ctx.desktop, [this, id, &name] { name = sales::warehouseName(m_ctx.db, id); });
    return name;
}

// After a line step: the operation's warehouse from its first lines, the
// lines again on the new one, the paid state the step wrote.
void SaleEditor::afterStep(Id lineId, bool hadLines)
{
    // Only the step that gave the operation its first lines sets the operation's warehouse; later
    // steps leave it unchanged.
    if (!hadLines)
        takeWarehouseFromLines();
    runAction(m_ctx.db, m_ctx.desktop, [this, lineId] {
        // A step that names no line keeps the current line selected.
        reload(lineId != 0 ? lineId : currentLineId());
        reloadPaidState();
    });
}

void SaleEditor::takeWarehouseFromLines()
{
    Id warehouse = 0;
    QString name;
    runAction(m_ctx.db, m_ctx.desktop, [this, &warehouse, &name] {
        // The warehouse comes from the operation's stored lines and its name from the sklad table,
        // both read in one action.
        warehouse = stock::FGetIdSklad2(m_ctx.db, 2, m_header.id);
        name = sales::warehouseName(m_ctx.db, warehouse);
    });
    // Services name no warehouse: a sale of services only keeps its own.
    adoptWarehouse(warehouse, name, m_header.idsklad2, m_header.names, m_warehouse);
}

void SaleEditor::addGoods()
{
    // On a return, this button takes back sold lines instead of adding goods.
    if (m_header.isReturn()) {
        addReturn();
        return;
    }
    Pick goods;
    goods.screen = QStringLiteral("VyborOS_GroupTovar");
    // Once the operation has lines or a warehouse, the picker is held to idsklad2; otherwise -1
    // shows balances in all warehouses. For example, a sale with only service lines and no
    // warehouse passes 0.
    goods.warehouse = lineCount() > 0 || m_header.idsklad2 != 0 ? m_header.idsklad2 : -1;
    m_ctx.screens.open(goods);
    if (goods.chosen)
        addFromChosenBatch(goods);
}

// This is the second step after the goods picker. The batch picker opens for the chosen item in
// the warehouse the goods picker reported, the quantity is asked with the batch's balance as the
// maximum, and one addBatchLine step follows. Price and rate come from the goods pick; the batch,
// warehouse and person come from the batch pick.
void SaleEditor::addFromChosenBatch(const Pick &goods)
{
    Pick batch;
    batch.screen = QStringLiteral("SkladMol_Vyb_2");
    batch.currentId = goods.id;
    batch.name = goods.name;
    batch.warehouse = goods.goods.warehouse;
    batch.unit = goods.goods.unit;
    m_ctx.screens.open(batch);
    if (!batch.chosen)
        return;
    sale_lines::QuantityRequest request;
    request.caption = sale_lines::saleCaption(goods.goods.unit);
    request.maximum = batch.batch.oi;
    const std::optional<Money> kolvo = m_ask(request);
    if (!kolvo)
        return;
    // hadLines is taken before the step, so afterStep knows whether this step gave the operation
    // its first lines.
    const bool hadLines = lineCount() > 0;
    const sale_lines::BatchLine line{
        m_header.id, batch.batch.idobrt, batch.batch.idsklad, batch.batch.idmol,
        *kolvo,      m_date->date(),     goods.goods.price,   goods.goods.vatRate};
    sale_lines::Outcome outcome;
    if (!runAction(m_ctx.db, m_ctx.desktop,
                   [this, &line, &outcome] { outcome = sale_lines::addBatchLine(m_ctx.db, line); }) ||
        !tell(outcome, batch.batch.names))
        return;
    afterStep(outcome.firstLine(), hadLines);
}

void SaleEditor::addAutomatic()
{
    Pick goods;
    goods.screen = QStringLiteral("VyborOS_GroupTovar");
    // Unlike addGoods, the picker's warehouse here depends only on idsklad2, not on the line
    // count.
    goods.warehouse = m_header.idsklad2 != 0 ? m_header.idsklad2 : -1;
    m_ctx.screens.open(goods);
    if (!goods.chosen)
        return;
    const Id warehouse = goods.goods.warehouse;
    // The warehouse the picker answered (-1 for all) goes to the issue step. For messages, its
    // name is the operation's own when all warehouses are chosen; otherwise it is read from the
    // database.
    issue(goods.id, warehouse, warehouse == -1 ? m_header.names : warehouseName(warehouse), goods.goods, {});
}

void SaleEditor::addByBarcode()
{
    Pick found;
    found.screen = QStringLiteral("Findtovar_Barcode");
    m_ctx.screens.open(found);
    // An id of 0 or below means nothing usable was found.
    if (!found.chosen || found.id <= 0)
        return;
    // The operation's warehouse restricts the batches: none while it is not set.
    issue(found.id, m_header.idsklad2, m_header.names, found.goods, found.goods.description);
}

// Asks for a quantity with no maximum, then runs one issueOldestFirst step, which takes batches
// automatically, earliest first, as the button's hint says. caption2 shows under the caption only
// when it is not empty.
void SaleEditor::issue(Id goodsId, Id warehouse, const QString &warehouseName, const GoodsPick &goods,
                       const QString &caption2)
{
    sale_lines::QuantityRequest request;
    request.caption = sale_lines::saleCaption(goods.unit);
    request.caption2 = caption2;
    const std::optional<Money> kolvo = m_ask(request);
    if (!kolvo)
        return;
    const bool hadLines = lineCount() > 0;
    const sale_lines::Issue issue{m_header.id,    goodsId,     warehouse,    *kolvo,
                                  m_date->date(), goods.price, goods.vatRate};
    sale_lines::Outcome outcome;
    if (!runAction(m_ctx.db, m_ctx.desktop,
                   [this, &issue, &outcome] { outcome = sale_lines::issueOldestFirst(m_ctx.db, issue); }) ||
        !tell(outcome, warehouseName))
        return;
    afterStep(outcome.firstLine(), hadLines);
}

// The receipt, its batch and the sale line are committed in a step of their
// own before the line card opens, so the card waits outside any action and
// its "Ok !" writes in one step of its own; giving the card up takes all
// three back, and nothing else.
void SaleEditor::addUnreceived()
{
    // Declining still reloads the lines, keeping the current one.
    if (!m_ctx.desktop.ask({kUnreceivedHint, QStringLiteral("Продолжить ?")})) {
        reloadKeepingCurrent();
        return;
    }
    Pick goods;
    goods.screen = QStringLiteral("VyborT_G");
    // kind 0 picks goods from VyborT_G; addService uses kind 1 for services.
    goods.kind = 0;
    m_ctx.screens.open(goods);
    if (!goods.chosen)
        return;
    sale_lines::QuantityRequest request;
    request.caption = QStringLiteral("Введите количество");
    // The ceiling is 100'000'000 cents, that is 1'000'000.00, and it is not shown because
    // showMaximum is false.
    request.maximum = Money::fromCents(100'000'000);
    request.showMaximum = false;
    const std::optional<Money> kolvo = m_ask(request);
    if (!kolvo)
        return;
    Pick warehouse;
    warehouse.screen = QStringLiteral("gruppa");
    warehouse.table = QStringLiteral("sklad");
    m_ctx.screens.open(warehouse);
    // If the warehouse pick is given up, the step still goes on, with warehouse 0.
    const sale_lines::Unreceived sale{m_header.id,
                                      goods.id,
                                      *kolvo,
                                      warehouse.chosen ? warehouse.id : 0,
                                      QDate::currentDate(),
                                      m_date->date(),
                                      goods.goods.price,
                                      goods.goods.vatRate};
    const bool hadLines = lineCount() > 0;
    std::optional<sale_lines::UnreceivedRows> rows;
    if (!runAction(m_ctx.db, m_ctx.desktop,
                   [this, &sale, &rows] { rows = sale_lines::addCommittedUnreceived(m_ctx.db, sale); }))
        return;
    // Getting no rows back is reported to the user as a NotPositive outcome.
    if (!rows) {
        tell(sale_lines::Outcome{sale_lines::Result::NotPositive, {}, {}});
        return;
    }
    Pick card;
    card.screen = QStringLiteral("obrt2_prodaj");
    card.currentId = rows->lineId;
    // The card opens only when its screen is registered. When it is not registered, the check
    // below is also false and the line stays as added.
    if (m_ctx.screens.has(card.screen))
        m_ctx.screens.open(card);
    if (!card.chosen && m_ctx.screens.has(card.screen)) {
        bool gone = true;
        runAction(m_ctx.db, m_ctx.desktop, [this, &rows, &gone] {
            // gone says whether the receipt, batch and line were taken back. If the action itself
            // fails, gone stays true and the editor returns without reloading.
            gone = sale_lines::takeBackUnreceived(m_ctx.db, *rows, m_header.id);
        });
        if (gone)
            return;
        m_ctx.desktop.warn({QStringLiteral("По данному товару после оприходования имеются другие операции "
                                           "(продажа,перемещение,списание)"),
                            QStringLiteral("Карточка товара сохранена")});
    }
    if (!hadLines)
        takeWarehouseFromLines();
    // The new batch is recomputed for this operation before the reload.
    runAction(m_ctx.db, m_ctx.desktop,
              [this, &rows] { sale_lines::recompute(m_ctx.db, rows->batchId, m_header.id); });
    // This passes true because any warehouse adoption for a first line has already run just above,
    // so afterStep must not repeat it.
    afterStep(rows->lineId, true);
}

void SaleEditor::addService()
{
    Pick service;
    service.screen = QStringLiteral("VyborT_G");
    service.kind = 1;
    m_ctx.screens.open(service);
    if (!service.chosen)
        return;
    sale_lines::Outcome outcome;
    if (!runAction(m_ctx.db, m_ctx.desktop,
                   [this, &service, &outcome] {
                       outcome = sale_lines::addServiceLine(m_ctx.db, m_header.id, service.id, m_date->date(),
                                                            service.goods.price, service.goods.vatRate);
                   }) ||
        !tell(outcome))
        return;
    // No quantity is asked here; the service card opens on the new line.
    openLineCard(QStringLiteral("obrt2_uslug"), outcome.firstLine());
}

void SaleEditor::addReturn()
{
    Pick sale;
    sale.screen = QStringLiteral("vyb_prodaj");
    // The sold-lines screen opens on the return's sale once the return has lines; otherwise it
    // opens with nothing chosen.
    sale.currentId = lineCount() > 0 ? m_header.idprodaj : 0;
    m_ctx.screens.open(sale);
    if (!sale.chosen)
        return;
    const bool hadLines = lineCount() > 0;
    std::optional<Id> line;
    runAction(m_ctx.db, m_ctx.desktop, [this, &sale, &line] {
        // addReturnLine asks its own quantity through m_ask and the desktop. It gives nullopt when
        // nothing was added, and also when the action fails.
        line = sale_lines::addReturnLine(m_ctx.db, m_ctx.desktop, m_ask, m_header.id, sale.sale.lineId);
    });
    if (!line)
        return;
    if (!hadLines) {
        // The first line bound the return to the sale and its buyer.
        runAction(m_ctx.db, m_ctx.desktop, [this] {
            const sale_lines::Header stored = sale_lines::readHeader(m_ctx.db, m_header.id);
            m_header.idprodaj = stored.idprodaj;
            m_header.idpost = stored.idpost;
            m_header.namep = stored.namep;
        });
        m_buyer->setText(m_header.namep);
    }
    afterStep(*line, hadLines);
}

void SaleEditor::openLineCard(const QString &screen, Id lineId)
{
    Pick card;
    card.screen = screen;
    card.currentId = lineId;
    if (m_ctx.screens.has(screen))
        m_ctx.screens.open(card);
    // The card rewrote the line and its batch; the paid state follows its total.
    if (card.chosen)
        runAction(m_ctx.db, m_ctx.desktop, [this] { sale_lines::refresh(m_ctx.db, m_header.id); });
    afterStep(lineId, true);
}

void SaleEditor::editLine()
{
    if (m_header.isReturn())
        return;
    const Id id = currentLineId();
    if (id == 0)
        return;
    // The grid row indexes m_lines directly, because the model shows m_lines in the same order.
    const sale_lines::Line &line = m_lines.at(size_t(grid()->currentIndex().row()));
    openLineCard(line.service ? QStringLiteral("obrt2_uslug") : QStringLiteral("obrt2_prodaj"), id);
}

void SaleEditor::deleteLine()
{
    const Id id = currentLineId();
    if (id == 0 || !m_ctx.desktop.askDestructive({QStringLiteral("Удалить запись ?")}))
        return;
    // The line to select next is found before the delete, while the current row still exists. If
    // the delete is refused, the same line stays selected.
    const Id next = lineIdAfterCurrent(grid());
    sale_lines::Outcome outcome;
    if (!runAction(m_ctx.db, m_ctx.desktop,
                   [this, id, &outcome] { outcome = sale_lines::deleteLine(m_ctx.db, id); }))
        return;
    tell(outcome);
    afterStep(outcome.written() ? next : id, true);
}

void SaleEditor::chooseBuyer()
{
    // pickCounterparty receives the buyer's id and name from m_header, and the edit is refreshed
    // from m_header.namep only when it reports a choice.
    if (pickCounterparty(true, m_header.idpost, m_header.namep))
        m_buyer->setText(m_header.namep);
}

void SaleEditor::chooseSeller()
{
    Pick pick;
    pick.screen = QStringLiteral("VybKart");
    pick.currentId = m_header.prodavec;
    m_ctx.screens.open(pick);
    if (!pick.chosen)
        return;
    // Only m_header changes here; the choice is saved with the header in okClicked.
    m_header.prodavec = pick.id;
    m_header.namek = pick.name;
    m_seller->setText(pick.name.toLower());
}

void SaleEditor::chooseWarehouse()
{
    if (pickWarehouse(QStringLiteral("Все равно измененить склад операции ?"), m_header.idsklad2,
                      m_header.names))
        m_warehouse->setText(m_header.names);
}

// The payment is the operation's only one, or a new one taken back when its
// card is given up; the paid state it gives is written and committed with it.
void SaleEditor::paymentDetails()
{
    // Without a payment card screen, this button does nothing.
    if (!m_ctx.screens.has(QStringLiteral("obrt_oplata")))
        return;
    // A new payment for the current total, dated today, is prepared for the case where the
    // operation has none. The callback rewrites the stored paid state and then shows it.
    const payments::Payment fresh = sale_lines::newPayment(m_header, m_totals.total, QDate::currentDate());
    if (!payments::openOperationPayment(m_ctx, m_header.id, m_totals.total, fresh, [this] {
            payments::refreshPaidState(m_ctx.db, m_header.id, m_totals.total);
            reloadPaidState();
        }))
        return;
    // After the card, an unpaid operation gets a notice, and then the lines reload.
    if (!m_header.paid)
        m_ctx.desktop.info(payments::unpaidMessage());
    reloadKeepingCurrent();
}

// Only the number is taken from the database counter. The flag, the number and today's date are
// set in m_header and are saved with the header in okClicked. If the counter step fails, nothing
// changes.
void SaleEditor::takeInvoiceNumber(sale_lines::Counter counter)
{
    qint64 number = 0;
    if (!runAction(m_ctx.db, m_ctx.desktop,
                   [this, counter, &number] { number = sale_lines::takeNumber(m_ctx.db, counter); }))
        return;
    // The conditional chooses which member receives each assignment: the payment invoice's psc,
    // nsc and dsc, or the VAT invoice's pscf, nscf and dscf.
    const bool payment = counter == sale_lines::Counter::PaymentInvoice;
    (payment ? m_header.psc : m_header.pscf) = true;
    (payment ? m_header.nsc : m_header.nscf) = QString::number(number);
    (payment ? m_header.dsc : m_header.dscf) = QDate::currentDate();
    showInvoices();
}

void SaleEditor::createInvoice()
{
    if (m_header.psc || !m_ctx.desktop.ask({QStringLiteral("Создать счет на оплату (заказ-наряд) ?")}))
        return;
    takeInvoiceNumber(sale_lines::Counter::PaymentInvoice);
}

void SaleEditor::annulInvoice()
{
    if (!m_header.psc ||
        !m_ctx.desktop.askDestructive({QStringLiteral("Аннулировать счет на оплату (заказ-наряд)")}))
        return;
    // Annulling only clears the flag; headerValues then keeps the stored number and date.
    m_header.psc = false;
    showInvoices();
}

void SaleEditor::createVatInvoice()
{
    if (m_header.pscf || !m_ctx.desktop.ask({QStringLiteral("Создать счет-фактуру ?")}))
        return;
    takeInvoiceNumber(sale_lines::Counter::VatInvoice);
}

void SaleEditor::annulVatInvoice()
{
    if (!m_header.pscf || !m_ctx.desktop.askDestructive({QStringLiteral("Аннулировать счет-фактуру")}))
        return;
    m_header.pscf = false;
    showInvoices();
}

void SaleEditor::printDocument(const QString &caption)
{
    // The document is printed from headerValues, so unsaved edits of the invoice fields appear in
    // it. The caption comes from a print button created in invoicePanel.
    const sale_lines::Header h = headerValues();
    documents::Request request;
    request.kind = *documents::kindOfCaption(caption);
    request.operId = Id(h.id);
    request.heading = documents::SaleHeading{Id(h.idpost), h.psc, h.nsc, h.dsc, h.pscf, h.nscf, h.dscf};
    documents::printFromEditor(m_ctx, request);
}

bool SaleEditor::okClicked()
{
    const sale_lines::Header values = headerValues();
    // The editor closes only when okAllowed agrees, given the lines lying outside the header's
    // warehouse and whether the date is valid, and the header is written. Only then is m_header
    // replaced and the dialog accepted.
    if (!okAllowed(sale_lines::linesElsewhere(m_lines, values.idsklad2), false,
                   receipts::validDate(values.dat)) ||
        !writeHeader([this, &values] { sale_lines::saveHeader(m_ctx.db, values); }))
        return false;
    m_header = values;
    accept();
    return true;
}
