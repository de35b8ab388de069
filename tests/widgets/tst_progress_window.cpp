#include "widgets/progress_window.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

// The progress window of long loops: while it is up nothing else can be started.
class TstProgressWindow : public QObject
{
    Q_OBJECT

private slots:
    void blocksOtherWindowsWhileUp();
    void onlyTheLoopClosesIt();
};

void TstProgressWindow::blocksOtherWindowsWhileUp()
{
    QWidget window;
    auto *button = new QPushButton(QStringLiteral("Удалить"), &window);
    new QVBoxLayout(&window);
    window.layout()->addWidget(button);
    int clicks = 0;
    connect(button, &QPushButton::clicked, &window, [&clicks] { ++clicks; });
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    ProgressWindow wait(&window);

    // Clicks go through the window system, as the user's do.
    const auto click = [&window, button] {
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {},
                          button->mapTo(&window, button->rect().center()));
    };

    wait.begin();
    QCOMPARE(QApplication::activeModalWidget(), &wait);
    click();
    wait.advance(40);
    QCOMPARE(clicks, 0);
    QCOMPARE(wait.progress(), 40);

    wait.end();
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    click();
    QCOMPARE(clicks, 1);
}

void TstProgressWindow::onlyTheLoopClosesIt()
{
    ProgressWindow wait;
    wait.begin();
    QTest::keyClick(&wait, Qt::Key_Escape);
    QVERIFY(!wait.close());
    QVERIFY(wait.isVisible());
    wait.end();
    QVERIFY(!wait.isVisible());
    // Shown again, it starts from nothing.
    wait.advance(70);
    wait.begin();
    QCOMPARE(wait.progress(), 0);
    wait.end();
}

QTEST_MAIN(TstProgressWindow)
#include "tst_progress_window.moc"
