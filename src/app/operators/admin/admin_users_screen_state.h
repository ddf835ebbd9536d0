#pragma once

// The administrators' list of user accounts: a search (350 ms after the
// last key, at once on enter or clear), a role filter, pages of 50 users,
// the role change (sheet, confirmation "Client → Admin", then the change),
// a user's information sheet and the way to the account-protection cases.
// The admin generation and the viewer are captured before every sheet,
// dialog and request; a change of either drops what comes back.

#include "admin_list_screen.h"
#include "client/json/ordered_json.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QTimer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

class AdminProvider;
class AuthProvider;

class AdminUsersScreenState : public AdminListScreen
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AdminPrompt *roleSheet READ roleSheet CONSTANT)
    Q_PROPERTY(AdminSessionGuard *infoGuard READ infoGuard CONSTANT)
    Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY changed)
    Q_PROPERTY(QString roleFilter READ roleFilter WRITE setRoleFilter NOTIFY changed)
    Q_PROPERTY(QVariantList roleFilters READ roleFilters CONSTANT)
    // [{userId, numberLine, main, second, roleLabel, tone, icon, busy}]
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    Q_PROPERTY(bool pendingShown READ pendingShown NOTIFY changed)
    Q_PROPERTY(bool searchBusy READ searchBusy NOTIFY changed)
    // The role sheet: its subject and [{word, label, tone, icon, current}].
    Q_PROPERTY(QString sheetSubject READ sheetSubject NOTIFY changed)
    Q_PROPERTY(QVariantList sheetRows READ sheetRows NOTIFY changed)
    // The information sheet: [{label, value}] and the technical id.
    Q_PROPERTY(bool infoOpen READ infoOpen NOTIFY changed)
    Q_PROPERTY(QVariantList infoRows READ infoRows NOTIFY changed)
    Q_PROPERTY(QString infoUuid READ infoUuid NOTIFY changed)

public:
    static constexpr int searchDelayMs = 350;

    explicit AdminUsersScreenState(QObject *parent = nullptr);
    AdminUsersScreenState(AdminProvider *admin, AuthProvider *auth, QObject *parent = nullptr);
    ~AdminUsersScreenState() override;

    // A public user number: a positive integer, or a text of digits that
    // reads as one; none otherwise.
    static std::optional<qint64> publicUserNumber(const OrderedJson &value);

    AdminPrompt *roleSheet() const { return roleSheet_; }
    AdminSessionGuard *infoGuard() const { return infoGuard_; }
    QString search() const { return search_; }
    void setSearch(const QString &text);
    QString roleFilter() const { return roleFilter_; }
    void setRoleFilter(const QString &word);
    QVariantList roleFilters() const;
    QVariantList rows() const;
    bool pendingShown() const;
    bool searchBusy() const;
    QString sheetSubject() const { return sheetSubject_; }
    QVariantList sheetRows() const;
    bool infoOpen() const { return info_ != nullptr; }
    QVariantList infoRows() const;
    QString infoUuid() const;
    bool searchPending() const { return searchTimer_.isActive(); }

    QCoro::Task<void> loadUsers();
    Q_INVOKABLE void load();
    Q_INVOKABLE void submitSearch();
    Q_INVOKABLE void clearSearch();
    QCoro::Task<void> changeRoleOf(QString userId);
    Q_INVOKABLE void changeRole(const QString &userId);
    Q_INVOKABLE void openInformation(const QString &userId);
    Q_INVOKABLE void closeInformation();
    // "/account-security/cases?user_id=<id, encoded>".
    Q_INVOKABLE QString protectionRoute(const QString &userId) const;

private:
    AdminPrompt *roleSheet_ = nullptr;
    AdminSessionGuard *infoGuard_ = nullptr;
    QString search_;
    QString roleFilter_ = QStringLiteral("all");
    QTimer searchTimer_;
    QSet<QString> busy_;
    QString sheetSubject_;
    QString sheetCurrent_;
    std::shared_ptr<const OrderedJson> info_;
};
