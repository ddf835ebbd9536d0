#pragma once

// The home page of the admin space: the viewer's role chip, the tools that
// role and its capabilities open (pending work first, then the theme
// groups that hold one), six platform counters and the five most recent
// users. Everything shown comes from the admin holder's dashboard.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

class AdminPermissionsProvider;
class AdminProvider;
class AuthProvider;
class BackgroundPageRefresh;
class MoneyAccountsHolder;
enum class AppRole;

struct AdminTool {
    QString title;
    QString route;
    QString icon;
    QString description;
};

class AdminDashboardScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool blockingError READ blockingError NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(bool warningShown READ warningShown NOTIFY changed)
    Q_PROPERTY(QString roleChip READ roleChip NOTIFY changed)
    // [{title, route, icon, description}]
    Q_PROPERTY(QVariantList pendingTools READ pendingTools NOTIFY changed)
    // [{title, tools: [...]}]
    Q_PROPERTY(QVariantList groups READ groups NOTIFY changed)
    // [{label, value, icon}]
    Q_PROPERTY(QVariantList counters READ counters NOTIFY changed)
    Q_PROPERTY(int counterMinWidth READ counterMinWidth NOTIFY changed)
    Q_PROPERTY(bool recentShown READ recentShown NOTIFY changed)
    // [{contact, name, role}]
    Q_PROPERTY(QVariantList recentUsers READ recentUsers NOTIFY changed)
    Q_PROPERTY(bool canSeeUsers READ canSeeUsers NOTIFY changed)

public:
    explicit AdminDashboardScreenState(QObject *parent = nullptr);
    // `accounts` (may be absent): the active money account the navigation
    // guard reads for a professional agent.
    AdminDashboardScreenState(AdminProvider *admin, AuthProvider *auth, AdminPermissionsProvider *permissions,
                              MoneyAccountsHolder *accounts = nullptr, QObject *parent = nullptr);
    ~AdminDashboardScreenState() override;

    // The tools offered to `role`, in their fixed order: those its rights
    // hold (`can`, by capability) and whose route the navigation guard lets
    // the session open (`mayOpen`, by route), so that no tool offered leads
    // to a refusal.
    static QList<AdminTool> offeredTools(AppRole role, const std::function<bool(const QString &)> &can,
                                         const std::function<bool(const QString &)> &mayOpen);
    // The label of a recent user's `user_type`.
    static QString recentRoleLabel(const QString &userType);

    bool loading() const;
    bool blockingError() const;
    QString errorText() const;
    bool warningShown() const;
    QString roleChip() const;
    QVariantList pendingTools() const;
    QVariantList groups() const;
    QVariantList counters() const;
    int counterMinWidth() const;
    bool recentShown() const;
    QVariantList recentUsers() const;
    bool canSeeUsers() const;

    // The read of the first frame: the dashboard and the viewer's rights.
    Q_INVOKABLE void start();
    Q_INVOKABLE void reload();

Q_SIGNALS:
    void changed();

private:
    AppRole role() const;
    QList<AdminTool> tools() const;

    QPointer<AdminProvider> admin_;
    QPointer<AuthProvider> auth_;
    QPointer<AdminPermissionsProvider> permissions_;
    MoneyAccountsHolder *accounts_ = nullptr; // the session's holder, which outlives the page
    std::unique_ptr<BackgroundPageRefresh> pageRefresh_;
};
