/*
 * A modal card for one receipt batch. It shows the batch's own fields, a grid of its movement
 * lines and a per-warehouse, per-person summary. run hands prepare and the dialog runner to
 * runInCardScope. prepare reads the batch, fills and locks the fields, and calls reload. reload
 * reads the lines and derives the summary from them in memory. Line actions open the shared
 * MovementCard and then reload. okClicked checks the card, writes the batch inside
 * changeBatchLines and sets m_saved, which run passes to runInCardScope. Both table models read
 * vectors the card owns, so any change to those vectors must be followed by a model refresh.
 */
#include "warehouse/receipts/batch_card.h"

#include "common/action.h"
#include "common/lazy_screen.h"
#include "common/numtools.h"
#include "common/session.h"
#include "common/sql_literals.h"
#include "platform/desktop.h"
#include "warehouse/common/card_steps.h"
#include "warehouse/common/lines_model.h"
#include "warehouse/stock/batch_stock.h"
#include "warehouse/stock/movement_card.h"
#include "widgets/form_fields.h"
#include "widgets/grid_delegate.h"

#include <QAbstractTableModel>
#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The light blue of fields the card shows without letting them change.
constexpr int kLockedColour = 16708570;
// The goods field while the item may change, and once lines hold it.
const QColor kGoodsFree(255, 255, 240);
const QColor kGoodsHeld(200, 200, 200);

// Only the Base role is replaced on a copy of the widget's palette, so text and other colours stay
// as they were.
void paintBase(QLineEdit *edit, const QColor &colour)
{
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, colour);
    edit->setPalette(palette);
}

// The objectName is set so the widget can be found by name. maxLength caps what can be typed and
// truncates longer text given to setText.
QLineEdit *lineEdit(const char *objectName, int limit, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(objectName));
    edit->setMaxLength(limit);
    return edit;
}

// The validator is parented to the edit, so it is destroyed with it. Typing is limited to
// receipts::amountPattern(), and the text is right-aligned like the amount columns.
QLineEdit *amountEdit(const char *objectName, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(objectName));
    edit->setAlignment(Qt::AlignRight);
    edit->setValidator(new QRegularExpressionValidator(receipts::amountPattern(), edit));
    return edit;
}

// Returned as an int in a QVariant, which is the form TextAlignmentRole data takes.
QVariant rightAligned()
{
    return int(Qt::AlignRight | Qt::AlignVCenter);
}

} // namespace

// "Движение ": the batch's movement lines; a side longer than 50 characters
// goes on with its second line.
class MovementLinesModel final : public LinesModel<receipts::MovementLine>
{
public:
    // The order must match the header titles passed to LinesModel below, because both the column
    // number and the title index come from this enum.
    enum Column { Kind, Date, Quantity, Gaining, Losing, ColumnCount };

    explicit MovementLinesModel(QObject *parent)
        : LinesModel({QStringLiteral("Опер"), QStringLiteral("Дата"), QStringLiteral("К-во"),
                      QStringLiteral("[+]: Склад, МОЛ"), QStringLiteral("[-] Склад, МОЛ")},
                     parent)
    {
    }

private:
    // Only the quantity is right-aligned; an empty QVariant leaves the view's default alignment
    // for the other columns.
    QVariant alignment(int column) const override { return column == Quantity ? rightAligned() : QVariant(); }

    // Returns characters 50 to 99 of a side. For a 120-character side, first shows 0–49, this
    // shows 50–99, and the last 20 characters are not shown at all.
    QString second(const receipts::MovementLine &l, int column) const override
    {
        return side(l, column).mid(50, 50);
    }

    // Empty for Kind, Date and Quantity, so those columns have a blank second line.
    static QString side(const receipts::MovementLine &l, int column)
    {
        return column == Gaining  ? receipts::gainingSide(l)
               : column == Losing ? receipts::losingSide(l)
                                  : QString();
    }

    // The default branch serves Gaining and Losing, cut at 50 characters so second can continue
    // from exactly there.
    QString first(const receipts::MovementLine &l, int column) const override
    {
        switch (column) {
        case Kind:
            return receipts::kindText(l.ttype);
        case Date:
            return l.dat.toString(QStringLiteral("dd.MM.yy"));
        case Quantity:
            return amountText(l.kolvo);
        default:
            return side(l, column).left(50);
        }
    }
};

// "Свод ": the batch by responsible person and warehouse.
class SummaryModel final : public QAbstractTableModel
{
    Q_OBJECT

public:
    // data right-aligns every column from Plus onward, so any new text column must be placed
    // before Plus. headerData's titles array follows this order.
    enum Column { Warehouse, Person, Plus, Sold, WrittenOff, MovedIn, MovedOut, Balance, ColumnCount };

    using QAbstractTableModel::QAbstractTableModel;

    // The whole set is replaced, so a model reset is used instead of row signals; attached views
    // drop their selection and current index.
    void setRows(std::vector<receipts::SummaryRow> rows)
    {
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
    }

    // A flat table: a valid parent has no children.
    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_rows.size());
    }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : ColumnCount;
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        // Indexed by Column, so there must be exactly ColumnCount titles in the same order.
        static const char *const titles[] = {"Склад", "МОЛ",       "Поступ.",   "Прод.",
                                             "Спис.", "Перем [+]", "Перем [-]", "Остаток"};
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= ColumnCount)
            return {};
        return QString::fromUtf8(titles[section]);
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid())
            return {};
        // The row is taken before the role is checked; indexes come from this model, so the row is
        // within m_rows.
        const receipts::SummaryRow &r = m_rows.at(size_t(index.row()));
        if (role == Qt::TextAlignmentRole)
            return index.column() >= Plus ? rightAligned() : QVariant();
        if (role != Qt::DisplayRole)
            return {};
        switch (index.column()) {
        case Warehouse:
            return r.names;
        case Person:
            return r.namem;
        case Plus:
            return amountText(r.plus);
        case Sold:
            return amountText(r.prod);
        case WrittenOff:
            return amountText(r.minus);
        case MovedIn:
            return amountText(r.perem1);
        case MovedOut:
            return amountText(r.perem2);
        // Reached only by Balance, since every other column has its own case.
        default:
            return amountText(r.oi);
        }
    }

private:
    std::vector<receipts::SummaryRow> m_rows;
};

// setupFields must run before setupGrids, because setupGrids appends to the QVBoxLayout that
// setupFields installs. The default runner shows the card modally; tests can replace it with
// setDialogRunner.
BatchCard::BatchCard(AppContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("TForm520"));
    setWindowTitle(QStringLiteral("Карточка оприходования Товара"));
    m_runDialog = [](BatchCard &card) { card.exec(); };
    m_movementCard = new MovementCard(ctx, this);
    setupFields();
    setupGrids();
    resize(900, 640);
}

// A negative warehouse becomes 0, meaning no default warehouse for new lines. pick.id is answered
// with the opened batch, whether or not it was saved.
void BatchCard::registerIn(AppContext &ctx, QWidget *parent)
{
    registerLazily<BatchCard>(ctx, parent, QStringLiteral("obrt_edit"), [](BatchCard &screen, Pick &pick) {
        pick.chosen = screen.run(pick.currentId, !pick.readOnly, pick.warehouse < 0 ? 0 : pick.warehouse);
        pick.id = pick.currentId;
    });
}

void BatchCard::setupFields()
{
    // Read-only, because the goods item changes only through chooseGoods, which refuses once lines
    // exist.
    m_goods = lineEdit("JvComboEdit1", 300, this);
    m_goods->setReadOnly(true);
    m_goodsButton = pickerButton("GoodsButton", QStringLiteral("Выбрать товар"), this);
    connect(m_goodsButton, &QToolButton::clicked, this, &BatchCard::chooseGoods);
    m_date = new QDateEdit(this);
    m_date->setObjectName(QStringLiteral("DateEdit1"));
    m_date->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    // Shown only: the date is neither typed nor stepped, and cardValues takes it from m_batch, not
    // from this widget.
    m_date->setReadOnly(true);
    m_date->setButtonSymbols(QAbstractSpinBox::NoButtons);
    m_supplier = lineEdit("Edit1", 100, this);
    m_supplier->setReadOnly(true);
    m_document = lineEdit("Edit2", 50, this);
    m_document->setReadOnly(true);
    m_quantityLabel = new QLabel(QStringLiteral("Количество оприх."), this);
    m_quantity = amountEdit("CalcEdit1", this);
    m_price = amountEdit("CalcEdit2", this);
    m_vat = amountEdit("CalcEdit3", this);
    m_net = shownAmount("CalcEdit4", this);
    m_vatAmount = shownAmount("CalcEdit5", this);
    m_total = shownAmount("CalcEdit6", this);
    // Any change to quantity, price or rate recomputes the three shown amounts, including changes
    // made by setText in showBatch and chooseGoods.
    for (QLineEdit *edit : {m_quantity, m_price, m_vat})
        connect(edit, &QLineEdit::textChanged, this, &BatchCard::updateAmounts);
    m_note = lineEdit("Edit3", 500, this);
    m_ownership = lineEdit("JvComboEdit2", 100, this);
    m_ownership->setReadOnly(true);
    auto *ownershipButton = pickerButton("OwnershipButton", QStringLiteral("Выбрать из справочника"), this);
    connect(ownershipButton, &QToolButton::clicked, this, &BatchCard::chooseOwnership);
    // Country, country code and declaration are not among the fields lockOwnFields handles, so
    // they stay editable on a read-only card.
    m_country = lineEdit("Edit4", 60, this);
    m_countryCode = lineEdit("Edit5", 10, this);
    m_declaration = lineEdit("Edit6", 50, this);

    auto *grid = new QGridLayout;
    const auto label = [this](const QString &text) { return new QLabel(text, this); };
    grid->addWidget(label(QStringLiteral("Наименование Товара")), 0, 0);
    grid->addWidget(m_goods, 0, 1, 1, 3);
    grid->addWidget(m_goodsButton, 0, 4);
    grid->addWidget(label(QStringLiteral("Дата операции")), 1, 0);
    grid->addWidget(m_date, 1, 1);
    grid->addWidget(label(QStringLiteral("Поставщик")), 1, 2);
    grid->addWidget(m_supplier, 1, 3);
    grid->addWidget(label(QStringLiteral("Документ")), 2, 0);
    grid->addWidget(m_document, 2, 1);
    grid->addWidget(m_quantityLabel, 3, 0);
    grid->addWidget(m_quantity, 3, 1);
    grid->addWidget(label(QStringLiteral("Cтоимость оприх. без НДС")), 3, 2);
    grid->addWidget(m_net, 3, 3);
    grid->addWidget(label(QStringLiteral("Цена оприх. (без НДС)")), 4, 0);
    grid->addWidget(m_price, 4, 1);
    grid->addWidget(label(QStringLiteral("Итого НДС")), 4, 2);
    grid->addWidget(m_vatAmount, 4, 3);
    grid->addWidget(label(QStringLiteral("НДС, %")), 5, 0);
    grid->addWidget(m_vat, 5, 1);
    grid->addWidget(label(QStringLiteral("Стоимость оприх. с НДС")), 5, 2);
    grid->addWidget(m_total, 5, 3);
    grid->addWidget(label(QStringLiteral("Примечание")), 6, 0);
    grid->addWidget(m_note, 6, 1, 1, 3);
    grid->addWidget(label(QStringLiteral("Принадлежность к собственности")), 7, 0);
    grid->addWidget(m_ownership, 7, 1, 1, 3);
    grid->addWidget(ownershipButton, 7, 4);
    grid->addWidget(label(QStringLiteral("Страна происхождения")), 8, 0);
    grid->addWidget(m_country, 8, 1);
    grid->addWidget(label(QStringLiteral("Код страны")), 8, 2);
    grid->addWidget(m_countryCode, 8, 3);
    grid->addWidget(label(QStringLiteral("Номер Таможенной декларации")), 9, 0);
    grid->addWidget(m_declaration, 9, 1, 1, 3);
    // Only the field columns 1 and 3 grow; the label columns keep their natural width.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    // This layout becomes the dialog's own; setupGrids finds it again through this->layout().
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
}

void BatchCard::setupGrids()
{
    m_linesModel = new MovementLinesModel(this);
    // The model keeps a pointer to m_lines. reload assigns a new vector and calls setLines again
    // so the view is refreshed.
    m_linesModel->setLines(&m_lines);
    m_linesGrid = new QTableView(this);
    m_linesGrid->setObjectName(QStringLiteral("DBGrid1"));
    m_linesGrid->setModel(m_linesModel);
    setupGrid(m_linesGrid, true);
    // One width per column; the array must hold MovementLinesModel::ColumnCount entries.
    const int widths[] = {70, 70, 80, 300, 300};
    for (int c = 0; c < MovementLinesModel::ColumnCount; ++c)
        m_linesGrid->setColumnWidth(c, widths[c]);
    // Double-clicking any cell edits the current line; the index argument is dropped, because
    // editLine reads the grid's current index itself.
    connect(m_linesGrid, &QTableView::doubleClicked, this, &BatchCard::editLine);

    m_summaryModel = new SummaryModel(this);
    m_summaryGrid = new QTableView(this);
    m_summaryGrid->setObjectName(QStringLiteral("DBGrid2"));
    m_summaryGrid->setModel(m_summaryModel);
    setupGrid(m_summaryGrid);
    m_summaryGrid->setColumnWidth(SummaryModel::Warehouse, 170);
    m_summaryGrid->setColumnWidth(SummaryModel::Person, 150);
    for (int c = SummaryModel::Plus; c < SummaryModel::ColumnCount; ++c)
        m_summaryGrid->setColumnWidth(c, 80);
    m_nonZero = new QCheckBox(QStringLiteral("Только <>0"), this);
    m_nonZero->setObjectName(QStringLiteral("CheckBox1"));
    m_nonZero->setToolTip(QStringLiteral("Отображать только ненулевые остатки"));
    // clicked fires only on user clicks, so setChecked(false) in prepare does not rebuild the
    // summary; prepare's reload does that.
    connect(m_nonZero, &QCheckBox::clicked, this, &BatchCard::showSummary);

    auto *movement = new QWidget(this);
    auto *movementLayout = new QVBoxLayout(movement);
    movementLayout->addWidget(m_linesGrid);
    movementLayout->addWidget(setupButtons());
    auto *summary = new QWidget(this);
    auto *summaryLayout = new QVBoxLayout(summary);
    summaryLayout->addWidget(m_summaryGrid);
    summaryLayout->addWidget(m_nonZero);
    auto *tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("PageControl1"));
    tabs->addTab(movement, QStringLiteral("Движение "));
    tabs->addTab(summary, QStringLiteral("Свод "));

    QHBoxLayout *buttons = okCancelRow(
        this, [this] { okClicked(); }, [this] { cancelClicked(); });

    // The cast relies on setupFields having installed a QVBoxLayout.
    auto *layout = static_cast<QVBoxLayout *>(this->layout());
    // Stretch 1 gives the tabs all spare height, leaving the field grid and the button row at
    // their natural size.
    layout->addWidget(tabs, 1);
    layout->addLayout(buttons);
}

QWidget *BatchCard::setupButtons()
{
    auto *row = new QWidget(this);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    // The visible text also serves as the objectName. autoDefault is off so that pressing Enter in
    // a field does not click one of these buttons.
    const auto button = [this, layout](const QString &text, const QString &hint,
                                       void (BatchCard::*action)()) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(text);
        b->setToolTip(hint);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, action);
        layout->addWidget(b);
        return b;
    };
    // Only the add button is kept, for addButton(); the edit and delete buttons are reached
    // through their slots.
    m_add = button(QStringLiteral("Добавить"),
                   QStringLiteral("Добавить запись оприходования товара на склад"), &BatchCard::addLine);
    button(QStringLiteral("Изменить"), QStringLiteral("Редактировать запись"), &BatchCard::editLine);
    button(QStringLiteral("Удалить"), QStringLiteral("Удалить запись"), &BatchCard::deleteLine);
    layout->addStretch();
    return row;
}

// m_saved is reset before the scope runs; only okClicked sets it. A false answer means the card
// was given up or its scope failed.
bool BatchCard::run(Id batchId, bool editable, Id defaultWarehouse, bool created)
{
    m_saved = false;
    if (runInCardScope(
            m_ctx,
            [this, batchId, editable, defaultWarehouse] { prepare(batchId, editable, defaultWarehouse); },
            [this] { m_runDialog(*this); }, m_saved))
        return true;
    // A new batch committed before the card opened, or by a movement card, is
    // taken back here; one still pending goes with its opener's rollback.
    if (created && !m_ctx.db.hasPendingWork())
        takeBack(batchId);
    return false;
}

// gone starts true, so a batch already missing, or a failed action, gives no warning. Only an
// explicit false from takeBackBatch warns that the card is kept.
void BatchCard::takeBack(Id batchId)
{
    bool gone = true;
    runAction(m_ctx.db, m_ctx.desktop, [this, batchId, &gone] {
        if (receipts::batchExists(m_ctx.db, batchId))
            gone = receipts::takeBackBatch(m_ctx.db, batchId);
    });
    if (!gone)
        m_ctx.desktop.warn({QStringLiteral("По данному товару после оприходования имеются другие операции "
                                           "(продажа,перемещение,списание)"),
                            QStringLiteral("Карточка товара сохранена")});
}

void BatchCard::prepare(Id batchId, bool editable, Id defaultWarehouse)
{
    // The same card object is reused for every opening, so all per-opening state is reset here.
    // The result starts as Rejected until accept runs.
    m_saved = false;
    setResult(QDialog::Rejected);
    m_editable = editable;
    m_defaultWarehouse = defaultWarehouse;
    // m_batch must be read before reload, which queries lines by m_batch.id.
    m_batch = receipts::readBatch(m_ctx.db, batchId);
    setWindowTitle(QStringLiteral("Карточка Товара,    [ID=") + sqlId(batchId) + QLatin1Char(']'));
    m_nonZero->setChecked(false);
    showBatch();
    lockOwnFields();
    // 0 selects no particular line, so the first line, if any, becomes current.
    reload(0);
    m_quantity->setFocus();
}

// Each setText on an amount edit triggers updateAmounts through textChanged. The closing call
// covers the case where the text was already the same, because then no signal is emitted.
void BatchCard::showBatch()
{
    showGoods(m_batch.namet, m_batch.nameg, m_batch.namer, m_batch.edizm);
    m_date->setDate(m_batch.dat);
    m_supplier->setText(m_batch.namep);
    m_document->setText(m_batch.dokum);
    m_quantity->setText(receipts::editText(m_batch.kolvo));
    m_price->setText(receipts::editText(m_batch.cena));
    m_vat->setText(receipts::editText(m_batch.stnds));
    m_note->setText(m_batch.note);
    m_ownership->setText(m_batch.nameso);
    m_country->setText(m_batch.strana);
    m_countryCode->setText(m_batch.stranakod);
    m_declaration->setText(m_batch.ntd);
    updateAmounts();
}

void BatchCard::showGoods(const QString &namet, const QString &nameg, const QString &namer,
                          const QString &edizm)
{
    m_goods->setText(namet + QStringLiteral(" / ") + nameg + QStringLiteral(" / ") + namer);
    // Moves the cursor to the start so that a long combined name shows its beginning, not its end.
    m_goods->setCursorPosition(0);
    m_quantityLabel->setText(QStringLiteral("Кол-во оприх., ") + edizm);
}

// An editable card gets a default-constructed palette back, which undoes an earlier locked colour
// from a previous read-only opening of this reused card.
void BatchCard::lockOwnFields()
{
    for (QLineEdit *edit : {m_quantity, m_price, m_vat, m_note}) {
        edit->setReadOnly(!m_editable);
        if (m_editable)
            edit->setPalette(QPalette());
        else
            paintBase(edit, colorFromBgr(kLockedColour));
    }
}

void BatchCard::updateAmounts()
{
    const LineAmounts a =
        lineAmounts(receipts::editValue(m_quantity->text()), receipts::editValue(m_price->text()),
                    receipts::editValue(m_vat->text()));
    // The three results are shown with thousands grouping and are read-only, so they are never
    // parsed back; cardValues saves quantity, price and rate, not these.
    m_net->setText(thousandsText(a.net.toDouble()));
    m_vatAmount->setText(thousandsText(a.vat.toDouble()));
    m_total->setText(thousandsText(a.total.toDouble()));
}

void BatchCard::reload(Id lineId)
{
    // The summary is derived from the same lines in memory, so both tabs always reflect one read.
    m_lines = receipts::readMovementLines(m_ctx.db, m_batch.id);
    m_linesModel->setLines(&m_lines);
    m_summary = receipts::summaryRows(m_lines);
    showSummary();
    // Repainted after every reload, because adding the first line or deleting the last one changes
    // whether the goods may be changed.
    paintGoods();
    selectLineOrFirst(m_linesGrid, lineId);
}

// Filters a copy, so m_summary stays whole and toggling the box needs no database read.
void BatchCard::showSummary()
{
    std::vector<receipts::SummaryRow> shown;
    for (const receipts::SummaryRow &row : m_summary) {
        if (receipts::isShown(row, m_nonZero->isChecked()))
            shown.push_back(row);
    }
    m_summaryModel->setRows(std::move(shown));
}

void BatchCard::paintGoods()
{
    paintBase(m_goods, m_lines.empty() ? kGoodsFree : kGoodsHeld);
}

// Uses the full m_summary, so the total does not depend on the "Только <>0" filter.
Money BatchCard::receivedTotal() const
{
    return receipts::receivedTotal(m_summary);
}

int BatchCard::lineCount() const
{
    return int(m_lines.size());
}

// The pointer points into m_lines and becomes invalid at the next reload, so callers copy what
// they need first.
const receipts::MovementLine *BatchCard::currentLine() const
{
    const QModelIndex index = m_linesGrid->currentIndex();
    if (!index.isValid() || index.row() >= lineCount())
        return nullptr;
    return &m_lines.at(size_t(index.row()));
}

Id BatchCard::currentLineId() const
{
    const receipts::MovementLine *line = currentLine();
    // 0 when no line is current, which reload treats as "select the first line".
    return line ? line->id : 0;
}

void BatchCard::setCurrentLine(int row)
{
    m_linesGrid->setCurrentIndex(m_linesModel->index(row, 0));
}

bool BatchCard::selectLine(Id id)
{
    return ::selectLine(m_linesGrid, id);
}

void BatchCard::addLine()
{
    // The proposed quantity is worked out from the quantity typed on the card and what the lines
    // have already received.
    addReceiptLine(receipts::proposedQuantity(receipts::editValue(m_quantity->text()), receivedTotal()));
}

// The new line is only proposed while its movement card is open; the card's
// "Ok !" writes it with the batch recomputed in one committed step.
void BatchCard::addReceiptLine(Money kolvo)
{
    // The line starts on the batch's operation and date, as a Receipt, in the remembered default
    // warehouse.
    NewMovementLine proposed;
    proposed.idobrt = m_batch.id;
    proposed.idoper = m_batch.idoper;
    proposed.ttype = stock::Receipt;
    proposed.dat = m_batch.dat;
    proposed.idsklad = m_defaultWarehouse;
    proposed.kolvo = kolvo;
    const bool saved = m_movementCard->runNew(proposed);
    // A saved line's warehouse becomes the default for the next receipt line opened from this
    // card.
    if (saved)
        m_defaultWarehouse = m_movementCard->warehouse();
    // Keeps the new line selected after the reload, or the previous current line if the movement
    // card was given up.
    const Id keep = saved ? m_movementCard->lineId() : currentLineId();
    // The grid is read again whether or not the movement card was saved.
    runAction(m_ctx.db, m_ctx.desktop, [this, keep] { reload(keep); });
}

bool BatchCard::refusedOutsideReceipt(const receipts::MovementLine &line, const QString &what,
                                      const QString &where)
{
    // Lines with no operation (idoper 0) and Receipt lines belong to this card; any other line
    // belongs to an operation and may only be changed from the journal.
    if (line.idoper == 0 || line.ttype == stock::Receipt)
        return false;
    m_ctx.desktop.warn(
        {what + QStringLiteral(" возможно только записи оприходования товара, иначе это нарушит "
                               "целостность исходной операции (несоответствие итоговой суммы "
                               "операции и сумм оборотов по позициям операции)."),
         where + QStringLiteral(" данной записи возможно только через Журнал операций")});
    return true;
}

void BatchCard::editLine()
{
    const receipts::MovementLine *line = currentLine();
    if (!line || refusedOutsideReceipt(*line, QStringLiteral("Редактирование"), QStringLiteral("Изменение")))
        return;
    // The id is copied because reload replaces m_lines, which line points into.
    const Id id = line->id;
    m_movementCard->run(id);
    runAction(m_ctx.db, m_ctx.desktop, [this, id] { reload(id); });
}

void BatchCard::deleteLine()
{
    const receipts::MovementLine *line = currentLine();
    if (!line || refusedOutsideReceipt(*line, QStringLiteral("Удаление"), QStringLiteral("Удаление")))
        return;
    // Deleting a Receipt line while other lines exist asks a second question first; either refusal
    // stops the delete.
    if (line->ttype == stock::Receipt && lineCount() > 1 &&
        !m_ctx.desktop.askDestructive(
            {QStringLiteral("По данному товару после оприходования имеются другие операции "
                            "(продажа,перемещение,списание) и это может нарушить "
                            "целостность учета."),
             QStringLiteral("Все равно удалить ?")}))
        return;
    if (!m_ctx.desktop.askDestructive({QStringLiteral("Удалить запись ?")}))
        return;
    const Id id = line->id;
    // The neighbour to select is taken before the delete, while the deleted row still exists in
    // the grid.
    const Id next = lineIdAfterCurrent(m_linesGrid);
    runAction(m_ctx.db, m_ctx.desktop, [this, id] { receipts::deleteMovementLine(m_ctx.db, id); });
    // The reload runs as its own action, so it happens even when the delete failed.
    runAction(m_ctx.db, m_ctx.desktop, [this, next] { reload(next); });
}

void BatchCard::chooseGoods()
{
    // held starts true, so a failed query stops the change just as existing lines do.
    bool held = true;
    if (!runAction(m_ctx.db, m_ctx.desktop,
                   [this, &held] { held = receipts::hasMovementLines(m_ctx.db, m_batch.id); }))
        return;
    if (held) {
        m_ctx.desktop.warn(
            {QStringLiteral("Имеются записи по данной карточке товара (оприходование, продажа, "
                            "перемещение, списание)"),
             QStringLiteral("Изменение невозможно")});
        return;
    }
    Pick pick;
    pick.screen = QStringLiteral("VyborT_G");
    pick.currentId = m_batch.idtovar;
    m_ctx.screens.open(pick);
    if (!pick.chosen)
        return;
    receipts::GoodsItem item;
    // The goods item is read before m_batch is touched, so a failed read leaves the card
    // unchanged.
    if (!runAction(m_ctx.db, m_ctx.desktop,
                   [this, &item, &pick] { item = receipts::readGoodsItem(m_ctx.db, pick.id); }))
        return;
    m_batch.idtovar = pick.id;
    m_batch.namet = item.namet;
    m_batch.nameg = item.nameg;
    m_batch.namer = item.namer;
    m_batch.edizm = item.edizm;
    showGoods(item.namet, item.nameg, item.namer, item.edizm);
    // The goods' VAT rate replaces the typed rate, and through textChanged the amounts are
    // recomputed.
    m_vat->setText(receipts::editText(item.stnds));
}

// Only m_batch and the shown name change here; the ownership reaches the database on "Ok !"
// through cardValues.
void BatchCard::chooseOwnership()
{
    Pick pick;
    pick.screen = QStringLiteral("gruppa");
    pick.table = QStringLiteral("sobstv");
    pick.currentId = m_batch.idsobstv;
    m_ctx.screens.open(pick);
    if (!pick.chosen)
        return;
    m_batch.idsobstv = pick.id;
    m_batch.nameso = pick.name;
    m_ownership->setText(pick.name);
}

// Starts from m_batch, so the picked goods and ownership go along with it. Date, supplier and
// document are taken from m_batch, not from their read-only widgets.
receipts::BatchDetails BatchCard::cardValues() const
{
    receipts::BatchDetails b = m_batch;
    b.kolvo = receipts::editValue(m_quantity->text());
    b.cena = receipts::editValue(m_price->text());
    b.stnds = receipts::editValue(m_vat->text());
    b.note = m_note->text();
    b.strana = m_country->text();
    b.stranakod = m_countryCode->text();
    b.ntd = m_declaration->text();
    return b;
}

// The checks run in order: access level, goods chosen, received quantity matching, a valid date,
// and only then the write.
bool BatchCard::okClicked()
{
    // Those who only look leave without writing.
    if (m_ctx.session.AccessLevel == 4 || m_ctx.session.AccessLevel == 5) {
        QDialog::reject();
        return false;
    }
    if (m_batch.idtovar == 0) {
        m_ctx.desktop.warn({QStringLiteral("Не выбран Товар")});
        return false;
    }
    const receipts::BatchDetails values = cardValues();
    const Money received = receivedTotal();
    // A mismatch answered "yes" proposes a receipt line for the rest and keeps the card open.
    // Answered "no", the save goes ahead with the mismatch.
    if (received != values.kolvo) {
        if (m_ctx.desktop.ask({QStringLiteral("Предупреждение по оприходованию Товара."),
                               QStringLiteral("Поступило: ") + amountText(values.kolvo),
                               QStringLiteral("Оприходовано: ") + amountText(received),
                               QStringLiteral("Оприходывать Товар ?")},
                              true)) {
            addReceiptLine(receipts::proposedQuantity(values.kolvo, received));
            return false;
        }
    }
    if (!receipts::validDate(values.dat)) {
        m_date->setFocus();
        return false;
    }
    // The batch is saved inside changeBatchLines, so the save and the batch recompute are one
    // action; any failure keeps the card open.
    if (!runAction(m_ctx.db, m_ctx.desktop, [this, &values] {
            receipts::changeBatchLines(m_ctx.db, values.id,
                                       [this, &values] { receipts::saveBatch(m_ctx.db, values); });
        }))
        return false;
    // m_batch and m_saved change only after the write succeeded.
    m_batch = values;
    m_saved = true;
    accept();
    return true;
}

void BatchCard::cancelClicked()
{
    if (!confirmLeavingUnsaved(m_ctx.desktop))
        return;
    m_saved = false;
    // QDialog::reject is called directly, because this class's reject leads back to cancelClicked.
    QDialog::reject();
}

// Escape and closing the window both come here, so they ask the same question as "Отмена".
void BatchCard::reject()
{
    cancelClicked();
}

#include "batch_card.moc"
