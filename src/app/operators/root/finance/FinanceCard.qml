import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Appearance

// One finance row as a card: its icon on a tinted square, the title, the
// subtitle, the chips and, for an editable row, the edit button.
RootPanel {
    id: root
    property var card: ({})
    property string editName: ""
    signal editRequested()

    function toneColor(tone) {
        const p = ZorvaneTheme.palette
        return tone === "success" ? p.success : tone === "warning" ? p.warning : tone === "danger" ? p.danger
             : tone === "accent" ? p.accent : p.primary
    }

    implicitHeight: row.implicitHeight + 2 * padding

    RowLayout {
        id: row
        width: parent.width
        spacing: 12
        Rectangle {
            width: 40
            height: 40
            radius: 10
            readonly property color tone: root.toneColor(root.card.tone)
            color: Qt.rgba(tone.r, tone.g, tone.b, 0.12)
            Layout.alignment: Qt.AlignTop
            ZorvaneIcon {
                anchors.centerIn: parent
                name: root.card.icon || "info"
                size: 22
                color: root.toneColor(root.card.tone)
            }
        }
        ColumnLayout {
            spacing: 4
            Layout.fillWidth: true
            // The service's own words and figures, as it sends them.
            Label {
                property bool technicalValue: true
                text: root.card.title || ""
                textFormat: Text.PlainText
                font.bold: true
                elide: Text.ElideRight
                maximumLineCount: 1
                color: ZorvaneTheme.palette.textPrimary
                Layout.fillWidth: true
            }
            Label {
                property bool technicalValue: true
                text: root.card.subtitle || ""
                textFormat: Text.PlainText
                font.pixelSize: 12
                wrapMode: Text.WordWrap
                elide: Text.ElideRight
                maximumLineCount: 2
                color: ZorvaneTheme.palette.textSecondary
                Layout.fillWidth: true
            }
            Flow {
                spacing: 6
                Layout.fillWidth: true
                Repeater {
                    model: root.card.chips || []
                    delegate: RootChip {
                        required property var modelData
                        label: modelData.text
                        color: root.toneColor(modelData.tone)
                    }
                }
            }
        }
        ZorvaneIconButton {
            visible: root.card.editable === true
            objectName: root.editName
            iconName: "edit"
            toolTipText: "Modifier"
            onClicked: root.editRequested()
            Layout.alignment: Qt.AlignTop
        }
    }
}
