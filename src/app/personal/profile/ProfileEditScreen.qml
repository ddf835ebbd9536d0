import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Profile

// The profile editor: the sections the route's `section` names (all of
// them without one; names, e-mail and phone for root), the photo, the
// save and the leave confirmation.
FocusedFlowScaffold {
    id: root
    objectName: "profile-edit-screen"
    property string section: ""
    readonly property ProfileEditScreenState screenState: ProfileEditScreenState { section: root.section; current: root.current }
    title: screenState.title
    handlesBack: true
    maxWidth: 720
    onBackRequested: root.screenState.requestExit()
    // Read once: a model given again would make its inputs anew.
    readonly property var rootFields: screenState.panelFields("root")
    readonly property var identityFields: screenState.panelFields("identity").slice(0, 3)
    readonly property var contactFields: screenState.panelFields("contact")
    readonly property var originsFields: screenState.panelFields("origins")
    readonly property var activityFields: screenState.panelFields("activity")

    Connections {
        target: root.screenState
        function onOpenRequested(route) { WidgetNavigator.push(route) }
        function onCloseRequested(fallback, saved) { WidgetNavigator.back(fallback) }
        function onExitConfirmationRequested() { leave.open() }
        function onBirthDatePickerRequested(initial, last) { birthDate.openOn(initial, last) }
        function onPhotoPickerRequested() { photoPicker.open() }
        function onSavedNotice(text) {
            if (OperationFeedbackScope.active)
                OperationFeedbackScope.controller.post(text, OperationFeedbackTone.Success)
        }
    }

    flowBody: Item {
        anchors.fill: parent
        BusyIndicator {
            objectName: "profile-edit-loading"
            visible: root.screenState.loading
            running: visible
            anchors.centerIn: parent
            Accessible.name: "Chargement du profil"
        }
        ProfileLoadError {
            visible: !root.screenState.loading && (root.screenState.failed || !root.screenState.hasProfile)
            anchors.centerIn: parent
            width: Math.min(parent.width - 32, 480)
            onRetry: root.screenState.load()
        }
        Flickable {
            id: flick
            objectName: "profile-edit-content"
            visible: !root.screenState.loading && !root.screenState.failed && root.screenState.hasProfile
            anchors.fill: parent
            contentWidth: width
            contentHeight: column.implicitHeight + 40
            clip: true
            ScrollBar.vertical: ScrollBar {}
            ColumnLayout {
                id: column
                x: 16
                y: 16
                width: flick.width - 32
                spacing: 14

                Label {
                    objectName: "profile-edit-intro"
                    text: root.screenState.intro
                    textFormat: Text.PlainText
                    color: ZorvaneTheme.palette.textSecondary
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }

                ProfileEditPhotoPanel {
                    visible: root.screenState.showPhoto
                    editState: root.screenState
                }

                Loader {
                    active: root.screenState.rootProfile
                    visible: active
                    Layout.fillWidth: true
                    sourceComponent: ColumnLayout {
                        spacing: 14
                        ProfilePanel {
                            objectName: "profile-edit-root"
                            Repeater {
                                model: root.rootFields
                                ProfileEditInput { required property var modelData; entry: modelData; editState: root.screenState }
                            }
                            Label {
                                objectName: "root-profile-approval-pending"
                                visible: root.screenState.rootPendingText.length > 0
                                text: root.screenState.rootPendingText
                                textFormat: Text.PlainText
                                color: ZorvaneTheme.palette.textPrimary
                                wrapMode: Text.Wrap
                                Accessible.role: Accessible.AlertMessage
                                Accessible.name: text
                                Layout.fillWidth: true
                            }
                            ZorvaneButton {
                                objectName: "profile-edit-root-approvals"
                                text: "Suivre les demandes de validation"
                                variant: ZorvaneButton.Outlined
                                enabled: !root.screenState.saving
                                onClicked: root.screenState.showRootApprovals()
                                Layout.fillWidth: true
                            }
                        }
                    }
                }

                Loader {
                    active: root.screenState.showIdentity
                    visible: active
                    Layout.fillWidth: true
                    sourceComponent: ColumnLayout {
                        spacing: 14
                        ProfileSectionHeading { title: "Identité" }
                        ProfilePanel {
                            objectName: "profile-edit-identity"
                            Repeater {
                                model: root.identityFields
                                ProfileEditInput { required property var modelData; entry: modelData; editState: root.screenState }
                            }
                            RowLayout {
                                spacing: 4
                                Layout.fillWidth: true
                                ZorvaneTextField {
                                    id: birthField
                                    objectName: "profile-field-date_of_birth"
                                    label: "Date de naissance"
                                    placeholderText: "Choisir une date"
                                    iconName: "calendar_today"
                                    text: root.screenState.draft["date_of_birth"] || ""
                                    errorText: root.screenState.errors["date_of_birth"] || ""
                                    readOnly: true
                                    activeFocusOnTab: false
                                    enabled: !root.screenState.saving
                                    Layout.fillWidth: true
                                    // What the keys and a screen reader reach:
                                    // Return, Enter or Space opens the calendar.
                                    ZorvaneTile {
                                        objectName: "profile-field-date_of_birth-open"
                                        anchors.fill: parent
                                        radius: 12
                                        text: "Date de naissance" + (birthField.text.length > 0 ? " : " + birthField.text : "")
                                        onClicked: root.screenState.pickBirthDate()
                                    }
                                }
                                ZorvaneToolButton {
                                    objectName: "profile-field-date_of_birth-clear"
                                    visible: birthField.text.length > 0
                                    enabled: !root.screenState.saving
                                    contentItem: ZorvaneIcon { name: "close"; color: ZorvaneTheme.palette.textSecondary }
                                    ToolTip.visible: hovered
                                    ToolTip.text: "Effacer la date"
                                    Accessible.name: "Effacer la date"
                                    onClicked: root.screenState.clearBirthDate()
                                }
                            }
                            ZorvaneComboBox {
                                objectName: "profile-field-gender"
                                label: "Genre"
                                placeholderText: "Non renseigné"
                                model: [{ text: "Homme", value: "homme" }, { text: "Femme", value: "femme" }]
                                textRole: "text"
                                valueRole: "value"
                                currentIndex: root.screenState.gender === "homme" ? 0 : root.screenState.gender === "femme" ? 1 : -1
                                enabled: !root.screenState.saving
                                onActivated: index => root.screenState.gender = index === 0 ? "homme" : "femme"
                                Layout.fillWidth: true
                            }
                        }
                    }
                }

                Loader {
                    active: root.screenState.showContact
                    visible: active
                    Layout.fillWidth: true
                    sourceComponent: ColumnLayout {
                        spacing: 14
                        ProfileSectionHeading { title: "Adresse" }
                        ProfilePanel {
                            objectName: "profile-edit-contact"
                            Repeater {
                                model: root.contactFields
                                ProfileEditInput { required property var modelData; entry: modelData; editState: root.screenState }
                            }
                        }
                    }
                }

                Loader {
                    active: root.screenState.showOrigins
                    visible: active
                    Layout.fillWidth: true
                    sourceComponent: ColumnLayout {
                        spacing: 14
                        ProfileSectionHeading {
                            title: "Origines"
                            subtitle: "Requis pour compléter le profil KYC. Utilisez les équivalents locaux si le découpage diffère."
                        }
                        ProfilePanel {
                            objectName: "profile-edit-origins"
                            Repeater {
                                model: root.originsFields
                                ProfileEditInput { required property var modelData; entry: modelData; editState: root.screenState }
                            }
                        }
                    }
                }

                Loader {
                    active: root.screenState.showActivity
                    visible: active
                    Layout.fillWidth: true
                    sourceComponent: ColumnLayout {
                        spacing: 14
                        ProfileSectionHeading { title: "Activité professionnelle"; subtitle: "Facultatif" }
                        ProfilePanel {
                            objectName: "profile-edit-activity"
                            Repeater {
                                model: root.activityFields
                                ProfileEditInput { required property var modelData; entry: modelData; editState: root.screenState }
                            }
                        }
                    }
                }

                Loader {
                    active: root.screenState.showContact
                    visible: active
                    Layout.fillWidth: true
                    sourceComponent: ColumnLayout {
                        spacing: 14
                        ProfileSectionHeading { title: "Coordonnées de connexion" }
                        ProfilePanel {
                            objectName: "profile-edit-sign-in"
                            ProfileInfoLine { label: "Email · lecture seule"; value: root.screenState.signInEmail }
                            ProfileInfoLine { label: "Téléphone"; value: root.screenState.signInPhone; last: true }
                            ZorvaneButton {
                                objectName: "profile-edit-change-phone"
                                text: "Changer de numéro"
                                iconName: "phone"
                                variant: ZorvaneButton.Outlined
                                enabled: !root.screenState.saving
                                onClicked: root.screenState.changePhone()
                                Layout.fillWidth: true
                            }
                        }
                    }
                }

                Label {
                    id: saveError
                    objectName: "profile-save-error"
                    visible: root.screenState.saveError.length > 0
                    text: root.screenState.saveError
                    textFormat: Text.PlainText
                    color: ZorvaneTheme.palette.danger
                    wrapMode: Text.Wrap
                    Accessible.role: Accessible.AlertMessage
                    Accessible.name: text
                    Layout.fillWidth: true
                    readonly property ZorvaneScrollIntoView reveal: ZorvaneScrollIntoView { target: saveError; shown: saveError.visible }
                }
                ZorvaneButton {
                    objectName: "profile-edit-save"
                    text: root.screenState.saveLabel
                    iconName: "check"
                    busy: root.screenState.saving
                    enabled: root.screenState.canSave
                    onClicked: root.screenState.save()
                    Layout.fillWidth: true
                }
                ZorvaneButton {
                    objectName: "profile-edit-cancel"
                    text: "Annuler"
                    variant: ZorvaneButton.Text
                    enabled: !root.screenState.saving && !root.screenState.readingPhoto
                    onClicked: root.screenState.requestExit()
                    Layout.fillWidth: true
                }
            }
        }
        Label {
            objectName: "profile-edit-notice"
            visible: root.screenState.noticeText.length > 0
            text: root.screenState.noticeText
            textFormat: Text.PlainText
            color: ZorvaneTheme.palette.textPrimary
            padding: 12
            background: Rectangle { color: ZorvaneTheme.palette.surface; radius: 8; border.color: ZorvaneTheme.palette.border }
            anchors.bottom: parent.bottom
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottomMargin: 16
        }
    }

    ProfileLeaveDialog {
        id: leave
        parent: Overlay.overlay
        onConfirmed: root.screenState.confirmExit()
    }
    ProfileBirthDateDialog {
        id: birthDate
        parent: Overlay.overlay
        onChosen: (year, month, day) => root.screenState.setBirthDate(year, month, day)
    }
    ZorvaneFileDialog {
        id: photoPicker
        title: "Choisir une photo"
        nameFilters: ["Images JPG ou PNG (*.jpg *.jpeg *.png)", "Tous les fichiers (*)"]
        onAccepted: root.screenState.choosePhoto(selectedFile)
        onRejected: root.screenState.cancelPhotoChoice()
    }
}
