import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Widgets
import Zorvane.Structures

// "Ajouter un guichet": a counter of the selected agency.
AgencyAdminDialog {
    id: root
    objectName: "agency-location-dialog"
    signal saved()
    property AgencyLocationDialogState dialogState: null
    title: "Ajouter un guichet"
    busy: dialogState ? dialogState.busy : false
    errorText: dialogState ? dialogState.error : ""
    onAboutToShow: dialogState = stateComponent.createObject(root)
    onClosed: { if (dialogState) dialogState.destroy(); dialogState = null }
    onConfirmed: dialogState.submit()

    Component {
        id: stateComponent
        AgencyLocationDialogState { onDone: { root.close(); root.saved() } }
    }

    RowLayout {
        spacing: 10
        Layout.fillWidth: true
        ZorvaneTextField {
            Layout.fillHeight: true
            objectName: "location-country"
            label: "Pays"
            text: root.dialogState ? root.dialogState.country : "CD"
            maximumLength: 2
            inputMethodHints: Qt.ImhUppercaseOnly
            Layout.preferredWidth: 90
            onTextEdited: root.dialogState.country = text
        }
        ZorvaneTextField {
            Layout.fillHeight: true
            objectName: "location-name"
            label: "Nom du point"
            text: root.dialogState ? root.dialogState.name : ""
            Layout.fillWidth: true
            onTextEdited: root.dialogState.name = text
        }
    }
    ZorvaneTextField {
        objectName: "location-city"
        label: "Ville"
        text: root.dialogState ? root.dialogState.city : ""
        Layout.fillWidth: true
        onTextEdited: root.dialogState.city = text
    }
    RowLayout {
        spacing: 10
        Layout.fillWidth: true
        ZorvaneTextField {
            Layout.fillHeight: true
            label: "Province"
            text: root.dialogState ? root.dialogState.province : ""
            Layout.fillWidth: true
            onTextEdited: root.dialogState.province = text
        }
        ZorvaneTextField {
            Layout.fillHeight: true
            label: "Commune"
            text: root.dialogState ? root.dialogState.commune : ""
            Layout.fillWidth: true
            onTextEdited: root.dialogState.commune = text
        }
    }
    ZorvaneTextField {
        label: "Avenue / quartier"
        text: root.dialogState ? root.dialogState.avenue : ""
        Layout.fillWidth: true
        onTextEdited: root.dialogState.avenue = text
    }
    ZorvaneTextField {
        label: "Adresse physique"
        text: root.dialogState ? root.dialogState.address : ""
        Layout.fillWidth: true
        onTextEdited: root.dialogState.address = text
    }
}
