import QtQuick
import QtQuick.Layouts
import Zorvane.Widgets
import Zorvane.Organizations

// "Motif de rejet": the reason is required before the rejection goes.
OrganizationDialog {
    id: root
    objectName: "organization-reason-dialog"
    required property OrganizationDetailScreenState screenState
    property string documentId: ""
    title: "Motif de rejet"

    function openFor(id) {
        documentId = id
        open()
    }
    onAboutToShow: {
        reasonField.text = ""
        reasonField.errorText = ""
    }

    ZorvaneTextArea {
        id: reasonField
        objectName: "organization-reason-text"
        label: "Expliquez le rejet"
        minimumLines: 2
        maximumLines: 4
        Layout.fillWidth: true
        onTextEdited: errorText = ""
    }

    buttons: [
        ZorvaneButton { text: "Annuler"; variant: ZorvaneButton.Text; onClicked: root.close() },
        ZorvaneButton {
            objectName: "organization-reason-save"
            text: "Valider"
            onClicked: {
                const reason = reasonField.text.trim()
                if (reason === "") {
                    reasonField.errorText = "Motif obligatoire"
                    return
                }
                root.close()
                root.screenState.documentAction(root.documentId, "rejected", reason)
            }
        }
    ]
}
