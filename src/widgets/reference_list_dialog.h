#pragma once

#include "common/id.h"
#include <QDialog>

#include <functional>

class QLineEdit;
class QTableView;
class ReferenceValueDialog;
class SprKandModel;
struct AppContext;
struct Pick;

// ReferenceListDialog, unit spr_edit2, form TForm47.
// "Справочник": the candidates' vacancies (kind 1) or sources (kind 2), to
// choose one and to keep the list. Nothing is committed here: the candidate
// card's next commit or rollback decides. A row added and then cancelled in
// the value editor is taken back at once.
class ReferenceListDialog final : public QDialog
{
    Q_OBJECT

public:
    explicit ReferenceListDialog(AppContext &ctx, QWidget *parent = nullptr);

    // As a picker: pick.kind is the kind, pick.currentId the row to stand on.
    void run(Pick &pick);

    // What showing does: the filter cleared, nothing chosen, the list positioned.
    void prepare(int kind, Id currentId);
    void load();
    void choose();
    void addItem();
    void editItem();
    void deleteItem();

    bool chosen() const { return m_chosen; }
    Id chosenId() const { return m_chosenId; }
    QString chosenName() const { return m_chosenName; }

    QLineEdit *filterEdit() const { return m_filter; }
    int rowCount() const;
    Id currentId() const;
    QString currentName() const;
    void setCurrentRow(int row);
    ReferenceValueDialog *editor() const { return m_editor; }
    // The value editor opens modally unless a test drives it without a window.
    void setEditorRunner(std::function<void(ReferenceValueDialog &)> runner)
    {
        m_runEditor = std::move(runner);
    }

    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void setupWidgets();
    void applyFilter();
    void selectId(Id id);
    void reloadAt(Id id);
    // Opens the value editor on the row; true when it was closed with "Ok !".
    bool runEditor(Id id);

    AppContext &m_ctx;
    int m_kind = 1;
    bool m_chosen = false;
    Id m_chosenId = 0;
    QString m_chosenName;
    QLineEdit *m_filter = nullptr;
    QTableView *m_grid = nullptr;
    SprKandModel *m_model = nullptr;
    ReferenceValueDialog *m_editor = nullptr;
    std::function<void(ReferenceValueDialog &)> m_runEditor;
};
