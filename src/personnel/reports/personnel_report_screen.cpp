/*
 * One ReportScreen subclass serves every personnel report, chosen by Kind. The constructor builds
 * only the kind's filter widgets, in a grid with labels in row 0 and inputs in row 1, and leaves
 * the other widget pointers null. options reads whichever widgets exist into an Options. build
 * checks those options with refusal and asks personnel_reports::build for a Table, which cell,
 * showColumns and fillSheet then present. Showing the screen, the sort buttons, the place pickers,
 * the chooser and several filter changes all rebuild the rows through form.
 */
#include "personnel/reports/personnel_report_screen.h"

#include "common/dates.h"
#include "common/screen_registry.h"
#include "common/session.h"
#include "personnel/reports/column_chooser.h"
#include "platform/desktop.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

using namespace personnel_reports;

namespace {

// Items for both staff combos. options passes the selected index, 0..2, as o.staff.
const QStringList kStaffItems{QStringLiteral("НЕ уволен"), QStringLiteral("УВОЛЕН"), QStringLiteral("ВСЕ")};

} // namespace

PersonnelReportScreen::PersonnelReportScreen(AppContext &ctx, Kind kind, QWidget *parent)
    : ReportScreen(ctx, formName(kind), caption(kind), parent), m_kind(kind), m_today(QDate::currentDate())
{
    formButton()->setText(kind == Kind::Birthdays ? QStringLiteral("Сформировать")
                                                  : QStringLiteral("Применить"));
    if (kind == Kind::Birthdays)
        excelButton()->setText(QStringLiteral("Экспорт"));
    exitButton()->setText(QStringLiteral("Ok !"));
    // This default runner shows the chooser modally. setChooserRunner replaces it so tests can
    // drive the chooser without a window.
    m_runChooser = [](ColumnChooser &chooser) { chooser.exec(); };
    // setupFilters must run first, because resetFilters touches only the widgets it created.
    setupFilters();
    resetFilters();
}

QComboBox *PersonnelReportScreen::addCombo(const QString &label, const QStringList &items, const char *name)
{
    auto *combo = new QComboBox(this);
    combo->setObjectName(QString::fromLatin1(name));
    combo->addItems(items);
    // Each add helper takes the next panel column: the label goes in row 0, the input in row 1,
    // and m_panelColumn advances so the next filter lands to its right.
    m_panel->addWidget(new QLabel(label, this), 0, m_panelColumn);
    m_panel->addWidget(combo, 1, m_panelColumn++);
    return combo;
}

QDateEdit *PersonnelReportScreen::addDate(const QString &label, const char *name)
{
    auto *edit = new QDateEdit(this);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    m_panel->addWidget(new QLabel(label, this), 0, m_panelColumn);
    m_panel->addWidget(edit, 1, m_panelColumn++);
    return edit;
}

void PersonnelReportScreen::addFio()
{
    m_fio = new QLineEdit(this);
    m_fio->setObjectName(QStringLiteral("JvEdit1"));
    m_fio->setPlaceholderText(QStringLiteral("Фильтр по ФИО"));
    m_fio->setToolTip(QStringLiteral("Фильтр по ФИО"));
    m_fio->setMinimumWidth(140);
    m_panel->addWidget(new QLabel(QStringLiteral("ФИО"), this), 0, m_panelColumn);
    m_panel->addWidget(m_fio, 1, m_panelColumn++);
    // Pressing Enter in the ФИО filter rebuilds the rows at once.
    connect(m_fio, &QLineEdit::returnPressed, this, &ReportScreen::form);
}

void PersonnelReportScreen::addPlacePickers()
{
    // Mode 1 is the branch and mode 2 the division. The same mode selects which id and name edit
    // pickPlace and resetPlace change.
    const auto picker = [this](const QString &label, QLineEdit *&name, int mode) {
        name = new QLineEdit(this);
        name->setReadOnly(true);
        name->setMinimumWidth(140);
        auto *choose = new QPushButton(QStringLiteral("..."), this);
        choose->setAutoDefault(false);
        choose->setMaximumWidth(28);
        auto *reset = new QPushButton(QStringLiteral("X"), this);
        reset->setAutoDefault(false);
        reset->setMaximumWidth(28);
        reset->setToolTip(mode == 1 ? QStringLiteral("Сбросить фильтр по Торговой точке")
                                    : QStringLiteral("Сбросить фильтр по Подразделению"));
        auto *row = new QHBoxLayout;
        row->addWidget(name);
        row->addWidget(choose);
        row->addWidget(reset);
        m_panel->addWidget(new QLabel(label, this), 0, m_panelColumn);
        m_panel->addLayout(row, 1, m_panelColumn++);
        connect(choose, &QPushButton::clicked, this, [this, mode] { pickPlace(mode); });
        connect(reset, &QPushButton::clicked, this, [this, mode] { resetPlace(mode); });
    };
    picker(QStringLiteral("Торговая точка/филиал"), m_branchName, 1);
    picker(QStringLiteral("Подразделение"), m_divisionName, 2);
}

void PersonnelReportScreen::setupFilters()
{
    m_panel = new QGridLayout;
    m_panel->setHorizontalSpacing(10);
    m_panel->setVerticalSpacing(2);
    parameters()->addLayout(m_panel);
    // Each kind sets only its own widget pointers. options, resetFilters and build test each
    // pointer for null, so a kind without a filter leaves that Options field at its default.
    switch (m_kind) {
    case Kind::Children: {
        m_staff = addCombo(QStringLiteral("Сотрудник"), kStaffItems, "ComboBox1");
        m_younger = new QCheckBox(QStringLiteral("Только не старше"), this);
        m_years = new QSpinBox(this);
        m_years->setRange(0, 99);
        m_years->setSuffix(QStringLiteral(" лет"));
        m_panel->addWidget(m_younger, 0, m_panelColumn);
        m_panel->addWidget(m_years, 1, m_panelColumn++);
        // Any change of the filters shows its rows at once.
        connect(m_staff, &QComboBox::currentIndexChanged, this, &ReportScreen::form);
        connect(m_younger, &QCheckBox::toggled, this, &ReportScreen::form);
        // A change of the age limit rebuilds the rows only while "Только не старше" is ticked.
        connect(m_years, &QSpinBox::valueChanged, this, [this] {
            if (m_younger->isChecked())
                form();
        });
        break;
    }
    case Kind::Patents:
        m_onDate = addDate(QStringLiteral("на дату"), "JvDateEdit1");
        m_documents = addCombo(
            QStringLiteral("Патенты"),
            {QStringLiteral("Патент есть, на дату отсутствует оплата"), QStringLiteral("Все патенты")},
            "ComboBox1");
        m_archive = addCombo(QStringLiteral("Архив"),
                             {QStringLiteral("Архивные не выводить"), QStringLiteral("Все патенты"),
                              QStringLiteral("Только архивные")},
                             "ComboBox2");
        addFio();
        break;
    case Kind::MedicalBooks:
    case Kind::MedicalPolicies: {
        m_onDate = addDate(QStringLiteral("на дату"), "JvDateEdit1");
        m_documents =
            addCombo(QStringLiteral("Документ"),
                     {QStringLiteral("Документ есть, на дату отсутствует "), QStringLiteral("Все документы"),
                      QStringLiteral("Документ отсутствует вообще")},
                     "ComboBox1");
        m_archive = addCombo(QStringLiteral("Статус"),
                             {QStringLiteral("Архивные не выводить"), QStringLiteral("Статус не важен"),
                              QStringLiteral("Только архивные")},
                             "ComboBox2");
        m_ig =
            addCombo(QStringLiteral("ИГ"),
                     {QStringLiteral("Все"), QStringLiteral("ИГ да"), QStringLiteral("ИГ нет")}, "ComboBox3");
        m_staff = addCombo(QStringLiteral("Сотрудник"), kStaffItems, "ComboBox4");
        addFio();
        auto *byName = new QPushButton(QStringLiteral("Сорт. по ФИО"), this);
        auto *byEnd = new QPushButton(QStringLiteral("Сорт. по дате"), this);
        for (QPushButton *b : {byName, byEnd})
            b->setAutoDefault(false);
        m_panel->addWidget(byName, 0, m_panelColumn);
        m_panel->addWidget(byEnd, 1, m_panelColumn++);
        connect(byName, &QPushButton::clicked, this, &PersonnelReportScreen::sortByName);
        connect(byEnd, &QPushButton::clicked, this, &PersonnelReportScreen::sortByEndDate);
        break;
    }
    case Kind::PatentTable: {
        QStringList months;
        // Month names 1..12 fill combo indexes 0..11. options adds 1 to turn an index back into a
        // month.
        for (int m = 1; m <= 12; ++m)
            months << MonthName(m);
        m_monthFrom = addCombo(QStringLiteral("Период с"), months, "ComboBox1");
        m_monthTo = addCombo(QStringLiteral("по"), months, "ComboBox2");
        m_year = new QSpinBox(this);
        m_year->setObjectName(QStringLiteral("SpinEdit1"));
        m_year->setRange(2000, 2100);
        m_panel->addWidget(new QLabel(QStringLiteral("Год"), this), 0, m_panelColumn);
        m_panel->addWidget(m_year, 1, m_panelColumn++);
        m_archive = addCombo(QStringLiteral("Архив"),
                             {QStringLiteral("Архивные не выводить"), QStringLiteral("Все патенты"),
                              QStringLiteral("Только архивные")},
                             "ComboBox3");
        addFio();
        break;
    }
    case Kind::Dismissed:
    case Kind::Orders:
        // Both period kinds fill only m_from and m_to. options reads m_to whenever m_from exists,
        // so both must be set together.
        addPeriod(m_from, m_to);
        break;
    case Kind::TariffJournal:
        addPeriod(m_from, m_to);
        addFio();
        addPlacePickers();
        break;
    case Kind::Staff: {
        // The staff report has no panel filters. The chooser is created once with the screen, so
        // its ticks carry over to the next opening.
        m_chooser = new ColumnChooser(this);
        auto *choose = new QPushButton(QStringLiteral("Параметры"), this);
        choose->setAutoDefault(false);
        parameters()->addWidget(choose);
        connect(choose, &QPushButton::clicked, this, &PersonnelReportScreen::chooseColumns);
        break;
    }
    case Kind::Birthdays:
        m_from = addDate(QStringLiteral("С даты"), "JvDateEdit1");
        m_to = addDate(QStringLiteral("По дату"), "JvDateEdit2");
        m_withDismissed = new QCheckBox(QStringLiteral("Включая уволенных (отметка \"Уволен\")"), this);
        // Both boxes are created together, which options relies on when it reads m_openOnly under
        // the m_withDismissed test.
        m_openOnly = new QCheckBox(QStringLiteral("Только действующие договоры"), this);
        m_panel->addWidget(m_withDismissed, 0, m_panelColumn);
        m_panel->addWidget(m_openOnly, 1, m_panelColumn++);
        break;
    }
}

void PersonnelReportScreen::resetFilters()
{
    const QDate today = QDate::currentDate();
    // Every opening resets the date filters to the current day. m_today, which counts ages, is not
    // touched here.
    for (QDateEdit *edit : {m_from, m_to, m_onDate}) {
        if (edit)
            edit->setDate(today);
    }
    if (m_year)
        m_year->setValue(today.year());
    // The month range reopens as the whole year, January to December.
    if (m_monthFrom) {
        m_monthFrom->setCurrentIndex(0);
        m_monthTo->setCurrentIndex(11);
    }
    if (m_openOnly)
        m_openOnly->setChecked(true);
    // 18 replaces only a value of 0. That happens on the first reset, because the range starts at
    // 0, and again whenever the user has chosen 0. A value of 25 survives reopening. The signal is
    // blocked so this setup does not trigger form.
    if (m_years && m_years->value() == 0) {
        const QSignalBlocker blocker(m_years);
        m_years->setValue(18);
    }
}

void PersonnelReportScreen::open()
{
    resetFilters();
    // For the staff report the chooser opens before the screen, so the first build already uses
    // the chosen columns.
    if (m_kind == Kind::Staff)
        m_runChooser(*m_chooser);
    runModal();
}

void PersonnelReportScreen::chooseColumns()
{
    m_runChooser(*m_chooser);
    // The rows are rebuilt after the chooser closes, whatever the user did in it.
    form();
}

void PersonnelReportScreen::showEvent(QShowEvent *event)
{
    ReportScreen::showEvent(event);
    // Each time the screen is shown, the rows are built with the current filters.
    form();
}

Options PersonnelReportScreen::options() const
{
    Options o;
    // m_today is used rather than the clock, so setToday can fix the day ages are counted from.
    o.today = m_today;
    if (m_from) {
        o.from = m_from->date();
        o.to = m_to->date();
    }
    if (m_onDate)
        o.onDate = m_onDate->date();
    if (m_staff)
        o.staff = m_staff->currentIndex();
    if (m_younger) {
        o.youngerOnly = m_younger->isChecked();
        o.years = m_years->value();
    }
    if (m_documents)
        o.documents = m_documents->currentIndex();
    if (m_archive)
        o.archive = m_archive->currentIndex();
    if (m_ig)
        o.ig = m_ig->currentIndex();
    if (m_fio)
        o.fio = m_fio->text();
    o.order = m_order;
    if (m_monthFrom) {
        // The indexes become months: index 0 is month 1 and index 11 is month 12.
        o.monthFrom = m_monthFrom->currentIndex() + 1;
        o.monthTo = m_monthTo->currentIndex() + 1;
        o.year = m_year->value();
    }
    // The place ids are always copied. They are 0 when no place was picked or after a reset.
    o.branch = m_branch;
    o.division = m_division;
    if (m_withDismissed) {
        o.withDismissed = m_withDismissed->isChecked();
        o.openContractsOnly = m_openOnly->isChecked();
    }
    if (m_chooser)
        o.columns = m_chooser->columns();
    return o;
}

void PersonnelReportScreen::sortByName()
{
    m_order = ByName;
    form();
}

void PersonnelReportScreen::sortByEndDate()
{
    // Toggles the end-date order. From ByName or descending, the first press sorts ascending, the
    // next descending, then ascending again.
    m_order = m_order == ByEndAscending ? ByEndDescending : ByEndAscending;
    form();
}

void PersonnelReportScreen::pickPlace(int mode)
{
    Pick pick;
    pick.screen = QStringLiteral("VyborTt_Pod");
    pick.mode = mode;
    // The current id lets the picker open positioned on the place already chosen.
    pick.currentId = mode == 1 ? m_branch : m_division;
    m_ctx.screens.open(pick);
    // A cancelled pick leaves the filter unchanged and does not rebuild the rows.
    if (!pick.chosen)
        return;
    (mode == 1 ? m_branch : m_division) = pick.id;
    (mode == 1 ? m_branchName : m_divisionName)->setText(pick.name.trimmed());
    form();
}

void PersonnelReportScreen::resetPlace(int mode)
{
    (mode == 1 ? m_branch : m_division) = 0;
    (mode == 1 ? m_branchName : m_divisionName)->clear();
    form();
}

int PersonnelReportScreen::build()
{
    // The table is cleared first, so a refusal leaves no rows from the previous build on screen.
    m_table = Table();
    const Options o = options();
    int bad = -1;
    // refusal sets bad to the offending date: 0 puts focus on m_from, and any other value,
    // including an untouched -1, puts it on m_to.
    if (const QString why = refusal(m_kind, o, &bad); !why.isEmpty()) {
        m_ctx.desktop.warn({why});
        (bad == 0 ? m_from : m_to)->setFocus();
        // A refused build reports zero rows.
        return 0;
    }
    m_table = personnel_reports::build(m_ctx.db, m_kind, o);
    return int(m_table.rows.size());
}

void PersonnelReportScreen::clearRows()
{
    m_table.rows.clear();
}

ReportCell PersonnelReportScreen::cell(int row, int column) const
{
    ReportCell c;
    // The row index is not checked here. A column past the row's values gives an empty cell.
    const QVariantList &values = m_table.rows[size_t(row)];
    if (column >= values.size())
        return c;
    const QVariant &value = values.at(column);
    const QString text = cellText(value);
    // Text before the first newline becomes the main line and the rest goes to second. For
    // example, "A\nB" gives text "A" and second "B", while "A" alone gives an empty second.
    const qsizetype lineBreak = text.indexOf(QLatin1Char('\n'));
    c.text = lineBreak < 0 ? text : text.left(lineBreak);
    c.second = lineBreak < 0 ? QString() : text.mid(lineBreak + 1);
    // Double and int values are right-aligned. Every other type is left-aligned.
    c.right = value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Int;
    return c;
}

void PersonnelReportScreen::showColumns()
{
    std::vector<ReportColumn> columns;
    // Each table column's title and width are passed to the base screen as they are.
    for (const Column &c : m_table.columns)
        columns.push_back({c.title, c.width});
    setColumns(columns);
}

void PersonnelReportScreen::fillSheet(XlsxSheet &sheet) const
{
    // The Excel export writes the same Table the screen shows, into the template named by
    // templateName.
    personnel_reports::fillSheet(sheet, m_table);
}
