#include "server_required.h"

#include <QProcess>
#include <QTest>

// The many-desks run in its short form: four desks selling, returning and
// deleting lines on the same goods for three seconds through the server, then
// the stock check and the other invariants of the run.
class TstManyDesks : public QObject
{
    Q_OBJECT

private slots:
    void fourDesksForThreeSeconds();
};

void TstManyDesks::fourDesksForThreeSeconds()
{
    QProcess run;
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(QStringLiteral(TEVO_MANY_DESKS), {QStringLiteral("--desks"), QStringLiteral("4"),
                                                QStringLiteral("--seconds"), QStringLiteral("3")});
    QVERIFY(run.waitForFinished(240000));
    const QString output = QString::fromUtf8(run.readAll());
    constexpr int kNoServer = 4;
    if (run.exitCode() == kNoServer)
        SKIP_WITHOUT_SERVER(output.trimmed());
    QVERIFY2(run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0, qPrintable(output));
    QVERIFY2(output.contains(QStringLiteral("stock check: clean")), qPrintable(output));
    QVERIFY2(output.contains(QStringLiteral("exactly the reported lines are stored: yes")),
             qPrintable(output));
}

QTEST_GUILESS_MAIN(TstManyDesks)
#include "tst_many_desks.moc"
