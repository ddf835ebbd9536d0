import QtQuick
import Zorvane.Theme
import Zorvane.Profile

// The profile header as the appearance editor previews it: a record the
// editor loaded itself, the appearance being edited, no badge actions, and
// nothing in it can be pressed.
Item {
    id: root
    property var record: ({})
    property var appearance: undefined
    property var theme: ZorvaneTheme
    property bool rootVerified: false
    property bool showQr: false
    implicitHeight: header.implicitHeight

    ProfileHeaderRecord {
        id: headerRecord
        record: root.record
    }
    ProfileSocialHeader {
        id: header
        width: parent.width
        enabled: false
        profile: headerRecord.model
        rootVerified: root.rootVerified
        showQr: root.showQr
        showBadgeActions: false
        appearance: root.appearance
        theme: root.theme
    }
}
