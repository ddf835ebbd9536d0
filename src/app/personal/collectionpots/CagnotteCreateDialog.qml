import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Cagnottes

// "Créer une cagnotte": the form over its state. Opened by `start` (actor,
// optional event template, optional contact account number); `created`
// carries the new pot's record. A tap outside closes it at any time.
Dialog {
    id: root
    // Named by its title; takes the keyboard and gives it back once closed.
    readonly property ZorvanePopupAccess access: ZorvanePopupAccess { popup: root; name: root.title }
    focus: true
    objectName: "cagnotte-create-dialog"
    Material.theme: ZorvaneTheme.dark ? Material.Dark : Material.Light
    Material.background: ZorvaneTheme.palette.surface
    Material.accent: ZorvaneTheme.accent
    Material.primary: ZorvaneTheme.primary
    readonly property CagnotteCreateState form: CagnotteCreateState {}
    signal created(var pot)

    property bool verifyOnOpen: false

    function start(actorId, eventTemplate, initialReference) {
        root.form.begin(actorId, eventTemplate, initialReference)
        root.verifyOnOpen = initialReference.length > 0
        root.open()
    }

    title: root.form.current ? "Créer une cagnotte" : "Session modifiée"
    modal: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    anchors.centerIn: Overlay.overlay
    width: Math.min(520, (parent ? parent.width : 520) - 32)
    height: Math.min(implicitHeight, (parent ? parent.height : 800) - 48)
    header: Label {
        textFormat: Text.PlainText
        text: root.title
        font.pixelSize: 20
        font.bold: true
        color: ZorvaneTheme.palette.textPrimary
        padding: 24
        bottomPadding: 8
        wrapMode: Text.Wrap
    }
    background: Rectangle {
        radius: 16
        color: ZorvaneTheme.palette.surface
        border.color: ZorvaneTheme.palette.border
    }
    onClosed: root.form.close()
    // A contact's account number is verified as soon as the dialog shows.
    onOpened: {
        if (root.verifyOnOpen) {
            root.verifyOnOpen = false
            root.form.verify()
        }
    }

    Connections {
        target: root.form
        function onCreated(pot) {
            root.created(pot)
            root.close()
        }
    }

    contentItem: Item {
        implicitHeight: root.form.current ? column.implicitHeight : staleText.implicitHeight
        implicitWidth: 480

        Label {
            id: staleText
            visible: !root.form.current
            width: parent.width
            text: "Rouvrez la création depuis votre compte."
            color: ZorvaneTheme.palette.textPrimary
            wrapMode: Text.Wrap
        }

        ScrollView {
            id: scroll
            visible: root.form.current
            anchors.fill: parent
            contentWidth: availableWidth
            clip: true

            ColumnLayout {
                id: column
                width: scroll.availableWidth
                spacing: 12

                OperationStatusBanner {
                    id: createError
                    objectName: "cagnotte-create-error"
                    visible: root.form.errorText.length > 0
                    title: "Création non confirmée"
                    message: root.form.errorText
                    tone: OperationFeedbackTone.Error
                    retryable: false
                    Layout.fillWidth: true
                    readonly property ZorvaneScrollIntoView reveal: ZorvaneScrollIntoView { target: createError; shown: createError.visible }
                }
                ZorvaneTextField {
                    objectName: "cagnotte-create-title"
                    label: "Titre de la cagnotte"
                    text: root.form.title
                    maximumLength: 150
                    errorText: root.form.titleError
                    enabled: root.form.fieldsEnabled
                    Layout.fillWidth: true
                    onTextEdited: root.form.title = text
                }
                ZorvaneTextField {
                    objectName: "cagnotte-create-description"
                    label: "Présentez votre projet"
                    text: root.form.description
                    maximumLength: 1000
                    enabled: root.form.fieldsEnabled
                    Layout.fillWidth: true
                    onTextEdited: root.form.description = text
                }
                ZorvaneComboBox {
                    objectName: "cagnotte-create-currency"
                    label: "Devise"
                    textRole: "text"
                    valueRole: "value"
                    model: [{ "text": "USD · Dollar", "value": "USD" },
                            { "text": "CDF · Franc congolais", "value": "CDF" }]
                    currentIndex: indexOfValue(root.form.currency)
                    enabled: root.form.fieldsEnabled
                    Layout.fillWidth: true
                    onActivated: (index) => root.form.currency = valueAt(index)
                }
                ZorvaneComboBox {
                    objectName: "cagnotte-create-mode"
                    label: "Règle de la collecte"
                    textRole: "text"
                    valueRole: "value"
                    model: [{ "text": "Objectif requis", "value": "target_required" },
                            { "text": "Collecte libre", "value": "flexible" }]
                    currentIndex: indexOfValue(root.form.mode)
                    enabled: root.form.fieldsEnabled
                    Layout.fillWidth: true
                    onActivated: (index) => root.form.mode = valueAt(index)
                }
                ZorvaneTextField {
                    objectName: "cagnotte-create-goal"
                    label: root.form.goalLabel
                    text: root.form.goal
                    amount: true
                    suffixText: root.form.currency
                    errorText: root.form.goalError
                    enabled: root.form.fieldsEnabled
                    Layout.fillWidth: true
                    onTextEdited: root.form.goal = text
                }
                ZorvaneButton {
                    objectName: "cagnotte-create-closing"
                    text: root.form.closesText
                    iconName: "calendar_today"
                    variant: ZorvaneButton.Outlined
                    enabled: root.form.fieldsEnabled
                    Layout.fillWidth: true
                    onClicked: {
                        dateDialog.firstDay = root.form.firstDay
                        dateDialog.lastDay = root.form.lastDay
                        dateDialog.initialDay = root.form.closingDay
                        dateDialog.openOn()
                    }
                }
                ZorvaneTextField {
                    objectName: "cagnotte-create-beneficiary"
                    label: "Compte Zorvane du bénéficiaire"
                    text: root.form.reference
                    enabled: root.form.fieldsEnabled
                    Layout.fillWidth: true
                    onTextEdited: root.form.reference = text
                }
                ZorvaneButton {
                    objectName: "cagnotte-create-verify"
                    text: "Vérifier le bénéficiaire"
                    variant: ZorvaneButton.Tonal
                    iconName: "verified_user"
                    enabled: root.form.canVerify
                    busy: root.form.busy && !root.form.sent
                    onClicked: root.form.verify()
                }
                Label {
                    objectName: "cagnotte-create-identified"
                    visible: root.form.verified
                    text: "Compte Zorvane identifié : " + root.form.beneficiaryName + "\n" + root.form.beneficiaryNumber
                    textFormat: Text.PlainText
                    font.bold: true
                    color: ZorvaneTheme.palette.textPrimary
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
                Label {
                    text: root.form.termsText
                    textFormat: Text.PlainText
                    color: ZorvaneTheme.palette.textSecondary
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
                Label {
                    text: "Frais : 0. Les participations peuvent dépasser l’objectif. Le bénéficiaire, la règle et la date ne pourront pas être modifiés après création."
                    color: ZorvaneTheme.palette.textSecondary
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
                ZorvaneCheckBox {
                    objectName: "cagnotte-create-accept"
                    text: "Je confirme le bénéficiaire et les conditions de cette collecte"
                    checked: root.form.accepted
                    enabled: root.form.fieldsEnabled
                    Layout.fillWidth: true
                    onToggled: root.form.accepted = checked
                }
            }
        }
    }

    footer: ZorvaneDialogButtonBox {
        alignment: Qt.AlignRight
        background: null
        ZorvaneButton {
            objectName: "cagnotte-create-close"
            text: "Fermer"
            variant: ZorvaneButton.Text
            enabled: !root.form.busy || !root.form.current
            onClicked: root.close()
        }
        ZorvaneButton {
            objectName: "cagnotte-create-submit"
            visible: root.form.current
            text: root.form.submitText
            busy: root.form.busy && root.form.sent
            enabled: root.form.canSubmit
            onClicked: root.form.submit()
        }
    }

    ZorvaneDatePicker {
        id: dateDialog
        onChosen: (day) => root.form.chooseDay(day)
    }
}
