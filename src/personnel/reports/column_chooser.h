#pragma once

#include <QDialog>

#include <set>
#include <vector>

class QCheckBox;

// ColumnChooser, unit vyborka, form TForm36.
// "Параметры запроса": the columns of the staff report, one box each; what
// is ticked stays ticked for the next opening ("ФИО" and "Дата рождения" at first).
class ColumnChooser final : public QDialog
{
    Q_OBJECT

public:
    explicit ColumnChooser(QWidget *parent = nullptr);

    // The ticked boxes as personnel_reports::StaffColumn values.
    std::set<int> columns() const;
    void setColumns(const std::set<int> &columns);
    // The box of a caption ("Приказ прием"), for tests and tab order.
    QCheckBox *box(const QString &caption) const;

private:
    std::vector<std::pair<QCheckBox *, int>> m_boxes;
};
