/*
 * Edits the name of one directory value. startNew prepares a new row with m_id 0, and load reads
 * an existing name. okClicked checks the text with nameProblem, then adds or renames and commits
 * in one action, and keeps the written id in m_id for ValueDirectory to reselect.
 */
#include "personnel/values/value_name_editor.h"

#include "common/action.h"
#include "common/screen_registry.h"
#include "personnel/values/material_values.h"
#include "platform/desktop.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

ValueNameEditor::ValueNameEditor(AppContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("TForm26"));
    setWindowTitle(QStringLiteral("Материальные ценности"));
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("name"));
    // The same limit as kNameLength. The check on the trimmed text still runs on Ok.
    m_name->setMaxLength(100);
    m_name->setMinimumWidth(440);
    auto *ok = new QPushButton(QStringLiteral("Ok !"), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &ValueNameEditor::okClicked);
    auto *cancel = new QPushButton(QStringLiteral("Отменить"), this);
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Наименование"), this));
    layout->addWidget(m_name);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void ValueNameEditor::startNew()
{
    m_id = 0;
    m_name->clear();
    // Resetting the result makes each opening report only its own outcome.
    setResult(Rejected);
    m_name->setFocus();
}

void ValueNameEditor::load(Id id)
{
    // The name is read before m_id is set, so a failed read leaves m_id as it was.
    m_name->setText(material_values::nameOf(m_ctx.db, id));
    m_id = id;
    setResult(Rejected);
    m_name->selectAll();
    m_name->setFocus();
}

void ValueNameEditor::okClicked()
{
    if (const QString problem = material_values::nameProblem(m_name->text()); !problem.isEmpty()) {
        m_ctx.desktop.warn({problem});
        m_name->setFocus();
        return;
    }
    QString refusal;
    // A local copy, so m_id changes only after the action has succeeded.
    Id written = m_id;
    const bool done = runAction(m_ctx.db, m_ctx.desktop, [this, &refusal, &written] {
        // An id of 0 means a new row, so the name is inserted instead of renamed.
        if (written == 0)
            written = material_values::add(m_ctx.db, m_name->text());
        else
            refusal = material_values::rename(m_ctx.db, written, m_name->text());
        // The commit is made at once, so the write is visible to other desks without waiting for
        // the dialog to close.
        m_ctx.db.commit();
    });
    // The rename was refused because the row had been removed elsewhere. Rejecting makes the
    // directory reload on its previous row.
    if (!refusal.isEmpty()) {
        m_ctx.desktop.error({refusal});
        reject();
        return;
    }
    // When the action fails, the dialog stays open with the typed text, so Ok can be pressed
    // again.
    if (done) {
        m_id = written;
        accept();
    }
}
