import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Transfers
import Zorvane.Identity

// The identity documents a user sent for verification, downloaded through
// signed short-lived links for the user himself (or root where the page
// allows it) and shown inline; nothing at all for anyone else.
Item {
    id: root
    property string userId: ""
    property var profile: ({})
    property bool allowRootReview: false
    readonly property SecureIdentityDocumentsState documentsState: docState

    visible: docState.active
    implicitWidth: 390
    implicitHeight: docState.active ? column.implicitHeight : 0

    SecureIdentityDocumentsState {
        id: docState
        userId: root.userId
        profile: root.profile
        allowRootReview: root.allowRootReview
    }

    ColumnLayout {
        id: column
        width: root.width
        spacing: 12

        Label {
            objectName: "identity-documents-empty"
            visible: docState.active && docState.cards.length === 0
            text: "Aucun fichier d’identité transmis."
            color: ZorvaneTheme.palette.textSecondary
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }

        Repeater {
            // Delegates stay while their entries change (one per attached kind).
            model: docState.cards.length
            delegate: Rectangle {
                id: card
                required property int index
                readonly property var modelData: docState.cards[index] || ({})
                objectName: "identity-document-" + modelData.key
                Layout.fillWidth: true
                implicitHeight: cardColumn.implicitHeight + 24
                radius: 14
                color: ZorvaneTheme.palette.surface
                border.color: ZorvaneTheme.palette.border

                ColumnLayout {
                    id: cardColumn
                    anchors.fill: parent
                    anchors.margins: 12
                    spacing: 8
                    Label {
                        textFormat: Text.PlainText
                        text: card.modelData.label
                        font.bold: true
                        color: ZorvaneTheme.palette.textPrimary
                    }
                    ProgressBar {
                        visible: card.modelData.loading
                        indeterminate: true
                        Layout.fillWidth: true
                    }
                    ZorvaneButton {
                        objectName: "identity-document-retry-" + card.modelData.key
                        visible: card.modelData.failed
                        variant: ZorvaneButton.Text
                        iconName: "refresh"
                        text: "Aperçu indisponible. Réessayer"
                        onClicked: docState.retry(card.modelData.key)
                    }
                    ZorvaneMemoryImage {
                        visible: card.modelData.image
                        Layout.alignment: Qt.AlignHCenter
                        Layout.preferredWidth: Math.min(390, cardColumn.width)
                        Layout.preferredHeight: 215
                        crop: false
                        image: { docState.revision; return docState.imageFor(card.modelData.key) }
                        Accessible.role: Accessible.Graphic
                        Accessible.name: card.modelData.label
                    }
                    Label {
                        visible: card.modelData.unreadable
                        text: "Image illisible."
                        color: ZorvaneTheme.palette.textSecondary
                    }
                    ZorvaneButton {
                        objectName: "identity-document-zoom-" + card.modelData.key
                        visible: card.modelData.image
                        variant: ZorvaneButton.Text
                        iconName: "zoom_in"
                        text: "Voir en grand"
                        onClicked: {
                            imageView.label = card.modelData.label
                            imageView.kind = card.modelData.key
                            imageView.bindingKey = docState.bindingKey
                            imageView.rootView = docState.rootView()
                            imageView.open()
                        }
                    }
                    ZorvaneButton {
                        objectName: "identity-document-pdf-" + card.modelData.key
                        visible: card.modelData.pdf
                        variant: ZorvaneButton.Text
                        iconName: "picture_as_pdf"
                        text: "Ouvrir le PDF"
                        onClicked: docState.openPdf(card.modelData.key)
                    }
                }
            }
        }

        Label {
            objectName: "identity-documents-notice"
            visible: docState.notice.length > 0
            textFormat: Text.PlainText
            text: docState.notice
            color: ZorvaneTheme.palette.danger
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }

    }

    SecureIdentityImageDialog {
        id: imageView
        documentsState: docState
    }
}
