import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Auth
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Shell

// The page at "/" while the session is being restored: the brand, the
// product name and a progress ring appearing one after the other. Leaving
// it is the redirect's business.
FeedbackScaffold {
    id: root
    objectName: "splash-screen"

    // Rebuilt with the authentication state; nothing here reads it.
    readonly property AuthProvider auth: WalletApp.auth

    backgroundColor: ZorvaneTheme.palette.appBackground

    // The app background with a soft wash of its secondary tone.
    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0.0; color: ZorvaneTheme.palette.appBackground }
            GradientStop { position: 1.0; color: ZorvaneTheme.palette.appBackgroundSecondary }
        }
    }

    ColumnLayout {
        id: column
        width: Math.min(parent.width - 48, 420)
        anchors.centerIn: parent
        spacing: 0

        ZorvaneBrandMark {
            size: 164
            Layout.alignment: Qt.AlignHCenter
        }

        ZorvaneLabel {
            id: productName
            objectName: "splash-product-name"
            text: "Zorvane"
            textStyle: "display"
            horizontalAlignment: Text.AlignHCenter
            Layout.fillWidth: true
            Layout.topMargin: 24
            property real slide: 16
            transform: Translate { y: productName.slide }
            opacity: 0
        }

        ZorvaneLabel {
            id: tagline
            text: "Transactions et services financiers"
            textStyle: "body"
            colorRole: "textSecondary"
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            Layout.fillWidth: true
            Layout.topMargin: 8
            opacity: 0
        }

        BusyIndicator {
            id: progress
            running: true
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 32
            Layout.preferredWidth: 36
            Layout.preferredHeight: 36
            opacity: 0
        }

        ZorvaneLabel {
            id: caption
            text: "Chargement sécurisé"
            textStyle: "caption"
            colorRole: "textSecondary"
            horizontalAlignment: Text.AlignHCenter
            Layout.fillWidth: true
            Layout.topMargin: 12
            opacity: 0
        }
    }

    ParallelAnimation {
        running: true
        NumberAnimation { target: productName; property: "opacity"; to: 1; duration: 650; easing.type: Easing.OutCubic }
        NumberAnimation { target: productName; property: "slide"; to: 0; duration: 650; easing.type: Easing.OutCubic }
        SequentialAnimation {
            PauseAnimation { duration: 250 }
            NumberAnimation { target: tagline; property: "opacity"; to: 1; duration: 650; easing.type: Easing.OutCubic }
        }
        SequentialAnimation {
            PauseAnimation { duration: 450 }
            NumberAnimation { target: progress; property: "opacity"; to: 1; duration: 650; easing.type: Easing.OutCubic }
        }
        SequentialAnimation {
            PauseAnimation { duration: 600 }
            NumberAnimation { target: caption; property: "opacity"; to: 1; duration: 650; easing.type: Easing.OutCubic }
        }
    }
}
