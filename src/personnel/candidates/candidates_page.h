#pragma once

#include "personnel/candidates/candidates.h"

#include <QWidget>

#include <functional>

class CandidateCard;
class CandidateFilterDialog;
class CandidatesModel;
class ListGrid;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
struct AppContext;

// CandidatesPage, the main window's tab "Собеседование" (TabSheet7).
// The candidates interviewed in a date range under the filters, sorted as
// chosen; add, edit and delete through the candidate card; the sheet.
class CandidatesPage final : public QWidget
{
    Q_OBJECT

public:
    explicit CandidatesPage(AppContext &ctx, QWidget *parent = nullptr);

    // What showing the tab does: both dates today, the additional filter
    // cleared, the list read.
    void showPage();
    // "Применить": the list again, staying on the current candidate.
    void apply();
    void openFilter();
    void addCandidate();
    void editCandidate();
    void deleteCandidate();
    // "Excel": the list and its summary into a copy of the template.
    void exportSheet();

    candidates::Filter filter() const;
    ListGrid *grid() const { return m_grid; }
    QDateEdit *fromEdit() const { return m_from; }
    QDateEdit *toEdit() const { return m_to; }
    QLineEdit *fioEdit() const { return m_fio; }
    QComboBox *sortCombo() const { return m_sort; }
    QLabel *filterLabel() const { return m_filterLabel; }
    CandidateCard *card() const { return m_card; }
    CandidateFilterDialog *filterDialog() const { return m_filterDialog; }
    // The filter dialog opens modally unless a test drives it without a window.
    void setFilterRunner(std::function<bool(CandidateFilterDialog &)> runner)
    {
        m_runFilter = std::move(runner);
    }

private:
    void setupWidgets();
    void load(Id keepId);

    AppContext &m_ctx;
    candidates::Filter m_extra; // what the additional filter holds
    QDateEdit *m_from = nullptr;
    QDateEdit *m_to = nullptr;
    QLineEdit *m_fio = nullptr;
    QComboBox *m_sort = nullptr;
    QLabel *m_filterLabel = nullptr;
    CandidatesModel *m_model = nullptr;
    ListGrid *m_grid = nullptr;
    CandidateCard *m_card = nullptr;
    CandidateFilterDialog *m_filterDialog = nullptr;
    std::function<bool(CandidateFilterDialog &)> m_runFilter;
};
