import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// One picture step of the wizard: title, hint and the area to import it.
ColumnLayout {
    id: root
    property var slot: ({})
    signal pick()
    spacing: 12

    Label {
        textFormat: Text.PlainText
        text: root.slot.title
        color: ZorvaneTheme.palette.textPrimary
        font.pixelSize: 18
        font.bold: true
        wrapMode: Text.Wrap
        Layout.fillWidth: true
    }
    Label {
        textFormat: Text.PlainText
        text: root.slot.hint
        color: ZorvaneTheme.palette.textSecondary
        wrapMode: Text.Wrap
        Layout.fillWidth: true
    }
    Rectangle {
        objectName: "kyc-picture-" + root.slot.key
        Layout.fillWidth: true
        Layout.preferredHeight: 240
        radius: 16
        color: ZorvaneTheme.palette.surfaceAlt
        border.color: ZorvaneTheme.palette.border
        clip: true

        ColumnLayout {
            visible: !root.slot.filled
            anchors.centerIn: parent
            spacing: 8
            ZorvaneIcon {
                name: root.slot.key === "selfie" ? "face" : "add_a_photo"
                size: 40
                color: ZorvaneTheme.palette.primary
                Layout.alignment: Qt.AlignHCenter
            }
            Label {
                textFormat: Text.PlainText
                text: root.slot.emptyText
                color: ZorvaneTheme.palette.textSecondary
                Layout.alignment: Qt.AlignHCenter
            }
        }
        Image {
            visible: root.slot.filled
            anchors.fill: parent
            source: root.slot.filled ? root.slot.source : ""
            fillMode: Image.PreserveAspectCrop
            asynchronous: true
            sourceSize.width: 960
        }
        Rectangle {
            visible: root.slot.filled
            anchors.top: parent.top
            anchors.right: parent.right
            anchors.margins: 10
            width: 32
            height: 32
            radius: 16
            color: ZorvaneTheme.palette.success
            ZorvaneIcon { anchors.centerIn: parent; name: "check"; size: 20; color: "white" }
        }
        ZorvaneTile {
            objectName: "kyc-picture-open-" + root.slot.key
            anchors.fill: parent
            radius: parent.radius
            text: root.slot.title + " : " + (root.slot.filled ? root.slot.fileName : root.slot.emptyText)
            onClicked: root.pick()
        }
    }
}
