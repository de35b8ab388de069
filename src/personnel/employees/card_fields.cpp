/*
 * Helpers for the employee card dialogs. They cover date edits that can stay blank, text and
 * amount edits with their checks, amounts formatted in groups of three digits, and running a
 * record dialog inside a CardScope that keeps or undoes its database work.
 */
#include "personnel/employees/card_fields.h"

#include "common/action.h"
#include "common/amount_input.h"
#include "common/win1251.h"
#include "platform/desktop.h"

#include <QDateEdit>
#include <QDialog>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

namespace card_fields {

namespace {

// What a blank date field holds.
const QDate kBlankDate(1899, 12, 30);

} // namespace

// The minimum date doubles as the blank value: at the minimum, specialValueText shows a blank, and
// the edit starts there.
QDateEdit *dateEdit(const QString &objectName, QWidget *parent)
{
    auto *edit = new QDateEdit(parent);
    edit->setObjectName(objectName);
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    edit->setMinimumDate(kBlankDate);
    edit->setSpecialValueText(QStringLiteral(" "));
    edit->setDate(kBlankDate);
    return edit;
}

// An invalid date, or one not after the blank date, is stored as the blank.
void setDate(QDateEdit *edit, const QDate &date)
{
    edit->setDate(date.isValid() && date > kBlankDate ? date : kBlankDate);
}

// The blank reads back as an invalid QDate, so callers test isValid().
QDate date(const QDateEdit *edit)
{
    return edit->date() == kBlankDate ? QDate() : edit->date();
}

// A date is required and must not be before 1 January 1910. Otherwise the edit takes the focus and
// false is returned.
bool requireDate(QDateEdit *edit)
{
    if (date(edit).isValid() && date(edit) >= QDate(1910, 1, 1))
        return true;
    edit->setFocus();
    return false;
}

QLineEdit *textEdit(const QString &objectName, int maxLength, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(objectName);
    edit->setMaxLength(maxLength);
    return edit;
}

QLineEdit *amountEdit(const QString &objectName, QWidget *parent)
{
    QLineEdit *edit = textEdit(objectName, 16, parent);
    edit->setAlignment(Qt::AlignRight);
    return edit;
}

void setAmount(QLineEdit *edit, Money value)
{
    edit->setText(value.toString());
}

// An empty or blank text reads as a default Money rather than a refusal. An unreadable text shows
// the reader's refusal, focuses the edit and returns an empty optional.
std::optional<Money> amount(Desktop &desktop, QLineEdit *edit)
{
    const QString text = edit->text().trimmed();
    if (text.isEmpty())
        return Money();
    const amount_input::Reading reading = amount_input::read(text);
    if (!reading.value) {
        desktop.warn({reading.refusal});
        edit->setFocus();
    }
    return reading.value;
}

bool fitWin1251(Desktop &desktop, std::initializer_list<QLineEdit *> edits)
{
    for (QLineEdit *edit : edits) {
        const QString message = win1251::unfitMessage(edit->text());
        if (!message.isEmpty()) {
            desktop.warn({message});
            edit->setFocus();
            return false;
        }
    }
    return true;
}

QPushButton *button(const QString &text, const QString &hint, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(text);
    b->setToolTip(hint);
    b->setAutoDefault(false);
    return b;
}

// Groups the whole part by threes from the right and pads the fraction to two digits. With a whole
// part of 1234567, spaces go in at index 4, then 1, giving "1 234 567". A fraction of 5 gives "1
// 234 567.05", and a negative value gets "-" in front because the digits come from abs().
QString groupedAmount(Money value)
{
    QString whole = QString::number(value.abs().whole());
    for (int i = whole.size() - 3; i > 0; i -= 3)
        whole.insert(i, QLatin1Char(' '));
    return (value.isNegative() ? QStringLiteral("-") : QString()) + whole + QLatin1Char('.') +
           QStringLiteral("%1").arg(value.fraction(), 2, 10, QLatin1Char('0'));
}

// The scope opens before prepare runs, and show is called only if prepare succeeded. The work is
// kept only when both succeed, and is cancelled otherwise, including when prepare fails.
bool runRecord(Db &db, Desktop &desktop, const std::function<void()> &prepare,
               const std::function<bool()> &show)
{
    CardScope scope(db);
    const bool accepted = runAction(db, desktop, prepare) && show();
    if (accepted)
        scope.keep();
    else
        scope.cancel();
    return accepted;
}

DialogRunner modalRunner()
{
    return [](QDialog &dialog) { return dialog.exec(); };
}

} // namespace card_fields

// No field names are given, so every cell comes from m_cell.
CellsModel::CellsModel(const QStringList &titles, Cell cell, QObject *parent)
    : RowsModel(titles, QStringList(), parent), m_cell(std::move(cell))
{
}

// Every role of a valid index, not only display, is answered by the cell function with the row's
// record and the column.
QVariant CellsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    return m_cell(row(index.row()), index.column(), role);
}
