import QtQuick
import Zorvane.RootControl

// A proposed change of the company accounts' fee policy: the rule it
// replaces and the one it schedules; nothing when the payload does not read.
Item {
    id: root
    objectName: "company-fee-policy-review"
    property var payload: ({})
    readonly property bool readable: policy.readable
    implicitHeight: policy.readable ? rows.implicitHeight + 12 : 0
    visible: policy.readable

    CompanyFeePolicyReviewState {
        id: policy
        payload: root.payload
    }
    ReviewRows {
        id: rows
        x: 12
        y: 8
        width: root.width - 24
        rows: policy.rows
    }
}
