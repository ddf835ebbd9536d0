import QtQuick
import QtQuick.Controls
import Zorvane.Theme
import Zorvane.Revenue

// The activation plan of the revenue accounts 21–50 as the service
// previews it: its summary, the accounts and the routes. Columns, not
// layouts: it is shown inside a dialog.
Column {
    id: root
    objectName: "revenue-activation-review"
    property var preview: ({})
    readonly property bool reviewable: review.reviewable
    spacing: 6

    RevenueActivationReviewState {
        id: review
        preview: root.preview
    }

    Label {
        text: review.summary
        textFormat: Text.PlainText
        font.bold: true
        wrapMode: Text.WordWrap
        color: review.reviewable ? ZorvaneTheme.palette.textPrimary : ZorvaneTheme.palette.danger
        width: root.width
    }
    Label {
        visible: review.accountLines.length > 0
        text: "Comptes"
        textFormat: Text.PlainText
        font.bold: true
        color: ZorvaneTheme.palette.textPrimary
        topPadding: 6
    }
    Repeater {
        model: review.accountLines
        delegate: Column {
            required property var modelData
            width: root.width
            Label {
                text: modelData.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: ZorvaneTheme.palette.textPrimary
                width: root.width
            }
            Label {
                text: modelData.text
                textFormat: Text.PlainText
                font.pixelSize: 12
                elide: Text.ElideRight
                color: ZorvaneTheme.palette.textSecondary
                width: root.width
            }
        }
    }
    Label {
        visible: review.routeLines.length > 0
        text: "Affectations"
        textFormat: Text.PlainText
        font.bold: true
        color: ZorvaneTheme.palette.textPrimary
        topPadding: 6
    }
    Repeater {
        model: review.routeLines
        delegate: Column {
            required property var modelData
            width: root.width
            Label {
                text: modelData.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: ZorvaneTheme.palette.textPrimary
                width: root.width
            }
            Label {
                text: modelData.text
                textFormat: Text.PlainText
                font.pixelSize: 12
                elide: Text.ElideRight
                color: ZorvaneTheme.palette.textSecondary
                width: root.width
            }
        }
    }
}
