import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Identity

// The identity-verification wizard (document, front, back, selfie, review)
// or, once a dossier is sent or waits for review, the review screen.
Item {
    id: root
    objectName: "kyc-screen"
    property int targetLevel: 2
    property bool pendingReview: false
    property bool current: true
    readonly property KycScreenState screenState: KycScreenState {
        targetLevel: root.targetLevel
        pendingReview: root.pendingReview
    }

    implicitWidth: 440
    implicitHeight: 760
    Component.onCompleted: Later.call(root, () => { if (root.visible) root.screenState.opened() })

    function leave() { WidgetNavigator.back(root.screenState.homeRoute) }

    ZorvaneFileDialog {
        id: picker
        property string slot: ""
        title: "Importer une photo"
        nameFilters: ["Images (*.jpg *.jpeg *.png)"]
        onAccepted: root.screenState.pickPicture(slot, selectedFile)
    }

    KycDatePicker {
        id: datePicker
        parent: Overlay.overlay
        onPicked: (which, year, month, day) => root.screenState.setPickedDate(which, year, month, day)
    }

    Loader {
        anchors.fill: parent
        sourceComponent: root.screenState.reviewScreen ? reviewView : wizardView
    }

    Component {
        id: reviewView
        FeedbackScaffold {
            objectName: "kyc-review-screen"
            current: root.current
            ColumnLayout {
                width: Math.min(parent.width - 32, 560)
                anchors.centerIn: parent
                spacing: 16
                ZorvaneIcon {
                    name: "verified_user"
                    size: 48
                    color: ZorvaneTheme.palette.primary
                    Layout.alignment: Qt.AlignHCenter
                }
                Label {
                    text: "Vérification d’identité"
                    color: ZorvaneTheme.palette.textPrimary
                    font.pixelSize: 22
                    font.bold: true
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
                KycReviewNotice {
                    visible: root.screenState.review.stage !== undefined
                    review: root.screenState.review
                    Layout.fillWidth: true
                }
                Label {
                    objectName: "kyc-review-text"
                    visible: root.screenState.review.stage === undefined
                    textFormat: Text.PlainText
                    text: root.screenState.reviewScreenText
                    color: ZorvaneTheme.palette.textSecondary
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
                ZorvaneButton {
                    objectName: "kyc-review-back"
                    text: "Retour"
                    Layout.fillWidth: true
                    onClicked: root.leave()
                }
            }
        }
    }

    Component {
        id: wizardView
        ZorvaneSliverScaffold {
            id: scaffold
            objectName: "kyc-wizard"
            title: root.screenState.title
            current: root.current
            fillRemaining: true
            leading: ZorvaneButton {
                objectName: "kyc-leading"
                variant: ZorvaneButton.Text
                iconName: root.screenState.step === 0 ? "close" : "arrow_back"
                text: ""
                Accessible.name: root.screenState.step === 0 ? "Fermer" : "Retour"
                onClicked: root.screenState.step === 0 ? root.leave() : root.screenState.previous()
            }
            bottomBar: Rectangle {
                color: ZorvaneTheme.palette.surface
                implicitHeight: proceedButton.implicitHeight + 24
                ZorvaneButton {
                    id: proceedButton
                    objectName: "kyc-proceed"
                    anchors.fill: parent
                    anchors.margins: 12
                    text: root.screenState.proceedLabel
                    busy: root.screenState.submitting
                    enabled: root.screenState.canProceed && !root.screenState.submitting
                    onClicked: root.screenState.proceed()
                }
            }

            ColumnLayout {
                width: Math.min(parent.width - 32, 640)
                x: (parent.width - width) / 2
                spacing: 16

                RowLayout {
                    objectName: "kyc-progress"
                    spacing: 6
                    Layout.fillWidth: true
                    Layout.topMargin: 8
                    Repeater {
                        model: 5
                        Rectangle {
                            required property int index
                            Layout.fillWidth: true
                            implicitHeight: 4
                            radius: 2
                            color: index <= root.screenState.step ? ZorvaneTheme.palette.primary
                                                                  : ZorvaneTheme.palette.border
                        }
                    }
                }

                Item {
                    id: pages
                    clip: true
                    Layout.fillWidth: true
                    implicitHeight: Math.max(docPage.implicitHeight, 420)
                    readonly property int step: root.screenState.step
                    Row {
                        id: strip
                        spacing: 32
                        x: -pages.step * (pages.width + 32)
                        Behavior on x { NumberAnimation { duration: 300; easing.type: Easing.OutCubic } }

                        // Step 0: the document.
                        ColumnLayout {
                            id: docPage
                            width: pages.width
                            spacing: 12
                            Label {
                                text: "Type de pièce d'identité"
                                color: ZorvaneTheme.palette.textPrimary
                                font.pixelSize: 18
                                font.bold: true
                            }
                            Label {
                                text: "Choisissez le document que vous souhaitez utiliser"
                                color: ZorvaneTheme.palette.textSecondary
                                wrapMode: Text.Wrap
                                Layout.fillWidth: true
                            }
                            Repeater {
                                model: root.screenState.documentTypes
                                KycDocumentOption {
                                    required property var modelData
                                    Layout.fillWidth: true
                                    option: modelData
                                    chosen: root.screenState.documentType
                                    onSelected: key => root.screenState.documentType = key
                                }
                            }
                            ZorvaneTextField {
                                objectName: "kyc-number"
                                label: "Numéro de pièce"
                                text: root.screenState.documentNumber
                                onTextEdited: root.screenState.documentNumber = text
                                Layout.fillWidth: true
                            }
                            ZorvaneTextField {
                                objectName: "kyc-country"
                                label: "Pays de délivrance"
                                text: root.screenState.documentCountry
                                onTextEdited: root.screenState.documentCountry = text
                                Layout.fillWidth: true
                            }
                            KycDateInput {
                                objectName: "kyc-issued"
                                label: "Date d'émission"
                                text: root.screenState.issuedAt
                                onPick: datePicker.openFor("issued", root.screenState.dateRange("issued"))
                                Layout.fillWidth: true
                            }
                            KycDateInput {
                                objectName: "kyc-expires"
                                label: "Date d'expiration"
                                text: root.screenState.expiresAt
                                onPick: datePicker.openFor("expires", root.screenState.dateRange("expires"))
                                Layout.fillWidth: true
                            }
                            RowLayout {
                                spacing: 8
                                Layout.fillWidth: true
                                ZorvaneIcon { name: "lock"; size: 18; color: ZorvaneTheme.palette.textSecondary }
                                Label {
                                    text: "Vos documents sont chiffrés et traités de manière sécurisée."
                                    color: ZorvaneTheme.palette.textSecondary
                                    font.pixelSize: 12
                                    wrapMode: Text.Wrap
                                    Layout.fillWidth: true
                                }
                            }
                        }

                        // Steps 1 to 3: the pictures.
                        Repeater {
                            model: root.screenState.pictureSlots
                            KycPicturePage {
                                required property var modelData
                                width: pages.width
                                slot: modelData
                                onPick: {
                                    picker.slot = modelData.key
                                    picker.open()
                                }
                            }
                        }

                        // Step 4: the review.
                        ColumnLayout {
                            objectName: "kyc-review-step"
                            width: pages.width
                            spacing: 8
                            Label {
                                text: "Récapitulatif"
                                color: ZorvaneTheme.palette.textPrimary
                                font.pixelSize: 18
                                font.bold: true
                            }
                            Label {
                                text: "Vérifiez vos documents avant soumission"
                                color: ZorvaneTheme.palette.textSecondary
                                wrapMode: Text.Wrap
                                Layout.fillWidth: true
                            }
                            Repeater {
                                model: root.screenState.reviewItems
                                RowLayout {
                                    required property var modelData
                                    spacing: 10
                                    Layout.fillWidth: true
                                    ZorvaneIcon {
                                        name: modelData.done ? "check_circle" : "cancel"
                                        size: 20
                                        color: modelData.done ? ZorvaneTheme.palette.success : ZorvaneTheme.palette.danger
                                    }
                                    Label {
                                        textFormat: Text.PlainText
                                        text: modelData.label
                                        color: ZorvaneTheme.palette.textPrimary
                                        Layout.fillWidth: true
                                    }
                                    Label {
                                        visible: modelData.value.length > 0
                                        text: modelData.value
                                        textFormat: Text.PlainText
                                        color: ZorvaneTheme.palette.textSecondary
                                        elide: Text.ElideRight
                                        Layout.maximumWidth: pages.width * 0.55
                                    }
                                }
                            }
                            RowLayout {
                                visible: root.screenState.submitting
                                spacing: 8
                                BusyIndicator { running: visible; implicitWidth: 24; implicitHeight: 24 }
                                Label { text: "Envoi en cours..."; color: ZorvaneTheme.palette.textSecondary }
                            }
                        }
                    }
                }
            }
        }
    }

    // The floating message of a refused picture or a failed submission.
    Rectangle {
        objectName: "kyc-message"
        visible: root.screenState.messageText.length > 0
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 96
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(parent.width - 32, 560)
        height: messageLabel.implicitHeight + 24
        radius: 12
        color: ZorvaneTheme.palette.danger
        Label {
            id: messageLabel
            anchors.fill: parent
            anchors.margins: 12
            text: root.screenState.messageText
            textFormat: Text.PlainText
            color: "white"
            wrapMode: Text.Wrap
        }
        Timer {
            interval: 4000
            running: parent.visible
            onTriggered: root.screenState.clearMessage()
        }
    }
}
