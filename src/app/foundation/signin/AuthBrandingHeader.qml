import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// The brand mark, the product name and the page's subtitle, fading in.
ColumnLayout {
    id: root
    property string title: "Zorvane"
    property string subtitle: ""

    spacing: 0
    Layout.fillWidth: true

    ZorvaneBrandMark {
        size: 144
        Layout.alignment: Qt.AlignHCenter
    }
    Item { implicitHeight: 28 }
    Label {
        id: titleLabel
        objectName: "auth-brand-title"
        text: root.title
        textFormat: Text.PlainText
        font.family: ZorvaneTheme.text.display.font.family
        font.weight: ZorvaneTheme.text.display.font.weight
        font.pixelSize: 32
        color: ZorvaneTheme.palette.textPrimary
        horizontalAlignment: Text.AlignHCenter
        Layout.fillWidth: true
        opacity: 0
        property real slide: 0.2
        transform: Translate { y: titleLabel.height * titleLabel.slide }
    }
    Item { implicitHeight: 6 }
    Label {
        id: subtitleLabel
        objectName: "auth-brand-subtitle"
        text: root.subtitle
        textFormat: Text.PlainText
        font: ZorvaneTheme.text.bodySmall.font
        color: ZorvaneTheme.palette.textSecondary
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        Layout.fillWidth: true
        opacity: 0
    }

    SequentialAnimation {
        running: true
        PauseAnimation { duration: 150 }
        ParallelAnimation {
            NumberAnimation { target: titleLabel; property: "opacity"; to: 1; duration: 400 }
            NumberAnimation { target: titleLabel; property: "slide"; to: 0; duration: 400; easing.type: Easing.OutCubic }
        }
    }
    SequentialAnimation {
        running: true
        PauseAnimation { duration: 250 }
        NumberAnimation { target: subtitleLabel; property: "opacity"; to: 1; duration: 400 }
    }
}
