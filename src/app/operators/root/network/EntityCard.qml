import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Appearance

// One registry entry: its round icon, title and subtitle, "Consulter" and
// the action menu, then its chips. Narrow, or with large text, the buttons
// go after the chips.
RootPanel {
    id: root
    property var card: ({})
    property string key: ""
    signal consult()
    signal actionChosen(string which)
    readonly property bool compact: width < 300 || WidgetStyle.textScale * 16 > 20
    readonly property color iconColor: ZorvaneTheme.palette[card.iconTone] !== undefined ? ZorvaneTheme.palette[card.iconTone]
                                                                                       : ZorvaneTheme.palette.accent
    implicitHeight: column.implicitHeight + 2 * padding

    Component {
        id: cardButtons
        RowLayout {
        spacing: 4
        ZorvaneButton {
            objectName: "entity-consult-" + root.key
            text: "Consulter"
            variant: ZorvaneButton.Text
            Layout.minimumWidth: 44
            Layout.minimumHeight: 44
            onClicked: root.consult()
        }
        ZorvaneMenuButton {
            objectName: "entity-manage-" + root.key
            iconName: "more_vert"
            toolTipText: "Gérer cette entité"
            Layout.minimumWidth: 48
            Layout.minimumHeight: 48
            menu: ZorvaneMenu {
                ZorvaneMenuItem {
                    id: primaryItem
                    objectName: "entity-primary-" + root.key
                    text: root.card.primaryLabel !== undefined ? root.card.primaryLabel : ""
                    height: 48
                    onTriggered: root.actionChosen("primary")
                    contentItem: Label {
                        text: primaryItem.text
                        textFormat: Text.PlainText
                        color: ZorvaneTheme.palette[root.card.primaryTone] !== undefined ? ZorvaneTheme.palette[root.card.primaryTone]
                                                                                     : ZorvaneTheme.palette.textPrimary
                        leftPadding: primaryItem.leftPadding
                        verticalAlignment: Text.AlignVCenter
                    }
                }
                ZorvaneMenuItem {
                    id: secondaryItem
                    objectName: "entity-secondary-" + root.key
                    visible: root.card.secondaryLabel !== undefined
                    height: visible ? 48 : 0
                    text: root.card.secondaryLabel !== undefined ? root.card.secondaryLabel : ""
                    onTriggered: root.actionChosen("secondary")
                    contentItem: Label {
                        text: secondaryItem.text
                        textFormat: Text.PlainText
                        color: ZorvaneTheme.palette.danger
                        leftPadding: secondaryItem.leftPadding
                        verticalAlignment: Text.AlignVCenter
                    }
                }
            }
        }
        }
    }

    ColumnLayout {
        id: column
        width: parent.width
        spacing: 8
        RowLayout {
            spacing: 10
            Layout.fillWidth: true
            Rectangle {
                implicitWidth: 30
                implicitHeight: 30
                radius: 15
                color: Qt.rgba(root.iconColor.r, root.iconColor.g, root.iconColor.b, 0.10)
                ZorvaneIcon { anchors.centerIn: parent; name: root.card.icon !== undefined ? root.card.icon : "info"; size: 17; color: root.iconColor }
            }
            ColumnLayout {
                spacing: 2
                Layout.fillWidth: true
                Label {
                    text: root.card.title !== undefined ? root.card.title : ""
                    textFormat: Text.PlainText
                    font.bold: true
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    color: ZorvaneTheme.palette.textPrimary
                    Layout.fillWidth: true
                }
                Label {
                    text: root.card.subtitle !== undefined ? root.card.subtitle : ""
                    textFormat: Text.PlainText
                    font.pixelSize: 12
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    color: ZorvaneTheme.palette.textSecondary
                    Layout.fillWidth: true
                }
            }
            Loader { active: !root.compact; visible: active; sourceComponent: cardButtons }
        }
        Flow {
            spacing: 6
            Layout.fillWidth: true
            Repeater {
                model: root.card.chips !== undefined ? root.card.chips : []
                RootChip {
                    required property var modelData
                    label: modelData.label
                    color: ZorvaneTheme.palette[modelData.tone]
                }
            }
        }
        Loader { active: root.compact; visible: active; sourceComponent: cardButtons }
    }
}
