import QtQuick
import QtQuick.Layouts
import Zorvane.Widgets

// The heading of a form section, with its explanation behind the
// information button.
InfoSectionHeading {
    property string subtitle: ""
    text: subtitle
    textStyle: "h2"
    colorRole: "textPrimary"
}
