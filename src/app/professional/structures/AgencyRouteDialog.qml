import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Structures

// "Frais par pays": a fee route between two countries, in percent or fixed.
AgencyAdminDialog {
    id: root
    objectName: "agency-route-dialog"
    signal saved()
    property AgencyRouteDialogState dialogState: null
    readonly property bool percentMode: !dialogState || dialogState.feeMode === "percent"
    title: "Frais par pays"
    busy: dialogState ? dialogState.busy : false
    errorText: dialogState ? dialogState.error : ""
    onAboutToShow: dialogState = stateComponent.createObject(root)
    onClosed: { if (dialogState) dialogState.destroy(); dialogState = null }
    onConfirmed: dialogState.submit()

    Component {
        id: stateComponent
        AgencyRouteDialogState { onDone: { root.close(); root.saved() } }
    }

    RowLayout {
        spacing: 10
        Layout.fillWidth: true
        ZorvaneTextField {
            Layout.fillHeight: true
            objectName: "route-origin"
            label: "Pays origine"
            text: root.dialogState ? root.dialogState.originCountry : "CD"
            maximumLength: 2
            inputMethodHints: Qt.ImhUppercaseOnly
            Layout.fillWidth: true
            onTextEdited: root.dialogState.originCountry = text
        }
        ZorvaneTextField {
            Layout.fillHeight: true
            objectName: "route-destination"
            label: "Pays destination"
            text: root.dialogState ? root.dialogState.destinationCountry : ""
            maximumLength: 2
            inputMethodHints: Qt.ImhUppercaseOnly
            Layout.fillWidth: true
            onTextEdited: root.dialogState.destinationCountry = text
        }
    }
    ZorvaneTextField {
        label: "Ville origine"
        text: root.dialogState ? root.dialogState.originCity : ""
        Layout.fillWidth: true
        onTextEdited: root.dialogState.originCity = text
    }
    ZorvaneTextField {
        label: "Ville destination"
        text: root.dialogState ? root.dialogState.destinationCity : ""
        Layout.fillWidth: true
        onTextEdited: root.dialogState.destinationCity = text
    }
    RowLayout {
        spacing: 10
        Layout.fillWidth: true
        ZorvaneComboBox {
            objectName: "route-mode"
            label: "Mode frais"
            textRole: "text"
            valueRole: "value"
            model: [{ value: "percent", text: "Pourcentage" }, { value: "fixed", text: "Fixe" }]
            currentIndex: root.percentMode ? 0 : 1
            Layout.fillWidth: true
            onActivated: (index) => root.dialogState.feeMode = valueAt(index)
        }
        ZorvaneComboBox {
            objectName: "route-currency"
            label: "Devise"
            model: ["USD", "CDF"]
            currentIndex: root.dialogState && root.dialogState.currency === "CDF" ? 1 : 0
            Layout.preferredWidth: 120
            onActivated: (index) => root.dialogState.currency = index === 1 ? "CDF" : "USD"
        }
    }
    ZorvaneTextField {
        objectName: "route-fee"
        label: root.percentMode ? "Frais agence (%)" : "Frais fixe agence"
        text: root.dialogState ? (root.percentMode ? root.dialogState.percentFee : root.dialogState.fixedFee) : ""
        inputMethodHints: Qt.ImhFormattedNumbersOnly
        Layout.fillWidth: true
        onTextEdited: {
            if (root.percentMode)
                root.dialogState.percentFee = text
            else
                root.dialogState.fixedFee = text
        }
    }
    RowLayout {
        spacing: 10
        Layout.fillWidth: true
        ZorvaneTextField {
            Layout.fillHeight: true
            objectName: "route-min"
            label: "Min"
            text: root.dialogState ? root.dialogState.minAmount : "0"
            inputMethodHints: Qt.ImhFormattedNumbersOnly
            Layout.fillWidth: true
            onTextEdited: root.dialogState.minAmount = text
        }
        ZorvaneTextField {
            Layout.fillHeight: true
            objectName: "route-max"
            label: "Max"
            text: root.dialogState ? root.dialogState.maxAmount : "999999999"
            inputMethodHints: Qt.ImhFormattedNumbersOnly
            Layout.fillWidth: true
            onTextEdited: root.dialogState.maxAmount = text
        }
    }
    Label {
        text: "Zorvane preleve automatiquement 10% des frais agence."
        font: ZorvaneTheme.text.caption.font
        color: ZorvaneTheme.palette.secondary400
        wrapMode: Text.WordWrap
        Layout.fillWidth: true
    }
}
