/*
 * Asks for one number in a dialog with three wrapped caption labels above a numeric field, and
 * records whether it was confirmed. The field's input rules, text formatting and acceptance test
 * all come from VvodCislo's static helpers, and amount() parses the text as Money.
 */
#include "shell/vvodcislo2.h"

#include "shell/vvod_cislo.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

VvodCislo2::VvodCislo2(QWidget *parent) : QDialog(parent)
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
    VvodCislo::setNumberInput(m_field);

    auto *ok = new QPushButton(QStringLiteral("Ok !"), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &VvodCislo2::confirm);
    auto *cancel = new QPushButton(QStringLiteral("Отмена"), this);
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &VvodCislo2::reject);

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
    // The field starts with the text VvodCislo gives for 0.
    setValue(0);
}

void VvodCislo2::setValue(double value)
{
    m_field->setText(VvodCislo::numberText(value));
}

double VvodCislo2::value() const
{
    // Text that Money::parse rejects yields the value of a default-constructed Money.
    return amount().value_or(Money()).toDouble();
}

std::optional<Money> VvodCislo2::amount() const
{
    return Money::parse(m_field->text());
}

void VvodCislo2::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_field->setFocus();
    // The text is selected on show, so typing replaces the previous value.
    m_field->selectAll();
}

bool VvodCislo2::confirm()
{
    // Unacceptable text keeps the dialog open with focus on the field and m_confirmed untouched.
    if (!VvodCislo::acceptable(m_field->text())) {
        m_field->setFocus();
        return false;
    }
    m_confirmed = true;
    accept();
    return true;
}

void VvodCislo2::reject()
{
    // Escape and closing the window also end here, so m_confirmed is false after any cancel.
    m_confirmed = false;
    QDialog::reject();
}
