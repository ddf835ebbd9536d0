#pragma once

// Everything the navigation shell derives from the session, the location
// and the window: the destinations of the role and space, the selected one,
// whether the chrome hides, the root sidebar or the bottom bar, and the
// profile-completion strip. Routing is not done here: choosing a destination
// emits the route to go to.

#include "navigation_role_items.h"

#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>

struct NavigationShellInputs {
    QString currentPath;
    // The pages back leads through from the current one, nearest first: a
    // page no entry of the bar claims stays under the entry of the page it
    // was opened from.
    QStringList backPaths;
    bool signedIn = false;
    bool locked = false;
    QString userType;
    bool professionalAgent = false;
    QString agentWorkspace;
    bool hasPersonalWallet = true;
    QString capabilitiesRole;
    QVariantMap capabilities;
    qreal windowWidth = 400;
    qreal textScale = 1.0;
    qreal keyboardInset = 0;
    bool hasCompletion = false;
    int completionDone = 0;
    int completionTotal = 0;
    int completionPercent = 0; // the completion's own percent
    bool completionWantsProgress = false;
    QString nextStepLabel;
    QString nextStepRoute;
    QString reviewStage; // "rootApproval", "identityReview", "verified", "needsCorrection" or empty
    int reviewLevel = 0;
    QString reviewTitle; // the stage title the review gives
};

struct NavigationShellLayout {
    QList<NavDestination> destinations;
    int selectedIndex = 0;
    bool rootSpace = false;
    bool chromeHidden = false;
    bool sidebarVisible = false;
    bool bottomBarVisible = false;
    int maxVisible = 5;
    bool stripVisible = false;
    QString stripLabel;
    QString stripRoute;
    bool stripPushes = false; // opens on top of the current page, else goes there
    bool progressVisible = false;
    qreal progressValue = 0;
    bool bodyExtendsUnderBar = false;
};

namespace NavigationShell {

NavigationShellLayout compute(const NavigationShellInputs &in);
QList<NavDestination> destinationsFor(const QString &role, bool rootSpace, const QString &path);
QList<NavDestination> filterDestinations(const QList<NavDestination> &list, const QString &role,
                                         const QString &capabilitiesRole, const QVariantMap &capabilities);
QList<NavDestination> professionalDestinations(const QString &role, const QString &workspace,
                                               const QString &capabilitiesRole, const QVariantMap &capabilities);
QString adminCapabilityForRoute(const QString &route);
// The destination shown selected on `path`: its own, else the one of the
// first of `backPaths` that a destination claims, else the first.
int currentIndex(const QList<NavDestination> &list, const QString &path, const QStringList &backPaths = {});
bool hidesNavigationChrome(const QString &path);
bool isRootAudience(const QString &path);
// Whether a destination's route opens a screen: the application sets it
// (the route table knows which screens exist); a destination that opens
// nothing is left out of the bar and the sidebar. None set: every one opens.
using RouteOpens = std::function<bool(const QString &route)>;
void setRouteOpens(RouteOpens opens);

} // namespace NavigationShell

class MainNavigationShellState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString currentPath READ currentPath WRITE setCurrentPath NOTIFY inputsChanged)
    Q_PROPERTY(QStringList backPaths READ backPaths WRITE setBackPaths NOTIFY inputsChanged)
    Q_PROPERTY(bool signedIn READ signedIn WRITE setSignedIn NOTIFY inputsChanged)
    Q_PROPERTY(bool locked READ locked WRITE setLocked NOTIFY inputsChanged)
    Q_PROPERTY(QString userType READ userType WRITE setUserType NOTIFY inputsChanged)
    Q_PROPERTY(bool professionalAgent READ professionalAgent WRITE setProfessionalAgent NOTIFY inputsChanged)
    Q_PROPERTY(QString agentWorkspace READ agentWorkspace WRITE setAgentWorkspace NOTIFY inputsChanged)
    Q_PROPERTY(bool hasPersonalWallet READ hasPersonalWallet WRITE setHasPersonalWallet NOTIFY inputsChanged)
    Q_PROPERTY(QString capabilitiesRole READ capabilitiesRole WRITE setCapabilitiesRole NOTIFY inputsChanged)
    Q_PROPERTY(QVariantMap capabilities READ capabilities WRITE setCapabilities NOTIFY inputsChanged)
    Q_PROPERTY(qreal windowWidth READ windowWidth WRITE setWindowWidth NOTIFY inputsChanged)
    Q_PROPERTY(qreal textScale READ textScale WRITE setTextScale NOTIFY inputsChanged)
    Q_PROPERTY(qreal keyboardInset READ keyboardInset WRITE setKeyboardInset NOTIFY inputsChanged)
    // The identity completion, when the profile has one: {done, total,
    // percent, showProgress, nextLabel, nextRoute}; empty for none.
    Q_PROPERTY(QVariantMap completion READ completion WRITE setCompletion NOTIFY inputsChanged)
    // The identity review in progress: {stage, level, title}; empty for none.
    Q_PROPERTY(QVariantMap review READ review WRITE setReview NOTIFY inputsChanged)

    Q_PROPERTY(QVariantList destinations READ destinations NOTIFY layoutChanged)
    Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY layoutChanged)
    Q_PROPERTY(bool rootSpace READ rootSpace NOTIFY layoutChanged)
    Q_PROPERTY(bool chromeHidden READ chromeHidden NOTIFY layoutChanged)
    Q_PROPERTY(bool sidebarVisible READ sidebarVisible NOTIFY layoutChanged)
    Q_PROPERTY(bool bottomBarVisible READ bottomBarVisible NOTIFY layoutChanged)
    Q_PROPERTY(int maxVisible READ maxVisible NOTIFY layoutChanged)
    Q_PROPERTY(bool stripVisible READ stripVisible NOTIFY layoutChanged)
    Q_PROPERTY(QString stripLabel READ stripLabel NOTIFY layoutChanged)
    Q_PROPERTY(bool progressVisible READ progressVisible NOTIFY layoutChanged)
    Q_PROPERTY(qreal progressValue READ progressValue NOTIFY layoutChanged)
    Q_PROPERTY(bool bodyExtendsUnderBar READ bodyExtendsUnderBar NOTIFY layoutChanged)

public:
    explicit MainNavigationShellState(QObject *parent = nullptr);

    QString currentPath() const { return in_.currentPath; }
    void setCurrentPath(const QString &path);
    QStringList backPaths() const { return in_.backPaths; }
    void setBackPaths(const QStringList &paths);
    bool signedIn() const { return in_.signedIn; }
    void setSignedIn(bool v);
    bool locked() const { return in_.locked; }
    void setLocked(bool v);
    QString userType() const { return in_.userType; }
    void setUserType(const QString &v);
    bool professionalAgent() const { return in_.professionalAgent; }
    void setProfessionalAgent(bool v);
    QString agentWorkspace() const { return in_.agentWorkspace; }
    void setAgentWorkspace(const QString &v);
    bool hasPersonalWallet() const { return in_.hasPersonalWallet; }
    void setHasPersonalWallet(bool v);
    QString capabilitiesRole() const { return in_.capabilitiesRole; }
    void setCapabilitiesRole(const QString &v);
    QVariantMap capabilities() const { return in_.capabilities; }
    void setCapabilities(const QVariantMap &v);
    qreal windowWidth() const { return in_.windowWidth; }
    void setWindowWidth(qreal v);
    qreal textScale() const { return in_.textScale; }
    void setTextScale(qreal v);
    qreal keyboardInset() const { return in_.keyboardInset; }
    void setKeyboardInset(qreal v);
    QVariantMap completion() const { return completion_; }
    void setCompletion(const QVariantMap &v);
    QVariantMap review() const { return review_; }
    void setReview(const QVariantMap &v);

    const NavigationShellLayout &layout() const { return layout_; }
    QVariantList destinations() const;
    int selectedIndex() const { return layout_.selectedIndex; }
    bool rootSpace() const { return layout_.rootSpace; }
    bool chromeHidden() const { return layout_.chromeHidden; }
    bool sidebarVisible() const { return layout_.sidebarVisible; }
    bool bottomBarVisible() const { return layout_.bottomBarVisible; }
    int maxVisible() const { return layout_.maxVisible; }
    bool stripVisible() const { return layout_.stripVisible; }
    QString stripLabel() const { return layout_.stripLabel; }
    bool progressVisible() const { return layout_.progressVisible; }
    qreal progressValue() const { return layout_.progressValue; }
    bool bodyExtendsUnderBar() const { return layout_.bodyExtendsUnderBar; }

    // A destination was chosen in the bar, its sheet or the sidebar.
    Q_INVOKABLE void choose(int index);
    // The completion strip was pressed.
    Q_INVOKABLE void pressStrip();

Q_SIGNALS:
    void inputsChanged();
    void layoutChanged();
    // Go to the route, replacing the current location.
    void goRequested(const QString &route);
    // Open the route on top of the current page.
    void pushRequested(const QString &route);
    // Load the admin capabilities of this role: asked while the holder does
    // not hold them for that role (the holder skips a load that runs).
    void adminPermissionsLoadRequested(const QString &role);

private:
    void update();

    NavigationShellInputs in_;
    QVariantMap completion_;
    QVariantMap review_;
    NavigationShellLayout layout_;
    bool loadRequestQueued_ = false;
};
