/*
 * An operation editor for supplier receipts. It shows the receipt header, a grid of its batches,
 * totals and the paid and received status. Adding goods first commits a new batch in its own
 * action, then opens the one shared BatchCard with created set, so that giving the card up removes
 * the batch. After every card visit, recompute reruns changeBatchLines on the batch and reloads
 * the lines, totals and paid state. Payment goes through payments::openOperationPayment, whose
 * callback rewrites the totals and paid state before the header is read back. "Ok !" saves the
 * header only after okAllowed passes.
 */
#include "warehouse/receipts/receipt_editor.h"
#include "warehouse/journal/journal.h"

#include "common/action.h"
#include "common/numtools.h"
#include "common/session.h"
#include "common/sql_literals.h"
#include "platform/desktop.h"
#include "warehouse/common/lines_model.h"
#include "warehouse/documents/document_button.h"
#include "warehouse/payments/operation_payment.h"
#include "warehouse/payments/payments.h"
#include "warehouse/receipts/batch_card.h"
#include "warehouse/stock/batch_stock.h"
#include "widgets/form_fields.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

namespace {

// "20" for a whole rate, "18,50" otherwise.
QString rateText(Money rate)
{
    // A rate with no fraction prints as a whole number without decimals; any other rate goes
    // through thousandsText.
    return rate.fraction() == 0 ? QString::number(rate.whole()) : thousandsText(rate.toDouble());
}

// The date an empty document date holds; shown blank.
const QDate kBlankDate(1899, 12, 30);

} // namespace

// The batches of the receipt; "Оприх." is red while a batch is not fully received.
class ReceiptLinesModel final : public LinesModel<receipts::Batch>
{
public:
    // The columns from Quantity to Total form the right-aligned range in alignment, so the numeric
    // columns must stay next to each other; the titles follow this order.
    enum Column { Name, Code, Unit, Quantity, Received, Price, Vat, Total, Place, Origin, ColumnCount };

    explicit ReceiptLinesModel(QObject *parent)
        : LinesModel({QStringLiteral("Наименование"), QStringLiteral("Код товара"),
                      QStringLiteral("Ед. изм."), QStringLiteral("Кол-во"), QStringLiteral("Оприх."),
                      QStringLiteral("Цена оприх."), QStringLiteral("НДС"),
                      QStringLiteral("Итого сумма оприх."), QStringLiteral("Склад, МОЛ оприходования"),
                      QStringLiteral("Страна, № ТД")},
                     parent)
    {
    }

private:
    QVariant foreground(const receipts::Batch &l, int column) const override
    {
        // Only the Received cell turns red, and only for a batch that is not fully received.
        return column == Received && !l.fullyReceived() ? QVariant(QColor(Qt::red)) : QVariant();
    }

    QVariant alignment(int column) const override
    {
        return column >= Quantity && column <= Total ? rightAligned() : leftAligned();
    }

    QString first(const receipts::Batch &l, int column) const override
    {
        switch (column) {
        case Name:
            return l.namet;
        case Code:
            return l.kodt;
        case Unit:
            return l.edizm;
        case Quantity:
            return amountText(l.kolvo);
        case Received:
            return amountText(l.received);
        case Price:
            return amountText(l.cena);
        case Vat:
            return rateText(l.stnds) + QLatin1Char('%');
        case Total:
            // The total and, in second, the VAT amount come from the batch's amounts(), not from
            // stored columns.
            return amountText(l.amounts().total);
        case Place:
            return l.names;
        default:
            // Only Origin reaches the default, showing the country; its second line shows the
            // declaration number.
            return l.strana;
        }
    }

    QString second(const receipts::Batch &l, int column) const override
    {
        switch (column) {
        case Name:
            return l.nameg + QStringLiteral(" / ") + l.namer;
        case Code:
            return l.kodt5;
        case Vat:
            return amountText(l.amounts().vat);
        case Place:
            return l.namem2;
        case Origin:
            return l.ntd;
        default:
            return {};
        }
    }
};

// One BatchCard serves every line. setupHeader must run first, because it creates the layout that
// setupButtons later casts and extends.
ReceiptEditor::ReceiptEditor(AppContext &ctx, QWidget *parent) : OperationEditor(ctx, parent)
{
    setObjectName(QStringLiteral("TForm590"));
    setWindowTitle(QStringLiteral("Операция"));
    m_card = new BatchCard(ctx, this);
    setupHeader();
    setupGrid();
    setupButtons();
    resize(1100, 640);
}

void ReceiptEditor::registerIn(AppContext &ctx, QWidget *parent)
{
    registerEditor<ReceiptEditor>(ctx, parent, QStringLiteral("oper_postupl"));
}

void ReceiptEditor::setupHeader()
{
    addFirstFields("DateEdit1");
    m_kind->setText(QStringLiteral("Поступление"));
    m_supplier = readOnlyEdit("JvComboEdit1", this);
    auto *supplierButton = pickerButton("SupplierButton", QStringLiteral("Выбрать поставщика"), this);
    connect(supplierButton, &QToolButton::clicked, this, &ReceiptEditor::chooseSupplier);
    m_document = new QLineEdit(this);
    m_document->setObjectName(QStringLiteral("Edit3"));
    m_document->setMaxLength(30);
    m_documentDate = calendarDateEdit("DateEdit2", this);
    // A minimum date equal to kBlankDate, together with the special-value text, makes the blank
    // date show as a space.
    m_documentDate->setMinimumDate(kBlankDate);
    m_documentDate->setSpecialValueText(QStringLiteral(" "));
    m_warehouse = readOnlyEdit("JvComboEdit2", this);
    auto *warehouseButton = pickerButton("WarehouseButton", QStringLiteral("Выбрать склад"), this);
    connect(warehouseButton, &QToolButton::clicked, this, &ReceiptEditor::chooseWarehouse);
    m_note = new QLineEdit(this);
    m_note->setObjectName(QStringLiteral("Edit4"));
    m_note->setMaxLength(500);
    m_payment = readOnlyEdit("Edit5", this);
    auto *paymentButton = pickerButton("PaymentButton", QStringLiteral("Детали оплаты"), this);
    connect(paymentButton, &QToolButton::clicked, this, &ReceiptEditor::paymentDetails);
    m_paid = new QLabel(this);
    m_paid->setObjectName(QStringLiteral("Label1"));
    m_received = new QLabel(this);
    m_received->setObjectName(QStringLiteral("Label2"));

    QGridLayout *grid = headerGrid();
    const auto label = [this](const QString &text) { return new QLabel(text, this); };
    grid->addWidget(label(QStringLiteral("Поставщик")), 1, 3);
    grid->addWidget(m_supplier, 1, 4);
    grid->addWidget(supplierButton, 1, 5);
    grid->addWidget(label(QStringLiteral("Документ №")), 2, 0);
    grid->addWidget(m_document, 2, 1);
    grid->addWidget(label(QStringLiteral("Документ дата")), 2, 3);
    grid->addWidget(m_documentDate, 2, 4, Qt::AlignLeft);
    grid->addWidget(label(QStringLiteral("Склад операции")), 3, 0);
    grid->addWidget(m_warehouse, 3, 1);
    grid->addWidget(warehouseButton, 3, 2);
    grid->addWidget(label(QStringLiteral("Примечание (основание)")), 3, 3);
    grid->addWidget(m_note, 3, 4, 1, 2);
    grid->addWidget(label(QStringLiteral("Оплата товара")), 4, 0);
    grid->addWidget(m_payment, 4, 1);
    grid->addWidget(paymentButton, 4, 2);
    grid->addWidget(m_paid, 4, 3);
    grid->addWidget(label(QStringLiteral("Статус оприход.")), 5, 0);
    grid->addWidget(m_received, 5, 1);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(4, 2);

    // The dialog's own layout; setupButtons reaches it again through this->layout().
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
}

void ReceiptEditor::setupGrid()
{
    m_model = new ReceiptLinesModel(this);
    m_model->setLines(&m_lines);
    // Ten widths, one per ReceiptLinesModel column; double-clicking a row opens its card.
    addLinesGrid(m_model, {190, 90, 55, 65, 65, 95, 65, 140, 200, 100}, [this] { editLine(); });
}

void ReceiptEditor::setupButtons()
{
    const auto button = [this](const QString &text, const QString &hint, void (ReceiptEditor::*action)()) {
        return addButton(text, text, hint, action);
    };
    auto *lines = new QHBoxLayout;
    lines->addWidget(button(QStringLiteral("Добавить"), QStringLiteral("Добавить товар из справочника"),
                            &ReceiptEditor::addByCatalogue));
    lines->addWidget(button(QStringLiteral("Штрих-код"),
                            QStringLiteral("Поиск и добавление товара по штрих-коду"),
                            &ReceiptEditor::addByBarcode));
    lines->addWidget(
        button(QStringLiteral("Изменить"), QStringLiteral("Редактировать запись"), &ReceiptEditor::editLine));
    lines->addWidget(
        button(QStringLiteral("Удалить"), QStringLiteral("Удалить запись"), &ReceiptEditor::deleteLine));
    lines->addSpacing(24);
    // Each caption must be one that documents::kindOfCaption recognises, because printDocument
    // dereferences its answer.
    addDocumentButtons(
        lines, {QStringLiteral("Оприходование"), QStringLiteral("Расписка"), QStringLiteral("Накладная")});
    lines->addStretch();

    m_net = shownAmount("CalcEdit1", this);
    m_vat = shownAmount("CalcEdit2", this);
    m_total = shownAmount("CalcEdit3", this);
    auto *layout = static_cast<QVBoxLayout *>(this->layout());
    layout->addLayout(lines);
    layout->addLayout(footer({{QStringLiteral("Сумма без НДС"), m_net},
                              {QStringLiteral("НДС"), m_vat},
                              {QStringLiteral("Сумма с НДС"), m_total}}));
}

QPushButton *ReceiptEditor::button(const QString &text) const
{
    // Null when the named control is not a QPushButton.
    return qobject_cast<QPushButton *>(control(text));
}

void ReceiptEditor::showOperation(Id operId)
{
    m_header = receipts::readHeader(m_ctx.db, operId);
    setWindowTitle(QStringLiteral("Операция,    [ID=") + sqlId(operId) + QLatin1Char(']'));
    showHeader();
}

void ReceiptEditor::showHeader()
{
    m_id->setText(sqlId(m_header.id));
    m_date->setDate(m_header.dat);
    m_supplier->setText(m_header.namep);
    m_document->setText(m_header.numdok);
    // Invalid dates and dates not after kBlankDate are shown as the blank date.
    m_documentDate->setDate(m_header.datdok.isValid() && m_header.datdok > kBlankDate ? m_header.datdok
                                                                                      : kBlankDate);
    m_warehouse->setText(m_header.names);
    m_note->setText(m_header.note);
    showPaymentState();
}

void ReceiptEditor::showPaymentState()
{
    m_payment->setText(m_header.opname);
    m_paid->setText(m_header.paid ? QStringLiteral("Оплата проведена")
                                  : QStringLiteral("Оплата не проведена"));
}

// Every batch step rewrites the stored paid state; the editor shows it.
void ReceiptEditor::reloadPaidState()
{
    // Reads the header again but only passes it through takePaidState, so the unsaved edits held
    // in m_header are not overwritten.
    takePaidState(m_header, receipts::readHeader(m_ctx.db, m_header.id));
    showPaymentState();
}

void ReceiptEditor::showTotals()
{
    m_net->setText(amountText(m_totals.net));
    m_vat->setText(amountText(m_totals.vat));
    m_total->setText(amountText(m_totals.total));
    m_received->setText(m_totals.received ? QStringLiteral("Оприходовано")
                                          : QStringLiteral("Не оприходовано"));
    QPalette palette = m_received->palette();
    // Green once everything is received, red otherwise, matching the text above.
    palette.setColor(QPalette::WindowText, m_totals.received ? QColor(Qt::darkGreen) : QColor(Qt::red));
    m_received->setPalette(palette);
}

void ReceiptEditor::reload(Id lineId)
{
    m_lines = receipts::readBatches(m_ctx.db, m_header.id);
    m_model->setLines(&m_lines);
    // Totals are derived from the lines just read, so the footer matches the grid.
    m_totals = receipts::totals(m_lines);
    showTotals();
    selectLineOrFirst(grid(), lineId);
}

receipts::Header ReceiptEditor::headerValues() const
{
    receipts::Header h = m_header;
    h.dat = m_date->date();
    h.numdok = m_document->text();
    // The blank date is stored as a null QDate, the reverse of what showHeader does.
    h.datdok = m_documentDate->date() == kBlankDate ? QDate() : m_documentDate->date();
    h.note = m_note->text();
    return h;
}

void ReceiptEditor::addByCatalogue()
{
    // Lines can be added only for a date receipts::canAddLines accepts; otherwise focus moves to
    // the date.
    if (!receipts::canAddLines(m_date->date())) {
        m_date->setFocus();
        return;
    }
    Pick pick;
    pick.screen = QStringLiteral("VyborT_G");
    m_ctx.screens.open(pick);
    // A cancelled pick still reloads the lines.
    if (!pick.chosen) {
        reloadKeepingCurrent();
        return;
    }
    addLine(pick.id, pick.goods.vatRate, true);
}

void ReceiptEditor::addByBarcode()
{
    if (!receipts::canAddLines(m_date->date())) {
        m_date->setFocus();
        return;
    }
    Pick pick;
    pick.screen = QStringLiteral("Findtovar_Barcode");
    m_ctx.screens.open(pick);
    // The barcode search must also answer a positive id.
    if (!pick.chosen || pick.id <= 0)
        return;
    addLine(pick.id, pick.goods.vatRate, false);
    // The warehouse field is reset to the header's stored name after the card closes.
    m_warehouse->setText(m_header.names);
}

// The new batch is committed in a step of its own before its card opens, so
// no row stays locked while the card waits and a refused "Ok !" can be tried
// again at once; giving the card up takes the batch back.
void ReceiptEditor::addLine(Id goodsId, Money vatRate, bool setWarehouse)
{
    // Taken before the batch is added, so takeWarehouseFromLines runs only for the first line of
    // an empty receipt.
    const bool hadLines = lineCount() > 0;
    const receipts::Header values = headerValues();
    Id batchId = 0;
    // The card opens only if the batch was committed; created=true tells it to take the batch back
    // if it is given up.
    if (runAction(m_ctx.db, m_ctx.desktop, [this, &values, goodsId, vatRate, &batchId] {
            batchId = receipts::addCommittedBatch(m_ctx.db, values, goodsId, vatRate);
        }))
        m_card->run(batchId, true, values.idsklad, true);
    if (setWarehouse && !hadLines)
        takeWarehouseFromLines();
    // recompute runs even when no batch was created; then batchId is 0 and the current line is
    // kept.
    recompute(batchId);
}

void ReceiptEditor::takeWarehouseFromLines()
{
    Id warehouse = 0;
    QString name;
    runAction(m_ctx.db, m_ctx.desktop, [this, &warehouse, &name] {
        warehouse = stock::FGetIdSklad2(m_ctx.db, 1, m_header.id);
        // Looks up the name of the warehouse found, trimmed, for adoptWarehouse.
        name = m_ctx.db.scalar(QStringLiteral("select name from sklad where id=") + sqlId(warehouse))
                   .toString()
                   .trimmed();
    });
    // A batch given up leaves no line to take a warehouse from.
    adoptWarehouse(warehouse, name, m_header.idsklad, m_header.names, m_warehouse);
}

// The batch recomputed and the receipt's totals with it, then the lines again.
void ReceiptEditor::recompute(Id batchId)
{
    runAction(m_ctx.db, m_ctx.desktop, [this, batchId] {
        // The batch may have been taken back when its card was given up. The empty callback makes
        // changeBatchLines only recompute it.
        if (receipts::batchExists(m_ctx.db, batchId))
            receipts::changeBatchLines(m_ctx.db, batchId, [] {});
    });
    // A batch id of 0 falls back to the current line for the reselection.
    const Id keep = batchId != 0 ? batchId : currentLineId();
    runAction(m_ctx.db, m_ctx.desktop, [this, keep] {
        reload(keep);
        reloadPaidState();
    });
}

void ReceiptEditor::openCard(Id batchId)
{
    // An existing batch is opened without created, so giving up its card never removes it.
    m_card->run(batchId, true, m_header.idsklad);
    recompute(batchId);
}

void ReceiptEditor::editLine()
{
    const Id id = currentLineId();
    if (id != 0)
        openCard(id);
}

void ReceiptEditor::deleteLine()
{
    const Id id = currentLineId();
    if (id == 0)
        return;
    // hasLines starts true, so a failed query blocks the delete.
    bool hasLines = true;
    if (!runAction(m_ctx.db, m_ctx.desktop,
                   [this, id, &hasLines] { hasLines = receipts::hasMovementLines(m_ctx.db, id); }))
        return;
    if (hasLines) {
        // A batch that has movement lines cannot be deleted from this grid; answering "yes" opens
        // its card instead.
        if (m_ctx.desktop.ask(
                {QStringLiteral("Удаление невозможно, имеются операции внутри карточки по данному товару"),
                 QStringLiteral("Если имеется только оприходование, откройте для редактирования и "
                                "удалите данную запись внутри карточки товара"),
                 QStringLiteral("Удалять в таблице ДВИЖЕНИЕ"), QStringLiteral("Открыть карточку товара ?")},
                true))
            openCard(id);
        return;
    }
    if (!m_ctx.desktop.askDestructive({QStringLiteral("Удалить операцию ?")}))
        return;
    // The neighbour is taken before the delete, while the row still exists.
    const Id next = lineIdAfterCurrent(grid());
    runAction(m_ctx.db, m_ctx.desktop, [this, id] { receipts::deleteBatch(m_ctx.db, id); });
    runAction(m_ctx.db, m_ctx.desktop, [this, next] {
        reload(next);
        reloadPaidState();
    });
}

void ReceiptEditor::chooseSupplier()
{
    if (pickCounterparty(false, m_header.idpost, m_header.namep))
        m_supplier->setText(m_header.namep);
}

void ReceiptEditor::chooseWarehouse()
{
    if (pickWarehouse(QStringLiteral("Все равно измененить склад операции ?"), m_header.idsklad,
                      m_header.names))
        m_warehouse->setText(m_header.names);
}

// The payment is the receipt's only one, or a new one taken back when its
// card is given up; the paid state it gives is written and committed with it.
void ReceiptEditor::paymentDetails()
{
    // Payment needs the "obrt_oplata" screen; without it the user is told so and nothing changes.
    if (!m_ctx.screens.has(QStringLiteral("obrt_oplata"))) {
        m_ctx.desktop.info(
            {QStringLiteral("Оплата по операции пока недоступна:"),
             QStringLiteral("она будет доступна, когда в программе появится карточка оплаты.")});
        return;
    }
    receipts::Header stored;
    // The callback runs inside the payment step: it rewrites the totals from the lines first, so
    // the paid state is judged against the current total, then reads the header back.
    const bool done =
        payments::openOperationPayment(m_ctx, m_header.id, m_totals.total, newPayment(), [this, &stored] {
            // The total as the lines stand now, whatever this editor last read.
            receipts::rewriteTotals(m_ctx.db, m_header.id);
            payments::refreshPaidState(m_ctx.db, m_header.id);
            stored = receipts::readHeader(m_ctx.db, m_header.id);
        });
    // A payment that was given up or failed leaves the shown state untouched.
    if (!done)
        return;
    takePaidState(m_header, stored);
    showPaymentState();
    // An unpaid result is explained with payments::unpaidMessage.
    if (!m_header.paid)
        m_ctx.desktop.info(payments::unpaidMessage());
    reloadKeepingCurrent();
}

// A receipt pays its supplier |"Сумма с НДС"| in the receipt's payment kind.
payments::Payment ReceiptEditor::newPayment() const
{
    payments::Payment p;
    p.dat = QDate::currentDate();
    // abs makes a negative total still give a positive payment sum.
    p.summa = m_totals.total.abs();
    p.ttype = payments::Expense;
    p.idoper = m_header.id;
    p.idpost = m_header.idpost;
    p.oplata = m_header.oplata;
    return p;
}

bool ReceiptEditor::okClicked()
{
    const receipts::Header values = headerValues();
    bool elsewhere = false;
    // True if any batch was received into a warehouse other than the header's; for example, header
    // warehouse 3 and batches in 3 and 5 give true.
    for (const receipts::Batch &line : m_lines)
        elsewhere = elsewhere || line.idsklad2 != values.idsklad;
    // writeHeader runs only if okAllowed agrees, because of the short-circuit.
    if (!okAllowed(elsewhere, true, receipts::validDate(values.dat)) ||
        !writeHeader([this, &values] { receipts::saveHeader(m_ctx.db, values); }))
        return false;
    // m_header takes the edited values only after the write succeeded.
    m_header = values;
    accept();
    return true;
}

void ReceiptEditor::printDocument(const QString &caption)
{
    documents::Request request;
    // The caption comes from addDocumentButtons, so it is expected to map to a document kind.
    request.kind = *documents::kindOfCaption(caption);
    const receipts::Header h = headerValues();
    request.operId = Id(h.id);
    request.stockHeading = documents::StockHeading{h.dat, Id(h.idpost), h.numdok, h.datdok};
    documents::printFromEditor(m_ctx, request);
}
