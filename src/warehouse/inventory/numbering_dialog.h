#pragma once

#include "common/screen_registry.h"

#include <QDialog>

#include <functional>

class QLineEdit;

// NumberingDialog, unit inv_avto, form TForm51.
// "Автонумерация инвентарных номеров ": the prefix, suffix and numeric part
// kept for inventory numbers. "Ok !" writes and commits; "Отмена" asks and
// rolls back what is pending.
class NumberingDialog final : public QDialog
{
    Q_OBJECT

public:
    explicit NumberingDialog(AppContext &ctx, QWidget *parent = nullptr);

    void run();
    void load();
    // False when nothing was written.
    bool save();
    // False when the user chose to stay.
    bool cancel();

    QLineEdit *prefixEdit() const { return m_prefix; }
    QLineEdit *suffixEdit() const { return m_suffix; }
    QLineEdit *numberEdit() const { return m_number; }
    void setDialogRunner(std::function<void(NumberingDialog &)> runner) { m_runDialog = std::move(runner); }

private:
    AppContext &m_ctx;
    QLineEdit *m_prefix = nullptr;
    QLineEdit *m_suffix = nullptr;
    QLineEdit *m_number = nullptr;
    std::function<void(NumberingDialog &)> m_runDialog;
};
