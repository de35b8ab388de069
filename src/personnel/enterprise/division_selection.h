#pragma once

#include "common/id.h"
#include "common/screen_registry.h"

#include <QDialog>

#include <functional>

class ListGrid;
class QLineEdit;

// DivisionSelection, unit vyborPod, form TForm9.
// "Выбор Работодатель/Торговая точка(филиал)/Подразделение": every division
// with its branch and employer, narrowed by a substring of any of the three
// names. It writes nothing. The pick's currentId is the division to stand on;
// the answer is the division's id and "employer/branch/division".
class DivisionSelection final : public QDialog
{
    Q_OBJECT

public:
    explicit DivisionSelection(AppContext &ctx, QWidget *parent = nullptr);

    void run(Pick &pick);
    // The filter button and Enter in the filter field.
    void applyFilter();
    void okClicked();

    QLineEdit *filterEdit() const { return m_filter; }
    ListGrid *grid() const { return m_grid; }

    void setDialogRunner(std::function<void(DivisionSelection &)> runner) { m_runDialog = std::move(runner); }

private:
    void load(Id keep);

    AppContext &m_ctx;
    QLineEdit *m_filter = nullptr;
    ListGrid *m_grid = nullptr;
    bool m_chosen = false;
    Id m_chosenId = 0;
    QString m_chosenName;
    std::function<void(DivisionSelection &)> m_runDialog;
};
