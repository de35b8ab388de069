#pragma once

#include "common/id.h"

#include <QString>

#include <functional>

struct AppContext;
struct Pick;

// The branch and division filters of the personnel tabs, through the pickers
// the enterprise room registers.
namespace unit_picks {

// Opens a picker of another room; a picker that is not there is said, not
// silently skipped. True when something was chosen.
bool open(AppContext &ctx, Pick &pick);

// A branch for a tab's filter; true when one was chosen.
bool chooseBranch(AppContext &ctx, Id current, Id &branch, QString &name);

// A division of the chosen branch; without a branch the user is told to use
// the text filter and nothing opens.
bool chooseDivision(AppContext &ctx, Id branch, Id &division, QString &name);

// The two above bound to the context, in the shape a filter panel calls:
// (context id, chosen id, its name).
using Chooser = std::function<bool(Id, Id &, QString &)>;
Chooser branchChooser(AppContext &ctx);
Chooser divisionChooser(AppContext &ctx);

} // namespace unit_picks
