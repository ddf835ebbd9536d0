import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Savings

// The savings goals of the signed-in person, one card each; a goal opens
// its own page, "Nouvelle tirelire" the creation form.
ZorvaneSliverScaffold {
    id: root
    objectName: "savings-screen"
    readonly property SavingsScreenState screenState: SavingsScreenState {
        onNoticeRequested: (text) => OperationFeedbackScope.show(text, OperationFeedbackTone.Info)
    }
    readonly property SavingsGuard guard: screenState.guard
    // A goal opened from here may have changed.
    property bool reloadOnReturn: false

    title: "Tirelire"
    refreshEnabled: true
    refreshing: guard.loading
    onRefreshRequested: screenState.reload()
    onVisibleChanged: {
        if (visible && reloadOnReturn) {
            reloadOnReturn = false
            screenState.reload()
        }
    }
    actions: [
        ZorvaneToolButton {
            objectName: "savings-refresh"
            enabled: root.screenState.canReload
            contentItem: ZorvaneIcon { name: "refresh"; color: ZorvaneTheme.palette.textPrimary }
            ToolTip.visible: hovered
            ToolTip.text: "Actualiser"
            Accessible.name: "Actualiser"
            onClicked: root.screenState.reload()
        }
    ]

    ColumnLayout {
        width: Math.min(parent.width - 48, 960)
        x: (parent.width - width) / 2
        spacing: 14

        Item { implicitHeight: 4 }

        OperationIntro {
            icon: "savings"
            title: "Un compte pour chaque projet"
            message: "Voiture, maison, études… Mettez de côté à votre rythme et suivez vos objectifs.\n\nVotre épargne reste personnelle. Associer un concessionnaire vous aide à préparer votre projet sans déclencher d’achat."
            Layout.fillWidth: true
        }

        RowLayout {
            Layout.fillWidth: true
            Label {
                text: "Mes tirelires"
                font.pixelSize: 18
                font.bold: true
                color: ZorvaneTheme.palette.textPrimary
                Accessible.role: Accessible.Heading
                Layout.fillWidth: true
            }
            ZorvaneButton {
                objectName: "savings-create"
                text: "Nouvelle tirelire"
                iconName: "add"
                variant: ZorvaneButton.Tonal
                enabled: root.screenState.canCreate
                onClicked: root.screenState.create()
            }
        }

        OperationStatusBanner {
            objectName: "savings-status"
            visible: root.guard.hasStatus
            title: root.guard.statusTitle
            message: root.guard.statusMessage
            tone: OperationFeedbackTone.Error
            retryable: root.guard.canRefresh
            onRetry: root.screenState.reload()
            Layout.fillWidth: true
        }

        BusyIndicator {
            visible: root.guard.loading
            running: visible
            Layout.alignment: Qt.AlignHCenter
        }

        Rectangle {
            objectName: "savings-empty"
            visible: root.screenState.showEmpty
            radius: 16
            color: ZorvaneTheme.palette.surface
            border.color: ZorvaneTheme.palette.border
            implicitHeight: emptyColumn.implicitHeight + 32
            Layout.fillWidth: true
            ColumnLayout {
                id: emptyColumn
                anchors.fill: parent
                anchors.margins: 16
                spacing: 6
                ZorvaneIcon { name: "flag"; size: 28; color: ZorvaneTheme.palette.primary }
                Label {
                    text: "Votre prochain projet commence ici."
                    font.bold: true
                    wrapMode: Text.WordWrap
                    color: ZorvaneTheme.palette.textPrimary
                    Layout.fillWidth: true
                }
                Label {
                    text: "Créez une tirelire, puis choisissez un versement journalier, hebdomadaire ou mensuel."
                    wrapMode: Text.WordWrap
                    color: ZorvaneTheme.palette.textSecondary
                    Layout.fillWidth: true
                }
            }
        }

        Repeater {
            model: root.screenState.goals
            delegate: SavingsGoalCard {
                required property var modelData
                objectName: "savings-goal-" + modelData.goalId
                card: modelData
                tappable: !root.guard.sessionChanged
                Layout.fillWidth: true
                onClicked: {
                    if (!tappable)
                        return
                    root.reloadOnReturn = true
                    WidgetNavigator.push(root.screenState.goalRoute(modelData.goalId))
                }
            }
        }

        Item { implicitHeight: 24 }
    }

    SavingsFormDialog {
        form: root.screenState.form
    }
}
