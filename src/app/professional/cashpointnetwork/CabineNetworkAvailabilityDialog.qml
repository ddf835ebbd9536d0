import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// "Confirmer les espèces": how long the point keeps the amount for the
// customer once the cash was checked.
Dialog {
    id: root
    readonly property ZorvanePopupAccess access: ZorvanePopupAccess { popup: root; name: "Confirmer les espèces" }
    focus: true
    objectName: "cabine-network-availability-dialog"
    property string message: ""
    property int minutes: 30
    readonly property var choices: [15, 30, 60, 120]
    signal chosen(int minutes)

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    closePolicy: Popup.CloseOnEscape
    padding: 20
    width: Math.min(parent ? parent.width - 32 : 420, 420)
    background: Rectangle {
        radius: 16
        color: ZorvaneTheme.palette.surface
        border.color: ZorvaneTheme.palette.border
    }
    header: Label {
        text: "Confirmer les espèces"
        textFormat: Text.PlainText
        padding: 20
        bottomPadding: 0
        font.pixelSize: 18
        font.bold: true
        color: ZorvaneTheme.palette.textPrimary
        wrapMode: Text.Wrap
    }
    onAboutToShow: minutes = 30
    // When it was shown: a press that began before, or within a double
    // click of it (the second click on the row's button that opened it),
    // confirms nothing.
    property real shownAt: 0
    onOpened: shownAt = Date.now()
    onClosed: shownAt = 0
    function pressSettled(pressedAt) {
        return shownAt > 0 && pressedAt >= shownAt + Qt.styleHints.mouseDoubleClickInterval
    }

    contentItem: ColumnLayout {
        spacing: 12
        Label {
            text: root.message
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: ZorvaneTheme.palette.textPrimary
            Layout.fillWidth: true
        }
        ZorvaneComboBox {
            objectName: "cabine-network-availability-minutes"
            label: "Validité"
            model: root.choices.map(n => ({ value: n, text: n + " minutes" }))
            textRole: "text"
            valueRole: "value"
            currentIndex: root.choices.indexOf(root.minutes)
            Layout.fillWidth: true
            onActivated: (index) => root.minutes = root.choices[index]
        }
    }

    footer: Flow {
        padding: 16
        spacing: 8
        layoutDirection: Qt.RightToLeft
        ZorvaneButton {
            objectName: "cabine-network-availability-confirm"
            text: "Espèces vérifiées"
            property real pressedAt: 0
            onPressed: pressedAt = Date.now()
            onCanceled: pressedAt = 0
            onClicked: {
                // Keys and a screen reader press with no pointer press.
                const began = pressedAt
                pressedAt = 0
                if (began > 0 && !root.pressSettled(began))
                    return
                const chosenMinutes = root.minutes
                root.close()
                root.chosen(chosenMinutes)
            }
        }
        ZorvaneButton { variant: ZorvaneButton.Text; text: "Retour"; onClicked: root.close() }
    }
}
