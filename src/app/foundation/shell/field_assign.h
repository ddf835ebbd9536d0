#pragma once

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
