import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Signin

// The three introduction pages at /onboarding, over two slowly moving orbs.
FeedbackScaffold {
    id: root
    objectName: "onboarding-screen"
    readonly property OnboardingScreenState screenState: OnboardingScreenState {}

    function tint(c, alpha) { return Qt.rgba(c.r, c.g, c.b, alpha) }

    Item {
        anchors.fill: parent
        clip: true

        AmbientOrb {
            id: orb1
            size: 320
            x: parent.width - size + 80
            y: -120 + drift
            property real drift: 0
            colors: [root.tint(ZorvaneTheme.palette.accent, 0.14), root.tint(ZorvaneTheme.palette.primary, 0.05), "transparent"]
            SequentialAnimation on scale {
                loops: Animation.Infinite
                NumberAnimation { from: 1; to: 1.08; duration: 6000; easing.type: Easing.InOutSine }
                NumberAnimation { from: 1.08; to: 1; duration: 6000; easing.type: Easing.InOutSine }
            }
            SequentialAnimation on drift {
                loops: Animation.Infinite
                NumberAnimation { from: 0; to: 20; duration: 7000; easing.type: Easing.InOutSine }
                NumberAnimation { from: 20; to: 0; duration: 7000; easing.type: Easing.InOutSine }
            }
        }
        AmbientOrb {
            id: orb2
            size: 280
            x: -60 + drift
            y: parent.height - size + 100
            property real drift: 0
            colors: [root.tint(ZorvaneTheme.palette.primary, 0.12), root.tint(ZorvaneTheme.palette.accent, 0.04), "transparent"]
            SequentialAnimation on scale {
                loops: Animation.Infinite
                NumberAnimation { from: 1; to: 1.10; duration: 8000; easing.type: Easing.InOutSine }
                NumberAnimation { from: 1.10; to: 1; duration: 8000; easing.type: Easing.InOutSine }
            }
            SequentialAnimation on drift {
                loops: Animation.Infinite
                NumberAnimation { from: 0; to: 15; duration: 9000; easing.type: Easing.InOutSine }
                NumberAnimation { from: 15; to: 0; duration: 9000; easing.type: Easing.InOutSine }
            }
        }

        ColumnLayout {
            anchors.fill: parent
            spacing: 0

            RowLayout {
                Layout.fillWidth: true
                Layout.topMargin: 8
                Layout.rightMargin: 8
                spacing: 4
                Item { Layout.fillWidth: true }
                ZorvaneThemeToggle {}
                ZorvaneButton {
                    objectName: "onboarding-skip"
                    variant: ZorvaneButton.Text
                    text: "Passer"
                    onClicked: root.screenState.skip()
                }
            }

            SwipeView {
                id: pages
                objectName: "onboarding-pages"
                Layout.fillWidth: true
                Layout.fillHeight: true
                clip: true
                // Not a Tab stop of its own (Qt's view is one, and its
                // focus policy alone does not change that): Tab goes straight
                // to the controls a page holds and to those around it.
                activeFocusOnTab: false
                onCurrentIndexChanged: root.screenState.currentPage = currentIndex

                OnboardingPage {
                    icon: "account_balance_wallet"
                    color: ZorvaneTheme.palette.primary
                    title: "Votre wallet,\npartout avec vous"
                    body: "Gérez votre argent en USD et CDF depuis votre téléphone. Envoyez, recevez et changez des devises en quelques secondes."
                }
                OnboardingPage {
                    icon: "shield"
                    color: ZorvaneTheme.palette.info
                    title: "Sécurité maximale,\ntranquillité totale"
                    body: "Vos fonds sont protégés par un code PIN et la biométrie. Chaque transaction est sécurisée et tracée en temps réel."
                }
                OnboardingPage {
                    icon: "storefront"
                    color: ZorvaneTheme.palette.accent
                    title: "Payez partout,\ncomme vous voulez"
                    body: "Scannez un QR code, payez chez vos commerçants préférés, achetez du crédit téléphonique ou payez vos factures. Simple comme ZORVANE."
                }
            }

            ColumnLayout {
                id: controls
                Layout.fillWidth: true
                Layout.leftMargin: 24
                Layout.rightMargin: 24
                Layout.topMargin: 8
                Layout.bottomMargin: 32
                spacing: 0

                Row {
                    objectName: "onboarding-indicator"
                    Layout.alignment: Qt.AlignHCenter
                    spacing: 0
                    Repeater {
                        model: root.screenState.pageCount
                        Item {
                            required property int index
                            readonly property bool active: index === root.screenState.currentPage
                            objectName: "onboarding-dot-" + index
                            width: bar.width + 12
                            height: 8
                            Rectangle {
                                id: bar
                                x: 6
                                height: 8
                                radius: 8
                                width: parent.active ? 28 : 8
                                color: parent.active ? ZorvaneTheme.palette.accent
                                                     : Qt.rgba(ZorvaneTheme.palette.border.r, ZorvaneTheme.palette.border.g,
                                                               ZorvaneTheme.palette.border.b, 0.5)
                                Behavior on width { NumberAnimation { duration: 300 } }
                                Behavior on color { ColorAnimation { duration: 300 } }
                            }
                        }
                    }
                }
                Item { implicitHeight: 32 }
                ZorvaneButton {
                    id: nextButton
                    objectName: "onboarding-next"
                    text: root.screenState.buttonLabel
                    Layout.fillWidth: true
                    iconName: root.screenState.lastPage ? "" : "arrow_forward"
                    onClicked: root.screenState.next()
                    opacity: 0
                    property real slide: 0.2
                    transform: Translate { y: nextButton.height * nextButton.slide }
                    ParallelAnimation {
                        running: true
                        NumberAnimation { target: nextButton; property: "opacity"; to: 1; duration: 400; easing.type: Easing.OutCubic }
                        NumberAnimation { target: nextButton; property: "slide"; to: 0; duration: 400; easing.type: Easing.OutCubic }
                    }
                }
            }
        }
    }

    Connections {
        target: root.screenState
        function onPageRequested(page) { pages.setCurrentIndex(page) }
    }
}
