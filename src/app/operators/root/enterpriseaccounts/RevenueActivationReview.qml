import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Revenue

// The activation plan of the revenue accounts 21–50, read only: shown whole
// when every rule of the plan holds, else only the text that it cannot be
// checked. Columns, not list views: it is shown inside dialogs.
Column {
    id: root
    property var preview: ({})
    readonly property bool reviewable: review.reviewable
    objectName: review.reviewable ? "revenue-activation-review" : "revenue-activation-review-invalid"
    spacing: 8

    RevenueActivationReviewState {
        id: review
        preview: root.preview
    }

    component ReviewRow: Column {
        id: row
        required property var modelData
        width: parent ? parent.width : 0
        spacing: 2
        Label {
            text: row.modelData.title
            textFormat: Text.PlainText
            font.bold: true
            wrapMode: Text.WordWrap
            color: ZorvaneTheme.palette.textPrimary
            width: row.width
        }
        TextEdit {
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            text: row.modelData.value
            textFormat: TextEdit.PlainText
            readOnly: true
            selectByMouse: true
            color: ZorvaneTheme.palette.textPrimary
            selectionColor: ZorvaneTheme.palette.primary
            width: row.width
            wrapMode: TextEdit.Wrap
        }
        Repeater {
            model: row.modelData.lines
            delegate: Label {
                required property string modelData
                text: modelData
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                font.pixelSize: 13
                color: ZorvaneTheme.palette.textSecondary
                width: row.width
            }
        }
        Rectangle {
            width: row.width
            height: 1
            color: ZorvaneTheme.palette.border
        }
    }

    Label {
        visible: !review.reviewable
        text: "Cette préparation ne peut pas être vérifiée intégralement. Actualisez le dossier avant toute décision."
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        color: ZorvaneTheme.palette.danger
        width: root.width
    }

    Column {
        visible: review.reviewable
        width: root.width
        spacing: 8
        Label {
            text: "30 comptes de recettes · 18 catégories"
            textFormat: Text.PlainText
            font.bold: true
            font.pixelSize: 16
            wrapMode: Text.WordWrap
            color: ZorvaneTheme.palette.textPrimary
            width: root.width
            Accessible.role: Accessible.Heading
        }
        Repeater {
            model: [
                "Références 21 à 50 · destinations en USD et en FC",
                review.statusText,
                "Les numéros de compte et les QR sont conservés. Aucun fonds n’est déplacé et aucune identité n’est convertie. Les mandats des employés restent à valider séparément.",
                "Après application : 21 à 36 : catégories historiques. 37 : Mobile Money manuel. 38 : visibilité des crédits et forfaits. 39 à 50 : réserves actives sans catégorie affectée.",
                review.reasonText
            ]
            delegate: Label {
                required property string modelData
                visible: modelData.length > 0
                text: modelData
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                color: ZorvaneTheme.palette.textSecondary
                width: root.width
            }
        }
        CollapsibleEntry {
            objectName: "revenue-activation-accounts"
            title: "Comptes concernés (30)"
            width: root.width
            Column {
                width: root.width
                spacing: 6
                Repeater {
                    model: review.accountRows
                    delegate: ReviewRow {}
                }
            }
        }
        CollapsibleEntry {
            objectName: "revenue-activation-routes"
            title: "Destinations de recettes (36)"
            width: root.width
            Column {
                width: root.width
                spacing: 6
                Repeater {
                    model: review.routeRows
                    delegate: ReviewRow {}
                }
            }
        }
    }
}
