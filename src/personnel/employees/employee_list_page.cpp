/*
 * Employee list page: a filter bar, add, edit, delete and Excel buttons, and a grid whose cells a
 * lambda computes from kart rows. Each load builds a Filter from the name text, the four combos
 * and the extra filter dialog, then runs employee_list::sql, so the Excel export gets the same
 * rows as the grid. Database work runs inside runAction, and reloads pass an id so the grid can
 * keep its current row. Cards open through the "kart" registry screen, and deletion first asks
 * employee_records for a reason to refuse.
 */
#include "personnel/employees/employee_list_page.h"

#include "common/action.h"
#include "common/list_grid.h"
#include "common/record_fields.h"
#include "common/report_sheet.h"
#include "common/screen_registry.h"
#include "common/session.h"
#include "common/sql_literals.h"
#include "personnel/employees/card_rules.h"
#include "personnel/employees/employee_filter_dialog.h"
#include "personnel/employees/employee_records.h"
#include "platform/db.h"
#include "platform/desktop.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString plus(const QSqlRecord &row, const char *flag)
{
    return row.value(QLatin1String(flag)).toInt() == 1 ? QStringLiteral("[+]") : QString();
}

// Only positive amounts are shown, in grouped form.
QString amountCell(const QSqlRecord &row, const char *column)
{
    const Money value = fields::amount(row, column);
    return value > Money() ? card_fields::groupedAmount(value) : QString();
}

} // namespace

EmployeeListPage::EmployeeListPage(AppContext &ctx, QDateEdit *serviceDate, QWidget *parent)
    : QWidget(parent), m_ctx(ctx), m_serviceDate(serviceDate)
{
    m_filter = new EmployeeFilterDialog(ctx, this);
    setupControls();
}

void EmployeeListPage::setupControls()
{
    m_fio = card_fields::textEdit(QStringLiteral("fio"), 100, this);
    m_fio->setToolTip(QStringLiteral("Фильтр по ФИО"));
    m_fio->setPlaceholderText(QStringLiteral("Фильтр по ФИО"));
    // Item order matters: filter() passes each combo's current index straight into Filter, so
    // index 1 is the "yes" item and 2 the "no" item.
    const QStringList items[4] = {
        {QStringLiteral("Выводить всех"), QStringLiteral("Контур есть"), QStringLiteral("Контур нет")},
        {QStringLiteral("Выводить всех"), QStringLiteral("Выслуга используется"),
         QStringLiteral("Выслуга не используется")},
        {QStringLiteral("Все"), QStringLiteral("Уволенные"), QStringLiteral("Не уволенные")},
        {QStringLiteral("Все"), QStringLiteral("ИГ да"), QStringLiteral("ИГ нет")}};
    const QString labels[4] = {QStringLiteral("Контур"), QStringLiteral("Выслуга"),
                               QStringLiteral("Уволенные"), QStringLiteral("ИГ")};
    auto *filters = new QHBoxLayout;
    filters->addWidget(m_fio, 2);
    for (int i = 0; i < 4; ++i) {
        m_combos[i] = new QComboBox(this);
        m_combos[i]->setObjectName(labels[i]);
        m_combos[i]->addItems(items[i]);
        filters->addWidget(new QLabel(labels[i], this));
        filters->addWidget(m_combos[i]);
    }
    // The page reparents the date edit it was given, so from now on it belongs to the page.
    m_serviceDate->setParent(this);
    m_serviceDate->setObjectName(QStringLiteral("serviceDate"));
    m_serviceDate->setCalendarPopup(true);
    m_serviceDate->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    filters->addWidget(new QLabel(QStringLiteral("Стаж на"), this));
    filters->addWidget(m_serviceDate);
    const auto button = [this](const QString &text, const QString &hint, void (EmployeeListPage::*slot)()) {
        QPushButton *b = card_fields::button(text, hint, this);
        connect(b, &QPushButton::clicked, this, slot);
        return b;
    };
    filters->addWidget(button(QStringLiteral("Фильтр..."), QStringLiteral("Дополнительный фильтр"),
                              &EmployeeListPage::openFilter));
    filters->addWidget(button(QStringLiteral("Применить"), QString(), &EmployeeListPage::applyClicked));
    filters->addStretch();

    auto *actions = new QHBoxLayout;
    m_add =
        button(QStringLiteral("Добавить"), QStringLiteral("Добавить запись"), &EmployeeListPage::addRecord);
    actions->addWidget(m_add);
    actions->addWidget(button(QStringLiteral("Изменить"), QStringLiteral("Редактировать запись"),
                              &EmployeeListPage::editRecord));
    m_delete =
        button(QStringLiteral("Удалить"), QStringLiteral("Удалить запись"), &EmployeeListPage::deleteRecord);
    actions->addWidget(m_delete);
    actions->addWidget(button(QStringLiteral("Excel"), QString(), &EmployeeListPage::exportSheet));
    actions->addStretch();

    const QStringList titles{QStringLiteral("ФИО"),       QStringLiteral("Д. рождения"),
                             QStringLiteral("Должность"), QStringLiteral("Подразделение"),
                             QStringLiteral("Принят"),    QStringLiteral("Уволен"),
                             QStringLiteral("Стаж"),      QStringLiteral("Выслуга"),
                             QStringLiteral("Контур"),    QStringLiteral("ИГ"),
                             QStringLiteral("Тариф"),     QStringLiteral("Выслуга")};
    // Dismissed rows are red, and columns 10 and 11 (the amounts) are right-aligned.
    const auto cell = [this](const QSqlRecord &row, int column, int role) -> QVariant {
        const bool dismissed = row.value(QStringLiteral("tuvoln")).toInt() == 1;
        if (role == Qt::ForegroundRole)
            return dismissed ? QVariant(QColor(Qt::red)) : QVariant();
        if (role == Qt::TextAlignmentRole && column >= 10)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        if (role != Qt::DisplayRole)
            return {};
        switch (column) {
        case 0:
            return employee_list::fullName(row);
        case 1:
            return card_rules::dateText(fields::date(row, "birthday"));
        case 2:
            return fields::text(row, "doljnost");
        case 3:
            return employee_list::divisionText(row);
        case 4:
            return card_rules::dateText(fields::date(row, "datstaj"));
        case 5:
            return dismissed ? card_rules::dateText(fields::date(row, "datuvoln")) : QString();
        case 6:
            // Service is counted up to the date shown in the page's date edit when the cell is
            // drawn.
            return card_rules::serviceYearsMonths(fields::date(row, "datstaj"), serviceDate());
        case 7:
            return plus(row, "vysluga");
        case 8:
            return plus(row, "kontur");
        case 9:
            return plus(row, "ig");
        case 10:
            return amountCell(row, "sum5");
        // Column 11 is sum6, which the second "Выслуга" title heads; titles and widths both list
        // 12 columns.
        default:
            return amountCell(row, "sum6");
        }
    };
    m_grid = new ListGrid(new CellsModel(titles, cell, this), this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    const int widths[] = {230, 90, 150, 180, 80, 80, 90, 60, 60, 40, 80, 70};
    for (int c = 0; c < int(std::size(widths)); ++c)
        m_grid->setColumnWidth(c, widths[c]);
    connect(m_grid, &QTableView::doubleClicked, this, &EmployeeListPage::editRecord);
    // A new service date reruns the query and keeps the current row.
    connect(m_serviceDate, &QDateEdit::dateChanged, this,
            [this] { runAction(m_ctx.db, m_ctx.desktop, [this] { load(m_grid->currentId()); }); });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins({});
    layout->addLayout(filters);
    layout->addLayout(actions);
    layout->addWidget(m_grid, 1);
}

QDate EmployeeListPage::serviceDate() const
{
    return m_serviceDate->date();
}

employee_list::Filter EmployeeListPage::filter() const
{
    employee_list::Filter f;
    f.fio = m_fio->text();
    f.kontur = m_combos[0]->currentIndex();
    f.vysluga = m_combos[1]->currentIndex();
    f.uvoln = m_combos[2]->currentIndex();
    f.ig = m_combos[3]->currentIndex();
    m_filter->applyTo(f);
    return f;
}

void EmployeeListPage::showPage()
{
    // The access level is read again each time the page is shown, and the filters go back to
    // "everyone" before the first load.
    applyAccessLevel(m_ctx.session.AccessLevel);
    for (QComboBox *combo : m_combos)
        combo->setCurrentIndex(0);
    m_filter->clear();
    runAction(m_ctx.db, m_ctx.desktop, [this] { load(); });
}

void EmployeeListPage::load(Id keep)
{
    m_grid->setRows(m_ctx.db.query(employee_list::sql(filter())), keep);
}

void EmployeeListPage::applyClicked()
{
    runAction(m_ctx.db, m_ctx.desktop, [this] { load(m_grid->currentId()); });
}

void EmployeeListPage::openFilter()
{
    // The dialog's result is not checked, so the list reloads however the dialog was closed.
    m_run(*m_filter);
    runAction(m_ctx.db, m_ctx.desktop, [this] { load(m_grid->currentId()); });
}

void EmployeeListPage::openCard(Id id)
{
    if (!m_ctx.screens.has(QStringLiteral("kart")))
        return;
    Pick pick;
    pick.screen = QStringLiteral("kart");
    pick.currentId = id;
    m_ctx.screens.open(pick);
    // After a save, the card's id is kept (for a new employee, the id it was given); otherwise the
    // row that was opened stays current.
    const Id keep = pick.chosen ? pick.id : id;
    runAction(m_ctx.db, m_ctx.desktop, [this, keep] { load(keep); });
}

void EmployeeListPage::addRecord()
{
    // The enabled check repeats the rule from applyAccessLevel, so read-only levels cannot add.
    if (!m_add->isEnabled() || !m_ctx.desktop.ask({QStringLiteral("Добавить нового Сотрудника")}))
        return;
    // Id 0 makes the card create a new employee.
    openCard(0);
}

void EmployeeListPage::editRecord()
{
    if (m_grid->rowCount() == 0)
        return;
    openCard(m_grid->currentId());
}

void EmployeeListPage::deleteRecord()
{
    if (!m_delete->isEnabled() || m_grid->rowCount() == 0)
        return;
    const Id id = m_grid->currentId();
    QString refused;
    // If runAction fails, nothing more happens; otherwise a non-empty refusal is shown and blocks
    // the delete.
    if (!runAction(m_ctx.db, m_ctx.desktop, [&] {
            refused = employee_records::deleteRefusal(m_ctx.db, id, employee_records::DeletePlace::ListPage);
        }))
        return;
    if (!refused.isEmpty()) {
        m_ctx.desktop.error({refused});
        return;
    }
    if (!m_ctx.desktop.askDestructive({QStringLiteral("Удалить запись ?")}))
        return;
    runAction(m_ctx.db, m_ctx.desktop, [this, id] {
        // The delete is committed at once and the list reloads with no row to keep.
        m_ctx.db.exec(QStringLiteral("delete from kart where id=") + sqlId(id));
        m_ctx.db.commit();
        load();
    });
}

void EmployeeListPage::exportSheet()
{
    ReportSheet sheet(m_ctx.desktop, m_ctx.session.WorkDir);
    if (!sheet.open(employee_list::kTemplate))
        return;
    // The sheet is shown only when it was filled without an error.
    if (runAction(m_ctx.db, m_ctx.desktop, [this, &sheet] {
            employee_list::fillSheet(sheet.sheet(), m_ctx.db.query(employee_list::sql(filter())),
                                     serviceDate());
        }))
        sheet.show();
}

void EmployeeListPage::applyAccessLevel(int level)
{
    // Levels 4 and 5 hide and disable only add and delete; edit and Excel stay available.
    const bool readOnly = level == 4 || level == 5;
    for (QPushButton *b : {m_add, m_delete}) {
        b->setVisible(!readOnly);
        b->setEnabled(!readOnly);
    }
}
