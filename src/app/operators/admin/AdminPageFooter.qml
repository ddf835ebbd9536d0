import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Admin

// The foot of a paged admin list: how many rows are shown (of the total
// when the service gave one) and, while the list goes on, "Charger la
// suite".
Item {
    id: root
    objectName: "admin-page-footer"
    property AdminPageController controller: null

    implicitHeight: row.implicitHeight + 8
    implicitWidth: row.implicitWidth

    RowLayout {
        id: row
        anchors.centerIn: parent
        spacing: 12
        Label {
            objectName: "admin-page-count"
            text: root.controller ? root.controller.countText : ""
            textFormat: Text.PlainText
            color: ZorvaneTheme.palette.textSecondary
            font.pixelSize: 13
        }
        ZorvaneButton {
            objectName: "admin-page-more"
            visible: root.controller !== null && root.controller.hasMore
            variant: ZorvaneButton.Outlined
            busy: root.controller !== null && root.controller.isLoadingMore
            enabled: root.controller !== null && !root.controller.isLoading && !root.controller.isLoadingMore
            iconName: "expand_more"
            text: busy ? "Chargement…" : "Charger la suite"
            onClicked: root.controller.loadMore()
        }
    }
}
