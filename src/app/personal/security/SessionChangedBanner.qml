import QtQuick
import QtQuick.Layouts
import Zorvane.Widgets

// Shown once another user is signed in than the one the page was opened
// for: the page then sends nothing.
OperationStatusBanner {
    objectName: "session-changed-banner"
    title: "Session modifiée"
    message: "Rouvrez les réglages depuis votre session active."
    tone: OperationFeedbackTone.Warning
    Layout.fillWidth: true
}
