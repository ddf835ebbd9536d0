import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Family

// The owner's limits of the month: one field per category and one per
// active member, checked only when confirmed.
FamilyDialog {
    id: root
    objectName: "family-budget-dialog"
    property FamilyBudgetState form: null
    readonly property bool live: form !== null && form.current

    component Heading: Label {
        textFormat: Text.PlainText
        font.bold: true
        font.pixelSize: 17
        wrapMode: Text.Wrap
        color: ZorvaneTheme.palette.textPrimary
        Layout.fillWidth: true
        Layout.topMargin: 4
    }
    component LimitField: ZorvaneTextField {
        required property var modelData
        required property int index
        property bool member: false
        label: modelData.label
        text: modelData.text
        errorText: modelData.error
        amount: true
        suffixText: root.form ? root.form.currency : ""
        onTextEdited: root.form.setFieldText(member, index, text)
        Layout.fillWidth: true
    }

    wanted: form !== null && form.open
    title: form ? form.title : ""
    width: Math.min(560, (parent ? parent.width : 560) - 24)
    onDismissed: if (form) form.close()

    contentItem: ZorvaneDialogScroll {
        implicitWidth: 520
        implicitHeight: Math.min(body.implicitHeight, 520)
        contentWidth: availableWidth
        clip: true
        ColumnLayout {
            id: body
            width: parent.width
            spacing: 12

            Label {
                visible: !root.live
                text: "Rouvrez ce foyer depuis votre session."
                wrapMode: Text.Wrap
                color: ZorvaneTheme.palette.textPrimary
                Layout.fillWidth: true
            }
            Label {
                visible: root.live
                text: root.form ? root.form.periodText : ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: ZorvaneTheme.palette.textPrimary
                Layout.fillWidth: true
            }
            Label {
                visible: root.live
                text: "0 désactive les versements de la catégorie ou du membre. Un plafond ne réserve aucun fonds. Les montants déjà versés ne peuvent pas être effacés par une baisse de plafond."
                wrapMode: Text.Wrap
                color: ZorvaneTheme.palette.textSecondary
                Layout.fillWidth: true
            }
            Heading { visible: root.live; text: "Par catégorie" }
            Repeater {
                model: root.live ? root.form.categoryFields : []
                delegate: LimitField { objectName: "family-budget-category-" + modelData.key }
            }
            Heading { visible: root.live; text: "Par membre actif" }
            Label {
                visible: root.live && root.form.memberFields.length === 0
                text: "Les plafonds membres seront disponibles après acceptation de leurs invitations."
                wrapMode: Text.Wrap
                color: ZorvaneTheme.palette.textSecondary
                Layout.fillWidth: true
            }
            Repeater {
                model: root.live ? root.form.memberFields : []
                delegate: LimitField { member: true; objectName: "family-budget-member-" + modelData.key }
            }
            // The service refused the last try: told once, under the limits
            // it kept.
            OperationStatusBanner {
                objectName: "family-budget-refusal"
                visible: root.live && root.form.refusalText.length > 0
                title: root.form ? root.form.refusalTitle : ""
                message: root.form ? root.form.refusalText : ""
                tone: OperationFeedbackTone.Error
                retryable: false
                Layout.fillWidth: true
            }
        }
    }

    // The long confirm text leaves no room beside "Annuler" on a phone:
    // the actions wrap, the confirm one on the right.
    footer: Flow {
        padding: 12
        spacing: 8
        layoutDirection: Qt.RightToLeft
        ZorvaneButton {
            objectName: "family-budget-submit"
            text: "Vérifier les plafonds et confirmer"
            variant: ZorvaneButton.Filled
            enabled: root.live
            onClicked: root.form.submit()
        }
        ZorvaneButton {
            objectName: "family-budget-cancel"
            text: "Annuler"
            variant: ZorvaneButton.Text
            onClicked: root.form.close()
        }
    }
}
