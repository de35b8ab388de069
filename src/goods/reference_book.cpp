/*
 * Serves several small name tables from one dialog, chosen per call by the lowercased table name
 * the pick carries. run fills the screen through prepare, shows it through a replaceable runner
 * and copies the choice back into the pick. load rebuilds the query on every call from the table,
 * the group kind and the filter text. Add, edit and delete go through the PickListDialog helpers,
 * with insertRow and editName or the counterparty card doing the table work, and refresh reselects
 * the touched row afterwards.
 */
#include "goods/reference_book.h"

#include "common/action.h"
#include "common/list_grid.h"
#include "common/rows_model.h"
#include "common/sql_literals.h"
#include "goods/goods_rules.h"
#include "goods/reference_name_dialog.h"
#include "platform/db.h"
#include "platform/desktop.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QPalette>

namespace {

bool sameTable(const QString &table, const char *name)
{
    return table.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

// Unknown tables give an empty caption; known ones keep only the first letter in capitals, e.g.
// "СКЛАД" becomes "Склад".
QString captionOf(const QString &table)
{
    static const QHash<QString, QString> captions = {
        {QStringLiteral("gruppat"), QStringLiteral("ГРУППА")},
        {QStringLiteral("razdel"), QStringLiteral("РАЗДЕЛ")},
        {QStringLiteral("sklad"), QStringLiteral("СКЛАД")},
        {QStringLiteral("post"), QStringLiteral("КОНТРАГЕНТЫ")},
        {QStringLiteral("sobstv"), QStringLiteral("СОБСТВЕННОСТЬ")},
        {QStringLiteral("doljnost"), QStringLiteral("ДОЛЖНОСТЬ")},
        {QStringLiteral("oplata"), QStringLiteral("ВИДЫ ОПЛАТЫ")},
    };
    const QString caption = captions.value(table.toLower());
    return caption.left(1) + caption.mid(1).toLower();
}

} // namespace

// The list model for every table; only groups use its second column.
class GruppaModel final : public RowsModel
{
    Q_OBJECT

public:
    enum Column { Name, Section };

    explicit GruppaModel(QObject *parent)
        : RowsModel({QStringLiteral("Наименование"), QStringLiteral("Раздел")},
                    {QStringLiteral("name"), QStringLiteral("namer")}, parent)
    {
    }

    // Only groups show their section.
    void setWithSection(bool withSection)
    {
        // A reset is needed because the column count changes, and the view rereads it on reset.
        beginResetModel();
        m_withSection = withSection;
        endResetModel();
    }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return m_withSection ? RowsModel::columnCount(parent) : std::min(1, RowsModel::columnCount(parent));
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        // Every cell gets the palette's base color instead of what RowsModel answers for this
        // role.
        if (role == Qt::BackgroundRole)
            return QGuiApplication::palette().color(QPalette::Base);
        return RowsModel::data(index, role);
    }

private:
    bool m_withSection = false;
};

ReferenceBook::ReferenceBook(AppContext &ctx, QWidget *parent) : PickListDialog(ctx, parent)
{
    setObjectName(QStringLiteral("TForm510"));
    // m_table still holds its default "gruppat" here, so the title reads as groups until prepare
    // sets the real table.
    setWindowTitle(captionOf(m_table));
    m_nameDialog = new ReferenceNameDialog(m_ctx.db, m_ctx.desktop, this);
    // Both runners default to a modal exec; the header's setters replace them.
    m_runNameDialog = [](ReferenceNameDialog &dialog) { dialog.exec(); };
    m_runDialog = [](ReferenceBook &screen) { screen.exec(); };
    m_model = new GruppaModel(this);
    setupList(m_model, QStringLiteral("Фильтр по наименованию"), false);
    // Enter acts as "Ok !", except in the filter box.
    setupButtons();
    resize(520, 560);
}

void ReferenceBook::run(Pick &pick)
{
    // The result of runAction is not checked: the dialog is shown whether or not loading
    // succeeded.
    runAction(m_ctx.db, m_ctx.desktop, [this, &pick] { prepare(pick); });
    m_runDialog(*this);
    // The kind goes back to 0 once the dialog closes, so a load or insert outside a run works on
    // the usl=0 groups.
    m_kind = 0;
    pick.chosen = m_chosen;
    // id and name are written only on a choice; otherwise the pick keeps what it held.
    if (m_chosen) {
        pick.id = m_chosenId;
        pick.name = m_chosenName;
    }
}

void ReferenceBook::prepare(const Pick &pick)
{
    // Lowercased because the comparisons in load, insertRow and addRecord are case-sensitive.
    m_table = pick.table.toLower();
    // The table name goes into the statements as it is: only the known tables are listed.
    Q_ASSERT_X(!captionOf(m_table).isEmpty(), "ReferenceBook::run", qPrintable(pick.table));
    m_mode = pick.mode;
    m_kind = pick.kind;
    m_chosen = false;
    setWindowTitle(captionOf(m_table));
    // Each opening starts unfiltered: a filter typed for another table would hide this one's rows.
    clearFilter();
    m_filter->setFocus();
    load();
    // The row with the given id is selected first; a matching name below then takes precedence.
    if (pick.currentId != 0)
        selectId(pick.currentId);
    if (!pick.nameToFind.trimmed().isEmpty()) {
        // The first row whose trimmed name equals the trimmed search text exactly, case included,
        // wins; with no match the selection stays.
        for (int r = 0; r < m_model->rowCount(); ++r) {
            if (m_model->row(r).value(QStringLiteral("name")).toString().trimmed() ==
                pick.nameToFind.trimmed()) {
                setCurrentRow(r);
                break;
            }
        }
    }
}

void ReferenceBook::load()
{
    // Taken before the query so setRows can put the cursor back on the same row.
    const Id keep = currentId();
    const QString filter = m_filter->text().trimmed();
    QString sql;
    // Kind 1 lists the usl=1 groups, any other kind the usl=0 ones; the row with id 0 is listed in
    // both.
    if (m_table == QLatin1String("gruppat")) {
        sql = QStringLiteral("select g.*, r.name as namer from gruppat g, razdel r where r.id=g.idrazdel") +
              (m_kind == 1 ? QStringLiteral(" and (g.usl=1 or g.id=0)")
                           : QStringLiteral(" and (g.usl=0 or g.id=0)"));
        // The filter searches name2, the search copy the name dialog writes beside each name.
        if (!filter.isEmpty())
            sql += QStringLiteral(" and ") + sqlContains(QStringLiteral("g.name2"), filter);
        sql += QStringLiteral(" order by g.name");
    } else {
        sql = QStringLiteral("select * from ") + m_table;
        if (!filter.isEmpty())
            sql += QStringLiteral(" where ") + sqlContains(QStringLiteral("name2"), filter);
        sql += QStringLiteral(" order by name");
    }
    // Set before setRows so the right column count is in place when the rows arrive.
    m_model->setWithSection(m_table == QLatin1String("gruppat"));
    m_grid->setRows(m_ctx.db.query(sql), keep);
    // True only for groups, where the name column is widened to leave room for the section.
    if (m_model->columnCount() > GruppaModel::Section)
        m_grid->setColumnWidth(GruppaModel::Name, 300);
}

void ReferenceBook::okClicked()
{
    // In maintenance mode, or with an empty list, Ok closes without a choice.
    if (m_mode == Select && rowCount() > 0) {
        m_chosenId = currentId();
        m_chosenName = currentName();
        m_chosen = true;
    }
    accept();
}

bool ReferenceBook::editName(Id id)
{
    m_nameDialog->load(m_table, id);
    m_runNameDialog(*m_nameDialog);
    // load resets the result to Rejected, so only an Ok in this opening answers true.
    return m_nameDialog->result() == QDialog::Accepted;
}

void ReferenceBook::editCounterparty(Id id)
{
    Pick card;
    card.screen = QStringLiteral("kagent");
    card.currentId = id;
    m_ctx.screens.open(card);
}

Id ReferenceBook::insertRow()
{
    const Id id = m_ctx.db.newId(QStringLiteral("deti"));
    // A new group gets the current kind as usl so it appears in the list it was added from; other
    // tables get only the id and the name dialog fills the rest.
    if (m_table == QLatin1String("gruppat"))
        m_ctx.db.exec(QStringLiteral("insert into gruppat (id,usl) values (") + sqlId(id) + QLatin1Char(',') +
                      QString::number(m_kind) + QLatin1Char(')'));
    else
        m_ctx.db.exec(QStringLiteral("insert into ") + m_table + QStringLiteral(" (id) values (") +
                      sqlId(id) + QLatin1Char(')'));
    return id;
}

void ReferenceBook::addRecord()
{
    // addPending inserts the row and runs the name dialog; an empty result means no row was kept.
    const std::optional<Id> added =
        addPending([this] { return insertRow(); }, [this](Id id) { return editName(id); });
    if (added && m_table == QLatin1String("sklad"))
        emit warehouseAdded();
    // Moves to the new row, or stays on the current one when nothing was added.
    refresh(added ? *added : currentId());
}

void ReferenceBook::editRecord()
{
    const Id id = currentId();
    // An empty list or the row with id 0 is left alone.
    if (rowCount() == 0 || id == 0)
        return;
    runAction(m_ctx.db, m_ctx.desktop, [this, id] {
        if (sameTable(m_table, "post"))
            editCounterparty(id);
        else
            editName(id);
        // The commit follows either editor, so the name dialog's update is committed here.
        m_ctx.db.commit();
    });
    refresh(id);
}

void ReferenceBook::deleteRecord()
{
    deleteCurrent(m_table, [this](Id id) { return goods::referenceInUse(m_ctx.db, m_table, id); });
}

#include "reference_book.moc"
