import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Organizations

// "Docs": "Ajouter document", the checklist the service asks for, the
// documents with their actions, and the validation history.
ColumnLayout {
    id: root
    required property OrganizationDetailScreenState screenState
    signal addRequested()
    signal rejectRequested(string documentId)
    spacing: 8

    function roleColor(role) {
        const p = ZorvaneTheme.palette
        return role === "success" ? p.success : role === "danger" ? p.danger : role === "warning" ? p.warning : p.secondary400
    }

    BusyIndicator {
        visible: root.screenState.listLoading && root.screenState.documentRows.length === 0
        running: visible
        Layout.alignment: Qt.AlignHCenter
    }
    ZorvaneButton {
        objectName: "organization-documents-add"
        visible: !(root.screenState.listLoading && root.screenState.documentRows.length === 0)
        text: "Ajouter document"
        iconName: "upload"
        variant: ZorvaneButton.Tonal
        Layout.alignment: Qt.AlignRight
        onClicked: root.addRequested()
    }

    // The checklist.
    Rectangle {
        objectName: "organization-checklist"
        visible: root.screenState.checklistRows.length > 0
        radius: 12
        color: ZorvaneTheme.palette.surface
        border.color: ZorvaneTheme.palette.border
        implicitHeight: checklist.implicitHeight + 24
        Layout.fillWidth: true
        ColumnLayout {
            id: checklist
            anchors.fill: parent
            anchors.margins: 12
            spacing: 8
            RowLayout {
                spacing: 8
                Layout.fillWidth: true
                ZorvaneIcon { name: "checklist"; color: ZorvaneTheme.palette.primary }
                Label { text: "Checklist justificatifs"; font.bold: true; color: ZorvaneTheme.palette.textPrimary; Layout.fillWidth: true }
                OrganizationPill {
                    objectName: "organization-checklist-pill"
                    text: root.screenState.checklistPill.text || ""
                    role: root.screenState.checklistPill.role || "warning"
                }
            }
            ZorvaneRows {
                spacing: 8
                model: root.screenState.checklistRows
                delegate: RowLayout {
                    required property var modelData
                    spacing: 8
                    width: parent ? parent.width : 0
                    ZorvaneIcon { name: modelData.icon; color: root.roleColor(modelData.statusRole) }
                    Label { text: modelData.label; textFormat: Text.PlainText; wrapMode: Text.Wrap; color: ZorvaneTheme.palette.textPrimary; Layout.fillWidth: true }
                    OrganizationPill { visible: modelData.required; text: "Requis"; role: "primary" }
                    OrganizationPill { text: modelData.statusText; role: modelData.statusRole }
                }
            }
        }
    }

    OrganizationInlineEmpty {
        visible: !root.screenState.listLoading && root.screenState.documentRows.length === 0
        text: "Aucun justificatif ajoute"
    }
    Repeater {
        model: root.screenState.documentRows
        delegate: Rectangle {
            id: doc
            required property var modelData
            objectName: "organization-document-card"
            radius: 12
            color: ZorvaneTheme.palette.surface
            border.color: ZorvaneTheme.palette.border
            implicitHeight: docRow.implicitHeight + 24
            Layout.fillWidth: true
            RowLayout {
                id: docRow
                anchors.fill: parent
                anchors.margins: 12
                spacing: 10
                ZorvaneIcon { name: "description"; color: root.roleColor(doc.modelData.statusRole); Layout.alignment: Qt.AlignTop }
                ColumnLayout {
                    spacing: 3
                    Layout.fillWidth: true
                    Label { text: doc.modelData.title; textFormat: Text.PlainText; font.bold: true; elide: Text.ElideRight; color: ZorvaneTheme.palette.textPrimary; Layout.fillWidth: true }
                    Label { text: doc.modelData.subtitle; textFormat: Text.PlainText; font.pixelSize: 12; elide: Text.ElideRight; color: ZorvaneTheme.palette.textSecondary; Layout.fillWidth: true }
                    Label {
                        visible: doc.modelData.fileUrl !== ""
                        text: doc.modelData.fileUrl
                        textFormat: Text.PlainText
                        font.pixelSize: 12
                        elide: Text.ElideRight
                        color: ZorvaneTheme.palette.textSecondary
                        Layout.fillWidth: true
                    }
                    Label {
                        visible: doc.modelData.rejection !== ""
                        text: "Motif: " + doc.modelData.rejection
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                        color: ZorvaneTheme.palette.danger
                        Layout.fillWidth: true
                    }
                    ZorvaneButton {
                        visible: doc.modelData.fileUrl !== ""
                        text: "Ouvrir fichier"
                        iconName: "open_in_new"
                        variant: ZorvaneButton.Text
                        onClicked: root.screenState.openDocument(doc.modelData.fileUrl)
                    }
                }
                AppOverflowActionsIconButton {
                    objectName: "organization-document-menu"
                    title: "Actions document"
                    Layout.alignment: Qt.AlignTop
                    actions: [
                        AppOverflowAction { label: "Valider"; icon: "check_circle"; onTriggered: root.screenState.documentAction(doc.modelData.documentId, "verified") },
                        AppOverflowAction { label: "Rejeter"; icon: "cancel"; onTriggered: root.rejectRequested(doc.modelData.documentId) },
                        AppOverflowAction { label: "Supprimer"; icon: "delete"; onTriggered: root.screenState.documentAction(doc.modelData.documentId, "delete") }
                    ]
                }
            }
        }
    }

    // The validation history.
    OrganizationInlineEmpty {
        visible: root.screenState.eventRows.length === 0
        text: "Aucun historique de validation"
    }
    Rectangle {
        visible: root.screenState.eventRows.length > 0
        radius: 12
        color: ZorvaneTheme.palette.surface
        border.color: ZorvaneTheme.palette.border
        implicitHeight: history.implicitHeight + 24
        Layout.fillWidth: true
        ColumnLayout {
            id: history
            anchors.fill: parent
            anchors.margins: 12
            spacing: 10
            Label { text: "Historique de validation"; font.bold: true; color: ZorvaneTheme.palette.textPrimary }
            ZorvaneRows {
                spacing: 10
                model: root.screenState.eventRows
                delegate: RowLayout {
                    required property var modelData
                    spacing: 8
                    width: parent ? parent.width : 0
                    ZorvaneIcon { name: "history"; color: ZorvaneTheme.palette.textSecondary; Layout.alignment: Qt.AlignTop }
                    ColumnLayout {
                        spacing: 2
                        Layout.fillWidth: true
                        Label { text: modelData.title; textFormat: Text.PlainText; font.bold: true; color: ZorvaneTheme.palette.textPrimary; Layout.fillWidth: true; wrapMode: Text.Wrap }
                        Label { visible: modelData.note !== ""; text: modelData.note; textFormat: Text.PlainText; wrapMode: Text.Wrap; color: ZorvaneTheme.palette.textPrimary; Layout.fillWidth: true }
                        Label { text: modelData.footer; textFormat: Text.PlainText; font.pixelSize: 12; elide: Text.ElideRight; color: ZorvaneTheme.palette.textSecondary; Layout.fillWidth: true }
                    }
                }
            }
        }
    }
}
