#pragma once

// What a screen reader is told of a button (every Qt Quick Controls button:
// ZorvaneButton, the tool, icon, segment and tab buttons, the tiles, the
// rows and menu entries): its role, name, description and states, and above
// all whether it can be used.
//
// Qt 6.4's own accessible object for a Qt Quick item never says that the
// item is disabled: a greyed-out button, or one inside a disabled page or
// dialog, reads as enabled and sensitive, and a screen reader announces it
// as usable. Its "Press" action also does nothing for a Controls button.
// The factory installed here answers for every button instead, with an
// object that reads the role, the name, the description and the states the
// control keeps on its Accessible attached object, adds "disabled" while the
// item is not enabled (itself or through a parent), tells the reader when
// that changes, and presses or toggles the button as a click would, only
// while it is enabled. Like the secret fields' factory, it must be installed
// before the first QML item is created.

namespace ButtonAccessible {
// Installs the factory once; later calls do nothing.
void install();
}
