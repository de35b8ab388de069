/*
 * Login dialog: it collects the login, password, server address and database path. On СТАРТ it
 * opens the database, compares the program version with the database's, checks the user and writes
 * a session row before accepting. prepare sets up a fresh attempt by restoring the last server and
 * path from ipserver.txt, resetting the failure count and access level, and counting launches in
 * start.txt. The other buttons hand off to DbBackup, external programs and the update module.
 * Every way out of this dialog other than a successful login sets AccessLevel to -1 and rejects.
 */
#include "shell/login_screen.h"

#include "common/action.h"
#include "common/session.h"
#include "common/sql_literals.h"
#include "platform/db.h"
#include "platform/desktop.h"
#include "shell/backup.h"
#include "shell/schema_version.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSystemSemaphore>
#include <QVBoxLayout>

namespace {

// The login that F5 fills in: the developer's account, which exists only
// where the database was created with a developer password.
const QString kDeveloperLogin = QStringLiteral("qxwzmpjvt");

// autoDefault is off, so Enter goes to СТАРТ alone. connectActions finds the button again by the
// object name set here.
QPushButton *addButton(QWidget *parent, const QString &name, const QString &text, const QString &hint = {})
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    button->setToolTip(hint);
    return button;
}

// A missing or unreadable file gives an empty list. A trailing newline gives a final empty
// element.
QStringList readLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
}

// Every line, including the last one, ends with a newline. Write failures are ignored.
void writeLines(const QString &path, const QStringList &lines)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        file.write((lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
}

} // namespace

LoginScreen::LoginScreen(Session &session, Db &db, Desktop &desktop, QWidget *parent)
    : QDialog(parent), m_session(session), m_db(db), m_desktop(desktop)
{
    setObjectName(QStringLiteral("TForm2"));
    setWindowTitle(QStringLiteral("Вход в систему"));
    setupFields();
    connectActions();
}

LoginScreen::~LoginScreen() = default;

void LoginScreen::setupFields()
{
    auto *title = new QLabel(QStringLiteral("СКЛАД"), this);
    QFont big = title->font();
    big.setPointSize(20);
    big.setBold(true);
    title->setFont(big);
    title->setAlignment(Qt::AlignCenter);

    // The login defaults to user1 and the server to 127.0.0.1. The event filter on the login field
    // catches F5.
    m_login = new QLineEdit(QStringLiteral("user1"), this);
    m_login->setObjectName(QStringLiteral("editLogin"));
    m_login->installEventFilter(this);
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("editPassword"));
    m_password->setEchoMode(QLineEdit::Password);
    m_server = new QLineEdit(QStringLiteral("127.0.0.1"), this);
    m_server->setObjectName(QStringLiteral("editServer"));
    m_database = new QLineEdit(this);
    m_database->setObjectName(QStringLiteral("editDatabase"));
    m_database->setMinimumWidth(360);
    auto *browse = addButton(this, QStringLiteral("buttonBrowse"), QStringLiteral("..."));
    connect(browse, &QPushButton::clicked, this, &LoginScreen::browse);

    auto *databaseRow = new QHBoxLayout;
    databaseRow->addWidget(m_database);
    databaseRow->addWidget(browse);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Login"), m_login);
    form->addRow(QStringLiteral("Пароль"), m_password);
    form->addRow(QStringLiteral("Сервер адрес"), m_server);
    form->addRow(QStringLiteral("База данных"), databaseRow);

    m_start = addButton(this, QStringLiteral("buttonStart"), QStringLiteral("СТАРТ"));
    // Enter anywhere on the screen presses "СТАРТ".
    m_start->setDefault(true);
    auto *buttons = new QGridLayout;
    buttons->addWidget(m_start, 0, 0);
    buttons->addWidget(addButton(this, QStringLiteral("buttonCancel"), QStringLiteral("Отмена")), 0, 1);
    buttons->addWidget(addButton(this, QStringLiteral("buttonBackup"), QStringLiteral("Архив"),
                                 QStringLiteral("Создать архив текущей информационной базы")),
                       1, 0);
    buttons->addWidget(addButton(this, QStringLiteral("buttonRestore"), QStringLiteral("Восстановить"),
                                 QStringLiteral("Восстановление из архива информационной базы")),
                       1, 1);
    buttons->addWidget(addButton(this, QStringLiteral("buttonFirebird"), QStringLiteral("Firebird")), 2, 0);
    buttons->addWidget(addButton(this, QStringLiteral("buttonManual"), QStringLiteral("Инструкция")), 2, 1);
    // "Обновление" spans both columns of the last button row.
    buttons->addWidget(addButton(this, QStringLiteral("buttonUpdate"), QStringLiteral("Обновление")), 3, 0, 1,
                       2);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addLayout(form);
    layout->addLayout(buttons);
}

void LoginScreen::connectActions()
{
    // Buttons are found by the object names set in setupFields, so the constructor has to call
    // setupFields first.
    const auto wire = [this](const char *name, void (LoginScreen::*action)()) {
        connect(findChild<QPushButton *>(QString::fromLatin1(name)), &QPushButton::clicked, this, action);
    };
    // A lambda is used because start returns bool, which the clicked signal has no use for.
    connect(m_start, &QPushButton::clicked, this, [this] { start(); });
    wire("buttonCancel", &LoginScreen::cancel);
    wire("buttonBackup", &LoginScreen::backup);
    wire("buttonRestore", &LoginScreen::restore);
    wire("buttonFirebird", &LoginScreen::firebird);
    wire("buttonManual", &LoginScreen::instruction);
    wire("buttonUpdate", &LoginScreen::update);
}

bool LoginScreen::eventFilter(QObject *watched, QEvent *event)
{
    // F5 in the login field puts in the developer login and consumes the key.
    if (watched == m_login && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_F5) {
        m_login->setText(kDeveloperLogin);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void LoginScreen::prepare()
{
    setWindowTitle(QStringLiteral("Вход в систему TEVO Склад ") + m_session.versionText());
    const QStringList saved = readLines(m_session.path(QStringLiteral("ipserver.txt")));
    // Saved values are used only when the first line, the server, is not blank. value(1) gives an
    // empty path when the second line is missing.
    if (!saved.isEmpty() && !saved.first().trimmed().isEmpty()) {
        m_server->setText(saved.value(0).trimmed());
        m_database->setText(saved.value(1).trimmed());
    }
    m_failed = 0;
    // -1 marks "not logged in" until checkUser sets the real level.
    m_session.AccessLevel = -1;
    countLaunch();
}

// A missing file starts the count at 1, and a readable number n becomes n + 1. Text that does not
// parse leaves the counter at 0: the file is not rewritten, and the hint is still shown. Example:
// a stored 2 writes 3 and shows the hint, while a stored 3 writes 4 and does not.
void LoginScreen::countLaunch()
{
    const QString path = m_session.path(QStringLiteral("start.txt"));
    int counter = 0;
    if (QFileInfo::exists(path)) {
        bool ok = false;
        const int stored = readLines(path).value(0).trimmed().toInt(&ok);
        if (ok)
            counter = stored + 1;
    } else {
        counter = 1;
    }
    if (counter > 0)
        writeLines(path, {QString::number(counter)});
    if (counter <= 3)
        m_desktop.info({QStringLiteral("После установки программы"),
                        QStringLiteral("Имя пользователя = user1"), QStringLiteral("Пароль не установлен"),
                        QStringLiteral("Запуск базы кнопка СТАРТ")});
}

void LoginScreen::writeServerFile() const
{
    // Read back by prepare the next time the dialog is prepared.
    writeLines(m_session.path(QStringLiteral("ipserver.txt")),
               {m_server->text().trimmed(), m_database->text().trimmed()});
}

bool LoginScreen::checkDatabaseFile()
{
    const QString path = m_database->text().trimmed();
    // Remote servers pass unchecked; a local server needs an existing file.
    if (m_server->text().trimmed() != QLatin1String("127.0.0.1") || QFileInfo(path).isFile())
        return true;
    m_desktop.warn({QStringLiteral("Указан адрес сервера 127.0.0.1"),
                    QStringLiteral("Файл с базой данных не обнаружен"), path});
    const QString standard = m_session.path(QStringLiteral("DB/DB1.FDB"));
    if (QFileInfo(standard).isFile() &&
        m_desktop.ask({QStringLiteral("Обнаружен файл с базой данных"), standard,
                       QStringLiteral("Использовать его для подключения ?")}))
        m_database->setText(standard);
    // The result stays false even after switching to DB1.FDB, so the user sees the new path and
    // presses СТАРТ again.
    return false;
}

bool LoginScreen::connectDatabase()
{
    const QString server = m_server->text().trimmed();
    const QString path = m_database->text().trimmed();
    // The status names the database before opening, so it shows even when the connection fails.
    emit statusChanged(QStringLiteral("База: ") + path);
    try {
        m_db.open(server, path);
    } catch (const DbError &e) {
        // The server's reason (a wrong path or password, a file held
        // elsewhere) tells the user what to correct in the fields.
        m_desktop.error({e.message(), QStringLiteral("Ошибка подключения к базе данных")});
        return false;
    }
    // Set only once the connection has opened, as the server address plus the kladrp alias.
    m_session.KladrDatabase = server + QStringLiteral(":kladrp");
    return true;
}

bool LoginScreen::checkVersion()
{
    // The database's version text is stored in config2.fontname.
    const QString stored = m_db.scalar(QStringLiteral("select fontname from config2")).toString().trimmed();
    QStringList question;
    if (stored != m_session.ProgramVersion) {
        question = {QStringLiteral("Версия программы ") + m_session.ProgramVersion,
                    QStringLiteral("не совпадает с версией базы данных ") + stored};
    } else if (stockGoodsColumnMissing(m_db)) {
        // A database of this version written before the stored balances
        // carried their goods: the stock reports need the column.
        question = {QStringLiteral("В базе данных нет поля FOI.IDTOVAR")};
    } else {
        return true;
    }
    // Declining leaves the database untouched and stops the login, because start runs logIn only
    // after checkVersion returns true.
    if (!m_desktop.ask(question +
                       QStringList{QStringLiteral("Провести Контроль версий ?"),
                                   QStringLiteral("Все пользователи должны закрыть программу перед "
                                                  "Контролем версий")}))
        return false;
    // Only after FControlVers returns is the new version written and committed, so an exception
    // there leaves the old version text stored.
    FControlVers(m_db, m_desktop);
    m_db.exec(QStringLiteral("update config2 set fontname = ") + sqlText(m_session.ProgramVersion));
    m_db.commit();
    m_desktop.info({QStringLiteral("Контроль версий выполнен")});
    return true;
}

bool LoginScreen::checkUser()
{
    // The stored login and password are trimmed before they are compared with the typed text. When
    // several rows match, the lowest id wins.
    const DbRows rows = m_db.query(QStringLiteral("select * from userp where trim(login)=") +
                                   sqlText(m_login->text()) + QStringLiteral(" and trim(passw)=") +
                                   sqlText(m_password->text()) + QStringLiteral(" order by id"));
    if (rows.isEmpty())
        return false;
    const QSqlRecord &user = rows.first();
    m_session.UserId = toId(user.value(QStringLiteral("id")));
    // uroven is read as a double and then truncated to int.
    m_session.AccessLevel = int(user.value(QStringLiteral("uroven")).toDouble());
    m_session.LoginName = user.value(QStringLiteral("login")).toString().trimmed();
    // The session id is drawn here, but its obuser row is written by logIn.
    m_session.SessionId = m_db.newId(QStringLiteral("obuser"));
    const QString fio = user.value(QStringLiteral("fam")).toString().trimmed() + QLatin1Char(' ') +
                        user.value(QStringLiteral("im")).toString().trimmed() + QLatin1Char(' ') +
                        user.value(QStringLiteral("ot")).toString().trimmed();
    emit statusChanged(QStringLiteral("Уровень доступа=") + accessLevelName(m_session.AccessLevel) +
                       QStringLiteral(", ") + fio);
    return true;
}

bool LoginScreen::start()
{
    // "\DB" stands for the standard database of the working folder.
    const QString typed = m_database->text().trimmed();
    // Either slash direction is accepted.
    if (typed == QLatin1String("\\DB") || typed == QLatin1String("/DB"))
        m_database->setText(m_session.path(QStringLiteral("DB/DB1.FDB")));
    if (!checkDatabaseFile())
        return false;
    // The named semaphore is opened once per dialog with an initial count of 1, and m_mutex keeps
    // it for the dialog's lifetime.
    if (!m_mutex)
        m_mutex = std::make_unique<QSystemSemaphore>(QStringLiteral("TEVO_SKLAD_RUNNING"), 1,
                                                     QSystemSemaphore::Open);
    // The fields are saved before connecting, so a failed attempt still remembers what was typed.
    writeServerFile();
    if (!connectDatabase())
        return false;
    bool loggedIn = false;
    // runAction wraps both steps. && means logIn runs only after checkVersion returns true.
    runAction(m_db, m_desktop, [this, &loggedIn] { loggedIn = checkVersion() && logIn(); });
    if (loggedIn)
        accept();
    return loggedIn;
}

// Counts the attempt, checks the user and writes the session row.
bool LoginScreen::logIn()
{
    // The count goes up before the check. After the fourth failure since prepare, the dialog
    // rejects with AccessLevel -1.
    ++m_failed;
    if (!checkUser()) {
        m_desktop.error({QStringLiteral("Неверный пользователь/пароль")});
        if (m_failed >= 4) {
            m_session.AccessLevel = -1;
            QDialog::reject();
        }
        return false;
    }
    // The session row records the user and the server's start time; the commit makes it persist.
    m_db.exec(QStringLiteral("insert into obuser (id,iduser,timestart) values (%1,%2,CURRENT_TIMESTAMP)")
                  .arg(sqlId(m_session.SessionId), sqlId(m_session.UserId)));
    m_db.commit();
    return true;
}

void LoginScreen::browse()
{
    const QString server = m_server->text().trimmed();
    if (server != QLatin1String("127.0.0.1")) {
        m_desktop.info(
            {QStringLiteral("Адрес сервера ") + server,
             QStringLiteral("Указание пути к файлу с базой данных через Проводник возможно только для "
                            "локального размещения сервера (адрес 127.0.0.1)"),
             QStringLiteral("В случае размещения базы на внешнем сервере в данном поле необходимо указать "
                            "alias (ссылку согласно настроек сервера)")});
        return;
    }
    // The dialog starts in the current path's folder, or in WorkDir when the field is empty or
    // that folder does not exist.
    QString folder = QFileInfo(m_database->text().trimmed()).absolutePath();
    if (m_database->text().trimmed().isEmpty() || !QFileInfo(folder).isDir())
        folder = m_session.WorkDir;
    const QString file = m_desktop.openFile(QStringLiteral("База данных"), folder,
                                            QStringLiteral("База данных (*.fdb *.FDB)"));
    if (file.isEmpty())
        return;
    // The chosen file replaces the field only after a confirmation.
    if (m_desktop.ask({QStringLiteral("Выбрать файл базы даных"), file}))
        m_database->setText(file);
}

void LoginScreen::backup()
{
    // A new DbBackup is made per click and gets the raw field texts; DbBackup trims them itself.
    DbBackup(m_session, m_desktop).backup(m_server->text(), m_database->text());
}

void LoginScreen::restore()
{
    DbBackup(m_session, m_desktop).restore(m_server->text(), m_database->text());
}

void LoginScreen::firebird()
{
    const QString monitor = m_session.path(QStringLiteral("fireb_set.exe"));
    if (!QFileInfo::exists(monitor)) {
        m_desktop.info({QStringLiteral("Не найдена программа "), monitor});
        return;
    }
    m_desktop.startProgram(monitor, {}, false, true);
}

void LoginScreen::instruction()
{
    const QString manual = m_session.path(QStringLiteral("instfb.pdf"));
    if (!QFileInfo::exists(manual)) {
        m_desktop.info({QStringLiteral("Не найден файл "), manual});
        return;
    }
    m_desktop.openDocument(manual);
}

void LoginScreen::update()
{
    // The update folder lives in the program's own folder, never elsewhere.
    const QString folder = m_session.path(QStringLiteral("OBNSKLAD"));
    // The folder's files are emptied and its dot-free subfolders removed; QDir::rmdir removes only
    // empty ones.
    QDir().mkpath(folder);
    QDir dir(folder);
    for (const QString &file : dir.entryList(QDir::Files | QDir::Hidden))
        dir.remove(file);
    for (const QString &sub : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (!sub.contains(QLatin1Char('.')))
            dir.rmdir(sub);
    }
    // The cleanup happens before the question, so it also happens when the user declines.
    QFile::remove(m_session.path(QStringLiteral("obnsklad.zip")));
    if (!m_desktop.ask({QStringLiteral("Проверить актуальность версии программы ?"),
                        QStringLiteral("Должно быть подключение к интернету"),
                        QStringLiteral("Основная программа будет закрыта и будет вызван модуль обновления")}))
        return;
    // The current version is written before the updater is looked for, so the file exists even
    // when the updater is missing.
    writeLines(m_session.path(QStringLiteral("tvers3.txt")), {m_session.ProgramVersion});
    const QString updater = m_session.path(QStringLiteral("obnftp.exe"));
    if (!QFileInfo::exists(updater)) {
        m_desktop.info({QStringLiteral("Не найден модуль обновления"), updater});
        return;
    }
    // The updater gets the quoted WorkDir, and the dialog then closes as not logged in.
    m_desktop.startProgram(updater, {QLatin1Char('"') + m_session.WorkDir + QLatin1Char('"')}, false);
    m_session.AccessLevel = -1;
    QDialog::reject();
}

void LoginScreen::cancel()
{
    m_session.AccessLevel = -1;
    QDialog::reject();
}

// Escape and closing the window go through cancel, so AccessLevel is -1 on those paths too.
void LoginScreen::reject()
{
    cancel();
}
