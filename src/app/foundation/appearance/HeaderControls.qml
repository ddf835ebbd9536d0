import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Appearance

// "Premier bloc du profil": the layout tiles, the photo's shape and, folded
// away at first, its position, the text alignment and the sizes.
ColumnLayout {
    id: root
    required property AppearanceEditorState editor
    readonly property appearanceValue appearance: editor.appearance
    spacing: 0

    Flow {
        id: tiles
        objectName: "appearance-layout-tiles"
        spacing: 6
        Layout.fillWidth: true
        readonly property real tileWidth: root.editor.layoutTileWidth(width, WidgetStyle.textScale)
        Repeater {
            model: root.editor.layoutEntries
            delegate: Rectangle {
                id: tile
                required property var modelData
                readonly property bool selected: modelData.word === root.appearance.layout
                objectName: "appearance-layout-" + modelData.word
                width: tiles.tileWidth
                height: tileColumn.implicitHeight + 16
                radius: 12
                color: selected ? ZorvaneTheme.palette.primaryContainer : ZorvaneTheme.palette.surfaceAlt
                border.width: 1
                border.color: selected ? ZorvaneTheme.palette.accent : ZorvaneTheme.palette.border
                Behavior on color { ColorAnimation { duration: 200 } }
                Column {
                    id: tileColumn
                    y: 8
                    x: 5
                    width: parent.width - 10
                    spacing: 6
                    HeaderLayoutDrawing {
                        anchors.horizontalCenter: parent.horizontalCenter
                        layout: tile.modelData.word
                        tint: tile.selected ? ZorvaneTheme.palette.accent : ZorvaneTheme.palette.textSecondary
                    }
                    Label {
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.WordWrap
                        textFormat: Text.PlainText
                        text: tile.modelData.label
                        font.pixelSize: 11
                        font.weight: Font.Bold
                        color: tile.selected ? ZorvaneTheme.palette.onPrimaryContainer : ZorvaneTheme.palette.textPrimary
                    }
                }
                ZorvaneTile {
                    anchors.fill: parent
                    radius: tile.radius
                    enabled: root.editor.enabled
                    text: tile.modelData.label
                    Accessible.role: Accessible.RadioButton
                    Accessible.checked: tile.selected
                    onClicked: root.editor.chooseLayout(tile.modelData.word)
                }
            }
        }
    }

    ChoiceRow {
        Layout.fillWidth: true
        Layout.topMargin: 12
        label: "Forme de la photo"
        value: root.appearance.imageShape
        interactive: root.editor.enabled
        entries: [
            { word: "circle", label: "Cercle" },
            { word: "square", label: "Carré" },
            { word: "hexagon", label: "Hexagone" }
        ]
        onChosen: (word) => root.editor.chooseShape(word)
    }

    AbstractButton {
        id: advancedToggle
        objectName: "appearance-header-advanced"
        Layout.topMargin: 5
        Layout.fillWidth: true
        checkable: true
        implicitHeight: 36
        text: "Position et dimensions"
        Accessible.role: Accessible.Button
        Accessible.name: text
        contentItem: Row {
            spacing: 6
            ZorvaneIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: advancedToggle.checked ? "expand_more" : "chevron_right"
                color: ZorvaneTheme.palette.textPrimary
                size: 20
            }
            Label {
                anchors.verticalCenter: parent.verticalCenter
                textFormat: Text.PlainText
                text: advancedToggle.text
                color: ZorvaneTheme.palette.textPrimary
                font.pixelSize: 14
                font.weight: Font.DemiBold
            }
        }
    }

    ColumnLayout {
        visible: advancedToggle.checked
        spacing: 0
        Layout.fillWidth: true
        readonly property var positions: [
            { word: "left", label: "Gauche" },
            { word: "center", label: "Centre" },
            { word: "right", label: "Droite" }
        ]
        ChoiceRow {
            Layout.fillWidth: true
            label: "Position de la photo"
            value: root.appearance.imagePosition
            interactive: root.editor.enabled
            entries: parent.positions
            onChosen: (word) => root.editor.chooseImagePosition(word)
        }
        ChoiceRow {
            Layout.fillWidth: true
            Layout.topMargin: 8
            label: "Alignement du texte"
            value: root.appearance.textPosition
            interactive: root.editor.enabled
            entries: parent.positions
            onChosen: (word) => root.editor.chooseTextPosition(word)
        }
        SizeSlider {
            Layout.fillWidth: true
            Layout.topMargin: 12
            objectName: "appearance-image-size"
            label: "Taille de la photo"
            from: 48
            to: 144
            current: root.appearance.imageSize
            interactive: root.editor.enabled
            onMovedTo: (size) => root.editor.setImageSize(size)
        }
        SizeSlider {
            Layout.fillWidth: true
            visible: root.editor.showBannerHeight
            objectName: "appearance-banner-height"
            label: "Hauteur du bandeau"
            from: 64
            to: 172
            current: root.appearance.bannerHeight
            interactive: root.editor.enabled
            onMovedTo: (size) => root.editor.setBannerHeight(size)
        }
    }
}
