import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Deposit

// Where to bring or take cash: the published cash points and agencies, or
// in international mode the departure agencies of international transfers.
ZorvaneSliverScaffold {
    id: root
    objectName: "agent-locator-screen"
    property bool international: false
    readonly property AgentLocatorScreenState screenState: AgentLocatorScreenState { international: root.international }

    title: screenState.title
    refreshEnabled: true
    refreshing: screenState.loading
    onRefreshRequested: screenState.reload()

    ColumnLayout {
        width: Math.min(parent.width - 32, 720)
        x: (parent.width - width) / 2
        spacing: 12

        Item { implicitHeight: 4 }

        Label {
            textFormat: Text.PlainText
            text: root.screenState.introText
            color: ZorvaneTheme.palette.textSecondary
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
        ZorvaneButton {
            objectName: "agent-locator-availability"
            variant: ZorvaneButton.Outlined
            visible: !root.screenState.international
            iconName: "schedule"
            text: "Horaires et disponibilité des espèces"
            Layout.fillWidth: true
            onClicked: WidgetNavigator.push("/cash-availability")
        }
        ZorvaneTextField {
            objectName: "agent-locator-search"
            placeholderText: "Rechercher une ville ou un point de service"
            iconName: "search"
            Layout.fillWidth: true
            onTextEdited: root.screenState.searchText = text
        }
        ProgressBar {
            visible: root.screenState.loading
            indeterminate: true
            Layout.fillWidth: true
        }
        OperationStatusBanner {
            objectName: "agent-locator-error"
            visible: root.screenState.errorText !== ""
            tone: OperationFeedbackTone.Error
            title: "Annuaire indisponible"
            message: root.screenState.errorText
            retryable: !root.screenState.loading
            onRetry: root.screenState.reload()
            Layout.fillWidth: true
        }
        OperationStatusBanner {
            objectName: "agent-locator-empty"
            visible: root.screenState.showsEmpty
            tone: OperationFeedbackTone.Info
            title: root.screenState.emptyTitle
            message: root.screenState.emptyText
            Layout.fillWidth: true
        }
        Repeater {
            model: root.screenState.locations
            delegate: OperationSectionCard {
                required property var modelData
                required property int index
                Layout.fillWidth: true
                ColumnLayout {
                    width: parent.width
                    spacing: 4
                    Label { textFormat: Text.PlainText; text: modelData.name; font.pixelSize: 16; font.bold: true; color: ZorvaneTheme.palette.textPrimary; wrapMode: Text.Wrap; Layout.fillWidth: true }
                    Label { textFormat: Text.PlainText; text: modelData.kind; font.pixelSize: 12; color: ZorvaneTheme.palette.textSecondary }
                    Label { textFormat: Text.PlainText; text: modelData.address; color: ZorvaneTheme.palette.textPrimary; wrapMode: Text.Wrap; Layout.fillWidth: true }
                    ZorvaneButton {
                        variant: ZorvaneButton.Text
                        visible: modelData.mappable
                        iconName: "map"
                        text: "Rechercher l’adresse sur la carte"
                        leftPadding: 0
                        onClicked: root.screenState.openMap(index)
                    }
                }
            }
        }
        Item { implicitHeight: 24 }
    }

    DepositNotice {
        objectName: "agent-locator-map-failure"
        text: root.screenState.mapFailure
        actionText: "Copier l’adresse"
        closable: true
        onActionTriggered: root.screenState.copyAddress()
        onDismissRequested: root.screenState.dismissMapFailure()
    }
}
