/*
 * Forms a monthly sheet of write-offs or sales for a typed year, shows it in a grid and exports it
 * to a spreadsheet template. run sets the kind and title, clears the filter (also asking a
 * "filter_poisk" screen, when one exists, to reset), empties the model and shows the dialog. form
 * reads the year, renews the database and replaces the model's report; openFilter edits the filter
 * and then forms again. exportSheet fills the template from the report the grid holds, and only
 * once a forming has set m_formed.
 */
#include "warehouse/stock/yearly_sheet_screen.h"

#include "common/action.h"
#include "common/dates.h"
#include "common/numtools.h"
#include "common/report_model.h"
#include "common/report_sheet.h"
#include "common/session.h"
#include "widgets/grid_delegate.h"
#include "widgets/report_controls.h"

#include <QAbstractTableModel>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

// The rows: the item, twelve months, the year; the total row first, bold.
class YearlySheetModel final : public ReportModel<stock::YearlySheet, 14>
{
    Q_OBJECT

public:
    // Months take columns 1..12, so Total is 13 and ColumnCount 14, the column count given to
    // ReportModel, which the static_assert checks.
    enum Column { Name, FirstMonth, Total = FirstMonth + 12, ColumnCount };
    static_assert(ColumnCount == 14);

    using ReportModel::ReportModel;

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return {};
        if (section == Name)
            return QStringLiteral("Наименование");
        if (section == Total)
            return QStringLiteral("ИТОГО");
        // Section 3 gives MonthName(3 - 1 + 1), the third month.
        return MonthName(section - FirstMonth + 1);
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid())
            return {};
        const stock::YearlyRow &r = m_report.rows.at(size_t(index.row()));
        const int col = index.column();
        switch (role) {
        case GridDelegate::SecondLineRole:
            // Group, code and second code joined by spaces, shown under the name; trimming removes
            // the edge spaces left when the outer parts are empty.
            return col == Name ? (r.nameg + QLatin1Char(' ') + r.kodt + QLatin1Char(' ') + r.kodt5).trimmed()
                               : QString();
        case Qt::FontRole:
            // idtovar −1 is the marker that both the font and the background roles test for the
            // total row.
            if (r.idtovar == -1) {
                QFont font;
                font.setBold(true);
                return font;
            }
            return {};
        case Qt::BackgroundRole:
            return r.idtovar == -1 ? QVariant(QColor(240, 236, 255)) : QVariant();
        case Qt::TextAlignmentRole:
            return col == Name ? int(Qt::AlignLeft | Qt::AlignVCenter)
                               : int(Qt::AlignRight | Qt::AlignVCenter);
        case Qt::DisplayRole:
            if (col == Name)
                return r.namet;
            if (col == Total)
                return thousandsText(r.itog.toDouble());
            {
                // Column 1 reads months[0]. Positive values get thousands grouping; zero and
                // negatives go through QString::number with 15 significant digits, so 0 shows as
                // "0" and -1500 as "-1500", ungrouped.
                const Money month = r.months[size_t(col - FirstMonth)];
                return month > Money() ? thousandsText(month.toDouble())
                                       : QString::number(month.toDouble(), 'g', 15);
            }
        default:
            return {};
        }
    }
};

YearlySheetScreen::YearlySheetScreen(AppContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("TForm55"));
    // run shows the dialog through m_runDialog as its last step, after the report has been reset;
    // by default that is a modal exec.
    m_runDialog = [](YearlySheetScreen &screen) { screen.exec(); };
    setupWidgets();
    resize(1250, 640);
}

void YearlySheetScreen::setupWidgets()
{
    // The year field starts with this text; form accepts it only if yearValue parses it.
    m_year = new QLineEdit(QStringLiteral("2021"), this);
    m_year->setObjectName(QStringLiteral("Edit1"));
    m_year->setMaximumWidth(80);
    const ReportControls controls = makeReportControls(this);
    QPushButton *formButton = controls.form;
    QPushButton *filterButton = controls.filter;
    filterButton->setToolTip(QStringLiteral("Настройка параметров фильтра"));
    QPushButton *excel = controls.excel;
    m_filterText = controls.filterText;
    auto *exit = new QPushButton(QStringLiteral("Выход"), this);
    exit->setAutoDefault(false);
    m_model = new YearlySheetModel(this);
    m_grid = makeReportGrid(m_model, this);
    m_grid->setColumnWidth(YearlySheetModel::Name, 250);
    // The range runs up to ColumnCount, so the Total column gets the same 70 as the months.
    for (int col = YearlySheetModel::FirstMonth; col < YearlySheetModel::ColumnCount; ++col)
        m_grid->setColumnWidth(col, 70);

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Год"), this));
    top->addWidget(m_year);
    top->addWidget(formButton);
    top->addWidget(filterButton);
    top->addWidget(excel);
    top->addStretch();
    top->addWidget(exit);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_filterText);
    layout->addWidget(m_grid, 1);

    connect(formButton, &QPushButton::clicked, this, &YearlySheetScreen::form);
    connect(filterButton, &QPushButton::clicked, this, &YearlySheetScreen::openFilter);
    connect(excel, &QPushButton::clicked, this, &YearlySheetScreen::exportSheet);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
}

void YearlySheetScreen::run(stock::YearlyKind kind)
{
    m_kind = kind;
    setWindowTitle(kind == stock::YearlyKind::WriteOffs ? QStringLiteral("Ведомость по списанию")
                                                        : QStringLiteral("Ведомость по продажам"));
    m_filterText->clear();
    m_filter.clear();
    // The reset request is sent only when that screen is present.
    if (m_ctx.screens.has(QStringLiteral("filter_poisk"))) {
        Pick reset;
        reset.screen = QStringLiteral("filter_poisk");
        reset.filterRequest.reset = true;
        m_ctx.screens.open(reset);
    }
    // Clearing the report and m_formed keeps a sheet from an earlier run from being exported
    // before a new forming.
    m_model->setReport({});
    m_formed = false;
    m_runDialog(*this);
}

const stock::YearlySheet &YearlySheetScreen::report() const
{
    return m_model->report();
}

void YearlySheetScreen::form()
{
    // An unparsable year leaves the report as it was and returns focus to the field.
    const std::optional<int> year = stock::yearValue(m_year->text());
    if (!year) {
        m_year->setFocus();
        return;
    }
    m_ctx.db.renew();
    // m_formed takes runAction's result, which exportSheet checks before writing anything.
    m_formed = runAction(m_ctx.db, m_ctx.desktop, [this, &year] {
        m_model->setReport(stock::yearlySheet(m_ctx.db, *year, m_kind, m_filter));
    });
}

void YearlySheetScreen::openFilter()
{
    // The counterparty part is always off; goods and services are offered only for sales.
    m_filter = chooseFilter(m_ctx.screens, m_filter,
                            {.counterparty = false, .goodsAndServices = m_kind == stock::YearlyKind::Sales});
    m_filterText->setText(m_filter.description().trimmed());
    // A changed filter re-forms the sheet at once with the year currently typed.
    form();
}

void YearlySheetScreen::exportSheet()
{
    if (!m_formed)
        return;
    // report() is the model's, so the sheet receives exactly what the grid shows.
    showFilledSheet(m_ctx.db, m_ctx.desktop, m_ctx.session.WorkDir, stock::kYearlyTemplate,
                    QStringLiteral("J"),
                    [this](XlsxSheet &sheet) { stock::fillYearlySheet(sheet, report()); });
}

#include "yearly_sheet_screen.moc"
