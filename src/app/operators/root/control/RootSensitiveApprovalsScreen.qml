import QtQuick
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Root
import Zorvane.RootControl

// "Double validation": the changes one root proposed that another root
// approves or rejects, by tab (to validate, validated, rejected).
RootDataScreen {
    id: page
    objectName: "root-sensitive-approvals-screen"
    title: "Double validation"

    RootSensitiveApprovalsState {
        id: approvals
        onTabChanged: {
            approvals.attach(page.screenState)
            page.screenState.reload()
        }
    }
    Component.onCompleted: approvals.attach(page.screenState)

    pageHeader: Component {
        ColumnLayout {
            spacing: 12
            ZorvaneSectionTabs {
                objectName: "sensitive-approvals-tabs"
                values: [0, 1, 2]
                selected: approvals.tab
                labelOf: value => approvals.tabLabels[value]
                onTabSelected: value => approvals.tab = value
                Layout.fillWidth: true
            }
            // The last decision's outcome (a wrong PIN), once, above the
            // list it changed, in a place kept for it: the list's buttons
            // stay under the pointer.
            ToldPlace {
                objectName: "sensitive-approvals-told"
                OperationStatusBanner {
                    objectName: "sensitive-approvals-outcome"
                    visible: approvals.notice.length > 0
                    title: approvals.notice
                    tone: approvals.noticeTone
                    Layout.fillWidth: true
                }
            }
        }
    }
    sections: Component {
        RootCompactList {
            property var pageData: ({})
            signal reloadRequested()
            id: list
            width: parent ? parent.width : 0
            title: approvals.sectionTitle
            emptyText: approvals.emptyText
            items: RootRecords.listOfMaps(pageData.approvals)
            delegate: Component {
                SensitiveApprovalTile {
                    width: parent ? parent.width : 0
                    pageTellsDecisions: true
                    onDecisionTold: (text, tone) => approvals.tell(text, tone)
                    onDecided: list.reloadRequested()
                    onOpenRoute: route => WidgetNavigator.push(route)
                }
            }
        }
    }
}
