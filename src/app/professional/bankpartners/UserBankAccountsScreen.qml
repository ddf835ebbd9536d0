import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.BankPartners
import Zorvane.BankDesk as BankDesk

// The route /my-banks: the user's virtual accounts at partner banks and the
// banks where one can be opened.
FeedbackScaffold {
    id: root
    objectName: "user-bank-accounts-screen"
    // From the query `from` ("organizations" when opened from there).
    property string from: ""
    readonly property UserBankAccountsScreenState screenState: UserBankAccountsScreenState {
        id: banks
        from: root.from
        pageCurrent: root.current
        onConfirmRequested: (bankId, question) => confirm.ask(bankId, question)
        onNotice: (text, tone) => OperationFeedbackScope.present(text, tone === "success" ? OperationFeedbackTone.Success
                                                                 : tone === "warning" ? OperationFeedbackTone.Warning
                                                                 : OperationFeedbackTone.Error)
    }
    Component.onCompleted: banks.load()

    header: ToolBar {
        objectName: "user-bank-accounts-header"
        background: Rectangle { color: ZorvaneTheme.palette.appBackground }
        RowLayout {
            anchors.fill: parent
            spacing: 4
            ZorvaneToolButton {
                objectName: "user-bank-accounts-back"
                contentItem: ZorvaneIcon { name: "arrow_back"; color: ZorvaneTheme.palette.textPrimary }
                ToolTip.visible: hovered
                ToolTip.text: "Retour"
                Accessible.name: "Retour"
                onClicked: WidgetNavigator.back(banks.backFallback)
            }
            Label {
                text: "Mes comptes bancaires"
                elide: Text.ElideRight
                font.pixelSize: 18
                font.bold: true
                color: ZorvaneTheme.palette.textPrimary
                Layout.fillWidth: true
                Accessible.role: Accessible.Heading
            }
            HeaderActionButtons {}
            ZorvaneToolButton {
                objectName: "user-bank-accounts-refresh"
                contentItem: ZorvaneIcon { name: "refresh"; color: ZorvaneTheme.palette.textPrimary }
                ToolTip.visible: hovered
                ToolTip.text: "Rafraichir"
                Accessible.name: "Rafraîchir"
                onClicked: banks.load()
            }
        }
    }

    component SectionTitle: Label {
        textFormat: Text.PlainText
        font.pixelSize: 17
        font.bold: true
        color: ZorvaneTheme.palette.textPrimary
        Layout.topMargin: 6
    }
    component EmptyCard: BankPanel {
        id: emptyCard
        property string icon: ""
        property string title: ""
        property string text: ""
        RowLayout {
            spacing: 12
            Layout.fillWidth: true
            ZorvaneIcon { name: emptyCard.icon; size: 28; color: ZorvaneTheme.palette.textSecondary }
            ColumnLayout {
                spacing: 2
                Layout.fillWidth: true
                Label { textFormat: Text.PlainText; text: emptyCard.title; font.bold: true; color: ZorvaneTheme.palette.textPrimary; wrapMode: Text.Wrap; Layout.fillWidth: true }
                Label { textFormat: Text.PlainText; text: emptyCard.text; color: ZorvaneTheme.palette.textSecondary; wrapMode: Text.Wrap; Layout.fillWidth: true }
            }
        }
    }
    component InfoRow: RowLayout {
        id: infoRow
        property string label: ""
        property string value: ""
        spacing: 6
        Layout.fillWidth: true
        Label { textFormat: Text.PlainText; text: infoRow.label + ":"; color: ZorvaneTheme.palette.textSecondary }
        Label {
            text: infoRow.value
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            font.bold: true
            color: ZorvaneTheme.palette.textPrimary
            Layout.fillWidth: true
        }
    }

    Flickable {
        id: flick
        objectName: "user-bank-accounts-scroll"
        anchors.fill: parent
        contentHeight: Math.max(column.implicitHeight + 32, height + 1)
        clip: true
        boundsBehavior: Flickable.DragAndOvershootBounds
        onDragEnded: if (contentY < -64) banks.load()

        ColumnLayout {
            id: column
            width: Math.min(parent.width - 32, 760)
            x: (parent.width - width) / 2
            y: 16
            spacing: 12

            BankPanel {
                objectName: "user-bank-accounts-error"
                visible: banks.errorText.length > 0
                color: Qt.rgba(ZorvaneTheme.palette.danger.r, ZorvaneTheme.palette.danger.g, ZorvaneTheme.palette.danger.b, 0.08)
                RowLayout {
                    spacing: 10
                    Layout.fillWidth: true
                    ZorvaneIcon { name: "error_outline"; color: ZorvaneTheme.palette.danger }
                    Label {
                        text: banks.errorText
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        color: ZorvaneTheme.palette.danger
                        Layout.fillWidth: true
                    }
                    ZorvaneToolButton {
                        objectName: "user-bank-accounts-retry"
                        contentItem: ZorvaneIcon { name: "refresh"; color: ZorvaneTheme.palette.danger }
                        ToolTip.visible: hovered
                        ToolTip.text: "Réessayer"
                        Accessible.name: "Réessayer"
                        onClicked: banks.load()
                    }
                }
            }

            SectionTitle { text: "Mes comptes virtuels" }
            BusyIndicator {
                objectName: "user-bank-accounts-loading"
                visible: banks.accountsLoading
                running: visible
                Layout.alignment: Qt.AlignHCenter
            }
            EmptyCard {
                objectName: "user-bank-accounts-empty"
                visible: !banks.accountsLoading && banks.accounts.length === 0
                icon: "account_balance_wallet"
                title: "Aucun compte bancaire virtuel"
                text: "Choisissez une banque ci-dessous pour ouvrir un compte."
            }
            Repeater {
                model: banks.accountsLoading ? [] : banks.accounts
                delegate: BankPanel {
                    required property var modelData
                    required property int index
                    objectName: "user-bank-account-" + index
                    RowLayout {
                        spacing: 12
                        Layout.fillWidth: true
                        Rectangle {
                            width: 40; height: 40; radius: 12
                            color: Qt.rgba(ZorvaneTheme.palette.primary.r, ZorvaneTheme.palette.primary.g, ZorvaneTheme.palette.primary.b, 0.14)
                            ZorvaneIcon { anchors.centerIn: parent; name: "account_balance_wallet"; color: ZorvaneTheme.palette.primary }
                        }
                        ColumnLayout {
                            spacing: 2
                            Layout.fillWidth: true
                            Label { text: modelData.title; textFormat: Text.PlainText; font.bold: true; elide: Text.ElideRight; color: ZorvaneTheme.palette.textPrimary; Layout.fillWidth: true }
                            Label { text: modelData.subtitle; textFormat: Text.PlainText; elide: Text.ElideRight; color: ZorvaneTheme.palette.textSecondary; Layout.fillWidth: true }
                        }
                        BankStatusChip { label: modelData.statusLabel; role: modelData.statusRole }
                    }
                    InfoRow { label: "IBAN virtuel"; value: modelData.iban }
                    InfoRow { label: "Solde ledger"; value: modelData.balance }
                    InfoRow { visible: modelData.number.length > 0; label: "Numero compte"; value: modelData.number }
                }
            }

            SectionTitle { text: "Ouvrir un compte dans une banque" }
            BusyIndicator {
                objectName: "user-bank-banks-loading"
                visible: banks.banksLoading
                running: visible
                Layout.alignment: Qt.AlignHCenter
            }
            EmptyCard {
                objectName: "user-bank-banks-empty"
                visible: !banks.banksLoading && banks.banks.length === 0
                icon: "account_balance"
                title: "Aucune banque partenaire"
                text: "Aucune banque disponible pour le moment."
            }
            Repeater {
                model: banks.banksLoading ? [] : banks.banks
                delegate: BankPanel {
                    required property var modelData
                    required property int index
                    objectName: "user-bank-choice-" + index
                    RowLayout {
                        spacing: 12
                        Layout.fillWidth: true
                        Rectangle {
                            width: 40; height: 40; radius: 12
                            color: Qt.rgba(ZorvaneTheme.palette.primary.r, ZorvaneTheme.palette.primary.g, ZorvaneTheme.palette.primary.b, 0.14)
                            ZorvaneIcon { anchors.centerIn: parent; name: "account_balance"; color: ZorvaneTheme.palette.primary }
                        }
                        ColumnLayout {
                            spacing: 2
                            Layout.fillWidth: true
                            Label { text: modelData.title; textFormat: Text.PlainText; font.bold: true; elide: Text.ElideRight; color: ZorvaneTheme.palette.textPrimary; Layout.fillWidth: true }
                            Label { text: modelData.subtitle; textFormat: Text.PlainText; elide: Text.ElideRight; color: ZorvaneTheme.palette.textSecondary; Layout.fillWidth: true }
                        }
                        BusyIndicator {
                            visible: modelData.opening
                            running: visible
                            implicitWidth: 32
                            implicitHeight: 32
                        }
                        ZorvaneButton {
                            objectName: "user-bank-open-" + index
                            visible: !modelData.opening
                            variant: ZorvaneButton.Tonal
                            text: modelData.held ? "Ouvert" : "Ouvrir"
                            enabled: !modelData.held
                            onClicked: banks.requestOpen(index)
                        }
                    }
                    BankDesk.PartnerBankProvisionalNotice {
                        bank: modelData.bank
                        compact: true
                        Layout.fillWidth: true
                    }
                }
            }
            Item { implicitHeight: 24 }
        }
    }

    Popup {
        id: confirm
        readonly property ZorvanePopupAccess access: ZorvanePopupAccess { popup: confirm; name: "Ouvrir un compte virtuel" }
        focus: true
        objectName: "user-bank-open-confirm"
        property string bankId: ""
        property string question: ""
        function ask(id, text) {
            bankId = id
            question = text
            open()
        }
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        width: parent ? Math.min(parent.width - 32, 420) : 420
        padding: 20
        background: Rectangle { radius: 16; color: ZorvaneTheme.palette.surface; border.color: ZorvaneTheme.palette.border }
        contentItem: ColumnLayout {
            spacing: 12
            Label { text: "Ouvrir un compte virtuel"; font.pixelSize: 18; font.bold: true; color: ZorvaneTheme.palette.textPrimary }
            Label { text: confirm.question; textFormat: Text.PlainText; wrapMode: Text.Wrap; color: ZorvaneTheme.palette.textPrimary; Layout.fillWidth: true }
            RowLayout {
                Layout.alignment: Qt.AlignRight
                spacing: 8
                ZorvaneButton { objectName: "user-bank-open-cancel"; text: "Annuler"; variant: ZorvaneButton.Text; onClicked: confirm.close() }
                ZorvaneButton {
                    objectName: "user-bank-open-confirm-button"
                    text: "Confirmer"
                    onClicked: {
                        confirm.close()
                        banks.openAccount(confirm.bankId)
                    }
                }
            }
        }
    }

    Popup {
        id: userBankOpenProgress
        readonly property ZorvanePopupAccess access: ZorvanePopupAccess { popup: userBankOpenProgress; name: "Ouverture du compte en cours" }
        focus: true
        objectName: "user-bank-open-progress"
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        closePolicy: Popup.NoAutoClose
        visible: banks.opening
        padding: 24
        background: Rectangle { radius: 16; color: ZorvaneTheme.palette.surface }
        contentItem: BusyIndicator { running: true }
    }
}
