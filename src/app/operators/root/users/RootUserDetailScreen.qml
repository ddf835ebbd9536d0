import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Appearance
import Zorvane.Admin
import Zorvane.Identity
import Zorvane.RootUsers

// "Dossier utilisateur": everything the service holds about one user, for a
// root with an unlocked session, with the dossier's actions.
RootScaffold {
    id: page
    objectName: "root-user-detail-screen"
    title: "Dossier utilisateur"
    eyebrow: "ROOT"
    property string userId: ""
    property bool documentsFirst: false
    readonly property RootUserDetailScreenState screenState: RootUserDetailScreenState {
        userId: page.userId
        documentsFirst: page.documentsFirst
        onNotice: (text, route) => pageNotice.show(text, route)
    }
    readonly property var dossier: screenState.dossier
    readonly property var headerInfo: dossier.header || ({})
    readonly property var founder: dossier.founder || null

    Component.onCompleted: page.screenState.load()

    actions: [
        Component {
            ZorvaneIconButton {
                objectName: "root-user-detail-refresh"
                iconName: "refresh"
                toolTipText: "Actualiser le dossier"
                enabled: page.screenState.allowed && !page.screenState.loading
                onClicked: page.screenState.load()
            }
        }
    ]

    ColumnLayout {
        width: parent.width
        spacing: 12

        RootDossierState {
            visible: page.screenState.body === "locked"
            icon: "lock"
            message: "Ce dossier nécessite une session ROOT déverrouillée."
            Layout.fillWidth: true
        }
        ColumnLayout {
            visible: page.screenState.body === "loading"
            spacing: 8
            Layout.alignment: Qt.AlignHCenter
            BusyIndicator { running: parent.visible; Layout.alignment: Qt.AlignHCenter }
            Label {
                text: "Chargement du dossier…"
                textFormat: Text.PlainText
                color: ZorvaneTheme.palette.textSecondary
            }
        }
        RootDossierState {
            visible: page.screenState.body === "changed"
            icon: "lock_clock"
            message: "Votre session a changé. Actualisez pour consulter le dossier."
            retryable: true
            onRetry: page.screenState.load()
            Layout.fillWidth: true
        }
        RootDossierState {
            visible: page.screenState.body === "error"
            icon: "error"
            message: page.screenState.error
            retryable: true
            onRetry: page.screenState.load()
            Layout.fillWidth: true
        }
        RootDossierState {
            visible: page.screenState.body === "unavailable"
            icon: "person_search"
            message: "Dossier indisponible."
            Layout.fillWidth: true
        }

        ZorvaneResponsiveColumns {
            objectName: "root-user-dossier"
            visible: page.screenState.body === "dossier"
            minColumnWidth: 350
            maxColumns: 3
            spacing: 12
            runSpacing: 12
            Layout.fillWidth: true

            RootPanel {
                objectName: "root-dossier-founder"
                visible: page.founder !== null
                implicitHeight: founderColumn.implicitHeight + 2 * padding
                ColumnLayout {
                    id: founderColumn
                    width: parent.width
                    spacing: 8
                    Label { text: "Demande du fondateur pour devenir client"; font.bold: true; textFormat: Text.PlainText; color: ZorvaneTheme.palette.textPrimary; wrapMode: Text.Wrap; Layout.fillWidth: true }
                    Label { text: "Rôle demandé : Client individuel"; textFormat: Text.PlainText; color: ZorvaneTheme.palette.textSecondary }
                    Label {
                        visible: text.length > 0
                        text: page.founder ? page.founder.reason : ""
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        color: ZorvaneTheme.palette.textPrimary
                        Layout.fillWidth: true
                    }
                    Label { text: page.founder ? page.founder.status : ""; textFormat: Text.PlainText; font.bold: true; color: ZorvaneTheme.palette.warning }
                    ZorvaneButton {
                        objectName: "root-dossier-founder-endorse"
                        visible: page.founder !== null && page.founder.requestId.length > 0
                        text: "Soumettre à la validation d’un autre Root"
                        enabled: !page.screenState.endorsing
                        onClicked: page.screenState.endorseFounderRequest(page.founder.requestId)
                    }
                    ZorvaneButton {
                        visible: page.founder !== null && page.founder.showApprovals
                        variant: ZorvaneButton.Text
                        text: "Validations sensibles"
                        onClicked: WidgetNavigator.push("/root/sensitive-approvals")
                    }
                }
            }

            RootDossierSection {
                id: verificationFirst
                objectName: "root-dossier-verification-first"
                visible: page.documentsFirst
                title: "Vérification et documents"
                icon: "verified_user"
                rows: page.dossier.verification || []
                Loader {
                    active: page.documentsFirst
                    sourceComponent: documentsComponent
                    Layout.fillWidth: true
                }
            }

            RootPanel {
                objectName: "root-dossier-header"
                implicitHeight: headerColumn.implicitHeight + 2 * padding
                ColumnLayout {
                    id: headerColumn
                    width: parent.width
                    spacing: 10
                    RowLayout {
                        spacing: 12
                        Layout.fillWidth: true
                        Rectangle {
                            width: 48
                            height: 48
                            radius: 24
                            color: ZorvaneTheme.palette.surfaceAlt
                            ZorvaneIcon { anchors.centerIn: parent; name: "person"; size: 26; color: ZorvaneTheme.palette.icon }
                        }
                        ColumnLayout {
                            spacing: 2
                            Layout.fillWidth: true
                            Label {
                                text: page.headerInfo.name || ""
                                textFormat: Text.PlainText
                                font.bold: true
                                font.pixelSize: 20
                                wrapMode: Text.Wrap
                                color: ZorvaneTheme.palette.textPrimary
                                Layout.fillWidth: true
                            }
                            Label {
                                objectName: "root-dossier-user-number"
                                visible: text.length > 0
                                text: page.headerInfo.numberLine || ""
                                textFormat: Text.PlainText
                                font.weight: Font.DemiBold
                                color: ZorvaneTheme.palette.textSecondary
                            }
                        }
                    }
                    Flow {
                        spacing: 6
                        Layout.fillWidth: true
                        RootChip {
                            label: page.headerInfo.accessText || ""
                            color: page.headerInfo.active ? ZorvaneTheme.palette.success : ZorvaneTheme.palette.danger
                        }
                        RootChip { label: page.headerInfo.role || ""; color: ZorvaneTheme.palette.primary }
                        RootChip { label: page.headerInfo.kyc || ""; color: ZorvaneTheme.palette.icon }
                    }
                    Label { text: "Compte Zorvane"; font.weight: Font.DemiBold; textFormat: Text.PlainText; color: ZorvaneTheme.palette.textPrimary }
                    TextEdit {
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                        objectName: "root-user-public-account"
                        text: page.headerInfo.account || ""
                        readOnly: true
                        selectByMouse: true
                        textFormat: TextEdit.PlainText
                        font.pixelSize: 16
                        font.bold: true
                        color: ZorvaneTheme.palette.textPrimary
                        Layout.fillWidth: true
                    }
                    Flow {
                        spacing: 8
                        Layout.fillWidth: true
                        ZorvaneButton {
                            objectName: "root-user-edit-details"
                            iconName: "edit"
                            text: page.screenState.savingDetails ? "Envoi…" : "Modifier les informations"
                            enabled: !page.screenState.savingDetails && !page.screenState.savingEmail
                            onClicked: page.screenState.editDetails()
                        }
                        ZorvaneButton {
                            variant: ZorvaneButton.Outlined
                            iconName: "phonelink_lock"
                            text: "Protection et récupération"
                            onClicked: WidgetNavigator.pushWith("/account-security/cases?user_id=" + encodeURIComponent(page.userId),
                                                                { email: (page.dossier.user || {}).email || null })
                        }
                    }
                }
            }

            RootDossierSection {
                objectName: "root-dossier-identity"
                title: "Identité et profil"
                icon: "badge"
                rows: page.dossier.identity || []
                RowLayout {
                    visible: (page.dossier.photoPath || "").length > 0
                    spacing: 12
                    ProfilePhotoImage {
                        userId: page.userId
                        photoPath: page.dossier.photoPath || ""
                        round: true
                        Layout.preferredWidth: 80
                        Layout.preferredHeight: 80
                    }
                    ZorvaneButton {
                        variant: ZorvaneButton.Text
                        iconName: "zoom_in"
                        text: "Voir la photo en grand"
                        onClicked: photoDetail.show(page.dossier.photoPath, page.userId, "")
                    }
                }
            }

            RootDossierSection {
                objectName: "root-dossier-contact"
                title: "Coordonnées et adresse"
                icon: "contact_page"
                rows: page.dossier.contact || []
                ZorvaneButton {
                    objectName: "root-user-edit-email"
                    variant: ZorvaneButton.Text
                    iconName: "edit"
                    text: page.screenState.savingEmail ? "Modification…" : "Modifier l’adresse e-mail"
                    enabled: !page.screenState.savingEmail && !page.screenState.savingDetails
                    Layout.alignment: Qt.AlignRight
                    onClicked: page.screenState.editEmail()
                }
            }

            RootDossierSection {
                objectName: "root-dossier-verification"
                visible: !page.documentsFirst
                title: "Vérification et documents"
                icon: "verified_user"
                rows: page.dossier.verification || []
                Loader {
                    active: !page.documentsFirst
                    sourceComponent: documentsComponent
                    Layout.fillWidth: true
                }
            }

            Repeater {
                model: page.dossier.records || []
                delegate: RootDossierRecords {
                    required property var modelData
                    panel: modelData
                }
            }

            RootDossierSection {
                objectName: "root-dossier-risk"
                title: "Risque et accès"
                icon: "shield"
                rows: page.dossier.risk || []
            }

            RootPanel {
                objectName: "root-dossier-advanced"
                padding: 0
                implicitHeight: advanced.implicitHeight
                CollapsibleEntry {
                    id: advanced
                    width: parent.width
                    title: "Informations avancées"
                    RootDossierFields {
                        width: parent ? parent.width : 0
                        rows: [{ label: "Identifiant technique (UUID)", value: page.dossier.technicalId || "" }]
                    }
                }
            }

            RootPanel {
                objectName: "root-dossier-manage"
                implicitHeight: manageColumn.implicitHeight + 2 * padding
                ColumnLayout {
                    id: manageColumn
                    width: parent.width
                    spacing: 10
                    Label { text: "Gestion du compte"; font.bold: true; font.pixelSize: 16; textFormat: Text.PlainText; color: ZorvaneTheme.palette.textPrimary }
                    Label {
                        text: "Proposer un changement de rôle, de risque ou d’accès à la validation de l’autre root."
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        color: ZorvaneTheme.palette.textSecondary
                        Layout.fillWidth: true
                    }
                    RootUserCard {
                        embedded: true
                        user: page.dossier.user || ({})
                        notice: pageNotice
                        Layout.fillWidth: true
                        onChangeRequested: page.screenState.load()
                    }
                    ZorvaneButton {
                        objectName: "root-dossier-residence"
                        variant: ZorvaneButton.Outlined
                        iconName: "location_on"
                        text: "Domicile pour les scrutins"
                        onClicked: page.screenState.openVoteResidence()
                    }
                }
            }
        }
    }

    Component {
        id: documentsComponent
        SecureIdentityDocuments {
            objectName: "root-dossier-documents"
            width: parent ? parent.width : 0
            userId: page.userId
            profile: page.dossier.user || ({})
            allowRootReview: true
            Component.onCompleted: page.screenState.attachDocuments(documentsState)
        }
    }

    RootUserEmailDialog { prompt: page.screenState.emailDialog; screenState: page.screenState }
    RootUserEditor { editor: page.screenState.editor }
    RootVoteResidenceDialog { residence: page.screenState.residence }
    ProfilePhotoDetailDialog { id: photoDetail; parent: Overlay.overlay }
    RootUsersNotice { id: pageNotice; host: page }
}
