import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Savings

// The savings form in its three kinds (a new goal, the schedule, one
// deposit or withdrawal). Opens and closes with its state; the state checks
// and answers.
SavingsDialog {
    id: root
    objectName: "savings-form-dialog"
    property SavingsFormState form: null
    readonly property bool isGoal: form && form.kind === SavingsFormState.Goal
    readonly property bool isSchedule: form && form.kind === SavingsFormState.Schedule

    wanted: form !== null && form.open
    title: form ? form.title : ""
    onDismissed: if (form) form.cancel()

    contentItem: ScrollView {
        implicitHeight: Math.min(body.implicitHeight, 560)
        contentWidth: availableWidth
        clip: true
        ColumnLayout {
            id: body
            width: parent.width
            spacing: 12

            Label {
                visible: root.form && !root.form.sessionCurrent
                text: "Rouvrez votre projet depuis le compte actif."
                wrapMode: Text.WordWrap
                color: ZorvaneTheme.palette.textPrimary
                Layout.fillWidth: true
            }

            ColumnLayout {
                visible: root.form && root.form.sessionCurrent
                spacing: 12
                Layout.fillWidth: true

                ZorvaneComboBox {
                    objectName: "savings-form-category"
                    visible: root.isGoal
                    label: "Projet"
                    model: root.form ? root.form.categories : []
                    textRole: "text"
                    valueRole: "value"
                    currentIndex: root.form ? indexOfValue(root.form.category) : -1
                    onActivated: (index) => root.form.category = valueAt(index)
                    Layout.fillWidth: true
                }
                ZorvaneTextField {
                    objectName: "savings-form-name"
                    visible: root.isGoal
                    label: "Nom de votre tirelire"
                    placeholderText: "Ma prochaine voiture"
                    maximumLength: 100
                    text: root.form ? root.form.nameText : ""
                    errorText: root.form ? root.form.nameError : ""
                    onTextEdited: root.form.nameText = text
                    Layout.fillWidth: true
                }
                ZorvaneComboBox {
                    objectName: "savings-form-currency"
                    visible: root.isGoal
                    label: "Devise"
                    model: root.form ? root.form.currencies : []
                    textRole: "text"
                    valueRole: "value"
                    currentIndex: root.form ? indexOfValue(root.form.currency) : -1
                    onActivated: (index) => root.form.currency = valueAt(index)
                    Layout.fillWidth: true
                }
                ZorvaneTextField {
                    objectName: "savings-form-amount"
                    label: root.form ? root.form.amountLabel : ""
                    placeholderText: "Ex. 100 ou 100,50"
                    amount: true
                    suffixText: root.form ? root.form.currency : ""
                    text: root.form ? root.form.amountText : ""
                    errorText: !root.form ? "" : (root.form.amountError.length > 0 ? root.form.amountError
                               : (root.form.outcome ? root.form.outcome.amountText : ""))
                    onTextEdited: root.form.amountText = text
                    onAccepted: root.form.submit()
                    Layout.fillWidth: true
                }
                ZorvaneComboBox {
                    objectName: "savings-form-account"
                    visible: !root.isGoal
                    label: root.form ? root.form.accountLabel : ""
                    model: root.form ? root.form.accountChoices : []
                    textRole: "text"
                    valueRole: "value"
                    currentIndex: root.form ? indexOfValue(root.form.account) : -1
                    errorText: root.form ? root.form.accountError : ""
                    onActivated: (index) => root.form.account = valueAt(index)
                    Layout.fillWidth: true
                }
                ZorvaneComboBox {
                    objectName: "savings-form-frequency"
                    visible: root.isSchedule
                    label: "Fréquence"
                    model: root.form ? root.form.frequencies : []
                    textRole: "text"
                    valueRole: "value"
                    currentIndex: root.form ? indexOfValue(root.form.frequency) : -1
                    onActivated: (index) => root.form.frequency = valueAt(index)
                    Layout.fillWidth: true
                }
                ZorvaneTextField {
                    objectName: "savings-form-start"
                    visible: root.isSchedule
                    label: "À partir du"
                    readOnly: true
                    activeFocusOnTab: false
                    text: root.form ? root.form.startDate : ""
                    Layout.fillWidth: true
                    ZorvaneIcon {
                        name: "calendar_today"
                        anchors.right: parent.right
                        anchors.rightMargin: 12
                        anchors.verticalCenter: parent.verticalCenter
                        color: ZorvaneTheme.palette.textSecondary
                    }
                    ZorvaneTile {
                        objectName: "savings-form-start-open"
                        anchors.fill: parent
                        radius: 12
                        text: "À partir du" + (parent.text.length > 0 ? " : " + parent.text : "")
                        onClicked: picker.open()
                    }
                }
                ZorvaneComboBox {
                    objectName: "savings-form-weekday"
                    visible: root.isSchedule && root.form.frequency === "weekly"
                    label: "Jour de la semaine"
                    model: root.form ? root.form.weekdays : []
                    textRole: "text"
                    valueRole: "value"
                    currentIndex: root.form ? indexOfValue(root.form.weekday) : -1
                    onActivated: (index) => root.form.weekday = valueAt(index)
                    Layout.fillWidth: true
                }
                ZorvaneComboBox {
                    objectName: "savings-form-month-day"
                    visible: root.isSchedule && root.form.frequency === "monthly"
                    label: "Jour du mois"
                    model: root.form ? root.form.monthDays : []
                    textRole: "text"
                    valueRole: "value"
                    currentIndex: root.form ? indexOfValue(root.form.monthDay) : -1
                    onActivated: (index) => root.form.monthDay = valueAt(index)
                    Layout.fillWidth: true
                }
                // The step's refusal that is not the amount's, told once in
                // the form it keeps.
                OperationStatusBanner {
                    objectName: "savings-form-outcome"
                    visible: root.form !== null && root.form.outcome !== null
                             && root.form.outcome.actionText.length > 0
                    title: visible ? root.form.outcome.title : ""
                    message: visible ? root.form.outcome.actionText : ""
                    tone: visible ? root.form.outcome.tone : OperationFeedbackTone.Info
                    retryable: false
                    Layout.fillWidth: true
                }
                Label {
                    visible: root.isSchedule && root.form.frequency === "monthly"
                    text: "Pour les mois plus courts, le versement a lieu le dernier jour."
                    wrapMode: Text.WordWrap
                    font.pixelSize: 12
                    color: ZorvaneTheme.palette.textSecondary
                    Layout.fillWidth: true
                }
                Label {
                    visible: root.isSchedule
                    text: "Les dates suivent l’heure de Kinshasa. Un versement peut être exécuté dès la première échéance. En cas de fonds insuffisants, aucun découvert ni rattrapage automatique."
                    wrapMode: Text.WordWrap
                    font.pixelSize: 12
                    color: ZorvaneTheme.palette.textSecondary
                    Layout.fillWidth: true
                }
                Label {
                    visible: root.isGoal
                    text: "Vous pourrez ensuite configurer l’alimentation automatique et associer un concessionnaire pour un projet Voiture."
                    wrapMode: Text.WordWrap
                    font.pixelSize: 12
                    color: ZorvaneTheme.palette.textSecondary
                    Layout.fillWidth: true
                }
            }
        }
    }

    footer: ZorvaneDialogButtonBox {
        padding: 12
        background: Item {}
        ZorvaneButton {
            objectName: "savings-form-cancel"
            text: root.form && root.form.sessionCurrent ? "Annuler" : "Fermer"
            variant: ZorvaneButton.Text
            DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
            onClicked: root.form.cancel()
        }
        ZorvaneButton {
            objectName: "savings-form-submit"
            visible: root.form && root.form.sessionCurrent
            text: root.form ? root.form.confirmText : ""
            busy: root.form !== null && root.form.outcome !== null && root.form.outcome.busy
            variant: ZorvaneButton.Filled
            onClicked: root.form.submit()
        }
    }

    SavingsDatePicker {
        id: picker
        form: root.form
    }
}
