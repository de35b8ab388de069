/*
 * Shows one employee's contracts in a read-only modal grid. ContractsModel turns each joined
 * contract row into eight display columns. The constructor builds the grid and the close button
 * once. open() reloads the rows for a given employee, newest contract date first, and then runs
 * the dialog through a replaceable runner that defaults to exec(). The runner is called only when
 * the load succeeded, so a failed query shows no dialog.
 */
#include "personnel/timesheet/contract_list_dialog.h"

#include "common/action.h"
#include "common/list_grid.h"
#include "common/record_fields.h"
#include "common/rows_model.h"
#include "common/sql_literals.h"
#include "platform/db.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Contract lines as the employee card draws them: kind, dates, tariff and place.
class ContractsModel final : public RowsModel
{
public:
    // The rows start empty; they arrive later through ListGrid::setRows in open().
    explicit ContractsModel(QObject *parent)
        : RowsModel({QStringLiteral("№"), QStringLiteral("Вид"), QStringLiteral("Должность"),
                     QStringLiteral("С"), QStringLiteral("По"), QStringLiteral("Тариф"),
                     QStringLiteral("Выслуга"), QStringLiteral("Подразделение")},
                    {}, parent)
    {
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        // Only display text is supplied; every other role gets an invalid variant, so the view
        // falls back to its defaults.
        if (role != Qt::DisplayRole || !index.isValid())
            return {};
        const QSqlRecord &r = row(index.row());
        // An invalid date, or one before 2000, shows as an empty cell: 15.03.2021 is shown, while
        // 01.01.1999 is left blank.
        const auto date = [&](const char *f) {
            const QDate d = fields::date(r, f);
            return d.isValid() && d.year() >= 2000 ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString();
        };
        switch (index.column()) {
        case 0:
            return fields::text(r, "num");
        case 1:
            // Only ttype 1 shows "изм."; any other value, including a null that toInt turns into
            // 0, shows "осн.".
            return r.value(QStringLiteral("ttype")).toInt() == 1 ? QStringLiteral("изм.")
                                                                 : QStringLiteral("осн.");
        case 2:
            return fields::text(r, "doljn");
        case 3:
            return date("dat");
        case 4:
            return date("datend");
        case 5:
            // Shows two amounts separated by a slash; column 6 pairs tarif3 with norma4 the same
            // way.
            return fields::amount(r, "tarif").toString() + QStringLiteral(" / ") +
                   fields::amount(r, "tarif2").toString();
        case 6:
            return fields::amount(r, "tarif3").toString() + QStringLiteral(" / ") +
                   fields::amount(r, "norma4").toString();
        default:
            // Column 7, and any higher index, shows the organisation, branch and division names
            // from the join, separated by '/'.
            return fields::text(r, "name1") + QLatin1Char('/') + fields::text(r, "name2") + QLatin1Char('/') +
                   fields::text(r, "name3");
        }
    }
};

} // namespace

ContractListDialog::ContractListDialog(AppContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("TForm50"));
    setWindowTitle(QStringLiteral("Договоры сотрудника"));
    resize(900, 360);
    auto *layout = new QVBoxLayout(this);
    // The model is parented to the dialog, so it lives exactly as long as the dialog does.
    m_grid = new ListGrid(new ContractsModel(this), this);
    layout->addWidget(m_grid, 1);
    auto *close = new QPushButton(QStringLiteral("Ok !"), this);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(close, 0, Qt::AlignRight);
    // open() calls this runner; setDialogRunner can replace it so that opening does not block in a
    // modal loop.
    m_runDialog = [](ContractListDialog &d) { d.exec(); };
}

void ContractListDialog::open(Id idkart, const QString &fio)
{
    // The title is rebuilt on every call, so reopening the dialog for another employee does not
    // accumulate names.
    setWindowTitle(QStringLiteral("Договоры сотрудника ") + fio);
    // The where clause joins each contract through its division, branch and organisation, so a
    // contract whose chain is broken is not listed.
    const bool loaded = runAction(m_ctx.db, m_ctx.desktop, [&] {
        m_grid->setRows(
            m_ctx.db.query(QStringLiteral("select d.*, o.name as name1, t.name as name2, p.name as name3"
                                          " from dog d, org o, tt t, pod p where o.id=t.idorg"
                                          " and t.id=p.idtt and p.id=d.idpod and d.idkart=") +
                           sqlId(idkart) + QStringLiteral(" order by d.dat DESC")),
            0);
    });
    if (loaded)
        m_runDialog(*this);
}
