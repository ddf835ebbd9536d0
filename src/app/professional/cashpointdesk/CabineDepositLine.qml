import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// A line of the deposit page that says a refusal beside what it is about,
// scrolled into view when it comes; `unsettled`: a result not confirmed,
// to check, not a refusal.
Label {
    id: root
    property bool unsettled: false
    visible: text.length > 0
    textFormat: Text.PlainText
    wrapMode: Text.Wrap
    color: unsettled ? ZorvaneTheme.palette.warning : ZorvaneTheme.palette.danger
    Layout.fillWidth: true
    readonly property ZorvaneScrollIntoView reveal: ZorvaneScrollIntoView { target: root; shown: root.visible }
}
