import QtQuick
import QtQuick.Dialogs
import Zorvane.Widgets

// The file dialog of every page: Qt's FileDialog, whose self-drawn dialog
// (where the platform has none) goes with the page instead of staying in
// the window for the rest of the run.
FileDialog {
    id: root

    readonly property FileDialogKeeper keeper: FileDialogKeeper {
        dialog: root
    }
}
