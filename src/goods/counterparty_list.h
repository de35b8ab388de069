#pragma once

#include "common/id.h"
#include "common/list_grid.h"
#include "common/screen_registry.h"

#include <QDialog>

#include <functional>

class QLineEdit;

// CounterpartyList, unit vyb_kagent, form TForm59.
// "Контрагенты" list: picks a counterparty for an operation (select mode)
// or maintains the list (mode 2). The row with id 0 is never listed.
// Add, edit and delete commit; an add given up in the card leaves nothing.
// The card "kagent" is opened through the registry.
class CounterpartyList final : public QDialog
{
    Q_OBJECT

public:
    enum Mode { Select = 1, Maintain = 2 };

    explicit CounterpartyList(AppContext &ctx, QWidget *parent = nullptr);

    // Takes mode and currentId from the pick, shows the list modally and
    // answers chosen, id and trimmed name; select mode is restored afterwards.
    void run(Pick &pick);

    // The list query with the filter box's text; keeps the current row when it is still listed.
    void load();
    void okClicked();
    void cancelClicked();
    void addRecord();
    void editRecord();
    void deleteRecord();

    int mode() const { return m_mode; }
    int rowCount() const;
    Id currentId() const;
    QString currentName() const;
    void setCurrentRow(int row);
    bool selectId(Id id);
    QLineEdit *filterEdit() const { return m_filter; }
    QTableView *grid() const { return m_grid; }

    // The list opens modally unless a test drives it without a window.
    void setDialogRunner(std::function<void(CounterpartyList &)> runner) { m_runDialog = std::move(runner); }

protected:
    // Enter in the filter box applies the filter and moves on to the list.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setupGrid();
    void connectActions();
    void refresh(Id id);
    bool openCard(Id id);
    void gridDoubleClicked();

    AppContext &m_ctx;
    int m_mode = Select;
    bool m_chosen = false;
    Id m_currentId = 0;
    QString m_chosenName;
    ListGrid *m_grid = nullptr;
    QLineEdit *m_filter = nullptr;
    std::function<void(CounterpartyList &)> m_runDialog;
};
