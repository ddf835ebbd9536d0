#pragma once

// The gift cards page: the gifts received, the gifts offered and the
// merchant's own payment requests, each tab paged by 100 without repeats
// (the three first pages applied together, or not at all); the purchase of
// a gift by amount or by product (opened once for a contact of this very
// session), the merchant's scan of a gift QR that prepares a payment
// request (any other QR sends nothing), the status of one of his requests
// and his gift products. Built on the group-finance guard: a change of
// session empties the tabs and reloads.

#include "personal/giftcards/gift_context.h"
#include "foundation/moneystep/money_step.h"
#include "personal/giftcards/gift_merchant_states.h"
#include "personal/giftcards/gift_products_state.h"
#include "personal/giftcards/gift_purchase_state.h"
#include "foundation/groupfinance/group_finance_guard.h"
#include "foundation/groupfinance/group_finance_tabs.h"

#include "client/json/ordered_json.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QTimer>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <array>
#include <memory>

class GiftCardService;

class GiftCardsScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(GroupFinanceGuard *guard READ guard CONSTANT)
    // The told outcome of the merchant's request made or cancelled: in its
    // dialog while open, on the page once a success closed it.
    Q_PROPERTY(MoneyStepOutcome *outcome READ outcome CONSTANT)
    Q_PROPERTY(GiftPurchaseState *purchase READ purchase CONSTANT)
    Q_PROPERTY(GiftPartnerPickerState *picker READ picker CONSTANT)
    Q_PROPERTY(GiftMerchantRequestState *merchantRequest READ merchantRequest CONSTANT)
    Q_PROPERTY(GiftRequestStatusState *requestStatus READ requestStatus CONSTANT)
    Q_PROPERTY(GiftProductsState *products READ products CONSTANT)
    Q_PROPERTY(QVariant contact READ contact WRITE setContact NOTIFY changed)
    Q_PROPERTY(QString contactReference READ contactReference NOTIFY changed)
    Q_PROPERTY(QVariantList received READ received NOTIFY changed)
    Q_PROPERTY(QVariantList offered READ offered NOTIFY changed)
    Q_PROPERTY(QVariantList requests READ requestCards NOTIFY changed)
    Q_PROPERTY(QVariantList hasMore READ hasMoreFlags NOTIFY changed)
    Q_PROPERTY(bool loadingMore READ loadingMore NOTIFY changed)
    Q_PROPERTY(bool canAct READ canAct NOTIFY changed)

public:
    enum Tab { Received = 0, Offered = 1, Requests = 2 };
    static inline const QString notGiftText = QStringLiteral("Ce QR ne correspond pas à un bon cadeau Zorvane.");

    explicit GiftCardsScreenState(QObject *parent = nullptr);
    GiftCardsScreenState(GiftContext context, QObject *parent = nullptr);
    ~GiftCardsScreenState() override;

    GroupFinanceGuard *guard() const { return guard_; }
    MoneyStepOutcome *outcome() const { return outcome_; }
    GiftPurchaseState *purchase() const { return purchase_; }
    GiftPartnerPickerState *picker() const { return picker_; }
    GiftMerchantRequestState *merchantRequest() const { return merchantRequest_; }
    GiftRequestStatusState *requestStatus() const { return requestStatus_; }
    GiftProductsState *products() const { return products_; }
    // The review and PIN of the merchant's writes (a test's; the shared
    // dialogs when empty).
    void setStepDialogs(decltype(MoneyStep::askReview) review, decltype(MoneyStep::askPin) pin);

    QVariant contact() const { return contact_; }
    void setContact(const QVariant &contact);
    // The contact's 15-digit account while the intent matches this
    // session, else empty.
    QString contactReference() const;

    const QList<OrderedJson> &items(int tab) const { return tabs_->items(tab); }
    QVariantList received() const;
    QVariantList offered() const;
    QVariantList requestCards() const;
    QVariantList hasMoreFlags() const { return tabs_->hasMoreFlags(); }
    bool hasMore(int tab) const { return tabs_->hasMore(tab); }
    bool loadingMore() const { return tabs_->loadingMore(); }
    bool canAct() const { return guard_->signedIn() && !guard_->busy(); }

    Q_INVOKABLE void load();
    Q_INVOKABLE void loadMore(int tab);
    Q_INVOKABLE void create(bool productMode = false);
    // Before the scanner opens: false (and nothing opens) without an
    // actor or an active account.
    Q_INVOKABLE bool beginScan();
    // What the scanner read.
    Q_INVOKABLE void scanned(const QString &kind, const QString &value);
    Q_INVOKABLE void merchantStatus(int index);
    Q_INVOKABLE void manageProducts();

    QCoro::Task<> doScan(QString kind, QString value);

Q_SIGNALS:
    void changed();
    // A gift to open (after its purchase).
    void openRequested(const QString &giftId);

private:
    void clearPrivate();
    QCoro::Task<OrderedJson> fetch(int tab, QString actor, int offset);
    // The requests' lines change when the next pending one runs out.
    void armRequestExpiry();

    GiftContext context_;
    GroupFinanceGuard *guard_ = nullptr;
    MoneyStepOutcome *outcome_ = nullptr;
    std::unique_ptr<GiftCardService> service_;
    GiftPartnerPickerState *picker_ = nullptr;
    GiftPurchaseState *purchase_ = nullptr;
    GiftMerchantRequestState *merchantRequest_ = nullptr;
    GiftRequestStatusState *requestStatus_ = nullptr;
    GiftProductsState *products_ = nullptr;
    QVariant contact_;
    bool prefillHandled_ = false;
    GroupFinanceTabs *tabs_ = nullptr;
    std::optional<GiftSession> scanSession_;
    qint64 scanGeneration_ = 0;
    QTimer *requestExpiry_ = nullptr;
};
