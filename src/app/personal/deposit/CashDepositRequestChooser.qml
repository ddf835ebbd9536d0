import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Deposit

// "Demandes de dépôt des clients": the desk picks one pending request; the
// dialog closes with it (`chooserState.chosen`), or without a choice.
Dialog {
    id: root
    // Named by its title; takes the keyboard and gives it back once closed.
    readonly property ZorvanePopupAccess access: ZorvanePopupAccess { popup: root; name: root.title }
    focus: true
    required property CashDepositRequestChooserState chooserState
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(460, parent ? parent.width - 32 : 460)
    modal: true
    title: "Demandes de dépôt des clients"
    background: Rectangle { radius: 20; color: ZorvaneTheme.palette.surface }

    header: Label {
        textFormat: Text.PlainText
        text: root.title
        font.pixelSize: 18
        font.bold: true
        color: ZorvaneTheme.palette.textPrimary
        padding: 20
        bottomPadding: 0
    }

    Connections {
        target: root.chooserState
        function onRequestChosen() { root.accept() }
    }

    contentItem: Flickable {
        implicitHeight: Math.min(400, body.implicitHeight)
        contentHeight: body.implicitHeight
        clip: true
        ColumnLayout {
            id: body
            width: parent.width
            spacing: 0
            ProgressBar {
                visible: root.chooserState.content === CashDepositRequestChooserState.Loading
                indeterminate: true
                Layout.fillWidth: true
            }
            Label {
                objectName: "chooser-message"
                visible: text !== ""
                textFormat: Text.PlainText
                text: root.chooserState.message
                color: ZorvaneTheme.palette.textSecondary
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            Repeater {
                model: root.chooserState.rows
                delegate: ZorvaneItemDelegate {
                    required property var modelData
                    required property int index
                    Layout.fillWidth: true
                    onClicked: root.chooserState.choose(index)
                    background: Rectangle {
                        color: parent.hovered ? ZorvaneTheme.palette.surfaceAlt : "transparent"
                    }
                    contentItem: RowLayout {
                        spacing: 8
                        ColumnLayout {
                            spacing: 2
                            Layout.fillWidth: true
                            Label { textFormat: Text.PlainText; text: modelData.title; font.bold: true; color: ZorvaneTheme.palette.textPrimary; elide: Text.ElideRight; Layout.fillWidth: true }
                            Label { textFormat: Text.PlainText; text: modelData.subtitle; color: ZorvaneTheme.palette.textSecondary; wrapMode: Text.Wrap; Layout.fillWidth: true }
                        }
                        ZorvaneIcon { name: "chevron_right"; color: ZorvaneTheme.palette.textSecondary }
                    }
                    Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: ZorvaneTheme.palette.border }
                }
            }
        }
    }

    footer: ZorvaneDialogButtonBox {
        ZorvaneButton {
            variant: ZorvaneButton.Text
            text: "Fermer"
            DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
        }
        background: Item {}
    }
}
