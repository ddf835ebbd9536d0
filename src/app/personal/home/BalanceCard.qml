import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Home

// The wallet's balance card: currency tabs, the masked or shown amount, the
// identity and level labels, the account number with its copy button, both
// balances side by side and the four quick actions. It holds no state: the
// page gives every value and receives every action as a signal.
Rectangle {
    id: root
    objectName: "balance-card"
    // The amounts as the wallet holder writes them ("— USD" while unknown).
    property string usdText: ""
    property string cdfText: ""
    property string selectedCurrency: "USD"
    property bool balanceVisible: true
    property string statusLabel: ""
    property string tierLabel: ""
    property bool hasAccountNumber: false
    property string accountNumber: ""
    property string accountLabel: ""
    property bool loading: false
    property real textScale: 1

    signal currencyChanged(string currency)
    signal toggleBalanceVisibility()
    signal deposit()
    signal withdraw()
    signal transfer()
    signal exchange()
    signal copyAccountNumber()

    readonly property string shownCurrency: BalanceCardRules.shownCurrency(selectedCurrency)
    readonly property string mainAmount: BalanceCardRules.shownText(
        shownCurrency === "USD" ? usdText : cdfText, balanceVisible)

    radius: 24
    implicitHeight: content.implicitHeight + 40
    gradient: Gradient {
        orientation: Gradient.Horizontal
        GradientStop { position: 0; color: "#5B21B6" }
        GradientStop { position: 1; color: "#8B5CF6" }
    }
    opacity: 0
    Component.onCompleted: opacity = 1
    Behavior on opacity { NumberAnimation { duration: 220 } }

    ColumnLayout {
        id: content
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 20 }
        spacing: 14

        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            ZorvaneIcon { name: "account_balance_wallet"; color: "white"; size: 22 }
            Label {
                text: "Zorvane Wallet"
                color: "white"
                font.pixelSize: 16
                font.weight: Font.Bold
                elide: Text.ElideRight
                Layout.fillWidth: true
            }
            Rectangle {
                objectName: "balance-currency-switcher"
                radius: height / 2
                color: Qt.rgba(1, 1, 1, 0.14)
                implicitWidth: tabs.implicitWidth + 6
                implicitHeight: tabs.implicitHeight + 6
                Row {
                    id: tabs
                    anchors.centerIn: parent
                    Repeater {
                        model: ["USD", "CDF"]
                        delegate: Rectangle {
                            required property string modelData
                            readonly property bool selected: root.shownCurrency === modelData
                            objectName: "balance-tab-" + modelData
                            width: 52
                            height: 28
                            radius: 14
                            color: selected ? "white" : "transparent"
                            Behavior on color { ColorAnimation { duration: 150 } }
                            Label {
                                anchors.centerIn: parent
                                textFormat: Text.PlainText
                                text: parent.modelData
                                font.pixelSize: 12
                                font.weight: Font.Bold
                                color: parent.selected ? ZorvaneTheme.palette.primary : Qt.rgba(1, 1, 1, 0.7)
                            }
                            ZorvaneTile {
                                id: currencyTab
                                anchors.fill: parent
                                radius: parent.radius
                                text: parent.modelData
                                Accessible.role: Accessible.RadioButton
                                ZorvaneCheckedState { control: currencyTab; checked: currencyTab.parent.selected }
                                onClicked: root.currencyChanged(parent.modelData)
                            }
                        }
                    }
                }
            }
        }

        // Labels, then the account details beside them or below them.
        Item {
            id: accountRow
            Layout.fillWidth: true
            // From the labels' texts, not their visibility: a child's
            // visibility follows this row's, which depends on these.
            readonly property bool hasStatus: root.statusLabel.trim() !== ""
            readonly property bool hasTier: root.tierLabel.trim() !== ""
            readonly property real labelsWidth: (hasStatus ? statusPill.implicitWidth : 0)
                + (hasTier ? tierPill.implicitWidth : 0)
                + (hasStatus && hasTier ? 8 : 0)
            readonly property bool stacked: root.hasAccountNumber
                && labelsWidth + numberMetrics.width + 20 > width
            implicitHeight: stacked ? pills.implicitHeight + (pills.implicitHeight > 0 ? 8 : 0) + details.implicitHeight
                                    : Math.max(pills.implicitHeight, root.hasAccountNumber ? details.implicitHeight : 0)
            visible: hasStatus || hasTier || root.hasAccountNumber

            TextMetrics {
                id: numberMetrics
                font.pixelSize: 16
                font.weight: Font.ExtraBold
                font.letterSpacing: 0.5
                text: root.accountNumber !== "" ? root.accountNumber : "Numéro indisponible"
            }

            Row {
                id: pills
                spacing: 8
                anchors.left: parent.left
                y: accountRow.stacked ? 0 : accountRow.implicitHeight - implicitHeight
                HomePill {
                    id: statusPill
                    objectName: "balance-status-label"
                    text: root.statusLabel.trim()
                    tone: BalanceCardRules.statusColor(text)
                    visible: accountRow.hasStatus
                }
                HomePill {
                    id: tierPill
                    objectName: "balance-tier-label"
                    text: root.tierLabel.trim()
                    tone: "#C084FC"
                    visible: accountRow.hasTier
                }
            }

            ColumnLayout {
                id: details
                objectName: "balance-account-details"
                visible: root.hasAccountNumber
                spacing: 2
                width: accountRow.stacked ? parent.width : parent.width - accountRow.labelsWidth - 12
                anchors.right: parent.right
                y: accountRow.stacked ? pills.implicitHeight + (pills.implicitHeight > 0 ? 8 : 0)
                                      : accountRow.implicitHeight - implicitHeight
                RowLayout {
                    Layout.alignment: Qt.AlignRight
                    spacing: 4
                    ZorvaneToolButton {
                        objectName: "balance-copy-number"
                        visible: root.accountNumber !== ""
                        implicitWidth: 28
                        implicitHeight: 28
                        padding: 2
                        contentItem: ZorvaneIcon { name: "content_copy"; color: "white"; size: 16
                                                   horizontalAlignment: Text.AlignHCenter }
                        ToolTip.visible: hovered
                        ToolTip.text: "Copier mon numéro de compte"
                        Accessible.name: "Copier mon numéro de compte"
                        onClicked: root.copyAccountNumber()
                    }
                    Label {
                        textFormat: Text.PlainText
                        text: root.accountLabel.trim() !== "" ? root.accountLabel.trim() : "Compte actif"
                        color: Qt.rgba(1, 1, 1, 0.78)
                        font.pixelSize: 12
                        elide: Text.ElideRight
                        Layout.maximumWidth: details.width - 32
                    }
                }
                TextEdit {
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    textFormat: TextEdit.PlainText
                    objectName: "balance-account-number"
                    Layout.alignment: Qt.AlignRight
                    Layout.maximumWidth: details.width
                    text: root.accountNumber !== "" ? root.accountNumber : "Numéro indisponible"
                    readOnly: true
                    selectByMouse: root.accountNumber !== ""
                    color: "white"
                    font: numberMetrics.font
                    horizontalAlignment: TextEdit.AlignRight
                    wrapMode: TextEdit.Wrap
                }
            }
        }

        Label {
            objectName: "balance-caption"
            textFormat: Text.PlainText
            text: "Solde disponible (" + root.shownCurrency + ")"
            color: Qt.rgba(1, 1, 1, 0.78)
            font.pixelSize: 13
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            Item {
                Layout.fillWidth: true
                implicitHeight: amountLabel.implicitHeight
                Label {
                    id: amountLabel
                    objectName: "balance-main-amount"
                    width: parent.width
                    visible: !root.loading
                    textFormat: Text.PlainText
                    text: root.mainAmount
                    color: "white"
                    font.pixelSize: 32
                    font.weight: Font.ExtraBold
                    fontSizeMode: Text.HorizontalFit
                    minimumPixelSize: 22
                    elide: Text.ElideRight
                    onTextChanged: fade.restart()
                    NumberAnimation on opacity { id: fade; from: 0.3; to: 1; duration: 200 }
                }
                BalanceLoadingAmount {
                    visible: root.loading
                    barWidth: 180
                    pixelSize: 32
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
            ZorvaneToolButton {
                objectName: "balance-eye"
                // Open eye while shown, crossed-out eye while masked.
                contentItem: ZorvaneIcon {
                    objectName: "balance-eye-glyph"
                    // The button's name says it; the icon is not read.
                    name: root.balanceVisible ? "visibility_outlined" : "visibility_off_outlined"
                    color: "white"
                    size: 22
                }
                Accessible.name: root.balanceVisible ? "Masquer le solde" : "Afficher le solde"
                onClicked: root.toggleBalanceVisibility()
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            Repeater {
                model: ["USD", "CDF"]
                delegate: Rectangle {
                    required property string modelData
                    readonly property bool selected: root.shownCurrency === modelData
                    objectName: "balance-pill-" + modelData
                    Layout.fillWidth: true
                    implicitHeight: 44
                    radius: 12
                    color: Qt.rgba(1, 1, 1, selected ? 0.24 : 0.10)
                    Column {
                        anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter
                                  leftMargin: 10; rightMargin: 10 }
                        Label {
                            textFormat: Text.PlainText
                            text: parent.parent.modelData
                            color: Qt.rgba(1, 1, 1, 0.72)
                            font.pixelSize: 11
                            font.weight: Font.Bold
                        }
                        Label {
                            visible: !root.loading
                            width: parent.width
                            textFormat: Text.PlainText
                            text: BalanceCardRules.shownText(
                                parent.parent.modelData === "USD" ? root.usdText : root.cdfText,
                                root.balanceVisible)
                            color: "white"
                            font.pixelSize: 14
                            font.weight: Font.Bold
                            fontSizeMode: Text.HorizontalFit
                            minimumPixelSize: 9
                        }
                        BalanceLoadingAmount { visible: root.loading; barWidth: 80; pixelSize: 14 }
                    }
                }
            }
        }

        Grid {
            id: actions
            objectName: "balance-actions"
            Layout.fillWidth: true
            readonly property real cellWidth: (width - (columns - 1) * 8) / columns
            columns: BalanceCardRules.columns(width, root.textScale)
            columnSpacing: 8
            rowSpacing: 8
            Repeater {
                model: [
                    { label: "Dépôt", icon: "arrow_downward", tile: "#12443E", accent: "#99F6E4", key: "deposit" },
                    { label: "Retrait", icon: "arrow_upward", tile: "#553322", accent: "#FED7AA", key: "withdraw" },
                    { label: "Transférer", icon: "send", tile: "#223D73", accent: "#BFDBFE", key: "transfer" },
                    { label: "Change", icon: "currency_exchange", tile: "#4B2868", accent: "#E9D5FF", key: "exchange" }
                ]
                delegate: HomeActionButton {
                    required property var modelData
                    objectName: "balance-action-" + modelData.key
                    width: actions.cellWidth
                    label: modelData.label
                    iconName: modelData.icon
                    tileColor: modelData.tile
                    accentColor: modelData.accent
                    textScale: root.textScale
                    enabled: !root.loading
                    onActivated: {
                        switch (modelData.key) {
                        case "deposit": root.deposit(); break
                        case "withdraw": root.withdraw(); break
                        case "transfer": root.transfer(); break
                        default: root.exchange()
                        }
                    }
                }
            }
        }
    }
}
