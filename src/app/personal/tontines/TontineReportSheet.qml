import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Tontines

// The report as the service gave it: the CSV shown (selectable) and, when
// a PDF came with it, a copy of its Base64 text.
TontineSheetFrame {
    id: root
    objectName: "tontine-report-sheet"
    required property TontineDetailScreenState screenState
    heading: screenState.reportFileName

    body: Component {
        ColumnLayout {
            spacing: 10
            OperationStatusBanner {
                objectName: "tontine-report-banner"
                title: "Rapport genere"
                message: root.screenState.reportBanner
                tone: OperationFeedbackTone.Info
                Layout.fillWidth: true
            }
            ZorvaneButton {
                objectName: "tontine-report-copy-pdf"
                visible: root.screenState.reportHasPdf
                variant: ZorvaneButton.Outlined
                text: "Copier le PDF"
                iconName: "picture_as_pdf"
                Layout.fillWidth: true
                onClicked: root.screenState.copyReportPdf()
            }
            TextEdit {
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                objectName: "tontine-report-csv"
                text: root.screenState.reportText
                textFormat: TextEdit.PlainText
                readOnly: true
                selectByMouse: true
                font.family: "monospace"
                font.pixelSize: 12
                wrapMode: TextEdit.WrapAnywhere
                color: ZorvaneTheme.palette.textPrimary
                selectionColor: ZorvaneTheme.palette.primary
                Layout.fillWidth: true
            }
        }
    }
}
