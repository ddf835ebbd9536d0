import QtQuick
import QtQuick.Controls
import Zorvane.Theme
import Zorvane.Widgets

// Back: pops when there is history, else goes to the fallback of its location.
ZorvaneToolButton {
    id: root
    objectName: "header-back-button"
    // Around every page: the keys handed back land past it.
    readonly property bool keysPassOver: true
    property string location: WidgetNavigator.location
    // Where back leads, said by its tooltip.
    property string label: "Retour"

    contentItem: ZorvaneIcon { name: "arrow_back"; color: ZorvaneTheme.palette.textPrimary }
    ZorvaneToolTip {
        // Held back from the press on, and gone with its page.
        visible: root.hovered && root.visible && !root.tipHeld
        text: root.label
    }
    Accessible.name: root.label
    onClicked: WidgetNavigator.back(FlowRules.fallbackRoute(root.location))
}
