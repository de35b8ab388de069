#pragma once

#include "common/screen_registry.h"
#include "personnel/enterprise/unit_choice_dialog.h"

#include <functional>

// DivisionSelection, unit vyborPod, form TForm9.
// "Выбор Работодатель/Торговая точка(филиал)/Подразделение": every division
// with its branch and employer, narrowed by a substring of any of the three
// names. It writes nothing. The pick's currentId is the division to stand on;
// the answer is the division's id and "employer/branch/division".
class DivisionSelection final : public UnitChoiceDialog
{
    Q_OBJECT

public:
    explicit DivisionSelection(AppContext &ctx, QWidget *parent = nullptr);

    void run(Pick &pick);

    ListGrid *grid() const { return m_grid; }

    void setDialogRunner(std::function<void(DivisionSelection &)> runner) { m_runDialog = std::move(runner); }

private:
    ListGrid *currentGrid() const override { return m_grid; }
    void load(Id keep) override;
    void showModal() override { m_runDialog(*this); }

    ListGrid *m_grid = nullptr;
    std::function<void(DivisionSelection &)> m_runDialog;
};
