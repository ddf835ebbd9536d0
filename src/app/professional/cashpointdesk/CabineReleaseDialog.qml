import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.CashPointDesk

// "Contrôle par un autre responsable": before a claim is released, a
// responsible person other than the cashier certifies that no cash left
// the till and says what he checked.
Dialog {
    id: root
    readonly property ZorvanePopupAccess access: ZorvanePopupAccess { popup: root; name: "Contrôle par un autre responsable" }
    focus: true
    objectName: "cabine-release-dialog"
    readonly property CabineReleaseCheckState check: check
    signal confirmedRelease(string reason)

    CabineReleaseCheckState { id: check }

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    closePolicy: Popup.CloseOnEscape
    padding: 20
    width: Math.min(parent ? parent.width - 32 : 460, 460)
    background: Rectangle {
        radius: 16
        color: ZorvaneTheme.palette.surface
        border.color: ZorvaneTheme.palette.border
    }
    header: Label {
        text: "Contrôle par un autre responsable"
        padding: 20
        bottomPadding: 0
        font.pixelSize: 18
        font.bold: true
        color: ZorvaneTheme.palette.textPrimary
        wrapMode: Text.Wrap
    }
    onAboutToShow: { check.reset(); reasonField.text = "" }
    // The reason is not kept once the dialog is gone.
    onClosed: { check.reset(); reasonField.text = "" }

    contentItem: ColumnLayout {
        spacing: 12
        Label {
            text: "Cette action exige un responsable différent du caissier ayant pris le ticket. N’utilisez jamais ce contrôle si des espèces ont été remises ou si leur remise reste incertaine."
            color: ZorvaneTheme.palette.textPrimary
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
        ZorvaneTextArea {
            id: reasonField
            objectName: "cabine-release-reason"
            label: "Vérification effectuée et motif"
            minimumLines: 1
            maximumLines: 3
            maximumLength: 300
            inputMethodHints: Qt.ImhMultiLine
            Layout.fillWidth: true
            onTextChanged: check.reason = text
        }
        ZorvaneCheckBox {
            objectName: "cabine-release-confirmed"
            text: "J’ai vérifié qu’aucune espèce n’a été remise."
            checked: check.confirmed
            onToggled: check.confirmed = checked
            Layout.fillWidth: true
        }
    }

    footer: Flow {
        padding: 16
        spacing: 8
        layoutDirection: Qt.RightToLeft
        ZorvaneButton {
            objectName: "cabine-release-continue"
            text: "Continuer"
            enabled: check.canContinue
            onClicked: {
                const reason = check.trimmedReason
                root.close()
                root.confirmedRelease(reason)
            }
        }
        ZorvaneButton { variant: ZorvaneButton.Text; text: "Annuler"; onClicked: root.close() }
    }
}
