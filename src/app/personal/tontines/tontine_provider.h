#pragma once

// The one session-wide holder of the signed-in user's tontines: the list and
// the types the service offers, the detail of the tontine being viewed, the
// error text the screens show and the loading flags. Every tontine read and
// write of the screens goes through it.
//
// An answer that arrives after a reset, after a newer load of the same kind,
// or (for a detail) after another tontine became current changes nothing.
// Writes run one at a time: a second write while one runs is refused at once.
// Silent loads notify only when the data or the error changed.

#include "client/outcomes/write_outcome.h"
#include "foundation/shell/holder_interfaces.h"
#include "personal/tontines/holder_session.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class FinancialIntentProvider;
class HttpClient;
class OrderedJson;
class WalletService;

class TontineProvider : public QObject, public ObservableHolder, public ResettableHolder
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Créé par l’application")
    Q_PROPERTY(QVariantList tontines READ tontines NOTIFY changed)
    Q_PROPERTY(QString error READ errorText NOTIFY changed)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
    Q_PROPERTY(bool isRefreshingList READ isRefreshingList NOTIFY changed)
    Q_PROPERTY(bool isLoadingDetail READ isLoadingDetail NOTIFY changed)
    Q_PROPERTY(bool isMutating READ isMutating NOTIFY changed)
    Q_PROPERTY(bool isBusy READ isBusy NOTIFY changed)
    Q_PROPERTY(QString currentTontineId READ currentTontineIdText NOTIFY changed)
    Q_PROPERTY(QVariantMap currentTontine READ currentTontineMap NOTIFY changed)

public:
    using SessionCheck = std::function<bool()>;

    TontineProvider(FinancialIntentProvider *intents, HttpClient &client, QObject *parent = nullptr);
    ~TontineProvider() override;

    // ObservableHolder
    QMetaObject::Connection listen(QObject *context, std::function<void()> listener) override;
    // ResettableHolder: clears everything for a new session and notifies.
    void reset() override;
    void dispose();

    const QVariantList &tontines() const { return tontines_; }
    const QVariantList &types() const { return types_; }
    const std::optional<QVariantMap> &detail() const { return detail_; }
    const std::optional<QString> &error() const { return error_; }
    QString errorText() const { return error_.value_or(QString()); }
    bool isLoading() const { return isLoading_; }
    bool isRefreshingList() const { return isRefreshingList_; }
    bool isLoadingDetail() const { return isLoadingDetail_; }
    bool isMutating() const { return isMutating_; }
    // Any of the four flags: the screens show their loading banners only
    // while this holds and they have nothing to show.
    bool isBusy() const { return isLoading_ || isRefreshingList_ || isLoadingDetail_ || isMutating_; }
    const std::optional<QString> &currentTontineId() const { return currentTontineId_; }
    QString currentTontineIdText() const { return currentTontineId_.value_or(QString()); }
    const std::optional<QString> &lastIntentKey() const { return lastIntentKey_; }
    // The key of the last write's financial intent, handed once: a later
    // step's outcome never finds it again.
    std::optional<QString> takeLastIntentKey() { return std::exchange(lastIntentKey_, std::nullopt); }
    // What the client library read of the last write's answer or failure.
    const WriteOutcome &lastOutcome() const { return lastOutcome_; }
    // The last write's failure has been told by the page that made it: the
    // holder's error no longer repeats it.
    void writeFailureTold();
    qint64 sessionEpoch() const { return session_.epoch(); }

    // The detail's `tontine`, and its lists (objects only; empty without a
    // detail). New values at every read.
    std::optional<QVariantMap> currentTontine() const;
    QVariantMap currentTontineMap() const { return currentTontine().value_or(QVariantMap()); }
    QVariantList section(const QString &key) const;

    // Loads: they never throw, results land in the state.
    QCoro::Task<void> loadTontines(bool silent = false);
    QCoro::Task<void> loadDetail(QString tontineId, bool silent = false);

    // Writes, one at a time. createTontine yields the created tontine; every
    // other write yields true when the service applied or held it. What a
    // write did (applied, held, refused, not confirmed) is lastOutcome(),
    // which the pages tell; the bool only says whether there is a result.
    QCoro::Task<std::optional<QVariantMap>> createTontine(OrderedJson body);
    QCoro::Task<bool> joinByQr(QString payload);
    QCoro::Task<bool> joinTontine(QString tontineId);
    QCoro::Task<bool> addMember(QString tontineId, OrderedJson body);
    QCoro::Task<bool> updateMember(QString tontineId, QString memberId, OrderedJson body);
    QCoro::Task<bool> removeMember(QString tontineId, QString memberId);
    QCoro::Task<bool> reorder(QString tontineId, QStringList memberIds);
    QCoro::Task<bool> activate(QString tontineId, OrderedJson body);
    QCoro::Task<bool> pause(QString tontineId);
    QCoro::Task<bool> resume(QString tontineId);
    QCoro::Task<bool> cancel(QString tontineId, QString pin);
    QCoro::Task<bool> markLate(QString tontineId);
    QCoro::Task<bool> remindMembers(QString tontineId);
    QCoro::Task<bool> payContribution(std::optional<QString> cycleId, QString amount, QString pin, QString tontineId);
    QCoro::Task<bool> waiveContribution(QString tontineId, QString contributionId);
    QCoro::Task<bool> reopenContribution(QString tontineId, QString contributionId);
    QCoro::Task<bool> payoutCycle(std::optional<QString> cycleId, QString pin, QString tontineId);
    QCoro::Task<bool> createBid(std::optional<QString> cycleId, QString amount, QString tontineId);
    QCoro::Task<bool> resolveBid(QString bidId, QString cycleId, QString tontineId);
    QCoro::Task<bool> createRequest(QString tontineId, OrderedJson body);
    QCoro::Task<bool> updateRequestStatus(QString requestId, QString status, QString tontineId);
    QCoro::Task<bool> voteRequest(QString decision, QString requestId, QString tontineId);
    QCoro::Task<bool> payRequest(QString pin, QString requestId, QString tontineId);
    QCoro::Task<bool> repayRequest(QString amount, QString pin, QString requestId, QString tontineId);
    QCoro::Task<bool> uploadRequestAttachment(QByteArray bytes, QString fileName, QString requestId,
                                              QString tontineId);

    // Reads that are not writes (never serialised, never set isLoading).
    QCoro::Task<std::optional<QByteArray>> attachmentBytes(QString attachmentId, QString requestId,
                                                           QString tontineId);
    QCoro::Task<std::optional<QVariantMap>> report(QString tontineId);

Q_SIGNALS:
    void changed();
    // The account's data was dropped (a new session or bound account): an
    // open page loads again, since an answer in flight was dropped with it.
    void wasReset();

private:
    using Action = std::function<QCoro::Task<OrderedJson>()>;

    bool sessionIsCurrent(qint64 epoch) const { return session_.isCurrent(epoch); }
    void notify();
    void setLoading();
    void clearState();
    QCoro::Task<void> loadList(bool silent, bool updateError);
    QCoro::Task<bool> detailWrite(QString tontineId, Action action);
    QCoro::Task<bool> runDetailAction(QString tontineId, Action action);
    QCoro::Task<bool> intentWrite(QString tontineId, std::function<OrderedJson()> bodyBuilder, int kind, QString pin);
    // Marks a write as running; false (and the busy refusal as the last
    // outcome, nothing sent) while another write runs or once disposed.
    bool startWrite();
    void finishWrite(qint64 epoch);

    FinancialIntentProvider *intents_;
    std::unique_ptr<WalletService> service_;

    QVariantList tontines_;
    QVariantList types_;
    std::optional<QVariantMap> detail_;
    std::optional<QString> currentTontineId_;
    std::optional<QString> error_;
    bool isLoading_ = false;
    bool isRefreshingList_ = false;
    bool isLoadingDetail_ = false;
    bool isMutating_ = false;
    std::optional<QString> lastIntentKey_;
    WriteOutcome lastOutcome_;
    HolderSession session_;
    qint64 listSerial_ = 0;
    qint64 detailSerial_ = 0;
    bool listInFlight_ = false;
    bool detailInFlight_ = false;
};
