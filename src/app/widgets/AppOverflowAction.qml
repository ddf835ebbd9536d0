import QtQml

// One secondary action of a screen's overflow button.
QtObject {
    property string label: ""
    property string icon: ""
    property bool visible: true
    signal triggered()
}
