import QtQuick
import Zorvane.Votes

// The voter mode of a vote's page.
VoteDetailScreen {
    objectName: "vote-cast-screen"
    mode: "voter"
}
