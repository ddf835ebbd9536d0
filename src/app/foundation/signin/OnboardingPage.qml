import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// One introduction page: the emblem, the title and the text, coming in.
Flickable {
    id: root
    property string icon: ""
    property string title: ""
    property string body: ""
    property color color: ZorvaneTheme.palette.primary

    contentWidth: width
    contentHeight: Math.max(height, column.implicitHeight)
    clip: true
    boundsBehavior: Flickable.StopAtBounds

    function tint(alpha) { return Qt.rgba(root.color.r, root.color.g, root.color.b, alpha) }

    ColumnLayout {
        id: column
        x: 32
        width: root.width - 64
        y: Math.max(0, (root.height - implicitHeight) / 2)
        spacing: 0

        Item { implicitHeight: 40 }
        Item {
            id: emblem
            Layout.alignment: Qt.AlignHCenter
            implicitWidth: 160
            implicitHeight: 160
            opacity: 0
            scale: 0.8
            // The soft glow around the circle.
            Rectangle {
                anchors.centerIn: parent
                width: 180
                height: 180
                radius: 90
                color: root.tint(0.06)
            }
            Rectangle {
                anchors.fill: parent
                radius: 80
                color: root.tint(0.08)
                border.color: root.tint(0.12)
                border.width: 2
            }
            Rectangle { x: 160 - 20 - 40; y: 20; width: 40; height: 40; radius: 20; color: root.tint(0.15) }
            Rectangle { x: 25; y: 160 - 25 - 30; width: 30; height: 30; radius: 15; color: root.tint(0.10) }
            ZorvaneIcon {
                anchors.centerIn: parent
                name: root.icon
                size: 72
                color: root.color
            }
            ParallelAnimation {
                running: true
                NumberAnimation { target: emblem; property: "opacity"; to: 1; duration: 600 }
                NumberAnimation { target: emblem; property: "scale"; to: 1; duration: 600; easing.type: Easing.OutBack; easing.overshoot: 1.2 }
            }
        }
        Item { implicitHeight: 56 }
        ZorvaneLabel {
            id: titleLabel
            objectName: "onboarding-page-title"
            text: root.title
            textFormat: Text.PlainText
            textStyle: "onboardingTitle"
            colorRole: "textPrimary"
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            Layout.fillWidth: true
            opacity: 0
            property real slide: 0.15
            transform: Translate { y: titleLabel.height * titleLabel.slide }
        }
        Item { implicitHeight: 20 }
        ZorvaneLabel {
            id: bodyLabel
            text: root.body
            textFormat: Text.PlainText
            textStyle: "onboardingBody"
            colorRole: "textSecondary"
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            Layout.fillWidth: true
            opacity: 0
            property real slide: 0.1
            transform: Translate { y: bodyLabel.height * bodyLabel.slide }
        }
        Item { implicitHeight: 40 }
    }

    SequentialAnimation {
        running: true
        PauseAnimation { duration: 200 }
        ParallelAnimation {
            NumberAnimation { target: titleLabel; property: "opacity"; to: 1; duration: 600 }
            NumberAnimation { target: titleLabel; property: "slide"; to: 0; duration: 600; easing.type: Easing.OutCubic }
        }
    }
    SequentialAnimation {
        running: true
        PauseAnimation { duration: 400 }
        ParallelAnimation {
            NumberAnimation { target: bodyLabel; property: "opacity"; to: 1; duration: 600 }
            NumberAnimation { target: bodyLabel; property: "slide"; to: 0; duration: 600; easing.type: Easing.OutCubic }
        }
    }
}
