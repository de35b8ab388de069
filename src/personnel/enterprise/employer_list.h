#pragma once

#include "common/id.h"
#include "common/screen_registry.h"

#include <QDialog>

#include <functional>

class CardScope;
class EmployerCard;
class ListGrid;

// EmployerList, unit org1, form TForm24.
// "Работодатели": the employers by name with add, edit and delete. Adding
// inserts the employer and opens its card under one scope: "Ok !" of the card
// commits the employer with its branches and divisions as one step, giving up
// removes them all. A delete is refused while the employer has branches and
// is committed on its own. Closing the list commits whatever is pending.
class EmployerList final : public QDialog
{
    Q_OBJECT

public:
    explicit EmployerList(AppContext &ctx, QWidget *parent = nullptr);

    // Shows the list modally; commits when it closes.
    void run();

    void addRecord();
    void editRecord();
    void deleteRecord();

    ListGrid *grid() const { return m_grid; }
    EmployerCard *card() const { return m_card; }

    // Both open modally unless a test drives them without a window.
    void setCardRunner(std::function<void(EmployerCard &)> runner) { m_runCard = std::move(runner); }
    void setDialogRunner(std::function<void(EmployerList &)> runner) { m_runDialog = std::move(runner); }

private:
    void setupWidgets();
    void load(Id keep);
    void runCard(Id id, CardScope &scope);

    AppContext &m_ctx;
    ListGrid *m_grid = nullptr;
    EmployerCard *m_card = nullptr;
    std::function<void(EmployerCard &)> m_runCard;
    std::function<void(EmployerList &)> m_runDialog;
};
