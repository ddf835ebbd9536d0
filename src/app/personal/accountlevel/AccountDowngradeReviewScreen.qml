import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Auth
import Zorvane.Appearance
import Zorvane.Tiers

// The managers' queue of pending account downgrade requests; one request
// opens in a dialog with its whole dossier, decided with the manager's own
// PIN, never by the manager who asked for it.
Item {
    id: root
    objectName: "account-downgrade-review-screen"
    readonly property AccountDowngradeReviewScreenState screenState: AccountDowngradeReviewScreenState {}
    readonly property string pageTitle: "Demandes de rétrogradation"

    Loader {
        anchors.fill: parent
        sourceComponent: root.screenState.rootRole ? rootFrame : adminFrame
    }

    Component {
        id: rootFrame
        RootScaffold {
            title: root.pageTitle
            eyebrow: "ROOT"
            Loader { width: parent.width; sourceComponent: queueBody }
        }
    }
    Component {
        id: adminFrame
        AdminWorkspaceScaffold {
            title: root.pageTitle
            Loader { width: parent.width; sourceComponent: queueBody }
        }
    }

    Component {
        id: queueBody
        ColumnLayout {
            spacing: 12
            Label {
                visible: !root.screenState.hasSession
                text: "Cet espace est réservé aux responsables habilités."
                textFormat: Text.PlainText
                color: ZorvaneTheme.palette.textPrimary
                wrapMode: Text.WordWrap
                Layout.fillWidth: true
            }
            RootPanel {
                visible: root.screenState.hasSession
                Layout.fillWidth: true
                ColumnLayout {
                    width: parent.width
                    spacing: 12
                    RowLayout {
                        spacing: 8
                        Layout.fillWidth: true
                        ColumnLayout {
                            spacing: 2
                            Layout.fillWidth: true
                            Label {
                                text: "En attente"
                                textFormat: Text.PlainText
                                font.pixelSize: 17
                                font.bold: true
                                color: ZorvaneTheme.palette.textPrimary
                                Accessible.role: Accessible.Heading
                                Layout.fillWidth: true
                            }
                            Label {
                                text: "Vérifiez le compte et les frais acceptés avant de décider."
                                textFormat: Text.PlainText
                                font.pixelSize: 13
                                color: ZorvaneTheme.palette.textSecondary
                                wrapMode: Text.WordWrap
                                Layout.fillWidth: true
                            }
                        }
                        ZorvaneToolButton {
                            objectName: "downgrade-review-refresh"
                            enabled: !root.screenState.busy
                            contentItem: ZorvaneIcon { name: "refresh"; color: ZorvaneTheme.palette.icon }
                            ToolTip.visible: hovered
                            ToolTip.text: "Actualiser les demandes"
                            Accessible.name: "Actualiser les demandes"
                            onClicked: root.screenState.load(false)
                        }
                    }
                    ProgressBar {
                        visible: root.screenState.loading
                        indeterminate: true
                        Layout.fillWidth: true
                    }
                    OperationStatusBanner {
                        visible: root.screenState.notice.length > 0
                        title: root.screenState.notice
                        message: ""
                        tone: OperationFeedbackTone.Success
                        Layout.fillWidth: true
                    }
                    OperationStatusBanner {
                        visible: root.screenState.error.length > 0
                        title: "Demandes indisponibles"
                        message: root.screenState.error
                        tone: OperationFeedbackTone.Error
                        retryable: true
                        enabled: !root.screenState.busy
                        Layout.fillWidth: true
                        onRetry: root.screenState.load(false)
                    }
                    Label {
                        visible: root.screenState.emptyShown
                        text: "Aucune demande de rétrogradation en attente."
                        textFormat: Text.PlainText
                        color: ZorvaneTheme.palette.textSecondary
                        Layout.fillWidth: true
                    }
                    Repeater {
                        model: root.screenState.rows
                        delegate: ZorvaneItemDelegate {
                            required property var modelData
                            objectName: modelData.id
                            enabled: !root.screenState.busy
                            Layout.fillWidth: true
                            Accessible.name: [modelData.title, modelData.holder].filter(t => t.length > 0).join(", ")
                            onClicked: root.screenState.review(modelData.requestId, modelData.offset)
                            contentItem: RowLayout {
                                spacing: 12
                                ColumnLayout {
                                    spacing: 2
                                    Layout.fillWidth: true
                                    Label {
                                        text: modelData.title
                                        textFormat: Text.PlainText
                                        font.bold: true
                                        color: ZorvaneTheme.palette.textPrimary
                                        wrapMode: Text.WordWrap
                                        Layout.fillWidth: true
                                    }
                                    Label {
                                        objectName: "downgrade-review-holder"
                                        visible: text.length > 0
                                        text: modelData.holder
                                        textFormat: Text.PlainText
                                        color: ZorvaneTheme.palette.textPrimary
                                        wrapMode: Text.WordWrap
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
                    ZorvaneButton {
                        visible: root.screenState.hasMore
                        variant: ZorvaneButton.Text
                        iconName: "expand_more"
                        text: "Charger plus de demandes"
                        enabled: !root.screenState.busy
                        onClicked: root.screenState.load(true)
                    }
                }
            }
        }
    }

    DowngradeDecisionDialog {
        screenState: root.screenState
    }
}
