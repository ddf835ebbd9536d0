import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// The switch between the receiving QR and the temporary code. A tap always
// reports its mode, even the one already chosen.
RowLayout {
    id: root
    property bool codeMode: false
    signal modeChosen(bool codeMode)
    spacing: 10

    Repeater {
        model: [
            { "label": "Mon QR", "icon": "qr_code_2", "code": false },
            { "label": "Code temporaire", "icon": "pin", "code": true }
        ]
        delegate: Rectangle {
            id: choice
            required property var modelData
            readonly property bool selected: modelData.code === root.codeMode
            objectName: modelData.code ? "qr-mode-code" : "qr-mode-qr"
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            implicitHeight: choiceRow.implicitHeight + 28
            radius: 16
            color: selected ? "#6D28D9" : ZorvaneTheme.palette.buttonSecondaryBackground
            Behavior on color { ColorAnimation { duration: 200 } }

            RowLayout {
                id: choiceRow
                anchors.fill: parent
                anchors.leftMargin: 12
                anchors.rightMargin: 12
                anchors.topMargin: 14
                anchors.bottomMargin: 14
                spacing: 8
                ZorvaneIcon {
                    name: choice.modelData.icon
                    size: 20
                    color: choice.selected ? "white" : ZorvaneTheme.palette.primary
                }
                Label {
                    textFormat: Text.PlainText
                    text: choice.modelData.label
                    color: choice.selected ? "white" : ZorvaneTheme.palette.textPrimary
                    font.pixelSize: 14
                    font.weight: Font.Bold
                    horizontalAlignment: Text.AlignHCenter
                    elide: Text.ElideRight
                    Layout.fillWidth: true
                }
            }
            ZorvaneTile {
                anchors.fill: parent
                radius: choice.radius
                text: choice.modelData.label
                Accessible.role: Accessible.RadioButton
                Accessible.checked: choice.selected
                onClicked: root.modeChosen(choice.modelData.code)
            }
        }
    }
}
