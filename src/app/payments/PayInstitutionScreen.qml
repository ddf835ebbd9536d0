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

            Label { text: "Type de paiement"; color: ZorvaneTheme.palette.textSecondary }
            ComboBox {
                objectName: "institution-definition"
                model: root.screenState.definitionTitles
                currentIndex: root.screenState.selectedIndex
                enabled: !root.screenState.submitting && !root.screenState.uncertain
                Layout.fillWidth: true
                background: Rectangle {
                    implicitHeight: 44
                    radius: 12
                    color: ZorvaneTheme.palette.surface
                    border.color: ZorvaneTheme.palette.border
                }
                contentItem: Label {
                    leftPadding: 12
                    text: parent.displayText
                    color: ZorvaneTheme.palette.textPrimary
                    verticalAlignment: Text.AlignVCenter
                    elide: Text.ElideRight
                }
                onActivated: (index) => root.screenState.selectedIndex = index
            }

            InstitutionFormField {
                objectName: "institution-student"
                visible: root.screenState.educationFee
                label: "Nom eleve/etudiant"
                text: root.screenState.studentName
                errorText: root.screenState.studentNameError
                enabled: root.screenState.canSubmit
                Layout.fillWidth: true
                onTextEdited: (text) => root.screenState.studentName = text
            }
            InstitutionFormField {
                objectName: "institution-classroom"
                visible: root.screenState.educationFee
                label: "Auditoire / Classe"
                text: root.screenState.classroom
                errorText: root.screenState.classroomError
                enabled: root.screenState.canSubmit
                Layout.fillWidth: true
                onTextEdited: (text) => root.screenState.classroom = text
            }
            InstitutionFormField {
                objectName: "institution-tranche"
                visible: root.screenState.educationFee
                label: "Tranche"
                text: root.screenState.tranche
                enabled: root.screenState.canSubmit
                Layout.fillWidth: true
                onTextEdited: (text) => root.screenState.tranche = text
            }

            InstitutionFormField {
                objectName: "institution-amount"
                label: "Montant verse"
                text: root.screenState.amountText
                suffixText: root.screenState.currency
                errorText: root.screenState.amountError
                placeholderText: "0,00"
                inputMethodHints: Qt.ImhFormattedNumbersOnly
                enabled: root.screenState.amountEditable && root.screenState.canSubmit
                Layout.fillWidth: true
                onTextEdited: (text) => root.screenState.amountText = text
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
                delegate: InstitutionFormField {
                    id: field
                    required property var modelData
                    readonly property string fieldName: modelData.name
                    objectName: "institution-field-" + fieldName
                    label: modelData.label
                    text: root.screenState.fieldTexts[fieldName] || ""
                    errorText: root.screenState.fieldErrors[fieldName] || ""
                    readOnly: modelData.type === "date"
                    placeholderText: modelData.type === "date" ? "AAAA-MM-JJ" : ""
                    inputMethodHints: modelData.type === "number" ? Qt.ImhFormattedNumbersOnly
                                      : modelData.type === "email" ? Qt.ImhEmailCharactersOnly : Qt.ImhNone
                    actionIcon: modelData.type === "date" ? "calendar_today" : ""
                    actionLabel: "Choisir une date"
                    enabled: root.screenState.canSubmit
                    Layout.fillWidth: true
                    onTextEdited: (text) => root.screenState.setFieldText(fieldName, text)
                    onActionClicked: {
                        datePicker.fieldName = fieldName
                        datePicker.openOnToday()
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
