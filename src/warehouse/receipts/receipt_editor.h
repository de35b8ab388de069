#pragma once

#include "common/id.h"
#include "common/screen_registry.h"
#include "warehouse/receipts/receipts.h"

#include <QDialog>

#include <functional>
#include <vector>

namespace payments {
struct Payment;
}

class BatchCard;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QToolButton;
class ReceiptLinesModel;

// ReceiptEditor, unit oper_postupl, form TForm590.
// "Операция": one receipt of goods from a supplier. Its lines are batches,
// each added, edited and received in the receipt card; every committed change
// of the lines rewrites the receipt's total and received state with it. The
// header's other fields are written by "Ok !", which commits; "Отмена" takes
// back only what the editor did since it opened.
class ReceiptEditor final : public QDialog
{
    Q_OBJECT

public:
    explicit ReceiptEditor(AppContext &ctx, QWidget *parent = nullptr);

    // Registers the editor as "oper_postupl": currentId is the receipt.
    // Answers chosen (saved).
    static void registerIn(AppContext &ctx, QWidget *parent);

    // Opens the editor modally; true when it was saved.
    // created: the operation was made for this opening, so giving up removes it.
    bool run(Id operId, bool created = false);

    // The opening steps of run without showing the editor.
    void prepare(Id operId);
    // "Ok !": false when the editor stays open.
    bool okClicked();
    void cancelClicked();
    void addByCatalogue();
    void addByBarcode();
    void editLine();
    void deleteLine();
    void chooseSupplier();
    void chooseWarehouse();
    void paymentDetails();
    // The document button of that caption.
    void printDocument(const QString &caption);

    const receipts::Header &header() const { return m_header; }
    const receipts::Totals &totals() const { return m_totals; }
    int lineCount() const;
    Id currentLineId() const;
    void setCurrentLine(int row);
    bool selectLine(Id id);

    QLineEdit *idEdit() const { return m_id; }
    QDateEdit *dateEdit() const { return m_date; }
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
    QTableView *grid() const { return m_grid; }
    QPushButton *button(const QString &text) const;
    BatchCard *card() const { return m_card; }

    // Opens modally unless a test drives the editor without a window.
    void setDialogRunner(std::function<void(ReceiptEditor &)> runner) { m_runDialog = std::move(runner); }

public slots:
    // Closing the window is "Отмена", with its question.
    void reject() override;

private:
    void setupHeader();
    void setupGrid();
    void setupButtons();
    void showHeader();
    void showPaymentState();
    void reloadPaidState();
    void showTotals();
    void reload(Id lineId);
    receipts::Header headerValues() const;
    void addLine(Id goodsId, Money vatRate, bool setWarehouse);
    void openCard(Id batchId);
    void recompute(Id batchId);
    void takeWarehouseFromLines();
    payments::Payment newPayment() const;

    AppContext &m_ctx;
    receipts::Header m_header;
    receipts::Totals m_totals;
    std::vector<receipts::Batch> m_lines;
    bool m_saved = false;
    bool m_created = false;

    QLineEdit *m_id = nullptr;
    QDateEdit *m_date = nullptr;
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
    QTableView *m_grid = nullptr;
    QList<QPushButton *> m_buttons;
    BatchCard *m_card = nullptr;
    std::function<void(ReceiptEditor &)> m_runDialog;
};
