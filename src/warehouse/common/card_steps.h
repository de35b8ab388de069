#pragma once

#include <functional>

class Desktop;
struct AppContext;

// What every card of the warehouse does on opening and on "Отмена".

// Opens a card under a scope of its own: the opening steps run as one action,
// then the dialog shows; its work is kept for the caller's commit when saved,
// else undone, never the caller's pending work. Answers saved.
bool runInCardScope(AppContext &ctx, const std::function<void()> &prepare, const std::function<void()> &show,
                    const bool &saved);

// The question before a card's changes are dropped; true to drop them.
bool confirmLeavingUnsaved(Desktop &desktop);
