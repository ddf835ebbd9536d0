/*
 * Declares the tontine operations as coroutines that each send one request and give back the
 * answer's JSON object, or raw bytes for an attachment. Their arguments are taken by value, so
 * they live in the coroutine's frame and stay valid while the answer is awaited; with references,
 * a caller's temporaries could be gone by then. The client comes from the virtually inherited
 * base.
 */
#pragma once

#include "client/core/http_client.h"
#include "client/wallet/wallet_service_base.h"

#include <QByteArray>
#include <QStringList>

#include <optional>

// Operations of tontines, their members, bids, contributions and requests.
class WalletTontineOperations : public virtual WalletServiceBase
{
public:
    QCoro::Task<OrderedJson> listTontines() const;
    QCoro::Task<OrderedJson> tontineDetail(QString tontineId) const;
    QCoro::Task<OrderedJson> tontineReport(QString tontineId) const;
    QCoro::Task<OrderedJson> createTontine(OrderedJson body) const;
    QCoro::Task<OrderedJson> joinTontine(QString tontineId) const;
    QCoro::Task<OrderedJson> joinTontineByQr(QString payload) const;
    QCoro::Task<OrderedJson> activateTontine(QString tontineId, OrderedJson body) const;
    QCoro::Task<OrderedJson> pauseTontine(QString tontineId) const;
    QCoro::Task<OrderedJson> resumeTontine(QString tontineId) const;
    QCoro::Task<OrderedJson> cancelTontine(QString tontineId, QString pin) const;
    QCoro::Task<OrderedJson> markTontineLate(QString tontineId) const;
    QCoro::Task<OrderedJson> remindTontineMembers(QString tontineId) const;

    QCoro::Task<OrderedJson> addTontineMember(QString tontineId, OrderedJson body) const;
    QCoro::Task<OrderedJson> updateTontineMember(QString tontineId, QString memberId, OrderedJson body) const;
    QCoro::Task<OrderedJson> removeTontineMember(QString tontineId, QString memberId) const;
    QCoro::Task<OrderedJson> reorderTontineMembers(QString tontineId, QStringList memberIds) const;
    QCoro::Task<OrderedJson> payoutTontineCycle(QString tontineId, std::optional<QString> cycleId, QString pin) const;
    // `amount` is the bid as typed; refused before sending unless it has at
    // most 16 integer digits and four decimals and is above zero.
    QCoro::Task<OrderedJson> createTontineBid(QString tontineId, std::optional<QString> cycleId,
                                              std::optional<QString> amount) const;
    QCoro::Task<OrderedJson> resolveTontineBid(QString tontineId, QString cycleId, QString bidId) const;
    QCoro::Task<OrderedJson> reopenTontineContribution(QString tontineId, QString contributionId) const;
    QCoro::Task<OrderedJson> waiveTontineContribution(QString tontineId, QString contributionId) const;

    QCoro::Task<OrderedJson> createTontineRequest(QString tontineId, OrderedJson body) const;
    QCoro::Task<OrderedJson> voteTontineRequest(QString tontineId, QString requestId, QString decision) const;
    QCoro::Task<OrderedJson> updateTontineRequestStatus(QString tontineId, QString requestId, QString status) const;
    QCoro::Task<OrderedJson> payTontineRequest(QString tontineId, QString requestId, QString pin) const;
    // The file is sent as one form part. When `contentType` is not given, the part carries an
    // empty type.
    QCoro::Task<OrderedJson> uploadTontineRequestAttachment(QString tontineId, QString requestId, QByteArray fileBytes,
                                                            QString fileName, QByteArray contentType = {}) const;
    // All three ids are needed, since the attachment's path runs through its tontine and its
    // request. An answer above the size limit is not read.
    QCoro::Task<QByteArray> tontineAttachmentBytes(QString tontineId, QString requestId, QString attachmentId) const;

    // The bid amount rule: the exact text "<whole number>.<four decimals>".
    static QString tontineAmount(const QString &value);

protected:
    // Being protected, this constructor serves derived classes. C++ skips its base initializer
    // whenever a more derived class is built, so a WalletService keeps the client and flag it
    // chose. The initializer must still be written, because WalletServiceBase has no default
    // constructor.
    WalletTontineOperations() : WalletServiceBase(HttpClient::instance(), false, ClientPart()) {}
};
