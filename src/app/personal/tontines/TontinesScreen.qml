import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Tontines

// The user's tontines: the introduction, the two figures, the cards, and
// the creation and invitation flows.
ZorvaneSliverScaffold {
    id: root
    objectName: "tontines-screen"
    readonly property TontinesScreenState screenState: TontinesScreenState {
        pageCurrent: root.current
        onCreationRequested: createSheet.open()
        onScanRequested: root.openScanner()
        onNotice: (text, failure, tone) => root.showNotice(text, failure, tone)
        onNavigate: route => { createSheet.close(); WidgetNavigator.push(route) }
    }

    // A notice through the feedback host, else the page's message bar
    // (the scope's own fallback, whose name its `present` flag hides); a
    // write's outcome comes with its own tone.
    function showNotice(text, failure, tone) {
        const shownTone = tone >= 0 ? tone : (failure ? OperationFeedbackTone.Error : OperationFeedbackTone.Success)
        if (!OperationFeedbackScope.show(text, shownTone))
            OperationFeedbackScope.transientMessageRequested(text)
    }

    title: "Tontines"
    leading: HeaderBackButton {
        location: root.location
        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
    }
    refreshEnabled: true
    refreshing: screenState.refreshing
    onRefreshRequested: screenState.refresh()
    actions: [
        ZorvaneToolButton {
            objectName: "tontines-scan-action"
            contentItem: ZorvaneIcon { name: "qr_code_scanner"; color: ZorvaneTheme.palette.textPrimary }
            ToolTip.visible: hovered
            ToolTip.text: "Scanner invitation"
            Accessible.name: "Scanner invitation"
            onClicked: root.screenState.startScan()
        },
        ZorvaneToolButton {
            objectName: "tontines-create-action"
            contentItem: ZorvaneIcon { name: "add_circle"; color: ZorvaneTheme.palette.textPrimary }
            ToolTip.visible: hovered
            ToolTip.text: "Creer une tontine"
            Accessible.name: "Creer une tontine"
            onClicked: root.screenState.startCreation()
        }
    ]

    TontineCreateSheet { id: createSheet; parent: Overlay.overlay; screenState: root.screenState }

    // The shared scanner sheet (a camera, an image or the pasted text of
    // the invitation), made when first asked for, by its address.
    property var scannerSheet: null
    function openScanner() {
        if (!scannerSheet) {
            const component = Qt.createComponent("qrc:/qt/qml/Zorvane/Scanner/ZorvaneQrScannerSheet.qml")
            if (component.status !== Component.Ready) {
                console.error("[ZORVANE][Tontines] " + component.errorString())
                root.screenState.cancelScan()
                return
            }
            scannerSheet = component.createObject(root, {
                resolveIdentity: false,
                title: "Scanner une invitation tontine",
                footerText: "Le QR doit etre une invitation Zorvane Tontine."
            })
            scannerSheet.payloadChosen.connect(function (payload) {
                root.screenState.joinScanned(payload.raw, payload.isTontineTarget)
            })
            scannerSheet.dismissed.connect(function () { root.screenState.cancelScan() })
        }
        scannerSheet.open()
    }

    component MetricTile: Rectangle {
        id: tile
        property string iconName: ""
        property string label: ""
        property int value: 0
        property color tint: ZorvaneTheme.palette.primary
        color: ZorvaneTheme.palette.surface
        radius: 14
        implicitHeight: 72
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        RowLayout {
            anchors.fill: parent
            anchors.margins: 12
            spacing: 10
            ZorvaneIcon { name: tile.iconName; color: tile.tint }
            ColumnLayout {
                spacing: 2
                Layout.fillWidth: true
                Label { textFormat: Text.PlainText; text: tile.label; font.pixelSize: 12; color: ZorvaneTheme.palette.textSecondary }
                Label {
                    textFormat: Text.PlainText
                    text: String(tile.value)
                    font.pixelSize: 15
                    font.weight: Font.Black
                    elide: Text.ElideRight
                    color: ZorvaneTheme.palette.textPrimary
                    Layout.fillWidth: true
                }
            }
        }
    }

    ColumnLayout {
        width: Math.min(parent ? parent.width : 760, 760)
        anchors.horizontalCenter: parent ? parent.horizontalCenter : undefined
        spacing: 14

        OperationSectionCard {
            objectName: "tontines-hero"
            Layout.fillWidth: true
            ColumnLayout {
                width: parent ? parent.width : 0
                spacing: 10
                RowLayout {
                    spacing: 10
                    ZorvaneIcon { name: "groups"; color: ZorvaneTheme.palette.primary }
                    Label {
                        text: "Likilimba Zorvane"
                        font.pixelSize: 18
                        font.bold: true
                        color: ZorvaneTheme.palette.textPrimary
                        Layout.fillWidth: true
                    }
                }
                Label {
                    text: "Organisez les cotisations, les tours de beneficiaires et les versements depuis les soldes Zorvane."
                    wrapMode: Text.WordWrap
                    font.pixelSize: 13
                    color: ZorvaneTheme.palette.textSecondary
                    Layout.fillWidth: true
                }
                ZorvaneButton {
                    objectName: "tontines-hero-create"
                    text: "Creer une tontine"
                    iconName: "add_circle"
                    Layout.fillWidth: true
                    onClicked: root.screenState.startCreation()
                }
            }
        }
        ZorvaneButton {
            objectName: "tontines-scan"
            variant: ZorvaneButton.Outlined
            text: "Scanner une invitation"
            iconName: "qr_code_scanner"
            Layout.fillWidth: true
            onClicked: root.screenState.startScan()
        }
        OperationStatusBanner {
            objectName: "tontines-error"
            visible: root.screenState.errorText.length > 0
            title: "Erreur"
            message: root.screenState.errorText
            tone: OperationFeedbackTone.Error
            retryable: true
            onRetry: root.screenState.refresh()
            Layout.fillWidth: true
        }
        RowLayout {
            spacing: 12
            Layout.fillWidth: true
            MetricTile {
                objectName: "tontines-metric-Groupes"
                iconName: "groups"; label: "Groupes"; value: root.screenState.groupCount
                tint: ZorvaneTheme.palette.primary
            }
            MetricTile {
                objectName: "tontines-metric-Actives"
                iconName: "savings"; label: "Actives"; value: root.screenState.activeCount
                tint: ZorvaneTheme.palette.success
            }
        }
        Label {
            text: "Mes tontines"
            font.pixelSize: 18
            font.bold: true
            color: ZorvaneTheme.palette.textPrimary
        }
        OperationStatusBanner {
            objectName: "tontines-loading"
            visible: root.screenState.showLoading
            title: "Chargement"
            message: "Recuperation des tontines..."
            tone: OperationFeedbackTone.Pending
            Layout.fillWidth: true
        }
        OperationStatusBanner {
            objectName: "tontines-empty"
            visible: root.screenState.showEmpty
            title: "Aucune tontine"
            message: "Creez un groupe, ajoutez les membres, puis activez les cycles."
            tone: OperationFeedbackTone.Info
            retryable: true
            onRetry: root.screenState.startCreation()
            Layout.fillWidth: true
        }
        // A plain column: the cards come and go with the list, and a
        // layout must not hold items its repeater deletes.
        Column {
            spacing: 14
            Layout.fillWidth: true
            Repeater {
                model: root.screenState.rows
                delegate: TontineCard {
                    required property var modelData
                    objectName: "tontine-card-" + modelData.tontineId
                    row: modelData
                    width: parent ? parent.width : 0
                    onOpened: WidgetNavigator.push("/tontines/" + modelData.tontineId)
                }
            }
        }
        Item { implicitHeight: 24 }
    }
}
