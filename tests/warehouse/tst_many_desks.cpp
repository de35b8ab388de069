#include "server_required.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// The many-desks run in its short form: four desks taking every line path
// (sales, returns, receipts, write-offs, transfers, "Смена МОЛ", payments,
// deletions) on the same goods for three seconds through the server, then the
// stock check and the other invariants of the run; --keep leaves the database.
class TstManyDesks : public QObject
{
    Q_OBJECT

private slots:
    void fourDesksForThreeSeconds();
};

void TstManyDesks::fourDesksForThreeSeconds()
{
    QTemporaryDir keep;
    QProcess run;
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(QStringLiteral(TEVO_MANY_DESKS),
              {QStringLiteral("--desks"), QStringLiteral("4"), QStringLiteral("--seconds"),
               QStringLiteral("3"), QStringLiteral("--keep"), keep.path()});
    QVERIFY(run.waitForFinished(240000));
    const QString output = QString::fromUtf8(run.readAll());
    constexpr int kNoServer = 4;
    if (run.exitCode() == kNoServer)
        SKIP_WITHOUT_SERVER(output.trimmed());
    QVERIFY2(run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0, qPrintable(output));
    QVERIFY2(output.contains(QStringLiteral("stock check: clean")), qPrintable(output));
    for (const char *holds :
         {"exactly the reported lines are stored: yes", "every paid state is the one its payments give: yes",
          "every operation's summa is that of its lines: yes",
          "no place of a batch, warehouse and person below zero: yes"})
        QVERIFY2(output.contains(QString::fromUtf8(holds)), qPrintable(output));
    QVERIFY2(QFile::exists(keep.filePath(QStringLiteral("DESKS.FDB"))), qPrintable(output));
}

QTEST_GUILESS_MAIN(TstManyDesks)
#include "tst_many_desks.moc"
