import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets

// The initial capital of a structure: what is required, what is covered,
// what remains, and the two ways to fund it. `figures` is the map the
// page's state computes (exact decimals, texts ready to show).
Rectangle {
    id: root
    objectName: "structure-capital-panel"
    property var figures: ({})
    property bool busy: false
    signal walletAction()
    signal bankAction()
    readonly property bool covered: figures.covered === true

    radius: 18
    color: ZorvaneTheme.palette.surface
    border.color: ZorvaneTheme.palette.border
    implicitHeight: column.implicitHeight + 32
    implicitWidth: 420

    ColumnLayout {
        id: column
        x: 16
        y: 16
        width: parent.width - 32
        spacing: 10
        RowLayout {
            spacing: 10
            ZorvaneIcon {
                name: root.covered ? "verified" : "account_balance_wallet"
                color: root.covered ? ZorvaneTheme.palette.success : ZorvaneTheme.palette.accent
            }
            Label { text: "Capital initial utilisable"; font.bold: true; color: ZorvaneTheme.palette.textPrimary }
        }
        Label {
            text: root.figures.capitalLine || ""
            textFormat: Text.PlainText
            color: ZorvaneTheme.palette.textPrimary
            wrapMode: Text.WordWrap
            Layout.fillWidth: true
        }
        Rectangle {
            readonly property color tone: root.covered ? ZorvaneTheme.palette.success : ZorvaneTheme.palette.accent
            radius: 12
            color: Qt.rgba(tone.r, tone.g, tone.b, 0.12)
            implicitHeight: remaining.implicitHeight + 20
            Layout.fillWidth: true
            RowLayout {
                id: remaining
                x: 12
                y: 10
                width: parent.width - 24
                Label { textFormat: Text.PlainText; text: root.figures.remainingLabel || ""; color: ZorvaneTheme.palette.textPrimary; Layout.fillWidth: true }
                Label {
                    objectName: "capital-remaining"
                    text: root.figures.remainingText || ""
                    textFormat: Text.PlainText
                    font.bold: true
                    color: parent.parent.tone
                }
            }
        }
        Label {
            text: "Choisissez le compte Money source dans le devis. Le depot bancaire reste disponible sur le numero de la structure."
            color: ZorvaneTheme.palette.textSecondary
            wrapMode: Text.WordWrap
            Layout.fillWidth: true
        }
        Label {
            objectName: "capital-personal"
            text: root.figures.personalText || ""
            textFormat: Text.PlainText
            color: root.figures.personalWarning === true ? ZorvaneTheme.palette.warning : ZorvaneTheme.palette.textSecondary
            wrapMode: Text.WordWrap
            Layout.fillWidth: true
        }
        ZorvaneButton {
            objectName: "capital-wallet"
            iconName: "savings"
            busy: root.busy
            text: root.figures.walletButtonText || ""
            enabled: root.figures.walletButtonEnabled === true
            Layout.fillWidth: true
            onClicked: root.walletAction()
        }
        ZorvaneButton {
            objectName: "capital-bank"
            variant: ZorvaneButton.Outlined
            iconName: "account_balance"
            text: "Voir les instructions depot banque"
            Layout.fillWidth: true
            onClicked: root.bankAction()
        }
    }
}
