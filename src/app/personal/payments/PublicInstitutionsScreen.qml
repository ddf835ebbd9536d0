import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Payments

// The institutions that take payments from the public, searchable and
// filtered by type.
ZorvaneSliverScaffold {
    id: root
    objectName: "public-institutions-screen"
    readonly property PublicInstitutionsScreenState screenState: PublicInstitutionsScreenState {}

    title: "Institutions publiques"

    ColumnLayout {
        width: Math.min(parent.width - 32, 1280)
        x: (parent.width - width) / 2
        spacing: 12

        Item { implicitHeight: 4 }

        ZorvaneTextField {
            objectName: "institutions-search"
            placeholderText: "Rechercher une institution..."
            iconName: "search"
            Layout.fillWidth: true
            onTextEdited: root.screenState.searchText = text
        }

        Flow {
            spacing: 8
            Layout.fillWidth: true
            Repeater {
                model: root.screenState.filters
                delegate: Button {
                    id: chip
                    required property var modelData
                    text: modelData.label
                    readonly property bool selected: root.screenState.selectedType === modelData.value
                    background: Rectangle {
                        implicitHeight: 34
                        radius: 17
                        color: chip.selected ? ZorvaneTheme.palette.primary : ZorvaneTheme.palette.surface
                        border.color: ZorvaneTheme.palette.border
                    }
                    contentItem: Label {
                        textFormat: Text.PlainText
                        text: chip.text
                        leftPadding: 6
                        rightPadding: 6
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        color: chip.selected ? ZorvaneTheme.palette.onBrand : ZorvaneTheme.palette.textPrimary
                    }
                    onClicked: root.screenState.chooseType(modelData.value)
                }
            }
        }

        BusyIndicator {
            visible: root.screenState.loading && root.screenState.institutions.length === 0
            running: visible
            Layout.alignment: Qt.AlignHCenter
        }

        ColumnLayout {
            visible: !root.screenState.loading && root.screenState.institutions.length === 0
            Layout.alignment: Qt.AlignHCenter
            ZorvaneIcon { name: "search"; color: ZorvaneTheme.palette.textSecondary; Layout.alignment: Qt.AlignHCenter }
            Label { objectName: "institutions-empty"; text: "Aucune institution trouvée"; color: ZorvaneTheme.palette.textSecondary }
        }

        Repeater {
            model: root.screenState.institutions
            delegate: InstitutionCard {
                required property var modelData
                name: modelData.name
                typeLabel: modelData.typeLabel
                city: modelData.city
                Layout.fillWidth: true
                onTapped: WidgetNavigator.push("/public-institutions/" + modelData.organizationId)
            }
        }

        Item { implicitHeight: 24 }
    }
}
