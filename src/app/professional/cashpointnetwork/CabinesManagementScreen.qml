import QtQuick
import Zorvane.CashPoints

// The user's cash points: the onboarding screen without a requested view.
CabineOnboardingScreen {
    objectName: "cabines-management-screen"
}
