/*
 * Edits one med row, a medical book or a medical policy, in a dialog. The constructor builds the
 * common fields and a panel used only by books (commission date, act month, amount and
 * reimbursement radio buttons). load reads the row, decides the type, shows the panel only for
 * books and fills every widget. okClicked validates the fields and writes all of them back in one
 * update. load must run before the dialog is shown, because okClicked updates the row whose id
 * load stored.
 */
#include "personnel/employees/medical_dialog.h"

#include "common/action.h"
#include "common/dates.h"
#include "common/record_fields.h"
#include "common/screen_registry.h"
#include "common/session.h"
#include "common/sql_literals.h"
#include "personnel/employees/card_fields.h"
#include "platform/db.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Maps a radio button's index to the stored proc value; the order must match percentTexts below.
constexpr int kPercents[3] = {0, 50, 100};

} // namespace

MedicalDialog::MedicalDialog(AppContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("TForm17"));
    m_ser = card_fields::textEdit(QStringLiteral("ser"), 10, this);
    m_num = card_fields::textEdit(QStringLiteral("num"), 20, this);
    m_dat = card_fields::dateEdit(QStringLiteral("dat"), this);
    m_datend = card_fields::dateEdit(QStringLiteral("datend"), this);
    m_tclose = new QCheckBox(QStringLiteral("Отправлено в архив"), this);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Серия"), m_ser);
    form->addRow(QStringLiteral("Номер"), m_num);
    form->addRow(QStringLiteral("Дата выдачи"), m_dat);
    form->addRow(QStringLiteral("Дата окончания действия"), m_datend);
    form->addRow(m_tclose);

    m_bookOnly = new QWidget(this);
    m_dkomis = card_fields::dateEdit(QStringLiteral("dkomis"), m_bookOnly);
    m_mes = new QComboBox(m_bookOnly);
    // Item index 0..11 stands for months 1..12; load and okClicked each convert by one.
    for (int m = 1; m <= 12; ++m)
        m_mes->addItem(MonthName(m));
    m_summa = card_fields::amountEdit(QStringLiteral("summa"), m_bookOnly);
    auto *percents = new QGroupBox(QStringLiteral("[Процент возмещения]"), m_bookOnly);
    auto *percentLayout = new QVBoxLayout(percents);
    const char *const percentTexts[] = {"Нет возмещения, 0%", "Возмещение 50%", "Возмещение 100%"};
    for (int i = 0; i < 3; ++i) {
        m_percent[i] = new QRadioButton(QString::fromUtf8(percentTexts[i]), percents);
        percentLayout->addWidget(m_percent[i]);
    }
    auto *bookForm = new QFormLayout(m_bookOnly);
    bookForm->setContentsMargins({});
    bookForm->addRow(QStringLiteral("Дата направления на комиссию"), m_dkomis);
    bookForm->addRow(QStringLiteral("Месяц Акта"), m_mes);
    bookForm->addRow(QStringLiteral("Сумма по Акту"), m_summa);
    bookForm->addRow(percents);

    m_ok = card_fields::button(QStringLiteral("Ok !"), QString(), this);
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &MedicalDialog::okClicked);
    auto *cancel = card_fields::button(QStringLiteral("Отмена"), QString(), this);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(cancel);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_bookOnly);
    layout->addLayout(buttons);
    resize(440, 0);
}

void MedicalDialog::load(Id id)
{
    m_id = id;
    const QSqlRecord row = m_ctx.db.query(QStringLiteral("select * from med where id=") + sqlId(id)).value(0);
    // Any typemed other than 1 is treated as a book, so an unknown value shows the book panel and
    // is saved back as 0.
    m_typemed = row.value(QStringLiteral("typemed")).toInt() == 1 ? 1 : 0;
    setWindowTitle(m_typemed == 1 ? QStringLiteral("Медицинский полис")
                                  : QStringLiteral("Медицинская книжка"));
    // A policy only hides these widgets; okClicked still writes their loaded values back.
    m_bookOnly->setVisible(m_typemed == 0);
    m_ser->setText(fields::text(row, "ser"));
    m_num->setText(fields::text(row, "num"));
    card_fields::setDate(m_dat, fields::date(row, "dat"));
    card_fields::setDate(m_datend, fields::date(row, "datend"));
    card_fields::setDate(m_dkomis, fields::date(row, "dkomis"));
    m_tclose->setChecked(row.value(QStringLiteral("tclose")).toInt() == 1);
    const int mes = row.value(QStringLiteral("mes")).toInt();
    // A stored mes outside 1..12, such as 0 or null, shows January, and saving then writes 1.
    m_mes->setCurrentIndex(mes >= 1 && mes <= 12 ? mes - 1 : 0);
    card_fields::setAmount(m_summa, fields::amount(row, "summa"));
    setPercent(row.value(QStringLiteral("proc")).toInt());
    // For levels 4 and 5 Ok is hidden and disabled; okClicked checks isEnabled, so a direct call
    // cannot save either.
    const bool readOnly = m_ctx.session.AccessLevel == 4 || m_ctx.session.AccessLevel == 5;
    m_ok->setVisible(!readOnly);
    m_ok->setEnabled(!readOnly);
    // Resets the result so that a run closed without Ok reports Rejected even when the previous
    // run was accepted.
    setResult(Rejected);
}

void MedicalDialog::setPercent(int percent)
{
    // Exactly one button ends up checked: the one matching percent, or the 0% button for any value
    // other than 50 or 100. Example: proc 30 checks the 0% button and is saved as 0.
    for (int i = 0; i < 3; ++i)
        m_percent[i]->setChecked(kPercents[i] == percent || (i == 0 && percent != 50 && percent != 100));
}

int MedicalDialog::percent() const
{
    // Returns the value of the first checked button, or 0 when none is checked.
    for (int i = 0; i < 3; ++i) {
        if (m_percent[i]->isChecked())
            return kPercents[i];
    }
    return 0;
}

void MedicalDialog::okClicked()
{
    if (!m_ok->isEnabled())
        return;
    // Checks run in order (issue date, end date, Win1251 fit of series and number, then the
    // amount), and the first failure returns with nothing written.
    if (!card_fields::requireDate(m_dat) || !card_fields::requireDate(m_datend) ||
        !card_fields::fitWin1251(m_ctx.desktop, {m_ser, m_num}))
        return;
    const std::optional<Money> summa = card_fields::amount(m_ctx.desktop, m_summa);
    if (!summa)
        return;
    // accept runs only when runAction reports success; otherwise the dialog stays open with the
    // entered values.
    if (runAction(m_ctx.db, m_ctx.desktop, [this, &summa] {
            // mes is written as the combo index plus one, and typemed as read by load.
            m_ctx.db.exec(QStringLiteral("update med set ser=") + sqlText(m_ser->text()) +
                          QStringLiteral(", summa=") + sqlNum(*summa) + QStringLiteral(", proc=") +
                          QString::number(percent()) + QStringLiteral(", typemed=") +
                          QString::number(m_typemed) + QStringLiteral(",num=") + sqlText(m_num->text()) +
                          QStringLiteral(",mes=") + QString::number(m_mes->currentIndex() + 1) +
                          QStringLiteral(",dat=") + sqlDate(card_fields::date(m_dat)) +
                          QStringLiteral(",datend=") + sqlDate(card_fields::date(m_datend)) +
                          QStringLiteral(",dkomis=") + sqlDate(card_fields::date(m_dkomis)) +
                          QStringLiteral(",tclose=") + QString::number(m_tclose->isChecked() ? 1 : 0) +
                          QStringLiteral(" where id=") + sqlId(m_id));
        }))
        accept();
}
