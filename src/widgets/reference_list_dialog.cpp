/*
 * Shows the sprkand entries of one kind (ttype) as a filterable, editable pick list. run prepares
 * the list for the requested kind and current id, shows it modally and copies the outcome into the
 * Pick. choose and reject set that outcome. Adding, editing and deleting go through the value
 * editor inside runAction, then reload the list with the affected row selected. SprKandModel
 * supplies the single "Наименование" column over the name field.
 */
#include "widgets/reference_list_dialog.h"

#include "common/action.h"
#include "common/rows_model.h"
#include "common/screen_registry.h"
#include "common/sql_literals.h"
#include "platform/db.h"
#include "platform/desktop.h"
#include "widgets/grid_delegate.h"
#include "widgets/reference_value_dialog.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

class SprKandModel final : public RowsModel
{
    Q_OBJECT

public:
    enum Column { Name, ColumnCount };

    explicit SprKandModel(QObject *parent)
        : RowsModel({QStringLiteral("Наименование")}, {QStringLiteral("name")}, parent)
    {
    }
};

ReferenceListDialog::ReferenceListDialog(AppContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("TForm47"));
    setWindowTitle(QStringLiteral("Справочник"));
    m_editor = new ReferenceValueDialog(m_ctx, this);
    // runEditor reaches the editor only through this stored function, never by calling exec()
    // itself.
    m_runEditor = [](ReferenceValueDialog &editor) { editor.exec(); };
    setupWidgets();
    resize(520, 480);
}

void ReferenceListDialog::setupWidgets()
{
    m_filter = new QLineEdit(this);
    m_filter->setObjectName(QStringLiteral("Edit1"));
    m_filter->setMaxLength(100);
    auto *find = new QPushButton(QStringLiteral("Фильтр"), this);
    find->setAutoDefault(false);
    connect(find, &QPushButton::clicked, this, &ReferenceListDialog::applyFilter);
    // Both the button and Enter in the box apply the filter.
    connect(m_filter, &QLineEdit::returnPressed, this, &ReferenceListDialog::applyFilter);
    auto *filterRow = new QHBoxLayout;
    filterRow->addWidget(m_filter);
    filterRow->addWidget(find);

    m_model = new SprKandModel(this);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setModel(m_model);
    ::setupGrid(m_grid);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    connect(m_grid, &QTableView::doubleClicked, this, &ReferenceListDialog::choose);

    auto *buttons = new QHBoxLayout;
    const auto add = [this, buttons](const QString &text, void (ReferenceListDialog::*action)()) {
        auto *button = new QPushButton(text, this);
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, action);
        buttons->addWidget(button);
    };
    add(QStringLiteral("Добавить"), &ReferenceListDialog::addItem);
    add(QStringLiteral("Изменить"), &ReferenceListDialog::editItem);
    add(QStringLiteral("Удалить"), &ReferenceListDialog::deleteItem);
    buttons->addStretch();
    add(QStringLiteral("Выбрать"), &ReferenceListDialog::choose);
    add(QStringLiteral("Отмена"), &ReferenceListDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(filterRow);
    layout->addWidget(m_grid);
    layout->addLayout(buttons);
}

void ReferenceListDialog::run(Pick &pick)
{
    runAction(m_ctx.db, m_ctx.desktop, [this, &pick] { prepare(pick.kind, pick.currentId); });
    exec();
    // choose or reject has set these by the time exec returns.
    pick.chosen = m_chosen;
    pick.id = m_chosenId;
    pick.name = m_chosenName;
}

void ReferenceListDialog::prepare(int kind, Id currentId)
{
    m_kind = kind;
    m_filter->clear();
    m_chosen = false;
    m_chosenId = 0;
    // Until choose runs, the Pick receives id 0 and this name.
    m_chosenName = QStringLiteral("<..>");
    load();
    selectId(currentId);
}

void ReferenceListDialog::load()
{
    QString sql = QStringLiteral("select * from sprkand where ttype=") + QString::number(m_kind);
    // The filter is added only when the box holds more than spaces, and it matches on name2 while
    // the list shows name.
    if (!m_filter->text().trimmed().isEmpty())
        sql += QStringLiteral("\nand ") + sqlContains(QStringLiteral("name2"), m_filter->text());
    sql += QStringLiteral("\norder by name2");
    // The current id is read before the rows are replaced and reselected afterwards. If no row is
    // current after that and the list is not empty, the first row becomes current.
    const Id keep = currentId();
    m_model->setRows(m_ctx.db.query(sql));
    selectId(keep);
    if (m_model->rowCount() > 0 && !m_grid->currentIndex().isValid())
        setCurrentRow(0);
}

int ReferenceListDialog::rowCount() const
{
    return m_model->rowCount();
}

Id ReferenceListDialog::currentId() const
{
    const QModelIndex index = m_grid->currentIndex();
    // With no current row the id is 0, and the name below is an empty string.
    return index.isValid() ? toId(m_model->row(index.row()).value(QStringLiteral("id"))) : 0;
}

QString ReferenceListDialog::currentName() const
{
    const QModelIndex index = m_grid->currentIndex();
    return index.isValid() ? m_model->row(index.row()).value(QStringLiteral("name")).toString().trimmed()
                           : QString();
}

void ReferenceListDialog::setCurrentRow(int row)
{
    m_grid->setCurrentIndex(m_model->index(row, 0));
}

void ReferenceListDialog::selectId(Id id)
{
    // A linear scan; an id that is not listed leaves the current row unchanged.
    for (int r = 0; r < m_model->rowCount(); ++r) {
        if (toId(m_model->row(r).value(QStringLiteral("id"))) == id) {
            setCurrentRow(r);
            return;
        }
    }
}

void ReferenceListDialog::choose()
{
    // On an empty list neither "Выбрать" nor a double-click closes the dialog.
    if (rowCount() == 0)
        return;
    m_chosenId = currentId();
    m_chosenName = currentName();
    m_chosen = true;
    accept();
}

void ReferenceListDialog::reject()
{
    m_chosen = false;
    QDialog::reject();
}

void ReferenceListDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_filter->setFocus();
}

void ReferenceListDialog::applyFilter()
{
    runAction(m_ctx.db, m_ctx.desktop, [this] { load(); });
}

bool ReferenceListDialog::runEditor(Id id)
{
    m_editor->load(id);
    // Resetting the result first means an editor run that never sets it counts as refused.
    m_editor->setResult(QDialog::Rejected);
    m_runEditor(*m_editor);
    return m_editor->result() == QDialog::Accepted;
}

void ReferenceListDialog::reloadAt(Id id)
{
    load();
    selectId(id);
}

void ReferenceListDialog::addItem()
{
    runAction(m_ctx.db, m_ctx.desktop, [this] {
        // The new row belongs to the value editor: "Отмена" takes it back.
        CardScope card(m_ctx.db);
        // The row is inserted with only its new id and kind; the editor, loaded with that id,
        // fills in the rest.
        const Id id = m_ctx.db.newId(QStringLiteral("deti"));
        m_ctx.db.exec(
            QStringLiteral("insert into sprkand (id,ttype) values (%1,%2)").arg(sqlId(id)).arg(m_kind));
        // cancel() on refusal and keep() on acceptance settle the new row; only a kept row is
        // reloaded and selected.
        if (!runEditor(id)) {
            card.cancel();
            return;
        }
        card.keep();
        reloadAt(id);
    });
}

void ReferenceListDialog::editItem()
{
    if (rowCount() == 0)
        return;
    runAction(m_ctx.db, m_ctx.desktop, [this] {
        const Id id = currentId();
        // The list is reloaded only when the editor was accepted.
        if (runEditor(id))
            reloadAt(id);
    });
}

void ReferenceListDialog::deleteItem()
{
    if (rowCount() == 0)
        return;
    runAction(m_ctx.db, m_ctx.desktop, [this] {
        const QString id = sqlId(currentId());
        // A row referenced from kandidat through either iddoljn or idistok is not deleted; the
        // user is told why and nothing is asked.
        if (m_ctx.db.exists(QStringLiteral("select first 1 id from kandidat where iddoljn=") + id +
                            QStringLiteral(" or idistok=") + id)) {
            m_ctx.desktop.info({QStringLiteral("Удаление невозможно, имеются ссылки на данную запись")});
            return;
        }
        if (!m_ctx.desktop.askDestructive({QStringLiteral("Удалить запись ?")}))
            return;
        m_ctx.db.exec(QStringLiteral("delete from sprkand where id=") + id);
        // The removed id is no longer listed, so load makes the first remaining row current.
        load();
    });
}

#include "reference_list_dialog.moc"
