import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// What an operator's dialog becomes once its viewer is gone.
ColumnLayout {
    id: root
    objectName: "session-ended"
    signal closeRequested()
    spacing: 12
    Label {
        text: "Session terminée"
        textFormat: Text.PlainText
        font: ZorvaneTheme.text.h3.font
        color: ZorvaneTheme.palette.textPrimary
    }
    ProtectionNote { text: "Reconnectez-vous pour poursuivre." }
    ZorvaneButton {
        objectName: "session-ended-close"
        variant: ZorvaneButton.Filled
        text: "Fermer"
        Layout.alignment: Qt.AlignRight
        onClicked: root.closeRequested()
    }
}
