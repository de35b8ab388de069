/*
 * KartList is a search field over a grid of kart rows, reloaded on every search change and
 * optionally restricted to given ids. EmployeeSelection embeds it in a dialog: run() sets the mode
 * and restriction, loads and preselects, shows the dialog, and copies any choice back into the
 * pick. Add and edit open the short card inside a CardScope that is kept or cancelled by the
 * card's result. Delete first asks employee_records whether the employee is still referenced and
 * deletes only when it is not. Every database step runs inside runAction.
 */
#include "personnel/employee_selection.h"

#include "common/action.h"
#include "common/rows_model.h"
#include "common/sql_literals.h"
#include "common/text_case.h"
#include "personnel/employee_short_card.h"
#include "personnel/employees/employee_records.h"
#include "platform/db.h"
#include "platform/desktop.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// The event filter on the search field lets the list keys reach the grid while typing. Every text
// change reloads.
KartList::KartList(AppContext &ctx, const QString &fioTitle, QWidget *parent) : QWidget(parent), m_ctx(ctx)
{
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("JvEdit1"));
    m_search->setMaxLength(100);
    m_search->installEventFilter(this);
    m_grid = new ListGrid(new RowsModel({fioTitle, QStringLiteral("Должность")},
                                        {QStringLiteral("fio2"), QStringLiteral("doljnost")}, this),
                          this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setColumnWidth(0, 320);

    auto *searchRow = new QHBoxLayout;
    searchRow->addWidget(new QLabel(QStringLiteral("Поиск по ФИО"), this));
    searchRow->addWidget(m_search);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins({});
    layout->addLayout(searchRow);
    layout->addWidget(m_grid);
    setTabOrder(m_search, m_grid);

    connect(m_search, &QLineEdit::textChanged, this, &KartList::searchChanged);
}

// The current id is taken before the reload so the same employee stays current when still listed.
// The condition id>=0 keeps the placeholder 0 and leaves out negative ids. The name condition is
// added only when upperSearch leaves something, so a text of blanks lists everyone. With ids {3,7}
// the clause reads " and id in (3,7)".
void KartList::load()
{
    const Id keep = currentId();
    QString sql = QStringLiteral("select * from kart where id>=0");
    if (!upperSearch(m_search->text()).isEmpty())
        sql += QStringLiteral(" and ") + sqlContains(QStringLiteral("fio2"), m_search->text());
    if (!m_only.empty()) {
        QStringList ids;
        for (const Id id : m_only)
            ids << QString::number(id);
        sql += QStringLiteral(" and id in (") + ids.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    sql += QStringLiteral(" order by fio2");
    m_grid->setRows(m_ctx.db.query(sql), keep);
}

// load() throws on database errors, so it runs inside runAction here.
void KartList::searchChanged()
{
    runAction(m_ctx.db, m_ctx.desktop, [this] { load(); });
}

int KartList::rowCount() const
{
    return m_grid->rowCount();
}

// -1 stands for no row because 0 is the placeholder employee.
Id KartList::currentId() const
{
    return m_grid->currentId(-1);
}

QString KartList::currentFio() const
{
    return m_grid->currentText(QStringLiteral("fio2"));
}

Id KartList::idAt(int row) const
{
    return toId(m_grid->rows()->row(row).value(QStringLiteral("id")));
}

bool KartList::selectId(Id id)
{
    return m_grid->selectId(id);
}

void KartList::focusSearch()
{
    m_search->setFocus();
}

// Up, Down, PageUp and PageDown in the search field are sent to the grid and consumed, so they
// move the grid's selection while the text cursor stays put. Other keys reach the field as usual.
bool KartList::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_search && event->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent *>(event)->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            QCoreApplication::sendEvent(m_grid, event);
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Both runners default to modal exec, and the list's name column is titled "ФИО".
EmployeeSelection::EmployeeSelection(AppContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("TForm20"));
    setWindowTitle(QStringLiteral("Выбор сотрудника"));
    m_card = new EmployeeShortCard(m_ctx.db, m_ctx.desktop, this);
    m_runCard = [](EmployeeShortCard &card) { card.exec(); };
    m_runDialog = [](EmployeeSelection &screen) { screen.exec(); };
    m_list = new KartList(m_ctx, QStringLiteral("ФИО"), this);
    connectActions();
    resize(560, 600);
}

// All buttons but "Ok !" have autoDefault off, so Enter in the search field triggers "Ok !", the
// default button.
void EmployeeSelection::connectActions()
{
    auto *buttons = new QHBoxLayout;
    const auto add = [this, buttons](const QString &text, void (EmployeeSelection::*action)()) {
        auto *button = new QPushButton(text, this);
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, action);
        buttons->addWidget(button);
        return button;
    };
    add(QStringLiteral("Добавить"), &EmployeeSelection::addRecord);
    add(QStringLiteral("Изменить"), &EmployeeSelection::editRecord);
    add(QStringLiteral("Удалить"), &EmployeeSelection::deleteRecord);
    buttons->addStretch();
    add(QStringLiteral("Ok !"), &EmployeeSelection::okClicked)->setDefault(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addLayout(buttons);

    connect(m_list->grid(), &QTableView::doubleClicked, this, &EmployeeSelection::gridDoubleClicked);
}

// Any mode other than Directory is treated as Select. m_chosen is reset so that an earlier pick
// never leaks through. Loading and preselecting share one action, and preselecting is done only in
// Select mode. The pick's id and name are written only when something was chosen.
void EmployeeSelection::run(Pick &pick)
{
    m_mode = pick.mode == Directory ? Directory : Select;
    m_chosen = false;
    m_list->setOnly(pick.onlyIds);
    runAction(m_ctx.db, m_ctx.desktop, [this, &pick] {
        m_list->load();
        if (m_mode == Select)
            m_list->selectId(pick.currentId);
    });
    m_list->focusSearch();
    m_runDialog(*this);
    pick.chosen = m_chosen;
    if (m_chosen) {
        pick.id = m_chosenId;
        pick.name = m_chosenFio;
    }
}

// In Select mode an empty list leaves the dialog open. In Directory mode "Ok !" only closes.
void EmployeeSelection::okClicked()
{
    if (m_mode == Select) {
        if (m_list->rowCount() == 0)
            return;
        m_chosenId = m_list->currentId();
        m_chosenFio = m_list->currentFio();
        m_chosen = true;
    }
    accept();
}

void EmployeeSelection::gridDoubleClicked()
{
    if (m_mode == Select)
        okClicked();
    else
        editRecord();
}

// Being greater than 0 excludes both the placeholder 0 and -1, which means no row.
bool EmployeeSelection::realEmployeeCurrent() const
{
    return m_list->currentId() > 0;
}

// The card's load sets its result to Rejected, so only an "Ok !" that saved keeps the scope, and
// any other close cancels it. The list is reloaded and the id reselected either way.
void EmployeeSelection::runCard(Id id, CardScope &scope)
{
    m_card->load(id);
    m_runCard(*m_card);
    if (m_card->result() == QDialog::Accepted)
        scope.keep();
    else
        scope.cancel();
    m_list->load();
    m_list->selectId(id);
}

void EmployeeSelection::addRecord()
{
    if (!m_ctx.desktop.ask({QStringLiteral("Добавить нового Сотрудника")}))
        return;
    runAction(m_ctx.db, m_ctx.desktop, [this] {
        // Taken before the insert, so that leaving the card removes the empty row again.
        CardScope scope(m_ctx.db);
        // The value 28 is written into nday as it stands, and the other columns are left for the
        // card.
        const Id id = m_ctx.db.newId(QStringLiteral("kart"));
        m_ctx.db.exec(QStringLiteral("insert into kart (id,nday) values (") + sqlId(id) +
                      QStringLiteral(",28)"));
        runCard(id, scope);
    });
}

void EmployeeSelection::editRecord()
{
    if (!realEmployeeCurrent())
        return;
    const Id id = m_list->currentId();
    runAction(m_ctx.db, m_ctx.desktop, [this, id] {
        CardScope scope(m_ctx.db);
        runCard(id, scope);
    });
}

QString EmployeeSelection::referenceMessage(Id id)
{
    return employee_records::deleteRefusal(m_ctx.db, id, employee_records::DeletePlace::Directory);
}

// The reference check runs in its own action, and a failure there stops the deletion. A non-empty
// refusal is shown instead of the question. The delete, the commit and the reload share one
// action.
void EmployeeSelection::deleteRecord()
{
    if (!realEmployeeCurrent())
        return;
    const Id id = m_list->currentId();
    QString refused;
    if (!runAction(m_ctx.db, m_ctx.desktop, [&] { refused = referenceMessage(id); }))
        return;
    if (!refused.isEmpty()) {
        m_ctx.desktop.warn({refused});
        return;
    }
    if (!m_ctx.desktop.askDestructive({QStringLiteral("Удалить запись ?")}))
        return;
    runAction(m_ctx.db, m_ctx.desktop, [this, id] {
        m_ctx.db.exec(QStringLiteral("delete from kart where id=") + sqlId(id));
        m_ctx.db.commit();
        m_list->load();
    });
}
