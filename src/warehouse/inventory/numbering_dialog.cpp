/*
 * Edits the settings for the automatic numbering of inventory numbers: prefix, suffix and numeric
 * part. run() loads the stored values through inventory::readNumbering and then shows the dialog
 * through m_runDialog. "Ok !" closes it only when save() has validated, written and committed the
 * values. "Отмена" closes it only after the user confirms leaving.
 */
#include "warehouse/inventory/numbering_dialog.h"

#include "common/action.h"
#include "common/win1251.h"
#include "platform/desktop.h"
#include "warehouse/inventory/inventory.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

NumberingDialog::NumberingDialog(AppContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("TForm51"));
    setWindowTitle(QStringLiteral("Автонумерация инвентарных номеров "));
    // The default runner shows the dialog modally; it sits in a member so that run() can use
    // another runner.
    m_runDialog = [](NumberingDialog &dialog) { dialog.exec(); };
    m_prefix = new QLineEdit(this);
    m_prefix->setMaxLength(20);
    m_suffix = new QLineEdit(this);
    m_suffix->setMaxLength(20);
    m_number = new QLineEdit(this);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Префикс"), m_prefix);
    form->addRow(QStringLiteral("Суффикс"), m_suffix);
    form->addRow(QStringLiteral("Числовая часть "), m_number);
    auto *ok = new QPushButton(QStringLiteral("Ok !"), this);
    auto *cancelButton = new QPushButton(QStringLiteral("Отмена"), this);
    connect(ok, &QPushButton::clicked, this, [this] {
        if (save())
            accept();
    });
    connect(cancelButton, &QPushButton::clicked, this, [this] {
        if (cancel())
            reject();
    });
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancelButton);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
}

void NumberingDialog::run()
{
    load();
    m_runDialog(*this);
}

void NumberingDialog::load()
{
    inventory::Numbering n;
    runAction(m_ctx.db, m_ctx.desktop, [this, &n] { n = inventory::readNumbering(m_ctx.db); });
    m_prefix->setText(n.prefix);
    m_suffix->setText(n.suffix);
    m_number->setText(inventory::shortNumber(n.number));
}

bool NumberingDialog::save()
{
    // The prefix is checked before the suffix. The first field whose text win1251 rejects shows
    // the message and takes the focus, and the dialog stays open.
    for (QLineEdit *field : {m_prefix, m_suffix}) {
        const QString unfit = win1251::unfitMessage(field->text());
        if (!unfit.isEmpty()) {
            m_ctx.desktop.warn({unfit});
            field->setFocus();
            return false;
        }
    }
    const QString numberText = m_number->text().trimmed();
    const std::optional<Money> number =
        numberText.isEmpty() ? std::optional<Money>(Money()) : Money::parse(numberText);
    if (!number) {
        m_ctx.desktop.warn({QStringLiteral("Числовая часть должна быть числом")});
        m_number->setFocus();
        return false;
    }
    // runAction's result decides whether the dialog accepts; on failure it stays open with the
    // values entered.
    return runAction(m_ctx.db, m_ctx.desktop, [this, &number] {
        inventory::writeNumbering(m_ctx.db,
                                  {m_prefix->text().trimmed(), m_suffix->text().trimmed(), *number});
        m_ctx.db.commit();
    });
}

bool NumberingDialog::cancel()
{
    if (!m_ctx.desktop.askDestructive(
            {QStringLiteral("Выйти без сохранения. Все изменения в карточке будут утеряны.")}))
        return false;
    // Nothing is pending here ("Ok !" writes and commits in one action), so
    // giving up touches no transaction: a caller's own work stays as it is.
    return true;
}
