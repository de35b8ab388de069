#pragma once

#include "personnel/addresses/address_classifier.h"

#include <QDialog>

#include <functional>

class Db;
class Desktop;
class ListGrid;
class QLineEdit;
class RowsModel;

// ClassifierPickList, unit Kladr222, form TForm11.
// "Выбор значения из КЛАДР": the names of one classifier level under the codes
// the address dialog resolved, narrowed by a substring of the name. It reads
// the classifier only. The answer is the name and, for cities, settlements and
// streets, the postal index.
class ClassifierPickList final : public QDialog
{
    Q_OBJECT

public:
    ClassifierPickList(Desktop &desktop, QWidget *parent = nullptr);

    // Lists the level, stands on the row named like current (any case) and
    // shows the list modally; false when nothing was chosen.
    bool run(Db &kladr, classifier::Level level, const QString &current, const classifier::Codes &codes);
    void applyFilter();
    void okClicked();

    QString chosenName() const { return m_chosenName; }
    QString chosenIndex() const { return m_chosenIndex; }
    QLineEdit *filterEdit() const { return m_filter; }
    ListGrid *grid() const { return m_grid; }

    void setDialogRunner(std::function<void(ClassifierPickList &)> runner)
    {
        m_runDialog = std::move(runner);
    }

private:
    void load();
    void standOn(const QString &name);

    Desktop &m_desktop;
    Db *m_kladr = nullptr;
    classifier::Level m_level = classifier::Region;
    classifier::Codes m_codes;
    QLineEdit *m_filter = nullptr;
    ListGrid *m_grid = nullptr;
    RowsModel *m_rows = nullptr;
    QString m_chosenName;
    QString m_chosenIndex;
    std::function<void(ClassifierPickList &)> m_runDialog;
};
