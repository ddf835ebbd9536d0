#pragma once

// The state behind the header's bell and the inbox sheet it opens: the
// badge, the tiles, "Tout lire", deleting, pull to refresh, and a tapped
// notification marked read and routed, for the user the sheet was opened for.

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

class AuthProvider;
class NotificationProvider;

class NotificationInboxState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString badgeText READ badgeText NOTIFY changed)
    Q_PROPERTY(bool canReadAll READ canReadAll NOTIFY changed)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
    Q_PROPERTY(QString error READ errorText NOTIFY changed)
    Q_PROPERTY(QVariantList tiles READ tiles NOTIFY changed)
    Q_PROPERTY(bool opening READ opening NOTIFY changed)

public:
    explicit NotificationInboxState(QObject *parent = nullptr);
    ~NotificationInboxState() override;

    // For tests: the holders to use instead of the application's.
    void bind(NotificationProvider *provider, AuthProvider *auth);

    QString badgeText() const;
    bool canReadAll() const;
    bool isLoading() const;
    QString errorText() const;
    QVariantList tiles() const;
    bool opening() const { return opening_; }

    // The bell: a visible refresh, then the sheet for the same user.
    Q_INVOKABLE void openInbox();
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void markAllRead();
    Q_INVOKABLE void deleteNotification(const QString &id);
    // A tile: marked read, the sheet closed, then its screen if any.
    Q_INVOKABLE void tap(int index);
    // The sheet went away (closed, dismissed or destroyed).
    Q_INVOKABLE void sheetDismissed();
    bool sheetOpen() const { return sheetOpen_; }

    QCoro::Task<void> openInboxNow();
    QCoro::Task<void> tapNow(int index);

Q_SIGNALS:
    void changed();
    void sheetRequested();
    void sheetClosed();
    // Where a tap leads (the route, and whether it replaces the location).
    void navigationRequested(const QString &route, bool replace);

private:
    NotificationProvider *provider() const;
    AuthProvider *auth() const;
    std::optional<QString> activeRootId(AuthProvider *auth) const;

    QPointer<NotificationProvider> provider_;
    QPointer<AuthProvider> auth_;
    bool bound_ = false;
    bool opening_ = false;
    bool sheetOpen_ = false;
    // The signed-in user when the sheet was opened.
    std::optional<QString> sheetUserId_;
    QMetaObject::Connection relay_;
};
