import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Chat

// Private messages: the conversations (sidebar from 760 px, strip below),
// the open thread with its composer or the prepared invitation, a scanned
// QR to start a conversation, and a silent refresh every 15 seconds.
ZorvaneSliverScaffold {
    id: root
    objectName: "chat-screen"
    property var contact: undefined
    property var scannerSheet: null
    property int pickTicket: -1
    property string pickKind: ""
    property string pendingScan: ""
    property int joinTicket: -1
    property string joinPayload: ""
    readonly property ChatScreenState screenState: ChatScreenState {
        contact: root.contact
        pageActive: root.visible && Qt.application.state === Qt.ApplicationActive
        onNotice: (text, role) => OperationFeedbackScope.present(text,
            role === "warning" ? OperationFeedbackTone.Warning
                               : role === "success" ? OperationFeedbackTone.Success : OperationFeedbackTone.Error)
        onJoinConfirmationRequested: (ticket, payload) => {
            root.joinTicket = ticket
            root.joinPayload = payload
            joinDialog.open()
        }
    }

    title: "Messages"
    expandedHeight: 72
    fillRemaining: true
    actions: [
        ZorvaneIconButton {
            objectName: "chat-scan"
            iconName: "qr_code_scanner"
            toolTipText: "Scanner un contact"
            onClicked: root.openScanner()
        },
        ZorvaneIconButton {
            objectName: "chat-refresh"
            iconName: "refresh"
            toolTipText: "Rafraichir"
            onClicked: root.screenState.refresh()
        }
    ]
    // Started once the page is set up; a page left before that starts nothing.
    Component.onCompleted: Later.call(root, () => { if (root) root.screenState.start() })

    function openScanner() {
        if (!scannerSheet) {
            const component = Qt.createComponent("qrc:/qt/qml/Zorvane/Scanner/ZorvaneQrScannerSheet.qml")
            if (component.status !== Component.Ready) {
                console.error("[ZORVANE][Chat] " + component.errorString())
                return
            }
            scannerSheet = component.createObject(root, { resolveIdentity: true })
            scannerSheet.payloadChosen.connect(function (payload) {
                if (!root.screenState.acceptScan(payload.raw, payload.hasIdentity))
                    return
                root.pendingScan = payload.raw
                scanDialog.text = payload.displayLabel
                scanDialog.open()
            })
        }
        scannerSheet.title = "Ajouter un contact"
        scannerSheet.instruction = "Scannez le QR Zorvane de l utilisateur"
        scannerSheet.open()
    }
    function pick(kind) {
        if (kind === "document" && !screenState.mayPickDocument())
            return
        pickTicket = screenState.pickTicket()
        pickKind = kind
        picker.nameFilters = kind === "image"
            ? ["Images (*.png *.jpg *.jpeg *.webp *.gif)"]
            : ["Documents (*.pdf *.doc *.docx *.xls *.xlsx *.txt *.csv)"]
        picker.open()
    }

    Item {
        id: body
        objectName: "chat-body"
        width: parent ? parent.width : 0
        // The room the window leaves under the header, the banners above the
        // body and the shell's bottom chrome, so that the thread and its
        // composer fit the window (a 1280 by 720 one included).
        height: Math.max(360, root.height - root.fullHeight - (parent ? parent.y : 0) - WidgetStyle.bottomOverlay)
        readonly property bool wide: width - 28 >= 760

        ColumnLayout {
            anchors.fill: parent
            anchors.leftMargin: 14
            anchors.rightMargin: 14
            anchors.topMargin: 14
            anchors.bottomMargin: 14
            spacing: 0

            Rectangle {
                objectName: "chat-error"
                visible: root.screenState.error.length > 0
                radius: 14
                color: Qt.rgba(ZorvaneTheme.palette.danger.r, ZorvaneTheme.palette.danger.g, ZorvaneTheme.palette.danger.b, 0.12)
                implicitHeight: errorRow.implicitHeight + 20
                Layout.fillWidth: true
                Layout.bottomMargin: 10
                RowLayout {
                    id: errorRow
                    anchors.fill: parent
                    anchors.margins: 10
                    spacing: 8
                    ZorvaneIcon { name: "error_outline"; size: 20; color: ZorvaneTheme.palette.danger }
                    Label {
                        text: root.screenState.error
                        textFormat: Text.PlainText
                        font: ZorvaneTheme.text.caption.font
                        color: ZorvaneTheme.palette.danger
                        wrapMode: Text.Wrap
                        Layout.fillWidth: true
                    }
                }
            }

            GridLayout {
                flow: body.wide ? GridLayout.LeftToRight : GridLayout.TopToBottom
                columnSpacing: 12
                rowSpacing: 12
                Layout.fillWidth: true
                Layout.fillHeight: true
                ChatConversations {
                    screenState: root.screenState
                    wide: body.wide
                    onScanRequested: root.openScanner()
                    Layout.preferredWidth: body.wide ? 318 : -1
                    Layout.fillWidth: !body.wide
                    Layout.preferredHeight: body.wide ? -1 : 118
                    Layout.fillHeight: body.wide
                }
                ChatThreadPanel {
                    id: thread
                    screenState: root.screenState
                    onPickImage: root.pick("image")
                    onPickDocument: root.pick("document")
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                }
            }
        }
    }

    ZorvaneFileDialog {
        id: picker
        title: root.pickKind === "image" ? "Choisir une image" : "Choisir un document"
        onAccepted: root.screenState.applyPickedFile(root.pickTicket, selectedFile, root.pickKind)
    }
    ChatConfirmDialog {
        id: scanDialog
        title: "Ouvrir cette conversation ?"
        confirmText: "Continuer"
        onAnswered: confirmed => {
            if (confirmed)
                root.screenState.confirmScan(root.pendingScan)
            else
                root.screenState.cancelScan()
        }
    }
    ChatConfirmDialog {
        id: joinDialog
        title: "Demander à rejoindre cette tontine ?"
        text: "Votre demande sera transmise au gestionnaire. Il devra l’approuver avant votre adhésion."
        confirmText: "Envoyer la demande"
        onAnswered: confirmed => root.screenState.confirmJoin(root.joinTicket, confirmed ? root.joinPayload : "")
    }
}
