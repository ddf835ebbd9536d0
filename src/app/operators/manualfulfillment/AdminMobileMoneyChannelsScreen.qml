import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Appearance
import Zorvane.Manual

// Root's real Mobile Money collection numbers: one card per channel and
// the editor that adds or changes one.
Item {
    id: root
    objectName: "admin-mobile-money-channels-screen"
    readonly property AdminMobileMoneyChannelsScreenState screenState: AdminMobileMoneyChannelsScreenState {}

    // The page's own line says a decision's outcome: the shell does not say it again.
    Connections {
        target: root.screenState
        function onOutcomeShownHere(intentKey) {
            OperationFeedbackScope.settle(intentKey)
            OperationFeedbackScope.withdrawConfirmation(intentKey)
        }
    }

    Component.onCompleted: root.screenState.load()

    AdminWorkspaceScaffold {
        anchors.fill: parent
        title: "Canaux Mobile Money"
        actions: [
            Component {
                ZorvaneIconButton {
                    objectName: "mm-channels-refresh"
                    iconName: "refresh"
                    toolTipText: "Actualiser les canaux"
                    enabled: !root.screenState.saving
                    onClicked: root.screenState.load()
                }
            }
        ]

        ColumnLayout {
            width: parent.width
            spacing: 12

            Label {
                visible: !root.screenState.allowed
                text: "Configuration réservée au root connecté."
                textFormat: Text.PlainText
                color: ZorvaneTheme.palette.textSecondary
                Layout.fillWidth: true
            }
            ColumnLayout {
                visible: root.screenState.allowed
                spacing: 12
                Layout.fillWidth: true
                Label {
                    text: "Enregistrez uniquement un numéro de collecte Zorvane réel et le nom exact de son titulaire. L’activation rend ces coordonnées visibles aux clients. Aucun numéro n’est créé automatiquement."
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: ZorvaneTheme.palette.textSecondary
                    Layout.fillWidth: true
                }
                ZorvaneButton {
                    objectName: "mm-channels-add"
                    variant: ZorvaneButton.Filled
                    iconName: "add"
                    text: "Ajouter un canal"
                    enabled: !root.screenState.saving && !root.screenState.loading
                    onClicked: root.screenState.edit(-1)
                }
                OperationStatusBanner {
                    visible: root.screenState.errorText.length > 0
                    title: "Canaux Mobile Money"
                    message: root.screenState.errorText
                    tone: OperationFeedbackTone.Error
                    Layout.fillWidth: true
                }
                OperationStatusBanner {
                    visible: root.screenState.noticeText.length > 0
                    title: "Canaux Mobile Money"
                    message: root.screenState.noticeText
                    tone: OperationFeedbackTone.Success
                    Layout.fillWidth: true
                }
                ProgressBar {
                    visible: root.screenState.loading || root.screenState.saving
                    indeterminate: true
                    Layout.fillWidth: true
                }
                Label {
                    visible: !root.screenState.loading && root.screenState.channels.length === 0
                    text: "Aucun canal configuré. Les clients pourront déposer après activation de coordonnées réelles."
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: ZorvaneTheme.palette.textSecondary
                    Layout.fillWidth: true
                }
                Repeater {
                    model: root.screenState.channels
                    delegate: RootPanel {
                        id: card
                        required property var modelData
                        required property int index
                        objectName: modelData.key
                        padding: 12
                        Layout.fillWidth: true
                        Column {
                            width: parent.width
                            spacing: 4
                            Label {
                                text: card.modelData.title
                                textFormat: Text.PlainText
                                font.bold: true
                                color: ZorvaneTheme.palette.textPrimary
                            }
                            Label {
                                text: card.modelData.holder
                                textFormat: Text.PlainText
                                color: ZorvaneTheme.palette.textPrimary
                            }
                            Label {
                                text: card.modelData.phone
                                textFormat: Text.PlainText
                                color: ZorvaneTheme.palette.textSecondary
                            }
                            RootChip {
                                label: card.modelData.stateText
                                color: card.modelData.active ? ZorvaneTheme.palette.success : ZorvaneTheme.palette.textSecondary
                            }
                            ZorvaneButton {
                                variant: ZorvaneButton.Outlined
                                text: "Modifier le canal"
                                enabled: !root.screenState.saving && !root.screenState.loading
                                onClicked: root.screenState.edit(card.index)
                            }
                        }
                    }
                }
            }
        }
    }

    Dialog {
        id: channelEditor
        // Named by its title; takes the keyboard and gives it back once closed.
        readonly property ZorvanePopupAccess access: ZorvanePopupAccess { popup: channelEditor; name: channelEditor.title }
        focus: true
        objectName: "mm-channel-editor"
        modal: true
        Material.theme: ZorvaneTheme.dark ? Material.Dark : Material.Light
        Material.background: ZorvaneTheme.palette.surface
        PopupFollower { popup: channelEditor; shown: root.screenState.editorOpen }
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: parent ? Math.min(480, parent.width - 32) : 480
        height: parent ? Math.min(implicitHeight, parent.height - 48) : implicitHeight
        padding: 20
        title: root.screenState.editorIsNew ? "Ajouter un canal réel" : "Modifier le canal"
        // Written on the card: the style's title band covered its border.
        header: ZorvaneDialogTitle {
            dialog: channelEditor
            background: null
        }
        closePolicy: Popup.CloseOnEscape
        // Shown whole at once: a fading card lets the page show through.
        enter: Transition {}
        exit: Transition {}
        onClosed: if (root.screenState.editorOpen) root.screenState.cancelEditor()
        background: Rectangle {
            radius: 16
            color: ZorvaneTheme.palette.appBackground
            Rectangle {
                anchors.fill: parent
                radius: parent.radius
                color: ZorvaneTheme.palette.surface
                border.color: ZorvaneTheme.palette.border
            }
        }
        ZorvaneDialogScroll {
            anchors.fill: parent
            implicitHeight: channelFields.implicitHeight
            ColumnLayout {
                id: channelFields
                width: parent.width
                spacing: 10
                ZorvaneComboBox {
                    label: "Opérateur"
                    textRole: "text"
                    valueRole: "value"
                    enabled: root.screenState.editorIsNew
                    model: root.screenState.providers
                    currentIndex: indexOfValue(root.screenState.provider)
                    onActivated: root.screenState.provider = currentValue
                    Layout.fillWidth: true
                }
                ZorvaneComboBox {
                    label: "Devise"
                    textRole: "text"
                    valueRole: "value"
                    enabled: root.screenState.editorIsNew
                    model: root.screenState.currencies
                    currentIndex: indexOfValue(root.screenState.currency)
                    onActivated: root.screenState.currency = currentValue
                    Layout.fillWidth: true
                }
                ZorvaneTextField {
                    objectName: "mm-channel-phone"
                    label: "Numéro de collecte Zorvane"
                    inputMethodHints: Qt.ImhDialableCharactersOnly
                    text: root.screenState.phone
                    errorText: root.screenState.phoneError
                    onTextEdited: root.screenState.phone = text
                    Layout.fillWidth: true
                }
                ZorvaneTextField {
                    objectName: "mm-channel-holder"
                    label: "Nom du titulaire chez l’opérateur"
                    maximumLength: 160
                    text: root.screenState.holder
                    errorText: root.screenState.holderError
                    onTextEdited: root.screenState.holder = text
                    Layout.fillWidth: true
                }
                RowLayout {
                    Layout.fillWidth: true
                    Label {
                        text: "Activer ce canal"
                        textFormat: Text.PlainText
                        color: ZorvaneTheme.palette.textPrimary
                        Layout.fillWidth: true
                    }
                    ZorvaneSwitch {
                        checked: root.screenState.active
                        onToggled: root.screenState.active = checked
                    }
                }
            }
        }
        footer: ZorvaneDialogButtons {
            ZorvaneButton {
                objectName: "mm-channel-confirm"
                variant: ZorvaneButton.Filled
                text: "Vérifier et confirmer"
                onClicked: root.screenState.confirmEditor()
            }
            ZorvaneButton {
                variant: ZorvaneButton.Text
                text: "Annuler"
                onClicked: root.screenState.cancelEditor()
            }
        }
    }
}
