#pragma once

#include "common/id.h"
#include "common/screen_registry.h"
#include "warehouse/sales/goods_picker_rows.h"

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

// SaleLineCard, unit obrt2_prodaj, form TForm57, and unit obrt2_uslug, form TForm67.
// One card for both kinds of sale line:
// - "Продажа товара" (Goods): the sale price and VAT rate of a goods line,
//   with its warehouse and person shown;
// - "Продажа Услуга" (Service): the price, VAT rate and quantity of a service
//   line; Enter in the quantity saves, a quantity of 0 is refused.
// "Ok !" writes the line, recomputes its batch (the service's pseudo-batch)
// and rewrites its operation's summa and paid state in one committed step.
// "Отмена" writes nothing and never takes back its caller's work.
class SaleLineCard final : public QDialog
{
    Q_OBJECT

public:
    enum Kind { Goods, Service };

    explicit SaleLineCard(AppContext &ctx, Kind kind = Goods, QWidget *parent = nullptr);

    // Registers both cards, "obrt2_prodaj" and "obrt2_uslug": currentId is
    // the line; answers chosen when it was saved.
    static void registerIn(AppContext &ctx, QWidget *parent);

    Kind kind() const { return m_kind; }

    // Opens the card modally on a line; true when it was saved.
    bool run(Id lineId);

    // The opening steps of run without showing the card.
    void prepare(Id lineId);
    // "Ok !": false (the card stays open) when a field is refused or the
    // server refuses the write.
    bool okClicked();
    void cancelClicked();
    // "Цена реализации с НДС)" from the price and rate as they stand.
    void showPriceWithVat();

    QLineEdit *dateEdit() const { return m_date; }
    // Goods only (null on the service card).
    QLineEdit *warehouseEdit() const { return m_warehouse; }
    QLineEdit *molEdit() const { return m_mol; }
    QLineEdit *priceEdit() const { return m_price; }
    QLineEdit *vatEdit() const { return m_vat; }
    QLineEdit *priceWithVatEdit() const { return m_priceWithVat; }
    // Service only (null on the goods card).
    QLineEdit *quantityEdit() const { return m_quantity; }
    QLabel *unitLabel() const { return m_unit; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }

    // Opens modally unless a test drives the card without a window.
    void setDialogRunner(std::function<void(SaleLineCard &)> runner) { m_runDialog = std::move(runner); }

public slots:
    // Closing the window is "Отмена", with its question.
    void reject() override;

private:
    void setupFields();
    bool readField(QLineEdit *edit, const QString &caption, Money &value);

    AppContext &m_ctx;
    const Kind m_kind;
    sales::CardLine m_line;
    bool m_saved = false;

    QLineEdit *m_date = nullptr;
    QLineEdit *m_warehouse = nullptr;
    QLineEdit *m_mol = nullptr;
    QLineEdit *m_price = nullptr;
    QLineEdit *m_vat = nullptr;
    QLineEdit *m_priceWithVat = nullptr;
    QLineEdit *m_quantity = nullptr;
    QLabel *m_unit = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
    std::function<void(SaleLineCard &)> m_runDialog;
};
