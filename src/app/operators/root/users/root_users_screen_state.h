#pragma once

// The root directory of every user account: a search (350 ms after the last
// key, at once on enter or clear; blank searches are not sent), a role and
// a status filter ("all" is not sent), pages of 50 users with their total,
// and a silent background re-read of the rows shown. The list is bound to
// the root session epoch: a new root session empties it and drops the
// answers in flight.

#include "client/json/ordered_json.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>

#include "operators/admin/admin_page_controller.h"
class AuthProvider;
class BackgroundPageRefresh;
class RootProvider;

class RootUsersScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AdminPageController *list READ list CONSTANT)
    Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY changed)
    Q_PROPERTY(QString roleFilter READ roleFilter WRITE setRoleFilter NOTIFY changed)
    Q_PROPERTY(QString statusFilter READ statusFilter WRITE setStatusFilter NOTIFY changed)
    // [{key, label}] in the filters' order.
    Q_PROPERTY(QVariantList roleFilters READ roleFilters CONSTANT)
    Q_PROPERTY(QVariantList statusFilters READ statusFilters CONSTANT)
    // The user records shown, in the answers' order.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    Q_PROPERTY(bool spinnerShown READ spinnerShown NOTIFY changed)
    Q_PROPERTY(bool progressShown READ progressShown NOTIFY changed)
    Q_PROPERTY(bool emptyShown READ emptyShown NOTIFY changed)
    Q_PROPERTY(bool searchBusy READ searchBusy NOTIFY changed)

public:
    static constexpr int searchDelayMs = 350;

    explicit RootUsersScreenState(QObject *parent = nullptr);
    RootUsersScreenState(RootProvider *root, AuthProvider *auth, QObject *parent = nullptr);
    ~RootUsersScreenState() override;

    AdminPageController *list() const { return list_; }
    QString search() const { return search_; }
    void setSearch(const QString &text);
    QString roleFilter() const { return roleFilter_; }
    void setRoleFilter(const QString &key);
    QString statusFilter() const { return statusFilter_; }
    void setStatusFilter(const QString &key);
    QVariantList roleFilters() const;
    QVariantList statusFilters() const;
    QVariantList rows() const;
    bool spinnerShown() const;
    bool progressShown() const;
    bool emptyShown() const;
    bool searchBusy() const;
    bool searchPending() const { return searchTimer_.isActive(); }

    QCoro::Task<void> loadUsers();
    Q_INVOKABLE void load();
    Q_INVOKABLE void submitSearch();
    Q_INVOKABLE void clearSearch();

Q_SIGNALS:
    void changed();

private:
    QPointer<RootProvider> root_;
    QPointer<AuthProvider> auth_;
    AdminPageController *list_ = nullptr;
    std::unique_ptr<BackgroundPageRefresh> pageRefresh_;
    QString search_;
    QString roleFilter_ = QStringLiteral("all");
    QString statusFilter_ = QStringLiteral("all");
    QTimer searchTimer_;
};
