import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Appearance

// "Licences des polices": the licence of every font the application
// ships, as its text.
RootScaffold {
    id: root
    // The style follows the application's theme (popups and pages alike).
    Material.theme: ZorvaneTheme.dark ? Material.Dark : Material.Light
    Material.accent: ZorvaneTheme.accent
    Material.primary: ZorvaneTheme.primary
    objectName: "font-licences-page"
    title: "Licences des polices"
    eyebrow: "ROOT"
    readonly property FontLicenceList licences: FontLicenceList {}

    ColumnLayout {
        width: parent.width
        spacing: 8
        Label {
            text: "Zorvane"
            color: ZorvaneTheme.palette.textPrimary
            font.pixelSize: 22
            font.weight: Font.Bold
        }
        Label {
            visible: text.length > 0
            textFormat: Text.PlainText
            text: root.licences.errorText
            color: ZorvaneTheme.palette.danger
            wrapMode: Text.WordWrap
            Layout.fillWidth: true
        }
        Repeater {
            model: root.licences.entries
            delegate: RootPanel {
                id: panel
                required property var modelData
                required property int index
                Layout.fillWidth: true
                implicitHeight: panelColumn.implicitHeight + 2 * padding
                property bool expanded: false
                ColumnLayout {
                    id: panelColumn
                    width: panel.width - 2 * panel.padding
                    spacing: 6
                    AbstractButton {
                        id: licenceToggle
                        objectName: "licence-" + panel.index
                        Layout.fillWidth: true
                        implicitHeight: 36
                        text: panel.modelData.package
                        Accessible.role: Accessible.Button
                        Accessible.name: text
                        contentItem: Row {
                            spacing: 6
                            ZorvaneIcon {
                                anchors.verticalCenter: parent.verticalCenter
                                name: panel.expanded ? "expand_more" : "chevron_right"
                                color: ZorvaneTheme.palette.textPrimary
                                size: 20
                            }
                            Label {
                                anchors.verticalCenter: parent.verticalCenter
                                textFormat: Text.PlainText
                                text: licenceToggle.text
                                color: ZorvaneTheme.palette.textPrimary
                                font.pixelSize: 15
                                font.weight: Font.DemiBold
                            }
                        }
                        onClicked: panel.expanded = !panel.expanded
                    }
                    TextEdit {
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                        textFormat: TextEdit.PlainText
                        visible: panel.expanded
                        readOnly: true
                        selectByMouse: true
                        text: panel.expanded ? panel.modelData.text : ""
                        wrapMode: Text.WordWrap
                        color: ZorvaneTheme.palette.textSecondary
                        font.family: "monospace"
                        font.pixelSize: 12
                        Layout.fillWidth: true
                    }
                }
            }
        }
    }
}
