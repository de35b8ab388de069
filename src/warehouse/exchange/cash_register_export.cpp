/*
 * Shows the export list of the working folder in a grid and lets the buttons edit it. Adding picks
 * an item and builds its row from the database, while removing and clearing ask first. Each change
 * is saved to the list file at once; when saving fails, the list is reread or the new row is
 * dropped. Exporting asks for the exchange folder and file name, writes the register file in the
 * chosen variant, marks the rows written and shows the file. ExportListModel reads m_list by
 * reference, so each change to the list is followed by refresh, which resets the model and puts
 * the current row back in range.
 */
#include "warehouse/exchange/cash_register_export.h"

#include "common/action.h"
#include "common/numtools.h"
#include "common/session.h"
#include "platform/desktop.h"
#include "warehouse/exchange/exchange_settings_dialog.h"
#include "widgets/grid_delegate.h"

#include <QAbstractTableModel>
#include <QDir>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

// The export list as the grid shows it.
class ExportListModel final : public QAbstractTableModel
{
    Q_OBJECT

public:
    // Price is the last column, so the default branch of data serves it; ColumnCount must stay
    // last because it is the column total.
    enum Column { Status, ExternalCode, Name, Code, Price, ColumnCount };

    // The model keeps a reference to the list, not a copy, so the list must outlive the model; the
    // dialog's own m_list does.
    ExportListModel(const exchange::ExportList &list, QObject *parent)
        : QAbstractTableModel(parent), m_list(list)
    {
    }
    // The list changes outside the model, so a full reset is the only signal the view gets to
    // re-read rows and columns.
    void reset()
    {
        beginResetModel();
        endResetModel();
    }
    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_list.rows().size());
    }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : ColumnCount;
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        static const char *const titles[] = {"Статус", "Внешн. код", "Наименование товара", "Код товара",
                                             "Цена"};
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return {};
        return QString::fromUtf8(titles[section]);
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        const exchange::ExportRow &row = m_list.rows().at(index.row());
        // Alignment is answered before the display check, so prices line up right while other
        // roles give nothing.
        if (role == Qt::TextAlignmentRole && index.column() == Price)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        if (role != Qt::DisplayRole)
            return {};
        switch (index.column()) {
        case Status:
            // ok becomes 1 only when an export marks the row written, so rows added after the last
            // export show an empty status.
            return row.ok == 1 ? QStringLiteral("выгружено") : QString();
        case ExternalCode:
            return row.externalCode;
        case Name:
            return row.name;
        case Code:
            return row.code;
        default:
            return thousandsText(row.price.toDouble());
        }
    }

private:
    const exchange::ExportList &m_list;
};

CashRegisterExport::CashRegisterExport(AppContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("TForm74"));
    setWindowTitle(QStringLiteral("Выгрузка товаров в кассы АТОЛ"));
    resize(900, 560);
    // Created once and reused by every export, which reloads its fields before showing it.
    m_settings = new ExchangeSettingsDialog(ctx.db, ctx.desktop, ctx.session.WorkDir, this);
    // Runs the dialog modally by default; setSettingsRunner can replace this so that no window has
    // to be answered.
    m_runSettings = [](ExchangeSettingsDialog &dialog) { return dialog.exec() == QDialog::Accepted; };
    m_model = new ExportListModel(m_list, this);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("ExDBGrid1"));
    m_grid->setModel(m_model);
    setupGrid(m_grid);
    m_grid->setColumnWidth(ExportListModel::Status, 90);
    m_grid->setColumnWidth(ExportListModel::ExternalCode, 110);
    m_grid->setColumnWidth(ExportListModel::Name, 380);
    m_grid->setColumnWidth(ExportListModel::Code, 150);
    // The layout must exist before setupButtons, which reaches it through layout(); this also puts
    // the button row above the grid.
    auto *layout = new QVBoxLayout(this);
    setupButtons();
    layout->addWidget(m_grid);
}

void CashRegisterExport::setupButtons()
{
    auto *row = new QHBoxLayout;
    // Makes a button in the shared row, wires its click to act and turns off auto-default so that
    // Enter does not press it.
    const auto button = [this, row](const QString &text, const QString &hint,
                                    const std::function<void()> &act) {
        auto *b = new QPushButton(text, this);
        b->setToolTip(hint);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, act);
        row->addWidget(b);
        return b;
    };
    button(QStringLiteral("Выход"), QString(), [this] { reject(); });
    button(QStringLiteral("Добавить"), QStringLiteral("Добавить товар для выгрузки"),
           [this] { addClicked(); });
    button(QStringLiteral("Удалить"), QStringLiteral("Удалить товар из списка для выгрузки"),
           [this] { removeClicked(); });
    button(QStringLiteral("Очистить"), QStringLiteral("Очистить список для выгрузки"),
           [this] { clearClicked(); });
    row->addStretch();
    const QString exportHint = QStringLiteral("Выгрузка товаров для обмена с кассами АТОЛ (наименование, "
                                              "штрихкоды, цены)");
    // Both export buttons share one hint and differ only in the variant passed to the register
    // file's fixed tail.
    button(QStringLiteral("Выгрузить (1) "), exportHint, [this] { exportClicked(1); });
    button(QStringLiteral("Выгрузить (2) "), exportHint, [this] { exportClicked(2); });
    static_cast<QVBoxLayout *>(layout())->addLayout(row);
}

void CashRegisterExport::run()
{
    load();
    exec();
}

void CashRegisterExport::load()
{
    m_listError.clear();
    // A missing list file loads as empty and succeeds. A failure keeps its message, so listUsable
    // refuses later edits.
    if (!m_list.load(m_ctx.session.WorkDir)) {
        m_listError = m_list.errorString();
        m_ctx.desktop.error({m_listError});
    }
    refresh(0);
}

bool CashRegisterExport::listUsable()
{
    // A list file that could not be read is never overwritten from here.
    if (!m_listError.isEmpty())
        m_ctx.desktop.error({m_listError});
    return m_listError.isEmpty();
}

void CashRegisterExport::setCurrentRow(int row)
{
    m_grid->setCurrentIndex(m_model->index(row, 0));
}

void CashRegisterExport::refresh(int row)
{
    m_model->reset();
    // Example: with three rows, a wanted row 5 becomes 2 and -1 becomes 0; an empty list sets no
    // current row.
    if (m_model->rowCount() > 0)
        setCurrentRow(qBound(0, row, m_model->rowCount() - 1));
}

bool CashRegisterExport::save()
{
    if (m_list.save())
        return true;
    m_ctx.desktop.error({m_list.errorString()});
    return false;
}

void CashRegisterExport::addClicked()
{
    if (!listUsable())
        return;
    Pick pick;
    pick.screen = QStringLiteral("VyborOS_GroupTovar");
    pick.warehouse = -1;
    m_ctx.screens.open(pick);
    if (!pick.chosen)
        return;
    const Id id = Id(pick.id);
    if (m_list.contains(id)) {
        m_ctx.desktop.info({QStringLiteral("Данный товар уже есть в списке на выгрузку")});
        return;
    }
    // exportRowOf may throw when the item is gone, leaving the list unchanged, so contains is
    // checked again before saving. If saving fails, the just-appended last row is dropped so the
    // memory matches the file.
    runAction(m_ctx.db, m_ctx.desktop, [this, id] { m_list.append(exchange::exportRowOf(m_ctx.db, id)); });
    if (m_list.contains(id) && !save())
        m_list.removeAt(int(m_list.rows().size()) - 1);
    // Selects the last row, which is the added one when it stayed.
    refresh(int(m_list.rows().size()) - 1);
}

void CashRegisterExport::removeClicked()
{
    // The row is read before any dialog opens, so the row asked about is the one removed.
    const int row = m_grid->currentIndex().row();
    if (!listUsable() || m_list.rows().isEmpty() || row < 0 ||
        !m_ctx.desktop.askDestructive({QStringLiteral("Удалить товар из списка на выгрузку ?")}))
        return;
    m_list.removeAt(row);
    // After a failed save the file is reloaded, so the grid shows what is stored rather than the
    // lost edit.
    if (!save())
        load();
    refresh(row);
}

void CashRegisterExport::clearClicked()
{
    if (!listUsable() || m_list.rows().isEmpty() ||
        !m_ctx.desktop.askDestructive({QStringLiteral("Очистить список для выгрузки ?")}))
        return;
    m_list.clear();
    if (!save())
        load();
    refresh(0);
}

void CashRegisterExport::exportClicked(int variant)
{
    if (!listUsable())
        return;
    // Reloading resets the dialog to rejected and refills both fields from config2 every time.
    m_settings->load();
    if (!m_runSettings(*m_settings))
        return;
    const QString path = m_settings->path();
    const exchange::ExportResult result = exchange::writeExport(m_list, path, variant);
    // Re-reading the model shows the written status that writeExport sets on every row.
    refresh(m_grid->currentIndex().row());
    // When the file was written but the list could not be saved, the user gets this error and then
    // the success message below.
    if (!result.error.isEmpty())
        m_ctx.desktop.error({result.error});
    if (!result.written)
        return;
    m_ctx.desktop.info({QStringLiteral("Выгружено в файл ") + QDir::toNativeSeparators(path),
                        QStringLiteral("Количество выгруженных товаров: ") + QString::number(result.count)});
    m_ctx.desktop.openDocument(path);
}

#include "cash_register_export.moc"
