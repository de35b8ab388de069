#pragma once

#include "warehouse/common/operation_editor.h"
#include "warehouse/transfers/transfers.h"

#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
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
class TransferEditor final : public OperationEditor
{
    Q_OBJECT

public:
    explicit TransferEditor(AppContext &ctx, QWidget *parent = nullptr);

    // Registers the card as "oper": currentId is the operation. Answers chosen (saved).
    static void registerIn(AppContext &ctx, QWidget *parent);

    bool okClicked() override;
    void addLine();
    void editLine();
    void deleteLine();
    void chooseReceiving();
    void chooseIssuing();
    void changeMol();
    void printDocument(const QString &caption) override;

    const transfers::Header &header() const { return m_header; }

    QLineEdit *documentEdit() const { return m_document; }
    QLineEdit *noteEdit() const { return m_note; }
    QLineEdit *issuingEdit() const { return m_issuing; }
    QLineEdit *receivingEdit() const { return m_receiving; }
    QLineEdit *summaEdit() const { return m_summa; }
    QPushButton *button(const QString &text) const;

    // The quantity of a new line, at most what its place holds; nothing when
    // given up. The number dialog unless a test answers.
    using QuantityAsker = std::function<std::optional<Money>(const QString &caption, Money maximum)>;
    void setQuantityAsker(QuantityAsker asker) { m_askQuantity = std::move(asker); }
    // Opens modally unless a test drives the card without a window.
    void setDialogRunner(std::function<void(TransferEditor &)> runner)
    {
        m_runDialog = [this, runner = std::move(runner)] { runner(*this); };
    }

private:
    void setupHeader();
    void setupGrid();
    void setupButtons();
    void showHeader();
    void showKind();
    void applyAccessLevel();
    Id operationId() const override { return m_header.id; }
    void showOperation(Id operId) override;
    void reload(Id lineId) override;
    void insertLine(const BatchPick &place, Money kolvo);
    void takeWarehousesFromLines();
    transfers::Header headerValues() const;

    transfers::Header m_header;
    std::vector<transfers::Line> m_lines;

    QLineEdit *m_document = nullptr;
    QLineEdit *m_note = nullptr;
    QLineEdit *m_issuing = nullptr;
    QToolButton *m_issuingButton = nullptr;
    QLabel *m_receivingLabel = nullptr;
    QLineEdit *m_receiving = nullptr;
    QToolButton *m_receivingButton = nullptr;
    QLineEdit *m_summa = nullptr;
    TransferLinesModel *m_model = nullptr;
    QuantityAsker m_askQuantity;
};
