#pragma once

#include "common/id.h"
#include "common/screen_registry.h"
#include "warehouse/sales/goods_picker_rows.h"

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

// ServiceLineCard, unit obrt2_uslug, form TForm67.
// "Продажа Услуга": the price, VAT rate and quantity of one service line.
// "Ok !" (or Enter in the quantity) writes them, recomputes the service's
// pseudo-batch and rewrites its operation's summa and paid state in one
// committed step; a quantity of 0 is refused. "Отмена" writes nothing and
// never takes back its caller's work.
class ServiceLineCard final : public QDialog
{
    Q_OBJECT

public:
    explicit ServiceLineCard(AppContext &ctx, QWidget *parent = nullptr);

    // Registers the card as "obrt2_uslug": currentId is the line; answers
    // chosen when it was saved.
    static void registerIn(AppContext &ctx, QWidget *parent);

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
    QLineEdit *priceEdit() const { return m_price; }
    QLineEdit *vatEdit() const { return m_vat; }
    QLineEdit *quantityEdit() const { return m_quantity; }
    QLabel *unitLabel() const { return m_unit; }
    QLineEdit *priceWithVatEdit() const { return m_priceWithVat; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }

    // Opens modally unless a test drives the card without a window.
    void setDialogRunner(std::function<void(ServiceLineCard &)> runner) { m_runDialog = std::move(runner); }

public slots:
    // Closing the window is "Отмена", with its question.
    void reject() override;

private:
    void setupFields();
    bool readField(QLineEdit *edit, const QString &caption, Money &value);

    AppContext &m_ctx;
    sales::CardLine m_line;
    bool m_saved = false;

    QLineEdit *m_date = nullptr;
    QLineEdit *m_price = nullptr;
    QLineEdit *m_vat = nullptr;
    QLineEdit *m_quantity = nullptr;
    QLabel *m_unit = nullptr;
    QLineEdit *m_priceWithVat = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
    std::function<void(ServiceLineCard &)> m_runDialog;
};
