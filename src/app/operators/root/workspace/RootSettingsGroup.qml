import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Appearance
import Zorvane.Root

// One theme of the settings catalogue: its title and count, then one tile
// per setting (a switch or a field for an editable one, a read-only box
// otherwise). Open at first for the first theme and for "Général".
RootPanel {
    id: root
    property var group: ({})
    property bool saving: false
    property RootSettingsScreenState settingsState: null
    property bool open: group.open === true
    signal edited(string key, var value)

    objectName: "settings-" + group.key
    implicitHeight: column.implicitHeight + 2 * padding

    ColumnLayout {
        id: column
        width: parent.width
        spacing: 8

        // Its press and hover shade is its own rectangle.
        ZorvaneTile {
            id: toggle
            objectName: "settings-toggle-" + root.group.key
            Layout.fillWidth: true
            padding: 8
            radius: 10
            tileColor: Qt.rgba(ZorvaneTheme.palette.textPrimary.r, ZorvaneTheme.palette.textPrimary.g,
                               ZorvaneTheme.palette.textPrimary.b,
                               toggle.down ? 0.10 : toggle.hovered || toggle.visualFocus ? 0.05 : 0)
            text: root.group.title + ", " + root.group.countText
            Accessible.description: root.open ? "Développé" : "Réduit"
            onClicked: root.open = !root.open
            contentItem: RowLayout {
                spacing: 8
                ColumnLayout {
                    spacing: 2
                    Layout.fillWidth: true
                    Label {
                        text: root.group.title
                        font.bold: true
                        textFormat: Text.PlainText
                        color: ZorvaneTheme.palette.textPrimary
                        Layout.fillWidth: true
                    }
                    Label {
                        text: root.group.countText
                        textFormat: Text.PlainText
                        font.pixelSize: 12
                        color: ZorvaneTheme.palette.textSecondary
                        Layout.fillWidth: true
                    }
                }
                ZorvaneIcon {
                    name: root.open ? "expand_less" : "expand_more"
                    color: ZorvaneTheme.palette.icon
                    size: 22
                }
            }
        }

        Repeater {
            model: root.open ? root.group.settings : []
            delegate: ColumnLayout {
                id: tile
                required property var modelData
                readonly property bool wide: width >= 620 && 14 * WidgetStyle.textScale < 22
                readonly property bool edited: root.settingsState !== null && root.settingsState.revision >= 0
                                               && root.settingsState.isEdited(modelData.key)
                readonly property string fieldError: root.settingsState !== null && root.settingsState.revision >= 0
                                                     ? root.settingsState.fieldError(modelData.key) : ""
                spacing: 6
                Layout.fillWidth: true

                Rectangle {
                    color: ZorvaneTheme.palette.border
                    implicitHeight: 1
                    Layout.fillWidth: true
                }

                GridLayout {
                    columns: tile.wide ? 2 : 1
                    columnSpacing: 12
                    rowSpacing: 8
                    Layout.fillWidth: true

                    ColumnLayout {
                        spacing: 4
                        Layout.fillWidth: true
                        Label {
                            text: tile.modelData.title
                            font.pixelSize: 14
                            font.bold: true
                            textFormat: Text.PlainText
                            wrapMode: Text.WordWrap
                            color: tile.edited ? ZorvaneTheme.palette.warning : ZorvaneTheme.palette.textPrimary
                            Layout.fillWidth: true
                        }
                        Label {
                            visible: text.length > 0
                            text: tile.modelData.description
                            font.pixelSize: 12
                            textFormat: Text.PlainText
                            wrapMode: Text.WordWrap
                            color: ZorvaneTheme.palette.textSecondary
                            Layout.fillWidth: true
                        }
                        Label {
                            visible: text.length > 0
                            text: tile.modelData.readOnlyText
                            font.pixelSize: 12
                            textFormat: Text.PlainText
                            wrapMode: Text.WordWrap
                            color: ZorvaneTheme.palette.warning
                            Layout.fillWidth: true
                        }
                        Label {
                            visible: text.length > 0
                            text: tile.modelData.originText
                            font.pixelSize: 12
                            textFormat: Text.PlainText
                            wrapMode: Text.WordWrap
                            color: ZorvaneTheme.palette.textSecondary
                            Layout.fillWidth: true
                        }
                        Label {
                            // The setting's own name, as the service and the audit quote it.
                            property bool technicalValue: true
                            text: tile.modelData.referenceText
                            font.pixelSize: 11
                            textFormat: Text.PlainText
                            wrapMode: Text.WrapAnywhere
                            color: ZorvaneTheme.palette.textSecondary
                            Layout.fillWidth: true
                        }
                        Flow {
                            spacing: 6
                            visible: tile.modelData.isPublic || tile.edited
                            Layout.fillWidth: true
                            RootChip {
                                visible: tile.modelData.isPublic
                                label: "Public"
                                color: ZorvaneTheme.palette.primary
                            }
                            RootChip {
                                visible: tile.edited
                                label: "Modifié"
                                color: ZorvaneTheme.palette.warning
                            }
                        }
                    }

                    Item {
                        Layout.preferredWidth: tile.wide ? (tile.modelData.editable && tile.modelData.type === "boolean" ? 56 : 240) : -1
                        Layout.fillWidth: !tile.wide
                        implicitHeight: Math.max(toggle.visible ? toggle.implicitHeight : 0,
                                                 field.visible ? field.implicitHeight : 0,
                                                 box.visible ? box.implicitHeight : 0)

                        ZorvaneSwitch {
                            id: toggle
                            objectName: "setting-control-" + tile.modelData.key
                            visible: tile.modelData.editable && tile.modelData.type === "boolean"
                            checked: root.settingsState !== null && root.settingsState.revision >= 0
                                     && root.settingsState.currentChecked(tile.modelData.key)
                            enabled: !root.saving
                            onToggled: root.edited(tile.modelData.key, checked)
                        }

                        ZorvaneTextField {
                            id: field
                            objectName: "setting-control-" + tile.modelData.key
                            visible: tile.modelData.editable && tile.modelData.type !== "boolean"
                            width: parent.width
                            label: "Valeur"
                            Component.onCompleted: text = root.settingsState ? root.settingsState.currentText(tile.modelData.key) : ""
                            errorText: tile.fieldError
                            enabled: !root.saving
                            inputMethodHints: tile.modelData.type === "integer" ? Qt.ImhDigitsOnly : Qt.ImhNone
                            onTextEdited: root.edited(tile.modelData.key, text)
                        }

                        Rectangle {
                            id: box
                            objectName: "setting-readonly-" + tile.modelData.key
                            visible: !tile.modelData.editable
                            width: parent.width
                            radius: 12
                            color: ZorvaneTheme.palette.surfaceAlt
                            implicitHeight: boxColumn.implicitHeight + 20
                            ColumnLayout {
                                id: boxColumn
                                x: 10
                                y: 10
                                width: parent.width - 20
                                spacing: 2
                                Label {
                                    text: tile.modelData.valueBox
                                    font.pixelSize: 12
                                    textFormat: Text.PlainText
                                    color: ZorvaneTheme.palette.textSecondary
                                    Layout.fillWidth: true
                                }
                                Label {
                                    text: tile.modelData.displayValue
                                    font.bold: true
                                    textFormat: Text.PlainText
                                    wrapMode: Text.WrapAnywhere
                                    color: ZorvaneTheme.palette.textPrimary
                                    Layout.fillWidth: true
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
