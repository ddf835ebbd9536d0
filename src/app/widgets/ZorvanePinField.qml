import QtQuick
import QtQuick.Controls
import Zorvane.Theme
import Zorvane.Widgets

// The four-digit PIN field: always hidden (no eye), the digit keyboard, and
// any edit that would leave something other than at most four ASCII digits
// is refused whole (a pasted "12345" or "12a4" changes nothing).
ZorvaneTextField {
    password: true
    revealable: false
    iconName: "pin"
    inputMethodHints: Qt.ImhDigitsOnly | Qt.ImhHiddenText | Qt.ImhSensitiveData | Qt.ImhNoPredictiveText
    validator: RegularExpressionValidator { regularExpression: /[0-9]{0,4}/ }
}
