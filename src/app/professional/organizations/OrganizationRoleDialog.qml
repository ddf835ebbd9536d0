import QtQuick
import QtQuick.Layouts
import Zorvane.Widgets
import Zorvane.Organizations

// "Changer role": the five offered roles, the member's one preset.
OrganizationDialog {
    id: root
    objectName: "organization-role-dialog"
    required property OrganizationDetailScreenState screenState
    property string staffId: ""
    property string role: "operator"
    signal chosen(string staffId, string role)
    title: "Changer role"

    function openFor(id, current) {
        staffId = id
        role = current !== "" ? current : "operator"
        open()
    }

    ZorvaneComboBox {
        objectName: "organization-role-choice"
        label: "Role"
        textRole: "text"
        valueRole: "value"
        model: root.screenState.staffRoleChoices
        currentIndex: {
            const choices = root.screenState.staffRoleChoices
            for (let i = 0; i < choices.length; ++i) {
                if (choices[i].value === root.role)
                    return i
            }
            return -1
        }
        Layout.fillWidth: true
        onActivated: index => root.role = valueAt(index)
    }

    buttons: [
        ZorvaneButton { text: "Annuler"; variant: ZorvaneButton.Text; onClicked: root.close() },
        ZorvaneButton {
            objectName: "organization-role-save"
            text: "Valider"
            onClicked: { root.close(); root.chosen(root.staffId, root.role) }
        }
    ]
}
