import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Appearance
import Zorvane.RootNetwork

// "Structures en attente": the total, one card per waiting structure with
// its decision menu and its file sheet; the sheet closes before its
// decision is sent.
RootScaffold {
    id: root
    objectName: "root-agencies-pending-screen"
    title: "Structures en attente"
    eyebrow: "ROOT"

    readonly property RootAgenciesPendingScreenState screenState: RootAgenciesPendingScreenState {}
    property string fileId: ""
    readonly property var fileData: fileId.length > 0 ? screenState.file(fileId) : ({})

    actions: [
        Component {
            ZorvaneIconButton {
                objectName: "pending-refresh"
                iconName: "refresh"
                toolTipText: "Rafraîchir"
                onClicked: root.screenState.refresh()
            }
        }
    ]

    // The place in the list of the structure just decided on: once its
    // outcome is closed and the list read again, the keys go to the decide
    // button of the structure now in its place (the next one), or to the
    // list's heading when none is left; never to the sidebar, where a
    // dialog's return would leave them with the card gone.
    property int decidedIndex: -1
    function indexOf(agencyId) {
        const cards = root.screenState.cards
        for (let i = 0; i < cards.length; ++i) {
            if (cards[i].agencyId === agencyId)
                return i
        }
        return -1
    }
    function keysAfterDecision() {
        if (typeof root === "undefined" || !root || root.decidedIndex < 0)
            return
        const s = root.screenState
        if (s.loading || s.dialog.title !== undefined || cardsRepeater.count !== s.cards.length)
            return
        for (let i = 0; i < s.cards.length; ++i) {
            if (s.cards[i].deciding)
                return
        }
        const index = Math.min(root.decidedIndex, cardsRepeater.count - 1)
        root.decidedIndex = -1
        const reason = KeyboardUse.active ? Qt.TabFocusReason : Qt.OtherFocusReason
        const card = index >= 0 ? cardsRepeater.itemAt(index) : null
        root.keptTarget = card && card.decideButton.enabled ? card.decideButton : pendingTotal
        root.keptAgency = root.keptTarget === pendingTotal ? "" : card.modelData.agencyId
        root.keptIndex = index
        root.keptInputs = KeyboardUse.inputCount()
        root.keptTimes = 5
        root.keptTarget.forceActiveFocus(reason)
    }
    // Until the person's next key or press, the keys stay there against a
    // focus nobody moved (the menu's return, waiting for the card it was
    // opened from, hands them to the page's first control once that card
    // has gone, however late a busy machine makes it), taken back a few
    // times at the most: never a tug of war with another keeper.
    property Item keptTarget: null
    property int keptInputs: 0
    property int keptTimes: 0
    // The structure whose button it is: the list read again makes its
    // cards anew, and the button with them. Read again without it (the
    // structure decided on was still listed when the keys were given),
    // the structure now at its place takes them, or the heading.
    property string keptAgency: ""
    property int keptIndex: -1
    function keptButton() {
        if (root.keptAgency.length > 0) {
            const index = root.indexOf(root.keptAgency)
            const card = index >= 0 && index < cardsRepeater.count ? cardsRepeater.itemAt(index) : null
            if (card)
                return card.decideButton
        }
        if (root.screenState.loading || cardsRepeater.count !== root.screenState.cards.length)
            return null
        const at = Math.min(root.keptIndex, cardsRepeater.count - 1)
        const next = at >= 0 ? cardsRepeater.itemAt(at) : null
        root.keptAgency = next ? next.modelData.agencyId : ""
        return next && next.decideButton.enabled ? next.decideButton : pendingTotal
    }
    function keepKeys() {
        if (typeof root === "undefined" || !root || root.keptTimes <= 0)
            return
        const win = root.Window.window
        if (!win || KeyboardUse.inputCount() !== root.keptInputs) {
            root.keptTimes = 0
            root.keptTarget = null
            return
        }
        // The list is being read again: its cards come, then this again.
        const target = root.keptButton()
        if (!target || !target.visible)
            return
        const focused = win.activeFocusItem
        for (let up = focused; up; up = up.parent) {
            if (up === root.Overlay.overlay)
                return
        }
        if (focused !== target) {
            --root.keptTimes
            target.forceActiveFocus(KeyboardUse.active ? Qt.TabFocusReason : Qt.OtherFocusReason)
        }
    }
    Connections {
        target: root.keptTimes > 0 ? root.Window.window : null
        function onActiveFocusItemChanged() { Later.invoke(root, "keepKeys") }
    }
    Connections {
        target: root.keptTimes > 0 ? cardsRepeater : null
        function onCountChanged() { Later.invoke(root, "keepKeys") }
    }
    // Two turns later: a closing dialog gives the keys back first (to the
    // card gone, then to the page's first control).
    function keysAfterDecisionLater() {
        Later.call(root, () => Later.invoke(root, "keysAfterDecision"))
    }
    Connections {
        target: root.screenState
        function onChanged() {
            if (root.decidedIndex >= 0)
                root.keysAfterDecisionLater()
        }
    }

    function decide(agencyId, approval) {
        root.fileId = ""
        root.decidedIndex = root.indexOf(agencyId)
        if (approval)
            root.screenState.approve(agencyId)
        else
            root.screenState.reject(agencyId)
    }

    ColumnLayout {
        width: parent.width
        spacing: 12

        Item {
            visible: root.screenState.loading
            Layout.fillWidth: true
            implicitHeight: 160
            BusyIndicator { anchors.centerIn: parent; running: parent.visible; Material.accent: ZorvaneTheme.palette.accent }
        }
        Label {
            id: pendingTotal
            objectName: "pending-total"
            // The list's heading: it takes the keys once the last
            // structure was decided on.
            Accessible.role: Accessible.Heading
            Accessible.name: text
            Accessible.focusable: true
            // A Tab stop of its own, so that what hands the keys back once
            // a popup closed sees a control there and leaves them.
            activeFocusOnTab: true
            visible: !root.screenState.loading
            text: root.screenState.totalText
            textFormat: Text.PlainText
            font.bold: true
            color: ZorvaneTheme.palette.textSecondary
        }
        Repeater {
            id: cardsRepeater
            model: root.screenState.loading ? [] : root.screenState.cards
            RootPanel {
                id: card
                required property var modelData
                readonly property Item decideButton: decideButton
                objectName: "pending-card-" + modelData.agencyId
                Layout.fillWidth: true
                implicitHeight: cardColumn.implicitHeight + 2 * padding
                ColumnLayout {
                    id: cardColumn
                    width: parent.width
                    spacing: 10
                    RowLayout {
                        spacing: 12
                        Layout.fillWidth: true
                        Rectangle {
                            implicitWidth: 40
                            implicitHeight: 40
                            radius: 20
                            color: Qt.rgba(ZorvaneTheme.palette.warning.r, ZorvaneTheme.palette.warning.g, ZorvaneTheme.palette.warning.b, 0.14)
                            ZorvaneIcon { anchors.centerIn: parent; name: card.modelData.icon; color: ZorvaneTheme.palette.warning }
                        }
                        ColumnLayout {
                            spacing: 2
                            Layout.fillWidth: true
                            Label {
                                text: card.modelData.name
                                textFormat: Text.PlainText
                                font.bold: true
                                elide: Text.ElideRight
                                maximumLineCount: 1
                                color: ZorvaneTheme.palette.textPrimary
                                Layout.fillWidth: true
                            }
                            Label {
                                text: card.modelData.owner
                                textFormat: Text.PlainText
                                font.pixelSize: 12
                                elide: Text.ElideRight
                                maximumLineCount: 1
                                color: ZorvaneTheme.palette.textSecondary
                                Layout.fillWidth: true
                            }
                        }
                        ZorvaneMenuButton {
                            id: decideButton
                            objectName: "pending-decide-" + card.modelData.agencyId
                            iconName: "more_vert"
                            toolTipText: "Décider pour cette structure"
                            subject: card.modelData.name
                            enabled: card.modelData.agencyId.length > 0 && !card.modelData.deciding
                            menu: ZorvaneMenu {
                                subject: card.modelData.name
                                ZorvaneMenuItem {
                                    objectName: "pending-approve-" + card.modelData.agencyId
                                    text: "Approuver"
                                    onTriggered: root.decide(card.modelData.agencyId, true)
                                }
                                MenuSeparator {}
                                ZorvaneMenuItem {
                                    id: rejectItem
                                    objectName: "pending-reject-" + card.modelData.agencyId
                                    text: "Rejeter"
                                    onTriggered: root.decide(card.modelData.agencyId, false)
                                    contentItem: Label {
                                        text: rejectItem.text
                                        textFormat: Text.PlainText
                                        color: ZorvaneTheme.palette.danger
                                        leftPadding: rejectItem.leftPadding
                                        verticalAlignment: Text.AlignVCenter
                                    }
                                }
                            }
                        }
                    }
                    RootChip { label: "En attente de validation"; color: ZorvaneTheme.palette.warning }
                    ZorvaneButton {
                        objectName: "pending-file-" + card.modelData.agencyId
                        text: "Examiner le dossier"
                        subject: card.modelData.name
                        iconName: "visibility"
                        variant: ZorvaneButton.Text
                        onClicked: root.fileId = card.modelData.agencyId
                    }
                }
            }
        }
    }

    ZorvaneDialogSheet {
        objectName: "pending-file-sheet"
        shown: root.fileId.length > 0
        title: root.fileData.name !== undefined ? root.fileData.name : ""
        onDismissed: root.fileId = ""
        TextEdit {
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            text: root.fileData.owner !== undefined ? root.fileData.owner : ""
            readOnly: true
            selectByMouse: true
            textFormat: TextEdit.PlainText
            color: ZorvaneTheme.palette.textSecondary
            wrapMode: TextEdit.Wrap
            Layout.fillWidth: true
        }
        Rectangle { implicitHeight: 1; color: ZorvaneTheme.palette.border; Layout.fillWidth: true }
        Repeater {
            model: root.fileData.details !== undefined ? root.fileData.details : []
            ColumnLayout {
                required property var modelData
                spacing: 2
                Layout.fillWidth: true
                Label {
                    text: modelData.label
                    textFormat: Text.PlainText
                    font.bold: true
                    color: ZorvaneTheme.palette.textPrimary
                }
                TextEdit {
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    text: modelData.value
                    readOnly: true
                    selectByMouse: true
                    textFormat: TextEdit.PlainText
                    color: ZorvaneTheme.palette.textSecondary
                    Layout.fillWidth: true
                }
            }
        }
        RowLayout {
            spacing: 10
            Layout.fillWidth: true
            ZorvaneButton {
                objectName: "pending-sheet-approve"
                text: "Approuver"
                iconName: "check"
                onClicked: root.decide(root.fileId, true)
            }
            ZorvaneButton {
                objectName: "pending-sheet-reject"
                text: "Rejeter"
                variant: ZorvaneButton.Text
                danger: true
                onClicked: root.decide(root.fileId, false)
            }
            Item { Layout.fillWidth: true }
            ZorvaneButton {
                text: "Fermer"
                variant: ZorvaneButton.Text
                onClicked: root.fileId = ""
            }
        }
    }

    NetworkMessageDialog {
        shown: root.screenState.dialog.title !== undefined
        heading: root.screenState.dialog.title !== undefined ? root.screenState.dialog.title : ""
        message: root.screenState.dialog.message !== undefined ? root.screenState.dialog.message : ""
        iconName: root.screenState.dialog.icon !== undefined ? root.screenState.dialog.icon : "info"
        tone: root.screenState.dialog.tone !== undefined ? root.screenState.dialog.tone : "accent"
        onCloseRequested: root.screenState.closeDialog()
        // Its own return of the keys (to a card since gone, then to the
        // page's first control) comes first: a turn later.
        onClosed: if (root.decidedIndex >= 0) root.keysAfterDecisionLater()
    }
}
