/*
 * Lets the user pick one stock place of a goods item (a batch in a warehouse under a responsible
 * person) from a list read by stock::batchPlaceRows. run() fills the list through prepare and
 * shows the dialog through the replaceable m_runDialog. It then copies m_chosen back into the
 * pick, and copies the BatchPick built by okClicked only when a place was chosen. prepare resets
 * m_chosen and only okClicked sets it, so a dialog closed any other way answers not chosen.
 */
#include "warehouse/stock/batch_selection.h"

#include "common/action.h"
#include "common/numtools.h"
#include "warehouse/stock/stock_reports.h"
#include "widgets/grid_delegate.h"

#include <QAbstractTableModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// "20" for a whole rate, "18,50" otherwise.
QString rateText(Money rate)
{
    // A zero fraction means a whole rate, shown without decimals; any other rate goes through
    // thousandsText.
    return rate.fraction() == 0 ? QString::number(rate.whole()) : thousandsText(rate.toDouble());
}

// The purchase price and, for a batch with VAT, the price with it.
QString priceText(Money price, Money rate)
{
    QString text = thousandsText(price.toDouble());
    // A zero rate leaves only the purchase price; otherwise the text adds the rate and the price
    // plus rate.percentOf(price).
    if (!rate.isZero())
        text += QStringLiteral(" + НДС ") + rateText(rate) + QStringLiteral("% = ") +
                thousandsText((price + rate.percentOf(price)).toDouble());
    return text;
}

} // namespace

class BatchPlacesModel final : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { Balance, Warehouse, Supplier, ColumnCount };

    using QAbstractTableModel::QAbstractTableModel;

    // A model reset rather than row inserts, because the whole list and its unit change together
    // for each item.
    void setRows(std::vector<stock::PlaceRow> rows, const QString &unit)
    {
        beginResetModel();
        m_rows = std::move(rows);
        m_unit = unit;
        endResetModel();
    }
    const stock::PlaceRow &row(int r) const { return m_rows.at(size_t(r)); }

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
        static const QString titles[] = {QStringLiteral("Остаток"), QStringLiteral("Склад"),
                                         QStringLiteral("Поставщик, Цена закуп")};
        // Sections outside the three columns, and roles other than display, give no title.
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= ColumnCount)
            return {};
        return titles[section];
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid())
            return {};
        const stock::PlaceRow &r = row(index.row());
        switch (role) {
        case Qt::DisplayRole:
            // Each column has two lines: the balance with the item's unit under it, the warehouse
            // (names) with namem, and the supplier (namep) with the price text.
            return index.column() == Balance     ? thousandsText(r.oi.toDouble())
                   : index.column() == Warehouse ? r.names
                                                 : r.namep;
        case GridDelegate::SecondLineRole:
            return index.column() == Balance     ? m_unit
                   : index.column() == Warehouse ? r.namem
                                                 : priceText(r.cenap, r.stnds);
        case Qt::TextAlignmentRole:
            return index.column() == Balance ? int(Qt::AlignRight | Qt::AlignVCenter)
                                             : int(Qt::AlignLeft | Qt::AlignVCenter);
        default:
            return {};
        }
    }

private:
    std::vector<stock::PlaceRow> m_rows;
    QString m_unit;
};

BatchSelection::BatchSelection(AppContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("TForm540_2"));
    setWindowTitle(QStringLiteral("Выбор партии товара"));
    m_runDialog = [](BatchSelection &screen) { screen.exec(); };
    setupWidgets();
    connectActions();
    resize(760, 420);
}

void BatchSelection::setupWidgets()
{
    m_model = new BatchPlacesModel(this);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setModel(m_model);
    setupGrid(m_grid, true);
    m_grid->setColumnWidth(BatchPlacesModel::Balance, 110);
    m_grid->setColumnWidth(BatchPlacesModel::Warehouse, 260);

    m_ok = new QPushButton(QStringLiteral("Ok !"), this);
    m_cancel = new QPushButton(QStringLiteral("Отмена"), this);
    // Enter on the list presses "Ok !".
    m_ok->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_grid);
    layout->addLayout(buttons);
}

void BatchSelection::connectActions()
{
    connect(m_ok, &QPushButton::clicked, this, &BatchSelection::okClicked);
    connect(m_cancel, &QPushButton::clicked, this, &BatchSelection::cancelClicked);
    connect(m_grid, &QTableView::doubleClicked, this, &BatchSelection::okClicked);
}

void BatchSelection::run(Pick &pick)
{
    runAction(m_ctx.db, m_ctx.desktop, [this, &pick] { prepare(pick); });
    m_runDialog(*this);
    // m_chosen is always copied, but id and batch are written only on a choice, so a cancel leaves
    // the caller's earlier values.
    pick.chosen = m_chosen;
    if (m_chosen) {
        pick.id = m_answer.idobrt;
        pick.batch = m_answer;
    }
}

void BatchSelection::prepare(const Pick &pick)
{
    m_chosen = false;
    // trimmed() keeps padding in the stored name out of the title.
    setWindowTitle(QStringLiteral("Выбор партии товара [") + pick.name.trimmed() + QLatin1Char(']'));
    // Another item's places must not stay listed when reading this one's fails.
    m_model->setRows({}, pick.unit);
    m_model->setRows(stock::batchPlaceRows(m_ctx.db, pick.currentId, pick.warehouse), pick.unit);
    // The first place is made current so that Enter or "Ok !" picks it without a click.
    if (rowCount() > 0)
        setCurrentRow(0);
    m_grid->setFocus();
}

int BatchSelection::rowCount() const
{
    return m_model->rowCount();
}

void BatchSelection::setCurrentRow(int row)
{
    m_grid->setCurrentIndex(m_model->index(row, 0));
}

void BatchSelection::okClicked()
{
    const QModelIndex current = m_grid->currentIndex();
    // With nothing listed, "Ok !" closes as "Отмена" does.
    if (!current.isValid()) {
        cancelClicked();
        return;
    }
    const stock::PlaceRow &r = m_model->row(current.row());
    // Aggregate order must follow BatchPick's members: batch, warehouse, person, names, namem,
    // balance, purchase price and rate.
    m_answer = {r.idobrt, r.idsklad, r.idmol, r.names, r.namem, r.oi, r.cenap, r.stnds};
    m_chosen = true;
    accept();
}

void BatchSelection::cancelClicked()
{
    // Answers not chosen, whatever was chosen before.
    m_chosen = false;
    reject();
}

#include "batch_selection.moc"
