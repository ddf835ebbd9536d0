#include "foundation/auth/focus_return.h"

#include <QQuickItem>

namespace {
// Read and written on the GUI thread only, where the events are watched.
bool keysLast = false;
} // namespace

namespace FocusReturn {

void noteKeys(bool keys)
{
    keysLast = keys;
}

bool keysInUse()
{
    return keysLast;
}

Qt::FocusReason reason()
{
    return keysLast ? Qt::TabFocusReason : Qt::PopupFocusReason;
}

void giveTo(QQuickItem *control)
{
    if (control)
        control->forceActiveFocus(reason());
}

} // namespace FocusReturn
