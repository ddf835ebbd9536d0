#pragma once

#include <QObject>

#include <utility>

// The property setter the dialog states share: sets `field`; true when it
// changed (the caller then emits its change).

template<typename T>
bool assignField(T &field, const T &value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

// The setter of a flag that tells its owner's change signal: sets `field`
// and emits `changed` of `owner` when the value is another.
template<typename Owner, typename T>
void assignAndNotify(Owner *owner, void (Owner::*changed)(), T &field, T value)
{
    if (field == value)
        return;
    field = std::move(value);
    Q_EMIT (owner->*changed)();
}
