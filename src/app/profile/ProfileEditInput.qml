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
    required property var spec
    readonly property string key: spec.key
    objectName: "profile-field-" + key
    label: spec.label
    text: editState.draft[key] || ""
    errorText: editState.errors[key] || ""
    helperText: key === "country" ? "Code pays à 2 lettres, par exemple CD." : ""
    maximumLength: spec.limit > 0 ? spec.limit : 32767
    enabled: !editState.saving
    validator: spec.letters ? lettersOnly : null
    inputMethodHints: spec.keyboard === "email" ? (Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase)
                     : spec.keyboard === "phone" ? (Qt.ImhDialableCharactersOnly | Qt.ImhNoAutoUppercase)
                     : spec.capitals ? Qt.ImhUppercaseOnly : Qt.ImhNone
    Layout.fillWidth: true
    onTextEdited: editState.setText(key, text)
    onAccepted: nextItemInFocusChain().forceActiveFocus()

    RegularExpressionValidator { id: lettersOnly; regularExpression: /[a-zA-Z]*/ }
}
