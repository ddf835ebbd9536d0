import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Shell
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Settings

// Which alerts reach the in-application inbox; each switch is saved at once.
FocusedFlowScaffold {
    id: root
    objectName: "notifications-settings-screen"
    title: "Notifications dans Zorvane"
    readonly property NotificationsSettingsScreenState screenState: NotificationsSettingsScreenState {}
    Component.onCompleted: screenState.load()

    Flickable {
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight + 32
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        ColumnLayout {
            id: column
            x: 16
            y: 16
            width: parent.width - 32
            spacing: 12

            Label {
                text: "Réception des alertes"
                font.pixelSize: 18
                font.bold: true
                color: ZorvaneTheme.palette.textPrimary
                Accessible.role: Accessible.Heading
                Layout.fillWidth: true
            }
            Label {
                text: "Vos alertes sont disponibles dans la boîte de réception de Zorvane. Elle s’actualise lorsque vous utilisez l’application."
                color: ZorvaneTheme.palette.textSecondary
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            ProgressBar {
                visible: root.screenState.loading
                indeterminate: true
                Layout.fillWidth: true
            }
            OperationStatusBanner {
                objectName: "notifications-error"
                visible: root.screenState.errorText.length > 0
                title: "Préférence non enregistrée"
                message: root.screenState.errorText
                tone: OperationFeedbackTone.Error
                retryable: root.screenState.canRetry
                onRetry: root.screenState.load()
                Layout.fillWidth: true
            }
            SettingsSection {
                visible: root.screenState.hasPreferences
                title: "Choisir les alertes"
                subtitle: "Chaque changement est enregistré immédiatement."
                Repeater {
                    model: root.screenState.rows
                    delegate: RowLayout {
                        required property var modelData
                        Layout.fillWidth: true
                        Layout.leftMargin: 16
                        Layout.rightMargin: 12
                        Layout.topMargin: 6
                        Layout.bottomMargin: 6
                        spacing: 8
                        ColumnLayout {
                            spacing: 2
                            Layout.fillWidth: true
                            Label {
                                textFormat: Text.PlainText
                                text: modelData.title
                                font.bold: true
                                color: ZorvaneTheme.palette.textPrimary
                                Layout.fillWidth: true
                            }
                            Label {
                                textFormat: Text.PlainText
                                text: modelData.subtitle
                                color: ZorvaneTheme.palette.textSecondary
                                wrapMode: Text.Wrap
                                Layout.fillWidth: true
                            }
                        }
                        BusyIndicator {
                            visible: root.screenState.savingKey === modelData.key
                            running: visible
                            Layout.preferredWidth: 24
                            Layout.preferredHeight: 24
                        }
                        ZorvaneSwitch {
                            objectName: "notification-switch-" + modelData.key
                            checked: modelData.enabled
                            enabled: root.screenState.savingKey.length === 0
                            Accessible.name: modelData.title
                            onToggled: {
                                const wanted = checked
                                checked = Qt.binding(() => modelData.enabled)
                                root.screenState.change(modelData.key, wanted)
                            }
                        }
                    }
                }
            }
            Label {
                text: "Ces préférences ne modifient pas les codes nécessaires pour vous authentifier ou confirmer une action sensible."
                color: ZorvaneTheme.palette.textSecondary
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
        }
    }

    Label {
        visible: text.length > 0
        textFormat: Text.PlainText
        text: root.screenState.noticeText
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottomMargin: 16
        padding: 12
        color: ZorvaneTheme.palette.surface
        background: Rectangle { color: ZorvaneTheme.palette.textPrimary; radius: 8 }
    }
}
