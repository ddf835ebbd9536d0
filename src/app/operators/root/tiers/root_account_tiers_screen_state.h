#pragma once

// The root's page of account tiers: the searchable, paged accounts (from
// which a proposal of another tier is opened), the pending administrative
// tier requests that a second root reviews, and what the holder-requests
// and paid-migrations tabs receive. Everything follows the viewer scope:
// a change empties the page, raises the generation and loads again, and
// an answer obtained under an older generation or sequence is dropped
// without a flag moved.

#include "client/json/ordered_json.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QTimer>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>

class RootAccountTiersService;

class RootAccountTiersScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool allowed READ allowed NOTIFY changed)
    Q_PROPERTY(QString actorId READ actorId NOTIFY changed)
    Q_PROPERTY(QString viewerScope READ viewerScope NOTIFY changed)
    Q_PROPERTY(int generation READ generation NOTIFY generationChanged)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY changed)
    // One map per account: accountId, title, lines, tierLine, pending, selected.
    Q_PROPERTY(QVariantList accountRows READ accountRows NOTIFY changed)
    Q_PROPERTY(QVariantList tiers READ tiers NOTIFY changed)
    // One map per pending approval: approvalId, title, label, requester, change, own.
    Q_PROPERTY(QVariantList approvalRows READ approvalRows NOTIFY changed)
    Q_PROPERTY(QString countText READ countText NOTIFY changed)
    Q_PROPERTY(bool hasMore READ hasMore NOTIFY changed)
    Q_PROPERTY(bool noAccounts READ noAccounts NOTIFY changed)
    Q_PROPERTY(bool noApprovals READ noApprovals NOTIFY changed)
    Q_PROPERTY(bool loadingAccounts READ loadingAccounts NOTIFY changed)
    Q_PROPERTY(bool loadingApprovals READ loadingApprovals NOTIFY changed)
    Q_PROPERTY(bool openingProposal READ openingProposal NOTIFY changed)
    Q_PROPERTY(bool reviewing READ reviewing NOTIFY changed)
    Q_PROPERTY(QString accountsError READ accountsError NOTIFY changed)
    Q_PROPERTY(QString approvalsError READ approvalsError NOTIFY changed)
    Q_PROPERTY(QString screenError READ screenError NOTIFY changed)
    Q_PROPERTY(QString screenMessage READ screenMessage NOTIFY changed)
    Q_PROPERTY(bool messageIsSuccess READ messageIsSuccess NOTIFY changed)

public:
    static constexpr int searchDelayMs = 350;

    explicit RootAccountTiersScreenState(QObject *parent = nullptr);
    ~RootAccountTiersScreenState() override;

    bool allowed() const;
    QString actorId() const { return actorId_.value_or(QString()); }
    QString viewerScope() const { return viewerScope_.value_or(QString()); }
    int generation() const { return int(generation_); }
    QString searchText() const { return searchText_; }
    // Each change empties the list at once and loads after 350 ms of quiet.
    void setSearchText(const QString &text);
    QVariantList accountRows() const;
    QVariantList tiers() const;
    QVariantList approvalRows() const;
    QString countText() const;
    bool hasMore() const { return hasMore_; }
    bool noAccounts() const { return !loadingAccounts_ && accountsError_.isEmpty() && accounts_.isEmpty(); }
    bool noApprovals() const { return !loadingApprovals_ && approvalsError_.isEmpty() && approvals_.isEmpty(); }
    bool loadingAccounts() const { return loadingAccounts_; }
    bool loadingApprovals() const { return loadingApprovals_; }
    bool openingProposal() const { return openingProposal_; }
    bool reviewing() const { return reviewing_; }
    QString accountsError() const { return accountsError_; }
    QString approvalsError() const { return approvalsError_; }
    QString screenError() const { return screenError_; }
    QString screenMessage() const { return screenMessage_; }
    bool messageIsSuccess() const { return messageIsSuccess_; }
    const QList<OrderedJson> &accounts() const { return accounts_; }
    const QList<OrderedJson> &approvals() const { return approvals_; }
    const QSet<QString> &recordedProposals() const { return recorded_; }

    Q_INVOKABLE void search();
    Q_INVOKABLE void clearSearch();
    Q_INVOKABLE void loadMore();
    Q_INVOKABLE void reloadAccounts();
    // The header's refresh: the first page and the pending approvals.
    Q_INVOKABLE void refreshAll();
    Q_INVOKABLE void reloadApprovals();
    // A row tapped: asks the page to open the proposal dialog.
    Q_INVOKABLE void openProposal(const QString &accountId);
    // The proposal dialog closed: with {approvalId, unchanged}, or empty.
    Q_INVOKABLE void proposalClosed(const QVariantMap &proposal);
    // "Examiner": re-reads the pending approvals, then asks for the dialog.
    Q_INVOKABLE void review(const QString &approvalId);
    // The approval dialog closed: the confirmed status, or empty.
    Q_INVOKABLE void reviewClosed(const QString &status);
    // The holder-requests tab asks one account read again.
    Q_INVOKABLE void refreshAccount(const QString &accountId);

    QCoro::Task<void> loadAccounts(qint64 offset = 0, bool append = false);
    QCoro::Task<void> loadApprovals();
    QCoro::Task<void> refreshListedAccount(QString accountId);
    QCoro::Task<void> runReview(QString approvalId);
    QCoro::Task<void> finishProposal(QVariantMap proposal);
    QCoro::Task<void> finishReview(QString status);

    // Whether an answer obtained under that generation may still be applied.
    bool isCurrent(quint64 generation) const;

Q_SIGNALS:
    void changed();
    // A new viewer: the page starts again (never for a dialog or a read).
    void generationChanged();
    void scrollToTop();
    void proposalRequested(const QVariantMap &account, bool pendingHint);
    void approvalDialogRequested(const QVariantMap &approval);

private:
    void scopeChanged();
    void startFirstLoads();
    void searchEdited();
    bool hasPendingRequest(const OrderedJson &account) const;
    void setScreenMessage(const QString &text, bool success);

    std::unique_ptr<RootAccountTiersService> service_;
    std::optional<QString> viewerScope_;
    std::optional<QString> actorId_;
    quint64 generation_ = 0;
    quint64 accountsSequence_ = 0;
    quint64 approvalsSequence_ = 0;
    QString searchText_;
    QTimer searchTimer_;
    QList<OrderedJson> accounts_;
    QList<OrderedJson> tiers_;
    QList<OrderedJson> approvals_;
    qint64 total_ = 0;
    qint64 offset_ = 0;
    qint64 pageSize_ = 30;
    bool hasMore_ = false;
    std::optional<QString> selected_;
    QSet<QString> recorded_;
    QString accountsError_;
    QString approvalsError_;
    QString screenError_;
    QString screenMessage_;
    bool messageIsSuccess_ = false;
    bool loadingAccounts_ = false;
    bool loadingApprovals_ = false;
    bool openingProposal_ = false;
    bool reviewing_ = false;
    // The generation a dialog was opened under, and what it concerns.
    quint64 dialogGeneration_ = 0;
    QString proposalAccount_;
    OrderedJson reviewed_;
};
