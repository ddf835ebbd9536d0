import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Settings
import Zorvane.Support

// The running version and build, the manual update check, the official web
// site, and the ways to the manual, the release notes and the privacy page.
FocusedFlowScaffold {
    id: root
    // A transient message: the feedback host's notice, or the page's own
    // message bar when there is no host.
    function notify(text, tone) {
        if (!OperationFeedbackScope.show(text, tone))
            OperationFeedbackScope.transientMessageRequested(text)
    }
    objectName: "about-app-screen"
    readonly property AboutAppScreenState screenState: AboutAppScreenState {
        onMessage: (text) => root.notify(text, OperationFeedbackTone.Info)
        onOfferReady: offerDialog.open()
    }

    title: "À propos de l’application"
    maxWidth: 1280

    Dialog {
        id: offerDialog
        // Named by its title; takes the keyboard and gives it back once closed.
        readonly property ZorvanePopupAccess access: ZorvanePopupAccess { popup: offerDialog; name: root.screenState.offerTitle }
        focus: true
        objectName: "about-update-dialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        width: Math.min(parent ? parent.width - 48 : 460, 460)
        height: Math.min(implicitHeight, parent ? parent.height - 96 : implicitHeight)
        padding: 20
        background: Rectangle {
            radius: 20
            color: ZorvaneTheme.palette.surface
            border.color: ZorvaneTheme.palette.border
        }
        header: Label {
            text: root.screenState.offerTitle
            textFormat: Text.PlainText
            font.pixelSize: 18
            font.bold: true
            color: ZorvaneTheme.palette.textPrimary
            wrapMode: Text.Wrap
            padding: 20
            bottomPadding: 4
        }
        contentItem: Flickable {
            implicitHeight: Math.min(notes.implicitHeight, 320)
            contentHeight: notes.implicitHeight
            clip: true
            Label {
                id: notes
                width: parent.width
                text: root.screenState.offerText
                textFormat: Text.PlainText
                color: ZorvaneTheme.palette.textPrimary
                wrapMode: Text.Wrap
            }
        }
        footer: ZorvaneDialogButtonBox {
            background: null
            ZorvaneButton {
                text: "Fermer"
                variant: ZorvaneButton.Text
                onClicked: offerDialog.close()
            }
            ZorvaneButton {
                objectName: "about-update-accept"
                text: "Mettre à jour"
                variant: ZorvaneButton.Filled
                onClicked: {
                    offerDialog.close()
                    root.screenState.acceptOffer()
                }
            }
        }
    }

    Flickable {
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight + 48
        clip: true

        ColumnLayout {
            id: column
            x: 16
            y: 24
            width: parent.width - 32
            spacing: 12

            ZorvaneIcon {
                name: "account_balance_wallet"
                size: 48
                color: ZorvaneTheme.palette.primary
                Layout.alignment: Qt.AlignHCenter
            }
            Label {
                text: "Zorvane"
                font.pixelSize: 32
                font.weight: Font.ExtraBold
                color: ZorvaneTheme.palette.textPrimary
                horizontalAlignment: Text.AlignHCenter
                Layout.fillWidth: true
            }
            Label {
                text: "Votre application de portefeuille électronique."
                color: ZorvaneTheme.palette.textSecondary
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                Layout.fillWidth: true
                Layout.bottomMargin: 12
            }

            ZorvaneResponsiveColumns {
                minColumnWidth: 340
                maxColumns: 2
                spacing: 20
                Layout.fillWidth: true

                SettingsSection {
                    title: "Votre application"

                    // The version row.
                    ZorvaneItemDelegate {
                        objectName: "about-version"
                        Layout.fillWidth: true
                        leftPadding: 16
                        rightPadding: 8
                        hoverEnabled: false
                        background: null
                        contentItem: RowLayout {
                            spacing: 12
                            ColumnLayout {
                                spacing: 4
                                Layout.fillWidth: true
                                ProgressBar {
                                    visible: root.screenState.versionLoading
                                    indeterminate: true
                                    Layout.fillWidth: true
                                }
                                Label {
                                    objectName: "about-version-title"
                                    visible: text.length > 0
                                    text: root.screenState.versionTitle
                                    textFormat: Text.PlainText
                                    font.bold: true
                                    color: ZorvaneTheme.palette.textPrimary
                                    Layout.fillWidth: true
                                }
                                Label {
                                    visible: text.length > 0
                                    text: root.screenState.versionSubtitle
                                    textFormat: Text.PlainText
                                    color: ZorvaneTheme.palette.textSecondary
                                    Layout.fillWidth: true
                                }
                            }
                            ZorvaneButton {
                                objectName: "about-version-retry"
                                visible: root.screenState.versionFailed
                                text: "Réessayer"
                                variant: ZorvaneButton.Text
                                onClicked: root.screenState.reloadVersion()
                            }
                            ZorvaneToolButton {
                                objectName: "about-version-copy"
                                visible: root.screenState.versionSubtitle.length > 0
                                contentItem: ZorvaneIcon { name: "content_copy"; size: 20; color: ZorvaneTheme.palette.textSecondary }
                                ToolTip.visible: hovered
                                ToolTip.text: "Copier la version"
                                Accessible.name: "Copier la version"
                                onClicked: root.screenState.copyVersion()
                            }
                        }
                    }
                    SettingsLink {
                        iconName: "business"
                        title: "Éditeur"
                        subtitle: "Zorvane"
                        enabled: false
                    }
                    SettingsLink {
                        objectName: "about-check-updates"
                        visible: root.screenState.canCheck
                        iconName: "system_update"
                        title: "Vérifier les mises à jour"
                        text: title
                        enabled: !root.screenState.checking
                        onClicked: root.screenState.checkForUpdates()
                        BusyIndicator {
                            visible: root.screenState.checking
                            running: visible
                            width: 24
                            height: 24
                            anchors.right: parent.right
                            anchors.rightMargin: 16
                            anchors.verticalCenter: parent.verticalCenter
                        }
                    }
                    SettingsLink {
                        objectName: "about-site"
                        iconName: "public"
                        title: "Site officiel"
                        subtitle: root.screenState.siteHost
                        onClicked: root.screenState.openSite()
                    }
                }

                SettingsSection {
                    title: "Bien utiliser Zorvane"
                    subtitle: "Indiquez votre version lorsque vous préparez une demande d’assistance."

                    SettingsLink {
                        objectName: "about-manual"
                        iconName: "menu_book"
                        title: "Aide et guide utilisateur"
                        subtitle: "Formation et parcours de la version installée"
                        onClicked: WidgetNavigator.push("/help-manual")
                    }
                    SettingsLink {
                        objectName: "about-release-notes"
                        iconName: "new_releases"
                        title: "Nouveautés par version"
                        subtitle: "Les améliorations apportées à Zorvane"
                        onClicked: WidgetNavigator.push("/release-notes")
                    }
                    SettingsLink {
                        objectName: "about-privacy"
                        iconName: "privacy_tip"
                        title: "Confidentialité et données"
                        subtitle: "Comprendre l’utilisation de vos informations"
                        onClicked: WidgetNavigator.push("/privacy")
                    }
                }
            }
        }
    }
}
