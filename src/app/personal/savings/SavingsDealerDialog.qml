import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Savings

// The dealers a car project may be linked to; a row chooses one.
SavingsDialog {
    id: root
    objectName: "savings-dealer-dialog"
    property SavingsDealerChoiceState choice: null

    wanted: choice !== null && choice.open
    title: choice ? choice.title : ""
    onDismissed: if (choice) choice.close()

    contentItem: ColumnLayout {
        spacing: 4
        Label {
            visible: root.choice && !root.choice.current
            text: "Rouvrez votre projet depuis le compte actif."
            wrapMode: Text.WordWrap
            color: ZorvaneTheme.palette.textPrimary
            Layout.fillWidth: true
        }
        Label {
            visible: root.choice && root.choice.current && root.choice.rows.length === 0
            text: "Aucun concessionnaire actif enregistré pour le moment. Votre tirelire reste disponible."
            wrapMode: Text.WordWrap
            color: ZorvaneTheme.palette.textPrimary
            Layout.fillWidth: true
        }
        Repeater {
            model: root.choice && root.choice.current ? root.choice.rows : []
            delegate: ZorvaneItemDelegate {
                id: row
                required property var modelData
                objectName: "savings-dealer-" + modelData.merchantId
                Layout.fillWidth: true
                contentItem: RowLayout {
                    spacing: 12
                    ZorvaneIcon { name: "directions_car"; color: ZorvaneTheme.palette.primary }
                    ColumnLayout {
                        spacing: 2
                        Layout.fillWidth: true
                        Label {
                            text: row.modelData.title
                            textFormat: Text.PlainText
                            font.bold: true
                            color: ZorvaneTheme.palette.textPrimary
                            elide: Text.ElideRight
                            Layout.fillWidth: true
                        }
                        Label {
                            text: row.modelData.subtitle
                            textFormat: Text.PlainText
                            visible: text.length > 0
                            color: ZorvaneTheme.palette.textSecondary
                            elide: Text.ElideRight
                            Layout.fillWidth: true
                        }
                    }
                }
                onClicked: root.choice.choose(modelData.merchantId)
            }
        }
    }

    footer: ZorvaneDialogButtonBox {
        padding: 12
        background: Item {}
        ZorvaneButton {
            objectName: "savings-dealer-close"
            text: "Fermer"
            variant: ZorvaneButton.Text
            onClicked: root.choice.close()
        }
    }
}
