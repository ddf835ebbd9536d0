import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Shapes
import Zorvane.Theme
import Zorvane.Widgets

// The four-cell code panel with its keypad. It holds no state: the owner
// keeps the digits (the panel only gets their count), the busy flag and the
// message, and receives the key presses through the signals.
Item {
    id: panel

    property string title
    property string subtitle
    // What the card restates, as shown: a sum ("5 700,00 FC") and an
    // account number ("243 000000000124") are never cut over two lines.
    readonly property string shownSubtitle: TextWrap.whole(subtitle)
    property int digitCount: 0
    property int length: 4
    property bool busy: false
    property string errorText
    // "lock" draws the padlock badge; any other text is shown as a glyph.
    property string icon: "lock"
    // The owner's own badge (an icon with its accessible name), drawn in
    // place of `icon` when given.
    property Component badge: null
    property bool biometricAvailable: false
    property bool cancelAvailable: false
    property string biometricLabel: "Utiliser la biométrie"
    property string cancelLabel: "Annuler"
    property Component statusBanner: null
    property Component footer: null

    // When the panel came on screen (ms since the epoch; 0: always there).
    // A pointer press that begins within a double click of that moment
    // belongs to the gesture that opened it (the second click on the
    // button that asked the PIN) and types nothing.
    property real shownAt: 0
    readonly property int settleInterval: Qt.styleHints.mouseDoubleClickInterval
    signal digitPressed(string digit)
    signal backspacePressed()
    signal biometricPressed()
    signal cancelPressed()

    // Shakes the message line; owners call it for every new message.
    function shakeError() {
        shake.restart()
    }

    // The palette's roles, in light and dark alike.
    readonly property zorvanePaletteColors colors: ZorvaneTheme.palette
    readonly property real windowHeight: Window.height > 0 ? Window.height : 720
    // Tighter in a low window; a page that shows more around the panel
    // (whose session it unlocks) asks for it sooner. Lower still (a laptop's
    // 600 px), the keys and the gaps shrink again, so that the whole card,
    // its last keys and "Annuler" with it, stays in the window.
    property bool compact: windowHeight < 720
    property bool dense: windowHeight < 700
    readonly property bool hasError: errorText.length > 0

    implicitWidth: 420
    implicitHeight: card.implicitHeight

    Item {
        id: card
        width: Math.min(420, panel.width)
        height: implicitHeight
        anchors.horizontalCenter: parent.horizontalCenter
        implicitHeight: content.implicitHeight + content.anchors.topMargin + (panel.dense ? 12 : 18)
        readonly property real radius: 28

        ZorvaneShadow {
            anchors.fill: parent
            radius: card.radius
            shadows: ZorvaneTheme.shadow("cardElevated")
        }

        // Rounded card with a diagonal gradient from the surface colour to
        // the secondary background colour.
        Shape {
            objectName: "pin-panel-card"
            anchors.fill: parent
            antialiasing: true
            ShapePath {
                strokeWidth: -1
                fillGradient: LinearGradient {
                    x1: 0; y1: 0
                    x2: card.width; y2: card.height
                    GradientStop { position: 0.0; color: panel.colors.surface }
                    GradientStop { position: 1.0; color: panel.colors.appBackgroundSecondary }
                }
                startX: card.radius; startY: 0
                PathLine { x: card.width - card.radius; y: 0 }
                PathArc { x: card.width; y: card.radius; radiusX: card.radius; radiusY: card.radius }
                PathLine { x: card.width; y: card.height - card.radius }
                PathArc { x: card.width - card.radius; y: card.height; radiusX: card.radius; radiusY: card.radius }
                PathLine { x: card.radius; y: card.height }
                PathArc { x: 0; y: card.height - card.radius; radiusX: card.radius; radiusY: card.radius }
                PathLine { x: 0; y: card.radius }
                PathArc { x: card.radius; y: 0; radiusX: card.radius; radiusY: card.radius }
            }
        }

        ColumnLayout {
            id: content
            anchors.top: parent.top
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.topMargin: panel.dense ? 12 : panel.compact ? 18 : 22
            anchors.leftMargin: 20
            anchors.rightMargin: 20
            spacing: 0

            // Badge.
            Rectangle {
                Layout.alignment: Qt.AlignHCenter
                readonly property int diameter: panel.dense ? 40 : panel.compact ? 54 : 60
                readonly property int iconSize: panel.dense ? 20 : panel.compact ? 26 : 30
                implicitWidth: diameter
                implicitHeight: diameter
                radius: diameter / 2
                color: Qt.rgba(panel.colors.primary.r, panel.colors.primary.g, panel.colors.primary.b, 0.14)

                Loader {
                    objectName: "pin-panel-badge"
                    active: panel.badge !== null
                    visible: active
                    anchors.centerIn: parent
                    sourceComponent: panel.badge
                }
                Item {
                    visible: panel.badge === null && panel.icon === "lock"
                    anchors.centerIn: parent
                    width: parent.iconSize
                    height: parent.iconSize
                    Rectangle {
                        x: parent.width * 0.25
                        y: parent.height * 0.05
                        width: parent.width * 0.5
                        height: parent.height * 0.55
                        radius: width / 2
                        color: "transparent"
                        border.color: panel.colors.accent
                        border.width: 2.5
                    }
                    Rectangle {
                        x: parent.width * 0.12
                        y: parent.height * 0.42
                        width: parent.width * 0.76
                        height: parent.height * 0.52
                        radius: 4
                        color: "transparent"
                        border.color: panel.colors.accent
                        border.width: 2.5
                    }
                }
                Text {
                    visible: panel.badge === null && panel.icon !== "lock"
                    anchors.centerIn: parent
                    textFormat: Text.PlainText
                    text: panel.icon
                    color: panel.colors.accent
                    font.pixelSize: parent.iconSize
                }
            }

            Item { implicitHeight: panel.dense ? 8 : panel.compact ? 14 : 18 }

            Text {
                Layout.fillWidth: true
                objectName: "pin-panel-title"
                textFormat: Text.PlainText
                text: panel.title
                color: panel.colors.textPrimary
                font: ZorvaneTheme.text.h2.font
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
            }

            Item {
                visible: panel.subtitle.length > 0
                implicitHeight: panel.dense ? 4 : 8
            }
            Text {
                visible: panel.subtitle.length > 0
                Layout.fillWidth: true
                objectName: "pin-panel-subtitle"
                textFormat: Text.PlainText
                text: panel.shownSubtitle
                color: panel.colors.textSecondary
                font: ZorvaneTheme.text.bodySmall.font
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
            }

            Item {
                visible: panel.statusBanner !== null
                implicitHeight: panel.dense ? 8 : panel.compact ? 14 : 18
            }
            Loader {
                visible: panel.statusBanner !== null
                active: panel.statusBanner !== null
                Layout.fillWidth: true
                sourceComponent: panel.statusBanner
            }

            Item { implicitHeight: panel.dense ? 8 : panel.compact ? 18 : 24 }

            // Code cells: only how many digits were typed is drawn.
            Flow {
                id: cells
                // Read out as how many digits were typed, never which.
                Accessible.role: Accessible.StaticText
                Accessible.name: panel.digitCount === 0 ? "Aucun chiffre saisi sur " + panel.length
                                 : panel.digitCount + (panel.digitCount > 1 ? " chiffres saisis sur " : " chiffre saisi sur ")
                                   + panel.length
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredWidth: Math.min(content.width, 4 * cellWidth + 3 * spacing)
                spacing: 10
                readonly property int cellWidth: panel.dense ? 42 : panel.compact ? 46 : 52
                readonly property int cellHeight: panel.dense ? 46 : panel.compact ? 54 : 60

                Repeater {
                    model: 4
                    delegate: Rectangle {
                        id: cell
                        required property int index
                        readonly property bool filled: index < panel.digitCount
                        objectName: "pin-cell-" + index
                        width: cells.cellWidth
                        height: cells.cellHeight
                        radius: 16

                        // A filled cell glows in the accent colour.
                        ZorvaneShadow {
                            objectName: "pin-cell-glow"
                            anchors.fill: parent
                            z: -1
                            visible: cell.filled
                            radius: cell.radius
                            shadows: ZorvaneTheme.glow(panel.colors.accent, 0.18)
                        }
                        color: Qt.rgba(panel.colors.surfaceAlt.r, panel.colors.surfaceAlt.g, panel.colors.surfaceAlt.b, 0.74)
                        border.width: filled ? 1.7 : 1.0
                        border.color: panel.hasError ? panel.colors.danger
                                                     : (filled ? panel.colors.accent : panel.colors.borderStrong)
                        Behavior on border.color { ColorAnimation { duration: 150; easing.type: Easing.OutCubic } }

                        Rectangle {
                            anchors.centerIn: parent
                            width: parent.filled ? 14 : 6
                            height: width
                            radius: width / 2
                            color: parent.filled ? panel.colors.accent : panel.colors.borderStrong
                            opacity: parent.filled ? 1.0 : 0.58
                            Behavior on width { NumberAnimation { duration: 150; easing.type: Easing.OutCubic } }
                            Behavior on color { ColorAnimation { duration: 150; easing.type: Easing.OutCubic } }
                        }
                    }
                }
            }

            // Message line, or the empty gap when there is none.
            Item {
                Layout.fillWidth: true
                implicitHeight: panel.hasError ? message.implicitHeight + (panel.dense ? 6 : panel.compact ? 10 : 12)
                                               : (panel.dense ? 10 : panel.compact ? 14 : 18)

                Text {
                    id: message
                    anchors.bottom: parent.bottom
                    width: parent.width
                    objectName: "pin-panel-message"
                    Accessible.role: Accessible.AlertMessage
                    Accessible.name: text
                    Accessible.ignored: !panel.hasError
                    textFormat: Text.PlainText
                    text: panel.errorText
                    opacity: panel.hasError ? 1 : 0
                    color: panel.colors.danger
                    font: ZorvaneTheme.text.bodySmall.font
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                    Behavior on opacity { NumberAnimation { duration: 150 } }
                    transform: Translate { id: shift }
                }

                SequentialAnimation {
                    id: shake
                    loops: 2
                    NumberAnimation { target: shift; property: "x"; to: 5; duration: 31 }
                    NumberAnimation { target: shift; property: "x"; to: -5; duration: 62 }
                    NumberAnimation { target: shift; property: "x"; to: 0; duration: 31 }
                }
            }

            Item {
                visible: panel.busy
                implicitHeight: 6
            }
            BusyIndicator {
                visible: panel.busy
                running: panel.busy
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredWidth: 22
                Layout.preferredHeight: 22
            }
            Item {
                visible: panel.busy
                implicitHeight: panel.compact ? 8 : 10
            }

            // Keypad.
            Grid {
                id: keypad
                Layout.alignment: Qt.AlignHCenter
                columns: 3
                readonly property int keySize: panel.dense ? 44 : panel.compact ? 56 : 64
                readonly property bool keysEnabled: !panel.busy

                Repeater {
                    model: ["1", "2", "3", "4", "5", "6", "7", "8", "9"]
                    delegate: KeypadButton {
                        required property string modelData
                        size: keypad.keySize
                        label: modelData
                        enabled: keypad.keysEnabled
                        onTapped: panel.digitPressed(modelData)
                    }
                }
                KeypadButton {
                    size: keypad.keySize
                    iconName: "fingerprint"
                    semanticLabel: "Utiliser la biométrie"
                    muted: !panel.biometricAvailable
                    enabled: keypad.keysEnabled && panel.biometricAvailable
                    onTapped: panel.biometricPressed()
                }
                KeypadButton {
                    size: keypad.keySize
                    label: "0"
                    enabled: keypad.keysEnabled
                    onTapped: panel.digitPressed("0")
                }
                KeypadButton {
                    size: keypad.keySize
                    iconName: "backspace_outlined"
                    semanticLabel: "Effacer"
                    enabled: keypad.keysEnabled
                    onTapped: panel.backspacePressed()
                }
            }

            Item {
                visible: panel.cancelAvailable || panel.footer !== null
                implicitHeight: panel.dense ? 4 : panel.compact ? 8 : 12
            }
            Button {
                visible: panel.cancelAvailable
                Layout.alignment: Qt.AlignHCenter
                flat: true
                objectName: "pin-panel-cancel"
                text: panel.cancelLabel
                // Its own shades: the style's ripple is drawn at the
                // window's top left by the software renderer.
                background: Rectangle {
                    implicitWidth: 64
                    implicitHeight: panel.dense ? 36 : 40
                    radius: 12
                    readonly property color tone: panel.colors.accent
                    color: parent.down ? Qt.rgba(tone.r, tone.g, tone.b, 0.16)
                                       : parent.hovered ? Qt.rgba(tone.r, tone.g, tone.b, 0.08) : "transparent"
                }
                // The keyboard focus ring (this module comes before the
                // shared controls).
                Rectangle {
                    anchors.fill: parent
                    anchors.margins: -3
                    visible: parent.visualFocus
                    color: "transparent"
                    radius: 12
                    border.width: 2
                    border.color: panel.colors.accent
                }
                enabled: !panel.busy
                onClicked: panel.cancelPressed()
                // Return and Enter press it as Space does.
                Keys.onReturnPressed: panel.cancelPressed()
                Keys.onEnterPressed: panel.cancelPressed()
                contentItem: Text {
                    textFormat: Text.PlainText
                    text: parent.text
                    color: panel.colors.accent
                    opacity: parent.enabled ? 1.0 : 0.5
                    font: ZorvaneTheme.text.buttonLabel.font
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
            }
            Loader {
                visible: panel.footer !== null
                active: panel.footer !== null
                Layout.fillWidth: true
                sourceComponent: panel.footer
            }
        }
    }

    // A key for the pointer and for a screen reader's "Press"; no Tab stop
    // (the keyboard types the digits itself), and a press leaves the focus
    // where the keys are read.
    component KeypadButton: AbstractButton {
        id: key
        property int size: 64
        property string label
        // A Material icon drawn in place of the label (the key's name is
        // then its semantic label).
        property string iconName
        property string semanticLabel
        property bool muted: false
        signal tapped()

        width: size + 12
        height: size + 12
        focusPolicy: Qt.NoFocus
        // A screen reader's "Press" comes with no pointer press.
        property real pressedAt: 0
        onPressed: pressedAt = Date.now()
        onCanceled: pressedAt = 0
        onClicked: {
            const began = pressedAt
            pressedAt = 0
            if (began > 0 && panel.shownAt > 0 && began < panel.shownAt + panel.settleInterval)
                return
            key.tapped()
        }
        Accessible.role: Accessible.Button
        Accessible.name: semanticLabel.length > 0 ? semanticLabel : label
        readonly property color keyColor: key.muted
            ? Qt.rgba(panel.colors.textSecondary.r, panel.colors.textSecondary.g, panel.colors.textSecondary.b, 0.34)
            : panel.colors.textPrimary

        Rectangle {
            anchors.centerIn: parent
            width: key.size
            height: key.size
            radius: key.size / 2
            color: key.muted
                   ? Qt.rgba(panel.colors.surface.r, panel.colors.surface.g, panel.colors.surface.b, 0.38)
                   : Qt.rgba(panel.colors.surface.r, panel.colors.surface.g, panel.colors.surface.b, 0.82)
            border.color: panel.colors.border
            border.width: 1
            Behavior on color { ColorAnimation { duration: 200 } }
            opacity: key.enabled || key.muted ? 1.0 : 0.6
            Behavior on opacity { NumberAnimation { duration: 200 } }

            Text {
                visible: key.iconName.length === 0
                anchors.centerIn: parent
                textFormat: Text.PlainText
                text: key.label
                font.family: ZorvaneTheme.fontFamily
                font.pixelSize: 23
                font.weight: Font.ExtraBold
                color: key.keyColor
            }
            ZorvaneIcon {
                visible: key.iconName.length > 0
                anchors.centerIn: parent
                name: key.iconName
                size: 26
                color: key.keyColor
            }

        }
    }
}
