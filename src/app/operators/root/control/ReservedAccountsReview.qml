import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.RootControl

// A reserved-accounts plan, read only: its heading and texts, the counts of
// its consequences, one closed row per account it changes, the identities
// and connections it touches, and its motive.
ColumnLayout {
    id: root
    objectName: "reserved-accounts-review"
    property var payload: ({})
    spacing: 8

    ReservedAccountsReviewState {
        id: review
        plan: root.payload
    }

    component Line: Label {
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        color: ZorvaneTheme.palette.textSecondary
        font.pixelSize: 13
        Layout.fillWidth: true
    }

    Label {
        text: review.heading
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        color: ZorvaneTheme.palette.textPrimary
        font.pixelSize: 15
        font.bold: true
        Layout.fillWidth: true
    }
    Repeater {
        model: review.introduction
        delegate: Line { required property string modelData; text: modelData }
    }
    Repeater {
        model: review.summaryLines
        delegate: Line {
            required property string modelData
            objectName: "reserved-accounts-summary"
            text: modelData
            color: ZorvaneTheme.palette.textPrimary
        }
    }
    Repeater {
        model: review.accounts
        delegate: CollapsibleEntry {
            required property var modelData
            objectName: "reserved-accounts-account"
            title: modelData.title
            subtitle: modelData.subtitle
            Layout.fillWidth: true
            ColumnLayout {
                spacing: 4
                Layout.fillWidth: true
                Layout.margins: 12
                Repeater {
                    model: modelData.lines
                    delegate: Line { required property string modelData; text: modelData }
                }
            }
        }
    }
    CollapsibleEntry {
        objectName: "reserved-accounts-identities"
        visible: review.identities.length > 0
        title: "Conséquences pour les identités et les connexions"
        Layout.fillWidth: true
        ColumnLayout {
            spacing: 10
            Layout.fillWidth: true
            Layout.margins: 12
            Repeater {
                model: review.identities
                delegate: ColumnLayout {
                    required property var modelData
                    spacing: 2
                    Layout.fillWidth: true
                    Label {
                        text: modelData.title
                        textFormat: Text.PlainText
                        font.bold: true
                        color: ZorvaneTheme.palette.textPrimary
                        Layout.fillWidth: true
                    }
                    Line { text: modelData.description }
                }
            }
        }
    }
    Line {
        visible: text.length > 0
        text: review.reasonLine
        color: ZorvaneTheme.palette.textPrimary
    }
}
