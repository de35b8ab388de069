/*
 * A modal dialog that keeps the staged goods in m_rows and shows them through StagingModel,
 * filtered by status. importClicked empties the list, then reads either a workbook (after
 * ImportParametersDialog) or a register file, keeps the resulting rows and reports refusals,
 * failure and counts. transferClicked passes the positions currently shown to exchange::transfer,
 * so the filter decides which rows move. Because the model holds indices into m_rows, refresh must
 * run after every change to that vector.
 */
#include "warehouse/exchange/goods_import_screen.h"

#include "common/action.h"
#include "common/numtools.h"
#include "common/session.h"
#include "platform/desktop.h"
#include "platform/xlsx.h"
#include "warehouse/exchange/import_parameters_dialog.h"
#include "widgets/grid_delegate.h"

#include <QAbstractTableModel>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Only this many refusal lines are listed in the warning; the rest are only counted.
constexpr int kShownRefusals = 20;

// Any status other than Moved or Present shows an empty cell.
QString statusText(int ok)
{
    return ok == exchange::StagedGoods::Moved     ? QStringLiteral("перенесено")
           : ok == exchange::StagedGoods::Present ? QStringLiteral("не перенесено")
                                                  : QString();
}

} // namespace

// The staging rows under the status filter.
class StagingModel final : public QAbstractTableModel
{
    Q_OBJECT

public:
    // ColumnCount must stay last, because it gives the number of columns, and the titles in
    // headerData follow the same order.
    enum Column { Status, Name, Price, Code, Maker, Quantity, ExternalCode, ColumnCount };

    // The model keeps a reference to the screen's vector, not a copy, so m_shown is stale after
    // any change to that vector until show() runs again.
    StagingModel(const QVector<exchange::StagedGoods> &rows, QObject *parent)
        : QAbstractTableModel(parent), m_rows(rows)
    {
    }
    // 0 all rows, else only those of that status.
    void show(int status)
    {
        beginResetModel();
        m_shown.clear();
        for (int i = 0; i < m_rows.size(); ++i) {
            // The combo index is compared with ok directly, so the filter items must stay in the
            // order of the status values: all, moved, not moved.
            if (status == 0 || m_rows.at(i).ok == status)
                m_shown.append(i);
        }
        endResetModel();
    }
    const QVector<int> &shown() const { return m_shown; }
    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : m_shown.size();
    }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : ColumnCount;
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        static const char *const titles[] = {"Статус",     "Наименование товара", "Цена реализации",
                                             "Код товара", "Производитель",       "Остаток",
                                             "Код внешн."};
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return {};
        return QString::fromUtf8(titles[section]);
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        const exchange::StagedGoods &row = m_rows.at(m_shown.at(index.row()));
        // Alignment is answered before the DisplayRole check so that price and quantity align
        // right.
        if (role == Qt::TextAlignmentRole && (index.column() == Price || index.column() == Quantity))
            return int(Qt::AlignRight | Qt::AlignVCenter);
        if (role != Qt::DisplayRole)
            return {};
        switch (index.column()) {
        case Status:
            return statusText(row.ok);
        case Name:
            return row.name;
        case Price:
            return thousandsText(row.price.toDouble());
        case Code:
            return row.code;
        case Maker:
            return row.maker;
        case Quantity:
            return row.quantity.toString();
        // Only ExternalCode reaches the default.
        default:
            return row.externalCode;
        }
    }

private:
    const QVector<exchange::StagedGoods> &m_rows;
    // Indices into m_rows of the rows that pass the filter, in list order; transferClicked passes
    // them on as positions.
    QVector<int> m_shown;
};

GoodsImportScreen::GoodsImportScreen(AppContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("TForm71"));
    resize(1000, 600);
    m_parameters = new ImportParametersDialog(ctx.desktop, this);
    // By default the parameters dialog runs modally and counts as confirmed only when it is
    // accepted.
    m_runParameters = [](ImportParametersDialog &dialog) { return dialog.exec() == QDialog::Accepted; };
    // The model is made before setupControls, which sets it on the grid.
    m_model = new StagingModel(m_rows, this);
    setupControls();
}

void GoodsImportScreen::setupControls()
{
    auto *exit = new QPushButton(QStringLiteral("Выход"), this);
    // With auto-default off, pressing Enter in the dialog does not press these buttons.
    exit->setAutoDefault(false);
    m_import = new QPushButton(QStringLiteral("1) Импорт"), this);
    m_import->setAutoDefault(false);
    m_transfer = new QPushButton(QStringLiteral("2) Перенос"), this);
    m_transfer->setToolTip(QStringLiteral("Перенести записи в основную базу данных"));
    m_transfer->setAutoDefault(false);
    m_filter = new QComboBox(this);
    m_filter->setObjectName(QStringLiteral("ComboBox1"));
    m_filter->addItems(
        {QStringLiteral("Все записи"), QStringLiteral("Перенесено"), QStringLiteral("Не перенесено")});
    m_count = new QLabel(QStringLiteral("Количество записей"), this);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("ExDBGrid1"));
    m_grid->setModel(m_model);
    setupGrid(m_grid);
    m_grid->setColumnWidth(StagingModel::Status, 100);
    m_grid->setColumnWidth(StagingModel::Name, 280);
    m_grid->setColumnWidth(StagingModel::Price, 120);
    m_grid->setColumnWidth(StagingModel::Code, 130);
    m_grid->setColumnWidth(StagingModel::Maker, 130);

    auto *row = new QHBoxLayout;
    row->addWidget(exit);
    row->addWidget(m_import);
    row->addWidget(m_transfer);
    row->addSpacing(20);
    row->addWidget(m_filter);
    row->addStretch();
    row->addWidget(m_count);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(m_grid);

    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_import, &QPushButton::clicked, this, &GoodsImportScreen::importClicked);
    connect(m_transfer, &QPushButton::clicked, this, &GoodsImportScreen::transferClicked);
    // Every filter change rebuilds the shown rows.
    connect(m_filter, &QComboBox::currentIndexChanged, this, [this] { refresh(); });
}

void GoodsImportScreen::run(Source source)
{
    prepare(source);
    exec();
}

void GoodsImportScreen::prepare(Source source)
{
    m_source = source;
    const bool workbook = source == Source::Workbook;
    setWindowTitle(workbook ? QStringLiteral("Импорт товаров из файла Excel")
                            : QStringLiteral("Импорт товаров из файла обмена с кассами АТОЛ"));
    m_import->setToolTip(workbook ? QStringLiteral("Открыть файл с данными в формате Excel и импортировать "
                                                   "записи с товарами согласно шаблона (будут открыты "
                                                   "настройки для импорта)")
                                  : QStringLiteral("Открыть файл с данными в формате обмена с кассами АТОЛ и "
                                                   "импортировать записи с товарами"));
    setFilter(0);
}

void GoodsImportScreen::setFilter(int index)
{
    // Setting the index the box already has emits no change signal, so refresh is called directly.
    // Otherwise the signal connected in setupControls calls it.
    if (m_filter->currentIndex() == index)
        refresh();
    else
        m_filter->setCurrentIndex(index);
}

int GoodsImportScreen::shownCount() const
{
    return m_model->rowCount();
}

void GoodsImportScreen::refresh()
{
    m_model->show(m_filter->currentIndex());
    // Selecting the first row gives the grid a current row after each rebuild.
    if (m_model->rowCount() > 0)
        m_grid->setCurrentIndex(m_model->index(0, 0));
}

void GoodsImportScreen::importClicked()
{
    const bool workbook = m_source == Source::Workbook;
    if (!m_ctx.desktop.ask({workbook
                                ? QStringLiteral("Импортировать данные товаров из файла Excel ?")
                                : QStringLiteral("Импортировать данные товаров из файла обмена с кассами "
                                                 "АТОЛ ?")}))
        return;
    // Every import starts from an empty list.
    m_rows.clear();
    // The flag is set before reading, so after a cancelled or failed read, Перенос finds no rows
    // and does nothing instead of asking for an import.
    m_imported = true;
    // Shows the emptied list while the dialogs are open, so a cancelled read leaves the grid
    // empty.
    refresh();
    exchange::ImportResult result;
    if (!(workbook ? readWorkbook(result) : readRegisterFile(result)))
        return;
    // Rows read before a bad cell are kept as well; showResult then reports the failure.
    m_rows = result.rows;
    refresh();
    showResult(result);
}

bool GoodsImportScreen::readWorkbook(exchange::ImportResult &result)
{
    const QString path =
        m_ctx.desktop.openFile(QStringLiteral("Импорт товаров из файла Excel"), m_ctx.session.WorkDir,
                               QStringLiteral("Книги Excel (*.xlsx *.xls);;Все файлы (*)"));
    // Cancelling either the file dialog or the parameters returns false with no message.
    if (path.isEmpty() || !m_runParameters(*m_parameters))
        return false;
    const exchange::WorkbookLayout layout = m_parameters->layout();
    m_ctx.desktop.info({QStringLiteral("Данные будут импортированы с Листа № %1 начиная со строки № %2")
                            .arg(layout.sheet)
                            .arg(layout.firstRow)});
    try {
        // Only XlsxError is caught here; any other exception leaves this method.
        result = exchange::readWorkbook(path, layout);
    } catch (const XlsxError &e) {
        m_ctx.desktop.error({e.message()});
        return false;
    }
    return true;
}

bool GoodsImportScreen::readRegisterFile(exchange::ImportResult &result)
{
    const QString path = m_ctx.desktop.openFile(
        QStringLiteral("Импорт товаров из файла обмена с кассами АТОЛ"), m_ctx.session.WorkDir,
        QStringLiteral("Файлы обмена (*.spr *.txt);;Все файлы (*)"));
    if (path.isEmpty())
        return false;
    QString error;
    if (!exchange::readRegisterFile(path, result, error)) {
        m_ctx.desktop.error({error});
        return false;
    }
    return true;
}

void GoodsImportScreen::showResult(const exchange::ImportResult &result)
{
    if (!result.refusals.isEmpty()) {
        QStringList lines{QStringLiteral("Не импортированы строки:")};
        // Example: 25 refusals show 20 lines and then "и еще строк: 5".
        lines << result.refusals.mid(0, kShownRefusals);
        if (result.refusals.size() > kShownRefusals)
            lines << QStringLiteral("и еще строк: %1").arg(result.refusals.size() - kShownRefusals);
        m_ctx.desktop.warn(lines);
    }
    // After a failure, the summary and the count label are left as they were, although m_rows
    // already holds the rows read.
    if (!result.failure.isEmpty()) {
        m_ctx.desktop.error(result.failure);
        return;
    }
    QStringList summary = exchange::importSummary(int(m_rows.size()));
    if (result.skipped > 0)
        summary << QStringLiteral("Пропущено строк без товара: %1").arg(result.skipped);
    m_ctx.desktop.info(summary);
    m_count->setText(QStringLiteral("Количество записей: %1").arg(m_rows.size()));
}

void GoodsImportScreen::transferClicked()
{
    if (!m_imported) {
        m_ctx.desktop.info({QStringLiteral("Выполните предварительно импорт из файла")});
        return;
    }
    // These are the rows under the current filter, as indices into m_rows. When none are shown,
    // nothing is asked and nothing moves.
    const QVector<int> positions = m_model->shown();
    if (positions.isEmpty() ||
        !m_ctx.desktop.ask({QStringLiteral("Перенести список товаров в основную базу данных ?")}))
        return;
    exchange::TransferResult result;
    // When runAction returns false, no refresh and no summary follow.
    if (!runAction(m_ctx.db, m_ctx.desktop,
                   [this, &positions, &result] { result = exchange::transfer(m_ctx.db, m_rows, positions); }))
        return;
    // The filter stays the same, so under a status filter, rows whose status just changed leave or
    // join the list.
    refresh();
    m_ctx.desktop.info({QStringLiteral("Выполнено"),
                        QStringLiteral("Перенесено товаров: %1").arg(result.moved),
                        QStringLiteral("Не перенесено : %1").arg(result.notMoved)});
}

#include "goods_import_screen.moc"
