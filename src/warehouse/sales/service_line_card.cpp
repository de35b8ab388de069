/*
 * Shows one service sale line as editable price, VAT rate and quantity fields, with a read-only
 * date and a computed price with VAT, and saves them only through "Ok !". run resets the saved
 * flag, loads the line inside runAction through prepare, and then hands the card to m_runDialog.
 * okClicked checks the three fields in turn, refuses a zero quantity, writes through
 * sales::saveServiceLine and accepts. Every way of closing without saving goes through
 * cancelClicked's question. m_saved is the only result run reports, and only a successful
 * okClicked sets it.
 */
#include "warehouse/sales/service_line_card.h"

#include "common/action.h"
#include "common/lazy_screen.h"
#include "common/numtools.h"
#include "platform/desktop.h"
#include "warehouse/receipts/receipts.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {

const QString kPrice = QStringLiteral("Цена реализации (без НДС)");
const QString kVat = QStringLiteral("НДС, %");
const QString kQuantity = QStringLiteral("Количество");

// Only editable fields get right alignment and the amount validator, which the edit owns;
// read-only fields are left as plain text.
QLineEdit *field(const char *objectName, bool readOnly, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(objectName));
    edit->setReadOnly(readOnly);
    if (!readOnly) {
        edit->setAlignment(Qt::AlignRight);
        edit->setValidator(new QRegularExpressionValidator(receipts::amountPattern(), edit));
    }
    return edit;
}

} // namespace

ServiceLineCard::ServiceLineCard(AppContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("TForm67"));
    setWindowTitle(QStringLiteral("Продажа Услуга"));
    // Default runner shows the card modally; setDialogRunner swaps it so prepare and okClicked can
    // be driven without a window.
    m_runDialog = [](ServiceLineCard &card) { card.exec(); };
    setupFields();
}

void ServiceLineCard::registerIn(AppContext &ctx, QWidget *parent)
{
    // The pick's chosen is whether the card saved, and its id just echoes the line it was opened
    // on.
    registerLazily<ServiceLineCard>(ctx, parent, QStringLiteral("obrt2_uslug"),
                                    [](ServiceLineCard &screen, Pick &pick) {
                                        pick.chosen = screen.run(pick.currentId);
                                        pick.id = pick.currentId;
                                    });
}

void ServiceLineCard::setupFields()
{
    m_date = field("DateEdit1", true, this);
    m_price = field("CalcEdit1", false, this);
    m_vat = field("CalcEdit2", false, this);
    m_quantity = field("CalcEdit4", false, this);
    m_unit = new QLabel(QStringLiteral("шт."), this);
    m_priceWithVat = field("CalcEdit3", true, this);
    // field() skips alignment for read-only edits, so the computed amount is right-aligned here to
    // match the inputs.
    m_priceWithVat->setAlignment(Qt::AlignRight);
    // Leaving or confirming price or VAT recomputes the with-VAT amount; quantity does not affect
    // it.
    connect(m_price, &QLineEdit::editingFinished, this, &ServiceLineCard::showPriceWithVat);
    connect(m_vat, &QLineEdit::editingFinished, this, &ServiceLineCard::showPriceWithVat);
    connect(m_quantity, &QLineEdit::returnPressed, this, [this] { okClicked(); });

    auto *quantity = new QHBoxLayout;
    quantity->addWidget(m_quantity, 1);
    quantity->addWidget(m_unit);
    auto *fields = new QFormLayout;
    fields->addRow(QStringLiteral("Дата операции"), m_date);
    fields->addRow(kPrice, m_price);
    fields->addRow(kVat, m_vat);
    fields->addRow(kQuantity, quantity);
    fields->addRow(QStringLiteral("Цена реализации с НДС)"), m_priceWithVat);

    m_ok = new QPushButton(QStringLiteral("Ok !"), this);
    m_ok->setObjectName(QStringLiteral("BitBtn1"));
    // With auto-default off, no button reacts to Enter; Enter in the quantity reaches okClicked
    // through returnPressed instead.
    m_ok->setAutoDefault(false);
    connect(m_ok, &QPushButton::clicked, this, [this] { okClicked(); });
    m_cancel = new QPushButton(QStringLiteral("Отмена"), this);
    m_cancel->setObjectName(QStringLiteral("BitBtn2"));
    m_cancel->setAutoDefault(false);
    connect(m_cancel, &QPushButton::clicked, this, &ServiceLineCard::cancelClicked);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addStretch();
    layout->addLayout(buttons);
    resize(460, 0);
}

bool ServiceLineCard::run(Id lineId)
{
    m_saved = false;
    // When the load fails the card is never shown and run returns false, because m_saved was just
    // cleared.
    if (runAction(m_ctx.db, m_ctx.desktop, [this, lineId] { prepare(lineId); }))
        m_runDialog(*this);
    return m_saved;
}

void ServiceLineCard::prepare(Id lineId)
{
    m_saved = false;
    // Clears an Accepted result left over from an earlier run of this kept instance.
    setResult(QDialog::Rejected);
    m_unit->setText(sales::lineUnit(m_ctx.db, lineId));
    // m_line keeps the line's id, which okClicked uses later for the write.
    m_line = sales::readSaleLine(m_ctx.db, lineId);
    m_date->setText(m_line.dat.toString(QStringLiteral("dd.MM.yyyy")));
    m_price->setText(receipts::editText(m_line.cenap));
    m_vat->setText(receipts::editText(m_line.ndsp));
    m_quantity->setText(receipts::editText(m_line.kolvo));
    showPriceWithVat();
    // Focus and selection go to the quantity, so typing replaces it and Enter saves straight away.
    m_quantity->setFocus();
    m_quantity->selectAll();
}

void ServiceLineCard::showPriceWithVat()
{
    const std::optional<Money> price = sales::cardAmount(m_price->text());
    const std::optional<Money> rate = sales::cardAmount(m_vat->text());
    // Stays empty while either field fails to parse, so a half-typed value never shows a stale
    // total.
    m_priceWithVat->setText(price && rate ? thousandsText(sales::priceWithVat(*price, *rate).toDouble())
                                          : QString());
}

// On refusal the warning is captioned with the field's label and focus moves to that field; value
// is left as it was.
bool ServiceLineCard::readField(QLineEdit *edit, const QString &caption, Money &value)
{
    const std::optional<Money> read = sales::cardAmount(edit->text());
    if (!read) {
        m_ctx.desktop.warn({caption, sales::cardAmountRefusal()});
        edit->setFocus();
        return false;
    }
    value = *read;
    return true;
}

bool ServiceLineCard::okClicked()
{
    Money price;
    Money rate;
    Money quantity;
    // Short-circuit order means only the first refused field is reported: price, then VAT, then
    // quantity.
    if (!readField(m_price, kPrice, price) || !readField(m_vat, kVat, rate) ||
        !readField(m_quantity, kQuantity, quantity))
        return false;
    if (quantity.isZero()) {
        m_ctx.desktop.warn({QStringLiteral("Количество должно быть больше 0")});
        m_quantity->setFocus();
        return false;
    }
    // A refused write keeps the card open with m_saved still false, so the user can correct and
    // retry.
    if (!runAction(m_ctx.db, m_ctx.desktop, [this, price, rate, quantity] {
            sales::saveServiceLine(m_ctx.db, m_line.id, price, rate, quantity);
        }))
        return false;
    m_saved = true;
    accept();
    return true;
}

void ServiceLineCard::cancelClicked()
{
    if (!m_ctx.desktop.askDestructive(
            {QStringLiteral("Выйти без сохранения. Все изменения в карточке будут утеряны.")}))
        return;
    m_saved = false;
    // Calls the base reject directly, because this class's reject() routes back here and would ask
    // again.
    QDialog::reject();
}

void ServiceLineCard::reject()
{
    // Esc and the window's close button land here, so they ask the same question as "Отмена".
    cancelClicked();
}
