import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Signin

// Four bars and a word for the password's strength; nothing for an empty
// password.
ColumnLayout {
    id: root
    property string password: ""
    readonly property int level: AuthFormRules.strengthLevel(password)
    readonly property color levelColor: ZorvaneTheme.palette[AuthFormRules.strengthColorRole(level)]

    visible: password.length > 0
    spacing: 6
    Layout.fillWidth: true
    Layout.topMargin: 6
    Layout.bottomMargin: 6

    RowLayout {
        spacing: 4
        Layout.fillWidth: true
        Repeater {
            model: 4
            Rectangle {
                required property int index
                objectName: "strength-bar-" + index
                readonly property bool lit: index < root.level
                Layout.fillWidth: true
                implicitHeight: 4
                radius: 2
                color: lit ? root.levelColor : ZorvaneTheme.palette.secondary200
                Behavior on color { ColorAnimation { duration: 250 } }
            }
        }
    }
    Label {
        objectName: "strength-label"
        text: AuthFormRules.strengthLabel(root.level)
        textFormat: Text.PlainText
        font.pixelSize: 12
        font.weight: Font.DemiBold
        color: root.levelColor
    }
}
