/*
 * A dialog that shows and edits one obrt2 movement line of a card: a receipt, a write-off or a
 * transfer. It is registered lazily under "obrt2", and answer uses pick.newLine to choose between
 * run for a stored line and runNew for a proposed one. Both pass runInCardScope a prepare step,
 * which fills m_line and the fields, and a step that calls m_runDialog. okClicked copies the edits
 * into a copy of m_line and writes it, through writeNew for a new line or saveCardLine for a
 * stored one. The copy becomes m_line, and m_saved is set, only after the write succeeds.
 */
#include "warehouse/stock/movement_card.h"

#include "common/action.h"
#include "common/lazy_screen.h"
#include "common/numtools.h"
#include "platform/desktop.h"
#include "warehouse/common/card_steps.h"
#include "warehouse/stock/batch_stock.h"
#include "warehouse/transfers/transfers.h"
#include "widgets/form_fields.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>

MovementCard::MovementCard(AppContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("TForm530"));
    setWindowTitle(QStringLiteral("Карточка операции"));
    // Runs the dialog modally by default; m_runDialog can be replaced so the card runs without
    // exec.
    m_runDialog = [](MovementCard &card) { card.exec(); };
    setupFields();
}

void MovementCard::registerIn(AppContext &ctx, QWidget *parent)
{
    registerLazily<MovementCard>(ctx, parent, QStringLiteral("obrt2"), &MovementCard::answer);
}

void MovementCard::answer(MovementCard &card, Pick &pick)
{
    // For a new line, pick.id is the written line's id, or 0 if nothing was written. For a stored
    // line, pick.id keeps the id it was opened with.
    pick.chosen = pick.newLine ? card.runNew(*pick.newLine) : card.run(pick.currentId);
    pick.id = pick.newLine ? (pick.chosen ? card.lineId() : 0) : pick.currentId;
    pick.warehouse = card.warehouse();
}

void MovementCard::setupFields()
{
    m_operation = readOnlyEdit("Edit1", this);
    m_date = calendarDateEdit("DateEdit1", this);
    m_quantity = new QLineEdit(this);
    m_quantity->setObjectName(QStringLiteral("CalcEdit1"));
    m_quantity->setAlignment(Qt::AlignRight);
    m_quantity->setValidator(new QRegularExpressionValidator(receipts::amountPattern(), m_quantity));
    m_warehouse = readOnlyEdit("ComboEdit1", this);
    m_mol = readOnlyEdit("ComboEdit2", this);
    m_warehouse2 = readOnlyEdit("ComboEdit3", this);
    m_mol2 = readOnlyEdit("ComboEdit4", this);
    m_warehouseButton = pickerButton("WarehouseButton", QStringLiteral("Выбрать склад"), this);
    m_molButton = pickerButton("MolButton", QStringLiteral("Выбрать МОЛ"), this);
    connect(m_warehouseButton, &QToolButton::clicked, this, &MovementCard::chooseWarehouse);
    connect(m_molButton, &QToolButton::clicked, this, &MovementCard::chooseMol);
    m_document = new QLineEdit(this);
    m_document->setObjectName(QStringLiteral("Edit2"));
    m_document->setMaxLength(50);
    m_note = new QLineEdit(this);
    m_note->setObjectName(QStringLiteral("Edit3"));
    m_note->setMaxLength(500);
    m_noteLabel = new QLabel(this);

    auto *fields = new QGridLayout;
    int row = 0;
    fields->addWidget(new QLabel(QStringLiteral("Операция"), this), row, 0);
    fields->addWidget(m_operation, row++, 1);
    fields->addWidget(new QLabel(QStringLiteral("Дата"), this), row, 0);
    fields->addWidget(m_date, row++, 1, Qt::AlignLeft);
    fields->addWidget(new QLabel(QStringLiteral("Количество"), this), row, 0);
    fields->addWidget(m_quantity, row++, 1, Qt::AlignLeft);
    fields->addWidget(new QLabel(QStringLiteral("Документ"), this), row, 0);
    fields->addWidget(m_document, row++, 1);
    fields->addWidget(m_noteLabel, row, 0);
    fields->addWidget(m_note, row++, 1);
    // Lays out one caption, field and optional picker row and returns its widgets, so showKind can
    // hide the whole row. When there is no button, the edit is listed twice in its place. The
    // lambda takes row by reference, so each call moves down one row.
    const auto side = [this, fields, &row](const QString &caption, QLineEdit *edit, QToolButton *button) {
        auto *label = new QLabel(caption, this);
        fields->addWidget(label, row, 0);
        fields->addWidget(edit, row, 1);
        if (button)
            fields->addWidget(button, row, 2);
        ++row;
        return QList<QWidget *>{label, edit, button ? static_cast<QWidget *>(button) : edit};
    };
    // Only the receiving warehouse and person have picker buttons; the giving side cannot be
    // changed here.
    m_gaining = side(QStringLiteral("Склад куда пришло [+]"), m_warehouse, m_warehouseButton);
    m_gaining += side(QStringLiteral("МОЛ кому пришло [+]"), m_mol, m_molButton);
    m_losing = side(QStringLiteral("Склад откуда ушло [-]"), m_warehouse2, nullptr);
    m_losing += side(QStringLiteral("МОЛ от кого ушло [-]"), m_mol2, nullptr);
    fields->setColumnStretch(1, 1);

    QHBoxLayout *buttons = okCancelRow(
        this, [this] { okClicked(); }, [this] { cancelClicked(); });

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addStretch();
    layout->addLayout(buttons);
    // A height of 0 leaves the height to what the layout allows.
    resize(520, 0);
}

bool MovementCard::run(Id lineId)
{
    // m_saved is passed to runInCardScope and becomes true only in okClicked after a successful
    // write.
    m_saved = false;
    return runInCardScope(
        m_ctx, [this, lineId] { prepare(lineId); }, [this] { m_runDialog(*this); }, m_saved);
}

void MovementCard::prepare(Id lineId)
{
    m_saved = false;
    // Starts as rejected, so a dialog that closes without OK reports rejection.
    setResult(QDialog::Rejected);
    m_line = receipts::readCardLine(m_ctx.db, lineId);
    showLine();
    showKind();
    m_date->setFocus();
}

bool MovementCard::runNew(const NewMovementLine &proposed)
{
    m_saved = false;
    return runInCardScope(
        m_ctx, [this, &proposed] { prepareNew(proposed); }, [this] { m_runDialog(*this); }, m_saved);
}

void MovementCard::prepareNew(const NewMovementLine &proposed)
{
    m_saved = false;
    setResult(QDialog::Rejected);
    // Cleared so that the id, names, note and document of a previously shown line do not carry
    // over. The id stays 0, which is what makes okClicked choose writeNew.
    m_line = {};
    m_line.idobrt = proposed.idobrt;
    m_line.idoper = proposed.idoper;
    m_line.ttype = proposed.ttype;
    m_line.dat = proposed.dat;
    m_line.kolvo = proposed.kolvo;
    m_line.idsklad = proposed.idsklad;
    m_line.idmol = proposed.idmol;
    m_line.idsklad2 = proposed.idsklad2;
    m_line.idmol2 = proposed.idmol2;
    // Runs before showLine, so the fields show whatever nameCardLine fills in for the proposed
    // ids.
    receipts::nameCardLine(m_ctx.db, m_line);
    showLine();
    showKind();
    m_date->setFocus();
}

// The new line in one committed step; a place that no longer holds the
// quantity is refused with what it holds, and the card stays open.
bool MovementCard::writeNew(receipts::CardLine &line)
{
    transfers::LineOutcome outcome;
    const bool done = runAction(m_ctx.db, m_ctx.desktop, [this, &line, &outcome] {
        // A receipt is stored directly, with no stock check against a giving side.
        if (line.ttype == stock::Receipt) {
            line.id = receipts::addReceiptCardLine(m_ctx.db, line);
            return;
        }
        // Any kind other than receipt, write-off or transfer throws, so runAction reports the
        // error and nothing is written.
        if (line.ttype != stock::WriteOff && line.ttype != stock::Transfer)
            throw DbError(QStringLiteral("НЕИЗВЕСТНЫЙ КОД ОПЕРАЦИИ "));
        transfers::NewLine n;
        n.operId = line.idoper;
        n.ttype = line.ttype;
        n.dat = line.dat;
        // The transfer request takes the line's first warehouse and person as its receiving side,
        // and idsklad2 and idmol2 as the side that gives the quantity.
        n.receiving = line.idsklad;
        n.receivingMol = line.idmol;
        n.idobrt = line.idobrt;
        n.idsklad = line.idsklad2;
        n.idmol = line.idmol2;
        n.kolvo = line.kolvo;
        n.note = line.note;
        n.dokum = line.dokum;
        outcome = transfers::addLine(m_ctx.db, n);
        line.id = outcome.id;
    });
    if (!done)
        return false;
    // Only a shortfall gets this warning with the batch's available quantity. Any other outcome
    // with no id simply returns false, and the card stays open.
    if (line.id == 0 && outcome.result == transfers::LineOutcome::NotEnough)
        m_ctx.desktop.warn({QStringLiteral("Остаток партии: ") + amountText(outcome.available),
                            QStringLiteral("Выберите партию и количество заново")});
    return line.id != 0;
}

void MovementCard::showLine()
{
    m_date->setDate(m_line.dat);
    m_quantity->setText(receipts::editText(m_line.kolvo));
    m_warehouse->setText(m_line.names);
    m_mol->setText(m_line.namem);
    m_warehouse2->setText(m_line.names2);
    m_mol2->setText(m_line.namem2);
    m_document->setText(m_line.dokum);
    m_note->setText(m_line.note);
}

void MovementCard::showKind()
{
    const int kind = m_line.ttype;
    const QString name = receipts::operationName(kind);
    m_operation->setText(name.isEmpty() ? QStringLiteral("???") : name);
    if (name.isEmpty())
        m_ctx.desktop.error({QStringLiteral("НЕИЗВЕСТНЫЙ КОД ОПЕРАЦИИ ")});
    // A receipt shows only the receiving side, a write-off only the giving side, and a transfer
    // both sides.
    for (QWidget *w : std::as_const(m_gaining))
        w->setVisible(kind == stock::Receipt || kind == stock::Transfer);
    for (QWidget *w : std::as_const(m_losing))
        w->setVisible(kind == stock::WriteOff || kind == stock::Transfer);
    // The quantity can be edited only on a receipt.
    m_quantity->setReadOnly(kind != stock::Receipt);
    m_noteLabel->setText(kind == stock::WriteOff ? QStringLiteral("Причина списания")
                                                 : QStringLiteral("Примечание"));
}

void MovementCard::chooseWarehouse()
{
    Pick pick;
    pick.screen = QStringLiteral("gruppa");
    pick.table = QStringLiteral("sklad");
    pick.currentId = m_line.idsklad;
    m_ctx.screens.open(pick);
    if (!pick.chosen)
        return;
    // The choice sets only the receiving warehouse; idsklad2 is never chosen here.
    m_line.idsklad = pick.id;
    m_warehouse->setText(pick.name);
}

void MovementCard::chooseMol()
{
    Pick pick;
    pick.screen = QStringLiteral("VyborMol");
    pick.currentId = m_line.idmol;
    m_ctx.screens.open(pick);
    if (!pick.chosen)
        return;
    m_line.idmol = pick.id;
    m_mol->setText(pick.name);
}

bool MovementCard::okClicked()
{
    // An invalid date writes nothing and keeps the dialog open, with focus on the date.
    if (!receipts::validDate(m_date->date())) {
        m_date->setFocus();
        return false;
    }
    // The edits go into a copy, so a failed write leaves m_line as it was and OK can be pressed
    // again.
    receipts::CardLine line = m_line;
    line.dat = m_date->date();
    line.kolvo = receipts::editValue(m_quantity->text());
    line.dokum = m_document->text();
    line.note = m_note->text();
    if (line.id == 0) {
        if (!writeNew(line))
            return false;
    } else if (!runAction(m_ctx.db, m_ctx.desktop,
                          [this, &line] { receipts::saveCardLine(m_ctx.db, line); })) {
        return false;
    }
    m_line = line;
    m_saved = true;
    accept();
    return true;
}

void MovementCard::cancelClicked()
{
    // If the user declines, the dialog stays open with its edits.
    if (!confirmLeavingUnsaved(m_ctx.desktop))
        return;
    m_saved = false;
    QDialog::reject();
}

void MovementCard::reject()
{
    // Escape and other rejects go through the same confirmation as the Cancel button.
    cancelClicked();
}
