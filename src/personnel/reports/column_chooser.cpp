/*
 * Checkbox dialog for the staff report's columns. The constructor makes one box per kBoxes entry
 * and pairs it in m_boxes with its StaffColumn. columns and setColumns translate between the
 * ticked boxes and a set of column values, and box looks a box up by its caption. The ticks stay
 * as they are between openings until setColumns or the user changes them.
 */
#include "personnel/reports/column_chooser.h"

#include "personnel/reports/personnel_reports.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QPushButton>
#include <QVBoxLayout>

using namespace personnel_reports;

namespace {

// Pairs a box caption with the report column that box stands for.
struct Box
{
    const char *caption;
    StaffColumn column;
};

// The boxes in the order the dialog shows them; the grid has its own order.
const Box kBoxes[] = {{"ФИО", Fio},
                      {"Дата рождения", Birthday},
                      {"Пол", Sex},
                      {"Паспорт", Passport},
                      {"Адрес регистрации", Address},
                      {"Фактический адрес", ActualAddress},
                      {"Срок регистрации", Registration},
                      {"ИНН", Inn},
                      {"СНИЛС", Snils},
                      {"Дата приема", Hired},
                      {"Гражданство", Citizenship},
                      {"Образование", Education},
                      {"Телефон", Phone},
                      {"E-Mail", Email},
                      {"Характеристика", Characteristic},
                      {"Дата увольнения", DismissedOn},
                      {"Причина увольнения", DismissalReason},
                      {"Приказ прием", HiringOrder},
                      {"Приказ увольнение", DismissalOrder}};

} // namespace

ColumnChooser::ColumnChooser(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TForm36"));
    setWindowTitle(QStringLiteral("Параметры запроса"));
    auto *grid = new QGridLayout;
    int i = 0;
    for (const Box &b : kBoxes) {
        auto *box = new QCheckBox(QString::fromUtf8(b.caption), this);
        box->setObjectName(QStringLiteral("CheckBox%1").arg(i + 1));
        // Each grid column holds ten boxes: box i goes to row i % 10 and column i / 10. The first
        // ten boxes fill column 0 and the other nine fill column 1. For example, index 12,
        // "Телефон" (CheckBox13), sits at row 2, column 1.
        grid->addWidget(box, i % 10, i / 10);
        m_boxes.push_back({box, b.column});
        ++i;
    }
    // The initial ticks are ФИО and Дата рождения only.
    setColumns({Fio, Birthday});
    auto *ok = new QPushButton(QStringLiteral("Ok !"), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(ok, 0, Qt::AlignRight);
}

std::set<int> ColumnChooser::columns() const
{
    // std::set returns the ticked columns in ascending value order without duplicates, whatever
    // order the boxes appear in.
    std::set<int> ticked;
    for (const auto &[box, column] : m_boxes) {
        if (box->isChecked())
            ticked.insert(column);
    }
    return ticked;
}

void ColumnChooser::setColumns(const std::set<int> &columns)
{
    for (const auto &[box, column] : m_boxes)
        box->setChecked(columns.count(column) > 0);
}

QCheckBox *ColumnChooser::box(const QString &caption) const
{
    for (const auto &[box, column] : m_boxes) {
        // The caption must match exactly. The first matching box is returned, or nullptr when none
        // matches.
        if (box->text() == caption)
            return box;
    }
    return nullptr;
}
