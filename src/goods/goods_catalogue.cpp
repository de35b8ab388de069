/*
 * Shows the goods or services catalogue as a group list beside an item grid, used to pick an item
 * (Select) or to maintain the list (Maintain). run calls prepare, which resets filters, sort order
 * and the earlier choice and loads groups and then items; after the dialog closes it copies the
 * chosen row's id, name, VAT, unit and price into the Pick. Filters, group changes, the all-groups
 * box and the sort buttons rebuild the query through itemSql and reload. Add, copy and edit go
 * through the shared GoodsCard and commit; m_loading stops refreshes set off while widgets are
 * filled by code.
 */
#include "goods/goods_catalogue.h"

#include "common/action.h"
#include "common/numtools.h"
#include "common/record_fields.h"
#include "common/rows_model.h"
#include "common/session.h"
#include "common/sql_literals.h"
#include "goods/goods_card.h"
#include "goods/goods_groups_model.h"
#include "goods/goods_rules.h"
#include "platform/db.h"
#include "platform/desktop.h"
#include "widgets/enter_key.h"
#include "widgets/grid_delegate.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Text columns are trimmed, so padded values show and compare without trailing spaces.
QString field(const QSqlRecord &row, const char *name)
{
    return row.value(QLatin1String(name)).toString().trimmed();
}

// Enter in the item grid chooses, as "Ok !" does.
class EnterFilter final : public QObject
{
public:
    EnterFilter(QObject *parent, std::function<void()> action) : QObject(parent), m_action(std::move(action))
    {
    }

protected:
    // An Enter press runs the action and is consumed, so the grid does not also handle it; other
    // events pass on.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (isEnterPress(event)) {
            m_action();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_action;
};

} // namespace

// Eight columns over the item query: name, code and external code carry a second line through
// GridDelegate::SecondLineRole, and the price, VAT, price-with-VAT and price-list cells are
// formatted here instead of by RowsModel.
class CatalogueItemsModel final : public RowsModel
{
    Q_OBJECT

public:
    enum Column { Name, Code, Unit, Price, Vat, PriceWithVat, PriceList, ExternalCode };

    explicit CatalogueItemsModel(QObject *parent)
        : RowsModel({QStringLiteral("Наименование"), QStringLiteral("Код / Производитель"),
                     QStringLiteral("Ед.изм."), QStringLiteral("Цена реал."), QStringLiteral("НДС, %"),
                     QStringLiteral("Цена с НДС"), QStringLiteral("Прайс"), QStringLiteral("Код внешний")},
                    {QStringLiteral("namet"), QStringLiteral("kodt"), QStringLiteral("edizm"),
                     QStringLiteral("cenar"), QStringLiteral("stnds"), QStringLiteral("cenar2"),
                     QStringLiteral("price"), QStringLiteral("atolkod")},
                    parent)
    {
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        const QSqlRecord &r = row(index.row());
        const int column = index.column();
        if (role == Qt::TextAlignmentRole) {
            // Amounts are right-aligned, the price-list mark centred, everything else
            // left-aligned.
            const bool right = column == Price || column == Vat || column == PriceWithVat;
            return int((right                 ? Qt::AlignRight
                        : column == PriceList ? Qt::AlignHCenter
                                              : Qt::AlignLeft) |
                       Qt::AlignVCenter);
        }
        if (role == GridDelegate::SecondLineRole) {
            switch (column) {
            case Name:
                // Second line of the name cell: the group name, a slash, then the section name.
                return field(r, "nameg") + QLatin1Char('/') + field(r, "namer");
            case Code:
                return field(r, "kodt5");
            case ExternalCode:
                return field(r, "atolok");
            default:
                return {};
            }
        }
        if (role != Qt::DisplayRole)
            return {};
        const Money price = fields::amount(r, "cenar");
        const Money vat = fields::amount(r, "stnds");
        switch (column) {
        case Price:
            return thousandsText(price.toDouble());
        case Vat:
            // Zero VAT leaves the cell empty; otherwise up to six significant digits and a percent
            // sign, e.g. 18 shows "18%", 10.5 shows "10.5%".
            return !vat.isZero() ? QString::number(vat.toDouble(), 'g', 6) + QLatin1Char('%') : QString();
        case PriceWithVat:
            // Computed the way the price sort in itemSql orders: with cenar 100 and stnds 20,
            // cenar + cenar*stnds/100 gives 120.
            return thousandsText((price + vat.percentOf(price)).toDouble());
        case PriceList:
            // Value 0 is the card's "Отображать в прайсе", marked "[+]"; any other value leaves
            // the cell blank.
            return r.value(QStringLiteral("price")).toInt() == 0 ? QStringLiteral("[+]") : QString();
        default:
            return RowsModel::data(index, role);
        }
    }
};

GoodsCatalogue::GoodsCatalogue(AppContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("TForm888"));
    setWindowTitle(QStringLiteral("Справочник товаров"));
    m_runDialog = [](GoodsCatalogue &screen) { screen.exec(); };
    // The card is made once and reused by every add, copy and edit.
    m_card = new GoodsCard(m_ctx, this);
    setupWidgets();
    connectActions();
    // Runs after the buttons exist, since it hides them for read-only levels.
    applyAccessLevel();
    resize(1100, 640);
}

void GoodsCatalogue::setupWidgets()
{
    const auto button = [this](const QString &text, const char *objectName) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(objectName));
        b->setAutoDefault(false);
        return b;
    };
    auto *top = new QHBoxLayout;
    // Each filter matches one copy column in itemSql by index; the name filter gets a wider share
    // of the row.
    static const char *const captions[5] = {"Наименование", "Группа", "Раздел ", "Код", "Производитель"};
    for (int i = 0; i < 5; ++i) {
        auto *column = new QVBoxLayout;
        m_filters[i] = new QLineEdit(this);
        m_filters[i]->setObjectName(QStringLiteral("JvEdit%1").arg(i + 1));
        m_filters[i]->setMaxLength(100);
        column->addWidget(new QLabel(QString::fromUtf8(captions[i]), this));
        column->addWidget(m_filters[i]);
        top->addLayout(column, i == 0 ? 3 : 2);
    }
    m_apply = button(QStringLiteral("Применить"), "BitBtn3");
    m_nameSort = new QToolButton(this);
    m_nameSort->setObjectName(QStringLiteral("SpeedButton1"));
    m_nameSort->setText(QStringLiteral("наим."));
    m_priceSort = new QToolButton(this);
    m_priceSort->setObjectName(QStringLiteral("SpeedButton2"));
    m_priceSort->setText(QStringLiteral("цена"));
    for (QToolButton *sort : {m_nameSort, m_priceSort})
        sort->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_add = button(QStringLiteral("Добавить"), "BitBtn4");
    m_add->setToolTip(QStringLiteral("Добавить запись"));
    m_edit = button(QStringLiteral("Изменить"), "BitBtn5");
    m_edit->setToolTip(QStringLiteral("Редактировать запись"));
    m_delete = button(QStringLiteral("Удалить"), "BitBtn6");
    m_delete->setToolTip(QStringLiteral("Удалить запись"));
    m_copy = button(QStringLiteral("Копировать"), "BitBtn7");
    m_copy->setToolTip(QStringLiteral("Копировать запись"));
    m_ok = button(QStringLiteral("Ok !"), "BitBtn1");
    m_cancel = button(QStringLiteral("Отмена"), "BitBtn2");
    auto *buttons = new QHBoxLayout;
    for (QWidget *w :
         std::initializer_list<QWidget *>{m_apply, m_nameSort, m_priceSort, m_add, m_edit, m_delete, m_copy})
        buttons->addWidget(w);
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);

    m_allGroups = new QCheckBox(QStringLiteral("Все группы"), this);
    m_allGroups->setObjectName(QStringLiteral("CheckBox1"));
    m_groups = new GoodsGroupsModel(this);
    m_groupGrid = new ListGrid(m_groups, this);
    m_groupGrid->setObjectName(QStringLiteral("DBGrid2"));
    auto *left = new QVBoxLayout;
    left->addWidget(m_allGroups);
    left->addWidget(m_groupGrid, 1);
    auto *leftPanel = new QWidget(this);
    leftPanel->setLayout(left);
    leftPanel->setFixedWidth(230);
    left->setContentsMargins(0, 0, 0, 0);

    m_items = new CatalogueItemsModel(this);
    m_itemGrid = new ListGrid(m_items, this, true);
    m_itemGrid->setObjectName(QStringLiteral("DBGrid1"));
    // Seven widths for the first seven columns; the external-code column keeps its default width.
    const int widths[] = {250, 160, 55, 85, 55, 85, 45};
    for (int c = 0; c < int(std::size(widths)); ++c)
        m_itemGrid->setColumnWidth(c, widths[c]);

    auto *body = new QHBoxLayout;
    body->addWidget(leftPanel);
    body->addWidget(m_itemGrid, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
    layout->addLayout(body, 1);
}

void GoodsCatalogue::connectActions()
{
    const auto on = [this](QPushButton *b, void (GoodsCatalogue::*action)()) {
        connect(b, &QPushButton::clicked, this, action);
    };
    on(m_ok, &GoodsCatalogue::okClicked);
    on(m_cancel, &GoodsCatalogue::cancelClicked);
    on(m_add, &GoodsCatalogue::addRecord);
    on(m_edit, &GoodsCatalogue::editRecord);
    on(m_delete, &GoodsCatalogue::deleteRecord);
    on(m_copy, &GoodsCatalogue::copyRecord);
    connect(m_apply, &QPushButton::clicked, this, [this] { refreshItems(); });
    connect(m_nameSort, &QToolButton::clicked, this, &GoodsCatalogue::sortByName);
    connect(m_priceSort, &QToolButton::clicked, this, &GoodsCatalogue::sortByPrice);
    connect(m_allGroups, &QCheckBox::clicked, this, &GoodsCatalogue::allGroupsClicked);
    connect(m_groupGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &GoodsCatalogue::groupChanged);
    connect(m_itemGrid, &QTableView::doubleClicked, this, &GoodsCatalogue::gridActivated);
    // Enter in the item grid calls okClicked in both modes; in Maintain mode that just closes the
    // catalogue.
    m_itemGrid->installEventFilter(new EnterFilter(this, [this] { okClicked(); }));
    for (QLineEdit *filter : m_filters) {
        // Typing in any filter reloads at once, except while prepare clears the filters under
        // m_loading.
        connect(filter, &QLineEdit::textChanged, this, [this] {
            if (!m_loading)
                refreshItems();
        });
    }
}

// Levels 4 and 5 look the catalogue up but change nothing in it.
void GoodsCatalogue::applyAccessLevel()
{
    // The flag also guards each editing method, not just the button visibility.
    m_readOnly = m_ctx.session.AccessLevel == 4 || m_ctx.session.AccessLevel == 5;
    for (QPushButton *b : {m_add, m_edit, m_delete, m_copy})
        b->setVisible(!m_readOnly);
}

void GoodsCatalogue::refreshItems(Id itemId)
{
    // Errors from the reload are reported through runAction instead of escaping into the slot.
    runAction(m_ctx.db, m_ctx.desktop, [this, itemId] { loadItems(itemId); });
}

void GoodsCatalogue::run(Pick &pick)
{
    runAction(m_ctx.db, m_ctx.desktop, [this, &pick] { prepare(pick); });
    // The visibility is saved and restored after the dialog, so hideCancel affects this opening
    // only.
    const bool cancelShown = m_cancel->isVisibleTo(this);
    if (pick.hideCancel)
        m_cancel->setVisible(false);
    m_runDialog(*this);
    m_cancel->setVisible(cancelShown);
    // The kind goes back to goods so a later caller that does not set it gets the goods list.
    m_kind = Goods;
    pick.chosen = m_chosen;
    if (m_chosen) {
        pick.id = m_chosenId;
        pick.name = m_chosenName;
        // The fourth goods value is left as an empty string.
        pick.goods = {m_chosenVat, m_chosenUnit, m_chosenPrice, QString()};
    }
}

void GoodsCatalogue::prepare(const Pick &pick)
{
    // Any mode other than Maintain counts as Select; any kind other than Services or Both counts
    // as Goods.
    m_mode = pick.mode == Maintain ? Maintain : Select;
    m_kind = pick.kind == Services ? Services : pick.kind == Both ? Both : Goods;
    // The all-groups box starts from the session's OpenGroupFlag, and the group list is hidden
    // while it is ticked.
    m_allGroups->setChecked(m_ctx.session.OpenGroupFlag == 1);
    m_groupGrid->setVisible(!m_allGroups->isChecked());
    m_nameOrder = Ascending;
    m_priceOrder = Ascending;
    showSortState(m_nameSort, m_nameOrder);
    showSortState(m_priceSort, m_priceOrder);
    // Clearing five filters would otherwise reload the items five times.
    m_loading = true;
    for (QLineEdit *filter : m_filters)
        filter->clear();
    m_loading = false;
    m_chosen = false;
    m_chosenId = 0;
    m_chosenName.clear();
    m_chosenVat = Money();
    m_chosenUnit.clear();
    m_chosenPrice = Money();
    setWindowTitle(m_kind == Services ? QStringLiteral("Справочник услуг")
                                      : QStringLiteral("Справочник товаров"));
    QFont okFont = m_ok->font();
    okFont.setBold(m_mode == Select);
    m_ok->setFont(okFont);
    if (m_mode == Select) {
        m_ok->setText(QStringLiteral("Ok !"));
        m_ok->setToolTip(QStringLiteral("Выбрать запись из справочника"));
        m_cancel->setToolTip(QStringLiteral("Отменить выбор, закрыть окно"));
    } else {
        m_ok->setText(QStringLiteral("Ok!"));
        m_ok->setToolTip(QStringLiteral("Закрыть справочник"));
        m_cancel->setToolTip(QString());
    }
    loadGroups(0);
    // The item the caller passes stays current if it is listed.
    loadItems(pick.currentId);
    // The first group is often empty ("no group"): show the next one instead.
    const int groupRow = m_groupGrid->currentIndex().row();
    // One step only: with the first group current and empty, the second group is tried; if that is
    // empty too, the list stays empty.
    if (rowCount() == 0 && groupCount() > 0 && groupRow < groupCount() - 1) {
        setCurrentGroupRow(groupRow + 1);
        loadItems();
    }
    m_itemGrid->setFocus();
}

void GoodsCatalogue::loadGroups(Id groupId)
{
    // The group with id 0 is listed for goods and for services alike; Both lists every group.
    const QString sql = m_kind == Both
                            ? QStringLiteral("select name, id, usl from gruppat order by name")
                            : QStringLiteral("select name, id, usl from gruppat where id=0 or usl=") +
                                  QString::number(m_kind) + QStringLiteral(" order by name");
    // Filling the group grid moves its current row; m_loading makes groupChanged ignore that, so
    // items are not reloaded halfway.
    m_loading = true;
    m_groupGrid->setRows(m_ctx.db.query(sql), groupId);
    m_loading = false;
}

QString GoodsCatalogue::itemSql() const
{
    // Columns are aliased to the names CatalogueItemsModel reads; cenar is selected twice so the
    // price with VAT has a column of its own.
    QString sql = QStringLiteral(
        "select t.id, t.stnds, t.kod as kodt, t.atolok, t.kod5 as kodt5, t.atolkod, t.edizm, t.cenar as "
        "cenar, "
        "t.cenar as cenar2, t.price, t.idgruppa, g.name as nameg, t.name as namet, r.name as namer "
        "from tovar t, gruppat g, razdel r where t.idgruppa=g.id and r.id=g.idrazdel");
    // The "none" row is never offered for choosing, editing or deleting.
    sql += QStringLiteral(" and t.id<>0");
    // Both adds no usl condition, so goods and services are listed together.
    if (m_kind == Services)
        sql += QStringLiteral(" and t.usl=1");
    else if (m_kind == Goods)
        sql += QStringLiteral(" and t.usl<>1");
    static const char *const copies[5] = {"t.name2", "g.name2", "r.name2", "t.kod2", "t.kod52"};
    // Blank filters add nothing; each filled one adds an sqlContains test on its copy column.
    for (int i = 0; i < 5; ++i) {
        const QString text = m_filters[i]->text().trimmed();
        if (!text.isEmpty())
            sql += QStringLiteral(" and ") + sqlContains(QLatin1String(copies[i]), text);
    }
    // The group condition applies only when all groups is not ticked and groups were loaded.
    if (!m_allGroups->isChecked() && groupCount() > 0)
        sql += QStringLiteral(" and g.id=") + sqlId(currentGroupId());
    QStringList order;
    // Name order comes first, price order second; both can apply, e.g. "order by t.name2, (t.cenar
    // + t.cenar*t.stnds/100) DESC".
    if (m_nameOrder != NoOrder)
        order << (m_nameOrder == Ascending ? QStringLiteral("t.name2") : QStringLiteral("t.name2 DESC"));
    if (m_priceOrder != NoOrder)
        order << (m_priceOrder == Ascending ? QStringLiteral("(t.cenar + t.cenar*t.stnds/100)")
                                            : QStringLiteral("(t.cenar + t.cenar*t.stnds/100) DESC"));
    if (!order.isEmpty())
        sql += QStringLiteral(" order by ") + order.join(QStringLiteral(", "));
    return sql;
}

void GoodsCatalogue::loadItems(Id itemId)
{
    // An itemId of 0 means keep whatever item is current before the reload.
    const Id keep = itemId != 0 ? itemId : currentId();
    m_itemGrid->setRows(m_ctx.db.query(itemSql()), keep);
}

void GoodsCatalogue::reloadAll(Id groupId, Id itemId)
{
    loadGroups(groupId);
    loadItems(itemId);
}

int GoodsCatalogue::rowCount() const
{
    return m_items->rowCount();
}

int GoodsCatalogue::groupCount() const
{
    return m_groups->rowCount();
}

Id GoodsCatalogue::currentId() const
{
    return m_itemGrid->currentId();
}

Id GoodsCatalogue::currentGroupId() const
{
    return m_groupGrid->currentId();
}

bool GoodsCatalogue::selectItem(Id id)
{
    return m_itemGrid->selectId(id);
}

bool GoodsCatalogue::selectGroup(Id id)
{
    return m_groupGrid->selectId(id);
}

void GoodsCatalogue::setCurrentRow(int row)
{
    m_itemGrid->setCurrentRow(row);
}

void GoodsCatalogue::setCurrentGroupRow(int row)
{
    m_groupGrid->setCurrentRow(row);
}

void GoodsCatalogue::groupChanged()
{
    // Ignored while groups are being loaded and while all groups are shown, where the group does
    // not filter.
    if (m_loading || m_allGroups->isChecked())
        return;
    refreshItems();
}

void GoodsCatalogue::allGroupsClicked()
{
    m_groupGrid->setVisible(!m_allGroups->isChecked());
    refreshItems();
}

void GoodsCatalogue::showSortState(QToolButton *button, int order)
{
    button->setArrowType(order == Ascending    ? Qt::UpArrow
                         : order == Descending ? Qt::DownArrow
                                               : Qt::NoArrow);
}

void GoodsCatalogue::sortByName()
{
    m_nameOrder = nextOrder(m_nameOrder);
    showSortState(m_nameSort, m_nameOrder);
    // Reloads keeping the current item, so re-sorting does not lose the row.
    refreshItems(currentId());
}

void GoodsCatalogue::sortByPrice()
{
    m_priceOrder = nextOrder(m_priceOrder);
    showSortState(m_priceSort, m_priceOrder);
    refreshItems(currentId());
}

void GoodsCatalogue::gridActivated()
{
    // Double-click chooses in Select mode and opens the card in Maintain mode.
    if (m_mode == Select)
        okClicked();
    else
        editRecord();
}

void GoodsCatalogue::okClicked()
{
    if (m_mode == Select) {
        // Without a current row Ok does nothing and the dialog stays open.
        if (m_itemGrid->currentRow() < 0)
            return;
        const QSqlRecord &r = m_itemGrid->currentRecord();
        m_chosenId = fields::id(r, "id");
        m_chosenName = field(r, "namet");
        m_chosenVat = fields::amount(r, "stnds");
        m_chosenUnit = field(r, "edizm");
        m_chosenPrice = fields::amount(r, "cenar");
        m_chosen = true;
    }
    // In Maintain mode Ok only closes; m_chosen stays false.
    accept();
}

void GoodsCatalogue::cancelClicked()
{
    m_chosen = false;
    reject();
}

// The new row (a service with its pseudo-receipt) is pending only while the
// card is open: giving the card up takes it back. Should a picker inside the
// card have committed it meanwhile, it is removed instead.
void GoodsCatalogue::addThroughCard(const std::function<Id()> &insert)
{
    // Read before the card opens, so the reload returns to the group that was current.
    const Id group = currentGroupId();
    Id id = 0;
    bool added = false;
    runAction(m_ctx.db, m_ctx.desktop, [&] {
        CardScope scope(m_ctx.db);
        id = insert();
        added = m_card->run(id, m_kind);
        if (added) {
            scope.keep();
        } else {
            scope.cancel();
            goods::removeNewItem(m_ctx.db, id);
        }
        // Committed whether the card was saved or given up, so a given-up add leaves no row
        // behind.
        m_ctx.db.commit();
    });
    // A saved add selects the new row; a given-up one keeps the current row.
    runAction(m_ctx.db, m_ctx.desktop, [&] { reloadAll(group, added ? id : currentId()); });
}

void GoodsCatalogue::addRecord()
{
    if (m_readOnly)
        return;
    // Declining still reloads the list in place.
    if (!m_ctx.desktop.ask({QStringLiteral("Добавить новую запись в Справочник"), QString()})) {
        refreshItems(currentId());
        return;
    }
    // With all groups shown the new item goes into group 0.
    const Id group = m_allGroups->isChecked() ? 0 : currentGroupId();
    // A new item of the combined list is goods.
    const int usl = m_kind == Services ? 1 : 0;
    addThroughCard([this, group, usl] { return goods::addItem(m_ctx.db, group, usl); });
}

void GoodsCatalogue::editRecord()
{
    if (m_readOnly || rowCount() == 0)
        return;
    const Id id = currentId();
    const Id group = currentGroupId();
    runAction(m_ctx.db, m_ctx.desktop, [this, id] {
        // The card's answer is not needed: a given-up card already cancelled its own scope, and
        // the commit closes what remains.
        m_card->run(id, m_kind);
        m_ctx.db.commit();
    });
    // Reloaded in its own action, returning to the edited item and its group.
    runAction(m_ctx.db, m_ctx.desktop, [this, group, id] { reloadAll(group, id); });
}

void GoodsCatalogue::deleteRecord()
{
    if (m_readOnly || rowCount() == 0)
        return;
    const Id id = currentId();
    if (!m_ctx.desktop.askDestructive({QStringLiteral("Удалить запись ?")}))
        return;
    runAction(m_ctx.db, m_ctx.desktop, [this, id] {
        // An item that operation cards still refer to is not deleted; the warning ends the action,
        // but the list below still reloads.
        if (goods::itemInUse(m_ctx.db, id)) {
            m_ctx.desktop.warn({QStringLiteral("Удаление невозможно, имеются ссылки в карточках операций")});
            return;
        }
        m_ctx.db.exec(QStringLiteral("delete from tovar where id=") + sqlId(id));
        m_ctx.db.commit();
    });
    // Reloads with itemId 0, so the grid keeps whichever row it now has current.
    runAction(m_ctx.db, m_ctx.desktop, [this] { reloadAll(currentGroupId(), 0); });
}

void GoodsCatalogue::copyRecord()
{
    if (m_readOnly || rowCount() == 0)
        return;
    const Id sourceId = currentId();
    if (!m_ctx.desktop.ask({QStringLiteral("Копировать запись ?")}, true))
        return;
    // The copy is made through goods::copyItem and then goes through the same card-or-discard path
    // as an add.
    addThroughCard([this, sourceId] { return goods::copyItem(m_ctx.db, sourceId); });
}

#include "goods_catalogue.moc"
