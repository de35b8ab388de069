/*
 * Keeps the branch and division ids a page filters by, with read-only fields showing their names.
 * The constructor makes the two fields; addTo() later makes the four buttons and connects them to
 * chooseBranch, resetBranch, chooseDivision and resetDivision. Those slots call the choosers given
 * to setChoosers, update the ids and names, and emit changed(). Choosing or resetting a branch
 * also drops the division. clear() resets both filters the same way but emits no signal.
 */
#include "widgets/unit_filter_panel.h"

#include <QBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

namespace {

// One hint serves both the division field and its choose button.
const QString kDivisionHint = QStringLiteral("Фильтр по Подразделению");

} // namespace

UnitFilterPanel::UnitFilterPanel(QWidget *page, UnitFilterLook look)
    : QObject(page), m_page(page), m_look(std::move(look))
{
    m_branchName = field(QStringLiteral("Торговая точка"), m_look.branchHint);
    m_divisionName = field(QStringLiteral("Подразделение"), kDivisionHint);
}

QLineEdit *UnitFilterPanel::field(const QString &name, const QString &hint)
{
    auto *edit = new QLineEdit(m_page);
    edit->setReadOnly(true);
    edit->setPlaceholderText(name);
    // Outside a dialog a field gets only its placeholder, with no object name and no hint.
    if (m_look.inDialog) {
        edit->setObjectName(name);
        edit->setToolTip(hint);
    }
    return edit;
}

QPushButton *UnitFilterPanel::button(const QString &name, const QString &shortCaption, const QString &hint)
{
    // The object name is the full name even when the caption is the short "..." or "X".
    auto *b = new QPushButton(m_look.shortCaptions ? shortCaption : name, m_page);
    b->setObjectName(name);
    b->setToolTip(hint);
    if (m_look.inDialog) {
        b->setAutoDefault(false);
        b->setMaximumWidth(36);
    }
    return b;
}

void UnitFilterPanel::setChoosers(Chooser branch, Chooser division)
{
    m_chooseBranch = std::move(branch);
    m_chooseDivision = std::move(division);
}

void UnitFilterPanel::addTo(QBoxLayout *row, int fieldStretch)
{
    // Each button is connected and then appended, so the row reads: branch field, choose, reset,
    // division field, choose, reset.
    const auto add = [&](QPushButton *b, void (UnitFilterPanel::*slot)()) {
        connect(b, &QPushButton::clicked, this, slot);
        row->addWidget(b);
    };
    row->addWidget(m_branchName, fieldStretch);
    add(button(QStringLiteral("Торговая точка..."), QStringLiteral("..."), m_look.branchHint),
        &UnitFilterPanel::chooseBranch);
    add(button(QStringLiteral("X ТТ"), QStringLiteral("X"),
               QStringLiteral("Сбросить фильтр по Торговой точке")),
        &UnitFilterPanel::resetBranch);
    row->addWidget(m_divisionName, fieldStretch);
    add(button(QStringLiteral("Подразделение..."), QStringLiteral("..."), kDivisionHint),
        &UnitFilterPanel::chooseDivision);
    add(button(QStringLiteral("X Подр."), QStringLiteral("X"),
               QStringLiteral("Сбросить фильтр по Подразделению")),
        &UnitFilterPanel::resetDivision);
}

void UnitFilterPanel::clear()
{
    m_branch = m_division = 0;
    m_branchName->clear();
    m_divisionName->clear();
}

void UnitFilterPanel::chooseBranch()
{
    QString name;
    // The current branch is passed both as context and as the id to be chosen. With no chooser
    // set, or when the chooser returns false, the names and the division stay as they are and
    // nothing is emitted.
    if (!m_chooseBranch || !m_chooseBranch(m_branch, m_branch, name))
        return;
    m_branchName->setText(name);
    // A newly chosen branch drops the division chosen before it, in both the id and the field.
    m_division = 0;
    m_divisionName->clear();
    emit changed();
}

void UnitFilterPanel::chooseDivision()
{
    QString name;
    // The division chooser is given the branch as context. If it chooses nothing while no branch
    // is set (id 0 or less), the cursor moves to the text fallback, when there is one.
    if (!m_chooseDivision || !m_chooseDivision(m_branch, m_division, name)) {
        if (m_branch <= 0 && m_textFallback)
            m_textFallback->setFocus();
        return;
    }
    m_divisionName->setText(name);
    emit changed();
}

void UnitFilterPanel::resetBranch()
{
    // Reusing clear() makes a branch reset drop the division too; the signal is emitted here,
    // unlike in clear() itself.
    clear();
    emit changed();
}

void UnitFilterPanel::resetDivision()
{
    // Only the division is dropped; the branch filter stays.
    m_division = 0;
    m_divisionName->clear();
    emit changed();
}
