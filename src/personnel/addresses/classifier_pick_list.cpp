/*
 * Shows a modal list of one classifier level's names and postal indexes and lets the user choose
 * one row. run stores the connection, level and codes, clears the previous answer and the filter,
 * loads the rows and stands on the current name before showing the dialog. applyFilter reloads
 * with the filter text and keeps the current row if its name is still listed. okClicked copies the
 * current row into the answer that chosenName and chosenIndex give after run returns true.
 */
#include "personnel/addresses/classifier_pick_list.h"

#include "common/action.h"
#include "common/list_grid.h"
#include "common/rows_model.h"
#include "common/text_case.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

ClassifierPickList::ClassifierPickList(Desktop &desktop, QWidget *parent)
    : QDialog(parent), m_desktop(desktop)
{
    setObjectName(QStringLiteral("TForm11"));
    setWindowTitle(QStringLiteral("Выбор значения из КЛАДР"));
    // Showing goes through m_runDialog, which runs the dialog modally unless setDialogRunner has
    // replaced it.
    m_runDialog = [](ClassifierPickList &dialog) { dialog.exec(); };

    m_filter = new QLineEdit(this);
    m_filter->setObjectName(QStringLiteral("JvEdit1"));
    m_filter->setMaxLength(100);
    m_filter->setToolTip(QStringLiteral("Фильтр по наименованию"));
    m_filter->setPlaceholderText(QStringLiteral("Фильтр по наименованию"));
    // Enter in the filter and the filter button both reload the list, and no button here is
    // auto-default.
    connect(m_filter, &QLineEdit::returnPressed, this, &ClassifierPickList::applyFilter);
    auto *filterButton = new QPushButton(QStringLiteral("Фильтр"), this);
    filterButton->setAutoDefault(false);
    connect(filterButton, &QPushButton::clicked, this, &ClassifierPickList::applyFilter);

    // The keys name and pindex match the aliases that classifier::choices selects, and okClicked
    // and standOn read them back.
    m_rows = new RowsModel({QStringLiteral("Наименование"), QStringLiteral("Индекс")},
                           {QStringLiteral("name"), QStringLiteral("pindex")}, this);
    m_grid = new ListGrid(m_rows, this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setColumnWidth(0, 360);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    // A double-click chooses the row, just as Ok does.
    connect(m_grid, &QTableView::doubleClicked, this, &ClassifierPickList::okClicked);

    auto *ok = new QPushButton(QStringLiteral("Ok !"), this);
    ok->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &ClassifierPickList::okClicked);
    auto *cancel = new QPushButton(QStringLiteral("Отмена"), this);
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *top = new QHBoxLayout;
    top->addWidget(m_filter, 1);
    top->addWidget(filterButton);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(ok);
    bottom->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_grid);
    layout->addLayout(bottom);
    resize(500, 520);
}

bool ClassifierPickList::run(Db &kladr, classifier::Level level, const QString &current,
                             const classifier::Codes &codes)
{
    m_kladr = &kladr;
    m_level = level;
    m_codes = codes;
    m_chosenName.clear();
    m_chosenIndex.clear();
    m_filter->clear();
    // Starting from Rejected with a cleared answer means a closed or never-accepted dialog returns
    // false with empty chosen values.
    setResult(Rejected);
    // If the first load fails, the dialog is not shown and run reports nothing chosen.
    if (!runAction(kladr, m_desktop, [this] { load(); }))
        return false;
    standOn(current);
    m_filter->setFocus();
    m_runDialog(*this);
    return result() == Accepted;
}

void ClassifierPickList::load()
{
    m_grid->setRows(classifier::choices(*m_kladr, m_level, m_codes, m_filter->text()), -1);
}

void ClassifierPickList::standOn(const QString &name)
{
    // Names compare upper-cased and whole, so a typed "тверская ул" matches "ТВЕРСКАЯ УЛ". The
    // first equal row wins, and if no row matches, the current row is left as it was.
    const QString wanted = upperSearch(name);
    for (int r = 0; r < m_grid->rowCount(); ++r) {
        if (upperSearch(m_rows->row(r).value(QStringLiteral("name")).toString()) == wanted) {
            m_grid->setCurrentRow(r);
            return;
        }
    }
}

void ClassifierPickList::applyFilter()
{
    // The current name is read before load replaces the rows, so the same entry can be found again
    // after filtering.
    const QString current = m_grid->currentText(QStringLiteral("name"));
    if (runAction(*m_kladr, m_desktop, [this] { load(); }))
        standOn(current);
}

void ClassifierPickList::okClicked()
{
    // With an empty list, Ok and a double-click do nothing and the dialog stays open.
    if (m_grid->rowCount() == 0)
        return;
    m_chosenName = m_grid->currentText(QStringLiteral("name"));
    m_chosenIndex = m_grid->currentText(QStringLiteral("pindex"));
    accept();
}
