#pragma once

#include "common/id.h"
#include "common/screen_registry.h"
#include "warehouse/sales/sale_lines.h"

#include <QDialog>

#include <functional>
#include <vector>

class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QToolButton;
class SaleLinesModel;

// SaleEditor, unit oper_prodaj, form TForm56.
// "Операция ": one sale, or one return from a buyer. Every change of its
// lines is one committed step that also rewrites the operation's summa and
// paid state (see sale_lines); the header's other fields are written by
// "Ok !", which commits. "Отмена" takes back only what the editor left
// pending since it opened. Invoice numbers are taken and committed at once.
class SaleEditor final : public QDialog
{
    Q_OBJECT

public:
    explicit SaleEditor(AppContext &ctx, QWidget *parent = nullptr);

    // Registers the editor as "oper_prodaj": currentId is the operation.
    // Answers chosen (saved).
    static void registerIn(AppContext &ctx, QWidget *parent);
    // The number dialog the line steps ask their quantities with.
    static sale_lines::AskQuantity quantityDialog(QWidget *parent);

    // Opens the editor modally; true when it was saved.
    // created: the operation was made for this opening, so giving up removes it.
    bool run(Id operId, bool created = false);

    // The opening steps of run without showing the editor.
    void prepare(Id operId);
    // "Ok !": false when the editor stays open.
    bool okClicked();
    void cancelClicked();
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
    void printDocument(const QString &caption);

    const sale_lines::Header &header() const { return m_header; }
    const LineAmounts &totals() const { return m_totals; }
    const std::vector<sale_lines::Line> &lines() const { return m_lines; }
    int lineCount() const;
    Id currentLineId() const;
    void setCurrentLine(int row);
    bool selectLine(Id id);

    QLineEdit *idEdit() const { return m_id; }
    QLineEdit *kindEdit() const { return m_kind; }
    QDateEdit *dateEdit() const { return m_date; }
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
    QTableView *grid() const { return m_grid; }
    QToolButton *buyerButton() const { return m_buyerButton; }
    QToolButton *sellerButton() const { return m_sellerButton; }
    // A button or tool button by object name ("JvXPButton18", "Штрих-код", ...).
    QWidget *control(const QString &name) const;

    // Opens modally unless a test drives the editor without a window.
    void setDialogRunner(std::function<void(SaleEditor &)> runner) { m_runDialog = std::move(runner); }
    // Tests answer the quantity questions here.
    void setQuantityAsker(sale_lines::AskQuantity ask) { m_ask = std::move(ask); }

public slots:
    // Closing the window is "Отмена", with its question.
    void reject() override;

private:
    void setupHeader();
    QGroupBox *invoicePanel(const QString &title, QLineEdit *&number, QDateEdit *&date,
                            void (SaleEditor::*create)(), void (SaleEditor::*annul)(),
                            const QStringList &documents);
    void setupGrid();
    void setupButtons();
    QPushButton *addButton(const QString &name, const QString &caption, const QString &hint,
                           void (SaleEditor::*action)());
    void showHeader();
    void showMode();
    void showInvoices();
    void showPaymentState();
    void showTotals();
    void reload(Id lineId);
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

    AppContext &m_ctx;
    sale_lines::Header m_header;
    LineAmounts m_totals;
    std::vector<sale_lines::Line> m_lines;
    bool m_saved = false;
    bool m_created = false;
    sale_lines::AskQuantity m_ask;

    QLineEdit *m_id = nullptr;
    QLineEdit *m_kind = nullptr;
    QDateEdit *m_date = nullptr;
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
    QTableView *m_grid = nullptr;
    QList<QWidget *> m_controls;
    std::function<void(SaleEditor &)> m_runDialog;
};
