import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Organizations

// "Factures": one card per payment definition with its state and its
// amount as the service wrote it. Creation starts from "Ajouter frais".
ColumnLayout {
    id: root
    required property OrganizationDetailScreenState screenState
    spacing: 8

    BusyIndicator {
        visible: root.screenState.listLoading && root.screenState.definitionRows.length === 0
        running: visible
        Layout.alignment: Qt.AlignHCenter
    }
    OrganizationInlineEmpty {
        visible: !root.screenState.listLoading && root.screenState.definitionRows.length === 0
        text: "Aucune facture ou frais défini"
        icon: true
    }
    Repeater {
        model: root.screenState.definitionRows
        delegate: Rectangle {
            id: card
            required property var modelData
            objectName: "organization-definition-card"
            radius: 12
            color: ZorvaneTheme.palette.surface
            border.color: ZorvaneTheme.palette.border
            implicitHeight: column.implicitHeight + 24
            Layout.fillWidth: true
            ColumnLayout {
                id: column
                anchors.fill: parent
                anchors.margins: 12
                spacing: 4
                RowLayout {
                    spacing: 8
                    Layout.fillWidth: true
                    Label {
                        text: card.modelData.title
                        textFormat: Text.PlainText
                        font.bold: true
                        wrapMode: Text.Wrap
                        color: ZorvaneTheme.palette.textPrimary
                        Layout.fillWidth: true
                    }
                    OrganizationPill {
                        text: card.modelData.active ? "Active" : "Inactive"
                        role: card.modelData.active ? "success" : "secondary"
                    }
                }
                Label {
                    visible: text !== ""
                    text: card.modelData.subtitle
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: ZorvaneTheme.palette.textSecondary
                    Layout.fillWidth: true
                }
                Label {
                    text: card.modelData.amountLine
                    textFormat: Text.PlainText
                    font.bold: true
                    color: ZorvaneTheme.palette.primary
                    Layout.fillWidth: true
                }
            }
        }
    }
}
