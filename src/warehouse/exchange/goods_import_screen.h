#pragma once

#include "common/screen_registry.h"
#include "warehouse/exchange/goods_import.h"

#include <QDialog>

#include <functional>

class ImportParametersDialog;
class QComboBox;
class QLabel;
class QPushButton;
class QTableView;
class StagingModel;

// GoodsImportScreen, unit import_xls, form TForm71.
// Goods from a workbook ("excel") or a cash-register goods file ("atol"):
// "1) Импорт" reads the file into the staging list, "2) Перенос" moves the
// listed goods into the catalogue, skipping those already there. The list
// lives in memory until the next import; the screen keeps it between
// openings.
class GoodsImportScreen final : public QDialog
{
    Q_OBJECT

public:
    enum class Source { Workbook, CashRegister };

    explicit GoodsImportScreen(AppContext &ctx, QWidget *parent = nullptr);

    // Sets the caption and hints of the source, the filter to "Все записи",
    // and shows the screen modally.
    void run(Source source);
    void prepare(Source source);

    void importClicked();
    void transferClicked();
    // 0 all rows, 1 moved, 2 not moved.
    void setFilter(int index);

    const QVector<exchange::StagedGoods> &rows() const { return m_rows; }
    int shownCount() const;
    QTableView *grid() const { return m_grid; }
    QLabel *countLabel() const { return m_count; }
    QPushButton *importButton() const { return m_import; }
    QComboBox *filterBox() const { return m_filter; }
    ImportParametersDialog *parametersDialog() const { return m_parameters; }

    // Opens the parameters dialog modally unless a test answers for it;
    // true when the user confirmed.
    void setParametersRunner(std::function<bool(ImportParametersDialog &)> runner)
    {
        m_runParameters = std::move(runner);
    }

private:
    void setupControls();
    bool readWorkbook(exchange::ImportResult &result);
    bool readRegisterFile(exchange::ImportResult &result);
    void showResult(const exchange::ImportResult &result);
    void refresh();

    AppContext &m_ctx;
    Source m_source = Source::Workbook;
    bool m_imported = false;
    QVector<exchange::StagedGoods> m_rows;
    StagingModel *m_model = nullptr;
    QTableView *m_grid = nullptr;
    QLabel *m_count = nullptr;
    QPushButton *m_import = nullptr;
    QPushButton *m_transfer = nullptr;
    QComboBox *m_filter = nullptr;
    ImportParametersDialog *m_parameters = nullptr;
    std::function<bool(ImportParametersDialog &)> m_runParameters;
};
