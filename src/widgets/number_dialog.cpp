/*
 * Builds the number-entry dialog and checks its input. The field only takes text matching
 * amount_input's pattern, and confirm reads it through amount_input::read and adds the maximum
 * check. confirm then either shows a refusal under the field or accepts. Values are held as Money
 * and shown through numberText with the locale's decimal point.
 */
#include "widgets/number_dialog.h"

#include "common/amount_input.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

NumberDialog::NumberDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TForm541"));
    setWindowTitle(QStringLiteral("Ввод числа"));
    m_caption = new QLabel(this);
    m_caption->setObjectName(QStringLiteral("Label1"));
    m_caption->setWordWrap(true);
    m_caption2 = new QLabel(this);
    m_caption2->setObjectName(QStringLiteral("Label2"));
    m_caption2->setWordWrap(true);
    m_field = new QLineEdit(this);
    m_field->setObjectName(QStringLiteral("JvCalcEdit1"));
    setNumberInput(m_field);
    m_maxLabel = new QLabel(this);
    m_maxLabel->setObjectName(QStringLiteral("Label3"));
    m_refusal = new QLabel(this);
    m_refusal->setObjectName(QStringLiteral("refusal"));
    m_refusal->setStyleSheet(QStringLiteral("color: #b00000;"));
    m_refusal->setVisible(false);

    auto *ok = new QPushButton(QStringLiteral("Ok !"), this);
    // Ok is the default button, so Enter in the field runs confirm.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &NumberDialog::confirm);
    auto *cancel = new QPushButton(QStringLiteral("Отмена"), this);
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &NumberDialog::reject);

    auto *valueRow = new QHBoxLayout;
    valueRow->addWidget(m_field);
    valueRow->addWidget(m_maxLabel);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_caption);
    layout->addWidget(m_caption2);
    layout->addLayout(valueRow);
    layout->addWidget(m_refusal);
    layout->addLayout(buttons);
    setMinimumWidth(360);
    // Every new dialog starts at 1 until the caller sets another value.
    setValue(1);
}

void NumberDialog::setNumberInput(QLineEdit *field)
{
    // The pattern is compiled once, on the first call, and shared by every field set up
    // afterwards.
    static const QRegularExpression number(amount_input::pattern());
    field->setValidator(new QRegularExpressionValidator(number, field));
    field->setAlignment(Qt::AlignRight);
}

QString NumberDialog::numberText(Money value)
{
    // If shortText gives "12.5" and the locale's decimal point is a comma, the result is "12,5".
    return value.shortText().replace(QLatin1Char('.'), QLocale().decimalPoint());
}

QString NumberDialog::numberText(double value)
{
    return numberText(Money::fromDouble(value));
}

std::optional<Money> NumberDialog::acceptable(const QString &text)
{
    // Only the parsed value is returned; the reading's refusal text is dropped.
    return amount_input::read(text).value;
}

void NumberDialog::setMaximum(double maximum)
{
    // -1 means no limit: it clears the limit and the max= label instead of storing a maximum.
    if (maximum == -1) {
        m_maximum.reset();
        m_maxLabel->clear();
        return;
    }
    setMaximum(Money::fromDouble(maximum));
}

void NumberDialog::setMaximum(Money maximum)
{
    m_maximum = maximum;
    m_maxLabel->setText(QStringLiteral("max=") + numberText(maximum));
}

void NumberDialog::setValue(double value)
{
    m_field->setText(numberText(value));
}

std::optional<Money> NumberDialog::amount() const
{
    return Money::parse(m_field->text());
}

double NumberDialog::value() const
{
    // When the text is not a number, a default-constructed Money is converted instead.
    return amount().value_or(Money()).toDouble();
}

void NumberDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_field->setFocus();
    // Selecting the whole text lets the first keystroke replace the value.
    m_field->selectAll();
}

bool NumberDialog::confirm()
{
    const amount_input::Reading number = amount_input::read(m_field->text());
    QString refusal = number.refusal;
    // The limit is checked only when a number was read and a maximum is set, and only strictly
    // above it: with a maximum of 100, 100 passes and 100.01 is refused.
    if (number.value && m_maximum && *number.value > *m_maximum)
        refusal = QStringLiteral("Значение больше допустимого: ") + numberText(*m_maximum);
    if (!refusal.isEmpty()) {
        // Said in the dialog itself; the focus stays in the field.
        m_refusal->setText(refusal);
        m_refusal->setVisible(true);
        m_field->setFocus();
        return false;
    }
    m_refusal->setVisible(false);
    m_confirmed = true;
    accept();
    return true;
}

void NumberDialog::reject()
{
    m_confirmed = false;
    QDialog::reject();
}
