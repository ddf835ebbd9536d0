import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Appearance
import Zorvane.Root

// A titled list of journal or risk rows, by importance, the first ones
// then "Afficher la suite"; its error with "Réessayer".
RootPanel {
    id: panel
    property string title: ""
    property string errorTitle: ""
    property bool loading: false
    property string error: ""
    property var rows: []
    property bool more: false
    signal showMore()
    signal retry()
    signal opened(var row)
    implicitHeight: column.implicitHeight + 2 * padding

    ColumnLayout {
        id: column
        width: parent.width
        spacing: 8
        Label {
            text: panel.error.length > 0 ? panel.errorTitle : panel.title
            textFormat: Text.PlainText
            font.bold: true
            color: panel.error.length > 0 ? ZorvaneTheme.palette.danger : ZorvaneTheme.palette.textPrimary
            Layout.fillWidth: true
        }
        BusyIndicator {
            visible: panel.loading
            running: visible
            Layout.alignment: Qt.AlignHCenter
        }
        Label {
            visible: panel.error.length > 0
            text: panel.error
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            color: ZorvaneTheme.palette.textSecondary
            Layout.fillWidth: true
        }
        ZorvaneButton {
            visible: panel.error.length > 0
            text: "Réessayer"
            iconName: "refresh"
            variant: ZorvaneButton.Outlined
            onClicked: panel.retry()
        }
        Label {
            visible: !panel.loading && panel.error.length === 0 && panel.rows.length === 0
            text: "Aucun événement"
            textFormat: Text.PlainText
            color: ZorvaneTheme.palette.textSecondary
            Layout.fillWidth: true
        }
        Repeater {
            model: panel.loading ? [] : panel.rows
            delegate: RootReviewRow {
                required property var modelData
                // The journal's rows name the service's records as it gave them.
                property bool technicalValue: true
                title: modelData.title
                dateText: modelData.date
                level: modelData.level
                onOpened: panel.opened(modelData)
                Layout.fillWidth: true
            }
        }
        ZorvaneButton {
            objectName: panel.objectName + "-more"
            visible: !panel.loading && panel.more
            text: "Afficher la suite"
            variant: ZorvaneButton.Text
            onClicked: panel.showMore()
        }
    }
}
