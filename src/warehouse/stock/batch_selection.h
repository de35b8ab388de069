#pragma once

#include "common/screen_registry.h"

#include <QDialog>

#include <functional>

class BatchPlacesModel;
class QPushButton;
class QTableView;

// BatchSelection, unit SkladMol_Vyb_2, form TForm540_2.
// "Выбор партии товара": the places (batch, warehouse, responsible person)
// of one goods item that hold stock, in the order they first appear in the
// item's lines. The sale, write-off and transfer editors pick the place a
// line draws on here. It only reads, and answers through the pick.
class BatchSelection final : public QDialog
{
    Q_OBJECT

public:
    explicit BatchSelection(AppContext &ctx, QWidget *parent = nullptr);

    // Takes the goods item (currentId), its name, the warehouse (-1 = any)
    // and the unit text from the pick, shows the places modally and answers
    // chosen, id (the batch) and batch.
    void run(Pick &pick);

    // The opening steps of run without showing the screen.
    void prepare(const Pick &pick);
    // "Ok !", a double click or Enter: the current place, when there is one.
    void okClicked();
    void cancelClicked();

    int rowCount() const;
    void setCurrentRow(int row);
    QTableView *grid() const { return m_grid; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }

    // Opens modally unless a test drives the screen without a window.
    void setDialogRunner(std::function<void(BatchSelection &)> runner) { m_runDialog = std::move(runner); }

private:
    void setupWidgets();
    void connectActions();

    AppContext &m_ctx;
    BatchPlacesModel *m_model = nullptr;
    QTableView *m_grid = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
    bool m_chosen = false;
    BatchPick m_answer;
    std::function<void(BatchSelection &)> m_runDialog;
};
