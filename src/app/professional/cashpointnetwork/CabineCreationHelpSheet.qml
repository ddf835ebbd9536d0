import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Structures

// What a cash point is and the road to its activation; `missing` lists what
// the selected cash point still lacks.
BottomSheet {
    id: root
    objectName: "cabine-help-sheet"
    property var missing: []
    maxHeightRatio: 0.85

    ColumnLayout {
        width: parent.width
        spacing: 12
        RowLayout {
            spacing: 10
            Layout.leftMargin: 20
            Layout.rightMargin: 12
            Layout.fillWidth: true
            ZorvaneIcon { name: "help"; color: ZorvaneTheme.palette.primary }
            Label {
                text: "Aide creation boutique/cabine"
                font.bold: true
                font.pixelSize: 16
                color: ZorvaneTheme.palette.textPrimary
                Layout.fillWidth: true
            }
            ZorvaneToolButton {
                objectName: "cabine-help-close"
                contentItem: ZorvaneIcon { name: "close"; color: ZorvaneTheme.palette.textPrimary }
                ToolTip.visible: hovered
                ToolTip.text: "Fermer"
                Accessible.name: "Fermer"
                onClicked: root.close()
            }
        }
        Rectangle {
            radius: 20
            color: WidgetStyle.tint(ZorvaneTheme.palette.success, 0.10, ZorvaneTheme.palette.surface)
            border.color: Qt.rgba(ZorvaneTheme.palette.success.r, ZorvaneTheme.palette.success.g, ZorvaneTheme.palette.success.b, 0.4)
            implicitHeight: intro.implicitHeight + 32
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.fillWidth: true
            ColumnLayout {
                id: intro
                x: 16
                y: 16
                width: parent.width - 32
                spacing: 8
                RowLayout {
                    spacing: 10
                    ZorvaneIcon { name: "storefront"; color: ZorvaneTheme.palette.success; size: 28 }
                    Label { text: "Cabines Zorvane"; font: ZorvaneTheme.text.h3.font; color: ZorvaneTheme.palette.textPrimary; Layout.fillWidth: true }
                }
                Label {
                    text: "Créez et pilotez vos cabines dédiées aux dépôts cash, aux retraits cash et aux opérations de proximité."
                    color: ZorvaneTheme.palette.textSecondary
                    wrapMode: Text.WordWrap
                    Layout.fillWidth: true
                }
                RuleLine { text: "Une cabine gère les dépôts et retraits cash de proximité."; Layout.fillWidth: true }
                RuleLine { text: "Chaque cabine dispose de son activation, de son solde et de son suivi opérationnel."; Layout.fillWidth: true }
                RuleLine { text: "ZORVANE génère l'identification et sécurise les opérations de guichet."; Layout.fillWidth: true }
                Rectangle { visible: root.missing.length > 0; implicitHeight: 1; color: ZorvaneTheme.palette.border; Layout.fillWidth: true }
                Label { visible: root.missing.length > 0; text: "À compléter"; font.bold: true; color: ZorvaneTheme.palette.textPrimary }
                Repeater {
                    model: root.missing
                    delegate: RuleLine {
                        required property string modelData
                        text: modelData
                        iconColor: ZorvaneTheme.palette.warning
                        Layout.fillWidth: true
                    }
                }
            }
        }
        ColumnLayout {
            spacing: 8
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.bottomMargin: 8
            Layout.fillWidth: true
            RuleLine { text: "Le formulaire complementaire doit contenir le nom legal, la ville et l adresse physique."; Layout.fillWidth: true }
            RuleLine { text: "Choisissez Gold, Platinum ou Diamant pour le compte propre de la cabine. Le niveau du compte personnel du proprietaire reste libre."; Layout.fillWidth: true }
            RuleLine { text: "Le dossier est gratuit. Frais et premier mois sont annonces ensemble apres approbation Root."; Layout.fillWidth: true }
            RuleLine { text: "Le capital initial est un fonds de travail utilisable apres activation ; il ne reste pas bloque."; Layout.fillWidth: true }
        }
    }
}
