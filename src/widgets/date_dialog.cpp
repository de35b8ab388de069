/*
 * Date-entry dialog that starts at today. confirm() accepts a date no earlier than earliestDate()
 * and sets m_confirmed, while reject() clears it, so a caller runs it modally and then reads
 * confirmed() and date().
 */
#include "widgets/date_dialog.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

DateDialog::DateDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TForm602"));
    setWindowTitle(QStringLiteral("Ввод даты"));
    m_caption = new QLabel(QStringLiteral("Дата операции"), this);
    m_caption->setObjectName(QStringLiteral("Label1"));
    m_field = new QDateEdit(this);
    m_field->setObjectName(QStringLiteral("JvDateEdit1"));
    m_field->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    m_field->setCalendarPopup(true);
    // Earlier dates stay typeable so that they can be refused with the focus kept.
    m_field->setMinimumDate(QDate(1900, 1, 1));
    // Defaults to today; setDate overrides it before showing.
    m_field->setDate(QDate::currentDate());

    auto *ok = new QPushButton(QStringLiteral("Ok !"), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &DateDialog::confirm);
    auto *cancel = new QPushButton(QStringLiteral("Отмена"), this);
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &DateDialog::reject);

    auto *dateRow = new QHBoxLayout;
    dateRow->addWidget(m_caption);
    dateRow->addWidget(m_field);
    dateRow->addStretch();
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(dateRow);
    layout->addLayout(buttons);
    setMinimumWidth(300);
}

void DateDialog::setDate(const QDate &date)
{
    m_field->setDate(date);
}

QDate DateDialog::date() const
{
    return m_field->date();
}

bool DateDialog::confirm()
{
    // A date before earliestDate() is refused: the dialog stays open with the focus on the field,
    // m_confirmed is left as it was, and confirm returns false.
    if (date() < earliestDate()) {
        m_field->setFocus();
        return false;
    }
    m_confirmed = true;
    accept();
    return true;
}

void DateDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Focus goes to the field so the date can be typed at once.
    m_field->setFocus();
}

void DateDialog::reject()
{
    // Cleared on cancel so a dialog reused after an earlier Ok reads as not confirmed.
    m_confirmed = false;
    QDialog::reject();
}
