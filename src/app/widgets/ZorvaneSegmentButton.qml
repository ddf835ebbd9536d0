import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// One choice of a row of exclusive choices (USD or CDF, Local or National):
// filled in the brand tone while `selected`; a screen reader is told it is
// checkable, and checked when it is the choice made. Return, Enter and
// Space choose it.
Button {
    id: tab
    // Whether it is the choice made.
    property bool selected: false
    property string iconName: ""
    property string caption: ""
    flat: true
    Layout.fillWidth: true
    Layout.preferredHeight: caption.length > 0 ? 52 : 44
    ZorvaneCheckedState { control: tab; checked: tab.selected }
    Accessible.name: caption.length > 0 ? text + ", " + caption : text
    Keys.onPressed: (event) => ButtonKeys.pressAsSpace(tab, event, true)
    Keys.onReleased: (event) => ButtonKeys.pressAsSpace(tab, event, false)
    background: Rectangle {
        radius: 12
        color: tab.selected ? ZorvaneTheme.palette.primary : "transparent"
        Behavior on color { ColorAnimation { duration: 180 } }
        ZorvaneFocusRing {
            control: tab
            radius: 15
        }
    }
    contentItem: RowLayout {
        spacing: 6
        Item { Layout.fillWidth: true }
        ZorvaneIcon {
            visible: tab.iconName.length > 0
            name: tab.iconName
            color: tab.selected ? "white" : ZorvaneTheme.palette.textSecondary
        }
        ColumnLayout {
            spacing: 0
            Label {
                textFormat: Text.PlainText
                text: tab.text
                font.bold: true
                color: tab.selected ? "white" : ZorvaneTheme.palette.textSecondary
            }
            Label {
                visible: tab.caption.length > 0
                textFormat: Text.PlainText
                text: tab.caption
                font.pixelSize: 11
                color: tab.selected ? "white" : ZorvaneTheme.palette.textSecondary
            }
        }
        Item { Layout.fillWidth: true }
    }
}
