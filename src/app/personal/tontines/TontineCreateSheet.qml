import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Tontines

// The form of a new tontine. The page state checks the shown fields and
// builds the creation body; a session change while the sheet is open
// leaves it stale (nothing can be sent).
TontineSheetFrame {
    id: root
    objectName: "tontine-create-sheet"
    required property TontinesScreenState screenState
    property var form: ({})
    readonly property var errors: screenState.createErrors
    heading: "Nouvelle tontine"

    function reset() { form = screenState.creationDefaults() }
    function setField(key, value) {
        const next = Object.assign({}, form)
        next[key] = value
        form = next
    }
    function shows(field) { return screenState.creationShows(form, field) }
    function errorOf(field) { return errors[field] !== undefined ? errors[field] : "" }
    function indexOf(options, value) {
        for (let i = 0; i < options.length; ++i)
            if (options[i].value === value) return i
        return 0
    }

    readonly property var typeOptions: [
        { label: "Rotative", value: "rotating" }, { label: "Epargne collective", value: "collective_savings" },
        { label: "Solidarite", value: "solidarity" }, { label: "Credit interne", value: "internal_credit" },
        { label: "Aux encheres", value: "auction" }, { label: "Investissement", value: "investment" },
        { label: "Stock marchand", value: "merchant_stock" }, { label: "Scolaire", value: "school" },
        { label: "Epargne bloquee", value: "locked" }, { label: "Mixte", value: "mixed" }
    ]
    readonly property var currencyOptions: [ { label: "USD", value: "USD" }, { label: "CDF", value: "CDF" } ]
    readonly property var cycleOptions: [
        { label: "Semaine", value: "weekly" }, { label: "2 semaines", value: "biweekly" }, { label: "Mois", value: "monthly" }
    ]
    readonly property var visibilityOptions: [ { label: "Privee", value: "private" }, { label: "Publique", value: "public" } ]
    readonly property var approvalOptions: [
        { label: "Gestionnaire", value: "manager" }, { label: "Vote des membres", value: "member_vote" },
        { label: "Tous les membres", value: "all_members" }
    ]
    readonly property var auctionOptions: [
        { label: "Plus grande remise", value: "highest_discount" }, { label: "Montant le plus bas", value: "lowest_payout" }
    ]

    property bool submitted: false
    onAboutToShow: { submitted = false; reset() }
    onClosed: if (!submitted) screenState.cancelCreation()
    Component.onCompleted: reset()

    component FormField: ZorvaneTextField {
        property string key: ""
        text: root.form[key] !== undefined ? root.form[key] : ""
        errorText: root.errorOf(key)
        visible: root.shows(key)
        Layout.fillWidth: true
        onTextEdited: root.setField(key, text)
    }
    component Choice: ZorvaneComboBox {
        property string key: ""
        property var options: []
        model: options
        textRole: "label"
        valueRole: "value"
        currentIndex: root.indexOf(options, root.form[key])
        Layout.fillWidth: true
        onActivated: index => { if (options[index]) root.setField(key, options[index].value) }
    }

    body: Component {
        ColumnLayout {
            spacing: 10
            FormField { objectName: "tontine-create-name"; key: "name"; label: "Nom du groupe"; iconName: "groups" }
            Choice { objectName: "tontine-create-type"; key: "tontineType"; label: "Type de tontine"; options: root.typeOptions }
            FormField { objectName: "tontine-create-amount"; key: "contribution"; label: "Cotisation par membre"; iconName: "payments"; amount: true }
            RowLayout {
                Layout.fillWidth: true
                Choice { key: "currency"; label: "Devise"; options: root.currencyOptions }
                Choice { key: "cycleFrequency"; label: "Cycle"; options: root.cycleOptions }
            }
            RowLayout {
                Layout.fillWidth: true
                FormField { objectName: "tontine-create-max"; key: "maxMembers"; label: "Membres max"; iconName: "people"; inputMethodHints: Qt.ImhDigitsOnly }
                FormField { objectName: "tontine-create-cycles"; key: "cycleCount"; label: "Cycles"; inputMethodHints: Qt.ImhDigitsOnly }
            }
            Choice { key: "visibility"; label: "Visibilite"; options: root.visibilityOptions }
            Choice { objectName: "tontine-create-approval"; key: "approvalMode"; label: "Mode d approbation"; options: root.approvalOptions }
            RowLayout {
                Layout.fillWidth: true
                visible: root.shows("minApprovals")
                FormField { key: "minApprovals"; label: "Approbations min"; iconName: "how_to_vote"; inputMethodHints: Qt.ImhDigitsOnly }
                FormField { key: "quorum"; label: "Quorum"; inputMethodHints: Qt.ImhDigitsOnly }
            }
            FormField { key: "approvalHours"; label: "Delai vote en heures"; iconName: "timer"; inputMethodHints: Qt.ImhDigitsOnly }
            FormField { key: "targetAmount"; label: "Objectif de caisse facultatif"; iconName: "flag"; amount: true }
            TontineDateEntry {
                objectName: "tontine-create-lock-until"
                visible: root.shows("lockUntil")
                label: "Bloquee jusqu au"
                iconName: "lock_clock"
                isoDate: root.form.lockUntil !== undefined ? root.form.lockUntil : ""
                sheetState: root.sheetState
                Layout.fillWidth: true
                onDayPicked: text => root.setField("lockUntil", text)
            }
            RowLayout {
                Layout.fillWidth: true
                visible: root.shows("loanInterest")
                FormField { key: "loanInterest"; label: "Interet pret %"; amount: true }
                FormField { key: "maxLoan"; label: "Pret max"; amount: true }
            }
            Choice { key: "auctionRule"; label: "Regle des encheres"; options: root.auctionOptions; visible: root.shows("auctionRule") }
            FormField { key: "purpose"; label: "Objet / projet"; iconName: "label" }
            RowLayout {
                Layout.fillWidth: true
                visible: root.shows("product")
                FormField { key: "product"; label: "Produit" }
                FormField { key: "supplier"; label: "Fournisseur" }
            }
            TontineDateEntry {
                objectName: "tontine-create-closing-date"
                label: "Date de cloture facultative"
                iconName: "event_busy"
                isoDate: root.form.closingDate !== undefined ? root.form.closingDate : ""
                sheetState: root.sheetState
                Layout.fillWidth: true
                onDayPicked: text => root.setField("closingDate", text)
            }
            FormField { key: "description"; label: "Description"; iconName: "notes" }
            FormField { key: "rules"; label: "Regles du groupe"; iconName: "rule" }
            ZorvaneButton {
                objectName: "tontine-create-submit"
                text: "Creer"
                iconName: "check"
                Layout.fillWidth: true
                onClicked: if (root.screenState.submitCreation(root.form)) { root.submitted = true; root.close() }
            }
        }
    }
}
