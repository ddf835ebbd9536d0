#pragma once

// The update offer above every page: the automatic check when the
// application starts and each time it comes back to the foreground (the
// service spaces them by 6 hours and leaves out dismissed builds), and the
// banner's two actions. Failures of the check are never shown.

#include "foundation/support/app_update_service.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <optional>

class AppLifecycle;

class AppUpdateHostState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool offered READ offered NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(bool opening READ opening NOTIFY changed)

public:
    explicit AppUpdateHostState(QObject *parent = nullptr);
    AppUpdateHostState(AppUpdateService *service, AppLifecycle *lifecycle, QObject *parent = nullptr);
    ~AppUpdateHostState() override;

    bool offered() const { return release_.has_value(); }
    // "Zorvane " + version + " est disponible."
    QString message() const;
    bool opening() const { return opening_; }
    std::optional<AppRelease> release() const { return release_; }

    // "Plus tard": the banner goes and the build is dismissed.
    Q_INVOKABLE void later();
    // "Mettre à jour": the download address in the browser.
    Q_INVOKABLE void update();

    // For tests: one automatic check, awaited.
    QCoro::Task<> runCheck();

    // The run's host: made by the support module when the application
    // starts (so that the check runs without any of its QML loaded), null
    // before that and in tests that make their own.
    static AppUpdateHostState *running();
    static void setRunning(AppUpdateHostState *host);

Q_SIGNALS:
    void changed();
    // The browser could not be opened.
    void openFailed();

private:
    void lifecycleChanged();

    QPointer<AppUpdateService> service_;
    QPointer<AppLifecycle> lifecycle_;
    std::optional<AppRelease> release_;
    bool opening_ = false;
};

// The banner's way to the run's host.
class AppUpdateOffer : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(AppUpdateHostState *hostState READ hostState CONSTANT)

public:
    using QObject::QObject;
    AppUpdateHostState *hostState() const { return AppUpdateHostState::running(); }
};
