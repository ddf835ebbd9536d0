#pragma once

// One gift's page. The beneficiary presents the private QR (only in its
// guarded dialog, hidden at once on a session or account change), pays or
// refuses the merchant's requests, returns the whole remaining balance to
// the donor's source account and re-authorises a gift after a protection
// of his account; the donor sees the gift, its movements and receipts and
// acts on nothing. Every money step is one financial intent after its
// quote and PIN. Built on the group-finance guard.

#include "personal/giftcards/gift_context.h"
#include "foundation/groupfinance/group_finance_guard.h"
#include "foundation/moneystep/money_step.h"

#include "client/json/ordered_json.h"

#include <QCoroTask>
#include <QObject>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

class GiftCardService;

// The private QR dialog: shown only while the session it opened under holds.
class GiftQrState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Créé par l’état de la page")
    Q_PROPERTY(bool open READ isOpen NOTIFY changed)
    Q_PROPERTY(bool current READ isCurrent NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString payload READ payload NOTIFY changed)
    Q_PROPERTY(QString merchantName READ merchantName NOTIFY changed)
    // "Code copié…" once the QR's text went to the secret clipboard.
    Q_PROPERTY(QString copiedText READ copiedText NOTIFY changed)

public:
    GiftQrState(GiftContext context, QObject *parent);

    void show(GiftSession session, QString payload, QString merchantName);
    bool isOpen() const { return open_; }
    bool isCurrent() const;
    QString title() const;
    // Empty unless current.
    QString payload() const { return isCurrent() ? payload_ : QString(); }
    QString merchantName() const { return merchantName_; }
    QString copiedText() const { return copied_ && isCurrent() ? copiedNotice : QString(); }
    // For a partner without a camera: the QR's text through the secret
    // clipboard (kept out of the clipboard managers), to paste in the
    // partner's scanner ("Contenu du QR").
    Q_INVOKABLE void copyCode();
    Q_INVOKABLE void close();

    static inline const QString copiedNotice = QStringLiteral(
        "Code du bon copié. Transmettez-le seulement au partenaire choisi : il le colle dans « Contenu du QR » de son scanner.");

Q_SIGNALS:
    void changed();

private:
    GiftContext context_;
    GiftSession session_;
    QString payload_;
    QString merchantName_;
    bool open_ = false;
    bool copied_ = false;
};

class GiftCardDetailScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString giftId READ giftId WRITE setGiftId NOTIFY changed)
    Q_PROPERTY(GroupFinanceGuard *guard READ guard CONSTANT)
    Q_PROPERTY(GiftQrState *qr READ qr CONSTANT)
    // The told outcome of a payment, a return or a refusal, and the receipt
    // of a payment or a return.
    Q_PROPERTY(MoneyStepOutcome *outcome READ outcome CONSTANT)
    // The outcome is told beside the control that started its step: the
    // return's button, or the card of the request paid (its `told`).
    Q_PROPERTY(bool returnTold READ returnTold NOTIFY changed)
    Q_PROPERTY(bool hasDetail READ hasDetail NOTIFY changed)
    Q_PROPERTY(QVariantMap tile READ tile NOTIFY changed)
    Q_PROPERTY(bool isBeneficiary READ isBeneficiary NOTIFY changed)
    Q_PROPERTY(bool consentRequired READ consentRequired NOTIFY changed)
    Q_PROPERTY(bool active READ active NOTIFY changed)
    Q_PROPERTY(QString explanation READ explanation NOTIFY changed)
    Q_PROPERTY(QString fundingReference READ fundingReference NOTIFY changed)
    Q_PROPERTY(QVariantList requests READ requestCards NOTIFY changed)
    Q_PROPERTY(QVariantList movements READ movementCards NOTIFY changed)
    Q_PROPERTY(bool requestsHaveMore READ requestsHaveMore NOTIFY changed)
    Q_PROPERTY(bool movementsHaveMore READ movementsHaveMore NOTIFY changed)
    Q_PROPERTY(bool loadingMoreRequests READ loadingMoreRequests NOTIFY changed)
    Q_PROPERTY(bool loadingMoreMovements READ loadingMoreMovements NOTIFY changed)
    Q_PROPERTY(bool canAct READ canAct NOTIFY changed)

public:
    // A request refused: a write of the page that moves no money.
    static inline const QString refusalName = QStringLiteral("personal.gift.refusal");
    static inline const QString qrUnreadableText =
        QStringLiteral("Le QR privé ne peut pas être vérifié. Actualisez le bon.");

    explicit GiftCardDetailScreenState(QObject *parent = nullptr);
    GiftCardDetailScreenState(GiftContext context, QObject *parent = nullptr);
    ~GiftCardDetailScreenState() override;

    QString giftId() const { return giftId_; }
    void setGiftId(const QString &giftId);
    GroupFinanceGuard *guard() const { return guard_; }
    GiftQrState *qr() const { return qr_; }
    MoneyStepOutcome *outcome() const { return outcome_; }
    bool returnTold() const;
    // The review and PIN of a payment or a return (a test's; the shared
    // dialogs when empty).
    void setStepDialogs(decltype(MoneyStep::askReview) review, decltype(MoneyStep::askPin) pin)
    {
        stepReview_ = std::move(review);
        stepPin_ = std::move(pin);
    }

    bool hasDetail() const { return detail_.has_value(); }
    const std::optional<OrderedJson> &detail() const { return detail_; }
    QVariantMap tile() const;
    bool isBeneficiary() const;
    bool consentRequired() const;
    bool active() const;
    QString explanation() const;
    QString fundingReference() const;
    const QList<OrderedJson> &requestRecords() const { return requests_; }
    const QList<OrderedJson> &movementRecords() const { return movements_; }
    QVariantList requestCards() const;
    QVariantList movementCards() const;
    bool requestsHaveMore() const { return requestsMore_; }
    bool movementsHaveMore() const { return movementsMore_; }
    bool loadingMoreRequests() const { return loadingRequests_; }
    bool loadingMoreMovements() const { return loadingMovements_; }
    // An actor, nothing loads and no action runs.
    bool canAct() const;

    Q_INVOKABLE void load();
    Q_INVOKABLE void loadMore();
    Q_INVOKABLE void loadMoreMovements();
    // Pays the request at `index`.
    Q_INVOKABLE void pay(int index);
    Q_INVOKABLE void returnBalance();
    // Refuses the pending request at `index`.
    Q_INVOKABLE void refuse(int index);
    Q_INVOKABLE void reauthorize();
    Q_INVOKABLE void showQr();

    QCoro::Task<> quoted(std::optional<OrderedJson> request);
    QCoro::Task<> cancel(OrderedJson request);
    QCoro::Task<> doReauthorize();
    QCoro::Task<> doLoad(qint64 generation, QString actor, QString giftId);

Q_SIGNALS:
    void changed();

private:
    void clearPrivate();
    // A new load after an action, awaited by it.
    QCoro::Task<> reload(QString actor, QString giftId);
    QCoro::Task<> doLoadMore(qint64 generation, QString actor, QString giftId, bool movements);
    // The snapshot of a money action, or none without an active account.
    std::optional<GiftSession> capture() const;
    std::function<bool()> contextTest(qint64 generation, const GiftSession &session);
    // Runs `step` of a form that closed when it was sent (the gift read
    // again after success), while `holds`.
    QCoro::Task<> runReadingAgain(MoneyStep step, std::function<bool()> holds);

    GiftContext context_;
    GroupFinanceGuard *guard_ = nullptr;
    GiftQrState *qr_ = nullptr;
    MoneyStepOutcome *outcome_ = nullptr;
    // The request paid or refused last.
    QString paidRequest_;
    decltype(MoneyStep::askReview) stepReview_;
    decltype(MoneyStep::askPin) stepPin_;
    std::unique_ptr<GiftCardService> service_;
    QString giftId_;
    std::optional<OrderedJson> detail_;
    QList<OrderedJson> requests_;
    QList<OrderedJson> movements_;
    bool requestsMore_ = false;
    bool movementsMore_ = false;
    bool loadingRequests_ = false;
    bool loadingMovements_ = false;
};
