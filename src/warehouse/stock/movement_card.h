#pragma once

#include "common/id.h"
#include "common/screen_registry.h"
#include "warehouse/receipts/receipts.h"

#include <QDialog>

#include <functional>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// MovementCard, unit obrt2, form TForm530.
// "Карточка операции": one movement line of a batch. What can be changed
// depends on the kind: a receipt line its warehouse, person and quantity, a
// transfer its gaining side; date, document and note always. "Ok !" writes the
// line and recomputes its batch in one committed step; "Отмена" takes back only
// what the card did, never its caller's work. A new line is only proposed
// while the card is open and written by its "Ok !", so nothing is pending or
// locked while the card waits, and a refused "Ok !" can be tried again.
class MovementCard final : public QDialog
{
    Q_OBJECT

public:
    explicit MovementCard(AppContext &ctx, QWidget *parent = nullptr);

    // Registers the card as "obrt2": currentId is the line, or newLine the
    // line to create; answers chosen (saved), id (the line) and, in
    // warehouse, the gaining warehouse as left.
    static void registerIn(AppContext &ctx, QWidget *parent);
    // What the registered card does with a pick.
    static void answer(MovementCard &card, Pick &pick);

    // Opens the card modally on a line; true when it was saved.
    bool run(Id lineId);
    // Opens the card on a line to create; true when it was written (lineId()).
    bool runNew(const NewMovementLine &proposed);

    // The opening steps of run and runNew without showing the card.
    void prepare(Id lineId);
    void prepareNew(const NewMovementLine &proposed);
    // "Ok !": false (the card stays open) when the date is refused or the
    // server refuses the write.
    bool okClicked();
    void cancelClicked();
    void chooseWarehouse();
    void chooseMol();

    // The gaining warehouse as the card left it.
    Id warehouse() const { return m_line.idsklad; }
    Id lineId() const { return m_line.id; }
    bool saved() const { return m_saved; }

    QLineEdit *operationEdit() const { return m_operation; }
    QDateEdit *dateEdit() const { return m_date; }
    QLineEdit *quantityEdit() const { return m_quantity; }
    QLineEdit *warehouseEdit() const { return m_warehouse; }
    QLineEdit *molEdit() const { return m_mol; }
    QLineEdit *warehouse2Edit() const { return m_warehouse2; }
    QLineEdit *mol2Edit() const { return m_mol2; }
    QLineEdit *documentEdit() const { return m_document; }
    QLineEdit *noteEdit() const { return m_note; }
    QLabel *noteLabel() const { return m_noteLabel; }
    QToolButton *warehouseButton() const { return m_warehouseButton; }
    QToolButton *molButton() const { return m_molButton; }

    // Opens modally unless a test drives the card without a window.
    void setDialogRunner(std::function<void(MovementCard &)> runner) { m_runDialog = std::move(runner); }

public slots:
    // Closing the window is "Отмена", with its question.
    void reject() override;

private:
    void setupFields();
    void showKind();
    void showLine();
    bool writeNew(receipts::CardLine &line);

    AppContext &m_ctx;
    receipts::CardLine m_line;
    bool m_saved = false;

    QLineEdit *m_operation = nullptr;
    QDateEdit *m_date = nullptr;
    QLineEdit *m_quantity = nullptr;
    QLineEdit *m_warehouse = nullptr;
    QLineEdit *m_mol = nullptr;
    QLineEdit *m_warehouse2 = nullptr;
    QLineEdit *m_mol2 = nullptr;
    QLineEdit *m_document = nullptr;
    QLineEdit *m_note = nullptr;
    QLabel *m_noteLabel = nullptr;
    QToolButton *m_warehouseButton = nullptr;
    QToolButton *m_molButton = nullptr;
    QList<QWidget *> m_gaining; // the gaining side's labels, fields and pickers
    QList<QWidget *> m_losing;
    std::function<void(MovementCard &)> m_runDialog;
};
