/*
 * Edits the dates and the returned flag of one issue. load reads the issue into m_issue, sets the
 * title and the fields, and resets the result. okClicked checks the input, writes through
 * material_values::saveIssue in one action and accepts only when the write was stored. m_issue
 * keeps the row as read, so its id, kart and cen go back to the database unchanged.
 */
#include "personnel/values/issue_editor.h"

#include "common/action.h"
#include "common/screen_registry.h"
#include "personnel/employees/card_fields.h"
#include "platform/desktop.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>

namespace {

// The title used when load is given a blank caption.
const QString kTitle = QStringLiteral("Выдача материальных ценностей");

} // namespace

IssueEditor::IssueEditor(AppContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("TForm33"));
    setWindowTitle(kTitle);
    m_datvyd = card_fields::dateEdit(QStringLiteral("datvyd"), this);
    m_datsdal = card_fields::dateEdit(QStringLiteral("datsdal"), this);
    m_tclose = new QCheckBox(QStringLiteral("Сдано"), this);
    m_tclose->setObjectName(QStringLiteral("tclose"));
    auto *form = new QFormLayout(this);
    form->addRow(QStringLiteral("Дата выдачи"), m_datvyd);
    form->addRow(QStringLiteral("Дата сдачи"), m_datsdal);
    form->addRow(QString(), m_tclose);
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("Ok !"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
    // "Ok !" goes to okClicked instead of accept, so the dialog closes only after a successful
    // write.
    connect(buttons, &QDialogButtonBox::accepted, this, &IssueEditor::okClicked);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
    resize(380, 0);
}

void IssueEditor::load(Id id, const QString &caption)
{
    m_issue = material_values::readIssue(m_ctx.db, id);
    // A caption that is blank or only spaces falls back to kTitle.
    setWindowTitle(caption.trimmed().isEmpty() ? kTitle : caption.trimmed());
    card_fields::setDate(m_datvyd, m_issue.datvyd);
    card_fields::setDate(m_datsdal, m_issue.datsdal);
    m_tclose->setChecked(m_issue.returned);
    // Clearing an earlier Accepted makes a dialog that is closed any other way report rejection.
    setResult(Rejected);
    m_datvyd->setFocus();
}

void IssueEditor::okClicked()
{
    // Returned without a return date: the field takes the focus, nothing is written.
    if (m_tclose->isChecked() && !card_fields::requireDate(m_datsdal))
        return;
    material_values::Issue changed = m_issue;
    changed.datvyd = card_fields::date(m_datvyd);
    changed.datsdal = card_fields::date(m_datsdal);
    // The check runs only when both dates are set. An issue on 10.03 returned on 05.03 is refused,
    // while either date left blank passes.
    if (changed.datvyd.isValid() && changed.datsdal.isValid() && changed.datsdal < changed.datvyd) {
        m_ctx.desktop.warn({QStringLiteral("Дата сдачи раньше даты выдачи")});
        m_datsdal->setFocus();
        return;
    }
    changed.returned = m_tclose->isChecked();
    QString refusal;
    if (!runAction(m_ctx.db, m_ctx.desktop,
                   [this, &changed, &refusal] { refusal = material_values::saveIssue(m_ctx.db, changed); }))
        return;
    if (!refusal.isEmpty()) {
        m_ctx.desktop.warn({refusal});
        // The refusal comes from reopening an issue while another issue of the same value is still
        // open, so the focus goes to the flag that caused it.
        m_tclose->setFocus();
        return;
    }
    // m_issue changes only after a stored write, so a later Ok starts from what was saved.
    m_issue = changed;
    accept();
}
