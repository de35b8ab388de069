#pragma once

#include "warehouse/common/operation_editor.h"
#include "warehouse/sales/sale_lines.h"

#include <functional>
#include <vector>

class QGroupBox;
class QLabel;
class QLineEdit;
class QToolButton;
class SaleLinesModel;

// SaleEditor, unit oper_prodaj, form TForm56.
// "Операция ": one sale, or one return from a buyer. Every change of its
// lines is one committed step that also rewrites the operation's summa and
// paid state (see sale_lines); the header's other fields are written by
// "Ok !", which commits. "Отмена" takes back only what the editor left
// pending since it opened. Invoice numbers are taken and committed at once.
class SaleEditor final : public OperationEditor
{
    Q_OBJECT

public:
    explicit SaleEditor(AppContext &ctx, QWidget *parent = nullptr);

    // Registers the editor as "oper_prodaj": currentId is the operation.
    // Answers chosen (saved).
    static void registerIn(AppContext &ctx, QWidget *parent);
    // The number dialog the line steps ask their quantities with.
    static sale_lines::AskQuantity quantityDialog(QWidget *parent);

    bool okClicked() override;
    // "Товар" with the hand-chosen batch; in a return, a return line.
    void addGoods();
    void addAutomatic();
    void addByBarcode();
    void addUnreceived();
    void addService();
    void addReturn();
    void editLine();
    void deleteLine();
    void chooseBuyer();
    void chooseSeller();
    void chooseWarehouse();
    void paymentDetails();
    void createInvoice();
    void annulInvoice();
    void createVatInvoice();
    void annulVatInvoice();
    // The button of that caption: the document as the card shows the invoices.
    void printDocument(const QString &caption) override;

    const sale_lines::Header &header() const { return m_header; }
    const LineAmounts &totals() const { return m_totals; }
    const std::vector<sale_lines::Line> &lines() const { return m_lines; }

    QLineEdit *buyerEdit() const { return m_buyer; }
    QLineEdit *sellerEdit() const { return m_seller; }
    QLineEdit *warehouseEdit() const { return m_warehouse; }
    QLineEdit *noteEdit() const { return m_note; }
    QLineEdit *documentEdit() const { return m_document; }
    QLineEdit *paymentEdit() const { return m_payment; }
    QLabel *paidLabel() const { return m_paid; }
    QGroupBox *invoicePanel() const { return m_invoicePanel; }
    QGroupBox *vatInvoicePanel() const { return m_vatInvoicePanel; }
    QLineEdit *invoiceNumberEdit() const { return m_nsc; }
    QDateEdit *invoiceDateEdit() const { return m_dsc; }
    QLineEdit *vatInvoiceNumberEdit() const { return m_nscf; }
    QDateEdit *vatInvoiceDateEdit() const { return m_dscf; }
    QLineEdit *netEdit() const { return m_net; }
    QLineEdit *vatEdit() const { return m_vat; }
    QLineEdit *totalEdit() const { return m_total; }
    QToolButton *buyerButton() const { return m_buyerButton; }
    QToolButton *sellerButton() const { return m_sellerButton; }
    // A button or tool button by object name ("JvXPButton18", "Штрих-код", ...).
    using OperationEditor::control;

    // Opens modally unless a test drives the editor without a window.
    void setDialogRunner(std::function<void(SaleEditor &)> runner)
    {
        m_runDialog = [this, runner = std::move(runner)] { runner(*this); };
    }
    // Tests answer the quantity questions here.
    void setQuantityAsker(sale_lines::AskQuantity ask) { m_ask = std::move(ask); }

private:
    void setupHeader();
    QGroupBox *invoicePanel(const QString &title, QLineEdit *&number, QDateEdit *&date,
                            void (SaleEditor::*create)(), void (SaleEditor::*annul)(),
                            const QStringList &documents);
    void setupGrid();
    void setupButtons();
    void showHeader();
    void showMode();
    void showInvoices();
    void showPaymentState();
    void showTotals();
    Id operationId() const override { return m_header.id; }
    void showOperation(Id operId) override;
    void reload(Id lineId) override;
    void reloadPaidState();
    void afterStep(Id lineId, bool hadLines);
    void takeWarehouseFromLines();
    sale_lines::Header headerValues() const;
    void addFromChosenBatch(const Pick &goods);
    void issue(Id goodsId, Id warehouse, const QString &warehouseName, const GoodsPick &goods,
               const QString &caption2);
    bool tell(const sale_lines::Outcome &outcome, const QString &warehouse = {});
    QString warehouseName(Id id);
    void openLineCard(const QString &screen, Id lineId);
    void takeInvoiceNumber(sale_lines::Counter counter);

    sale_lines::Header m_header;
    LineAmounts m_totals;
    std::vector<sale_lines::Line> m_lines;
    sale_lines::AskQuantity m_ask;

    QLineEdit *m_buyer = nullptr;
    QToolButton *m_buyerButton = nullptr;
    QLineEdit *m_seller = nullptr;
    QToolButton *m_sellerButton = nullptr;
    QLineEdit *m_warehouse = nullptr;
    QLineEdit *m_note = nullptr;
    QLabel *m_documentLabel = nullptr;
    QLineEdit *m_document = nullptr;
    QLineEdit *m_payment = nullptr;
    QLabel *m_paid = nullptr;
    QGroupBox *m_invoicePanel = nullptr;
    QLineEdit *m_nsc = nullptr;
    QDateEdit *m_dsc = nullptr;
    QGroupBox *m_vatInvoicePanel = nullptr;
    QLineEdit *m_nscf = nullptr;
    QDateEdit *m_dscf = nullptr;
    QLineEdit *m_net = nullptr;
    QLineEdit *m_vat = nullptr;
    QLineEdit *m_total = nullptr;
    SaleLinesModel *m_model = nullptr;
};
