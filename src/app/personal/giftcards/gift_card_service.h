#pragma once

// The wallet service's gift cards, under /v1/gift-cards and
// /v1/gift-card-requests: lists and details of gifts, merchant requests,
// partners and gift products, the beneficiary check, the quote of every gift
// money step, the re-authorisation of a gift and the merchant's catalogue.
// The money-moving confirmations are financial intents, not calls of this
// service. Each request carries the acting user as its expected actor, so
// the HTTP client never sends it under another session; every answer is
// the `data` object of the envelope, and every failure a WalletException
// with a French message and, where an answer came, its HTTP status. A lost
// connection never reads as a refusal: its message asks to check first.

#include "client/json/ordered_json.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>

class HttpClient;

class GiftCardService
{
public:
    static inline const QString incompleteAnswerText = QStringLiteral("La réponse du serveur est incomplète.");
    static inline const QString incompleteGiftText = QStringLiteral("Les informations du bon cadeau sont incomplètes.");
    static inline const QString notConfirmedText = QStringLiteral("Cette action n’a pas été confirmée.");
    static inline const QString interruptedText =
        QStringLiteral("Connexion interrompue. Vérifiez le résultat avant de recommencer.");
    static constexpr int pageSize = 100;

    explicit GiftCardService(HttpClient &client);
    GiftCardService(const GiftCardService &) = delete;
    GiftCardService &operator=(const GiftCardService &) = delete;

    // The gifts the actor offered (`sent`) or received.
    QCoro::Task<OrderedJson> mine(QString actorId, int offset, bool sent) const;
    // The requests the actor made as a merchant.
    QCoro::Task<OrderedJson> merchantRequests(QString actorId, int offset) const;
    QCoro::Task<OrderedJson> partners(QString actorId, int offset) const;
    // `own`: the merchant's own catalogue (with `merchants`).
    QCoro::Task<OrderedJson> products(QString actorId, int offset, bool own = false) const;
    QCoro::Task<OrderedJson> detail(QString actorId, QString giftId) const;
    QCoro::Task<OrderedJson> requests(QString actorId, QString giftId, int offset = 0) const;
    QCoro::Task<OrderedJson> movements(QString actorId, QString giftId, int offset = 0) const;
    QCoro::Task<OrderedJson> beneficiary(QString actorId, QString accountNumber, QString currency) const;
    QCoro::Task<OrderedJson> purchaseQuote(QString actorId, OrderedJson body) const;
    QCoro::Task<OrderedJson> preview(QString actorId, QString giftToken) const;
    QCoro::Task<OrderedJson> requestQuote(QString actorId, QString giftToken, QString amount) const;
    QCoro::Task<OrderedJson> redeemQuote(QString actorId, QString giftId, QString requestId) const;
    QCoro::Task<OrderedJson> returnQuote(QString actorId, QString giftId) const;
    // The PIN travels in this one request; no money moves.
    QCoro::Task<void> reauthorize(QString actorId, QString giftId, QString pin) const;
    // Writes: the `data` of the applied answer; a refusal, a result to
    // check (WriteNotConfirmedException) or a held write is thrown. A close
    // left unconfirmed holds its product (productItem) until the merchant's
    // catalogue is read again.
    QCoro::Task<OrderedJson> publishProduct(QString actorId, OrderedJson body) const;
    QCoro::Task<OrderedJson> closeProduct(QString actorId, QString productId) const;
    static QString productItem(const QString &productId);

    // The maps of a list value, in order: none for an absent value, other
    // elements dropped; a value that is not a list fails the reading (with
    // no message of its own: the caller's connection text).
    static QList<OrderedJson> maps(const OrderedJson &value);
    // The maps under `key` of a page.
    static QList<OrderedJson> rows(const OrderedJson &page, QStringView key) { return maps(page.value(key)); }
    // Only the boolean true says more follow.
    static bool hasMore(const OrderedJson &page);
    // Appends the rows of `page` whose `idKey` is neither held nor met
    // earlier in the page.
    static void merge(QList<OrderedJson> &held, const QList<OrderedJson> &page, QStringView idKey);

private:
    QCoro::Task<OrderedJson> get(QString actorId, QString path, std::optional<int> offset,
                                 OrderedJson query = OrderedJson::object()) const;
    // A POST the service only reads (a quote, a preview, a reconfirmation).
    QCoro::Task<OrderedJson> readStep(QString actorId, QString path, OrderedJson body) const;
    QCoro::Task<OrderedJson> write(QString actorId, QString path, OrderedJson body, QString item) const;

    HttpClient &client_;
};
