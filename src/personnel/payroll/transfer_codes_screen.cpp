/*
 * Dialog for editing the ten transfer codes. run renews the database, loads the codes into the
 * edits and hands the dialog to m_runDialog, which by default runs it modally. "Ok !" calls save:
 * it gathers the edits and lets saveTransferCodes check and write them inside runAction. The
 * dialog is accepted only when the action ran and returned no refusal, and run reports whether it
 * ended accepted.
 */
#include "personnel/payroll/transfer_codes_screen.h"

#include "common/action.h"
#include "common/lazy_screen.h"
#include "personnel/payroll/transfer_codes.h"
#include "platform/desktop.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Object names of the edits, index for index with transferCodeCaption: kod1..kod6, then
// vkod1..vkod4.
const char *const kColumns[10] = {"kod1", "kod2",  "kod3",  "kod4",  "kod5",
                                  "kod6", "vkod1", "vkod2", "vkod3", "vkod4"};

} // namespace

TransferCodesScreen::TransferCodesScreen(AppContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("TForm42"));
    setWindowTitle(QStringLiteral("Коды начислений в программе TEVO Заработная плата и Кадры"));
    auto *accruals = new QGroupBox(QStringLiteral("Начисления"), this);
    auto *payments = new QGroupBox(QStringLiteral("Выплаты"), this);
    auto *accrualForm = new QFormLayout(accruals);
    auto *paymentForm = new QFormLayout(payments);
    // Edits 0..5 go into the "Начисления" group and 6..9 into "Выплаты". load and save rely on
    // these same indexes.
    for (int i = 0; i < 10; ++i) {
        m_edits[i] = new QLineEdit(this);
        m_edits[i]->setObjectName(QLatin1String(kColumns[i]));
        // The limit matches kCodeWidth in saveTransferCodes. The saved text is still checked
        // there, because it is Money's text and not the typed one.
        m_edits[i]->setMaxLength(10);
        m_edits[i]->setAlignment(Qt::AlignRight);
        (i < 6 ? accrualForm : paymentForm)->addRow(payroll::transferCodeCaption(i), m_edits[i]);
    }
    auto *ok = new QPushButton(QStringLiteral("Ok !"), this);
    ok->setObjectName(QStringLiteral("Ok !"));
    auto *cancel = new QPushButton(QStringLiteral("Отмена"), this);
    cancel->setObjectName(QStringLiteral("Отмена"));
    cancel->setAutoDefault(false);
    auto *groups = new QHBoxLayout;
    groups->addWidget(accruals);
    groups->addWidget(payments, 0, Qt::AlignTop);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(groups);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &TransferCodesScreen::save);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // This default runner is replaced through setDialogRunner, so the screen can run without a
    // window.
    m_runDialog = [](TransferCodesScreen &screen) { screen.exec(); };
}

void TransferCodesScreen::registerIn(AppContext &ctx, QWidget *parent)
{
    // Registered under "kodperenos". The pick's chosen flag receives run's answer, true only when
    // the codes were saved.
    registerLazily<TransferCodesScreen>(
        ctx, parent, QStringLiteral("kodperenos"),
        [](TransferCodesScreen &screen, Pick &pick) { pick.chosen = screen.run(); });
}

void TransferCodesScreen::load()
{
    const payroll::TransferCodes codes = payroll::readTransferCodes(m_ctx.db);
    for (int i = 0; i < 6; ++i)
        m_edits[i]->setText(codes.kod[i]);
    for (int i = 0; i < 4; ++i)
        m_edits[6 + i]->setText(codes.vkod[i]);
}

bool TransferCodesScreen::run()
{
    // The database is renewed before load reads config, so the edits show the current row.
    m_ctx.db.renew();
    load();
    m_runDialog(*this);
    // Accepted is reached only through save's accept(). When the dialog runs modally, "Отмена" or
    // closing it makes run answer false.
    return result() == QDialog::Accepted;
}

bool TransferCodesScreen::save()
{
    payroll::TransferCodes codes;
    for (int i = 0; i < 6; ++i)
        codes.kod[i] = m_edits[i]->text();
    for (int i = 0; i < 4; ++i)
        codes.vkod[i] = m_edits[6 + i]->text();
    QString refusal;
    const bool ran =
        runAction(m_ctx.db, m_ctx.desktop, [&] { refusal = payroll::saveTransferCodes(m_ctx.db, codes); });
    // When runAction reports that the action did not run, the dialog stays open and nothing is
    // accepted.
    if (!ran)
        return false;
    // A refusal is shown as a warning and the dialog stays open, so the field can be corrected.
    if (!refusal.isEmpty()) {
        m_ctx.desktop.warn({refusal});
        return false;
    }
    accept();
    return true;
}
