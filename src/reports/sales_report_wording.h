#pragma once

#include <QDialog>

#include <functional>
#include <optional>

class QLineEdit;
struct AppContext;

// SalesReportWording, unit vyvod_rep_prodaj_soob, form TForm70.
// "Формулировка перед наименование товара": the words the simple sales list
// puts before every item name. The wording is kept for next time in
// config2.svyvod, written and committed by "Ok !".
class SalesReportWording final : public QDialog
{
    Q_OBJECT

public:
    explicit SalesReportWording(AppContext &ctx, QWidget *parent = nullptr);

    // Shows the stored wording; the trimmed wording as kept by "Ok !", or
    // none after "Отмена" or when it could not be read.
    std::optional<QString> run();

    // "Ok !": stores the wording and closes; a refused write leaves the dialog open.
    void confirm();

    QLineEdit *field() const { return m_field; }

    // Opens modally unless a test drives the dialog without a window.
    void setDialogRunner(std::function<void(SalesReportWording &)> runner)
    {
        m_runDialog = std::move(runner);
    }

private:
    AppContext &m_ctx;
    QLineEdit *m_field = nullptr;
    bool m_confirmed = false;
    std::function<void(SalesReportWording &)> m_runDialog;
};
