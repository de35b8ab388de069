/*
 * Edits one dog row. load fills the fields and keeps the four tariff values as read in m_loaded;
 * okClicked validates, writes the row and passes m_loaded and the new values to recordTariffChange
 * with today's date. The division is kept as an id, m_idpod, which showDivision displays as an
 * org/tt/pod path, and pickDivision writes it at once, apart from Ok. The dialog is reused, so
 * load must precede each showing; showHistory runs the tariff history through m_run, which tests
 * can replace.
 */
#include "personnel/employees/contract_card.h"

#include "common/action.h"
#include "common/record_fields.h"
#include "common/screen_registry.h"
#include "common/sql_literals.h"
#include "personnel/employees/tariff_history.h"
#include "platform/db.h"
#include "platform/desktop.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Column names in the order of m_tariff, of the pointers into m_loaded in load and of the Tariffs
// built in okClicked; reordering one without the others mixes the values up.
const char *const kTariffColumns[4] = {"tarif", "tarif2", "tarif3", "norma4"};

} // namespace

ContractCard::ContractCard(AppContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("TForm8"));
    setWindowTitle(QStringLiteral("Договор"));
    m_history = new TariffHistory(ctx, this);
    m_num = card_fields::textEdit(QStringLiteral("num"), 30, this);
    m_dat = card_fields::dateEdit(QStringLiteral("dat"), this);
    m_datend = card_fields::dateEdit(QStringLiteral("datend"), this);
    m_division = card_fields::textEdit(QStringLiteral("division"), 300, this);
    m_division->setReadOnly(true);
    auto *divisionButton =
        card_fields::button(QStringLiteral("..."), QStringLiteral("Выбрать подразделение"), this);
    connect(divisionButton, &QPushButton::clicked, this, &ContractCard::pickDivision);
    m_doljn = card_fields::textEdit(QStringLiteral("doljn"), 100, this);
    auto *positionButton = card_fields::button(QStringLiteral("Выбрать из Справочника"), QString(), this);
    connect(positionButton, &QPushButton::clicked, this, &ContractCard::pickPosition);
    for (int i = 0; i < 4; ++i)
        m_tariff[i] = card_fields::amountEdit(QString::fromLatin1(kTariffColumns[i]), this);
    m_ttype = new QComboBox(this);
    m_ttype->addItems({QStringLiteral("Основная запись"), QStringLiteral("Изменение тарифов/окладов")});
    m_tvyvod = new QCheckBox(QStringLiteral("Выводить в Табеле"), this);
    m_tclose = new QCheckBox(QStringLiteral("Договор закрыт"), this);
    auto *history =
        card_fields::button(QStringLiteral("История"), QStringLiteral("История изменения тарифов"), this);
    connect(history, &QPushButton::clicked, this, &ContractCard::showHistory);

    auto *grid = new QGridLayout;
    int row = 0;
    // Lays out one labelled row: the field spans the three remaining columns, or two when an extra
    // widget takes the last one.
    const auto line = [&](const QString &label, QWidget *field, QWidget *extra = nullptr) {
        grid->addWidget(new QLabel(label, this), row, 0);
        grid->addWidget(field, row, 1, 1, extra ? 2 : 3);
        if (extra)
            grid->addWidget(extra, row, 3);
        ++row;
    };
    line(QStringLiteral("Номер"), m_num);
    line(QStringLiteral("Дата начала"), m_dat);
    line(QStringLiteral("Дата окончания"), m_datend);
    line(QStringLiteral("Работодатель"), m_division, divisionButton);
    line(QStringLiteral("Должность"), m_doljn, positionButton);
    // The two tariff pairs each share one grid row instead of using line, hence the explicit
    // row++.
    grid->addWidget(new QLabel(QStringLiteral("Тариф, руб"), this), row, 0);
    grid->addWidget(m_tariff[0], row, 1);
    grid->addWidget(new QLabel(QStringLiteral("за кол-во часов"), this), row, 2);
    grid->addWidget(m_tariff[1], row++, 3);
    grid->addWidget(new QLabel(QStringLiteral("Выслуга, руб"), this), row, 0);
    grid->addWidget(m_tariff[2], row, 1);
    grid->addWidget(new QLabel(QStringLiteral("за кол-во часов"), this), row, 2);
    grid->addWidget(m_tariff[3], row++, 3);
    line(QStringLiteral("Тип"), m_ttype);
    grid->addWidget(m_tvyvod, row, 1);
    grid->addWidget(m_tclose, row++, 2, 1, 2);

    auto *ok = card_fields::button(QStringLiteral("Ok !"), QString(), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &ContractCard::okClicked);
    auto *cancel = card_fields::button(QStringLiteral("Отмена"), QString(), this);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(history);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    resize(640, 0);
}

void ContractCard::load(Id id)
{
    m_id = id;
    const QSqlRecord row = m_ctx.db.query(QStringLiteral("select * from dog where id=") + sqlId(id)).value(0);
    m_num->setText(fields::text(row, "num"));
    card_fields::setDate(m_dat, fields::date(row, "dat"));
    card_fields::setDate(m_datend, fields::date(row, "datend"));
    m_doljn->setText(fields::text(row, "doljn"));
    // The loaded tariffs are the baseline that recordTariffChange compares the new values against
    // when Ok is pressed.
    Money *loaded[4] = {&m_loaded.tarif, &m_loaded.tarif2, &m_loaded.tarif3, &m_loaded.norma4};
    for (int i = 0; i < 4; ++i) {
        *loaded[i] = fields::amount(row, kTariffColumns[i]);
        card_fields::setAmount(m_tariff[i], *loaded[i]);
    }
    // Only a stored 1 selects the change kind; any other value, null included, shows as the main
    // record.
    m_ttype->setCurrentIndex(row.value(QStringLiteral("ttype")).toInt() == 1 ? 1 : 0);
    m_tvyvod->setChecked(row.value(QStringLiteral("tvyvod")).toInt() == 1);
    m_tclose->setChecked(row.value(QStringLiteral("tclose")).toInt() == 1);
    m_idpod = fields::id(row, "idpod");
    showDivision();
    setResult(Rejected);
}

void ContractCard::showDivision()
{
    // This is an inner join over org, tt and pod. A division with no matching tt or org row, or an
    // idpod of 0, yields no row and so a blank field.
    const QSqlRecord row =
        m_ctx.db
            .query(QStringLiteral("select o.name as name1, t.name as name2, p.name as name3, p.id as id "
                                  "from org o, tt t, pod p where o.id=t.idorg and t.id=p.idtt and p.id=") +
                   sqlId(m_idpod))
            .value(0);
    m_division->setText(row.isEmpty()
                            ? QString()
                            : fields::text(row, "name1") + QLatin1Char('/') + fields::text(row, "name2") +
                                  QLatin1Char('/') + fields::text(row, "name3"));
}

void ContractCard::pickDivision()
{
    // Does nothing when no vyborPod screen is registered, or when the picker returns without a
    // positive id.
    if (!m_ctx.screens.has(QStringLiteral("vyborPod")))
        return;
    Pick pick;
    pick.screen = QStringLiteral("vyborPod");
    pick.currentId = m_idpod;
    m_ctx.screens.open(pick);
    if (!pick.chosen || pick.id <= 0)
        return;
    // The new division is written immediately, not on Ok. m_idpod and the label change only after
    // the update call returns, so they stay in step with the row.
    runAction(m_ctx.db, m_ctx.desktop, [this, &pick] {
        m_ctx.db.exec(QStringLiteral("update dog set idpod=") + sqlId(pick.id) +
                      QStringLiteral(" where id=") + sqlId(m_id));
        m_idpod = pick.id;
        showDivision();
    });
}

void ContractCard::pickPosition()
{
    // Opens the gruppa picker on the doljnost table, searching for the current text. Only the
    // field changes here; the row is written on Ok.
    Pick pick;
    pick.screen = QStringLiteral("gruppa");
    pick.table = QStringLiteral("doljnost");
    pick.mode = 1;
    pick.nameToFind = m_doljn->text();
    if (!m_ctx.screens.has(pick.screen))
        return;
    m_ctx.screens.open(pick);
    if (pick.chosen)
        m_doljn->setText(pick.name.trimmed());
}

void ContractCard::showHistory()
{
    // The history is loaded inside runAction and shown only when that load succeeded.
    if (runAction(m_ctx.db, m_ctx.desktop, [this] { m_history->load(m_id); }))
        m_run(*m_history);
}

void ContractCard::okClicked()
{
    // Without a division the user is warned and sent to the picker, but saving still needs another
    // press of Ok.
    if (m_idpod <= 0) {
        m_ctx.desktop.warn({QStringLiteral("Не выбран Работодатель/Торговая точка (филиал)/Подразделение")});
        pickDivision();
        return;
    }
    const QDate start = card_fields::date(m_dat);
    // A start date before 01.01.2000 is refused without a message; the field only takes the focus.
    if (!start.isValid() || start < QDate(2000, 1, 1)) {
        m_dat->setFocus();
        return;
    }
    if (!card_fields::fitWin1251(m_ctx.desktop, {m_num, m_doljn}))
        return;
    Money values[4];
    // Each field is parsed in turn. The first that is not a number ends the save, leaving later
    // fields unchecked and nothing written.
    for (int i = 0; i < 4; ++i) {
        const std::optional<Money> value = card_fields::amount(m_ctx.desktop, m_tariff[i]);
        if (!value)
            return;
        values[i] = *value;
    }
    const employee_records::Tariffs now{values[0], values[1], values[2], values[3]};
    if (runAction(m_ctx.db, m_ctx.desktop, [this, &now] {
            // ttype is written as the combo index, 0 or 1, matching how load reads it back.
            m_ctx.db.exec(QStringLiteral("update dog set num=") + sqlText(m_num->text()) +
                          QStringLiteral(", tvyvod=") + QString::number(m_tvyvod->isChecked() ? 1 : 0) +
                          QStringLiteral(", tclose=") + QString::number(m_tclose->isChecked() ? 1 : 0) +
                          QStringLiteral(",dat=") + sqlDate(card_fields::date(m_dat)) +
                          QStringLiteral(",datend=") + sqlDate(card_fields::date(m_datend)) +
                          QStringLiteral(",ttype=") + QString::number(m_ttype->currentIndex()) +
                          QStringLiteral(",tarif=") + sqlNum(now.tarif) + QStringLiteral(",tarif2=") +
                          sqlNum(now.tarif2) + QStringLiteral(",tarif3=") + sqlNum(now.tarif3) +
                          QStringLiteral(",norma4=") + sqlNum(now.norma4) + QStringLiteral(",doljn=") +
                          sqlText(m_doljn->text()) + QStringLiteral(" where id=") + sqlId(m_id));
            // Runs in the same action as the update and after it, with today as the change date,
            // comparing what load read against what was just written.
            employee_records::recordTariffChange(m_ctx.db, m_id, m_loaded, now, QDate::currentDate());
        }))
        accept();
}
