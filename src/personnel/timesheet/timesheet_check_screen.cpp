/*
 * Shows the double-work control lines in a modal grid: one name column, then one column per day of
 * the chosen month. ControlModel holds a copy of the lines and the period, and the period drives
 * both the column count and the weekday in each header. open() loads the lines, runs the dialog
 * through a replaceable runner (exec by default), then empties the model once the runner returns.
 */
#include "personnel/timesheet/timesheet_check_screen.h"

#include "common/dates.h"
#include "widgets/grid_delegate.h"

#include <QAbstractTableModel>
#include <QFont>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace timesheet;

class ControlModel final : public QAbstractTableModel
{
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setLines(const std::vector<ControlLine> &lines, const Period &p)
    {
        beginResetModel();
        m_lines = lines;
        m_period = p;
        endResetModel();
    }
    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_lines.size());
    }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        // One name column plus one per day, so a 30-day month gives 31 columns; no day columns
        // exist past the period's days.
        return parent.isValid() ? 0 : 1 + m_period.days();
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return {};
        if (section == 0)
            return QStringLiteral("ФИО");
        // Column d is day d of the period, since column 0 holds the name; for example, section 5
        // reads "5 [..]" with that date's weekday name.
        return QStringLiteral("%1 [%2]").arg(section).arg(
            NameDay(QDate(m_period.year, m_period.month, section)));
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid())
            return {};
        const ControlLine &l = m_lines.at(size_t(index.row()));
        const int d = index.column();
        switch (role) {
        case Qt::DisplayRole:
            if (d == 0)
                return l.fio2;
            // Summary lines show how many divisions had hours that day, blank for 0; detail lines
            // show their own hours through hoursText.
            if (l.summary)
                return l.counts[d - 1] == 0 ? QString() : QString::number(l.counts[d - 1]);
            return hoursText(l.hours[d - 1]);
        case GridDelegate::SecondLineRole:
            // Detail lines carry the branch/division place as a second text line under the name.
            return d == 0 && !l.summary ? l.place : QString();
        case Qt::ForegroundRole:
            return l.summary ? QColor(Qt::red) : QVariant();
        case Qt::FontRole: {
            QFont f(QStringLiteral("Calibri"), 9);
            f.setBold(l.summary);
            f.setItalic(!l.summary);
            return f;
        }
        case Qt::BackgroundRole: {
            // A day counted in more than one division is tinted red on the summary line
            // (counts[d-1] of 2 or more), and this check comes before the weekend colour.
            if (d > 0 && l.summary && l.counts[d - 1] > 1)
                return QColor(Qt::red).lighter(160);
            if (d > 0) {
                const QString wd = NameDay(QDate(m_period.year, m_period.month, d));
                // Weekends are recognised by the short weekday name NameDay returns for the date.
                if (wd == QStringLiteral("сб") || wd == QStringLiteral("вс"))
                    return QColor(0xF0, 0xE0, 0xB0);
            }
            return {};
        }
        default:
            return {};
        }
    }

private:
    std::vector<ControlLine> m_lines;
    Period m_period;
};

TimesheetCheckScreen::TimesheetCheckScreen(AppContext &, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TForm52"));
    setWindowTitle(QStringLiteral("Проверка Табель"));
    resize(1100, 480);
    auto *layout = new QVBoxLayout(this);
    m_model = new ControlModel(this);
    m_grid = new QTableView(this);
    m_grid->setModel(m_model);
    setupGrid(m_grid, true);
    m_grid->horizontalHeader()->setDefaultSectionSize(44);
    layout->addWidget(m_grid, 1);
    auto *close = new QPushButton(QStringLiteral("Выход"), this);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(close, 0, Qt::AlignRight);
    // The default runner blocks until the dialog closes; it can be swapped through
    // setDialogRunner.
    m_runDialog = [](TimesheetCheckScreen &s) { s.exec(); };
}

void TimesheetCheckScreen::open(const std::vector<ControlLine> &lines, const Period &p)
{
    m_model->setLines(lines, p);
    m_grid->setColumnWidth(0, 240);
    m_runDialog(*this);
    // Closing lets the rows go, as closing the scratch table did.
    m_model->setLines({}, p);
}
