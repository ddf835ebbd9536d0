import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Appearance

// A colour by its hexadecimal code or by hue, saturation and brightness.
// "Appliquer" gives the code, "Couleur du thème" asks for the theme's
// colour again, "Annuler" (or closing) changes nothing.
Dialog {
    id: root
    // Named by its title; takes the keyboard and gives it back once closed.
    readonly property ZorvanePopupAccess access: ZorvanePopupAccess { popup: root; name: root.title }
    focus: true
    // The style follows the application's theme (popups and pages alike).
    Material.theme: ZorvaneTheme.dark ? Material.Dark : Material.Light
    Material.accent: ZorvaneTheme.accent
    Material.primary: ZorvaneTheme.primary
    objectName: "appearance-color-dialog"
    property bool canReset: false
    readonly property ColorPickerState pickerState: ColorPickerState {}
    signal applied(string hex)
    signal resetRequested()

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
    width: Math.min(parent ? parent.width - 32 : 360, 368)
    padding: 20

    contentItem: ColumnLayout {
        spacing: 10
        Rectangle {
            objectName: "appearance-color-swatch"
            Layout.fillWidth: true
            implicitHeight: 34
            radius: 8
            color: root.pickerState.swatch
            border.width: 1
            border.color: ZorvaneTheme.palette.border
        }
        ZorvaneTextField {
            id: hexField
            objectName: "appearance-color-hex"
            Layout.fillWidth: true
            placeholderText: "Code hexadécimal"
            text: root.pickerState.hexText
            onTextEdited: {
                root.pickerState.hexText = text
                if (text !== root.pickerState.hexText)
                    text = root.pickerState.hexText
            }
        }
        Label {
            objectName: "appearance-color-error"
            visible: !root.pickerState.valid
            textFormat: Text.PlainText
            text: root.pickerState.errorText
            color: ZorvaneTheme.palette.danger
            font.pixelSize: 12
        }
        Repeater {
            model: [
                { label: "Teinte", to: 360, key: "hue" },
                { label: "Saturation", to: 1, key: "saturation" },
                { label: "Luminosité", to: 1, key: "value" }
            ]
            delegate: ColumnLayout {
                id: sliderRow
                required property var modelData
                spacing: 0
                Layout.fillWidth: true
                Label { textFormat: Text.PlainText; text: sliderRow.modelData.label; color: ZorvaneTheme.palette.textSecondary; font.pixelSize: 12 }
                Slider {
                    id: slider
                    Layout.fillWidth: true
                    from: 0
                    to: sliderRow.modelData.to
                    value: root.pickerState[sliderRow.modelData.key]
                    Accessible.name: root.pickerState.sliderSpeech(sliderRow.modelData.label, slider.value)
                    onMoved: {
                        if (sliderRow.modelData.key === "hue")
                            root.pickerState.setHue(value)
                        else if (sliderRow.modelData.key === "saturation")
                            root.pickerState.setSaturation(value)
                        else
                            root.pickerState.setValue(value)
                    }
                }
            }
        }
        Flow {
            spacing: 3
            Layout.fillWidth: true
            Repeater {
                model: root.pickerState.quickColors
                delegate: ZorvaneToolButton {
                    id: quick
                    required property string modelData
                    ZorvaneToolTip {
                        visible: parent.hovered
                        text: quick.modelData
                    }
                    Accessible.name: quick.modelData
                    contentItem: Item {
                        implicitWidth: 16
                        implicitHeight: 16
                        ColorDot { anchors.centerIn: parent; fill: quick.modelData }
                    }
                    onClicked: root.pickerState.pick(quick.modelData)
                }
            }
        }
    }

    footer: ZorvaneDialogButtonBox {
        background: null
        ZorvaneButton {
            variant: ZorvaneButton.Text
            visible: root.canReset
            text: "Couleur du thème"
            DialogButtonBox.buttonRole: DialogButtonBox.ResetRole
            onClicked: { root.close(); root.resetRequested() }
        }
        ZorvaneButton {
            variant: ZorvaneButton.Text
            text: "Annuler"
            DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
            onClicked: root.close()
        }
        ZorvaneButton {
            objectName: "appearance-color-apply"
            text: "Appliquer"
            enabled: root.pickerState.valid
            DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
            onClicked: { const hex = root.pickerState.appliedHex(); root.close(); root.applied(hex) }
        }
    }
}
