#pragma once

#include "platform/db.h"

#include <QDialog>

#include <functional>

class RowsModel;
class QTableView;

// DuplicateGoods, unit dubl_tovar, form TForm75.
// "Товары дубликаты": warns after a save that other goods carry the same code
// or external code. The save stays; the list only informs.
class DuplicateGoods final : public QDialog
{
    Q_OBJECT

public:
    explicit DuplicateGoods(QWidget *parent = nullptr);

    // Lists the rows (name, kod, kod5, atolkod) and shows the list modally.
    void run(const DbRows &rows);

    int rowCount() const;
    QTableView *grid() const { return m_grid; }
    void setDialogRunner(std::function<void(DuplicateGoods &)> runner) { m_runDialog = std::move(runner); }

private:
    RowsModel *m_model = nullptr;
    QTableView *m_grid = nullptr;
    std::function<void(DuplicateGoods &)> m_runDialog;
};
