/*
 * Builds the extra employee filter: a position text, a tariff range that counts only when ticked,
 * and a branch with a division, both chosen through the "VyborTt_Pod" pick screen. Chosen places
 * are kept as ids in m_branchId and m_divisionId, and the read-only line edits only show their
 * names. applyTo copies the text, the tick, both bounds and both ids into an
 * employee_list::Filter. Every change or reset of the branch also clears the division, and the
 * constructor ends with clear so a new dialog starts at the defaults.
 */
#include "personnel/employees/employee_filter_dialog.h"

#include "common/screen_registry.h"
#include "personnel/employees/card_fields.h"
#include "platform/desktop.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

EmployeeFilterDialog::EmployeeFilterDialog(AppContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("TForm45"));
    setWindowTitle(QStringLiteral("Дополнительный фильтр Сотрудники"));
    m_doljnost = card_fields::textEdit(QStringLiteral("doljnost"), 100, this);
    m_tariff = new QCheckBox(QStringLiteral("Тариф"), this);
    m_from = card_fields::amountEdit(QStringLiteral("from"), this);
    m_to = card_fields::amountEdit(QStringLiteral("to"), this);
    m_branch = card_fields::textEdit(QStringLiteral("branch"), 300, this);
    // Read-only because the name comes only from the pick screen; typed text would not change
    // m_branchId.
    m_branch->setReadOnly(true);
    m_division = card_fields::textEdit(QStringLiteral("division"), 300, this);
    m_division->setReadOnly(true);
    auto *branchButton =
        card_fields::button(QStringLiteral("..."), QStringLiteral("Торговая точка (филиал)"), this);
    auto *divisionButton = card_fields::button(QStringLiteral("..."), QStringLiteral("Подразделение"), this);
    branchButton->setMaximumWidth(30);
    divisionButton->setMaximumWidth(30);
    auto *resetBranch =
        card_fields::button(QStringLiteral("Сбросить фильтр по Торговой точке"), QString(), this);
    auto *resetDivision =
        card_fields::button(QStringLiteral("Сбросить фильтр по Подразделению"), QString(), this);
    auto *ok = card_fields::button(QStringLiteral("Ok !"), QString(), this);
    ok->setDefault(true);

    auto *grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Должность"), this), 0, 0);
    grid->addWidget(m_doljnost, 0, 1, 1, 4);
    grid->addWidget(m_tariff, 1, 0);
    grid->addWidget(new QLabel(QStringLiteral("от"), this), 1, 1);
    grid->addWidget(m_from, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("до"), this), 1, 3);
    grid->addWidget(m_to, 1, 4);
    grid->addWidget(new QLabel(QStringLiteral("Торговая точка (филиал)"), this), 2, 0);
    grid->addWidget(m_branch, 2, 1, 1, 3);
    grid->addWidget(branchButton, 2, 4);
    grid->addWidget(new QLabel(QStringLiteral("Подразделение"), this), 3, 0);
    grid->addWidget(m_division, 3, 1, 1, 3);
    grid->addWidget(divisionButton, 3, 4);
    grid->addWidget(resetBranch, 4, 0, 1, 2);
    grid->addWidget(resetDivision, 4, 2, 1, 3);
    grid->addWidget(ok, 5, 4);
    resize(560, 0);

    connect(branchButton, &QPushButton::clicked, this, &EmployeeFilterDialog::pickBranch);
    connect(divisionButton, &QPushButton::clicked, this, &EmployeeFilterDialog::pickDivision);
    connect(resetBranch, &QPushButton::clicked, this, &EmployeeFilterDialog::resetBranch);
    connect(resetDivision, &QPushButton::clicked, this, &EmployeeFilterDialog::resetDivision);
    connect(ok, &QPushButton::clicked, this, &EmployeeFilterDialog::okClicked);
    // Sets the starting values, among them the tariff upper bound, which the bare widgets do not
    // have.
    clear();
}

void EmployeeFilterDialog::clear()
{
    m_doljnost->clear();
    m_tariff->setChecked(false);
    card_fields::setAmount(m_from, Money());
    // 100000000 cents makes the default upper bound 1000000.00, the same as the Filter struct's
    // default.
    card_fields::setAmount(m_to, Money::fromCents(100000000));
    resetBranch();
}

void EmployeeFilterDialog::okClicked()
{
    // Both bounds must pass card_fields::amount; the second is not checked once the first fails.
    // If either fails, accept is not called and the dialog stays open.
    if (card_fields::amount(m_ctx.desktop, m_from) && card_fields::amount(m_ctx.desktop, m_to))
        accept();
}

void EmployeeFilterDialog::applyTo(employee_list::Filter &filter) const
{
    filter.doljnost = m_doljnost->text();
    filter.tariff = m_tariff->isChecked();
    // A bound that does not parse becomes zero here.
    filter.tariffFrom = Money::parse(m_from->text()).value_or(Money());
    filter.tariffTo = Money::parse(m_to->text()).value_or(Money());
    filter.branch = m_branchId;
    filter.division = m_divisionId;
}

void EmployeeFilterDialog::pickBranch()
{
    // Without the pick screen in the registry, the branch stays as it was.
    if (!m_ctx.screens.has(QStringLiteral("VyborTt_Pod")))
        return;
    Pick pick;
    pick.screen = QStringLiteral("VyborTt_Pod");
    pick.mode = 1;
    pick.currentId = m_branchId;
    m_ctx.screens.open(pick);
    // A cancelled pick leaves the branch and its division unchanged.
    if (!pick.chosen)
        return;
    m_branchId = pick.id;
    m_branch->setText(pick.name);
    // A division belongs to a branch, so a newly chosen branch drops the old division.
    resetDivision();
}

void EmployeeFilterDialog::pickDivision()
{
    // A division is offered only after a branch is chosen; an id of 0 or less stops here.
    if (m_branchId <= 0 || !m_ctx.screens.has(QStringLiteral("VyborTt_Pod")))
        return;
    Pick pick;
    pick.screen = QStringLiteral("VyborTt_Pod");
    pick.mode = 2;
    pick.currentId = m_branchId; // the branch whose divisions are offered
    m_ctx.screens.open(pick);
    if (!pick.chosen)
        return;
    m_divisionId = pick.id;
    m_division->setText(pick.name);
}

void EmployeeFilterDialog::resetBranch()
{
    m_branchId = 0;
    m_branch->clear();
    // clear relies on this call too, so resetting the branch always leaves no division.
    resetDivision();
}

void EmployeeFilterDialog::resetDivision()
{
    m_divisionId = 0;
    m_division->clear();
}
