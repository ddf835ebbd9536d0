import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Expenses

// The shared expenses of the signed-in user: those he declared and the
// shares he was given, and the declaration of a new one.
FocusedFlowScaffold {
    id: root
    objectName: "sharemix-screen"
    property var contact: null
    readonly property ShareMixScreenState screenState: ShareMixScreenState {}
    readonly property var guard: screenState.guard
    property bool openedPage: false
    property int tab: 0

    title: "Sharemix"

    function openExpense(expenseId) {
        if (expenseId.length === 0)
            return
        root.openedPage = true
        WidgetNavigator.push("/sharemix/" + encodeURIComponent(expenseId))
    }

    // A contact handed over by the contacts page opens the declaration with
    // his account, once the page shows and while the session is his.
    Component.onCompleted: Later.call(root, function () {
        const reference = root.screenState.contactReference(root.contact)
        if (reference.length > 0)
            root.screenState.create(reference)
    })

    onVisibleChanged: {
        if (!visible)
            return
        if (root.openedPage) {
            root.openedPage = false
            root.screenState.load()
        }
    }

    Connections {
        target: root.screenState
        function onDeclared(expenseId) { root.openExpense(expenseId) }
    }

    actions: [
        ZorvaneToolButton {
            objectName: "sharemix-refresh"
            enabled: !root.guard.loading && !root.guard.busy
            contentItem: ZorvaneIcon { name: "refresh"; color: ZorvaneTheme.palette.textPrimary }
            ToolTip.visible: hovered
            ToolTip.text: "Actualiser"
            Accessible.name: "Actualiser"
            onClicked: root.screenState.load()
        }
    ]

    ScrollView {
        id: scroll
        anchors.fill: parent
        contentWidth: availableWidth
        clip: true

        ColumnLayout {
            width: scroll.availableWidth - 32
            x: 16
            spacing: 14

            Item { implicitHeight: 4 }
            OperationIntro {
                title: "Partager une dépense avancée"
                message: "Déclarez votre avance et répartissez les parts. Chaque personne confirme librement son paiement sur son appareil."
                icon: "group"
                Layout.fillWidth: true
            }
            ZorvaneButton {
                objectName: "sharemix-create"
                text: "Déclarer une dépense"
                iconName: "add"
                enabled: root.screenState.canCreate
                onClicked: root.screenState.create("")
            }
            OperationStatusBanner {
                objectName: "sharemix-error"
                visible: root.guard.hasFeedback
                title: root.guard.feedbackTitle
                message: root.guard.errorText
                tone: OperationFeedbackTone.Error
                retryable: root.guard.canRetry
                onRetry: root.guard.retry()
                Layout.fillWidth: true
            }
            ZorvaneTabBar {
                objectName: "sharemix-tabs"
                currentIndex: root.tab
                onCurrentIndexChanged: root.tab = currentIndex
                Layout.fillWidth: true
                ZorvaneTabButton { text: "Mes dépenses" }
                ZorvaneTabButton { text: "Mes parts" }
            }
            ProgressBar {
                visible: root.guard.loading
                indeterminate: true
                Layout.fillWidth: true
            }
            Label {
                readonly property var rows: root.tab === 0 ? root.screenState.created : root.screenState.participating
                visible: !root.guard.loading && rows.length === 0
                textFormat: Text.PlainText
                text: root.tab === 0 ? "Vos dépenses déclarées apparaîtront ici."
                                     : "Vos parts à régler ou déjà traitées apparaîtront ici."
                color: ZorvaneTheme.palette.textSecondary
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                Layout.fillWidth: true
                Layout.topMargin: 24
            }
            Repeater {
                model: root.tab === 0 ? root.screenState.created : root.screenState.participating
                delegate: ShareMixExpenseCard {
                    required property var modelData
                    card: modelData
                    Layout.fillWidth: true
                    onTapped: root.openExpense(String(modelData.expenseId))
                }
            }
            ZorvaneButton {
                objectName: "sharemix-more"
                visible: root.tab === 0 ? root.screenState.createdHasMore : root.screenState.participatingHasMore
                text: root.screenState.loadingMore ? "Chargement…" : "Charger plus"
                variant: ZorvaneButton.Text
                enabled: !root.guard.loading && !root.screenState.loadingMore
                onClicked: root.screenState.loadMore(root.tab)
                Layout.alignment: Qt.AlignHCenter
            }
            Item { implicitHeight: 16 }
        }
    }

    ShareMixCreateDialog { form: root.screenState.form }
    ShareMixReviewDialog { review: root.screenState.form.flow.review }
    ShareMixReceiptDialog { outcome: root.screenState.form.flow.receipt }
}
