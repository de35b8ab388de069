#include "warehouse/transfers/transfer_editor.h"
#include "warehouse/journal/journal.h"

#include "common/action.h"
#include "common/lazy_screen.h"
#include "common/numtools.h"
#include "common/session.h"
#include "common/sql_literals.h"
#include "platform/desktop.h"
#include "warehouse/documents/document_button.h"
#include "warehouse/stock/batch_stock.h"
#include "widgets/grid_delegate.h"
#include "widgets/number_dialog.h"

#include <QAbstractTableModel>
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

QString amountText(Money value)
{
    return thousandsText(value.toDouble());
}

QLineEdit *readOnlyEdit(const char *objectName, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(objectName));
    edit->setReadOnly(true);
    return edit;
}

QToolButton *pickerButton(const char *objectName, const QString &hint, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(objectName));
    button->setText(QStringLiteral("..."));
    button->setToolTip(hint);
    return button;
}

// The number dialog, with the place's balance as its limit.
TransferEditor::QuantityAsker numberDialog(QWidget *parent)
{
    const QPointer<QWidget> owner(parent);
    return [owner](const QString &caption, Money maximum) -> std::optional<Money> {
        NumberDialog dialog(owner);
        dialog.caption()->setText(caption);
        dialog.caption2()->hide();
        dialog.setMaximum(maximum);
        dialog.exec();
        if (!dialog.confirmed())
            return std::nullopt;
        return dialog.amount();
    };
}

} // namespace

// The lines of the operation; a warehouse cell shows the person below it.
class TransferLinesModel final : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { Quantity, Code, Name, Gaining, Losing, Price, Note, ColumnCount };

    using QAbstractTableModel::QAbstractTableModel;

    void setLines(const std::vector<transfers::Line> *lines, int ttype)
    {
        beginResetModel();
        m_lines = lines;
        m_ttype = ttype;
        endResetModel();
        emit headerDataChanged(Qt::Horizontal, Note, Note);
    }

    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() || !m_lines ? 0 : int(m_lines->size());
    }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : ColumnCount;
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        static const char *const titles[] = {"Кол-во",         "Код товара / Производитель",
                                             "Наименование",   "[+]: Склад, МОЛ",
                                             "[-] Склад, МОЛ", "Цена оприх.",
                                             "Примеч."};
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= ColumnCount)
            return {};
        if (section == Note && m_ttype == stock::WriteOff)
            return QStringLiteral("Причина списания");
        return QString::fromUtf8(titles[section]);
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid())
            return {};
        const transfers::Line &l = m_lines->at(size_t(index.row()));
        switch (role) {
        case Qt::DisplayRole:
            return first(l, index.column());
        case GridDelegate::SecondLineRole:
            return second(l, index.column());
        case Qt::TextAlignmentRole:
            return index.column() == Quantity || index.column() == Price
                       ? int(Qt::AlignRight | Qt::AlignVCenter)
                       : int(Qt::AlignLeft | Qt::AlignVCenter);
        default:
            return {};
        }
    }

private:
    static QString first(const transfers::Line &l, int column)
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

    static QString second(const transfers::Line &l, int column)
    {
        switch (column) {
        case Quantity:
            return l.edizm;
        case Code:
            return l.kodt5;
        case Name:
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

    const std::vector<transfers::Line> *m_lines = nullptr;
    int m_ttype = 0;
};

TransferEditor::TransferEditor(AppContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("TForm570"));
    setWindowTitle(QStringLiteral("Операция"));
    m_runDialog = [](TransferEditor &card) { card.exec(); };
    m_askQuantity = numberDialog(this);
    setupHeader();
    setupGrid();
    setupButtons();
    resize(1100, 600);
}

void TransferEditor::registerIn(AppContext &ctx, QWidget *parent)
{
    registerLazily<TransferEditor>(ctx, parent, QStringLiteral("oper"),
                                   [](TransferEditor &screen, Pick &pick) {
                                       pick.chosen = screen.run(pick.currentId, pick.created);
                                       pick.id = pick.currentId;
                                   });
}

void TransferEditor::setupHeader()
{
    m_id = readOnlyEdit("Edit1", this);
    m_kind = readOnlyEdit("Edit2", this);
    m_date = new QDateEdit(this);
    m_date->setObjectName(QStringLiteral("JvDateEdit1"));
    m_date->setCalendarPopup(true);
    m_date->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    m_document = new QLineEdit(this);
    m_document->setObjectName(QStringLiteral("JvEdit3"));
    m_document->setMaxLength(30);
    m_note = new QLineEdit(this);
    m_note->setObjectName(QStringLiteral("JvEdit11"));
    m_note->setMaxLength(500);
    m_issuing = readOnlyEdit("JvComboEdit3", this);
    m_issuingButton = pickerButton("IssuingButton", QStringLiteral("Выбрать склад выбытия"), this);
    connect(m_issuingButton, &QToolButton::clicked, this, &TransferEditor::chooseIssuing);
    m_receiving = readOnlyEdit("JvComboEdit4", this);
    m_receivingButton = pickerButton("ReceivingButton", QStringLiteral("Выбрать склад прихода"), this);
    connect(m_receivingButton, &QToolButton::clicked, this, &TransferEditor::chooseReceiving);
    m_receivingLabel = new QLabel(QStringLiteral("Склад [+]"), this);

    auto *grid = new QGridLayout;
    const auto label = [this](const QString &text) { return new QLabel(text, this); };
    grid->addWidget(label(QStringLiteral("ID")), 0, 0);
    grid->addWidget(m_id, 0, 1);
    grid->addWidget(label(QStringLiteral("Операция")), 0, 3);
    grid->addWidget(m_kind, 0, 4);
    grid->addWidget(label(QStringLiteral("Дата операции")), 1, 0);
    grid->addWidget(m_date, 1, 1, Qt::AlignLeft);
    grid->addWidget(label(QStringLiteral("Документ")), 1, 3);
    grid->addWidget(m_document, 1, 4);
    grid->addWidget(label(QStringLiteral("Склад [-]")), 2, 0);
    grid->addWidget(m_issuing, 2, 1);
    grid->addWidget(m_issuingButton, 2, 2);
    grid->addWidget(m_receivingLabel, 2, 3);
    grid->addWidget(m_receiving, 2, 4);
    grid->addWidget(m_receivingButton, 2, 5);
    grid->addWidget(label(QStringLiteral("Примечание")), 3, 0);
    grid->addWidget(m_note, 3, 1, 1, 5);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(4, 1);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
}

void TransferEditor::setupGrid()
{
    m_model = new TransferLinesModel(this);
    m_model->setLines(&m_lines, 0);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setModel(m_model);
    ::setupGrid(m_grid, true);
    const int widths[] = {70, 200, 220, 170, 170, 95, 150};
    for (int c = 0; c < TransferLinesModel::ColumnCount; ++c)
        m_grid->setColumnWidth(c, widths[c]);
    connect(m_grid, &QTableView::doubleClicked, this, [this] {
        if (!readOnly())
            editLine();
    });
    static_cast<QVBoxLayout *>(layout())->addWidget(m_grid, 1);
}

QPushButton *TransferEditor::addButton(const QString &text, const QString &hint,
                                       void (TransferEditor::*action)())
{
    auto *b = new QPushButton(text, this);
    b->setObjectName(text);
    b->setToolTip(hint);
    b->setAutoDefault(false);
    if (action)
        connect(b, &QPushButton::clicked, this, action);
    m_buttons << b;
    return b;
}

void TransferEditor::setupButtons()
{
    auto *lines = new QHBoxLayout;
    lines->addWidget(
        addButton(QStringLiteral("Добавить"), QStringLiteral("Добавить запись"), &TransferEditor::addLine));
    lines->addWidget(addButton(QStringLiteral("Изменить"), QStringLiteral("Редактировать запись"),
                               &TransferEditor::editLine));
    lines->addWidget(
        addButton(QStringLiteral("Удалить"), QStringLiteral("Удалить запись"), &TransferEditor::deleteLine));
    lines->addWidget(addButton(QStringLiteral("Смена МОЛ"),
                               QStringLiteral("Переместить все ОС с одного МОЛ на другое МОЛ"),
                               &TransferEditor::changeMol));
    lines->addSpacing(24);
    for (const QString &document : {QStringLiteral("Списание"), QStringLiteral("Расписка")}) {
        QPushButton *print = addButton(document, QString(), nullptr);
        connect(print, &QPushButton::clicked, this, [this, document] { printDocument(document); });
        lines->addWidget(print);
    }
    lines->addStretch();

    m_summa = readOnlyEdit("CalcEdit1", this);
    m_summa->setAlignment(Qt::AlignRight);
    m_summa->setMaximumWidth(160);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(new QLabel(QStringLiteral("Сумма"), this));
    bottom->addWidget(m_summa);
    bottom->addSpacing(24);
    QPushButton *ok = addButton(QStringLiteral("Ok !"), QString(), nullptr);
    connect(ok, &QPushButton::clicked, this, [this] { okClicked(); });
    bottom->addWidget(ok);
    bottom->addWidget(addButton(QStringLiteral("Отмена"), QString(), &TransferEditor::cancelClicked));

    auto *layout = static_cast<QVBoxLayout *>(this->layout());
    layout->addLayout(lines);
    layout->addLayout(bottom);
}

QPushButton *TransferEditor::button(const QString &text) const
{
    for (QPushButton *b : m_buttons) {
        if (b->objectName() == text)
            return b;
    }
    return nullptr;
}

bool TransferEditor::run(Id operId, bool created)
{
    m_saved = false;
    m_created = created;
    CardScope scope(m_ctx.db);
    if (runAction(m_ctx.db, m_ctx.desktop, [this, operId] { prepare(operId); }))
        m_runDialog(*this);
    if (m_saved)
        scope.keep();
    else
        scope.cancel();
    return m_saved;
}

void TransferEditor::prepare(Id operId)
{
    m_saved = false;
    setResult(QDialog::Rejected);
    m_header = transfers::readHeader(m_ctx.db, operId);
    showHeader();
    applyAccessLevel();
    showKind();
    reload(0);
    m_date->setFocus();
}

void TransferEditor::showHeader()
{
    m_id->setText(sqlId(m_header.id));
    m_kind->setText(transfers::operationName(m_header.ttype));
    m_date->setDate(m_header.dat);
    m_document->setText(m_header.numdok);
    m_note->setText(m_header.note);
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
    m_grid->setColumnHidden(TransferLinesModel::Gaining, !transfer);
    button(QStringLiteral("Смена МОЛ"))->setVisible(transfer && !readOnly());
    button(QStringLiteral("Списание"))->setVisible(!transfer);
    button(QStringLiteral("Расписка"))->setVisible(transfer);
}

bool TransferEditor::readOnly() const
{
    return m_ctx.session.AccessLevel == 4 || m_ctx.session.AccessLevel == 5;
}

// Levels 4 and 5 look only: the line actions and "Отмена" are gone, the
// header fields locked.
void TransferEditor::applyAccessLevel()
{
    const bool look = readOnly();
    for (const QString &text :
         {QStringLiteral("Добавить"), QStringLiteral("Изменить"), QStringLiteral("Удалить"),
          QStringLiteral("Смена МОЛ"), QStringLiteral("Отмена")}) {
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
    m_lines = transfers::readLines(m_ctx.db, m_header.id);
    m_model->setLines(&m_lines, m_header.ttype);
    m_summa->setText(amountText(transfers::summa(m_lines)));
    if (!selectLine(lineId) && lineCount() > 0)
        setCurrentLine(0);
}

int TransferEditor::lineCount() const
{
    return int(m_lines.size());
}

Id TransferEditor::currentLineId() const
{
    const QModelIndex index = m_grid->currentIndex();
    if (!index.isValid() || index.row() >= lineCount())
        return 0;
    return m_lines.at(size_t(index.row())).id;
}

void TransferEditor::setCurrentLine(int row)
{
    m_grid->setCurrentIndex(m_model->index(row, 0));
}

bool TransferEditor::selectLine(Id id)
{
    for (int row = 0; row < lineCount(); ++row) {
        if (m_lines.at(size_t(row)).id == id) {
            setCurrentLine(row);
            return true;
        }
    }
    return false;
}

transfers::Header TransferEditor::headerValues() const
{
    transfers::Header h = m_header;
    h.dat = m_date->date();
    h.numdok = m_document->text();
    h.note = m_note->text();
    return h;
}

void TransferEditor::addLine()
{
    if (!transfers::validDate(m_date->date())) {
        m_date->setFocus();
        return;
    }
    Pick goods;
    goods.screen = QStringLiteral("VyborOS_GroupTovar");
    goods.warehouse = lineCount() > 0 || m_header.idsklad2 != 0 ? m_header.idsklad2 : -1;
    m_ctx.screens.open(goods);
    if (!goods.chosen)
        return;
    Pick place;
    place.screen = QStringLiteral("SkladMol_Vyb_2");
    place.currentId = goods.id;
    place.name = goods.name;
    place.warehouse = goods.goods.warehouse;
    place.unit = goods.goods.unit;
    m_ctx.screens.open(place);
    if (!place.chosen)
        return;
    const QString caption = m_header.ttype == stock::WriteOff
                                ? QStringLiteral("Введите количество для списания, ")
                                : QStringLiteral("Введите количество для перемещения, ");
    const std::optional<Money> kolvo = m_askQuantity(caption + goods.goods.unit, place.batch.oi);
    if (kolvo)
        insertLine(place.batch, *kolvo);
}

// The new line is only proposed while its movement card is open; the card's
// "Ok !" writes it in one committed step, so the operation and the batch stay
// free for other desks while the user fills the card in.
void TransferEditor::insertLine(const BatchPick &place, Money kolvo)
{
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
    if (!runAction(m_ctx.db, m_ctx.desktop,
                   [this, &line, &outcome] { outcome = transfers::checkLine(m_ctx.db, line); }))
        return;
    if (outcome.result == transfers::LineOutcome::NotEnough)
        m_ctx.desktop.warn({QStringLiteral("Остаток партии: ") + amountText(outcome.available),
                            QStringLiteral("Выберите партию и количество заново")});
    if (outcome.result != transfers::LineOutcome::Written)
        return;
    const bool transfer = line.ttype == stock::Transfer;
    Pick card;
    card.screen = QStringLiteral("obrt2");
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
    const bool saved = card.chosen && card.id != 0;
    if (saved && !hadLines)
        takeWarehousesFromLines();
    const Id keep = saved ? card.id : currentLineId();
    runAction(m_ctx.db, m_ctx.desktop, [this, keep] { reload(keep); });
}

void TransferEditor::takeWarehousesFromLines()
{
    transfers::Warehouses w;
    QString names;
    QString names2;
    if (!runAction(m_ctx.db, m_ctx.desktop, [this, &w, &names, &names2] {
            w = transfers::warehousesFromLines(m_ctx.db, m_header.id);
            names = transfers::warehouseName(m_ctx.db, w.idsklad);
            names2 = transfers::warehouseName(m_ctx.db, w.idsklad2);
        }))
        return;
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
    runAction(m_ctx.db, m_ctx.desktop, [this, id] { reload(id); });
}

void TransferEditor::deleteLine()
{
    const Id id = currentLineId();
    if (id == 0 || !m_ctx.desktop.askDestructive({QStringLiteral("Удалить запись ?")}))
        return;
    const int row = m_grid->currentIndex().row();
    const Id next = row + 1 < lineCount() ? m_lines.at(size_t(row + 1)).id : 0;
    runAction(m_ctx.db, m_ctx.desktop, [this, id] { transfers::deleteLine(m_ctx.db, m_header.id, id); });
    runAction(m_ctx.db, m_ctx.desktop, [this, next] { reload(next); });
}

bool TransferEditor::chooseWarehouse(const QString &question, Id &id, QString &name)
{
    if (lineCount() > 0 &&
        !m_ctx.desktop.ask({QStringLiteral("Имеются записи в списке товаров. ") + question}))
        return false;
    Pick pick;
    pick.screen = QStringLiteral("gruppa");
    pick.table = QStringLiteral("sklad");
    pick.currentId = id;
    m_ctx.screens.open(pick);
    if (!pick.chosen)
        return false;
    id = pick.id;
    name = pick.name;
    return true;
}

void TransferEditor::chooseReceiving()
{
    if (chooseWarehouse(QStringLiteral("Все равно измененить склад операции ?"), m_header.idsklad,
                        m_header.names))
        m_receiving->setText(m_header.names);
}

void TransferEditor::chooseIssuing()
{
    if (chooseWarehouse(QStringLiteral("Все равно изменить склад операции ?"), m_header.idsklad2,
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
    to.currentId = from.id;
    m_ctx.desktop.info({QStringLiteral("Выберите МОЛ на кого переместить")});
    m_ctx.screens.open(to);
    if (!to.chosen || to.id == from.id)
        return;
    const QDate date = m_date->date();
    runAction(m_ctx.db, m_ctx.desktop, [this, &date, &from, &to] {
        transfers::changeMol(m_ctx.db, m_header.id, date, from.id, to.id);
    });
    const Id keep = currentLineId();
    runAction(m_ctx.db, m_ctx.desktop, [this, keep] { reload(keep); });
}

bool TransferEditor::okClicked()
{
    const transfers::Header values = headerValues();
    if (transfers::anyOffHeader(m_lines, values.ttype, values.idsklad, values.idsklad2) &&
        !m_ctx.desktop.ask({QStringLiteral("Имеются записи в списке товаров с параметром СКЛАД, отличным от "
                                           "параметра СКЛАД ОПЕРАЦИИ"),
                            QStringLiteral("Продолжить ?")},
                           true))
        return false;
    // Those who only look leave without writing.
    if (readOnly()) {
        QDialog::reject();
        return false;
    }
    if (!transfers::validDate(values.dat)) {
        m_date->setFocus();
        return false;
    }
    if (!runAction(m_ctx.db, m_ctx.desktop, [this, &values] {
            transfers::saveHeader(m_ctx.db, values);
            m_ctx.db.commit();
        }))
        return false;
    m_header = values;
    m_saved = true;
    accept();
    return true;
}

void TransferEditor::cancelClicked()
{
    if (!journal::giveUpOperation(m_ctx.db, m_ctx.desktop, m_header.id, m_created))
        return;
    m_saved = false;
    QDialog::reject();
}

void TransferEditor::reject()
{
    cancelClicked();
}

void TransferEditor::printDocument(const QString &caption)
{
    documents::Request request;
    request.kind = *documents::kindOfCaption(caption);
    const transfers::Header h = headerValues();
    request.operId = Id(h.id);
    request.stockHeading = documents::StockHeading{h.dat, Id(h.idpost), h.numdok, QDate()};
    documents::printFromEditor(m_ctx, request);
}

#include "transfer_editor.moc"
