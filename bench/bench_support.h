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

// The best of several runs, in seconds.
inline double seconds(const std::function<void()> &work, int rounds = 3)
{
    double best = 1e9;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        best = std::min(best, timer.nsecsElapsed() / 1e9);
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
