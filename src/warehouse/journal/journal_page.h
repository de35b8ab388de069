#pragma once

#include "common/id.h"
#include "common/list_filter.h"
#include "common/screen_registry.h"
#include "warehouse/journal/journal.h"

#include <QWidget>

#include <functional>
#include <optional>

class ProgressWindow;
class JournalModel;
class QAbstractItemModel;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QDoubleSpinBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

// JournalPage, the page "Операции" of the main window (form TForm1).
// "Журнал операций ": the operations of one kind under the journal's filters,
// their total, and the actions on them. The list shows its first rows at once
// and reads the rest right after. Creating, deleting and binding warehouses
// each commit as one action; the editors of the kinds, the payments list and
// the revaluation screen are opened through hooks and the screen registry and
// do nothing until they exist.
class JournalPage final : public QWidget
{
    Q_OBJECT

public:
    explicit JournalPage(AppContext &ctx, QWidget *parent = nullptr);

    // The page became current: filters back to their start, receipts listed.
    void showPage();

    // The kind buttons: filters reset, then the list of that kind.
    void setKind(int kind);
    // "Применить": the list again, on the same operation.
    void apply();
    void openFilter();
    void chooseWarehouse();
    void resetWarehouse();
    void resetIdFilter();
    void addOperation();
    void editOperation();
    void deleteOperation();
    void exportList();
    void openPayments();
    void openRevaluation();
    // "Привязка склада к операции".
    void bindWarehouses();
    // SbrosFilter: the id filter and everything the filter screen holds.
    void resetFilters();

    // Opens an operation of the kind in its editor (ttype 1 receipts, 2 and 3
    // write-offs and transfers, 4 sales and returns).
    // created: the operation was just made by "Добавить операцию".
    using EditorOpener = std::function<void(Id operId, bool created)>;
    void setEditorOpener(int ttype, EditorOpener opener);
    // Adds the return line for the chosen sold line to a new return: asks the
    // quantity and writes the line; false when the user gave it up.
    using ReturnLineAdder = std::function<bool(Id operId, Id saleLineId)>;
    void setReturnLineAdder(ReturnLineAdder adder) { m_returnLineAdder = std::move(adder); }

    journal::Filter filter() const;
    const ListFilter &lists() const { return m_lists; }
    int kind() const { return m_kind; }
    // Reads the rest of a long list now.
    void finishLoading();
    // Rows read so far.
    int rowCount() const;
    Id currentId() const;
    bool selectId(Id id);
    void setCurrentRow(int row);
    // Rows read at first, before the rest; tests make it small.
    void setFirstRows(int count) { m_firstRows = count; }

    QTableView *grid() const { return m_grid; }
    QAbstractItemModel *model() const;
    QLineEdit *totalEdit() const { return m_total; }
    QComboBox *kindBox() const { return m_kindBox; }
    QComboBox *paymentBox() const { return m_payment; }
    QComboBox *receiptStateBox() const { return m_receiptState; }
    QCheckBox *dateBox() const { return m_byDate; }
    QDateEdit *dateFrom() const { return m_dateFrom; }
    QDateEdit *dateTo() const { return m_dateTo; }
    QCheckBox *amountBox() const { return m_byAmount; }
    QDoubleSpinBox *amountFrom() const { return m_amountFrom; }
    QDoubleSpinBox *amountTo() const { return m_amountTo; }
    QLineEdit *noteEdit() const { return m_note; }
    QDoubleSpinBox *idEdit() const { return m_idFilter; }
    QLineEdit *warehouseEdit() const { return m_warehouse; }
    QLabel *filterLabel() const { return m_filterLabel; }
    ProgressWindow *wait() const { return m_wait; }
    QPushButton *button(const QString &text) const;

signals:
    // The list statement, line by line, for the service screen's SQL view.
    void listSqlChanged(const QStringList &lines);
    void exitRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setupFilters();
    void createFilters();
    QHBoxLayout *kindRow();
    QHBoxLayout *rangeRow();
    QHBoxLayout *textRow();
    void setupGrid();
    void setupActions();
    void connectActions();
    QPushButton *addButton(const QString &text, void (JournalPage::*action)(), QWidget *parent);
    void refresh(Id keepId);
    void load(Id keepId);
    void showKind();
    void updateRoutes();
    void openEditor(Id operId, int ttype, bool created = false);
    bool createOperation(Id &id);
    bool createReturn(Id &id);
    FilterRequest filterRequest() const;

    AppContext &m_ctx;
    int m_kind = journal::Receipts;
    Id m_warehouseId = -1;
    ListFilter m_lists;
    int m_firstRows = 100;
    Id m_pendingLocate = 0;
    // The total of a long list is summed after its first rows are painted.
    std::optional<journal::ListQuery> m_pendingTotal;
    Id m_shownId = 0;
    EditorOpener m_editors[5];
    ReturnLineAdder m_returnLineAdder;

    JournalModel *m_model = nullptr;
    QTableView *m_grid = nullptr;
    QComboBox *m_kindBox = nullptr;
    QCheckBox *m_byDate = nullptr;
    QDateEdit *m_dateFrom = nullptr;
    QDateEdit *m_dateTo = nullptr;
    QCheckBox *m_byAmount = nullptr;
    QDoubleSpinBox *m_amountFrom = nullptr;
    QDoubleSpinBox *m_amountTo = nullptr;
    QLineEdit *m_note = nullptr;
    QLabel *m_paymentLabel = nullptr;
    QComboBox *m_payment = nullptr;
    QComboBox *m_receiptState = nullptr;
    QDoubleSpinBox *m_idFilter = nullptr;
    QLineEdit *m_warehouse = nullptr;
    QLabel *m_filterLabel = nullptr;
    QLineEdit *m_total = nullptr;
    ProgressWindow *m_wait = nullptr;
    QList<QPushButton *> m_buttons;
};
