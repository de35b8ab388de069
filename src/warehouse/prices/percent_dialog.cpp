/*
 * Asks for a percentage of price change and how the new prices are rounded. ask() resets the
 * dialog, shows how many items the change covers and runs the dialog through m_runDialog. It reads
 * the answer only when confirm(), the "Ok !" handler, has set m_confirmed; when confirm() refuses
 * the text, the dialog stays open with an error line.
 */
#include "warehouse/prices/percent_dialog.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

PercentDialog::PercentDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("PercentDialog"));
    setWindowTitle(QStringLiteral("Изменить цены на %"));
    // Modal by default; setDialogRunner replaces this so a test can call confirm() or reject()
    // without a window.
    m_runDialog = [](PercentDialog &dialog) { dialog.exec(); };
    m_caption = new QLabel(this);
    m_percent = new QLineEdit(this);
    m_percent->setObjectName(QStringLiteral("Percent"));
    m_percent->setAlignment(Qt::AlignRight);
    // The validator takes an optional minus, up to six digits and an optional comma or point with
    // up to two decimals. Partial texts such as "-" or "12," pass, so confirm() has the final say.
    m_percent->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("^-?\\d{0,6}([.,]\\d{0,2})?$")), m_percent));
    m_rounding = new QComboBox(this);
    m_rounding->setObjectName(QStringLiteral("Rounding"));
    m_rounding->addItems({QStringLiteral("Округлять до копеек"), QStringLiteral("Округлять до рублей")});
    m_error = new QLabel(this);
    m_error->setStyleSheet(QStringLiteral("color: red"));
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Изменение цены, %"), m_percent);
    form->addRow(QStringLiteral("Новая цена"), m_rounding);
    auto *ok = new QPushButton(QStringLiteral("Ok !"), this);
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Отмена"), this);
    connect(ok, &QPushButton::clicked, this, [this] { confirm(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_caption);
    layout->addLayout(form);
    layout->addWidget(m_error);
    layout->addLayout(buttons);
}

std::optional<PercentDialog::Answer> PercentDialog::ask(int count)
{
    // Reset on each call so an earlier confirmation or error never carries over into this one.
    m_confirmed = false;
    m_error->clear();
    m_caption->setText(QStringLiteral("Товаров/услуг в списке: %1").arg(count));
    m_percent->setFocus();
    m_runDialog(*this);
    if (!m_confirmed)
        return std::nullopt;
    // The dereference relies on confirm() having parsed this same text before it set m_confirmed.
    // Index 1 of the combo is rounding to rubles; any other index gives kopecks.
    return Answer{*Money::parse(m_percent->text()),
                  m_rounding->currentIndex() == 1 ? prices::Rounding::Rubles : prices::Rounding::Kopecks};
}

bool PercentDialog::confirm()
{
    const std::optional<Money> percent = Money::parse(m_percent->text());
    // A blank text is refused whatever Money::parse answers for it.
    if (!percent || m_percent->text().trimmed().isEmpty()) {
        m_error->setText(QStringLiteral("Укажите процент изменения цены"));
        m_percent->setFocus();
        return false;
    }
    m_confirmed = true;
    accept();
    return true;
}
