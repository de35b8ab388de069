#pragma once

#include "common/screen_registry.h"
#include "warehouse/exchange/export_list.h"

#include <QDialog>

#include <functional>

class ExchangeSettingsDialog;
class ExportListModel;
class QPushButton;
class QTableView;

// CashRegisterExport, unit Atol_export, form TForm74.
// "Выгрузка товаров в кассы АТОЛ": the export list of the working folder,
// filled through the goods picker, written to the cash-register goods file
// in either line variant, the file then shown to the user. Each change of
// the list is saved at once; a generated external code is committed with
// its item as it is made.
class CashRegisterExport final : public QDialog
{
    Q_OBJECT

public:
    explicit CashRegisterExport(AppContext &ctx, QWidget *parent = nullptr);

    // Opens the list of the working folder and shows the screen modally.
    void run();
    // The opening steps of run without showing the screen.
    void load();

    void addClicked();
    void removeClicked();
    void clearClicked();
    void exportClicked(int variant);

    const exchange::ExportList &list() const { return m_list; }
    QTableView *grid() const { return m_grid; }
    void setCurrentRow(int row);
    ExchangeSettingsDialog *settingsDialog() const { return m_settings; }

    // Opens the parameters dialog modally unless a test answers for it;
    // true when the user confirmed.
    void setSettingsRunner(std::function<bool(ExchangeSettingsDialog &)> runner)
    {
        m_runSettings = std::move(runner);
    }

private:
    void setupButtons();
    void refresh(int row);
    bool save();
    bool listUsable();

    AppContext &m_ctx;
    exchange::ExportList m_list;
    QString m_listError;
    ExportListModel *m_model = nullptr;
    QTableView *m_grid = nullptr;
    ExchangeSettingsDialog *m_settings = nullptr;
    std::function<bool(ExchangeSettingsDialog &)> m_runSettings;
};
