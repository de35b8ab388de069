/*
 * Shows and stores where the payroll program's tables are, and runs one payroll exchange operation
 * when opened without a screen. The typed folder text is kept as written in m_folderText and
 * dbdir.txt, and is turned into a local path through folder() each time it is used. The "sinchron"
 * registry entry calls run, which picks between the modal folder dialog and runOperation by
 * pick.mode. runOperation builds one Exchange, runs the chosen operation and finish inside
 * runAction, then shows the collected messages.
 */
#include "personnel/payroll/payroll_folder_dialog.h"

#include "common/action.h"
#include "common/lazy_screen.h"
#include "common/record_fields.h"
#include "common/session.h"
#include "common/sql_literals.h"
#include "personnel/payroll/payroll_exchange.h"
#include "personnel/payroll/payroll_folder.h"
#include "personnel/payroll/reconciliation_report.h"
#include "platform/db.h"
#include "platform/desktop.h"
#include "widgets/progress_window.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

PayrollFolderDialog::PayrollFolderDialog(AppContext &ctx, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_edit(new QLineEdit(this)),
      m_save(new QPushButton(QStringLiteral("Сохранить"), this)), m_wait(new ProgressWindow(this))
{
    // The object names give tests and the registry stable handles for the dialog and its widgets.
    setObjectName(QStringLiteral("TForm41"));
    setWindowTitle(QStringLiteral("Синхронизация с базой TEVO Заработная плата и Кадры"));
    m_folderText = payroll::readDbDir(m_ctx.session.WorkDir);
    m_edit->setObjectName(QStringLiteral("folderEdit"));
    m_edit->setMinimumWidth(420);
    auto *browse = new QPushButton(QStringLiteral("..."), this);
    browse->setObjectName(QStringLiteral("browseButton"));
    browse->setFixedWidth(32);
    browse->setAutoDefault(false);
    m_save->setObjectName(QStringLiteral("Сохранить"));
    auto *layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Директория (путь к ИБ)"), this), 0, 0, 1, 2);
    layout->addWidget(m_edit, 1, 0);
    layout->addWidget(browse, 1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_save);
    layout->addLayout(buttons, 2, 0, 1, 2);
    connect(browse, &QPushButton::clicked, this, [this] {
        // The chooser opens at the local form of the stored folder, not at the edit's current
        // text.
        const QString chosen = m_ctx.desktop.chooseFolder(QStringLiteral("Директория (путь к ИБ)"), folder());
        if (!chosen.isEmpty())
            m_edit->setText(chosen);
    });
    connect(m_save, &QPushButton::clicked, this, &PayrollFolderDialog::save);
    // run shows the dialog modally through this hook.
    m_runDialog = [](PayrollFolderDialog &dialog) { dialog.exec(); };
}

void PayrollFolderDialog::registerIn(AppContext &ctx, QWidget *parent)
{
    registerLazily<PayrollFolderDialog>(ctx, parent, QStringLiteral("sinchron"),
                                        [](PayrollFolderDialog &dialog, Pick &pick) { dialog.run(pick); });
}

QString PayrollFolderDialog::folder() const
{
    return payroll::localFolder(m_folderText, m_ctx.session.WorkDir);
}

void PayrollFolderDialog::run(Pick &pick)
{
    // Any mode but FolderDialog runs an operation with no window, and pick.chosen tells whether it
    // completed.
    if (pick.mode != payroll::FolderDialog) {
        pick.chosen = runOperation(pick);
        return;
    }
    // The edit is refilled from the stored text, so an unsaved edit from an earlier opening is
    // discarded.
    m_edit->setText(m_folderText);
    m_runDialog(*this);
    pick.chosen = result() == QDialog::Accepted;
}

bool PayrollFolderDialog::save()
{
    const QString text = m_edit->text().trimmed();
    // The check uses the local path, but the stored text stays as typed, so a Windows path such as
    // "C:\ZP\DATA" still works for the Windows programs reading dbdir.txt.
    if (!payroll::isUsable(payroll::localFolder(text, m_ctx.session.WorkDir))) {
        m_ctx.desktop.error({QStringLiteral("По указанному пути база не обнаружена"), text});
        return false;
    }
    m_folderText = text;
    payroll::writeDbDir(m_ctx.session.WorkDir, text);
    accept();
    return true;
}

bool PayrollFolderDialog::runOperation(const Pick &pick)
{
    if (pick.mode == payroll::Reconciliation)
        return payroll::showReconciliation(m_ctx.db, m_ctx.desktop, m_ctx.session.WorkDir, folder());
    payroll::Exchange exchange(m_ctx.db, folder());
    // pick.kind holds year * 100 + month, so 202403 gives month 3 and year 2024.
    const int month = int(pick.kind % 100);
    const int year = int(pick.kind / 100);
    bool done = false;
    const bool transfer = pick.mode == payroll::Accruals || pick.mode == payroll::Payments;
    // Only the two transfers show the progress window.
    if (transfer)
        m_wait->begin();
    runAction(m_ctx.db, m_ctx.desktop, [&] {
        switch (pick.mode) {
        case payroll::Divisions:
            done = exchange.transferDivisions();
            break;
        case payroll::Accruals:
            done = exchange.transferAccruals(month, year);
            break;
        case payroll::Payments:
            done = exchange.transferPayments(month, year);
            break;
        case payroll::NewCard: {
            const DbRows rows =
                m_ctx.db.query(QStringLiteral("select * from kart where id=") + sqlId(pick.currentId));
            // With no such employee row, no card is made and done stays false.
            if (rows.isEmpty())
                break;
            const QSqlRecord &r = rows.first();
            done = exchange.newCard(fields::text(r, "fam"), fields::text(r, "im"), fields::text(r, "ot"),
                                    fields::date(r, "birthday"), pick.currentId, true);
            break;
        }
        case payroll::CardAndService:
            done = exchange.updateCard(pick.currentId);
            // updateService is called first in the expression, so it runs even when updateCard
            // failed, and done needs both to succeed.
            done = exchange.updateService(pick.currentId) && done;
            break;
        case payroll::ContractRemoval:
            exchange.removeContract(pick.currentId);
            // removeContract returns nothing, so success means it raised no warning.
            done = exchange.outcome().warnings.isEmpty();
            break;
        default:
            break;
        }
        // finish runs inside the action, so the index notice is ready once it returns.
        exchange.finish();
    });
    if (transfer)
        m_wait->end();
    const payroll::Outcome &outcome = exchange.outcome();
    // Messages appear after the work ends: warnings first, then the index notice, then the infos.
    for (const QStringList &warning : outcome.warnings)
        m_ctx.desktop.warn(warning);
    if (!outcome.indexNotice.isEmpty())
        m_ctx.desktop.warn(outcome.indexNotice);
    for (const QString &info : outcome.infos)
        m_ctx.desktop.info({info});
    return done;
}
