import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.GiftCards

// The merchant's own gift products, their withdrawal and the publication
// of a new one.
ZorvaneDialogSheet {
    id: root
    objectName: "gift-products-dialog"
    property GiftProductsState products: null
    readonly property bool live: products !== null && products.current

    shown: products !== null && products.open
    title: "Mes produits à offrir"
    onDismissed: if (products) products.close()

    Label {
        visible: !root.live
        text: "Rouvrez les bons cadeaux depuis votre session."
        wrapMode: Text.Wrap
        color: ZorvaneTheme.palette.textPrimary
        Layout.fillWidth: true
    }
    ProgressBar {
        visible: root.live && root.products.loading
        indeterminate: true
        Layout.fillWidth: true
    }
    Label {
        visible: root.live && root.products.errorText.length > 0
        text: root.products ? root.products.errorText : ""
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: ZorvaneTheme.palette.danger
        Layout.fillWidth: true
    }
    ZorvaneButton {
        visible: root.live && root.products.errorText.length > 0
        text: "Actualiser"
        variant: ZorvaneButton.Text
        enabled: root.live && !root.products.loading
        onClicked: root.products.load(false)
    }
    Label {
        objectName: "gift-products-empty"
        visible: root.live && !root.products.loading && root.products.errorText.length === 0 && root.products.rows.length === 0
        textFormat: Text.PlainText
        text: root.products ? root.products.emptyText : ""
        wrapMode: Text.Wrap
        color: ZorvaneTheme.palette.textSecondary
        Layout.fillWidth: true
    }
    Repeater {
        model: root.live ? root.products.rows : []
        delegate: RowLayout {
            id: row
            required property var modelData
            required property int index
            spacing: 8
            Layout.fillWidth: true
            ColumnLayout {
                spacing: 2
                Layout.fillWidth: true
                Label {
                    text: row.modelData.title
                    textFormat: Text.PlainText
                    font.bold: true
                    wrapMode: Text.Wrap
                    color: ZorvaneTheme.palette.textPrimary
                    Layout.fillWidth: true
                }
                Label {
                    text: row.modelData.subtitle
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: ZorvaneTheme.palette.textSecondary
                    Layout.fillWidth: true
                }
            }
            ZorvaneIconButton {
                objectName: "gift-product-withdraw"
                visible: row.modelData.active
                iconName: "delete"
                toolTipText: "Retirer du catalogue"
                enabled: !root.products.loading
                onClicked: root.products.closeProduct(row.index)
            }
        }
    }
    ZorvaneButton {
        visible: root.live && root.products.hasMore
        text: "Charger plus"
        variant: ZorvaneButton.Text
        enabled: root.live && !root.products.loading
        onClicked: root.products.load(true)
    }
    Flow {
        Layout.fillWidth: true
        spacing: 8
        ZorvaneButton {
            text: "Fermer"
            variant: ZorvaneButton.Text
            onClicked: root.products.close()
        }
        ZorvaneButton {
            objectName: "gift-products-new"
            text: "Nouveau produit"
            variant: ZorvaneButton.Filled
            enabled: root.products !== null && root.products.canPublish
            onClicked: root.products.publish()
        }
    }

    ZorvaneDialogSheet {
        id: withdraw
        objectName: "gift-product-withdraw-dialog"
        shown: root.products !== null && root.products.withdrawTitle.length > 0
        title: root.products ? root.products.withdrawTitle : ""
        onDismissed: root.products.cancelWithdraw()
        Label {
            text: "Les cadeaux déjà financés restent disponibles au retrait."
            wrapMode: Text.Wrap
            color: ZorvaneTheme.palette.textPrimary
            Layout.fillWidth: true
        }
        Flow {
            Layout.fillWidth: true
            spacing: 8
            ZorvaneButton {
                text: "Annuler"
                variant: ZorvaneButton.Text
                onClicked: root.products.cancelWithdraw()
            }
            ZorvaneButton {
                objectName: "gift-product-withdraw-confirm"
                text: "Retirer"
                variant: ZorvaneButton.Filled
                onClicked: root.products.confirmWithdraw()
            }
        }
    }
    GiftProductFormDialog { form: root.products ? root.products.form : null }
}
