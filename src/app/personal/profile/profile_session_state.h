#pragma once

// The session guard every profile page shares: it notices a change of the
// signed-in user, of the signed-in state or of the root role (not the
// lock) and makes the page start over; it numbers the page's profile
// requests so that only the latest may apply its answer; and it runs the
// page's first load once the page has been drawn.

#include <QCoroTask>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

#include "foundation/auth/auth_provider.h"

class ApiProfileDataSource;

class ProfileSessionState : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS

public:
    explicit ProfileSessionState(AuthProvider *auth, QObject *parent = nullptr);
    ~ProfileSessionState() override;

    int beginProfileRequest() { return ++generation_; }
    int profileRequestGeneration() const { return generation_; }
    bool profileRequestIsCurrent(int generation) const;
    // Runs `load` after the current frame, only while `profileRequestIsCurrent`
    // still holds for the generation of now.
    void scheduleProfileLoad(std::function<void()> load);

protected:
    AuthProvider *authHolder() const { return auth_.data(); }
    // Reset the page's profile state and schedule a load.
    virtual void profileSessionChanged() = 0;
    // Called when the holder notifies; runs the session check. The first
    // call always counts as a change.
    void sessionDependencyChanged();
    // Reads the profile for the request `generation` into `map`; false when
    // the page is gone or a later request or session has come since.
    QCoro::Task<bool> readProfile(std::shared_ptr<ApiProfileDataSource> source, int generation, QJsonObject &map);

private:
    struct Key {
        std::optional<QString> userId;
        std::optional<bool> signedIn;
        std::optional<bool> root;
        bool operator==(const Key &) const = default;
    };
    Key keyOf(const AuthProvider *auth) const;

    QPointer<AuthProvider> auth_;
    const AuthProvider *lastSeen_ = nullptr;
    Key captured_;
    bool started_ = false;
    int generation_ = 0;
};
