import QtQuick
import Zorvane.Widgets

// The one field of every secret (password, PIN, second factor, recovery
// secret): a ZorvaneTextField that hides its text behind dots. A screen
// reader hears its name and description and that it is protected, never
// its text, not even while the eye shows it: Qt's own accessible object
// for such a field reads out the text, so the program answers for every
// field of this type with its own (secret_field_accessible.h).
ZorvaneTextField {
    // What a screen reader calls the field, and what it adds.
    property string accessibleName: label.length > 0 ? label : placeholderText
    property string accessibleDescription: hasError ? errorText : helperText
    password: true
}
