import QtQuick

// The colour roles the authentication components read, by palette role
// name, until they are taken from the theme module's palette.
QtObject {
    readonly property color appBackground: "#0b1220"
    readonly property color appBackgroundSecondary: "#111a2e"
    readonly property color surface: "#16213a"
    readonly property color surfaceAlt: "#1e2b47"
    readonly property color primary: "#3b82f6"
    readonly property color accent: "#22d3ee"
    readonly property color danger: "#f87171"
    readonly property color textPrimary: "#f1f5f9"
    readonly property color textSecondary: "#94a3b8"
    readonly property color borderStrong: "#475569"
}
