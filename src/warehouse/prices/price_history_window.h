#pragma once

#include "common/id.h"
#include "common/screen_registry.h"

#include <QDialog>

#include <functional>

class PriceHistoryModel;
class QPushButton;
class QTableView;

// PriceHistoryWindow, unit cenar_histoty, form TForm69.
// "Цена реализации история": the price changes of one item, oldest first,
// with the delete of a row. Opened from the goods card, a delete belongs to
// the card's work: the card's "Ok !" commits it and its "Отменить" takes it
// back. Opened by itself (commitEach), every delete is committed at once.
class PriceHistoryWindow final : public QDialog
{
    Q_OBJECT

public:
    explicit PriceHistoryWindow(AppContext &ctx, QWidget *parent = nullptr);

    // Registered as "cenar_histoty": currentId the item; mode 2 commits each delete.
    static void registerIn(AppContext &ctx, QWidget *parent);

    void run(Id itemId, bool commitEach = false);
    void load();
    // "Удалить запись": asks, deletes the current row and reads the list again.
    void deleteRow();

    Id itemId() const { return m_itemId; }
    QTableView *grid() const { return m_grid; }
    PriceHistoryModel *model() const { return m_model; }
    QPushButton *deleteButton() const { return m_delete; }

    void setDialogRunner(std::function<void(PriceHistoryWindow &)> runner)
    {
        m_runDialog = std::move(runner);
    }

private:
    AppContext &m_ctx;
    Id m_itemId = 0;
    bool m_commitEach = false;
    PriceHistoryModel *m_model = nullptr;
    QTableView *m_grid = nullptr;
    QPushButton *m_delete = nullptr;
    std::function<void(PriceHistoryWindow &)> m_runDialog;
};
