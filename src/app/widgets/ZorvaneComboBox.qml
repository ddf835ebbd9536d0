import QtQuick
import QtQuick.Controls
import Zorvane.Theme
import Zorvane.Widgets

// The one drop-down of every page: its label above a filled rounded box,
// the error line under it, and a list drawn in the theme. The control is the
// ComboBox itself, so `indexOfValue`, `find` and the rest are at hand.
// `placeholderText` shows while nothing is chosen; an entry of a list of
// maps with "ready": false is shown but cannot be chosen.
ComboBox {
    id: root

    property string label: ""
    property string errorText: ""
    property string placeholderText: ""
    property ZorvaneThemeView theme: ZorvaneTheme
    readonly property bool hasError: errorText.length > 0

    readonly property real labelSpace: labelText.visible ? labelText.implicitHeight + 6 : 0
    readonly property real lineSpace: errorLine.visible ? errorLine.implicitHeight + 4 : 0
    readonly property color toneColor: hasError ? theme.palette.danger
                                                : theme.dark ? theme.palette.primary300 : theme.palette.primary

    font: theme.text.body.font
    hoverEnabled: true
    topInset: labelSpace
    bottomInset: lineSpace
    leftInset: 0
    rightInset: 0
    topPadding: labelSpace
    bottomPadding: lineSpace
    leftPadding: 14
    rightPadding: 14 + indicatorIcon.width
    implicitWidth: 200
    implicitHeight: labelSpace + lineSpace + 48

    // A drop-down is named by what it sets (its label, or `about` where a
    // page shows it without one) and publishes what is chosen as its value:
    // a reader hears "Devise préférée, USD", never the choice alone.
    property string about: ""
    readonly property string accessibleValue: currentIndex >= 0 || placeholderText.length > 0 ? displayText : "Aucun choix"
    Accessible.name: label.length > 0 ? label : about.length > 0 ? about : displayText
    Accessible.description: errorText.length > 0
        ? (accessibleValue.length > 0 ? accessibleValue + " ; " + errorText : errorText)
        : accessibleValue

    background: Rectangle {
        implicitHeight: 48
        radius: 12
        color: root.theme.palette.surface
        border.width: root.visualFocus || root.popup.visible || root.hasError ? 2 : 1
        border.color: root.hasError || root.visualFocus || root.popup.visible ? root.toneColor : root.theme.palette.border
        opacity: root.enabled ? 1 : 0.55
    }

    displayText: currentIndex < 0 && placeholderText.length > 0 ? placeholderText : currentText

    contentItem: Text {
        text: root.displayText
        textFormat: Text.PlainText
        font: root.font
        color: root.enabled && root.currentIndex >= 0 ? root.theme.palette.textPrimary : root.theme.palette.textSecondary
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }

    indicator: ZorvaneIcon {
        id: indicatorIcon
        name: "unfold_more"
        size: 20
        width: 28
        horizontalAlignment: Text.AlignHCenter
        color: root.theme.palette.textSecondary
        x: root.width - width - 10
        y: root.topInset + (root.height - root.topInset - root.bottomInset - height) / 2
    }

    delegate: ZorvaneItemDelegate {
        id: row
        width: ListView.view ? ListView.view.width : implicitWidth
        highlighted: root.highlightedIndex === index
        enabled: !(Array.isArray(root.model) && modelData !== null && typeof modelData === "object"
                   && modelData.ready === false)
        hoverEnabled: root.hoverEnabled
        text: {
            if (!root.textRole)
                return modelData
            return Array.isArray(root.model) ? modelData[root.textRole] : model[root.textRole]
        }
        font: root.font
        contentItem: Text {
            text: row.text
            textFormat: Text.PlainText
            font: row.font
            color: !row.enabled ? root.theme.palette.textSecondary
                   : root.currentIndex === index ? root.toneColor : root.theme.palette.textPrimary
            elide: Text.ElideRight
            verticalAlignment: Text.AlignVCenter
        }
        background: Rectangle {
            color: row.highlighted || row.down ? Qt.rgba(root.toneColor.r, root.toneColor.g, root.toneColor.b, 0.14)
                                               : "transparent"
            radius: 8
        }
    }

    popup: Popup {
        y: root.height - root.bottomInset + 4
        width: root.width
        implicitHeight: Math.min(contentItem.implicitHeight + topPadding + bottomPadding, 360)
        padding: 4
        contentItem: ListView {
            clip: true
            implicitHeight: contentHeight
            model: root.delegateModel
            currentIndex: root.highlightedIndex
            ScrollIndicator.vertical: ScrollIndicator {}
        }
        background: Rectangle {
            radius: 12
            color: root.theme.palette.card
            border.width: 1
            border.color: root.theme.palette.border
        }
    }

    Label {
        id: labelText
        visible: root.label.length > 0
        text: root.label
        textFormat: Text.PlainText
        font: root.theme.text.caption.font
        color: root.hasError ? root.theme.palette.danger : root.theme.palette.textSecondary
        elide: Text.ElideRight
        x: 4
        width: root.width - 8
    }

    Label {
        id: errorLine
        objectName: "zorvane-combo-error"
        visible: root.hasError
        text: root.errorText
        textFormat: Text.PlainText
        font: root.theme.text.caption.font
        color: root.theme.palette.danger
        wrapMode: Text.Wrap
        x: 4
        y: root.height - root.bottomInset + 4
        width: root.width - 8
    }
}
