import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Cards

// The history of the bank cards the person held; no card can be issued.
ZorvaneSliverScaffold {
    id: root
    objectName: "payment-cards-screen"
    readonly property PaymentCardsScreenState screenState: PaymentCardsScreenState {}

    title: "Historique des cartes bancaires"
    maxContentWidth: 1280
    refreshEnabled: root.screenState.shown
    onRefreshRequested: root.screenState.reload()

    ColumnLayout {
        visible: root.screenState.shown
        width: Math.min(parent.width - 32, 760)
        x: (parent.width - width) / 2
        spacing: 16

        Item { implicitHeight: 4 }

        OperationSectionCard {
            objectName: "cards-unavailable"
            Layout.fillWidth: true
            RowLayout {
                width: parent.width
                spacing: 12
                ZorvaneIcon { name: "credit_card"; color: ZorvaneTheme.palette.primary; size: 28 }
                ColumnLayout {
                    spacing: 2
                    Layout.fillWidth: true
                    Label {
                        text: "Émission de cartes indisponible"
                        color: ZorvaneTheme.palette.textPrimary
                        font.bold: true
                        wrapMode: Text.Wrap
                        Layout.fillWidth: true
                    }
                    Label {
                        text: "Consultez ici l’historique de vos anciennes cartes."
                        color: ZorvaneTheme.palette.textSecondary
                        wrapMode: Text.Wrap
                        Layout.fillWidth: true
                    }
                }
            }
        }

        ProgressBar { visible: root.screenState.loading; indeterminate: true; Layout.fillWidth: true }

        ZorvaneButton {
            objectName: "cards-retry"
            variant: ZorvaneButton.Outlined
            visible: root.screenState.failed
            text: "Réessayer l’historique des cartes"
            enabled: !root.screenState.loading
            iconName: "refresh"
            onClicked: root.screenState.reload()
        }

        ColumnLayout {
            objectName: "cards-history"
            visible: root.screenState.hasList
            spacing: 8
            Layout.fillWidth: true

            Label { text: "Historique des cartes"; color: ZorvaneTheme.palette.textPrimary; font.bold: true; font.pixelSize: 16 }
            Label {
                visible: root.screenState.empty
                text: "Aucune carte dans votre historique."
                color: ZorvaneTheme.palette.textSecondary
            }
            Repeater {
                model: root.screenState.cards
                delegate: OperationSectionCard {
                    required property var modelData
                    padding: 12
                    Layout.fillWidth: true
                    RowLayout {
                        width: parent.width
                        spacing: 12
                        ZorvaneIcon { name: "credit_card"; color: ZorvaneTheme.palette.icon; size: 24 }
                        ColumnLayout {
                            spacing: 2
                            Layout.fillWidth: true
                            Label { text: modelData.title; textFormat: Text.PlainText; color: ZorvaneTheme.palette.textPrimary; font.bold: true; Layout.fillWidth: true }
                            Label { text: modelData.subtitle; textFormat: Text.PlainText; color: ZorvaneTheme.palette.textSecondary; Layout.fillWidth: true }
                        }
                    }
                }
            }
        }

        Item { implicitHeight: 24 }
    }
}
