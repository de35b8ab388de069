#pragma once

// What every benchmark shares: a desktop that asks nothing and prints what it
// is told, best-of timing, the result line, and a raw statement read through.

#include "platform/db.h"
#include "platform/desktop.h"

#include <QElapsedTimer>
#include <QImage>
#include <QSqlRecord>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>

class ConsoleDesktop final : public Desktop
{
public:
    void info(const QStringList &lines) override { print(lines); }
    void warn(const QStringList &lines) override { print(lines); }
    void error(const QStringList &lines) override { print(lines); }
    bool ask(const QStringList &, bool) override { return false; }
    bool askDestructive(const QStringList &) override { return false; }
    QString openFile(const QString &, const QString &, const QString &) override { return {}; }
    QString saveFile(const QString &, const QString &, const QString &) override { return {}; }
    QString chooseFolder(const QString &, const QString &) override { return {}; }
    bool startProgram(const QString &, const QStringList &, bool, bool) override { return false; }
    bool openDocument(const QString &) override { return false; }
    void copyPicture(const QImage &) override {}

private:
    static void print(const QStringList &lines)
    {
        std::fprintf(stderr, "%s\n", qUtf8Printable(lines.join('\n')));
    }
};

// The processor time of this process (the embedded engine works inside it).
inline double processSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + t.tv_nsec / 1e9;
}

// The best of several runs, in seconds: elapsed time, or with BENCH_CPU_TIME=1
// the processor time spent, which other work on a busy machine disturbs less.
inline double seconds(const std::function<void()> &work, int rounds = 3)
{
    static const bool cpuTime = qEnvironmentVariableIntValue("BENCH_CPU_TIME") == 1;
    double best = 1e9;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer timer;
        const double cpuStart = processSeconds();
        timer.start();
        work();
        best = std::min(best, cpuTime ? processSeconds() - cpuStart : timer.nsecsElapsed() / 1e9);
    }
    return best;
}

inline void report(const char *name, double ours, double reference)
{
    std::printf("%s: ours %.3f s, reference %.3f s, ratio %.2f\n", name, ours, reference, ours / reference);
    std::fflush(stdout);
}

// The statement as a plain client would run it, every value touched.
inline qint64 raw(Db &db, const QString &sql)
{
    qint64 values = 0;
    db.forEach(sql, [&values](const QSqlRecord &r) {
        for (int i = 0; i < r.count(); ++i)
            values += r.value(i).isValid() ? 1 : 0;
    });
    return values;
}
