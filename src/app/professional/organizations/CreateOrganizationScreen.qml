import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Organizations

// The creation form: the type chips, the group's banner, the common
// identity fields, the profile block, and the creation with its review.
ZorvaneSliverScaffold {
    id: root
    objectName: "create-organization-screen"
    property string type: ""
    readonly property CreateOrganizationScreenState screenState: CreateOrganizationScreenState {
        type: root.type
        onNotice: (text, failure) => root.showNotice(text, failure)
        onCreated: WidgetNavigator.back("/organizations")
    }
    readonly property var config: screenState.config
    readonly property var values: screenState.values
    readonly property var errors: screenState.errors

    function showNotice(text, failure) {
        if (!OperationFeedbackScope.show(text, failure ? OperationFeedbackTone.Error : OperationFeedbackTone.Success))
            OperationFeedbackScope.transientMessageRequested(text)
    }

    title: "Nouvelle organisation"
    leading: HeaderBackButton {
        location: root.location
        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
    }

    component CommonField: ZorvaneTextField {
        property string key: ""
        text: root.values[key] || ""
        errorText: root.errors[key] || ""
        onTextEdited: root.screenState.setText(key, text)
        Layout.fillWidth: true
    }

    ColumnLayout {
        width: Math.min((parent ? parent.width : 792) - 32, 760)
        anchors.horizontalCenter: parent ? parent.horizontalCenter : undefined
        spacing: 12

        Label {
            text: "Type d organisation"
            font.pixelSize: 17
            font.bold: true
            color: ZorvaneTheme.palette.textPrimary
        }
        Flow {
            spacing: 8
            Layout.fillWidth: true
            Repeater {
                model: root.screenState.types
                delegate: Rectangle {
                    required property var modelData
                    readonly property bool selected: root.screenState.type === modelData.value
                    objectName: "create-organization-type-" + modelData.value
                    implicitWidth: chipRow.implicitWidth + 24
                    implicitHeight: 36
                    radius: 18
                    color: selected ? Qt.rgba(ZorvaneTheme.palette.primary.r, ZorvaneTheme.palette.primary.g,
                                              ZorvaneTheme.palette.primary.b, 0.16)
                                    : ZorvaneTheme.palette.surface
                    border.color: selected ? ZorvaneTheme.palette.primary : ZorvaneTheme.palette.border
                    Row {
                        id: chipRow
                        anchors.centerIn: parent
                        spacing: 6
                        ZorvaneIcon {
                            name: modelData.icon
                            size: 16
                            color: parent.parent.selected ? ZorvaneTheme.palette.primary : ZorvaneTheme.palette.icon
                            anchors.verticalCenter: parent.verticalCenter
                        }
                        Label {
                            textFormat: Text.PlainText
                            text: modelData.label
                            font.bold: parent.parent.selected
                            color: parent.parent.selected ? ZorvaneTheme.palette.primary : ZorvaneTheme.palette.textPrimary
                            anchors.verticalCenter: parent.verticalCenter
                        }
                    }
                    ZorvaneTile {
                        anchors.fill: parent
                        radius: parent.radius
                        text: modelData.label
                        Accessible.role: Accessible.RadioButton
                        Accessible.checked: parent.selected
                        onClicked: root.screenState.chooseType(modelData.value)
                    }
                }
            }
        }

        OperationSectionCard {
            objectName: "create-organization-banner"
            Layout.fillWidth: true
            RowLayout {
                width: parent ? parent.width : 0
                spacing: 12
                ZorvaneIcon { objectName: "create-organization-banner-icon"; name: root.config.bannerIcon; size: 32; color: ZorvaneTheme.palette.primary }
                ColumnLayout {
                    spacing: 2
                    Layout.fillWidth: true
                    Label { textFormat: Text.PlainText; text: root.config.bannerTitle; font.bold: true; font.pixelSize: 15; color: ZorvaneTheme.palette.textPrimary }
                    Label {
                        textFormat: Text.PlainText
                        text: root.config.bannerSubtitle
                        wrapMode: Text.Wrap
                        font.pixelSize: 12
                        color: ZorvaneTheme.palette.textSecondary
                        Layout.fillWidth: true
                    }
                }
            }
        }

        Label { text: "Identite commune"; font.pixelSize: 17; font.bold: true; color: ZorvaneTheme.palette.textPrimary }
        CommonField { objectName: "create-organization-name"; key: "name"; label: root.config.nameLabel }
        CommonField { key: "legal_name"; label: root.config.legalNameLabel; visible: root.config.showLegalName }
        CommonField { key: "registration_number"; label: root.config.registrationLabel; visible: root.config.showRegistration }
        CommonField { key: "tax_id"; label: root.config.taxIdLabel; visible: root.config.showTaxId }
        CommonField { key: "address"; label: root.config.addressLabel }
        RowLayout {
            spacing: 10
            Layout.fillWidth: true
            CommonField { key: "city"; label: "Ville" }
            CommonField { key: "province"; label: "Province" }
        }
        CommonField { key: "contact_email"; label: "Email de contact"; inputMethodHints: Qt.ImhEmailCharactersOnly }
        CommonField { key: "contact_phone"; label: root.config.phoneLabel; inputMethodHints: Qt.ImhDialableCharactersOnly }

        Label {
            textFormat: Text.PlainText
            text: root.config.profileTitle
            font.pixelSize: 17
            font.bold: true
            color: ZorvaneTheme.palette.textPrimary
            Layout.topMargin: 6
        }
        Repeater {
            model: root.screenState.profileFields
            delegate: Loader {
                required property var modelData
                Layout.fillWidth: true
                sourceComponent: modelData.choice ? choiceField : textField
                Component {
                    id: choiceField
                    ZorvaneComboBox {
                        objectName: "create-organization-profile-" + modelData.key
                        label: modelData.label
                        model: modelData.options
                        textRole: "label"
                        valueRole: "value"
                        currentIndex: root.screenState.profileSelection[modelData.key] !== undefined
                                      ? root.screenState.profileSelection[modelData.key] : -1
                        errorText: root.errors["profile." + modelData.key] || ""
                        onActivated: index => root.screenState.chooseOption(modelData.key, modelData.options[index].value)
                    }
                }
                Component {
                    id: textField
                    ZorvaneTextField {
                        objectName: "create-organization-profile-" + modelData.key
                        label: modelData.label
                        text: root.screenState.profileTexts[modelData.key] || ""
                        errorText: root.errors["profile." + modelData.key] || ""
                        inputMethodHints: modelData.numbers ? Qt.ImhDigitsOnly : Qt.ImhNone
                        onTextEdited: root.screenState.setText("profile." + modelData.key, text)
                    }
                }
            }
        }
        CommonField { key: "description"; label: root.config.descriptionLabel }

        ZorvaneButton {
            objectName: "create-organization-submit"
            text: "Creer l organisation"
            busy: root.screenState.busy
            enabled: !root.screenState.busy
            onClicked: root.screenState.submit()
            Layout.fillWidth: true
            Layout.topMargin: 8
        }
        Item { implicitHeight: 16 }
    }

    OrganizationCreationReview {
        id: review
        parent: Overlay.overlay
        reviewState: root.screenState.reviewState
    }
}
