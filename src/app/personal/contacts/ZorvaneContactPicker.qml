import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Contacts

// The chooser of one of the user's contacts holding a personal money
// account. `picked` carries the chosen contact; closing gives no result.
Dialog {
    id: root
    // Named by its title; takes the keyboard and gives it back once closed.
    readonly property ZorvanePopupAccess access: ZorvanePopupAccess { popup: root; name: root.title }
    focus: true
    objectName: "contact-picker"
    property ZorvaneContactPickerState pickerState: ZorvaneContactPickerState {}
    signal picked(rentContact contact)

    modal: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    anchors.centerIn: Overlay.overlay
    width: Math.min(488, (parent ? parent.width : 488) - 32)
    padding: 20
    topPadding: 4
    title: pickerState.sessionCurrent ? "Choisir un contact Zorvane" : "Session modifiée"
    onOpened: pickerState.load()
    onClosed: pickerState.close()

    Connections {
        target: root.pickerState
        function onChosen(contact) {
            root.picked(contact)
            root.close()
        }
    }

    background: Rectangle {
        radius: 20
        color: ZorvaneTheme.palette.surface
        border.color: ZorvaneTheme.palette.border
    }
    header: Label {
        objectName: "contact-picker-title"
        text: root.title
        textFormat: Text.PlainText
        font: ZorvaneTheme.text.h3.font
        color: ZorvaneTheme.palette.textPrimary
        wrapMode: Text.Wrap
        padding: 20
        bottomPadding: 8
    }
    contentItem: ColumnLayout {
        visible: root.pickerState.sessionCurrent
        spacing: 10

        ZorvaneSearchField {
            objectName: "contact-picker-search"
            color: ZorvaneTheme.palette.textPrimary
            placeholderTextColor: ZorvaneTheme.palette.textSecondary
            background: Rectangle {
                implicitHeight: 44
                radius: 12
                color: ZorvaneTheme.palette.surfaceAlt
                border.color: ZorvaneTheme.palette.border
            }
            placeholderText: "Rechercher dans mes contacts"
            text: root.pickerState.searchText
            submitWhileSearching: true
            Layout.fillWidth: true
            onEdited: (value) => root.pickerState.searchText = value
            onSearchRequested: root.pickerState.load()
        }
        ProgressBar {
            objectName: "contact-picker-progress"
            visible: root.pickerState.loading
            indeterminate: true
            Layout.fillWidth: true
        }
        Label {
            objectName: "contact-picker-error"
            visible: root.pickerState.errorText.length > 0
            text: root.pickerState.errorText
            textFormat: Text.PlainText
            color: ZorvaneTheme.palette.danger
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
        Label {
            objectName: "contact-picker-empty"
            visible: root.pickerState.showEmpty
            text: "Aucun contact avec un compte Money personnel actif."
            textFormat: Text.PlainText
            color: ZorvaneTheme.palette.textSecondary
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
        ListView {
            objectName: "contact-picker-list"
            visible: !root.pickerState.loading && root.pickerState.errorText.length === 0
                     && root.pickerState.contacts.length > 0
            clip: true
            model: root.pickerState.contacts
            Layout.fillWidth: true
            Layout.preferredHeight: 220
            delegate: ZorvaneItemDelegate {
                id: row
                required property var modelData
                required property int index
                width: ListView.view.width
                // Up and Down walk the rows, as far as either end.
                Keys.onUpPressed: (event) => event.accepted = row.stepTo(-1)
                Keys.onDownPressed: (event) => event.accepted = row.stepTo(1)
                function stepTo(by) {
                    const list = row.ListView.view
                    const to = row.index + by
                    if (!list || to < 0 || to >= list.count)
                        return false
                    list.currentIndex = to
                    list.positionViewAtIndex(to, ListView.Contain)
                    const next = list.itemAtIndex(to)
                    if (!next)
                        return false
                    next.forceActiveFocus(by > 0 ? Qt.TabFocusReason : Qt.BacktabFocusReason)
                    return true
                }
                background: Rectangle {
                    radius: 10
                    color: row.hovered ? ZorvaneTheme.palette.surfaceAlt : "transparent"
                }
                contentItem: ColumnLayout {
                    spacing: 2
                    Label {
                        text: modelData.displayName
                        textFormat: Text.PlainText
                        font.family: ZorvaneTheme.text.body.font.family
                        font.pixelSize: ZorvaneTheme.text.body.font.pixelSize
                        font.bold: true
                        color: ZorvaneTheme.palette.textPrimary
                        elide: Text.ElideRight
                        Layout.fillWidth: true
                    }
                    Label {
                        text: modelData.accountLine
                        textFormat: Text.PlainText
                        font: ZorvaneTheme.text.caption.font
                        color: ZorvaneTheme.palette.textSecondary
                        Layout.fillWidth: true
                    }
                }
                onClicked: root.pickerState.choose(index)
            }
        }
    }
    footer: ZorvaneDialogButtonBox {
        background: null
        ZorvaneButton {
            id: closeButton
            objectName: "contact-picker-close"
            variant: ZorvaneButton.Text
            text: "Fermer"
            DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
            onClicked: root.close()
        }
    }
}
