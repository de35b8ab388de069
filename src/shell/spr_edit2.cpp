/*
 * Shows a pick-list dialog over the sprkand rows of one ttype, narrowed by sqlContains on name2
 * and sorted by name2, and hands the picked id and trimmed name back through a Pick. run() calls
 * prepare() to reset the results and load the rows, runs the dialog modally, then copies m_chosen,
 * m_chosenId and m_chosenName into the Pick. The add, edit and delete buttons change the table
 * directly and open the shared SprEdit editor through m_runEditor. Every reload tries to keep the
 * grid on the same id.
 */
#include "shell/spr_edit2.h"

#include "common/action.h"
#include "common/grid_delegate.h"
#include "common/rows_model.h"
#include "common/screen_registry.h"
#include "common/sql_literals.h"
#include "platform/db.h"
#include "platform/desktop.h"
#include "shell/spr_edit.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

// Grid model with the single column "Наименование", shown from each row's name field; whole rows
// arrive through setRows, so id stays readable through row().
class SprKandModel final : public RowsModel
{
    Q_OBJECT

public:
    enum Column { Name, ColumnCount };

    explicit SprKandModel(QObject *parent)
        : RowsModel({QStringLiteral("Наименование")}, {QStringLiteral("name")}, parent)
    {
    }
};

SprEdit2::SprEdit2(AppContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("TForm47"));
    setWindowTitle(QStringLiteral("Справочник"));
    // One editor serves every add and edit; runEditor reloads it with load(id) before each run.
    m_editor = new SprEdit(m_ctx, this);
    // The default runner shows the editor modally; runEditor reads only the result the runner
    // leaves behind.
    m_runEditor = [](SprEdit &editor) { editor.exec(); };
    setupWidgets();
    resize(520, 480);
}

void SprEdit2::setupWidgets()
{
    m_filter = new QLineEdit(this);
    m_filter->setObjectName(QStringLiteral("Edit1"));
    m_filter->setMaxLength(100);
    auto *find = new QPushButton(QStringLiteral("Фильтр"), this);
    // Every button here has autoDefault off, so none of them becomes a default button for Enter;
    // Enter in the filter field runs applyFilter through returnPressed.
    find->setAutoDefault(false);
    connect(find, &QPushButton::clicked, this, &SprEdit2::applyFilter);
    connect(m_filter, &QLineEdit::returnPressed, this, &SprEdit2::applyFilter);
    auto *filterRow = new QHBoxLayout;
    filterRow->addWidget(m_filter);
    filterRow->addWidget(find);

    m_model = new SprKandModel(this);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setModel(m_model);
    ::setupGrid(m_grid);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    // Double-clicking a row picks it exactly as "Выбрать" does.
    connect(m_grid, &QTableView::doubleClicked, this, &SprEdit2::choose);

    auto *buttons = new QHBoxLayout;
    const auto add = [this, buttons](const QString &text, void (SprEdit2::*action)()) {
        auto *button = new QPushButton(text, this);
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, action);
        buttons->addWidget(button);
    };
    add(QStringLiteral("Добавить"), &SprEdit2::addItem);
    add(QStringLiteral("Изменить"), &SprEdit2::editItem);
    add(QStringLiteral("Удалить"), &SprEdit2::deleteItem);
    buttons->addStretch();
    add(QStringLiteral("Выбрать"), &SprEdit2::choose);
    // "Отмена" goes to the overridden reject(), which clears m_chosen before closing.
    add(QStringLiteral("Отмена"), &SprEdit2::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(filterRow);
    layout->addWidget(m_grid);
    layout->addLayout(buttons);
}

void SprEdit2::run(Pick &pick)
{
    // prepare runs through runAction, and exec() follows whatever runAction reports.
    runAction(m_ctx.db, m_ctx.desktop, [this, &pick] { prepare(pick.kind, pick.currentId); });
    exec();
    // After "Отмена" or Escape the Pick gets chosen false, id 0 and name "<..>" as prepare set
    // them; only choose() replaces them, just before accept.
    pick.chosen = m_chosen;
    pick.id = m_chosenId;
    pick.name = m_chosenName;
}

void SprEdit2::prepare(int kind, double currentId)
{
    m_kind = kind;
    // Clearing the filter first makes load() fetch every row of the kind, not rows still narrowed
    // from an earlier run.
    m_filter->clear();
    m_chosen = false;
    m_chosenId = 0;
    m_chosenName = QStringLiteral("<..>");
    // load() restores the row that was current before the reload or falls back to row 0; selectId
    // then moves to currentId only when that id is listed. E.g. currentId 0 with no row of id 0
    // leaves row 0 current.
    load();
    selectId(currentId);
}

void SprEdit2::load()
{
    QString sql = QStringLiteral("select * from sprkand where ttype=") + QString::number(m_kind);
    // A filter of spaces only counts as empty; otherwise the untrimmed text goes to sqlContains.
    if (!m_filter->text().trimmed().isEmpty())
        sql += QStringLiteral("\nand ") + sqlContains(QStringLiteral("name2"), m_filter->text());
    sql += QStringLiteral("\norder by name2");
    // The current id is read before setRows, because resetting the model drops the grid's current
    // index.
    const double keep = currentId();
    m_model->setRows(m_ctx.db.query(sql));
    selectId(keep);
    // When the kept id is gone, e.g. after its row was deleted or filtered out, the first row
    // becomes current; an empty result leaves no current row.
    if (m_model->rowCount() > 0 && !m_grid->currentIndex().isValid())
        setCurrentRow(0);
}

int SprEdit2::rowCount() const
{
    return m_model->rowCount();
}

double SprEdit2::currentId() const
{
    const QModelIndex index = m_grid->currentIndex();
    // Ids are read as doubles, and 0 means no current row.
    return index.isValid() ? m_model->row(index.row()).value(QStringLiteral("id")).toDouble() : 0;
}

QString SprEdit2::currentName() const
{
    const QModelIndex index = m_grid->currentIndex();
    // Empty when there is no current row; the name is trimmed before it reaches the Pick.
    return index.isValid() ? m_model->row(index.row()).value(QStringLiteral("name")).toString().trimmed()
                           : QString();
}

void SprEdit2::setCurrentRow(int row)
{
    m_grid->setCurrentIndex(m_model->index(row, 0));
}

void SprEdit2::selectId(double id)
{
    // Linear scan with exact double comparison; the first matching row wins, and a missing id
    // leaves the current row unchanged.
    for (int r = 0; r < m_model->rowCount(); ++r) {
        if (m_model->row(r).value(QStringLiteral("id")).toDouble() == id) {
            setCurrentRow(r);
            return;
        }
    }
}

void SprEdit2::choose()
{
    // With an empty list the dialog stays open and nothing is chosen.
    if (rowCount() == 0)
        return;
    m_chosenId = currentId();
    m_chosenName = currentName();
    m_chosen = true;
    accept();
}

// QDialog calls this virtual reject() for Escape and for closing the window too, so every way of
// cancelling leaves m_chosen false.
void SprEdit2::reject()
{
    m_chosen = false;
    QDialog::reject();
}

void SprEdit2::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Focus goes to the filter field on each show, so typing starts a filter at once.
    m_filter->setFocus();
}

void SprEdit2::applyFilter()
{
    // load() keeps the current row when its id survives the new filter.
    runAction(m_ctx.db, m_ctx.desktop, [this] { load(); });
}

bool SprEdit2::runEditor(double id)
{
    m_editor->load(id);
    // The result is preset to Rejected. A runner that never closes the editor, or an Accepted left
    // from an earlier run, therefore does not count as acceptance.
    m_editor->setResult(QDialog::Rejected);
    m_runEditor(*m_editor);
    return m_editor->result() == QDialog::Accepted;
}

void SprEdit2::reloadAt(double id)
{
    // load() alone would restore the previous current row; selectId then moves the grid to the new
    // or edited row.
    load();
    selectId(id);
}

void SprEdit2::addItem()
{
    runAction(m_ctx.db, m_ctx.desktop, [this] {
        // The new row belongs to the value editor: "Отмена" takes it back.
        CardScope card(m_ctx.db);
        const double id = m_ctx.db.newId(QStringLiteral("deti"));
        // The row is inserted with only its id and the current ttype before the editor opens, so
        // the editor loads a row that already exists.
        m_ctx.db.exec(
            QStringLiteral("insert into sprkand (id,ttype) values (%1,%2)").arg(sqlId(id)).arg(m_kind));
        if (!runEditor(id)) {
            card.cancel();
            return;
        }
        // Accepted: the card's work is kept and the grid reloads onto the new row.
        card.keep();
        reloadAt(id);
    });
}

void SprEdit2::editItem()
{
    if (rowCount() == 0)
        return;
    runAction(m_ctx.db, m_ctx.desktop, [this] {
        // The id is taken from the row that was current when the button was pressed; the grid
        // reloads only when the editor was accepted.
        const double id = currentId();
        if (runEditor(id))
            reloadAt(id);
    });
}

void SprEdit2::deleteItem()
{
    if (rowCount() == 0)
        return;
    runAction(m_ctx.db, m_ctx.desktop, [this] {
        const QString id = sqlId(currentId());
        // Any kandidat row that refers to this id through iddoljn or idistok blocks the delete
        // before the user is asked.
        if (m_ctx.db.exists(QStringLiteral("select first 1 id from kandidat where iddoljn=") + id +
                            QStringLiteral(" or idistok=") + id)) {
            m_ctx.desktop.info({QStringLiteral("Удаление невозможно, имеются ссылки на данную запись")});
            return;
        }
        if (!m_ctx.desktop.askDestructive({QStringLiteral("Удалить запись ?")}))
            return;
        m_ctx.db.exec(QStringLiteral("delete from sprkand where id=") + id);
        // load() cannot find the deleted id, so the first remaining row becomes current.
        load();
    });
}

#include "spr_edit2.moc"
