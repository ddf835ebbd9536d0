import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// "Suivi par banque": the funds followed bank by bank, and the historical
// funds whose bank is not attributed; closed at first.
ColumnLayout {
    id: root
    objectName: "company-bank-follow-up"
    // {valid, empty, banks: [...], legacy: [...]}
    property var followUp: ({})
    property bool expanded: false
    readonly property var banks: followUp.banks || []
    readonly property var legacy: followUp.legacy || []
    spacing: 10

    RowLayout {
        spacing: 4
        Layout.fillWidth: true
        InfoSectionHeading {
            title: "Suivi par banque"
            text: "Les mouvements bancaires justifiés et les apports disponibles sont suivis séparément. Une dotation interne ne constitue pas un nouveau dépôt bancaire. La position documentée doit être rapprochée du relevé de la banque."
            textStyle: "subtitle"
            Layout.fillWidth: true
        }
        ZorvaneToolButton {
            objectName: "company-bank-follow-up-toggle"
            contentItem: ZorvaneIcon {
                name: root.expanded ? "expand_less" : "expand_more"
                color: ZorvaneTheme.palette.textPrimary
            }
            Accessible.name: root.expanded ? "Masquer le suivi par banque" : "Afficher le suivi par banque"
            onClicked: root.expanded = !root.expanded
        }
    }

    ColumnLayout {
        visible: root.expanded
        spacing: 10
        Layout.fillWidth: true

        OperationStatusBanner {
            objectName: "company-bank-follow-up-warning"
            visible: root.followUp.valid === false
            tone: OperationFeedbackTone.Warning
            title: "Suivi bancaire indisponible"
            message: "Actualisez la trésorerie pour charger les positions bancaires."
            Layout.fillWidth: true
        }
        ZorvaneLabel {
            visible: root.followUp.empty === true
            text: "Aucun mouvement bancaire ventilé pour le moment."
            textStyle: "bodySmall"
            colorRole: "textSecondary"
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
        Repeater {
            model: root.banks
            OperationSectionCard {
                required property var modelData
                required property int index
                objectName: "company-bank-row-" + index
                Layout.fillWidth: true
                ColumnLayout {
                    width: parent.width
                    spacing: 4
                    ZorvaneLabel { text: modelData.title; textFormat: Text.PlainText; textStyle: "subtitle"; wrapMode: Text.Wrap; Layout.fillWidth: true }
                    ZorvaneLabel {
                        visible: text.length > 0
                        text: modelData.account
                        textFormat: Text.PlainText
                        textStyle: "bodySmall"
                        colorRole: "textSecondary"
                        wrapMode: Text.Wrap
                        Layout.fillWidth: true
                    }
                    ZorvaneLabel { text: modelData.available; textFormat: Text.PlainText; textStyle: "bodySmall"; wrapMode: Text.Wrap; Layout.fillWidth: true }
                    Rectangle {
                        visible: modelData.hasPosition
                        implicitHeight: 1
                        color: ZorvaneTheme.palette.border
                        Layout.fillWidth: true
                        Layout.topMargin: 4
                        Layout.bottomMargin: 4
                    }
                    Repeater {
                        model: modelData.hasPosition ? [modelData.confirmedIn, modelData.confirmedOut, modelData.net] : []
                        ZorvaneLabel {
                            required property var modelData
                            text: modelData
                            textFormat: Text.PlainText
                            textStyle: "bodySmall"
                            colorRole: "textSecondary"
                            wrapMode: Text.Wrap
                            Layout.fillWidth: true
                        }
                    }
                }
            }
        }
        OperationSectionCard {
            objectName: "company-bank-legacy"
            visible: root.legacy.length > 0
            Layout.fillWidth: true
            ColumnLayout {
                width: parent.width
                spacing: 4
                InfoSectionHeading {
                    title: "Non ventilé · à rapprocher"
                    text: "Ces fonds historiques sont conservés. Leur banque d’origine n’est pas attribuée automatiquement."
                    textStyle: "bodySmall"
                }
                Repeater {
                    model: root.legacy
                    ZorvaneLabel {
                        required property var modelData
                        text: modelData
                        textFormat: Text.PlainText
                        textStyle: "bodySmall"
                        Layout.fillWidth: true
                    }
                }
            }
        }
    }
}
