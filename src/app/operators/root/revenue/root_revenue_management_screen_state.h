#pragma once

// The register of the company's revenue accounts 21–50, with its search,
// lifecycle filter and paging, checked whole before anything is shown, and
// the file of one account with its positions, mandates and unapplied
// requests. Both only read.

#include "revenue_page_state.h"

#include <QTimer>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

namespace RevenueManagement {

// A JSON number truncated toward zero, else -1.
qint64 integer(const QVariant &value);
// The row check; a placeholder (no usable account, issues listed) passes
// only when allowed.
bool validAccount(const QVariantMap &row, bool allowPlaceholder = true);
// The row's issues hold "pending_request_integrity".
bool integrityIssue(const QVariantMap &row);
// Every invariant of a register page; false refuses the whole page.
bool validRegister(const QVariantMap &answer);
// The file's answer for `accountId` (the id compared exactly).
bool validFile(const QVariantMap &answer, const QString &accountId);
// The lines of an unapplied request's projection.
QStringList projection(const QVariantMap &request);

} // namespace RevenueManagement

class RootRevenueAccountManagementScreenState : public RevenuePageState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool hasAnswer READ hasAnswer NOTIFY changed)
    Q_PROPERTY(QString search READ search NOTIFY changed)
    Q_PROPERTY(QString lifecycle READ lifecycle NOTIFY changed)
    // [{value, text, selected}]
    Q_PROPERTY(QVariantList chips READ chips NOTIFY changed)
    Q_PROPERTY(QString pendingLine READ pendingLine NOTIFY changed)
    Q_PROPERTY(bool stale READ stale NOTIFY changed)
    // [{id, sequence, label, number, statusLine, tone, assignment, counts, pending, issues, enabled}]
    Q_PROPERTY(QVariantList tiles READ tiles NOTIFY changed)
    Q_PROPERTY(QString footer READ footer NOTIFY changed)
    Q_PROPERTY(bool canPrevious READ canPrevious NOTIFY changed)
    Q_PROPERTY(bool canNext READ canNext NOTIFY changed)
    Q_PROPERTY(int page READ page NOTIFY changed)

public:
    static inline const QString path = QStringLiteral("/v1/root/revenue-accounts/management");
    static constexpr int pageSize = 30;
    static constexpr int searchPauseMs = 300;

    explicit RootRevenueAccountManagementScreenState(QObject *parent = nullptr);
    RootRevenueAccountManagementScreenState(AuthProvider *auth, RootProvider *root, HttpClient *client, QObject *parent = nullptr);

    bool hasAnswer() const { return answer_.has_value(); }
    QString search() const { return search_; }
    QString lifecycle() const { return lifecycle_; }
    QVariantList chips() const;
    QString pendingLine() const;
    bool stale() const { return answer_ && failed(); }
    QVariantList tiles() const;
    QString footer() const;
    bool canPrevious() const { return !loading() && page_ > 1; }
    bool canNext() const;
    int page() const { return page_; }

    // Every edit: the page is emptied and one request leaves 300 ms after
    // the last one.
    Q_INVOKABLE void searchChanged(const QString &text);
    // Enter or the search button: at once.
    Q_INVOKABLE void submitSearch();
    Q_INVOKABLE void clearSearch();
    Q_INVOKABLE void setFilter(const QString &lifecycle);
    Q_INVOKABLE void nextPage();
    Q_INVOKABLE void previousPage();

protected:
    void clear() override;
    QCoro::Task<void> load(bool silent) override;

private:
    void loadNow();

    std::optional<QVariantMap> answer_;
    QString search_;
    QString lifecycle_ = QStringLiteral("all");
    int page_ = 1;
    QTimer pause_;
};

class RootRevenueAccountManagementDetailScreenState : public RevenuePageState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString accountId READ accountId WRITE setAccountId NOTIFY changed)
    Q_PROPERTY(bool hasAnswer READ hasAnswer NOTIFY changed)
    // {title, description, sequence, number, state, integrityLine, holder, usage, mandates}
    Q_PROPERTY(QVariantMap identity READ identity NOTIFY changed)
    Q_PROPERTY(bool actionsEnabled READ actionsEnabled NOTIFY changed)
    Q_PROPERTY(bool canConfigure READ canConfigure NOTIFY changed)
    Q_PROPERTY(bool canManageMandates READ canManageMandates NOTIFY changed)
    Q_PROPERTY(bool showsBalances READ showsBalances NOTIFY changed)
    Q_PROPERTY(bool showsReview READ showsReview NOTIFY changed)
    Q_PROPERTY(QString mandatesRoute READ mandatesRoute NOTIFY changed)
    Q_PROPERTY(QString balancesRoute READ balancesRoute NOTIFY changed)
    // [fact]
    Q_PROPERTY(QVariantList positions READ positions NOTIFY changed)
    // [{title, rights}]
    Q_PROPERTY(QVariantList mandates READ mandates NOTIFY changed)
    // [{summary, proposed, stage, lines}]
    Q_PROPERTY(QVariantList requests READ requests NOTIFY changed)

public:
    static inline const QString base = QStringLiteral("/v1/root/revenue-accounts/management/");

    explicit RootRevenueAccountManagementDetailScreenState(QObject *parent = nullptr);
    RootRevenueAccountManagementDetailScreenState(AuthProvider *auth, RootProvider *root, HttpClient *client,
                                                  QObject *parent = nullptr);

    QString accountId() const { return accountId_; }
    void setAccountId(const QString &id);
    bool hasAnswer() const { return answer_.has_value(); }
    QVariantMap identity() const;
    bool actionsEnabled() const { return answer_ && !loading() && !failed(); }
    bool canConfigure() const;
    bool canManageMandates() const;
    bool showsBalances() const;
    bool showsReview() const;
    QString mandatesRoute() const;
    QString balancesRoute() const;
    QVariantList positions() const;
    QVariantList mandates() const;
    QVariantList requests() const;

protected:
    void clear() override;
    QCoro::Task<void> load(bool silent) override;
    QString argument() const override { return accountId_; }

private:
    QVariantMap account() const;

    QString accountId_;
    std::optional<QVariantMap> answer_;
};
