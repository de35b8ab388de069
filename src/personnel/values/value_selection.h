#pragma once

#include "common/id.h"

#include <QDialog>

class ListGrid;
struct AppContext;

// ValueSelection, unit vybcen, form TForm27.
// "Выбор материальных ценностей": picks one directory value by name. Reads only.
class ValueSelection final : public QDialog
{
    Q_OBJECT

public:
    explicit ValueSelection(AppContext &ctx, QWidget *parent = nullptr);

    // Lists the directory and clears the previous choice; throws DbError.
    void prepare();
    // Takes the current row; nothing without rows.
    void okClicked();

    bool chosen() const { return m_chosen; }
    Id chosenId() const { return m_chosenId; }
    ListGrid *grid() const { return m_grid; }

private:
    AppContext &m_ctx;
    ListGrid *m_grid = nullptr;
    bool m_chosen = false;
    Id m_chosenId = 0;
};
