import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Identity

// The head of the profile home: avatar, name, role and level, the edit
// and receive actions, and the professional badge actions of the staff
// roles (the badge component decides whether it shows).
ProfilePanel {
    id: root
    property var profile: ({})
    signal editRequested()
    signal receiveRequested()
    objectName: "profile-social-header"
    RowLayout {
        spacing: 14
        Layout.fillWidth: true
        ProfileAvatar {
            size: 72
            userId: root.profile.userId || ""
            photoPath: root.profile.photoPath || ""
            descriptor: root.profile.photoDescriptor || ""
            initials: root.profile.initials || ""
        }
        ColumnLayout {
            spacing: 2
            Layout.fillWidth: true
            Label { text: root.profile.displayName || ""; textFormat: Text.PlainText; font.pixelSize: 20; font.bold: true; color: ZorvaneTheme.palette.textPrimary; wrapMode: Text.Wrap; Layout.fillWidth: true }
            Label { text: (root.profile.roleLabel || "") + " · " + (root.profile.tierLabel || ""); textFormat: Text.PlainText; color: ZorvaneTheme.palette.textSecondary; wrapMode: Text.Wrap; Layout.fillWidth: true }
        }
        ProfessionalBadgeActions {
            objectName: "profile-header-badge-actions"
            compact: true
            Layout.alignment: Qt.AlignTop | Qt.AlignRight
        }
    }
    Flow {
        spacing: 8
        Layout.fillWidth: true
        ZorvaneButton { objectName: "profile-edit-action"; text: "Modifier le profil"; iconName: "edit"; variant: ZorvaneButton.Tonal; onClicked: root.editRequested() }
        ZorvaneButton { objectName: "profile-receive-action"; visible: root.profile.wallet === true && root.profile.signedIn === true; text: "Recevoir"; iconName: "qr_code"; variant: ZorvaneButton.Outlined; onClicked: root.receiveRequested() }
    }
}
