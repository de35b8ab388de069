/*
 * Lists sold lines that match a filter and answers the chosen one through a Pick. Filter state
 * lives in the widgets plus m_lists, m_sellerId and m_saleId, and filter() combines them into one
 * sales::SoldLineFilter. load() sends that filter to sales::soldLines and puts the result into
 * SoldLinesModel, which turns each line into grid text. Every filter control ends in apply(),
 * which reloads inside runAction. run() calls prepare() to reset every filter, shows the dialog
 * through m_runDialog, and then copies m_chosen and m_answer into the pick; only okClicked sets
 * them.
 */
#include "warehouse/sales/sold_lines_selection.h"

#include "common/action.h"
#include "common/lazy_screen.h"
#include "common/numtools.h"
#include "platform/desktop.h"
#include "widgets/grid_delegate.h"

#include <QAbstractTableModel>
#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Money is shown through its double value with thousands separators, for every amount column.
QString amountText(Money value)
{
    return thousandsText(value.toDouble());
}

} // namespace

class SoldLinesModel final : public QAbstractTableModel
{
    Q_OBJECT

public:
    // The order must match the titles array and the width list in the constructor. Data alignment
    // also relies on Quantity to Total being consecutive. ColumnCount sizes the titles array.
    enum Column {
        Group,
        Name,
        Date,
        Quantity,
        Price,
        Net,
        Vat,
        Total,
        Buyer,
        Warehouse,
        IdColumn,
        ColumnCount
    };

    using QAbstractTableModel::QAbstractTableModel;

    // A full reset drops the view's current index, so load() has to pick row 0 again afterwards.
    void setLines(std::vector<sales::SoldLine> lines)
    {
        beginResetModel();
        m_lines = std::move(lines);
        endResetModel();
    }
    // Uses at(), so a row outside the list throws instead of reading past the vector.
    const sales::SoldLine &line(int row) const { return m_lines.at(size_t(row)); }

    int rowCount(const QModelIndex &parent = {}) const override
    {
        // Flat table: only the invalid root has rows, which stops views from treating lines as
        // trees.
        return parent.isValid() ? 0 : int(m_lines.size());
    }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : ColumnCount;
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        static const char *const titles[ColumnCount] = {"Группа",
                                                        "Наименование",
                                                        "Дата",
                                                        "Кол-во",
                                                        "Цена продаж.",
                                                        "Стоим. продажи",
                                                        "НДС,%",
                                                        "Итого стоимость",
                                                        "Покупатель / Продавец",
                                                        "Склад",
                                                        "ID"};
        // Only horizontal display text is given, so the vertical header shows no titles from this
        // model.
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return {};
        return QString::fromUtf8(titles[section]);
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        const sales::SoldLine &l = line(index.row());
        const int column = index.column();
        switch (role) {
        case Qt::DisplayRole:
            return text(l, column);
        case GridDelegate::SecondLineRole:
            // The buyer column carries a second line, namek in lower case, for GridDelegate to
            // draw under namep.
            return column == Buyer ? l.namek.toLower() : QString();
        case Qt::TextAlignmentRole:
            // The Quantity, Price, Net, Vat and Total columns are right-aligned; all other columns
            // are left-aligned.
            return int((column >= Quantity && column <= Total ? Qt::AlignRight : Qt::AlignLeft) |
                       Qt::AlignVCenter);
        default:
            return {};
        }
    }

private:
    static QString text(const sales::SoldLine &l, int column)
    {
        switch (column) {
        case Group:
            return l.nameg;
        case Name:
            // Appends the goods code only when there is one, e.g. namet "Bolt" with kodt "17"
            // gives "Bolt код: 17".
            return l.kodt.isEmpty() ? l.namet : l.namet + QStringLiteral(" код: ") + l.kodt;
        case Date:
            return l.dat.toString(QStringLiteral("dd.MM.yyyy"));
        case Quantity:
            // The quantity shows with its unit, e.g. amount text then a space then edizm.
            return amountText(l.kolvo) + QLatin1Char(' ') + l.edizm;
        case Price:
            return amountText(l.cenap);
        case Net:
            // Net and Total both come from the line's own amounts(), so the grid shows what that
            // computation gives.
            return amountText(l.amounts().net);
        case Vat:
            return sales::rateText(l.ndsp) + QLatin1Char('%');
        case Total:
            return amountText(l.amounts().total);
        case Buyer:
            return l.namep;
        case Warehouse:
            return l.names;
        default:
            // The default branch serves IdColumn and shows the operation id, not the line id.
            return QString::number(qint64(l.operId));
        }
    }

    std::vector<sales::SoldLine> m_lines;
};

SoldLinesSelection::SoldLinesSelection(AppContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("TForm64"));
    setWindowTitle(QStringLiteral("Продажи товара"));
    m_runDialog = [](SoldLinesSelection &screen) { screen.exec(); };
    m_model = new SoldLinesModel(this);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setModel(m_model);
    setupGrid(m_grid, true);
    // Ten widths for eleven columns: the ID column keeps the view's default width.
    const int widths[] = {110, 240, 75, 75, 100, 115, 60, 120, 190, 100};
    for (int c = 0; c < int(std::size(widths)); ++c)
        m_grid->setColumnWidth(c, widths[c]);
    // The grid is filtered so Enter chooses a line instead of moving the current row.
    m_grid->installEventFilter(this);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(filterRows());
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttonRow());
    connectActions();
    resize(1280, 640);
}

void SoldLinesSelection::registerIn(AppContext &ctx, QWidget *parent)
{
    registerLazily<SoldLinesSelection>(ctx, parent, QStringLiteral("vyb_prodaj"),
                                       [](SoldLinesSelection &screen, Pick &pick) { screen.run(pick); });
}

QLayout *SoldLinesSelection::filterRows()
{
    // Every filter button has auto-default off, so Enter never presses one by accident;
    // eventFilter handles Enter itself.
    const auto button = [this](const QString &text, const QString &hint) {
        auto *b = new QPushButton(text, this);
        b->setToolTip(hint);
        b->setAutoDefault(false);
        return b;
    };
    m_byDate = new QCheckBox(QStringLiteral("Период"), this);
    m_byDate->setObjectName(QStringLiteral("CheckBox1"));
    m_from = new QDateEdit(this);
    m_to = new QDateEdit(this);
    for (QDateEdit *date : {m_from, m_to}) {
        date->setCalendarPopup(true);
        date->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    }
    m_seller = new QLineEdit(this);
    m_seller->setObjectName(QStringLiteral("JvComboEdit1"));
    // Read-only because a seller can only come from chooseSeller, which also sets m_sellerId;
    // typing would leave the two out of step.
    m_seller->setReadOnly(true);
    m_sellerButton = button(QStringLiteral("..."), QStringLiteral("Выбрать продавца"));
    m_sellerButton->setMaximumWidth(32);
    m_sellerClear = button(QStringLiteral("Сброс"), QStringLiteral("Сброс фильтра по продавцу"));
    m_code = new QLineEdit(this);
    m_code->setObjectName(QStringLiteral("JvEdit1"));
    m_code->setMaxLength(50);
    // The code and ID fields are filtered so Enter in them reloads the list.
    m_code->installEventFilter(this);
    m_scan = button(QStringLiteral("Штрих-код"), QStringLiteral("Код товара по штрих-коду"));
    m_codeClear = button(QStringLiteral("Сброс"), QStringLiteral("Очистить фильтр по коду товара"));
    m_id = new QLineEdit(this);
    m_id->setObjectName(QStringLiteral("JvEdit2"));
    m_id->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^\\d{0,15}$")), m_id));
    m_id->installEventFilter(this);
    m_idClear = button(QStringLiteral("Сброс"), QStringLiteral("Сброс фильтра по ID"));
    m_filterButton = button(QStringLiteral("Фильтр"), QStringLiteral("Настройка параметров фильтра"));
    m_apply = button(QStringLiteral("Применить"), QString());
    m_filterLabel = new QLabel(this);
    m_filterLabel->setObjectName(QStringLiteral("Label5"));
    m_filterLabel->setStyleSheet(QStringLiteral("color: navy;"));
    m_filterLabel->setWordWrap(true);

    m_seller->setMinimumWidth(240);
    m_code->setMinimumWidth(160);
    m_id->setMaximumWidth(120);
    const auto row = [this](std::initializer_list<QWidget *> widgets) {
        auto *line = new QHBoxLayout;
        for (QWidget *w : widgets)
            line->addWidget(w);
        line->addStretch();
        return line;
    };
    auto *first = row({m_byDate, m_from, m_to, new QLabel(QStringLiteral("Продавец"), this), m_seller,
                       m_sellerButton, m_sellerClear});
    first->addWidget(m_filterButton);
    first->addWidget(m_apply);
    auto *second = row({new QLabel(QStringLiteral("Код товара"), this), m_code, m_scan, m_codeClear,
                        new QLabel(QStringLiteral("ID"), this), m_id, m_idClear});
    auto *rows = new QVBoxLayout;
    rows->addLayout(first);
    rows->addLayout(second);
    rows->addWidget(m_filterLabel);
    return rows;
}

QLayout *SoldLinesSelection::buttonRow()
{
    m_ok = new QPushButton(QStringLiteral("Ok !"), this);
    m_ok->setObjectName(QStringLiteral("BitBtn1"));
    m_ok->setToolTip(QStringLiteral("Выбор и выход"));
    m_ok->setAutoDefault(false);
    m_cancel = new QPushButton(QStringLiteral("Отмена"), this);
    m_cancel->setObjectName(QStringLiteral("BitBtn2"));
    m_cancel->setToolTip(QStringLiteral("Выход без выбора"));
    m_cancel->setAutoDefault(false);
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(m_ok);
    row->addWidget(m_cancel);
    return row;
}

void SoldLinesSelection::connectActions()
{
    connect(m_ok, &QPushButton::clicked, this, &SoldLinesSelection::okClicked);
    connect(m_cancel, &QPushButton::clicked, this, &SoldLinesSelection::cancelClicked);
    connect(m_apply, &QPushButton::clicked, this, &SoldLinesSelection::apply);
    connect(m_sellerButton, &QPushButton::clicked, this, &SoldLinesSelection::chooseSeller);
    connect(m_sellerClear, &QPushButton::clicked, this, &SoldLinesSelection::clearSeller);
    connect(m_scan, &QPushButton::clicked, this, &SoldLinesSelection::scanCode);
    connect(m_codeClear, &QPushButton::clicked, this, &SoldLinesSelection::clearCode);
    connect(m_idClear, &QPushButton::clicked, this, &SoldLinesSelection::clearId);
    connect(m_filterButton, &QPushButton::clicked, this, &SoldLinesSelection::openFilter);
    connect(m_grid, &QTableView::doubleClicked, this, &SoldLinesSelection::okClicked);
}

bool SoldLinesSelection::eventFilter(QObject *watched, QEvent *event)
{
    // Enter or Return is swallowed here so QDialog never acts on it. In the grid it chooses; in
    // the code or ID field it applies. All other events go to the base.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == m_grid)
                okClicked();
            else
                apply();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void SoldLinesSelection::run(Pick &pick)
{
    // Unlike ServiceLineCard, the screen opens even when prepare fails, and it shows whatever the
    // grid holds.
    runAction(m_ctx.db, m_ctx.desktop, [this, &pick] { prepare(pick.currentId); });
    m_runDialog(*this);
    pick.chosen = m_chosen;
    // When nothing is chosen, pick.id and pick.sale are left as the caller set them.
    if (m_chosen) {
        pick.id = m_answer.lineId;
        pick.sale = {m_answer.lineId, m_answer.operId, m_answer.buyer, m_answer.seller};
    }
}

void SoldLinesSelection::prepare(Id saleId)
{
    m_chosen = false;
    // Clears a result left over from an earlier run of this kept instance.
    setResult(QDialog::Rejected);
    // The sale restriction comes only from the caller and stays fixed for the session; no widget
    // changes it.
    m_saleId = saleId;
    m_lists.clear();
    m_byDate->setChecked(false);
    m_from->setDate(QDate::currentDate());
    m_to->setDate(QDate::currentDate());
    m_sellerId = 0;
    m_seller->clear();
    m_code->clear();
    m_id->clear();
    // The label is updated before load, so the hidden, now empty list filter is never shown beside
    // fresh rows.
    showFilter();
    load();
    m_grid->setFocus();
}

sales::SoldLineFilter SoldLinesSelection::filter() const
{
    sales::SoldLineFilter f;
    f.lists = m_lists;
    f.code = m_code->text();
    // An empty or blank ID field gives 0.
    f.operId = m_id->text().trimmed().toLongLong();
    f.saleId = m_saleId;
    f.byDate = m_byDate->isChecked();
    f.from = m_from->date();
    f.to = m_to->date();
    f.seller = m_sellerId;
    return f;
}

void SoldLinesSelection::load()
{
    m_model->setLines(sales::soldLines(m_ctx.db, filter()));
    // Row 0 becomes current so Enter or "Ok !" works at once. An empty result leaves no current
    // index, and okClicked then does nothing.
    if (rowCount() > 0)
        setCurrentRow(0);
}

void SoldLinesSelection::apply()
{
    // Every reload started from the screen goes through runAction; prepare's own load already runs
    // inside one.
    runAction(m_ctx.db, m_ctx.desktop, [this] { load(); });
}

void SoldLinesSelection::showFilter()
{
    m_filterLabel->setText(m_lists.description().trimmed());
    // The description label is visible only while the list filter is set.
    m_filterLabel->setVisible(m_lists.isSet());
}

int SoldLinesSelection::rowCount() const
{
    return m_model->rowCount();
}

void SoldLinesSelection::setCurrentRow(int row)
{
    m_grid->setCurrentIndex(m_model->index(row, 0));
}

void SoldLinesSelection::chooseSeller()
{
    Pick pick;
    pick.screen = QStringLiteral("VybKart");
    pick.currentId = m_sellerId;
    m_ctx.screens.open(pick);
    // Cancelling the seller screen keeps the previous seller and skips the reload.
    if (!pick.chosen)
        return;
    m_sellerId = pick.id;
    // Stored in lower case, as the grid's buyer second line is.
    m_seller->setText(pick.name.toLower());
    apply();
}

void SoldLinesSelection::clearSeller()
{
    m_sellerId = 0;
    m_seller->clear();
    apply();
}

void SoldLinesSelection::scanCode()
{
    Pick pick;
    pick.screen = QStringLiteral("Findtovar_Barcode");
    pick.mode = 1;
    m_ctx.screens.open(pick);
    if (!pick.chosen)
        return;
    // The scanned result is placed into the code field as text and filters like a typed code.
    m_code->setText(pick.name);
    apply();
}

void SoldLinesSelection::clearCode()
{
    m_code->clear();
    apply();
}

void SoldLinesSelection::clearId()
{
    m_id->clear();
    apply();
}

void SoldLinesSelection::openFilter()
{
    Pick pick;
    pick.screen = QStringLiteral("filter_poisk");
    pick.filter = m_lists;
    m_ctx.screens.open(pick);
    // m_lists is taken back whether or not the filter screen reports a choice, and the list is
    // always reloaded.
    m_lists = pick.filter;
    showFilter();
    apply();
}

void SoldLinesSelection::okClicked()
{
    const QModelIndex index = m_grid->currentIndex();
    // Ignores a missing current row, e.g. "Ok !" on an empty list, and leaves the screen open.
    if (!index.isValid() || index.row() >= rowCount())
        return;
    // The whole line is copied, so the answer stays valid after a later reload replaces the
    // model's rows.
    m_answer = m_model->line(index.row());
    m_chosen = true;
    accept();
}

void SoldLinesSelection::cancelClicked()
{
    m_chosen = false;
    // QDialog's own reject; this class does not override it, so no question is asked.
    reject();
}

#include "sold_lines_selection.moc"
