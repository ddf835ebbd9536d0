#include "shell/next_turn.h"

#include <QTimer>

void runOnNextTurn(QObject *context, std::function<bool()> current, std::function<void()> run)
{
    QTimer::singleShot(0, context, [current = std::move(current), run = std::move(run)] {
        if (current())
            run();
    });
}
