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
    readonly property PayInstitutionScreenState screenState: PayInstitutionScreenState {
        orgId: root.institutionId
        onKycRefused: kycData => kycSheet.showKycInsufficientSheet(kycData)
    }

    KycInsufficientSheetHost { id: kycSheet }

    title: "Payer une facture"

    Connections {
        target: root.screenState
        function onPaid() { WidgetNavigator.back("/public-institutions") }
    }

    ColumnLayout {
        width: Math.min(parent.width - 32, 720)
        x: (parent.width - width) / 2
        spacing: 16

        Item { implicitHeight: 4 }

        // Until the definitions arrive: the spinner alone.
        BusyIndicator {
            visible: root.screenState.loading && root.screenState.definitionTitles.length <= 1
            running: visible
            Layout.alignment: Qt.AlignHCenter
        }

        ColumnLayout {
            id: form
            visible: !(root.screenState.loading && root.screenState.definitionTitles.length <= 1)
            spacing: 16
            Layout.fillWidth: true

            OperationIntro {
                icon: "account_balance"
                title: root.screenState.institutionName
                message: "Sélectionnez une facture ou un frais à payer"
                Layout.fillWidth: true
            }

            ZorvaneComboBox {
                objectName: "institution-definition"
                label: "Type de paiement"
                model: root.screenState.definitionTitles
                currentIndex: root.screenState.selectedIndex
                enabled: !root.screenState.submitting && !root.screenState.uncertain
                Layout.fillWidth: true
                onActivated: (index) => root.screenState.selectedIndex = index
            }

            ZorvaneTextField {
                objectName: "institution-student"
                visible: root.screenState.educationFee
                label: "Nom eleve/etudiant"
                text: root.screenState.studentName
                errorText: root.screenState.studentNameError
                enabled: root.screenState.canSubmit
                Layout.fillWidth: true
                onTextEdited: root.screenState.studentName = text
            }
            ZorvaneTextField {
                objectName: "institution-classroom"
                visible: root.screenState.educationFee
                label: "Auditoire / Classe"
                text: root.screenState.classroom
                errorText: root.screenState.classroomError
                enabled: root.screenState.canSubmit
                Layout.fillWidth: true
                onTextEdited: root.screenState.classroom = text
            }
            ZorvaneTextField {
                objectName: "institution-tranche"
                visible: root.screenState.educationFee
                label: "Tranche"
                text: root.screenState.tranche
                enabled: root.screenState.canSubmit
                Layout.fillWidth: true
                onTextEdited: root.screenState.tranche = text
            }

            ZorvaneTextField {
                objectName: "institution-amount"
                label: "Montant verse"
                text: root.screenState.amountText
                suffixText: root.screenState.currency
                errorText: root.screenState.amountError
                placeholderText: "0,00"
                amount: true
                enabled: root.screenState.amountEditable && root.screenState.canSubmit
                Layout.fillWidth: true
                onTextEdited: root.screenState.amountText = text
            }

            RowLayout {
                spacing: 8
                Repeater {
                    model: ["USD", "CDF"]
                    delegate: ZorvaneButton {
                        required property string modelData
                        text: modelData
                        variant: checked ? ZorvaneButton.Filled : ZorvaneButton.Outlined
                        checkable: true
                        checked: root.screenState.currency === modelData
                        enabled: root.screenState.canSubmit
                        onClicked: root.screenState.currency = modelData
                    }
                }
            }

            Label {
                objectName: "institution-required-heading"
                visible: root.screenState.fields.length > 0
                text: "Informations requises"
                font.bold: true
                font.pixelSize: 16
                color: ZorvaneTheme.palette.textPrimary
            }
            Repeater {
                model: root.screenState.fields
                delegate: RowLayout {
                    id: field
                    required property var modelData
                    readonly property string fieldName: modelData.name
                    readonly property bool isDate: modelData.type === "date"
                    spacing: 8
                    Layout.fillWidth: true
                    ZorvaneTextField {
                        objectName: "institution-field-" + field.fieldName
                        label: field.modelData.label
                        text: root.screenState.fieldTexts[field.fieldName] || ""
                        errorText: root.screenState.fieldErrors[field.fieldName] || ""
                        readOnly: field.isDate
                        placeholderText: field.isDate ? "AAAA-MM-JJ" : ""
                        inputMethodHints: field.modelData.type === "number" ? Qt.ImhFormattedNumbersOnly
                                          : field.modelData.type === "email" ? Qt.ImhEmailCharactersOnly : Qt.ImhNone
                        enabled: root.screenState.canSubmit
                        Layout.fillWidth: true
                        onTextEdited: root.screenState.setFieldText(field.fieldName, text)
                    }
                    ZorvaneButton {
                        visible: field.isDate
                        variant: ZorvaneButton.Text
                        iconName: "calendar_today"
                        Accessible.name: "Choisir une date"
                        ToolTip.visible: hovered
                        ToolTip.text: "Choisir une date"
                        enabled: root.screenState.canSubmit
                        Layout.alignment: Qt.AlignVCenter
                        onClicked: {
                            datePicker.fieldName = field.fieldName
                            datePicker.openOnToday()
                        }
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

        }

        Item { implicitHeight: 24 }
    }

    InstitutionDateDialog {
        id: datePicker
        property string fieldName: ""
        onChosen: (year, month, day) => root.screenState.setFieldDate(fieldName, year, month, day)
    }
}
