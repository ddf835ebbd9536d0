import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Votes

// The round of a vote: its stage, the competition's common key and the
// place reserved to verified residents.
ColumnLayout {
    id: root
    property VoteRoundFieldsState fieldsState: null
    spacing: 10

    ZorvaneComboBox {
        objectName: "vote-round-stage"
        label: "Tour du scrutin"
        model: root.fieldsState ? root.fieldsState.stages : []
        textRole: "label"
        valueRole: "key"
        currentIndex: root.fieldsState ? root.fieldsState.stage : 0
        onActivated: root.fieldsState.stage = currentValue
        Layout.fillWidth: true
    }
    ZorvaneTextField {
        objectName: "vote-round-key"
        visible: root.fieldsState !== null && root.fieldsState.showKey
        label: "Code commun du concours"
        placeholderText: "Ex. tiktok-rdc-2026"
        helperText: "Utilisez le même code pour les tours provinciaux et la finale."
        errorText: root.fieldsState ? root.fieldsState.keyError : ""
        inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
        text: root.fieldsState ? root.fieldsState.competitionKey : ""
        onTextEdited: root.fieldsState.competitionKey = text
        Layout.fillWidth: true
    }
    ZorvaneComboBox {
        objectName: "vote-round-level"
        visible: root.fieldsState !== null && root.fieldsState.showLevel
        label: "Lieu du scrutin"
        model: root.fieldsState ? root.fieldsState.levels : []
        textRole: "label"
        valueRole: "key"
        currentIndex: root.fieldsState ? root.fieldsState.standaloneLevel : 0
        onActivated: root.fieldsState.standaloneLevel = currentValue
        Layout.fillWidth: true
    }
    ZorvaneTextField {
        objectName: "vote-round-country"
        visible: root.fieldsState !== null && root.fieldsState.showCountry
        label: "Code pays (2 lettres)"
        placeholderText: "CD pour la RD Congo"
        errorText: root.fieldsState ? root.fieldsState.countryError : ""
        inputMethodHints: Qt.ImhPreferUppercase | Qt.ImhNoPredictiveText
        text: root.fieldsState ? root.fieldsState.country : ""
        onTextEdited: root.fieldsState.country = text
        Layout.fillWidth: true
    }
    ZorvaneTextField {
        objectName: "vote-round-province"
        visible: root.fieldsState !== null && root.fieldsState.showProvince
        label: "Province ou région"
        errorText: root.fieldsState ? root.fieldsState.provinceError : ""
        text: root.fieldsState ? root.fieldsState.province : ""
        onTextEdited: root.fieldsState.province = text
        Layout.fillWidth: true
    }
    ZorvaneTextField {
        objectName: "vote-round-city"
        visible: root.fieldsState !== null && root.fieldsState.showCity
        label: "Ville"
        errorText: root.fieldsState ? root.fieldsState.cityError : ""
        text: root.fieldsState ? root.fieldsState.city : ""
        onTextEdited: root.fieldsState.city = text
        Layout.fillWidth: true
    }
    Label {
        visible: text.length > 0
        text: root.fieldsState ? root.fieldsState.placeNote : ""
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: 12
        color: ZorvaneTheme.palette.textSecondary
        Layout.fillWidth: true
    }
    Label {
        visible: root.fieldsState !== null && root.fieldsState.isFinal
        text: "La finale reste en brouillon jusqu’à l’import des gagnants provinciaux."
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: 12
        color: ZorvaneTheme.palette.textSecondary
        Layout.fillWidth: true
    }
}
