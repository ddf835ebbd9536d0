import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// A one-line search field with clear and search buttons. Submitting is
// refused while disabled, and while a search runs unless asked for.
TextField {
    id: root
    property bool searching: false
    property bool submitWhileSearching: false
    property string searchTooltip: "Rechercher"
    property string clearTooltip: "Effacer la recherche"
    property int limit: 0
    signal searchRequested()
    signal edited(string text)
    signal clearRequested()

    readonly property bool canSubmit: FlowRules.canSubmitSearch(enabled, searching, submitWhileSearching)

    maximumLength: limit > 0 ? limit : 32767
    inputMethodHints: Qt.ImhNoPredictiveText
    // Qt reads a placeholder as the description only: it names the field.
    Accessible.name: placeholderText.length > 0 ? placeholderText : searchTooltip
    rightPadding: buttons.width + 8
    onTextEdited: edited(text)
    onAccepted: if (canSubmit) searchRequested()

    Row {
        id: buttons
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        ZorvaneToolButton {
            objectName: "zorvane-search-clear"
            visible: root.text.length > 0
            enabled: root.canSubmit
            contentItem: ZorvaneIcon { name: "clear"; size: 16 }
            ZorvaneToolTip {
                visible: parent.hovered
                text: root.clearTooltip
            }
            Accessible.name: root.clearTooltip
            onClicked: {
                if (!root.canSubmit)
                    return
                root.clear()
                root.clearRequested()
            }
        }
        ZorvaneToolButton {
            objectName: "zorvane-search-submit"
            enabled: root.canSubmit
            ZorvaneToolTip {
                visible: parent.hovered
                text: root.searchTooltip
            }
            Accessible.name: root.searchTooltip
            contentItem: Item {
                implicitWidth: 24
                implicitHeight: 24
                BusyIndicator {
                    anchors.centerIn: parent
                    width: 20
                    height: 20
                    running: root.searching
                    visible: root.searching
                    Accessible.name: "Recherche en cours"
                }
                ZorvaneIcon { anchors.centerIn: parent; name: "search"; visible: !root.searching; size: 18 }
            }
            onClicked: if (root.canSubmit) root.searchRequested()
        }
    }
}
