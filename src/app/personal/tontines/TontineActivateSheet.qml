import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Tontines

// "Activer la tontine": the first day and the number of cycles; the
// service judges the values.
TontineSheetFrame {
    id: root
    objectName: "tontine-activate-sheet"
    heading: "Activer la tontine"
    property var tontine: ({})
    signal submitted(var result)

    body: Component {
        ColumnLayout {
            spacing: 12
            TontineDateEntry {
                id: startField
                objectName: "tontine-activate-start"
                label: "Date de debut"
                iconName: "event"
                sheetState: root.sheetState
                Layout.fillWidth: true
                onDayPicked: text => startField.isoDate = text
            }
            ZorvaneTextField {
                id: countField
                objectName: "tontine-activate-cycles"
                label: "Nombre de cycles"
                iconName: "repeat"
                inputMethodHints: Qt.ImhDigitsOnly
                text: root.sheetState.textOf(root.tontine, "cycle_count")
                Layout.fillWidth: true
            }
            ZorvaneButton {
                objectName: "tontine-activate-submit"
                text: "Activer"
                iconName: "play_arrow"
                Layout.fillWidth: true
                onClicked: {
                    const result = root.sheetState.activationResult(startField.isoDate, countField.text)
                    root.close()
                    root.submitted(result)
                }
            }
        }
    }
}
