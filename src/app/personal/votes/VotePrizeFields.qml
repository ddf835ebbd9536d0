import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Votes

// The prize tiers of a vote: the switch, the 45 % rule, one card per tier
// (threshold, its fixed gift value, gift name, image) and "Ajouter un
// palier". It shows nothing while its state is not enabled.
ColumnLayout {
    id: root
    objectName: "vote-prize-fields"
    required property VotePrizeFieldsState fieldsState
    readonly property bool wide: width >= 500

    visible: fieldsState.enabled
    spacing: 10

    RowLayout {
        Layout.fillWidth: true
        ColumnLayout {
            spacing: 2
            Layout.fillWidth: true
            Label {
                text: "Récompenses par paliers"
                textFormat: Text.PlainText
                font.bold: true
                color: ZorvaneTheme.palette.textPrimary
            }
            Label {
                text: "Configurez les seuils, le nom et l’image de chaque cadeau."
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                color: ZorvaneTheme.palette.textSecondary
                Layout.fillWidth: true
            }
        }
        ZorvaneSwitch {
            objectName: "vote-prize-switch"
            checked: root.fieldsState.switchOn
            enabled: root.fieldsState.editable
            onToggled: root.fieldsState.toggle(checked)
        }
    }

    Label {
        visible: root.fieldsState.switchOn
        text: "Chaque cadeau vaut 45 % de son seuil, arrondis au cent inférieur. Le premier cadeau est débloqué à sa valeur entière dès le premier vote payant confirmé, même si les recettes restent sous son seuil. À la clôture, le palier actif détermine le cadeau du gagnant. L’organisateur couvre l’écart si les recettes sont insuffisantes."
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        color: ZorvaneTheme.palette.textSecondary
        Layout.fillWidth: true
    }
    Label {
        visible: root.fieldsState.switchOn && root.fieldsState.legacyTiers
        text: "Le barème actuel s’applique jusqu’à l’enregistrement. L’enregistrement applique la règle des 45 %."
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        color: ZorvaneTheme.palette.warning
        Layout.fillWidth: true
    }

    Repeater {
        // By count, so that typing does not rebuild the cards.
        model: root.fieldsState.switchOn ? root.fieldsState.tiers.length : 0
        delegate: Rectangle {
            id: card
            required property int index
            readonly property var tier: root.fieldsState.tiers[index] || ({})
            objectName: "vote-prize-tier-" + index
            Layout.fillWidth: true
            implicitHeight: cardColumn.implicitHeight + 24
            radius: 12
            color: ZorvaneTheme.palette.surface
            border.color: ZorvaneTheme.palette.border

            ColumnLayout {
                id: cardColumn
                x: 12
                y: 12
                width: parent.width - 24
                spacing: 8
                RowLayout {
                    Layout.fillWidth: true
                    Label {
                        text: "Palier " + (card.index + 1)
                        textFormat: Text.PlainText
                        font.bold: true
                        color: ZorvaneTheme.palette.textPrimary
                        Layout.fillWidth: true
                    }
                    ZorvaneIconButton {
                        objectName: "vote-prize-remove-" + card.index
                        visible: card.tier.canRemove === true
                        iconName: "delete"
                        toolTipText: "Supprimer le palier " + (card.index + 1)
                        onClicked: root.fieldsState.removeTier(card.index)
                    }
                }
                GridLayout {
                    columns: root.wide ? 2 : 1
                    columnSpacing: 8
                    rowSpacing: 8
                    Layout.fillWidth: true
                    ZorvaneTextField {
                        objectName: "vote-prize-threshold-" + card.index
                        label: "Seuil (USD)"
                        amount: true
                        inputMethodHints: Qt.ImhFormattedNumbersOnly
                        text: card.tier.threshold || ""
                        errorText: card.tier.thresholdError || ""
                        enabled: root.fieldsState.editable
                        onTextEdited: root.fieldsState.setThreshold(card.index, text)
                        Layout.fillWidth: true
                    }
                    ZorvaneTextField {
                        objectName: "vote-prize-gift-" + card.index
                        label: "Valeur fixe (45 %)"
                        readOnly: true
                        text: card.tier.gift || "—"
                        enabled: root.fieldsState.editable
                        Layout.fillWidth: true
                    }
                }
                ZorvaneTextField {
                    objectName: "vote-prize-title-" + card.index
                    label: "Nom du cadeau"
                    maximumLength: 120
                    text: card.tier.title || ""
                    errorText: card.tier.titleError || ""
                    enabled: root.fieldsState.editable
                    onTextEdited: root.fieldsState.setTitle(card.index, text)
                    Layout.fillWidth: true
                }
                RowLayout {
                    spacing: 10
                    Layout.fillWidth: true
                    Item {
                        visible: card.tier.hasImage === true
                        implicitWidth: 48
                        implicitHeight: 48
                        Image {
                            id: thumbnail
                            anchors.fill: parent
                            source: card.tier.imageSource || ""
                            fillMode: Image.PreserveAspectCrop
                            asynchronous: true
                            visible: status === Image.Ready
                        }
                        ZorvaneIcon {
                            anchors.centerIn: parent
                            visible: thumbnail.status !== Image.Ready
                            name: "image"
                            size: 28
                        }
                    }
                    ZorvaneButton {
                        objectName: "vote-prize-image-" + card.index
                        text: card.tier.hasImage === true ? "Remplacer l’image" : "Joindre l’image"
                        iconName: "add_photo_alternate"
                        variant: ZorvaneButton.Outlined
                        enabled: root.fieldsState.editable && card.tier.busy !== true
                        onClicked: root.fieldsState.pickImage(card.index)
                    }
                }
                Label {
                    readonly property string problem: card.tier.pickError || card.tier.imageError || ""
                    text: problem.length > 0 ? problem : "JPEG, PNG ou WebP. L’image est redimensionnée au besoin."
                    textFormat: Text.PlainText
                    wrapMode: Text.WordWrap
                    color: problem.length > 0 ? ZorvaneTheme.palette.danger : ZorvaneTheme.palette.textSecondary
                    Layout.fillWidth: true
                }
            }
        }
    }

    ZorvaneButton {
        objectName: "vote-prize-add"
        visible: root.fieldsState.switchOn
        text: "Ajouter un palier"
        iconName: "add"
        variant: ZorvaneButton.Tonal
        enabled: root.fieldsState.canAdd
        onClicked: root.fieldsState.addTier()
    }
}
