#pragma once

#include <QDialog>

class QProgressBar;

// ProgressWindow, unit fWait, form TForm22.
// "Ожидайте": the progress window that long loops show, advance and close.
// While it is up it blocks every other window of the program, so no other
// action can start (and commit) in the middle of the loop; only the loop
// closes it.
class ProgressWindow final : public QDialog
{
    Q_OBJECT

public:
    explicit ProgressWindow(QWidget *parent = nullptr);
    void begin();
    void advance(int percent);
    void end();
    int progress() const;

    // Escape and the window frame leave it up.
    void reject() override {}

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QProgressBar *m_bar = nullptr;
};
