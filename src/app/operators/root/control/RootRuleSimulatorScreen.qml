import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Appearance
import Zorvane.Root
import Zorvane.RootControl

// "Root Simulation": a proposed value for a business rule tried before the
// official rule changes; the service answers the current and proposed
// values, the estimated impact, its warnings and a sample.
RootScaffold {
    id: root
    objectName: "root-rule-simulator-screen"
    title: "Root Simulation"
    eyebrow: "ROOT"
    readonly property RootRuleSimulatorState screenState: RootRuleSimulatorState {}

    actions: [
        Component {
            ZorvaneIconButton {
                objectName: "root-simulator-run-header"
                iconName: "play_arrow"
                iconColor: ZorvaneTheme.palette.primary
                toolTipText: "Simuler"
                enabled: !root.screenState.busy
                onClicked: root.screenState.simulate()
            }
        }
    ]

    ColumnLayout {
        width: parent.width
        spacing: 12

        RootIntroPanel {
            iconName: "science"
            color: ZorvaneTheme.palette.primary
            title: "Simulateur de regles"
            text: "Tester un capital minimum, des frais, une limite cash ou un parametre systeme avant de modifier la regle officielle."
            Layout.fillWidth: true
        }
        RootMessagePanel {
            visible: root.screenState.error.length > 0
            warning: true
            text: root.screenState.error
            Layout.fillWidth: true
        }
        RootPanel {
            padding: 16
            implicitHeight: form.implicitHeight + 32
            Layout.fillWidth: true
            ColumnLayout {
                id: form
                width: parent.width
                spacing: 10
                ZorvaneTextField {
                    objectName: "root-simulator-rule"
                    // The rule's own key, as the service names it.
                    property bool technicalValue: true
                    label: "Cle regle agence"
                    iconName: "rule"
                    text: root.screenState.ruleKey
                    onTextEdited: root.screenState.ruleKey = text
                    Layout.fillWidth: true
                }
                ZorvaneTextField {
                    objectName: "root-simulator-setting"
                    label: "Parametre systeme"
                    iconName: "settings"
                    text: root.screenState.settingKey
                    onTextEdited: root.screenState.settingKey = text
                    Layout.fillWidth: true
                }
                RowLayout {
                    spacing: 10
                    Layout.fillWidth: true
                    ZorvaneTextField {
                        objectName: "root-simulator-operation"
                        label: "Operation frais"
                        iconName: "payments"
                        text: root.screenState.operationType
                        onTextEdited: root.screenState.operationType = text
                        Layout.fillWidth: true
                    }
                    ZorvaneComboBox {
                        objectName: "root-simulator-currency"
                        label: "Devise"
                        model: root.screenState.currencies
                        currentIndex: Math.max(0, root.screenState.currencies.indexOf(root.screenState.currency))
                        onActivated: index => root.screenState.currency = root.screenState.currencies[index] || ""
                        Layout.preferredWidth: 112
                    }
                }
                ZorvaneTextField {
                    objectName: "root-simulator-value"
                    label: "Nouvelle valeur"
                    iconName: "edit"
                    inputMethodHints: Qt.ImhFormattedNumbersOnly
                    text: root.screenState.value
                    onTextEdited: root.screenState.value = text
                    Layout.fillWidth: true
                }
                ZorvaneButton {
                    objectName: "root-simulator-run"
                    text: "Simuler"
                    iconName: root.screenState.busy ? "" : "play_arrow"
                    busy: root.screenState.busy
                    enabled: !root.screenState.busy
                    onClicked: root.screenState.simulate()
                    Layout.fillWidth: true
                    Layout.topMargin: 2
                }
            }
        }
        RootDetailsSection {
            objectName: "root-simulator-result"
            visible: root.screenState.hasSimulation
            title: "Resultat"
            entries: root.screenState.result
            Layout.fillWidth: true
        }
        RootRecordsSection {
            objectName: "root-simulator-impact"
            visible: root.screenState.hasSimulation
            title: "Impact estime"
            emptyText: "Aucun impact mesurable."
            items: root.screenState.impact
            Layout.fillWidth: true
        }
        RootRecordsSection {
            objectName: "root-simulator-warnings"
            visible: root.screenState.hasSimulation
            title: "Alertes de simulation"
            emptyText: "Aucune alerte."
            items: root.screenState.warnings
            Layout.fillWidth: true
        }
        RootRecordsSection {
            objectName: "root-simulator-sample"
            visible: root.screenState.hasSimulation
            title: "Echantillon impacte"
            emptyText: "Aucun exemple impacte."
            items: root.screenState.sample
            Layout.fillWidth: true
        }
    }
}
