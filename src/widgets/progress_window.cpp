#include "widgets/progress_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QProgressBar>
#include <QVBoxLayout>

ProgressWindow::ProgressWindow(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TForm22"));
    setWindowTitle(QStringLiteral("Ожидайте"));
    // Shown without exec(): the loop that shows it keeps running, while the
    // modality holds back the user's clicks and keys everywhere else.
    setWindowModality(Qt::ApplicationModal);
    m_bar = new QProgressBar(this);
    m_bar->setRange(0, 100);
    m_bar->setMinimumWidth(320);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_bar);
}

void ProgressWindow::begin()
{
    m_bar->setValue(0);
    show();
    QApplication::processEvents();
}

void ProgressWindow::advance(int percent)
{
    m_bar->setValue(qBound(0, percent, 100));
    QApplication::processEvents();
}

void ProgressWindow::end()
{
    hide();
}

int ProgressWindow::progress() const
{
    return m_bar->value();
}

void ProgressWindow::closeEvent(QCloseEvent *event)
{
    event->ignore();
}
