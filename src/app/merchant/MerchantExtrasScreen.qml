import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Merchant

// "Bons plans et défis" (the customer's face) and "Offres et défis du
// commerce" (the merchant's face): deals, neighbourhood challenges and
// orders.
FocusedFlowScaffold {
    id: root
    objectName: "merchant-extras-screen"
    property bool manage: false
    property bool challenges: false
    property string reference: ""
    readonly property MerchantExtrasScreenState screenState: MerchantExtrasScreenState {
        manage: root.manage
        challenges: root.challenges
        reference: root.reference
        onNoticeRequested: (text, failure) => OperationFeedbackScope.present(
            text, failure ? OperationFeedbackTone.Error : OperationFeedbackTone.Success)
        onOpenRequested: route => {
            root.reopen = true
            WidgetNavigator.push(route)
        }
    }
    property bool reopen: false

    title: screenState.title
    maxWidth: 760
    actions: [
        ZorvaneIconButton {
            objectName: "merchant-extras-refresh"
            iconName: "refresh"
            toolTipText: "Actualiser"
            enabled: !root.screenState.loading && !root.screenState.busy
            onClicked: root.screenState.reload()
        }
    ]

    Component.onCompleted: Qt.callLater(root.screenState.reload)
    StackView.onActivated: {
        if (root.reopen) {
            root.reopen = false
            root.screenState.reload()
        }
    }

    Flickable {
        anchors.fill: parent
        contentHeight: column.implicitHeight + 32
        clip: true
        ColumnLayout {
            id: column
            width: Math.min(parent.width - 32, 760)
            x: (parent.width - width) / 2
            spacing: 12

            Label {
                visible: !root.screenState.signedIn
                text: "Connectez-vous pour voir les bons plans et les défis."
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                color: ZorvaneTheme.palette.textSecondary
                Layout.fillWidth: true
                Layout.topMargin: 24
            }
            Flow {
                visible: root.screenState.signedIn
                spacing: 8
                Layout.fillWidth: true
                Layout.topMargin: 8
                Repeater {
                    model: root.screenState.sections
                    delegate: ZorvaneButton {
                        required property var modelData
                        objectName: "merchant-extras-section-" + modelData.value
                        text: modelData.label
                        variant: modelData.selected ? ZorvaneButton.Tonal : ZorvaneButton.Outlined
                        iconName: modelData.selected ? "check" : ""
                        enabled: !root.screenState.busy
                        onClicked: root.screenState.selectSection(modelData.value)
                    }
                }
            }
            Label {
                visible: root.screenState.sectionHint.length > 0
                text: root.screenState.sectionHint
                wrapMode: Text.Wrap
                color: ZorvaneTheme.palette.textSecondary
                Layout.fillWidth: true
            }
            BusyIndicator {
                visible: root.screenState.loading
                running: visible
                Layout.alignment: Qt.AlignHCenter
            }
            OperationStatusBanner {
                objectName: "merchant-extras-error"
                visible: root.screenState.errorText.length > 0
                title: "Chargement interrompu"
                message: root.screenState.errorText
                tone: OperationFeedbackTone.Error
                retryable: true
                onRetry: root.screenState.reload()
                Layout.fillWidth: true
            }
            Label {
                visible: root.screenState.signedIn && root.screenState.empty
                text: "Aucun résultat pour le moment."
                color: ZorvaneTheme.palette.textSecondary
                horizontalAlignment: Text.AlignHCenter
                Layout.fillWidth: true
            }
            Repeater {
                model: root.screenState.items
                delegate: OperationSectionCard {
                    id: item
                    required property var modelData
                    objectName: "merchant-extras-" + modelData.kind
                    border.color: modelData.highlighted ? ZorvaneTheme.palette.primary : ZorvaneTheme.palette.border
                    Layout.fillWidth: true
                    ColumnLayout {
                        width: parent.width
                        spacing: 4
                        Label {
                            text: item.modelData.title
                            textFormat: Text.PlainText
                            font.bold: true
                            font.pixelSize: 16
                            wrapMode: Text.Wrap
                            color: ZorvaneTheme.palette.textPrimary
                            Layout.fillWidth: true
                        }
                        Repeater {
                            model: item.modelData.lines
                            delegate: Label {
                                required property string modelData
                                text: modelData
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                color: ZorvaneTheme.palette.textSecondary
                                Layout.fillWidth: true
                            }
                        }
                        Flow {
                            spacing: 8
                            Layout.fillWidth: true
                            Layout.topMargin: 4
                            ZorvaneButton {
                                visible: item.modelData.canBuy
                                objectName: "merchant-extras-buy"
                                text: "Acheter"
                                iconName: "shopping_cart"
                                enabled: !root.screenState.busy
                                onClicked: root.screenState.buy(item.modelData.index)
                            }
                            ZorvaneButton {
                                visible: item.modelData.canJoin
                                objectName: "merchant-extras-join"
                                text: "Participer"
                                enabled: !root.screenState.busy
                                onClicked: root.screenState.join(item.modelData.index)
                            }
                            ZorvaneButton {
                                visible: item.modelData.canResume
                                text: "Reprendre le paiement"
                                variant: ZorvaneButton.Outlined
                                enabled: !root.screenState.busy
                                onClicked: root.screenState.resumePayment(item.modelData.index)
                            }
                        }
                    }
                }
            }
            Item { implicitHeight: 16 }
        }
    }
}
