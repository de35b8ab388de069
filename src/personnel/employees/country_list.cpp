/*
 * Lets the user pick a country code from strana. prepare clears the previous answer, remembers the
 * code to land on and loads the list. Every filter edit or press of Фильтр reloads inside
 * runAction, and okClicked stores the current row's kod and accepts. The filter is never reset, so
 * a later opening starts narrowed as the user left it.
 */
#include "personnel/employees/country_list.h"

#include "common/action.h"
#include "common/list_grid.h"
#include "common/record_fields.h"
#include "common/screen_registry.h"
#include "common/sql_literals.h"
#include "common/text_case.h"
#include "personnel/employees/card_fields.h"
#include "platform/db.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CountryList::CountryList(AppContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("TForm5"));
    setWindowTitle(QStringLiteral("Гражданство"));
    m_filter = card_fields::textEdit(QStringLiteral("filter"), 60, this);
    auto *find = card_fields::button(QStringLiteral("Фильтр"), QString(), this);
    m_grid = new ListGrid(new RowsModel({QStringLiteral("Код"), QStringLiteral("Наименование")},
                                        {QStringLiteral("kod"), QStringLiteral("name")}, this),
                          this);
    m_grid->setColumnWidth(1, 320);
    auto *ok = card_fields::button(QStringLiteral("Ok !"), QString(), this);
    ok->setDefault(true);
    auto *cancel = card_fields::button(QStringLiteral("Отмена"), QString(), this);
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Фильтр"), this));
    top->addWidget(m_filter);
    top->addWidget(find);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_grid);
    layout->addLayout(buttons);
    resize(460, 520);

    // Both the typing and the button rerun load through runAction, so a failing query is handled
    // there rather than escaping from a signal handler.
    const auto rerun = [this] { runAction(m_ctx.db, m_ctx.desktop, [this] { load(); }); };
    connect(m_filter, &QLineEdit::textChanged, this, rerun);
    connect(find, &QPushButton::clicked, this, rerun);
    connect(ok, &QPushButton::clicked, this, &CountryList::okClicked);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_grid, &QTableView::doubleClicked, this, &CountryList::okClicked);
}

void CountryList::prepare(int code)
{
    m_chosen.clear();
    // The code is zero-padded to three digits to match kod: 7 becomes "007", and 643 stays "643".
    m_positionOn = QStringLiteral("%1").arg(code, 3, 10, QLatin1Char('0'));
    load();
    setResult(Rejected);
}

void CountryList::load()
{
    QString sql = QStringLiteral("select * from strana");
    // Only a filter that stays non-empty after upperSearch narrows the list; a blank or space-only
    // filter shows every country.
    if (!upperSearch(m_filter->text()).isEmpty())
        sql += QStringLiteral(" where ") + sqlContains(QStringLiteral("name"), m_filter->text());
    // On a reload the current row's code is kept. On the first load after prepare the grid is
    // empty, so the prepared code is used instead.
    const QString keep = m_grid->rowCount() > 0 ? m_grid->currentText(QStringLiteral("kod")) : m_positionOn;
    m_grid->setRows(m_ctx.db.query(sql + QStringLiteral(" order by name")), 0);
    for (int r = 0; r < m_grid->rowCount(); ++r) {
        // The prepared code takes precedence over the kept one while it is set.
        if (fields::text(m_grid->rows()->row(r), "kod") == (m_positionOn.isEmpty() ? keep : m_positionOn)) {
            m_grid->setCurrentRow(r);
            break;
        }
    }
    // Cleared so that later filter reloads keep the user's current row rather than jumping back to
    // the prepared code.
    m_positionOn.clear();
}

void CountryList::okClicked()
{
    // An empty list, for example after a filter that matches nothing, leaves the dialog open and
    // the answer empty.
    if (m_grid->rowCount() == 0)
        return;
    m_chosen = m_grid->currentText(QStringLiteral("kod"));
    accept();
}
