#pragma once

#include "common/id.h"
#include "common/screen_registry.h"

#include <QDialog>

class ListGrid;

// ContractListDialog, unit dog_spis, form TForm50.
// The employee's contracts, newest first, for looking only.
class ContractListDialog final : public QDialog
{
    Q_OBJECT

public:
    explicit ContractListDialog(AppContext &ctx, QWidget *parent = nullptr);

    // Lists the employee's contracts and shows them modally.
    void open(Id idkart, const QString &fio);
    void setDialogRunner(std::function<void(ContractListDialog &)> runner)
    {
        m_runDialog = std::move(runner);
    }
    ListGrid *grid() const { return m_grid; }

private:
    AppContext &m_ctx;
    ListGrid *m_grid = nullptr;
    std::function<void(ContractListDialog &)> m_runDialog;
};
