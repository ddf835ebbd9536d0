import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// The prize tiers of a vote: the tier reached in the middle, glimpses of
// the tier before and after, the gift, the hint and the rules.
OperationSectionCard {
    id: root
    property var carousel: ({})
    visible: carousel.valid === true
    objectName: "vote-prize-carousel"

    ColumnLayout {
        width: parent.width
        spacing: 10
        Label {
            textFormat: Text.PlainText
            text: root.carousel.heading || ""
            font.bold: true
            font.pixelSize: 16
            color: ZorvaneTheme.palette.textPrimary
        }
        Item {
            id: strip
            Layout.fillWidth: true
            Layout.maximumWidth: 600
            Layout.alignment: Qt.AlignHCenter
            implicitHeight: width / 2.3
            readonly property real side: (width - 12) * 0.13
            readonly property real middle: (width - 12) * 0.74
            VoteImage {
                visible: root.carousel.hasPrevious === true
                x: 0; y: 10
                width: strip.side; height: strip.height - 20
                radius: 10
                opacity: 0.65
                source: root.carousel.previousImage || ""
                description: "Aperçu flouté du palier précédent"
            }
            VoteImage {
                objectName: "vote-prize-active"
                x: strip.side + 6
                width: strip.middle; height: strip.height
                radius: 14
                source: root.carousel.activeImage || ""
                placeholderIcon: root.carousel.placeholderIcon || "lock"
                description: root.carousel.activeDescription || ""
            }
            VoteImage {
                visible: root.carousel.hasNext === true
                x: strip.side + strip.middle + 12; y: 10
                width: strip.side; height: strip.height - 20
                radius: 10
                opacity: 0.65
                source: root.carousel.nextImage || ""
                description: "Aperçu flouté du palier suivant"
            }
        }
        Label {
            objectName: "vote-prize-title"
            textFormat: Text.PlainText
            text: root.carousel.title || ""
            font.pixelSize: 20
            font.bold: true
            color: ZorvaneTheme.palette.textPrimary
            wrapMode: Text.WordWrap
            Layout.fillWidth: true
        }
        Label {
            visible: root.carousel.hasActive === true
            textFormat: Text.PlainText
            text: root.carousel.gift || ""
            font.pixelSize: 20
            color: ZorvaneTheme.palette.primary
        }
        Label {
            visible: root.carousel.hasActive === true
            textFormat: Text.PlainText
            text: root.carousel.caption || ""
            font.pixelSize: 12
            color: ZorvaneTheme.palette.textSecondary
            wrapMode: Text.WordWrap
            Layout.fillWidth: true
        }
        Label {
            objectName: "vote-prize-hint"
            visible: text.length > 0
            textFormat: Text.PlainText
            text: root.carousel.hint || ""
            font.pixelSize: 12
            color: ZorvaneTheme.palette.textSecondary
            wrapMode: Text.WordWrap
            Layout.fillWidth: true
        }
        Rectangle {
            Layout.fillWidth: true
            radius: 12
            color: ZorvaneTheme.palette.surfaceAlt
            implicitHeight: rules.implicitHeight + 24
            ColumnLayout {
                id: rules
                anchors.fill: parent
                anchors.margins: 12
                spacing: 6
                Label {
                    text: "Comment fonctionnent les paliers ?"
                    font.bold: true
                    color: ZorvaneTheme.palette.textPrimary
                }
                ZorvaneRows {
                    spacing: 6
                    model: root.carousel.rules || []
                    delegate: Label {
                        required property string modelData
                        textFormat: Text.PlainText
                        text: modelData
                        wrapMode: Text.WordWrap
                        font.pixelSize: 13
                        color: ZorvaneTheme.palette.textSecondary
                        width: parent ? parent.width : 0
                    }
                }
            }
        }
    }
}
