import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Deposit
import Zorvane.Tontines

// One tontine: its frame (title, report, refresh), the loading, not-found
// and error states, then the summary and action panel, the members, the
// cycles, contributions, payouts and activity of the record the holder
// holds. The sheets the actions ask for are opened here and hand their
// result back to the page's state.
ZorvaneSliverScaffold {
    id: root
    objectName: "tontine-detail-screen"
    property string tontineId: ""
    readonly property TontineDetailScreenState screenState: TontineDetailScreenState {
        tontineId: root.tontineId
        pageCurrent: root.current
        onNotice: (text, failure, tone) => root.showNotice(text, failure, tone)
        onNavigate: route => WidgetNavigator.push(route)
        onSheetRequested: (kind, record, withRecord) => root.openSheet(kind, record, withRecord)
    }

    function openSheet(kind, record, withRecord) {
        const sheets = { contribution: contributionSheet, member: memberSheet, activate: activateSheet,
                         qr: qrSheet, request: requestSheet, repay: repaySheet, bid: bidSheet }
        const sheet = sheets[kind]
        if (!sheet) {
            root.screenState.dismissSheet()
            return
        }
        sheet.askSerial = root.screenState.sheetSerial
        if (kind === "contribution" || kind === "repay") {
            sheet.typedAmount = root.screenState.sheetAmount
            sheet.refusalText = root.screenState.sheetRefusal
            sheet.noticeText = root.screenState.sheetNotice
            sheet.openWith(record, kind === "repay" ? true : withRecord)
        }
        else if (kind === "member") memberSheet.open()
        else if (kind === "bid") bidSheet.openWith(record, withRecord)
        else { sheet.tontine = record; sheet.open() }
    }
    // A sheet hands its result before it has closed; its closing without
    // one ends, afterwards, the wait it was opened for (never a later one).
    function sheetClosed(sheet) {
        const serial = sheet.closingSerial
        Later.call(root.screenState, function() { root.screenState.dismissSheetOf(serial) })
    }

    // A notice through the feedback host, else the page's message bar
    // (the scope's own fallback, whose name its `present` flag hides); a
    // write's outcome comes with its own tone.
    function showNotice(text, failure, tone) {
        const shownTone = tone >= 0 ? tone : (failure ? OperationFeedbackTone.Error : OperationFeedbackTone.Success)
        if (!OperationFeedbackScope.show(text, shownTone))
            OperationFeedbackScope.transientMessageRequested(text)
    }

    title: screenState.title
    leading: HeaderBackButton {
        location: root.location
        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
    }
    refreshEnabled: true
    refreshing: screenState.refreshing
    onRefreshRequested: screenState.refresh()
    actions: [
        ZorvaneToolButton {
            objectName: "tontine-report-action"
            enabled: root.screenState.canReport
            contentItem: ZorvaneIcon {
                name: "description"
                color: parent.enabled ? ZorvaneTheme.palette.textPrimary : ZorvaneTheme.palette.textSecondary
            }
            ToolTip.visible: hovered
            ToolTip.text: "Rapport"
            Accessible.name: "Rapport"
            onClicked: root.screenState.showReport()
        },
        ZorvaneToolButton {
            objectName: "tontine-refresh-action"
            contentItem: ZorvaneIcon { name: "refresh"; color: ZorvaneTheme.palette.textPrimary }
            ToolTip.visible: hovered
            ToolTip.text: "Actualiser"
            Accessible.name: "Actualiser"
            onClicked: root.screenState.refresh()
        }
    ]

    Connections {
        target: root.screenState
        function onChanged() {
            if (root.screenState.reportOpen && !reportSheet.opened) reportSheet.open()
            else if (!root.screenState.reportOpen && reportSheet.opened) reportSheet.close()
        }
    }
    TontineContributionSheet {
        id: contributionSheet
        parent: Overlay.overlay
        currency: root.screenState.record.currency ?? ""
        onSubmitted: result => root.screenState.finishSheet(result)
        onRefused: message => root.screenState.sheetRefused(message)
        onClosed: root.sheetClosed(contributionSheet)
    }
    TontineMemberSheet {
        id: memberSheet
        parent: Overlay.overlay
        onSubmitted: result => root.screenState.finishSheet(result)
        onRefused: message => root.screenState.sheetRefused(message)
        onClosed: root.sheetClosed(memberSheet)
    }
    TontineActivateSheet {
        id: activateSheet
        parent: Overlay.overlay
        onSubmitted: result => root.screenState.finishSheet(result)
        onClosed: root.sheetClosed(activateSheet)
    }
    TontineRequestSheet {
        id: requestSheet
        parent: Overlay.overlay
        onSubmitted: result => root.screenState.finishSheet(result)
        onRefused: message => root.screenState.sheetRefused(message)
        onClosed: root.sheetClosed(requestSheet)
    }
    TontineRepaySheet {
        id: repaySheet
        parent: Overlay.overlay
        currency: root.screenState.record.currency ?? ""
        onSubmitted: result => root.screenState.finishSheet(result)
        onRefused: message => root.screenState.sheetRefused(message)
        onClosed: root.sheetClosed(repaySheet)
    }
    TontineBidSheet {
        id: bidSheet
        parent: Overlay.overlay
        currency: root.screenState.record.currency ?? ""
        onSubmitted: result => root.screenState.finishSheet(result)
        onRefused: message => root.screenState.sheetRefused(message)
        onClosed: root.sheetClosed(bidSheet)
    }
    TontineQrSheet {
        id: qrSheet
        parent: Overlay.overlay
        onClosed: root.sheetClosed(qrSheet)
    }
    FundingProofPreview { previewState: root.screenState.preview }
    TontineReportSheet {
        id: reportSheet
        parent: Overlay.overlay
        screenState: root.screenState
        onClosed: root.screenState.closeReport()
    }

    ColumnLayout {
        width: Math.min(parent ? parent.width : 760, 760)
        anchors.horizontalCenter: parent ? parent.horizontalCenter : undefined
        spacing: 14

        // What the page tells at its top (a request sent, a failure, its
        // reading) has its place kept beforehand: the tontine under it never
        // moves when a message comes or goes.
        ToldPlace {
            objectName: "tontine-detail-told"
            spacing: 14
            // A result to acknowledge, or the PIN to set first: it stays until
            // its action or its close is pressed.
            Rectangle {
                objectName: "tontine-detail-sticky"
                visible: root.screenState.stickyNotice.length > 0
                radius: 14
                // A result reads on the card's colour with a success edge, so
                // that its text and its "OK" stay readable in both themes.
                readonly property bool result: root.screenState.stickyAction === "OK"
                color: result ? ZorvaneTheme.palette.card : ZorvaneTheme.palette.danger
                border.width: result ? 2 : 0
                border.color: ZorvaneTheme.palette.success
                implicitHeight: stickyRow.implicitHeight + 16
                Layout.fillWidth: true
                RowLayout {
                    id: stickyRow
                    anchors.fill: parent
                    anchors.margins: 8
                    anchors.leftMargin: 14
                    spacing: 8
                    Label {
                        text: root.screenState.stickyNotice
                        textFormat: Text.PlainText
                        wrapMode: Text.WordWrap
                        color: parent.parent.result ? ZorvaneTheme.palette.textPrimary : ZorvaneTheme.palette.onBrand
                        Layout.fillWidth: true
                    }
                    ZorvaneButton {
                        objectName: "tontine-detail-sticky-action"
                        variant: ZorvaneButton.Text
                        text: root.screenState.stickyAction
                        onClicked: root.screenState.pressStickyAction()
                    }
                    ZorvaneToolButton {
                        contentItem: ZorvaneIcon {
                            name: "close"
                            size: 16
                            color: stickyRow.parent.result ? ZorvaneTheme.palette.textPrimary : ZorvaneTheme.palette.onBrand
                        }
                        Accessible.name: "Fermer le message"
                        onClicked: root.screenState.dismissSticky()
                    }
                }
            }
            OperationStatusBanner {
                objectName: "tontine-detail-error"
                visible: root.screenState.errorText.length > 0
                title: "Erreur"
                message: root.screenState.errorText
                tone: OperationFeedbackTone.Error
                retryable: true
                onRetry: root.screenState.refresh()
                Layout.fillWidth: true
            }
            OperationStatusBanner {
                objectName: "tontine-detail-loading"
                visible: root.screenState.showLoading
                title: "Chargement"
                message: "Ouverture de la tontine..."
                tone: OperationFeedbackTone.Pending
                Layout.fillWidth: true
            }
            OperationStatusBanner {
                objectName: "tontine-detail-missing"
                visible: root.screenState.showNotFound
                title: "Introuvable"
                message: "Cette tontine est indisponible."
                tone: OperationFeedbackTone.Warning
                Layout.fillWidth: true
            }
        }
        TontineSummaryCard {
            objectName: "tontine-detail-summary"
            visible: root.screenState.hasRecord
            summary: root.screenState.summary
            Layout.fillWidth: true
        }
        TontineActionPanel {
            objectName: "tontine-action-panel"
            visible: root.screenState.hasRecord
            buttons: root.screenState.panelButtons
            onTriggered: key => root.screenState.panelAction(key)
            Layout.fillWidth: true
        }
        // In a place kept for it: the sections under it stay where they are.
        ToldPlace {
            objectName: "tontine-detail-outcome-place"
            keeps: root.screenState.hasRecord
            withReceipt: true
            // The outcome of the page's last money step, told once under the
            // actions that start them, and its receipt.
            OperationStatusBanner {
                objectName: "tontine-detail-outcome"
                visible: root.screenState.outcome.actionText.length > 0 && !root.screenState.outcomeInSheet
                title: root.screenState.outcome.title
                message: root.screenState.outcome.actionText
                tone: root.screenState.outcome.tone
                retryable: false
                Layout.fillWidth: true
            }
            ReceiptOfferButton {
                objectName: "tontine-detail-receipt"
                offered: root.screenState.outcome.hasReceipt
                onClicked: root.screenState.outcome.openReceipt()
            }
        }

        ColumnLayout {
            objectName: "tontine-requests-section"
            visible: root.screenState.detailsVisible
            spacing: 8
            Layout.fillWidth: true
            TontineSectionTitle {
                title: "Demandes internes"
                actionLabel: "Nouvelle"
                onActionTriggered: root.screenState.createRequest()
                Layout.fillWidth: true
            }
            OperationStatusBanner {
                visible: root.screenState.requestRows.length === 0
                title: "Aucune demande"
                message: "Les retraits, aides, prets ou achats internes seront affiches ici."
                tone: OperationFeedbackTone.Info
                Layout.fillWidth: true
            }
            Repeater {
                model: root.screenState.requestRows
                delegate: TontineRequestRow {
                    required property var modelData
                    row: modelData
                    onDecided: status => root.screenState.setRequestStatus(modelData.record, status)
                    onVoted: decision => root.screenState.voteRequest(modelData.record, decision)
                    onPayRequested: root.screenState.payRequest(modelData.record)
                    onRepayRequested: root.screenState.repayRequest(modelData.record)
                    onUploadRequested: root.screenState.uploadRequestAttachment(modelData.record)
                    Layout.fillWidth: true
                }
            }
        }
        ColumnLayout {
            objectName: "tontine-attachments-section"
            visible: root.screenState.attachmentRows.length > 0
            spacing: 8
            Layout.fillWidth: true
            TontineSectionTitle { title: "Pieces justificatives"; Layout.fillWidth: true }
            Repeater {
                model: root.screenState.attachmentRows
                delegate: TontineRecordRow {
                    required property var modelData
                    iconName: modelData.pdf ? "picture_as_pdf" : "image"
                    tint: modelData.pdf ? ZorvaneTheme.palette.danger : ZorvaneTheme.palette.info
                    title: modelData.name
                    line: modelData.line
                    sideText: modelData.size
                    openable: true
                    onOpenRequested: root.screenState.openAttachment(modelData.record)
                    Layout.fillWidth: true
                }
            }
        }
        ColumnLayout {
            objectName: "tontine-installments-section"
            visible: root.screenState.installmentRows.length > 0
            spacing: 8
            Layout.fillWidth: true
            TontineSectionTitle { title: "Echeancier prets"; Layout.fillWidth: true }
            Repeater {
                model: root.screenState.installmentRows
                delegate: TontineRecordRow {
                    required property var modelData
                    iconName: "event_repeat"
                    title: modelData.title
                    line: modelData.line
                    status: modelData.status
                    Layout.fillWidth: true
                }
            }
        }
        ColumnLayout {
            objectName: "tontine-votes-section"
            visible: root.screenState.voteRows.length > 0
            spacing: 8
            Layout.fillWidth: true
            TontineSectionTitle { title: "Votants des demandes"; Layout.fillWidth: true }
            Repeater {
                model: root.screenState.voteRows
                delegate: TontineRecordRow {
                    required property var modelData
                    iconName: modelData.approve ? "thumb_up" : "thumb_down"
                    tint: modelData.approve ? ZorvaneTheme.palette.success : ZorvaneTheme.palette.danger
                    title: modelData.name
                    line: modelData.line
                    status: modelData.status
                    Layout.fillWidth: true
                }
            }
        }
        ColumnLayout {
            objectName: "tontine-bids-section"
            visible: root.screenState.showBids
            spacing: 8
            Layout.fillWidth: true
            TontineSectionTitle {
                title: "Encheres"
                actionLabel: "Proposer"
                onActionTriggered: root.screenState.createBid()
                Layout.fillWidth: true
            }
            OperationStatusBanner {
                visible: root.screenState.bidRows.length === 0
                title: "Aucune enchere"
                message: "Les membres peuvent proposer une enchere pendant le cycle en collecte."
                tone: OperationFeedbackTone.Info
                Layout.fillWidth: true
            }
            Repeater {
                model: root.screenState.bidRows
                delegate: OperationSectionCard {
                    required property var modelData
                    Layout.fillWidth: true
                    TontineBidRow {
                        width: parent ? parent.width : 0
                        bid: modelData.record
                        viewerManages: root.screenState.viewerManages
                        canAward: modelData.canAward
                        onAwardRequested: root.screenState.resolveBid(modelData.record)
                    }
                }
            }
        }

        ColumnLayout {
            objectName: "tontine-members-section"
            visible: root.screenState.hasRecord
            spacing: 8
            Layout.fillWidth: true
            TontineSectionTitle {
                title: "Membres"
                actionLabel: root.screenState.viewerManages ? "Ajouter" : ""
                onActionTriggered: root.screenState.addMember()
                Layout.fillWidth: true
            }
            OperationStatusBanner {
                visible: root.screenState.memberRows.length === 0
                title: "Aucun membre"
                message: "Ajoutez les membres Zorvane avant activation."
                tone: OperationFeedbackTone.Info
                Layout.fillWidth: true
            }
            Repeater {
                model: root.screenState.memberRows
                delegate: TontineMemberRow {
                    required property var modelData
                    required property int index
                    row: modelData
                    viewerManages: root.screenState.viewerManages
                    onMoveRequested: step => root.screenState.moveMember(index, step)
                    onStatusRequested: status => root.screenState.setMemberStatus(modelData.record, status)
                    onRemoveRequested: root.screenState.removeMember(modelData.record)
                    Layout.fillWidth: true
                }
            }
        }

        ColumnLayout {
            objectName: "tontine-cycles-section"
            visible: root.screenState.hasRecord
            spacing: 8
            Layout.fillWidth: true
            TontineSectionTitle { title: "Cycles"; Layout.fillWidth: true }
            OperationStatusBanner {
                visible: root.screenState.cycleRows.length === 0
                title: "Calendrier non genere"
                message: "Activez la tontine pour creer les cycles."
                tone: OperationFeedbackTone.Info
                Layout.fillWidth: true
            }
            Repeater {
                model: root.screenState.cycleRows
                delegate: TontineCycleRow {
                    required property var modelData
                    row: modelData
                    onPayoutRequested: root.screenState.payoutCycle(modelData.record)
                    Layout.fillWidth: true
                }
            }
            TontineSectionTitle { title: "Cotisations"; Layout.fillWidth: true }
            OperationStatusBanner {
                visible: root.screenState.contributionRows.length === 0
                title: "Aucune cotisation"
                message: "Les cotisations apparaitront apres activation."
                tone: OperationFeedbackTone.Info
                Layout.fillWidth: true
            }
            Repeater {
                model: root.screenState.contributionRows
                delegate: TontineContributionRow {
                    required property var modelData
                    row: modelData
                    viewerManages: root.screenState.viewerManages
                    onPayRequested: root.screenState.payContribution(modelData.record)
                    onWaiveRequested: root.screenState.waiveContribution(modelData.record)
                    onReopenRequested: root.screenState.reopenContribution(modelData.record)
                    Layout.fillWidth: true
                }
            }
        }

        ColumnLayout {
            objectName: "tontine-payouts-section"
            visible: root.screenState.hasRecord && root.screenState.payoutRows.length > 0
            spacing: 8
            Layout.fillWidth: true
            TontineSectionTitle { title: "Versements"; Layout.fillWidth: true }
            Repeater {
                model: root.screenState.payoutRows
                delegate: TontinePayoutRow {
                    required property var modelData
                    row: modelData
                    Layout.fillWidth: true
                }
            }
        }

        ColumnLayout {
            objectName: "tontine-movements-section"
            visible: root.screenState.movementRows.length > 0
            spacing: 8
            Layout.fillWidth: true
            TontineSectionTitle { title: "Mouvements de caisse"; Layout.fillWidth: true }
            Repeater {
                model: root.screenState.movementRows
                delegate: TontineRecordRow {
                    required property var modelData
                    iconName: modelData.incoming ? "south_west" : "north_east"
                    tint: modelData.incoming ? ZorvaneTheme.palette.success : ZorvaneTheme.palette.warning
                    title: modelData.title
                    line: modelData.line
                    sideText: modelData.amount
                    Layout.fillWidth: true
                }
            }
        }

        ColumnLayout {
            objectName: "tontine-activity-section"
            visible: root.screenState.hasRecord
            spacing: 8
            Layout.fillWidth: true
            TontineSectionTitle { title: "Activite"; Layout.fillWidth: true }
            Repeater {
                model: root.screenState.eventRows
                delegate: TontineEventRow {
                    required property var modelData
                    row: modelData
                    Layout.fillWidth: true
                }
            }
        }
        Item { implicitHeight: 24 }
    }
}
