#include "warehouse/receipts/receipt_editor.h"
#include "warehouse/journal/journal.h"

#include "common/action.h"
#include "common/lazy_screen.h"
#include "common/numtools.h"
#include "common/session.h"
#include "common/sql_literals.h"
#include "platform/desktop.h"
#include "warehouse/documents/document_button.h"
#include "warehouse/payments/operation_payment.h"
#include "warehouse/payments/payments.h"
#include "warehouse/receipts/batch_card.h"
#include "warehouse/stock/batch_stock.h"
#include "widgets/grid_delegate.h"

#include <QAbstractTableModel>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

namespace {

QString amountText(Money value)
{
    return thousandsText(value.toDouble());
}

// "20" for a whole rate, "18,50" otherwise.
QString rateText(Money rate)
{
    return rate.fraction() == 0 ? QString::number(rate.whole()) : thousandsText(rate.toDouble());
}

QLineEdit *readOnlyEdit(const char *objectName, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(objectName));
    edit->setReadOnly(true);
    return edit;
}

QLineEdit *newTotalEdit(const char *objectName, QWidget *parent)
{
    QLineEdit *edit = readOnlyEdit(objectName, parent);
    edit->setAlignment(Qt::AlignRight);
    return edit;
}

QDateEdit *newDateEdit(const char *objectName, QWidget *parent)
{
    auto *edit = new QDateEdit(parent);
    edit->setObjectName(QString::fromLatin1(objectName));
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    return edit;
}

// The date an empty document date holds; shown blank.
const QDate kBlankDate(1899, 12, 30);

QToolButton *pickerButton(const char *objectName, const QString &hint, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(objectName));
    button->setText(QStringLiteral("..."));
    button->setToolTip(hint);
    return button;
}

} // namespace

// The batches of the receipt; "Оприх." is red while a batch is not fully received.
class ReceiptLinesModel final : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { Name, Code, Unit, Quantity, Received, Price, Vat, Total, Place, Origin, ColumnCount };

    using QAbstractTableModel::QAbstractTableModel;

    void setLines(const std::vector<receipts::Batch> *lines)
    {
        beginResetModel();
        m_lines = lines;
        endResetModel();
    }

    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() || !m_lines ? 0 : int(m_lines->size());
    }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : ColumnCount;
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        static const char *const titles[] = {"Наименование",
                                             "Код товара",
                                             "Ед. изм.",
                                             "Кол-во",
                                             "Оприх.",
                                             "Цена оприх.",
                                             "НДС",
                                             "Итого сумма оприх.",
                                             "Склад, МОЛ оприходования",
                                             "Страна, № ТД"};
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= ColumnCount)
            return {};
        return QString::fromUtf8(titles[section]);
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid())
            return {};
        const receipts::Batch &l = m_lines->at(size_t(index.row()));
        switch (role) {
        case Qt::DisplayRole:
            return first(l, index.column());
        case GridDelegate::SecondLineRole:
            return second(l, index.column());
        case Qt::ForegroundRole:
            return index.column() == Received && !l.fullyReceived() ? QVariant(QColor(Qt::red)) : QVariant();
        case Qt::TextAlignmentRole:
            return index.column() >= Quantity && index.column() <= Total
                       ? int(Qt::AlignRight | Qt::AlignVCenter)
                       : int(Qt::AlignLeft | Qt::AlignVCenter);
        default:
            return {};
        }
    }

private:
    static QString first(const receipts::Batch &l, int column)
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
            return amountText(l.amounts().total);
        case Place:
            return l.names;
        default:
            return l.strana;
        }
    }

    static QString second(const receipts::Batch &l, int column)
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

    const std::vector<receipts::Batch> *m_lines = nullptr;
};

ReceiptEditor::ReceiptEditor(AppContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("TForm590"));
    setWindowTitle(QStringLiteral("Операция"));
    m_runDialog = [](ReceiptEditor &editor) { editor.exec(); };
    m_card = new BatchCard(ctx, this);
    setupHeader();
    setupGrid();
    setupButtons();
    resize(1100, 640);
}

void ReceiptEditor::registerIn(AppContext &ctx, QWidget *parent)
{
    registerLazily<ReceiptEditor>(ctx, parent, QStringLiteral("oper_postupl"),
                                  [](ReceiptEditor &screen, Pick &pick) {
                                      pick.chosen = screen.run(pick.currentId, pick.created);
                                      pick.id = pick.currentId;
                                  });
}

void ReceiptEditor::setupHeader()
{
    m_id = readOnlyEdit("Edit1", this);
    auto *kind = readOnlyEdit("Edit2", this);
    kind->setText(QStringLiteral("Поступление"));
    m_date = newDateEdit("DateEdit1", this);
    m_supplier = readOnlyEdit("JvComboEdit1", this);
    auto *supplierButton = pickerButton("SupplierButton", QStringLiteral("Выбрать поставщика"), this);
    connect(supplierButton, &QToolButton::clicked, this, &ReceiptEditor::chooseSupplier);
    m_document = new QLineEdit(this);
    m_document->setObjectName(QStringLiteral("Edit3"));
    m_document->setMaxLength(30);
    m_documentDate = newDateEdit("DateEdit2", this);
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

    auto *grid = new QGridLayout;
    const auto label = [this](const QString &text) { return new QLabel(text, this); };
    grid->addWidget(label(QStringLiteral("ID")), 0, 0);
    grid->addWidget(m_id, 0, 1);
    grid->addWidget(label(QStringLiteral("Операция")), 0, 3);
    grid->addWidget(kind, 0, 4);
    grid->addWidget(label(QStringLiteral("Дата операции")), 1, 0);
    grid->addWidget(m_date, 1, 1, Qt::AlignLeft);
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

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
}

void ReceiptEditor::setupGrid()
{
    m_model = new ReceiptLinesModel(this);
    m_model->setLines(&m_lines);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setModel(m_model);
    ::setupGrid(m_grid, true);
    const int widths[] = {190, 90, 55, 65, 65, 95, 65, 140, 200, 100};
    for (int c = 0; c < ReceiptLinesModel::ColumnCount; ++c)
        m_grid->setColumnWidth(c, widths[c]);
    connect(m_grid, &QTableView::doubleClicked, this, &ReceiptEditor::editLine);
    static_cast<QVBoxLayout *>(layout())->addWidget(m_grid, 1);
}

void ReceiptEditor::setupButtons()
{
    const auto button = [this](const QString &text, const QString &hint, void (ReceiptEditor::*action)()) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(text);
        b->setToolTip(hint);
        b->setAutoDefault(false);
        if (action)
            connect(b, &QPushButton::clicked, this, action);
        m_buttons << b;
        return b;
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
    for (const QString &document :
         {QStringLiteral("Оприходование"), QStringLiteral("Расписка"), QStringLiteral("Накладная")}) {
        QPushButton *print = button(document, QString(), nullptr);
        connect(print, &QPushButton::clicked, this, [this, document] { printDocument(document); });
        lines->addWidget(print);
    }
    lines->addStretch();

    m_net = newTotalEdit("CalcEdit1", this);
    m_vat = newTotalEdit("CalcEdit2", this);
    m_total = newTotalEdit("CalcEdit3", this);
    auto *totals = new QHBoxLayout;
    totals->addStretch();
    for (const auto &[caption, edit] :
         {std::pair{QStringLiteral("Сумма без НДС"), m_net}, std::pair{QStringLiteral("НДС"), m_vat},
          std::pair{QStringLiteral("Сумма с НДС"), m_total}}) {
        totals->addWidget(new QLabel(caption, this));
        totals->addWidget(edit);
    }
    totals->addSpacing(24);
    QPushButton *ok = button(QStringLiteral("Ok !"), QString(), nullptr);
    connect(ok, &QPushButton::clicked, this, [this] { okClicked(); });
    totals->addWidget(ok);
    totals->addWidget(button(QStringLiteral("Отмена"), QString(), &ReceiptEditor::cancelClicked));

    auto *layout = static_cast<QVBoxLayout *>(this->layout());
    layout->addLayout(lines);
    layout->addLayout(totals);
}

QPushButton *ReceiptEditor::button(const QString &text) const
{
    for (QPushButton *b : m_buttons) {
        if (b->objectName() == text)
            return b;
    }
    return nullptr;
}

bool ReceiptEditor::run(Id operId, bool created)
{
    m_saved = false;
    m_created = created;
    CardScope scope(m_ctx.db);
    if (runAction(m_ctx.db, m_ctx.desktop, [this, operId] { prepare(operId); }))
        m_runDialog(*this);
    if (m_saved)
        scope.keep();
    else
        scope.cancel();
    return m_saved;
}

void ReceiptEditor::prepare(Id operId)
{
    m_saved = false;
    setResult(QDialog::Rejected);
    m_header = receipts::readHeader(m_ctx.db, operId);
    setWindowTitle(QStringLiteral("Операция,    [ID=") + sqlId(operId) + QLatin1Char(']'));
    showHeader();
    reload(0);
    m_date->setFocus();
}

void ReceiptEditor::showHeader()
{
    m_id->setText(sqlId(m_header.id));
    m_date->setDate(m_header.dat);
    m_supplier->setText(m_header.namep);
    m_document->setText(m_header.numdok);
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
    const receipts::Header stored = receipts::readHeader(m_ctx.db, m_header.id);
    m_header.oplata = stored.oplata;
    m_header.opname = stored.opname;
    m_header.paid = stored.paid;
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
    palette.setColor(QPalette::WindowText, m_totals.received ? QColor(Qt::darkGreen) : QColor(Qt::red));
    m_received->setPalette(palette);
}

void ReceiptEditor::reload(Id lineId)
{
    m_lines = receipts::readBatches(m_ctx.db, m_header.id);
    m_model->setLines(&m_lines);
    m_totals = receipts::totals(m_lines);
    showTotals();
    if (!selectLine(lineId) && lineCount() > 0)
        setCurrentLine(0);
}

int ReceiptEditor::lineCount() const
{
    return int(m_lines.size());
}

Id ReceiptEditor::currentLineId() const
{
    const QModelIndex index = m_grid->currentIndex();
    if (!index.isValid() || index.row() >= lineCount())
        return 0;
    return m_lines.at(size_t(index.row())).id;
}

void ReceiptEditor::setCurrentLine(int row)
{
    m_grid->setCurrentIndex(m_model->index(row, 0));
}

bool ReceiptEditor::selectLine(Id id)
{
    for (int row = 0; row < lineCount(); ++row) {
        if (m_lines.at(size_t(row)).id == id) {
            setCurrentLine(row);
            return true;
        }
    }
    return false;
}

receipts::Header ReceiptEditor::headerValues() const
{
    receipts::Header h = m_header;
    h.dat = m_date->date();
    h.numdok = m_document->text();
    h.datdok = m_documentDate->date() == kBlankDate ? QDate() : m_documentDate->date();
    h.note = m_note->text();
    return h;
}

void ReceiptEditor::addByCatalogue()
{
    if (!receipts::canAddLines(m_date->date())) {
        m_date->setFocus();
        return;
    }
    Pick pick;
    pick.screen = QStringLiteral("VyborT_G");
    m_ctx.screens.open(pick);
    if (!pick.chosen) {
        const Id keep = currentLineId();
        runAction(m_ctx.db, m_ctx.desktop, [this, keep] { reload(keep); });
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
    if (!pick.chosen || pick.id <= 0)
        return;
    addLine(pick.id, pick.goods.vatRate, false);
    m_warehouse->setText(m_header.names);
}

// The new batch is pending only while its card is open: giving the card up
// takes the batch back, and nothing the editor did before.
void ReceiptEditor::addLine(Id goodsId, Money vatRate, bool setWarehouse)
{
    const bool hadLines = lineCount() > 0;
    const receipts::Header values = headerValues();
    Id batchId = 0;
    runAction(m_ctx.db, m_ctx.desktop, [this, &values, goodsId, vatRate, &batchId] {
        CardScope scope(m_ctx.db);
        batchId = receipts::addBatch(m_ctx.db, values, goodsId, vatRate);
        if (m_card->run(batchId, true, values.idsklad, true))
            scope.keep();
        else
            scope.cancel();
    });
    if (setWarehouse && !hadLines)
        takeWarehouseFromLines();
    recompute(batchId);
}

void ReceiptEditor::takeWarehouseFromLines()
{
    Id warehouse = 0;
    QString name;
    runAction(m_ctx.db, m_ctx.desktop, [this, &warehouse, &name] {
        warehouse = stock::FGetIdSklad2(m_ctx.db, 1, m_header.id);
        name = m_ctx.db.scalar(QStringLiteral("select name from sklad where id=") + sqlId(warehouse))
                   .toString()
                   .trimmed();
    });
    // A batch given up leaves no line to take a warehouse from.
    if (warehouse == 0 || warehouse == m_header.idsklad)
        return;
    m_header.idsklad = warehouse;
    m_header.names = name;
    m_warehouse->setText(name);
    m_ctx.desktop.info({QStringLiteral("Изменен склад операции")});
}

// The batch recomputed and the receipt's totals with it, then the lines again.
void ReceiptEditor::recompute(Id batchId)
{
    runAction(m_ctx.db, m_ctx.desktop, [this, batchId] {
        if (receipts::batchExists(m_ctx.db, batchId))
            receipts::changeBatchLines(m_ctx.db, batchId, [] {});
    });
    const Id keep = batchId != 0 ? batchId : currentLineId();
    runAction(m_ctx.db, m_ctx.desktop, [this, keep] {
        reload(keep);
        reloadPaidState();
    });
}

void ReceiptEditor::openCard(Id batchId)
{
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
    bool hasLines = true;
    if (!runAction(m_ctx.db, m_ctx.desktop,
                   [this, id, &hasLines] { hasLines = receipts::hasMovementLines(m_ctx.db, id); }))
        return;
    if (hasLines) {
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
    const int row = m_grid->currentIndex().row();
    const Id next = row + 1 < lineCount() ? m_lines.at(size_t(row + 1)).id : 0;
    runAction(m_ctx.db, m_ctx.desktop, [this, id] { receipts::deleteBatch(m_ctx.db, id); });
    runAction(m_ctx.db, m_ctx.desktop, [this, next] {
        reload(next);
        reloadPaidState();
    });
}

void ReceiptEditor::chooseSupplier()
{
    bool paid = true;
    if (!runAction(m_ctx.db, m_ctx.desktop,
                   [this, &paid] { paid = receipts::hasPayments(m_ctx.db, m_header.id); }))
        return;
    if (paid) {
        m_ctx.desktop.warn({QStringLiteral("По данной операции имеются проводки по оплате"),
                            QStringLiteral("Изменение Контрагента невозможно.")});
        return;
    }
    Pick pick;
    pick.screen = QStringLiteral("vyb_kagent");
    pick.currentId = m_header.idpost;
    m_ctx.screens.open(pick);
    if (!pick.chosen)
        return;
    m_header.idpost = pick.id;
    m_header.namep = pick.name;
    m_supplier->setText(pick.name);
}

void ReceiptEditor::chooseWarehouse()
{
    if (lineCount() > 0 && !m_ctx.desktop.ask({QStringLiteral(
                               "Имеются записи в списке товаров. Все равно измененить склад операции ?")}))
        return;
    Pick pick;
    pick.screen = QStringLiteral("gruppa");
    pick.table = QStringLiteral("sklad");
    pick.currentId = m_header.idsklad;
    m_ctx.screens.open(pick);
    if (!pick.chosen)
        return;
    m_header.idsklad = pick.id;
    m_header.names = pick.name;
    m_warehouse->setText(pick.name);
}

// The payment is the receipt's only one, or a new one taken back when its
// card is given up; the paid state it gives is written and committed with it.
void ReceiptEditor::paymentDetails()
{
    if (!m_ctx.screens.has(QStringLiteral("obrt_oplata"))) {
        m_ctx.desktop.info(
            {QStringLiteral("Оплата по операции пока недоступна:"),
             QStringLiteral("она будет доступна, когда в программе появится карточка оплаты.")});
        return;
    }
    receipts::Header stored;
    const bool done =
        payments::openOperationPayment(m_ctx, m_header.id, m_totals.total, newPayment(), [this, &stored] {
            // The total as the lines stand now, whatever this editor last read.
            receipts::rewriteTotals(m_ctx.db, m_header.id);
            payments::refreshPaidState(m_ctx.db, m_header.id);
            stored = receipts::readHeader(m_ctx.db, m_header.id);
        });
    if (!done)
        return;
    m_header.oplata = stored.oplata;
    m_header.opname = stored.opname;
    m_header.paid = stored.paid;
    showPaymentState();
    if (!m_header.paid)
        m_ctx.desktop.info(payments::unpaidMessage());
    const Id keep = currentLineId();
    runAction(m_ctx.db, m_ctx.desktop, [this, keep] { reload(keep); });
}

// A receipt pays its supplier |"Сумма с НДС"| in the receipt's payment kind.
payments::Payment ReceiptEditor::newPayment() const
{
    payments::Payment p;
    p.dat = QDate::currentDate();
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
    for (const receipts::Batch &line : m_lines)
        elsewhere = elsewhere || line.idsklad2 != values.idsklad;
    if (elsewhere && !m_ctx.desktop.ask({QStringLiteral("Имеются записи в списке товаров с параметром СКЛАД, "
                                                        "отличным от параметра СКЛАД ОПЕРАЦИИ"),
                                         QStringLiteral("Продолжить ?")},
                                        true))
        return false;
    // Those who only look leave without writing.
    if (m_ctx.session.AccessLevel == 4 || m_ctx.session.AccessLevel == 5) {
        QDialog::reject();
        return false;
    }
    if (!receipts::validDate(values.dat)) {
        m_date->setFocus();
        return false;
    }
    if (!runAction(m_ctx.db, m_ctx.desktop, [this, &values] {
            receipts::saveHeader(m_ctx.db, values);
            m_ctx.db.commit();
        }))
        return false;
    m_header = values;
    m_saved = true;
    accept();
    return true;
}

void ReceiptEditor::cancelClicked()
{
    if (!journal::giveUpOperation(m_ctx.db, m_ctx.desktop, m_header.id, m_created))
        return;
    m_saved = false;
    QDialog::reject();
}

void ReceiptEditor::reject()
{
    cancelClicked();
}

void ReceiptEditor::printDocument(const QString &caption)
{
    documents::Request request;
    request.kind = *documents::kindOfCaption(caption);
    const receipts::Header h = headerValues();
    request.operId = Id(h.id);
    request.stockHeading = documents::StockHeading{h.dat, Id(h.idpost), h.numdok, h.datdok};
    documents::printFromEditor(m_ctx, request);
}

#include "receipt_editor.moc"
