import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Auth
import Zorvane.Tiers

// One downgrade request: its dossier with the decision buttons, then the
// manager's PIN on the keypad (the fourth digit sends). Open while the
// queue's state holds a request; a tap outside never closes it.
Dialog {
    id: root
    // Named by its title; takes the keyboard and gives it back once closed.
    readonly property ZorvanePopupAccess access: ZorvanePopupAccess { popup: root; name: root.title }
    focus: true
    objectName: "downgrade-decision-dialog"
    required property AccountDowngradeReviewScreenState screenState
    readonly property bool pinView: screenState.decision.length > 0

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    closePolicy: root.screenState.submitting ? Popup.NoAutoClose : Popup.CloseOnEscape
    PopupFollower { popup: root; shown: root.screenState.dialogOpen }
    width: Math.min(parent ? parent.width - 32 : 550, 550)
    height: Math.min(implicitHeight, parent ? parent.height - 32 : implicitHeight)
    padding: pinView ? 0 : 20
    title: "Examiner la rétrogradation"
    background: Rectangle {
        radius: 16
        color: root.pinView ? "transparent" : ZorvaneTheme.palette.surface
        border.color: root.pinView ? "transparent" : ZorvaneTheme.palette.border
    }
    header: Label {
        visible: !root.pinView
        text: root.title
        textFormat: Text.PlainText
        padding: 20
        bottomPadding: 0
        font.pixelSize: 18
        font.bold: true
        color: ZorvaneTheme.palette.textPrimary
    }
    // Closes at once: the dossier is gone from the state by then.
    exit: Transition {}
    onClosed: if (root.screenState.dialogOpen) root.screenState.closeDialog()

    contentItem: Item {
        implicitHeight: root.pinView ? pinPanel.implicitHeight : dossier.implicitHeight

        Flickable {
            anchors.fill: parent
            visible: !root.pinView
            contentHeight: dossier.implicitHeight
            implicitHeight: dossier.implicitHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ColumnLayout {
                id: dossier
                width: parent.width
                spacing: 10
                TextEdit {
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    objectName: "downgrade-dossier"
                    text: root.screenState.dossierLines.join("\n")
                    textFormat: TextEdit.PlainText
                    readOnly: true
                    selectByMouse: true
                    wrapMode: TextEdit.Wrap
                    color: ZorvaneTheme.palette.textPrimary
                    font.pixelSize: 14
                    Layout.fillWidth: true
                }
                ZorvaneTextField {
                    id: noteField
                    visible: root.screenState.canDecide
                    objectName: "downgrade-decision-note"
                    label: "Note de décision (facultative)"
                    maximumLength: 500
                    helperText: noteField.text.length + "/500"
                    validator: RegularExpressionValidator { regularExpression: /[^\x00-\x1F\x7F<>]*/ }
                    text: root.screenState.note
                    Layout.fillWidth: true
                    onTextEdited: root.screenState.note = text
                }
                Label {
                    visible: !root.screenState.canDecide
                    text: "Un autre responsable doit traiter cette demande."
                    textFormat: Text.PlainText
                    color: ZorvaneTheme.palette.textSecondary
                    wrapMode: Text.WordWrap
                    Layout.fillWidth: true
                }
                Label {
                    visible: text.length > 0 && !root.pinView
                    text: root.screenState.dialogError
                    textFormat: Text.PlainText
                    color: ZorvaneTheme.palette.danger
                    wrapMode: Text.WordWrap
                    Layout.fillWidth: true
                }
                RowLayout {
                    spacing: 8
                    Layout.fillWidth: true
                    Item { Layout.fillWidth: true }
                    ZorvaneButton {
                        variant: ZorvaneButton.Text
                        text: "Fermer"
                        onClicked: root.screenState.closeDialog()
                    }
                    ZorvaneButton {
                        visible: root.screenState.canDecide
                        variant: ZorvaneButton.Outlined
                        text: "Rejeter"
                        onClicked: root.screenState.confirm("reject")
                    }
                    ZorvaneButton {
                        visible: root.screenState.canDecide
                        text: "Approuver"
                        onClicked: root.screenState.confirm("approve")
                    }
                }
            }
        }

        ZorvanePinEntryPanel {
            id: pinPanel
            anchors.fill: parent
            visible: root.pinView
            title: "Votre PIN de transaction"
            subtitle: root.screenState.pinDescription
            digitCount: root.screenState.pinLength
            busy: root.screenState.submitting
            errorText: root.screenState.dialogError
            icon: "lock"
            biometricAvailable: false
            cancelAvailable: true
            cancelLabel: "Retour à la demande"
            onDigitPressed: digit => root.screenState.digit(digit)
            onBackspacePressed: root.screenState.erase()
            onCancelPressed: root.screenState.backToDossier()
        }
    }
}
