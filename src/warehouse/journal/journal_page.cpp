/*
 * Shows the operations journal as one page: filter widgets, the operation kind buttons, a grid fed
 * by JournalModel, and the buttons for adding, editing, deleting, exporting and binding
 * operations. Every filter change goes through apply and refresh to load, which builds a
 * journal::ListQuery from filter(), publishes its lines and reloads the model with the first
 * m_firstRows rows. When more rows remain, a zero-delay timer runs finishLoading after the first
 * rows are painted; it reads the rest, fills in the deferred total and moves back to the operation
 * that was current. Database work runs inside runAction, and every change commits inside its own
 * action.
 */
#include "warehouse/journal/journal_page.h"

#include "common/action.h"
#include "common/numtools.h"
#include "common/session.h"
#include "common/sql_literals.h"
#include "platform/db.h"
#include "platform/desktop.h"
#include "warehouse/journal/filter_screen.h"
#include "widgets/grid_delegate.h"
#include "widgets/progress_window.h"

#include <QAbstractTableModel>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

// The journal's rows: the first ones as soon as they are read, the rest of a
// long list when asked for more (right after the first ones are shown, or
// when the view scrolls to the end).
class JournalModel final : public QAbstractTableModel
{
    Q_OBJECT

public:
    JournalModel(Db &db, Desktop &desktop, QObject *parent)
        : QAbstractTableModel(parent), m_db(db), m_desktop(desktop)
    {
    }

    // Throws DbError; the list shown before stays then.
    void load(const journal::ListQuery &query, int kind, int firstRows)
    {
        // Rows are read into a local vector before the reset starts, so a throwing read leaves the
        // model untouched.
        QVector<journal::Row> rows;
        journal::readRows(m_db, query.firstSql(firstRows), rows);
        beginResetModel();
        m_query = query;
        m_kind = kind;
        m_rows = std::move(rows);
        // A full first batch means more rows may follow. For example, with firstRows 100, reading
        // 100 rows sets m_more and reading 57 clears it. A batch of exactly 100 can be the whole
        // list; the later fetch then reads nothing and inserts nothing.
        m_more = m_rows.size() == firstRows;
        endResetModel();
    }

    const journal::Row &row(int r) const { return m_rows.at(r); }
    // Linear search over the rows read so far; -1 when the id is not among them, including when it
    // belongs to a row not yet fetched.
    int rowOf(Id id) const
    {
        for (int r = 0; r < m_rows.size(); ++r) {
            if (m_rows.at(r).id == id)
                return r;
        }
        return -1;
    }

    // Only the root has rows. Once fetchMore has run, this stays false until the next load.
    bool canFetchMore(const QModelIndex &parent) const override { return !parent.isValid() && m_more; }

    // A failed read is told at once and leaves the rows read so far.
    void fetchMore(const QModelIndex &parent) override
    {
        // restSql needs the last row read as its starting point, so an empty list has nothing to
        // continue from.
        if (!canFetchMore(parent) || m_rows.isEmpty())
            return;
        // Cleared before reading because restSql returns the whole rest in one statement. A read
        // that fails or returns nothing is therefore not tried again.
        m_more = false;
        QVector<journal::Row> rest;
        const QString sql = journal::restSql(m_query, m_rows.last());
        if (!runAction(m_db, m_desktop, [&] { journal::readRows(m_db, sql, rest); }) || rest.isEmpty())
            return;
        // Inserted rows follow the existing ones. For example, 100 rows plus 40 read gives the
        // range 100 to 139.
        beginInsertRows({}, int(m_rows.size()), int(m_rows.size() + rest.size() - 1));
        m_rows += rest;
        endInsertRows();
    }

    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_rows.size());
    }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : journal::ColumnCount;
    }

    // Titles depend on the kind, so they change with each load. A section with no title yields an
    // empty string.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
            return journal::columnTitles(m_kind).value(section);
        return {};
    }

    // Each role builds the cell text for its row again through journal::cell. Nothing is cached
    // per cell.
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid())
            return {};
        const auto column = journal::Column(index.column());
        switch (role) {
        case Qt::DisplayRole:
            return journal::cell(m_rows.at(index.row()), column).first;
        case GridDelegate::SecondLineRole:
            return journal::cell(m_rows.at(index.row()), column).second;
        case Qt::ForegroundRole:
            return journal::cell(m_rows.at(index.row()), column).red ? QColor(Qt::red) : QVariant();
        case Qt::TextAlignmentRole:
            // Amounts and ids are right-aligned, and every other column is left-aligned.
            return column == journal::Amount || column == journal::IdColumn
                       ? int(Qt::AlignRight | Qt::AlignVCenter)
                       : int(Qt::AlignLeft | Qt::AlignVCenter);
        default:
            return {};
        }
    }

private:
    Db &m_db;
    Desktop &m_desktop;
    journal::ListQuery m_query;
    int m_kind = journal::Receipts;
    QVector<journal::Row> m_rows;
    bool m_more = false;
};

namespace {

// Indexed by journal::Kind. Each text is also its button's object name and the text button()
// searches for.
const char *const kKindButtons[journal::KindCount] = {
    "Поступление товара", "Списание товара", "Перемещение товара", "Продажи", "Возврат от Покупателя"};

// Both the main Return key and the keypad Enter count.
bool isEnterPress(const QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<const QKeyEvent *>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// The range allows negative amounts, and the spin buttons are hidden, so the amount is only typed.
QDoubleSpinBox *amountEdit(const char *objectName, QWidget *parent)
{
    auto *edit = new QDoubleSpinBox(parent);
    edit->setObjectName(QString::fromLatin1(objectName));
    edit->setRange(-1e12, 1e12);
    edit->setDecimals(2);
    edit->setGroupSeparatorShown(true);
    edit->setButtonSymbols(QAbstractSpinBox::NoButtons);
    edit->setMinimumWidth(110);
    return edit;
}

QDateEdit *dateEdit(const char *objectName, const QDate &date, QWidget *parent)
{
    auto *edit = new QDateEdit(date, parent);
    edit->setObjectName(QString::fromLatin1(objectName));
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    return edit;
}

QToolButton *toolButton(const QString &text, const QString &hint, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setText(text);
    button->setToolTip(hint);
    return button;
}

} // namespace

// Registers the filter screen only when it is not registered yet, parented to the main window when
// there is one. The setup order matters: setupFilters creates the vertical layout that setupGrid
// and setupActions append to, and updateRoutes looks up buttons that setupActions creates.
JournalPage::JournalPage(AppContext &ctx, QWidget *parent) : QWidget(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("TabSheet9"));
    m_wait = new ProgressWindow(this);
    if (!m_ctx.screens.has(QStringLiteral("filter_poisk")))
        FilterScreen::registerIn(m_ctx, m_ctx.mainWindow ? m_ctx.mainWindow : this);
    setupFilters();
    setupGrid();
    setupActions();
    connectActions();
    updateRoutes();
}

// The button keeps its text, which button() matches exactly, and gets the trimmed text as its
// object name.
QPushButton *JournalPage::addButton(const QString &text, void (JournalPage::*action)(), QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(text.trimmed());
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this, action);
    m_buttons << button;
    return button;
}

void JournalPage::setupFilters()
{
    createFilters();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(kindRow());
    layout->addLayout(rangeRow());
    layout->addLayout(textRow());
    layout->addWidget(m_filterLabel);
}

QHBoxLayout *JournalPage::kindRow()
{
    auto *row = new QHBoxLayout;
    // One button per kind, in Kind order; each one switches the page to its kind through setKind.
    for (int kind = 0; kind < journal::KindCount; ++kind) {
        auto *button = new QPushButton(QString::fromUtf8(kKindButtons[kind]), this);
        button->setObjectName(button->text());
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, [this, kind] { setKind(kind); });
        m_buttons << button;
        row->addWidget(button);
    }
    m_kindBox = new QComboBox(this);
    m_kindBox->setObjectName(QStringLiteral("ComboBox15"));
    for (int kind = 0; kind < journal::KindCount; ++kind)
        m_kindBox->addItem(journal::kindName(kind));
    // The kind combo only shows the current kind. showKind sets it, and the user cannot change it.
    m_kindBox->setEnabled(false);
    row->addSpacing(12);
    row->addWidget(new QLabel(QStringLiteral("Операции:"), this));
    row->addWidget(m_kindBox);
    row->addStretch();
    auto *exit = new QPushButton(QStringLiteral("Выход"), this);
    exit->setObjectName(QStringLiteral("Выход"));
    exit->setAutoDefault(false);
    connect(exit, &QPushButton::clicked, this, &JournalPage::exitRequested);
    m_buttons << exit;
    row->addWidget(exit);
    return row;
}

void JournalPage::createFilters()
{
    m_byDate = new QCheckBox(QStringLiteral("Период"), this);
    m_byDate->setObjectName(QStringLiteral("CheckBox3"));
    m_byDate->setChecked(true);
    // By default the period runs from 31 days ago up to today.
    const QDate today = QDate::currentDate();
    m_dateFrom = dateEdit("JvDateEdit7", today.addDays(-31), this);
    m_dateTo = dateEdit("JvDateEdit8", today, this);
    m_byAmount = new QCheckBox(QStringLiteral("Сумма"), this);
    m_byAmount->setObjectName(QStringLiteral("CheckBox4"));
    m_amountFrom = amountEdit("JvCalcEdit9", this);
    m_amountTo = amountEdit("JvCalcEdit10", this);
    m_warehouse = new QLineEdit(this);
    m_warehouse->setObjectName(QStringLiteral("JvComboEdit6"));
    m_warehouse->setReadOnly(true);
    m_warehouse->setPlaceholderText(QStringLiteral("все склады"));
    // The id filter holds whole numbers only, 0 meaning no filter. filter() passes the double
    // value into an Id, so it is truncated.
    m_idFilter = new QDoubleSpinBox(this);
    m_idFilter->setObjectName(QStringLiteral("JvCalcEdit11"));
    m_idFilter->setRange(0, 1e15);
    m_idFilter->setDecimals(0);
    m_idFilter->setButtonSymbols(QAbstractSpinBox::NoButtons);
    m_idFilter->setToolTip(QStringLiteral("Фильтр по ID операции"));
    m_idFilter->setMinimumWidth(90);
    m_note = new QLineEdit(this);
    m_note->setObjectName(QStringLiteral("JvEdit16"));
    m_note->setPlaceholderText(QStringLiteral("Фильтр по полю Примечание"));
    m_note->setToolTip(QStringLiteral("Фильтр по полю Примечание"));
    m_paymentLabel = new QLabel(QStringLiteral("Оплата:"), this);
    m_payment = new QComboBox(this);
    m_payment->setObjectName(QStringLiteral("ComboBox140"));
    m_payment->addItems({QStringLiteral("Все"), QStringLiteral("Оплачено"), QStringLiteral("Не оплачено")});
    m_receiptState = new QComboBox(this);
    m_receiptState->setObjectName(QStringLiteral("ComboBox14"));
    m_receiptState->addItems({QStringLiteral("Все статусы оприх."), QStringLiteral("Не оприходовано"),
                              QStringLiteral("Оприходовано")});
    // Stays hidden until showKind finds a description of the filter screen's lists.
    m_filterLabel = new QLabel(this);
    m_filterLabel->setObjectName(QStringLiteral("filterDescription"));
    m_filterLabel->setStyleSheet(QStringLiteral("color: navy;"));
    m_filterLabel->hide();
}

QHBoxLayout *JournalPage::rangeRow()
{
    auto *chooseStore = toolButton(QStringLiteral("..."), QStringLiteral("Выбор склада"), this);
    connect(chooseStore, &QToolButton::clicked, this, &JournalPage::chooseWarehouse);
    auto *resetStore = toolButton(QStringLiteral("X"), QStringLiteral("Сброс фильтра по складу"), this);
    connect(resetStore, &QToolButton::clicked, this, &JournalPage::resetWarehouse);
    auto *resetId = toolButton(QStringLiteral("X"), QStringLiteral("Сброс фильтра по ID операции"), this);
    connect(resetId, &QToolButton::clicked, this, &JournalPage::resetIdFilter);
    auto *row = new QHBoxLayout;
    row->addWidget(m_byDate);
    row->addWidget(m_dateFrom);
    row->addWidget(new QLabel(QStringLiteral("—"), this));
    row->addWidget(m_dateTo);
    row->addSpacing(12);
    row->addWidget(m_byAmount);
    row->addWidget(m_amountFrom);
    row->addWidget(new QLabel(QStringLiteral("—"), this));
    row->addWidget(m_amountTo);
    row->addSpacing(12);
    row->addWidget(new QLabel(QStringLiteral("Склад:"), this));
    row->addWidget(m_warehouse, 1);
    row->addWidget(chooseStore);
    row->addWidget(resetStore);
    row->addSpacing(12);
    row->addWidget(new QLabel(QStringLiteral("ID:"), this));
    row->addWidget(m_idFilter);
    row->addWidget(resetId);
    return row;
}

QHBoxLayout *JournalPage::textRow()
{
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Примечание:"), this));
    row->addWidget(m_note, 1);
    row->addWidget(m_paymentLabel);
    row->addWidget(m_payment);
    row->addWidget(m_receiptState);
    row->addWidget(addButton(QStringLiteral("Фильтр"), &JournalPage::openFilter, this));
    row->addWidget(addButton(QStringLiteral("Применить"), &JournalPage::apply, this));
    return row;
}

void JournalPage::setupGrid()
{
    m_model = new JournalModel(m_ctx.db, m_ctx.desktop, this);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setModel(m_model);
    ::setupGrid(m_grid, true);
    // Widths in journal::Column order, from Date at 80 to IdColumn at 70.
    const int widths[journal::ColumnCount] = {80, 150, 110, 220, 170, 260, 170, 70};
    for (int c = 0; c < journal::ColumnCount; ++c)
        m_grid->setColumnWidth(c, widths[c]);
    // layout() is the vertical layout made in setupFilters, so the grid goes below the filter rows
    // and takes the spare height.
    static_cast<QVBoxLayout *>(layout())->addWidget(m_grid, 1);
}

void JournalPage::setupActions()
{
    auto *row = new QHBoxLayout;
    row->addWidget(addButton(QStringLiteral("Добавить операцию"), &JournalPage::addOperation, this));
    row->addWidget(addButton(QStringLiteral("Редактировать операцию"), &JournalPage::editOperation, this));
    row->addWidget(addButton(QStringLiteral("Удалить операцию"), &JournalPage::deleteOperation, this));
    row->addSpacing(12);
    row->addWidget(addButton(QStringLiteral("Excel"), &JournalPage::exportList, this));
    row->addWidget(addButton(QStringLiteral("Оплата"), &JournalPage::openPayments, this));
    row->addWidget(addButton(QStringLiteral("Переоценка"), &JournalPage::openRevaluation, this));
    row->addStretch();
    row->addWidget(new QLabel(QStringLiteral("Итого сумма"), this));
    m_total = new QLineEdit(this);
    m_total->setObjectName(QStringLiteral("JvCalcEdit1"));
    m_total->setReadOnly(true);
    m_total->setAlignment(Qt::AlignRight);
    m_total->setMinimumWidth(150);
    row->addWidget(m_total);
    static_cast<QVBoxLayout *>(layout())->addLayout(row);
}

void JournalPage::connectActions()
{
    connect(m_grid, &QTableView::doubleClicked, this, &JournalPage::editOperation);
    m_grid->installEventFilter(this);
    m_idFilter->installEventFilter(this);
}

// Only Enter is handled here. Every other event, and Enter on any other watched object, goes to
// the base class.
bool JournalPage::eventFilter(QObject *watched, QEvent *event)
{
    if (!isEnterPress(event))
        return QWidget::eventFilter(watched, event);
    if (watched == m_grid) {
        editOperation();
        return true;
    }
    if (watched == m_idFilter) {
        // Turns the typed digits into the spin box's value before apply reads it through filter().
        m_idFilter->interpretText();
        apply();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

QPushButton *JournalPage::button(const QString &text) const
{
    for (QPushButton *b : m_buttons) {
        if (b->text() == text)
            return b;
    }
    return nullptr;
}

// Editors are kept per ttype, in slots 1 to 4. openEditor ignores any other ttype and any empty
// slot.
void JournalPage::setEditorOpener(int ttype, EditorOpener opener)
{
    Q_ASSERT(ttype >= 1 && ttype <= 4);
    m_editors[ttype] = std::move(opener);
}

// The payments list and the revaluation screen join the program later.
void JournalPage::updateRoutes()
{
    // Both buttons are looked up by text, so they must exist by the time this runs.
    button(QStringLiteral("Оплата"))->setEnabled(m_ctx.screens.has(QStringLiteral("oper_oplata")));
    button(QStringLiteral("Переоценка"))->setEnabled(m_ctx.screens.has(QStringLiteral("pereocen")));
}

journal::Filter JournalPage::filter() const
{
    journal::Filter f;
    f.kind = m_kind;
    f.warehouseId = m_warehouseId;
    // The spin box's double is truncated to a whole id; 0 filters nothing.
    f.operId = m_idFilter->value();
    f.byDate = m_byDate->isChecked();
    f.from = m_dateFrom->date();
    f.to = m_dateTo->date();
    f.byAmount = m_byAmount->isChecked();
    f.amountFrom = Money::fromDouble(m_amountFrom->value());
    f.amountTo = Money::fromDouble(m_amountTo->value());
    f.note = m_note->text();
    // Kinds without a counterparty column (write-offs and transfers) always get AllPayments,
    // whatever the hidden combo still holds.
    f.payment = journal::showsCounterparty(m_kind) ? m_payment->currentIndex() : journal::AllPayments;
    // Passed for every kind, even though the combo is shown for receipts only.
    f.receiptState = m_receiptState->currentIndex();
    f.lists = m_lists;
    return f;
}

FilterRequest JournalPage::filterRequest() const
{
    FilterRequest request;
    // The filter screen offers counterparties for receipts, sales and returns, and goods and
    // services for sales only.
    request.counterparty = m_kind != journal::WriteOffs && m_kind != journal::Transfers;
    request.goodsAndServices = m_kind == journal::Sales;
    return request;
}

// Clears the note, amount, payment and warehouse filters. The period and the By date check are
// kept. setKind then clears the id filter and the filter screen's lists and loads the receipts.
void JournalPage::showPage()
{
    m_note->clear();
    m_byAmount->setChecked(false);
    m_amountFrom->setValue(0);
    m_amountTo->setValue(0);
    m_payment->setCurrentIndex(journal::AllPayments);
    m_warehouseId = -1;
    m_warehouse->clear();
    updateRoutes();
    setKind(journal::Receipts);
}

void JournalPage::setKind(int kind)
{
    resetFilters();
    m_kind = kind;
    // The receipt state is reset only when switching to receipts; for other kinds the hidden combo
    // keeps its value.
    if (kind == journal::Receipts)
        m_receiptState->setCurrentIndex(journal::AllStates);
    apply();
}

void JournalPage::resetFilters()
{
    m_idFilter->setValue(0);
    m_lists.clear();
    // Opening the filter screen with the reset flag clears its own selections too, besides
    // m_lists.
    Pick reset;
    reset.screen = QStringLiteral("filter_poisk");
    reset.filterRequest.reset = true;
    m_ctx.screens.open(reset);
    m_filterLabel->clear();
    m_filterLabel->hide();
}

void JournalPage::showKind()
{
    m_kindBox->setCurrentIndex(m_kind);
    const bool paidKind = journal::showsCounterparty(m_kind);
    m_paymentLabel->setVisible(paidKind);
    m_payment->setVisible(paidKind);
    m_receiptState->setVisible(m_kind == journal::Receipts);
    // The counterparty column is hidden for the kinds showsCounterparty rejects.
    m_grid->setColumnHidden(journal::Counterparty, !paidKind);
    const QString description = m_lists.description().trimmed();
    m_filterLabel->setText(description.isEmpty() ? QString() : QStringLiteral("Фильтр: ") + description);
    m_filterLabel->setVisible(!description.isEmpty());
}

void JournalPage::apply()
{
    // Reloads while trying to stay on the current operation.
    refresh(currentId());
}

void JournalPage::refresh(Id keepId)
{
    runAction(m_ctx.db, m_ctx.desktop, [this, keepId] { load(keepId); });
    // The grid takes focus even when the load failed and the old list stays.
    m_grid->setFocus();
}

void JournalPage::load(Id keepId)
{
    showKind();
    const journal::ListQuery query = journal::listQuery(filter());
    // Emitted before the read, so listeners get the statement even when the read then throws.
    emit listSqlChanged(query.lines());
    m_model->load(query, m_kind, m_firstRows);
    // Drops a total still pending from an earlier load, so an old list's sum is never shown for
    // this one.
    m_pendingTotal.reset();
    // With more rows to come, the total waits for finishLoading and the field stays empty until
    // then. Otherwise it is computed now with one sum statement.
    if (m_model->canFetchMore({})) {
        m_total->clear();
        m_pendingTotal = query;
    } else {
        m_total->setText(thousandsText(journal::total(m_ctx.db, query).toDouble()));
    }
    m_pendingLocate = 0;
    // When the kept operation is not among the first rows, the first row is selected. If more rows
    // are coming, finishLoading looks for the operation again after reading them.
    if (keepId <= 0 || !selectId(keepId)) {
        if (rowCount() > 0)
            setCurrentRow(0);
        if (keepId > 0 && m_model->canFetchMore({}))
            m_pendingLocate = keepId;
    }
    // Remembered so finishLoading can tell whether the user has moved since the load.
    m_shownId = currentId();
    // The first rows are painted before the rest is read.
    if (m_model->canFetchMore({}))
        QTimer::singleShot(0, this, &JournalPage::finishLoading);
}

// Running it again does nothing once the rest is read, the total shown and the locate cleared.
// Callers that need the whole list call it directly, before the timer does.
void JournalPage::finishLoading()
{
    if (m_model->canFetchMore({}))
        m_model->fetchMore({});
    if (m_pendingTotal) {
        m_total->setText(thousandsText(journal::total(m_ctx.db, *m_pendingTotal).toDouble()));
        m_pendingTotal.reset();
    }
    // The operation to stay on came with the rest, unless the user moved meanwhile.
    if (m_pendingLocate != 0 && currentId() == m_shownId)
        selectId(m_pendingLocate);
    // Cleared even when the operation was not found or the user moved, so no later call jumps to
    // it.
    m_pendingLocate = 0;
}

QAbstractItemModel *JournalPage::model() const
{
    return m_model;
}

int JournalPage::rowCount() const
{
    return m_model->rowCount();
}

Id JournalPage::currentId() const
{
    const QModelIndex index = m_grid->currentIndex();
    // 0 when no row is current, which callers treat as no operation.
    return index.isValid() && index.row() < rowCount() ? m_model->row(index.row()).id : 0;
}

bool JournalPage::selectId(Id id)
{
    const int row = m_model->rowOf(id);
    if (row >= 0)
        setCurrentRow(row);
    // Returns false when the id is not among the loaded rows, and leaves the current row unchanged
    // then.
    return row >= 0;
}

void JournalPage::setCurrentRow(int row)
{
    m_grid->setCurrentIndex(m_model->index(row, 0));
}

void JournalPage::openFilter()
{
    Pick pick;
    pick.screen = QStringLiteral("filter_poisk");
    // The filter screen edits pick.filter in place, and its result is read back once open returns.
    pick.filter = m_lists;
    pick.filterRequest = filterRequest();
    m_ctx.screens.open(pick);
    m_lists = pick.filter;
    // The list reloads after the filter screen closes, whether or not the user changed anything.
    apply();
}

void JournalPage::chooseWarehouse()
{
    Pick pick;
    pick.screen = QStringLiteral("gruppa");
    pick.table = QStringLiteral("sklad");
    // The picker gets 0 as its current id when no warehouse is chosen (-1).
    pick.currentId = m_warehouseId < 0 ? 0 : m_warehouseId;
    m_ctx.screens.open(pick);
    // Closing the picker without a choice keeps the current warehouse filter and does not reload.
    if (!pick.chosen)
        return;
    m_warehouseId = pick.id;
    m_warehouse->setText(pick.name);
    apply();
}

void JournalPage::resetWarehouse()
{
    m_warehouseId = -1;
    m_warehouse->clear();
    apply();
}

void JournalPage::resetIdFilter()
{
    m_idFilter->setValue(0);
    apply();
}

void JournalPage::openEditor(Id operId, int ttype, bool created)
{
    if (ttype >= 1 && ttype <= 4 && m_editors[ttype])
        m_editors[ttype](operId, created);
}

void JournalPage::addOperation()
{
    // Refused while the filter screen holds a filter, so the new operation is not hidden by the
    // filter right after it is added.
    if (journal::addRefused(filter())) {
        m_ctx.desktop.warn({QStringLiteral("Установлен фильтр, добавление невозможно")});
        return;
    }
    // A return needs both the sale picker screen and a line adder set on the page. Without either,
    // the user is told and nothing is created.
    if (m_kind == journal::Returns &&
        (!m_ctx.screens.has(QStringLiteral("vyb_prodaj")) || !m_returnLineAdder)) {
        m_ctx.desktop.info({QStringLiteral("Возврат от Покупателя пока нельзя создать:"),
                            QStringLiteral("он будет доступен, когда в программе появится выбор продажи для "
                                           "возврата.")});
        return;
    }
    if (!m_ctx.desktop.ask({QStringLiteral("Создать новую операцию"), journal::kindName(m_kind)}))
        return;
    Id id = 0;
    if (!(m_kind == journal::Returns ? createReturn(id) : createOperation(id)))
        return;
    // The editor opens as for a newly created operation. The filters are then cleared, so the
    // reload can find and select the new operation.
    openEditor(id, journal::ttypeOf(m_kind), true);
    resetFilters();
    refresh(id);
}

bool JournalPage::createOperation(Id &id)
{
    // The new header is committed inside the action, so it exists before its editor opens.
    return runAction(m_ctx.db, m_ctx.desktop, [this, &id] {
        id = journal::addOperation(m_ctx.db, m_kind, QDate::currentDate());
        m_ctx.db.commit();
    });
}

// The header and its first line are one step: a return given up at the
// quantity leaves nothing.
bool JournalPage::createReturn(Id &id)
{
    // The sale is chosen before any action starts. Cancelling the picker creates nothing.
    m_ctx.desktop.info({QStringLiteral("Выберите Продажу для возврата")});
    Pick sale;
    sale.screen = QStringLiteral("vyb_prodaj");
    m_ctx.screens.open(sale);
    if (!sale.chosen)
        return false;
    bool created = false;
    runAction(m_ctx.db, m_ctx.desktop, [this, &id, &sale, &created] {
        CardScope scope(m_ctx.db);
        id = journal::addReturn(m_ctx.db, sale.id, QDate::currentDate());
        // When the line adder declines, the lambda returns before scope.keep() and the commit.
        // created stays false, so no editor opens.
        if (!m_returnLineAdder(id, sale.id))
            return;
        // The issuing warehouse is taken from the line just added, which is why this step follows
        // the line adder.
        journal::setReturnWarehouse(m_ctx.db, id);
        scope.keep();
        m_ctx.db.commit();
        created = true;
    });
    return created;
}

void JournalPage::editOperation()
{
    const QModelIndex index = m_grid->currentIndex();
    if (!index.isValid() || index.row() >= rowCount())
        return;
    // The row is copied, because the model may be reset while the editor is open.
    const journal::Row row = m_model->row(index.row());
    openEditor(row.id, row.ttype);
    // Reloads after the editor returns, so changes to the operation show and it stays selected.
    refresh(row.id);
}

void JournalPage::deleteOperation()
{
    const Id id = currentId();
    if (id == 0)
        return;
    bool hasLines = false;
    // A failed check has already been reported by runAction, so the method just stops.
    if (!runAction(m_ctx.db, m_ctx.desktop,
                   [this, id, &hasLines] { hasLines = journal::hasLines(m_ctx.db, id); }))
        return;
    const QString refusal = QStringLiteral("Удаление невозможно, имеются записи внутри операции");
    if (hasLines) {
        m_ctx.desktop.warn({refusal});
        return;
    }
    if (!m_ctx.desktop.askDestructive({QStringLiteral("Удалить операцию ?")}))
        return;
    // Reads the whole list first, so the next row below is known even when it was not fetched yet,
    // and no pending step runs after the deletion.
    finishLoading();
    const int row = m_grid->currentIndex().row();
    // The row after the deleted one is kept current. For the last row, next is 0, and after the
    // reload the new last row is selected.
    const Id next = row + 1 < rowCount() ? m_model->row(row + 1).id : 0;
    bool deleted = false;
    const bool ran = runAction(m_ctx.db, m_ctx.desktop, [this, id, &deleted] {
        deleted = journal::deleteOperation(m_ctx.db, id);
        m_ctx.db.commit();
    });
    // journal::deleteOperation checks for lines again and deletes nothing if some appeared since
    // the first check; the same refusal is shown then.
    if (ran && !deleted)
        m_ctx.desktop.warn({refusal});
    refresh(next);
    if (next == 0) {
        // With next 0 the reload kept no row, so the rest is read at once to find the true last
        // row.
        finishLoading();
        setCurrentRow(rowCount() - 1);
    }
}

void JournalPage::exportList()
{
    const Id id = currentId();
    // The export's own false result, with the user already told why, is not used here.
    runAction(m_ctx.db, m_ctx.desktop,
              [this] { journal::exportList(m_ctx.db, m_ctx.desktop, m_ctx.session.WorkDir, filter()); });
    // Selects the operation that was current before the export again.
    selectId(id);
}

void JournalPage::openPayments()
{
    if (!m_ctx.screens.has(QStringLiteral("oper_oplata")))
        return;
    Pick pick;
    pick.screen = QStringLiteral("oper_oplata");
    m_ctx.screens.open(pick);
    // Reloads after the payments screen, since it may change paid flags and amounts.
    apply();
}

void JournalPage::openRevaluation()
{
    if (!m_ctx.screens.has(QStringLiteral("pereocen")))
        return;
    Pick pick;
    pick.screen = QStringLiteral("pereocen");
    m_ctx.screens.open(pick);
    // The filters are cleared before reloading after the revaluation screen.
    resetFilters();
    apply();
}

void JournalPage::bindWarehouses()
{
    if (!m_ctx.desktop.ask(
            {QStringLiteral("Выполнить сканирование операций для привязки ID склада к операции"),
             journal::kindName(m_kind), QStringLiteral("Это может занять продолжительное время")}))
        return;
    // Reads the rest of the list before the progress window opens, so no pending read runs during
    // the scan.
    finishLoading();
    m_wait->begin();
    int shown = 0;
    const bool done = runAction(m_ctx.db, m_ctx.desktop, [this, &shown] {
        journal::bindWarehouses(m_ctx.db, filter(), [this, &shown](int percent) {
            // The wait window advances only when the percentage changes, not on every progress
            // call.
            if (percent != shown)
                m_wait->advance(shown = percent);
        });
        m_ctx.db.commit();
    });
    m_wait->end();
    // Reloads whether or not the scan succeeded. The success message is shown only when the action
    // completed.
    apply();
    if (done)
        m_ctx.desktop.info({QStringLiteral("Выполнено")});
}

#include "journal_page.moc"
