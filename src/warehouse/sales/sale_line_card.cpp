/*
 * A modal card that edits one sale line, as a goods card or a service card, chosen at
 * construction. registerIn binds the screens "obrt2_prodaj" and "obrt2_uslug" to one card per
 * kind, made on first use. run first reads the line into the fields through prepare, inside
 * runAction, and opens the dialog only when that succeeds. okClicked checks the price, the VAT
 * rate and, for services, the quantity, then saves inside runAction. m_saved is set only by a
 * successful save and is what run returns, so closing or cancelling reports nothing chosen.
 */
#include "warehouse/sales/sale_line_card.h"

#include "common/action.h"
#include "common/numtools.h"
#include "platform/desktop.h"
#include "warehouse/receipts/receipts.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <memory>

namespace {

const QString kPrice = QStringLiteral("Цена реализации (без НДС)");
const QString kVat = QStringLiteral("НДС, %");
const QString kQuantity = QStringLiteral("Количество");

// Editable fields are right-aligned and limited by the receipts amount pattern. Read-only fields
// only display values and get no validator.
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

SaleLineCard::SaleLineCard(AppContext &ctx, Kind kind, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_kind(kind)
{
    setObjectName(kind == Goods ? QStringLiteral("TForm57") : QStringLiteral("TForm67"));
    setWindowTitle(kind == Goods ? QStringLiteral("Продажа товара") : QStringLiteral("Продажа Услуга"));
    // The default runner shows the card modally. run calls it only after prepare has filled the
    // fields.
    m_runDialog = [](SaleLineCard &card) { card.exec(); };
    setupFields();
}

void SaleLineCard::registerIn(AppContext &ctx, QWidget *parent)
{
    // Each kind is made on first use and kept until exit, owned by parent.
    const QPointer<QWidget> owner(parent);
    for (const Kind kind : {Goods, Service}) {
        // The QPointer is shared by every copy of the lambda and becomes null if the card is
        // deleted, so the next use builds a new one. If the owner is already gone, owner is null
        // and the new card has no parent.
        auto card = std::make_shared<QPointer<SaleLineCard>>();
        ctx.screens.add(kind == Goods ? QStringLiteral("obrt2_prodaj") : QStringLiteral("obrt2_uslug"),
                        [&ctx, card, owner, kind](Pick &pick) {
                            if (!*card)
                                *card = new SaleLineCard(ctx, kind, owner);
                            // chosen is true only when the card saved. id echoes currentId because
                            // editing never changes which line is open.
                            pick.chosen = (*card)->run(pick.currentId);
                            pick.id = pick.currentId;
                        });
    }
}

void SaleLineCard::setupFields()
{
    m_date = field("DateEdit1", true, this);
    if (m_kind == Goods) {
        m_warehouse = field("ComboEdit1", true, this);
        m_mol = field("ComboEdit2", true, this);
    }
    m_price = field("CalcEdit1", false, this);
    m_vat = field("CalcEdit2", false, this);
    // The price with VAT is derived and never typed. It is recomputed whenever editing of the
    // price or the rate finishes.
    m_priceWithVat = field("CalcEdit3", true, this);
    m_priceWithVat->setAlignment(Qt::AlignRight);
    connect(m_price, &QLineEdit::editingFinished, this, &SaleLineCard::showPriceWithVat);
    connect(m_vat, &QLineEdit::editingFinished, this, &SaleLineCard::showPriceWithVat);

    auto *fields = new QFormLayout;
    fields->addRow(QStringLiteral("Дата операции"), m_date);
    if (m_kind == Goods) {
        fields->addRow(QStringLiteral("Склад [-]"), m_warehouse);
        fields->addRow(QStringLiteral("МОЛ [-]"), m_mol);
    }
    fields->addRow(kPrice, m_price);
    fields->addRow(kVat, m_vat);
    if (m_kind == Service) {
        m_quantity = field("CalcEdit4", false, this);
        m_unit = new QLabel(QStringLiteral("шт."), this);
        // In the service card, Enter in the quantity field saves as "Ok !" would.
        connect(m_quantity, &QLineEdit::returnPressed, this, [this] { okClicked(); });
        auto *quantity = new QHBoxLayout;
        quantity->addWidget(m_quantity, 1);
        quantity->addWidget(m_unit);
        fields->addRow(kQuantity, quantity);
    }
    fields->addRow(QStringLiteral("Цена реализации с НДС)"), m_priceWithVat);

    m_ok = new QPushButton(QStringLiteral("Ok !"), this);
    m_ok->setObjectName(QStringLiteral("BitBtn1"));
    // With auto-default off, pressing Enter in a field does not implicitly press either button.
    m_ok->setAutoDefault(false);
    connect(m_ok, &QPushButton::clicked, this, [this] { okClicked(); });
    m_cancel = new QPushButton(QStringLiteral("Отмена"), this);
    m_cancel->setObjectName(QStringLiteral("BitBtn2"));
    m_cancel->setAutoDefault(false);
    connect(m_cancel, &QPushButton::clicked, this, &SaleLineCard::cancelClicked);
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

bool SaleLineCard::run(Id lineId)
{
    // Reset first, so a prepare that fails inside runAction makes run return false.
    m_saved = false;
    if (runAction(m_ctx.db, m_ctx.desktop, [this, lineId] { prepare(lineId); }))
        m_runDialog(*this);
    return m_saved;
}

void SaleLineCard::prepare(Id lineId)
{
    m_saved = false;
    // Clears any Accepted result left over from an earlier run of the same card.
    setResult(QDialog::Rejected);
    m_line = sales::readSaleLine(m_ctx.db, lineId);
    m_date->setText(m_line.dat.toString(QStringLiteral("dd.MM.yyyy")));
    m_price->setText(receipts::editText(m_line.cenap));
    m_vat->setText(receipts::editText(m_line.ndsp));
    showPriceWithVat();
    if (m_kind == Goods) {
        m_warehouse->setText(m_line.names2);
        m_mol->setText(m_line.namem2);
        m_price->setFocus();
        return;
    }
    // Only the service card has a unit and a quantity. The quantity is selected so typing
    // overwrites it.
    m_unit->setText(sales::lineUnit(m_ctx.db, lineId));
    m_quantity->setText(receipts::editText(m_line.kolvo));
    m_quantity->setFocus();
    m_quantity->selectAll();
}

void SaleLineCard::showPriceWithVat()
{
    const std::optional<Money> price = sales::cardAmount(m_price->text());
    const std::optional<Money> rate = sales::cardAmount(m_vat->text());
    // The field is left empty while either the price or the rate does not parse.
    m_priceWithVat->setText(price && rate ? thousandsText(sales::priceWithVat(*price, *rate).toDouble())
                                          : QString());
}

// On bad text the field's caption is shown with the refusal, focus moves to that field, and value
// stays untouched.
bool SaleLineCard::readField(QLineEdit *edit, const QString &caption, Money &value)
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

bool SaleLineCard::okClicked()
{
    Money price;
    Money rate;
    // The price is checked before the rate, so focus lands on the first field that does not parse.
    if (!readField(m_price, kPrice, price) || !readField(m_vat, kVat, rate))
        return false;
    Money quantity;
    if (m_kind == Service) {
        if (!readField(m_quantity, kQuantity, quantity))
            return false;
        // A zero quantity is refused for services. A goods line's quantity is not edited on this
        // card.
        if (quantity.isZero()) {
            m_ctx.desktop.warn({QStringLiteral("Количество должно быть больше 0")});
            m_quantity->setFocus();
            return false;
        }
    }
    // If the save fails, the card stays open and m_saved stays false.
    if (!runAction(m_ctx.db, m_ctx.desktop, [this, price, rate, quantity] {
            if (m_kind == Goods)
                sales::saveSaleLine(m_ctx.db, m_line.id, price, rate);
            else
                sales::saveServiceLine(m_ctx.db, m_line.id, price, rate, quantity);
        }))
        return false;
    m_saved = true;
    accept();
    return true;
}

void SaleLineCard::cancelClicked()
{
    // Declining the question keeps the card open with its edits intact.
    if (!m_ctx.desktop.askDestructive(
            {QStringLiteral("Выйти без сохранения. Все изменения в карточке будут утеряны.")}))
        return;
    m_saved = false;
    QDialog::reject();
}

// Routes Escape and every other reject through the same confirmation as "Отмена".
void SaleLineCard::reject()
{
    cancelClicked();
}
