import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Deposit

// Cash in: the customer's own QR to show at a desk, or a deposit request
// sent to a scanned desk, and the list of earlier requests. The state
// decides everything; the page lays it out.
ZorvaneSliverScaffold {
    id: root
    objectName: "deposit-screen"
    property var payload: undefined
    readonly property DepositScreenState screenState: DepositScreenState { initialPoint: root.payload }

    title: "Déposer des fonds"
    backgroundColor: ZorvaneTheme.palette.appBackground

    // The shared scanner sheet is made when first asked for, by its address
    // (the scanner module builds on this one's dependencies).
    property var scannerSheet: null
    function openScanner(title, instruction) {
        if (!scannerSheet) {
            const component = Qt.createComponent("qrc:/qt/qml/Zorvane/Scanner/ZorvaneQrScannerSheet.qml")
            if (component.status !== Component.Ready) {
                console.error("[ZORVANE][Scanner] " + component.errorString())
                root.screenState.scanDismissed()
                return
            }
            scannerSheet = component.createObject(root, { resolveIdentity: false })
            scannerSheet.payloadChosen.connect(function (payload) { root.screenState.acceptScannedPoint(payload) })
            scannerSheet.dismissed.connect(function () { root.screenState.scanDismissed() })
        }
        scannerSheet.title = title
        scannerSheet.instruction = instruction
        scannerSheet.open()
    }

    Connections {
        target: root.screenState
        function onScannerRequested(title, instruction) { root.openScanner(title, instruction) }
    }

    ColumnLayout {
        width: Math.min(parent.width - 32, 560)
        x: (parent.width - width) / 2
        spacing: 14

        Item { implicitHeight: 4 }

        DepositRequestSection {
            objectName: "deposit-request-section"
            visible: root.screenState.readyForRequests
            screenState: root.screenState
            Layout.fillWidth: true
        }

        OperationStatusBanner {
            objectName: "deposit-info-banner"
            tone: OperationFeedbackTone.Info
            title: "Dépôt au guichet"
            message: "Présentez ce QR à une agence ou une banque partenaire. Vérifiez le montant et la devise avec le guichetier."
            Layout.fillWidth: true
        }

        Item {
            objectName: "deposit-qr-loading"
            visible: root.screenState.qrLoading
            implicitHeight: 280
            Layout.fillWidth: true
            BusyIndicator { anchors.centerIn: parent; running: parent.visible }
        }

        OperationStatusBanner {
            objectName: "deposit-qr-error"
            visible: !root.screenState.qrLoading && root.screenState.qrError !== ""
            tone: OperationFeedbackTone.Error
            title: "Erreur"
            message: root.screenState.qrError
            retryable: true
            onRetry: root.screenState.retryQr()
            Layout.fillWidth: true
        }

        DepositQrCard {
            id: qrCard
            objectName: "deposit-qr-card"
            visible: !root.screenState.qrLoading && root.screenState.qrError === ""
            qrText: root.screenState.qrText
            accountLabel: root.screenState.accountLabel
            opacity: visible ? 1 : 0
            scale: visible ? 1 : 0.96
            Behavior on opacity { SequentialAnimation { PauseAnimation { duration: 180 } NumberAnimation { duration: 420 } } }
            Behavior on scale { SequentialAnimation { PauseAnimation { duration: 180 } NumberAnimation { duration: 420; easing.type: Easing.OutCubic } } }
            Layout.fillWidth: true
            onCopyQrRequested: root.screenState.copyQr()
            onCopyAccountRequested: root.screenState.copyAccount()
        }

        DepositStepTile {
            iconName: "qr_code_scanner"
            tone: ZorvaneTheme.palette.primary
            title: "1. Faites scanner votre QR"
            entranceDelay: 300
            text: "Le guichetier ou agent identifie votre compte avec ce code."
            Layout.fillWidth: true
        }
        DepositStepTile {
            iconName: "payments"
            tone: ZorvaneTheme.palette.success
            title: "2. Remettez les fonds"
            entranceDelay: 380
            text: "Le montant et la devise sont saisis apres le scan."
            Layout.fillWidth: true
        }
        DepositStepTile {
            iconName: "check"
            tone: ZorvaneTheme.palette.info
            title: "3. Vérifiez le crédit"
            entranceDelay: 460
            text: "Attendez la validation du dépôt, puis vérifiez votre solde et son reçu dans Transactions."
            Layout.fillWidth: true
        }

        Item { implicitHeight: 24 }
    }

    DepositRequestsSheet {
        id: requestsSheet
        screenState: root.screenState
    }

    DepositNotice {
        objectName: "deposit-notice"
        text: root.screenState.noticeText
    }
}
