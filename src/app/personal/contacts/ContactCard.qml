import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// One contact: its kind, name, phone or e-mail, chips and the favourite and
// delete buttons. A tap elsewhere on the card opens the contact's actions.
ZorvaneItemDelegate {
    id: root
    property var card: ({})
    signal favoriteRequested()
    signal deleteRequested()

    readonly property color tint: ZorvaneTheme.color(card.colorRole || "primary")

    padding: 12
    Accessible.name: card.title || ""
    background: Rectangle {
        radius: 18
        color: ZorvaneTheme.palette.card
        border.color: ZorvaneTheme.palette.border
    }

    contentItem: RowLayout {
        spacing: 12
        Rectangle {
            implicitWidth: 48
            implicitHeight: 48
            radius: 14
            color: Qt.rgba(root.tint.r, root.tint.g, root.tint.b, 0.10)
            ZorvaneIcon { anchors.centerIn: parent; name: root.card.icon || "person"; size: 23; color: root.tint }
        }
        ColumnLayout {
            spacing: 4
            Layout.fillWidth: true
            Item {
                implicitHeight: titleLabel.implicitHeight
                Layout.fillWidth: true
                Label {
                    id: titleLabel
                    objectName: "contact-card-title"
                    width: Math.min(implicitWidth, parent.width - (star.visible ? 22 : 0))
                    text: root.card.title || ""
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font: ZorvaneTheme.text.subtitle.font
                    color: ZorvaneTheme.palette.textPrimary
                }
                ZorvaneIcon {
                    id: star
                    visible: root.card.favorite === true
                    x: titleLabel.width + 6
                    anchors.verticalCenter: titleLabel.verticalCenter
                    name: "star"
                    size: 16
                    color: ZorvaneTheme.palette.warning
                }
            }
            Label {
                text: root.card.subtitle || ""
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font: ZorvaneTheme.text.bodySmall.font
                color: ZorvaneTheme.palette.textSecondary
                Layout.fillWidth: true
            }
            Flow {
                spacing: 6
                Layout.fillWidth: true
                ContactChip { text: root.card.typeLabel || ""; tint: root.tint }
                ContactChip { visible: root.card.wallet === true; text: "ZORVANE"; tint: ZorvaneTheme.palette.success }
                ContactChip { text: root.card.lastTransfer || ""; tint: ZorvaneTheme.palette.secondary400 }
            }
        }
        ContactIconAction {
            objectName: "contact-favorite"
            iconName: root.card.favorite === true ? "star" : "star_border"
            tint: ZorvaneTheme.palette.warning
            tooltip: "Favori"
            // Every card has one: it says whose it is, and whether it is on.
            Accessible.name: "Favori " + (root.card.title || "")
            Accessible.checkable: true
            Accessible.checked: root.card.favorite === true
            onClicked: root.favoriteRequested()
        }
        ContactIconAction {
            objectName: "contact-delete"
            iconName: "delete_outline"
            tint: ZorvaneTheme.palette.danger
            tooltip: "Supprimer"
            Accessible.name: "Supprimer " + (root.card.title || "")
            onClicked: root.deleteRequested()
        }
    }
}
