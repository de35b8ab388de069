/*
 * Number-entry dialog with three caller-set captions around a single field. confirm() accepts only
 * text that NumberDialog::acceptable allows and records the outcome in m_confirmed, which the
 * caller reads after exec. The value is parsed from the field text on each read, as Money by
 * amount() and as a double by value().
 */
#include "widgets/captioned_number_dialog.h"

#include "widgets/number_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CaptionedNumberDialog::CaptionedNumberDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TForm605"));
    setWindowTitle(QStringLiteral("Ввод числа"));
    const auto label = [this](const char *name) {
        auto *l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(name));
        l->setWordWrap(true);
        return l;
    };
    m_caption1 = label("Label1");
    m_caption2 = label("Label2");
    m_caption3 = label("Label3");
    m_field = new QLineEdit(this);
    m_field->setObjectName(QStringLiteral("JvCalcEdit1"));
    // Input rules for the field come from NumberDialog, the same class whose check confirm() uses.
    NumberDialog::setNumberInput(m_field);

    auto *ok = new QPushButton(QStringLiteral("Ok !"), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &CaptionedNumberDialog::confirm);
    auto *cancel = new QPushButton(QStringLiteral("Отмена"), this);
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &CaptionedNumberDialog::reject);

    auto *valueRow = new QHBoxLayout;
    valueRow->addWidget(m_caption3);
    valueRow->addWidget(m_field);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_caption1);
    layout->addWidget(m_caption2);
    layout->addLayout(valueRow);
    layout->addLayout(buttons);
    setMinimumWidth(360);
    // Starts at 0 so value() has a number even when the caller sets none.
    setValue(0);
}

void CaptionedNumberDialog::setValue(double value)
{
    m_field->setText(NumberDialog::numberText(value));
}

double CaptionedNumberDialog::value() const
{
    // Text that Money::parse rejects reads as 0, so amount() is the way to tell 0 from no number.
    return amount().value_or(Money()).toDouble();
}

std::optional<Money> CaptionedNumberDialog::amount() const
{
    return Money::parse(m_field->text());
}

void CaptionedNumberDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_field->setFocus();
    // Selecting all lets typing replace the preset value.
    m_field->selectAll();
}

bool CaptionedNumberDialog::confirm()
{
    // Refused text keeps the dialog open with the focus back in the field and m_confirmed
    // unchanged.
    if (!NumberDialog::acceptable(m_field->text())) {
        m_field->setFocus();
        return false;
    }
    m_confirmed = true;
    accept();
    return true;
}

void CaptionedNumberDialog::reject()
{
    // Cleared on cancel so a dialog reused after an earlier Ok reads as not confirmed.
    m_confirmed = false;
    QDialog::reject();
}
