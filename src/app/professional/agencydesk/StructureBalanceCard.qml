import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// The balance of a structure dashboard on the balance-card gradient: the
// title and the currency pill, the balance, the "Compte" and "En attente"
// details and a scrolling row of actions. `actions` lists {key, label,
// icon}; a tap gives its key through `actionTapped`.
Rectangle {
    id: root
    property string title: "Solde agence internationale"
    property string currency: "USD"
    property string balanceText: ""
    property string accountText: ""
    property string pendingText: ""
    property var actions: []
    signal actionTapped(string key)

    radius: 24
    implicitHeight: column.implicitHeight + 40
    gradient: Gradient {
        orientation: Gradient.Horizontal
        GradientStop { position: 0; color: "#5B21B6" }
        GradientStop { position: 1; color: "#8B5CF6" }
    }
    opacity: 0
    transform: Translate { id: slide; y: root.height / 10 }
    Component.onCompleted: entrance.start()
    ParallelAnimation {
        id: entrance
        NumberAnimation { target: root; property: "opacity"; to: 1; duration: 400; easing.type: Easing.OutCubic }
        NumberAnimation { target: slide; property: "y"; to: 0; duration: 400; easing.type: Easing.OutCubic }
    }

    component Detail: ColumnLayout {
        property string label: ""
        property string value: ""
        spacing: 2
        Layout.fillWidth: true
        Label { text: parent.label; textFormat: Text.PlainText; color: Qt.rgba(1, 1, 1, 0.6) }
        Label { text: parent.value; textFormat: Text.PlainText; color: "white"; font.bold: true }
    }

    ColumnLayout {
        id: column
        x: 20
        y: 20
        width: parent.width - 40
        spacing: 12
        RowLayout {
            Layout.fillWidth: true
            Label {
                text: root.title
                textFormat: Text.PlainText
                color: Qt.rgba(1, 1, 1, 0.8)
                elide: Text.ElideRight
                Layout.fillWidth: true
            }
            Rectangle {
                radius: 10
                color: Qt.rgba(1, 1, 1, 0.18)
                implicitWidth: code.implicitWidth + 16
                implicitHeight: code.implicitHeight + 6
                Label { id: code; anchors.centerIn: parent; textFormat: Text.PlainText; text: root.currency; color: "white"; font.bold: true }
            }
        }
        Label {
            objectName: "structure-balance"
            text: root.balanceText
            textFormat: Text.PlainText
            font: ZorvaneTheme.text.balanceAmount.font
            color: "white"
            elide: Text.ElideRight
            Layout.fillWidth: true
        }
        RowLayout {
            spacing: 16
            Layout.fillWidth: true
            Detail { label: "Compte"; value: root.accountText }
            Detail { label: "En attente"; value: root.pendingText }
        }
        Flickable {
            clip: true
            contentWidth: actionRow.implicitWidth
            implicitHeight: actionRow.implicitHeight
            flickableDirection: Flickable.HorizontalFlick
            interactive: contentWidth > width
            Layout.fillWidth: true
            Row {
                id: actionRow
                spacing: 10
                Repeater {
                    model: root.actions
                    delegate: StructureCardAction {
                        required property var modelData
                        objectName: "card-action-" + modelData.key
                        iconName: modelData.icon
                        label: modelData.label
                        subject: root.title
                        onTapped: root.actionTapped(modelData.key)
                    }
                }
            }
        }
    }
}
