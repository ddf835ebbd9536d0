import QtQuick
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Root
import Zorvane.RootControl

// "Validations": the requests root approves or rejects, in groups that
// link to their module, by tab (to validate, validated, rejected); only the
// pending tab carries the decision actions.
RootDataScreen {
    id: page
    objectName: "root-validation-center-screen"
    title: "Validations"

    RootValidationCenterState {
        id: center
        onTabChanged: {
            center.attach(page.screenState)
            page.screenState.reload()
        }
    }
    Component.onCompleted: center.attach(page.screenState)

    pageHeader: Component {
        ZorvaneSectionTabs {
            values: [0, 1, 2]
            selected: center.tab
            labelOf: value => center.tabLabels[value]
            onTabSelected: value => center.tab = value
        }
    }
    sections: Component {
        // A column, not a layout: the sections' width never waits for their
        // height.
        Column {
            id: body
            property var pageData: ({})
            signal reloadRequested()
            readonly property var groups: center.groupsOf(pageData)
            width: parent ? parent.width : 0
            spacing: 0

            RootMessagePanel {
                visible: body.groups.length === 0
                width: parent.width
                text: center.emptyText
            }
            // Four groups or more are laid out in columns.
            ZorvaneResponsiveColumns {
                objectName: "validation-sections"
                minColumnWidth: 350
                maxColumns: body.groups.length >= 4 ? 3 : 1
                spacing: 16
                runSpacing: 12
                width: parent.width
                Repeater {
                    model: body.groups
                    delegate: RootCompactList {
                        id: section
                        required property var modelData
                        objectName: "validation-section-" + modelData.key
                        title: modelData.title
                        emptyText: center.emptyText
                        items: modelData.items
                        route: modelData.route
                        delegate: Component {
                            Loader {
                                property var record: ({})
                                width: parent ? parent.width : 0
                                sourceComponent: center.actionable ? actionTile : plainTile
                                Component {
                                    id: actionTile
                                    ValidationTile {
                                        record: parent ? parent.record : ({})
                                        groupKey: section.modelData.key
                                        groupRoute: section.modelData.route
                                        onDecided: body.reloadRequested()
                                    }
                                }
                                Component {
                                    id: plainTile
                                    RootRecordTile {
                                        record: parent ? parent.record : ({})
                                        fallbackRoute: section.modelData.route
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
