#include "goods/counterparty_list.h"

#include "common/action.h"
#include "common/rows_model.h"
#include "common/sql_literals.h"
#include "goods/goods_rules.h"
#include "platform/db.h"
#include "platform/desktop.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

enum Column { Name, Inn };

bool isEnterPress(const QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<const QKeyEvent *>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

CounterpartyList::CounterpartyList(AppContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("TForm59"));
    setWindowTitle(QStringLiteral("Контрагенты"));
    m_runDialog = [](CounterpartyList &screen) { screen.exec(); };
    setupGrid();
    connectActions();
    resize(760, 560);
}

void CounterpartyList::setupGrid()
{
    m_filter = new QLineEdit(this);
    m_filter->setObjectName(QStringLiteral("JvEdit1"));
    m_filter->setPlaceholderText(QStringLiteral("Фильтр по Наименованию Контрагента"));
    m_filter->setToolTip(QStringLiteral("Фильтр по Наименованию Контрагента"));
    m_filter->setMaxLength(100);
    m_grid = new ListGrid(
        new RowsModel({QStringLiteral("Наименование"), QStringLiteral("ИНН"), QStringLiteral("Адрес")},
                      {QStringLiteral("name"), QStringLiteral("inn"), QStringLiteral("adres")}, this),
        this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setColumnWidth(Name, 300);
    m_grid->setColumnWidth(Inn, 120);

    auto *apply = new QPushButton(QStringLiteral("Применить"), this);
    apply->setAutoDefault(false);
    connect(apply, &QPushButton::clicked, this, [this] { refresh(0); });
    auto *filterRow = new QHBoxLayout;
    filterRow->addWidget(new QLabel(QStringLiteral("Наименование"), this));
    filterRow->addWidget(m_filter);
    filterRow->addWidget(apply);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(filterRow);
    layout->addWidget(m_grid);
}

void CounterpartyList::connectActions()
{
    auto *buttons = new QHBoxLayout;
    const auto add = [this, buttons](const QString &text, void (CounterpartyList::*action)()) {
        auto *button = new QPushButton(text, this);
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, action);
        buttons->addWidget(button);
        return button;
    };
    add(QStringLiteral("Добавить запись"), &CounterpartyList::addRecord);
    add(QStringLiteral("Редактировать запись"), &CounterpartyList::editRecord);
    add(QStringLiteral("Удалить запись"), &CounterpartyList::deleteRecord);
    buttons->addStretch();
    // Enter in the list takes the counterparty.
    add(QStringLiteral("Ok !"), &CounterpartyList::okClicked)->setDefault(true);
    add(QStringLiteral("Отмена"), &CounterpartyList::cancelClicked);
    static_cast<QVBoxLayout *>(layout())->addLayout(buttons);

    connect(m_grid, &QTableView::doubleClicked, this, &CounterpartyList::gridDoubleClicked);
    connect(m_filter, &QLineEdit::textChanged, this, [this] { refresh(0); });
    m_filter->installEventFilter(this);
}

bool CounterpartyList::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_filter || !isEnterPress(event))
        return QDialog::eventFilter(watched, event);
    refresh(0);
    m_grid->setFocus();
    return true;
}

void CounterpartyList::run(Pick &pick)
{
    m_mode = pick.mode == Maintain ? Maintain : Select;
    m_currentId = pick.currentId;
    m_chosen = false;
    m_chosenName.clear();
    {
        // One query for the cleared filter, not one per signal.
        const QSignalBlocker blocker(m_filter);
        m_filter->clear();
    }
    refresh(m_currentId);
    m_filter->setFocus();
    m_runDialog(*this);
    m_mode = Select;
    pick.chosen = m_chosen;
    if (m_chosen) {
        pick.id = m_currentId;
        pick.name = m_chosenName;
    }
}

void CounterpartyList::load()
{
    const Id keep = currentId();
    const QString filter = m_filter->text().trimmed();
    QString sql = QStringLiteral("select p.* from post p where p.id>0");
    if (!filter.isEmpty())
        sql += QStringLiteral(" and ") + sqlContains(QStringLiteral("p.name2"), filter);
    sql += QStringLiteral(" order by p.name");
    m_grid->setRows(m_ctx.db.query(sql), keep);
}

int CounterpartyList::rowCount() const
{
    return m_grid->rowCount();
}

Id CounterpartyList::currentId() const
{
    return m_grid->currentId();
}

QString CounterpartyList::currentName() const
{
    return m_grid->currentText(QStringLiteral("name"));
}

void CounterpartyList::setCurrentRow(int row)
{
    m_grid->setCurrentRow(row);
}

bool CounterpartyList::selectId(Id id)
{
    return m_grid->selectId(id);
}

void CounterpartyList::refresh(Id id)
{
    runAction(m_ctx.db, m_ctx.desktop, [this, id] {
        load();
        if (id != 0)
            selectId(id);
    });
}

void CounterpartyList::okClicked()
{
    if (m_mode == Select) {
        if (rowCount() == 0)
            return;
        m_currentId = currentId();
        m_chosenName = currentName();
        m_chosen = true;
    }
    accept();
}

void CounterpartyList::cancelClicked()
{
    m_chosen = false;
    reject();
}

void CounterpartyList::gridDoubleClicked()
{
    if (m_mode == Select)
        okClicked();
    else
        editRecord();
}

bool CounterpartyList::openCard(Id id)
{
    Pick card;
    card.screen = QStringLiteral("kagent");
    card.currentId = id;
    m_ctx.screens.open(card);
    return card.chosen;
}

// The new row is pending only while its card is open: giving the card up
// takes the row back.
void CounterpartyList::addRecord()
{
    Id id = 0;
    bool added = false;
    runAction(m_ctx.db, m_ctx.desktop, [this, &id, &added] {
        CardScope scope(m_ctx.db);
        id = m_ctx.db.newId(QStringLiteral("deti"));
        m_ctx.db.exec(QStringLiteral("insert into post (id) values (") + sqlId(id) + QLatin1Char(')'));
        if (!openCard(id)) {
            scope.cancel();
            return;
        }
        scope.keep();
        m_ctx.db.commit();
        added = true;
    });
    refresh(added ? id : currentId());
}

void CounterpartyList::editRecord()
{
    if (rowCount() == 0)
        return;
    const Id id = currentId();
    runAction(m_ctx.db, m_ctx.desktop, [this, id] {
        openCard(id);
        m_ctx.db.commit();
    });
    refresh(id);
}

void CounterpartyList::deleteRecord()
{
    const Id id = currentId();
    if (rowCount() == 0 || id == 0)
        return;
    bool inUse = false;
    if (!runAction(m_ctx.db, m_ctx.desktop,
                   [this, id, &inUse] { inUse = goods::counterpartyInUse(m_ctx.db, id); }))
        return;
    if (inUse) {
        m_ctx.desktop.warn({QStringLiteral("Удаление невозможно, есть ссылки на данную запись")});
        return;
    }
    if (!m_ctx.desktop.askDestructive({QStringLiteral("Удалить запись")}))
        return;
    runAction(m_ctx.db, m_ctx.desktop, [this, id] {
        m_ctx.db.exec(QStringLiteral("delete from post where id=") + sqlId(id));
        m_ctx.db.commit();
    });
    refresh(0);
}
