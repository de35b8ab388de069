#include "goods/reference_book.h"

#include "common/action.h"
#include "common/rows_model.h"
#include "common/sql_literals.h"
#include "goods/goods_rules.h"
#include "goods/reference_name_dialog.h"
#include "platform/db.h"
#include "platform/desktop.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

bool sameTable(const QString &table, const char *name)
{
    return table.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

QString captionOf(const QString &table)
{
    static const QHash<QString, QString> captions = {
        {QStringLiteral("gruppat"), QStringLiteral("ГРУППА")},
        {QStringLiteral("razdel"), QStringLiteral("РАЗДЕЛ")},
        {QStringLiteral("sklad"), QStringLiteral("СКЛАД")},
        {QStringLiteral("post"), QStringLiteral("КОНТРАГЕНТЫ")},
        {QStringLiteral("sobstv"), QStringLiteral("СОБСТВЕННОСТЬ")},
        {QStringLiteral("doljnost"), QStringLiteral("ДОЛЖНОСТЬ")},
        {QStringLiteral("oplata"), QStringLiteral("ВИДЫ ОПЛАТЫ")},
    };
    const QString caption = captions.value(table.toLower());
    return caption.left(1) + caption.mid(1).toLower();
}

bool isEnterPress(const QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<const QKeyEvent *>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

class GruppaModel final : public RowsModel
{
    Q_OBJECT

public:
    enum Column { Name, Section };

    explicit GruppaModel(QObject *parent)
        : RowsModel({QStringLiteral("Наименование"), QStringLiteral("Раздел")},
                    {QStringLiteral("name"), QStringLiteral("namer")}, parent)
    {
    }

    // Only groups show their section.
    void setWithSection(bool withSection)
    {
        beginResetModel();
        m_withSection = withSection;
        endResetModel();
    }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return m_withSection ? RowsModel::columnCount(parent) : std::min(1, RowsModel::columnCount(parent));
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::BackgroundRole)
            return QGuiApplication::palette().color(QPalette::Base);
        return RowsModel::data(index, role);
    }

private:
    bool m_withSection = false;
};

ReferenceBook::ReferenceBook(AppContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("TForm510"));
    setWindowTitle(captionOf(m_table));
    m_nameDialog = new ReferenceNameDialog(m_ctx.db, m_ctx.desktop, this);
    m_runNameDialog = [](ReferenceNameDialog &dialog) { dialog.exec(); };
    m_runDialog = [](ReferenceBook &screen) { screen.exec(); };
    setupGrid();
    connectActions();
    resize(520, 560);
}

void ReferenceBook::setupGrid()
{
    m_filter = new QLineEdit(this);
    m_filter->setObjectName(QStringLiteral("JvEdit1"));
    m_filter->setPlaceholderText(QStringLiteral("Фильтр по наименованию"));
    m_filter->setToolTip(QStringLiteral("Фильтр по наименованию"));
    m_filter->setMaxLength(100);
    m_model = new GruppaModel(this);
    m_grid = new ListGrid(m_model, this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));

    auto *filterRow = new QHBoxLayout;
    filterRow->addWidget(new QLabel(QStringLiteral("Наименование"), this));
    filterRow->addWidget(m_filter);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(filterRow);
    layout->addWidget(m_grid);
}

void ReferenceBook::connectActions()
{
    auto *buttons = new QHBoxLayout;
    const auto add = [this, buttons](const QString &text, void (ReferenceBook::*action)()) {
        auto *button = new QPushButton(text, this);
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, action);
        buttons->addWidget(button);
        return button;
    };
    add(QStringLiteral("Добавить запись"), &ReferenceBook::addRecord);
    add(QStringLiteral("Редактировать запись"), &ReferenceBook::editRecord);
    add(QStringLiteral("Удалить запись"), &ReferenceBook::deleteRecord);
    buttons->addStretch();
    // Enter acts as "Ok !", except in the filter box.
    add(QStringLiteral("Ok !"), &ReferenceBook::okClicked)->setDefault(true);
    add(QStringLiteral("Отмена"), &ReferenceBook::cancelClicked);
    static_cast<QVBoxLayout *>(layout())->addLayout(buttons);

    connect(m_grid, &QTableView::doubleClicked, this, &ReferenceBook::gridDoubleClicked);
    connect(m_filter, &QLineEdit::textChanged, this, [this] { refresh(0); });
    m_filter->installEventFilter(this);
}

bool ReferenceBook::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_filter || !isEnterPress(event))
        return QDialog::eventFilter(watched, event);
    refresh(0);
    m_grid->setFocus();
    return true;
}

void ReferenceBook::run(Pick &pick)
{
    runAction(m_ctx.db, m_ctx.desktop, [this, &pick] { prepare(pick); });
    m_runDialog(*this);
    m_kind = 0;
    pick.chosen = m_chosen;
    if (m_chosen) {
        pick.id = m_chosenId;
        pick.name = m_chosenName;
    }
}

void ReferenceBook::prepare(const Pick &pick)
{
    m_table = pick.table.toLower();
    // The table name goes into the statements as it is: only the known tables are listed.
    Q_ASSERT_X(!captionOf(m_table).isEmpty(), "ReferenceBook::run", qPrintable(pick.table));
    m_mode = pick.mode;
    m_kind = pick.kind;
    m_chosen = false;
    setWindowTitle(captionOf(m_table));
    // Each opening starts unfiltered: a filter typed for another table would hide this one's rows.
    {
        const QSignalBlocker blocker(m_filter);
        m_filter->clear();
    }
    m_filter->setFocus();
    load();
    if (pick.currentId != 0)
        selectId(pick.currentId);
    if (!pick.nameToFind.trimmed().isEmpty()) {
        for (int r = 0; r < m_model->rowCount(); ++r) {
            if (m_model->row(r).value(QStringLiteral("name")).toString().trimmed() ==
                pick.nameToFind.trimmed()) {
                setCurrentRow(r);
                break;
            }
        }
    }
}

void ReferenceBook::load()
{
    const Id keep = currentId();
    const QString filter = m_filter->text().trimmed();
    QString sql;
    if (m_table == QLatin1String("gruppat")) {
        sql = QStringLiteral("select g.*, r.name as namer from gruppat g, razdel r where r.id=g.idrazdel") +
              (m_kind == 1 ? QStringLiteral(" and (g.usl=1 or g.id=0)")
                           : QStringLiteral(" and (g.usl=0 or g.id=0)"));
        if (!filter.isEmpty())
            sql += QStringLiteral(" and ") + sqlContains(QStringLiteral("g.name2"), filter);
        sql += QStringLiteral(" order by g.name");
    } else {
        sql = QStringLiteral("select * from ") + m_table;
        if (!filter.isEmpty())
            sql += QStringLiteral(" where ") + sqlContains(QStringLiteral("name2"), filter);
        sql += QStringLiteral(" order by name");
    }
    m_model->setWithSection(m_table == QLatin1String("gruppat"));
    m_grid->setRows(m_ctx.db.query(sql), keep);
    if (m_model->columnCount() > GruppaModel::Section)
        m_grid->setColumnWidth(GruppaModel::Name, 300);
}

int ReferenceBook::rowCount() const
{
    return m_grid->rowCount();
}

Id ReferenceBook::currentId() const
{
    return m_grid->currentId();
}

QString ReferenceBook::currentName() const
{
    return m_grid->currentText(QStringLiteral("name"));
}

void ReferenceBook::setCurrentRow(int row)
{
    m_grid->setCurrentRow(row);
}

bool ReferenceBook::selectId(Id id)
{
    return m_grid->selectId(id);
}

void ReferenceBook::refresh(Id id)
{
    runAction(m_ctx.db, m_ctx.desktop, [this, id] {
        load();
        if (id != 0)
            selectId(id);
    });
}

void ReferenceBook::okClicked()
{
    if (m_mode == Select && rowCount() > 0) {
        m_chosenId = currentId();
        m_chosenName = currentName();
        m_chosen = true;
    }
    accept();
}

void ReferenceBook::cancelClicked()
{
    m_chosen = false;
    reject();
}

void ReferenceBook::gridDoubleClicked()
{
    if (m_mode == Select)
        okClicked();
    else
        editRecord();
}

bool ReferenceBook::editName(Id id)
{
    m_nameDialog->load(m_table, id);
    m_runNameDialog(*m_nameDialog);
    return m_nameDialog->result() == QDialog::Accepted;
}

void ReferenceBook::editCounterparty(Id id)
{
    Pick card;
    card.screen = QStringLiteral("kagent");
    card.currentId = id;
    m_ctx.screens.open(card);
}

Id ReferenceBook::insertRow()
{
    const Id id = m_ctx.db.newId(QStringLiteral("deti"));
    if (m_table == QLatin1String("gruppat"))
        m_ctx.db.exec(QStringLiteral("insert into gruppat (id,usl) values (") + sqlId(id) + QLatin1Char(',') +
                      QString::number(m_kind) + QLatin1Char(')'));
    else
        m_ctx.db.exec(QStringLiteral("insert into ") + m_table + QStringLiteral(" (id) values (") +
                      sqlId(id) + QLatin1Char(')'));
    return id;
}

// The new row is pending only while its name dialog is open: giving it up
// takes the row back.
void ReferenceBook::addRecord()
{
    Id id = 0;
    bool added = false;
    runAction(m_ctx.db, m_ctx.desktop, [this, &id, &added] {
        CardScope scope(m_ctx.db);
        id = insertRow();
        if (!editName(id)) {
            scope.cancel();
            return;
        }
        scope.keep();
        m_ctx.db.commit();
        added = true;
    });
    if (added && m_table == QLatin1String("sklad"))
        emit warehouseAdded();
    refresh(added ? id : currentId());
}

void ReferenceBook::editRecord()
{
    const Id id = currentId();
    if (rowCount() == 0 || id == 0)
        return;
    runAction(m_ctx.db, m_ctx.desktop, [this, id] {
        if (sameTable(m_table, "post"))
            editCounterparty(id);
        else
            editName(id);
        m_ctx.db.commit();
    });
    refresh(id);
}

void ReferenceBook::deleteRecord()
{
    const Id id = currentId();
    if (rowCount() == 0 || id == 0)
        return;
    bool inUse = false;
    if (!runAction(m_ctx.db, m_ctx.desktop,
                   [this, id, &inUse] { inUse = goods::referenceInUse(m_ctx.db, m_table, id); }))
        return;
    if (inUse) {
        m_ctx.desktop.warn({QStringLiteral("Удаление невозможно, есть ссылки на данную запись")});
        return;
    }
    if (!m_ctx.desktop.askDestructive({QStringLiteral("Удалить запись")}))
        return;
    runAction(m_ctx.db, m_ctx.desktop, [this, id] {
        m_ctx.db.exec(QStringLiteral("delete from ") + m_table + QStringLiteral(" where id=") + sqlId(id));
        m_ctx.db.commit();
    });
    refresh(0);
}

#include "reference_book.moc"
