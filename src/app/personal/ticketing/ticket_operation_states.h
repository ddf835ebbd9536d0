#pragma once

// The dialogs of the ticket event sheet, each owned by the sheet's state
// and shown by its QML: the purchase choice (`ask` completes with the body
// of the purchase quote), the result of an operation with its confirmed
// receipt (`show` completes once it is closed), the private ticket QR and
// the short-lived boarding code of a transport title. Each watches the
// session it was opened in: after a change of user, user type or lock (and
// for the result, of the active money account) it turns to "Session
// modifiée", shows no code and offers only its closing action.

#include "client/json/ordered_json.h"
#include "foundation/moneystep/money_review_state.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class AuthProvider;
class MoneyAccountsProvider;
class TicketingService;

class TicketPurchaseState : public MoneyDialogState
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Créé par l’état de la page")
    Q_PROPERTY(bool sessionCurrent READ sessionCurrent NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString eventTitle READ eventTitle NOTIFY changed)
    Q_PROPERTY(bool subscription READ subscription NOTIFY changed)
    // The categories with places left: {text}, in the event's order.
    Q_PROPERTY(QStringList categoryChoices READ categoryChoices NOTIFY changed)
    Q_PROPERTY(int categoryIndex READ categoryIndex WRITE setCategoryIndex NOTIFY changed)
    // "1" to the limit; none when nothing is left.
    Q_PROPERTY(QStringList quantityChoices READ quantityChoices NOTIFY changed)
    Q_PROPERTY(int quantity READ quantity WRITE setQuantity NOTIFY changed)
    Q_PROPERTY(QStringList accountChoices READ accountChoices NOTIFY changed)
    Q_PROPERTY(int accountIndex READ accountIndex WRITE setAccountIndex NOTIFY changed)
    Q_PROPERTY(QString termsText READ termsText NOTIFY changed)
    Q_PROPERTY(bool accepted READ accepted WRITE setAccepted NOTIFY changed)
    Q_PROPERTY(bool canConfirm READ canConfirm NOTIFY changed)
    // Why the last purchase of this choice was refused, told beside the
    // quote's button until the choice changes.
    Q_PROPERTY(QString refusalText READ refusalText NOTIFY changed)

public:
    static inline const QString noPlacesText = QStringLiteral("Aucune place disponible.");

    struct Request {
        MoneyDialogSession session;
        // The page's active source account.
        QString sourceAccountId;
        OrderedJson event;
        // The personal accounts the buyer may spend from, in order.
        QList<OrderedJson> accounts;
        // The choice sent last ({category_id, quantity,
        // source_account_id}), shown again as it was after a refusal, its
        // terms accepted; none: a new choice.
        std::optional<OrderedJson> kept;
        QString refusal;
    };

    explicit TicketPurchaseState(QObject *parent = nullptr);

    // {category_id, quantity, source_account_id, accept_terms,
    // terms_version}, or none when cancelled.
    QCoro::Task<std::optional<OrderedJson>> ask(Request request);

    bool sessionCurrent() const;
    QString title() const;
    QString eventTitle() const;
    bool subscription() const;
    QStringList categoryChoices() const;
    int categoryIndex() const { return categoryIndex_; }
    void setCategoryIndex(int index);
    // The chosen category's places, capped at 10 (1 for a subscription).
    int limit() const;
    QStringList quantityChoices() const;
    int quantity() const { return quantity_; }
    void setQuantity(int quantity);
    QStringList accountChoices() const;
    int accountIndex() const { return accountIndex_; }
    void setAccountIndex(int index);
    QString termsText() const;
    bool accepted() const { return accepted_; }
    void setAccepted(bool accepted);
    QString refusalText() const { return refusal_; }
    bool canConfirm() const { return open_ && sessionCurrent() && accepted_ && categoryIndex_ >= 0 && limit() >= 1; }

    Q_INVOKABLE void submit();
    Q_INVOKABLE void cancel();

private:
    QList<OrderedJson> available() const;
    void close(std::optional<OrderedJson> result);

    Request request_;
    std::optional<OrderedJson> result_;
    int categoryIndex_ = -1;
    int quantity_ = 1;
    int accountIndex_ = -1;
    bool accepted_ = false;
    QString refusal_;
};

class TicketReceiptState : public MoneyResultState
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Créé par l’état de la page")
    // The lines in order, the amount first when there is one.
    Q_PROPERTY(QStringList lines READ lines NOTIFY changed)
    Q_PROPERTY(QString footer READ footer NOTIFY changed)
    // A confirmedReceipt, or undefined when none can be made.
    Q_PROPERTY(QVariant receipt READ receipt NOTIFY changed)

public:
    static inline const QString partialText =
        QStringLiteral("Versement partiel : les commandes protégées restent réservées, sans débit.");
    static inline const QString footerText =
        QStringLiteral("Vos billets et reçus restent accessibles dans Mes billets et dans la fiche de l’événement.");

    explicit TicketReceiptState(QObject *parent = nullptr);

    QStringList lines() const;
    QString footer() const { return current() ? footerText : QString(); }
    QVariant receipt() const;

private:
    // The payout, else the order, else the result itself.
    OrderedJson record() const;
    // Who paid (`payer`) or who received, as the answer names them.
    std::optional<QString> party(const OrderedJson &record, bool payer) const;
};

// The permanent private QR of one event ticket, for the entry gate.
class TicketPrivateState : public MoneyDialogState
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Créé par l’état de la page")
    Q_PROPERTY(bool current READ current NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    // The event, category, place, start and status lines.
    Q_PROPERTY(QStringList lines READ lines NOTIFY changed)
    // The QR text, empty when no code is shown.
    Q_PROPERTY(QString qrText READ shownQr NOTIFY changed)
    Q_PROPERTY(QString ticketLine READ ticketLine NOTIFY changed)
    Q_PROPERTY(QString orderRoute READ orderRoute NOTIFY changed)

public:
    using Clock = std::function<QDateTime()>;
    static inline const QString privacyText = QStringLiteral(
        "Ce QR est privé. Présentez-le uniquement au contrôle d’entrée. Il ne peut être validé qu’une seule fois. "
        "Aucun transfert de billet n’est proposé dans cette version.");

    explicit TicketPrivateState(QObject *parent = nullptr);
    void setClock(Clock clock) { clock_ = std::move(clock); }

    // `ticket` completed by the sheet with the event's fields.
    void show(MoneyDialogSession session, OrderedJson ticket);

    bool current() const;
    QString title() const;
    QStringList lines() const;
    QString shownQr() const;
    QString ticketLine() const;
    QString orderRoute() const;
    bool ended() const;

    Q_INVOKABLE void close();

private:
    QString qrText() const;

    Clock clock_;
    MoneyDialogSession session_;
    OrderedJson ticket_;
};

// The boarding code of one transport title: asked on demand, shown until
// the service's expiry, then gone.
class TicketBoardingState : public MoneyDialogState
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Créé par l’état de la page")
    Q_PROPERTY(bool current READ current NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString eventTitle READ eventTitle NOTIFY changed)
    Q_PROPERTY(QString periodLine READ periodLine NOTIFY changed)
    Q_PROPERTY(bool usable READ usable NOTIFY changed)
    Q_PROPERTY(QString note READ note NOTIFY changed)
    Q_PROPERTY(bool generating READ generating NOTIFY changed)
    Q_PROPERTY(QString failure READ failure NOTIFY changed)
    // The code, empty when none is shown.
    Q_PROPERTY(QString qrText READ shownQr NOTIFY changed)
    Q_PROPERTY(QString expiryLine READ expiryLine NOTIFY changed)
    Q_PROPERTY(QString actionText READ actionText NOTIFY changed)

public:
    using Clock = std::function<QDateTime()>;
    static inline const QString invalidCodeText = QStringLiteral("Code d’embarquement invalide ou expiré.");

    explicit TicketBoardingState(QObject *parent = nullptr);
    void setClock(Clock clock) { clock_ = std::move(clock); }

    void show(const TicketingService *service, MoneyDialogSession session, OrderedJson event, OrderedJson ticket);

    bool current() const;
    QString title() const;
    QString eventTitle() const;
    QString periodLine() const;
    bool usable() const;
    QString note() const;
    bool generating() const { return generating_; }
    QString failure() const { return current() ? failure_.value_or(QString()) : QString(); }
    QString shownQr() const;
    QString expiryLine() const;
    QString actionText() const;

    Q_INVOKABLE void generate();
    Q_INVOKABLE void close();

private:
    QDateTime now() const { return clock_ ? clock_() : QDateTime::currentDateTimeUtc(); }
    void clearCode();
    QCoro::Task<> doGenerate(qint64 run, QString eventId, QString ticketId);

    Clock clock_;
    const TicketingService *service_ = nullptr;
    MoneyDialogSession session_;
    OrderedJson event_;
    OrderedJson ticket_;
    // Bumped at every opening and closing: an answer of an older one is
    // dropped.
    qint64 run_ = 0;
    QTimer expiryTimer_;
    std::optional<QString> qrText_;
    std::optional<QString> failure_;
    std::optional<QDateTime> qrExpiresAt_;
    bool generating_ = false;
};
