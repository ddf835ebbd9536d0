import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Identity

// The card at the head of the profile: avatar, name, tier, the personal
// label with its two-root mark and the edit and QR actions. Its geometry
// follows a header appearance: the one given (the appearance editor's
// preview), else the one in force. It only shows what its host passes.
Item {
    id: root
    property var profile: ({})
    property bool rootVerified: false
    // The "Mon QR" action (and the tier chip) only when the host gives it.
    property bool showQr: false
    property bool showBadgeActions: true
    // A header appearance to use instead of the one in force.
    property var appearance: undefined
    // The theme drawn under: the global one, or a preview's own.
    property var theme: ZorvaneTheme
    signal editRequested()
    signal qrRequested()

    readonly property var palette: theme.palette
    readonly property var inForce: theme.appearance
    readonly property var header: appearance !== undefined && appearance !== null ? appearance : inForce
    readonly property bool cover: header.layout === "banner"
    readonly property int imageSize: header.imageSize
    readonly property int bannerHeight: header.bannerHeight
    readonly property real avatarTop: Math.max(0, bannerHeight - 0.625 * imageSize)
    readonly property bool stacked: header.layout === "centered" || header.imagePosition === "center"
                                    || width < imageSize + 198
                                    // 16-pixel text drawn above 24 pixels: no room beside the avatar.
                                    || 16 * WidgetStyle.textScale > 24
    readonly property bool besideOnRight: !cover && !stacked && header.imagePosition === "right"
    readonly property bool hasName: profile.hasName === true
    readonly property int textAlign: header.textPosition === "center" ? Text.AlignHCenter
                                   : header.textPosition === "right" ? Text.AlignRight : Text.AlignLeft
    readonly property int flowDirection: header.textPosition === "right" ? Qt.RightToLeft : Qt.LeftToRight

    objectName: "profile-social-header"
    implicitHeight: content.y + content.implicitHeight + 20
    Layout.fillWidth: true

    function avatarX(available) {
        const word = header.imagePosition
        if (word === "center")
            return (available - imageSize) / 2
        if (word === "right")
            return available - 26 - imageSize
        return 26
    }

    Rectangle {
        anchors.fill: parent
        radius: 18
        color: root.inForce.glass ? root.palette.card : root.palette.surface
        border.width: 1
        border.color: root.palette.border
    }

    // Cover layout: the band, the avatar over its bottom edge, the badge.
    Item {
        id: coverArea
        visible: root.cover
        width: parent.width
        height: root.cover ? root.imageSize + root.avatarTop + 20 : 0
        // The band: rounded at the top only. Drawn as a plain rectangle: the
        // software renderer (machines without a graphics device) draws a
        // Shape scrolled wholly out of its page's view unclipped, over the
        // page's top bar.
        Item {
            id: band
            objectName: "profile-cover-band"
            width: parent.width
            height: root.bannerHeight
            clip: true
            Rectangle {
                width: parent.width
                height: parent.height + radius
                radius: 18
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0; color: root.inForce.houseLook ? "#6D28D9" : root.palette.primary }
                    GradientStop { position: 1; color: root.inForce.houseLook ? "#9D6AFA" : root.palette.accent }
                }
            }
        }
        // The cover drawing, decoration only.
        Item {
            width: band.width
            height: band.height
            clip: true
            Repeater {
                model: [48, 80, 112, 144]
                Rectangle {
                    required property int modelData
                    x: band.width * 0.9 - modelData
                    y: band.height * 0.16 - modelData
                    width: modelData * 2
                    height: width
                    radius: modelData
                    color: "transparent"
                    border.width: 1.4
                    border.color: Qt.rgba(1, 1, 1, 0.16)
                }
            }
            Rectangle {
                x: band.width * 0.55 - 76; y: band.height * 0.88 - 76
                width: 152; height: 152; radius: 76
                color: Qt.rgba(1, 1, 1, 0.055)
            }
            Rectangle {
                x: band.width * 0.65 - 4; y: band.height * 0.27 - 4
                width: 8; height: 8; radius: 4
                color: Qt.rgba(1, 1, 1, 0.5)
            }
        }
        Loader {
            active: root.cover
            x: root.avatarX(coverArea.width)
            y: root.avatarTop + 6
            sourceComponent: avatarComponent
        }
        Loader {
            active: root.cover && root.showBadgeActions
            anchors.top: parent.top
            anchors.topMargin: 8
            anchors.right: parent.right
            anchors.rightMargin: 12
            sourceComponent: badgeComponent
        }
    }

    // Side layout: the badge row, then the avatar above or beside the name
    // block (after it when the avatar stands on the right). Under the cover
    // only the name block.
    ColumnLayout {
        id: content
        x: 16
        y: root.cover ? coverArea.height : 16
        width: parent.width - 32
        spacing: 8
        Loader {
            active: !root.cover && root.showBadgeActions
            visible: active
            Layout.alignment: Qt.AlignRight
            sourceComponent: badgeComponent
        }
        GridLayout {
            columns: root.stacked || root.cover ? 1 : 2
            columnSpacing: 16
            rowSpacing: 12
            Layout.fillWidth: true
            Loader {
                active: !root.cover
                visible: active
                Layout.row: 0
                Layout.column: root.besideOnRight ? 1 : 0
                Layout.alignment: (!root.stacked ? Qt.AlignLeft
                                   : root.header.imagePosition === "center" ? Qt.AlignHCenter
                                   : root.header.imagePosition === "right" ? Qt.AlignRight : Qt.AlignLeft) | Qt.AlignTop
                sourceComponent: avatarComponent
            }
            ColumnLayout {
                id: details
                spacing: 6
                Layout.row: root.stacked || root.cover ? 1 : 0
                Layout.column: root.stacked || root.cover || root.besideOnRight ? 0 : 1
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignTop
                Label {
                    objectName: "profile-display-name"
                    text: root.hasName ? (root.profile.displayName || "") : "Votre profil"
                    textFormat: Text.PlainText
                    font.family: root.theme.fontFamily
                    font.pixelSize: 26
                    font.weight: Font.Bold
                    color: root.palette.textPrimary
                    horizontalAlignment: root.textAlign
                    wrapMode: Text.Wrap
                    maximumLineCount: 3
                    elide: Text.ElideRight
                    Accessible.name: text
                    Layout.fillWidth: true
                }
                Label {
                    objectName: "profile-email-fallback"
                    visible: !root.hasName && text.length > 0
                    text: root.profile.email || ""
                    textFormat: Text.PlainText
                    font.family: root.theme.fontFamily
                    font.pixelSize: 12
                    color: root.palette.textSecondary
                    horizontalAlignment: root.textAlign
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
                Flow {
                    objectName: "profile-account-line"
                    spacing: 8
                    layoutDirection: root.flowDirection
                    // As wide as its content, placed as the name is.
                    Layout.fillWidth: true
                    Layout.maximumWidth: tierChip.width + (tierChip.visible ? spacing : 0) + actionsRow.implicitWidth
                    Layout.alignment: root.textAlign === Text.AlignHCenter ? Qt.AlignHCenter
                                    : root.textAlign === Text.AlignRight ? Qt.AlignRight : Qt.AlignLeft
                    Rectangle {
                        id: tierChip
                        objectName: "profile-tier-chip"
                        visible: root.showQr && root.profile.hasTierCode === true
                        width: visible ? tierText.implicitWidth + 20 : 0
                        height: 28
                        y: 4
                        radius: 14
                        color: root.palette.primaryContainer
                        Label {
                            id: tierText
                            anchors.centerIn: parent
                            text: "Compte " + (root.profile.tierLabel || "")
                            textFormat: Text.PlainText
                            font.family: root.theme.fontFamily
                            font.pixelSize: 12
                            font.weight: Font.DemiBold
                            color: root.palette.onPrimaryContainer
                        }
                    }
                    Row {
                        id: actionsRow
                        spacing: 2
                        layoutDirection: root.flowDirection
                        Row {
                            objectName: "profile-personal-label"
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 2
                            ZorvaneIcon { anchors.verticalCenter: parent.verticalCenter; name: "lock"; size: 14; color: root.palette.textSecondary }
                            Label {
                                anchors.verticalCenter: parent.verticalCenter
                                text: " Profil personnel"
                                textFormat: Text.PlainText
                                font.family: root.theme.fontFamily
                                font.pixelSize: 12
                                color: root.palette.textSecondary
                            }
                            ZorvaneIcon {
                                objectName: "profile-root-verified"
                                visible: root.rootVerified
                                anchors.verticalCenter: parent.verticalCenter
                                name: "check_circle"
                                size: 16
                                color: root.palette.success
                                HoverHandler { id: verifiedHover }
                                ToolTip.visible: verifiedHover.hovered
                                ToolTip.text: "Profil validé par deux ROOT"
                            }
                        }
                        ZorvaneIconButton {
                            objectName: "profile-edit-action"
                            iconName: "edit"
                            iconColor: root.palette.icon
                            toolTipText: "Modifier le profil"
                            onClicked: root.editRequested()
                        }
                        ZorvaneIconButton {
                            objectName: "profile-qr-action"
                            visible: root.showQr
                            iconName: "qr_code_2"
                            iconColor: root.palette.icon
                            toolTipText: "Mon QR"
                            onClicked: root.qrRequested()
                        }
                    }
                }
            }
        }
    }

    Component {
        id: avatarComponent
        ProfileAvatar {
            objectName: "profile-header-avatar"
            size: root.imageSize
            shape: root.header.imageShape
            theme: root.theme
            userId: root.profile.userId || ""
            photoPath: root.profile.photoPath || ""
            descriptor: root.profile.photoDescriptor || ""
            initials: root.profile.initials || ""
            addressFailed: root.profile.photoAddressFailed === true
        }
    }
    Component {
        id: badgeComponent
        ProfessionalBadgeActions {
            objectName: "profile-header-badge-actions"
            compact: true
        }
    }
}
