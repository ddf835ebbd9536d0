import QtQuick
import QtQuick.Layouts

// The placeholder of one history row.
RowLayout {
    spacing: 12
    implicitHeight: 64
    ZorvaneSkeletonCircle { size: 40 }
    ColumnLayout {
        spacing: 6
        Layout.fillWidth: true
        ZorvaneSkeletonLine { Layout.preferredWidth: 150; Layout.preferredHeight: 12 }
        ZorvaneSkeletonLine { Layout.preferredWidth: 100; Layout.preferredHeight: 10 }
    }
    ColumnLayout {
        spacing: 6
        Layout.alignment: Qt.AlignRight
        ZorvaneSkeletonLine { Layout.preferredWidth: 70; Layout.preferredHeight: 12; Layout.alignment: Qt.AlignRight }
        ZorvaneSkeletonLine { Layout.preferredWidth: 48; Layout.preferredHeight: 10; Layout.alignment: Qt.AlignRight }
    }
}
