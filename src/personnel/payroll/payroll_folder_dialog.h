#pragma once

#include "common/screen_registry.h"

#include <QDialog>

#include <functional>

class QLineEdit;
class QPushButton;
class ProgressWindow;

// PayrollFolderDialog, unit sinchron, form TForm41.
// The payroll program's data folder ("dbdir.txt") and, opened through the
// screen registry with another mode (payroll::SinchronMode), the exchange
// operations that run without a screen of their own. Every operation shows
// its warnings and notices through the desktop; its links are committed as
// they are written.
class PayrollFolderDialog final : public QDialog
{
    Q_OBJECT

public:
    PayrollFolderDialog(AppContext &ctx, QWidget *parent = nullptr);

    static void registerIn(AppContext &ctx, QWidget *parent);
    void run(Pick &pick);

    // The folder the operations use, as a local path.
    QString folder() const;
    QString folderText() const { return m_folderText; }
    void setDialogRunner(std::function<void(PayrollFolderDialog &)> runner)
    {
        m_runDialog = std::move(runner);
    }

    // "Сохранить": refuses a folder without kart.dbf, else keeps it and closes.
    bool save();

private:
    bool runOperation(const Pick &pick);

    AppContext &m_ctx;
    QString m_folderText;
    QLineEdit *m_edit;
    QPushButton *m_save;
    ProgressWindow *m_wait;
    std::function<void(PayrollFolderDialog &)> m_runDialog;
};
