import QtQuick
import Zorvane.Theme

// The icon of a publication's kind, drawn as a glyph in the primary colour.
Text {
    id: root
    property string name: ""
    property real size: 24

    readonly property var glyphs: ({
        "groups": "☻", "shopping_basket": "⊎", "volunteer_activism": "♥", "confirmation_number": "▟",
        "how_to_vote": "☑", "casino": "⚄", "directions_bus": "⇆", "weekend": "☼",
        "emoji_events": "♛", "local_offer": "%", "stars": "✪", "public": "◍"
    })

    textFormat: Text.PlainText
    text: glyphs[name] !== undefined ? glyphs[name] : "◍"
    font.pixelSize: size
    color: ZorvaneTheme.palette.primary
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    Accessible.ignored: true
}
