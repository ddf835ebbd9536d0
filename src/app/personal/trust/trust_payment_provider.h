#pragma once

// The one session-wide holder of the escrows and the group-purchase
// campaigns of the signed-in user: both lists as the service sends them,
// one busy flag and one error text. Every escrow and group-purchase request
// of the screens goes through it, and a successful change reloads its list.
//
// An answer that arrives after a reset or a dispose (for the campaigns:
// after a newer load) changes nothing. A money write whose answer was lost
// reads as uncertain: its list is reloaded, and the item it touched takes
// no new action until a list load has shown what the service holds.

#include "client/outcomes/write_outcome.h"
#include "foundation/shell/holder_interfaces.h"
#include "personal/tontines/holder_session.h"

#include <QCoroTask>
#include <QObject>
#include <QSet>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

class HttpClient;
class OrderedJson;
class WalletService;

class TrustPaymentProvider : public QObject, public ObservableHolder, public ResettableHolder
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Créé par l’application")
    Q_PROPERTY(QVariantList escrows READ escrows NOTIFY changed)
    Q_PROPERTY(QVariantList groupPurchases READ groupPurchases NOTIFY changed)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
    Q_PROPERTY(QString error READ errorText NOTIFY changed)
    Q_PROPERTY(bool escrowCreationPending READ escrowCreationPending NOTIFY changed)

public:
    explicit TrustPaymentProvider(HttpClient &client, QObject *parent = nullptr);
    ~TrustPaymentProvider() override;

    // ObservableHolder
    QMetaObject::Connection listen(QObject *context, std::function<void()> listener) override;
    // ResettableHolder: clears everything for a new session and notifies.
    void reset() override;
    void dispose();

    const QVariantList &escrows() const { return escrows_; }
    const QVariantList &groupPurchases() const { return groupPurchases_; }
    bool isLoading() const { return isLoading_; }
    const std::optional<QString> &error() const { return error_; }
    QString errorText() const { return error_.value_or(QString()); }
    // What the client library read of the last write's answer or failure.
    const WriteOutcome &lastOutcome() const { return lastOutcome_; }
    // The last write's failure was told by the page that made it: the
    // holder's error does not repeat it.
    void writeFailureTold();
    qint64 sessionEpoch() const { return session_.epoch(); }

    // An escrow or campaign whose last money write has an unknown outcome:
    // no new action on it until its list was loaded again.
    Q_INVOKABLE bool isPending(const QString &id) const { return pendingEscrowIds_.contains(id) || pendingGroupIds_.contains(id); }
    // An escrow creation with an unknown outcome: a new one waits for a load
    // of the escrows, which shows whether the first one was made.
    bool escrowCreationPending() const { return escrowCreationPending_; }

    // Loads: they never throw, results land in the state.
    QCoro::Task<void> loadEscrows();
    QCoro::Task<void> loadGroupPurchases(bool silent = false);
    // The detail answer whole (`campaign`, `contributions`), or nothing.
    QCoro::Task<std::optional<QVariantMap>> groupPurchaseDetail(QString campaignId);

    // Writes: true when the service applied or held it while the session is
    // still the same. What a write did (applied, held, refused, not
    // confirmed) is lastOutcome(), which the pages tell. Amounts and
    // quantities are the exact decimal texts the user typed.
    QCoro::Task<bool> createGroupPurchase(OrderedJson campaign);
    QCoro::Task<bool> contributeGroupPurchase(QString campaignId, std::optional<QString> pin,
                                              std::optional<QString> quantity, QString amount);
    QCoro::Task<bool> orderGroupPurchase(QString campaignId);
    QCoro::Task<bool> completeGroupPurchase(QString campaignId);
    QCoro::Task<bool> cancelGroupPurchase(QString campaignId, std::optional<QString> pin);
    // `idempotencyKey`: the creation form's own key, kept by the caller for
    // every resend of the same form (none: the facade keys it).
    QCoro::Task<bool> createEscrow(QString beneficiary, QString conditions, QString currency,
                                   std::optional<QString> pin, QString title, QString amount,
                                   std::optional<QString> idempotencyKey = std::nullopt);
    // The last escrow creation ended without knowing whether it was made.
    bool lastEscrowCreationUncertain() const { return lastEscrowCreationUncertain_; }
    // Whom an escrow for the typed beneficiary would pay, as the service
    // names them ({user_id, display_name, account_number}); a refusal of
    // the service is a WalletException with its words.
    QCoro::Task<OrderedJson> escrowBeneficiary(QString typed) const;
    QCoro::Task<bool> confirmEscrowDelivery(QString escrowId, std::optional<QString> pin);
    QCoro::Task<bool> confirmEscrowReceipt(QString escrowId, std::optional<QString> pin);
    QCoro::Task<bool> cancelEscrow(QString escrowId, std::optional<QString> pin);
    QCoro::Task<bool> disputeEscrow(QString escrowId, QString reason);

Q_SIGNALS:
    void changed();
    // The account's data was dropped (a new session or bound account): an
    // open page loads again, since an answer in flight was dropped with it.
    void wasReset();

private:
    using Request = std::function<QCoro::Task<OrderedJson>()>;
    enum class Feature { Escrows, GroupPurchases };

    bool sessionIsCurrent(qint64 epoch) const { return session_.isCurrent(epoch); }
    void notify();
    void setLoading();
    void clearState();
    QCoro::Task<void> reload(Feature feature);
    // One write: the request, then its list. `itemId` is the escrow or
    // campaign touched (empty for a creation).
    QCoro::Task<bool> write(Feature feature, QString itemId, Request request);

    std::unique_ptr<WalletService> service_;
    HolderSession session_;
    bool groupLoadInFlight_ = false;
    qint64 groupRequestSerial_ = 0;
    bool isLoading_ = false;
    std::optional<QString> error_;
    QVariantList escrows_;
    QVariantList groupPurchases_;
    QSet<QString> pendingEscrowIds_;
    QSet<QString> pendingGroupIds_;
    bool escrowCreationPending_ = false;
    bool lastEscrowCreationUncertain_ = false;
    WriteOutcome lastOutcome_;
    HttpClient &client_;
};
