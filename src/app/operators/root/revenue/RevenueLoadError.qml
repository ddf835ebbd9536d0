import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// A page's first load failed: what is not confirmed, and a retry.
RevenueSection {
    id: root
    property string message: ""
    signal retry()
    objectName: "revenue-load-error"
    title: "Consultation indisponible"

    Label {
        text: root.message
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        color: ZorvaneTheme.palette.textPrimary
        Layout.fillWidth: true
    }
    ZorvaneButton {
        objectName: "revenue-load-retry"
        text: "Réessayer"
        iconName: "refresh"
        variant: ZorvaneButton.Outlined
        Layout.topMargin: 12
        onClicked: root.retry()
    }
}
