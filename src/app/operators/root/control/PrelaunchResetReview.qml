import QtQuick
import Zorvane.RootControl

// A pre-launch reset plan: each line's current and planned situation,
// then the plan's digest when it is a well-formed one.
ReviewRows {
    id: root
    objectName: "prelaunch-reset-review"
    property var payload: ({})
    rows: plan.rows

    PrelaunchResetReviewState {
        id: plan
        payload: root.payload
    }
}
