/*
 * The employee card dialog. It edits one kart row through text, date, combo and check fields, and
 * edits the rows hanging off it (contracts, children, patents, medical books and policies,
 * material values, attached files) through sub-dialogs and grids. run opens a CardScope savepoint
 * and prepare loads everything. Additions and edits of sub-records go through runRecord's own
 * savepoint, while deletions are written directly. okClicked's save writes the kart row, refreshes
 * it from the latest contract and commits. Giving the card up cancels the scope, and a new
 * employee's row is then removed.
 */
#include "personnel/employees/employee_card.h"

#include "common/action.h"
#include "common/dates.h"
#include "common/lazy_screen.h"
#include "common/list_grid.h"
#include "common/record_fields.h"
#include "common/screen_registry.h"
#include "common/session.h"
#include "common/sql_literals.h"
#include "common/text_case.h"
#include "common/win1251.h"
#include "personnel/employees/card_rules.h"
#include "personnel/employees/child_dialog.h"
#include "personnel/employees/contract_card.h"
#include "personnel/employees/country_list.h"
#include "personnel/employees/employee_records.h"
#include "personnel/employees/medical_dialog.h"
#include "personnel/employees/passport_dialog.h"
#include "personnel/employees/patent_dialog.h"
#include "personnel/values/card_issue_block.h"
#include "personnel/values/material_values.h"
#include "platform/db.h"
#include "platform/desktop.h"
#include "widgets/attached_files.h"
#include "widgets/grid_delegate.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The question reject asks before the card is closed without saving.
const QString kLeaveCard =
    QStringLiteral("Выйти без сохранения. Все изменения в карточке сотрудника будут утеряны.");

struct TextField
{
    // The kart column name, also used as the field's objectName and as its key in m_texts.
    const char *column;
    // Caps what the user can type; pickAddress also checks chosen addresses against it.
    int maxLength;
};

// The text columns the card edits, with the lengths their columns hold.
constexpr TextField kTextFields[] = {
    {"fam", 20},    {"im", 20},     {"ot", 20},       {"phone", 50},   {"phone2", 50},
    {"email", 100}, {"obraz", 200}, {"adres", 250},   {"adres2", 250}, {"inn", 20},
    {"npfr", 20},   {"strana", 60}, {"pricina", 200}, {"nprikaz", 30}, {"nprikaz2", 30},
};

// Each becomes a date field keyed by its column in m_dates; prepare and saveRow read and write
// them by that name.
constexpr const char *kDateFields[] = {"birthday", "datreg", "datuvoln", "dprikaz", "dprikaz2", "datstaj"};

// Levels 4 and 5 see the card read-only. Fields are disabled, record buttons hidden and
// double-clicks ignored, and both Ok and Отмена close without saving or asking.
bool readOnlyLevel(int level)
{
    return level == 4 || level == 5;
}

QString dateCell(const QSqlRecord &row, const char *column)
{
    return card_rules::dateText(fields::date(row, column));
}

// A contract date: blank on or before 01.01.2000.
QString contractDate(const QSqlRecord &row, const char *column)
{
    const QDate d = fields::date(row, column);
    // The date must be strictly after 01.01.2000, so that date itself also shows blank.
    return d.isValid() && d > QDate(2000, 1, 1) ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

// Draws the two-line contract grid, with DisplayRole as the upper line and SecondLineRole as the
// lower. Every cell is blue when tvyvod is 1 and dark green otherwise.
QVariant contractCell(const QSqlRecord &row, int column, int role)
{
    if (role == Qt::ForegroundRole)
        return row.value(QStringLiteral("tvyvod")).toInt() == 1 ? QColor(Qt::blue) : QColor(Qt::darkGreen);
    const bool second = role == GridDelegate::SecondLineRole;
    if (role != Qt::DisplayRole && !second)
        return {};
    const bool shown = row.value(QStringLiteral("tvyvod")).toInt() == 1;
    switch (column) {
    case 0:
        // Position on the upper line; on the lower, the contract number followed by [+] or [-] for
        // tvyvod.
        return second ? fields::text(row, "num") + (shown ? QStringLiteral(" [+]") : QStringLiteral(" [-]"))
                      : fields::text(row, "doljn");
    case 1:
        return contractDate(row, second ? "datend" : "dat");
    case 2:
        return second ? fields::text(row, "name2") + QLatin1Char('/') + fields::text(row, "name3")
                      : fields::text(row, "name1");
    // Upper line: tarif roubles per tarif2 hours. Lower line: tarif3 per norma4, left blank when
    // tarif3 is zero.
    case 3:
        if (!second)
            return fields::amount(row, "tarif").toString() + QStringLiteral("р./") +
                   fields::amount(row, "tarif2").toString() + QStringLiteral("ч.");
        if (fields::amount(row, "tarif3").isZero())
            return QString();
        return fields::amount(row, "tarif3").toString() + QStringLiteral("р./") +
               fields::amount(row, "norma4").toString() + QStringLiteral("ч.");
    case 4:
        // A closed contract shows [+] on the upper line only.
        return second || row.value(QStringLiteral("tclose")).toInt() != 1 ? QString() : QStringLiteral("[+]");
    // Column 5 and beyond: изм. for a row with ttype 1, осн. for anything else.
    default:
        return second ? QString()
                      : (row.value(QStringLiteral("ttype")).toInt() == 1 ? QStringLiteral("изм.")
                                                                         : QStringLiteral("осн."));
    }
}

QVariant childCell(const QSqlRecord &row, int column, int role)
{
    if (role != Qt::DisplayRole)
        return {};
    // Age is counted to today each time the cell is drawn; a blank birthday leaves the age blank
    // instead of counting from an invalid date.
    const QDate birthday = fields::date(row, "birthday");
    switch (column) {
    case 0:
        return card_rules::dateText(birthday);
    case 1:
        return fields::text(row, "name");
    default:
        return card_rules::isBlankDate(birthday)
                   ? QString()
                   : QString::number(CalculateAge(birthday, QDate::currentDate()));
    }
}

// Patents, books and policies: red while expired and not archived.
QVariant documentCell(const QSqlRecord &row, int column, int role)
{
    const bool archived = row.value(QStringLiteral("tclose")).toInt() == 1;
    if (role == Qt::ForegroundRole) {
        // Only a valid end date on or before today turns the row red, and an archived document
        // never does.
        const QDate end = fields::date(row, "datend");
        return !archived && end.isValid() && end <= QDate::currentDate() ? QVariant(QColor(Qt::red))
                                                                         : QVariant();
    }
    if (role != Qt::DisplayRole)
        return {};
    switch (column) {
    case 0:
        return dateCell(row, "dat");
    case 1:
        return fields::text(row, "ser") + QStringLiteral(" № ") + fields::text(row, "num");
    case 2:
        return dateCell(row, "datend");
    case 3:
        return archived ? QStringLiteral("архив") : QString();
    // Columns 4 to 7 follow the medical books' titles.
    case 4:
        return card_fields::groupedAmount(fields::amount(row, "summa"));
    case 5:
        return QString::number(row.value(QStringLiteral("proc")).toInt()) + QLatin1Char('%');
    case 6:
        return dateCell(row, "dkomis");
    default: {
        const int mes = row.value(QStringLiteral("mes")).toInt();
        // A month outside 1 to 12 shows blank.
        return mes >= 1 && mes <= 12 ? MonthName(mes).left(3) : QString();
    }
    }
}

} // namespace

// The sub-dialogs are created once and kept for the card's lifetime; each use reloads them before
// showing.
EmployeeCard::EmployeeCard(AppContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("TForm4"));
    setWindowTitle(QStringLiteral("Карточка Сотрудника"));
    m_contract = new ContractCard(ctx, this);
    m_child = new ChildDialog(ctx, this);
    m_patent = new PatentDialog(ctx, this);
    m_medical = new MedicalDialog(ctx, this);
    m_passport = new PassportDialog(ctx, this);
    m_countries = new CountryList(ctx, this);
    m_fileScreen = new AttachedFiles(ctx, this);
    setupFields();
    resize(1200, 900);
}

void EmployeeCard::registerIn(AppContext &ctx, QWidget *parent, std::function<QDate()> serviceDate)
{
    // The card is built on first use. Each open installs the service-date source first and then
    // runs the pick.
    registerLazily<EmployeeCard>(ctx, parent, QStringLiteral("kart"),
                                 [serviceDate](EmployeeCard &card, Pick &pick) {
                                     card.setServiceDateSource(serviceDate);
                                     card.run(pick);
                                 });
}

// Passed on to the sub-dialogs that show dialogs of their own. The child, medical, passport,
// country and file dialogs are shown through the card's m_run and need no copy.
void EmployeeCard::setDialogRunner(card_fields::DialogRunner runner)
{
    m_run = runner;
    m_contract->setDialogRunner(runner);
    m_patent->setDialogRunner(runner);
    m_values->setDialogRunner(runner);
}

QLineEdit *EmployeeCard::field(const QString &column) const
{
    // Null for a column not listed in kTextFields, so callers must use the listed names.
    return m_texts.value(column);
}

QDateEdit *EmployeeCard::dateField(const QString &column) const
{
    return m_dates.value(column);
}

void EmployeeCard::setupFields()
{
    // m_dataWidgets gathers what applyAccessLevel disables for the read-only levels.
    for (const TextField &f : kTextFields) {
        QLineEdit *edit = card_fields::textEdit(QString::fromLatin1(f.column), f.maxLength, this);
        m_texts.insert(QString::fromLatin1(f.column), edit);
        m_dataWidgets << edit;
    }
    for (const char *column : kDateFields) {
        QDateEdit *edit = card_fields::dateEdit(QString::fromLatin1(column), this);
        m_dates.insert(QString::fromLatin1(column), edit);
        m_dataWidgets << edit;
    }
    m_pol = new QComboBox(this);
    // Editable, so a value other than М or Ж can be loaded or typed, limited to one character;
    // save checks it with win1251::unfitMessage.
    m_pol->setEditable(true);
    m_pol->addItems({QStringLiteral("М"), QStringLiteral("Ж")});
    m_pol->lineEdit()->setMaxLength(1);
    m_tuvoln = new QComboBox(this);
    m_tuvoln->addItems({QStringLiteral("Сотрудник работает"), QStringLiteral("Сотрудник уволен")});
    m_kontur = new QCheckBox(QStringLiteral("КОНТУР"), this);
    m_vysluga = new QCheckBox(QStringLiteral("Выслуга лет используется"), this);
    m_ig = new QCheckBox(QStringLiteral("Иностранный гражданин"), this);
    m_note = new QPlainTextEdit(this);
    m_note->setObjectName(QStringLiteral("note"));
    m_note->setMaximumHeight(60);
    // Read-only: the passport is edited in PassportDialog, and showPassport rebuilds this line
    // from the database.
    m_passportText = card_fields::textEdit(QStringLiteral("passport"), 400, this);
    m_passportText->setReadOnly(true);
    // Also read-only; it changes only through resetPayrollLink.
    m_nls = card_fields::textEdit(QStringLiteral("nls"), 20, this);
    m_nls->setReadOnly(true);
    m_serviceLabel = new QLabel(this);
    m_serviceLabel->setObjectName(QStringLiteral("serviceLabel"));
    m_dataWidgets << m_pol << m_tuvoln << m_kontur << m_vysluga << m_ig;

    // Pairs a field with a ... button whose objectName is the field's plus Button. The button
    // joins m_dataWidgets, so the read-only levels disable it too.
    const auto withButton = [this](QWidget *edit, const QString &hint, const std::function<void()> &open) {
        auto *box = new QWidget(this);
        auto *row = new QHBoxLayout(box);
        row->setContentsMargins({});
        row->addWidget(edit, 1);
        QPushButton *b = card_fields::button(QStringLiteral("..."), hint, box);
        b->setObjectName(edit->objectName() + QStringLiteral("Button"));
        b->setMaximumWidth(30);
        connect(b, &QPushButton::clicked, this, open);
        row->addWidget(b);
        m_dataWidgets << b;
        return box;
    };
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    // Each logical column takes two grid columns, label then field, so col 2 lands in grid columns
    // 4 and 5; span widens the field.
    const auto put = [this, grid](int row, int col, const QString &label, QWidget *w, int span = 1) {
        grid->addWidget(new QLabel(label, this), row, col * 2);
        grid->addWidget(w, row, col * 2 + 1, 1, span);
    };
    put(0, 0, QStringLiteral("Фамилия"), field(QStringLiteral("fam")));
    put(0, 1, QStringLiteral("Имя"), field(QStringLiteral("im")));
    put(0, 2, QStringLiteral("Отчество"), field(QStringLiteral("ot")));
    put(1, 0, QStringLiteral("Дата рождения"), dateField(QStringLiteral("birthday")));
    put(1, 1, QStringLiteral("Пол"), m_pol);
    put(1, 2, QStringLiteral("Образование"), field(QStringLiteral("obraz")));
    put(2, 0, QStringLiteral("Телефон"), field(QStringLiteral("phone")));
    put(2, 1, QStringLiteral("Телефон2"), field(QStringLiteral("phone2")));
    put(2, 2, QStringLiteral("E-Mail"), field(QStringLiteral("email")));
    put(3, 0, QStringLiteral("Адрес регистрации"),
        withButton(field(QStringLiteral("adres")), QStringLiteral("Ввод адреса"),
                   [this] { pickAddress(field(QStringLiteral("adres"))); }),
        3);
    put(4, 0, QStringLiteral("Адрес фактический"),
        withButton(field(QStringLiteral("adres2")), QStringLiteral("Ввод адреса"),
                   [this] { pickAddress(field(QStringLiteral("adres2"))); }),
        3);
    put(3, 2, QStringLiteral("Срок регистрации"), dateField(QStringLiteral("datreg")));
    put(4, 2, QStringLiteral("Гражданство"),
        withButton(field(QStringLiteral("strana")), QStringLiteral("Выбрать страну"),
                   [this] { pickCountry(); }));
    put(5, 0, QStringLiteral("ИНН"), field(QStringLiteral("inn")));
    put(5, 1, QStringLiteral("СНИЛС"), field(QStringLiteral("npfr")));
    put(6, 0, QStringLiteral("Паспорт"),
        withButton(m_passportText, QStringLiteral("Паспортные данные"), [this] { editPassport(); }), 3);
    put(7, 0, QStringLiteral("Статус"), m_tuvoln);
    put(7, 1, QStringLiteral("Дата увольнения"), dateField(QStringLiteral("datuvoln")));
    put(7, 2, QStringLiteral("Причина увольнения"), field(QStringLiteral("pricina")));
    put(8, 0, QStringLiteral("Приказ"), field(QStringLiteral("nprikaz2")));
    put(8, 1, QStringLiteral("от"), dateField(QStringLiteral("dprikaz2")));
    put(9, 0, QStringLiteral("Приказ о приеме"), field(QStringLiteral("nprikaz")));
    put(9, 1, QStringLiteral("от"), dateField(QStringLiteral("dprikaz")));
    put(10, 0, QStringLiteral("Стаж в организации с"), dateField(QStringLiteral("datstaj")));
    grid->addWidget(m_serviceLabel, 10, 2, 1, 2);
    auto *flags = new QHBoxLayout;
    flags->addWidget(m_kontur);
    flags->addWidget(m_vysluga);
    flags->addWidget(m_ig);
    flags->addStretch();
    grid->addLayout(flags, 10, 4, 1, 2);
    put(11, 0, QStringLiteral("Характеристика сотрудника, примечания"), m_note, 5);
    auto *nlsBox = new QWidget(this);
    auto *nlsRow = new QHBoxLayout(nlsBox);
    nlsRow->setContentsMargins({});
    nlsRow->addWidget(m_nls);
    QPushButton *check =
        card_fields::button(QStringLiteral("Проверить"),
                            QStringLiteral("Проверить ФИО, д. рождения\nв базе сотрудников TEVO"), this);
    connect(check, &QPushButton::clicked, this, &EmployeeCard::checkPayrollLink);
    QPushButton *reset =
        card_fields::button(QStringLiteral("Сбросить"), QStringLiteral("Сбросить ID kart nls"), this);
    connect(reset, &QPushButton::clicked, this, &EmployeeCard::resetPayrollLink);
    m_payrollButtons << check << reset;
    nlsRow->addWidget(check);
    nlsRow->addWidget(reset);
    nlsRow->addStretch();
    put(8, 2, QStringLiteral("ID kart.nls="), nlsBox);
    // Only the field columns stretch; the label columns keep their width.
    for (int c : {1, 3, 5})
        grid->setColumnStretch(c, 1);

    // These handlers only warn: a wrong INN or SNILS does not stop the user from leaving the
    // field.
    connect(field(QStringLiteral("inn")), &QLineEdit::editingFinished, this, &EmployeeCard::innLeft);
    connect(field(QStringLiteral("npfr")), &QLineEdit::editingFinished, this, &EmployeeCard::snilsLeft);
    for (const char *column : {"fam", "im"}) {
        QLineEdit *edit = field(QString::fromLatin1(column));
        // Capitalises the name on leaving, as card_rules::capitalised does.
        connect(edit, &QLineEdit::editingFinished, this, [this, edit] { nameLeft(edit); });
    }
    connect(field(QStringLiteral("ot")), &QLineEdit::editingFinished, this, &EmployeeCard::patronymicLeft);
    // Leaving these fields tidies the surname as well, as the card always has.
    for (const char *column : {"pricina", "nprikaz", "nprikaz2"})
        connect(field(QString::fromLatin1(column)), &QLineEdit::editingFinished, this,
                [this] { nameLeft(field(QStringLiteral("fam"))); });

    // Its caption carries the file count, which showFileCount rewrites.
    m_files = card_fields::button(QStringLiteral("Файлы: [0]"), QString(), this);
    connect(m_files, &QPushButton::clicked, this, &EmployeeCard::openFiles);
    m_vacations = card_fields::button(QStringLiteral("Отпуска"), QString(), this);
    connect(m_vacations, &QPushButton::clicked, this, [this] {
        Pick pick;
        pick.screen = QStringLiteral("otpusk");
        pick.currentId = m_id;
        // The vacation screen receives the hiring date, plus the dismissal date only when the
        // status is dismissed.
        pick.hired = card_fields::date(dateField(QStringLiteral("datstaj")));
        if (m_tuvoln->currentIndex() == 1)
            pick.dismissed = card_fields::date(dateField(QStringLiteral("datuvoln")));
        m_ctx.screens.open(pick); // its work stays under the card's savepoint
    });
    auto *ok = card_fields::button(QStringLiteral("Ok !"), QString(), this);
    connect(ok, &QPushButton::clicked, this, &EmployeeCard::okClicked);
    m_cancel = card_fields::button(QStringLiteral("Отмена"), QString(), this);
    // Goes to the reject override, which asks before discarding.
    connect(m_cancel, &QPushButton::clicked, this, &EmployeeCard::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_vacations);
    buttons->addWidget(m_files);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(m_cancel);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(setupLists(), 1);
    layout->addLayout(buttons);
}

// Builds one tab per list, each with Add, Edit and Delete buttons and a grid, plus the
// material-values tab. specs, adds, edits and deletes are indexed by list, so their entries must
// stay in the order of the list indices that m_grids and loadList use.
QWidget *EmployeeCard::setupLists()
{
    m_tabs = new QTabWidget(this);
    const QStringList documentTitles{QStringLiteral("Выдан"), QStringLiteral("Серия, номер"),
                                     QStringLiteral("Оплачен до"), QStringLiteral("Статус")};
    const QStringList bookTitles{QStringLiteral("Выдана"),        QStringLiteral("Серия, номер"),
                                 QStringLiteral("Действует до"),  QStringLiteral("Статус"),
                                 QStringLiteral("Сумма по Акту"), QStringLiteral("% Возм."),
                                 QStringLiteral("Комиссия дата"), QStringLiteral("Месяц Акта")};
    // Policies share the patent titles, except the third column.
    QStringList policyTitles = documentTitles;
    policyTitles[2] = QStringLiteral("Действует до");
    struct ListSpec
    {
        QString title;
        QStringList titles;
        CellsModel::Cell cell;
        bool twoLines;
    };
    const ListSpec specs[ListCount] = {
        {QStringLiteral("Договоры"),
         {QStringLiteral("Должность, № дог."), QStringLiteral("Действует с даты по дату"),
          QStringLiteral("Работодатель"), QStringLiteral("Тариф, выслуга руб/час"), QStringLiteral("Закрыт"),
          QStringLiteral("Тип")},
         contractCell,
         true},
        {QStringLiteral("Дети"),
         {QStringLiteral("Д.рожд."), QStringLiteral("ФИО"), QStringLiteral("Возраст")},
         childCell,
         false},
        {QStringLiteral("Патент"), documentTitles, documentCell, false},
        {QStringLiteral("Медицинские книжки"), bookTitles, documentCell, false},
        {QStringLiteral("Медицинские полисы"), policyTitles, documentCell, false},
    };
    // The argument to addMedical and the other medical calls is the typemed value: 0 for books, 1
    // for policies.
    const std::function<void()> adds[ListCount] = {[this] { addContract(); }, [this] { addChild(); },
                                                   [this] { addPatent(); }, [this] { addMedical(0); },
                                                   [this] { addMedical(1); }};
    const std::function<void()> edits[ListCount] = {[this] { editContract(); }, [this] { editChild(); },
                                                    [this] { editPatent(); }, [this] { editMedical(0); },
                                                    [this] { editMedical(1); }};
    const std::function<void()> deletes[ListCount] = {
        [this] { deleteContract(); }, [this] { deleteChild(); }, [this] { deletePatent(); },
        [this] { deleteMedical(0); }, [this] { deleteMedical(1); }};
    for (int list = 0; list < ListCount; ++list) {
        auto *page = new QWidget(m_tabs);
        auto *row = new QHBoxLayout;
        const auto add = [this, page, row](const QString &text, const QString &hint,
                                           const std::function<void()> &slot) {
            QPushButton *b = card_fields::button(text, hint, page);
            connect(b, &QPushButton::clicked, this, slot);
            row->addWidget(b);
            // m_recordButtons gathers the buttons that applyAccessLevel hides for the read-only
            // levels.
            m_recordButtons << b;
            return b;
        };
        QPushButton *addButton =
            add(list == Contracts ? QStringLiteral("Добавить новый договор") : QStringLiteral("Добавить"),
                QStringLiteral("Добавить запись"), adds[list]);
        // Only the contracts tab gets the tariff-change button, so change stays null for the other
        // lists.
        QPushButton *change = nullptr;
        if (list == Contracts)
            change = add(QStringLiteral("Добавить изменение тарифа/оклада"),
                         QStringLiteral("Добавить изменение тарифа/оклада"), [this] { addTariffChange(); });
        QPushButton *editButton =
            add(QStringLiteral("Изменить"), QStringLiteral("Редактировать запись"), edits[list]);
        QPushButton *deleteButton =
            add(QStringLiteral("Удалить"), QStringLiteral("Удалить запись"), deletes[list]);
        // These four buttons are disabled at levels 2 and 3.
        if (list == Contracts)
            m_contractButtons = {addButton, change, editButton, deleteButton};
        row->addStretch();
        m_grids[list] = new ListGrid(new CellsModel(specs[list].titles, specs[list].cell, this), page,
                                     specs[list].twoLines);
        m_grids[list]->setObjectName(specs[list].title);
        const std::function<void()> edit = edits[list];
        // A double-click runs the same edit as the Изменить button, unless the level is read-only.
        connect(m_grids[list], &QTableView::doubleClicked, this, [this, edit] {
            if (!readOnlyLevel(m_ctx.session.AccessLevel))
                edit();
        });
        auto *layout = new QVBoxLayout(page);
        layout->addLayout(row);
        layout->addWidget(m_grids[list]);
        m_tabs->addTab(page, specs[list].title);
    }
    m_grids[Contracts]->setColumnWidth(0, 220);
    m_grids[Contracts]->setColumnWidth(1, 180);
    m_grids[Contracts]->setColumnWidth(2, 300);
    m_grids[Contracts]->setColumnWidth(3, 190);
    m_grids[Children]->setColumnWidth(1, 360);
    // Material values: their issues are the card's work like the lists above.
    m_values = new CardIssueBlock(m_ctx, m_tabs);
    // The person line is built from the fields when it is asked for, so unsaved edits to the name
    // and birth date already show.
    m_values->setPersonSource([this] {
        return material_values::personLine(
            field(QStringLiteral("fam"))->text(), field(QStringLiteral("im"))->text(),
            field(QStringLiteral("ot"))->text(), card_fields::date(dateField(QStringLiteral("birthday"))));
    });
    m_tabs->addTab(m_values, QStringLiteral("Материальные ценности"));
    return m_tabs;
}

// Returns true only when Ok saved the card.
bool EmployeeCard::run(Id id)
{
    m_saved = false;
    const bool isNew = id == 0;
    // With nothing of the user's own pending, the card starts from what other desks have committed.
    if (!runAction(m_ctx.db, m_ctx.desktop, [] {}))
        return false;
    {
        // Everything written while the card is open, new sub-records included, stays inside this
        // scope until the card is saved or given up.
        CardScope scope(m_ctx.db);
        // id is captured by reference, so the new row's id reaches the clean-up below. The card is
        // shown only when the insert and prepare succeeded.
        if (runAction(m_ctx.db, m_ctx.desktop, [this, &id, isNew] {
                if (isNew) {
                    id = m_ctx.db.newId(QStringLiteral("kart"));
                    m_ctx.db.exec(QStringLiteral("insert into kart (id,nday) values (") + sqlId(id) +
                                  QStringLiteral(",28)"));
                }
                prepare(id);
            }))
            m_run(*this);
        // Kept after a save; otherwise cancelled, which undoes everything pending since the scope
        // opened.
        if (m_saved)
            scope.keep();
        else
            scope.cancel();
    }
    // A file attached to a new employee commits the row with it; giving the card up removes them again.
    if (isNew && !m_saved && id > 0)
        runAction(m_ctx.db, m_ctx.desktop, [this, id] {
            // The row may already be gone, because cancelling the scope undid an uncommitted
            // insert; then there is nothing to remove.
            if (!m_ctx.db.exists(QStringLiteral("select first 1 1 from kart where id=") + sqlId(id)))
                return;
            employee_records::discardEmployee(m_ctx.db, id);
            m_ctx.db.commit();
        });
    return m_saved;
}

void EmployeeCard::run(Pick &pick)
{
    // A currentId of 0 opens a new employee. On success pick.id carries m_id, which for a new
    // employee is the id newId assigned.
    pick.chosen = run(pick.currentId);
    if (pick.chosen)
        pick.id = m_id;
}

void EmployeeCard::prepare(Id id)
{
    m_id = id;
    const QSqlRecord row =
        m_ctx.db.query(QStringLiteral("select * from kart where id=") + sqlId(id)).value(0);
    // The keys double as column names and are converted back to Latin-1 for the lookup.
    for (auto it = m_texts.cbegin(); it != m_texts.cend(); ++it)
        it.value()->setText(fields::text(row, it.key().toLatin1().constData()));
    for (auto it = m_dates.cbegin(); it != m_dates.cend(); ++it)
        card_fields::setDate(it.value(), fields::date(row, it.key().toLatin1().constData()));
    m_pol->setCurrentText(fields::text(row, "pol"));
    m_tuvoln->setCurrentIndex(row.value(QStringLiteral("tuvoln")).toInt() == 1 ? 1 : 0);
    // The flags are set before loadContracts, which reads m_vysluga and may offer to set it.
    m_kontur->setChecked(row.value(QStringLiteral("kontur")).toInt() == 1);
    m_vysluga->setChecked(row.value(QStringLiteral("vysluga")).toInt() == 1);
    m_ig->setChecked(row.value(QStringLiteral("ig")).toInt() == 1);
    m_note->setPlainText(fields::text(row, "note"));
    m_nls->setText(QString::number(fields::id(row, "nls")));
    // An empty citizenship gets 643 before showCountry expands it to code and name.
    if (field(QStringLiteral("strana"))->text().isEmpty())
        field(QStringLiteral("strana"))->setText(QStringLiteral("643"));
    // The loaded name, joined in upperSearch form with single spaces, and the loaded birthday are
    // kept beside the fields.
    m_loadedFio = upperSearch(fields::text(row, "fam")) + QLatin1Char(' ') +
                  upperSearch(fields::text(row, "im")) + QLatin1Char(' ') +
                  upperSearch(fields::text(row, "ot"));
    m_loadedBirthday = fields::date(row, "birthday");
    showCountry();
    showPassport();
    // loadContracts also overwrites datstaj with the hiring date derived from the contracts, so
    // the stored value is replaced before the user sees it.
    loadContracts(0);
    for (int list = Children; list < ListCount; ++list)
        loadList(list, 0);
    m_values->load(id);
    showFileCount();
    // Applied after loading, on every run, so the card follows the session's current level.
    applyAccessLevel();
    m_vacations->setEnabled(m_ctx.screens.has(QStringLiteral("otpusk")));
    m_tabs->setCurrentIndex(Contracts);
    setResult(Rejected);
    field(QStringLiteral("fam"))->setFocus();
}

void EmployeeCard::applyAccessLevel()
{
    const int level = m_ctx.session.AccessLevel;
    const bool readOnly = readOnlyLevel(level);
    for (QWidget *w : std::as_const(m_dataWidgets))
        w->setEnabled(!readOnly);
    // m_cancel is hidden and disabled together with the record and payroll buttons for the
    // read-only levels.
    for (QPushButton *b : m_recordButtons + m_payrollButtons + QList<QPushButton *>{m_cancel}) {
        b->setVisible(!readOnly);
        b->setEnabled(!readOnly);
    }
    // Levels 2 and 3 keep everything else enabled but cannot add, change or delete contracts;
    // canChange applies the same rule inside the handlers.
    if (level == 2 || level == 3) {
        for (QPushButton *b : std::as_const(m_contractButtons))
            b->setEnabled(false);
    }
}

bool EmployeeCard::canChange(int list) const
{
    if (readOnlyLevel(m_ctx.session.AccessLevel))
        return false;
    const int level = m_ctx.session.AccessLevel;
    // Contracts are refused at levels 2 and 3; every other list is open to any level that is not
    // read-only.
    return list != Contracts || (level != 2 && level != 3);
}

void EmployeeCard::loadContracts(Id keep)
{
    // Inner-joined to pod, tt and org, so a contract whose division chain is incomplete is not
    // listed. Rows run from the newest start date, with ties broken by the newest id.
    m_grids[Contracts]->setRows(
        m_ctx.db.query(
            QStringLiteral("select d.*, o.name as name1, t.name as name2, p.name as name3, p.id as didpod "
                           "from dog d, org o, tt t, pod p where o.id=t.idorg and t.id=p.idtt and "
                           "p.id=d.idpod and d.idkart=") +
            sqlId(m_id) + QStringLiteral(" order by d.dat desc, d.id desc")),
        keep);
    // datstaj always follows the contracts: the field gets the hiring date that employee_records
    // derives. The label is measured to m_serviceDate(), which setServiceDateSource must have set
    // before the first load.
    const QDate hired = employee_records::hiringDate(m_ctx.db, m_id, QDate::currentDate());
    card_fields::setDate(dateField(QStringLiteral("datstaj")), hired);
    m_serviceLabel->setText(card_rules::serviceLabel(hired, m_serviceDate()));
    // Offered on every contract reload while the flag is unchecked and a qualifying contract
    // exists; declining leaves the flag off, and the question returns at the next reload.
    if (!m_vysluga->isChecked() && employee_records::hasLongServiceContract(m_ctx.db, m_id) &&
        m_ctx.desktop.ask(
            {QStringLiteral("На оновании списка Договоров выставить флаг  ВЫСЛУГА ЛЕТ ИСПОЛЬЗУЕТСЯ")}))
        m_vysluga->setChecked(true);
}

void EmployeeCard::loadList(int list, Id keep)
{
    const QString kart = sqlId(m_id);
    QString sql;
    switch (list) {
    case Contracts:
        loadContracts(keep);
        return;
    case Children:
        sql = QStringLiteral("select * from deti where idkart=") + kart + QStringLiteral(" order by id");
        break;
    case Patents:
        sql = QStringLiteral("select * from patent where idkart=") + kart +
              QStringLiteral(" order by tclose,dat,id");
        break;
    // Books are every med row whose typemed is not 1; policies are those with typemed 1.
    case Books:
        sql = QStringLiteral("select * from med where typemed<>1 and idkart=") + kart +
              QStringLiteral(" order by tclose,dat,id");
        break;
    default:
        sql = QStringLiteral("select * from med where typemed=1 and idkart=") + kart +
              QStringLiteral(" order by tclose,dat,id");
        break;
    }
    // keep names the row to select after the reload; it is 0 when none is wanted.
    m_grids[list]->setRows(m_ctx.db.query(sql), keep);
}

void EmployeeCard::showCountry()
{
    QLineEdit *edit = field(QStringLiteral("strana"));
    // The code is taken from the first three characters, so an already expanded "643   name" still
    // yields 643. The text is replaced only when exactly one country has that code; otherwise it
    // stays as typed.
    const QString code = edit->text().left(3).trimmed();
    const DbRows rows = m_ctx.db.query(QStringLiteral("select name from strana where kod=") + sqlText(code));
    if (rows.size() == 1)
        edit->setText(code + QStringLiteral("   ") + fields::text(rows.first(), "name"));
}

void EmployeeCard::showPassport()
{
    // Reread from the database because the passport columns are not among the card's fields;
    // PassportDialog edits them.
    const QSqlRecord row =
        m_ctx.db.query(QStringLiteral("select * from kart where id=") + sqlId(m_id)).value(0);
    m_passportText->setText(card_rules::passportSummary(
        fields::text(row, "koddoc"), fields::text(row, "ser1"), fields::text(row, "pass"),
        fields::date(row, "datvyd"), fields::text(row, "vydan")));
}

void EmployeeCard::showFileCount()
{
    const int count =
        m_ctx.db.scalar(QStringLiteral("select count(*) from filearchiv where idkart=") + sqlId(m_id))
            .toInt();
    // The count covers every filearchiv row with this idkart, committed or pending in this
    // session.
    m_files->setText(QStringLiteral("Файлы: [%1]").arg(count));
}

void EmployeeCard::nameLeft(QLineEdit *edit)
{
    edit->setText(card_rules::capitalised(edit->text()));
}

void EmployeeCard::patronymicLeft()
{
    QLineEdit *ot = field(QStringLiteral("ot"));
    nameLeft(ot);
    // The sex field is upper-cased first, so a typed "ж" compares equal to the derived "Ж".
    m_pol->setCurrentText(upperWin1251(m_pol->currentText()));
    const QString derived = card_rules::sexFromPatronymic(ot->text());
    if (derived.isEmpty())
        return;
    const QString current = m_pol->currentText().trimmed();
    // An empty sex is filled in silently; a differing one is changed only after the user agrees.
    if (current.isEmpty()) {
        m_pol->setCurrentText(derived);
        return;
    }
    if (current != derived &&
        m_ctx.desktop.ask({QStringLiteral("Пол ") + current,
                           field(QStringLiteral("fam"))->text() + QLatin1Char(' ') +
                               field(QStringLiteral("im"))->text() + QLatin1Char(' ') + ot->text(),
                           QStringLiteral("Исправить на ") + derived}))
        m_pol->setCurrentText(derived);
}

void EmployeeCard::innLeft()
{
    const QString inn = field(QStringLiteral("inn"))->text().trimmed();
    if (!inn.isEmpty() && !card_rules::CheckINN(inn))
        m_ctx.desktop.warn({QStringLiteral("Неверный ИНН")});
}

void EmployeeCard::snilsLeft()
{
    const QString snils = field(QStringLiteral("npfr"))->text().trimmed();
    if (!snils.isEmpty()) {
        // Every result other than Valid is shown here, but save blocks only NotElevenDigits.
        const QString message = card_rules::snilsMessage(card_rules::NStrPFR(snils));
        if (!message.isEmpty())
            m_ctx.desktop.warn({message});
    }
}

void EmployeeCard::pickAddress(QLineEdit *edit)
{
    QLineEdit *adres = field(QStringLiteral("adres"));
    // For any address field other than the registration one: when it is empty and the registration
    // address is not, the user may copy that address instead of opening the address screen.
    if (edit != adres && !adres->text().trimmed().isEmpty() && edit->text().trimmed().isEmpty() &&
        m_ctx.desktop.ask({QStringLiteral("Адрес фактический совпадает с адресом регистрации ?")})) {
        edit->setText(adres->text());
        return;
    }
    if (!m_ctx.screens.has(QStringLiteral("kladr_vvod")))
        return;
    Pick pick;
    pick.screen = QStringLiteral("kladr_vvod");
    pick.name = edit->text();
    m_ctx.screens.open(pick);
    if (!pick.chosen)
        return;
    // An address longer than the field's limit, 250 for both address columns, is shown in the
    // warning and not stored.
    if (pick.name.size() > edit->maxLength()) {
        m_ctx.desktop.warn(
            {QStringLiteral("Адрес длиннее %1 знаков, он не сохранен:").arg(edit->maxLength()), pick.name});
        return;
    }
    edit->setText(pick.name);
}

void EmployeeCard::pickCountry()
{
    QLineEdit *edit = field(QStringLiteral("strana"));
    // A non-numeric code converts to 0, and CountryList then looks for 000.
    if (!runAction(m_ctx.db, m_ctx.desktop,
                   [this, edit] { m_countries->prepare(edit->text().left(3).trimmed().toInt()); }))
        return;
    // A cancelled dialog or an empty answer leaves the field as it was.
    if (m_run(*m_countries) != QDialog::Accepted || m_countries->chosenCode().isEmpty())
        return;
    edit->setText(m_countries->chosenCode());
    runAction(m_ctx.db, m_ctx.desktop, [this] { showCountry(); });
}

void EmployeeCard::editPassport()
{
    // The dialog's writes stay pending only when it was accepted. The summary is rebuilt either
    // way, from what the database holds afterwards.
    card_fields::runRecord(
        m_ctx.db, m_ctx.desktop, [this] { m_passport->load(m_id); },
        [this] { return m_run(*m_passport) == QDialog::Accepted; });
    runAction(m_ctx.db, m_ctx.desktop, [this] { showPassport(); });
}

void EmployeeCard::openFiles()
{
    // Owner kind 1 with the employee id; the button's count is refreshed afterwards, whatever
    // happened in the file screen.
    m_fileScreen->setOwner(1, m_id);
    m_run(*m_fileScreen);
    runAction(m_ctx.db, m_ctx.desktop, [this] { showFileCount(); });
}

void EmployeeCard::resetPayrollLink()
{
    if (!m_ctx.desktop.askDestructive({QStringLiteral("Сбросить значение ID kart nls ?")}))
        return;
    runAction(m_ctx.db, m_ctx.desktop, [this] {
        // Written at once, under the card's scope, so giving the card up undoes it.
        m_ctx.db.exec(QStringLiteral("update kart set nls=0 where id=") + sqlId(m_id));
        m_nls->setText(QStringLiteral("0"));
    });
}

// The payroll program's employee table is not reachable from this desk.
void EmployeeCard::checkPayrollLink()
{
    m_ctx.desktop.warn({QStringLiteral("Ошибка синхронизации с основной базой Картотека сотрудников")});
}

// prepare runs inside card_fields::runRecord and returns the id of the row the dialog edits; that
// id selects the row when the list reloads. The list is reloaded whether or not the dialog was
// accepted, so an undone insert disappears again. If prepare failed, id stays 0.
void EmployeeCard::runRecord(int list, const std::function<Id()> &prepare, QDialog &dialog)
{
    Id id = 0;
    card_fields::runRecord(
        m_ctx.db, m_ctx.desktop, [&id, &prepare] { id = prepare(); },
        [this, &dialog] { return m_run(dialog) == QDialog::Accepted; });
    runAction(m_ctx.db, m_ctx.desktop, [this, list, &id] { loadList(list, id); });
}

void EmployeeCard::addContract()
{
    // The division is chosen before anything is inserted; with no vyborPod screen or no choice, no
    // row is created.
    if (!canChange(Contracts) || !m_ctx.screens.has(QStringLiteral("vyborPod")))
        return;
    Pick pick;
    pick.screen = QStringLiteral("vyborPod");
    m_ctx.screens.open(pick);
    if (!pick.chosen || pick.id <= 0)
        return;
    const Id division = pick.id;
    runRecord(
        Contracts,
        [this, division] {
            const Id id = m_ctx.db.newId(QStringLiteral("dog"));
            // A new contract starts with tvyvod 1, and ContractCard fills in the rest.
            m_ctx.db.exec(QStringLiteral("insert into dog (id,idkart,idpod,tvyvod) values (") + sqlId(id) +
                          QLatin1Char(',') + sqlId(m_id) + QLatin1Char(',') + sqlId(division) +
                          QStringLiteral(",1)"));
            m_contract->load(id);
            return id;
        },
        *m_contract);
}

void EmployeeCard::addTariffChange()
{
    ListGrid *grid = m_grids[Contracts];
    if (!canChange(Contracts) || grid->rowCount() == 0)
        return;
    // The current row is copied before the insert. The new change row inherits its division
    // (didpod from the join), number and position, and is marked ttype 1.
    const QSqlRecord current = grid->currentRecord();
    runRecord(
        Contracts,
        [this, current] {
            const Id id = m_ctx.db.newId(QStringLiteral("dog"));
            m_ctx.db.exec(QStringLiteral("insert into dog (id,idkart,idpod,tvyvod,ttype) values (") +
                          sqlId(id) + QLatin1Char(',') + sqlId(m_id) + QLatin1Char(',') +
                          sqlId(fields::id(current, "didpod")) + QStringLiteral(",1,1)"));
            m_ctx.db.exec(QStringLiteral("update dog set num=") + sqlText(fields::text(current, "num")) +
                          QStringLiteral(",doljn=") + sqlText(fields::text(current, "doljn")) +
                          QStringLiteral(" where id=") + sqlId(id));
            m_contract->load(id);
            return id;
        },
        *m_contract);
}

void EmployeeCard::editContract()
{
    if (!canChange(Contracts) || m_grids[Contracts]->rowCount() == 0)
        return;
    // The edited contract's id is passed back, so the reload reselects it.
    const Id id = m_grids[Contracts]->currentId();
    runRecord(
        Contracts,
        [this, id] {
            m_contract->load(id);
            return id;
        },
        *m_contract);
}

void EmployeeCard::deleteContract()
{
    if (!canChange(Contracts) || m_grids[Contracts]->rowCount() == 0)
        return;
    const Id id = m_grids[Contracts]->currentId();
    if (!m_ctx.desktop.askDestructive({QStringLiteral("Удалить запись ?")}))
        return;
    runAction(m_ctx.db, m_ctx.desktop, [this, id] {
        m_ctx.db.exec(QStringLiteral("delete from dog where id=") + sqlId(id));
        // loadContracts also recomputes datstaj and the service label from the remaining
        // contracts.
        loadContracts(0);
    });
}

void EmployeeCard::addChild()
{
    if (!canChange(Children))
        return;
    runRecord(
        Children,
        [this] {
            const Id id = m_ctx.db.newId(QStringLiteral("deti"));
            m_ctx.db.exec(QStringLiteral("insert into deti (id,idkart) values (") + sqlId(id) +
                          QLatin1Char(',') + sqlId(m_id) + QLatin1Char(')'));
            m_child->load(id);
            return id;
        },
        *m_child);
}

void EmployeeCard::editChild()
{
    if (!canChange(Children) || m_grids[Children]->rowCount() == 0)
        return;
    const Id id = m_grids[Children]->currentId();
    runRecord(
        Children,
        [this, id] {
            m_child->load(id);
            return id;
        },
        *m_child);
}

void EmployeeCard::deleteChild()
{
    if (!canChange(Children) || m_grids[Children]->rowCount() == 0)
        return;
    const Id id = m_grids[Children]->currentId();
    if (!m_ctx.desktop.askDestructive({QStringLiteral("Удалить запись ?")}))
        return;
    runAction(m_ctx.db, m_ctx.desktop, [this, id] {
        m_ctx.db.exec(QStringLiteral("delete from deti where id=") + sqlId(id));
        loadList(Children, 0);
    });
}

void EmployeeCard::addPatent()
{
    if (!canChange(Patents))
        return;
    runRecord(
        Patents,
        [this] {
            const Id id = m_ctx.db.newId(QStringLiteral("patent"));
            m_ctx.db.exec(QStringLiteral("insert into patent (id,idkart) values (") + sqlId(id) +
                          QLatin1Char(',') + sqlId(m_id) + QLatin1Char(')'));
            m_patent->load(id);
            return id;
        },
        *m_patent);
}

void EmployeeCard::editPatent()
{
    if (m_grids[Patents]->rowCount() == 0)
        return;
    const Id id = m_grids[Patents]->currentId();
    runRecord(
        Patents,
        [this, id] {
            m_patent->load(id);
            return id;
        },
        *m_patent);
}

void EmployeeCard::deletePatent()
{
    if (!canChange(Patents) || m_grids[Patents]->rowCount() == 0)
        return;
    const Id id = m_grids[Patents]->currentId();
    if (!m_ctx.desktop.askDestructive({QStringLiteral("Удалить запись ?")}))
        return;
    runAction(m_ctx.db, m_ctx.desktop, [this, id] {
        m_ctx.db.exec(QStringLiteral("delete from patent where id=") + sqlId(id));
        loadList(Patents, 0);
    });
}

void EmployeeCard::addMedical(int typemed)
{
    // typemed 1 is a policy and any other value a book, matching loadList's split.
    const int list = typemed == 1 ? Policies : Books;
    if (!canChange(list))
        return;
    runRecord(
        list,
        [this, typemed] {
            const Id id = m_ctx.db.newId(QStringLiteral("med"));
            m_ctx.db.exec(QStringLiteral("insert into med (id,idkart,typemed) values (") + sqlId(id) +
                          QLatin1Char(',') + sqlId(m_id) + QLatin1Char(',') + QString::number(typemed) +
                          QLatin1Char(')'));
            m_medical->load(id);
            return id;
        },
        *m_medical);
}

void EmployeeCard::editMedical(int typemed)
{
    const int list = typemed == 1 ? Policies : Books;
    if (m_grids[list]->rowCount() == 0)
        return;
    const Id id = m_grids[list]->currentId();
    runRecord(
        list,
        [this, id] {
            m_medical->load(id);
            return id;
        },
        *m_medical);
}

void EmployeeCard::deleteMedical(int typemed)
{
    const int list = typemed == 1 ? Policies : Books;
    if (!canChange(list) || m_grids[list]->rowCount() == 0)
        return;
    const Id id = m_grids[list]->currentId();
    if (!m_ctx.desktop.askDestructive({QStringLiteral("Удалить запись ?")}))
        return;
    runAction(m_ctx.db, m_ctx.desktop, [this, id, list] {
        m_ctx.db.exec(QStringLiteral("delete from med where id=") + sqlId(id));
        loadList(list, 0);
    });
}

void EmployeeCard::okClicked()
{
    // The read-only levels close the card as rejected, so run reports that nothing was saved.
    if (readOnlyLevel(m_ctx.session.AccessLevel)) {
        done(Rejected);
        return;
    }
    if (save()) {
        // m_saved is what run uses to decide between keeping and cancelling the scope.
        m_saved = true;
        done(Accepted);
    }
}

bool EmployeeCard::save()
{
    // Checks run in order and stop at the first failure, leaving the focus where that check puts
    // it; only then is anything written.
    QLineEdit *npfr = field(QStringLiteral("npfr"));
    if (!npfr->text().trimmed().isEmpty() &&
        card_rules::NStrPFR(npfr->text()) == card_rules::Snils::NotElevenDigits) {
        m_ctx.desktop.warn({card_rules::snilsMessage(card_rules::Snils::NotElevenDigits)});
        npfr->setFocus();
        return false;
    }
    // A dismissal date is required only when the status says dismissed.
    if (m_tuvoln->currentIndex() == 1 && !card_fields::requireDate(dateField(QStringLiteral("datuvoln"))))
        return false;
    if (!card_fields::requireDate(dateField(QStringLiteral("birthday"))) ||
        !card_fields::requireDate(dateField(QStringLiteral("datstaj"))))
        return false;
    // Checked field by field, so the first text that cannot be stored is the one named and
    // focused.
    for (QLineEdit *edit : std::as_const(m_texts)) {
        if (!card_fields::fitWin1251(m_ctx.desktop, {edit}))
            return false;
    }
    const QString noteMessage = win1251::unfitMessage(m_note->toPlainText());
    const QString polMessage = win1251::unfitMessage(m_pol->currentText());
    if (!noteMessage.isEmpty() || !polMessage.isEmpty()) {
        // When both fail, the note's message is the one shown.
        m_ctx.desktop.warn({noteMessage.isEmpty() ? polMessage : noteMessage});
        return false;
    }
    if (m_note->toPlainText().size() > 2000) {
        m_ctx.desktop.warn({QStringLiteral("Характеристика длиннее 2000 знаков")});
        m_note->setFocus();
        return false;
    }
    return runAction(m_ctx.db, m_ctx.desktop, [this] {
        // Writes the row, refreshes it from the latest contract, then commits all of the card's
        // pending work in one action.
        saveRow();
        employee_records::refreshFromLatestContract(m_ctx.db, m_id);
        m_ctx.db.commit();
    });
}

void EmployeeCard::saveRow()
{
    const auto text = [this](const char *column) {
        return QLatin1Char(',') + QLatin1String(column) + QLatin1Char('=') +
               sqlText(field(QString::fromLatin1(column))->text());
    };
    const auto date = [this](const char *column) {
        return QLatin1Char(',') + QLatin1String(column) + QLatin1Char('=') +
               sqlDate(card_fields::date(dateField(QString::fromLatin1(column))));
    };
    const auto flag = [](const char *column, bool on) {
        return QLatin1Char(',') + QLatin1String(column) + QLatin1Char('=') + QString::number(on ? 1 : 0);
    };
    // fio2 holds the name in upperSearch form, built the same way as m_loadedFio in prepare.
    const QString fio2 = upperSearch(field(QStringLiteral("fam"))->text()) + QLatin1Char(' ') +
                         upperSearch(field(QStringLiteral("im"))->text()) + QLatin1Char(' ') +
                         upperSearch(field(QStringLiteral("ot"))->text());
    // Writes every edited column except the read-only passport and nls ones, which their own
    // actions write.
    QString sql = QStringLiteral("update kart set fam=") + sqlText(field(QStringLiteral("fam"))->text());
    sql += text("im") + text("ot") + QStringLiteral(",fio2=") + sqlText(fio2);
    sql += date("birthday") + date("datstaj") + date("datuvoln") + date("datreg");
    sql += text("phone") + text("phone2") + text("email") + QStringLiteral(",pol=") +
           sqlText(m_pol->currentText());
    sql += text("obraz") + text("adres") + text("adres2") + text("strana") + text("inn") + text("npfr");
    sql += QStringLiteral(",tuvoln=") + QString::number(m_tuvoln->currentIndex()) + text("pricina");
    sql += QStringLiteral(",note=") + sqlText(m_note->toPlainText());
    sql += flag("kontur", m_kontur->isChecked()) + flag("vysluga", m_vysluga->isChecked()) +
           flag("ig", m_ig->isChecked());
    sql += date("dprikaz2") + date("dprikaz") + text("nprikaz") + text("nprikaz2");
    m_ctx.db.exec(sql + QStringLiteral(" where id=") + sqlId(m_id));
}

void EmployeeCard::reject()
{
    // The read-only levels close without asking; otherwise the card closes only after the user
    // confirms losing the changes.
    if (readOnlyLevel(m_ctx.session.AccessLevel) || m_ctx.desktop.askDestructive({kLeaveCard}))
        done(Rejected);
}
