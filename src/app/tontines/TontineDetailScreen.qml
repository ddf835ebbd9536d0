import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Tontines

// One tontine: its frame (title, report, refresh), the loading, not-found
// and error states, and the summary of the record the holder holds.
ZorvaneSliverScaffold {
    id: root
    objectName: "tontine-detail-screen"
    property string tontineId: ""
    readonly property TontineDetailScreenState screenState: TontineDetailScreenState {
        tontineId: root.tontineId
        pageCurrent: root.current
        onNotice: (text, failure) => root.showNotice(text, failure)
        onNavigate: route => WidgetNavigator.push(route)
    }

    // A notice through the feedback host, else the page's message bar
    // (the scope's own fallback, whose name its `present` flag hides).
    function showNotice(text, failure) {
        if (!OperationFeedbackScope.show(text, failure ? OperationFeedbackTone.Error : OperationFeedbackTone.Success))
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
        ToolButton {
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
        ToolButton {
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

        // A result to acknowledge, or the PIN to set first: it stays until
        // its action or its close is pressed.
        Rectangle {
            objectName: "tontine-detail-sticky"
            visible: root.screenState.stickyNotice.length > 0
            radius: 14
            color: root.screenState.stickyAction === "OK" ? ZorvaneTheme.palette.success : ZorvaneTheme.palette.danger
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
                    color: ZorvaneTheme.palette.onBrand
                    Layout.fillWidth: true
                }
                ZorvaneButton {
                    objectName: "tontine-detail-sticky-action"
                    variant: ZorvaneButton.Text
                    text: root.screenState.stickyAction
                    onClicked: root.screenState.pressStickyAction()
                }
                ToolButton {
                    contentItem: ZorvaneIcon { name: "close"; size: 16; color: ZorvaneTheme.palette.onBrand }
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
        OperationSectionCard {
            objectName: "tontine-detail-summary"
            visible: root.screenState.hasRecord
            Layout.fillWidth: true
            ColumnLayout {
                width: parent ? parent.width : 0
                spacing: 8
                RowLayout {
                    Layout.fillWidth: true
                    Label {
                        text: root.screenState.title
                        textFormat: Text.PlainText
                        font.pixelSize: 18
                        font.bold: true
                        elide: Text.ElideRight
                        color: ZorvaneTheme.palette.textPrimary
                        Layout.fillWidth: true
                    }
                    TontineStatusChip { label: root.screenState.statusLabel; role: root.screenState.statusRole }
                }
                Label {
                    visible: text.length > 0
                    text: root.screenState.record.description || ""
                    textFormat: Text.PlainText
                    wrapMode: Text.WordWrap
                    color: ZorvaneTheme.palette.textSecondary
                    Layout.fillWidth: true
                }
            }
        }
        Item { implicitHeight: 24 }
    }
}
