#pragma once

#include "common/screen_registry.h"
#include "personnel/enterprise/unit_choice_dialog.h"

#include <functional>

// BranchDivisionSelection, unit VyborTt_Pod, form TForm21.
// Picks a branch (pick.mode 1: "employer/branch") or a division (mode 2:
// "branch/division"), narrowed by a substring of either name. In mode 2 the
// pick's currentId is the branch whose divisions are listed (0 lists the
// divisions of every branch); in mode 1 it is the branch to stand on. It
// writes nothing; the answer is the id and the joined names.
class BranchDivisionSelection final : public UnitChoiceDialog
{
    Q_OBJECT

public:
    enum Mode { Branch = 1, Division = 2 };

    explicit BranchDivisionSelection(AppContext &ctx, QWidget *parent = nullptr);

    void run(Pick &pick);

    int mode() const { return m_mode; }
    ListGrid *grid() const { return m_mode == Branch ? m_branchGrid : m_divisionGrid; }

    void setDialogRunner(std::function<void(BranchDivisionSelection &)> runner)
    {
        m_runDialog = std::move(runner);
    }

private:
    ListGrid *currentGrid() const override { return grid(); }
    void load(Id keep) override;
    void showModal() override { m_runDialog(*this); }

    int m_mode = Branch;
    Id m_branch = 0;
    ListGrid *m_branchGrid = nullptr;
    ListGrid *m_divisionGrid = nullptr;
    std::function<void(BranchDivisionSelection &)> m_runDialog;
};
