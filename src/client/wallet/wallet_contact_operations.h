#pragma once

#include "client/core/http_client.h"
#include "client/wallet/wallet_service_base.h"

#include <QStringList>

#include <optional>

// Contacts and invitations, the merchant's checkout, collection and portal,
// escrow payments, group purchases, mobile money and the draw games.
// Amounts of escrow, group-purchase contributions and merchant payment
// requests are given as decimal texts and sent as JSON numbers.
class WalletContactOperations : public virtual WalletServiceBase
{
public:
    // Contacts and invitations.
    QCoro::Task<OrderedJson> listContacts(QString search = {}) const;
    QCoro::Task<OrderedJson> listContactRequests() const;
    QCoro::Task<OrderedJson> createContact(OrderedJson body) const;
    QCoro::Task<OrderedJson> deleteContact(QString contactId) const;
    QCoro::Task<OrderedJson> updateContactFavorite(QString contactId, bool favorite) const;
    // Creating, deleting and marking a contact, deciding a request and
    // making an invitation code, sent only while `actorId` is the signed-in
    // user and without an operation outcome of the client (the contacts page
    // shows each result itself); an empty contact id is refused before
    // anything is sent ("Identifiant invalide.", 400, invalid_identifier).
    QCoro::Task<OrderedJson> createContactForActor(OrderedJson body, QString actorId) const;
    QCoro::Task<OrderedJson> deleteContactForActor(QString contactId, QString actorId) const;
    QCoro::Task<OrderedJson> updateContactFavoriteForActor(QString contactId, bool favorite, QString actorId) const;
    QCoro::Task<OrderedJson> decideContactRequest(bool accept, QString actorId, QString requestId) const;
    QCoro::Task<OrderedJson> createContactInvite(QString actorId) const;
    QCoro::Task<OrderedJson> previewContactInvite(QString code, QString actorId) const;
    QCoro::Task<OrderedJson> redeemContactInvite(QString code, QString actorId) const;

    // Merchant checkout, collection and portal.
    QCoro::Task<OrderedJson> merchantPaymentCheckout(QString code) const;
    // POST /v1/merchant/payment/{code}/pay with the PIN in `pin` and
    // `transaction_pin`; `idempotencyKey`, when not empty, travels as the
    // Idempotency-Key header, so that a retry under the same key finds the
    // same payment. Once the request may have left, a failure without a
    // definite answer (no answer, a server error, an unreadable success) is
    // a FinancialIntentUncertainException, never a plain failure.
    QCoro::Task<OrderedJson> payMerchantPayment(QString code, QString pin, QString idempotencyKey) const;
    QCoro::Task<OrderedJson> payMerchantPayment(QString code, QString pin) const;
    QCoro::Task<OrderedJson> merchantPayments(std::optional<QString> status = std::nullopt) const;
    QCoro::Task<OrderedJson> createMerchantPaymentRequest(QString amount, QString currency, QString description,
                                                          QString reference,
                                                          std::optional<QString> pin = std::nullopt) const;
    QCoro::Task<OrderedJson> listMerchantApiKeys() const;
    QCoro::Task<OrderedJson> merchantPortalSettings() const;
    QCoro::Task<OrderedJson> createMerchantApiKey(QString name, QString environment, QStringList scopes,
                                                  std::optional<QString> expiresAt = std::nullopt) const;
    QCoro::Task<OrderedJson> revokeMerchantApiKey(QString keyId) const;
    QCoro::Task<OrderedJson> updateMerchantWebhook(QString webhookUrl,
                                                   std::optional<QString> webhookSecret = std::nullopt) const;

    // Escrow.
    QCoro::Task<OrderedJson> listEscrows() const;
    // `idempotencyKey`, when given, is sent as the Idempotency-Key header
    // (the creation's form keeps it for every resend); without it the
    // facade keys the request itself.
    QCoro::Task<OrderedJson> createEscrow(QString title, QString beneficiary, QString amount, QString currency,
                                          QString conditions, std::optional<QString> pin = std::nullopt,
                                          std::optional<QString> idempotencyKey = std::nullopt) const;
    QCoro::Task<OrderedJson> disputeEscrow(QString escrowId, QString reason) const;
    QCoro::Task<OrderedJson> cancelEscrow(QString escrowId, std::optional<QString> pin = std::nullopt) const;
    QCoro::Task<OrderedJson> confirmEscrowDelivery(QString escrowId, std::optional<QString> pin = std::nullopt) const;
    QCoro::Task<OrderedJson> confirmEscrowReceipt(QString escrowId, std::optional<QString> pin = std::nullopt) const;

    // Group purchases.
    QCoro::Task<OrderedJson> listGroupPurchases() const;
    QCoro::Task<OrderedJson> groupPurchaseDetail(QString campaignId) const;
    QCoro::Task<OrderedJson> createGroupPurchase(OrderedJson body) const;
    QCoro::Task<OrderedJson> contributeGroupPurchase(QString campaignId, QString amount,
                                                     std::optional<QString> quantity = std::nullopt,
                                                     std::optional<QString> pin = std::nullopt) const;
    QCoro::Task<OrderedJson> orderGroupPurchase(QString campaignId) const;
    QCoro::Task<OrderedJson> completeGroupPurchase(QString campaignId) const;
    QCoro::Task<OrderedJson> cancelGroupPurchase(QString campaignId, std::optional<QString> pin = std::nullopt) const;
    QCoro::Task<OrderedJson> setGroupPurchaseDirectoryListing(QString actorId, QString campaignId, bool listed) const;

    // Mobile money.
    QCoro::Task<OrderedJson> mobileMoneyInstructions() const;
    QCoro::Task<OrderedJson> mobileMoneyRequests() const;

    // Draw games.
    QCoro::Task<OrderedJson> tirageGames() const;
    QCoro::Task<OrderedJson> tirageGame(QString gameId) const;
    QCoro::Task<OrderedJson> tirageBuyTokens(QString gameId, qint64 tokenCount, QString pin) const;
    QCoro::Task<OrderedJson> tirageShuffle(QString gameId) const;
    QCoro::Task<OrderedJson> tirageDraw(QString gameId, QString pin) const;

protected:
    WalletContactOperations() : WalletServiceBase(HttpClient::instance(), false, ClientPart()) {}
};
