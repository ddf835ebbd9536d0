import QtQuick
import QtQuick.Controls
import Zorvane.Theme
import Zorvane.Widgets

// The eye button of a password field: remembers whether the password is
// shown (hidden at first) and flips it when pressed.
ToolButton {
    id: root
    objectName: "password-visibility"
    property bool obscured: true

    implicitWidth: 36
    implicitHeight: 36
    padding: 0
    focusPolicy: Qt.NoFocus
    contentItem: Text {
        // An open eye while hidden, a crossed eye while shown.
        text: root.obscured ? "\u25C9" : "\u25CC"
        font.family: "DejaVu Sans"
        font.pixelSize: 20
        color: root.enabled ? ZorvaneTheme.palette.textSecondary
                            : Qt.rgba(ZorvaneTheme.palette.textSecondary.r, ZorvaneTheme.palette.textSecondary.g,
                                      ZorvaneTheme.palette.textSecondary.b, 0.4)
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
    readonly property string hint: obscured ? "Afficher le mot de passe" : "Masquer le mot de passe"
    ToolTip.visible: hovered
    ToolTip.text: hint
    Accessible.name: hint
    onClicked: obscured = !obscured
}
