#include "app/command_line.h"
#include "common/session.h"
#include "platform/db.h"
#include "platform/desktop.h"
#include "shell/main_window.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTextStream>
#include <QTranslator>

namespace {

// The scratch folder of filled spreadsheets starts every run empty;
// files still open elsewhere stay.
void clearScratchFolder(const QString &folder)
{
    QDir().mkpath(folder);
    QDir dir(folder);
    for (const QString &file : dir.entryList(QDir::Files | QDir::Hidden))
        dir.remove(file);
}

// Qt's own dialogs (files, calendar, standard buttons) in Russian, and
// Russian dates and numbers.
void installRussian(QApplication &app, QTranslator &translator)
{
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    if (translator.load(QLocale(QLocale::Russian), QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(&translator);
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc > 1) {
        // Command-line verbs need no display.
        const QCoreApplication app(argc, argv);
        QTextStream out(stdout);
        QTextStream err(stderr);
        return runCommandLine(QCoreApplication::arguments(), out, err);
    }

    QApplication app(argc, argv);
    QTranslator translator;
    installRussian(app, translator);
    Session session;
    session.WorkDir = QDir::currentPath();
    session.fillNameTables();
    clearScratchFolder(session.path(QStringLiteral("TMP_XLS")));

    Db db;
    QtDesktop desktop;
    MainWindow window(session, db, desktop);
    window.showMaximized();
    return app.exec();
}
