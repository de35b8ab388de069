/*
 * Lists inventories in a table and starts their creation, editing and deletion. InventoryListModel
 * holds the rows that load() fetches through inventory::listRows, with a filter built from the two
 * checkboxes, the date range and the chosen warehouse id; the page's accessors read those rows
 * back. Buttons are kept in m_buttons and found again by object name, so connectActions and
 * applyAccessLevel depend on the names given in setupWidgets. Creating asks in turn for a person
 * (when wanted), a date through the replaceable m_askDate and a warehouse. It then hands the new
 * id to the optional editor callback and reloads with that id selected.
 */
#include "warehouse/inventory/inventory_page.h"

#include "common/action.h"
#include "common/numtools.h"
#include "platform/desktop.h"
#include "widgets/date_dialog.h"
#include "widgets/grid_delegate.h"

#include <QAbstractTableModel>
#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

// The inventories: date, warehouse with the person below, document, note and both totals.
class InventoryListModel final : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { Date, Warehouse, Document, Note, Summa, Summa2, ColumnCount };

    using QAbstractTableModel::QAbstractTableModel;

    // Replaces every row inside a model reset, so views lose their current index and selection;
    // callers reselect afterwards, as load() does.
    void setRows(std::vector<inventory::ListRow> rows)
    {
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
    }
    const std::vector<inventory::ListRow> &rows() const { return m_rows; }

    int rowCount(const QModelIndex &parent = {}) const override
    {
        // A flat table: only the invisible root has children.
        return parent.isValid() ? 0 : int(m_rows.size());
    }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : ColumnCount;
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        // Only horizontal display titles are given, and their order must follow Column.
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return {};
        static const QString titles[] = {QStringLiteral("Дата"),     QStringLiteral("Склад"),
                                         QStringLiteral("Документ"), QStringLiteral("Примечание"),
                                         QStringLiteral("Сумма"),    QStringLiteral("Сумма по учету")};
        return titles[section];
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid())
            return {};
        const inventory::ListRow &r = m_rows.at(size_t(index.row()));
        // The Warehouse cell carries the person's name, lowercased, as a second line for
        // GridDelegate; every other column gets an empty second line.
        if (role == GridDelegate::SecondLineRole)
            return index.column() == Warehouse ? r.fiomol.toLower() : QString();
        // Summa and Summa2 are the last two columns, so the >= test right-aligns just the two
        // amounts.
        if (role == Qt::TextAlignmentRole)
            return index.column() >= Summa ? int(Qt::AlignRight | Qt::AlignVCenter)
                                           : int(Qt::AlignLeft | Qt::AlignVCenter);
        if (role != Qt::DisplayRole)
            return {};
        switch (index.column()) {
        case Date:
            return r.dat.toString(QStringLiteral("dd.MM.yyyy"));
        case Warehouse:
            return r.names;
        case Document:
            return r.dokum;
        case Note:
            return r.note;
        case Summa:
            return thousandsText(r.summa.toDouble());
        case Summa2:
            return thousandsText(r.summa2.toDouble());
        default:
            return {};
        }
    }

private:
    std::vector<inventory::ListRow> m_rows;
};

namespace {

// The default date asker is a modal DateDialog preset with the given date, and it gives nothing
// unless the dialog was confirmed. Through the QPointer the closure can outlive the page: once the
// page is gone, the dialog gets a null parent.
InventoryPage::DateAsker dateDialog(QWidget *parent)
{
    const QPointer<QWidget> owner(parent);
    return [owner](const QDate &preset) -> std::optional<QDate> {
        DateDialog dialog(owner);
        dialog.setWindowTitle(QStringLiteral("Ввод даты"));
        dialog.caption()->setText(QStringLiteral("Дата операции"));
        dialog.setDate(preset);
        dialog.exec();
        if (!dialog.confirmed())
            return std::nullopt;
        return dialog.date();
    };
}

} // namespace

InventoryPage::InventoryPage(AppContext &ctx, QWidget *parent) : QWidget(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("InventoryPage"));
    // Set before the widgets so that a DateAsker exists from construction on; setDateAsker can
    // replace it later.
    m_askDate = dateDialog(this);
    setupWidgets();
    connectActions();
}

void InventoryPage::setupWidgets()
{
    // Each button is appended to m_buttons, so the order of these calls fixes the indices that the
    // layout code below uses.
    const auto addButton = [this](const char *name, const QString &text, const QString &hint) {
        auto *button = new QPushButton(text, this);
        button->setObjectName(QString::fromLatin1(name));
        button->setToolTip(hint);
        m_buttons << button;
        return button;
    };
    addButton("createBySklad", QStringLiteral("Создать (Склад)"),
              QStringLiteral("Создать новую инвентаризацию по Складу"));
    addButton("createBySkladMol", QStringLiteral("Создать (Склад/МОЛ)"),
              QStringLiteral("Создать новую инвентаризацию по Складу/МОЛ"));
    addButton("edit", QStringLiteral("Редактировать"),
              QStringLiteral("Редактировать созданную инвентаризацию"));
    addButton("delete", QStringLiteral("Удалить"), QStringLiteral("Удалить созданную инвентаризацию"));

    m_byDate = new QCheckBox(QStringLiteral("Фильтр по дате операции"), this);
    m_from = new QDateEdit(QDate::currentDate(), this);
    m_to = new QDateEdit(QDate::currentDate(), this);
    for (QDateEdit *date : {m_from, m_to}) {
        date->setCalendarPopup(true);
        date->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    }
    m_byWarehouse = new QCheckBox(QStringLiteral("Фильтр по складу"), this);
    m_warehouseName = new QLineEdit(this);
    m_warehouseName->setReadOnly(true);
    auto *pickWarehouse = new QToolButton(this);
    pickWarehouse->setObjectName(QStringLiteral("pickSklad"));
    pickWarehouse->setText(QStringLiteral("..."));
    connect(pickWarehouse, &QToolButton::clicked, this, &InventoryPage::chooseWarehouse);
    // This is the fifth entry in m_buttons and sits in the filter row, which is why the action-row
    // loop stops at four.
    QPushButton *applyButton = addButton("apply", QStringLiteral("Применить"), QString());

    m_model = new InventoryListModel(this);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setModel(m_model);
    setupGrid(m_grid, true);
    // One width per Column, six entries for ColumnCount.
    const int widths[] = {80, 260, 120, 260, 110, 110};
    for (int col = 0; col < InventoryListModel::ColumnCount; ++col)
        m_grid->setColumnWidth(col, widths[col]);

    auto *actions = new QHBoxLayout;
    // Indices 0 to 3 are the two create buttons, edit and delete, in the order they were added
    // above.
    for (int i = 0; i < 4; ++i)
        actions->addWidget(m_buttons[i]);
    actions->addStretch();
    auto *filters = new QHBoxLayout;
    filters->addWidget(m_byDate);
    filters->addWidget(m_from);
    filters->addWidget(m_to);
    filters->addSpacing(16);
    filters->addWidget(m_byWarehouse);
    filters->addWidget(m_warehouseName);
    filters->addWidget(pickWarehouse);
    filters->addWidget(applyButton);
    filters->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(actions);
    layout->addLayout(filters);
    layout->addWidget(m_grid, 1);
}

void InventoryPage::connectActions()
{
    // Each lookup goes by the objectName set in setupWidgets, so the two lists of names must
    // agree.
    connect(button(QStringLiteral("createBySklad")), &QPushButton::clicked, this,
            &InventoryPage::createByWarehouse);
    connect(button(QStringLiteral("createBySkladMol")), &QPushButton::clicked, this,
            &InventoryPage::createByWarehouseAndPerson);
    connect(button(QStringLiteral("edit")), &QPushButton::clicked, this, &InventoryPage::editCurrent);
    connect(button(QStringLiteral("delete")), &QPushButton::clicked, this, &InventoryPage::deleteCurrent);
    connect(button(QStringLiteral("apply")), &QPushButton::clicked, this, &InventoryPage::apply);
    // A double-click takes the same path as the edit button.
    connect(m_grid, &QTableView::doubleClicked, this, &InventoryPage::editCurrent);
}

QPushButton *InventoryPage::button(const QString &objectName) const
{
    // A linear search by object name; nullptr when no button matches.
    for (QPushButton *b : m_buttons) {
        if (b->objectName() == objectName)
            return b;
    }
    return nullptr;
}

void InventoryPage::applyAccessLevel(int level)
{
    // Only these two levels are restricted. They hide and disable creation by warehouse and
    // deletion, while creation with a person and editing stay. Any other level shows and enables
    // both buttons again.
    const bool readOnly = level == 4 || level == 5;
    for (const char *name : {"createBySklad", "delete"}) {
        button(QString::fromLatin1(name))->setVisible(!readOnly);
        button(QString::fromLatin1(name))->setEnabled(!readOnly);
    }
}

void InventoryPage::showPage()
{
    // Only the checkboxes and the chosen warehouse are reset; the date edits keep their last
    // values. The current row is read before the reload so it can be selected again.
    m_byDate->setChecked(false);
    m_byWarehouse->setChecked(false);
    m_warehouse = 0;
    m_warehouseName->clear();
    load(currentId());
}

void InventoryPage::apply()
{
    // The filter widgets take effect only through load(), so changing them shows nothing until
    // Apply or showPage.
    load(currentId());
}

void InventoryPage::load(Id keepId)
{
    // A warehouse filter that is checked with no warehouse chosen passes id 0.
    const inventory::ListFilter filter{m_byDate->isChecked(), m_from->date(), m_to->date(),
                                       m_byWarehouse->isChecked(), m_warehouse};
    m_ctx.db.renew();
    runAction(m_ctx.db, m_ctx.desktop,
              [this, &filter] { m_model->setRows(inventory::listRows(m_ctx.db, filter)); });
    // The model reset has cleared the selection, so keepId is looked up again, falling back to the
    // first row. For example, load(0) after a delete matches no row unless some row has id 0, and
    // so selects row 0; an empty list selects nothing.
    if (!selectId(keepId) && rowCount() > 0)
        m_grid->selectRow(0);
}

Id InventoryPage::currentId() const
{
    const QModelIndex index = m_grid->currentIndex();
    // 0 stands for no inventory: there is no current index, or the index points past the rows.
    if (!index.isValid() || index.row() >= rowCount())
        return 0;
    return row(index.row()).id;
}

bool InventoryPage::selectId(Id id)
{
    // The first row with the id is selected; on no match the selection is left as it is and false
    // is returned.
    for (int i = 0; i < rowCount(); ++i) {
        if (row(i).id == id) {
            m_grid->selectRow(i);
            return true;
        }
    }
    return false;
}

int InventoryPage::rowCount() const
{
    return m_model->rowCount();
}

const inventory::ListRow &InventoryPage::row(int index) const
{
    return m_model->rows().at(size_t(index));
}

void InventoryPage::chooseWarehouse()
{
    // The pick screen is preset with the current warehouse; if it is cancelled, the previous id
    // and name stay.
    Pick pick;
    pick.screen = QStringLiteral("gruppa");
    pick.table = QStringLiteral("sklad");
    pick.currentId = double(m_warehouse);
    m_ctx.screens.open(pick);
    if (!pick.chosen)
        return;
    // Only the id and the shown name change here; the list is filtered by it after the next
    // apply().
    m_warehouse = toId(pick.id);
    m_warehouseName->setText(pick.name.trimmed());
}

void InventoryPage::createByWarehouse()
{
    // Both create entry points confirm first and then share create(); they differ only in whether
    // a person is asked for.
    if (!m_ctx.desktop.ask({QStringLiteral("Создать инвентаризацию по Складу, по всем МОЛ")}))
        return;
    create(false);
}

void InventoryPage::createByWarehouseAndPerson()
{
    if (!m_ctx.desktop.ask({QStringLiteral("Создать инвентаризацию по Склад + МОЛ")}))
        return;
    create(true);
}

void InventoryPage::create(bool withPerson)
{
    // person stays 0 for an inventory of the whole warehouse.
    Id person = 0;
    if (withPerson) {
        Pick pick;
        pick.screen = QStringLiteral("VybKart");
        pick.mode = 1;
        m_ctx.screens.open(pick);
        if (!pick.chosen)
            return;
        person = toId(pick.id);
    }
    // The steps run in order: person, date (preset to today), warehouse. Cancelling any of them
    // returns before anything is written.
    const std::optional<QDate> date = m_askDate(QDate::currentDate());
    if (!date)
        return;
    Pick warehouse;
    warehouse.screen = QStringLiteral("gruppa");
    warehouse.table = QStringLiteral("sklad");
    m_ctx.screens.open(warehouse);
    if (!warehouse.chosen)
        return;
    Id id = 0;
    // If inventory::create fails inside runAction, no editor opens and the list is not reloaded.
    if (!runAction(m_ctx.db, m_ctx.desktop,
                   [&] { id = inventory::create(m_ctx.db, toId(warehouse.id), person, *date); }))
        return;
    // The editor callback is optional; without it the new inventory is only selected after the
    // reload.
    if (m_openEditor)
        m_openEditor(id);
    load(id);
}

void InventoryPage::editCurrent()
{
    const Id id = currentId();
    // A 0 id means no current row, so nothing happens.
    if (id == 0)
        return;
    if (m_openEditor)
        m_openEditor(id);
    // After the editor callback returns, the list is reloaded and the same inventory selected
    // again.
    load(id);
}

void InventoryPage::deleteCurrent()
{
    const Id id = currentId();
    if (id == 0)
        return;
    if (!m_ctx.desktop.askDestructive({QStringLiteral("Удалить запись об инвентаризации")}))
        return;
    // The reload follows whether or not the removal succeeded, and load(0) then falls back to the
    // first row.
    runAction(m_ctx.db, m_ctx.desktop, [this, id] { inventory::remove(m_ctx.db, id); });
    load(0);
}

#include "inventory_page.moc"
