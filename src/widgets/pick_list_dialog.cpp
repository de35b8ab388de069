/*
 * Abstract base for the pick-list dialogs. A subclass builds its widgets with setupList and then
 * setupButtons, and supplies load, okClicked and the record actions. Editing the filter text or
 * pressing Enter in it reloads the list through refresh, which runs load inside runAction. A
 * double-click picks or edits a row depending on m_mode. addPending and deleteCurrent hold the
 * shared insert and delete steps, and each commits through m_ctx.db.
 */
#include "widgets/pick_list_dialog.h"

#include "common/action.h"
#include "common/list_grid.h"
#include "common/rows_model.h"
#include "common/screen_registry.h"
#include "common/sql_literals.h"
#include "platform/db.h"
#include "platform/desktop.h"
#include "widgets/enter_key.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

PickListDialog::PickListDialog(AppContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx) {}

void PickListDialog::setupList(RowsModel *model, const QString &filterHint, bool applyButton)
{
    // setupList must run before setupButtons, which uses the m_filter, m_grid and vertical layout
    // created here.
    m_filter = new QLineEdit(this);
    m_filter->setObjectName(QStringLiteral("JvEdit1"));
    m_filter->setPlaceholderText(filterHint);
    m_filter->setToolTip(filterHint);
    m_filter->setMaxLength(100);
    m_grid = new ListGrid(model, this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));

    auto *filterRow = new QHBoxLayout;
    QPushButton *apply = nullptr;
    if (applyButton) {
        apply = new QPushButton(QStringLiteral("Применить"), this);
        apply->setAutoDefault(false);
        // Id 0 means no particular row is reselected after the reload.
        connect(apply, &QPushButton::clicked, this, [this] { refresh(0); });
    }
    filterRow->addWidget(new QLabel(QStringLiteral("Наименование"), this));
    filterRow->addWidget(m_filter);
    if (apply)
        filterRow->addWidget(apply);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(filterRow);
    layout->addWidget(m_grid);
}

void PickListDialog::setupButtons()
{
    auto *buttons = new QHBoxLayout;
    const auto add = [this, buttons](const QString &text, void (PickListDialog::*action)()) {
        auto *button = new QPushButton(text, this);
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, action);
        buttons->addWidget(button);
        return button;
    };
    add(QStringLiteral("Добавить запись"), &PickListDialog::addRecord);
    add(QStringLiteral("Редактировать запись"), &PickListDialog::editRecord);
    add(QStringLiteral("Удалить запись"), &PickListDialog::deleteRecord);
    buttons->addStretch();
    add(QStringLiteral("Ok !"), &PickListDialog::okClicked)->setDefault(true);
    add(QStringLiteral("Отмена"), &PickListDialog::cancelClicked);
    static_cast<QVBoxLayout *>(layout())->addLayout(buttons);

    connect(m_grid, &QTableView::doubleClicked, this, &PickListDialog::gridDoubleClicked);
    // Every change to the filter text reloads the list at once.
    connect(m_filter, &QLineEdit::textChanged, this, [this] { refresh(0); });
    m_filter->installEventFilter(this);
}

bool PickListDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_filter || !isEnterPress(event))
        return QDialog::eventFilter(watched, event);
    // Enter is consumed here, so it never reaches the default "Ok !" button; the list is reloaded
    // and the focus moves to it.
    refresh(0);
    m_grid->setFocus();
    return true;
}

void PickListDialog::clearFilter()
{
    // The blocker stops textChanged from triggering a reload while the box is emptied.
    const QSignalBlocker blocker(m_filter);
    m_filter->clear();
}

QTableView *PickListDialog::grid() const
{
    return m_grid;
}

int PickListDialog::rowCount() const
{
    return m_grid->rowCount();
}

Id PickListDialog::currentId() const
{
    return m_grid->currentId();
}

QString PickListDialog::currentName() const
{
    return m_grid->currentText(QStringLiteral("name"));
}

void PickListDialog::setCurrentRow(int row)
{
    m_grid->setCurrentRow(row);
}

bool PickListDialog::selectId(Id id)
{
    return m_grid->selectId(id);
}

void PickListDialog::refresh(Id id)
{
    runAction(m_ctx.db, m_ctx.desktop, [this, id] {
        load();
        // With id 0 the current row is left to load; any other id is then passed to selectId.
        if (id != 0)
            selectId(id);
    });
}

void PickListDialog::cancelClicked()
{
    m_chosen = false;
    reject();
}

void PickListDialog::gridDoubleClicked()
{
    // In Select mode a double-click confirms the row; in any other mode it opens the row for
    // editing.
    if (m_mode == Select)
        okClicked();
    else
        editRecord();
}

std::optional<Id> PickListDialog::addPending(const std::function<Id()> &insert,
                                             const std::function<bool(Id)> &edit)
{
    Id id = 0;
    bool added = false;
    // added turns true only after keep and commit, so a refused edit, or an action that stops
    // before that point, yields no id.
    runAction(m_ctx.db, m_ctx.desktop, [&] {
        CardScope scope(m_ctx.db);
        id = insert();
        if (!edit(id)) {
            scope.cancel();
            return;
        }
        scope.keep();
        m_ctx.db.commit();
        added = true;
    });
    if (!added)
        return std::nullopt;
    return id;
}

void PickListDialog::deleteCurrent(const QString &table, const std::function<bool(Id)> &inUse)
{
    const Id id = currentId();
    // Nothing happens on an empty list or on a row with id 0.
    if (rowCount() == 0 || id == 0)
        return;
    bool used = false;
    // If the in-use check does not complete inside runAction, the delete is abandoned here without
    // a further message.
    if (!runAction(m_ctx.db, m_ctx.desktop, [&] { used = inUse(id); }))
        return;
    if (used) {
        m_ctx.desktop.warn({QStringLiteral("Удаление невозможно, есть ссылки на данную запись")});
        return;
    }
    if (!m_ctx.desktop.askDestructive({QStringLiteral("Удалить запись")}))
        return;
    runAction(m_ctx.db, m_ctx.desktop, [&] {
        m_ctx.db.exec(QStringLiteral("delete from ") + table + QStringLiteral(" where id=") + sqlId(id));
        m_ctx.db.commit();
    });
    refresh(0);
}
