import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Appearance
import Zorvane.Admin

// The platform's fee income per currency and its fee grid; a rule opens
// its edit dialog. Only the superadministrator and root see more than the
// one sentence.
Item {
    id: root
    objectName: "admin-billing-screen"
    readonly property AdminBillingScreenState screenState: AdminBillingScreenState {}
    readonly property AdminFeeRuleEditor editor: screenState.editor

    Component.onCompleted: root.screenState.load()

    Component {
        id: refreshAction
        ZorvaneIconButton {
            objectName: "admin-billing-refresh"
            iconName: "refresh"
            toolTipText: "Actualiser la facturation"
            enabled: !root.screenState.loading
            onClicked: root.screenState.load()
        }
    }

    AdminWorkspaceScaffold {
        anchors.fill: parent
        title: "Facturation"
        actions: root.screenState.allowed ? [refreshAction] : []

        ColumnLayout {
            width: parent.width
            spacing: 12

            Label {
                objectName: "admin-billing-reserved"
                visible: !root.screenState.allowed
                text: "La facturation est réservée au superadministrateur."
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                color: ZorvaneTheme.palette.textSecondary
                Layout.fillWidth: true
                Layout.topMargin: 24
            }
            BusyIndicator {
                visible: root.screenState.allowed && root.screenState.loading
                running: visible
                Layout.alignment: Qt.AlignHCenter
            }
            ColumnLayout {
                visible: root.screenState.allowed && !root.screenState.loading
                spacing: 12
                Layout.fillWidth: true

                OperationStatusBanner {
                    objectName: "admin-billing-error"
                    visible: root.screenState.errorText.length > 0
                    title: "Facturation indisponible"
                    message: root.screenState.errorText
                    tone: OperationFeedbackTone.Error
                    retryable: true
                    onRetry: root.screenState.load()
                    Layout.fillWidth: true
                }
                OperationStatusBanner {
                    objectName: "admin-billing-notice"
                    visible: root.screenState.noticeText.length > 0
                    title: root.screenState.noticeHeld ? "Seconde validation requise" : "Résultat à vérifier"
                    message: root.screenState.noticeText
                    tone: root.screenState.noticeHeld ? OperationFeedbackTone.Pending : OperationFeedbackTone.Warning
                    Layout.fillWidth: true
                }
                RootPanel {
                    objectName: "admin-billing-revenue"
                    Layout.fillWidth: true
                    Column {
                        width: parent.width
                        spacing: 8
                        Label {
                            text: "Revenus des frais Zorvane"
                            textFormat: Text.PlainText
                            font.bold: true
                            color: ZorvaneTheme.palette.textPrimary
                        }
                        Label {
                            visible: root.screenState.revenue.length === 0
                            text: "Aucun frais encaissé pour le moment."
                            textFormat: Text.PlainText
                            color: ZorvaneTheme.palette.textSecondary
                        }
                        Repeater {
                            model: root.screenState.revenue
                            delegate: Label {
                                required property var modelData
                                objectName: "admin-billing-revenue-" + modelData.currency
                                text: modelData.text
                                textFormat: Text.PlainText
                                font.pixelSize: 22
                                font.bold: true
                                color: ZorvaneTheme.palette.primary
                            }
                        }
                    }
                }
                Label {
                    text: "Grille tarifaire"
                    textFormat: Text.PlainText
                    font.bold: true
                    font.pixelSize: 16
                    color: ZorvaneTheme.palette.textPrimary
                }
                Label {
                    objectName: "admin-billing-count"
                    text: root.screenState.rulesCountText
                    textFormat: Text.PlainText
                    font.pixelSize: 12
                    color: ZorvaneTheme.palette.textSecondary
                }
                RootPanel {
                    visible: root.screenState.rules.length === 0
                    Layout.fillWidth: true
                    Label {
                        text: "Aucune règle de frais configurée."
                        textFormat: Text.PlainText
                        color: ZorvaneTheme.palette.textSecondary
                    }
                }
                Repeater {
                    model: root.screenState.rules
                    delegate: RootPanel {
                        id: card
                        required property var modelData
                        objectName: modelData.key
                        padding: 12
                        Layout.fillWidth: true
                        Column {
                            width: parent.width
                            spacing: 8
                            ZorvaneTile {
                                // Its press and hover shade is its own rectangle.
                                radius: 10
                                tileColor: Qt.rgba(ZorvaneTheme.palette.textPrimary.r, ZorvaneTheme.palette.textPrimary.g,
                                                   ZorvaneTheme.palette.textPrimary.b, down ? 0.10 : hovered || visualFocus ? 0.05 : 0)
                                width: parent.width
                                padding: 4
                                Accessible.name: card.modelData.title
                                Accessible.description: card.modelData.expanded ? "Développé" : "Réduit"
                                onClicked: root.screenState.toggle(card.modelData.index)
                                contentItem: RowLayout {
                                    spacing: 10
                                    ColumnLayout {
                                        spacing: 4
                                        Layout.fillWidth: true
                                        Label {
                                            text: card.modelData.title
                                            textFormat: Text.PlainText
                                            font.bold: true
                                            elide: Text.ElideRight
                                            color: ZorvaneTheme.palette.textPrimary
                                            Layout.fillWidth: true
                                        }
                                        Label {
                                            text: card.modelData.subtitle
                                            textFormat: Text.PlainText
                                            font.pixelSize: 13
                                            color: ZorvaneTheme.palette.textSecondary
                                        }
                                        RootChip {
                                            label: card.modelData.active ? "Active" : "Inactive"
                                            color: card.modelData.active ? ZorvaneTheme.palette.success : ZorvaneTheme.palette.textSecondary
                                        }
                                    }
                                    ZorvaneIcon {
                                        name: card.modelData.expanded ? "expand_less" : "expand_more"
                                        size: 22
                                        color: ZorvaneTheme.palette.textSecondary
                                    }
                                }
                            }
                            Column {
                                visible: card.modelData.expanded
                                width: parent.width
                                spacing: 8
                                Label {
                                    text: card.modelData.modeLine
                                    textFormat: Text.PlainText
                                    color: ZorvaneTheme.palette.textPrimary
                                }
                                Label {
                                    text: card.modelData.boundsLine
                                    textFormat: Text.PlainText
                                    color: ZorvaneTheme.palette.textPrimary
                                }
                                ZorvaneButton {
                                    objectName: "admin-billing-edit"
                                    variant: ZorvaneButton.Outlined
                                    iconName: "edit"
                                    text: "Modifier les frais"
                                    onClicked: root.screenState.edit(card.modelData.index)
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    AdminDialog {
        id: editDialog
        objectName: "admin-fee-rule-dialog"
        PopupFollower { popup: editDialog; shown: root.editor.open }
        title: root.editor.title
        onClosed: if (root.editor.open) root.screenState.cancelEdit()

        ZorvaneDialogScroll {
            anchors.fill: parent
            implicitHeight: editFields.implicitHeight
            ColumnLayout {
                id: editFields
                width: parent.width
                spacing: 10
                ZorvaneComboBox {
                    objectName: "admin-fee-mode"
                    label: "Mode"
                    textRole: "text"
                    valueRole: "value"
                    model: root.editor.modes
                    currentIndex: indexOfValue(root.editor.mode)
                    onActivated: root.editor.mode = currentValue
                    Layout.fillWidth: true
                }
                ZorvaneTextField {
                    objectName: "admin-fee-percentage"
                    label: "Pourcentage (%)"
                    amount: true
                    text: root.editor.percentage
                    onTextEdited: root.editor.percentage = text
                    Layout.fillWidth: true
                }
                ZorvaneTextField {
                    objectName: "admin-fee-fixed"
                    label: "Frais fixe"
                    amount: true
                    text: root.editor.fixedAmount
                    onTextEdited: root.editor.fixedAmount = text
                    Layout.fillWidth: true
                }
                ZorvaneButton {
                    id: boundsToggle
                    property bool expanded: false
                    objectName: "admin-fee-bounds"
                    variant: ZorvaneButton.Text
                    iconName: expanded ? "expand_less" : "expand_more"
                    text: "Bornes et répartition"
                    onClicked: expanded = !expanded
                }
                ColumnLayout {
                    visible: boundsToggle.expanded
                    spacing: 10
                    Layout.fillWidth: true
                    ZorvaneTextField {
                        label: "Min"
                        amount: true
                        text: root.editor.minFee
                        onTextEdited: root.editor.minFee = text
                        Layout.fillWidth: true
                    }
                    ZorvaneTextField {
                        label: "Max"
                        amount: true
                        text: root.editor.maxFee
                        onTextEdited: root.editor.maxFee = text
                        Layout.fillWidth: true
                    }
                    ZorvaneTextField {
                        label: "ZORVANE %"
                        amount: true
                        text: root.editor.zorvaneShare
                        onTextEdited: root.editor.zorvaneShare = text
                        Layout.fillWidth: true
                    }
                    ZorvaneTextField {
                        label: "Banque %"
                        amount: true
                        text: root.editor.partnerShare
                        onTextEdited: root.editor.partnerShare = text
                        Layout.fillWidth: true
                    }
                    ZorvaneTextField {
                        label: "Agence %"
                        amount: true
                        text: root.editor.agencyShare
                        onTextEdited: root.editor.agencyShare = text
                        Layout.fillWidth: true
                    }
                }
                RowLayout {
                    Layout.fillWidth: true
                    Label {
                        text: "Active"
                        textFormat: Text.PlainText
                        color: ZorvaneTheme.palette.textPrimary
                        Layout.fillWidth: true
                    }
                    ZorvaneSwitch {
                        objectName: "admin-fee-active"
                        checked: root.editor.active
                        onToggled: root.editor.active = checked
                    }
                }
                Label {
                    objectName: "admin-fee-error"
                    visible: text.length > 0
                    text: root.editor.errorText
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: ZorvaneTheme.palette.danger
                    Layout.fillWidth: true
                }
            }
        }

        footer: ZorvaneDialogButtons {
            ZorvaneButton {
                objectName: "admin-fee-save"
                variant: ZorvaneButton.Filled
                busy: root.editor.busy
                text: "Enregistrer"
                onClicked: root.screenState.save()
            }
            ZorvaneButton {
                objectName: "admin-fee-cancel"
                variant: ZorvaneButton.Text
                text: "Annuler"
                onClicked: root.screenState.cancelEdit()
            }
        }
    }
}
