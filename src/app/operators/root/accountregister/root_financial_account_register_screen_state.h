#pragma once

// The root's register of every financial account: the company zero-tariff
// policy above a paged, searchable list filtered by scope. A search edit
// waits 300 ms of quiet; the newest request wins; appended pages are
// de-duplicated by account. Everything follows the viewer scope: a change
// of user, role, lock or session empties the page and loads it again, and
// an answer obtained under an older generation or request is dropped.

#include "root_financial_account_register_service.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace FinancialRegisterTexts {

// "Tous", "Société", …, for the six scope keys; the key itself otherwise.
QString scopeLabel(const QString &scope);
QString statusLabel(const QString &status);
QString tariffLabel(const QString &mode);
// What an account tile shows: accountId, title, label, holder, chips
// [{label, tone}] and the opened lines.
QVariantMap accountRow(const FinancialRegisterAccount &account);

} // namespace FinancialRegisterTexts

class RootFinancialAccountRegisterScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool allowed READ allowed NOTIFY changed)
    Q_PROPERTY(int generation READ generation NOTIFY changed)
    Q_PROPERTY(QString actorId READ actorId NOTIFY changed)
    Q_PROPERTY(QString viewerScope READ viewerScope NOTIFY changed)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY changed)
    Q_PROPERTY(QString filter READ filter NOTIFY changed)
    // [{key, label}] in their order.
    Q_PROPERTY(QVariantList scopes READ scopes CONSTANT)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(bool showMore READ showMore NOTIFY changed)
    Q_PROPERTY(bool showEmpty READ showEmpty NOTIFY changed)
    Q_PROPERTY(QString countText READ countText NOTIFY changed)
    Q_PROPERTY(QVariantList accountRows READ accountRows NOTIFY changed)
    Q_PROPERTY(bool proposing READ proposing NOTIFY changed)
    // The policy panel: shown once a policy is known.
    Q_PROPERTY(bool hasPolicy READ hasPolicy NOTIFY changed)
    Q_PROPERTY(QString exemptText READ exemptText NOTIFY changed)
    Q_PROPERTY(QVariantList policyChips READ policyChips NOTIFY changed)
    Q_PROPERTY(QStringList policyLines READ policyLines NOTIFY changed)
    Q_PROPERTY(QString proposeLabel READ proposeLabel NOTIFY changed)
    Q_PROPERTY(bool canPropose READ canPropose NOTIFY changed)

public:
    static constexpr int searchDelayMs = 300;

    explicit RootFinancialAccountRegisterScreenState(QObject *parent = nullptr);
    ~RootFinancialAccountRegisterScreenState() override;

    bool allowed() const;
    int generation() const { return int(generation_); }
    QString actorId() const { return actorId_; }
    QString viewerScope() const { return viewerScope_.value_or(QString()); }
    QString searchText() const { return searchText_; }
    // Each edit empties the list at once and loads after 300 ms of quiet.
    void setSearchText(const QString &text);
    QString filter() const { return filter_; }
    QVariantList scopes() const;
    bool loading() const { return loading_; }
    QString error() const { return error_; }
    bool showMore() const { return hasMore_ && error_.isEmpty(); }
    bool showEmpty() const { return accounts_.isEmpty() && !loading_ && error_.isEmpty(); }
    QString countText() const;
    QVariantList accountRows() const;
    bool proposing() const { return proposing_; }
    bool hasPolicy() const { return policy_.has_value(); }
    QString exemptText() const;
    QVariantList policyChips() const;
    QStringList policyLines() const;
    QString proposeLabel() const;
    bool canPropose() const;
    const QList<FinancialRegisterAccount> &accounts() const { return accounts_; }
    qint64 nextOffset() const { return nextOffset_; }

    // Submitting the search field (or its button): loads at once.
    Q_INVOKABLE void search();
    Q_INVOKABLE void clearSearch();
    Q_INVOKABLE void selectFilter(const QString &scope);
    // The header's refresh and the banner's retry: the first page.
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void loadMore();
    // "Proposer une règle": asks the page to open the dialog, or tells why not.
    Q_INVOKABLE void propose();
    // The dialog closed: the recorded approval id, or empty.
    Q_INVOKABLE void proposalClosed(const QString &approvalId);
    // "Double validation" pushed the approvals; the page came back.
    Q_INVOKABLE void openApprovals();
    Q_INVOKABLE void returnedFromApprovals();

    QCoro::Task<void> load(bool append = false);
    bool isCurrent(quint64 generation) const;

Q_SIGNALS:
    void changed();
    // The dialog's inputs: version, enabled, scheduledEnabled (or absent).
    void proposalRequested(const QVariantMap &policy, const QString &actorId, const QString &viewerScope);
    void notice(const QString &text);

private:
    void scopeChanged();
    void resetList();
    void startLoad(bool append);

    std::unique_ptr<RootFinancialAccountRegisterService> service_;
    std::optional<QString> viewerScope_;
    QString actorId_;
    quint64 generation_ = 0;
    quint64 request_ = 0;
    quint64 dialogGeneration_ = 0;
    quint64 approvalsGeneration_ = 0;
    bool approvalsOpen_ = false;
    QTimer searchTimer_;
    QString searchText_;
    QString filter_ = QStringLiteral("all");
    QString error_;
    qint64 total_ = 0;
    qint64 nextOffset_ = 0;
    bool loading_ = false;
    bool hasMore_ = false;
    bool proposing_ = false;
    QList<FinancialRegisterAccount> accounts_;
    std::optional<CompanyAccountFeePolicy> policy_;
    std::optional<qint64> exemptThrough_;
};
