import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Identity

// The explanation of a refusal for a too low identity level, opened by any
// money screen by its address with the refusal's `kyc_data`:
//     sheet.show(kycData)
// Without data nothing is shown; an empty object opens it with its
// defaults and its road to /kyc. A chosen route is pushed only for the
// signed-in identity of the opening; `finished` tells that it closed.
Popup {
    id: root
    // Named by its title; takes the keyboard and gives it back once closed.
    readonly property ZorvanePopupAccess access: ZorvanePopupAccess { popup: root; name: sheetState.title }
    focus: true
    objectName: "kyc-insufficient-sheet"
    readonly property KycInsufficientSheetState sheetState: sheetState
    signal finished()

    function show(kycData) {
        if (!sheetState.take(kycData)) {
            finished()
            return
        }
        sheetState.capture()
        open()
    }
    function choose(route) {
        const allowed = sheetState.routeToOpen(route)
        close()
        if (allowed.length > 0)
            WidgetNavigator.push(allowed)
    }

    KycInsufficientSheetState { id: sheetState }

    parent: Overlay.overlay
    modal: true
    padding: 0
    width: parent ? parent.width : 400
    height: Math.min(parent ? parent.height * 0.92 : 700, Math.max(parent ? parent.height * 0.65 : 500,
                                                                  flick.contentHeight))
    y: parent ? parent.height - height : 0
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    onClosed: root.finished()

    background: Rectangle {
        color: ZorvaneTheme.palette.surface
        radius: 28
        Rectangle { width: parent.width; height: parent.radius; anchors.bottom: parent.bottom; color: parent.color }
    }

    Flickable {
        id: flick
        anchors.fill: parent
        contentHeight: column.implicitHeight + 32
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        ColumnLayout {
            id: column
            width: Math.min(flick.width - 40, 560)
            x: (flick.width - width) / 2
            y: 12
            spacing: 14

            Rectangle {
                objectName: "sheet-drag-handle"
                width: 40
                height: 4
                radius: 2
                color: ZorvaneTheme.palette.borderStrong
                Layout.alignment: Qt.AlignHCenter
            }

            RowLayout {
                spacing: 12
                Layout.fillWidth: true
                Rectangle {
                    width: 48
                    height: 48
                    radius: 14
                    color: WidgetStyle.tint(ZorvaneTheme.palette.warning, 0.16, ZorvaneTheme.palette.surface)
                    ZorvaneIcon { anchors.centerIn: parent; name: "shield"; color: ZorvaneTheme.palette.warning }
                }
                ColumnLayout {
                    spacing: 2
                    Layout.fillWidth: true
                    Label {
                        objectName: "kyc-sheet-title"
                        textFormat: Text.PlainText
                        text: sheetState.title
                        color: ZorvaneTheme.palette.textPrimary
                        font.pixelSize: 18
                        font.bold: true
                        wrapMode: Text.Wrap
                        Layout.fillWidth: true
                    }
                    Label {
                        textFormat: Text.PlainText
                        text: sheetState.subtitle
                        color: ZorvaneTheme.palette.textSecondary
                        wrapMode: Text.Wrap
                        Layout.fillWidth: true
                    }
                }
            }

            Rectangle {
                objectName: "kyc-level-card"
                Layout.fillWidth: true
                radius: 16
                color: ZorvaneTheme.palette.surfaceAlt
                border.color: ZorvaneTheme.palette.border
                implicitHeight: cardColumn.implicitHeight + 28
                ColumnLayout {
                    id: cardColumn
                    anchors.fill: parent
                    anchors.margins: 14
                    spacing: 12
                    RowLayout {
                        spacing: 8
                        ZorvaneIcon { name: "workspace_premium"; color: ZorvaneTheme.palette.accent; size: 20 }
                        Label {
                            objectName: "kyc-tier-heading"
                            text: sheetState.tierHeading
                            textFormat: Text.PlainText
                            color: ZorvaneTheme.palette.textPrimary
                            font.bold: true
                        }
                    }
                    RowLayout {
                        spacing: 8
                        Layout.fillWidth: true
                        KycLevelBadge {
                            caption: "Actuel"
                            label: sheetState.currentLabel
                            level: sheetState.currentLevel
                            tone: ZorvaneTheme.palette.danger
                            Layout.fillWidth: true
                            Layout.preferredWidth: 1
                        }
                        ZorvaneIcon { name: "arrow_forward"; color: ZorvaneTheme.palette.textSecondary }
                        KycLevelBadge {
                            caption: "Requis"
                            label: sheetState.requiredLabel
                            level: sheetState.requiredLevel
                            tone: ZorvaneTheme.palette.success
                            Layout.fillWidth: true
                            Layout.preferredWidth: 1
                        }
                    }
                }
            }

            Rectangle {
                Layout.fillWidth: true
                radius: 12
                color: WidgetStyle.tint(ZorvaneTheme.palette.info, 0.12, ZorvaneTheme.palette.surface)
                implicitHeight: infoRow.implicitHeight + 24
                RowLayout {
                    id: infoRow
                    anchors.fill: parent
                    anchors.margins: 12
                    spacing: 10
                    ZorvaneIcon { name: "info"; color: ZorvaneTheme.palette.info; size: 20 }
                    Label {
                        objectName: "kyc-sheet-action-text"
                        text: sheetState.actionText
                        textFormat: Text.PlainText
                        color: ZorvaneTheme.palette.textPrimary
                        wrapMode: Text.Wrap
                        Layout.fillWidth: true
                    }
                }
            }

            ColumnLayout {
                objectName: "kyc-missing-fields"
                visible: sheetState.missingFields.length > 0
                spacing: 6
                Layout.fillWidth: true
                Label {
                    text: "Informations manquantes"
                    color: ZorvaneTheme.palette.textPrimary
                    font.bold: true
                }
                Repeater {
                    model: sheetState.missingFields
                    RowLayout {
                        required property string modelData
                        spacing: 8
                        Layout.fillWidth: true
                        ZorvaneIcon { name: "close"; size: 16; color: ZorvaneTheme.palette.danger }
                        Label {
                            text: modelData
                            textFormat: Text.PlainText
                            color: ZorvaneTheme.palette.textSecondary
                            wrapMode: Text.Wrap
                            Layout.fillWidth: true
                        }
                    }
                }
            }

            ZorvaneButton {
                objectName: "kyc-sheet-main"
                text: sheetState.mainButtonText
                iconName: "verified_user"
                Layout.fillWidth: true
                onClicked: root.choose(sheetState.kycRoute)
            }
            ZorvaneButton {
                objectName: "kyc-sheet-profile"
                visible: sheetState.showCompleteProfile
                text: "Compléter le profil"
                variant: ZorvaneButton.Text
                Layout.alignment: Qt.AlignHCenter
                onClicked: root.choose("/profile")
            }
            ZorvaneButton {
                objectName: "kyc-sheet-close"
                text: "Fermer"
                variant: ZorvaneButton.Outlined
                Layout.fillWidth: true
                onClicked: root.close()
            }
        }
    }
}
