import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Appearance

// "Aperçu en direct": the preview with its two mode buttons. With a height
// limit the preview keeps the full width and shrinks uniformly to fit.
Rectangle {
    id: root
    required property AppearanceEditorState editor
    // The profile shown, loaded once by the page that holds the editor.
    property AppearancePreviewState profile: null
    // 0: no limit.
    property real maxPreviewHeight: 0

    radius: 22
    border.width: 1
    border.color: ZorvaneTheme.palette.border
    gradient: Gradient {
        orientation: Gradient.Horizontal
        GradientStop { position: 0; color: ZorvaneTheme.palette.surface }
        GradientStop { position: 1; color: Qt.tint(ZorvaneTheme.palette.surface, Qt.rgba(ZorvaneTheme.palette.primary.r, ZorvaneTheme.palette.primary.g, ZorvaneTheme.palette.primary.b, 0.09)) }
    }
    implicitHeight: header.implicitHeight + 7 + 5 + previewBox.height + 12

    RowLayout {
        id: header
        x: 12
        y: 7
        width: root.width - 24
        spacing: 0
        ZorvaneIcon { name: "visibility"; size: 18; color: ZorvaneTheme.palette.accent }
        Label {
            text: "Aperçu en direct"
            color: ZorvaneTheme.palette.textPrimary
            font.pixelSize: 16
            font.weight: Font.DemiBold
            Layout.leftMargin: 7
            Layout.fillWidth: true
        }
        Repeater {
            model: [ { dark: true, tip: "Sombre", icon: "dark_mode" }, { dark: false, tip: "Clair", icon: "light_mode" } ]
            delegate: ZorvaneToolButton {
                id: modeButton
                required property var modelData
                readonly property bool selected: root.editor.previewDark === modeButton.modelData.dark
                objectName: "preview-mode-" + (modelData.dark ? "dark" : "light")
                checkable: true
                checked: selected
                ZorvaneToolTip {
                    visible: parent.hovered
                    text: modelData.tip
                }
                Accessible.name: modelData.tip
                background: Rectangle {
                    radius: 18
                    color: modeButton.selected ? ZorvaneTheme.palette.primaryContainer : "transparent"
                }
                contentItem: ZorvaneIcon {
                    name: modeButton.modelData.icon
                    size: 18
                    color: modeButton.selected ? ZorvaneTheme.palette.accent : ZorvaneTheme.palette.textSecondary
                }
                onClicked: {
                    root.editor.showPreviewMode(modeButton.modelData.dark)
                    checked = Qt.binding(() => selected)
                }
            }
        }
    }

    Item {
        id: previewBox
        x: 12
        y: header.y + header.implicitHeight + 5
        width: root.width - 24
        readonly property real naturalHeight: preview.implicitHeight
        readonly property real factor: root.maxPreviewHeight > 0 && naturalHeight > root.maxPreviewHeight
                                       ? root.maxPreviewHeight / naturalHeight : 1
        height: naturalHeight * factor
        AppearancePreview {
            id: preview
            width: previewBox.width
            height: implicitHeight
            transformOrigin: Item.Top
            scale: previewBox.factor
            appearance: root.editor.shown
            dark: root.editor.previewDark
            audienceFontId: root.editor.audienceFontId
            profile: root.profile
        }
    }
}
