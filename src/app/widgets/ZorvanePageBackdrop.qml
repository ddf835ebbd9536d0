import QtQuick
import Zorvane.Theme

// The background of every page frame: the page colour under the
// appearance backdrop (the ambient gradient, the glass glow and the
// background graphic of the published appearance and the user's own
// choices). With `painted` false, the colour alone.
Rectangle {
    id: root
    objectName: "page-backdrop"
    property bool ambient: true
    property bool painted: true
    // The theme painted: the application's by default.
    property ZorvaneThemeView theme: ZorvaneTheme
    // Whether the appearance asks for anything besides the ambient gradient.
    readonly property bool decorated: backdrop.painted

    color: root.theme.palette.appBackground

    AppearanceBackdrop {
        id: backdrop
        anchors.fill: parent
        visible: root.painted
        theme: root.theme
        ambient: root.ambient
    }
}
