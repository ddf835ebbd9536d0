import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Appearance
import Zorvane.Wallet
import Zorvane.Airtime

// The route /root/airtime-catalog: the central airtime catalog and the cash
// points that sell it.
RootScaffold {
    id: root
    objectName: "root-airtime-catalog-screen"
    readonly property RootAirtimeCatalogScreenState screenState: RootAirtimeCatalogScreenState { id: catalog }
    readonly property bool free: !catalog.busy && !catalog.loading

    title: catalog.allowed ? "Catalogue Zorvane & cabines autorisées" : "Catalogue crédit & forfaits"
    eyebrow: "ROOT"
    actions: [
        Component {
            ZorvaneIconButton {
                objectName: "root-airtime-catalog-refresh"
                visible: catalog.allowed
                enabled: root.free
                iconName: "refresh"
                toolTipText: "Actualiser le catalogue"
                onClicked: catalog.reload()
            }
        }
    ]

    Connections {
        target: catalog
        function onChanged() {
            if (catalog.notice.length > 0) {
                OperationFeedbackScope.show(catalog.notice, OperationFeedbackTone.Info)
                catalog.dismissNotice()
            }
            if (catalog.formOpen && !form.visible)
                form.open()
            else if (!catalog.formOpen && form.visible)
                form.close()
            if (catalog.authOpen && !authorization.visible)
                authorization.open()
            else if (!catalog.authOpen && authorization.visible)
                authorization.close()
            if (catalog.ownOpen && !ownership.visible)
                ownership.open()
            else if (!catalog.ownOpen && ownership.visible)
                ownership.close()
        }
    }

    AirtimeOfferDialog {
        id: form
        objectName: "root-airtime-offer-form"
        parent: Overlay.overlay
        catalog: catalog
        onClosed: if (catalog.formOpen) Later.invoke(form, "open")
    }
    AirtimeAuthorizationDialog {
        id: authorization
        objectName: "root-airtime-authorization"
        parent: Overlay.overlay
        catalog: catalog
        onClosed: if (catalog.authOpen) Later.invoke(authorization, "open")
    }
    AirtimeOwnershipDialog {
        id: ownership
        objectName: "root-airtime-ownership"
        parent: Overlay.overlay
        catalog: catalog
        onClosed: if (catalog.ownOpen) Later.invoke(ownership, "open")
    }

    component Line: Label {
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        color: ZorvaneTheme.palette.textSecondary
        Layout.fillWidth: true
    }

    ColumnLayout {
        width: parent.width
        spacing: 14

        Item { implicitHeight: 4 }

        Label {
            visible: !catalog.allowed
            text: "Cet espace est réservé à root."
            horizontalAlignment: Text.AlignHCenter
            color: ZorvaneTheme.palette.textSecondary
            Layout.fillWidth: true
            Layout.topMargin: 40
        }

        ColumnLayout {
            visible: catalog.allowed
            spacing: 14
            Layout.fillWidth: true

            FinancialIntentBanner {
                visible: catalog.intentsPresent
                Layout.fillWidth: true
            }
            OperationStatusBanner {
                tone: OperationFeedbackTone.Info
                title: "Catalogue et prix définis par Zorvane"
                message: "Les cabines proposent uniquement leur disponibilité. Une autorisation fixe leur compte de règlement ; ce compte ne peut pas être réorienté ensuite."
                Layout.fillWidth: true
            }
            ProgressBar {
                visible: catalog.loading
                indeterminate: true
                Layout.fillWidth: true
            }
            OperationStatusBanner {
                visible: catalog.failure.length > 0
                tone: OperationFeedbackTone.Error
                title: "Action non confirmée"
                message: catalog.failure
                Layout.fillWidth: true
            }
            Flow {
                spacing: 8
                Layout.fillWidth: true
                ZorvaneButton {
                    enabled: root.free
                    text: "Mode public, tarif et durée de visibilité"
                    iconName: "visibility"
                    variant: ZorvaneButton.Outlined
                    onClicked: WidgetNavigator.push("/root/airtime-listing")
                }
                ZorvaneButton {
                    enabled: root.free
                    text: "Offres et prix Zorvane"
                    variant: catalog.cabinesView ? ZorvaneButton.Outlined : ZorvaneButton.Tonal
                    onClicked: catalog.cabinesView = false
                }
                ZorvaneButton {
                    enabled: root.free
                    text: "Cabines autorisées et suspensions"
                    variant: catalog.cabinesView ? ZorvaneButton.Tonal : ZorvaneButton.Outlined
                    onClicked: catalog.cabinesView = true
                }
            }

            // ---- offers ----
            ColumnLayout {
                visible: !catalog.cabinesView
                spacing: 12
                Layout.fillWidth: true
                ZorvaneButton {
                    objectName: "root-airtime-offer-create"
                    text: "Créer une offre centrale"
                    iconName: "add"
                    variant: ZorvaneButton.Filled
                    enabled: catalog.canCreate
                    Layout.fillWidth: true
                    onClicked: catalog.editOffer(-1)
                }
                Line {
                    visible: catalog.offers.length === 0 && !catalog.loading
                    text: "Le catalogue est vide. Aucune offre ni aucun prix fictif ne sera ajouté."
                }
                Repeater {
                    model: catalog.offers
                    OperationSectionCard {
                        required property var modelData
                        objectName: "root-airtime-offer"
                        Layout.fillWidth: true
                        ColumnLayout {
                            width: parent ? parent.width : implicitWidth
                            spacing: 4
                            Label {
                                text: modelData.title
                                textFormat: Text.PlainText
                                font.bold: true
                                wrapMode: Text.WordWrap
                                color: ZorvaneTheme.palette.textPrimary
                                Layout.fillWidth: true
                            }
                            Repeater {
                                model: modelData.lines
                                Line {
                                    required property string modelData
                                    visible: modelData.length > 0
                                    text: modelData
                                }
                            }
                            ZorvaneButton {
                                text: "Modifier le catalogue et le prix"
                                variant: ZorvaneButton.Outlined
                                enabled: catalog.canMutate
                                onClicked: catalog.editOffer(modelData.index)
                            }
                        }
                    }
                }
                RowLayout {
                    visible: catalog.offersHasMore || catalog.offersPaged
                    ZorvaneButton {
                        visible: catalog.offersHasMore
                        enabled: root.free
                        text: "Offres suivantes"
                        variant: ZorvaneButton.Text
                        onClicked: catalog.page(false, true)
                    }
                    ZorvaneButton {
                        visible: catalog.offersPaged
                        enabled: root.free
                        text: "Premières offres"
                        variant: ZorvaneButton.Text
                        onClicked: catalog.page(false, false)
                    }
                }
            }

            // ---- cash points ----
            ColumnLayout {
                visible: catalog.cabinesView
                spacing: 12
                Layout.fillWidth: true
                Line {
                    visible: catalog.cabines.length === 0 && !catalog.loading
                    text: "Aucune cabine à autoriser."
                }
                Repeater {
                    model: catalog.cabines
                    OperationSectionCard {
                        required property var modelData
                        objectName: "root-airtime-cabine"
                        Layout.fillWidth: true
                        ColumnLayout {
                            width: parent ? parent.width : implicitWidth
                            spacing: 4
                            Label {
                                text: modelData.title
                                textFormat: Text.PlainText
                                font.bold: true
                                wrapMode: Text.WordWrap
                                color: ZorvaneTheme.palette.textPrimary
                                Layout.fillWidth: true
                            }
                            Repeater {
                                model: modelData.lines
                                Line {
                                    required property string modelData
                                    text: modelData
                                }
                            }
                            ZorvaneButton {
                                visible: modelData.classifiable
                                enabled: catalog.canMutate
                                text: "Classer Zorvane ou partenaire"
                                variant: ZorvaneButton.Outlined
                                onClicked: catalog.classify(modelData.index)
                            }
                            ZorvaneButton {
                                enabled: catalog.canMutate
                                text: "Autoriser ou suspendre les ventes"
                                variant: ZorvaneButton.Outlined
                                onClicked: catalog.authorize(modelData.index)
                            }
                            ZorvaneButton {
                                visible: modelData.reviewable
                                enabled: root.free
                                text: "Vérifier les commandes de cette cabine"
                                variant: ZorvaneButton.Outlined
                                onClicked: WidgetNavigator.push("/cabine/airtime?cabine_id=" + encodeURIComponent(modelData.cabineId) + "&review=1")
                            }
                        }
                    }
                }
                RowLayout {
                    visible: catalog.cabinesHasMore || catalog.cabinesPaged
                    ZorvaneButton {
                        visible: catalog.cabinesHasMore
                        enabled: root.free
                        text: "Cabines suivantes"
                        variant: ZorvaneButton.Text
                        onClicked: catalog.page(true, true)
                    }
                    ZorvaneButton {
                        visible: catalog.cabinesPaged
                        enabled: root.free
                        text: "Premières cabines"
                        variant: ZorvaneButton.Text
                        onClicked: catalog.page(true, false)
                    }
                }
            }
        }

        Item { implicitHeight: 24 }
    }
}
