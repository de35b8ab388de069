#pragma once

#include "common/id.h"

#include <QDialog>
#include <QStringList>

struct AppContext;
struct Pick;
class ListGrid;
class QLineEdit;

// The frame the enterprise selections share: a filter line ("JvEdit1") with
// its button over the lists, "Ok !" and "Отмена" under them. The answer is
// the current row's id and its names (fields name1, name2, ...) joined with
// "/". It writes nothing.
class UnitChoiceDialog : public QDialog
{
    Q_OBJECT

public:
    // The filter button and Enter in the filter field.
    void applyFilter();
    void okClicked();

    QLineEdit *filterEdit() const { return m_filter; }

protected:
    UnitChoiceDialog(AppContext &ctx, QWidget *parent);

    // A list of names, one column a title, each field nameN in column N.
    ListGrid *makeGrid(const QStringList &titles, int columnWidth);
    // Lays the filter row, the lists and the buttons out.
    void setupFrame(const QList<ListGrid *> &grids);
    // Clears the filter, lists the rows standing on keep, shows the dialog and answers the pick.
    void choose(Pick &pick, Id keep);

    // The list the choice is made in.
    virtual ListGrid *currentGrid() const = 0;
    virtual void load(Id keep) = 0;
    virtual void showModal() = 0;

    AppContext &m_ctx;
    QLineEdit *m_filter = nullptr;

private:
    QWidget *m_filterButton = nullptr;
    bool m_chosen = false;
    Id m_chosenId = 0;
    QString m_chosenName;
};
