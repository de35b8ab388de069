#pragma once

#include "common/id.h"
#include "common/screen_registry.h"
#include "warehouse/inventory/inventory.h"

#include <QDialog>

#include <functional>
#include <optional>

class InventoryLinesModel;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

// InventoryEditor, unit invent_v, form TForm560.
// "Инвентаризационная ведомость": one inventory's book lines (computed the
// first time the sheet opens), the counted quantities entered line by line
// and stored at once, the document and note written by "Ok !", both printed
// sheets, and the results carried into the books.
class InventoryEditor final : public QDialog
{
    Q_OBJECT

public:
    explicit InventoryEditor(AppContext &ctx, QWidget *parent = nullptr);

    // Opens the sheet of the inventory modally.
    void open(Id inventId);
    // Reads the header and the lines (computing them for a new sheet).
    void load(Id inventId);

    // "Кол-во по факту" of the current line.
    void enterCount();
    // "Ok !": false when nothing was saved.
    bool save();
    void chooseWarehouse();
    void printList();
    void printComparison();
    // "Провести результаты".
    void postResults();

    const inventory::Header &header() const { return m_header; }
    const std::vector<inventory::Line> &lines() const;
    bool selectLine(int row);
    QTableView *grid() const { return m_grid; }
    QLineEdit *documentEdit() const { return m_dokum; }
    QLineEdit *noteEdit() const { return m_note; }
    QLabel *bookTotal() const { return m_bookTotal; }
    QLabel *countedTotal() const { return m_countedTotal; }
    QPushButton *button(const QString &objectName) const;

    // The text typed for a counted quantity; nothing when cancelled.
    using CountAsker = std::function<std::optional<QString>(const inventory::Line &)>;
    void setCountAsker(CountAsker asker) { m_askCount = std::move(asker); }
    // Opens modally unless a test drives the screen without a window.
    void setDialogRunner(std::function<void(InventoryEditor &)> runner) { m_runDialog = std::move(runner); }

private:
    void setupWidgets();
    void connectActions();
    void reloadLines(int keepRow);
    void showTotals();
    void print(bool comparison);

    AppContext &m_ctx;
    inventory::Header m_header;
    InventoryLinesModel *m_model = nullptr;
    QTableView *m_grid = nullptr;
    QDateEdit *m_date = nullptr;
    QLineEdit *m_dokum = nullptr;
    QLineEdit *m_note = nullptr;
    QLineEdit *m_warehouse = nullptr;
    QLineEdit *m_person = nullptr;
    QLabel *m_bookTotal = nullptr;
    QLabel *m_countedTotal = nullptr;
    QList<QPushButton *> m_buttons;
    CountAsker m_askCount;
    std::function<void(InventoryEditor &)> m_runDialog;
};
