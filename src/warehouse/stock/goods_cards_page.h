#pragma once

#include "common/id.h"
#include "common/screen_registry.h"
#include "warehouse/stock/goods_cards.h"

#include <QWidget>

class CardPlacesModel;
class CardsModel;
class QCheckBox;
class QComboBox;
class QPushButton;
class QTableView;
class PlaceFilter;

// "Карточки Товаров": the goods cards (receipt batches of goods, never
// services) under the filter screen's filters, the warehouse and person of
// "Склад/МОЛ", the balance tick box and the sort order, with the selected
// card's share per warehouse beside them while the page is active. The list
// shows its first rows at once and reads the rest right after. Edit opens
// the receipt card, read-only for cards of an operation. The page itself
// writes nothing.
class GoodsCardsPage final : public QWidget
{
    Q_OBJECT

public:
    explicit GoodsCardsPage(AppContext &ctx, QWidget *parent = nullptr);

    // The page became current: its filters back to their start, the list
    // read, the panel following the selection until the page is left.
    void showPage();
    // "Применить": the list again, on the same card.
    void apply();
    void openFilter();
    // "Склад/МОЛ".
    void openWarehouseFilter();
    void editCard();

    stock::CardsFilter filter() const;
    bool isActive() const { return m_active; }
    // Reads the rest of a long list now.
    void finishLoading();
    // Rows read so far.
    int rowCount() const;
    // A row read, as the grid shows it.
    const stock::CardRow &card(int row) const;
    Id currentId() const;
    bool selectId(Id id);
    void setCurrentRow(int row);
    // Rows read at first, before the rest; tests make it small.
    void setFirstRows(int count) { m_firstRows = count; }

    QTableView *grid() const { return m_grid; }
    QTableView *placesGrid() const { return m_placesGrid; }
    QComboBox *sortBox() const { return m_sort; }
    QCheckBox *nonZeroBox() const { return m_nonZero; }
    PlaceFilter *warehouseFilter() const { return m_warehouseFilter; }
    QPushButton *button(const QString &text) const;

signals:
    void exitRequested();

protected:
    void hideEvent(QHideEvent *event) override;

private:
    QWidget *setupActions();
    QWidget *setupPanel();
    void setupGrid();
    void connectActions();
    QPushButton *addButton(const QString &text, const QString &hint, QWidget *parent);
    void resetFilters();
    void refresh(Id keepId);
    void load(Id keepId);
    void showPlaces();

    AppContext &m_ctx;
    ListFilter m_lists;
    bool m_active = false;
    // Off while the list is read again, so the panel is read once, for the card positioned on.
    bool m_followSelection = true;
    int m_firstRows = 100;
    Id m_pendingLocate = 0;
    Id m_shownId = 0;

    CardsModel *m_model = nullptr;
    CardPlacesModel *m_places = nullptr;
    QTableView *m_grid = nullptr;
    QTableView *m_placesGrid = nullptr;
    QComboBox *m_sort = nullptr;
    QCheckBox *m_nonZero = nullptr;
    PlaceFilter *m_warehouseFilter = nullptr;
    QList<QPushButton *> m_buttons;
};
