import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Organizations
import Zorvane.Merchant

// "Enregistrer mon commerce": the merchant profile's form, the account that
// pays and holds it, then the quote's review with the PIN.
FocusedFlowScaffold {
    id: root
    objectName: "merchant-registration-screen"
    title: "Enregistrer mon commerce"
    maxWidth: 760
    readonly property MerchantRegistrationScreenState screenState: MerchantRegistrationScreenState {
        onNotice: (text, failure) => root.showNotice(text, failure)
        onCloseRequested: WidgetNavigator.back("/dashboard")
    }
    Component.onCompleted: screenState.loadRegistered()

    function showNotice(text, failure) {
        if (!OperationFeedbackScope.show(text, failure ? OperationFeedbackTone.Error : OperationFeedbackTone.Success))
            OperationFeedbackScope.transientMessageRequested(text)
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
                text: "Votre profil marchand"
                font.pixelSize: 20
                font.bold: true
                color: ZorvaneTheme.palette.textPrimary
                Accessible.role: Accessible.Heading
                Layout.fillWidth: true
                Layout.topMargin: 8
            }
            Label {
                text: "Préparez votre compte d’encaissement, vos reçus et les informations nécessaires à la validation du commerce."
                wrapMode: Text.Wrap
                color: ZorvaneTheme.palette.textSecondary
                Layout.fillWidth: true
            }
            OperationStatusBanner {
                objectName: "merchant-registration-registered"
                visible: root.screenState.registered
                title: "Commerce déjà enregistré"
                message: "Ce compte a déjà un commerce : ses informations enregistrées sont affichées ci-dessous."
                tone: OperationFeedbackTone.Info
                Layout.fillWidth: true
            }
            OperationSectionCard {
                objectName: "merchant-registration-account"
                Layout.fillWidth: true
                ColumnLayout {
                    width: parent.width
                    spacing: 4
                    Label {
                        text: "Compte choisi pour la prestation"
                        color: ZorvaneTheme.palette.textSecondary
                        Layout.fillWidth: true
                    }
                    Label {
                        text: root.screenState.accountLabel
                        textFormat: Text.PlainText
                        font.bold: true
                        color: ZorvaneTheme.palette.textPrimary
                        wrapMode: Text.Wrap
                        Layout.fillWidth: true
                    }
                    Label {
                        visible: text.length > 0
                        text: root.screenState.accountNumber
                        textFormat: Text.PlainText
                        color: ZorvaneTheme.palette.textSecondary
                        Layout.fillWidth: true
                    }
                    Label {
                        text: "Le prix exact sera présenté avant toute confirmation."
                        wrapMode: Text.Wrap
                        font.pixelSize: 12
                        color: ZorvaneTheme.palette.textSecondary
                        Layout.fillWidth: true
                    }
                }
            }

            Repeater {
                model: root.screenState.fields
                delegate: ColumnLayout {
                    id: fieldRow
                    required property var modelData
                    required property int index
                    spacing: 12
                    Layout.fillWidth: true
                    ZorvaneTextField {
                        objectName: "merchant-registration-" + fieldRow.modelData.key
                        label: fieldRow.modelData.label
                        maximumLength: fieldRow.modelData.max
                        enabled: !root.screenState.busy && !root.screenState.registered
                        inputMethodHints: fieldRow.modelData.keyboard === "phone" ? Qt.ImhDialableCharactersOnly
                                        : fieldRow.modelData.keyboard === "email" ? Qt.ImhEmailCharactersOnly : Qt.ImhNone
                        text: root.screenState.texts[fieldRow.modelData.key] || ""
                        errorText: root.screenState.errors[fieldRow.modelData.key] || ""
                        onTextEdited: root.screenState.setText(fieldRow.modelData.key, text)
                        Layout.fillWidth: true
                    }
                    // The activity follows the commercial name.
                    ZorvaneComboBox {
                        objectName: "merchant-registration-business_type"
                        visible: fieldRow.index === 0
                        label: "Activité"
                        enabled: !root.screenState.busy && !root.screenState.registered
                        model: root.screenState.activities.map(a => a.label)
                        currentIndex: Math.max(0, root.screenState.activities.findIndex(a => a.value === root.screenState.businessType))
                        onActivated: i => root.screenState.businessType = root.screenState.activities[i].value
                        Layout.fillWidth: true
                    }
                }
            }

            ZorvaneButton {
                objectName: "merchant-registration-submit"
                text: "Voir le devis et confirmer"
                iconName: "receipt_long"
                busy: root.screenState.busy
                enabled: root.screenState.canSubmit
                onClicked: root.screenState.submit()
                Layout.fillWidth: true
                Layout.topMargin: 8
            }
            Item { implicitHeight: 16 }
        }
    }

    OrganizationCreationReview {
        parent: Overlay.overlay
        reviewState: root.screenState.reviewState
    }
}
