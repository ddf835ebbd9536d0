import QtQuick
import Zorvane.Appearance

// The page frame of the administration space: the root frame, its header
// naming the space of the signed-in manager ("SUPERADMIN" for a
// superadmin once the session is restored, "ADMINISTRATION" for every other
// role, root included).
RootScaffold {
    id: root
    objectName: "admin-workspace-scaffold"
    eyebrow: root.auth !== null && root.auth.isInitialized && root.auth.isSuperAdmin && !root.auth.isRoot
        ? "SUPERADMIN" : "ADMINISTRATION"
}
