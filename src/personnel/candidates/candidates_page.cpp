/*
 * Lists interview candidates chosen by an interview date range, a name text, a sort choice and an
 * additional filter kept in m_extra. Every reload goes through load(), which builds the filter
 * from the widgets and refills the grid, trying to keep a given candidate current. CandidatesModel
 * turns some raw fields into display text, such as age, formatted dates, result and status. Adding
 * and editing go through the candidate card and reload afterwards, and deleting commits before
 * reloading. The export reads the list again with the same filter and fills a copy of the
 * template.
 */
#include "personnel/candidates/candidates_page.h"

#include "common/action.h"
#include "common/dates.h"
#include "common/list_grid.h"
#include "common/record_fields.h"
#include "common/report_sheet.h"
#include "common/rows_model.h"
#include "common/screen_registry.h"
#include "common/session.h"
#include "common/sql_literals.h"
#include "personnel/candidates/candidate_card.h"
#include "personnel/candidates/candidate_filter_dialog.h"
#include "platform/desktop.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// kFields, kTitles and kWidths are parallel by index: column c shows field kFields[c] under
// kTitles[c] at width kWidths[c]. The column numbers in CandidatesModel::data follow this order,
// so all four must change together.
const QStringList kFields{QStringLiteral("FIO2"),     QStringLiteral("BIRTHDAY"), QStringLiteral("PHONE"),
                          QStringLiteral("DAT"),      QStringLiteral("DOLJNOST"), QStringLiteral("ISTOK"),
                          QStringLiteral("RESULTAT"), QStringLiteral("RESUME1"),  QStringLiteral("RESUME2"),
                          QStringLiteral("DATSTAJ"),  QStringLiteral("DATSTAJ2"), QStringLiteral("STATUS"),
                          QStringLiteral("PRICINA"),  QStringLiteral("STAVKA0"),  QStringLiteral("RPO"),
                          QStringLiteral("NOTE")};

// The hyphen followed by a space inside a title gives the word-wrapping header a place to break a
// long word over two lines.
const QStringList kTitles{QStringLiteral("ФИО"),
                          QStringLiteral("Воз- раст, лет"),
                          QStringLiteral("Контакт"),
                          QStringLiteral("Дата собесе- дования"),
                          QStringLiteral("Вакансия"),
                          QStringLiteral("Источник"),
                          QStringLiteral("Результат"),
                          QStringLiteral("Резюме кандидата"),
                          QStringLiteral("Резюме ОК"),
                          QStringLiteral("Дата ста- жировки (план)"),
                          QStringLiteral("Дата стажи- ровки (факт)"),
                          QStringLiteral("Стал сотруд- ником"),
                          QStringLiteral("Причина ухода /    не выхода"),
                          QStringLiteral("Нач. ставка"),
                          QStringLiteral("Закл. РПО"),
                          QStringLiteral("Примечание")};

// There is one width per field, and the loop in setupWidgets sets only as many columns as this
// array holds.
const int kWidths[] = {200, 50, 110, 80, 130, 110, 70, 160, 160, 80, 80, 70, 160, 70, 120, 160};

} // namespace

// The list's cells as the tab draws them: name, age, texts of result and status.
class CandidatesModel final : public RowsModel
{
    Q_OBJECT

public:
    explicit CandidatesModel(QObject *parent) : RowsModel(kTitles, kFields, parent) {}

    // Only the display role of a valid index is rewritten here, and every other role and column
    // falls back to the stored value in RowsModel. An invalid QDate formats to an empty string, so
    // a missing interview date shows blank. The age is counted from the birthday up to today and
    // stays blank without a valid birthday. The two internship dates show only when countsAsDate
    // accepts them.
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid())
            return RowsModel::data(index, role);
        const QSqlRecord &r = row(index.row());
        switch (index.column()) {
        case 0:
            return candidates::fullName(r);
        case 1: {
            const QDate birth = fields::date(r, "birthday");
            return birth.isValid() ? QString::number(CalculateAge(birth, QDate::currentDate())) : QString();
        }
        case 3:
            return fields::date(r, "dat").toString(QStringLiteral("dd.MM.yyyy"));
        case 6:
            return candidates::resultText(r.value(QStringLiteral("resultat")).toInt());
        case 9:
        case 10: {
            const QDate d = fields::date(r, index.column() == 9 ? "datstaj" : "datstaj2");
            return candidates::countsAsDate(d) ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString();
        }
        case 11:
            return candidates::statusText(r.value(QStringLiteral("status")).toInt());
        case 13:
            return fields::amount(r, "stavka0").toString();
        default:
            return RowsModel::data(index, role);
        }
    }
};

// The card and the filter dialog are created once, parented to the page and reused on every
// opening. m_runFilter defaults to a modal exec that counts as applied only on Accepted.
CandidatesPage::CandidatesPage(AppContext &ctx, QWidget *parent) : QWidget(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("CandidatesPage"));
    m_card = new CandidateCard(ctx, this);
    m_filterDialog = new CandidateFilterDialog(ctx, this);
    m_runFilter = [](CandidateFilterDialog &dialog) { return dialog.exec() == QDialog::Accepted; };
    setupWidgets();
}

void CandidatesPage::setupWidgets()
{
    // Both range edits start at today, matching what showPage sets later.
    const auto dateEdit = [this](const char *name) {
        auto *e = new QDateEdit(QDate::currentDate(), this);
        e->setObjectName(QString::fromLatin1(name));
        e->setCalendarPopup(true);
        e->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        return e;
    };
    m_from = dateEdit("JvDateEdit1");
    m_to = dateEdit("JvDateEdit2");
    m_fio = new QLineEdit(this);
    m_fio->setObjectName(QStringLiteral("JvEdit1"));
    m_fio->setPlaceholderText(QStringLiteral("Фильтр по ФИО"));
    m_fio->setToolTip(QStringLiteral("Фильтр по ФИО"));
    m_sort = new QComboBox(this);
    m_sort->setObjectName(QStringLiteral("ComboBox1"));
    m_sort->addItems(candidates::sortItems());
    auto *filterButton = new QPushButton(QStringLiteral("..."), this);
    filterButton->setToolTip(QStringLiteral("Дополнительный  фильтр "));
    m_filterLabel = new QLabel(this);
    m_filterLabel->setObjectName(QStringLiteral("JvLabel2"));
    m_filterLabel->setStyleSheet(QStringLiteral("color: red;"));
    auto *applyButton = new QPushButton(QStringLiteral("Применить"), this);
    auto *excel = new QPushButton(QStringLiteral("Excel"), this);
    auto *add = new QPushButton(QStringLiteral("Добавить"), this);
    auto *edit = new QPushButton(QStringLiteral("Изменить"), this);
    auto *remove = new QPushButton(QStringLiteral("Удалить"), this);

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Дата собеседования"), this));
    top->addWidget(m_from);
    top->addWidget(new QLabel(QStringLiteral("-"), this));
    top->addWidget(m_to);
    top->addWidget(m_fio, 1);
    top->addWidget(new QLabel(QStringLiteral("Сортировка"), this));
    top->addWidget(m_sort);
    top->addWidget(filterButton);
    top->addWidget(new QLabel(QStringLiteral("Фильтр"), this));
    top->addWidget(m_filterLabel);
    top->addWidget(applyButton);
    top->addWidget(excel);
    top->addSpacing(12);
    top->addWidget(add);
    top->addWidget(edit);
    top->addWidget(remove);

    m_model = new CandidatesModel(this);
    m_grid = new ListGrid(m_model, this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    // Word wrap together with a 40-pixel minimum header height lets the two-part titles show on
    // two lines.
    m_grid->horizontalHeader()->setDefaultAlignment(Qt::Alignment(Qt::AlignCenter | Qt::TextWordWrap));
    m_grid->horizontalHeader()->setMinimumHeight(40);
    for (int c = 0; c < int(std::size(kWidths)); ++c)
        m_grid->setColumnWidth(c, kWidths[c]);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(top);
    layout->addWidget(m_grid, 1);

    // Each way of applying reloads through apply(): the button, Enter in the name field, and
    // picking a sort item. Double-clicking a row opens it like "Изменить".
    connect(applyButton, &QPushButton::clicked, this, &CandidatesPage::apply);
    connect(m_fio, &QLineEdit::returnPressed, this, &CandidatesPage::apply);
    connect(m_sort, &QComboBox::activated, this, &CandidatesPage::apply);
    connect(filterButton, &QPushButton::clicked, this, &CandidatesPage::openFilter);
    connect(excel, &QPushButton::clicked, this, &CandidatesPage::exportSheet);
    connect(add, &QPushButton::clicked, this, &CandidatesPage::addCandidate);
    connect(edit, &QPushButton::clicked, this, &CandidatesPage::editCandidate);
    connect(remove, &QPushButton::clicked, this, &CandidatesPage::deleteCandidate);
    connect(m_grid, &QTableView::doubleClicked, this, &CandidatesPage::editCandidate);
}

// Starts from m_extra so the dialog's conditions carry over, then overwrites the range, name and
// sort from the widgets. Any such values held in m_extra are therefore replaced.
candidates::Filter CandidatesPage::filter() const
{
    candidates::Filter f = m_extra;
    f.from = m_from->date();
    f.to = m_to->date();
    f.fio = m_fio->text();
    f.sort = m_sort->currentIndex();
    return f;
}

// Resets the range to today and clears the additional filter and its label before reading, so each
// showing of the tab starts from the same state.
void CandidatesPage::showPage()
{
    m_from->setDate(QDate::currentDate());
    m_to->setDate(QDate::currentDate());
    m_extra.clearExtra();
    m_filterLabel->clear();
    load(m_grid->currentId());
}

void CandidatesPage::apply()
{
    load(m_grid->currentId());
}

// The filter is taken before the action runs, and the query and grid update run inside runAction.
// keepId names the row the grid should try to leave current.
void CandidatesPage::load(Id keepId)
{
    const candidates::Filter f = filter();
    runAction(m_ctx.db, m_ctx.desktop, [&] { m_grid->setRows(candidates::list(m_ctx.db, f), keepId); });
}

// The dialog is seeded with the current additional filter. A cancelled run changes nothing and
// does not reload. On accept, the label reads "Установлен фильтр" only when the new filter has a
// non-empty description, so a filter without conditions leaves it blank.
void CandidatesPage::openFilter()
{
    m_filterDialog->setFilter(m_extra);
    if (!m_runFilter(*m_filterDialog))
        return;
    m_extra = m_filterDialog->filter();
    m_filterLabel->setText(candidates::description(m_extra).isEmpty() ? QString()
                                                                      : QStringLiteral("Установлен фильтр"));
    load(m_grid->currentId());
}

// openNew returns 0 when nothing was added, and the reload then stays on the previously current
// row instead.
void CandidatesPage::addCandidate()
{
    if (!m_ctx.desktop.ask({QStringLiteral("Добавить нового Кандидата")}))
        return;
    const Id id = m_card->openNew();
    load(id != 0 ? id : m_grid->currentId());
}

// With an empty grid there is no current candidate to open. The list reloads after the card
// however it closed, staying on the same id.
void CandidatesPage::editCandidate()
{
    if (m_grid->rowCount() == 0)
        return;
    const Id id = m_grid->currentId();
    m_card->open(id);
    load(id);
}

// The id is taken before the question so the row that was current when asked is the one removed.
// The removal and the commit run in one action, and the reload passes 0 rather than the deleted
// id.
void CandidatesPage::deleteCandidate()
{
    if (m_grid->rowCount() == 0)
        return;
    const Id id = m_grid->currentId();
    if (!m_ctx.desktop.ask({QStringLiteral("Удалить запись ?")}, true))
        return;
    runAction(m_ctx.db, m_ctx.desktop, [&] {
        candidates::remove(m_ctx.db, id);
        m_ctx.db.commit();
    });
    load(0);
}

// Reads the rows afresh with the same filter as the grid rather than copying the grid. It stops if
// the read fails or the template copy cannot be opened, and shows the sheet only after filling
// succeeded.
void CandidatesPage::exportSheet()
{
    const candidates::Filter f = filter();
    QVector<QSqlRecord> rows;
    if (!runAction(m_ctx.db, m_ctx.desktop, [&] { rows = candidates::list(m_ctx.db, f); }))
        return;
    ReportSheet sheet(m_ctx.desktop, m_ctx.session.WorkDir);
    if (!sheet.open(candidates::kTemplate, QStringLiteral("kand")))
        return;
    if (runAction(m_ctx.db, m_ctx.desktop, [&] { candidates::fillBook(sheet.book(), rows, f); }))
        sheet.show();
}

#include "candidates_page.moc"
