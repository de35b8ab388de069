/*
 * Shows a report of goods balances at a chosen date, with one column per warehouse, and exports it
 * to a sheet. BalancesModel holds the stock::BalancesReport that form() reads for the date edit's
 * date and the current ListFilter. The columns come from the report's warehouse list, so
 * sizeColumns runs after every forming. openFilter changes the filter and forms again, and
 * exportSheet forms first when nothing has been formed. run() goes through the replaceable
 * m_runDialog, which by default opens the dialog modally.
 */
#include "warehouse/stock/balances_screen.h"

#include "common/action.h"
#include "common/numtools.h"
#include "common/report_model.h"
#include "common/report_sheet.h"
#include "common/session.h"
#include "warehouse/stock/stock_sheets.h"
#include "widgets/grid_delegate.h"
#include "widgets/report_controls.h"

#include <QAbstractTableModel>
#include <QDateEdit>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Zero gives an empty cell, so a warehouse without stock of an item shows blank instead of 0.
QString quantityText(Money value)
{
    return value.isZero() ? QString() : thousandsText(value.toDouble());
}

} // namespace

// The report's rows: name, code, price, one column per warehouse, the total.
class BalancesModel final : public ReportModel<stock::BalancesReport>
{
    Q_OBJECT

public:
    enum Column { Name, Code, Price, FirstWarehouse };

    using ReportModel::ReportModel;

    // Warehouse columns follow the three fixed ones and the total comes last: with 4 warehouses
    // they are columns 3 to 6, the total is 7 and columnCount is 8.
    int totalColumn() const { return FirstWarehouse + int(m_report.warehouses.size()); }

    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : totalColumn() + 1;
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
            return {};
        // Only sections below FirstWarehouse index this array; the others are the total or a
        // warehouse name.
        static const QString titles[] = {QStringLiteral("Наименование"), QStringLiteral("Код / Произв."),
                                         QStringLiteral("Цена реал.")};
        if (section < FirstWarehouse)
            return titles[section];
        if (section == totalColumn())
            return QStringLiteral("Итого");
        return m_report.warehouses.at(size_t(section - FirstWarehouse)).name;
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid())
            return {};
        const stock::DateBalanceRow &row = m_report.rows.at(size_t(index.row()));
        const int col = index.column();
        switch (role) {
        case Qt::DisplayRole:
            return text(row, col);
        case GridDelegate::SecondLineRole:
            // Only Name and Code carry the delegate's second line.
            return col == Name ? row.nameg : col == Code ? row.kodt5 : QString();
        case Qt::TextAlignmentRole:
            return col >= Price ? int(Qt::AlignRight | Qt::AlignVCenter)
                                : int(Qt::AlignLeft | Qt::AlignVCenter);
        default:
            return {};
        }
    }

private:
    QString text(const stock::DateBalanceRow &row, int col) const
    {
        switch (col) {
        case Name:
            return row.namet;
        case Code:
            return row.kodt;
        case Price:
            return thousandsText(row.cenar.toDouble());
        default:
            break;
        }
        // Checked before the lookup, because the total's index is one past the last warehouse.
        if (col == totalColumn())
            return thousandsText(row.itogo.toDouble());
        // Cells are matched by warehouse id; an item with no entry for a warehouse shows empty.
        const auto found = row.warehouses.find(m_report.warehouses.at(size_t(col - FirstWarehouse)).id);
        return found == row.warehouses.end() ? QString() : quantityText(found->second);
    }
};

BalancesScreen::BalancesScreen(AppContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("TForm600"));
    setWindowTitle(QStringLiteral("Остатки на дату "));
    m_runDialog = [](BalancesScreen &screen) { screen.exec(); };
    setupWidgets();
    connectActions();
    resize(1100, 640);
}

void BalancesScreen::setupWidgets()
{
    m_date = new QDateEdit(QDate::currentDate(), this);
    m_date->setObjectName(QStringLiteral("JvDateEdit1"));
    m_date->setCalendarPopup(true);
    m_date->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    const ReportControls controls = makeReportControls(this);
    m_form = controls.form;
    m_filterButton = controls.filter;
    m_excel = controls.excel;
    m_filterText = controls.filterText;
    m_filterText->setObjectName(QStringLiteral("Label2"));

    m_model = new BalancesModel(this);
    m_grid = makeReportGrid(m_model, this);
    // sizeColumns sets the widths itself, so the last column is not stretched.
    m_grid->horizontalHeader()->setStretchLastSection(false);
    m_grid->horizontalHeader()->setDefaultSectionSize(90);

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Остатки на дату"), this));
    top->addWidget(m_date);
    top->addWidget(m_form);
    top->addWidget(m_filterButton);
    top->addWidget(m_excel);
    top->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_filterText);
    layout->addWidget(m_grid);
    showFilter();
}

void BalancesScreen::connectActions()
{
    connect(m_form, &QPushButton::clicked, this, &BalancesScreen::form);
    connect(m_filterButton, &QPushButton::clicked, this, &BalancesScreen::openFilter);
    connect(m_excel, &QPushButton::clicked, this, &BalancesScreen::exportSheet);
}

void BalancesScreen::run()
{
    m_runDialog(*this);
}

const stock::BalancesReport &BalancesScreen::report() const
{
    return m_model->report();
}

void BalancesScreen::form()
{
    // m_formed is set only after setReport returns, so a report read that throws leaves the screen
    // unformed and exportSheet will try again.
    runAction(m_ctx.db, m_ctx.desktop, [this] {
        m_model->setReport(stock::balancesReport(m_ctx.db, m_date->date(), m_filter));
        m_formed = true;
    });
    // Columns are resized after every forming because the warehouse columns come from the new
    // report.
    sizeColumns();
    if (m_model->rowCount() > 0)
        m_grid->setCurrentIndex(m_model->index(0, 0));
}

// Warehouse columns are as wide as their names, within limits.
void BalancesScreen::sizeColumns()
{
    m_grid->setColumnWidth(BalancesModel::Name, 280);
    m_grid->setColumnWidth(BalancesModel::Code, 130);
    QFont font = m_grid->horizontalHeader()->font();
    font.setBold(true);
    const QFontMetrics metrics(font);
    // The loop reaches columnCount, so the total column is sized by its title too; Price keeps the
    // default width of 90.
    for (int col = BalancesModel::FirstWarehouse; col < m_model->columnCount(); ++col) {
        const int title =
            metrics.horizontalAdvance(m_model->headerData(col, Qt::Horizontal, Qt::DisplayRole).toString()) +
            24;
        // Bold title width plus 24, kept within 80 to 180: a 40-pixel title gives 80, a 120-pixel
        // one 144 and a 200-pixel one 180.
        m_grid->setColumnWidth(col, std::clamp(title, 80, 180));
    }
}

void BalancesScreen::openFilter()
{
    // Balances are of goods: the counterparty filters do not apply.
    m_filter = chooseFilter(m_ctx.screens, m_filter, {.counterparty = false});
    showFilter();
    form();
}

void BalancesScreen::showFilter()
{
    showFilterText(m_filterText, m_filter);
}

void BalancesScreen::exportSheet()
{
    // Forms first when nothing is shown and stops if forming still failed, so the sheet is filled
    // only from a formed report.
    if (!m_formed)
        form();
    if (!m_formed)
        return;
    showFilledSheet(m_ctx.db, m_ctx.desktop, m_ctx.session.WorkDir, stock::kBalancesTemplate, QString(),
                    [this](XlsxSheet &sheet) { stock::fillBalancesSheet(sheet, report()); });
}

#include "balances_screen.moc"
