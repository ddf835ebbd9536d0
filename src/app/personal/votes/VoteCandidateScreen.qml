import QtQuick
import Zorvane.Votes

// The candidature mode of a vote's page.
VoteDetailScreen {
    objectName: "vote-candidate-screen"
    mode: "candidature"
}
