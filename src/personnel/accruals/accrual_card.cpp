/*
 * Shows one timesheet row so its hand-entered amounts can be changed. open loads the row and the
 * contract valid on the first day of its period, fills labels and edits, then runs the dialog
 * through a replaceable runner. Each finished edit reparses all five fields into a copy of the
 * amounts and, when all parse, recomputes and shows the derived sums. Ok parses with warnings,
 * saves and commits in one action and marks the card saved; Cancel asks before leaving unless the
 * user only looks.
 */
#include "personnel/accruals/accrual_card.h"

#include "common/action.h"
#include "common/dates.h"
#include "common/session.h"
#include "personnel/timesheet/timesheet_days.h"
#include "platform/db.h"
#include "platform/desktop.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace accruals;

// Programs are tried in order and the first that starts ends the search; the message appears only
// when none starts.
void openCalculator(Desktop &desktop)
{
#ifdef Q_OS_WIN
    const QStringList programs{QStringLiteral("calc.exe")};
#else
    const QStringList programs{QStringLiteral("gnome-calculator"), QStringLiteral("kcalc"),
                               QStringLiteral("galculator"), QStringLiteral("xcalc")};
#endif
    for (const QString &program : programs) {
        if (desktop.startProgram(program, {}, false))
            return;
    }
    desktop.info({QStringLiteral("Калькулятор не найден")});
}

namespace {

QLineEdit *amountEdit(const char *name, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setAlignment(Qt::AlignRight);
    return edit;
}

// Bold labels hold values the user reads but does not type.
QLabel *shown(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setStyleSheet(QStringLiteral("font-weight: bold;"));
    return label;
}

} // namespace

AccrualCard::AccrualCard(AppContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("TForm29"));
    setWindowTitle(QStringLiteral("Начисления сотрудник"));
    m_runDialog = [](AccrualCard &card) { card.exec(); };
    setupFields();
}

void AccrualCard::setupFields()
{
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    m_fio = shown(this);
    m_period = shown(this);
    m_place = shown(this);
    form->addRow(QStringLiteral("ФИО"), m_fio);
    form->addRow(QStringLiteral("Отчетный период"), m_period);
    form->addRow(QStringLiteral("Подразделение"), m_place);
    m_contractCaption = new QLabel(QStringLiteral("Тариф на"), this);
    m_contractTariff = shown(this);
    form->addRow(m_contractCaption, m_contractTariff);
    m_dayotr = shown(this);
    m_itogo = shown(this);
    m_tarif = shown(this);
    m_service = shown(this);
    m_summa = shown(this);
    m_summa2 = shown(this);
    m_sdeln = shown(this);
    m_plus = shown(this);
    m_sdelt = amountEdit("JvCalcEdit13", this);
    m_sdelk = amountEdit("JvCalcEdit14", this);
    m_procee = amountEdit("JvCalcEdit9", this);
    m_boln = amountEdit("JvCalcEdit1", this);
    m_otpusk = amountEdit("JvCalcEdit2", this);
    form->addRow(QStringLiteral("Всего отработано, дн."), m_dayotr);
    form->addRow(QStringLiteral("Всего отработано, час."), m_itogo);
    form->addRow(QStringLiteral("Тариф, руб / час."), m_tarif);
    form->addRow(QStringLiteral("Выслуга, руб / час."), m_service);
    form->addRow(QStringLiteral("По тарифу"), m_summa);
    form->addRow(QStringLiteral("За выслугу"), m_summa2);
    form->addRow(QStringLiteral("Тариф сдельно"), m_sdelt);
    form->addRow(QStringLiteral("Кол-во сдельно"), m_sdelk);
    form->addRow(QStringLiteral("Начислено сдельно"), m_sdeln);
    form->addRow(QStringLiteral("Прочее"), m_procee);
    form->addRow(QStringLiteral("Больничные"), m_boln);
    form->addRow(QStringLiteral("Отпускные"), m_otpusk);
    form->addRow(QStringLiteral("Итого начислено"), m_plus);
    layout->addLayout(form);
    auto *buttons = new QHBoxLayout;
    auto *calculator = new QPushButton(QStringLiteral("Калькулятор"), this);
    auto *ok = new QPushButton(QStringLiteral("Ok !"), this);
    auto *cancel = new QPushButton(QStringLiteral("Отмена"), this);
    m_cancel = cancel;
    buttons->addWidget(calculator);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(calculator, &QPushButton::clicked, this, [this] { openCalculator(m_ctx.desktop); });
    connect(ok, &QPushButton::clicked, this, &AccrualCard::okClicked);
    connect(cancel, &QPushButton::clicked, this, &AccrualCard::reject);
    // Each of the five editable amounts recomputes when its editing finishes, so the derived sums
    // follow the input before Ok.
    for (QLineEdit *edit : {m_sdelt, m_sdelk, m_procee, m_boln, m_otpusk})
        connect(edit, &QLineEdit::editingFinished, this, &AccrualCard::recompute);
}

bool AccrualCard::readOnly() const
{
    // Levels 4 and 5 may open the card but not change it.
    return m_ctx.session.AccessLevel == 4 || m_ctx.session.AccessLevel == 5;
}

bool AccrualCard::open(Id id, const QString &fio, const QString &place)
{
    // Reset so a card that fails or is cancelled answers false even after an earlier save.
    m_saved = false;
    timesheet::ValidContract contract;
    // The card and contract are read together; when runAction reports failure, open returns false
    // without showing the dialog.
    const bool loaded = runAction(m_ctx.db, m_ctx.desktop, [&] {
        m_card = loadCard(m_ctx.db, id);
        // The contract is looked up for the first day of the card's month.
        contract = timesheet::validContract(m_ctx.db, m_card.idkart, m_card.idpod, m_card.period.first());
    });
    if (!loaded)
        return false;
    fill(fio, place);
    m_contractCaption->setText(QStringLiteral("Тариф на ") +
                               m_card.period.first().toString(QStringLiteral("dd.MM.yyyy")));
    m_contractTariff->setText(amountText(contract.tariff.tarif, false) + QStringLiteral(" руб / ") +
                              timesheet::hoursText(contract.tariff.tarif2) + QStringLiteral("ч."));
    for (QLineEdit *edit : {m_sdelt, m_sdelk, m_procee, m_boln, m_otpusk})
        edit->setEnabled(!readOnly());
    m_runDialog(*this);
    // Only okClicked sets m_saved, after a successful commit.
    return m_saved;
}

void AccrualCard::fill(const QString &fio, const QString &place)
{
    m_fio->setText(fio);
    m_place->setText(place);
    m_period->setText(MonthName(m_card.period.month) + QLatin1Char(' ') +
                      QString::number(m_card.period.year) + QStringLiteral(" г."));
    m_dayotr->setText(timesheet::hoursText(m_card.dayotr));
    m_itogo->setText(timesheet::hoursText(m_card.itogo));
    // Each tariff label shows two values: tarif over tarif2, and tarif3 over norma4 below.
    m_tarif->setText(amountText(m_card.tariff.tarif, false) + QStringLiteral(" / ") +
                     amountText(m_card.tariff.tarif2, false));
    m_service->setText(amountText(m_card.tariff.tarif3, false) + QStringLiteral(" / ") +
                       amountText(m_card.tariff.norma4, false));
    const Amounts &a = m_card.amounts;
    // The edits get Money's own text rather than amountText, the form Money::parse reads back in
    // collect.
    m_sdelt->setText(a.sdelt.toString());
    m_sdelk->setText(a.sdelk.toString());
    m_procee->setText(a.procee.toString());
    m_boln->setText(a.boln.toString());
    m_otpusk->setText(a.otpusk.toString());
    showAmounts();
}

void AccrualCard::showAmounts()
{
    const Amounts &a = m_card.amounts;
    m_summa->setText(amountText(a.summa, false));
    m_summa2->setText(amountText(a.summa2, false));
    m_sdeln->setText(amountText(a.sdeln, false));
    m_plus->setText(amountText(a.plus, false));
}

bool AccrualCard::collect(bool tell)
{
    // Works on a copy so a field that fails to parse leaves m_card as it was.
    Amounts next = m_card.amounts;
    const std::pair<QLineEdit *, Money *> edits[] = {{m_sdelt, &next.sdelt},
                                                     {m_sdelk, &next.sdelk},
                                                     {m_procee, &next.procee},
                                                     {m_boln, &next.boln},
                                                     {m_otpusk, &next.otpusk}};
    for (const auto &[edit, value] : edits) {
        const QString text = edit->text().trimmed();
        // An empty field counts as zero.
        const std::optional<Money> parsed = text.isEmpty() ? Money() : Money::parse(text);
        // The first field that fails gets focus with its text selected and ends the parse; later
        // fields are not read.
        if (!parsed) {
            edit->setFocus();
            edit->selectAll();
            if (tell)
                m_ctx.desktop.warn({QStringLiteral("Неверное число: ") + text});
            return false;
        }
        *value = *parsed;
    }
    // Example: a piece rate of 150.00 and a quantity of 2 give sdeln 300.00, which plus then adds
    // to the sick, vacation, tariff, service and other sums.
    next.recompute();
    m_card.amounts = next;
    return true;
}

bool AccrualCard::recompute()
{
    // Silent here; the warning is given only by okClicked, which passes true.
    if (!collect(false))
        return false;
    showAmounts();
    return true;
}

void AccrualCard::okClicked()
{
    if (readOnly()) {
        // Calls the base reject directly, skipping this class's question, since the fields could
        // not be changed.
        QDialog::reject();
        return;
    }
    if (!collect(true))
        return;
    // Save and commit run as one action; on failure the dialog stays open and m_saved stays false.
    if (!runAction(m_ctx.db, m_ctx.desktop, [this] {
            saveCard(m_ctx.db, m_card);
            m_ctx.db.commit();
        }))
        return;
    m_saved = true;
    accept();
}

void AccrualCard::reject()
{
    // Escape and the Cancel button both come here; read-only users leave without the question.
    if (readOnly() || m_ctx.desktop.ask({QStringLiteral("Выйти без сохранения")}))
        QDialog::reject();
}
