import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Deposit

// "Mes demandes de dépôt": the earlier requests, blank as soon as the
// session they were read under is no longer the live one.
BottomSheet {
    id: root
    required property DepositScreenState screenState
    objectName: "deposit-requests-sheet"
    heading: screenState.requestsVisible ? "Mes demandes de dépôt" : ""
    maxHeightRatio: 0.7

    readonly property bool wanted: screenState.requestsOpen
    onWantedChanged: if (wanted) open(); else close()
    onClosed: screenState.closeRequests()

    Label {
        visible: root.screenState.requestsVisible && root.screenState.requestRows.length === 0
        text: "Aucune demande enregistrée."
        color: ZorvaneTheme.palette.textSecondary
        leftPadding: 20
        bottomPadding: 12
    }
    Repeater {
        model: root.screenState.requestRows
        delegate: ColumnLayout {
            required property var modelData
            width: parent ? parent.width : 0
            spacing: 2
            Label {
                textFormat: Text.PlainText
                text: modelData.title
                font.bold: true
                color: ZorvaneTheme.palette.textPrimary
                leftPadding: 20
                rightPadding: 20
                topPadding: 8
                Layout.fillWidth: true
            }
            Label {
                visible: text !== ""
                textFormat: Text.PlainText
                text: modelData.subtitle
                color: ZorvaneTheme.palette.textSecondary
                wrapMode: Text.Wrap
                leftPadding: 20
                rightPadding: 20
                bottomPadding: 8
                Layout.fillWidth: true
            }
        }
    }
}
