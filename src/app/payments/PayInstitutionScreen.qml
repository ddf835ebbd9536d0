import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Payments

// Paying a public institution: a payment definition or a free amount,
// confirmed with the PIN.
ZorvaneSliverScaffold {
    id: root
    objectName: "pay-institution-screen"
    property string institutionId: ""
    readonly property PayInstitutionScreenState screenState: PayInstitutionScreenState { orgId: root.institutionId }

    title: "Payer une facture"

    Connections {
        target: root.screenState
        function onPaid() { WidgetNavigator.pop() }
    }

    ColumnLayout {
        width: Math.min(parent.width - 32, 720)
        x: (parent.width - width) / 2
        spacing: 16

        Item { implicitHeight: 4 }

        BusyIndicator {
            visible: root.screenState.loading
            running: visible
            Layout.alignment: Qt.AlignHCenter
        }

        OperationIntro {
            icon: "account_balance"
            title: "Institution"
            message: "Sélectionnez une facture ou un frais à payer"
            Layout.fillWidth: true
        }

        Label { text: "Type de paiement"; color: ZorvaneTheme.palette.textSecondary }
        ZorvaneComboBox {
            objectName: "institution-definition"
            model: root.screenState.definitionTitles
            currentIndex: root.screenState.selectedIndex
            enabled: !root.screenState.submitting && !root.screenState.uncertain
            Layout.fillWidth: true
            onActivated: (index) => root.screenState.selectedIndex = index
        }

        Label { text: "Montant verse"; color: ZorvaneTheme.palette.textSecondary }
        RowLayout {
            Layout.fillWidth: true
            ZorvaneTextField {
                objectName: "institution-amount"
                text: root.screenState.amountText
                enabled: root.screenState.amountEditable && root.screenState.canSubmit
                amount: true
                placeholderText: "0,00"
                Layout.fillWidth: true
                onTextEdited: root.screenState.amountText = text
            }
            Label { text: root.screenState.currency; color: ZorvaneTheme.palette.textSecondary }
        }
        Label {
            visible: root.screenState.amountError.length > 0
            text: root.screenState.amountError
            color: ZorvaneTheme.palette.danger
        }

        RowLayout {
            spacing: 8
            Repeater {
                model: ["USD", "CDF"]
                delegate: Button {
                    id: choice
                    required property string modelData
                    text: modelData
                    background: Rectangle {
                        implicitWidth: 72
                        implicitHeight: 36
                        radius: 18
                        color: choice.checked ? ZorvaneTheme.palette.primary : ZorvaneTheme.palette.surface
                        border.color: ZorvaneTheme.palette.border
                    }
                    contentItem: Label {
                        text: choice.text
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        color: choice.checked ? ZorvaneTheme.palette.onBrand : ZorvaneTheme.palette.textPrimary
                        font.bold: true
                    }
                    checkable: true
                    checked: root.screenState.currency === modelData
                    enabled: root.screenState.canSubmit
                    onClicked: root.screenState.currency = modelData
                }
            }
        }

        OperationStatusBanner {
            objectName: "institution-error"
            visible: root.screenState.errorText.length > 0
            title: root.screenState.uncertain ? "Paiement à vérifier" : "Paiement non effectué"
            message: root.screenState.errorText
            tone: root.screenState.uncertain ? OperationFeedbackTone.Warning : OperationFeedbackTone.Error
            Layout.fillWidth: true
        }

        OperationPrimaryButton {
            objectName: "institution-pay"
            label: "Payer maintenant"
            busyLabel: "Payer maintenant"
            busy: root.screenState.submitting
            enabled: root.screenState.canSubmit
            Layout.fillWidth: true
            onClicked: root.screenState.submit()
        }

        Item { implicitHeight: 24 }
    }
}
