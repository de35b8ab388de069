/*
 * A dialog base for reports: parameters and the form, Excel and exit buttons on top, and a grid
 * fed by ReportGridModel. form clears old rows, runs the report's build inside runAction, then
 * gives the model a painter that calls cell(row, column) whenever the view asks, so no grid data
 * is copied into the model. Excel export works only after a successful form and fills a template
 * sheet through fillSheet. The report_paint colours match the fills the counterparty reports use
 * in their sheets.
 */
#include "reports/report_screen.h"

#include "common/action.h"
#include "common/numtools.h"
#include "common/report_sheet.h"
#include "common/screen_registry.h"
#include "common/session.h"
#include "reports/counterparty_rows.h"
#include "widgets/grid_delegate.h"

#include <QDateEdit>
#include <QFont>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

void ReportGridModel::setColumns(const std::vector<ReportColumn> &columns)
{
    beginResetModel();
    m_titles.clear();
    for (const ReportColumn &c : columns)
        m_titles << c.title;
    endResetModel();
}

void ReportGridModel::setRows(int count, Painter painter)
{
    beginResetModel();
    m_rows = count;
    m_painter = std::move(painter);
    endResetModel();
}

int ReportGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int ReportGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_titles.size());
}

QVariant ReportGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= m_titles.size())
        return {};
    return m_titles.at(section);
}

QVariant ReportGridModel::data(const QModelIndex &index, int role) const
{
    // Roles the painter does not answer return before calling it, since the painter builds a whole
    // ReportCell on each call.
    if (!index.isValid() || !m_painter)
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case GridDelegate::SecondLineRole:
    case Qt::FontRole:
    case Qt::BackgroundRole:
    case Qt::TextAlignmentRole:
        break;
    default:
        return {};
    }
    const ReportCell c = m_painter(index.row(), index.column());
    switch (role) {
    case Qt::DisplayRole:
        return c.text;
    case GridDelegate::SecondLineRole:
        return c.second.isEmpty() ? QVariant() : QVariant(c.second);
    case Qt::FontRole: {
        QFont f(QStringLiteral("Calibri"));
        f.setPointSize(c.size);
        f.setBold(c.bold);
        f.setItalic(c.italic);
        return f;
    }
    case Qt::BackgroundRole:
        return c.background.isValid() ? QVariant(c.background) : QVariant();
    default:
        // Only the alignment role reaches this branch.
        return int((c.right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    }
}

namespace {

// The title broken into lines that fit the column.
QString wrapped(const QString &title, int width, const QFontMetrics &metrics)
{
    // Greedy wrap by spaces: "Сумма без НДС" whose full width exceeds the column becomes "Сумма
    // без" and "НДС" when "Сумма без" fits. A single word wider than the column stays whole on its
    // own line.
    QStringList lines;
    QString line;
    for (const QString &word : title.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString longer = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        if (!line.isEmpty() && metrics.horizontalAdvance(longer) > width) {
            lines << line;
            line = word;
        } else {
            line = longer;
        }
    }
    if (!line.isEmpty())
        lines << line;
    return lines.join(QLatin1Char('\n'));
}

} // namespace

ReportScreen::ReportScreen(AppContext &ctx, const QString &objectName, const QString &caption,
                           QWidget *parent)
    : QDialog(parent), m_ctx(ctx)
{
    setObjectName(objectName);
    setWindowTitle(caption);
    // Kept in a field so the way the dialog runs can be replaced; by default it is modal.
    m_runDialog = [](ReportScreen &screen) { screen.exec(); };
    m_parameters = new QHBoxLayout;
    m_form = new QPushButton(QStringLiteral("Сформировать"), this);
    m_form->setToolTip(QStringLiteral("Обновить"));
    m_excel = new QPushButton(QStringLiteral("Excel"), this);
    m_excel->setToolTip(QStringLiteral("Экспорт отчета в Excel"));
    m_exit = new QPushButton(QStringLiteral("Выход"), this);
    // Enter forms the report; the other buttons don't take the default role.
    m_form->setDefault(true);
    m_excel->setAutoDefault(false);
    m_exit->setAutoDefault(false);
    m_model = new ReportGridModel(this);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setModel(m_model);
    setupGrid(m_grid, true);
    m_grid->horizontalHeader()->setStretchLastSection(false);
    m_grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);

    auto *top = new QHBoxLayout;
    top->addLayout(m_parameters);
    top->addStretch(1);
    for (QPushButton *b : {m_form, m_excel, m_exit})
        top->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_grid);
    connect(m_form, &QPushButton::clicked, this, &ReportScreen::form);
    connect(m_excel, &QPushButton::clicked, this, &ReportScreen::exportSheet);
    connect(m_exit, &QPushButton::clicked, this, &ReportScreen::reject);
    resize(1100, 650);
}

void ReportScreen::addPeriod(QDateEdit *&from, QDateEdit *&to, const QString &fromHint, const QString &toHint)
{
    const auto edit = [this](const char *name, const QString &hint) {
        // Both edits start at today's date.
        auto *e = new QDateEdit(QDate::currentDate(), this);
        e->setObjectName(QString::fromLatin1(name));
        e->setCalendarPopup(true);
        e->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        e->setToolTip(hint);
        return e;
    };
    from = edit("JvDateEdit1", fromHint);
    to = edit("JvDateEdit2", toHint);
    m_parameters->addWidget(new QLabel(QStringLiteral("Период"), this));
    m_parameters->addWidget(from);
    m_parameters->addWidget(new QLabel(QStringLiteral("-"), this));
    m_parameters->addWidget(to);
    m_parameters->addSpacing(12);
}

void ReportScreen::setColumns(const std::vector<ReportColumn> &columns)
{
    m_model->setColumns(columns);
    QFont bold = m_grid->horizontalHeader()->font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    std::vector<ReportColumn> shown = columns;
    for (ReportColumn &c : shown)
        c.title = wrapped(c.title, c.width - 8, metrics);
    m_model->setColumns(shown);
    for (int col = 0; col < int(columns.size()); ++col)
        m_grid->setColumnWidth(col, columns[size_t(col)].width);
}

void ReportScreen::runModal()
{
    // Rows are dropped before and after, so the dialog opens empty and holds no data once closed.
    dropRows();
    m_runDialog(*this);
    dropRows();
}

void ReportScreen::dropRows()
{
    m_model->clear();
    clearRows();
    // Cleared so export is refused until the next successful form.
    m_built = false;
}

void ReportScreen::form()
{
    dropRows();
    int rows = 0;
    // When build fails the grid stays empty and m_built stays false.
    if (!runAction(m_ctx.db, m_ctx.desktop, [this, &rows] { rows = build(); }))
        return;
    m_built = true;
    showColumns();
    m_model->setRows(rows, [this](int row, int column) { return cell(row, column); });
    if (rows > 0)
        m_grid->setCurrentIndex(m_model->index(0, 0));
}

void ReportScreen::exportSheet()
{
    // Nothing to export before a successful form.
    if (!m_built)
        return;
    ReportSheet sheet(m_ctx.desktop, m_ctx.session.WorkDir);
    if (!sheet.open(templateName(), counterparty_rows::kSheetPrefix))
        return;
    // The sheet is shown only if filling it succeeded.
    if (runAction(m_ctx.db, m_ctx.desktop, [this, &sheet] { fillSheet(sheet.sheet()); }))
        sheet.show();
}

namespace report_paint {

// Same colour as kTotalFill, 0xFFFFEA.
QColor totalColor()
{
    return QColor(255, 255, 234);
}

QColor counterpartyColor()
{
    return QColor(240, 236, 255);
}

QColor documentColor()
{
    return QColor(235, 255, 234);
}

// Zero gives an empty text when blank is asked for; other amounts are grouped by thousands.
QString amount(Money value, bool blankWhenZero)
{
    if (blankWhenZero && value.isZero())
        return QString();
    return thousandsText(value.toDouble());
}

} // namespace report_paint
