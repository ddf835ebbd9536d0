import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// The verification state in its tone's colour, with the way to the dossier.
ProfilePanel {
    id: root
    property string title: ""
    property string explanation: ""
    property string tone: "neutral"
    signal action()
    readonly property color toneColor: tone === "verified" ? ZorvaneTheme.palette.success
        : tone === "pending" ? ZorvaneTheme.palette.warning
        : tone === "rejected" ? ZorvaneTheme.palette.danger : ZorvaneTheme.palette.textSecondary
    objectName: "profile-verification-panel"
    RowLayout {
        spacing: 10
        ZorvaneIcon { name: root.tone === "verified" ? "verified_user" : "checklist"; color: root.toneColor; size: 22 }
        Label { text: root.title; textFormat: Text.PlainText; color: root.toneColor; font.bold: true; Layout.fillWidth: true; wrapMode: Text.Wrap }
    }
    ProfileNote { text: root.explanation }
    ZorvaneButton { text: "Voir mon dossier"; variant: ZorvaneButton.Text; onClicked: root.action() }
}
