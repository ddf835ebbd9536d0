import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// The compact action of a structure tile (agency or cash point): "Tableau"
// when the structure may serve customers, else "Finaliser". 112 pixels wide,
// at least 40 high, white heavy text of size 12 on one line. `canOperate`
// chooses the label; `clicked` is the tile's open action.
ZorvaneButton {
    id: root
    property bool canOperate: false

    implicitWidth: 112
    Layout.preferredWidth: 112
    Layout.minimumHeight: 40
    text: canOperate ? "Tableau" : "Finaliser"
    iconName: canOperate ? "dashboard" : "checklist"
    leftPadding: 8
    rightPadding: 8
    font.pixelSize: 12
    font.weight: Font.Black
    ToolTip.visible: hovered
    ToolTip.text: canOperate ? "Ouvrir le tableau de bord" : "Finaliser cette structure"
}
