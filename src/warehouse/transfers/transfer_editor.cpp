/*
 * Edits one stock operation: a header of date, document, note and two warehouses, plus a grid of
 * movement lines read from the database. showOperation reads the header, then access level and
 * kind decide which controls show. Every line change goes through a database step and ends in
 * reload, which re-reads the lines, the shown sum and the selection. New lines are only checked
 * here and then handed to the "obrt2" movement card, which writes them. The first saved line may
 * set the header's warehouses.
 */
#include "warehouse/transfers/transfer_editor.h"
#include "warehouse/journal/journal.h"

#include "common/action.h"
#include "common/numtools.h"
#include "common/session.h"
#include "common/sql_literals.h"
#include "platform/desktop.h"
#include "warehouse/common/lines_model.h"
#include "warehouse/documents/document_button.h"
#include "warehouse/stock/batch_stock.h"
#include "widgets/form_fields.h"
#include "widgets/number_dialog.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The number dialog, with the place's balance as its limit.
TransferEditor::QuantityAsker numberDialog(QWidget *parent)
{
    // The owner is held as a QPointer, so a dialog opened after the editor is gone gets a null
    // parent rather than a dangling one.
    const QPointer<QWidget> owner(parent);
    return [owner](const QString &caption, Money maximum) -> std::optional<Money> {
        NumberDialog dialog(owner);
        dialog.caption()->setText(caption);
        dialog.caption2()->hide();
        dialog.setMaximum(maximum);
        dialog.exec();
        // Closing the dialog without confirming yields no quantity, and addLine then adds nothing.
        if (!dialog.confirmed())
            return std::nullopt;
        return dialog.amount();
    };
}

} // namespace

// The lines of the operation; a warehouse cell shows the person below it.
class TransferLinesModel final : public LinesModel<transfers::Line>
{
public:
    // The order of these values must match both the header titles below and the column widths
    // passed in setupGrid.
    enum Column { Quantity, Code, Name, Gaining, Losing, Price, Note, ColumnCount };

    explicit TransferLinesModel(QObject *parent)
        : LinesModel({QStringLiteral("Кол-во"), QStringLiteral("Код товара / Производитель"),
                      QStringLiteral("Наименование"), QStringLiteral("[+]: Склад, МОЛ"),
                      QStringLiteral("[-] Склад, МОЛ"), QStringLiteral("Цена оприх."),
                      QStringLiteral("Примеч.")},
                     parent)
    {
    }

    void setLines(const std::vector<transfers::Line> *lines, int ttype)
    {
        // The kind is stored before the lines are set, so the Note title is already right when the
        // view repaints.
        m_ttype = ttype;
        LinesModel::setLines(lines);
        // The view caches header text; without this signal, the Note column keeps its old title
        // after the operation kind changes.
        emit headerDataChanged(Qt::Horizontal, Note, Note);
    }

private:
    QString title(int section) const override
    {
        // Only a write-off renames the Note column.
        if (section == Note && m_ttype == stock::WriteOff)
            return QStringLiteral("Причина списания");
        return LinesModel::title(section);
    }

    QVariant alignment(int column) const override
    {
        return column == Quantity || column == Price ? rightAligned() : leftAligned();
    }

    // first and second give the upper and lower text of a two-line cell. For the warehouse
    // columns, the warehouse name is above and the person's name below.
    QString first(const transfers::Line &l, int column) const override
    {
        switch (column) {
        case Quantity:
            return amountText(l.kolvo);
        case Code:
            return l.kodt;
        case Name:
            return l.namet;
        case Gaining:
            return l.names;
        case Losing:
            return l.names2;
        case Price:
            return amountText(l.cena);
        default:
            return l.note;
        }
    }

    QString second(const transfers::Line &l, int column) const override
    {
        switch (column) {
        case Quantity:
            return l.edizm;
        case Code:
            return l.kodt5;
        case Name:
            // Shows the group and section as "group/section" under the goods name.
            return l.nameg + QLatin1Char('/') + l.namer;
        case Gaining:
            return l.namem;
        case Losing:
            return l.namem2;
        case Note:
            return l.kac;
        default:
            return {};
        }
    }

    int m_ttype = 0;
};

TransferEditor::TransferEditor(AppContext &ctx, QWidget *parent) : OperationEditor(ctx, parent)
{
    setObjectName(QStringLiteral("TForm570"));
    setWindowTitle(QStringLiteral("Операция"));
    // The quantity asker is set first so a test can replace it after construction. setupHeader
    // must run before setupButtons, because it creates the vertical layout that setupButtons
    // appends to.
    m_askQuantity = numberDialog(this);
    setupHeader();
    setupGrid();
    setupButtons();
    resize(1100, 600);
}

void TransferEditor::registerIn(AppContext &ctx, QWidget *parent)
{
    registerEditor<TransferEditor>(ctx, parent, QStringLiteral("oper"));
}

void TransferEditor::setupHeader()
{
    // Adds the fields shared by every operation editor, such as id, kind and date, which
    // showHeader fills in.
    addFirstFields("JvDateEdit1");
    m_document = new QLineEdit(this);
    m_document->setObjectName(QStringLiteral("JvEdit3"));
    m_document->setMaxLength(30);
    m_note = new QLineEdit(this);
    m_note->setObjectName(QStringLiteral("JvEdit11"));
    m_note->setMaxLength(500);
    // Warehouse fields are read-only; they change only through the picker buttons or from the
    // lines.
    m_issuing = readOnlyEdit("JvComboEdit3", this);
    m_issuingButton = pickerButton("IssuingButton", QStringLiteral("Выбрать склад выбытия"), this);
    connect(m_issuingButton, &QToolButton::clicked, this, &TransferEditor::chooseIssuing);
    m_receiving = readOnlyEdit("JvComboEdit4", this);
    m_receivingButton = pickerButton("ReceivingButton", QStringLiteral("Выбрать склад прихода"), this);
    connect(m_receivingButton, &QToolButton::clicked, this, &TransferEditor::chooseReceiving);
    m_receivingLabel = new QLabel(QStringLiteral("Склад [+]"), this);

    QGridLayout *grid = headerGrid();
    const auto label = [this](const QString &text) { return new QLabel(text, this); };
    grid->addWidget(label(QStringLiteral("Документ")), 1, 3);
    grid->addWidget(m_document, 1, 4);
    grid->addWidget(label(QStringLiteral("Склад [-]")), 2, 0);
    grid->addWidget(m_issuing, 2, 1);
    grid->addWidget(m_issuingButton, 2, 2);
    grid->addWidget(m_receivingLabel, 2, 3);
    grid->addWidget(m_receiving, 2, 4);
    grid->addWidget(m_receivingButton, 2, 5);
    grid->addWidget(label(QStringLiteral("Примечание")), 3, 0);
    // The note spans the five remaining columns of its row.
    grid->addWidget(m_note, 3, 1, 1, 5);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(4, 1);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
}

void TransferEditor::setupGrid()
{
    m_model = new TransferLinesModel(this);
    // Until reload, the model has an empty list and kind 0, so the Note column keeps its default
    // title.
    m_model->setLines(&m_lines, 0);
    addLinesGrid(m_model, {70, 200, 220, 170, 170, 95, 150}, [this] {
        // A double-click edits the line only when the user may change the operation.
        if (!lookOnly())
            editLine();
    });
}

void TransferEditor::setupButtons()
{
    const auto button = [this](const QString &text, const QString &hint, void (TransferEditor::*action)()) {
        // Each button's object name is its caption, which is how button(text) finds it later.
        // Renaming a caption without updating those lookups breaks showKind and applyAccessLevel.
        return addButton(text, text, hint, action);
    };
    auto *lines = new QHBoxLayout;
    lines->addWidget(
        button(QStringLiteral("Добавить"), QStringLiteral("Добавить запись"), &TransferEditor::addLine));
    lines->addWidget(button(QStringLiteral("Изменить"), QStringLiteral("Редактировать запись"),
                            &TransferEditor::editLine));
    lines->addWidget(
        button(QStringLiteral("Удалить"), QStringLiteral("Удалить запись"), &TransferEditor::deleteLine));
    lines->addWidget(button(QStringLiteral("Смена МОЛ"),
                            QStringLiteral("Переместить все ОС с одного МОЛ на другое МОЛ"),
                            &TransferEditor::changeMol));
    lines->addSpacing(24);
    addDocumentButtons(lines, {QStringLiteral("Списание"), QStringLiteral("Расписка")});
    lines->addStretch();

    m_summa = shownAmount("CalcEdit1", this);
    m_summa->setMaximumWidth(160);
    // Relies on setupHeader having installed a QVBoxLayout on the editor.
    auto *layout = static_cast<QVBoxLayout *>(this->layout());
    layout->addLayout(lines);
    layout->addLayout(footer({{QStringLiteral("Сумма"), m_summa}}));
}

QPushButton *TransferEditor::button(const QString &text) const
{
    return qobject_cast<QPushButton *>(control(text));
}

void TransferEditor::showOperation(Id operId)
{
    m_header = transfers::readHeader(m_ctx.db, operId);
    showHeader();
    // The access level is applied before showKind, so "Смена МОЛ" ends up shown only for a
    // transfer that the user may change.
    applyAccessLevel();
    showKind();
}

void TransferEditor::showHeader()
{
    m_id->setText(sqlId(m_header.id));
    m_kind->setText(transfers::operationName(m_header.ttype));
    m_date->setDate(m_header.dat);
    m_document->setText(m_header.numdok);
    m_note->setText(m_header.note);
    // The issuing field shows warehouse 2 and the receiving field shows warehouse 1, the same as
    // the header's names2 and names.
    m_issuing->setText(m_header.names2);
    m_receiving->setText(m_header.names);
}

// A write-off has no receiving side, and "Смена МОЛ" is a transfer's.
void TransferEditor::showKind()
{
    const bool transfer = m_header.ttype == stock::Transfer;
    for (QWidget *w : {static_cast<QWidget *>(m_receivingLabel), static_cast<QWidget *>(m_receiving),
                       static_cast<QWidget *>(m_receivingButton)})
        w->setVisible(transfer);
    // Write-offs hide the gaining column, since their lines have no receiving side to show.
    grid()->setColumnHidden(TransferLinesModel::Gaining, !transfer);
    button(QStringLiteral("Смена МОЛ"))->setVisible(transfer && !lookOnly());
    button(QStringLiteral("Списание"))->setVisible(!transfer);
    button(QStringLiteral("Расписка"))->setVisible(transfer);
}

// Levels 4 and 5 look only: the line actions and "Отмена" are gone, the
// header fields locked.
void TransferEditor::applyAccessLevel()
{
    const bool look = lookOnly();
    for (const QString &text :
         {QStringLiteral("Добавить"), QStringLiteral("Изменить"), QStringLiteral("Удалить"),
          QStringLiteral("Смена МОЛ"), QStringLiteral("Отмена")}) {
        // Buttons are both disabled and hidden, so they cannot fire even through a shortcut.
        button(text)->setEnabled(!look);
        button(text)->setVisible(!look);
    }
    for (QWidget *w :
         {static_cast<QWidget *>(m_date), static_cast<QWidget *>(m_document), static_cast<QWidget *>(m_note),
          static_cast<QWidget *>(m_issuingButton), static_cast<QWidget *>(m_receivingButton)})
        w->setEnabled(!look);
}

void TransferEditor::reload(Id lineId)
{
    // Re-reads the lines from the database rather than patching the list, so the grid reflects
    // what other desks and the movement card wrote.
    m_lines = transfers::readLines(m_ctx.db, m_header.id);
    m_model->setLines(&m_lines, m_header.ttype);
    // The shown sum is computed from the loaded lines, not read from the operation row.
    m_summa->setText(amountText(transfers::summa(m_lines)));
    // If lineId is no longer in the grid, the first line is selected instead.
    selectLineOrFirst(grid(), lineId);
}

transfers::Header TransferEditor::headerValues() const
{
    // Starts from the stored header so its id, kind and warehouses carry over. Only the typed
    // date, document and note are taken from the fields.
    transfers::Header h = m_header;
    h.dat = m_date->date();
    h.numdok = m_document->text();
    h.note = m_note->text();
    return h;
}

void TransferEditor::addLine()
{
    // An invalid date, or one before 1910, puts focus back on the date field before anything
    // opens.
    if (!transfers::validDate(m_date->date())) {
        m_date->setFocus();
        return;
    }
    Pick goods;
    goods.screen = QStringLiteral("VyborOS_GroupTovar");
    // An operation that already has lines, or has an issuing warehouse, limits the goods to that
    // warehouse. A new operation with no lines and no issuing warehouse passes −1.
    goods.warehouse = lineCount() > 0 || m_header.idsklad2 != 0 ? m_header.idsklad2 : -1;
    m_ctx.screens.open(goods);
    if (!goods.chosen)
        return;
    Pick place;
    place.screen = QStringLiteral("SkladMol_Vyb_2");
    place.currentId = goods.id;
    place.name = goods.name;
    // The place picker is narrowed to the chosen goods, and its chosen batch supplies the limit
    // for the quantity.
    place.warehouse = goods.goods.warehouse;
    place.unit = goods.goods.unit;
    m_ctx.screens.open(place);
    if (!place.chosen)
        return;
    const QString caption = m_header.ttype == stock::WriteOff
                                ? QStringLiteral("Введите количество для списания, ")
                                : QStringLiteral("Введите количество для перемещения, ");
    // The dialog's maximum is the chosen place's balance, place.batch.oi.
    const std::optional<Money> kolvo = m_askQuantity(caption + goods.goods.unit, place.batch.oi);
    if (kolvo)
        insertLine(place.batch, *kolvo);
}

// The new line is only proposed while its movement card is open; the card's
// "Ok !" writes it in one committed step, so the operation and the batch stay
// free for other desks while the user fills the card in.
void TransferEditor::insertLine(const BatchPick &place, Money kolvo)
{
    // Recorded before anything is written, so only the operation's first saved line updates the
    // header's warehouses.
    const bool hadLines = lineCount() > 0;
    transfers::NewLine line;
    line.operId = m_header.id;
    line.ttype = m_header.ttype;
    line.dat = m_date->date();
    line.idobrt = place.idobrt;
    line.idsklad = place.idsklad;
    line.idmol = place.idmol;
    line.kolvo = kolvo;
    transfers::LineOutcome outcome;
    // The check only reads the place's balance; nothing is written or locked until the card saves.
    if (!runAction(m_ctx.db, m_ctx.desktop,
                   [this, &line, &outcome] { outcome = transfers::checkLine(m_ctx.db, line); }))
        return;
    if (outcome.result == transfers::LineOutcome::NotEnough)
        m_ctx.desktop.warn({QStringLiteral("Остаток партии: ") + amountText(outcome.available),
                            QStringLiteral("Выберите партию и количество заново")});
    // Any result other than Written ends here without opening the card.
    if (outcome.result != transfers::LineOutcome::Written)
        return;
    const bool transfer = line.ttype == stock::Transfer;
    Pick card;
    card.screen = QStringLiteral("obrt2");
    // For a write-off, the receiving warehouse is 0, so the card gets no receiving side.
    card.newLine = NewMovementLine{line.idobrt,
                                   line.operId,
                                   transfer ? stock::Transfer : stock::WriteOff,
                                   line.dat,
                                   transfer ? m_header.idsklad : 0,
                                   0,
                                   line.idsklad,
                                   line.idmol,
                                   line.kolvo};
    m_ctx.screens.open(card);
    // The card counts as saved only when it answers chosen with a line id.
    const bool saved = card.chosen && card.id != 0;
    if (saved && !hadLines)
        takeWarehousesFromLines();
    // Selects the new line after a save, otherwise the line that was current before.
    const Id keep = saved ? card.id : currentLineId();
    runAction(m_ctx.db, m_ctx.desktop, [this, keep] { reload(keep); });
}

void TransferEditor::takeWarehousesFromLines()
{
    transfers::Warehouses w;
    QString names;
    QString names2;
    // The two warehouse ids and their names are read in one step, so a failure leaves the header
    // untouched.
    if (!runAction(m_ctx.db, m_ctx.desktop, [this, &w, &names, &names2] {
            w = transfers::warehousesFromLines(m_ctx.db, m_header.id);
            names = transfers::warehouseName(m_ctx.db, w.idsklad);
            names2 = transfers::warehouseName(m_ctx.db, w.idsklad2);
        }))
        return;
    // When the lines give the same warehouses the header already has, nothing changes and no
    // message shows.
    if (w.idsklad == m_header.idsklad && w.idsklad2 == m_header.idsklad2)
        return;
    m_header.idsklad = w.idsklad;
    m_header.names = names;
    m_header.idsklad2 = w.idsklad2;
    m_header.names2 = names2;
    m_receiving->setText(names);
    m_issuing->setText(names2);
    m_ctx.desktop.info({QStringLiteral("Изменен склад операции")});
}

void TransferEditor::editLine()
{
    const Id id = currentLineId();
    if (id == 0)
        return;
    Pick card;
    card.screen = QStringLiteral("obrt2");
    card.currentId = id;
    m_ctx.screens.open(card);
    // Reloads even if the card was given up, so changes from the card or from other desks show,
    // with the edited line still selected.
    runAction(m_ctx.db, m_ctx.desktop, [this, id] { reload(id); });
}

void TransferEditor::deleteLine()
{
    const Id id = currentLineId();
    if (id == 0 || !m_ctx.desktop.askDestructive({QStringLiteral("Удалить запись ?")}))
        return;
    // The following line is found before deleting, so the selection moves on rather than jumping
    // to the top.
    const Id next = lineIdAfterCurrent(grid());
    runAction(m_ctx.db, m_ctx.desktop, [this, id] { transfers::deleteLine(m_ctx.db, m_header.id, id); });
    // The reload is a step of its own, so the grid is re-read even when the delete step reports a
    // failure.
    runAction(m_ctx.db, m_ctx.desktop, [this, next] { reload(next); });
}

void TransferEditor::chooseReceiving()
{
    // pickWarehouse updates the header's id and name through the references, and the field is
    // refreshed only when it reports a change.
    if (pickWarehouse(QStringLiteral("Все равно измененить склад операции ?"), m_header.idsklad,
                      m_header.names))
        m_receiving->setText(m_header.names);
}

void TransferEditor::chooseIssuing()
{
    if (pickWarehouse(QStringLiteral("Все равно изменить склад операции ?"), m_header.idsklad2,
                      m_header.names2))
        m_issuing->setText(m_header.names2);
}

// Both persons are asked first; the move is one committed step.
void TransferEditor::changeMol()
{
    if (!transfers::validDate(m_date->date())) {
        m_date->setFocus();
        return;
    }
    Pick from;
    from.screen = QStringLiteral("VyborMol");
    m_ctx.desktop.info({QStringLiteral("Выберите МОЛ с кого переместить")});
    m_ctx.screens.open(from);
    if (!from.chosen)
        return;
    Pick to;
    to.screen = QStringLiteral("VyborMol");
    // The second picker opens on the first person. Picking the same person again ends here without
    // a step.
    to.currentId = from.id;
    m_ctx.desktop.info({QStringLiteral("Выберите МОЛ на кого переместить")});
    m_ctx.screens.open(to);
    if (!to.chosen || to.id == from.id)
        return;
    const QDate date = m_date->date();
    runAction(m_ctx.db, m_ctx.desktop, [this, &date, &from, &to] {
        transfers::changeMol(m_ctx.db, m_header.id, date, from.id, to.id);
    });
    // Reloads after the step whatever its outcome, keeping the current line selected.
    reloadKeepingCurrent();
}

bool TransferEditor::okClicked()
{
    const transfers::Header values = headerValues();
    // Refuses when any line's warehouses differ from the header's, or when the date is invalid.
    // The header is written only after these checks pass.
    if (!okAllowed(transfers::anyOffHeader(m_lines, values.ttype, values.idsklad, values.idsklad2), true,
                   transfers::validDate(values.dat)) ||
        !writeHeader([this, &values] { transfers::saveHeader(m_ctx.db, values); }))
        return false;
    // The stored header takes the typed values only once they are written, so a refused Ok leaves
    // it as read.
    m_header = values;
    accept();
    return true;
}

void TransferEditor::printDocument(const QString &caption)
{
    documents::Request request;
    // Expects a caption from the document buttons added in setupButtons, "Списание" or "Расписка".
    request.kind = *documents::kindOfCaption(caption);
    const transfers::Header h = headerValues();
    request.operId = Id(h.id);
    // Uses the typed date and document number, so the print matches what is on screen even before
    // Ok.
    request.stockHeading = documents::StockHeading{h.dat, Id(h.idpost), h.numdok, QDate()};
    documents::printFromEditor(m_ctx, request);
}
