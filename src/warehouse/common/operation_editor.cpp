/*
 * Shared workings of the operation editor dialogs. run hands prepare and the modal exec to
 * runInCardScope together with m_saved, so the scope learns whether "Ok !" wrote. A subclass
 * builds its window from addFirstFields, headerGrid, addLinesGrid and footer: headerGrid places
 * m_id, m_kind and m_date, so addFirstFields must run before it, and addLinesGrid appends to the
 * dialog's QVBoxLayout, which must already be set. Buttons made by addButton are kept in
 * m_controls so control can find them again by object name. writeHeader is the only place that
 * sets m_saved to true, and both the "Отмена" button and closing the window go through
 * cancelClicked.
 */
#include "warehouse/common/operation_editor.h"

#include "common/action.h"
#include "common/session.h"
#include "platform/desktop.h"
#include "warehouse/common/card_steps.h"
#include "warehouse/common/lines_model.h"
#include "warehouse/journal/journal.h"
#include "warehouse/receipts/receipts.h"
#include "widgets/form_fields.h"
#include "widgets/grid_delegate.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Opens the picker on id; what is chosen goes into id and name.
bool chooseInto(ScreenRegistry &screens, Pick &pick, Id &id, QString &name)
{
    // The picker opens on the current value; when nothing is chosen, id and name are left as they
    // were and false tells the caller nothing changed.
    pick.currentId = id;
    screens.open(pick);
    if (!pick.chosen)
        return false;
    id = pick.id;
    name = pick.name;
    return true;
}

} // namespace

OperationEditor::OperationEditor(AppContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    // Kept as a member so run can pass the modal loop to runInCardScope as a callable; exec blocks
    // until the dialog is accepted or rejected.
    m_runDialog = [this] { exec(); };
}

bool OperationEditor::run(Id operId, bool created)
{
    // Reset before the scope starts so that a save from an earlier opening does not count;
    // cancelClicked reads m_created later.
    m_saved = false;
    m_created = created;
    return runInCardScope(
        m_ctx, [this, operId] { prepare(operId); }, m_runDialog, m_saved);
}

void OperationEditor::prepare(Id operId)
{
    m_saved = false;
    // Until "Ok !" accepts, the dialog's result stays Rejected, whatever an earlier opening left.
    setResult(QDialog::Rejected);
    showOperation(operId);
    // Runs after showOperation because the lines belong to the operation just shown; 0 names no
    // line to keep current.
    reload(0);
    m_date->setFocus();
}

void OperationEditor::cancelClicked()
{
    // When giving up is declined or fails, the dialog stays open; m_created tells it whether the
    // operation was made for this opening.
    if (!journal::giveUpOperation(m_ctx.db, m_ctx.desktop, operationId(), m_created))
        return;
    m_saved = false;
    QDialog::reject();
}

void OperationEditor::reject()
{
    // Esc and closing the window take the same give-up path as the button, instead of QDialog
    // closing at once.
    cancelClicked();
}

void OperationEditor::reloadKeepingCurrent()
{
    // Read before the reload, since the grid's current line may not survive it.
    const Id keep = currentLineId();
    runAction(m_ctx.db, m_ctx.desktop, [this, keep] { reload(keep); });
}

int OperationEditor::lineCount() const
{
    // Rows of the model that addLinesGrid set; m_grid exists only after addLinesGrid has run.
    return m_grid->model()->rowCount();
}

Id OperationEditor::currentLineId() const
{
    return ::currentLineId(m_grid);
}

void OperationEditor::setCurrentLine(int row)
{
    // Column 0 of that row; for a row out of range the model gives an invalid index, which clears
    // the current index.
    m_grid->setCurrentIndex(m_grid->model()->index(row, 0));
}

bool OperationEditor::selectLine(Id id)
{
    return ::selectLine(m_grid, id);
}

QPushButton *OperationEditor::addButton(const QString &name, const QString &caption, const QString &hint,
                                        const std::function<void()> &action)
{
    auto *b = new QPushButton(caption, this);
    b->setObjectName(name);
    b->setToolTip(hint);
    // Not auto-default, so focus never makes this the default button that Enter presses.
    b->setAutoDefault(false);
    // With an empty action the button is left unconnected for the caller to wire.
    if (action)
        connect(b, &QPushButton::clicked, this, action);
    m_controls << b;
    return b;
}

QWidget *OperationEditor::control(const QString &name) const
{
    // Linear search by object name: the first match wins when names repeat, and nullptr is
    // returned when none matches.
    for (QWidget *w : m_controls) {
        if (w->objectName() == name)
            return w;
    }
    return nullptr;
}

void OperationEditor::addDocumentButtons(QHBoxLayout *row, const QStringList &captions)
{
    // Each caption serves as the button's object name and as the argument printDocument receives.
    for (const QString &document : captions)
        row->addWidget(
            addButton(document, document, QString(), [this, document] { printDocument(document); }));
}

void OperationEditor::addFirstFields(const char *dateName)
{
    m_id = readOnlyEdit("Edit1", this);
    m_kind = readOnlyEdit("Edit2", this);
    m_date = calendarDateEdit(dateName, this);
}

QGridLayout *OperationEditor::headerGrid()
{
    auto *grid = new QGridLayout;
    // Column 2 stays empty as a gap between the ID pair and the operation pair.
    grid->addWidget(new QLabel(QStringLiteral("ID"), this), 0, 0);
    grid->addWidget(m_id, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Операция"), this), 0, 3);
    grid->addWidget(m_kind, 0, 4);
    grid->addWidget(new QLabel(QStringLiteral("Дата операции"), this), 1, 0);
    grid->addWidget(m_date, 1, 1, Qt::AlignLeft);
    return grid;
}

QTableView *OperationEditor::addLinesGrid(LineListModel *model, const std::vector<int> &widths,
                                          const std::function<void()> &open)
{
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setModel(model);
    ::setupGrid(m_grid, true);
    // Widths apply to the leading columns in order; columns beyond the list keep their default
    // width.
    for (int c = 0; c < int(widths.size()); ++c)
        m_grid->setColumnWidth(c, widths[size_t(c)]);
    connect(m_grid, &QTableView::doubleClicked, this, open);
    // Stretch factor 1 gives the grid the spare height of the dialog's vertical layout.
    static_cast<QVBoxLayout *>(layout())->addWidget(m_grid, 1);
    return m_grid;
}

QHBoxLayout *OperationEditor::footer(const std::vector<std::pair<QString, QLineEdit *>> &totals)
{
    auto *row = new QHBoxLayout;
    row->addStretch();
    for (const auto &[caption, edit] : totals) {
        row->addWidget(new QLabel(caption, this));
        row->addWidget(edit);
    }
    row->addSpacing(24);
    row->addWidget(
        addButton(QStringLiteral("Ok !"), QStringLiteral("Ok !"), QString(), [this] { okClicked(); }));
    row->addWidget(addButton(QStringLiteral("Отмена"), QStringLiteral("Отмена"), QString(),
                             [this] { cancelClicked(); }));
    return row;
}

bool OperationEditor::lookOnly() const
{
    return m_ctx.session.AccessLevel == 4 || m_ctx.session.AccessLevel == 5;
}

bool OperationEditor::okAllowed(bool linesElsewhere, bool lookersLeave, bool dateValid)
{
    // This question is asked first; declining it keeps the editor open and skips the later checks.
    if (linesElsewhere &&
        !m_ctx.desktop.ask({QStringLiteral("Имеются записи в списке товаров с параметром СКЛАД, отличным от "
                                           "параметра СКЛАД ОПЕРАЦИИ"),
                            QStringLiteral("Продолжить ?")},
                           true))
        return false;
    // Those who only look leave without writing.
    if (lookersLeave && lookOnly()) {
        // Closes through QDialog::reject rather than the override, so lookers skip the give-up
        // question and nothing is written.
        QDialog::reject();
        return false;
    }
    if (!dateValid) {
        m_date->setFocus();
        return false;
    }
    return true;
}

bool OperationEditor::writeHeader(const std::function<void()> &save)
{
    // Save and commit run as one action; when it fails, m_saved keeps its value and the caller
    // leaves the editor open.
    if (!runAction(m_ctx.db, m_ctx.desktop, [this, &save] {
            save();
            m_ctx.db.commit();
        }))
        return false;
    m_saved = true;
    return true;
}

bool OperationEditor::pickWarehouse(const QString &question, Id &id, QString &name)
{
    // The question comes only when the grid has lines; declining it returns false before the
    // picker opens.
    if (lineCount() > 0 &&
        !m_ctx.desktop.ask({QStringLiteral("Имеются записи в списке товаров. ") + question}))
        return false;
    Pick pick;
    pick.screen = QStringLiteral("gruppa");
    pick.table = QStringLiteral("sklad");
    return chooseInto(m_ctx.screens, pick, id, name);
}

bool OperationEditor::adoptWarehouse(Id found, const QString &name, Id &warehouse, QString &names,
                                     QLineEdit *edit)
{
    // 0 means no warehouse was found, and the same id needs no change and no message.
    if (found == 0 || found == warehouse)
        return false;
    warehouse = found;
    names = name;
    edit->setText(name);
    m_ctx.desktop.info({QStringLiteral("Изменен склад операции")});
    return true;
}

bool OperationEditor::pickCounterparty(bool asError, Id &id, QString &name)
{
    // Treated as paid until the query answers.
    bool paid = true;
    if (!runAction(m_ctx.db, m_ctx.desktop,
                   [this, &paid] { paid = receipts::hasPayments(m_ctx.db, operationId()); }))
        return false;
    if (paid) {
        const QStringList refusal{QStringLiteral("По данной операции имеются проводки по оплате"),
                                  QStringLiteral("Изменение Контрагента невозможно.")};
        // The same refusal text is shown either as an error or as a warning, as the caller asks.
        if (asError)
            m_ctx.desktop.error(refusal);
        else
            m_ctx.desktop.warn(refusal);
        return false;
    }
    Pick pick;
    pick.screen = QStringLiteral("vyb_kagent");
    return chooseInto(m_ctx.screens, pick, id, name);
}
