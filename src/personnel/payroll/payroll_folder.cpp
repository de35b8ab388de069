#include "personnel/payroll/payroll_folder.h"

#include "common/win1251.h"
#include "platform/dbf.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace payroll {

namespace {

// Walks the path one name at a time, each found without regard to case,
// since a Windows folder name is written in any case in dbdir.txt.
QString resolveCase(const QString &path)
{
    const bool absolute = path.startsWith(QLatin1Char('/'));
    QString current = absolute ? QStringLiteral("/") : QString();
    for (const QString &name : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        const QString here = current.isEmpty() ? QStringLiteral(".") : current;
        QString found = QDir(here).exists(name) ? name : QString();
        if (found.isEmpty()) {
            const QStringList entries =
                QDir(here).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
            for (const QString &entry : entries) {
                if (entry.compare(name, Qt::CaseInsensitive) == 0) {
                    found = entry;
                    break;
                }
            }
        }
        // A missing name stays as written; the folder then is not usable.
        current =
            QDir(current.isEmpty() ? QStringLiteral(".") : current).filePath(found.isEmpty() ? name : found);
        if (current.startsWith(QLatin1String("./")))
            current.remove(0, 2);
    }
    return current.isEmpty() ? path : current;
}

// Where drive X: is reached on this computer: the Windows-compatibility
// layer's drive links ($WINEPREFIX/dosdevices/x:, by default
// ~/.wine/dosdevices/x:), else /mnt/x as a Windows subsystem or a mounted
// share gives it. Empty when neither exists.
QString driveRoot(QChar letter)
{
    const QString drive = QString(letter.toLower()) + QLatin1Char(':');
    QString prefix = qEnvironmentVariable("WINEPREFIX");
    if (prefix.isEmpty())
        prefix = QDir::home().filePath(QStringLiteral(".wine"));
    const QStringList roots{QDir(prefix).filePath(QStringLiteral("dosdevices/") + drive),
                            QStringLiteral("/mnt/") + letter.toLower(),
                            QStringLiteral("/mnt/") + letter.toUpper()};
    for (const QString &root : roots) {
        if (QFileInfo(root).isDir())
            return root;
    }
    return QString();
}

} // namespace

QString readDbDir(const QString &workDir)
{
    QFile file(QDir(workDir).filePath(QStringLiteral("dbdir.txt")));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    // The Windows programs write it in their code page (1251); UTF-8 is taken when the bytes are that.
    const QByteArray line = file.readLine();
    QString text = QString::fromUtf8(line);
    if (text.contains(QChar::ReplacementCharacter)) {
        text.clear();
        for (const char c : line)
            text.append(QChar(char16_t(win1251::codePointOf(static_cast<unsigned char>(c)))));
    }
    return text.trimmed();
}

void writeDbDir(const QString &workDir, const QString &folder)
{
    QFile file(QDir(workDir).filePath(QStringLiteral("dbdir.txt")));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return;
    // In the Windows programs' code page when it holds the name, so they read it too.
    const QString text = folder.trimmed();
    QByteArray bytes;
    if (win1251::fits(text)) {
        for (const char32_t c : text.toUcs4())
            bytes.append(char(win1251::byteOf(c)));
    } else {
        bytes = text.toUtf8();
    }
    file.write(bytes + '\n');
}

QString localFolder(const QString &text, const QString &workDir)
{
    QString path = text.trimmed();
    if (path.isEmpty())
        return QString();
#ifdef Q_OS_WIN
    return QDir(workDir).absoluteFilePath(path);
#else
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // "C:/ZP/DATA": the drive's root here, then the rest found without regard to case.
    if (path.size() >= 2 && path[0].isLetter() && path[0].unicode() < 128 && path[1] == QLatin1Char(':')) {
        const QString root = driveRoot(path[0]);
        if (root.isEmpty())
            return path;
        return resolveCase(root + QLatin1Char('/') + path.mid(2));
    }
    // "//server/share/..." is reached only where it is mounted; kept as written.
    if (path.startsWith(QLatin1String("//")))
        return path;
    return resolveCase(QDir::cleanPath(QDir(workDir).absoluteFilePath(path)));
#endif
}

bool isUsable(const QString &folder)
{
    return !tableFile(folder, QStringLiteral("kart.dbf")).isEmpty();
}

QString tableFile(const QString &folder, const QString &name)
{
    return DbfTable::findFile(folder, name);
}

QStringList indexFilesOf(const QString &tablePath)
{
    const QFileInfo info(tablePath);
    QStringList found;
    for (const char *suffix : {"cdx", "mdx", "ntx", "idx"}) {
        const QString file = DbfTable::findFile(
            info.absolutePath(), info.completeBaseName() + QLatin1Char('.') + QLatin1String(suffix));
        if (!file.isEmpty())
            found << QFileInfo(file).fileName();
    }
    return found;
}

} // namespace payroll
