import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Appearance

// "Règle de couleur": the rule's name, its days or dates, its theme and
// colours, with a preview of the rule in either mode.
Dialog {
    id: root
    // Named by its title; takes the keyboard and gives it back once closed.
    readonly property ZorvanePopupAccess access: ZorvanePopupAccess { popup: root; name: root.title }
    focus: true
    // The style follows the application's theme (popups and pages alike).
    Material.theme: ZorvaneTheme.dark ? Material.Dark : Material.Light
    Material.accent: ZorvaneTheme.accent
    Material.primary: ZorvaneTheme.primary
    objectName: "schedule-rule-dialog"
    required property ScheduleRuleDialogState dialogState
    // The profile shown, loaded once by the page that holds the editor.
    property AppearancePreviewState profile: null
    readonly property AppearanceEditorState pieces: AppearanceEditorState {
        appearance: root.dialogState.draft
        audienceFontId: "inter"
        themeDark: ZorvaneTheme.dark
        onEdited: (value) => root.dialogState.setDraft(value)
    }

    title: "Règle de couleur"
    modal: true
    background: Rectangle {
        radius: 20
        color: ZorvaneTheme.palette.surface
        border.width: 1
        border.color: ZorvaneTheme.palette.border
    }
    header: Label {
        textFormat: Text.PlainText
        text: root.title
        padding: 20
        bottomPadding: 4
        color: ZorvaneTheme.palette.textPrimary
        font.pixelSize: 18
        font.weight: Font.Bold
        elide: Text.ElideRight
    }
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(parent ? parent.width - 32 : 560, 560)
    height: Math.min(parent ? parent.height - 32 : 720, 720)
    closePolicy: Popup.CloseOnEscape
    // The page's state opens and closes the dialog.
    Connections {
        target: root.dialogState
        function onOpenChanged() {
            if (root.dialogState.open)
                root.open()
            else
                root.close()
        }
    }
    onClosed: if (dialogState.open) dialogState.cancel()

    contentItem: Flickable {
        clip: true
        contentWidth: width
        contentHeight: body.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}
        ColumnLayout {
            id: body
            width: parent.width
            spacing: 10
            ZorvaneTextField {
                objectName: "schedule-rule-name"
                Layout.fillWidth: true
                placeholderText: "Nom de la règle (facultatif)"
                maximumLength: 64
                text: root.dialogState.name
                onTextEdited: root.dialogState.name = text
            }
            Row {
                spacing: 6
                ChoiceChip {
                    text: "Jours récurrents"
                    selected: !root.dialogState.event
                    onClicked: root.dialogState.event = false
                }
                ChoiceChip {
                    objectName: "schedule-rule-event"
                    text: "Événement"
                    selected: root.dialogState.event
                    onClicked: root.dialogState.event = true
                }
            }
            ZorvaneButton {
                objectName: "schedule-rule-dates"
                variant: ZorvaneButton.Outlined
                visible: root.dialogState.event
                iconName: "date_range"
                text: root.dialogState.datesText
                onClicked: {
                    rangePicker.pickerState.firstSelectable = root.dialogState.firstSelectableText
                    rangePicker.pickerState.lastSelectable = root.dialogState.lastSelectableText
                    rangePicker.pickerState.beginTexts(root.dialogState.startText, root.dialogState.endText)
                    rangePicker.open()
                }
            }
            Flow {
                visible: !root.dialogState.event
                spacing: 6
                Layout.fillWidth: true
                Repeater {
                    model: root.dialogState.weekdayEntries
                    delegate: ChoiceChip {
                        required property var modelData
                        objectName: "schedule-weekday-" + modelData.day
                        text: modelData.label
                        selected: modelData.selected
                        onClicked: root.dialogState.toggleWeekday(modelData.day)
                    }
                }
            }
            AppearanceThemePresetPicker { editor: root.pieces; Layout.fillWidth: true }
            Row {
                spacing: 6
                ChoiceChip {
                    text: "Clair"
                    selected: !root.pieces.previewDark
                    onClicked: root.pieces.showPreviewMode(false)
                }
                ChoiceChip {
                    text: "Sombre"
                    selected: root.pieces.previewDark
                    onClicked: root.pieces.showPreviewMode(true)
                }
            }
            AppearanceColorControls { editor: root.pieces; Layout.fillWidth: true }
            AppearancePreview {
                Layout.fillWidth: true
                appearance: root.pieces.shown
                dark: root.pieces.previewDark
                audienceFontId: "inter"
                profile: root.profile
            }
            Label {
                visible: text.length > 0
                textFormat: Text.PlainText
                text: root.dialogState.errorText
                color: ZorvaneTheme.palette.danger
                wrapMode: Text.WordWrap
                Layout.fillWidth: true
            }
        }
    }

    footer: ZorvaneDialogButtonBox {
        background: null
        ZorvaneButton {
            variant: ZorvaneButton.Text
            text: "Annuler"
            DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
        }
        ZorvaneButton {
            objectName: "schedule-rule-keep"
            text: "Garder la règle"
            enabled: root.dialogState.canKeep
            // Kept by the page's state, which closes the dialog.
            onClicked: root.dialogState.keep()
        }
    }
    DateRangePicker {
        id: rangePicker
        onChosen: (start, end) => root.dialogState.setDateTexts(start, end)
    }
}
