/*
 * A one-line text dialog. confirm() and reject() record the outcome in m_confirmed before closing,
 * so after a modal run the caller reads confirmed() and text(). Each showing focuses the field and
 * selects its text.
 */
#include "widgets/text_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TextDialog::TextDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TForm687"));
    setWindowTitle(QStringLiteral("Ввод строки"));
    m_caption = new QLabel(QStringLiteral("Примечание"), this);
    m_caption->setObjectName(QStringLiteral("Label1"));
    m_field = new QLineEdit(this);
    m_field->setObjectName(QStringLiteral("Edit1"));
    // The field accepts at most 255 characters.
    m_field->setMaxLength(255);

    auto *ok = new QPushButton(QStringLiteral("Ok !"), this);
    ok->setDefault(true);
    // "Ok !" goes through confirm() rather than accept() directly, so that the flag is set before
    // the dialog closes.
    connect(ok, &QPushButton::clicked, this, &TextDialog::confirm);
    auto *cancel = new QPushButton(QStringLiteral("Отмена"), this);
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &TextDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_caption);
    layout->addWidget(m_field);
    layout->addLayout(buttons);
    setMinimumWidth(420);
}

QString TextDialog::text() const
{
    return m_field->text();
}

void TextDialog::confirm()
{
    m_confirmed = true;
    accept();
}

void TextDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_field->setFocus();
    // Selecting the whole text means that typing replaces a value the caller filled in.
    m_field->selectAll();
}

void TextDialog::reject()
{
    // The flag is reset here so that a confirmation from an earlier run does not survive a later
    // cancel.
    m_confirmed = false;
    QDialog::reject();
}
