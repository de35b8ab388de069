#pragma once

#include "common/id.h"

#include <QDialog>

#include <functional>
#include <optional>

struct AppContext;
class ListGrid;
class QLineEdit;
class QTableView;
class RowsModel;

// The frame of the simple pick lists (counterparties, reference books): a
// filter box "JvEdit1" over the list "DBGrid1", the add, edit and delete
// buttons with "Ok !" and "Отмена", Enter in the filter box, re-reading with
// the current row kept, and the add and delete steps, each committed.
class PickListDialog : public QDialog
{
    Q_OBJECT

public:
    enum Mode { Select = 1, Maintain = 2 };

    // The list query with the filter box's text; keeps the current row when it is still listed.
    virtual void load() = 0;
    virtual void okClicked() = 0;
    void cancelClicked();
    virtual void addRecord() = 0;
    virtual void editRecord() = 0;
    virtual void deleteRecord() = 0;

    int rowCount() const;
    Id currentId() const;
    QString currentName() const;
    void setCurrentRow(int row);
    bool selectId(Id id);
    QLineEdit *filterEdit() const { return m_filter; }
    QTableView *grid() const;

protected:
    PickListDialog(AppContext &ctx, QWidget *parent);

    // The filter box with its hint, the list over the model and, when asked,
    // an "Применить" button beside the box.
    void setupList(RowsModel *model, const QString &filterHint, bool applyButton);
    // The button row under the list; Enter in the list acts as "Ok !".
    void setupButtons();
    // Enter in the filter box applies the filter and moves on to the list.
    bool eventFilter(QObject *watched, QEvent *event) override;
    // An empty filter box, read once, not once per signal.
    void clearFilter();
    void refresh(Id id);
    void gridDoubleClicked();
    // A new row stays pending only while its editor is open: giving it up
    // takes the row back. The new id when it was kept and committed.
    std::optional<Id> addPending(const std::function<Id()> &insert, const std::function<bool(Id)> &edit);
    // Deletes the current row of the table unless it is in use, after asking.
    void deleteCurrent(const QString &table, const std::function<bool(Id)> &inUse);

    AppContext &m_ctx;
    int m_mode = Select;
    bool m_chosen = false;
    Id m_chosenId = 0;
    QString m_chosenName;
    ListGrid *m_grid = nullptr;
    QLineEdit *m_filter = nullptr;
};
