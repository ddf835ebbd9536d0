import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Expenses

// The personal account a share is paid from, and the payer's consent.
ShareMixDialog {
    id: root
    objectName: "sharemix-source-dialog"
    property ShareMixSourceState source: null
    readonly property bool live: source !== null && source.current

    wanted: source !== null && source.open
    title: source ? source.title : ""
    onDismissed: if (source) source.cancel()

    contentItem: ScrollView {
        implicitHeight: Math.min(body.implicitHeight, 520)
        contentWidth: availableWidth
        clip: true
        ColumnLayout {
            id: body
            width: parent.width
            spacing: 10
            Label {
                visible: !root.live
                text: "Rouvrez ce partage depuis votre compte."
                wrapMode: Text.Wrap
                color: ZorvaneTheme.palette.textPrimary
                Layout.fillWidth: true
            }
            ColumnLayout {
                visible: root.live
                spacing: 10
                Layout.fillWidth: true
                Label {
                    text: root.source ? root.source.expenseTitle : ""
                    textFormat: Text.PlainText
                    font.bold: true
                    font.pixelSize: 18
                    wrapMode: Text.Wrap
                    color: ZorvaneTheme.palette.textPrimary
                    Layout.fillWidth: true
                }
                Label {
                    text: root.source ? root.source.shareLine : ""
                    textFormat: Text.PlainText
                    color: ZorvaneTheme.palette.textPrimary
                    Layout.fillWidth: true
                }
                Label {
                    text: root.source ? root.source.creatorLine : ""
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: ZorvaneTheme.palette.textSecondary
                    Layout.fillWidth: true
                }
                ZorvaneComboBox {
                    objectName: "sharemix-source-account"
                    label: "Compte source Money personnel"
                    model: root.source ? root.source.accounts : []
                    textRole: "text"
                    valueRole: "accountId"
                    currentIndex: root.source ? root.source.sourceIndex : -1
                    onActivated: (index) => root.source.choose(root.source.accounts[index].accountId)
                    Layout.fillWidth: true
                }
                Label {
                    text: root.source ? root.source.termsText : ""
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: ZorvaneTheme.palette.textSecondary
                    Layout.fillWidth: true
                }
                ZorvaneCheckBox {
                    objectName: "sharemix-source-consent"
                    text: "J’ai lu les conditions et je choisis de régler ma part."
                    checked: root.source !== null && root.source.consent
                    onToggled: root.source.consent = checked
                    Layout.fillWidth: true
                }
            }
        }
    }

    footer: ZorvaneDialogButtons {
        ZorvaneButton {
            objectName: "sharemix-source-quote"
            visible: root.live
            enabled: root.source !== null && root.source.canQuote
            text: "Voir le devis de ma part"
            onClicked: root.source.quote()
        }
        ZorvaneButton {
            objectName: "sharemix-source-cancel"
            text: "Annuler"
            variant: ZorvaneButton.Text
            onClicked: root.source.cancel()
        }
    }
}
