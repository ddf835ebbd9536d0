import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// The main button of the authentication pages: full width, on the primary
// gradient with an accent glow; while loading it ignores taps and shows a
// white ring and its busy label.
Button {
    id: root
    objectName: "auth-primary-button"
    property bool loading: false
    property string label: ""
    property string loadingLabel: ""
    property string iconName: ""
    // Without an action the button is disabled.
    property bool hasAction: true

    enabled: !loading && hasAction
    implicitHeight: 54
    Layout.fillWidth: true
    Layout.minimumHeight: 54
    topPadding: 14
    bottomPadding: 14
    text: loading ? (loadingLabel.length > 0 ? loadingLabel : "Traitement...") : label
    Accessible.name: text

    background: Item {
        Rectangle {
            // The accent glow.
            anchors.fill: parent
            anchors.margins: -3
            radius: 21
            color: "transparent"
            border.width: 3
            border.color: Qt.rgba(ZorvaneTheme.palette.accent.r, ZorvaneTheme.palette.accent.g,
                                  ZorvaneTheme.palette.accent.b, 0.26)
        }
        Rectangle {
            anchors.fill: parent
            radius: 18
            opacity: root.enabled ? 1 : 0.7
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0.0; color: ZorvaneTheme.palette.primary }
                GradientStop { position: 1.0; color: ZorvaneTheme.palette.accent }
            }
        }
    }
    contentItem: RowLayout {
        spacing: 10
        Item { Layout.fillWidth: true }
        BusyIndicator {
            visible: root.loading
            running: root.loading
            Material.accent: "white"
            Layout.preferredWidth: 20
            Layout.preferredHeight: 20
        }
        ZorvaneIcon {
            visible: !root.loading && root.iconName.length > 0
            name: root.iconName
            size: 20
            color: "white"
        }
        Label {
            text: root.text
            textFormat: Text.PlainText
            font: ZorvaneTheme.text.buttonLabel.font
            color: root.enabled ? "white" : Qt.rgba(1, 1, 1, 0.6)
        }
        Item { Layout.fillWidth: true }
    }
}
