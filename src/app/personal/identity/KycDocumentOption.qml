import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// One document type of the wizard, marked when it is the chosen one.
Rectangle {
    id: root
    property var option: ({})
    property string chosen: ""
    readonly property bool isChosen: option.key === chosen
    signal selected(string key)

    objectName: "kyc-doc-" + option.key
    radius: 12
    color: isChosen ? WidgetStyle.tint(ZorvaneTheme.palette.primary, 0.10, ZorvaneTheme.palette.surface)
                    : ZorvaneTheme.palette.surface
    border.color: isChosen ? ZorvaneTheme.palette.primary : ZorvaneTheme.palette.border
    implicitHeight: row.implicitHeight + 24
    implicitWidth: 320

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.margins: 12
        spacing: 12
        ZorvaneIcon {
            name: root.option.icon
            color: root.isChosen ? ZorvaneTheme.palette.primary : ZorvaneTheme.palette.icon
        }
        Label {
            textFormat: Text.PlainText
            text: root.option.label
            color: ZorvaneTheme.palette.textPrimary
            Layout.fillWidth: true
        }
        ZorvaneIcon {
            name: root.isChosen ? "radio_button_checked" : "radio_button_unchecked"
            color: root.isChosen ? ZorvaneTheme.palette.primary : ZorvaneTheme.palette.icon
        }
    }
    ZorvaneTile {
        anchors.fill: parent
        radius: root.radius
        text: root.option.label || ""
        Accessible.role: Accessible.RadioButton
        Accessible.checked: root.isChosen
        onClicked: root.selected(root.option.key)
    }
}
