#pragma once

#include "common/id.h"

#include <QDialog>

#include <functional>

class ListGrid;
class ValueNameEditor;
struct AppContext;

// ValueDirectory, unit matcen, form TForm25.
// "Материальные ценности": the directory of values issued to employees, with
// add, edit and delete. Each step commits on its own, so no desk waits on a
// row this list holds. A value still issued to anybody is not deleted.
class ValueDirectory final : public QDialog
{
    Q_OBJECT

public:
    explicit ValueDirectory(AppContext &ctx, QWidget *parent = nullptr);

    // Shows the list modally on what every desk has committed.
    void run();

    void addRecord();
    void editRecord();
    void deleteRecord();

    ListGrid *grid() const { return m_grid; }
    ValueNameEditor *editor() const { return m_editor; }
    // The list and its name editor open modally unless a test drives them.
    void setDialogRunner(std::function<int(QDialog &)> runner) { m_run = std::move(runner); }

private:
    void setupWidgets();
    void load(Id keep);
    void runEditor(Id keep);

    AppContext &m_ctx;
    ListGrid *m_grid = nullptr;
    ValueNameEditor *m_editor = nullptr;
    std::function<int(QDialog &)> m_run = [](QDialog &dialog) { return dialog.exec(); };
};
