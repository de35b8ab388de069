/*
 * Edits the passport fields stored on an employee's kart row. load reads the row into the document
 * kind, series, number, issuer and issue date. okClicked checks that the texts fit Win1251 and
 * writes all of them back in one update, closing the dialog only when runAction succeeds. The kind
 * combo maps to koddoc: item 0 is "21" and item 1 is "1".
 */
#include "personnel/employees/passport_dialog.h"

#include "common/action.h"
#include "common/record_fields.h"
#include "common/screen_registry.h"
#include "common/sql_literals.h"
#include "personnel/employees/card_fields.h"
#include "platform/db.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>

PassportDialog::PassportDialog(AppContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("TForm6"));
    setWindowTitle(QStringLiteral("Паспортные данные"));
    m_kind = new QComboBox(this);
    m_kind->addItems({QStringLiteral("Паспорт РФ"), QStringLiteral("Паспорт иностранный")});
    m_ser = card_fields::textEdit(QStringLiteral("ser1"), 10, this);
    m_pass = card_fields::textEdit(QStringLiteral("pass"), 20, this);
    m_vydan = card_fields::textEdit(QStringLiteral("vydan"), 200, this);
    m_datvyd = card_fields::dateEdit(QStringLiteral("datvyd"), this);
    auto *form = new QFormLayout(this);
    form->addRow(m_kind);
    form->addRow(QStringLiteral("Серия"), m_ser);
    form->addRow(QStringLiteral("Номер"), m_pass);
    form->addRow(QStringLiteral("Выдан кем"), m_vydan);
    form->addRow(QStringLiteral("Выдан когда"), m_datvyd);
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("Ok !"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
    // accepted goes to okClicked rather than accept, so the dialog closes only after a successful
    // save.
    connect(buttons, &QDialogButtonBox::accepted, this, &PassportDialog::okClicked);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
    resize(460, 0);
}

void PassportDialog::load(Id kart)
{
    m_id = kart;
    const QSqlRecord row =
        m_ctx.db.query(QStringLiteral("select * from kart where id=") + sqlId(kart)).value(0);
    const QString kind = fields::text(row, "koddoc");
    // An empty koddoc or "21" selects the first item; any other code selects the foreign passport
    // and is saved back as "1".
    m_kind->setCurrentIndex(kind.isEmpty() || kind == QStringLiteral("21") ? 0 : 1);
    m_ser->setText(fields::text(row, "ser1"));
    m_pass->setText(fields::text(row, "pass"));
    m_vydan->setText(fields::text(row, "vydan"));
    card_fields::setDate(m_datvyd, fields::date(row, "datvyd"));
    // Makes a run closed without Ok report Rejected whatever the previous run returned.
    setResult(Rejected);
}

void PassportDialog::okClicked()
{
    // If any of the three texts fails the check, nothing is written and the dialog stays open.
    if (!card_fields::fitWin1251(m_ctx.desktop, {m_ser, m_pass, m_vydan}))
        return;
    if (runAction(m_ctx.db, m_ctx.desktop, [this] {
            m_ctx.db.exec(QStringLiteral("update kart set ser1=") + sqlText(m_ser->text()) +
                          QStringLiteral(",datvyd=") + sqlDate(card_fields::date(m_datvyd)) +
                          QStringLiteral(",pass=") + sqlText(m_pass->text()) + QStringLiteral(",vydan=") +
                          sqlText(m_vydan->text()) + QStringLiteral(",koddoc=") +
                          sqlText(m_kind->currentIndex() == 0 ? QStringLiteral("21") : QStringLiteral("1")) +
                          QStringLiteral(" where id=") + sqlId(m_id));
        }))
        accept();
}
