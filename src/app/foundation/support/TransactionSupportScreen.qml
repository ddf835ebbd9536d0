import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Appearance
import Zorvane.Support

// The support tickets: the user's own or, for the operator, the shared
// queue; one ticket when a ticket id is given.
FocusedFlowScaffold {
    id: root
    // A transient message: the feedback host's notice, or the page's own
    // message bar when there is no host.
    function notify(text, tone) {
        if (!OperationFeedbackScope.show(text, tone))
            OperationFeedbackScope.transientMessageRequested(text)
    }
    objectName: "transaction-support-screen"
    property bool rootMode: false
    property string dossier: ""
    readonly property TransactionSupportScreenState screenState: TransactionSupportScreenState {
        rootMode: root.rootMode
        dossier: root.dossier
    }
    property bool leftForTicket: false

    title: screenState.title
    // Opened in the root workspace: its own header, with its back.
    headerBand: root.rootMode ? rootBand : null
    Component {
        id: rootBand
        RootHeaderBand {
            title: root.title
            actionItems: root.actions
            handlesBack: root.handlesBack
            onBackRequested: root.backRequested()
        }
    }
    maxWidth: 760
    // Back from a ticket opened from the list: the first page again.
    onCurrentChanged: {
        if (current && leftForTicket) {
            leftForTicket = false
            screenState.reload()
        }
    }

    Dialog {
        id: choiceDialog
        // Named by its title; takes the keyboard and gives it back once closed.
        readonly property ZorvanePopupAccess access: ZorvanePopupAccess { popup: choiceDialog; name: choiceDialog.title }
        focus: true
        objectName: "support-choice-dialog"
        property string action: ""
        property var choices: []
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        width: Math.min(parent ? parent.width - 48 : 400, 420)
        padding: 16
        title: root.screenState.stillCurrent() ? choiceDialog.titleText : ""
        property string titleText: ""
        background: Rectangle {
            radius: 20
            color: ZorvaneTheme.palette.surface
            border.color: ZorvaneTheme.palette.border
        }
        header: Label {
            visible: text.length > 0
            textFormat: Text.PlainText
            text: choiceDialog.title
            font.pixelSize: 18
            font.bold: true
            color: ZorvaneTheme.palette.textPrimary
            padding: 16
            bottomPadding: 4
        }
        contentItem: ColumnLayout {
            spacing: 4
            Repeater {
                model: root.screenState.hasSession ? choiceDialog.choices : []
                delegate: ZorvaneButton {
                    required property var modelData
                    text: modelData.label
                    variant: ZorvaneButton.Text
                    Layout.fillWidth: true
                    onClicked: {
                        const code = modelData.code
                        choiceDialog.close()
                        root.screenState.act(choiceDialog.action, code)
                    }
                }
            }
            ZorvaneButton {
                visible: !root.screenState.hasSession
                text: "Fermer"
                variant: ZorvaneButton.Text
                onClicked: choiceDialog.close()
            }
        }
    }

    // The operator's audit journal, page after page.
    Dialog {
        id: auditDialog
        // Named by its title; takes the keyboard and gives it back once closed.
        readonly property ZorvanePopupAccess access: ZorvanePopupAccess { popup: auditDialog; name: auditDialog.title }
        focus: true
        objectName: "support-audit-dialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        width: Math.min(parent ? parent.width - 48 : 480, 480)
        height: Math.min(parent ? parent.height - 96 : 400, 360)
        padding: 16
        title: "Exporter le journal des dossiers"
        background: Rectangle {
            radius: 20
            color: ZorvaneTheme.palette.surface
            border.color: ZorvaneTheme.palette.border
        }
        header: Label {
            textFormat: Text.PlainText
            text: auditDialog.title
            font.pixelSize: 18
            font.bold: true
            color: ZorvaneTheme.palette.textPrimary
            wrapMode: Text.Wrap
            padding: 16
            bottomPadding: 4
        }
        onOpened: root.screenState.openAudit()
        contentItem: Flickable {
            contentHeight: auditColumn.implicitHeight
            clip: true
            ColumnLayout {
                id: auditColumn
                width: parent.width
                spacing: 10
                visible: root.screenState.hasSession
                ProgressBar {
                    visible: root.screenState.auditLoading
                    indeterminate: true
                    Layout.fillWidth: true
                }
                Label {
                    visible: root.screenState.auditError.length > 0
                    text: root.screenState.auditError
                    textFormat: Text.PlainText
                    color: ZorvaneTheme.palette.danger
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
                Label {
                    objectName: "support-audit-count"
                    visible: root.screenState.auditReady
                    textFormat: Text.PlainText
                    text: root.screenState.auditCountText
                    color: ZorvaneTheme.palette.textPrimary
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
                ZorvaneButton {
                    objectName: "support-audit-copy"
                    visible: root.screenState.auditReady
                    text: "Copier la page JSON"
                    variant: ZorvaneButton.Tonal
                    iconName: "content_copy"
                    onClicked: {
                        if (root.screenState.copyAuditPage() && auditDialog.visible)
                            root.notify("Page du journal copiée.", OperationFeedbackTone.Success)
                    }
                }
                ZorvaneButton {
                    objectName: "support-audit-next"
                    visible: root.screenState.auditReady && root.screenState.auditHasNextPage
                    text: "Page suivante"
                    variant: ZorvaneButton.Outlined
                    onClicked: root.screenState.auditNextPage()
                }
            }
        }
        footer: ZorvaneDialogButtonBox {
            background: null
            ZorvaneButton {
                text: "Fermer"
                variant: ZorvaneButton.Text
                DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
            }
        }
    }

    Flickable {
        id: flick
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight + 32
        clip: true
        boundsBehavior: Flickable.DragOverBounds
        onDragEnded: if (contentY < -64) root.screenState.reload()

        ColumnLayout {
            id: column
            x: 16
            y: 16
            width: parent.width - 32
            spacing: 12
            visible: root.screenState.hasSession

            ProgressBar {
                visible: root.screenState.loading || root.screenState.busy
                indeterminate: true
                Layout.fillWidth: true
            }
            Label {
                objectName: "support-error"
                visible: root.screenState.errorText.length > 0
                text: root.screenState.errorText
                textFormat: Text.PlainText
                color: ZorvaneTheme.palette.danger
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            ZorvaneButton {
                objectName: "support-refresh"
                visible: root.screenState.errorText.length > 0
                text: "Actualiser"
                variant: ZorvaneButton.Outlined
                enabled: !root.screenState.loading && !root.screenState.busy
                onClicked: root.screenState.reload()
            }

            // The list of tickets.
            ColumnLayout {
                visible: !root.screenState.detailMode
                spacing: 8
                Layout.fillWidth: true

                Label {
                    visible: root.screenState.metricsLines.length > 0
                    text: "Suivi des 30 derniers jours"
                    font.pixelSize: 16
                    font.bold: true
                    color: ZorvaneTheme.palette.textPrimary
                    Accessible.role: Accessible.Heading
                }
                Repeater {
                    model: root.screenState.metricsLines
                    delegate: Label {
                        required property string modelData
                        text: modelData
                        textFormat: Text.PlainText
                        color: ZorvaneTheme.palette.textSecondary
                        wrapMode: Text.Wrap
                        Layout.fillWidth: true
                    }
                }
                ZorvaneButton {
                    objectName: "support-audit"
                    visible: root.screenState.rootMode
                    text: "Exporter le journal"
                    variant: ZorvaneButton.Outlined
                    iconName: "download"
                    enabled: !root.screenState.loading
                    onClicked: auditDialog.open()
                }
                ZorvaneComboBox {
                    objectName: "support-queue"
                    visible: root.screenState.rootMode
                    label: "File de dossiers"
                    model: root.screenState.statusChoices
                    textRole: "label"
                    valueRole: "value"
                    currentIndex: root.screenState.statusIndex
                    enabled: !root.screenState.loading
                    onActivated: (index) => root.screenState.chooseStatus(index)
                    Layout.fillWidth: true
                }
                Label {
                    objectName: "support-empty"
                    visible: text.length > 0
                    textFormat: Text.PlainText
                    text: root.screenState.emptyText
                    color: ZorvaneTheme.palette.textSecondary
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
                Repeater {
                    model: root.screenState.rows
                    delegate: ZorvaneItemDelegate {
                        id: row
                        required property var modelData
                        objectName: "support-row-" + modelData.ticketId
                        Layout.fillWidth: true
                        onClicked: {
                            root.leftForTicket = true
                            WidgetNavigator.push(root.screenState.ticketRoute(modelData.ticketId))
                        }
                        contentItem: RowLayout {
                            spacing: 12
                            ZorvaneIcon { name: "support_agent"; color: ZorvaneTheme.palette.textSecondary }
                            ColumnLayout {
                                spacing: 2
                                Layout.fillWidth: true
                                Label {
                                    text: row.modelData.title
                                    textFormat: Text.PlainText
                                    font.bold: true
                                    color: ZorvaneTheme.palette.textPrimary
                                    Layout.fillWidth: true
                                }
                                Label {
                                    text: row.modelData.subtitle
                                    textFormat: Text.PlainText
                                    color: ZorvaneTheme.palette.textSecondary
                                    wrapMode: Text.Wrap
                                    Layout.fillWidth: true
                                }
                            }
                            Label {
                                visible: text.length > 0
                                textFormat: Text.PlainText
                                text: row.modelData.priority
                                color: ZorvaneTheme.palette.danger
                                font.bold: true
                            }
                        }
                    }
                }
                ZorvaneButton {
                    objectName: "support-next"
                    visible: root.screenState.hasNextPage
                    text: "Dossiers suivants"
                    variant: ZorvaneButton.Tonal
                    enabled: !root.screenState.loading
                    onClicked: root.screenState.loadNextPage()
                }
            }

            // One ticket.
            ColumnLayout {
                visible: root.screenState.detailMode && root.screenState.hasTicket
                spacing: 8
                Layout.fillWidth: true

                TextEdit {
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    objectName: "support-ticket-id"
                    text: root.screenState.ticketId
                    textFormat: TextEdit.PlainText
                    readOnly: true
                    selectByMouse: true
                    font.pixelSize: 18
                    font.bold: true
                    color: ZorvaneTheme.palette.textPrimary
                    Layout.fillWidth: true
                }
                Label {
                    textFormat: Text.PlainText
                    text: root.screenState.statusLabel
                    font.bold: true
                    color: ZorvaneTheme.palette.primary
                }
                Label {
                    text: root.screenState.categoryLabel
                    textFormat: Text.PlainText
                    color: ZorvaneTheme.palette.textPrimary
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
                Repeater {
                    model: root.screenState.financialLines
                    delegate: Label {
                        required property string modelData
                        text: modelData
                        textFormat: Text.PlainText
                        color: ZorvaneTheme.palette.textSecondary
                        wrapMode: Text.Wrap
                        Layout.fillWidth: true
                    }
                }
                ColumnLayout {
                    objectName: "support-staff"
                    visible: root.screenState.showStaffActions
                    spacing: 8
                    Layout.fillWidth: true
                    Label {
                        text: root.screenState.assigneeText
                        textFormat: Text.PlainText
                        color: ZorvaneTheme.palette.textPrimary
                        Layout.fillWidth: true
                    }
                    Flow {
                        spacing: 8
                        Layout.fillWidth: true
                        Repeater {
                            model: root.screenState.staffButtons
                            delegate: ZorvaneButton {
                                required property var modelData
                                objectName: "support-action-" + modelData.action
                                text: modelData.label
                                variant: ZorvaneButton.Outlined
                                enabled: modelData.enabled
                                onClicked: {
                                    if (root.screenState.busy || !root.screenState.stillCurrent())
                                        return
                                    const choices = root.screenState.actionChoices(modelData.action)
                                    if (choices.length === 0)
                                        return
                                    choiceDialog.action = modelData.action
                                    choiceDialog.titleText = modelData.label
                                    choiceDialog.choices = choices
                                    choiceDialog.open()
                                }
                            }
                        }
                    }
                }
                Label {
                    text: "Historique"
                    font.pixelSize: 16
                    font.bold: true
                    color: ZorvaneTheme.palette.textPrimary
                    Accessible.role: Accessible.Heading
                    Layout.topMargin: 8
                }
                Repeater {
                    model: root.screenState.historyRows
                    delegate: ColumnLayout {
                        required property var modelData
                        spacing: 2
                        Layout.fillWidth: true
                        Label {
                            textFormat: Text.PlainText
                            text: modelData.title
                            font.bold: true
                            color: ZorvaneTheme.palette.textPrimary
                        }
                        Label {
                            text: modelData.subtitle
                            textFormat: Text.PlainText
                            color: ZorvaneTheme.palette.textSecondary
                            wrapMode: Text.Wrap
                            Layout.fillWidth: true
                        }
                    }
                }
            }
        }
    }
}
