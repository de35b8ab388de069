#pragma once

#include "common/screen_registry.h"

#include <QDialog>

#include <functional>

class QLineEdit;

// TransferCodesScreen, unit kodperenos, form TForm42.
// The payroll program's codes the month's accruals and payments are
// transferred under; "Ok !" writes and commits them and closes.
class TransferCodesScreen final : public QDialog
{
    Q_OBJECT

public:
    TransferCodesScreen(AppContext &ctx, QWidget *parent = nullptr);

    static void registerIn(AppContext &ctx, QWidget *parent);
    // Reads the codes, shows the screen; true when they were saved.
    bool run();
    void setDialogRunner(std::function<void(TransferCodesScreen &)> runner)
    {
        m_runDialog = std::move(runner);
    }

    QLineEdit *edit(int index) const { return m_edits[index]; } // kod1..kod6, then vkod1..vkod4
    bool save();

private:
    void load();

    AppContext &m_ctx;
    QLineEdit *m_edits[10];
    std::function<void(TransferCodesScreen &)> m_runDialog;
};
