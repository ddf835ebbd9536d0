import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.GroupFinance
import Zorvane.Tirages

// /tirages?game=: the draw games. The selected game as an animated vault of
// bubbles with its prize and counters, the player's tokens, the purchase,
// the shuffle and the draw, the last outcome and the game's last draws.
ZorvaneSliverScaffold {
    id: root
    objectName: "tirage-games-screen"
    // From the query `game`: the game shown first.
    property string game: ""
    readonly property TirageGamesScreenState screenState: TirageGamesScreenState {
        id: tirages
        game: root.game
        pageCurrent: root.current && root.visible
        onVaultRestartRequested: vaultAnimation.restart()
        onPinSetupRequested: pinSetup.shown = true
    }
    readonly property var hero: tirages.hero

    title: "Tirage Zorvane"
    maxContentWidth: 760
    refreshEnabled: tirages.body === "content"
    refreshing: tirages.listLoading && !tirages.busy
    onRefreshRequested: tirages.reload()
    Component.onCompleted: tirages.start()
    Component.onDestruction: tirages.stop()
    actions: [
        ZorvaneToolButton {
            objectName: "tirage-refresh"
            enabled: !tirages.busy
            contentItem: ZorvaneIcon { name: "refresh"; color: ZorvaneTheme.palette.textPrimary }
            ToolTip.visible: hovered
            ToolTip.text: "Actualiser"
            Accessible.name: "Actualiser"
            onClicked: tirages.reload()
        }
    ]

    NumberAnimation {
        id: vaultAnimation
        target: vault
        property: "progress"
        from: 0
        to: 1
        duration: 2200
        loops: Animation.Infinite
        running: root.visible && tirages.hasGame
    }

    component HeroMetric: Rectangle {
        id: metric
        property string label: ""
        property string value: ""
        radius: 16
        // Opaque: the vault's bubbles pass behind the figures, never over them.
        color: "#161B2E"
        border.color: Qt.rgba(1, 1, 1, 0.18)
        implicitHeight: metricColumn.implicitHeight + 20
        ColumnLayout {
            id: metricColumn
            anchors.fill: parent
            anchors.margins: 10
            spacing: 2
            Label { textFormat: Text.PlainText; text: metric.label; color: Qt.rgba(1, 1, 1, 0.72); font.pixelSize: 12; Layout.fillWidth: true; elide: Text.ElideRight }
            Label { textFormat: Text.PlainText; text: metric.value; color: "white"; font.bold: true; font.pixelSize: 18; Layout.fillWidth: true; elide: Text.ElideRight }
        }
    }

    ColumnLayout {
        width: Math.min(parent.width - 40, 760)
        x: (parent.width - width) / 2
        spacing: 14

        Item { implicitHeight: 6 }

        BusyIndicator {
            objectName: "tirage-loading"
            visible: tirages.body === "loading"
            running: visible
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 80
        }

        // No game at all.
        OperationSectionCard {
            objectName: "tirage-empty"
            visible: tirages.body === "empty"
            Layout.fillWidth: true
            ColumnLayout {
                width: parent.width
                spacing: 12
                ZorvaneIcon { name: "casino"; size: 44; color: ZorvaneTheme.palette.accent; Layout.alignment: Qt.AlignHCenter }
                Label {
                    text: "Aucun tirage disponible"
                    font.bold: true
                    font.pixelSize: 17
                    color: ZorvaneTheme.palette.textPrimary
                    Layout.alignment: Qt.AlignHCenter
                }
                ZorvaneButton {
                    objectName: "tirage-empty-refresh"
                    text: "Rafraichir"
                    variant: ZorvaneButton.Tonal
                    iconName: "refresh"
                    Layout.alignment: Qt.AlignHCenter
                    onClicked: tirages.reload()
                }
            }
        }
        OperationStatusBanner {
            objectName: "tirage-unavailable"
            visible: tirages.body === "unavailable"
            title: "Tirages indisponibles"
            message: tirages.errorText
            tone: OperationFeedbackTone.Error
            retryable: true
            onRetry: tirages.reload()
            Layout.fillWidth: true
        }

        OperationStatusBanner {
            objectName: "tirage-refresh-failed"
            visible: tirages.body === "content" && tirages.errorText.length > 0
            title: "Actualisation impossible"
            message: tirages.errorText
            tone: OperationFeedbackTone.Error
            retryable: true
            onRetry: tirages.reload()
            Layout.fillWidth: true
        }
        ZorvaneComboBox {
            objectName: "tirage-game-selector"
            visible: tirages.body === "content"
            label: "Jeu"
            model: tirages.gameTitles
            currentIndex: tirages.selectedIndex
            enabled: !tirages.busy
            Layout.fillWidth: true
            onActivated: (index) => tirages.selectGame(index)
        }
        OperationStatusBanner {
            objectName: "tirage-game-pending"
            visible: tirages.body === "content" && tirages.detailLoading && !tirages.hasGame
            title: "Chargement du tirage"
            message: "Récupération des informations du jeu sélectionné…"
            tone: OperationFeedbackTone.Pending
            Layout.fillWidth: true
        }

        // The hero: the vault, the title and status, the prize and the bubbles.
        Rectangle {
            objectName: "tirage-hero"
            visible: tirages.body === "content" && tirages.hasGame
            radius: 24
            clip: true
            implicitHeight: 330
            Layout.fillWidth: true
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0.0; color: "#101827" }
                GradientStop { position: 0.55; color: "#20124D" }
                GradientStop { position: 1.0; color: "#062C34" }
            }
            TirageBubbleVault {
                id: vault
                anchors.fill: parent
                accent: ZorvaneTheme.palette.accent
                primary: ZorvaneTheme.palette.primary
                success: ZorvaneTheme.palette.success
                warning: ZorvaneTheme.palette.warning
                bubbles: tirages.vaultBubbles
                seed: tirages.shuffleSeed
                won: tirages.won
            }
            RowLayout {
                anchors.top: parent.top
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.margins: 18
                spacing: 10
                Label {
                    objectName: "tirage-hero-title"
                    textFormat: Text.PlainText
                    text: root.hero.title || ""
                    color: "white"
                    font.bold: true
                    font.pixelSize: 22
                    maximumLineCount: 2
                    wrapMode: Text.WordWrap
                    elide: Text.ElideRight
                    Layout.fillWidth: true
                }
                Rectangle {
                    objectName: "tirage-status-pill"
                    radius: 12
                    implicitWidth: pillText.implicitWidth + 20
                    implicitHeight: pillText.implicitHeight + 8
                    color: root.hero.status === "open" ? ZorvaneTheme.palette.success
                         : root.hero.status === "paused" ? ZorvaneTheme.palette.warning
                         : root.hero.status === "closed_won" ? ZorvaneTheme.palette.accent
                         : Qt.rgba(1, 1, 1, 0.22)
                    Layout.alignment: Qt.AlignTop
                    Label {
                        id: pillText
                        anchors.centerIn: parent
                        textFormat: Text.PlainText
                        text: root.hero.statusLabel || ""
                        color: "white"
                        font.bold: true
                        font.pixelSize: 11
                    }
                }
            }
            RowLayout {
                anchors.bottom: parent.bottom
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.leftMargin: 34
                anchors.rightMargin: 34
                anchors.bottomMargin: 42
                spacing: 12
                HeroMetric { objectName: "tirage-hero-prize"; label: "Gain disponible"; value: root.hero.prize || ""; Layout.fillWidth: true; Layout.preferredWidth: 1 }
                HeroMetric { objectName: "tirage-hero-bubbles"; label: "Bulles coffre"; value: root.hero.bubbles || "0"; Layout.fillWidth: true; Layout.preferredWidth: 1 }
            }
        }

        // The counters.
        GridLayout {
            objectName: "tirage-stats"
            visible: tirages.body === "content" && tirages.hasGame
            columns: 3
            columnSpacing: 10
            rowSpacing: 10
            Layout.fillWidth: true
            Repeater {
                model: tirages.stats
                delegate: OperationSectionCard {
                    required property var modelData
                    padding: 12
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    ColumnLayout {
                        width: parent.width
                        spacing: 2
                        Label {
                            textFormat: Text.PlainText
                            text: modelData.value
                            font.bold: true
                            font.pixelSize: 18
                            elide: Text.ElideRight
                            color: ZorvaneTheme.palette.textPrimary
                            Layout.fillWidth: true
                        }
                        Label {
                            textFormat: Text.PlainText
                            text: modelData.label
                            font.pixelSize: 12
                            elide: Text.ElideRight
                            color: ZorvaneTheme.palette.textSecondary
                            Layout.fillWidth: true
                        }
                    }
                }
            }
        }

        // The token purchase.
        OperationSectionCard {
            objectName: "tirage-purchase"
            visible: tirages.body === "content" && tirages.hasGame
            Layout.fillWidth: true
            RowLayout {
                width: parent.width
                spacing: 12
                ZorvaneIconButton {
                    objectName: "tirage-token-minus"
                    iconName: "remove"
                    toolTipText: "Moins de tokens"
                    enabled: tirages.canDecrement
                    onClicked: tirages.decrement()
                }
                ColumnLayout {
                    spacing: 2
                    Layout.fillWidth: true
                    Label {
                        objectName: "tirage-token-count"
                        textFormat: Text.PlainText
                        text: tirages.tokenLabel
                        font.bold: true
                        font.pixelSize: 18
                        color: ZorvaneTheme.palette.textPrimary
                        Layout.alignment: Qt.AlignHCenter
                    }
                    Label {
                        objectName: "tirage-token-total"
                        textFormat: Text.PlainText
                        text: tirages.totalText
                        color: ZorvaneTheme.palette.textSecondary
                        Layout.alignment: Qt.AlignHCenter
                    }
                }
                ZorvaneIconButton {
                    objectName: "tirage-token-plus"
                    iconName: "add"
                    toolTipText: "Plus de tokens"
                    enabled: tirages.canIncrement
                    onClicked: tirages.increment()
                }
                ZorvaneButton {
                    objectName: "tirage-buy"
                    text: "Acheter"
                    iconName: "shopping_cart"
                    enabled: tirages.canBuy
                    busy: tirages.busy
                    onClicked: tirages.buy()
                }
            }
        }

        // The purchase's outcome (the count refused, or what was done),
        // told once under it, and its receipt.
        OperationStatusBanner {
            id: purchaseOutcome
            objectName: "tirage-purchase-outcome"
            readonly property ZorvaneScrollIntoView reveal: ZorvaneScrollIntoView {
                target: purchaseOutcome
                shown: purchaseOutcome.visible
            }
            visible: tirages.body === "content" && tirages.outcome.text.length > 0
            title: tirages.outcome.title
            message: tirages.outcome.text
            tone: tirages.outcome.tone
            retryable: false
            Layout.fillWidth: true
        }
        ReceiptOfferButton {
            objectName: "tirage-purchase-receipt"
            offered: tirages.body === "content" && tirages.outcome.hasReceipt
            onClicked: tirages.outcome.openReceipt()
        }

        // Shuffle and draw.
        RowLayout {
            objectName: "tirage-actions"
            visible: tirages.body === "content" && tirages.hasGame
            spacing: 12
            Layout.fillWidth: true
            ZorvaneButton {
                objectName: "tirage-shuffle"
                text: "Melanger"
                iconName: "shuffle"
                variant: ZorvaneButton.Tonal
                enabled: tirages.canShuffle
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                onClicked: tirages.shuffle()
            }
            ZorvaneButton {
                objectName: "tirage-draw"
                text: "Tirer"
                iconName: "casino"
                enabled: tirages.canDraw
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                onClicked: tirages.draw()
            }
        }

        // The outcome of the last operation.
        Rectangle {
            id: resultPanel
            objectName: "tirage-result"
            readonly property color tone: tirages.won ? ZorvaneTheme.palette.success : ZorvaneTheme.palette.warning
            visible: tirages.body === "content" && tirages.resultText.length > 0
            radius: 16
            color: Qt.rgba(tone.r, tone.g, tone.b, 0.12)
            border.color: Qt.rgba(tone.r, tone.g, tone.b, 0.4)
            implicitHeight: resultRow.implicitHeight + 24
            Layout.fillWidth: true
            RowLayout {
                id: resultRow
                anchors.fill: parent
                anchors.margins: 12
                spacing: 10
                ZorvaneIcon { name: tirages.won ? "emoji_events" : "bubble_chart"; color: resultPanel.tone }
                Label {
                    objectName: "tirage-result-text"
                    textFormat: Text.PlainText
                    text: tirages.resultText
                    wrapMode: Text.WordWrap
                    font.bold: true
                    color: ZorvaneTheme.palette.textPrimary
                    Layout.fillWidth: true
                }
            }
        }

        // The game's last draws.
        OperationSectionCard {
            objectName: "tirage-recent"
            visible: tirages.body === "content" && tirages.hasGame && tirages.recentDraws.length > 0
            Layout.fillWidth: true
            ColumnLayout {
                width: parent.width
                spacing: 10
                Label {
                    text: "Derniers tirages"
                    font.bold: true
                    font.pixelSize: 16
                    color: ZorvaneTheme.palette.textPrimary
                }
                Flow {
                    spacing: 8
                    Layout.fillWidth: true
                    Repeater {
                        model: tirages.recentDraws
                        delegate: Rectangle {
                            id: drawChip
                            required property var modelData
                            readonly property color tone: modelData.winner ? ZorvaneTheme.palette.success : ZorvaneTheme.palette.primary
                            radius: 14
                            color: Qt.rgba(tone.r, tone.g, tone.b, 0.12)
                            implicitWidth: chip.implicitWidth + 20
                            implicitHeight: chip.implicitHeight + 10
                            width: implicitWidth
                            height: implicitHeight
                            RowLayout {
                                id: chip
                                anchors.centerIn: parent
                                spacing: 4
                                ZorvaneIcon { name: drawChip.modelData.winner ? "emoji_events" : "bubble_chart"; size: 16; color: drawChip.tone }
                                Label { textFormat: Text.PlainText; text: drawChip.modelData.label; font.bold: true; color: ZorvaneTheme.palette.textPrimary }
                            }
                        }
                    }
                }
            }
        }
        Item { implicitHeight: 40 }
    }

    ZorvaneDialogSheet {
        id: pinSetup
        objectName: "tirage-pin-setup"
        parent: Overlay.overlay
        title: "Configurez votre PIN"
        onDismissed: pinSetup.shown = false
        Label {
            text: "Votre PIN personnel est obligatoire pour acheter des tokens ou confirmer un tirage."
            wrapMode: Text.WordWrap
            color: ZorvaneTheme.palette.textPrimary
            Layout.fillWidth: true
        }
        RowLayout {
            spacing: 10
            Layout.fillWidth: true
            ZorvaneButton {
                objectName: "tirage-pin-setup-cancel"
                text: "Annuler"
                variant: ZorvaneButton.Outlined
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                onClicked: pinSetup.shown = false
            }
            ZorvaneButton {
                objectName: "tirage-pin-setup-create"
                text: "Créer mon PIN"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                onClicked: {
                    pinSetup.shown = false
                    WidgetNavigator.push("/settings/security")
                }
            }
        }
    }

    // A token purchase's tokens, price, fee, total and account, before its PIN.
}
