import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.AgencyDesk

// The route /agency/cash-closures: the till register of the selected agency.
ZorvaneSliverScaffold {
    id: root
    objectName: "agency-closure-screen"
    readonly property AgencyCashClosureScreenState screenState: AgencyCashClosureScreenState { id: till }

    title: "Cloture caisse"
    maxContentWidth: 760
    refreshEnabled: true
    refreshing: till.busy
    onRefreshRequested: till.reload()
    actions: [
        ZorvaneToolButton {
            objectName: "agency-closure-refresh"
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

    component PanelTitle: Label {
        textFormat: Text.PlainText
        font: ZorvaneTheme.text.subtitle.font
        color: ZorvaneTheme.palette.textPrimary
        Layout.fillWidth: true
    }
    component CurrencyChoice: ZorvaneComboBox {
        label: "Devise"
        model: ["USD", "CDF"]
        currentIndex: till.currency === "CDF" ? 1 : 0
        Layout.preferredWidth: 140
        onActivated: (index) => till.currency = index === 1 ? "CDF" : "USD"
    }

    ColumnLayout {
        x: 16
        width: parent ? parent.width - 32 : 0
        spacing: 12

        StructurePanel {
            objectName: "agency-closure-error"
            visible: till.errorText.length > 0
            RowLayout {
                spacing: 10
                Layout.fillWidth: true
                ZorvaneIcon { name: "warning"; color: ZorvaneTheme.palette.warning }
                Label {
                    text: till.errorText
                    textFormat: Text.PlainText
                    wrapMode: Text.WordWrap
                    color: ZorvaneTheme.palette.textPrimary
                    Layout.fillWidth: true
                }
            }
        }
        StructurePanel {
            PanelTitle { text: "Fin de journee agence" }
            Label {
                text: "Ouvrez la caisse avec le solde reel du matin, puis cloturez avec le solde reel du soir. Root valide les ecarts."
                wrapMode: Text.WordWrap
                color: ZorvaneTheme.palette.textSecondary
                Layout.fillWidth: true
            }
        }
        StructurePanel {
            objectName: "agency-closure-summary"
            visible: till.hasSummary
            PanelTitle { text: "Caisse attendue" }
            Flow {
                spacing: 10
                Layout.fillWidth: true
                Repeater {
                    model: till.metrics
                    delegate: Rectangle {
                        required property var modelData
                        radius: 8
                        color: ZorvaneTheme.palette.surfaceAlt
                        width: 150
                        implicitHeight: metric.implicitHeight + 16
                        ColumnLayout {
                            id: metric
                            x: 10
                            y: 8
                            width: parent.width - 20
                            spacing: 2
                            Label { textFormat: Text.PlainText; text: modelData.label; font: ZorvaneTheme.text.caption.font; color: ZorvaneTheme.palette.textSecondary }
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
        StructurePanel {
            PanelTitle { text: "Ouvrir la caisse" }
            RowLayout {
                spacing: 10
                Layout.fillWidth: true
                ZorvaneTextField {
                    objectName: "agency-opening-balance"
                    label: "Solde cash d ouverture"
                    amount: true
                    text: till.openingBalance
                    Layout.fillWidth: true
                    onTextEdited: till.openingBalance = text
                }
                CurrencyChoice { objectName: "agency-opening-currency" }
            }
            ZorvaneTextArea {
                objectName: "agency-opening-notes"
                label: "Commentaire ouverture"
                minimumLines: 2
                text: till.openingNotes
                Layout.fillWidth: true
                onTextEdited: till.openingNotes = text
            }
            ZorvaneButton {
                objectName: "agency-opening-submit"
                variant: ZorvaneButton.Outlined
                text: "Enregistrer l ouverture"
                enabled: !till.busy
                onClicked: till.openRegister()
            }
        }
        StructurePanel {
            PanelTitle { text: "Declarer la caisse" }
            RowLayout {
                spacing: 10
                Layout.fillWidth: true
                ZorvaneButton {
                    objectName: "agency-closure-date"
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
                CurrencyChoice { objectName: "agency-closure-currency" }
            }
            ZorvaneTextField {
                objectName: "agency-declared-balance"
                label: "Solde cash declare"
                amount: true
                text: till.declaredBalance
                Layout.fillWidth: true
                onTextEdited: till.declaredBalance = text
            }
            ZorvaneTextArea {
                objectName: "agency-closure-notes"
                label: "Notes"
                minimumLines: 3
                text: till.notes
                Layout.fillWidth: true
                onTextEdited: till.notes = text
            }
            ZorvaneButton {
                objectName: "agency-closure-submit"
                text: "Enregistrer la cloture"
                iconName: "point_of_sale"
                busy: till.busy
                enabled: !till.busy
                onClicked: till.declare()
            }
        }
        PanelTitle { text: "Historique"; Layout.topMargin: 8 }
        StructurePanel {
            visible: till.history.length === 0
            Label {
                text: "Aucune cloture de caisse enregistree."
                color: ZorvaneTheme.palette.textSecondary
                Layout.fillWidth: true
            }
        }
        Repeater {
            model: till.history
            delegate: StructurePanel {
                required property var modelData
                readonly property color tone: ZorvaneTheme.color(modelData.role)
                RowLayout {
                    spacing: 12
                    Layout.fillWidth: true
                    Rectangle {
                        implicitWidth: 40
                        implicitHeight: 40
                        radius: 10
                        color: Qt.rgba(tone.r, tone.g, tone.b, 0.14)
                        ZorvaneIcon { anchors.centerIn: parent; name: "point_of_sale"; color: tone }
                    }
                    ColumnLayout {
                        spacing: 2
                        Layout.fillWidth: true
                        Label { text: modelData.title; textFormat: Text.PlainText; font.bold: true; color: ZorvaneTheme.palette.textPrimary }
                        Label { text: modelData.balances; textFormat: Text.PlainText; wrapMode: Text.WordWrap; color: ZorvaneTheme.palette.textSecondary; Layout.fillWidth: true }
                        Label { text: modelData.difference; textFormat: Text.PlainText; wrapMode: Text.WordWrap; color: tone; Layout.fillWidth: true }
                    }
                }
            }
        }
    }

    ZorvaneDatePicker {
        id: closureDay
        objectName: "agency-closure-date-picker"
        title: "Date de la clôture"
        clearOf: root.headerItem
        onChosen: (day) => till.chooseClosureDay(day)
    }
}
