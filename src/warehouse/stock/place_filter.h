#pragma once

#include "common/id.h"
#include "common/screen_registry.h"

#include <QDialog>

#include <functional>

class QGridLayout;
class QLineEdit;
class QPushButton;

// PlaceFilter, unit vyb_sklad_mol, form TForm54.
// "Отбор ОС по МОЛ. Склад": the goods cards page's warehouse and responsible
// person filter (0 = not set). It keeps both until cleared and writes nothing.
class PlaceFilter final : public QDialog
{
    Q_OBJECT

public:
    explicit PlaceFilter(AppContext &ctx, QWidget *parent = nullptr);

    // Shows the kept warehouse and person by name, modally.
    void run();
    // The opening steps of run without showing the screen.
    void prepare();
    void chooseWarehouse();
    void chooseMol();
    void clearWarehouse();
    void clearMol();
    // Both back to not set.
    void clear();

    Id warehouse() const { return m_warehouse; }
    Id mol() const { return m_mol; }
    QLineEdit *warehouseEdit() const { return m_warehouseEdit; }
    QLineEdit *molEdit() const { return m_molEdit; }

    // Opens modally unless a test drives the screen without a window.
    void setDialogRunner(std::function<void(PlaceFilter &)> runner) { m_runDialog = std::move(runner); }

private:
    QLineEdit *addChooser(QGridLayout *grid, const char *objectName, const QString &caption,
                          void (PlaceFilter::*choose)(), void (PlaceFilter::*reset)(), int row);

    AppContext &m_ctx;
    Id m_warehouse = 0;
    Id m_mol = 0;
    QLineEdit *m_warehouseEdit = nullptr;
    QLineEdit *m_molEdit = nullptr;
    std::function<void(PlaceFilter &)> m_runDialog;
};
