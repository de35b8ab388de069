#pragma once

#include "common/id.h"
#include "common/screen_registry.h"

#include <QDialog>

#include <functional>

class KartList;

// PersonPicker, unit VyborMol, form TForm640.
// "Выбор Сотрудника": picks a materially responsible person for the
// warehouse cards from the employee list, the placeholder 0 included. It
// writes nothing.
class PersonPicker final : public QDialog
{
    Q_OBJECT

public:
    explicit PersonPicker(AppContext &ctx, QWidget *parent = nullptr);

    // Positions on currentId, shows the list modally and answers chosen, id and name (fio2).
    void run(Pick &pick);

    void okClicked();
    KartList *list() const { return m_list; }

    // Opens modally unless a test drives it without a window.
    void setDialogRunner(std::function<void(PersonPicker &)> runner) { m_runDialog = std::move(runner); }

private:
    void connectActions();

    AppContext &m_ctx;
    bool m_chosen = false;
    Id m_chosenId = 0;
    QString m_chosenFio;
    KartList *m_list = nullptr;
    std::function<void(PersonPicker &)> m_runDialog;
};
