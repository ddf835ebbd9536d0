#pragma once

// The about page: the running version and build (copied on demand), a
// manual update check, the official web site, and the ways to the manual,
// the release notes and the privacy page.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

#include "foundation/shell/app_build_info.h"

class AppUpdateService;
class UrlLauncher;

class AboutAppScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool versionLoading READ versionLoading NOTIFY changed)
    Q_PROPERTY(bool versionFailed READ versionFailed NOTIFY changed)
    Q_PROPERTY(QString versionTitle READ versionTitle NOTIFY changed)
    Q_PROPERTY(QString versionSubtitle READ versionSubtitle NOTIFY changed)
    Q_PROPERTY(bool canCheck READ canCheck CONSTANT)
    Q_PROPERTY(bool checking READ checking NOTIFY changed)
    Q_PROPERTY(QString siteHost READ siteHost CONSTANT)
    // The offer of the manual check's dialog.
    Q_PROPERTY(QString offerTitle READ offerTitle NOTIFY changed)
    Q_PROPERTY(QString offerText READ offerText NOTIFY changed)

public:
    using BuildLoader = std::function<AppBuildInfo()>;

    explicit AboutAppScreenState(QObject *parent = nullptr);
    AboutAppScreenState(AppUpdateService *updates, BuildLoader buildInfo, UrlLauncher *launcher,
                        QObject *parent = nullptr);
    ~AboutAppScreenState() override;

    bool versionLoading() const { return loading_; }
    bool versionFailed() const { return !loading_ && !info_; }
    QString versionTitle() const;
    QString versionSubtitle() const;
    bool canCheck() const;
    bool checking() const { return checking_; }
    QString siteHost() const;
    QString offerTitle() const { return offerTitle_; }
    QString offerText() const { return offerText_; }

    // "Réessayer": the version file read again.
    Q_INVOKABLE void reloadVersion();
    // The copy button: "Zorvane <version>+<build>" on the clipboard; false
    // when there is no version to copy.
    Q_INVOKABLE bool copyVersion();
    QString versionClipboardText() const;
    // "Vérifier les mises à jour".
    Q_INVOKABLE void checkForUpdates();
    // The dialog's "Mettre à jour".
    Q_INVOKABLE void acceptOffer();
    // "Site officiel".
    Q_INVOKABLE void openSite();

    // For tests: the manual check, awaited.
    QCoro::Task<> runCheck();

Q_SIGNALS:
    void changed();
    // A transient message at the bottom of the page.
    void message(const QString &text);
    // A newer build: the dialog opens with offerTitle and offerText.
    void offerReady();

private:
    QPointer<AppUpdateService> updates_;
    BuildLoader buildInfo_;
    QPointer<UrlLauncher> launcher_;
    std::optional<AppBuildInfo> info_;
    bool loading_ = true;
    bool checking_ = false;
    QString offerTitle_;
    QString offerText_;
    struct Offer;
    std::shared_ptr<Offer> offer_;
};
