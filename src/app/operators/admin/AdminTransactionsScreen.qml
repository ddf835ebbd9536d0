import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Appearance
import Zorvane.Admin

// Every wallet operation of the platform, read only: filters, the
// service's summary per currency and status, and one card per operation.
Item {
    id: root
    objectName: "admin-transactions-screen"
    readonly property AdminTransactionsScreenState screenState: AdminTransactionsScreenState {}

    Component.onCompleted: root.screenState.load()

    component Filter: ZorvaneComboBox {
        id: filter
        property string word: ""
        signal chosen(string word)
        textRole: "label"
        valueRole: "word"
        onModelChanged: currentIndex = indexOfValue(word)
        onWordChanged: currentIndex = indexOfValue(word)
        Component.onCompleted: currentIndex = indexOfValue(word)
        onActivated: filter.chosen(currentValue)
    }

    AdminWorkspaceScaffold {
        anchors.fill: parent
        title: "Transactions"
        actions: [
            Component {
                ZorvaneIconButton {
                    objectName: "admin-transactions-refresh"
                    iconName: "refresh"
                    toolTipText: "Actualiser les transactions"
                    onClicked: root.screenState.load()
                }
            }
        ]

        ColumnLayout {
            width: parent.width
            spacing: 12

            RootPanel {
                Layout.fillWidth: true
                Column {
                    width: parent.width
                    spacing: 10
                    Label {
                        text: "Filtrer les opérations"
                        textFormat: Text.PlainText
                        font.bold: true
                        color: ZorvaneTheme.palette.textPrimary
                    }
                    AdminAdaptiveGrid {
                        width: parent.width
                        minTileWidth: 150
                        maxColumns: 3
                        spacing: 10
                        Filter {
                            objectName: "admin-transactions-type"
                            label: "Opération"
                            model: root.screenState.operationTypes
                            word: root.screenState.operationType
                            onChosen: (value) => root.screenState.operationType = value
                        }
                        Filter {
                            objectName: "admin-transactions-status"
                            label: "Statut"
                            model: root.screenState.statuses
                            word: root.screenState.status
                            onChosen: (value) => root.screenState.status = value
                        }
                        Filter {
                            objectName: "admin-transactions-currency"
                            label: "Devise"
                            model: root.screenState.currencies
                            word: root.screenState.currency
                            onChosen: (value) => root.screenState.currency = value
                        }
                    }
                }
            }

            RootPanel {
                id: summaryPanel
                objectName: "admin-transactions-summary"
                visible: root.screenState.summary.length > 0
                Layout.fillWidth: true
                property bool open: false
                Column {
                    width: parent.width
                    spacing: 8
                    ZorvaneTile {
                        // Its press and hover shade is its own rectangle.
                        radius: 10
                        tileColor: Qt.rgba(ZorvaneTheme.palette.textPrimary.r, ZorvaneTheme.palette.textPrimary.g,
                                           ZorvaneTheme.palette.textPrimary.b, down ? 0.10 : hovered || visualFocus ? 0.05 : 0)
                        width: parent.width
                        padding: 4
                        text: "Synthèse des opérations"
                        Accessible.description: summaryPanel.open ? "Développé" : "Réduit"
                        onClicked: summaryPanel.open = !summaryPanel.open
                        contentItem: RowLayout {
                            ColumnLayout {
                                spacing: 2
                                Layout.fillWidth: true
                                Label {
                                    text: "Synthèse des opérations"
                                    textFormat: Text.PlainText
                                    font.bold: true
                                    color: ZorvaneTheme.palette.textPrimary
                                }
                                Label {
                                    text: "Volumes et frais par devise et statut"
                                    textFormat: Text.PlainText
                                    font.pixelSize: 12
                                    color: ZorvaneTheme.palette.textSecondary
                                }
                            }
                            ZorvaneIcon {
                                name: summaryPanel.open ? "expand_less" : "expand_more"
                                size: 22
                                color: ZorvaneTheme.palette.textSecondary
                            }
                        }
                    }
                    Repeater {
                        model: summaryPanel.open ? root.screenState.summary : []
                        delegate: Column {
                            required property var modelData
                            spacing: 2
                            Label { text: modelData.title; textFormat: Text.PlainText; font.bold: true; color: ZorvaneTheme.palette.textPrimary }
                            Label { text: modelData.volume; textFormat: Text.PlainText; color: ZorvaneTheme.palette.textPrimary }
                            Label { text: modelData.fees; textFormat: Text.PlainText; color: ZorvaneTheme.palette.textSecondary }
                        }
                    }
                }
            }

            OperationStatusBanner {
                objectName: "admin-transactions-error"
                visible: root.screenState.list.error.length > 0
                title: "Erreur transactions"
                message: root.screenState.list.error
                tone: OperationFeedbackTone.Error
                retryable: true
                onRetry: root.screenState.load()
                Layout.fillWidth: true
            }
            ProgressBar {
                visible: root.screenState.progressShown
                indeterminate: true
                Layout.fillWidth: true
            }
            BusyIndicator {
                visible: root.screenState.spinnerShown
                running: visible
                Layout.alignment: Qt.AlignHCenter
            }
            OperationStatusBanner {
                objectName: "admin-transactions-empty"
                visible: root.screenState.emptyShown
                title: "Aucune transaction trouvée"
                message: "Aucune opération ne correspond aux filtres sélectionnés."
                tone: OperationFeedbackTone.Info
                Layout.fillWidth: true
            }

            Repeater {
                model: root.screenState.rows
                delegate: RootPanel {
                    id: card
                    required property var modelData
                    padding: 12
                    Layout.fillWidth: true
                    Column {
                        width: parent.width
                        spacing: 8
                        ZorvaneTile {
                            // Its press and hover shade is its own rectangle.
                            radius: 10
                            tileColor: Qt.rgba(ZorvaneTheme.palette.textPrimary.r, ZorvaneTheme.palette.textPrimary.g,
                                               ZorvaneTheme.palette.textPrimary.b, down ? 0.10 : hovered || visualFocus ? 0.05 : 0)
                            width: parent.width
                            padding: 4
                            onClicked: root.screenState.toggle(card.modelData.key)
                            Accessible.name: card.modelData.type + " " + card.modelData.amount
                            Accessible.description: card.modelData.expanded ? "Développé" : "Réduit"
                            contentItem: RowLayout {
                                spacing: 10
                                ColumnLayout {
                                    spacing: 3
                                    Layout.fillWidth: true
                                    Label {
                                        text: card.modelData.type
                                        textFormat: Text.PlainText
                                        font.pixelSize: 12
                                        color: ZorvaneTheme.palette.textSecondary
                                    }
                                    Label {
                                        text: card.modelData.amount
                                        textFormat: Text.PlainText
                                        font.bold: true
                                        font.pixelSize: 16
                                        color: ZorvaneTheme.palette.textPrimary
                                    }
                                    RootChip {
                                        label: card.modelData.statusLabel
                                        color: ZorvaneTheme.color(card.modelData.statusTone)
                                    }
                                    Label {
                                        text: card.modelData.user
                                        textFormat: Text.PlainText
                                        font.pixelSize: 12
                                        color: ZorvaneTheme.palette.textSecondary
                                        elide: Text.ElideRight
                                        Layout.fillWidth: true
                                    }
                                }
                                ZorvaneIcon {
                                    name: card.modelData.expanded ? "expand_less" : "expand_more"
                                    size: 22
                                    color: ZorvaneTheme.palette.textSecondary
                                }
                            }
                        }
                        Repeater {
                            model: card.modelData.expanded ? card.modelData.details : []
                            delegate: Column {
                                required property var modelData
                                width: parent.width
                                spacing: 2
                                Label {
                                    text: modelData.label
                                    textFormat: Text.PlainText
                                    font.pixelSize: 12
                                    color: ZorvaneTheme.palette.textSecondary
                                }
                                TextEdit {
                                    Accessible.role: Accessible.StaticText
                                    Accessible.name: text
                                    // A technical id in small print.
                                    property bool technicalValue: modelData.technical === true
                                    text: modelData.value
                                    readOnly: true
                                    selectByMouse: true
                                    textFormat: TextEdit.PlainText
                                    wrapMode: TextEdit.WrapAnywhere
                                    width: parent.width
                                    color: technicalValue ? ZorvaneTheme.palette.textSecondary : ZorvaneTheme.palette.textPrimary
                                    font.pixelSize: technicalValue ? 12 : 14
                                }
                            }
                        }
                    }
                }
            }

            AdminPageFooter {
                controller: root.screenState.list
                Layout.fillWidth: true
            }
        }
    }
}
