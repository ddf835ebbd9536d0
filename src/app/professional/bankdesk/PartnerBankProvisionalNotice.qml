import QtQuick
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.BankDesk

// The warning shown under a partner bank whose references are still
// placeholders (its record's `configuration_provisional` is true). It takes
// no space for any other bank. `compact` is the form for a card or a list
// row; `showRootHint` adds the line meant for root operators.
//     PartnerBankProvisionalNotice { bank: chosenBank; Layout.fillWidth: true }
Item {
    id: root
    property var bank: null
    property bool compact: false
    property bool showRootHint: false
    readonly property bool shown: PartnerBank.isProvisional(bank)
    readonly property int outerSpacing: compact ? 6 : 12

    visible: shown
    implicitWidth: shown ? block.implicitWidth : 0
    implicitHeight: shown ? block.implicitHeight + outerSpacing + (compact ? 0 : outerSpacing) : 0

    Rectangle {
        id: block
        objectName: "bank-provisional-notice"
        readonly property int inner: root.compact ? 8 : 12
        x: 0
        y: root.outerSpacing
        width: root.width
        implicitWidth: content.implicitWidth + 2 * inner
        implicitHeight: content.implicitHeight + 2 * inner
        height: implicitHeight
        radius: root.compact ? 8 : 12
        color: Qt.rgba(ZorvaneTheme.palette.warning.r, ZorvaneTheme.palette.warning.g,
                       ZorvaneTheme.palette.warning.b, 0.12)

        RowLayout {
            id: content
            x: block.inner
            y: block.inner
            width: block.width - 2 * block.inner
            spacing: root.compact ? 8 : 12
            ZorvaneIcon {
                name: "info"
                size: root.compact ? 18 : 22
                color: ZorvaneTheme.palette.warning
                Layout.alignment: Qt.AlignTop
            }
            ColumnLayout {
                spacing: 2
                Layout.fillWidth: true
                Text {
                    text: "Références provisoires"
                    textFormat: Text.PlainText
                    font.family: ZorvaneTheme.text.body.font.family
                    font.pixelSize: root.compact ? 12 : 14
                    font.bold: true
                    color: ZorvaneTheme.palette.textPrimary
                    wrapMode: Text.WordWrap
                    Layout.fillWidth: true
                }
                Text {
                    text: "À remplacer avant le lancement et la signature des accords."
                    textFormat: Text.PlainText
                    font.family: ZorvaneTheme.text.body.font.family
                    font.pixelSize: root.compact ? 11 : 13
                    color: ZorvaneTheme.palette.textSecondary
                    wrapMode: Text.WordWrap
                    Layout.fillWidth: true
                }
                Text {
                    objectName: "bank-provisional-root-hint"
                    visible: root.showRootHint
                    text: "Remplacez les références, puis actualisez la certification après les accords."
                    textFormat: Text.PlainText
                    font.family: ZorvaneTheme.text.body.font.family
                    font.pixelSize: root.compact ? 11 : 13
                    color: ZorvaneTheme.palette.textSecondary
                    wrapMode: Text.WordWrap
                    Layout.fillWidth: true
                }
            }
        }
    }
}
