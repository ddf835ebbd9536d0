import QtQuick
import QtQuick.Controls
import Zorvane.Appearance

// Root's presentation pages: the fonts of the three spaces first; the
// appearance editor, its schedule and the font licences open above it.
StackView {
    id: root
    objectName: "root-appearance-screen"
    // Written by the router.
    property bool current: true
    property string location

    initialItem: RootAppearanceFontsPage {
        current: root.current
        onEditorRequested: root.push(editorPage)
        onLicencesRequested: root.push(licencesPage)
    }

    Component {
        id: editorPage
        RootAppearanceEditorScreen {
            current: root.current
            handlesBack: true
            onBackRequested: root.pop()
            onScheduleRequested: root.push(schedulePage)
        }
    }
    Component {
        id: schedulePage
        RootAppearanceScheduleScreen {
            current: root.current
            handlesBack: true
            onBackRequested: root.pop()
        }
    }
    Component {
        id: licencesPage
        FontLicencesPage {
            current: root.current
            handlesBack: true
            onBackRequested: root.pop()
        }
    }
}
