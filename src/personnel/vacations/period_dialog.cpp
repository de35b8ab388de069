/*
 * Edits one vacations period in a dialog: load reads the record, fills the date, note, order and
 * amount editors and shows the order and amount rows only for the Vacation type. okClicked then
 * validates the input, asks vacations::refusal and saves inside runAction. load must run before
 * the dialog is shown, since okClicked starts from the period it stored and keeps every field the
 * form does not edit. A refusal is shown as a warning with the dialog left open; only a completed
 * save accepts it.
 */
#include "personnel/vacations/period_dialog.h"

#include "common/action.h"
#include "common/screen_registry.h"
#include "common/session.h"
#include "personnel/employees/card_fields.h"
#include "platform/db.h"
#include "platform/desktop.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

PeriodDialog::PeriodDialog(AppContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("TForm31"));
    setWindowTitle(QStringLiteral("Период"));
    m_d1 = card_fields::dateEdit(QStringLiteral("JvDateEdit1"), this);
    m_d2 = card_fields::dateEdit(QStringLiteral("JvDateEdit2"), this);
    m_days = new QLabel(this);
    m_days->setObjectName(QStringLiteral("days"));
    m_days->setMinimumWidth(60);
    m_note = card_fields::textEdit(QStringLiteral("JvEdit1"), 200, this);
    m_nprikaz = card_fields::textEdit(QStringLiteral("JvEdit2"), 30, this);
    m_dprikaz = card_fields::dateEdit(QStringLiteral("JvDateEdit3"), this);
    m_summa = card_fields::amountEdit(QStringLiteral("JvCalcEdit1"), this);

    auto *grid = new QGridLayout;
    // Each call puts the caption in the given column and the editor to its right; with order set
    // both go into m_orderWidgets so load shows or hides a caption together with its editor.
    const auto put = [this, grid](int row, int column, const QString &label, QWidget *w, bool order = false) {
        auto *caption = new QLabel(label, this);
        grid->addWidget(caption, row, column);
        grid->addWidget(w, row, column + 1);
        if (order)
            m_orderWidgets << caption << w;
    };
    put(0, 0, QStringLiteral("С даты"), m_d1);
    put(0, 2, QStringLiteral("По дату"), m_d2);
    put(1, 0, QStringLiteral("Кол-во дней"), m_days);
    grid->addWidget(new QLabel(QStringLiteral("Описание"), this), 2, 0);
    grid->addWidget(m_note, 2, 1, 1, 3);
    put(3, 0, QStringLiteral("Приказ №"), m_nprikaz, true);
    put(3, 2, QStringLiteral("дата"), m_dprikaz, true);
    put(4, 0, QStringLiteral("Сумма"), m_summa, true);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    m_ok = card_fields::button(QStringLiteral("Ok !"), QString(), this);
    // As the default button it also answers Enter, which is why okClicked checks the button's
    // enabled state itself.
    m_ok->setDefault(true);
    auto *cancel = card_fields::button(QStringLiteral("Отмена"), QString(), this);
    connect(m_ok, &QPushButton::clicked, this, &PeriodDialog::okClicked);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    // A change to either date recounts the days at once.
    connect(m_d1, &QDateEdit::dateChanged, this, &PeriodDialog::showDays);
    connect(m_d2, &QDateEdit::dateChanged, this, &PeriodDialog::showDays);
    resize(460, 0);
}

void PeriodDialog::load(Id id)
{
    m_period = vacations::period(m_ctx.db, id);
    card_fields::setDate(m_d1, m_period.d1);
    card_fields::setDate(m_d2, m_period.d2);
    m_note->setText(m_period.note);
    m_nprikaz->setText(m_period.nprikaz);
    card_fields::setDate(m_dprikaz, m_period.dprikaz);
    card_fields::setAmount(m_summa, m_period.summa);
    // Only a Vacation period shows the order number, order date and amount; for other types those
    // rows are hidden while the loaded values stay in m_period.
    const bool vacation = m_period.typer == vacations::Vacation;
    for (QWidget *w : std::as_const(m_orderWidgets))
        w->setVisible(vacation);
    showDays();
    applyAccessLevel();
    adjustSize();
    // The result is reset so a dialog closed without OK reports Rejected even if an earlier run
    // accepted it.
    setResult(Rejected);
    m_d1->setFocus();
}

void PeriodDialog::applyAccessLevel()
{
    const int level = m_ctx.session.AccessLevel;
    // Levels 4 and 5 only look: OK is hidden and disabled; every other level may save.
    const bool readOnly = level == 4 || level == 5;
    m_ok->setVisible(!readOnly);
    m_ok->setEnabled(!readOnly);
}

void PeriodDialog::showDays()
{
    const QDate d1 = card_fields::date(m_d1);
    const QDate d2 = card_fields::date(m_d2);
    // Both ends are counted: the 5th to the 14th gives 10, one date gives 1; an end before the
    // start shows 0 or less, and a missing date clears the label.
    m_days->setText(d1.isValid() && d2.isValid() ? QString::number(d1.daysTo(d2) + 1) : QString());
}

void PeriodDialog::okClicked()
{
    if (!m_ok->isEnabled() || !card_fields::requireDate(m_d1) || !card_fields::requireDate(m_d2))
        return;
    const bool vacation = m_period.typer == vacations::Vacation;
    if (!card_fields::fitWin1251(m_ctx.desktop, {m_note, m_nprikaz}))
        return;
    // p starts as the loaded period, so the id, the type and every field not on the form are saved
    // unchanged; for a non-Vacation period the amount and order fields keep their loaded values
    // too.
    vacations::Period p = m_period;
    p.d1 = card_fields::date(m_d1);
    p.d2 = card_fields::date(m_d2);
    p.note = m_note->text();
    if (vacation) {
        // An amount card_fields::amount cannot read stops the handler before anything reaches the
        // database.
        const std::optional<Money> summa = card_fields::amount(m_ctx.desktop, m_summa);
        if (!summa)
            return;
        p.summa = *summa;
        p.nprikaz = m_nprikaz->text();
        p.dprikaz = card_fields::date(m_dprikaz);
    }
    QString why;
    // The refusal check and the save run in one action, and the save runs only when refusal
    // returns an empty reason; a false result from runAction ends the handler with the dialog
    // open.
    if (!runAction(m_ctx.db, m_ctx.desktop, [this, &p, &why] {
            why = vacations::refusal(m_ctx.db, p);
            if (why.isEmpty())
                vacations::savePeriod(m_ctx.db, p);
        }))
        return;
    if (!why.isEmpty()) {
        m_ctx.desktop.warn({why});
        (p.d2 < p.d1 ? m_d2 : m_d1)->setFocus();
        return;
    }
    accept();
}
