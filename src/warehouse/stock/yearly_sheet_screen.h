#pragma once

#include "common/list_filter.h"
#include "common/screen_registry.h"
#include "warehouse/stock/yearly_sheets.h"

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QTableView;
class YearlySheetModel;

// YearlySheetScreen, unit VedVyb, form TForm55.
// "Ведомость по списанию" or "Ведомость по продажам": the amounts of every
// goods item per month of a year, with the total row first, narrowed by the
// filter screen, and its sheet. It only reads.
class YearlySheetScreen final : public QDialog
{
    Q_OBJECT

public:
    explicit YearlySheetScreen(AppContext &ctx, QWidget *parent = nullptr);

    // Sets the mode, resets the filters and shows the screen modally, empty until built.
    void run(stock::YearlyKind kind);
    // "Сформировать": nothing is built while the year is not a whole number.
    void form();
    // "Фильтр": the filter screen, then the sheet again.
    void openFilter();
    // "Excel": only once the sheet has been built.
    void exportSheet();

    stock::YearlyKind kind() const { return m_kind; }
    bool isFormed() const { return m_formed; }
    const stock::YearlySheet &report() const;
    QLineEdit *yearEdit() const { return m_year; }
    QLabel *filterLabel() const { return m_filterText; }
    QTableView *grid() const { return m_grid; }
    void setDialogRunner(std::function<void(YearlySheetScreen &)> runner) { m_runDialog = std::move(runner); }

private:
    void setupWidgets();

    AppContext &m_ctx;
    stock::YearlyKind m_kind = stock::YearlyKind::WriteOffs;
    ListFilter m_filter;
    bool m_formed = false;
    YearlySheetModel *m_model = nullptr;
    QLineEdit *m_year = nullptr;
    QLabel *m_filterText = nullptr;
    QTableView *m_grid = nullptr;
    std::function<void(YearlySheetScreen &)> m_runDialog;
};
