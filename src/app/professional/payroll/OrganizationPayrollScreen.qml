import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Payroll

// "Paie groupée": an organization's payroll file quoted line by line and
// confirmed with the PIN, then its confirmed batches followed line by line.
ZorvaneSliverScaffold {
    id: root
    objectName: "organization-payroll-screen"
    property string orgId: ""
    readonly property OrganizationPayrollScreenState screenState: OrganizationPayrollScreenState {
        orgId: root.orgId
    }
    readonly property bool busy: screenState.busy
    // What the page tells last is a withdrawal's cancellation (told in the lot's card).
    readonly property bool cancelTold: screenState.outcome.stepName === "organization.payroll.cancel"

    title: "Paie groupée"
    refreshEnabled: true
    refreshing: busy
    onRefreshRequested: screenState.refresh()

    ColumnLayout {
        width: Math.min(parent.width - 32, 1100)
        x: (parent.width - width) / 2
        spacing: 12

        Item { implicitHeight: 4 }

        ProgressBar {
            objectName: "payroll-progress"
            visible: root.busy
            indeterminate: true
            Layout.fillWidth: true
        }
        Label {
            objectName: "payroll-message"
            visible: text.length > 0
            text: root.screenState.message
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: root.screenState.messageIsError ? ZorvaneTheme.palette.danger : ZorvaneTheme.palette.success
            Accessible.role: Accessible.AlertMessage
            Accessible.name: text
            Layout.fillWidth: true
        }
        Label {
            visible: root.screenState.mode === "unavailable"
            text: "La paie groupée est indisponible pour cette organisation."
            wrapMode: Text.Wrap
            color: ZorvaneTheme.palette.textSecondary
            Layout.fillWidth: true
        }
        Label {
            visible: root.screenState.mode === "noAccount"
            text: root.screenState.noAccountText
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: ZorvaneTheme.palette.textSecondary
            Layout.fillWidth: true
        }

        // The preparation form (also shown without an account, so that
        // another currency can be chosen).
        ColumnLayout {
            objectName: "payroll-form"
            visible: root.screenState.mode === "form" || root.screenState.mode === "noAccount"
            spacing: 12
            Layout.fillWidth: true

            Label {
                visible: root.screenState.mode === "form"
                text: "Importez un lot par devise. Les bénéficiaires reçoivent leur versement sur leur portefeuille ou en espèces dans une cabine."
                wrapMode: Text.Wrap
                color: ZorvaneTheme.palette.textSecondary
                Layout.fillWidth: true
            }
            ZorvaneTextField {
                objectName: "payroll-reference"
                visible: root.screenState.mode === "form"
                label: "Référence du lot (optionnel)"
                // No example that reads as a reference: an empty field
                // lets the service give the lot its own.
                placeholderText: "Attribuée par Zorvane si vide"
                text: root.screenState.reference
                enabled: !root.busy
                onTextEdited: root.screenState.reference = text
                Layout.fillWidth: true
            }
            ZorvaneComboBox {
                objectName: "payroll-currency"
                label: "Devise du lot"
                model: ["CDF", "USD"]
                currentIndex: root.screenState.currencyIndex
                enabled: !root.busy
                onActivated: (index) => root.screenState.currency = index === 1 ? "USD" : "CDF"
                Layout.fillWidth: true
            }
            ZorvaneComboBox {
                objectName: "payroll-account"
                visible: root.screenState.mode === "form"
                label: "Compte entreprise à débiter"
                model: root.screenState.accountItems
                textRole: "text"
                valueRole: "value"
                currentIndex: root.screenState.accountIndex
                enabled: !root.busy
                onActivated: (index) => root.screenState.selectAccount(index)
                Layout.fillWidth: true
            }
            Label {
                objectName: "payroll-balance"
                visible: root.screenState.mode !== "" && root.screenState.balanceText !== ""
                text: root.screenState.balanceText
                textFormat: Text.PlainText
                color: ZorvaneTheme.palette.textSecondary
                Layout.fillWidth: true
            }

            ColumnLayout {
                visible: root.screenState.mode === "form"
                spacing: 8
                Layout.fillWidth: true
                ZorvaneButton {
                    id: formatToggle
                    objectName: "payroll-format-toggle"
                    property bool expanded: false
                    variant: ZorvaneButton.Text
                    text: "Format du fichier et cabines autorisées"
                    iconName: expanded ? "expand_less" : "expand_more"
                    onClicked: expanded = !expanded
                    // As wide as its label, and narrower on a narrow window
                    // (the label shrinks, then is cut) rather than pushing
                    // the whole form past the window's edge.
                    Layout.fillWidth: true
                    Layout.maximumWidth: implicitWidth
                }
                ColumnLayout {
                    visible: formatToggle.expanded
                    spacing: 8
                    Layout.fillWidth: true
                    TextEdit {
                        objectName: "payroll-format-example"
                        text: root.screenState.exampleText
                        textFormat: TextEdit.PlainText
                        readOnly: true
                        selectByMouse: true
                        font.family: "monospace"
                        color: ZorvaneTheme.palette.textPrimary
                        selectionColor: ZorvaneTheme.palette.primary
                        Layout.fillWidth: true
                    }
                    Label {
                        text: root.screenState.formatText
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        color: ZorvaneTheme.palette.textSecondary
                        Layout.fillWidth: true
                    }
                    Repeater {
                        model: root.screenState.cabines
                        delegate: ColumnLayout {
                            required property var modelData
                            spacing: 2
                            Layout.fillWidth: true
                            Label {
                                text: modelData.title
                                textFormat: Text.PlainText
                                color: ZorvaneTheme.palette.textPrimary
                                Layout.fillWidth: true
                            }
                            TextEdit {
                                text: modelData.subtitle
                                textFormat: TextEdit.PlainText
                                readOnly: true
                                selectByMouse: true
                                color: ZorvaneTheme.palette.textSecondary
                                selectionColor: ZorvaneTheme.palette.primary
                                Layout.fillWidth: true
                            }
                        }
                    }
                }
            }
            Flow {
                visible: root.screenState.mode === "form"
                spacing: 8
                Layout.fillWidth: true
                ZorvaneButton {
                    objectName: "payroll-save-template"
                    variant: ZorvaneButton.Outlined
                    text: "Enregistrer le modèle CSV"
                    iconName: "download"
                    enabled: !root.busy
                    onClicked: root.screenState.saveTemplate()
                }
                ZorvaneButton {
                    objectName: "payroll-import"
                    variant: ZorvaneButton.Tonal
                    text: root.screenState.importLabel
                    iconName: "upload"
                    enabled: !root.busy
                    onClicked: root.screenState.importFile()
                }
                ZorvaneButton {
                    objectName: "payroll-preview"
                    text: "Vérifier le lot"
                    enabled: root.screenState.canPreview
                    onClicked: root.screenState.preview()
                }
            }
        }

        // The quote under review.
        ColumnLayout {
            objectName: "payroll-quote"
            visible: root.screenState.mode === "quote"
            spacing: 8
            Layout.fillWidth: true
            ZorvaneLabel {
                text: root.screenState.quoteTitle
                textFormat: Text.PlainText
                textStyle: "h3"
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            Label {
                text: root.screenState.quoteAmounts
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: ZorvaneTheme.palette.textSecondary
                Layout.fillWidth: true
            }
            Label {
                text: root.screenState.quoteTotal
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.weight: Font.DemiBold
                color: ZorvaneTheme.palette.textPrimary
                Layout.fillWidth: true
            }
            Repeater {
                model: root.screenState.quoteLines
                delegate: DenseTile {
                    required property var modelData
                    title: modelData.title
                    subtitle: modelData.subtitle
                    trailing: modelData.trailing
                    Layout.fillWidth: true
                }
            }
            Flow {
                spacing: 8
                Layout.fillWidth: true
                ZorvaneButton {
                    objectName: "payroll-confirm"
                    text: "Confirmer avec mon PIN"
                    iconName: "lock"
                    enabled: !root.busy
                    onClicked: root.screenState.confirm()
                }
                ZorvaneButton {
                    objectName: "payroll-edit"
                    variant: ZorvaneButton.Text
                    text: "Modifier la préparation"
                    enabled: !root.busy
                    onClicked: root.screenState.editPreparation()
                }
            }
        }
        // The lot's confirmation, told once here, beside its button: its
        // refusal (the quote kept), or its success with the receipt.
        OperationStatusBanner {
            objectName: "payroll-outcome"
            visible: root.screenState.outcome.shown && !root.cancelTold
            title: root.screenState.outcome.title
            message: root.screenState.outcome.text
            tone: root.screenState.outcome.tone
            retryable: false
            Layout.fillWidth: true
        }
        ReceiptOfferButton {
            objectName: "payroll-receipt"
            offered: root.screenState.outcome.hasReceipt && root.screenState.outcome.shown && !root.cancelTold
            about: "Ouvrir le reçu du lot"
            onClicked: root.screenState.outcome.openReceipt()
        }

        InfoSectionHeading {
            title: "Mes lots confirmés"
            Layout.topMargin: 8
        }
        Repeater {
            model: root.screenState.batches
            delegate: ZorvaneItemDelegate {
                required property var modelData
                required property int index
                objectName: "payroll-batch-" + index
                enabled: !root.busy
                Layout.fillWidth: true
                onClicked: root.screenState.openBatch(modelData.batchId)
                contentItem: RowLayout {
                    spacing: 8
                    ColumnLayout {
                        spacing: 2
                        Layout.fillWidth: true
                        Label {
                            text: modelData.title
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            color: ZorvaneTheme.palette.textPrimary
                            Layout.fillWidth: true
                        }
                        Label {
                            text: modelData.subtitle
                            textFormat: Text.PlainText
                            color: ZorvaneTheme.palette.textSecondary
                            Layout.fillWidth: true
                        }
                    }
                    ZorvaneIcon { name: "chevron_right"; color: ZorvaneTheme.palette.icon }
                }
            }
        }

        // The follow-up of one batch.
        OperationSectionCard {
            objectName: "payroll-batch-detail"
            visible: root.screenState.hasDetail
            Layout.fillWidth: true
            ColumnLayout {
                width: parent ? parent.width : 0
                spacing: 6
                ZorvaneLabel {
                    text: root.screenState.detailTitle
                    textFormat: Text.PlainText
                    textStyle: "h3"
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
                Repeater {
                    model: root.screenState.detailLines
                    delegate: ColumnLayout {
                        id: lineRow
                        required property var modelData
                        required property int index
                        property bool expanded: false
                        spacing: 4
                        Layout.fillWidth: true
                        ZorvaneItemDelegate {
                            objectName: "payroll-line-" + lineRow.index
                            Layout.fillWidth: true
                            onClicked: lineRow.expanded = !lineRow.expanded
                            contentItem: RowLayout {
                                spacing: 8
                                ColumnLayout {
                                    spacing: 2
                                    Layout.fillWidth: true
                                    Label {
                                        text: lineRow.modelData.title
                                        textFormat: Text.PlainText
                                        wrapMode: Text.Wrap
                                        color: ZorvaneTheme.palette.textPrimary
                                        Layout.fillWidth: true
                                    }
                                    Label {
                                        text: lineRow.modelData.subtitle
                                        textFormat: Text.PlainText
                                        color: ZorvaneTheme.palette.textSecondary
                                        Layout.fillWidth: true
                                    }
                                }
                                ZorvaneIcon {
                                    name: lineRow.expanded ? "expand_less" : "expand_more"
                                    color: ZorvaneTheme.palette.icon
                                }
                            }
                        }
                        ColumnLayout {
                            visible: lineRow.expanded
                            spacing: 6
                            Layout.leftMargin: 12
                            Layout.fillWidth: true
                            Label {
                                visible: text.length > 0
                                text: lineRow.modelData.cabine
                                textFormat: Text.PlainText
                                color: ZorvaneTheme.palette.textSecondary
                            }
                            Label {
                                visible: text.length > 0
                                text: lineRow.modelData.account
                                textFormat: Text.PlainText
                                color: ZorvaneTheme.palette.textSecondary
                            }
                            Flow {
                                spacing: 8
                                Layout.fillWidth: true
                                ZorvaneButton {
                                    objectName: "payroll-copy-code-" + lineRow.index
                                    visible: lineRow.modelData.hasCode
                                    variant: ZorvaneButton.Tonal
                                    text: "Copier le code à transmettre en privé"
                                    iconName: "content_copy"
                                    width: Math.min(implicitWidth, parent.width)
                                    onClicked: root.screenState.copyCode(lineRow.index)
                                }
                                ZorvaneButton {
                                    objectName: "payroll-cancel-" + lineRow.index
                                    visible: lineRow.modelData.canCancel
                                    variant: ZorvaneButton.Outlined
                                    danger: true
                                    text: "Annuler le retrait"
                                    enabled: !root.busy
                                    onClicked: root.screenState.cancelTicket(lineRow.index)
                                }
                            }
                        }
                    }
                }
                // A withdrawal's cancellation, told once here, under the
                // lines: its refusal, or its success with the receipt.
                OperationStatusBanner {
                    id: cancelOutcome
                    objectName: "payroll-cancel-outcome"
                    readonly property ZorvaneScrollIntoView reveal: ZorvaneScrollIntoView { target: cancelOutcome; shown: cancelOutcome.visible }
                    visible: root.screenState.outcome.shown && root.cancelTold
                    title: root.screenState.outcome.title
                    message: root.screenState.outcome.text
                    tone: root.screenState.outcome.tone
                    retryable: false
                    Layout.fillWidth: true
                }
                ReceiptOfferButton {
                    objectName: "payroll-cancel-receipt"
                    offered: root.screenState.outcome.hasReceipt && root.screenState.outcome.shown && root.cancelTold
                    about: "Ouvrir le reçu de l’annulation"
                    onClicked: root.screenState.outcome.openReceipt()
                }
            }
        }

        Label {
            objectName: "payroll-brief"
            visible: text.length > 0
            textFormat: Text.PlainText
            text: root.screenState.brief
            color: ZorvaneTheme.palette.success
            Layout.fillWidth: true
        }
        Item { implicitHeight: 24 }
    }
}
