#pragma once

// How the keys come back to a control once a dialog it opened has gone.
// Qt gives them back with no focus frame (a popup's return draws none), so
// a person working from the keyboard loses sight of where they are: a
// control given the keys back while the last input was a key shows its
// frame, as after a Tab; after a press of the pointer it stays quiet.
// A control still disabled (its page busy a moment longer, reading its
// lists again) takes them once enabled, unless the person moved them
// meanwhile.

#include <QtCore/qnamespace.h>

class QQuickItem;

namespace FocusReturn {

// Told by the program's watch of its windows which input came last: a key
// (true) or a press of the pointer or a touch (false).
void noteKeys(bool keys);
bool keysInUse();

// The control the person last acted on (the Tab stop a press landed on, or
// that held the keys when a key was pressed), told by the same watch; none
// when that was more than `withinMs` ago, or it went.
void noteActedOn(QQuickItem *control);
QQuickItem *lastActedOn(int withinMs);

// The reason to give a control the keys back with.
Qt::FocusReason reason();
void giveTo(QQuickItem *control);

} // namespace FocusReturn
