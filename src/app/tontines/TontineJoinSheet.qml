import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// Joining by an invitation: the text of the tontine's invitation QR,
// pasted or typed, is sent as a membership request.
BottomSheet {
    id: root
    objectName: "tontine-join-sheet"
    heading: "Scanner une invitation tontine"
    maxHeightRatio: 0.9
    signal submitted(string payload)

    onAboutToShow: payloadField.text = ""

    ColumnLayout {
        width: parent ? parent.width - 32 : 0
        x: 16
        spacing: 12
        Label {
            text: "Le QR doit etre une invitation Zorvane Tontine."
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            color: ZorvaneTheme.palette.textSecondary
            Layout.fillWidth: true
        }
        ZorvaneTextField {
            id: payloadField
            objectName: "tontine-join-payload"
            label: "Texte de l’invitation"
            iconName: "qr_code_scanner"
            Layout.fillWidth: true
        }
        ZorvaneButton {
            objectName: "tontine-join-submit"
            text: "Envoyer la demande"
            iconName: "group_add"
            enabled: payloadField.text.trim().length > 0
            Layout.fillWidth: true
            onClicked: { root.submitted(payloadField.text); root.close() }
        }
    }
}
