import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Auth
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Protection

// The submitted identity document beside the card recorded at enrolment;
// `finished` carries true only through "Documents concordants".
Popup {
    id: root
    readonly property ZorvanePopupAccess access: ZorvanePopupAccess { popup: root; name: "Comparer les pièces d’identité" }
    focus: true
    objectName: "pin-document-review"
    property AuthProvider auth: null
    property string viewer: ""
    property string email: ""
    property AccountSecurityCasesScreenState screen: null
    property bool matched: false
    signal finished(bool documentsMatch)

    readonly property PinDocumentReviewState reviewState: PinDocumentReviewState { screen: root.screen }
    readonly property ViewerGuardState guard: ViewerGuardState { auth: root.auth; viewer: root.viewer }

    modal: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    anchors.centerIn: Overlay.overlay
    width: Math.min(720, (parent ? parent.width : 720) - 32)
    height: Math.min(implicitHeight, (parent ? parent.height : 700) - 32)
    padding: 20
    onClosed: root.finished(root.matched && !root.guard.ended)

    background: Rectangle {
        radius: 20
        color: ZorvaneTheme.palette.surface
        border.color: ZorvaneTheme.palette.border
    }

    component DocumentPanel: ColumnLayout {
        id: panel
        property string title: ""
        property string showLabel: ""
        property bool submitted: true
        readonly property bool loading: submitted ? root.reviewState.submittedLoading : root.reviewState.enrolledLoading
        readonly property bool failed: submitted ? root.reviewState.submittedFailed : root.reviewState.enrolledFailed
        readonly property var image: submitted ? root.reviewState.submittedImage : root.reviewState.enrolledImage
        readonly property bool shown: submitted ? root.reviewState.submittedShown : root.reviewState.enrolledShown
        spacing: 8
        Layout.fillWidth: true
        Label {
            text: panel.title
            textFormat: Text.PlainText
            font.bold: true
            color: ZorvaneTheme.palette.textPrimary
        }
        Rectangle {
            color: ZorvaneTheme.palette.surfaceAlt
            radius: 12
            Layout.fillWidth: true
            Layout.preferredHeight: width * 3 / 4
            ProtectionImage {
                id: picture
                anchors.fill: parent
                anchors.margins: 4
                visible: panel.shown
                image: panel.image
                WheelHandler { onWheel: (event) => picture.zoom = picture.zoom * (event.angleDelta.y > 0 ? 1.2 : 1 / 1.2) }
                PinchHandler { target: null; onActiveScaleChanged: picture.zoom = activeScale }
            }
            ColumnLayout {
                anchors.centerIn: parent
                width: parent.width - 32
                visible: !panel.shown
                spacing: 8
                ProgressBar { visible: panel.loading; indeterminate: true; Layout.fillWidth: true }
                Label {
                    visible: panel.failed
                    text: "Image indisponible."
                    textFormat: Text.PlainText
                    color: ZorvaneTheme.palette.danger
                    Layout.alignment: Qt.AlignHCenter
                }
                ZorvaneButton {
                    objectName: panel.submitted ? "review-show-submitted" : "review-show-enrolled"
                    variant: ZorvaneButton.Outlined
                    text: panel.failed ? "Réessayer" : panel.showLabel
                    enabled: !panel.loading
                    Layout.alignment: Qt.AlignHCenter
                    onClicked: root.reviewState.read(panel.submitted)
                }
            }
        }
    }

    contentItem: Flickable {
        implicitHeight: root.guard.ended ? ended.implicitHeight : content.implicitHeight
        contentHeight: implicitHeight
        contentWidth: width
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        SessionEndedDialog {
            id: ended
            visible: root.guard.ended
            width: parent.width
            onCloseRequested: root.close()
        }

        ColumnLayout {
            id: content
            visible: !root.guard.ended
            width: parent.width
            spacing: 12
            Label {
                text: "Comparer les pièces d’identité"
                textFormat: Text.PlainText
                font: ZorvaneTheme.text.h3.font
                color: ZorvaneTheme.palette.textPrimary
            }
            Label {
                visible: root.email.length > 0
                text: root.email
                textFormat: Text.PlainText
                color: ZorvaneTheme.palette.textPrimary
            }
            ProtectionNote { text: "Comparez la pièce transmise à la carte d’identité déjà enregistrée." }
            GridLayout {
                columns: content.width >= 520 ? 2 : 1
                columnSpacing: 16
                rowSpacing: 16
                Layout.fillWidth: true
                DocumentPanel {
                    title: "Pièce transmise"
                    showLabel: "Afficher la pièce transmise"
                    submitted: true
                }
                DocumentPanel {
                    title: "Carte d’identité déjà enregistrée"
                    showLabel: "Afficher la carte déjà enregistrée"
                    submitted: false
                }
            }
            RowLayout {
                spacing: 8
                Layout.alignment: Qt.AlignRight
                ZorvaneButton {
                    objectName: "review-close"
                    variant: ZorvaneButton.Text
                    text: "Fermer"
                    onClicked: root.close()
                }
                ZorvaneButton {
                    objectName: "review-match"
                    variant: ZorvaneButton.Filled
                    text: "Documents concordants"
                    enabled: root.reviewState.bothShown
                    onClicked: {
                        root.matched = true
                        root.close()
                    }
                }
            }
        }
    }
}
