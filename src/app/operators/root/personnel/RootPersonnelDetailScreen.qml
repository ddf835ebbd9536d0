import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Appearance
import Zorvane.Payroll
import Zorvane.Personnel

// One professional identity of the staff registry: its card with its
// assignments ("Fiche"), its production activity in Kinshasa periods
// ("Activité") and its salary panel ("Salaire").
RootScaffold {
    id: root
    objectName: "root-personnel-detail-screen"
    property var staffNumber: null
    property string userId: ""
    property string currentTab: "Fiche"

    title: root.screenState.addressValid ? "Personnel n°" + root.screenState.staffNumber : "Personnel Zorvane"
    eyebrow: "ROOT"
    backLabel: "Retour au personnel"

    readonly property RootPersonnelDetailState screenState: RootPersonnelDetailState {
        staffNumber: root.staffNumber
        userId: root.userId
    }

    actions: [
        Component {
            ZorvaneIconButton {
                objectName: "root-personnel-detail-refresh"
                visible: root.screenState.usable
                iconName: "refresh"
                toolTipText: "Actualiser la fiche"
                onClicked: root.screenState.reload()
            }
        }
    ]

    Label {
        objectName: "root-personnel-detail-unavailable"
        visible: !root.screenState.addressValid || !root.screenState.usable
        width: parent.width
        topPadding: 48
        horizontalAlignment: Text.AlignHCenter
        text: !root.screenState.addressValid ? "Cette fiche du personnel est indisponible." : "La session Root a changé."
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        color: ZorvaneTheme.palette.textSecondary
    }

    ColumnLayout {
        visible: root.screenState.usable
        width: parent.width
        spacing: 12

        BusyIndicator {
            visible: root.screenState.loading
            running: visible
            Layout.alignment: Qt.AlignHCenter
        }

        // The outcome of a proposal.
        OperationStatusBanner {
            objectName: "root-personnel-proposal-notice"
            visible: root.screenState.notice.length > 0
            title: root.screenState.noticeHeld ? "Double validation" : "Affectation"
            message: root.screenState.notice
            tone: root.screenState.noticeHeld ? OperationFeedbackTone.Info : OperationFeedbackTone.Success
            Layout.fillWidth: true
        }
        RowLayout {
                visible: root.screenState.notice.length > 0
                spacing: 8
                ZorvaneButton {
                    objectName: "root-personnel-notice-approvals"
                    visible: root.screenState.noticeHeld
                    text: "Double validation"
                    variant: ZorvaneButton.Text
                    onClicked: WidgetNavigator.push("/root/sensitive-approvals")
                }
                ZorvaneButton {
                    objectName: "root-personnel-notice-dismiss"
                    text: "Fermer"
                    variant: ZorvaneButton.Text
                    onClicked: root.screenState.dismissNotice()
                }
        }
        Timer {
            running: root.screenState.notice.length > 0 && !root.screenState.noticeHeld
            interval: 4000
            onTriggered: root.screenState.dismissNotice()
        }

        OperationStatusBanner {
            objectName: "root-personnel-detail-error"
            visible: root.screenState.error.length > 0
            title: "Chargement impossible"
            message: root.screenState.error
            tone: OperationFeedbackTone.Error
            retryable: true
            onRetry: root.screenState.reload()
            Layout.fillWidth: true
        }

        ZorvaneSectionTabs {
            objectName: "root-personnel-tabs"
            visible: root.screenState.loaded
            values: ["Fiche", "Activité", "Salaire"]
            selected: root.currentTab
            keyOf: value => "root-personnel-tab-" + value
            onTabSelected: value => root.currentTab = value
            Layout.fillWidth: true
        }

        // "Fiche": the identity and its assignments.
        ColumnLayout {
            visible: root.screenState.loaded && root.currentTab === "Fiche"
            spacing: 12
            Layout.fillWidth: true

            RootPanel {
                objectName: "root-personnel-identity"
                Layout.fillWidth: true
                implicitHeight: identity.implicitHeight + 2 * padding
                ColumnLayout {
                    id: identity
                    width: parent.width
                    spacing: 6
                    Label {
                        text: root.screenState.identity.name || ""
                        textFormat: Text.PlainText
                        font.pixelSize: 20
                        font.bold: true
                        wrapMode: Text.WordWrap
                        color: ZorvaneTheme.palette.textPrimary
                        Layout.fillWidth: true
                    }
                    TextEdit {
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                        visible: text.length > 0
                        readOnly: true
                        selectByMouse: true
                        text: root.screenState.identity.email || ""
                        textFormat: TextEdit.PlainText
                        color: ZorvaneTheme.palette.textSecondary
                        Layout.fillWidth: true
                    }
                    Label {
                        text: root.screenState.identity.role || ""
                        textFormat: Text.PlainText
                        color: ZorvaneTheme.palette.textPrimary
                        Layout.fillWidth: true
                    }
                    Label {
                        text: root.screenState.identity.group || ""
                        textFormat: Text.PlainText
                        color: ZorvaneTheme.palette.textPrimary
                        Layout.fillWidth: true
                    }
                    Label {
                        text: root.screenState.identity.status || ""
                        textFormat: Text.PlainText
                        color: ZorvaneTheme.palette.textPrimary
                        Layout.fillWidth: true
                    }
                    Flow {
                        spacing: 8
                        Layout.fillWidth: true
                        Layout.topMargin: 6
                        ZorvaneButton {
                            objectName: "root-personnel-manage-identity"
                            text: "Gérer l’identité"
                            variant: ZorvaneButton.Outlined
                            onClicked: WidgetNavigator.push("/root/users/" + encodeURIComponent(root.screenState.userId))
                        }
                        ZorvaneButton {
                            objectName: "root-personnel-approvals"
                            text: "Double validation"
                            variant: ZorvaneButton.Outlined
                            onClicked: WidgetNavigator.push("/root/sensitive-approvals")
                        }
                    }
                }
            }

            Label {
                text: "Affectations"
                textFormat: Text.PlainText
                font.bold: true
                font.pixelSize: 16
                color: ZorvaneTheme.palette.textPrimary
                Layout.fillWidth: true
            }

            ZorvaneButton {
                objectName: "root-personnel-propose"
                visible: root.screenState.proposalScope.length > 0
                enabled: root.screenState.identityActive
                text: root.screenState.proposalScope === "bank" ? "Proposer une affectation bancaire"
                                                                : "Proposer une affectation en cabine"
                iconName: "add"
                variant: ZorvaneButton.Outlined
                onClicked: root.propose(root.screenState.proposalScope, -1)
            }
            Label {
                visible: root.screenState.proposalScope.length > 0 && !root.screenState.identityActive
                text: "L’identité doit être active pour recevoir une affectation."
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                color: ZorvaneTheme.palette.textSecondary
                Layout.fillWidth: true
            }

            RootPanel {
                visible: root.screenState.assignments.length === 0
                Layout.fillWidth: true
                implicitHeight: noAssignment.implicitHeight + 2 * padding
                Label {
                    id: noAssignment
                    width: parent.width
                    text: "Aucune affectation enregistrée."
                    textFormat: Text.PlainText
                    color: ZorvaneTheme.palette.textSecondary
                }
            }

            Repeater {
                model: root.screenState.assignments
                delegate: RootPanel {
                    required property var modelData
                    required property int index
                    objectName: "root-personnel-assignment-" + index
                    Layout.fillWidth: true
                    implicitHeight: assignment.implicitHeight + 2 * padding
                    ColumnLayout {
                        id: assignment
                        width: parent.width
                        spacing: 4
                        Label {
                            text: modelData.entity
                            textFormat: Text.PlainText
                            font.bold: true
                            color: ZorvaneTheme.palette.textPrimary
                            Layout.fillWidth: true
                        }
                        Label {
                            visible: modelData.branch.length > 0
                            text: modelData.branch
                            textFormat: Text.PlainText
                            color: ZorvaneTheme.palette.textSecondary
                            Layout.fillWidth: true
                        }
                        Label {
                            text: modelData.function + " · " + modelData.status
                            textFormat: Text.PlainText
                            wrapMode: Text.WordWrap
                            color: ZorvaneTheme.palette.textSecondary
                            Layout.fillWidth: true
                        }
                        ZorvaneButton {
                            objectName: "root-personnel-assignment-action-" + index
                            visible: modelData.action.length > 0
                            text: modelData.action
                            variant: ZorvaneButton.Text
                            onClicked: root.propose(modelData.scope, index)
                        }
                    }
                }
            }
        }

        // "Activité": the production of the identity by Kinshasa period.
        ColumnLayout {
            visible: root.screenState.loaded && root.currentTab === "Activité"
            spacing: 12
            Layout.fillWidth: true

            RootPanel {
                objectName: "root-personnel-activity"
                Layout.fillWidth: true
                implicitHeight: activityHead.implicitHeight + 2 * padding
                ColumnLayout {
                    id: activityHead
                    width: parent.width
                    spacing: 8
                    Label {
                        text: "Statistiques de production"
                        textFormat: Text.PlainText
                        font.bold: true
                        color: ZorvaneTheme.palette.textPrimary
                        Layout.fillWidth: true
                    }
                    Label {
                        text: "Opérations enregistrées et attribuées à cette identité. Périodes de Kinshasa."
                        textFormat: Text.PlainText
                        wrapMode: Text.WordWrap
                        color: ZorvaneTheme.palette.textSecondary
                        Layout.fillWidth: true
                    }
                    Flow {
                        spacing: 8
                        Layout.fillWidth: true
                        Repeater {
                            model: [{ key: "day", label: "Jour" }, { key: "week", label: "Semaine" },
                                    { key: "month", label: "Mois" }, { key: "year", label: "Année" }]
                            delegate: ChoiceChip {
                                required property var modelData
                                objectName: "root-personnel-period-" + modelData.key
                                text: modelData.label
                                selected: root.screenState.period === modelData.key
                                onClicked: root.screenState.setPeriod(modelData.key)
                            }
                        }
                    }
                    ZorvaneButton {
                        objectName: "root-personnel-date"
                        text: root.screenState.dateText
                        iconName: "calendar_today"
                        variant: ZorvaneButton.Outlined
                        onClicked: {
                            const first = root.screenState.initialDay
                            const last = root.screenState.lastDay
                            datePicker.firstDay = new Date(2020, 0, 1)
                            datePicker.lastDay = new Date(last.year, last.month - 1, last.day)
                            datePicker.initialDay = new Date(first.year, first.month - 1, first.day)
                            datePicker.open()
                        }
                    }
                }
            }

            ProgressBar {
                visible: root.screenState.activityLoading
                indeterminate: true
                Layout.fillWidth: true
            }
            OperationStatusBanner {
                objectName: "root-personnel-activity-error"
                visible: root.screenState.activityError.length > 0
                title: "Chargement impossible"
                message: root.screenState.activityError
                tone: OperationFeedbackTone.Error
                retryable: true
                onRetry: root.screenState.reloadActivity()
                Layout.fillWidth: true
            }
            Label {
                visible: root.screenState.rangeText.length > 0
                text: root.screenState.rangeText
                textFormat: Text.PlainText
                color: ZorvaneTheme.palette.textSecondary
                Layout.fillWidth: true
            }
            RootPanel {
                visible: root.screenState.activityLoaded && root.screenState.metrics.length === 0
                Layout.fillWidth: true
                implicitHeight: noMetric.implicitHeight + 2 * padding
                Label {
                    id: noMetric
                    width: parent.width
                    text: "Aucune mesure n’est disponible pour cette période."
                    textFormat: Text.PlainText
                    wrapMode: Text.WordWrap
                    color: ZorvaneTheme.palette.textSecondary
                }
            }
            Repeater {
                model: root.screenState.metrics
                delegate: RootPanel {
                    required property var modelData
                    objectName: "root-personnel-metric"
                    Layout.fillWidth: true
                    implicitHeight: metric.implicitHeight + 2 * padding
                    ColumnLayout {
                        id: metric
                        width: parent.width
                        spacing: 4
                        Label {
                            text: modelData.title
                            textFormat: Text.PlainText
                            font.bold: true
                            color: ZorvaneTheme.palette.textPrimary
                            Layout.fillWidth: true
                        }
                        Label {
                            text: modelData.lines.join("\n")
                            textFormat: Text.PlainText
                            lineHeight: 1.2
                            color: ZorvaneTheme.palette.textSecondary
                            Layout.fillWidth: true
                        }
                    }
                }
            }
        }

        // "Salaire": the payroll dossier of the staff number.
        Loader {
            active: root.screenState.loaded && root.currentTab === "Salaire"
            visible: active
            Layout.fillWidth: true
            sourceComponent: PersonnelSalaryPanel {
                staffNumber: typeof root.staffNumber === "number" ? root.staffNumber : 0
            }
        }
    }

    // The assignment editor, made anew for every proposal.
    function propose(scope, index) {
        editorLoader.active = false
        editorLoader.active = true
        const editor = editorLoader.item
        if (!editor || !root.screenState.prepareEditor(editor.editorState, scope, index)) {
            editorLoader.active = false
            return
        }
        editor.shown = true
    }
    Loader {
        id: editorLoader
        objectName: "root-personnel-editor-loader"
        active: false
        sourceComponent: RootPersonnelAssignmentEditor {
            onShownChanged: if (!shown) Later.call(editorLoader, () => editorLoader.active = false)
            onDone: (held) => root.screenState.proposalFinished(held)
        }
    }

    ZorvaneDatePicker {
        id: datePicker
        parent: Overlay.overlay
        onChosen: (day) => root.screenState.pickDay(day.getFullYear(), day.getMonth() + 1, day.getDate())
    }
}
