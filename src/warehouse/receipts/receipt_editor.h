#pragma once

#include "warehouse/common/operation_editor.h"
#include "warehouse/receipts/receipts.h"

#include <functional>
#include <vector>

namespace payments {
struct Payment;
}

class BatchCard;
class QLabel;
class QLineEdit;
class QPushButton;
class ReceiptLinesModel;

// ReceiptEditor, unit oper_postupl, form TForm590.
// "Операция": one receipt of goods from a supplier. Its lines are batches,
// each added, edited and received in the receipt card; every committed change
// of the lines rewrites the receipt's total and received state with it. The
// header's other fields are written by "Ok !", which commits; "Отмена" takes
// back only what the editor did since it opened.
class ReceiptEditor final : public OperationEditor
{
    Q_OBJECT

public:
    explicit ReceiptEditor(AppContext &ctx, QWidget *parent = nullptr);

    // Registers the editor as "oper_postupl": currentId is the receipt.
    // Answers chosen (saved).
    static void registerIn(AppContext &ctx, QWidget *parent);

    bool okClicked() override;
    void addByCatalogue();
    void addByBarcode();
    void editLine();
    void deleteLine();
    void chooseSupplier();
    void chooseWarehouse();
    void paymentDetails();
    void printDocument(const QString &caption) override;

    const receipts::Header &header() const { return m_header; }
    const receipts::Totals &totals() const { return m_totals; }

    QLineEdit *supplierEdit() const { return m_supplier; }
    QLineEdit *documentEdit() const { return m_document; }
    QDateEdit *documentDateEdit() const { return m_documentDate; }
    QLineEdit *warehouseEdit() const { return m_warehouse; }
    QLineEdit *noteEdit() const { return m_note; }
    QLineEdit *paymentEdit() const { return m_payment; }
    QLabel *paidLabel() const { return m_paid; }
    QLabel *receivedLabel() const { return m_received; }
    QLineEdit *netEdit() const { return m_net; }
    QLineEdit *vatEdit() const { return m_vat; }
    QLineEdit *totalEdit() const { return m_total; }
    QPushButton *button(const QString &text) const;
    BatchCard *card() const { return m_card; }

    // Opens modally unless a test drives the editor without a window.
    void setDialogRunner(std::function<void(ReceiptEditor &)> runner)
    {
        m_runDialog = [this, runner = std::move(runner)] { runner(*this); };
    }

private:
    void setupHeader();
    void setupGrid();
    void setupButtons();
    void showHeader();
    void showPaymentState();
    void reloadPaidState();
    void showTotals();
    Id operationId() const override { return m_header.id; }
    void showOperation(Id operId) override;
    void reload(Id lineId) override;
    receipts::Header headerValues() const;
    void addLine(Id goodsId, Money vatRate, bool setWarehouse);
    void openCard(Id batchId);
    void recompute(Id batchId);
    void takeWarehouseFromLines();
    payments::Payment newPayment() const;

    receipts::Header m_header;
    receipts::Totals m_totals;
    std::vector<receipts::Batch> m_lines;

    QLineEdit *m_supplier = nullptr;
    QLineEdit *m_document = nullptr;
    QDateEdit *m_documentDate = nullptr;
    QLineEdit *m_warehouse = nullptr;
    QLineEdit *m_note = nullptr;
    QLineEdit *m_payment = nullptr;
    QLabel *m_paid = nullptr;
    QLabel *m_received = nullptr;
    QLineEdit *m_net = nullptr;
    QLineEdit *m_vat = nullptr;
    QLineEdit *m_total = nullptr;
    ReceiptLinesModel *m_model = nullptr;
    BatchCard *m_card = nullptr;
};
