import QtQuick
import Zorvane.Appearance

// The page frame of the administration space: the root frame, its header
// naming the space of the signed-in manager.
RootScaffold {
    id: root
    objectName: "admin-workspace-scaffold"
    eyebrow: root.auth !== null && root.auth.isSuperAdmin ? "SUPERADMIN" : "ADMINISTRATION"
}
