import QtQuick
import QtQuick.Dialogs
import Zorvane.Widgets

// The file dialog of every page: Qt's FileDialog, always the one Qt Quick
// draws itself (in the window's theme, dark or light, and Qt's French
// texts) rather than a desktop's own, and that drawn dialog goes with the
// page instead of staying in the window for the rest of the run.
FileDialog {
    id: root
    options: FileDialog.DontUseNativeDialog

    readonly property FileDialogKeeper keeper: FileDialogKeeper {
        dialog: root
    }
}
