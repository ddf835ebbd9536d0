import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Contacts

// The controls and the list of the contacts page, laid out as one column
// for the standalone page and for the profile's contacts tab.
ColumnLayout {
    id: root
    property BeneficiariesScreenState screenState
    spacing: 12

    ZorvaneSearchField {
        objectName: "contacts-search"
        placeholderText: "Rechercher un contact..."
        text: root.screenState.searchText
        searching: root.screenState.contactsLoading
        color: ZorvaneTheme.palette.textPrimary
        placeholderTextColor: ZorvaneTheme.palette.textSecondary
        background: Rectangle {
            implicitHeight: 44
            radius: 12
            color: ZorvaneTheme.palette.surface
            border.color: ZorvaneTheme.palette.border
        }
        Layout.fillWidth: true
        onEdited: (text) => root.screenState.searchText = text
        onSearchRequested: root.screenState.submitSearch()
        onClearRequested: {
            root.screenState.searchText = ""
            root.screenState.submitSearch()
        }
    }

    RowLayout {
        spacing: 8
        Layout.fillWidth: true
        ZorvaneButton {
            objectName: "contacts-scan-qr"
            variant: ZorvaneButton.Filled
            text: "Scanner QR"
            enabled: !root.screenState.busy && root.screenState.hasSession
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            onClicked: root.screenState.openQrScanner()
        }
        ZorvaneButton {
            objectName: "contacts-generate-code"
            variant: ZorvaneButton.Outlined
            text: root.screenState.generateLabel
            enabled: !root.screenState.busy && root.screenState.hasSession
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            onClicked: root.screenState.generateInviteCode()
        }
        ZorvaneButton {
            objectName: "contacts-enter-code"
            variant: ZorvaneButton.Outlined
            text: "Saisir Code"
            enabled: !root.screenState.busy && root.screenState.hasSession
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            onClicked: root.screenState.enterInviteCode()
        }
    }

    ZorvaneSectionTabs {
        objectName: "contacts-tabs"
        values: [0, 1]
        selected: root.screenState.tab
        labelOf: function (value) { return value === 0 ? "Personnes" : "Structures" }
        Layout.fillWidth: true
        onTabSelected: (value) => root.screenState.tab = value
    }

    OperationStatusBanner {
        objectName: "contacts-error"
        visible: root.screenState.contactsError.length > 0
        title: "Contacts indisponibles"
        message: root.screenState.contactsError
        tone: OperationFeedbackTone.Error
        retryable: true
        Layout.fillWidth: true
        onRetry: root.screenState.retryContacts()
    }

    ProgressBar {
        visible: root.screenState.loading && (root.screenState.contacts.length > 0 || root.screenState.requests.length > 0)
        indeterminate: true
        Layout.fillWidth: true
    }

    // Header items of the structures tab.
    ColumnLayout {
        visible: root.screenState.tab === 1
        spacing: 8
        Layout.fillWidth: true
        Repeater {
            model: [{ title: "Annuaire des cabines", route: "/cabines", icon: "storefront" },
                    { title: "Institutions publiques", route: "/public-institutions", icon: "account_balance" }]
            delegate: ZorvaneItemDelegate {
                required property var modelData
                Layout.fillWidth: true
                padding: 14
                background: Rectangle { radius: 16; color: ZorvaneTheme.palette.card; border.color: ZorvaneTheme.palette.border }
                contentItem: RowLayout {
                    spacing: 12
                    ZorvaneIcon { name: modelData.icon; color: ZorvaneTheme.palette.primary }
                    Label { textFormat: Text.PlainText; text: modelData.title; color: ZorvaneTheme.palette.textPrimary; Layout.fillWidth: true }
                    ZorvaneIcon { name: "chevron_right"; color: ZorvaneTheme.palette.textSecondary }
                }
                onClicked: root.screenState.openRoute(modelData.route)
            }
        }
        Label {
            objectName: "contacts-structures-empty"
            visible: text.length > 0
            textFormat: Text.PlainText
            text: root.screenState.structuresEmptyText
            color: ZorvaneTheme.palette.textSecondary
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
    }

    // Header items of the people tab.
    OperationStatusBanner {
        objectName: "contact-requests-error"
        visible: root.screenState.tab === 0 && root.screenState.requestsError.length > 0
        title: "Demandes de contact indisponibles"
        message: root.screenState.requestsError
        tone: OperationFeedbackTone.Error
        retryable: true
        Layout.fillWidth: true
        onRetry: root.screenState.retryRequests()
    }
    ContactRequestsPanel {
        objectName: "contact-requests"
        visible: root.screenState.tab === 0 && root.screenState.requests.length > 0
        requests: root.screenState.requests
        Layout.fillWidth: true
        onDecided: (index, accept) => root.screenState.decideRequest(index, accept)
    }

    // The cards; the list is rebuilt when the tab changes, replaying the
    // cards' entrance.
    Repeater {
        model: root.screenState.contacts
        delegate: ContactCard {
            id: cardItem
            required property var modelData
            required property int index
            card: modelData
            Layout.fillWidth: true
            opacity: 0
            transform: Translate { id: slide }
            Component.onCompleted: entrance.start()
            SequentialAnimation {
                id: entrance
                PauseAnimation { duration: 35 * cardItem.index }
                ParallelAnimation {
                    NumberAnimation { target: cardItem; property: "opacity"; to: 1; duration: 220 }
                    NumberAnimation { target: slide; property: "x"; from: cardItem.width * 0.04; to: 0; duration: 220; easing.type: Easing.OutCubic }
                }
            }
            onClicked: root.screenState.openContactActions(index)
            onFavoriteRequested: root.screenState.toggleFavorite(index)
            onDeleteRequested: root.screenState.deleteContact(index)
        }
    }

    // Nothing to list on the people tab.
    BusyIndicator {
        visible: root.screenState.emptyState === 1
        running: visible
        Layout.alignment: Qt.AlignHCenter
    }
    Label {
        objectName: "contacts-no-match"
        visible: root.screenState.emptyState === 2
        text: "Aucun contact ne correspond à cette recherche."
        color: ZorvaneTheme.palette.textSecondary
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        Layout.fillWidth: true
    }
    ColumnLayout {
        objectName: "contacts-empty"
        visible: root.screenState.emptyState === 3
        spacing: 6
        Layout.fillWidth: true
        Layout.topMargin: 24
        Rectangle {
            implicitWidth: 78
            implicitHeight: 78
            radius: 39
            color: Qt.rgba(ZorvaneTheme.palette.primary.r, ZorvaneTheme.palette.primary.g, ZorvaneTheme.palette.primary.b, 0.10)
            Layout.alignment: Qt.AlignHCenter
            ZorvaneIcon { anchors.centerIn: parent; name: "contacts"; size: 36; color: ZorvaneTheme.palette.primary }
        }
        Label {
            text: "Aucun contact"
            font: ZorvaneTheme.text.h3.font
            color: ZorvaneTheme.palette.textPrimary
            Layout.alignment: Qt.AlignHCenter
        }
        Label {
            text: "Scannez le QR Zorvane du contact ou invitez-le à distance avec un code."
            font: ZorvaneTheme.text.bodySmall.font
            color: ZorvaneTheme.palette.secondary400
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
    }
}
