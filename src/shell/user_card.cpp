/*
 * Edits one userp row in a dialog: login, password, three name parts and an access level, with the
 * user's sessions from obuser listed below. load(id) fills the fields and the history and records
 * the stored level. "Ok !" runs confirm(), which checks the fields locally, then through runAction
 * asks refusal() whether other rows forbid the change and issues the update. The dialog closes
 * with Accepted only when the update was issued, and nothing here commits it.
 */
#include "shell/user_card.h"

#include "common/action.h"
#include "common/session.h"
#include "common/sql_literals.h"
#include "common/win1251.h"
#include "platform/db.h"
#include "platform/desktop.h"

#include <QComboBox>
#include <QDateTime>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Levels 4 and 5 have no name of their own on the status line.
QString levelText(int level)
{
    QString name = accessLevelName(level);
    if (level == 4)
        name = QStringLiteral("только просмотр");
    else if (level == 5)
        name = QStringLiteral("только просмотр, без начислений");
    // E.g. level 4 gives "4 — только просмотр"; levels 1 to 3 take their name from
    // accessLevelName.
    return QStringLiteral("%1 — %2").arg(level).arg(name);
}

} // namespace

UserCard::UserCard(const Session &session, Db &db, Desktop &desktop, QWidget *parent)
    : QDialog(parent), m_session(session), m_db(db), m_desktop(desktop)
{
    setObjectName(QStringLiteral("TForm44"));
    setWindowTitle(QStringLiteral("Параметры пользователя"));
    setupFields();
}

void UserCard::fillLevels()
{
    // Levels 1 to 5 are offered, each carrying its number as item data; a stored level outside
    // that range finds no item.
    for (int level = 1; level <= 5; ++level)
        m_level->addItem(levelText(level), level);
}

void UserCard::setupFields()
{
    // Builds a named line edit with a length cap: 50 for login and password, 40 for each name
    // part.
    const auto edit = [this](const char *name, int maxLength) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setMaxLength(maxLength);
        return e;
    };
    m_login = edit("editLogin", 50);
    m_password = edit("editPassword", 50);
    m_fam = edit("editFam", 40);
    m_im = edit("editIm", 40);
    m_ot = edit("editOt", 40);
    m_level = new QComboBox(this);
    m_level->setObjectName(QStringLiteral("comboLevel"));
    fillLevels();

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Имя пользователя (Login)"), m_login);
    form->addRow(QStringLiteral("Пароль"), m_password);
    form->addRow(QStringLiteral("Фамилия"), m_fam);
    form->addRow(QStringLiteral("Имя"), m_im);
    form->addRow(QStringLiteral("Отчество"), m_ot);
    form->addRow(QStringLiteral("Уровень доступа"), m_level);

    m_history = new QTableWidget(0, 2, this);
    m_history->setHorizontalHeaderLabels({QStringLiteral("Вход"), QStringLiteral("Выход")});
    m_history->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_history->horizontalHeader()->setStretchLastSection(true);
    m_history->setColumnWidth(0, 160);

    auto *ok = new QPushButton(QStringLiteral("Ok !"), this);
    // Enter in any field presses "Ok !", which runs confirm() rather than closing the dialog
    // directly.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &UserCard::confirm);
    auto *cancel = new QPushButton(QStringLiteral("Отмена"), this);
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(new QLabel(QStringLiteral("История подключений к базе"), this));
    layout->addWidget(m_history);
    layout->addLayout(buttons);
}

void UserCard::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Focus returns to the login on every show, because the same dialog is loaded again for each
    // user.
    m_login->setFocus();
}

void UserCard::load(Id id)
{
    // m_id is kept for refusal() and write(), which exclude this row and update it.
    m_id = id;
    // Only the first row of the result is used, and each text field is trimmed as it is read.
    const QSqlRecord user = m_db.query(QStringLiteral("select * from userp where id=") + sqlId(id)).value(0);
    m_login->setText(user.value(QStringLiteral("login")).toString().trimmed());
    m_password->setText(user.value(QStringLiteral("passw")).toString().trimmed());
    m_fam->setText(user.value(QStringLiteral("fam")).toString().trimmed());
    m_im->setText(user.value(QStringLiteral("im")).toString().trimmed());
    m_ot->setText(user.value(QStringLiteral("ot")).toString().trimmed());
    // The level is read as a double and truncated to int, e.g. 2.0 gives 2.
    m_storedLevel = int(user.value(QStringLiteral("uroven")).toDouble());
    // findData gives -1 for a level with no item, which leaves the box without a current item, so
    // chosenLevel() falls back to m_storedLevel. E.g. a stored 0 has no item, and "Ok !" writes 0
    // back.
    m_level->setCurrentIndex(m_level->findData(m_storedLevel));
    // Only an administrator hands out levels.
    m_level->setEnabled(m_session.AccessLevel == 0 || m_session.AccessLevel == 1);
    loadHistory(id);
}

void UserCard::loadHistory(Id id)
{
    // Sessions come newest first by datstart. Each row shows timestart and timeend, and a value
    // that is not a valid date-time shows blank.
    const DbRows sessions = m_db.query(QStringLiteral("select * from obuser where iduser=") + sqlId(id) +
                                       QStringLiteral(" order by datstart DESC"));
    m_history->setRowCount(sessions.size());
    for (int r = 0; r < sessions.size(); ++r) {
        for (int c = 0; c < 2; ++c) {
            const QDateTime t = sessions[r]
                                    .value(c == 0 ? QStringLiteral("timestart") : QStringLiteral("timeend"))
                                    .toDateTime();
            m_history->setItem(r, c,
                               new QTableWidgetItem(t.isValid()
                                                        ? t.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"))
                                                        : QString()));
        }
    }
    // The last row, the oldest session in this order, becomes current; an empty history sets no
    // current cell.
    if (!sessions.isEmpty())
        m_history->setCurrentCell(sessions.size() - 1, 0);
}

int UserCard::chosenLevel() const
{
    // E.g. the item "2 — …" selected gives 2; with no current item the stored level is returned
    // unchanged.
    return m_level->currentIndex() >= 0 ? m_level->currentData().toInt() : m_storedLevel;
}

bool UserCard::confirm()
{
    // The field checks need no database and come first; only then does the write go through
    // runAction.
    if (!checkFields())
        return false;
    bool written = false;
    // written stays false unless write() returns true inside the action.
    runAction(m_db, m_desktop, [this, &written] { written = write(); });
    // On any refusal the dialog stays open so the user can correct the input.
    if (written)
        accept();
    return written;
}

bool UserCard::checkFields()
{
    if (m_login->text().trimmed().isEmpty()) {
        m_desktop.warn({QStringLiteral("Не указан логин пользователя")});
        m_login->setFocus();
        return false;
    }
    // The fields are checked in order with win1251::unfitMessage. The first field that gets a
    // non-empty message is refused, and it gets the focus.
    for (QLineEdit *field : {m_login, m_password, m_fam, m_im, m_ot}) {
        const QString message = win1251::unfitMessage(field->text());
        if (!message.isEmpty()) {
            m_desktop.warn({message});
            field->setFocus();
            return false;
        }
    }
    return true;
}

// What the other users' rows forbid: a login already taken, or the last
// administrator losing that level.
QString UserCard::refusal()
{
    // Every lookup below skips this user's own row.
    const QString other = QStringLiteral(" and id<>") + sqlId(m_id);
    // Stored logins are trimmed before they are compared with the login as typed.
    if (m_db.exists(QStringLiteral("select first 1 id from userp where trim(login)=") +
                    sqlText(m_login->text()) + other))
        return QStringLiteral("Пользователь с таким именем (Login) уже есть");
    // A row without a login is a user being added, not an administrator yet.
    const bool administrator =
        m_storedLevel == 1 && m_db.exists(QStringLiteral("select first 1 id from userp where trim(login)<>'' "
                                                         "and id=") +
                                          sqlId(m_id));
    // E.g. with two level-1 users, lowering one of them passes because the other remains; lowering
    // the remaining one afterwards is refused.
    if (administrator && chosenLevel() != 1 &&
        !m_db.exists(QStringLiteral("select first 1 id from userp where uroven=1") + other))
        return QStringLiteral("Нельзя понизить уровень доступа последнего администратора");
    return {};
}

bool UserCard::write()
{
    // Refusals are checked before the update, so a refused change writes nothing.
    const QString refused = refusal();
    if (!refused.isEmpty()) {
        m_desktop.warn({refused});
        m_login->setFocus();
        return false;
    }
    // All five text fields and chosenLevel() are written in one update of this row by id.
    m_db.exec(QStringLiteral("update userp set login=") + sqlText(m_login->text()) + QLatin1Char('\n') +
              QStringLiteral(",passw=") + sqlText(m_password->text()) + QLatin1Char('\n') +
              QStringLiteral(",fam=") + sqlText(m_fam->text()) + QLatin1Char('\n') + QStringLiteral(",im=") +
              sqlText(m_im->text()) + QLatin1Char('\n') + QStringLiteral(",ot=") + sqlText(m_ot->text()) +
              QLatin1Char('\n') + QStringLiteral(",uroven=") + QString::number(chosenLevel()) +
              QLatin1Char('\n') + QStringLiteral("where id=") + sqlId(m_id));
    // The update has been issued but not committed here.
    return true;
}
