/*
 * A dialog that lists the payments of one kind, optionally limited to one counterparty and a
 * period, with their totals and balances. From the list the user can add, edit and delete payments
 * through the payment card, and can build the cash book report. Every filter change goes through
 * filter() into load(). load() fetches the rows and totals inside one runAction, replaces the
 * whole model and reselects a row by id. While reset() sets the widgets, m_loading is true, so
 * their change signals do not reload the list. run() therefore loads exactly once before showing
 * the dialog through m_runDialog.
 */
#include "warehouse/payments/payments_list.h"

#include "common/action.h"
#include "common/lazy_screen.h"
#include "common/numtools.h"
#include "common/report_sheet.h"
#include "common/session.h"
#include "platform/db.h"
#include "platform/desktop.h"
#include "widgets/grid_delegate.h"

#include <QAbstractTableModel>
#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace {

// Day.month.year text, used by the grid's date cells, the document's second line and the report
// question.
QString dateText(const QDate &date)
{
    return date.toString(QStringLiteral("dd.MM.yyyy"));
}

// Thousands-grouped text with two decimals, taken from the amount's double value.
QString amountText(Money amount)
{
    return thousandsText(amount.toDouble(), 2);
}

// The edit starts on today, and reset() puts it back to today on every run.
QDateEdit *dateEdit(const char *objectName, QWidget *parent)
{
    auto *edit = new QDateEdit(QDate::currentDate(), parent);
    edit->setObjectName(QString::fromLatin1(objectName));
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    return edit;
}

QToolButton *toolButton(const char *objectName, const QString &text, const QString &hint, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(objectName));
    button->setText(text);
    button->setToolTip(hint);
    return button;
}

} // namespace

// The listed payments: kind, date, the amount under income or expense, the
// counterparty and the document with its date on a second line.
class PaymentsModel final : public QAbstractTableModel
{
    Q_OBJECT

public:
    // The column order must match the titles in headerData and the widths in setupGrid;
    // ColumnCount sizes both arrays.
    enum Column { Kind, Date, Income, Expense, Counterparty, Document, ColumnCount };

    using QAbstractTableModel::QAbstractTableModel;

    // A full reset clears the view's current index, so load() reselects a row by id after every
    // call.
    void setRows(QVector<payments::Payment> rows)
    {
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
    }
    const payments::Payment &payment(int row) const { return m_rows.at(row); }
    // Linear search by id. It gives -1 when the payment is not listed, for example after a filter
    // change has left it out.
    int rowOf(Id id) const
    {
        for (int r = 0; r < m_rows.size(); ++r) {
            if (m_rows.at(r).id == id)
                return r;
        }
        return -1;
    }

    // A flat table: any valid parent has no children.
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
        static const QString titles[ColumnCount] = {QStringLiteral("Вид оплаты"), QStringLiteral("Дата"),
                                                    QStringLiteral("Приход"),     QStringLiteral("Расход"),
                                                    QStringLiteral("Контрагент"), QStringLiteral("Документ")};
        // Only horizontal display headers get text; vertical headers, other roles and out-of-range
        // sections get nothing.
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= ColumnCount)
            return {};
        return titles[section];
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid())
            return {};
        const payments::Payment &p = m_rows.at(index.row());
        switch (role) {
        case Qt::DisplayRole:
            return text(p, index.column());
        // The delegate's second line shows "от" and the document date only in the Document column,
        // and only when that date is valid.
        case GridDelegate::SecondLineRole:
            return index.column() == Document && p.datdoc.isValid()
                       ? QStringLiteral("от ") + dateText(p.datdoc)
                       : QString();
        case Qt::TextAlignmentRole:
            // Both amount columns are right-aligned; every other column is left-aligned.
            return index.column() == Income || index.column() == Expense
                       ? int(Qt::AlignRight | Qt::AlignVCenter)
                       : int(Qt::AlignLeft | Qt::AlignVCenter);
        default:
            return {};
        }
    }

private:
    static QString text(const payments::Payment &p, int column)
    {
        switch (column) {
        case Kind:
            return p.nameop;
        case Date:
            return dateText(p.dat);
        case Income:
            // An amount lands in exactly one of the two columns by ttype. A ttype that is neither
            // Income nor Expense shows in neither column.
            return p.ttype == payments::Income ? amountText(p.summa) : QString();
        case Expense:
            return p.ttype == payments::Expense ? amountText(p.summa) : QString();
        case Counterparty:
            return p.namep;
        case Document:
            return p.numdoc;
        default:
            return {};
        }
    }

    QVector<payments::Payment> m_rows;
};

PaymentsList::PaymentsList(AppContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("TForm751"));
    setWindowTitle(QStringLiteral("Оплата"));
    // By default the dialog runs modally; run() always calls it through this member.
    m_runDialog = [](PaymentsList &screen) { screen.exec(); };
    // The order is required. setupFilters installs the QVBoxLayout that setupGrid and setupActions
    // cast and append to, and connectActions finds by name the buttons that setupActions creates.
    setupFilters();
    setupGrid();
    setupActions();
    connectActions();
    resize(980, 600);
}

void PaymentsList::registerIn(AppContext &ctx, QWidget *parent)
{
    // Each opening under "oper_oplata" goes through run(); the pick it passes is not read.
    registerLazily<PaymentsList>(ctx, parent, QStringLiteral("oper_oplata"),
                                 [](PaymentsList &screen, Pick &pick) { screen.run(pick); });
}

void PaymentsList::setupFilters()
{
    m_kind = new QLineEdit(this);
    m_kind->setObjectName(QStringLiteral("oplata"));
    m_kind->setReadOnly(true);
    m_counterparty = new QLineEdit(this);
    m_counterparty->setObjectName(QStringLiteral("idpost"));
    m_counterparty->setReadOnly(true);
    m_counterparty->setPlaceholderText(QStringLiteral("все контрагенты"));
    m_byDate = new QCheckBox(QStringLiteral("Период"), this);
    m_byDate->setObjectName(QStringLiteral("byDate"));
    m_from = dateEdit("dateFrom", this);
    m_to = dateEdit("dateTo", this);

    auto *chooseKind =
        toolButton("oplataButton", QStringLiteral("..."), QStringLiteral("Выбрать вид оплаты"), this);
    connect(chooseKind, &QToolButton::clicked, this, &PaymentsList::chooseKind);
    auto *chooseCounterparty =
        toolButton("idpostButton", QStringLiteral("..."), QStringLiteral("Выбрать контрагента"), this);
    connect(chooseCounterparty, &QToolButton::clicked, this, &PaymentsList::chooseCounterparty);
    auto *reset = new QPushButton(QStringLiteral("Сброс фильтра"), this);
    // This button clears only the counterparty; the kind and the period stay as they are.
    reset->setObjectName(QStringLiteral("Сброс фильтра"));
    reset->setAutoDefault(false);
    connect(reset, &QPushButton::clicked, this, &PaymentsList::resetCounterparty);

    auto *row1 = new QHBoxLayout;
    row1->addWidget(new QLabel(QStringLiteral("Вид оплаты"), this));
    row1->addWidget(m_kind, 1);
    row1->addWidget(chooseKind);
    row1->addSpacing(12);
    row1->addWidget(new QLabel(QStringLiteral("Контрагент"), this));
    row1->addWidget(m_counterparty, 2);
    row1->addWidget(chooseCounterparty);
    row1->addWidget(reset);
    auto *row2 = new QHBoxLayout;
    row2->addWidget(m_byDate);
    row2->addWidget(m_from);
    row2->addWidget(new QLabel(QStringLiteral("—"), this));
    row2->addWidget(m_to);
    row2->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(row1);
    layout->addLayout(row2);
}

void PaymentsList::setupGrid()
{
    m_model = new PaymentsModel(this);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setModel(m_model);
    ::setupGrid(m_grid, true);
    // Widths in column order: kind, date, income, expense, counterparty, document.
    const int widths[PaymentsModel::ColumnCount] = {150, 80, 110, 110, 280, 140};
    for (int c = 0; c < PaymentsModel::ColumnCount; ++c)
        m_grid->setColumnWidth(c, widths[c]);
    // The static_cast holds because setupFilters gave the dialog a QVBoxLayout.
    static_cast<QVBoxLayout *>(layout())->addWidget(m_grid, 1);
}

QLineEdit *PaymentsList::totalEdit(const char *objectName)
{
    auto *edit = new QLineEdit(this);
    edit->setObjectName(QString::fromLatin1(objectName));
    edit->setReadOnly(true);
    edit->setAlignment(Qt::AlignRight);
    edit->setMinimumWidth(110);
    return edit;
}

void PaymentsList::setupActions()
{
    m_opening = totalEdit("opening");
    m_income = totalEdit("income");
    m_expense = totalEdit("expense");
    m_closing = totalEdit("closing");
    m_openingLabel = new QLabel(QStringLiteral("Остаток на начало"), this);
    m_closingLabel = new QLabel(QStringLiteral("Остаток на конец"), this);
    auto *totals = new QHBoxLayout;
    totals->addStretch();
    totals->addWidget(m_openingLabel);
    totals->addWidget(m_opening);
    totals->addSpacing(12);
    totals->addWidget(new QLabel(QStringLiteral("Итого приход"), this));
    totals->addWidget(m_income);
    totals->addSpacing(12);
    totals->addWidget(new QLabel(QStringLiteral("Итого расход"), this));
    totals->addWidget(m_expense);
    totals->addSpacing(12);
    totals->addWidget(m_closingLabel);
    totals->addWidget(m_closing);

    auto *buttons = new QHBoxLayout;
    for (const QString &text : {QStringLiteral("Добавить"), QStringLiteral("Редактировать"),
                                QStringLiteral("Удалить"), QStringLiteral("Отчет")}) {
        auto *b = new QPushButton(text, this);
        // Each button's object name equals its text, so button() can find it. Renaming a text here
        // without changing connectActions leaves a null there.
        b->setObjectName(text);
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    buttons->addStretch();
    auto *ok = new QPushButton(QStringLiteral("Ok !"), this);
    ok->setObjectName(QStringLiteral("Ok !"));
    ok->setAutoDefault(false);
    buttons->addWidget(ok);
    auto *layout = static_cast<QVBoxLayout *>(this->layout());
    layout->addLayout(totals);
    layout->addLayout(buttons);
}

// findChild gives null when no child has that name, and connectActions uses the result without a
// check.
QPushButton *PaymentsList::button(const QString &text) const
{
    return findChild<QPushButton *>(text);
}

void PaymentsList::connectActions()
{
    // "Добавить" opens a menu instead of acting on a click; each entry adds a payment of one
    // direction.
    auto *menu = new QMenu(this);
    connect(menu->addAction(QStringLiteral("Добавить операцию Приход")), &QAction::triggered, this,
            [this] { addPayment(payments::Income); });
    connect(menu->addAction(QStringLiteral("Добавить операцию Расход")), &QAction::triggered, this,
            [this] { addPayment(payments::Expense); });
    button(QStringLiteral("Добавить"))->setMenu(menu);
    connect(button(QStringLiteral("Редактировать")), &QPushButton::clicked, this, &PaymentsList::editPayment);
    connect(button(QStringLiteral("Удалить")), &QPushButton::clicked, this, &PaymentsList::deletePayment);
    connect(button(QStringLiteral("Отчет")), &QPushButton::clicked, this, &PaymentsList::formReport);
    connect(button(QStringLiteral("Ok !")), &QPushButton::clicked, this, &PaymentsList::accept);
    connect(m_grid, &QTableView::doubleClicked, this, &PaymentsList::editPayment);
    // A change to the period box or to either date reloads the list and keeps the current payment
    // selected if it is still listed.
    const auto reload = [this] {
        if (!m_loading)
            load(currentId());
    };
    connect(m_byDate, &QCheckBox::toggled, this, reload);
    connect(m_from, &QDateEdit::dateChanged, this, reload);
    connect(m_to, &QDateEdit::dateChanged, this, reload);
}

void PaymentsList::run(Pick &)
{
    // The filter goes back to the first kind, every counterparty and no period before the first
    // load.
    reset();
    load(0);
    m_grid->setFocus();
    m_runDialog(*this);
}

void PaymentsList::reset()
{
    m_loading = true;
    runAction(m_ctx.db, m_ctx.desktop, [this] {
        // The kind with the lowest id other than 0. With no such kind, m_oplata is 0 and the name
        // is empty.
        const DbRows kinds =
            m_ctx.db.query(QStringLiteral("select first 1 id, name from oplata where id<>0 order by id"));
        m_oplata = kinds.isEmpty() ? 0 : toId(kinds.first().value(0));
        m_kindName = kinds.isEmpty() ? QString() : kinds.first().value(1).toString().trimmed();
    });
    m_kind->setText(m_kindName);
    m_idpost = 0;
    m_counterparty->clear();
    m_byDate->setChecked(false);
    m_from->setDate(QDate::currentDate());
    m_to->setDate(QDate::currentDate());
    m_loading = false;
}

payments::Filter PaymentsList::filter() const
{
    // The fields follow payments::Filter's order: kind, counterparty, period switch, from, to.
    return {m_oplata, m_idpost, m_byDate->isChecked(), m_from->date(), m_to->date()};
}

void PaymentsList::load(Id locateId)
{
    QVector<payments::Payment> rows;
    payments::Totals totals;
    const payments::Filter f = filter();
    // When the action fails, the early return leaves the previous rows and totals on screen.
    if (!runAction(m_ctx.db, m_ctx.desktop, [this, &f, &rows, &totals] {
            rows = payments::list(m_ctx.db, f);
            totals = payments::totals(m_ctx.db, f);
        }))
        return;
    m_model->setRows(std::move(rows));
    m_totals = totals;
    showTotals();
    // When locateId is not listed, or is 0, the first row becomes current. On an empty list
    // nothing is selected.
    if (!selectId(locateId))
        setCurrentRow(0);
}

// With one counterparty the balances of the kind say nothing: they are hidden.
void PaymentsList::showTotals()
{
    m_income->setText(amountText(m_totals.income));
    m_expense->setText(amountText(m_totals.expense));
    m_opening->setText(amountText(m_totals.opening));
    m_closing->setText(amountText(m_totals.closing));
    const bool balances = m_idpost == 0;
    for (QWidget *w : std::initializer_list<QWidget *>{m_opening, m_closing, m_openingLabel, m_closingLabel})
        w->setVisible(balances);
}

int PaymentsList::rowCount() const
{
    return m_model->rowCount();
}

Id PaymentsList::currentId() const
{
    const int row = m_grid->currentIndex().row();
    // 0 stands for no current row, as on an empty grid.
    return row < 0 || row >= rowCount() ? 0 : m_model->payment(row).id;
}

bool PaymentsList::selectId(Id id)
{
    // An id of 0 is never looked up, so it always reports not found.
    const int row = id == 0 ? -1 : m_model->rowOf(id);
    if (row < 0)
        return false;
    setCurrentRow(row);
    return true;
}

void PaymentsList::setCurrentRow(int row)
{
    // A row out of range is ignored, so an empty list keeps no current index.
    if (row < 0 || row >= rowCount())
        return;
    m_grid->setCurrentIndex(m_model->index(row, 0));
    m_grid->scrollTo(m_grid->currentIndex());
}

bool PaymentsList::openCard(Id id)
{
    // Opens the payment card on the id. The card's chosen flag decides whether addPayment keeps
    // its new row.
    Pick pick;
    pick.screen = QStringLiteral("obrt_oplata");
    pick.currentId = id;
    m_ctx.screens.open(pick);
    return pick.chosen;
}

// The new row is pending only while its card is open: giving the card up
// takes the row back.
void PaymentsList::addPayment(int direction)
{
    Id id = 0;
    bool kept = false;
    runAction(m_ctx.db, m_ctx.desktop, [this, direction, &id, &kept] {
        // The inserted row lives inside this scope. cancel() drops it when the card is given up,
        // and keep() retains it once the card reports a choice.
        CardScope scope(m_ctx.db);
        payments::Payment payment;
        payment.dat = QDate::currentDate();
        payment.ttype = direction;
        // The new payment is dated today and takes the list's kind and counterparty; a
        // counterparty of 0 means none was filtered.
        payment.idpost = m_idpost;
        payment.oplata = m_oplata;
        id = payments::insert(m_ctx.db, payment);
        if (!openCard(id)) {
            scope.cancel();
            return;
        }
        scope.keep();
        kept = true;
    });
    // After a cancel, the list returns to the row that was current before.
    load(kept ? id : currentId());
}

void PaymentsList::editPayment()
{
    if (rowCount() == 0)
        return;
    const Id id = currentId();
    // The card's answer is not checked. The list reloads on the same id, and falls back to the
    // first row if that payment no longer matches the filter.
    openCard(id);
    load(id);
}

void PaymentsList::deletePayment()
{
    if (rowCount() == 0)
        return;
    const Id id = currentId();
    const int row = m_grid->currentIndex().row();
    // The neighbour is chosen before the delete: the row below, or the row above for the last one.
    // With five rows, deleting row 4 locates row 3. With a single row, next is -1, nextId is 0 and
    // load selects the first row.
    const int next = row + 1 < rowCount() ? row + 1 : row - 1;
    const Id nextId = next >= 0 ? m_model->payment(next).id : 0;
    if (!m_ctx.desktop.askDestructive({QStringLiteral("Удалить запись ?")}))
        return;
    // remove() commits and refreshes the operation's paid state from its stored summa; the state
    // it returns is not used here.
    runAction(m_ctx.db, m_ctx.desktop, [this, id] { payments::remove(m_ctx.db, id); });
    load(nextId);
}

void PaymentsList::formReport()
{
    const Id id = currentId();
    // The report always covers a period. Checking the box reloads the list through its toggled
    // signal, but only if the box was not already checked.
    m_byDate->setChecked(true);
    if (!m_ctx.desktop.ask({QStringLiteral("Сформировать отчет за период ") + dateText(m_from->date()) +
                                QStringLiteral(" - ") + dateText(m_to->date()),
                            m_kindName}))
        return;
    ReportSheet sheet(m_ctx.desktop, m_ctx.session.WorkDir);
    // The sheet is shown only when its template opened and filling it succeeded.
    if (sheet.open(payments::kCashBookTemplate, payments::kCashBookPrefix) &&
        runAction(m_ctx.db, m_ctx.desktop, [this, &sheet] {
            payments::fillCashBook(sheet.sheet(), payments::cashBook(m_ctx.db, filter(), m_kindName));
        }))
        sheet.show();
    // Returns to the payment that was current before the period filter was switched on, if it is
    // still listed.
    selectId(id);
}

void PaymentsList::chooseKind()
{
    Pick pick;
    pick.screen = QStringLiteral("gruppa");
    pick.table = QStringLiteral("oplata");
    pick.mode = 1;
    pick.currentId = m_oplata;
    m_ctx.screens.open(pick);
    if (!pick.chosen)
        return;
    // After a new kind, the list reloads and keeps the current payment if it is of that kind.
    m_oplata = pick.id;
    m_kindName = pick.name;
    m_kind->setText(m_kindName);
    load(currentId());
}

void PaymentsList::chooseCounterparty()
{
    Pick pick;
    pick.screen = QStringLiteral("vyb_kagent");
    pick.mode = 1;
    pick.currentId = m_idpost;
    m_ctx.screens.open(pick);
    if (!pick.chosen)
        return;
    // A chosen counterparty hides the balances on the reload, through showTotals.
    m_idpost = pick.id;
    m_counterparty->setText(pick.name);
    load(currentId());
}

void PaymentsList::resetCounterparty()
{
    // 0 means every counterparty, so the next load shows the balances again.
    m_idpost = 0;
    m_counterparty->clear();
    load(currentId());
}

#include "payments_list.moc"
