#pragma once

#include "common/id.h"
#include "common/screen_registry.h"

#include "widgets/pick_list_dialog.h"

#include <functional>

class GruppaModel;
class ReferenceNameDialog;

// ReferenceBook, unit gruppa, form TForm510.
// The reference screen of the simple name tables (groups, sections,
// warehouses, counterparties, ownership categories, payment kinds,
// positions): a picker in select mode, a maintenance list in mode 2.
// Every add, edit and delete commits; an add given up in the name dialog
// leaves nothing. Counterparties are edited by the "kagent" card through the
// registry.
class ReferenceBook final : public PickListDialog
{
    Q_OBJECT

public:
    explicit ReferenceBook(AppContext &ctx, QWidget *parent = nullptr);

    // Takes table, mode, kind, currentId and nameToFind from the pick,
    // shows the list modally with an empty filter and answers chosen, id and
    // trimmed name.
    void run(Pick &pick);

    void load() override;
    void okClicked() override;
    void addRecord() override;
    void editRecord() override;
    void deleteRecord() override;

    ReferenceNameDialog *nameDialog() const { return m_nameDialog; }

    // Both open modally unless a test drives them without a window.
    void setNameDialogRunner(std::function<void(ReferenceNameDialog &)> runner)
    {
        m_runNameDialog = std::move(runner);
    }
    void setDialogRunner(std::function<void(ReferenceBook &)> runner) { m_runDialog = std::move(runner); }

signals:
    // A warehouse was added: the main window rebuilds its list of warehouse ids.
    void warehouseAdded();

private:
    void prepare(const Pick &pick);
    Id insertRow();
    bool editName(Id id);
    void editCounterparty(Id id);

    QString m_table = QStringLiteral("gruppat");
    int m_kind = 0;
    GruppaModel *m_model = nullptr;
    ReferenceNameDialog *m_nameDialog = nullptr;
    std::function<void(ReferenceNameDialog &)> m_runNameDialog;
    std::function<void(ReferenceBook &)> m_runDialog;
};
