import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// The catalogue's filter sheet: service, place (when places are known),
// status and sort; "Appliquer" hands the four values back.
Popup {
    id: root
    // Named by its title; takes the keyboard and gives it back once closed.
    readonly property ZorvanePopupAccess access: ZorvanePopupAccess { popup: root; name: "Filtrer les publications" }
    focus: true
    property var kindChoices: []
    property var placeChoices: []
    property var statusChoices: []
    property var sortChoices: []
    property string kind: ""
    property string place: ""
    property string status: ""
    property string sort: "recent"
    signal applied(string kind, string place, string status, string sort)

    modal: true
    dim: true
    padding: 20
    width: parent ? Math.min(parent.width, 560) : 400
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? parent.height - height : 0
    background: Rectangle { color: ZorvaneTheme.palette.surface; radius: 16 }

    function indexOf(choices, value) {
        for (let i = 0; i < choices.length; ++i)
            if (choices[i].value === value)
                return i
        return 0
    }

    contentItem: ColumnLayout {
        spacing: 12
        Rectangle {
            Layout.alignment: Qt.AlignHCenter
            width: 36; height: 4; radius: 2
            color: ZorvaneTheme.palette.border
        }
        Label {
            text: "Filtrer les publications"
            font.pixelSize: 18
            font.bold: true
            color: ZorvaneTheme.palette.textPrimary
        }
        Label {
            visible: root.kindChoices.length > 0
            text: "Service"
            color: ZorvaneTheme.palette.textSecondary
        }
        ZorvaneComboBox {
            objectName: "discover-filter-kind"
            visible: root.kindChoices.length > 0
            Layout.fillWidth: true
            model: root.kindChoices
            textRole: "label"
            valueRole: "value"
            currentIndex: root.indexOf(root.kindChoices, root.kind)
            onActivated: root.kind = currentValue
        }
        Label {
            visible: root.placeChoices.length > 0
            text: "Lieu"
            color: ZorvaneTheme.palette.textSecondary
        }
        ZorvaneComboBox {
            objectName: "discover-filter-place"
            visible: root.placeChoices.length > 0
            Layout.fillWidth: true
            model: root.placeChoices
            textRole: "label"
            valueRole: "value"
            currentIndex: root.indexOf(root.placeChoices, root.place)
            onActivated: root.place = currentValue
        }
        Label {
            visible: root.statusChoices.length > 0
            text: "Statut"
            color: ZorvaneTheme.palette.textSecondary
        }
        ZorvaneComboBox {
            objectName: "discover-filter-status"
            visible: root.statusChoices.length > 0
            Layout.fillWidth: true
            model: root.statusChoices
            textRole: "label"
            valueRole: "value"
            currentIndex: root.indexOf(root.statusChoices, root.status)
            onActivated: root.status = currentValue
        }
        Label {
            visible: root.sortChoices.length > 0
            text: "Trier par"
            color: ZorvaneTheme.palette.textSecondary
        }
        ZorvaneComboBox {
            objectName: "discover-filter-sort"
            visible: root.sortChoices.length > 0
            Layout.fillWidth: true
            model: root.sortChoices
            textRole: "label"
            valueRole: "value"
            currentIndex: root.indexOf(root.sortChoices, root.sort)
            onActivated: root.sort = currentValue
        }
        ZorvaneButton {
            objectName: "discover-filters-apply"
            variant: ZorvaneButton.Filled
            text: "Appliquer"
            Layout.fillWidth: true
            onClicked: {
                root.applied(root.kind, root.place, root.status, root.sort)
                root.close()
            }
        }
    }
}
