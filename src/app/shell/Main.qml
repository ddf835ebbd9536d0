import QtQuick
import QtQuick.Controls.Material

// The application's root page.
Page {
    id: root
    Material.theme: Material.System
}
