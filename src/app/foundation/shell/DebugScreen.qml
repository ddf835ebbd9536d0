import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Shell

// The diagnostics page: one button runs the checks, the log grows below it.
FeedbackScaffold {
    id: root
    objectName: "debug-screen"
    title: "Diagnostic"

    readonly property DebugScreenState screenState: DebugScreenState {}

    header: ToolBar {
        objectName: "debug-screen-header"
        background: Rectangle { color: ZorvaneTheme.palette.appBackground }
        RowLayout {
            anchors.fill: parent
            spacing: 4
            HeaderBackButton { visible: WidgetNavigator.canPop }
            Label {
                textFormat: Text.PlainText
                text: root.title
                elide: Text.ElideRight
                maximumLineCount: 1
                font.pixelSize: 18
                font.bold: true
                color: ZorvaneTheme.palette.textPrimary
                Layout.fillWidth: true
                Layout.leftMargin: WidgetNavigator.canPop ? 0 : 12
            }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 16

        // While running, a small progress ring stands in for the label.
        OperationPrimaryButton {
            objectName: "debug-run-button"
            label: "Lancer le diagnostic"
            busyLabel: ""
            busy: root.screenState.running
            Accessible.name: label
            Layout.fillWidth: true
            onClicked: root.screenState.runDiagnostics()
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.fillHeight: true
            radius: 8
            color: ZorvaneTheme.palette.surface
            border.color: ZorvaneTheme.palette.border

            ScrollView {
                anchors.fill: parent
                anchors.margins: 1
                clip: true

                TextArea {
                    objectName: "debug-log"
                    readOnly: true
                    selectByMouse: true
                    wrapMode: TextEdit.Wrap
                    textFormat: TextEdit.PlainText
                    text: root.screenState.log.length > 0 ? root.screenState.log : "Appuyez sur le bouton pour lancer le diagnostic..."
                    color: ZorvaneTheme.palette.textPrimary
                    font.family: root.screenState.logFontFamily
                    font.pixelSize: 12
                    background: null
                }
            }
        }
    }
}
