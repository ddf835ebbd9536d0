import QtQuick
import Zorvane.Structures

// The user's agencies: the onboarding page without a requested view.
AgencyOnboardingScreen {
    objectName: "agences-management-screen"
}
