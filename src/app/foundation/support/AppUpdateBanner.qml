import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Support

// The offer of a newer build, above every page; hidden while the on-screen
// keyboard is open.
Rectangle {
    id: root
    // A transient message: the feedback host's notice, or the page's own
    // message bar when there is no host.
    function notify(text, tone) {
        if (!OperationFeedbackScope.show(text, tone))
            OperationFeedbackScope.transientMessageRequested(text)
    }
    objectName: "app-update-banner"
    // The run's host, whose check brought the shell to load this banner.
    property AppUpdateHostState hostState: AppUpdateOffer.hostState
    Connections {
        target: root.hostState
        function onOpenFailed() {
            root.notify("Le navigateur ne peut pas être ouvert.", OperationFeedbackTone.Error)
        }
    }
    readonly property bool keyboardOpen: Qt.inputMethod.visible && Qt.inputMethod.keyboardRectangle.height > 0

    visible: !!hostState && hostState.offered && !keyboardOpen
    implicitHeight: visible ? row.implicitHeight + 16 : 0
    color: WidgetStyle.tint(ZorvaneTheme.palette.primary, 0.14, ZorvaneTheme.palette.surface)
    border.color: Qt.rgba(ZorvaneTheme.palette.primary.r, ZorvaneTheme.palette.primary.g, ZorvaneTheme.palette.primary.b, 0.3)

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 8
        anchors.topMargin: 8
        anchors.bottomMargin: 8
        spacing: 12
        ZorvaneIcon {
            name: "system_update"
            color: ZorvaneTheme.palette.primary
            Layout.alignment: Qt.AlignVCenter
        }
        Label {
            objectName: "app-update-message"
            text: root.hostState ? root.hostState.message : ""
            textFormat: Text.PlainText
            color: ZorvaneTheme.palette.textPrimary
            font.bold: true
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
        ZorvaneButton {
            objectName: "app-update-later"
            text: "Plus tard"
            variant: ZorvaneButton.Text
            onClicked: if (root.hostState) root.hostState.later()
        }
        ZorvaneButton {
            objectName: "app-update-now"
            text: "Mettre à jour"
            variant: ZorvaneButton.Filled
            enabled: !!root.hostState && !root.hostState.opening
            onClicked: if (root.hostState) root.hostState.update()
        }
    }
}
