/*
 * Edits one timesheet row in a modal dialog. The dialog has a header, four rate edits, a 31-day
 * grid of code and hours boxes split into two blocks, and totals. open() loads the Card, fills the
 * widgets, checks the tariff against the valid contract, locks the fields for read-only access,
 * and runs the dialog. collect() parses the widgets into a copy of the card and replaces m_card
 * only when every field is valid. recompute() then runs compute() and refreshes the codes and
 * totals. Ok saves and commits, and open() returns whether that happened.
 */
#include "personnel/timesheet/timesheet_card.h"

#include "common/action.h"
#include "common/dates.h"
#include "common/session.h"
#include "common/win1251.h"
#include "personnel/timesheet/contract_list_dialog.h"
#include "platform/db.h"
#include "platform/desktop.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace timesheet;

namespace {

// The order must follow the DayRow indexes, because dayBlock uses the same r both to pick a title
// and to compare against Kod and Kod2.
const char *const kRowTitles[] = {"Код", "Час", "Код2", "Час2"};

// Each rate edit gets its own object name and a right-aligned, width-capped box.
QLineEdit *moneyEdit(const char *name, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setAlignment(Qt::AlignRight);
    edit->setMaximumWidth(110);
    return edit;
}

QLabel *valueLabel(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setStyleSheet(QStringLiteral("font-weight: bold;"));
    return label;
}

} // namespace

TimesheetCard::TimesheetCard(AppContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("TForm19"));
    setWindowTitle(QStringLiteral("Табель"));
    // open() runs the dialog through this runner; replacing m_runDialog avoids the modal exec().
    m_runDialog = [](TimesheetCard &card) { card.exec(); };
    setupFields();
}

void TimesheetCard::setupFields()
{
    auto *layout = new QVBoxLayout(this);
    auto *head = new QFormLayout;
    m_fio = valueLabel(this);
    m_place = valueLabel(this);
    m_period = valueLabel(this);
    m_service = new QLabel(this);
    m_doljn = new QLineEdit(this);
    m_doljn->setObjectName(QStringLiteral("JvEdit4"));
    m_doljn->setMaxLength(100);
    head->addRow(QStringLiteral("ФИО"), m_fio);
    head->addRow(QStringLiteral("Подразделение"), m_place);
    head->addRow(QStringLiteral("Период"), m_period);
    head->addRow(QStringLiteral("Должность"), m_doljn);
    head->addRow(QStringLiteral("Стаж в организации"), m_service);
    layout->addLayout(head);

    auto *rates = new QGridLayout;
    m_tarif = moneyEdit("JvCalcEdit9", this);
    m_tarif2 = moneyEdit("JvCalcEdit4", this);
    m_tarif3 = moneyEdit("JvCalcEdit5", this);
    m_norma4 = moneyEdit("JvCalcEdit6", this);
    rates->addWidget(new QLabel(QStringLiteral("Тариф, руб"), this), 0, 0);
    rates->addWidget(m_tarif, 0, 1);
    rates->addWidget(new QLabel(QStringLiteral("за кол-во часов"), this), 0, 2);
    rates->addWidget(m_tarif2, 0, 3);
    rates->addWidget(new QLabel(QStringLiteral("Выслуга, руб"), this), 1, 0);
    rates->addWidget(m_tarif3, 1, 1);
    rates->addWidget(new QLabel(QStringLiteral("за кол-во часов"), this), 1, 2);
    rates->addWidget(m_norma4, 1, 3);
    auto *tariffButton = new QPushButton(QStringLiteral("Тариф"), this);
    tariffButton->setToolTip(QStringLiteral("Проверить тариф в карточке договоров"));
    auto *contractsButton = new QPushButton(QStringLiteral("Договор"), this);
    contractsButton->setToolTip(QStringLiteral("Вывести список договоров из карточки Сотрудника"));
    rates->addWidget(tariffButton, 0, 4);
    rates->addWidget(contractsButton, 1, 4);
    m_dayotr = valueLabel(this);
    m_itogo = valueLabel(this);
    m_dayotr1 = valueLabel(this);
    m_casotr1 = valueLabel(this);
    m_summa = valueLabel(this);
    m_summa2 = valueLabel(this);
    rates->addWidget(new QLabel(QStringLiteral("Всего отработано, дн."), this), 0, 5);
    rates->addWidget(m_dayotr, 0, 6);
    rates->addWidget(m_itogo, 0, 7);
    rates->addWidget(new QLabel(QStringLiteral("в т.ч. за 1-15 число, дн."), this), 1, 5);
    rates->addWidget(m_dayotr1, 1, 6);
    rates->addWidget(m_casotr1, 1, 7);
    rates->addWidget(new QLabel(QStringLiteral("Итого начислено"), this), 0, 8);
    rates->addWidget(m_summa, 0, 9);
    rates->addWidget(new QLabel(QStringLiteral("Итого выслуга"), this), 1, 8);
    rates->addWidget(m_summa2, 1, 9);
    rates->setColumnStretch(10, 1);
    layout->addLayout(rates);

    // Days 1–15 and 16–31 form two blocks, so the second block has one more column.
    layout->addWidget(dayBlock(1, 15));
    layout->addWidget(dayBlock(16, 31));

    auto *buttons = new QHBoxLayout;
    m_tvyvod = new QCheckBox(QStringLiteral("Выводить в Табеле"), this);
    buttons->addWidget(m_tvyvod);
    buttons->addStretch();
    auto *ok = new QPushButton(QStringLiteral("Ok !"), this);
    auto *cancel = new QPushButton(QStringLiteral("Отмена"), this);
    m_cancel = cancel;
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    connect(ok, &QPushButton::clicked, this, &TimesheetCard::okClicked);
    connect(cancel, &QPushButton::clicked, this, &TimesheetCard::reject);
    connect(tariffButton, &QPushButton::clicked, this, &TimesheetCard::checkTariff);
    connect(contractsButton, &QPushButton::clicked, this, &TimesheetCard::showContracts);
    // A finished rate edit re-collects and recomputes, as a finished hours box does.
    for (QLineEdit *edit : {m_tarif, m_tarif2, m_tarif3, m_norma4})
        connect(edit, &QLineEdit::editingFinished, this, &TimesheetCard::recompute);
}

QWidget *TimesheetCard::dayBlock(int firstDay, int lastDay)
{
    auto *block = new QWidget(this);
    auto *grid = new QGridLayout(block);
    grid->setSpacing(2);
    for (int r = 0; r < 4; ++r)
        grid->addWidget(new QLabel(QString::fromUtf8(kRowTitles[r]), block), r + 1, 0);
    QFont codeFont = font();
    codeFont.setBold(true);
    for (int d = firstDay; d <= lastDay; ++d) {
        const int col = d - firstDay + 1;
        auto *header = new QLabel(block);
        header->setAlignment(Qt::AlignCenter);
        // m_headers and m_days are indexed by day − 1 (0…30) across both blocks.
        m_headers[d - 1] = header;
        grid->addWidget(header, 0, col);
        for (int r = 0; r < 4; ++r) {
            auto *box = new QLineEdit(block);
            // Names combine the row title and the day number, such as "Код2_17".
            box->setObjectName(QStringLiteral("%1_%2").arg(QString::fromUtf8(kRowTitles[r])).arg(d));
            box->setFixedWidth(52);
            box->setAlignment(Qt::AlignCenter);
            // Code boxes are bold and capped at 5 characters and do not recompute; hours boxes are
            // capped at 6 characters and recompute when editing finishes.
            if (r == Kod || r == Kod2) {
                box->setFont(codeFont);
                box->setMaxLength(5);
            } else {
                box->setMaxLength(6);
                connect(box, &QLineEdit::editingFinished, this, &TimesheetCard::recompute);
            }
            m_days[d - 1][r] = box;
            grid->addWidget(box, r + 1, col);
        }
    }
    // Column 17 lies past the last day column (16), so its stretch keeps the boxes packed to the
    // left.
    grid->setColumnStretch(17, 1);
    return block;
}

bool TimesheetCard::readOnly() const
{
    // Only access levels 4 and 5 open the card read-only.
    return m_ctx.session.AccessLevel == 4 || m_ctx.session.AccessLevel == 5;
}

bool TimesheetCard::open(Id id)
{
    // This is reset first, so a failed load or a card closed without saving returns false.
    m_saved = false;
    if (!runAction(m_ctx.db, m_ctx.desktop, [&] { m_card = loadCard(m_ctx.db, id); }))
        return false;
    fill();
    // checkTariff may warn or fill the rates from the contract before the user sees the card, and
    // it ends with a recompute.
    checkTariff();
    const bool locked = readOnly();
    for (QWidget *w :
         std::initializer_list<QWidget *>{m_doljn, m_tarif, m_tarif2, m_tarif3, m_norma4, m_tvyvod})
        w->setEnabled(!locked);
    for (const auto &day : m_days) {
        for (QLineEdit *box : day)
            box->setEnabled(!locked);
    }
    // Read-only users get no Cancel; Ok then simply closes the dialog.
    m_cancel->setVisible(!locked);
    m_runDialog(*this);
    return m_saved;
}

void TimesheetCard::fill()
{
    const Card &c = m_card;
    m_fio->setText(c.fio());
    m_place->setText(c.place);
    m_period->setText(MonthName(c.period.month) + QLatin1Char(' ') + QString::number(c.period.year));
    // Service length is shown only for a start date from 1910 onward, counted up to today;
    // otherwise the label is cleared.
    if (c.datstaj.isValid() && c.datstaj.year() >= 1910) {
        const MonthsCount s = GetMonthsCount(c.datstaj, QDate::currentDate());
        m_service->setText(QStringLiteral("%1 лет %2 мес %3 дн").arg(s.years).arg(s.months).arg(s.days));
    } else {
        m_service->clear();
    }
    m_doljn->setText(c.doljn);
    m_tvyvod->setChecked(c.tvyvod);
    m_tarif->setText(c.tariff.tarif.toString());
    m_tarif2->setText(c.tariff.tarif2.toString());
    m_tarif3->setText(c.tariff.tarif3.toString());
    m_norma4->setText(c.tariff.norma4.toString());
    const int monthDays = c.period.days();
    // All 31 columns are visited: days past the month's end are cleared and hidden, so a 28-day
    // February hides days 29–31.
    for (int d = 1; d <= kMaxDays; ++d) {
        const bool inMonth = d <= monthDays;
        const Day &day = c.days[d - 1];
        auto &boxes = m_days[d - 1];
        boxes[Kod]->setText(inMonth ? day.kod : QString());
        boxes[Hours1]->setText(inMonth ? hoursText(day.n) : QString());
        boxes[Kod2]->setText(inMonth ? day.dkod : QString());
        boxes[Hours2]->setText(inMonth ? hoursText(day.m) : QString());
        QLabel *header = m_headers[d - 1];
        header->setVisible(inMonth);
        for (QLineEdit *box : boxes)
            box->setVisible(inMonth);
        if (!inMonth)
            continue;
        const QString weekday = NameDay(QDate(c.period.year, c.period.month, d));
        header->setText(QStringLiteral("%1 [%2]").arg(d).arg(weekday));
        // Saturday and Sunday are recognised by the names NameDay returns, and their headers turn
        // red.
        const bool weekend = weekday == QStringLiteral("сб") || weekday == QStringLiteral("вс");
        header->setStyleSheet(weekend ? QStringLiteral("color: red;") : QString());
    }
    showTotals();
}

void TimesheetCard::showTotals()
{
    const Card &c = m_card;
    m_dayotr->setText(QString::number(c.totals.days));
    m_itogo->setText(hoursText(c.totals.hours) + QStringLiteral(" ч."));
    m_dayotr1->setText(QString::number(c.totals.firstHalfDays));
    m_casotr1->setText(hoursText(c.totals.firstHalfHours) + QStringLiteral(" ч."));
    m_summa->setText(c.summa.toString());
    m_summa2->setText(c.summa2.toString());
}

bool TimesheetCard::collect(bool tell)
{
    // This focuses and selects the offending box and warns only when tell is set. It returns false
    // so that the caller stops.
    const auto refuse = [&](QLineEdit *box, const QStringList &lines) {
        box->setFocus();
        box->selectAll();
        if (tell)
            m_ctx.desktop.warn(lines);
        return false;
    };
    // Working on a copy leaves m_card untouched when any field is refused partway through.
    Card next = m_card;
    const std::pair<QLineEdit *, Money *> rates[] = {{m_tarif, &next.tariff.tarif},
                                                     {m_tarif2, &next.tariff.tarif2},
                                                     {m_tarif3, &next.tariff.tarif3},
                                                     {m_norma4, &next.tariff.norma4}};
    for (const auto &[edit, value] : rates) {
        const QString text = edit->text().trimmed();
        // An empty rate becomes a default-constructed Money; unparsable or negative text such as
        // "-5" is refused.
        const std::optional<Money> parsed = text.isEmpty() ? Money() : Money::parse(text);
        if (!parsed || parsed->isNegative())
            return refuse(edit, {QStringLiteral("Неверное число: ") + text});
        *value = *parsed;
    }
    if (!win1251::fits(m_doljn->text()))
        return refuse(m_doljn, {win1251::unfitMessage(m_doljn->text())});
    next.doljn = m_doljn->text().trimmed();
    next.tvyvod = m_tvyvod->isChecked();
    // Only the month's own days are read; the entries for the hidden days keep their values from
    // m_card.
    for (int d = 1; d <= next.period.days(); ++d) {
        auto &boxes = m_days[d - 1];
        Day &day = next.days[d - 1];
        for (const DayRow r : {Kod, Kod2}) {
            if (!win1251::fits(boxes[r]->text()))
                return refuse(boxes[r], {win1251::unfitMessage(boxes[r]->text())});
        }
        // Codes are trimmed and upper-cased, so " я " is stored as "Я".
        day.kod = boxes[Kod]->text().trimmed().toUpper();
        day.dkod = boxes[Kod2]->text().trimmed().toUpper();
        for (const DayRow r : {Hours1, Hours2}) {
            const std::optional<Hours> h = parseDayHours(boxes[r]->text());
            if (!h)
                return refuse(boxes[r], {badHoursMessage(d, boxes[r]->text())});
            (r == Hours1 ? day.n : day.m) = *h;
        }
    }
    m_card = next;
    return true;
}

bool TimesheetCard::recompute()
{
    // When called silently, invalid input returns false with no warning, but focus still jumps to
    // the bad box.
    if (!collect(false))
        return false;
    compute(m_card);
    // Only the codes are written back after compute(); the hours boxes keep what the user typed.
    for (int d = 1; d <= m_card.period.days(); ++d)
        m_days[d - 1][Kod]->setText(m_card.days[d - 1].kod);
    showTotals();
    return true;
}

void TimesheetCard::checkTariff()
{
    ValidContract v;
    // The contract used is the one valid on the first day of the card's month for this employee
    // and division.
    if (!runAction(m_ctx.db, m_ctx.desktop,
                   [&] { v = validContract(m_ctx.db, m_card.idkart, m_card.idpod, m_card.period.first()); }))
        return;
    // Collecting after the load makes the comparison use the current edits; invalid input ends the
    // check silently.
    if (!collect(false))
        return;
    Tariff &t = m_card.tariff;
    // Fill copies the contract's pair into the card and the edits. Warn only reports it and leaves
    // the typed values as they are.
    switch (checkPair(t.tarif, t.tarif2, v.tariff.tarif, v.tariff.tarif2)) {
    case TariffCheck::Equal:
        break;
    case TariffCheck::Warn:
        m_ctx.desktop.warn(tariffWarning(v.tariff));
        break;
    case TariffCheck::Fill:
        t.tarif = v.tariff.tarif;
        t.tarif2 = v.tariff.tarif2;
        m_tarif->setText(t.tarif.toString());
        m_tarif2->setText(t.tarif2.toString());
        break;
    }
    // The service pair, tarif3 and norma4, is checked against the contract the same way.
    switch (checkPair(t.tarif3, t.norma4, v.tariff.tarif3, v.tariff.norma4)) {
    case TariffCheck::Equal:
        break;
    case TariffCheck::Warn:
        m_ctx.desktop.warn(serviceWarning(v.tariff));
        break;
    case TariffCheck::Fill:
        t.tarif3 = v.tariff.tarif3;
        t.norma4 = v.tariff.norma4;
        m_tarif3->setText(t.tarif3.toString());
        m_norma4->setText(t.norma4.toString());
        break;
    }
    // This recompute is what makes the totals reflect rates filled from the contract.
    recompute();
}

void TimesheetCard::showContracts()
{
    // The contract list is created on first use, parented to the card, and reused afterwards.
    if (!m_contracts)
        m_contracts = new ContractListDialog(m_ctx, this);
    m_contracts->open(m_card.idkart, m_card.fio());
}

void TimesheetCard::okClicked()
{
    // For read-only users, Ok closes the dialog without saving, so open() returns false.
    if (readOnly()) {
        QDialog::reject();
        return;
    }
    // On bad input the user is warned and the card stays open for correction.
    if (!collect(true))
        return;
    // Saving and committing run in one action; if either fails, m_saved stays false and the dialog
    // remains open.
    const bool saved = runAction(m_ctx.db, m_ctx.desktop, [this] {
        saveCard(m_ctx.db, m_card);
        m_ctx.db.commit();
    });
    if (!saved)
        return;
    m_saved = true;
    accept();
}

void TimesheetCard::reject()
{
    // Read-only users close the card directly; everyone else must confirm leaving without saving.
    if (readOnly() || m_ctx.desktop.ask({QStringLiteral("Выйти без сохранения")}))
        QDialog::reject();
}
