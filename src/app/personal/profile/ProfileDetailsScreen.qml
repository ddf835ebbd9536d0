import QtQuick
import Zorvane.Profile

// The menu of the profile's sections.
ProfileReadPage {
    id: root
    objectName: "profile-details-screen"
    page: "details"
    ProfilePanel {
        padding: 0
        Repeater {
            model: root.screenState.links
            ProfileLink {
                required property var modelData
                required property int index
                objectName: "profile-link-" + modelData.route
                iconName: modelData.icon
                title: modelData.title
                subtitle: modelData.subtitle
                last: index === root.screenState.links.length - 1
                onClicked: root.screenState.open(modelData.route)
            }
        }
    }
}
