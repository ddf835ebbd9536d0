#pragma once

// What a screen reader is told of a secret field (password, PIN, second
// factor, recovery secret): its name, its description and that it is a
// protected edit, never its text.
//
// Qt 6.4's own accessible object for a Qt Quick text field hands the text of
// a Password or NoEcho field to any AT-SPI client (the Text interface and the
// value read it) and publishes no name for it, whatever Accessible.name and
// Accessible.passwordEdit say. Every secret field of the program is a
// ZorvaneSecretField: the factory installed here answers for those items
// instead of Qt's own, with an object that reads the name and the
// description from the field's `accessibleName` and `accessibleDescription`
// (Qt empties the Accessible attached name of such a field), and has no
// text, no value and no children to read (the eye button is for the mouse
// only). The factory must be installed before the first QML item is
// created: Qt keeps the accessible object it made for an item.

class QObject;

namespace SecretFieldAccessible {
// Installs the factory once; later calls do nothing.
void install();
}
