/*
 * Lets the user work through one inventory sheet in a modal dialog. load reads the header and,
 * through openLines, the lines into InventoryLinesModel for the grid. enterCount gets text from
 * the replaceable m_askCount, checks it with countRefusal, commits it with setCount and reloads
 * the lines. Ok validates the document and note and saves the header with fresh totals. The print
 * buttons fill report templates from the loaded lines, and postResults hands the sheet to
 * inventory::postResults.
 */
#include "warehouse/inventory/inventory_editor.h"

#include "common/action.h"
#include "common/numtools.h"
#include "common/report_sheet.h"
#include "common/session.h"
#include "common/win1251.h"
#include "platform/desktop.h"
#include "warehouse/inventory/inventory_results.h"
#include "warehouse/inventory/inventory_sheets.h"
#include "widgets/captioned_number_dialog.h"
#include "widgets/grid_delegate.h"

#include <QAbstractTableModel>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

// The sheet's lines: goods, unit, price, counted and book quantity and amount, code.
class InventoryLinesModel final : public QAbstractTableModel
{
    Q_OBJECT

public:
    // headerData's titles, the widths in setupWidgets and the right alignment of Price to BookSum
    // all index by this order; ColumnCount is 8.
    enum Column { Goods, Unit, Price, Counted, CountedSum, Book, BookSum, Code, ColumnCount };

    using QAbstractTableModel::QAbstractTableModel;

    // A full reset drops the view's selection, so callers select a row again afterwards.
    void setLines(std::vector<inventory::Line> lines)
    {
        beginResetModel();
        m_lines = std::move(lines);
        endResetModel();
    }
    const std::vector<inventory::Line> &lines() const { return m_lines; }

    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_lines.size());
    }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : ColumnCount;
    }

    // titles is indexed by section and holds one entry per column.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return {};
        static const QString titles[] = {
            QStringLiteral("Товар"),           QStringLiteral("Ед. изм."),
            QStringLiteral("Цена\nоприх."),    QStringLiteral("Кол-во\nпо факту"),
            QStringLiteral("Сумма\nпо факту"), QStringLiteral("Кол-во\nпо учету"),
            QStringLiteral("Сумма\nпо учету"), QStringLiteral("Код / Производ.")};
        return titles[section];
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid())
            return {};
        const inventory::Line &l = m_lines.at(size_t(index.row()));
        // The grid delegate draws a second line: group and section under the goods name, kodt5
        // under the code, and nothing elsewhere.
        if (role == GridDelegate::SecondLineRole) {
            if (index.column() == Goods)
                return l.nameg + QLatin1Char('/') + l.namer;
            return index.column() == Code ? l.kodt5 : QString();
        }
        // Price, Counted, CountedSum, Book and BookSum are right-aligned because they lie between
        // Price and BookSum in the enum.
        if (role == Qt::TextAlignmentRole)
            return index.column() >= Price && index.column() <= BookSum
                       ? int(Qt::AlignRight | Qt::AlignVCenter)
                       : int(Qt::AlignLeft | Qt::AlignVCenter);
        if (role != Qt::DisplayRole)
            return {};
        switch (index.column()) {
        case Goods:
            return l.namet;
        case Unit:
            return l.edizm;
        case Price:
            return thousandsText(l.cena.toDouble());
        case Counted:
            // Both counted columns stay blank until kolvo2 is set, so an uncounted line looks
            // different from one counted as 0.
            return l.kolvo2 ? inventory::shortNumber(*l.kolvo2) : QString();
        case CountedSum:
            return l.kolvo2 ? thousandsText(l.summa2.toDouble()) : QString();
        case Book:
            return inventory::shortNumber(l.kolvo);
        case BookSum:
            return thousandsText(l.summa.toDouble());
        case Code:
            return l.kodt;
        default:
            return {};
        }
    }

private:
    std::vector<inventory::Line> m_lines;
};

namespace {

// The QPointer turns null if the editor is destroyed, and the dialog is then made without a
// parent. The dialog shows the item, its book quantity and any earlier count. The typed text comes
// back unchecked; cancelling returns nothing.
InventoryEditor::CountAsker countDialog(QWidget *parent)
{
    const QPointer<QWidget> owner(parent);
    return [owner](const inventory::Line &line) -> std::optional<QString> {
        CaptionedNumberDialog dialog(owner);
        dialog.setWindowTitle(QStringLiteral("Ввод числа"));
        dialog.caption1()->setText(line.namet);
        dialog.caption2()->setText(QStringLiteral("числится: ") + inventory::shortNumber(line.kolvo));
        dialog.caption3()->hide();
        dialog.field()->setText(line.kolvo2 ? inventory::shortNumber(*line.kolvo2) : QString());
        dialog.exec();
        if (!dialog.confirmed())
            return std::nullopt;
        return dialog.field()->text();
    };
}

} // namespace

// Both hooks get defaults before the widgets exist; setCountAsker and setDialogRunner can replace
// them later.
InventoryEditor::InventoryEditor(AppContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("TForm560"));
    setWindowTitle(QStringLiteral("Инвентаризационная ведомость"));
    m_askCount = countDialog(this);
    m_runDialog = [](InventoryEditor &editor) { editor.exec(); };
    setupWidgets();
    connectActions();
    resize(1150, 640);
}

void InventoryEditor::setupWidgets()
{
    m_date = new QDateEdit(this);
    m_date->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    m_date->setReadOnly(true);
    m_dokum = new QLineEdit(this);
    m_dokum->setMaxLength(50);
    m_note = new QLineEdit(this);
    m_note->setMaxLength(500);
    m_warehouse = new QLineEdit(this);
    m_warehouse->setReadOnly(true);
    m_person = new QLineEdit(this);
    m_person->setReadOnly(true);
    auto *pickWarehouse = new QToolButton(this);
    pickWarehouse->setText(QStringLiteral("..."));
    pickWarehouse->setObjectName(QStringLiteral("pickSklad"));
    connect(pickWarehouse, &QToolButton::clicked, this, &InventoryEditor::chooseWarehouse);

    // Buttons enter m_buttons in creation order, which the layout relies on; with autoDefault off,
    // none becomes the dialog's default button.
    const auto addButton = [this](const char *name, const QString &text, const QString &hint = {}) {
        auto *button = new QPushButton(text, this);
        button->setObjectName(QString::fromLatin1(name));
        button->setToolTip(hint);
        button->setAutoDefault(false);
        m_buttons << button;
        return button;
    };
    addButton("count", QStringLiteral("Кол-во по факту"), QStringLiteral("Ввести количество по факту"));
    addButton("list", QStringLiteral("Ведомость"), QStringLiteral("Экспорт отчета в Excel"));
    addButton("comparison", QStringLiteral("Сличительная"), QStringLiteral("Экспорт отчета в Excel"));
    addButton("post", QStringLiteral("Провести результаты"),
              QStringLiteral("Списать недостачи и оприходовать излишки"));
    addButton("ok", QStringLiteral("Ok !"));
    addButton("cancel", QStringLiteral("Отмена"));

    m_model = new InventoryLinesModel(this);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setModel(m_model);
    setupGrid(m_grid, true);
    const int widths[] = {300, 60, 90, 100, 100, 100, 100, 140};
    for (int col = 0; col < InventoryLinesModel::ColumnCount; ++col)
        m_grid->setColumnWidth(col, widths[col]);
    m_bookTotal = new QLabel(this);
    m_bookTotal->setObjectName(QStringLiteral("bookTotal"));
    m_countedTotal = new QLabel(this);
    m_countedTotal->setObjectName(QStringLiteral("countedTotal"));

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Дата"), m_date);
    form->addRow(QStringLiteral("Документ"), m_dokum);
    form->addRow(QStringLiteral("Примечание"), m_note);
    auto *warehouseRow = new QHBoxLayout;
    warehouseRow->addWidget(m_warehouse, 1);
    warehouseRow->addWidget(pickWarehouse);
    form->addRow(QStringLiteral("Склад"), warehouseRow);
    form->addRow(QStringLiteral("МОЛ"), m_person);
    auto *actions = new QHBoxLayout;
    // Indexes 0–3 are count, list, comparison and post; 4 and 5, Ok and Cancel, go to the totals
    // row.
    for (int i = 0; i < 4; ++i)
        actions->addWidget(m_buttons[i]);
    actions->addStretch();
    auto *totals = new QHBoxLayout;
    totals->addWidget(new QLabel(QStringLiteral("Итого сумма по базе"), this));
    totals->addWidget(m_bookTotal);
    totals->addSpacing(24);
    totals->addWidget(new QLabel(QStringLiteral("Итого сумма по факту"), this));
    totals->addWidget(m_countedTotal);
    totals->addStretch();
    totals->addWidget(m_buttons[4]);
    totals->addWidget(m_buttons[5]);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(actions);
    layout->addWidget(m_grid, 1);
    layout->addLayout(totals);
}

// Both the button and a double click enter a count for the current row. Ok closes only when save
// succeeds; Cancel leaves the header unsaved, but counts already entered stay committed.
void InventoryEditor::connectActions()
{
    connect(button(QStringLiteral("count")), &QPushButton::clicked, this, &InventoryEditor::enterCount);
    connect(m_grid, &QTableView::doubleClicked, this, &InventoryEditor::enterCount);
    connect(button(QStringLiteral("list")), &QPushButton::clicked, this, &InventoryEditor::printList);
    connect(button(QStringLiteral("comparison")), &QPushButton::clicked, this,
            &InventoryEditor::printComparison);
    connect(button(QStringLiteral("post")), &QPushButton::clicked, this, &InventoryEditor::postResults);
    connect(button(QStringLiteral("ok")), &QPushButton::clicked, this, [this] {
        if (save())
            accept();
    });
    connect(button(QStringLiteral("cancel")), &QPushButton::clicked, this, &QDialog::reject);
}

// A linear search by objectName; an unknown name gives nullptr.
QPushButton *InventoryEditor::button(const QString &objectName) const
{
    for (QPushButton *b : m_buttons) {
        if (b->objectName() == objectName)
            return b;
    }
    return nullptr;
}

const std::vector<inventory::Line> &InventoryEditor::lines() const
{
    return m_model->lines();
}

// Rows outside the model are refused, so an empty sheet selects nothing.
bool InventoryEditor::selectLine(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return false;
    m_grid->selectRow(row);
    return true;
}

// load runs before m_runDialog, so the dialog opens with the sheet filled.
void InventoryEditor::open(Id inventId)
{
    // Read-only levels look at a count but do not carry it into the books.
    const int level = m_ctx.session.AccessLevel;
    button(QStringLiteral("post"))->setEnabled(level != 4 && level != 5);
    load(inventId);
    m_runDialog(*this);
}

void InventoryEditor::load(Id inventId)
{
    // Cleared first, so a failing runAction leaves an empty sheet rather than the previous one.
    m_header = {};
    m_model->setLines({});
    // What other desks have counted meanwhile is shown.
    m_ctx.db.renew();
    // openLines may first compute and commit the book lines of a new sheet.
    runAction(m_ctx.db, m_ctx.desktop, [this, inventId] {
        m_header = inventory::readHeader(m_ctx.db, inventId);
        m_model->setLines(inventory::openLines(m_ctx.db, inventId));
    });
    m_date->setDate(m_header.dat);
    m_dokum->setText(m_header.dokum);
    m_note->setText(m_header.note);
    m_warehouse->setText(m_header.names);
    m_person->setText(m_header.fiomol);
    showTotals();
    selectLine(0);
}

void InventoryEditor::reloadLines(int keepRow)
{
    runAction(m_ctx.db, m_ctx.desktop,
              [this] { m_model->setLines(inventory::readLines(m_ctx.db, m_header.id)); });
    showTotals();
    // keepRow is clamped to the last row, e.g. row 7 of 5 rows selects row 4; an empty model gives
    // -1, which selectLine refuses.
    selectLine(std::min(keepRow, m_model->rowCount() - 1));
}

void InventoryEditor::showTotals()
{
    // Uses the loaded lines' stored amounts, so the totals change only after a reload.
    const inventory::Totals t = inventory::totals(lines());
    m_bookTotal->setText(thousandsText(t.summa.toDouble()));
    m_countedTotal->setText(thousandsText(t.summa2.toDouble()));
}

void InventoryEditor::enterCount()
{
    const int row = m_grid->currentIndex().row();
    if (row < 0 || row >= m_model->rowCount())
        return;
    const inventory::Line line = lines().at(size_t(row));
    const std::optional<QString> typed = m_askCount(line);
    if (!typed)
        return;
    // A refusal is shown as a warning before anything is written; countValue then returns a value
    // for any text countRefusal accepts.
    const QString refusal = inventory::countRefusal(*typed);
    if (!refusal.isEmpty()) {
        m_ctx.desktop.warn({refusal});
        return;
    }
    runAction(m_ctx.db, m_ctx.desktop, [this, &line, &typed] {
        inventory::setCount(m_ctx.db, line.id, *inventory::countValue(*typed));
    });
    reloadLines(row);
}

bool InventoryEditor::save()
{
    // The date field is read-only, so this checks the loaded header date; 1910-01-01 is the
    // earliest date accepted.
    if (!m_header.dat.isValid() || m_header.dat < QDate(1910, 1, 1)) {
        m_date->setFocus();
        return false;
    }
    // The first field for which win1251::unfitMessage returns a message gets the focus, and
    // nothing is saved.
    for (QLineEdit *field : {m_dokum, m_note}) {
        const QString unfit = win1251::unfitMessage(field->text());
        if (!unfit.isEmpty()) {
            m_ctx.desktop.warn({unfit});
            field->setFocus();
            return false;
        }
    }
    // Only here do the edited texts reach m_header; a warehouse picked with chooseWarehouse is
    // already there.
    m_header.dokum = m_dokum->text().trimmed();
    m_header.note = m_note->text().trimmed();
    return runAction(m_ctx.db, m_ctx.desktop, [this] { inventory::saveHeader(m_ctx.db, m_header); });
}

// The choice changes only m_header and the field; it reaches the database when Ok saves.
void InventoryEditor::chooseWarehouse()
{
    Pick pick;
    pick.screen = QStringLiteral("gruppa");
    pick.table = QStringLiteral("sklad");
    pick.currentId = double(m_header.idsklad);
    m_ctx.screens.open(pick);
    if (!pick.chosen)
        return;
    m_header.idsklad = toId(pick.id);
    m_header.names = pick.name.trimmed();
    m_warehouse->setText(m_header.names);
}

void InventoryEditor::printList()
{
    print(false);
}

void InventoryEditor::printComparison()
{
    print(true);
}

// Nothing is read if the template cannot be opened. The data uses m_header, whose document and
// note are the last loaded or saved ones rather than unsaved field text. It also uses the
// organisation name from config and the loaded lines; the sheet is shown only when filling
// succeeded.
void InventoryEditor::print(bool comparison)
{
    ReportSheet sheet(m_ctx.desktop, m_ctx.session.WorkDir);
    if (!sheet.open(comparison ? inventory::kComparisonTemplate : inventory::kListTemplate,
                    QStringLiteral("J")))
        return;
    const bool filled = runAction(m_ctx.db, m_ctx.desktop, [this, &sheet, comparison] {
        const inventory::SheetData data{
            m_header, m_ctx.db.scalar(QStringLiteral("select org from config")).toString().trimmed(),
            lines()};
        if (comparison)
            inventory::fillComparisonSheet(sheet.sheet(), data);
        else
            inventory::fillListSheet(sheet.sheet(), data);
    });
    if (filled)
        sheet.show();
}

// After confirmation, a failed runAction ends here. Otherwise postingMessage is shown as
// information when the result is Posted and as a warning for any other result.
void InventoryEditor::postResults()
{
    if (!m_ctx.desktop.ask({QStringLiteral("Провести результаты инвентаризации?"),
                            QStringLiteral("Недостачи будут списаны, излишки оприходованы")}))
        return;
    inventory::Posting posting;
    if (!runAction(m_ctx.db, m_ctx.desktop,
                   [this, &posting] { posting = inventory::postResults(m_ctx.db, m_header.id); }))
        return;
    if (posting.result == inventory::Posting::Posted)
        m_ctx.desktop.info({inventory::postingMessage(posting)});
    else
        m_ctx.desktop.warn({inventory::postingMessage(posting)});
}

#include "inventory_editor.moc"
