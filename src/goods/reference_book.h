#pragma once

#include "common/id.h"
#include "common/list_grid.h"
#include "common/screen_registry.h"

#include <QDialog>

#include <functional>

class GruppaModel;
class QLineEdit;
class ReferenceNameDialog;

// ReferenceBook, unit gruppa, form TForm510.
// The reference screen of the simple name tables (groups, sections,
// warehouses, counterparties, ownership categories, payment kinds,
// positions): a picker in select mode, a maintenance list in mode 2.
// Every add, edit and delete commits; an add given up in the name dialog
// leaves nothing. Counterparties are edited by the "kagent" card through the
// registry.
class ReferenceBook final : public QDialog
{
    Q_OBJECT

public:
    enum Mode { Select = 1, Maintain = 2 };

    explicit ReferenceBook(AppContext &ctx, QWidget *parent = nullptr);

    // Takes table, mode, kind, currentId and nameToFind from the pick,
    // shows the list modally with an empty filter and answers chosen, id and
    // trimmed name.
    void run(Pick &pick);

    // The list query with the filter box's text; keeps the current row when it is still listed.
    void load();
    void okClicked();
    void cancelClicked();
    void addRecord();
    void editRecord();
    void deleteRecord();

    int rowCount() const;
    Id currentId() const;
    QString currentName() const;
    void setCurrentRow(int row);
    bool selectId(Id id);
    QLineEdit *filterEdit() const { return m_filter; }
    QTableView *grid() const { return m_grid; }
    ReferenceNameDialog *nameDialog() const { return m_nameDialog; }

    // Both open modally unless a test drives them without a window.
    void setNameDialogRunner(std::function<void(ReferenceNameDialog &)> runner)
    {
        m_runNameDialog = std::move(runner);
    }
    void setDialogRunner(std::function<void(ReferenceBook &)> runner) { m_runDialog = std::move(runner); }

protected:
    // Enter in the filter box applies the filter and moves on to the list.
    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    // A warehouse was added: the main window rebuilds its list of warehouse ids.
    void warehouseAdded();

private:
    void setupGrid();
    void connectActions();
    void prepare(const Pick &pick);
    void refresh(Id id);
    Id insertRow();
    bool editName(Id id);
    void editCounterparty(Id id);
    void gridDoubleClicked();

    AppContext &m_ctx;
    QString m_table = QStringLiteral("gruppat");
    int m_mode = Select;
    int m_kind = 0;
    bool m_chosen = false;
    Id m_chosenId = 0;
    QString m_chosenName;
    GruppaModel *m_model = nullptr;
    ListGrid *m_grid = nullptr;
    QLineEdit *m_filter = nullptr;
    ReferenceNameDialog *m_nameDialog = nullptr;
    std::function<void(ReferenceNameDialog &)> m_runNameDialog;
    std::function<void(ReferenceBook &)> m_runDialog;
};
