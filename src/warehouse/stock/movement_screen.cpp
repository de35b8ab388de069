/*
 * Builds the dialog that shows, for one warehouse and a date range, each goods item's opening
 * balance, receipts, issues and closing balance, and that exports it to a sheet. MovementModel
 * exposes the report's rows to the grid: quantities on each cell's first line and their money
 * values on the second. chooseWarehouse sets m_warehouse through the "gruppa" picker. form needs
 * that warehouse; it fetches stock::movementReport inside runAction, hands it to the model, sets
 * m_formed and refreshes the four total fields from the same report. openFilter replaces the
 * filter and forms again; exportSheet forms first when nothing has been formed yet.
 */
#include "warehouse/stock/movement_screen.h"

#include "common/action.h"
#include "common/numtools.h"
#include "common/report_model.h"
#include "common/report_sheet.h"
#include "common/session.h"
#include "platform/desktop.h"
#include "warehouse/stock/stock_sheets.h"
#include "widgets/grid_delegate.h"
#include "widgets/report_controls.h"

#include <QAbstractTableModel>
#include <QDateEdit>
#include <QFontMetrics>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A zero value gives an empty string, so zero quantities and amounts show as blank cells rather
// than "0".
QString amountText(Money value)
{
    return value.isZero() ? QString() : thousandsText(value.toDouble());
}

// Each period field starts at today's date, with a calendar popup and the dd.MM.yyyy format.
QDateEdit *dateEdit(const char *objectName, QWidget *parent)
{
    auto *edit = new QDateEdit(QDate::currentDate(), parent);
    edit->setObjectName(QString::fromLatin1(objectName));
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    return edit;
}

// The movement report keeps its rows with its totals.
const std::vector<stock::MovementRow> &movementRows(const stock::MovementReport &r)
{
    return r.movement.rows;
}
using MovementReportModel = ReportModel<stock::MovementReport, 9, &movementRows>;

} // namespace

// One goods item a row; each quantity with its value at the item's price below it.
class MovementModel final : public MovementReportModel
{
    Q_OBJECT

public:
    // The last four columns must stay Opening..Closing and in this order: amount() and quantity()
    // index their arrays with col - Opening. For example, Received (6) - Opening (5) = 1 picks
    // plus and plusAmount.
    enum Column { Group, Name, Code, Unit, Price, Opening, Received, Issued, Closing, ColumnCount };
    static_assert(ColumnCount == 9);

    using ReportModel::ReportModel;

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        static const QString titles[] = {QStringLiteral("Группа"),
                                         QStringLiteral("Наименование"),
                                         QStringLiteral("Код / Производитель"),
                                         QStringLiteral("Ед. изм."),
                                         QStringLiteral("Цена оприход."),
                                         QStringLiteral("Остаток на начало"),
                                         QStringLiteral("Поступило"),
                                         QStringLiteral("Выбыло "),
                                         QStringLiteral("Остаток на конец ")};
        // Only horizontal display headers get a title; vertical headers, other roles and
        // out-of-range sections get an empty QVariant.
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= ColumnCount)
            return {};
        return titles[section];
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid())
            return {};
        const stock::MovementRow &row = m_report.movement.rows.at(size_t(index.row()));
        const int col = index.column();
        switch (role) {
        case Qt::DisplayRole:
            return text(row, col);
        // The code column's second line is kod5, under the "Код / Производитель" heading.
        // Opening..Closing show their money value there, and the other columns nothing.
        case GridDelegate::SecondLineRole:
            if (col == Code)
                return row.kod5;
            return col >= Opening ? amountText(amount(row, col)) : QString();
        case Qt::TextAlignmentRole:
            // Price and the four balance columns are right-aligned as numbers; the text columns
            // are left-aligned.
            return col >= Price ? int(Qt::AlignRight | Qt::AlignVCenter)
                                : int(Qt::AlignLeft | Qt::AlignVCenter);
        default:
            return {};
        }
    }

private:
    // Valid only for col in Opening..Closing. data() and text() reach it only for those columns.
    static Money amount(const stock::MovementRow &row, int col)
    {
        const Money values[] = {row.owAmount, row.plusAmount, row.minusAmount, row.oiAmount};
        return values[col - Opening];
    }

    static Money quantity(const stock::MovementRow &row, int col)
    {
        const Money values[] = {row.ow, row.plus, row.minus, row.oi};
        return values[col - Opening];
    }

    // Opening..Closing fall to the default branch, so a zero quantity shows blank, like a zero
    // amount.
    static QString text(const stock::MovementRow &row, int col)
    {
        switch (col) {
        case Group:
            return row.nameg;
        case Name:
            return row.namet;
        case Code:
            return row.kod;
        case Unit:
            return row.edizm;
        case Price:
            return thousandsText(row.cena.toDouble());
        default:
            return amountText(quantity(row, col));
        }
    }
};

MovementScreen::MovementScreen(AppContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("TForm550"));
    setWindowTitle(QStringLiteral("Движение по складу за период"));
    // By default run() shows the dialog modally; setDialogRunner can replace this so a test drives
    // the screen without a window.
    m_runDialog = [](MovementScreen &screen) { screen.exec(); };
    setupWidgets();
    connectActions();
    resize(1260, 660);
}

void MovementScreen::setupWidgets()
{
    m_warehouseName = new QLineEdit(this);
    m_warehouseName->setObjectName(QStringLiteral("JvComboEdit1"));
    m_warehouseName->setReadOnly(true);
    m_warehouseName->setMinimumWidth(220);
    m_warehouseButton = new QToolButton(this);
    m_warehouseButton->setText(QStringLiteral("..."));
    m_from = dateEdit("JvDateEdit1", this);
    m_to = dateEdit("JvDateEdit2", this);
    // The form, filter and Excel buttons and the filter label come from the shared report
    // controls. Only the label is renamed here.
    const ReportControls controls = makeReportControls(this);
    m_form = controls.form;
    m_filterButton = controls.filter;
    m_excel = controls.excel;
    m_filterText = controls.filterText;
    m_filterText->setObjectName(QStringLiteral("Label5"));

    m_model = new MovementModel(this);
    m_grid = makeReportGrid(m_model, this);
    // Each column at least as wide as its heading.
    const int widths[] = {110, 190, 120, 60, 90, 110, 110, 110, 110};
    // Headings are measured in a bold copy of the header font, with 24 px of margin. For example,
    // a heading 130 px wide gives max(110, 154) = 154.
    QFont font = m_grid->horizontalHeader()->font();
    font.setBold(true);
    const QFontMetrics metrics(font);
    for (int col = 0; col < MovementModel::ColumnCount; ++col) {
        const QString title = m_model->headerData(col, Qt::Horizontal, Qt::DisplayRole).toString();
        m_grid->setColumnWidth(col, std::max(widths[col], metrics.horizontalAdvance(title) + 24));
    }

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Склад"), this));
    top->addWidget(m_warehouseName);
    top->addWidget(m_warehouseButton);
    top->addSpacing(12);
    top->addWidget(new QLabel(QStringLiteral("Период с"), this));
    top->addWidget(m_from);
    top->addWidget(new QLabel(QStringLiteral("по"), this));
    top->addWidget(m_to);
    top->addSpacing(12);
    top->addWidget(m_form);
    top->addWidget(m_filterButton);
    top->addWidget(m_excel);
    top->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_filterText);
    layout->addWidget(m_grid);
    // The totals row sits under the grid. showFilter fills the filter label before the first
    // report exists.
    layout->addLayout(setupTotals());
    showFilter();
}

QLayout *MovementScreen::setupTotals()
{
    // The captions are UTF-8 byte literals, read with fromUtf8. Their order follows the Total
    // enum, which totalField indexes.
    static const char *const captions[TotalCount] = {"Остаток на начало (сумма)", "Поступило (сумма)",
                                                     "Выбыло  (сумма)", "Остаток на конец (сумма)"};
    auto *totals = new QHBoxLayout;
    for (int i = 0; i < TotalCount; ++i) {
        auto *form = new QFormLayout;
        m_totals[i] = new QLineEdit(this);
        m_totals[i]->setReadOnly(true);
        m_totals[i]->setAlignment(Qt::AlignRight);
        form->addRow(new QLabel(QString::fromUtf8(captions[i]), this), m_totals[i]);
        totals->addLayout(form);
    }
    return totals;
}

void MovementScreen::connectActions()
{
    connect(m_warehouseButton, &QToolButton::clicked, this, &MovementScreen::chooseWarehouse);
    connect(m_form, &QPushButton::clicked, this, &MovementScreen::form);
    connect(m_filterButton, &QPushButton::clicked, this, &MovementScreen::openFilter);
    connect(m_excel, &QPushButton::clicked, this, &MovementScreen::exportSheet);
}

void MovementScreen::run()
{
    m_runDialog(*this);
}

const stock::MovementReport &MovementScreen::report() const
{
    return m_model->report();
}

void MovementScreen::form()
{
    // -1 means no warehouse has been chosen. After the message the picker opens, but the report is
    // not formed even if a warehouse is picked, so the user must press again.
    if (m_warehouse == -1) {
        m_ctx.desktop.info({QStringLiteral("Выберите склад и повторите")});
        chooseWarehouse();
        return;
    }
    // m_formed becomes true only after setReport has returned inside the action. showTotals then
    // runs either way and shows whatever report the model holds.
    runAction(m_ctx.db, m_ctx.desktop, [this] {
        m_model->setReport(
            stock::movementReport(m_ctx.db, m_warehouse, m_from->date(), m_to->date(), m_filter));
        m_formed = true;
    });
    showTotals();
    // The first row is selected only when the report has rows; an empty report leaves no current
    // index.
    if (m_model->rowCount() > 0)
        m_grid->setCurrentIndex(m_model->index(0, 0));
}

void MovementScreen::showTotals()
{
    const stock::Movement &movement = report().movement;
    // Same order as the Total enum and the captions: opening, received, issued, closing.
    const Money sums[TotalCount] = {movement.owSum, movement.plusSum, movement.minusSum, movement.oiSum};
    for (int i = 0; i < TotalCount; ++i)
        m_totals[i]->setText(thousandsText(sums[i].toDouble()));
}

void MovementScreen::chooseWarehouse()
{
    Pick pick;
    pick.screen = QStringLiteral("gruppa");
    pick.table = QStringLiteral("sklad");
    // The picker gets 0 instead of this screen's -1 "none" mark.
    pick.currentId = m_warehouse == -1 ? 0 : m_warehouse;
    m_ctx.screens.open(pick);
    // A cancelled pick keeps the previous warehouse and its name.
    if (!pick.chosen)
        return;
    m_warehouse = pick.id;
    m_warehouseName->setText(pick.name);
}

void MovementScreen::openFilter()
{
    // Movement is of goods: the counterparty filters do not apply.
    m_filter = chooseFilter(m_ctx.screens, m_filter, {.counterparty = false});
    showFilter();
    // The report is formed again at once. Without a warehouse this shows the prompt and opens the
    // picker instead.
    form();
}

void MovementScreen::showFilter()
{
    showFilterText(m_filterText, m_filter);
}

void MovementScreen::exportSheet()
{
    // The first check forms the report on demand. The second stops the export when forming did not
    // set m_formed, as when no warehouse is chosen.
    if (!m_formed)
        form();
    if (!m_formed)
        return;
    showFilledSheet(m_ctx.db, m_ctx.desktop, m_ctx.session.WorkDir, stock::kMovementTemplate, QString(),
                    [this](XlsxSheet &sheet) { stock::fillMovementSheet(sheet, report()); });
}

#include "movement_screen.moc"
