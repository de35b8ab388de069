#pragma once

#include "common/id.h"

#include <QObject>
#include <QString>

#include <functional>

class QBoxLayout;
class QLineEdit;
class QPushButton;
class QWidget;

// How a filter panel looks where it stands.
struct UnitFilterLook
{
    // Buttons captioned "..." and "X" instead of their names.
    bool shortCaptions = false;
    // In a dialog: narrow buttons that are never the default one, and
    // fields named "Торговая точка" and "Подразделение" with hints.
    bool inDialog = false;
    QString branchHint = QStringLiteral("Фильтр по Торговой точке");
};

// The branch and division filter that list pages and screens share: the two
// chosen names, each with its choose ("Торговая точка...", "Подразделение...")
// and reset ("X ТТ", "X Подр.") button, the chosen ids, and the rule that a
// newly chosen branch drops the division. Its widgets belong to the page,
// which puts them into a row of its own layout.
class UnitFilterPanel final : public QObject
{
    Q_OBJECT

public:
    // Chooses an id for the filter from (the context id, the chosen id, its
    // name); true when something was chosen.
    using Chooser = std::function<bool(Id context, Id &chosen, QString &name)>;

    // Makes the two fields now; the buttons come with addTo(), so the tab
    // order follows the page's widgets made in between.
    explicit UnitFilterPanel(QWidget *page, UnitFilterLook look = {});

    // The branch chooser gets the current branch, the division chooser the branch.
    void setChoosers(Chooser branch, Chooser division);
    // Where the cursor goes when no division is chosen for want of a branch
    // (the page's text filter of divisions).
    void setTextFallback(QWidget *field) { m_textFallback = field; }
    // Adds the fields and their buttons to the row, the fields with the stretch given.
    void addTo(QBoxLayout *row, int fieldStretch = 0);

    Id branch() const { return m_branch; }
    Id division() const { return m_division; }
    QLineEdit *branchField() const { return m_branchName; }
    QLineEdit *divisionField() const { return m_divisionName; }

    // Both filters off without a changed() signal (the page is being reset).
    void clear();
    void chooseBranch();
    void chooseDivision();
    void resetBranch();
    void resetDivision();

signals:
    // A filter was chosen or reset: the list is to be read again.
    void changed();

private:
    QLineEdit *field(const QString &name, const QString &hint);
    QPushButton *button(const QString &name, const QString &shortCaption, const QString &hint);

    QWidget *m_page;
    UnitFilterLook m_look;
    Chooser m_chooseBranch;
    Chooser m_chooseDivision;
    Id m_branch = 0;
    Id m_division = 0;
    QLineEdit *m_branchName = nullptr;
    QLineEdit *m_divisionName = nullptr;
    QWidget *m_textFallback = nullptr;
};
