#pragma once

// The state of every profile page: the profile home ("home") and the read
// pages ("details", "identity", "photo", "contact", "origins", "activity",
// "account", "verification"). It loads the profile through its own source
// under the session guard, keeps a shown profile while later loads run,
// lays out what the page shows, and asks the page to open routes, reading
// the profile again when an opened page has closed.

#include "profile_session_state.h"

#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include <memory>
#include <optional>

class ApiProfileDataSource;
class BackgroundPageRefresh;
class HttpClient;
class ProfileSnapshot;
class QTimer;

class ProfilePageState : public ProfileSessionState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString page READ page WRITE setPage NOTIFY changed)
    // Written by the router: the page's route is the top-most one again.
    Q_PROPERTY(bool current READ current WRITE setCurrent NOTIFY currentChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool failed READ failed NOTIFY changed)
    Q_PROPERTY(bool hasProfile READ hasProfile NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString fallbackRoute READ fallbackRoute NOTIFY changed)
    Q_PROPERTY(bool isRoot READ isRoot NOTIFY changed)
    // Everything the page shows of the profile, by name (see profile()).
    Q_PROPERTY(QVariantMap profile READ profile NOTIFY changed)
    // Labelled values of the page: {label, value}.
    Q_PROPERTY(QVariantList fields READ fields NOTIFY changed)
    // Section rows: {icon, title, subtitle, route}.
    Q_PROPERTY(QVariantList links READ links NOTIFY changed)
    // The home's circle tiles: {icon, label, route}.
    Q_PROPERTY(QVariantList circles READ circles NOTIFY changed)
    Q_PROPERTY(QString tab READ tab WRITE setTab NOTIFY changed)
    Q_PROPERTY(QString noticeText READ noticeText NOTIFY noticeChanged)

public:
    explicit ProfilePageState(QObject *parent = nullptr);
    ProfilePageState(AuthProvider *auth, HttpClient &client, QObject *parent = nullptr);
    ~ProfilePageState() override;

    QString page() const { return page_; }
    void setPage(const QString &page);
    bool current() const { return current_; }
    void setCurrent(bool current);
    bool loading() const { return loading_; }
    bool failed() const { return failed_; }
    bool hasProfile() const { return snapshot_ != nullptr; }
    QString title() const;
    QString fallbackRoute() const;
    bool isRoot() const;
    QVariantMap profile() const;
    QVariantList fields() const;
    QVariantList links() const;
    QVariantList circles() const;
    QString tab() const { return tab_; }
    void setTab(const QString &tab);
    QString noticeText() const { return noticeText_; }

    Q_INVOKABLE void load();
    // Opens `route` above the page; the profile is read again when it closes
    // (the home only for its own list of routes).
    Q_INVOKABLE void open(const QString &route);
    // The edit action: the editor at once for root, else the section choice.
    Q_INVOKABLE void edit();
    // The section the person chose in the edit choices.
    Q_INVOKABLE void editSection(const QString &section);
    // Puts the account number on the clipboard unchanged and confirms it.
    Q_INVOKABLE void copyAccount(const QString &number);
    Q_INVOKABLE void lockNow();


    // Columns of the circles grid for the width it has: one below 260 or
    // when the text scale makes 14-pixel text larger than 19 pixels, three
    // from 540, else two.
    Q_INVOKABLE static int circleColumns(qreal width, qreal textScale);

    // The home reloads on return only from these routes.
    static bool homeReloadsAfter(const QString &route);

Q_SIGNALS:
    void changed();
    void currentChanged();
    void noticeChanged();
    void openRequested(const QString &route);
    void editChoicesRequested();

protected:
    void profileSessionChanged() override;

private:
    QCoro::Task<void> runLoad(bool silent);
    // Whether "Changer de niveau" is offered: signed in and unlocked, the
    // guard lets the role open the migration, and the active money account
    // (or the personal wallet) may migrate.
    bool canChangeTier(bool wallet) const;
    QCoro::Task<void> refreshPageInBackground();
    void showNotice(const QString &text);
    bool home() const { return page_ == u"home"; }

    HttpClient &client_;
    // Shared with the requests in flight, which keep it alive when the page
    // goes before its answer comes.
    std::shared_ptr<ApiProfileDataSource> source_;
    std::unique_ptr<ProfileSnapshot> snapshot_;
    std::unique_ptr<BackgroundPageRefresh> pageRefresh_;
    QTimer *noticeTimer_ = nullptr;
    QString page_ = QStringLiteral("home");
    QString tab_ = QStringLiteral("about");
    QString noticeText_;
    // The route opened and the generation it was opened in, until it closes.
    std::optional<QString> openedRoute_;
    int openedGeneration_ = 0;
    bool current_ = false;
    bool loading_ = true;
    bool failed_ = false;
    bool inFlight_ = false;
};
