#pragma once

#include "common/money.h"

#include <QString>

#include <optional>

// An amount or a quantity typed by the user: a number with at most two
// decimals, a point or a comma before them, blanks between thousands. Never
// rounded silently: more decimals are refused like letters are.
namespace amount_input {

struct Reading
{
    std::optional<Money> value;
    QString refusal; // why the text was refused, for the message
};

Reading read(const QString &text, bool negativeAllowed = false);

// The same pattern for an input field's validator.
QString pattern();

} // namespace amount_input
