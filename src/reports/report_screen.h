#pragma once

#include "common/money.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QDialog>
#include <QStringList>

#include <functional>
#include <vector>

class QDateEdit;
class QHBoxLayout;
class QPushButton;
class QTableView;
class XlsxSheet;
struct AppContext;

// One cell of a report grid as it is painted: text, an optional second line,
// the font and the row's background by its level.
struct ReportCell
{
    QString text;
    QString second;
    bool bold = false;
    bool italic = false;
    int size = 9;
    QColor background;
    bool right = false; // numbers
};

struct ReportColumn
{
    QString title;
    int width = 80;
};

// The rows of a built report, painted cell by cell on demand.
class ReportGridModel final : public QAbstractTableModel
{
    Q_OBJECT

public:
    using Painter = std::function<ReportCell(int row, int column)>;

    explicit ReportGridModel(QObject *parent) : QAbstractTableModel(parent) {}

    void setColumns(const std::vector<ReportColumn> &columns);
    void setRows(int count, Painter painter);
    void clear() { setRows(0, {}); }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    QStringList m_titles;
    int m_rows = 0;
    Painter m_painter;
};

// What the five counterparty report screens share: the parameters above, a
// grid painted by row level, "Сформировать" (the rows rebuilt), "Excel" (the
// built rows into a copy of the report's template) and "Выход" (the rows
// dropped with the window). A screen gives its parameters, its build, its
// painting and its sheet.
class ReportScreen : public QDialog
{
    Q_OBJECT

public:
    // "Сформировать": the rows under the parameters, into the grid.
    void form();
    // "Excel": nothing before a build.
    void exportSheet();

    bool built() const { return m_built; }
    QTableView *grid() const { return m_grid; }
    ReportGridModel *model() const { return m_model; }
    QPushButton *formButton() const { return m_form; }
    QPushButton *excelButton() const { return m_excel; }
    QPushButton *exitButton() const { return m_exit; }

    // Opens modally unless a test drives the screen without a window.
    void setDialogRunner(std::function<void(ReportScreen &)> runner) { m_runDialog = std::move(runner); }

protected:
    ReportScreen(AppContext &ctx, const QString &objectName, const QString &caption, QWidget *parent);

    // Shows the screen modally; the rows are dropped when it closes.
    void runModal();

    // Where a screen puts its parameters, left of the buttons.
    QHBoxLayout *parameters() const { return m_parameters; }
    // The two "Период" date fields, today on creation.
    void addPeriod(QDateEdit *&from, QDateEdit *&to, const QString &fromHint = {},
                   const QString &toHint = {});
    void setColumns(const std::vector<ReportColumn> &columns);
    void dropRows();

    // Builds the rows (throws DbError) and tells how many there are.
    virtual int build() = 0;
    virtual void clearRows() = 0;
    virtual ReportCell cell(int row, int column) const = 0;
    // After a build: which columns are shown.
    virtual void showColumns() {}
    virtual QString templateName() const = 0;
    virtual void fillSheet(XlsxSheet &sheet) const = 0;

    AppContext &m_ctx;

private:
    QHBoxLayout *m_parameters = nullptr;
    QTableView *m_grid = nullptr;
    ReportGridModel *m_model = nullptr;
    QPushButton *m_form = nullptr;
    QPushButton *m_excel = nullptr;
    QPushButton *m_exit = nullptr;
    bool m_built = false;
    std::function<void(ReportScreen &)> m_runDialog;
};

// The painting every report shares.
namespace report_paint {
// RGB(255,255,234), RGB(240,236,255), RGB(235,255,234).
QColor totalColor();
QColor counterpartyColor();
QColor documentColor();
// Thousands-separated with two decimals; blank when zero if asked.
QString amount(Money value, bool blankWhenZero = false);
} // namespace report_paint
