import QtQuick
import Zorvane.Appearance

// The header band of an administration page drawn by another frame (a
// focused flow): the root band naming the manager's space as the
// administration pages' own frame does (AdminWorkspaceScaffold).
RootHeaderBand {
    objectName: "admin-header-band"
    eyebrow: auth !== null && auth.isInitialized && auth.isSuperAdmin && !auth.isRoot ? "SUPERADMIN" : "ADMINISTRATION"
}
