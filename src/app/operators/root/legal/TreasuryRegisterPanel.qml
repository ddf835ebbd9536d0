import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.RootLegal

// "Registre des dépenses": the fundings and settlements, page by page with
// their filters, and the page copied as semicolon-separated text.
ColumnLayout {
    id: root
    property RootLegalScreenState screenState
    spacing: 10

    TreasuryRegisterState {
        id: register
        screen: root.screenState
    }

    component FilterChoice: ZorvaneComboBox {
        id: choice
        property string filterKey: ""
        property var values: []
        property var labels: []
        objectName: "legal-register-filter-" + filterKey
        width: 255
        model: ["Tous"].concat(labels)
        currentIndex: Math.max(0, values.indexOf(register.filters[filterKey] || "") + 1)
        onActivated: idx => register.setFilter(filterKey, idx === 0 ? "" : values[idx - 1])
    }

    Label {
        text: "Alimentations internes et justificatifs des règlements officiels."
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        color: ZorvaneTheme.palette.textSecondary
        Layout.fillWidth: true
    }
    Flow {
        spacing: 8
        Layout.fillWidth: true
        FilterChoice {
            filterKey: "beneficiary_key"
            label: "Bénéficiaire"
            values: root.screenState.beneficiaryChoices.map(c => c.value)
            labels: root.screenState.beneficiaryChoices.map(c => c.label)
        }
        FilterChoice {
            filterKey: "currency"
            label: "Devise"
            values: ["CDF", "USD"]
            labels: ["CDF", "USD"]
        }
        FilterChoice {
            filterKey: "status"
            label: "État"
            values: ["funded", "reported", "reconciled", "documented"]
            labels: ["Alimentée, à régler", "Versement à rapprocher", "Payée et rapprochée", "Formalité documentée"]
        }
        ZorvaneTextField {
            objectName: "legal-register-period"
            width: 225
            label: "Période ou dossier"
            helperText: "Valider avec Entrée"
            onAccepted: register.setFilter("period_key", text.trim())
        }
    }
    RowLayout {
        spacing: 8
        Layout.fillWidth: true
        ZorvaneIconButton {
            objectName: "legal-register-previous"
            iconName: "chevron_left"
            toolTipText: "Page précédente"
            enabled: register.canPrevious
            onClicked: register.page(-1)
        }
        ZorvaneIconButton {
            objectName: "legal-register-next"
            iconName: "chevron_right"
            toolTipText: "Page suivante"
            enabled: register.canNext
            onClicked: register.page(1)
        }
        ZorvaneButton {
            objectName: "legal-register-copy"
            text: "Copier cette page en CSV"
            variant: ZorvaneButton.Text
            enabled: register.canCopy
            onClicked: register.copy()
        }
    }
    Label {
        objectName: "legal-register-notice"
        visible: text.length > 0
        text: register.noticeText
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        color: ZorvaneTheme.palette.textPrimary
        Accessible.role: Accessible.AlertMessage
        Layout.fillWidth: true
    }
    ProgressBar {
        visible: register.reading
        indeterminate: true
        Layout.fillWidth: true
    }
    ZorvaneButton {
        objectName: "legal-register-retry"
        visible: register.failed
        text: "Registre indisponible · Réessayer"
        variant: ZorvaneButton.Text
        onClicked: register.retry()
    }
    Label {
        visible: register.empty
        text: "Aucun mouvement ni justificatif sur cette page."
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        color: ZorvaneTheme.palette.textSecondary
        Layout.fillWidth: true
    }
    Repeater {
        model: register.cards
        delegate: TreasuryOccurrenceCard {
            required property var modelData
            card: modelData
            Layout.fillWidth: true
        }
    }
}
