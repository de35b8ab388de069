/*
 * Shows the cen directory sorted by name. run loads the list inside an action, keeping the current
 * row, and then shows the dialog through m_run. Add and edit go through ValueNameEditor, and
 * runEditor then reloads the list on the written row, or on the previous row when the editor was
 * given up. Delete first checks for issues, asks for confirmation, and then removes and commits in
 * one action, in which remove checks again under the row's lock.
 */
#include "personnel/values/value_directory.h"

#include "common/action.h"
#include "common/list_grid.h"
#include "common/rows_model.h"
#include "common/screen_registry.h"
#include "personnel/values/material_values.h"
#include "personnel/values/value_name_editor.h"
#include "platform/desktop.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QVBoxLayout>

ValueDirectory::ValueDirectory(AppContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("TForm25"));
    setWindowTitle(QStringLiteral("Материальные ценности"));
    m_editor = new ValueNameEditor(ctx, this);
    setupWidgets();
    resize(560, 520);
}

void ValueDirectory::setupWidgets()
{
    m_grid =
        new ListGrid(new RowsModel({QStringLiteral("Наименование ")}, {QStringLiteral("name")}, this), this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->horizontalHeader()->setStretchLastSection(true);
    // A double-click edits the current row. editRecord ignores it when the list is empty.
    connect(m_grid, &QTableView::doubleClicked, this, &ValueDirectory::editRecord);

    auto *buttons = new QHBoxLayout;
    const auto button = [&](const QString &text, const QString &hint, void (ValueDirectory::*action)()) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(text);
        b->setToolTip(hint);
        // With auto-default off, Enter does not press these buttons.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, action);
        buttons->addWidget(b);
    };
    button(QStringLiteral("Добавить"), QStringLiteral("Добавить запись"), &ValueDirectory::addRecord);
    button(QStringLiteral("Изменить"), QStringLiteral("Редактировать запись"), &ValueDirectory::editRecord);
    button(QStringLiteral("Удалить"), QStringLiteral("Удалить запись"), &ValueDirectory::deleteRecord);
    buttons->addStretch();
    auto *exit = new QPushButton(QStringLiteral("Выход"), this);
    exit->setObjectName(QStringLiteral("Выход"));
    exit->setAutoDefault(false);
    connect(exit, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(exit);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(m_grid);
}

void ValueDirectory::run()
{
    // The list is reread on every run, keeping whichever row was current.
    runAction(m_ctx.db, m_ctx.desktop, [this] { load(m_grid->currentId()); });
    m_run(*this);
}

void ValueDirectory::load(Id keep)
{
    m_grid->setRows(material_values::directory(m_ctx.db), keep);
}

void ValueDirectory::runEditor(Id keep)
{
    const bool saved = m_run(*m_editor) == QDialog::Accepted;
    // After a confirmed editor, the list keeps the row the editor wrote, new or renamed; otherwise
    // it keeps the row current before.
    runAction(m_ctx.db, m_ctx.desktop, [this, saved, keep] { load(saved ? m_editor->id() : keep); });
}

void ValueDirectory::addRecord()
{
    if (!m_ctx.desktop.ask({QStringLiteral("Добавить новую материальную ценность")}))
        return;
    m_editor->startNew();
    // The current row is passed as keep, so cancelling a new entry returns the list to it.
    runEditor(m_grid->currentId());
}

void ValueDirectory::editRecord()
{
    if (m_grid->rowCount() == 0)
        return;
    const Id id = m_grid->currentId();
    // The editor opens only when reading the name succeeded.
    if (runAction(m_ctx.db, m_ctx.desktop, [this, id] { m_editor->load(id); }))
        runEditor(id);
}

void ValueDirectory::deleteRecord()
{
    if (m_grid->rowCount() == 0)
        return;
    const Id id = m_grid->currentId();
    bool issued = false;
    if (!runAction(m_ctx.db, m_ctx.desktop, [&] { issued = material_values::isIssued(m_ctx.db, id); }))
        return;
    // A value that is still issued is refused straight away, without asking.
    QString refused = issued ? material_values::kReferencedRefusal : QString();
    if (refused.isEmpty() && !m_ctx.desktop.askDestructive({QStringLiteral("Удалить запись ?")}))
        return;
    if (refused.isEmpty()) {
        // Looked at again in the step that deletes, under the row's lock: an
        // issue may have been made on another desk since the question.
        runAction(m_ctx.db, m_ctx.desktop, [&] {
            refused = material_values::remove(m_ctx.db, id);
            // The commit runs in the same action even when remove refused, which ends the
            // transaction and with it the lock.
            m_ctx.db.commit();
            // After a delete the list keeps no row; after a refusal it stays on the value.
            load(refused.isEmpty() ? 0 : id);
        });
    }
    // This shows either the first refusal or the one from remove, which is kGone or
    // kReferencedRefusal.
    if (!refused.isEmpty())
        m_ctx.desktop.error({refused});
}
