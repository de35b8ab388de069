#pragma once

#include "common/screen_registry.h"

#include <QPointer>
#include <QWidget>

#include <memory>

// Registers a shared screen under its name: created on first use with the
// given parent, which owns it, and kept until exit, so it keeps its state
// between openings. run(screen, pick) opens it for one request.
template <class Screen, class Run>
void registerLazily(AppContext &ctx, QWidget *parent, const QString &name, Run run)
{
    auto screen = std::make_shared<QPointer<Screen>>();
    const QPointer<QWidget> owner(parent);
    ctx.screens.add(name, [&ctx, screen, owner, run](Pick &pick) {
        if (!*screen)
            *screen = new Screen(ctx, owner);
        run(**screen, pick);
    });
}
