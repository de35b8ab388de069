/*
 * Runs the database server's gbak tool to back up a database file of this computer or to restore
 * one from an archive, asking the user for confirmation between steps. Both backup and restore
 * first pass checkLocalFile, then ask, pick a file and hand the arguments to runGbak. runGbak adds
 * the user, verbose and log options, passes the credentials through the environment, and on
 * failure fills m_reason, which the caller appends to its error message. logReason takes that
 * reason from the log the tool writes to the current folder.
 */
#include "shell/backup.h"

#include "common/session.h"
#include "platform/db.h"
#include "platform/desktop.h"
#include "platform/process.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// A relative name, so the log lands in the process's current folder.
const QString kLog = QStringLiteral("gbak.txt");

} // namespace

// Day and month are not padded, but the time is: day 5, month 3 at 9:07:03 gives
// b_5_3_<year>_090703.fbk.
QString DbBackup::defaultBackupName(const QDateTime &now)
{
    const QDate d = now.date();
    const QTime t = now.time();
    // The time keeps two digits each, so that 16:04:04 does not read as 16:44.
    return QStringLiteral("b_%1_%2_%3_%4.fbk")
        .arg(d.day())
        .arg(d.month())
        .arg(d.year())
        .arg(t.toString(QStringLiteral("HHmmss")));
}

// The restored copy gets its own name next to DB1.FDB, so a restore does not write over the
// working database.
QString DbBackup::restoredPath() const
{
    return m_session.path(QStringLiteral("DB/_DB_ARCH.FDB"));
}

bool DbBackup::checkLocalFile(const QString &server, const QString &databasePath,
                              const QString &remoteMessage)
{
    if (server.trimmed() != QLatin1String("127.0.0.1")) {
        m_desktop.info({remoteMessage});
        return false;
    }
    if (!QFileInfo(databasePath.trimmed()).isFile()) {
        m_desktop.warn({QStringLiteral("Указан адрес сервера 127.0.0.1"),
                        QStringLiteral("Файл с базой данных не обнаружен"), databasePath.trimmed()});
        return false;
    }
    return true;
}

bool DbBackup::runGbak(const QStringList &arguments, const QString &outputFile)
{
    // The old log is removed and m_reason cleared, so that logReason reads only this run's output.
    QFile::remove(kLog);
    m_reason.clear();
    const QStringList args = arguments + QStringList{QStringLiteral("-user"), QStringLiteral("SYSDBA"),
                                                     QStringLiteral("-v"), QStringLiteral("-y"), kLog};
    const int status = runTool(QStringLiteral("gbak"), args,
                               {{QStringLiteral("ISC_USER"), QStringLiteral("SYSDBA")},
                                {QStringLiteral("ISC_PASSWORD"), Db::password()}});
    // Status 0 alone is not enough: the output file must exist as well.
    const bool done = status == 0 && QFileInfo::exists(outputFile);
    // On success the log is deleted; on failure it stays for the user to read.
    if (done)
        QFile::remove(kLog);
    else
        m_reason =
            status == -1 ? QStringList{QStringLiteral("Не удалось запустить программу gbak")} : logReason();
    return done;
}

QStringList DbBackup::logReason()
{
    QFile log(kLog);
    if (!log.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    // The log lists every table it got to; the tool's errors are what tell the user why.
    static const QString marker = QStringLiteral("ERROR:");
    QStringList errors;
    QString last;
    // Each line containing ERROR: contributes the text after the marker; any other non-blank line
    // becomes the fallback.
    for (const QString &line : QString::fromLocal8Bit(log.readAll()).split(QLatin1Char('\n'))) {
        const qsizetype at = line.indexOf(marker);
        if (at >= 0)
            errors << line.mid(at + marker.size()).trimmed();
        else if (!line.trimmed().isEmpty())
            last = line.trimmed();
    }
    // A log reading "writing table X" and then "ERROR: unavailable database" gives {"unavailable
    // database"}. With no ERROR lines it gives the last non-blank line, and with an unreadable or
    // blank log an empty list.
    return errors.isEmpty() && !last.isEmpty() ? QStringList{last} : errors;
}

void DbBackup::backup(const QString &server, const QString &databasePath)
{
    if (!checkLocalFile(
            server, databasePath,
            QStringLiteral("Создание архива возможно только для локального сервера (адрес 127.0.0.1)")))
        return;
    if (!m_desktop.ask({QStringLiteral("Создать архив информационной базы")}))
        return;
    const QString file = m_desktop.saveFile(
        QStringLiteral("Архив"), QDir::current().filePath(defaultBackupName(QDateTime::currentDateTime())),
        QStringLiteral("Архив (*.fbk)"));
    if (file.isEmpty())
        return;
    // An existing file is deleted once the user agrees. Otherwise the existence check in runGbak
    // could pass on a stale archive even when the tool wrote nothing.
    if (QFileInfo::exists(file)) {
        if (!m_desktop.askDestructive(
                {QStringLiteral("Файл с архивом ") + file, QStringLiteral("уже существует, заменить его ?")}))
            return;
        QFile::remove(file);
    }
    // -b backs up from the trimmed database path into the chosen file.
    if (runGbak({QStringLiteral("-b"), databasePath.trimmed(), file}, file))
        m_desktop.info({QStringLiteral("Архив создан "), file});
    else
        m_desktop.error(QStringList{QStringLiteral("Ошибка создания архива "), file} + m_reason);
}

void DbBackup::restore(const QString &server, const QString &databasePath)
{
    if (!checkLocalFile(
            server, databasePath,
            QStringLiteral("Восстановление архива возможно только для локального сервера (адрес 127.0.0.1)")))
        return;
    if (!m_desktop.askDestructive({QStringLiteral("Восстановить архив информационной базы")}))
        return;
    const QString file =
        m_desktop.openFile(QStringLiteral("Архив"), QDir::currentPath(), QStringLiteral("Архив (*.fbk)"));
    if (file.isEmpty())
        return;
    // The target folder is created and any old target removed before the run, for the same
    // existence check in runGbak.
    const QString target = restoredPath();
    QDir().mkpath(QFileInfo(target).absolutePath());
    QFile::remove(target);
    // The restore does not replace DB1.FDB; the message tells the user to rename the restored file
    // into it.
    if (runGbak({QStringLiteral("-c"), file, target}, target))
        m_desktop.info(
            {QStringLiteral("Архив восстановлен из файла "), file, QStringLiteral("в файл "), target,
             QStringLiteral("Переименуйте восстановленный файл ") + target,
             QStringLiteral("В файл базы данных ") + m_session.path(QStringLiteral("DB/DB1.FDB"))});
    else
        m_desktop.error(QStringList{QStringLiteral("Ошибка восстановления архива "), file} + m_reason);
}
