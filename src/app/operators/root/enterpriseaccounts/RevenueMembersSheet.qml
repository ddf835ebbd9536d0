import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Revenue

// The mandates of one company account: who holds which access, the
// proposal of a new mandate and of the withdrawal of one.
BottomSheet {
    id: root
    objectName: "revenue-members-sheet"
    required property EnterpriseRevenueScreenState screenState

    heading: screenState.sheetTitle
    maxHeightRatio: 0.8
    PopupFollower { popup: root; shown: root.screenState.sheetOpen }
    onClosed: if (root.screenState.sheetOpen) root.screenState.closeSheet()

    Label {
        x: 16
        width: parent.width - 32
        text: "Root propose les affectations et leurs modifications. Un autre root actif doit les examiner puis confirmer avec son PIN. Les accès actuels restent inchangés jusque-là."
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        color: ZorvaneTheme.palette.textSecondary
    }
    Label {
        x: 16
        width: parent.width - 32
        visible: root.screenState.sheetRows.length === 0
        text: "Aucun mandat nominatif."
        textFormat: Text.PlainText
        color: ZorvaneTheme.palette.textPrimary
        topPadding: 8
    }
    Repeater {
        model: root.screenState.sheetRows
        delegate: RowLayout {
            required property var modelData
            x: 16
            width: parent.width - 32
            spacing: 8
            ColumnLayout {
                spacing: 0
                Layout.fillWidth: true
                Label {
                    text: modelData.title
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.bold: true
                    color: ZorvaneTheme.palette.textPrimary
                    Layout.fillWidth: true
                }
                Label {
                    text: modelData.subtitle
                    textFormat: Text.PlainText
                    wrapMode: Text.WordWrap
                    color: ZorvaneTheme.palette.textSecondary
                    Layout.fillWidth: true
                }
            }
            ZorvaneIconButton {
                objectName: "revenue-member-revoke-" + modelData.index
                visible: modelData.removable
                iconName: "person_remove"
                toolTipText: "Proposer le retrait de ce mandat"
                enabled: !root.screenState.busy
                onClicked: root.screenState.sheetRevoke(modelData.index)
            }
        }
    }
    ZorvaneButton {
        objectName: "revenue-members-propose"
        x: 16
        text: "Proposer une affectation"
        iconName: "person_add"
        variant: ZorvaneButton.Tonal
        enabled: !root.screenState.busy
        onClicked: root.screenState.sheetPropose()
    }
}
