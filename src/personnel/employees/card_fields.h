#pragma once

#include "common/money.h"
#include "common/rows_model.h"

#include <QDate>

#include <functional>
#include <initializer_list>

class Desktop;
class QDateEdit;
class QDialog;
class QLineEdit;
class QPushButton;
class QWidget;

// The field kinds the employee card and its record dialogs share.
namespace card_fields {

// A date field whose empty state shows blank.
QDateEdit *dateEdit(const QString &objectName, QWidget *parent);
void setDate(QDateEdit *edit, const QDate &date);
// Invalid when blank.
QDate date(const QDateEdit *edit);
// A date on or after 01.01.1910; otherwise the field takes the focus.
bool requireDate(QDateEdit *edit);

QLineEdit *textEdit(const QString &objectName, int maxLength, QWidget *parent);
// An amount field showing two decimals.
QLineEdit *amountEdit(const QString &objectName, QWidget *parent);
void setAmount(QLineEdit *edit, Money value);
// The typed amount; nothing (the field focused, a message shown) when it is no number.
std::optional<Money> amount(Desktop &desktop, QLineEdit *edit);

// Every text can be stored; the first that cannot is named and focused.
bool fitWin1251(Desktop &desktop, std::initializer_list<QLineEdit *> edits);

QPushButton *button(const QString &text, const QString &hint, QWidget *parent);

// "1 234.50" as the grids show money.
QString groupedAmount(Money value);

} // namespace card_fields

// The rows of a sub-list with cells computed per column and role (text, second
// line, colour), so each list states its drawing in one function.
class CellsModel final : public RowsModel
{
    Q_OBJECT

public:
    using Cell = std::function<QVariant(const QSqlRecord &row, int column, int role)>;

    CellsModel(const QStringList &titles, Cell cell, QObject *parent);
    QVariant data(const QModelIndex &index, int role) const override;

private:
    Cell m_cell;
};

class Db;

namespace card_fields {

// Runs one record dialog under a savepoint of its own: prepare (an insert and
// the dialog's load) inside the action boundary, then show; what both wrote
// stays pending for the card only when show returns true, else it is undone.
bool runRecord(Db &db, Desktop &desktop, const std::function<void()> &prepare,
               const std::function<bool()> &show);

// How a host shows a dialog: modally, unless a test drives it.
using DialogRunner = std::function<int(QDialog &)>;
DialogRunner modalRunner();

} // namespace card_fields
