import QtQuick
import QtQuick.Controls
import Zorvane.Signin
import Zorvane.Protection

// A hidden four-digit PIN field: any edit that would leave something other
// than at most four ASCII digits is refused whole.
AuthTextField {
    id: root
    property string accepted: ""
    isPassword: true
    toggleEnabled: false
    // Four digits are never shown in the clear.
    visibility.visible: false
    icon: "pin"

    Connections {
        target: root.field
        function onTextChanged() {
            const kept = ProtectionInput.pin(root.accepted, root.field.text)
            if (kept !== root.field.text) {
                root.field.text = kept
                return
            }
            root.accepted = kept
        }
    }
}
