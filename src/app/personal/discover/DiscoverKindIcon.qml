import QtQuick
import Zorvane.Theme
import Zorvane.Widgets

// The icon of a publication's kind, in the primary colour; a kind the
// program does not know shows the globe.
ZorvaneIcon {
    readonly property var known: ["groups", "shopping_basket", "volunteer_activism", "confirmation_number", "how_to_vote",
                                  "casino", "directions_bus", "weekend", "emoji_events", "local_offer", "stars", "public"]
    property string kind: ""
    name: known.indexOf(kind) >= 0 ? kind : "public"
    color: ZorvaneTheme.palette.primary
}
