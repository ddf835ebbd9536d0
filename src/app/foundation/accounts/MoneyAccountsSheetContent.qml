import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Accounts

// The accounts sheet's content: header, the accounts as cards, the opening
// of a personal money account. Refreshes once when loaded, or at each
// opening of its sheet.
Item {
    id: root
    readonly property alias state: sheetState
    property alias provider: sheetState.provider
    signal closeRequested()

    MoneyAccountsSheetState {
        id: sheetState
        objectName: "money-accounts-sheet-state"
        onCloseRequested: root.closeRequested()
    }

    // Off when the sheet around it reads again at each opening.
    property bool refreshWhenLoaded: true
    Component.onCompleted: if (refreshWhenLoaded) Later.invoke(sheetState, "refresh")

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 8
            Layout.topMargin: 8
            Label {
                text: "Mes comptes Zorvane"
                font.pixelSize: 18
                font.bold: true
                color: ZorvaneTheme.palette.textPrimary
                elide: Text.ElideRight
                Layout.fillWidth: true
                Accessible.role: Accessible.Heading
            }
            ZorvaneToolButton {
                objectName: "money-accounts-refresh"
                enabled: !sheetState.loading
                contentItem: ZorvaneIcon { name: "refresh"; color: ZorvaneTheme.palette.textPrimary }
                ToolTip.visible: hovered
                ToolTip.text: "Actualiser"
                Accessible.name: "Actualiser"
                onClicked: sheetState.refresh()
            }
            ZorvaneToolButton {
                objectName: "money-accounts-close"
                contentItem: ZorvaneIcon { name: "close"; color: ZorvaneTheme.palette.textPrimary }
                ToolTip.visible: hovered
                ToolTip.text: "Fermer"
                Accessible.name: "Fermer"
                onClicked: root.closeRequested()
            }
        }

        ProgressBar {
            indeterminate: true
            visible: sheetState.loading
            Layout.fillWidth: true
        }

        ListView {
            id: list
            objectName: "money-accounts-list"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            spacing: 8
            model: sheetState.rows
            onDragEnded: if (contentY < -64 && !sheetState.loading) sheetState.refresh()
            header: Column {
                width: list.width
                spacing: 8
                bottomPadding: 8
                Label {
                    width: parent.width
                    leftPadding: 20
                    rightPadding: 20
                    topPadding: 8
                    textFormat: Text.PlainText
                    text: sheetState.introText
                    wrapMode: Text.WordWrap
                    color: ZorvaneTheme.palette.textSecondary
                }
                Label {
                    objectName: "money-accounts-error"
                    width: parent.width
                    leftPadding: 20
                    rightPadding: 20
                    visible: text.length > 0
                    textFormat: Text.PlainText
                    text: sheetState.errorText
                    wrapMode: Text.WordWrap
                    color: ZorvaneTheme.palette.danger
                }
                Label {
                    objectName: "money-accounts-empty"
                    width: parent.width
                    leftPadding: 20
                    rightPadding: 20
                    visible: text.length > 0
                    textFormat: Text.PlainText
                    text: sheetState.emptyText
                    wrapMode: Text.WordWrap
                    color: ZorvaneTheme.palette.textSecondary
                }
            }
            delegate: MoneyAccountCard {
                required property var modelData
                x: 16
                width: list.width - 32
                card: modelData
                onChosen: (accountId) => sheetState.choose(accountId)
            }
        }

        ZorvaneButton {
            objectName: "money-accounts-create"
            variant: ZorvaneButton.Filled
            visible: sheetState.canCreate
            enabled: !sheetState.loading && !sheetState.busy
            Layout.fillWidth: true
            Layout.margins: 16
            text: "+  Ouvrir un compte Money"
            onClicked: {
                sheetState.beginCreation()
                creationDialog.open()
            }
        }
    }

    CreateMoneyAccountDialog {
        id: creationDialog
        objectName: "money-accounts-create-dialog"
        sheetState: sheetState
    }
}
