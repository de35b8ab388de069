#pragma once

#include "common/id.h"
#include <QDate>
#include <QString>

// The only way a value enters SQL text. Text is trimmed with its apostrophes
// doubled; numbers carry a point; dates are 'dd.mm.yyyy'; an invalid date is NULL.
QString sqlText(const QString &value);
class Money;

QString sqlNum(double value, int decimals = 2, int width = 12);
QString sqlNum(Money value, int width = 12);
QString sqlDate(const QDate &value);
QString sqlId(Id id);

// The condition "column contains text" of every list filter, on an upper-case
// search copy: the text is trimmed and upper-cased, and "%", "_" and "\" in it
// are matched literally. A text the database cannot hold matches nothing.
QString sqlContains(const QString &column, const QString &text);
