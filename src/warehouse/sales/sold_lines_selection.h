#pragma once

#include "common/id.h"
#include "common/screen_registry.h"
#include "warehouse/sales/goods_picker_rows.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class SoldLinesModel;

// SoldLinesSelection, unit VybProdaja, form TForm64.
// "Продажи товара": sold goods lines under the filters, the source of every
// return line. Services and return lines are never listed, so a return is
// never returned again. It only reads, and answers through the pick.
class SoldLinesSelection final : public QDialog
{
    Q_OBJECT

public:
    explicit SoldLinesSelection(AppContext &ctx, QWidget *parent = nullptr);

    // Registers the screen as "vyb_prodaj", built on first use with the given
    // parent and kept.
    static void registerIn(AppContext &ctx, QWidget *parent);

    // Takes the sale to restrict to from currentId (0 = any), shows the lines
    // modally and answers chosen, id (the sold line) and sale.
    void run(Pick &pick);

    // The opening steps of run without showing the screen: every filter
    // cleared, the list built.
    void prepare(Id saleId);
    // "Применить": the list again under the filters as they stand.
    void apply();
    // "Ok !", a double click or Enter: the current line, when there is one.
    void okClicked();
    void cancelClicked();
    void chooseSeller();
    void clearSeller();
    void scanCode();
    void clearCode();
    void clearId();
    void openFilter();

    sales::SoldLineFilter filter() const;
    int rowCount() const;
    void setCurrentRow(int row);

    QTableView *grid() const { return m_grid; }
    QCheckBox *dateBox() const { return m_byDate; }
    QDateEdit *dateFrom() const { return m_from; }
    QDateEdit *dateTo() const { return m_to; }
    QLineEdit *sellerEdit() const { return m_seller; }
    QLineEdit *codeEdit() const { return m_code; }
    QLineEdit *idEdit() const { return m_id; }
    QLabel *filterLabel() const { return m_filterLabel; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }

    // Opens modally unless a test drives the screen without a window.
    void setDialogRunner(std::function<void(SoldLinesSelection &)> runner)
    {
        m_runDialog = std::move(runner);
    }

protected:
    // Enter in the grid chooses; Enter in the code or ID field applies.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLayout *filterRows();
    QLayout *buttonRow();
    void connectActions();
    void load();
    void showFilter();

    AppContext &m_ctx;
    Id m_saleId = 0;
    Id m_sellerId = 0;
    ListFilter m_lists;
    bool m_chosen = false;
    sales::SoldLine m_answer;

    SoldLinesModel *m_model = nullptr;
    QTableView *m_grid = nullptr;
    QCheckBox *m_byDate = nullptr;
    QDateEdit *m_from = nullptr;
    QDateEdit *m_to = nullptr;
    QLineEdit *m_seller = nullptr;
    QLineEdit *m_code = nullptr;
    QLineEdit *m_id = nullptr;
    QLabel *m_filterLabel = nullptr;
    QPushButton *m_sellerButton = nullptr;
    QPushButton *m_sellerClear = nullptr;
    QPushButton *m_scan = nullptr;
    QPushButton *m_codeClear = nullptr;
    QPushButton *m_idClear = nullptr;
    QPushButton *m_filterButton = nullptr;
    QPushButton *m_apply = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
    std::function<void(SoldLinesSelection &)> m_runDialog;
};
