#pragma once

#include "common/id.h"
#include "common/screen_registry.h"

#include "widgets/pick_list_dialog.h"

#include <functional>

// CounterpartyList, unit vyb_kagent, form TForm59.
// "Контрагенты" list: picks a counterparty for an operation (select mode)
// or maintains the list (mode 2). The row with id 0 is never listed.
// Add, edit and delete commit; an add given up in the card leaves nothing.
// The card "kagent" is opened through the registry.
class CounterpartyList final : public PickListDialog
{
    Q_OBJECT

public:
    explicit CounterpartyList(AppContext &ctx, QWidget *parent = nullptr);

    // Takes mode and currentId from the pick, shows the list modally and
    // answers chosen, id and trimmed name; select mode is restored afterwards.
    void run(Pick &pick);

    void load() override;
    void okClicked() override;
    void addRecord() override;
    void editRecord() override;
    void deleteRecord() override;

    int mode() const { return m_mode; }

    // The list opens modally unless a test drives it without a window.
    void setDialogRunner(std::function<void(CounterpartyList &)> runner) { m_runDialog = std::move(runner); }

private:
    bool openCard(Id id);

    std::function<void(CounterpartyList &)> m_runDialog;
};
