import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.CashPointDesk

// The route /cabine/cash-closures: the till register of the selected cash
// point.
ZorvaneSliverScaffold {
    id: root
    objectName: "cabine-closure-screen"
    readonly property CabineCashClosureScreenState screenState: CabineCashClosureScreenState { id: till }

    title: "Cloture caisse"
    maxContentWidth: 760
    refreshEnabled: !till.busy
    refreshing: till.busy
    onRefreshRequested: till.reload()
    leading: HeaderBackButton {
        location: root.location
        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
    }
    actions: [
        ZorvaneToolButton {
            objectName: "cabine-closure-refresh"
            enabled: !till.busy
            contentItem: ZorvaneIcon { name: "refresh"; color: ZorvaneTheme.palette.textPrimary }
            ToolTip.visible: hovered
            ToolTip.text: "Rafraichir"
            Accessible.name: "Rafraîchir"
            onClicked: till.reload()
        }
    ]
    Component.onCompleted: Later.invoke(till, "reload")

    Connections {
        target: till
        function onNotice(text) { OperationFeedbackScope.show(text, OperationFeedbackTone.Info) }
    }

    component Panel: Rectangle {
        default property alias content: inner.data
        radius: 16
        color: ZorvaneTheme.palette.surface
        border.width: 1
        border.color: ZorvaneTheme.palette.border
        implicitHeight: inner.implicitHeight + 28
        Layout.fillWidth: true
        ColumnLayout {
            id: inner
            anchors.fill: parent
            anchors.margins: 14
            spacing: 10
        }
    }
    component PanelTitle: RowLayout {
        property string iconName: ""
        property string text: ""
        spacing: 8
        Layout.fillWidth: true
        ZorvaneIcon { name: parent.iconName; color: ZorvaneTheme.palette.primary }
        Label { textFormat: Text.PlainText; text: parent.text; font.bold: true; font.pixelSize: 16; color: ZorvaneTheme.palette.textPrimary; Layout.fillWidth: true }
    }

    ColumnLayout {
        width: Math.min(parent.width - 32, 760)
        x: (parent.width - width) / 2
        spacing: 12

        Item { implicitHeight: 4 }

        Panel {
            objectName: "cabine-closure-error"
            visible: till.errorText.length > 0
            RowLayout {
                spacing: 8
                Layout.fillWidth: true
                ZorvaneIcon { name: "warning_amber"; color: ZorvaneTheme.palette.warning }
                Label {
                    text: till.errorText
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: ZorvaneTheme.palette.textPrimary
                    Layout.fillWidth: true
                }
            }
        }

        Panel {
            PanelTitle { iconName: "point_of_sale"; text: "Fin de journee cabine" }
            Label {
                text: "Ouvrez la caisse avec le solde reel du matin, puis cloturez avec le solde reel du soir. Root valide les ecarts."
                wrapMode: Text.Wrap
                color: ZorvaneTheme.palette.textSecondary
                Layout.fillWidth: true
            }
        }

        Panel {
            objectName: "cabine-closure-summary"
            visible: till.hasSummary
            PanelTitle { iconName: "account_balance_wallet"; text: "Caisse attendue" }
            Flow {
                spacing: 10
                Layout.fillWidth: true
                Repeater {
                    model: till.metrics
                    delegate: Rectangle {
                        required property var modelData
                        width: 150
                        radius: 10
                        color: ZorvaneTheme.palette.surfaceAlt
                        implicitHeight: metric.implicitHeight + 16
                        ColumnLayout {
                            id: metric
                            anchors.fill: parent
                            anchors.margins: 8
                            spacing: 2
                            Label {
                                textFormat: Text.PlainText
                                text: modelData.label
                                font.pixelSize: 12
                                wrapMode: Text.Wrap
                                color: ZorvaneTheme.palette.textSecondary
                                Layout.fillWidth: true
                            }
                            Label {
                                text: modelData.value
                                textFormat: Text.PlainText
                                font.bold: true
                                elide: Text.ElideRight
                                color: ZorvaneTheme.palette.textPrimary
                                Layout.fillWidth: true
                            }
                        }
                    }
                }
            }
        }

        Panel {
            objectName: "cabine-closure-opened"
            visible: till.tillOpen
            PanelTitle { iconName: "lock_open"; text: "Caisse ouverte" }
            Label {
                text: till.openingLine
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: ZorvaneTheme.palette.textSecondary
                Layout.fillWidth: true
            }
        }

        Panel {
            objectName: "cabine-closure-opening-panel"
            visible: !till.tillOpen
            PanelTitle { iconName: "lock_open"; text: "Ouvrir la caisse" }
            RowLayout {
                spacing: 10
                Layout.fillWidth: true
                ZorvaneTextField {
                    objectName: "cabine-closure-opening"
                    label: "Solde cash d ouverture"
                    amount: true
                    text: till.openingBalance
                    Layout.fillWidth: true
                    onTextEdited: till.openingBalance = text
                }
                ZorvaneComboBox {
                    objectName: "cabine-closure-opening-currency"
                    label: "Devise"
                    model: ["USD", "CDF"]
                    currentIndex: till.currency === "CDF" ? 1 : 0
                    Layout.preferredWidth: 130
                    onActivated: (index) => till.chooseCurrency(index === 1 ? "CDF" : "USD")
                }
            }
            ZorvaneTextField {
                objectName: "cabine-closure-opening-notes"
                label: "Commentaire ouverture"
                text: till.openingNotes
                Layout.fillWidth: true
                onTextEdited: till.openingNotes = text
            }
            ZorvaneButton {
                objectName: "cabine-closure-open"
                variant: ZorvaneButton.Outlined
                text: "Enregistrer l ouverture"
                iconName: "lock_open"
                enabled: !till.busy
                onClicked: till.openRegister()
            }
        }

        Panel {
            PanelTitle { iconName: "receipt_long"; text: "Declarer la caisse" }
            RowLayout {
                spacing: 10
                Layout.fillWidth: true
                ZorvaneButton {
                    objectName: "cabine-closure-date"
                    variant: ZorvaneButton.Outlined
                    iconName: "calendar_today"
                    text: "Date : " + till.closureDateText
                    Accessible.name: "Date de la clôture : " + till.closureDateText
                    Layout.fillWidth: true
                    onClicked: {
                        closureDay.firstDay = till.firstDay
                        closureDay.lastDay = till.lastDay
                        closureDay.initialDay = till.closureDay
                        closureDay.openOn()
                    }
                }
                ZorvaneComboBox {
                    objectName: "cabine-closure-currency"
                    label: "Devise"
                    model: ["USD", "CDF"]
                    currentIndex: till.currency === "CDF" ? 1 : 0
                    Layout.preferredWidth: 130
                    onActivated: (index) => till.chooseCurrency(index === 1 ? "CDF" : "USD")
                }
            }
            ZorvaneTextField {
                objectName: "cabine-closure-declared"
                label: "Solde cash declare"
                amount: true
                text: till.declaredBalance
                Layout.fillWidth: true
                onTextEdited: till.declaredBalance = text
            }
            ZorvaneTextField {
                objectName: "cabine-closure-notes"
                label: "Notes"
                text: till.notes
                Layout.fillWidth: true
                onTextEdited: till.notes = text
            }
            ZorvaneButton {
                objectName: "cabine-closure-declare"
                text: "Enregistrer la cloture"
                iconName: "check"
                busy: till.busy
                enabled: !till.busy
                onClicked: till.declare()
            }
        }

        Label {
            text: "Historique"
            font.pixelSize: 17
            font.bold: true
            color: ZorvaneTheme.palette.textPrimary
            Layout.topMargin: 6
        }
        Panel {
            visible: till.history.length === 0
            Label { text: "Aucune cloture de caisse enregistree."; color: ZorvaneTheme.palette.textSecondary }
        }
        Repeater {
            model: till.history
            delegate: Panel {
                id: closureTile
                required property var modelData
                readonly property color tone: ZorvaneTheme.palette[modelData.role]
                RowLayout {
                    spacing: 12
                    Layout.fillWidth: true
                    ZorvaneIcon { name: "receipt"; color: closureTile.tone }
                    ColumnLayout {
                        spacing: 2
                        Layout.fillWidth: true
                        Label { text: closureTile.modelData.title; textFormat: Text.PlainText; font.bold: true; color: ZorvaneTheme.palette.textPrimary }
                        Label { text: closureTile.modelData.balances; textFormat: Text.PlainText; wrapMode: Text.Wrap; color: ZorvaneTheme.palette.textSecondary; Layout.fillWidth: true }
                        Label { text: closureTile.modelData.difference; textFormat: Text.PlainText; wrapMode: Text.Wrap; color: closureTile.tone; Layout.fillWidth: true }
                    }
                }
            }
        }
        Item { implicitHeight: 24 }
    }

    ZorvaneDatePicker {
        id: closureDay
        objectName: "cabine-closure-date-picker"
        title: "Date de la clôture"
        clearOf: root.headerItem
        onChosen: (day) => till.chooseClosureDay(day)
    }
}
