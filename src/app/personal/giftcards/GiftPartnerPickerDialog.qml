import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.GiftCards

// The partner merchants, or the gift products, to choose from.
ZorvaneDialogSheet {
    id: root
    objectName: "gift-picker-dialog"
    property GiftPartnerPickerState picker: null
    readonly property bool live: picker !== null && picker.current

    shown: picker !== null && picker.open
    title: picker ? picker.title : ""
    onDismissed: if (picker) picker.close()

    Label {
        visible: !root.live
        text: "Rouvrez les bons cadeaux depuis votre session."
        wrapMode: Text.Wrap
        color: ZorvaneTheme.palette.textPrimary
        Layout.fillWidth: true
    }
    ProgressBar {
        visible: root.live && root.picker.loading
        indeterminate: true
        Layout.fillWidth: true
    }
    Label {
        visible: root.live && root.picker.errorText.length > 0
        text: root.picker ? root.picker.errorText : ""
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: ZorvaneTheme.palette.danger
        Layout.fillWidth: true
    }
    Label {
        visible: root.live && !root.picker.loading && root.picker.rows.length === 0 && root.picker.errorText.length === 0
        textFormat: Text.PlainText
        text: root.picker ? root.picker.emptyText : ""
        wrapMode: Text.Wrap
        color: ZorvaneTheme.palette.textSecondary
        Layout.fillWidth: true
    }
    Repeater {
        model: root.live ? root.picker.rows : []
        delegate: ZorvaneItemDelegate {
            id: row
            required property var modelData
            required property int index
            objectName: "gift-picker-row"
            Layout.fillWidth: true
            onClicked: root.picker.choose(row.index)
            contentItem: ColumnLayout {
                spacing: 2
                Label {
                    text: row.modelData.title
                    textFormat: Text.PlainText
                    font.bold: true
                    color: ZorvaneTheme.palette.textPrimary
                    Layout.fillWidth: true
                }
                Label {
                    text: row.modelData.subtitle
                    textFormat: Text.PlainText
                    color: ZorvaneTheme.palette.textSecondary
                    Layout.fillWidth: true
                }
            }
        }
    }
    ZorvaneButton {
        visible: root.live && (root.picker.hasMore || root.picker.errorText.length > 0)
        text: "Charger plus"
        variant: ZorvaneButton.Text
        enabled: root.live && !root.picker.loading
        onClicked: root.picker.loadMore()
    }
    ZorvaneButton {
        objectName: "gift-picker-close"
        text: "Fermer"
        variant: ZorvaneButton.Text
        onClicked: root.picker.close()
        Layout.alignment: Qt.AlignRight
    }
}
