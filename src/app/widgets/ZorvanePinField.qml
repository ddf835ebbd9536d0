import QtQuick
import QtQuick.Controls
import Zorvane.Theme
import Zorvane.Widgets

// The four-digit PIN field: always hidden (no eye), the digit keyboard, and
// any edit that would leave something other than at most four ASCII digits
// is refused whole (a pasted "12345" or "12a4" changes nothing).
ZorvaneSecretField {
    id: root
    // The last text that kept to the rule: a programmatic or pasted change
    // the validator does not see is put back to it.
    property string acceptedPin: ""
    revealable: false
    iconName: "pin"
    inputMethodHints: Qt.ImhDigitsOnly | Qt.ImhHiddenText | Qt.ImhSensitiveData | Qt.ImhNoPredictiveText
    validator: RegularExpressionValidator { regularExpression: /[0-9]{0,4}/ }
    onTextChanged: {
        if (/^[0-9]{0,4}$/.test(text))
            acceptedPin = text
        else
            text = acceptedPin
    }
}
