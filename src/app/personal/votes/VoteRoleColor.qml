import QtQuick
import Zorvane.Theme

// The colour of a role word of the vote pages ("success", "warning",
// "danger", "muted", "info", "primary").
QtObject {
    function of(role) {
        const p = ZorvaneTheme.palette
        if (role === "success") return p.success
        if (role === "warning") return p.warning
        if (role === "danger") return p.danger
        if (role === "muted") return p.textSecondary
        if (role === "info") return p.info
        return p.primary
    }
}
