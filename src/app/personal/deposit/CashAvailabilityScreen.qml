import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Deposit

// Ask a cash point to confirm it holds an amount before coming to withdraw
// it, and follow the answers.
ZorvaneSliverScaffold {
    id: root
    objectName: "cash-availability-screen"
    property string locationId: ""
    readonly property CashAvailabilityScreenState screenState: CashAvailabilityScreenState {
        initialLocationId: root.locationId
    }

    title: "Vérifier les espèces en cabine"
    refreshEnabled: true
    refreshing: screenState.loading
    onRefreshRequested: screenState.reload()
    Component.onCompleted: screenState.start()

    ColumnLayout {
        width: Math.min(parent.width - 32, 720)
        x: (parent.width - width) / 2
        spacing: 12

        Item { implicitHeight: 4 }

        Label {
            text: "Choisissez un point et demandez-lui de confirmer qu’il dispose du montant dans la devise choisie."
            color: ZorvaneTheme.palette.textSecondary
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
        ZorvaneSearchField {
            objectName: "cash-availability-search"
            placeholderText: "Rechercher une ville ou une cabine"
            searching: root.screenState.loading
            Layout.fillWidth: true
            onEdited: (text) => root.screenState.searchText = text
            onSearchRequested: root.screenState.reload()
        }
        Label { text: "Point de service"; color: ZorvaneTheme.palette.textSecondary }
        ZorvaneComboBox {
            objectName: "cash-availability-point"
            model: root.screenState.locations
            textRole: "label"
            valueRole: "id"
            currentIndex: root.screenState.selectedIndex
            enabled: !root.screenState.loading
            Layout.fillWidth: true
            onActivated: (index) => root.screenState.select(root.screenState.locations[index].id)
        }
        ZorvaneButton {
            variant: ZorvaneButton.Text
            visible: root.screenState.hasMore
            enabled: !root.screenState.loading
            text: "Afficher plus de points"
            onClicked: root.screenState.loadMore()
        }
        Label {
            visible: root.screenState.selectedId !== ""
            textFormat: Text.PlainText
            text: root.screenState.selectedAddress
            color: ZorvaneTheme.palette.textPrimary
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
        Label {
            visible: root.screenState.selectedId !== "" && root.screenState.selectedHours !== ""
            textFormat: Text.PlainText
            text: root.screenState.selectedHours
            color: ZorvaneTheme.palette.textSecondary
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
        RowLayout {
            spacing: 8
            Layout.fillWidth: true
            ZorvaneTextField {
                objectName: "cash-availability-amount"
                placeholderText: "Montant à retirer"
                inputMethodHints: Qt.ImhFormattedNumbersOnly
                text: root.screenState.amountText
                Layout.fillWidth: true
                onTextEdited: root.screenState.amountText = text
            }
            ZorvaneComboBox {
                objectName: "cash-availability-currency"
                model: ["CDF", "USD"]
                currentIndex: root.screenState.currency === "USD" ? 1 : 0
                enabled: !root.screenState.loading
                onActivated: (index) => root.screenState.currency = model[index]
            }
        }
        OperationPrimaryButton {
            objectName: "cash-availability-send"
            label: "Demander la confirmation"
            enabled: root.screenState.canSend
            Layout.fillWidth: true
            onClicked: root.screenState.send()
        }
        ProgressBar {
            visible: root.screenState.loading
            indeterminate: true
            Layout.fillWidth: true
        }
        Label {
            objectName: "cash-availability-error"
            visible: root.screenState.errorText !== ""
            textFormat: Text.PlainText
            text: root.screenState.errorText
            color: ZorvaneTheme.palette.danger
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
        Label {
            text: "Mes demandes"
            font.pixelSize: 17
            font.bold: true
            color: ZorvaneTheme.palette.textPrimary
            Accessible.role: Accessible.Heading
        }
        Label {
            visible: root.screenState.requests.length === 0 && !root.screenState.loading
            text: "Aucune demande en cours."
            color: ZorvaneTheme.palette.textSecondary
        }
        Repeater {
            model: root.screenState.requests
            delegate: ColumnLayout {
                required property var modelData
                spacing: 2
                Layout.fillWidth: true
                Label { textFormat: Text.PlainText; text: modelData.title; color: ZorvaneTheme.palette.textPrimary; font.bold: true; wrapMode: Text.Wrap; Layout.fillWidth: true }
                Label { textFormat: Text.PlainText; text: modelData.line; color: ZorvaneTheme.palette.textSecondary; wrapMode: Text.Wrap; Layout.fillWidth: true }
            }
        }
        Item { implicitHeight: 24 }
    }
}
