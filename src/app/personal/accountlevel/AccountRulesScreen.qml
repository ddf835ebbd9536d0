import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Tiers

// The limits of the active account, the published tiers and the move of
// the account to another tier. `migrationFirst` opens on the migration.
ZorvaneSliverScaffold {
    id: root
    objectName: "account-rules-screen"
    property bool migrationFirst: false
    readonly property AccountRulesScreenState screenState: AccountRulesScreenState {
        migrationFirst: root.migrationFirst
    }

    title: screenState.title

    function toneColor(tone) {
        if (tone === "success")
            return ZorvaneTheme.palette.success
        if (tone === "danger")
            return ZorvaneTheme.palette.danger
        return ZorvaneTheme.palette.warning
    }

    ColumnLayout {
        width: Math.min(parent.width - 32, 760)
        x: (parent.width - width) / 2
        spacing: 16

        Item { implicitHeight: 4 }

        // The panel's notice (the page's snack bar).
        Rectangle {
            objectName: "account-rules-notice"
            visible: root.screenState.noticeText.length > 0
            implicitHeight: noticeRow.implicitHeight + 20
            radius: 12
            color: Qt.rgba(root.toneColor(root.screenState.noticeTone).r, root.toneColor(root.screenState.noticeTone).g,
                           root.toneColor(root.screenState.noticeTone).b, 0.14)
            border.color: root.toneColor(root.screenState.noticeTone)
            Layout.fillWidth: true
            RowLayout {
                id: noticeRow
                x: 12
                y: 10
                width: parent.width - 24
                spacing: 8
                Label {
                    text: root.screenState.noticeText
                    textFormat: Text.PlainText
                    color: ZorvaneTheme.palette.textPrimary
                    wrapMode: Text.WordWrap
                    Layout.fillWidth: true
                }
                ZorvaneButton {
                    visible: root.screenState.noticeAction.length > 0
                    variant: ZorvaneButton.Text
                    text: root.screenState.noticeAction
                    onClicked: {
                        const opensPin = root.screenState.noticeAction === "Configurer"
                        root.screenState.pressNoticeAction()
                        if (opensPin)
                            WidgetNavigator.push("/change-pin")
                    }
                }
                ZorvaneButton {
                    visible: root.screenState.noticeAction.length === 0
                    variant: ZorvaneButton.Text
                    iconName: "close"
                    text: "Fermer"
                    onClicked: root.screenState.dismissNotice()
                }
            }
        }

        // Information panel
        Rectangle {
            visible: !root.migrationFirst
            implicitHeight: infoRow.implicitHeight + 32
            radius: 16
            color: ZorvaneTheme.palette.card
            border.color: ZorvaneTheme.palette.border
            Layout.fillWidth: true
            RowLayout {
                id: infoRow
                x: 16
                y: 16
                width: parent.width - 32
                spacing: 12
                IconBadge { icon: "rule"; tone: ZorvaneTheme.palette.primary }
                Label {
                    text: "Ces plafonds d’opérations proviennent du compte actif. Le plafond de solde, les contrôles KYC et les cumuls personnels entre comptes s’ajoutent à ces limites."
                    textFormat: Text.PlainText
                    color: ZorvaneTheme.palette.textPrimary
                    wrapMode: Text.WordWrap
                    Layout.fillWidth: true
                }
            }
        }

        CurrentAccountLimits {
            visible: !root.migrationFirst
            screenState: root.screenState
            Layout.fillWidth: true
        }

        // Published catalog
        RulePanel {
            objectName: "published-tier-catalog"
            visible: !root.migrationFirst
            icon: "workspace_premium"
            tone: ZorvaneTheme.palette.primary
            title: "Comparer les offres"
            subtitle: "Soldes, frais et plafonds publiés par Zorvane. Le devis précise les conditions applicables à votre compte."
            Layout.fillWidth: true

            ZorvaneButton {
                visible: root.screenState.catalogEntries.length === 0
                variant: ZorvaneButton.Text
                iconName: "refresh"
                text: "Actualiser le catalogue des offres"
                enabled: !root.screenState.walletLoading
                onClicked: root.screenState.reloadDashboard()
            }
            Repeater {
                model: root.screenState.catalogEntries
                delegate: CollapsibleEntry {
                    required property var modelData
                    objectName: modelData.id
                    title: modelData.title
                    subtitle: modelData.subtitle
                    Layout.fillWidth: true
                    Repeater {
                        model: modelData.rows
                        delegate: RuleRow {
                            required property var modelData
                            label: modelData.label
                            value: modelData.value
                            Layout.fillWidth: true
                        }
                    }
                    Label {
                        visible: modelData.note.length > 0
                        text: modelData.note
                        textFormat: Text.PlainText
                        font.pixelSize: 12
                        color: ZorvaneTheme.palette.textSecondary
                        wrapMode: Text.WordWrap
                        Layout.fillWidth: true
                    }
                    Repeater {
                        model: modelData.groups
                        delegate: ColumnLayout {
                            required property var modelData
                            spacing: 4
                            Layout.fillWidth: true
                            Label {
                                text: modelData.heading
                                textFormat: Text.PlainText
                                font.bold: true
                                font.pixelSize: 13
                                color: ZorvaneTheme.palette.textPrimary
                                Layout.fillWidth: true
                            }
                            Repeater {
                                model: modelData.rows
                                delegate: RuleRow {
                                    required property var modelData
                                    label: modelData.label
                                    value: modelData.value
                                    Layout.fillWidth: true
                                }
                            }
                        }
                    }
                }
            }
        }

        AccountMigrationPanel {
            screenState: root.screenState
            Layout.fillWidth: true
        }

        PremiumAccountOffers {
            active: root.migrationFirst
            Layout.fillWidth: true
        }

        AccountDowngradeRequests {
            Layout.fillWidth: true
        }

        CollapsibleEntry {
            visible: root.migrationFirst
            title: "Limites du compte actif"
            Layout.fillWidth: true
            CurrentAccountLimits {
                screenState: root.screenState
                Layout.fillWidth: true
            }
        }

        Item { implicitHeight: 24 }
    }
}
