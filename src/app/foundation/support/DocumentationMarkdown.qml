import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Support

// A Markdown text in the documents' small subset: headings, paragraphs,
// list items, quotes, fenced code and tables, with bold, italic, code and
// http(s) links inside. The text is never taken as markup; every block can
// be selected and copied.
ColumnLayout {
    id: root
    // A transient message: the feedback host's notice, or the page's own
    // message bar when there is no host.
    function notify(text, tone) {
        if (!OperationFeedbackScope.show(text, tone))
            OperationFeedbackScope.transientMessageRequested(text)
    }
    objectName: "documentation-markdown"
    property string text: ""
    readonly property var blocks: DocumentationRules.blocks(text)
    readonly property string linkColor: ZorvaneTheme.palette.primary.toString()

    spacing: 12
    Layout.fillWidth: true

    // One block's inline text.
    component InlineText: TextEdit {
        id: inline
        property string source: ""
        property bool bold: false
        text: DocumentationRules.inlineHtml(source, bold, root.linkColor)
        textFormat: TextEdit.RichText
        readOnly: true
        selectByMouse: true
        wrapMode: TextEdit.Wrap
        font.pixelSize: 15
        color: ZorvaneTheme.palette.textPrimary
        selectionColor: ZorvaneTheme.palette.primaryContainer
        selectedTextColor: ZorvaneTheme.palette.textPrimary
        onLinkActivated: (link) => {
            if (!DocumentationRules.openLink(link))
                root.notify("Le lien ne peut pas être ouvert.", OperationFeedbackTone.Error)
        }
        HoverHandler {
            cursorShape: inline.hoveredLink.length > 0 ? Qt.PointingHandCursor : Qt.IBeamCursor
        }
    }

    Repeater {
        model: root.blocks
        delegate: Loader {
            id: blockLoader
            required property var modelData
            Layout.fillWidth: true
            sourceComponent: {
                switch (modelData.kind) {
                case "code": return codeBlock
                case "table": return tableBlock
                case "heading": return headingBlock
                case "item": return itemBlock
                case "quote": return quoteBlock
                default: return paragraphBlock
                }
            }

            Component {
                id: paragraphBlock
                InlineText { source: blockLoader.modelData.text }
            }
            Component {
                id: headingBlock
                TextEdit {
                    text: blockLoader.modelData.text
                    textFormat: TextEdit.PlainText
                    readOnly: true
                    selectByMouse: true
                    wrapMode: TextEdit.Wrap
                    font.pixelSize: 17
                    font.weight: 800
                    color: ZorvaneTheme.palette.textPrimary
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
            }
            Component {
                id: itemBlock
                RowLayout {
                    spacing: 0
                    Label {
                        text: blockLoader.modelData.marker
                        textFormat: Text.PlainText
                        font.pixelSize: 15
                        color: ZorvaneTheme.palette.textPrimary
                        Layout.preferredWidth: 28
                        Layout.alignment: Qt.AlignTop
                    }
                    InlineText {
                        source: blockLoader.modelData.text
                        Layout.fillWidth: true
                        Layout.alignment: Qt.AlignTop
                    }
                }
            }
            Component {
                id: quoteBlock
                RowLayout {
                    spacing: 10
                    Rectangle {
                        implicitWidth: 3
                        color: ZorvaneTheme.palette.primary
                        Layout.fillHeight: true
                    }
                    InlineText {
                        source: blockLoader.modelData.text
                        Layout.fillWidth: true
                    }
                }
            }
            Component {
                id: codeBlock
                Rectangle {
                    implicitHeight: codeText.implicitHeight + 24
                    radius: 10
                    color: ZorvaneTheme.palette.surfaceAlt
                    Flickable {
                        anchors.fill: parent
                        anchors.margins: 12
                        contentWidth: codeText.implicitWidth
                        contentHeight: codeText.implicitHeight
                        flickableDirection: Flickable.HorizontalFlick
                        clip: true
                        TextEdit {
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                            id: codeText
                            text: blockLoader.modelData.text
                            textFormat: TextEdit.PlainText
                            readOnly: true
                            selectByMouse: true
                            font.family: "monospace"
                            font.pixelSize: 14
                            color: ZorvaneTheme.palette.textPrimary
                        }
                    }
                }
            }
            Component {
                id: tableBlock
                Flickable {
                    id: tableFlick
                    implicitHeight: table.implicitHeight
                    contentWidth: table.implicitWidth
                    contentHeight: table.implicitHeight
                    flickableDirection: Flickable.HorizontalFlick
                    clip: true
                    readonly property var header: blockLoader.modelData.header
                    readonly property var rows: [header].concat(blockLoader.modelData.rows)
                    Column {
                        id: table
                        Repeater {
                            model: tableFlick.rows
                            delegate: Row {
                                id: tableRow
                                required property var modelData
                                required property int index
                                readonly property real cellHeight: {
                                    let tallest = 0
                                    for (let i = 0; i < children.length; ++i)
                                        if (children[i].textHeight !== undefined)
                                            tallest = Math.max(tallest, children[i].textHeight)
                                    return tallest + 12
                                }
                                Repeater {
                                    model: tableRow.modelData
                                    delegate: Rectangle {
                                        required property string modelData
                                        required property int index
                                        readonly property real textHeight: cell.implicitHeight
                                        width: blockLoader.modelData.widths[index]
                                        height: tableRow.cellHeight
                                        color: tableRow.index === 0 ? ZorvaneTheme.palette.primaryContainer : "transparent"
                                        border.color: ZorvaneTheme.palette.border
                                        InlineText {
                                            id: cell
                                            x: 8
                                            y: 6
                                            width: parent.width - 16
                                            source: parent.modelData
                                            bold: tableRow.index === 0
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
