#pragma once

// A page's first load runs on the event loop's next turn, after the page
// has been built, and only if it still belongs to the scope it was asked in.

#include <QObject>

#include <functional>

// Runs `run` on the next turn unless `current` no longer holds then;
// nothing once `context` is gone.
void runOnNextTurn(QObject *context, std::function<bool()> current, std::function<void()> run);
