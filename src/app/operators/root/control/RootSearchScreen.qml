import QtQuick
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Widgets
import Zorvane.Appearance
import Zorvane.Root
import Zorvane.RootControl

// "Root Recherche": one search over people, accounts and records of the
// whole platform; at least two characters, at most ten matches.
RootScaffold {
    id: root
    objectName: "root-search-screen"
    title: "Root Recherche"
    eyebrow: "ROOT"
    readonly property RootSearchScreenState screenState: RootSearchScreenState {}

    ColumnLayout {
        width: parent.width
        spacing: 14

        RootPanel {
            padding: 16
            implicitHeight: field.implicitHeight + 32
            Layout.fillWidth: true
            ZorvaneSearchField {
                id: field
                objectName: "root-search-field"
                width: parent.width
                placeholderText: "Nom, telephone, compte Zorvane, ID ou reference"
                text: root.screenState.text
                searching: root.screenState.searching
                onEdited: value => root.screenState.text = value
                onSearchRequested: root.screenState.search()
                onClearRequested: root.screenState.clear()
            }
        }
        RootLoadingBox {
            visible: root.screenState.searching
            Layout.fillWidth: true
        }
        RootMessagePanel {
            visible: !root.screenState.searching && root.screenState.results.length === 0
            text: "Saisir au moins deux caracteres pour lancer une recherche."
            Layout.fillWidth: true
        }
        RootRecordsSection {
            objectName: "root-search-results"
            visible: !root.screenState.searching && root.screenState.results.length > 0
            title: "Resultats"
            items: root.screenState.results
            Layout.fillWidth: true
        }
    }
}
