import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Appearance

// The one editor of an appearance, controlled by its host: it shows
// `appearance` and hands out every edit as a whole new appearance through
// `edited`; the host stores it and gives it back.
Item {
    id: root
    objectName: "appearance-editor"
    property appearanceValue appearance
    property string audienceFontId: "inter"
    property bool showThemeControls: true
    property bool allowGlass: true
    property bool editorEnabled: true
    // False when the host's own scrolling carries the editor.
    property bool bounded: true
    // The profile shown, loaded once by the page that holds the editor.
    property AppearancePreviewState profile: null
    signal edited(appearanceValue appearance)

    readonly property AppearanceEditorState editorState: AppearanceEditorState {
        appearance: root.appearance
        audienceFontId: root.audienceFontId
        showThemeControls: root.showThemeControls
        allowGlass: root.allowGlass
        enabled: root.editorEnabled
        themeDark: ZorvaneTheme.dark
        onEdited: (value) => root.edited(value)
    }
    readonly property string layoutMode: editorState.layoutFor(width, bounded ? height : -1, WidgetStyle.textScale)
    readonly property real previewLimit: editorState.previewHeightLimit(width, bounded ? height : -1, WidgetStyle.textScale)

    implicitHeight: layoutMode === "column" ? stacked.implicitHeight : 0

    Component {
        id: previewPanel
        LivePreviewPanel {
            editor: root.editorState
            profile: root.profile
            maxPreviewHeight: root.previewLimit
        }
    }

    Component {
        id: controls
        ColumnLayout {
            spacing: 12
            EditorPanel {
                title: "Premier bloc du profil"
                icon: "badge"
                Layout.fillWidth: true
                HeaderControls { editor: root.editorState; Layout.fillWidth: true }
            }
            EditorPanel {
                visible: root.showThemeControls
                title: "Thème et couleurs"
                icon: "palette"
                Layout.fillWidth: true
                AppearanceThemePresetPicker { editor: root.editorState; Layout.fillWidth: true }
                AppearanceColorControls { editor: root.editorState; Layout.fillWidth: true; Layout.topMargin: 16 }
            }
            EditorPanel {
                title: "Police et arrière-plan"
                icon: "tune"
                Layout.fillWidth: true
                Label { text: "Police"; color: ZorvaneTheme.palette.textSecondary; font.pixelSize: 12 }
                ZorvaneComboBox {
                    id: fontCombo
                    objectName: "appearance-font"
                    Layout.fillWidth: true
                    enabled: root.editorState.enabled
                    model: root.editorState.fontEntries
                    textRole: "label"
                    valueRole: "id"
                    currentIndex: root.editorState.fontIndex
                    popup.height: Math.min(360, popup.contentItem.implicitHeight + 16)
                    delegate: ZorvaneItemDelegate {
                        id: fontEntry
                        required property var modelData
                        required property int index
                        width: fontCombo.width
                        highlighted: fontCombo.highlightedIndex === fontEntry.index
                        contentItem: Label {
                            textFormat: Text.PlainText
                            text: fontEntry.modelData.label
                            // Each face is registered when its entry is first shown.
                            font.family: ZorvaneTheme.faceFamily(fontEntry.modelData.faceId)
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            color: ZorvaneTheme.palette.textPrimary
                        }
                    }
                    onActivated: (index) => {
                        root.editorState.chooseFont(root.editorState.fontEntries[index].id)
                        currentIndex = Qt.binding(() => root.editorState.fontIndex)
                    }
                }
                Label {
                    text: "Motif d’arrière-plan"
                    color: ZorvaneTheme.palette.textSecondary
                    font.pixelSize: 12
                    Layout.topMargin: 12
                }
                ZorvaneComboBox {
                    id: graphicCombo
                    objectName: "appearance-graphic"
                    Layout.fillWidth: true
                    enabled: root.editorState.enabled
                    model: root.editorState.graphicEntries
                    textRole: "label"
                    valueRole: "word"
                    currentIndex: root.editorState.graphicIndex
                    onActivated: (index) => {
                        root.editorState.chooseGraphic(root.editorState.graphicEntries[index].word)
                        currentIndex = Qt.binding(() => root.editorState.graphicIndex)
                    }
                }
                SwitchDelegate {
                    objectName: "appearance-glass"
                    Layout.fillWidth: true
                    Layout.topMargin: 6
                    enabled: root.editorState.glassEnabled
                    checked: root.editorState.shown.glass
                    text: "Effet verre dépoli"
                    contentItem: ColumnLayout {
                        spacing: 0
                        Label { text: "Effet verre dépoli"; color: ZorvaneTheme.palette.textPrimary }
                        Label { text: "Réservé aux comptes Diamant"; color: ZorvaneTheme.palette.textSecondary; font.pixelSize: 12 }
                    }
                    onToggled: {
                        root.editorState.setGlass(checked)
                        checked = Qt.binding(() => root.editorState.shown.glass)
                    }
                }
            }
        }
    }

    // Unbounded, or bounded but neither wide nor roomy: one column.
    Flickable {
        id: single
        objectName: root.layoutMode === "scrollColumn" ? "appearance-editor-controls" : "appearance-editor-column"
        visible: root.layoutMode === "column" || root.layoutMode === "scrollColumn"
        anchors.fill: parent
        interactive: root.layoutMode === "scrollColumn"
        clip: true
        contentWidth: width
        contentHeight: stacked.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}
        ColumnLayout {
            id: stacked
            width: single.width
            spacing: 12
            Loader { active: single.visible; sourceComponent: previewPanel; Layout.fillWidth: true }
            Loader { active: single.visible; sourceComponent: controls; Layout.fillWidth: true }
        }
    }

    // Wide: preview and controls side by side, each scrolling.
    RowLayout {
        visible: root.layoutMode === "sideBySide"
        anchors.fill: parent
        spacing: 18
        Flickable {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredWidth: 1
            clip: true
            contentWidth: width
            contentHeight: leftLoader.implicitHeight
            boundsBehavior: Flickable.StopAtBounds
            Loader { id: leftLoader; width: parent.width; active: root.layoutMode === "sideBySide"; sourceComponent: previewPanel }
        }
        Flickable {
            objectName: "appearance-editor-controls"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredWidth: 1
            clip: true
            contentWidth: width
            contentHeight: rightLoader.implicitHeight
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}
            Loader { id: rightLoader; width: parent.width; active: root.layoutMode === "sideBySide"; sourceComponent: controls }
        }
    }

    // Roomy and narrow: the preview stays in view, the controls scroll.
    ColumnLayout {
        visible: root.layoutMode === "pinnedPreview"
        anchors.fill: parent
        spacing: 12
        Loader { active: root.layoutMode === "pinnedPreview"; sourceComponent: previewPanel; Layout.fillWidth: true }
        Flickable {
            objectName: "appearance-editor-controls"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            contentWidth: width
            contentHeight: pinnedLoader.implicitHeight
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}
            Loader { id: pinnedLoader; width: parent.width; active: root.layoutMode === "pinnedPreview"; sourceComponent: controls }
        }
    }
}
