import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Organizations

// "Ajouter justificatif": a type, a title, a reference, a file (PDF or
// image, 10 Mo at most) or an external link, and notes. A picked file is
// sent as an upload and the link is then left out.
OrganizationDialog {
    id: root
    objectName: "organization-document-dialog"
    required property OrganizationDetailScreenState screenState
    property string type: "registration"
    property url file: ""
    property string fileName: ""
    property string fileError: ""
    title: "Ajouter justificatif"

    onAboutToShow: {
        type = "registration"
        file = ""
        fileName = ""
        fileError = ""
        titleField.text = ""
        referenceField.text = ""
        linkField.text = ""
        notesField.text = ""
    }

    // A picked file: refused with its reason, or kept (its name as the
    // title while none is typed).
    function choose(url) {
        const picked = root.screenState.pickDocumentFile(url)
        if (picked.error) {
            root.fileError = picked.error
            return
        }
        root.fileError = ""
        root.file = url
        root.fileName = picked.name
        if (titleField.text.trim() === "")
            titleField.text = picked.name
    }

    ZorvaneComboBox {
        objectName: "organization-document-type"
        label: "Type"
        textRole: "text"
        valueRole: "value"
        model: root.screenState.documentTypes
        currentIndex: {
            const list = root.screenState.documentTypes
            for (let i = 0; i < list.length; ++i) {
                if (list[i].value === root.type)
                    return i
            }
            return 0
        }
        Layout.fillWidth: true
        onActivated: index => root.type = valueAt(index)
    }
    ZorvaneTextField { id: titleField; objectName: "organization-document-title"; label: "Titre *"; Layout.fillWidth: true }
    ZorvaneTextField { id: referenceField; label: "Reference / numero"; Layout.fillWidth: true }
    ZorvaneButton {
        objectName: "organization-document-file"
        text: root.fileName !== "" ? root.fileName : "Choisir un fichier"
        iconName: "attach_file"
        variant: ZorvaneButton.Outlined
        Layout.fillWidth: true
        onClicked: picker.open()
    }
    Label {
        objectName: "organization-document-file-error"
        visible: root.fileError !== ""
        text: root.fileError
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: ZorvaneTheme.palette.danger
        Layout.fillWidth: true
    }
    ZorvaneTextField { id: linkField; label: "Lien fichier externe (optionnel)"; Layout.fillWidth: true }
    ZorvaneTextArea { id: notesField; label: "Notes"; minimumLines: 2; maximumLines: 3; Layout.fillWidth: true }

    ZorvaneFileDialog {
        id: picker
        title: "Choisir un justificatif"
        nameFilters: ["Justificatifs (*.pdf *.jpg *.jpeg *.png *.webp)"]
        onAccepted: root.choose(selectedFile)
    }

    buttons: [
        ZorvaneButton { text: "Annuler"; variant: ZorvaneButton.Text; onClicked: root.close() },
        ZorvaneButton {
            objectName: "organization-document-save"
            text: "Ajouter"
            onClicked: {
                const values = [root.type, titleField.text, referenceField.text, linkField.text, notesField.text, root.file]
                root.close()
                root.screenState.addDocumentEntry(values[0], values[1], values[2], values[3], values[4], values[5])
            }
        }
    ]
}
