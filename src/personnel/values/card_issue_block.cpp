/*
 * Lets the employee card show and change that person's issues of material values: add, edit,
 * delete and the printed clearance sheet. load stores the employee, hides and disables the record
 * buttons for read-only levels, and fills the grid through material_values::issues. Adding shows
 * ValueSelection, inserts the issue in one action, rereads the list on the new row and then opens
 * IssueEditor through runEditor. Editing goes straight to runEditor. Every dialog is shown through
 * m_run, each database step is wrapped in runAction, and no step here calls commit.
 */
#include "personnel/values/card_issue_block.h"

#include "common/action.h"
#include "common/list_grid.h"
#include "common/record_fields.h"
#include "common/report_sheet.h"
#include "common/rows_model.h"
#include "common/screen_registry.h"
#include "common/session.h"
#include "personnel/employees/card_fields.h"
#include "personnel/values/issue_editor.h"
#include "personnel/values/material_values.h"
#include "personnel/values/value_selection.h"
#include "platform/desktop.h"

#include <QColor>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Issues: red while the value is out, green once it is returned.
class IssuesModel final : public RowsModel
{
public:
    // Two columns, filled from the row fields name and tclose.
    explicit IssuesModel(QObject *parent)
        : RowsModel({QStringLiteral("Наименование"), QStringLiteral("Сдано")},
                    {QStringLiteral("name"), QStringLiteral("tclose")}, parent)
    {
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        // A row counts as returned only when tclose is 1. Any other value, including a null that
        // toInt turns into 0, counts as still out.
        const bool returned = row(index.row()).value(QStringLiteral("tclose")).toInt() == 1;
        // The colour is given for every column, so the whole line reads red or green.
        if (role == Qt::ForegroundRole)
            return returned ? QColor(Qt::darkGreen) : QColor(Qt::red);
        // Only returned rows show "[+]" in column 1. Open rows show an empty cell instead of the
        // raw tclose number.
        if (role == Qt::DisplayRole && index.column() == 1)
            return returned ? QStringLiteral("[+]") : QString();
        return RowsModel::data(index, role);
    }
};

// Levels 4 and 5 may only look: the record buttons are hidden and disabled, and canChange refuses
// every change, including a double-click.
bool readOnlyLevel(int level)
{
    return level == 4 || level == 5;
}

} // namespace

CardIssueBlock::CardIssueBlock(AppContext &ctx, QWidget *parent)
    : QWidget(parent), m_ctx(ctx), m_run(card_fields::modalRunner())
{
    setObjectName(QStringLiteral("Материальные ценности"));
    m_selection = new ValueSelection(ctx, this);
    m_editor = new IssueEditor(ctx, this);
    auto *buttons = new QHBoxLayout;
    // Each call adds its button to the row in call order, so recordButtons holds add, edit and
    // delete in that order.
    const auto button = [this, buttons](const QString &text, const QString &hint,
                                        void (CardIssueBlock::*slot)()) {
        QPushButton *b = card_fields::button(text, hint, this);
        connect(b, &QPushButton::clicked, this, slot);
        buttons->addWidget(b);
        return b;
    };
    m_recordButtons << button(QStringLiteral("Добавить"), QStringLiteral("Добавить запись"),
                              &CardIssueBlock::addIssue)
                    << button(QStringLiteral("Изменить"), QStringLiteral("Редактировать запись"),
                              &CardIssueBlock::editIssue)
                    << button(QStringLiteral("Удалить"), QStringLiteral("Удалить запись"),
                              &CardIssueBlock::deleteIssue);
    // The sheet button is not in m_recordButtons, so it stays visible and usable at read-only
    // levels.
    m_sheet = button(QStringLiteral("Лист"), QStringLiteral("Обходной лист"), &CardIssueBlock::printSheet);
    buttons->addStretch();
    m_grid = new ListGrid(new IssuesModel(this), this);
    m_grid->setObjectName(QStringLiteral("DBGrid6"));
    // Column 0 takes the spare width, while the "[+]" column stays fixed at 80.
    m_grid->horizontalHeader()->setStretchLastSection(false);
    m_grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_grid->setColumnWidth(1, 80);
    // A double-click edits only when canChange allows it, which keeps it in line with the hidden
    // buttons.
    connect(m_grid, &QTableView::doubleClicked, this, [this] {
        if (canChange())
            editIssue();
    });
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(m_grid);
}

void CardIssueBlock::load(Id kart)
{
    m_kart = kart;
    // The level is read again on each load, so a changed session level applies to the next
    // employee loaded.
    const bool readOnly = readOnlyLevel(m_ctx.session.AccessLevel);
    for (QPushButton *b : std::as_const(m_recordButtons)) {
        b->setVisible(!readOnly);
        b->setEnabled(!readOnly);
    }
    reload(0);
}

void CardIssueBlock::reload(Id keep)
{
    m_grid->setRows(material_values::issues(m_ctx.db, m_kart), keep);
}

bool CardIssueBlock::canChange() const
{
    // Every change is refused until load has set a positive employee id, and also at read-only
    // levels.
    return m_kart > 0 && !readOnlyLevel(m_ctx.session.AccessLevel);
}

void CardIssueBlock::addIssue()
{
    // The selection is prepared inside an action. If that fails, the dialog is never shown.
    if (!canChange() || !runAction(m_ctx.db, m_ctx.desktop, [this] { m_selection->prepare(); }))
        return;
    // The dialog must be accepted and a value must be chosen; accepting with nothing chosen adds
    // nothing.
    if (m_run(*m_selection) != QDialog::Accepted || !m_selection->chosen())
        return;
    const Id cen = m_selection->chosenId();
    material_values::Issued issued;
    // The issue is the card's work from here on, whatever becomes of its editor.
    if (!runAction(m_ctx.db, m_ctx.desktop, [this, cen, &issued] {
            issued = material_values::issue(m_ctx.db, m_kart, cen);
            // When the issue is refused, issued.id is 0, so the list is reread with no row to keep
            // before the warning.
            reload(issued.id);
        }))
        return;
    // A refusal means the value has left the directory or already has an open issue for this
    // employee. Nothing was inserted and no editor opens.
    if (!issued.refusal.isEmpty()) {
        m_ctx.desktop.warn({issued.refusal});
        return;
    }
    runEditor(issued.id);
}

void CardIssueBlock::editIssue()
{
    if (!canChange() || m_grid->rowCount() == 0)
        return;
    runEditor(m_grid->currentId());
}

void CardIssueBlock::runEditor(Id id)
{
    // selectId moves the grid onto the issue. The caption is that row's value name, or empty when
    // the id is not in the list, so the editor keeps its default title.
    const QString caption = m_grid->selectId(id) ? m_grid->currentText(QStringLiteral("name")) : QString();
    card_fields::runRecord(
        m_ctx.db, m_ctx.desktop, [this, id, &caption] { m_editor->load(id, caption); },
        [this] { return m_run(*m_editor) == QDialog::Accepted; });
    // The list is reread whether the editor was confirmed or given up, with the issue kept
    // selected.
    runAction(m_ctx.db, m_ctx.desktop, [this, id] { reload(id); });
}

void CardIssueBlock::deleteIssue()
{
    if (!canChange() || m_grid->rowCount() == 0)
        return;
    // The id is taken before the question, so the row asked about is the row deleted.
    const Id id = m_grid->currentId();
    if (!m_ctx.desktop.askDestructive({QStringLiteral("Удалить запись ?")}))
        return;
    runAction(m_ctx.db, m_ctx.desktop, [this, id] {
        material_values::removeIssue(m_ctx.db, id);
        // The deleted row cannot be kept, so the list is reread with no selection.
        reload(0);
    });
}

void CardIssueBlock::printSheet()
{
    DbRows rows;
    // The rows are read before the template is opened. If the read fails, no sheet is produced.
    if (!runAction(m_ctx.db, m_ctx.desktop,
                   [this, &rows] { rows = material_values::issues(m_ctx.db, m_kart); }))
        return;
    ReportSheet sheet(m_ctx.desktop, m_ctx.session.WorkDir);
    if (!sheet.open(material_values::kClearanceTemplate, QStringLiteral("J")))
        return;
    // Without a person source, the sheet's person line is left empty.
    const QString person = m_person ? m_person() : QString();
    // The sheet is shown only when filling it succeeded.
    if (runAction(m_ctx.db, m_ctx.desktop,
                  [&sheet, &person, &rows] { material_values::fillClearance(sheet.book(), person, rows); }))
        sheet.show();
}
