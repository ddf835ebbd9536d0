import QtQuick
import QtQuick.Layouts
import Zorvane.Widgets
import Zorvane.Organizations

// "Permissions staff": one tick box per permission; the member's keys
// keep their stored order (unknown ones too), new ones follow as ticked.
OrganizationDialog {
    id: root
    objectName: "organization-permissions-dialog"
    required property OrganizationDetailScreenState screenState
    property string staffId: ""
    property var keys: []
    signal chosen(string staffId, var keys)
    title: "Permissions staff"

    function openFor(id, current) {
        staffId = id
        keys = current ? current.slice() : []
        open()
    }

    ColumnLayout {
        spacing: 0
        Layout.fillWidth: true
        Repeater {
            // Made again at each opening, so every box starts from the keys.
            model: root.visible ? root.screenState.staffPermissionChoices : []
            delegate: ZorvaneCheckBox {
                required property var modelData
                objectName: "organization-permission-" + modelData.key
                text: modelData.label
                checked: root.keys.indexOf(modelData.key) >= 0
                Layout.fillWidth: true
                onToggled: root.keys = root.screenState.toggledPermissions(root.keys, modelData.key, checked)
            }
        }
    }

    buttons: [
        ZorvaneButton { text: "Annuler"; variant: ZorvaneButton.Text; onClicked: root.close() },
        ZorvaneButton {
            objectName: "organization-permissions-save"
            text: "Enregistrer"
            onClicked: { root.close(); root.chosen(root.staffId, root.keys) }
        }
    ]
}
