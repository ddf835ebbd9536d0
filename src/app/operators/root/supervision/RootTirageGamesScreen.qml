import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Appearance
import Zorvane.Root
import Zorvane.RootSupervision

// "Root Tirages": the draw games with their figures, the creation of a
// game with its money rules, and each game opened, paused or closed.
RootScaffold {
    id: root
    objectName: "root-tirage-games-screen"
    title: "Root Tirages"
    eyebrow: "ROOT"

    readonly property RootTirageGamesScreenState screenState: RootTirageGamesScreenState {
        onNotice: (text, role) => notice.show(text, role)
    }
    readonly property bool wideFields: width >= 760 * WidgetStyle.textScale

    SupervisionNotice { id: notice }

    actions: [
        Component {
            ZorvaneIconButton {
                objectName: "tirage-refresh"
                iconName: "refresh"
                toolTipText: "Actualiser"
                enabled: !root.screenState.loading
                onClicked: root.screenState.refresh()
            }
        }
    ]

    ColumnLayout {
        width: parent.width
        spacing: 14

        RootPanel {
            objectName: "tirage-holder-error"
            visible: root.screenState.holderError.length > 0
            implicitHeight: errorRow.implicitHeight + 2 * padding
            Layout.fillWidth: true
            RowLayout {
                id: errorRow
                width: parent.width
                spacing: 8
                ZorvaneIcon { name: "warning"; color: ZorvaneTheme.palette.danger }
                Label {
                    textFormat: Text.PlainText
                    text: root.screenState.holderError
                    wrapMode: Text.Wrap
                    color: ZorvaneTheme.palette.textSecondary
                    Layout.fillWidth: true
                }
            }
        }

        RootPanel {
            implicitHeight: introRow.implicitHeight + 2 * padding
            Layout.fillWidth: true
            RowLayout {
                id: introRow
                width: parent.width
                spacing: 12
                ZorvaneIcon { name: "casino"; size: 28; color: ZorvaneTheme.palette.accent }
                ColumnLayout {
                    spacing: 2
                    Layout.fillWidth: true
                    Label {
                        text: "Jeux de tirage Zorvane"
                        font.bold: true
                        font.pixelSize: 16
                        color: ZorvaneTheme.palette.textPrimary
                    }
                    Label {
                        objectName: "tirage-intro-line"
                        textFormat: Text.PlainText
                        text: root.screenState.introLine
                        wrapMode: Text.Wrap
                        color: ZorvaneTheme.palette.textSecondary
                        Layout.fillWidth: true
                    }
                }
            }
        }

        CollapsibleEntry {
            objectName: "tirage-create-section"
            title: "Créer un jeu"
            subtitle: "Paramètres et règles du tirage"
            Layout.fillWidth: true
            GridLayout {
                width: parent ? parent.width : 0
                columns: root.wideFields ? 4 : 1
                columnSpacing: 10
                rowSpacing: 10
                ZorvaneTextField {
                    objectName: "tirage-field-title"
                    label: "Nom du jeu"
                    iconName: "title"
                    text: root.screenState.title
                    errorText: root.screenState.fieldErrors.title || ""
                    onTextEdited: root.screenState.title = text
                    Layout.columnSpan: root.wideFields ? 2 : 1
                    Layout.fillWidth: true
                }
                ZorvaneComboBox {
                    objectName: "tirage-field-currency"
                    label: "Devise"
                    model: [{ value: "USD", text: "USD" }, { value: "CDF", text: "CDF" }]
                    textRole: "text"
                    valueRole: "value"
                    currentIndex: root.screenState.currency === "CDF" ? 1 : 0
                    onActivated: root.screenState.currency = currentValue
                    Layout.fillWidth: true
                }
                ZorvaneComboBox {
                    objectName: "tirage-field-status"
                    label: "Statut"
                    model: [{ value: "open", text: "Ouvert" }, { value: "draft", text: "Brouillon" }, { value: "paused", text: "Pause" }]
                    textRole: "text"
                    valueRole: "value"
                    currentIndex: root.screenState.status === "draft" ? 1 : root.screenState.status === "paused" ? 2 : 0
                    onActivated: root.screenState.status = currentValue
                    Layout.fillWidth: true
                }
                ZorvaneTextArea {
                    objectName: "tirage-field-description"
                    label: "Description publique"
                    text: root.screenState.description
                    onTextChanged: if (text !== root.screenState.description) root.screenState.description = text
                    Layout.columnSpan: root.wideFields ? 4 : 1
                    Layout.fillWidth: true
                }
                Repeater {
                    model: [{ key: "base_amount", property: "baseAmount", label: "Montant de base", whole: false },
                            { key: "base_bubbles", property: "baseBubbles", label: "Bulles de base", whole: true },
                            { key: "token_price", property: "tokenPrice", label: "Prix token", whole: false },
                            { key: "prize_rate", property: "prizeRate", label: "Part gain", whole: false },
                            { key: "extra_bubbles_per_dollar", property: "extraBubbles", label: "Bulles / dollar extra", whole: false },
                            { key: "max_collected_amount", property: "threshold", label: "Seuil cloture", whole: false },
                            { key: "final_estimated_prize_amount", property: "finalPrize", label: "Gain estime final", whole: false }]
                    delegate: ZorvaneTextField {
                        required property var modelData
                        objectName: "tirage-field-" + modelData.key
                        // Typed as the game's own figure (a point before the
                        // decimals), sent as written.
                        property bool technicalValue: true
                        label: modelData.label
                        iconName: modelData.whole ? "tag" : "payments"
                        font.bold: true
                        text: root.screenState[modelData.property]
                        errorText: root.screenState.fieldErrors[modelData.key] || ""
                        inputMethodHints: modelData.whole ? Qt.ImhDigitsOnly : Qt.ImhFormattedNumbersOnly
                        validator: RegularExpressionValidator { regularExpression: modelData.whole ? /[0-9]*/ : /[0-9.]*/ }
                        onTextEdited: root.screenState[modelData.property] = text
                        Layout.fillWidth: true
                    }
                }
                ZorvaneButton {
                    objectName: "tirage-create"
                    text: "Creer le jeu"
                    iconName: "add"
                    busy: root.screenState.creating
                    enabled: !root.screenState.creating
                    onClicked: root.screenState.create()
                    Layout.columnSpan: root.wideFields ? 4 : 1
                    Layout.alignment: Qt.AlignRight
                    Layout.minimumHeight: 48
                }
            }
        }

        AdminAdaptiveGrid {
            objectName: "tirage-stats"
            minTileWidth: 125
            maxColumns: 5
            spacing: 10
            Layout.fillWidth: true
            Repeater {
                model: root.screenState.stats
                delegate: RootStatCard {
                    required property var modelData
                    label: modelData.label
                    value: modelData.value
                    icon: modelData.icon
                    color: ZorvaneTheme.palette[modelData.role]
                }
            }
        }

        RootLoadingBox {
            visible: root.screenState.loading
            implicitHeight: 180
            Layout.fillWidth: true
        }
        RootPanel {
            visible: !root.screenState.loading && root.screenState.cards.length === 0
            implicitHeight: 64
            Layout.fillWidth: true
            Label {
                text: "Aucun jeu de tirage cree pour le moment."
                font.bold: true
                wrapMode: Text.Wrap
                color: ZorvaneTheme.palette.textSecondary
                width: parent.width
            }
        }

        AdminAdaptiveGrid {
            visible: !root.screenState.loading && root.screenState.cards.length > 0
            minTileWidth: 360
            maxColumns: 2
            spacing: 12
            Layout.fillWidth: true
            Repeater {
                model: root.screenState.cards
                delegate: RootPanel {
                    id: card
                    required property var modelData
                    objectName: "tirage-card-" + modelData.id
                    implicitHeight: cardColumn.implicitHeight + 2 * padding
                    ColumnLayout {
                        id: cardColumn
                        width: parent.width
                        spacing: 10
                        RowLayout {
                            Layout.fillWidth: true
                            Label {
                                textFormat: Text.PlainText
                                text: card.modelData.title
                                font.bold: true
                                font.pixelSize: 16
                                wrapMode: Text.Wrap
                                color: ZorvaneTheme.palette.textPrimary
                                Layout.fillWidth: true
                            }
                            RootChip { label: card.modelData.chip; color: ZorvaneTheme.palette[card.modelData.chipRole] }
                        }
                        Label {
                            textFormat: Text.PlainText
                            text: card.modelData.account
                            color: ZorvaneTheme.palette.textSecondary
                            Layout.fillWidth: true
                        }
                        Rectangle {
                            implicitHeight: 8
                            radius: 4
                            color: Qt.rgba(ZorvaneTheme.palette.textPrimary.r, ZorvaneTheme.palette.textPrimary.g,
                                           ZorvaneTheme.palette.textPrimary.b, 0.08)
                            Layout.fillWidth: true
                            Rectangle {
                                width: parent.width * card.modelData.progress
                                height: parent.height
                                radius: 4
                                color: ZorvaneTheme.palette.warning
                            }
                        }
                        AdminAdaptiveGrid {
                            minTileWidth: 100
                            maxColumns: 3
                            spacing: 8
                            Layout.fillWidth: true
                            Repeater {
                                model: card.modelData.metrics
                                delegate: Rectangle {
                                    required property var modelData
                                    radius: 10
                                    color: ZorvaneTheme.palette.surfaceAlt
                                    implicitHeight: metricColumn.implicitHeight + 16
                                    ColumnLayout {
                                        id: metricColumn
                                        x: 8
                                        y: 8
                                        width: parent.width - 16
                                        spacing: 2
                                        Label { textFormat: Text.PlainText; text: modelData.value; font.bold: true; elide: Text.ElideRight; color: ZorvaneTheme.palette.textPrimary; Layout.fillWidth: true }
                                        Label { textFormat: Text.PlainText; text: modelData.label; font.pixelSize: 12; color: ZorvaneTheme.palette.textSecondary; Layout.fillWidth: true }
                                    }
                                }
                            }
                        }
                        Flow {
                            spacing: 8
                            Layout.fillWidth: true
                            ZorvaneButton {
                                objectName: "tirage-open-" + card.modelData.id
                                text: "Ouvrir"
                                iconName: "play_arrow"
                                variant: ZorvaneButton.Outlined
                                enabled: !card.modelData.openDisabled
                                onClicked: root.screenState.updateStatus(card.modelData.id, "open")
                            }
                            ZorvaneButton {
                                objectName: "tirage-pause-" + card.modelData.id
                                text: "Pause"
                                iconName: "pause"
                                variant: ZorvaneButton.Outlined
                                enabled: !card.modelData.pauseDisabled
                                onClicked: root.screenState.updateStatus(card.modelData.id, "paused")
                            }
                            ZorvaneButton {
                                objectName: "tirage-close-" + card.modelData.id
                                text: "Cloturer"
                                iconName: "stop"
                                variant: ZorvaneButton.Outlined
                                danger: true
                                enabled: !card.modelData.closeDisabled
                                onClicked: root.screenState.updateStatus(card.modelData.id, "closed_no_winner")
                            }
                        }
                    }
                }
            }
        }
    }
}
