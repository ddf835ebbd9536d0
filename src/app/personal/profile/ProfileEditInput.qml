import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Profile

// One text input of the profile editor, bound to its key of the draft; the
// key's limit holds while typing, the refusal shows after a save attempt.
ZorvaneTextField {
    id: root
    required property ProfileEditScreenState editState
    required property var entry
    readonly property string key: entry.key
    objectName: "profile-field-" + key
    label: entry.label
    text: editState.draft[key] || ""
    errorText: editState.errors[key] || ""
    helperText: key === "country" ? "Code pays à 2 lettres, par exemple CD." : ""
    maximumLength: entry.limit > 0 ? entry.limit : 32767
    enabled: !editState.saving
    validator: entry.letters ? lettersOnly : null
    inputMethodHints: entry.keyboard === "email" ? (Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase)
                     : entry.keyboard === "phone" ? (Qt.ImhDialableCharactersOnly | Qt.ImhNoAutoUppercase)
                     : entry.capitals ? Qt.ImhUppercaseOnly : Qt.ImhNone
    Layout.fillWidth: true
    onTextEdited: editState.setText(key, text)
    onAccepted: nextItemInFocusChain().forceActiveFocus()

    RegularExpressionValidator { id: lettersOnly; regularExpression: /[a-zA-Z]*/ }
}
