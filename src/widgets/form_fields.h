#pragma once

#include "common/money.h"

#include <QString>

#include <functional>

class QDateEdit;
class QDialog;
class QHBoxLayout;
class QLineEdit;
class QToolButton;
class QWidget;

// The small fields the cards and editors build again and again.

// A field the user reads but does not type into.
QLineEdit *readOnlyEdit(const char *objectName, QWidget *parent);
// A read-only amount, right-aligned.
QLineEdit *shownAmount(const char *objectName, QWidget *parent);
// A date typed as dd.MM.yyyy, with its calendar.
QDateEdit *calendarDateEdit(const char *objectName, QWidget *parent);
// The "..." button beside a field chosen from a list.
QToolButton *pickerButton(const char *objectName, const QString &hint, QWidget *parent);
// An amount as the grids and totals show it, with thousands separated.
QString amountText(Money value);
// The "Ok !" (BitBtn1) and "Отмена" (BitBtn2) row at the foot of a card.
QHBoxLayout *okCancelRow(QDialog *card, const std::function<void()> &ok, const std::function<void()> &cancel);
