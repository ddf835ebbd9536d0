import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Appearance

// "Apparence et polices": one font per space, saved together, with a
// preview of each space in both modes.
RootScaffold {
    id: root
    // The style follows the application's theme (popups and pages alike).
    Material.theme: ZorvaneTheme.dark ? Material.Dark : Material.Light
    Material.accent: ZorvaneTheme.accent
    Material.primary: ZorvaneTheme.primary
    objectName: "root-appearance-fonts"
    title: "Apparence et polices"
    eyebrow: "ROOT"
    property RootAppearanceScreenState screenState: RootAppearanceScreenState {}
    signal editorRequested()
    signal licencesRequested()

    Label {
        visible: !root.screenState.allowed
        width: parent.width
        wrapMode: Text.WordWrap
        text: "Cet espace est réservé aux Root actifs."
        color: ZorvaneTheme.palette.textSecondary
    }

    ColumnLayout {
        id: column
        visible: root.screenState.allowed
        width: parent.width
        spacing: 12

        ZorvaneButton {
            objectName: "configure-app-appearance"
            iconName: "palette"
            text: "Configurer l’affichage"
            onClicked: root.editorRequested()
        }
        RowLayout {
            Layout.fillWidth: true
            Label {
                text: "Une police par espace"
                color: ZorvaneTheme.palette.textPrimary
                font.pixelSize: 20
                font.weight: Font.Bold
                Layout.fillWidth: true
            }
            ContextualInfoButton {
                title: "Une police par espace"
                message: "Vous pouvez définir une police différente dans chaque espace. Une police choisie dans l’éditeur de thème s’applique à tous les espaces. Le mode clair ou sombre reste lié à l’appareil."
            }
        }
        ProgressBar {
            visible: root.screenState.rootLoading
            indeterminate: true
            Layout.fillWidth: true
        }
        RowLayout {
            visible: root.screenState.rootError.length > 0
            Layout.fillWidth: true
            Label {
                textFormat: Text.PlainText
                text: root.screenState.rootError
                color: ZorvaneTheme.palette.warning
                wrapMode: Text.WordWrap
                Layout.fillWidth: true
            }
            ZorvaneButton {
                variant: ZorvaneButton.Text
                text: "↻  Réessayer"
                onClicked: root.screenState.reload()
            }
        }
        Label {
            visible: root.screenState.documentMissing
            text: "Les réglages partagés ne sont pas encore disponibles. Vous pouvez prévisualiser les polices."
            color: ZorvaneTheme.palette.textSecondary
            wrapMode: Text.WordWrap
            Layout.fillWidth: true
        }
        Repeater {
            model: root.screenState.audiences
            delegate: ColumnLayout {
                id: selector
                required property var modelData
                spacing: 2
                Layout.fillWidth: true
                Label { textFormat: Text.PlainText; text: selector.modelData.label; color: ZorvaneTheme.palette.textSecondary; font.pixelSize: 12 }
                ZorvaneComboBox {
                    id: combo
                    objectName: "font-selector-" + selector.modelData.key
                    Layout.fillWidth: true
                    enabled: !root.screenState.busy
                    model: root.screenState.faces
                    textRole: "label"
                    valueRole: "id"
                    currentIndex: root.screenState.faceIndex(root.screenState.fonts[selector.modelData.key] || "inter")
                    popup.height: Math.min(360, popup.contentItem.implicitHeight + 16)
                    delegate: ZorvaneItemDelegate {
                        required property var modelData
                        required property int index
                        width: combo.width
                        highlighted: combo.highlightedIndex === index
                        contentItem: Label {
                            textFormat: Text.PlainText
                            text: modelData.label
                            // Each face is registered when its entry is first shown.
                            font.family: ZorvaneTheme.faceFamily(modelData.id)
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            color: ZorvaneTheme.palette.textPrimary
                        }
                    }
                    onActivated: (index) => {
                        root.screenState.setFont(selector.modelData.key, root.screenState.faces[index].id)
                        currentIndex = Qt.binding(() => root.screenState.faceIndex(root.screenState.fonts[selector.modelData.key] || "inter"))
                    }
                }
            }
        }
        Label {
            objectName: "root-fonts-message"
            visible: text.length > 0
            textFormat: Text.PlainText
            text: root.screenState.message
            color: root.screenState.failed ? ZorvaneTheme.palette.danger : ZorvaneTheme.palette.success
            wrapMode: Text.WordWrap
            Accessible.role: Accessible.AlertMessage
            Accessible.name: text
            Layout.fillWidth: true
        }
        Flow {
            spacing: 10
            Layout.fillWidth: true
            ZorvaneButton {
                objectName: "save-app-fonts"
                busy: root.screenState.saving
                iconName: "check"
                enabled: root.screenState.canSave
                text: root.screenState.saving ? "Enregistrement…" : "Enregistrer les polices"
            onClicked: root.screenState.save()
            }
            ZorvaneButton {
                variant: ZorvaneButton.Text
                enabled: !root.screenState.busy
                text: "Choisir Inter pour tous"
                onClicked: root.screenState.chooseInterForAll()
            }
            ZorvaneButton {
                objectName: "font-licences"
                variant: ZorvaneButton.Text
                text: "▤  Licences des polices"
                onClicked: root.licencesRequested()
            }
        }
        Label {
            text: "Prévisualisations"
            color: ZorvaneTheme.palette.textPrimary
            font.pixelSize: 22
            font.weight: Font.Bold
        }
        Flow {
            id: previews
            spacing: 12
            Layout.fillWidth: true
            readonly property real columnWidth: width >= 800 ? (width - 24) / 3 : width
            Repeater {
                model: root.screenState.audiences
                delegate: Column {
                    id: audienceColumn
                    required property var modelData
                    width: previews.columnWidth
                    spacing: 8
                    Repeater {
                        model: [true, false]
                        delegate: Rectangle {
                            id: card
                            required property bool modelData
                            objectName: "font-preview-" + audienceColumn.modelData.key + "-" + (modelData ? "dark" : "light")
                            readonly property ZorvaneSubtreeTheme theme: ZorvaneSubtreeTheme {
                                darkMode: card.modelData
                                audience: audienceColumn.modelData.key
                                audienceFontId: root.screenState.fonts[audienceColumn.modelData.key] || "inter"
                            }
                            width: audienceColumn.width
                            height: cardText.implicitHeight + 32
                            radius: 20
                            color: theme.palette.surface
                            Column {
                                id: cardText
                                x: 16
                                y: 16
                                width: card.width - 32
                                spacing: 4
                                Label {
                                    textFormat: Text.PlainText
                                    text: root.screenState.previewTitle(audienceColumn.modelData.key, card.modelData)
                                    font.family: card.theme.fontFamily
                                    font.pixelSize: 16
                                    font.weight: Font.DemiBold
                                    color: card.theme.palette.accent
                                }
                                Label {
                                    width: parent.width
                                    wrapMode: Text.WordWrap
                                    text: "Éléonore reçoit 1 234,56 USD."
                                    font.family: card.theme.fontFamily
                                    font.pixelSize: 14
                                    color: card.theme.palette.textPrimary
                                }
                                Label {
                                    text: "À bientôt chez Zorvane"
                                    font.family: card.theme.fontFamily
                                    font.pixelSize: 12
                                    color: card.theme.palette.textSecondary
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
