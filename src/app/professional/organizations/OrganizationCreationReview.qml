import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Organizations

// The review of a creation quote: the entity's name, the paying account,
// the fee exactly as quoted, the explanation and the transaction PIN.
Popup {
    id: root
    readonly property ZorvanePopupAccess access: ZorvanePopupAccess { popup: root; name: root.review.title || "" }
    focus: true
    objectName: "organization-creation-review"
    property EntityCreationReview reviewState: null
    readonly property var review: reviewState ? reviewState.review : ({})
    readonly property bool wanted: review.open === true

    modal: true
    closePolicy: Popup.NoAutoClose
    anchors.centerIn: parent
    width: parent ? Math.min(parent.width - 32, 440) : 440
    padding: 20
    visible: wanted
    onWantedChanged: if (wanted) pin.text = ""

    background: Rectangle {
        radius: 16
        color: ZorvaneTheme.palette.surface
        border.color: ZorvaneTheme.palette.border
    }

    contentItem: ScrollView {
        clip: true
        contentWidth: availableWidth
        implicitHeight: Math.min(column.implicitHeight, root.parent ? root.parent.height - 120 : 600)
        ColumnLayout {
            id: column
            width: parent ? parent.width : 400
            spacing: 10
            Label {
                textFormat: Text.PlainText
                text: root.review.title || ""
                font.pixelSize: 18
                font.bold: true
                wrapMode: Text.Wrap
                color: ZorvaneTheme.palette.textPrimary
                Layout.fillWidth: true
            }
            Label {
                text: root.review.name || ""
                textFormat: Text.PlainText
                font.pixelSize: 16
                font.bold: true
                wrapMode: Text.Wrap
                color: ZorvaneTheme.palette.textPrimary
                Layout.fillWidth: true
            }
            Label {
                text: root.review.source || ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: ZorvaneTheme.palette.textSecondary
                Layout.fillWidth: true
            }
            TextEdit {
                text: root.review.sourceNumber || ""
                textFormat: TextEdit.PlainText
                readOnly: true
                selectByMouse: true
                color: ZorvaneTheme.palette.textPrimary
                Layout.fillWidth: true
            }
            Label {
                objectName: "organization-creation-fee"
                text: root.review.fee || ""
                textFormat: Text.PlainText
                font.bold: true
                wrapMode: Text.Wrap
                color: ZorvaneTheme.palette.textPrimary
                Layout.fillWidth: true
            }
            Label {
                textFormat: Text.PlainText
                text: root.review.explanation || ""
                wrapMode: Text.Wrap
                font.pixelSize: 12
                color: ZorvaneTheme.palette.textSecondary
                Layout.fillWidth: true
            }
            ZorvaneSecretField {
                id: pin
                objectName: "organization-creation-pin"
                label: "Votre PIN transactionnel"
                maximumLength: 4
                inputMethodHints: Qt.ImhDigitsOnly
                errorText: root.reviewState ? root.reviewState.pinError : ""
                onAccepted: root.reviewState.confirm(pin.text)
                Layout.fillWidth: true
            }
            RowLayout {
                spacing: 8
                Layout.fillWidth: true
                Item { Layout.fillWidth: true }
                ZorvaneButton {
                    objectName: "organization-creation-cancel"
                    text: "Annuler"
                    variant: ZorvaneButton.Text
                    onClicked: root.reviewState.cancel()
                }
                ZorvaneButton {
                    objectName: "organization-creation-confirm"
                    text: root.review.confirmText || "Confirmer"
                    onClicked: root.reviewState.confirm(pin.text)
                }
            }
        }
    }
}
