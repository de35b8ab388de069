/*
 * Lists the users of level 1 and above with the start and end of each user's latest session, and
 * adds, edits and deletes them. UserListModel holds the rows of the last query and formats them
 * for the grid; load() replaces them on every show and after each change. Adding and editing open
 * the one UserCard through m_runEditor, and runEditor reads the outcome from the card's result.
 * The screen commits only what the card accepted, and deletes once deleteRefusal finds nothing
 * against it.
 */
#include "shell/users_screen.h"

#include "common/action.h"
#include "common/session.h"
#include "common/sql_literals.h"
#include "platform/db.h"
#include "platform/desktop.h"
#include "shell/user_card.h"

#include <QAbstractTableModel>
#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

// Read-only table model over the rows last given to setRows, with four fixed columns; each role is
// computed from the row's fields when it is asked for.
class UserListModel final : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { Level, Fio, Start, End, ColumnCount };

    explicit UserListModel(QObject *parent) : QAbstractTableModel(parent) {}

    void setRows(const DbRows &rows)
    {
        // A full reset, so the view drops its current index and selection; load() then makes a row
        // current again.
        beginResetModel();
        m_rows = rows;
        endResetModel();
    }
    const QSqlRecord &row(int r) const { return m_rows.at(r); }
    int rowCount(const QModelIndex &parent = {}) const override
    {
        // Flat table: a valid parent has no children.
        return parent.isValid() ? 0 : m_rows.size();
    }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : ColumnCount;
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        static const QStringList titles = {QStringLiteral("Уровень"), QStringLiteral("ФИО"),
                                           QStringLiteral("Подключение"), QStringLiteral("Отключение")};
        // Only horizontal display text is given; an out-of-range section yields an empty string
        // from value().
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
            return titles.value(section);
        return {};
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        const QSqlRecord &r = m_rows.at(index.row());
        switch (role) {
        case Qt::DisplayRole:
            return display(r, index.column());
        // Every cell gets the same 9-point font and a white background.
        case Qt::FontRole: {
            QFont font(QStringLiteral("Calibri"));
            font.setPointSize(9);
            return font;
        }
        case Qt::BackgroundRole:
            return QColor(Qt::white);
        case Qt::ForegroundRole: {
            // Users who have not worked since 2019, or never, stand out in blue.
            const QDateTime end = r.value(QStringLiteral("timeend")).toDateTime();
            const bool stale = !end.isValid() || end.date() < QDate(2019, 1, 1);
            return QColor(stale ? Qt::blue : Qt::black);
        }
        case Qt::TextAlignmentRole:
            // The level number is right-aligned and every other column left-aligned.
            return index.column() == Level ? int(Qt::AlignRight | Qt::AlignVCenter)
                                           : int(Qt::AlignLeft | Qt::AlignVCenter);
        default:
            return {};
        }
    }

private:
    static QVariant display(const QSqlRecord &r, int column)
    {
        switch (column) {
        case Level:
            return r.value(QStringLiteral("uroven")).toInt();
        case Fio:
            // The three name parts are joined with single spaces even when a part is empty.
            return QStringList{r.value(QStringLiteral("fam")).toString().trimmed(),
                               r.value(QStringLiteral("im")).toString().trimmed(),
                               r.value(QStringLiteral("ot")).toString().trimmed()}
                .join(QLatin1Char(' '));
        case Start:
        case End: {
            const QDateTime t =
                r.value(column == Start ? QStringLiteral("timestart") : QStringLiteral("timeend"))
                    .toDateTime();
            // Start and End read the timestart and timeend fields added by the load query; a null
            // shows blank.
            return t.isValid() ? t.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")) : QString();
        }
        default:
            return {};
        }
    }

    DbRows m_rows;
};

UsersScreen::UsersScreen(Session &session, Db &db, Desktop &desktop, QWidget *parent)
    : QDialog(parent), m_session(session), m_db(db), m_desktop(desktop)
{
    setObjectName(QStringLiteral("TForm43"));
    setWindowTitle(QStringLiteral("Пользователи"));
    // One card serves every add and edit; runEditor reloads it each time.
    m_editor = new UserCard(m_session, m_db, m_desktop, this);
    m_runEditor = [](UserCard &editor) { editor.exec(); };
    // setupGrid creates the dialog's layout, which connectActions then casts back to QVBoxLayout
    // to append the buttons, so the order of these two calls matters.
    setupGrid();
    connectActions();
    resize(720, 420);
}

void UsersScreen::setupGrid()
{
    m_model = new UserListModel(this);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setModel(m_model);
    // Whole rows, single selection and no in-place editing: changes go only through the card.
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setStyleSheet(QStringLiteral("QTableView { selection-background-color: rgb(160, 233, 250); "
                                         "selection-color: black; gridline-color: black; }"));
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->setColumnWidth(UserListModel::Fio, 260);
    m_grid->setColumnWidth(UserListModel::Start, 150);
    m_grid->verticalHeader()->hide();
    // The row height follows the font: line height plus 6 pixels.
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 6);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_grid);
}

void UsersScreen::connectActions()
{
    auto *buttons = new QHBoxLayout;
    const auto add = [this, buttons](const QString &text, void (UsersScreen::*action)()) {
        auto *button = new QPushButton(text, this);
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, action);
        buttons->addWidget(button);
    };
    add(QStringLiteral("Добавить"), &UsersScreen::addUser);
    add(QStringLiteral("Изменить"), &UsersScreen::editUser);
    add(QStringLiteral("Удалить"), &UsersScreen::deleteUser);
    buttons->addStretch();
    auto *ok = new QPushButton(QStringLiteral("Ok !"), this);
    // "Ok !" only closes the screen, because each change was committed when it was made.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(ok);
    static_cast<QVBoxLayout *>(layout())->addLayout(buttons);
    connect(m_grid, &QTableView::doubleClicked, this, &UsersScreen::editUser);
}

void UsersScreen::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The list is reloaded through runAction each time the screen is shown.
    runAction(m_db, m_desktop, [this] { load(); });
}

void UsersScreen::load()
{
    // Each user's timestart and timeend come from the obuser row with the highest id for that
    // user. A user without sessions gets nulls, shown blank and in blue, and users below level 1
    // are left out.
    m_model->setRows(m_db.query(QStringLiteral(
        "select u.*, (select timestart from obuser where id= (select max(id) from obuser where "
        "iduser=u.id)) as timestart\n"
        ",(select timeend from obuser where id= (select max(id) from obuser where iduser=u.id)) as "
        "timeend\n"
        "from userp u where u.uroven>=1")));
    // load() does not restore the previous row: after the reset the first row becomes current, and
    // reloadAt moves on from there.
    if (m_model->rowCount() > 0 && !m_grid->currentIndex().isValid())
        setCurrentRow(0);
}

int UsersScreen::rowCount() const
{
    return m_model->rowCount();
}

Id UsersScreen::currentId() const
{
    const QModelIndex index = m_grid->currentIndex();
    // 0 means no current row.
    return index.isValid() ? toId(m_model->row(index.row()).value(QStringLiteral("id"))) : 0;
}

void UsersScreen::setCurrentRow(int row)
{
    m_grid->setCurrentIndex(m_model->index(row, 0));
}

void UsersScreen::selectId(Id id)
{
    for (int r = 0; r < m_model->rowCount(); ++r) {
        if (toId(m_model->row(r).value(QStringLiteral("id"))) == id) {
            setCurrentRow(r);
            return;
        }
    }
}

void UsersScreen::reloadAt(Id id)
{
    load();
    selectId(id);
}

bool UsersScreen::runEditor(Id id)
{
    m_editor->load(id);
    // Presetting Rejected means only an explicit accept by the card counts.
    m_editor->setResult(QDialog::Rejected);
    m_runEditor(*m_editor);
    return m_editor->result() == QDialog::Accepted;
}

void UsersScreen::addUser()
{
    runAction(m_db, m_desktop, [this] {
        // The new row belongs to the editor: "Отмена" takes it back.
        CardScope card(m_db);
        const Id id = m_db.newId(QStringLiteral("deti"));
        // The new row starts at level 1 with no login; UserCard does not yet treat it as an
        // administrator because its login is empty.
        m_db.exec(QStringLiteral("insert into userp (id,uroven) values (%1,1)").arg(sqlId(id)));
        if (!runEditor(id)) {
            card.cancel();
            return;
        }
        card.keep();
        // The commit comes only after keep(), so the new user is saved together with what the card
        // wrote.
        m_db.commit();
        reloadAt(id);
    });
}

void UsersScreen::editUser()
{
    if (rowCount() == 0)
        return;
    runAction(m_db, m_desktop, [this] {
        const Id id = currentId();
        // The commit happens only on "Ok !"; the list reloads either way and returns to the same
        // user.
        if (runEditor(id))
            m_db.commit();
        reloadAt(id);
    });
}

QString UsersScreen::deleteRefusal(Id id)
{
    // The user of the current session cannot be deleted, and this is checked first.
    if (id == m_session.UserId)
        return QStringLiteral("Нельзя удалить пользователя, под которым выполнен вход");
    const QString other = QStringLiteral(" and id<>") + sqlId(id);
    // Refused when this row is level 1 and no other row is. E.g. with one administrator left,
    // deleting it is refused; with two, either may go.
    if (m_db.exists(QStringLiteral("select first 1 id from userp where uroven=1 and id=") + sqlId(id)) &&
        !m_db.exists(QStringLiteral("select first 1 id from userp where uroven=1") + other))
        return QStringLiteral("Нельзя удалить последнего администратора");
    return {};
}

void UsersScreen::deleteUser()
{
    if (rowCount() == 0)
        return;
    runAction(m_db, m_desktop, [this] {
        const Id id = currentId();
        const QString refusal = deleteRefusal(id);
        if (!refusal.isEmpty()) {
            // A refusal is shown as information, and nothing is asked.
            m_desktop.info({refusal});
            return;
        }
        if (!m_desktop.askDestructive({QStringLiteral("Удалить запись ?")}))
            return;
        m_db.exec(QStringLiteral("delete from userp where id=") + sqlId(id));
        // The delete is committed at once, and load() then makes the first row current.
        m_db.commit();
        load();
    });
}

#include "users_screen.moc"
