import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Appearance
import Zorvane.BankDesk
import Zorvane.RootFinance

// "Banques partenaires": the register by subscription status and search,
// the cards, the record sheet and the dialogs of every action on a bank.
RootScaffold {
    id: root
    objectName: "root-partner-banks-screen"
    title: "Banques partenaires"
    eyebrow: "ROOT"

    readonly property RootPartnerBanksScreenState screenState: RootPartnerBanksScreenState {
        onEditorReady: {
            root.screenState.bindDialog(editor.editorState, -1)
            editor.shown = true
        }
    }
    property int detailIndex: -1

    actions: [
        Component {
            ZorvaneIconButton {
                objectName: "banks-refresh"
                iconName: "refresh"
                iconColor: ZorvaneTheme.palette.accent
                toolTipText: "Rafraîchir"
                onClicked: root.screenState.load(false)
            }
        },
        Component {
            ZorvaneIconButton {
                objectName: "banks-add"
                iconName: "add_business"
                iconColor: ZorvaneTheme.palette.success
                toolTipText: "Ajouter une banque"
                onClicked: root.screenState.editBank(-1)
            }
        }
    ]

    function act(action, index) {
        if (action === "staff" || action === "portal") {
            const route = action === "staff" ? root.screenState.staffRoute(index) : root.screenState.portalRoute(index)
            if (route.length > 0)
                WidgetNavigator.push(route)
        } else if (action === "edit") {
            root.screenState.editBank(index)
        } else if (action === "branches") {
            root.screenState.bindDialog(branches.branchesState, index)
            branches.shown = true
        } else if (action === "payment") {
            root.screenState.bindDialog(payment.paymentState, index)
            payment.shown = true
        } else if (action === "certify" || action === "status") {
            decision.decisionState.certification = action === "certify"
            root.screenState.bindDialog(decision.decisionState, index)
            decision.shown = true
        }
    }

    RootPartnerBankEditor {
        id: editor
        onFinished: applied => root.screenState.editorFinished(applied)
    }
    RootPartnerBankDecisionDialog {
        id: decision
        onFinished: (applied, message) => root.screenState.actionFinished(applied, message)
    }
    RootPartnerBankPaymentDialog {
        id: payment
        onFinished: (applied, message) => root.screenState.actionFinished(applied, message)
    }
    RootBankBranchesDialog {
        id: branches
    }

    BottomSheet {
        id: detail
        objectName: "bank-detail-sheet"
        heading: root.screenState.displayName(root.detailIndex)
        // Columns, not layouts: a Repeater inside a popup's layout crashes.
        Column {
            id: facts
            x: 20
            width: detail.width - 40
            spacing: 4
            PartnerBankProvisionalNotice {
                width: facts.width
                bank: detail.visible ? root.screenState.bankValue(root.detailIndex) : null
                showRootHint: true
            }
            Repeater {
                model: detail.visible ? root.screenState.facts(root.detailIndex) : []
                delegate: Column {
                    id: fact
                    required property var modelData
                    width: facts.width
                    spacing: 2
                    Rectangle {
                        visible: fact.modelData.heading !== undefined
                        width: fact.width
                        height: 1
                        color: ZorvaneTheme.palette.border
                    }
                    Label {
                        visible: fact.modelData.heading !== undefined
                        text: fact.modelData.heading || ""
                        textFormat: Text.PlainText
                        font.bold: true
                        topPadding: 6
                        color: ZorvaneTheme.palette.textPrimary
                    }
                    Label {
                        visible: fact.modelData.label !== undefined
                        text: fact.modelData.label || ""
                        textFormat: Text.PlainText
                        font.pixelSize: 12
                        color: ZorvaneTheme.palette.textSecondary
                    }
                    TextEdit {
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                        property bool technicalValue: true
                        visible: fact.modelData.value !== undefined
                        width: fact.width
                        text: fact.modelData.value || ""
                        textFormat: TextEdit.PlainText
                        readOnly: true
                        selectByMouse: true
                        wrapMode: TextEdit.Wrap
                        color: ZorvaneTheme.palette.textPrimary
                    }
                }
            }
            ZorvaneButton {
                objectName: "bank-detail-close"
                text: "Fermer"
                variant: ZorvaneButton.Text
                onClicked: detail.close()
                anchors.right: parent.right
            }
        }
    }

    ColumnLayout {
        width: parent.width
        spacing: 12

        RootPanel {
            implicitHeight: searchColumn.implicitHeight + 2 * padding
            Layout.fillWidth: true
            ColumnLayout {
                id: searchColumn
                width: parent.width
                spacing: 10
                ZorvaneSearchField {
                    objectName: "banks-search"
                    placeholderText: "Nom, SWIFT, email..."
                    searching: root.screenState.loading
                    text: root.screenState.search
                    onTextEdited: root.screenState.search = text
                    onSearchRequested: root.screenState.load(false)
                    onClearRequested: { root.screenState.search = ""; root.screenState.load(false) }
                    Layout.fillWidth: true
                }
                RowLayout {
                    spacing: 12
                    Layout.fillWidth: true
                    ZorvaneComboBox {
                        objectName: "banks-filter"
                        label: "Abonnement"
                        model: root.screenState.filters
                        textRole: "text"
                        valueRole: "value"
                        currentIndex: root.screenState.filterIndex
                        onActivated: root.screenState.filter = currentValue
                        Layout.fillWidth: true
                    }
                    Label {
                        objectName: "banks-total"
                        text: root.screenState.totalText
                        textFormat: Text.PlainText
                        font.bold: true
                        color: ZorvaneTheme.palette.textSecondary
                    }
                }
            }
        }

        OperationStatusBanner {
            objectName: "banks-notice"
            visible: root.screenState.notice.length > 0
            title: "Banques partenaires"
            message: root.screenState.notice
            tone: root.screenState.noticeTone === "success" ? OperationFeedbackTone.Success
                : root.screenState.noticeTone === "warning" ? OperationFeedbackTone.Warning : OperationFeedbackTone.Error
            Layout.fillWidth: true
        }

        Label {
            objectName: "banks-error"
            visible: root.screenState.error.length > 0
            text: root.screenState.error
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            color: ZorvaneTheme.palette.danger
            Layout.fillWidth: true
        }

        BusyIndicator {
            visible: root.screenState.loading && !root.screenState.loaded
            running: visible
            Material.accent: ZorvaneTheme.palette.accent
            Layout.alignment: Qt.AlignHCenter
        }
        ZorvaneButton {
            objectName: "banks-retry"
            visible: !root.screenState.loading && root.screenState.error.length > 0 && root.screenState.cards.length === 0
            text: "Réessayer"
            iconName: "refresh"
            onClicked: root.screenState.load(false)
            Layout.alignment: Qt.AlignHCenter
        }
        Label {
            objectName: "banks-empty"
            visible: !root.screenState.loading && root.screenState.error.length === 0 && root.screenState.cards.length === 0
            text: "Aucune banque trouvée"
            textFormat: Text.PlainText
            color: ZorvaneTheme.palette.textSecondary
            Layout.alignment: Qt.AlignHCenter
        }

        ZorvaneResponsiveColumns {
            minColumnWidth: 350
            maxColumns: 3
            spacing: 20
            runSpacing: 20
            Layout.fillWidth: true
            Repeater {
                model: root.screenState.cards
                delegate: BankCard {
                    required property var modelData
                    required property int index
                    card: modelData
                    onDetailRequested: { root.detailIndex = index; detail.open() }
                    onActionRequested: action => root.act(action, index)
                }
            }
        }
    }
}
