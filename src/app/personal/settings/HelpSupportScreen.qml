import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Settings
import Zorvane.Support

// Answers to frequent questions, the screens that solve most requests and
// the contact channels of the assistance.
FocusedFlowScaffold {
    id: root
    objectName: "help-support-screen"
    readonly property HelpSupportScreenState screenState: HelpSupportScreenState {}

    title: "Aide et assistance"
    maxWidth: 1280
    showContextBanners: true

    Flickable {
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight + 48
        clip: true

        ColumnLayout {
            id: column
            x: 16
            y: 16
            width: parent.width - 32
            spacing: 12

            ZorvaneLabel {
                text: "Trouver une réponse"
                textStyle: "h2"
                colorRole: "textPrimary"
                wrapMode: Text.Wrap
                Accessible.role: Accessible.Heading
                Layout.fillWidth: true
            }
            Label {
                text: "Retrouvez les étapes utiles avant de préparer une demande d’assistance."
                color: ZorvaneTheme.palette.textSecondary
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            ZorvaneButton {
                objectName: "help-my-tickets"
                text: "Mes dossiers d’assistance"
                variant: ZorvaneButton.Outlined
                iconName: "inbox"
                onClicked: WidgetNavigator.push("/support-tickets")
            }
            RowLayout {
                spacing: 4
                Layout.fillWidth: true
                ZorvaneTextField {
                    id: search
                    objectName: "help-search"
                    label: "Rechercher dans l’aide"
                    placeholderText: "Connexion, PIN, opérations…"
                    iconName: "search"
                    onTextEdited: root.screenState.query = text
                    Layout.fillWidth: true
                }
                ZorvaneToolButton {
                    objectName: "help-search-clear"
                    visible: root.screenState.canClear
                    contentItem: ZorvaneIcon { name: "clear"; color: ZorvaneTheme.palette.textSecondary }
                    ToolTip.visible: hovered
                    ToolTip.text: "Effacer la recherche"
                    Accessible.name: "Effacer la recherche"
                    Layout.alignment: Qt.AlignBottom
                    onClicked: {
                        search.text = ""
                        root.screenState.clearQuery()
                    }
                }
            }

            ZorvaneResponsiveColumns {
                minColumnWidth: 340
                maxColumns: 3
                spacing: 20
                Layout.fillWidth: true
                Layout.topMargin: 8

                SettingsSection {
                    objectName: "help-questions"
                    title: "Questions fréquentes"
                    Label {
                        objectName: "help-no-answer"
                        visible: root.screenState.questions.length === 0
                        text: "Aucune réponse pour cette recherche. Essayez un autre mot, comme « PIN » ou « opération »."
                        color: ZorvaneTheme.palette.textSecondary
                        wrapMode: Text.Wrap
                        padding: 16
                        Layout.fillWidth: true
                    }
                    Repeater {
                        model: root.screenState.questions
                        delegate: ColumnLayout {
                            id: faq
                            required property var modelData
                            spacing: 0
                            Layout.fillWidth: true
                            ZorvaneItemDelegate {
                                objectName: "help-question"
                                Layout.fillWidth: true
                                leftPadding: 16
                                rightPadding: 12
                                background: null
                                text: faq.modelData.question
                                Accessible.name: faq.modelData.question
                                onClicked: root.screenState.setExpanded(faq.modelData.question, !faq.modelData.expanded)
                                contentItem: RowLayout {
                                    spacing: 8
                                    Label {
                                        textFormat: Text.PlainText
                                        text: faq.modelData.question
                                        font.bold: true
                                        color: ZorvaneTheme.palette.textPrimary
                                        wrapMode: Text.Wrap
                                        Layout.fillWidth: true
                                    }
                                    ZorvaneIcon {
                                        name: faq.modelData.expanded ? "expand_less" : "expand_more"
                                        color: ZorvaneTheme.palette.textSecondary
                                    }
                                }
                            }
                            Label {
                                visible: faq.modelData.expanded
                                textFormat: Text.PlainText
                                text: faq.modelData.answer
                                color: ZorvaneTheme.palette.textSecondary
                                wrapMode: Text.Wrap
                                leftPadding: 16
                                rightPadding: 16
                                bottomPadding: 12
                                Layout.fillWidth: true
                            }
                        }
                    }
                }

                SettingsSection {
                    title: "Retrouver le bon écran"
                    SettingsLink {
                        iconName: "receipt_long"
                        title: "Historique des opérations"
                        subtitle: "Consulter l’état et la référence d’une opération"
                        onClicked: WidgetNavigator.push("/transactions")
                    }
                    SettingsLink {
                        iconName: "security"
                        title: "Sécurité du compte"
                        subtitle: "Mot de passe, code PIN et sessions"
                        onClicked: WidgetNavigator.push("/settings/security")
                    }
                }

                SettingsSection {
                    title: "Préparer une demande"
                    subtitle: "Notez la référence de l’opération, sa date, le montant, la devise et ce que vous avez constaté."
                    Label {
                        text: "Gardez votre mot de passe, votre code PIN et vos codes de vérification confidentiels."
                        color: ZorvaneTheme.palette.textSecondary
                        wrapMode: Text.Wrap
                        padding: 16
                        Layout.fillWidth: true
                    }
                    SettingsExternalLink {
                        iconName: "mail"
                        label: "Écrire à l’assistance"
                        uri: root.screenState.supportMail
                    }
                    SettingsExternalLink {
                        iconName: "report"
                        label: "Contester une opération"
                        uri: root.screenState.claimsMail
                    }
                    SettingsExternalLink {
                        iconName: "gpp_maybe"
                        label: "Signaler une fraude"
                        uri: root.screenState.fraudMail
                    }
                    SettingsExternalLink {
                        iconName: "public"
                        label: "Site officiel Zorvane"
                        uri: root.screenState.site
                    }
                }
            }
        }
    }
}
