#pragma once

#include "common/id.h"
#include "common/screen_registry.h"
#include "warehouse/receipts/receipts.h"

#include <QDialog>

#include <functional>
#include <vector>

class MovementLinesModel;
class MovementCard;
class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QToolButton;
class SummaryModel;

// BatchCard, unit obrt_edit, form TForm520.
// "Карточка оприходования Товара": one batch of a receipt with its movement
// lines ("Движение ") and the summary of its places ("Свод "). Receipt lines
// are added here through the movement card; each line change commits with
// the batch recomputed. "Ok !" writes the batch and recomputes it in one
// committed step; "Отмена" takes back only what the card did since it opened
// (and a new batch its caller inserted for it), never the caller's other work.
// Opened read-only, the batch's quantity, price, VAT rate and note are locked;
// its receipt lines can still be added and edited.
class BatchCard final : public QDialog
{
    Q_OBJECT

public:
    explicit BatchCard(AppContext &ctx, QWidget *parent = nullptr);

    // Registers the card as "obrt_edit": currentId is the batch, readOnly
    // locks its own fields, warehouse (when not -1) is the default warehouse
    // of new receipt lines. Answers chosen (saved).
    static void registerIn(AppContext &ctx, QWidget *parent);

    // Opens the card modally; true when it was saved. A batch created for
    // this opening is taken back whole when the card is given up, even after
    // a movement card has committed its receipt lines.
    bool run(Id batchId, bool editable, Id defaultWarehouse, bool created = false);

    // The opening steps of run without showing the card.
    void prepare(Id batchId, bool editable, Id defaultWarehouse);
    // "Ok !": false when the card stays open.
    bool okClicked();
    void cancelClicked();
    void addLine();
    void editLine();
    void deleteLine();
    void chooseGoods();
    void chooseOwnership();
    // The summary again, after "Только <>0".
    void showSummary();

    Id batchId() const { return m_batch.id; }
    const receipts::BatchDetails &batch() const { return m_batch; }
    Id defaultWarehouse() const { return m_defaultWarehouse; }
    bool editable() const { return m_editable; }
    Money receivedTotal() const;
    int lineCount() const;
    Id currentLineId() const;
    void setCurrentLine(int row);
    bool selectLine(Id id);

    QLineEdit *goodsEdit() const { return m_goods; }
    QDateEdit *dateEdit() const { return m_date; }
    QLineEdit *supplierEdit() const { return m_supplier; }
    QLineEdit *documentEdit() const { return m_document; }
    QLabel *quantityLabel() const { return m_quantityLabel; }
    QLineEdit *quantityEdit() const { return m_quantity; }
    QLineEdit *priceEdit() const { return m_price; }
    QLineEdit *vatEdit() const { return m_vat; }
    QLineEdit *netEdit() const { return m_net; }
    QLineEdit *vatAmountEdit() const { return m_vatAmount; }
    QLineEdit *totalEdit() const { return m_total; }
    QLineEdit *noteEdit() const { return m_note; }
    QLineEdit *ownershipEdit() const { return m_ownership; }
    QLineEdit *countryEdit() const { return m_country; }
    QLineEdit *countryCodeEdit() const { return m_countryCode; }
    QLineEdit *declarationEdit() const { return m_declaration; }
    QTableView *linesGrid() const { return m_linesGrid; }
    QTableView *summaryGrid() const { return m_summaryGrid; }
    QCheckBox *nonZeroBox() const { return m_nonZero; }
    QPushButton *addButton() const { return m_add; }
    MovementCard *movementCard() const { return m_movementCard; }

    // Opens modally unless a test drives the card without a window.
    void setDialogRunner(std::function<void(BatchCard &)> runner) { m_runDialog = std::move(runner); }

public slots:
    // Closing the window is "Отмена", with its question.
    void reject() override;

private:
    void setupFields();
    void setupGrids();
    QWidget *setupButtons();
    void showBatch();
    void showGoods(const QString &namet, const QString &nameg, const QString &namer, const QString &edizm);
    void lockOwnFields();
    void updateAmounts();
    void reload(Id lineId);
    void paintGoods();
    void addReceiptLine(Money kolvo);
    bool refusedOutsideReceipt(const receipts::MovementLine &line, const QString &what, const QString &where);
    const receipts::MovementLine *currentLine() const;
    receipts::BatchDetails cardValues() const;

    AppContext &m_ctx;
    receipts::BatchDetails m_batch;
    void takeBack(Id batchId);

    bool m_editable = true;
    bool m_saved = false;
    Id m_defaultWarehouse = 0;
    std::vector<receipts::MovementLine> m_lines;
    std::vector<receipts::SummaryRow> m_summary;

    QLineEdit *m_goods = nullptr;
    QToolButton *m_goodsButton = nullptr;
    QDateEdit *m_date = nullptr;
    QLineEdit *m_supplier = nullptr;
    QLineEdit *m_document = nullptr;
    QLabel *m_quantityLabel = nullptr;
    QLineEdit *m_quantity = nullptr;
    QLineEdit *m_price = nullptr;
    QLineEdit *m_vat = nullptr;
    QLineEdit *m_net = nullptr;
    QLineEdit *m_vatAmount = nullptr;
    QLineEdit *m_total = nullptr;
    QLineEdit *m_note = nullptr;
    QLineEdit *m_ownership = nullptr;
    QLineEdit *m_country = nullptr;
    QLineEdit *m_countryCode = nullptr;
    QLineEdit *m_declaration = nullptr;
    MovementLinesModel *m_linesModel = nullptr;
    SummaryModel *m_summaryModel = nullptr;
    QTableView *m_linesGrid = nullptr;
    QTableView *m_summaryGrid = nullptr;
    QCheckBox *m_nonZero = nullptr;
    QPushButton *m_add = nullptr;
    MovementCard *m_movementCard = nullptr;
    std::function<void(BatchCard &)> m_runDialog;
};
