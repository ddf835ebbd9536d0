import QtQuick
import QtQuick.Controls
import Zorvane.Theme
import Zorvane.Widgets

// A drop-down list of the cash pages over a model of maps (`textRole`,
// `valueRole`, and "ready": false for an entry that cannot be chosen);
// `placeholder` shows while nothing is chosen.
ComboBox {
    id: root
    property string placeholder: ""
    textRole: "text"
    valueRole: "value"
    displayText: currentIndex < 0 ? placeholder : currentText
    leftPadding: 12
    rightPadding: 36
    implicitHeight: 44
    background: Rectangle {
        radius: 12
        color: ZorvaneTheme.palette.surface
        border.color: root.activeFocus ? ZorvaneTheme.palette.primary : ZorvaneTheme.palette.border
        opacity: root.enabled ? 1 : 0.6
    }
    contentItem: Label {
        text: root.displayText
        color: root.currentIndex < 0 ? ZorvaneTheme.palette.textSecondary : ZorvaneTheme.palette.textPrimary
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
    indicator: ZorvaneIcon {
        x: root.width - width - 12
        y: (root.height - height) / 2
        name: "unfold_more"
        size: 16
        color: ZorvaneTheme.palette.textSecondary
    }
    delegate: ItemDelegate {
        id: entry
        required property var modelData
        required property int index
        width: ListView.view ? ListView.view.width : root.width
        enabled: entry.modelData.ready !== false
        highlighted: root.highlightedIndex === index
        contentItem: Label {
            text: entry.modelData[root.textRole]
            color: entry.enabled ? ZorvaneTheme.palette.textPrimary : ZorvaneTheme.palette.textSecondary
            elide: Text.ElideRight
        }
        background: Rectangle {
            color: entry.highlighted ? ZorvaneTheme.palette.surfaceAlt : ZorvaneTheme.palette.surface
        }
    }
    popup.background: Rectangle {
        radius: 8
        color: ZorvaneTheme.palette.surface
        border.color: ZorvaneTheme.palette.border
    }
}
