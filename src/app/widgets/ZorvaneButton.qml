import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// The one action button of every page: filled (the main action), tonal,
// outlined or plain text, in the brand tone or the danger tone. While busy
// it shows a spinner and ignores presses and keys, whatever `enabled` says;
// disabled it greys out in both themes.
Button {
    id: root

    // Gradient: the sign-in pages' primary button, on the primary button
    // decoration (the theme's gradient, the accent's glow), white content.
    enum Variant { Filled, Tonal, Outlined, Text, Gradient }

    property int variant: ZorvaneButton.Filled
    property bool danger: false
    property bool busy: false
    property string iconName: ""
    // The theme to read (an appearance preview passes its own).
    property ZorvaneThemeView theme: ZorvaneTheme
    // A label longer than the button is wide goes on over more lines, at
    // its own size, instead of shrinking and being cut: a dialog's button
    // row sets it, its buttons being no wider than the dialog.
    property bool wrapsLabel: false
    // The row of buttons (a Flow) the button stands in, which sizes no
    // child of its own: the button is never wider than it, and a label
    // longer than it goes on over more lines instead of running past the
    // row's edge.
    property Item fitWithin: null
    readonly property bool labelWraps: wrapsLabel || (fitWithin !== null && implicitWidth > fitWithin.width)
    Binding on width {
        when: root.fitWithin !== null
        value: Math.min(root.implicitWidth, root.fitWithin ? root.fitWithin.width : root.implicitWidth)
    }

    readonly property color toneColor: danger ? theme.palette.danger : theme.palette.primary
    readonly property bool filled: variant === ZorvaneButton.Filled
    readonly property bool gradientSurface: variant === ZorvaneButton.Gradient
    readonly property boxDecoration primaryLook: (theme.palette, ZorvaneDecorations.primaryButton(theme))
    readonly property color contentColor: {
        if (gradientSurface)
            return enabled ? "white" : Qt.rgba(1, 1, 1, 0.6)
        if (!enabled)
            return Qt.rgba(theme.palette.textPrimary.r, theme.palette.textPrimary.g, theme.palette.textPrimary.b, 0.45)
        if (filled)
            return theme.palette.onBrand
        // Tinted backgrounds and bare text read the tone; in the dark theme
        // the brand tone is lifted so it reads on the dark surface.
        return theme.dark && !danger ? theme.palette.primary300 : toneColor
    }

    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    // At least as tall as the page frame asks of its buttons (root pages).
    implicitHeight: Math.max(gradientSurface ? 54 : 44, ButtonFrame.frameMinimumHeight,
                             implicitContentHeight + topPadding + bottomPadding)
    implicitWidth: Math.max(64, implicitContentWidth + leftPadding + rightPadding)
    topInset: 0
    bottomInset: 0
    leftInset: 0
    rightInset: 0
    leftPadding: variant === ZorvaneButton.Text ? 12 : 18
    rightPadding: variant === ZorvaneButton.Text ? 12 : 18
    topPadding: 10
    bottomPadding: 10
    font: theme.text.buttonLabel.font
    Material.elevation: 0

    Accessible.role: Accessible.Button
    // What it acts on, where its words do not say it (a row's "Examiner le
    // dossier"): told after them.
    property string subject: ""
    Accessible.name: AccessibleText.spoken(text.length > 0 ? text : iconName) + (subject.length > 0 ? " : " + subject : "")
    Accessible.description: busy ? "En cours" : ""

    // Keys would press the button while it works; Return and Enter press it
    // as Space does.
    Keys.onPressed: (event) => {
        if (root.busy)
            event.accepted = true
        else
            ButtonKeys.pressAsSpace(root, event, true)
    }
    Keys.onReleased: (event) => {
        if (root.busy)
            event.accepted = true
        else
            ButtonKeys.pressAsSpace(root, event, false)
    }

    background: Rectangle {
        id: surface
        implicitHeight: 44
        radius: root.gradientSurface ? root.primaryLook.radius : 12
        color: {
            if (root.gradientSurface)
                return "transparent"
            if (!root.enabled)
                return root.variant === ZorvaneButton.Filled || root.variant === ZorvaneButton.Tonal
                        ? Qt.rgba(root.theme.palette.textPrimary.r, root.theme.palette.textPrimary.g,
                                  root.theme.palette.textPrimary.b, 0.10)
                        : "transparent"
            const t = root.toneColor
            const press = root.down ? 0.16 : root.hovered ? 0.08 : 0
            switch (root.variant) {
            case ZorvaneButton.Filled:
                return root.down ? Qt.darker(t, 1.15) : root.hovered ? Qt.lighter(t, 1.08) : t
            case ZorvaneButton.Tonal:
                return Qt.rgba(t.r, t.g, t.b, (root.theme.dark ? 0.24 : 0.14) + press)
            default:
                return Qt.rgba(t.r, t.g, t.b, press)
            }
        }
        border.width: root.variant === ZorvaneButton.Outlined ? 1 : 0
        border.color: root.enabled ? Qt.rgba(root.contentColor.r, root.contentColor.g, root.contentColor.b, 0.7)
                                   : Qt.rgba(root.theme.palette.textPrimary.r, root.theme.palette.textPrimary.g,
                                             root.theme.palette.textPrimary.b, 0.2)

        // What few buttons show is built only while they show it (the
        // gradient surface and its glow, the focus ring): every page holds
        // many buttons.
        Loader {
            anchors.fill: parent
            z: -1
            active: root.gradientSurface
            sourceComponent: ZorvaneShadow {
                visible: root.enabled
                radius: surface.radius
                shadows: visible ? root.primaryLook.shadows : []
            }
        }
        Loader {
            anchors.fill: parent
            active: root.gradientSurface
            sourceComponent: Rectangle {
                objectName: "zorvane-button-gradient"
                radius: surface.radius
                opacity: root.enabled ? 1 : 0.6
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: root.primaryLook.gradient.stops[0].position; color: root.primaryLook.gradient.stops[0].color }
                    GradientStop { position: root.primaryLook.gradient.stops[1].position; color: root.primaryLook.gradient.stops[1].color }
                }
            }
        }

        // The keyboard focus ring.
        Loader {
            anchors.fill: parent
            anchors.margins: -3
            active: root.visualFocus
            sourceComponent: Rectangle {
                objectName: "zorvane-button-focus-ring"
                radius: surface.radius + 3
                color: "transparent"
                border.width: 2
                border.color: root.theme.dark ? root.theme.palette.primary300 : root.theme.palette.primary
            }
        }
    }

    // The label's whole width at the button's font: what the button asks
    // for and the label's own width never follow a label shrunk to fit a
    // narrow row, which kept its shrunk size once there was room again.
    TextMetrics {
        id: labelMetrics
        font: root.font
        text: root.text
    }

    contentItem: Item {
        // From what the button holds, never from its items' `visible`: that
        // turns false while the button's page or dialog is hidden, and a
        // layout that read the narrower width then kept it ("Ann…").
        readonly property real leading: (root.busy ? spinner.width + row.spacing : 0)
                                        + (!root.busy && root.iconName.length > 0 ? icon.implicitWidth + row.spacing : 0)
        implicitWidth: leading + (root.text.length > 0 ? Math.ceil(labelMetrics.advanceWidth) : 0)
        implicitHeight: Math.max(label.implicitHeight, 18)
        Row {
            id: row
            anchors.centerIn: parent
            spacing: 8
            Loader {
                id: spinner
                visible: active
                active: root.busy
                width: 18
                height: 18
                anchors.verticalCenter: parent.verticalCenter
                sourceComponent: BusyIndicator {
                    objectName: "zorvane-button-spinner"
                    running: true
                    padding: 0
                    Material.accent: root.contentColor
                }
            }
            ZorvaneIcon {
                id: icon
                visible: !root.busy && root.iconName.length > 0
                name: root.iconName
                size: 18
                color: root.contentColor
                anchors.verticalCenter: parent.verticalCenter
            }
            Label {
                id: label
                visible: root.text.length > 0
                width: Math.max(0, Math.min(Math.ceil(labelMetrics.advanceWidth), row.parent.width - row.parent.leading))
                text: root.text
                textFormat: Text.PlainText
                font: root.font
                color: root.contentColor
                // Buttons sharing a narrow row: the label shrinks a little
                // before it is cut, unless it wraps.
                fontSizeMode: root.labelWraps ? Text.FixedSize : Text.HorizontalFit
                minimumPixelSize: 11
                wrapMode: root.labelWraps ? Text.WordWrap : Text.NoWrap
                horizontalAlignment: root.labelWraps ? Text.AlignHCenter : Text.AlignLeft
                verticalAlignment: Text.AlignVCenter
                elide: root.labelWraps ? Text.ElideNone : Text.ElideRight
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }

    // The wheel over the button moves its page.
    ZorvanePageWheel {}

    // Swallows presses while the button works; over the button's own area.
    Loader {
        anchors.fill: parent
        active: root.busy
        sourceComponent: MouseArea {
            hoverEnabled: true
            acceptedButtons: Qt.AllButtons
            cursorShape: Qt.BusyCursor
        }
    }
}
