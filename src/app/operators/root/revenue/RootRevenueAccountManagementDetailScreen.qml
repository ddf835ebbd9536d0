import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Appearance
import Zorvane.RootRevenue

// The file of one revenue account of the register: identity and applied
// state, the next actions (each opens another screen), positions, mandates
// and the requests not yet applied. Read only.
RootScaffold {
    id: root
    objectName: "root-revenue-management-detail-screen"
    property string accountId: ""
    title: "Fiche du compte recettes"
    eyebrow: "ROOT"

    readonly property RootRevenueAccountManagementDetailScreenState screenState: RootRevenueAccountManagementDetailScreenState {
        accountId: root.accountId
    }
    readonly property var identity: screenState.identity

    actions: [
        Component {
            ZorvaneIconButton {
                objectName: "revenue-file-refresh"
                iconName: "refresh"
                toolTipText: "Actualiser la fiche"
                enabled: root.screenState.canRead && !root.screenState.loading
                onClicked: root.screenState.reload()
            }
        }
    ]

    component Line: Label {
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        color: ZorvaneTheme.palette.textPrimary
        Layout.fillWidth: true
    }

    ColumnLayout {
        width: parent.width
        spacing: 16

        RevenueRefusal {
            visible: !root.screenState.canRead
            text: "Cet espace est réservé aux Root actifs."
        }
        BusyIndicator {
            visible: root.screenState.canRead && !root.screenState.hasAnswer && !root.screenState.failed
            running: visible
            Layout.alignment: Qt.AlignHCenter
        }
        RevenueLoadError {
            visible: root.screenState.canRead && !root.screenState.hasAnswer && root.screenState.failed
            message: "Les comptes n’ont pas pu être chargés. Aucun solde n’est confirmé."
            onRetry: root.screenState.reload()
        }

        ColumnLayout {
            visible: root.screenState.canRead && root.screenState.hasAnswer
            spacing: 16
            Layout.fillWidth: true

            ProgressBar {
                visible: root.screenState.loading
                indeterminate: true
                Layout.fillWidth: true
            }
            Line {
                visible: root.screenState.failed
                objectName: "revenue-file-stale"
                text: "Actualisation impossible. La fiche précédente reste affichée ; actualisez avant de gérer les affectations."
                color: "#FFC24D"
            }

            RevenueSection {
                objectName: "revenue-file-identity"
                title: root.identity.title || ""
                description: root.identity.description || ""
                Line {
                    text: root.identity.sequence || ""
                    font.pixelSize: 12
                    color: ZorvaneTheme.palette.textSecondary
                }
                TextEdit {
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    text: root.identity.number || ""
                    textFormat: TextEdit.PlainText
                    readOnly: true
                    selectByMouse: true
                    wrapMode: TextEdit.Wrap
                    font.pixelSize: 22
                    font.weight: Font.ExtraBold
                    color: ZorvaneTheme.palette.textPrimary
                    selectionColor: ZorvaneTheme.palette.primary
                    Layout.fillWidth: true
                }
                RevenueFact { label: "État appliqué"; value: root.identity.state || "" }
                Line {
                    visible: text.length > 0
                    text: root.identity.integrityLine || ""
                    color: "#FFC24D"
                }
                RevenueFact { label: "Titulaire"; value: root.identity.holder || "" }
                RevenueFact { label: "Usage actuel"; value: root.identity.usage || "" }
                RevenueFact { label: "Mandats actifs"; value: root.identity.mandates || "" }
            }

            RevenueSection {
                title: "Prochaines actions"
                description: "Les propositions attendent un autre Root. Aucun accès ni fonds n’est créé par la consultation de cette fiche."
                Flow {
                    spacing: 8
                    Layout.fillWidth: true
                    ZorvaneButton {
                        objectName: "revenue-file-configuration"
                        text: "Configuration des recettes"
                        variant: ZorvaneButton.Outlined
                        enabled: root.screenState.canConfigure
                        onClicked: WidgetNavigator.push("/root/enterprise-accounts")
                    }
                    ZorvaneButton {
                        objectName: "revenue-file-mandates"
                        text: "Gérer les mandats"
                        variant: ZorvaneButton.Outlined
                        enabled: root.screenState.canManageMandates
                        onClicked: WidgetNavigator.push(root.screenState.mandatesRoute)
                    }
                    ZorvaneButton {
                        objectName: "revenue-file-balances"
                        visible: root.screenState.showsBalances
                        text: "Soldes et historique"
                        variant: ZorvaneButton.Outlined
                        enabled: root.screenState.actionsEnabled
                        onClicked: WidgetNavigator.push(root.screenState.balancesRoute)
                    }
                    ZorvaneButton {
                        objectName: "revenue-file-review"
                        visible: root.screenState.showsReview
                        text: "Examiner les demandes"
                        enabled: root.screenState.actionsEnabled
                        onClicked: WidgetNavigator.push("/root/sensitive-approvals")
                    }
                }
            }

            RevenueSection {
                title: "Positions par devise"
                Repeater {
                    model: root.screenState.positions
                    delegate: RevenueFact {
                        required property var modelData
                        label: modelData.label
                        value: modelData.value
                    }
                }
            }

            RevenueSection {
                title: "Mandats actuellement appliqués"
                Line {
                    visible: root.screenState.mandates.length === 0
                    text: "Aucun mandat actif sur ce compte."
                    color: ZorvaneTheme.palette.textSecondary
                }
                Repeater {
                    model: root.screenState.mandates
                    delegate: ColumnLayout {
                        id: mandate
                        required property var modelData
                        spacing: 2
                        Layout.fillWidth: true
                        Line { text: mandate.modelData.title; font.bold: true }
                        Line { text: mandate.modelData.rights; color: ZorvaneTheme.palette.textSecondary }
                    }
                }
            }

            RevenueSection {
                objectName: "revenue-file-requests"
                title: "Demandes non appliquées"
                description: "Les changements ci-dessous ne sont pas encore appliqués."
                Line {
                    visible: root.screenState.requests.length === 0
                    text: "Aucune demande en attente pour ce compte."
                    color: ZorvaneTheme.palette.textSecondary
                }
                Repeater {
                    model: root.screenState.requests
                    delegate: ColumnLayout {
                        id: request
                        required property var modelData
                        spacing: 3
                        Layout.fillWidth: true
                        Layout.bottomMargin: 8
                        Line { text: request.modelData.summary; font.bold: true }
                        Line { text: request.modelData.proposed; color: ZorvaneTheme.palette.textSecondary }
                        Line { text: request.modelData.stage; color: "#FFC24D" }
                        Repeater {
                            model: request.modelData.lines
                            delegate: Line {
                                required property string modelData
                                text: modelData
                            }
                        }
                    }
                }
            }
        }
    }
}
