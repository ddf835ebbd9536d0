import QtQuick
import QtQuick.Layouts
import Zorvane.Widgets
import Zorvane.Revenue
import Zorvane.RootControl

// The review of a proposed change, from the approval's parsed payload: one
// card, collapsed at first, in the layout its kind or format calls for;
// nothing at all when the payload shows nothing.
Item {
    id: root
    objectName: "root-change-review"
    property var payload: ({})
    property alias expanded: card.expanded
    readonly property bool shown: review.shown
    visible: review.shown
    implicitHeight: review.shown ? card.implicitHeight : 0

    RootChangeReviewState {
        id: review
        payload: root.payload
    }

    CollapsibleEntry {
        id: card
        width: root.width
        title: review.title
        subtitle: review.subtitle

        Item {
            Layout.fillWidth: true
            implicitHeight: body.implicitHeight + 32
            Column {
                id: body
                x: 16
                y: 16
                width: parent.width - 32
                ReviewRows {
                    width: parent.width
                    rows: review.rows
                }
                Loader {
                    width: parent.width
                    active: review.layout === "revenueActivation" || review.layout === "prelaunchReset"
                            || review.layout === "reservedAccounts"
                    sourceComponent: review.layout === "revenueActivation" ? revenue
                                   : review.layout === "reservedAccounts" ? reserved : reset
                }
            }
        }
    }

    Component {
        id: revenue
        RevenueActivationReview { preview: root.payload }
    }
    Component {
        id: reserved
        ReservedAccountsReview { payload: root.payload }
    }
    Component {
        id: reset
        PrelaunchResetReview { payload: root.payload }
    }
}
