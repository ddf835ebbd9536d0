import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Organizations

// The user's organizations: the public actions, the search and the chip
// filters, and one card per organization.
ZorvaneSliverScaffold {
    id: root
    objectName: "organizations-screen"
    readonly property OrganizationsScreenState screenState: OrganizationsScreenState {
        pageCurrent: root.current
        onNavigate: route => WidgetNavigator.push(route)
        onNotice: (text, failure) => root.showNotice(text, failure)
    }

    function showNotice(text, failure) {
        if (!OperationFeedbackScope.show(text, failure ? OperationFeedbackTone.Error : OperationFeedbackTone.Success))
            OperationFeedbackScope.transientMessageRequested(text)
    }

    title: "Mes Organisations"
    leading: HeaderBackButton {
        location: root.location
        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
    }
    actions: [
        ZorvaneToolButton {
            objectName: "organizations-create-action"
            contentItem: ZorvaneIcon { name: "add_business"; color: ZorvaneTheme.palette.textPrimary }
            ToolTip.visible: hovered
            ToolTip.text: "Créer une organisation"
            Accessible.name: "Créer une organisation"
            onClicked: WidgetNavigator.go(root.screenState.createRoute(""))
        }
    ]

    ColumnLayout {
        width: Math.min((parent ? parent.width : 792) - 32, 760)
        anchors.horizontalCenter: parent ? parent.horizontalCenter : undefined
        spacing: 14

        BusyIndicator {
            objectName: "organizations-loading"
            visible: root.screenState.showLoading
            running: visible
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 48
        }

        ColumnLayout {
            objectName: "organizations-error"
            visible: root.screenState.showError
            spacing: 12
            Layout.fillWidth: true
            Layout.topMargin: 48
            ZorvaneIcon { name: "error_outline"; size: 40; color: ZorvaneTheme.palette.danger; Layout.alignment: Qt.AlignHCenter }
            Label {
                text: root.screenState.errorText
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                color: ZorvaneTheme.palette.textPrimary
                Layout.fillWidth: true
            }
            ZorvaneButton {
                objectName: "organizations-retry"
                text: "Réessayer"
                onClicked: root.screenState.retry()
                Layout.alignment: Qt.AlignHCenter
            }
        }

        ColumnLayout {
            visible: !root.screenState.showLoading && !root.screenState.showError
            spacing: 14
            Layout.fillWidth: true

            Label {
                text: "Espace public"
                font.pixelSize: 17
                font.bold: true
                color: ZorvaneTheme.palette.textPrimary
            }
            Flickable {
                id: strip
                objectName: "organizations-public-actions"
                contentWidth: actionsRow.implicitWidth
                implicitHeight: actionsRow.implicitHeight
                flickableDirection: Flickable.HorizontalFlick
                clip: true
                opacity: 0
                Layout.fillWidth: true
                Component.onCompleted: fadeIn.start()
                ParallelAnimation {
                    id: fadeIn
                    NumberAnimation { target: strip; property: "opacity"; from: 0; to: 1; duration: 300 }
                    NumberAnimation { target: actionsRow; property: "y"; from: 12; to: 0; duration: 300; easing.type: Easing.OutCubic }
                }
                Row {
                    id: actionsRow
                    spacing: 10
                    Repeater {
                        model: root.screenState.publicActions
                        delegate: Rectangle {
                            required property var modelData
                            required property int index
                            objectName: "organizations-public-" + index
                            width: 132
                            height: 104
                            radius: 14
                            color: ZorvaneTheme.palette.surface
                            border.color: ZorvaneTheme.palette.border
                            Column {
                                anchors.fill: parent
                                anchors.margins: 12
                                spacing: 6
                                Rectangle {
                                    width: 34; height: 34; radius: 10
                                    color: Qt.rgba(Qt.color(modelData.accent).r, Qt.color(modelData.accent).g,
                                                   Qt.color(modelData.accent).b, 0.14)
                                    ZorvaneIcon { anchors.centerIn: parent; name: modelData.icon; color: modelData.accent }
                                }
                                Label {
                                    textFormat: Text.PlainText
                                    text: modelData.title
                                    font.bold: true
                                    color: ZorvaneTheme.palette.textPrimary
                                    width: parent.width
                                    elide: Text.ElideRight
                                }
                                Label {
                                    textFormat: Text.PlainText
                                    text: modelData.subtitle
                                    font.pixelSize: 12
                                    color: ZorvaneTheme.palette.textSecondary
                                    width: parent.width
                                    elide: Text.ElideRight
                                }
                            }
                            ZorvaneTile {
                                anchors.fill: parent
                                radius: parent.radius
                                text: modelData.title
                                onClicked: {
                                    if (modelData.route.indexOf("/organizations/create") === 0)
                                        WidgetNavigator.go(modelData.route)
                                    else
                                        WidgetNavigator.push(modelData.route)
                                }
                            }
                        }
                    }
                }
            }

            Label {
                text: "Mes espaces"
                font.pixelSize: 17
                font.bold: true
                color: ZorvaneTheme.palette.textPrimary
                Layout.topMargin: 6
            }
            ZorvaneTextField {
                objectName: "organizations-search"
                placeholderText: "Rechercher par nom"
                text: root.screenState.search
                onTextEdited: root.screenState.search = text
                Layout.fillWidth: true
            }
            Flickable {
                contentWidth: statusRow.implicitWidth
                implicitHeight: statusRow.implicitHeight
                flickableDirection: Flickable.HorizontalFlick
                clip: true
                Layout.fillWidth: true
                Row {
                    id: statusRow
                    spacing: 8
                    Repeater {
                        model: root.screenState.statusChips
                        delegate: OrganizationChip {
                            required property var modelData
                            objectName: "organizations-status-" + modelData.value
                            tappable: true
                            role: "primary"
                            label: modelData.label
                            selected: root.screenState.statusFilter === modelData.value
                            onTapped: root.screenState.chooseStatus(modelData.value)
                        }
                    }
                    Repeater {
                        model: root.screenState.typeChips
                        delegate: OrganizationChip {
                            required property var modelData
                            objectName: "organizations-type-" + modelData.value
                            tappable: true
                            role: "primary"
                            label: modelData.label
                            selected: root.screenState.typeFilter === modelData.value
                            onTapped: root.screenState.chooseType(modelData.value)
                        }
                    }
                }
            }
            Flickable {
                contentWidth: roleRow.implicitWidth
                implicitHeight: roleRow.implicitHeight
                flickableDirection: Flickable.HorizontalFlick
                clip: true
                Layout.fillWidth: true
                Row {
                    id: roleRow
                    spacing: 8
                    Repeater {
                        model: root.screenState.roleChips
                        delegate: OrganizationChip {
                            required property var modelData
                            objectName: "organizations-role-" + modelData.value
                            tappable: true
                            role: "primary"
                            label: modelData.label
                            selected: root.screenState.roleFilter === modelData.value
                            onTapped: root.screenState.chooseRole(modelData.value)
                        }
                    }
                }
            }

            OperationSectionCard {
                objectName: "organizations-empty"
                visible: root.screenState.showEmpty
                Layout.fillWidth: true
                ColumnLayout {
                    width: parent ? parent.width : 0
                    spacing: 10
                    ZorvaneIcon { name: "corporate_fare"; size: 40; color: ZorvaneTheme.palette.primary; Layout.alignment: Qt.AlignHCenter }
                    Label {
                        text: "Aucune organisation"
                        font.pixelSize: 16
                        font.bold: true
                        color: ZorvaneTheme.palette.textPrimary
                        Layout.alignment: Qt.AlignHCenter
                    }
                    Label {
                        text: "Créez une organisation pour gérer\n votre société, boutique ou institution."
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        color: ZorvaneTheme.palette.textSecondary
                        Layout.fillWidth: true
                    }
                    ZorvaneButton {
                        objectName: "organizations-empty-create"
                        text: "Créer une organisation"
                        onClicked: WidgetNavigator.go(root.screenState.createRoute(""))
                        Layout.alignment: Qt.AlignHCenter
                    }
                }
            }

            OperationSectionCard {
                objectName: "organizations-no-match"
                visible: root.screenState.showNoMatch
                Layout.fillWidth: true
                Label {
                    width: parent ? parent.width : 0
                    text: "Aucune organisation ne correspond au filtre"
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    color: ZorvaneTheme.palette.textSecondary
                }
            }

            Repeater {
                model: root.screenState.rows
                delegate: OrganizationCard {
                    required property var modelData
                    row: modelData
                    Layout.fillWidth: true
                    onOpened: root.screenState.open(modelData.organizationId)
                }
            }
            Item { implicitHeight: 16 }
        }
    }
}
