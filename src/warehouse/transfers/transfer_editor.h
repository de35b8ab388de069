#pragma once

#include "common/id.h"
#include "common/screen_registry.h"
#include "warehouse/transfers/transfers.h"

#include <QDialog>

#include <functional>
#include <optional>
#include <vector>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QToolButton;
class TransferLinesModel;

// TransferEditor, unit oper, form TForm570.
// "Операция": one write-off or transfer. A line is added by picking the
// goods, then the place (batch, warehouse, person) it draws on, then the
// quantity; it stays pending with the operation's summa while its movement
// card is open, which commits both with the batch recomputed, or takes only
// them back when given up. Deleting a line and "Смена МОЛ" commit as one step
// each. "Ok !" writes the header and the lines' document and date and
// commits; "Отмена" takes back only what the card did since it opened. Users
// of levels 4 and 5 only look.
class TransferEditor final : public QDialog
{
    Q_OBJECT

public:
    explicit TransferEditor(AppContext &ctx, QWidget *parent = nullptr);

    // Registers the card as "oper": currentId is the operation. Answers chosen (saved).
    static void registerIn(AppContext &ctx, QWidget *parent);

    // Opens the card modally; true when it was saved.
    // created: the operation was made for this opening, so giving up removes it.
    bool run(Id operId, bool created = false);

    // The opening steps of run without showing the card.
    void prepare(Id operId);
    // "Ok !": false when the card stays open.
    bool okClicked();
    void cancelClicked();
    void addLine();
    void editLine();
    void deleteLine();
    void chooseReceiving();
    void chooseIssuing();
    void changeMol();
    // The document button of that caption.
    void printDocument(const QString &caption);

    const transfers::Header &header() const { return m_header; }
    int lineCount() const;
    Id currentLineId() const;
    void setCurrentLine(int row);
    bool selectLine(Id id);

    QLineEdit *idEdit() const { return m_id; }
    QLineEdit *kindEdit() const { return m_kind; }
    QDateEdit *dateEdit() const { return m_date; }
    QLineEdit *documentEdit() const { return m_document; }
    QLineEdit *noteEdit() const { return m_note; }
    QLineEdit *issuingEdit() const { return m_issuing; }
    QLineEdit *receivingEdit() const { return m_receiving; }
    QLineEdit *summaEdit() const { return m_summa; }
    QTableView *grid() const { return m_grid; }
    QPushButton *button(const QString &text) const;

    // The quantity of a new line, at most what its place holds; nothing when
    // given up. The number dialog unless a test answers.
    using QuantityAsker = std::function<std::optional<Money>(const QString &caption, Money maximum)>;
    void setQuantityAsker(QuantityAsker asker) { m_askQuantity = std::move(asker); }
    // Opens modally unless a test drives the card without a window.
    void setDialogRunner(std::function<void(TransferEditor &)> runner) { m_runDialog = std::move(runner); }

public slots:
    // Closing the window is "Отмена", with its question.
    void reject() override;

private:
    void setupHeader();
    void setupGrid();
    void setupButtons();
    QPushButton *addButton(const QString &text, const QString &hint, void (TransferEditor::*action)());
    void showHeader();
    void showKind();
    void applyAccessLevel();
    void reload(Id lineId);
    void insertLine(const BatchPick &place, Money kolvo);
    void takeWarehousesFromLines();
    bool chooseWarehouse(const QString &question, Id &id, QString &name);
    bool readOnly() const;
    transfers::Header headerValues() const;

    AppContext &m_ctx;
    transfers::Header m_header;
    std::vector<transfers::Line> m_lines;
    bool m_saved = false;
    bool m_created = false;

    QLineEdit *m_id = nullptr;
    QLineEdit *m_kind = nullptr;
    QDateEdit *m_date = nullptr;
    QLineEdit *m_document = nullptr;
    QLineEdit *m_note = nullptr;
    QLineEdit *m_issuing = nullptr;
    QToolButton *m_issuingButton = nullptr;
    QLabel *m_receivingLabel = nullptr;
    QLineEdit *m_receiving = nullptr;
    QToolButton *m_receivingButton = nullptr;
    QLineEdit *m_summa = nullptr;
    TransferLinesModel *m_model = nullptr;
    QTableView *m_grid = nullptr;
    QList<QPushButton *> m_buttons;
    QuantityAsker m_askQuantity;
    std::function<void(TransferEditor &)> m_runDialog;
};
