import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// The bottom navigation dock: every destination when they fit, else four
// and "Plus", which opens a sheet with the others.
Rectangle {
    id: root
    objectName: "anchored-navigation-dock"
    // Each item: { label, icon }.
    property var items: []
    property int selectedIndex: 0
    property int maxVisible: 5
    signal selected(int index)

    AnchoredNavigationBarState {
        id: barState
        itemCount: root.items.length
        selectedIndex: root.selectedIndex
        maxVisible: root.maxVisible
        width: root.width
        textScale: WidgetStyle.textScale
        labelFontFamily: ZorvaneTheme.fontFamily
    }

    function pickSlot(slot) {
        const index = barState.indexForSlot(slot)
        if (index === -1)
            moreSheet.open()
        else if (index >= 0)
            root.selected(index)
    }

    visible: items.length > 0
    implicitHeight: items.length > 0 ? 68 : 0
    color: ZorvaneTheme.palette.surface
    Rectangle { width: parent.width; height: 1; color: ZorvaneTheme.palette.border }

    Row {
        anchors.fill: parent
        Repeater {
            model: barState.slotCount
            delegate: AbstractButton {
                id: slot
                required property int index
                readonly property bool isMore: barState.overflow && index === 4
                readonly property bool isSelected: barState.selectedSlot === index
                readonly property string fullLabel: isMore ? "Plus" : root.items[index].label
                objectName: isMore ? "anchored-navigation-more" : "anchored-navigation-slot-" + index
                width: barState.slotWidth
                height: root.height
                ZorvaneToolTip {
                    visible: parent.hovered
                    text: slot.isMore ? "Autres espaces" : slot.fullLabel
                }
                Accessible.name: fullLabel
                Accessible.role: Accessible.PageTab
                Accessible.selected: isSelected
                Keys.onPressed: (event) => ButtonKeys.pressAsSpace(slot, event, true)
                Keys.onReleased: (event) => ButtonKeys.pressAsSpace(slot, event, false)
                onClicked: root.pickSlot(index)
                // Inside the slot: the bar sits at the window's edge.
                ZorvaneFocusRing { control: slot; anchors.margins: 3 }
                contentItem: Column {
                    spacing: 2
                    topPadding: 8
                    Rectangle {
                        width: 52
                        height: 28
                        radius: 14
                        anchors.horizontalCenter: parent.horizontalCenter
                        color: slot.isSelected ? WidgetStyle.tint(ZorvaneTheme.palette.primary, 0.22, ZorvaneTheme.palette.surface) : "transparent"
                        ZorvaneIcon {
                            anchors.centerIn: parent
                            name: slot.isMore ? "more_horiz" : root.items[slot.index].icon
                            color: slot.isSelected ? ZorvaneTheme.palette.primary : ZorvaneTheme.palette.icon
                        }
                    }
                    Label {
                        width: slot.width - 4
                        anchors.horizontalCenter: parent.horizontalCenter
                        horizontalAlignment: Text.AlignHCenter
                        textFormat: Text.PlainText
                        text: slot.isMore ? "Plus" : (barState.slotWidth, barState.displayLabel(slot.fullLabel))
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        font.pixelSize: 12
                        font.weight: slot.isSelected ? Font.Bold : Font.Medium
                        color: slot.isSelected ? ZorvaneTheme.palette.primary : ZorvaneTheme.palette.textSecondary
                    }
                }
            }
        }
    }

    BottomSheet {
        id: moreSheet
        objectName: "anchored-navigation-more-sheet"
        parent: root.Overlay.overlay
        heading: "Autres espaces"
        property int chosen: -1
        onAboutToShow: chosen = -1
        onClosed: if (chosen >= 0) root.selected(chosen)
        Repeater {
            model: barState.moreIndices
            delegate: SheetEntry {
                required property int modelData
                objectName: "anchored-navigation-more-entry-" + modelData
                text: root.items[modelData].label
                iconName: root.items[modelData].icon
                selectedEntry: modelData === root.selectedIndex
                trailing: selectedEntry ? "check" : "chevron_right"
                onClicked: {
                    moreSheet.chosen = modelData
                    moreSheet.close()
                }
            }
        }
    }
}
