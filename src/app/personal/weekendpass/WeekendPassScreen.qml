import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.WeekendPass

// "Pass du week-end": the passes on sale, the user's purchases with their
// entitlements, and his offers as a merchant or partner.
FocusedFlowScaffold {
    id: root
    objectName: "weekend-pass-screen"
    property string pass: ""
    readonly property WeekendPassScreenState screenState: WeekendPassScreenState { pass: root.pass }

    title: "Pass du week-end"
    showContextBanners: true
    actions: [
        ZorvaneToolButton {
            objectName: "weekend-pass-refresh"
            enabled: !root.screenState.loading && !root.screenState.busy
            contentItem: ZorvaneIcon { name: "refresh"; color: ZorvaneTheme.palette.textPrimary }
            ToolTip.visible: hovered
            ToolTip.text: "Actualiser"
            Accessible.name: "Actualiser"
            onClicked: root.screenState.reload()
        }
    ]

    Flickable {
        id: flick
        anchors.fill: parent
        contentHeight: column.implicitHeight + 32
        clip: true
        boundsBehavior: Flickable.DragOverBounds
        ScrollBar.vertical: ScrollBar {}
        onDragEnded: if (contentY < -60 && root.screenState.signedIn) root.screenState.pullRefresh()

        ColumnLayout {
            id: column
            x: 16
            y: 12
            width: flick.width - 32
            spacing: 12

            ZorvaneSectionTabs {
                objectName: "weekend-pass-tabs"
                values: [0, 1, 2]
                selected: root.screenState.tab
                labelOf: (v) => v === 0 ? "Découvrir" : v === 1 ? "Mes pass" : "Mes offres"
                keyOf: (v) => "weekend-pass-tab-" + v
                onTabSelected: (v) => root.screenState.tab = v
                Layout.fillWidth: true
            }
            ProgressBar {
                visible: root.screenState.loading || root.screenState.busy
                indeterminate: true
                Layout.fillWidth: true
            }
            Label {
                objectName: "weekend-pass-error"
                visible: text.length > 0
                text: root.screenState.errorText
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: ZorvaneTheme.palette.danger
                Layout.fillWidth: true
            }
            // The purchase's or a part's validation outcome, told once, and
            // its receipt; a refusal is told in the choice opened again, not
            // under it. A refund's is told in its order's card.
            OperationStatusBanner {
                id: purchaseOutcome
                objectName: "weekend-pass-outcome"
                readonly property ZorvaneScrollIntoView reveal: ZorvaneScrollIntoView {
                    target: purchaseOutcome
                    shown: purchaseOutcome.visible
                }
                visible: root.screenState.outcome.shown && !root.screenState.toldInCard
                         && root.screenState.dialog.kind !== WeekendPassDialog.Account
                title: root.screenState.outcome.title
                message: root.screenState.outcome.text
                tone: root.screenState.outcome.tone
                retryable: false
                Layout.fillWidth: true
            }
            ReceiptOfferButton {
                objectName: "weekend-pass-receipt"
                offered: root.screenState.outcome.hasReceipt && !root.screenState.toldInCard
                about: "Ouvrir le reçu de l’achat du pass"
                onClicked: root.screenState.outcome.openReceipt()
            }
            Label {
                objectName: "weekend-pass-signed-out"
                visible: !root.screenState.signedIn
                text: "Connectez-vous pour consulter les pass."
                color: ZorvaneTheme.palette.textSecondary
                horizontalAlignment: Text.AlignHCenter
                Layout.fillWidth: true
            }
            Label {
                visible: root.screenState.signedIn && root.screenState.tab === 0
                text: "Repas, activités et transport chez plusieurs marchands, avec un seul paiement Zorvane."
                wrapMode: Text.Wrap
                color: ZorvaneTheme.palette.textSecondary
                Layout.fillWidth: true
            }
            Flow {
                visible: root.screenState.signedIn && root.screenState.tab === 2 && root.screenState.canPublish
                spacing: 10
                Layout.fillWidth: true
                ZorvaneButton {
                    objectName: "weekend-pass-create"
                    text: "Créer un pass"
                    iconName: "add"
                    variant: ZorvaneButton.Filled
                    enabled: !root.screenState.busy
                    onClicked: root.screenState.create()
                }
                ZorvaneButton {
                    objectName: "weekend-pass-scan"
                    text: "Scanner une prestation"
                    iconName: "qr_code_scanner"
                    variant: ZorvaneButton.Outlined
                    enabled: !root.screenState.busy
                    onClicked: root.screenState.redeem()
                }
            }
            Label {
                objectName: "weekend-pass-empty"
                visible: root.screenState.signedIn && text.length > 0
                textFormat: Text.PlainText
                text: root.screenState.emptyText
                wrapMode: Text.Wrap
                color: ZorvaneTheme.palette.textSecondary
                Layout.fillWidth: true
            }
            Repeater {
                model: root.screenState.signedIn ? root.screenState.cardRows : null
                delegate: WeekendPassCard {
                    screenState: root.screenState
                    Layout.fillWidth: true
                }
            }
            ZorvaneButton {
                objectName: "weekend-pass-more"
                visible: root.screenState.signedIn && root.screenState.hasMore
                text: "Voir plus"
                variant: ZorvaneButton.Text
                enabled: !root.screenState.loading && !root.screenState.busy
                onClicked: root.screenState.loadMore()
            }
        }
    }

    WeekendPassDialogSheet { dialog: root.screenState.dialog }
    WeekendPassEditorSheet { editor: root.screenState.editor }
}
