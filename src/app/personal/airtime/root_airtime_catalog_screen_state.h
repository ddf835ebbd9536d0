/*
 * Declares the QML-facing state of a catalog page that holds two paged lists and three dialogs: an
 * offer form, a sales authorisation and an ownership classification. QML reads the properties,
 * starts work through the invokable methods and hears about updates through the changed signal
 * inherited from the base class. Each dialog follows one pattern: a guard function marks it open,
 * bound fields collect the input, a submit or cancel method answers it, and a closed signal
 * reports which of the two happened. The longer flows are coroutines, so the page can wait for a
 * dialog or the network without blocking the event loop.
 */
#pragma once

// Root's central airtime catalog: the offers authorised cash points sell by
// hand, with prices fixed centrally, created and edited here (one financial
// intent confirmed with the PIN per save), and the list of cash points with
// their sales authorisation and ownership class, each opening its desk in
// review mode.

#include "personal/airtime/airtime_cabine_service.h"
#include "client/json/ordered_json.h"
#include "personal/airtime/airtime_session_page.h"
#include "personal/payments/payment_context.h"

#include <QCoroTask>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

class AirtimeCabineSession;

// Each property notifies through the same changed signal, so a single emission makes QML read all
// bound values again. Properties declared with MEMBER have no hand-written setter: the generated
// one stores the text and emits changed only when the value differs. Logic that must run on such
// an edit therefore needs a READ/WRITE pair instead, as cabinesView and ownKind have.
class RootAirtimeCatalogScreenState : public AirtimeSessionPage
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool allowed READ allowed NOTIFY changed)
    Q_PROPERTY(bool canMutate READ canMutate NOTIFY changed)
    Q_PROPERTY(bool canCreate READ canCreate NOTIFY changed)
    Q_PROPERTY(bool cabinesView READ cabinesView WRITE setCabinesView NOTIFY changed)
    Q_PROPERTY(QVariantList offers READ offers NOTIFY changed)
    Q_PROPERTY(bool offersHasMore READ offersHasMore NOTIFY changed)
    Q_PROPERTY(bool offersPaged READ offersPaged NOTIFY changed)
    Q_PROPERTY(QVariantList cabines READ cabines NOTIFY changed)
    Q_PROPERTY(bool cabinesHasMore READ cabinesHasMore NOTIFY changed)
    Q_PROPERTY(bool cabinesPaged READ cabinesPaged NOTIFY changed)
    // The offer form.
    Q_PROPERTY(bool formOpen READ formOpen NOTIFY changed)
    Q_PROPERTY(bool formCurrent READ formCurrent NOTIFY changed)
    Q_PROPERTY(QString formTitle READ formTitle NOTIFY changed)
    Q_PROPERTY(QVariantList providerChoices READ providerChoices NOTIFY changed)
    Q_PROPERTY(QVariantList typeChoices READ typeChoices NOTIFY changed)
    Q_PROPERTY(QVariantList currencyChoices READ currencyChoices NOTIFY changed)
    Q_PROPERTY(QString formName MEMBER name_ NOTIFY changed)
    Q_PROPERTY(QString formProvider MEMBER provider_ NOTIFY changed)
    Q_PROPERTY(QString formType MEMBER type_ NOTIFY changed)
    Q_PROPERTY(QString formCurrency MEMBER currency_ NOTIFY changed)
    Q_PROPERTY(QString formContent MEMBER content_ NOTIFY changed)
    Q_PROPERTY(QString formValidity MEMBER validity_ NOTIFY changed)
    Q_PROPERTY(QString formPrice MEMBER price_ NOTIFY changed)
    Q_PROPERTY(QString formMin MEMBER min_ NOTIFY changed)
    Q_PROPERTY(QString formMax MEMBER max_ NOTIFY changed)
    Q_PROPERTY(bool formActive MEMBER active_ NOTIFY changed)
    Q_PROPERTY(QVariantMap formErrors READ formErrors NOTIFY changed)
    Q_PROPERTY(QString formError READ formError NOTIFY changed)
    // The authorisation of a cash point's sales.
    Q_PROPERTY(bool authOpen READ authOpen NOTIFY changed)
    Q_PROPERTY(bool authCurrent READ authCurrent NOTIFY changed)
    Q_PROPERTY(QString authCabineName READ authCabineName NOTIFY changed)
    Q_PROPERTY(QVariantList authAccounts READ authAccounts NOTIFY changed)
    Q_PROPERTY(QString authAccount MEMBER authAccount_ NOTIFY changed)
    Q_PROPERTY(bool authExisting READ authExisting NOTIFY changed)
    Q_PROPERTY(bool authAccountGone READ authAccountGone NOTIFY changed)
    Q_PROPERTY(QStringList authProviders READ authProviders NOTIFY changed)
    Q_PROPERTY(QStringList authTypes READ authTypes NOTIFY changed)
    Q_PROPERTY(QStringList authCurrencies READ authCurrencies NOTIFY changed)
    Q_PROPERTY(bool authActive MEMBER authActive_ NOTIFY changed)
    Q_PROPERTY(QString authReason MEMBER authReason_ NOTIFY changed)
    Q_PROPERTY(QString authError READ authError NOTIFY changed)
    // The ownership classification of a cash point.
    Q_PROPERTY(bool ownOpen READ ownOpen NOTIFY changed)
    Q_PROPERTY(bool ownCurrent READ ownCurrent NOTIFY changed)
    Q_PROPERTY(QString ownCabineName READ ownCabineName NOTIFY changed)
    Q_PROPERTY(QString ownKind READ ownKind WRITE setOwnKind NOTIFY changed)
    Q_PROPERTY(QString ownReference MEMBER ownReference_ NOTIFY changed)
    Q_PROPERTY(QString ownReason MEMBER ownReason_ NOTIFY changed)
    Q_PROPERTY(bool ownConfirmed MEMBER ownConfirmed_ NOTIFY changed)
    Q_PROPERTY(QVariantMap ownErrors READ ownErrors NOTIFY changed)

public:
    explicit RootAirtimeCatalogScreenState(QObject *parent = nullptr);
    // Takes the collaborators and the PIN prompt from the caller, so the page can run with others
    // than the application's own.
    RootAirtimeCatalogScreenState(PaymentHolders holders, PinAsk askPin, QObject *parent = nullptr);
    ~RootAirtimeCatalogScreenState() override;

    bool allowed() const;
    bool canMutate() const;
    bool canCreate() const;
    bool cabinesView() const { return cabinesView_; }
    void setCabinesView(bool on);
    QVariantList offers() const;
    bool offersHasMore() const { return offersHasMore_; }
    // Offset 0 is the first page, so this is true only once the list has moved past it. The two
    // lists keep separate offsets and separate "has more" flags.
    bool offersPaged() const { return offersOffset_ > 0; }
    QVariantList cabines() const;
    bool cabinesHasMore() const { return cabinesHasMore_; }
    bool cabinesPaged() const { return cabinesOffset_ > 0; }
    // Open means that a guard is stored, whatever that guard would answer now.
    bool formOpen() const { return bool(formGuard_); }
    // Narrower than formOpen(): the guard must exist and still return true. A form can thus be
    // open but no longer current, for example open with a guard that returns false. The null test
    // comes first because calling an empty std::function throws.
    bool formCurrent() const { return formGuard_ && formGuard_(); }
    QString formTitle() const;
    QVariantList providerChoices() const;
    QVariantList typeChoices() const;
    QVariantList currencyChoices() const;
    // The message of each field that does not pass, by field name.
    QVariantMap formErrors() const;
    const QString &formError() const { return formError_; }

    bool authOpen() const { return bool(authGuard_); }
    bool authCurrent() const { return authGuard_ && authGuard_(); }
    QString authCabineName() const;
    QVariantList authAccounts() const;
    bool authExisting() const { return authExisting_; }
    bool authAccountGone() const;
    // This list and the two below are read-only to QML; ticking a box goes through
    // toggleAuthValue(), not through a property write.
    QStringList authProviders() const { return authProviders_; }
    QStringList authTypes() const { return authTypes_; }
    QStringList authCurrencies() const { return authCurrencies_; }
    // The authorisation reports one message for the whole dialog, while the offer form and the
    // classification also expose a map of messages.
    const QString &authError() const { return authError_; }
    bool ownOpen() const { return bool(ownGuard_); }
    bool ownCurrent() const { return ownGuard_ && ownGuard_(); }
    QString ownCabineName() const;
    const QString &ownKind() const { return ownKind_; }
    // A written setter rather than a MEMBER property, so a change of kind passes through code of
    // this class.
    void setOwnKind(const QString &kind);
    QVariantMap ownErrors() const;

    // A fresh offer id: a version 4 UUID made of a fresh idempotency key.
    static QString newOfferId();

    Q_INVOKABLE void reload();
    Q_INVOKABLE void page(bool cabines, bool next);
    // `index` -1 creates an offer.
    Q_INVOKABLE void editOffer(int index);
    Q_INVOKABLE void submitForm();
    Q_INVOKABLE void cancelForm();
    // The cash point cards' two flows, by row index.
    Q_INVOKABLE void authorize(int index);
    Q_INVOKABLE void classify(int index);
    // Ticks or unticks one value of the authorisation's groups
    // ("providers", "types" or "currencies").
    Q_INVOKABLE void toggleAuthValue(const QString &group, const QString &value, bool on);
    Q_INVOKABLE void submitAuth();
    Q_INVOKABLE void cancelAuth();
    Q_INVOKABLE void submitOwn();
    Q_INVOKABLE void cancelOwn();

    // The awaitable counterparts of the invokable methods of the same name. QML calls the void
    // versions, while C++ code can co_await these to know when the flow has ended.
    QCoro::Task<void> reloadTask();
    QCoro::Task<void> editOfferTask(int index);
    QCoro::Task<void> authorizeTask(int index);
    QCoro::Task<void> classifyTask(int index);

Q_SIGNALS:
    // One signal for each dialog, so closing one cannot wake a coroutine that waits for another.
    // The flag is true for a submitted dialog and false for one that was abandoned.
    void formClosed(bool submitted);
    void authClosed(bool submitted);
    void ownClosed(bool submitted);

private:
    void clearPrivateState();
    void closeOpenDialogs();
    QStringList options(QStringView key) const;
    QVariantMap errorsNow() const;
    void closeForm(bool submitted);
    AirtimeCabineService &service();
    QCoro::Task<void> pageTask(bool cabines, bool next);
    // The arguments are taken by value because a coroutine outlives the call that starts it:
    // values are kept in its frame, while references to the caller's locals would dangle after the
    // first suspension.
    QCoro::Task<void> sendCatalogAction(std::function<bool()> guard, QString pinTitle, OrderedJson body,
                                        OrderedJson presentation, QString notice);

    PaymentHolders holders_;
    // Declared after holders_, so it is destroyed before them; keep this order.
    std::unique_ptr<AirtimeCabineService> service_;
    // Starts as an empty object rather than a default value, so lookups made before the first load
    // still run against an object.
    OrderedJson catalog_ = OrderedJson::object();
    QList<OrderedJson> offerRows_;
    QList<OrderedJson> cabineRows_;
    qint64 reloadCounter_ = 0;
    int offersOffset_ = 0;
    int cabinesOffset_ = 0;
    bool offersHasMore_ = false;
    bool cabinesHasMore_ = false;
    bool cabinesView_ = false;

    // Carries three states in one field: empty is closed, set and returning true is open and
    // current, set and returning false is open but outdated.
    std::function<bool()> formGuard_;
    bool formNew_ = true;
    bool formValidated_ = false;
    // Amounts and limits stay as the text that was typed, so partial or invalid input can remain
    // in the field and be reported. They must be parsed before use as numbers.
    QString name_, provider_, type_, currency_, content_, validity_, price_, min_, max_;
    bool active_ = false;
    QString formError_;

    std::function<bool()> authGuard_;
    OrderedJson authRow_ = OrderedJson::object();
    QString authAccount_;
    bool authExisting_ = false;
    QStringList authProviders_, authTypes_, authCurrencies_;
    bool authActive_ = false;
    QString authReason_;
    QString authError_;

    std::function<bool()> ownGuard_;
    OrderedJson ownRow_ = OrderedJson::object();
    QString ownKind_;
    QString ownReference_;
    QString ownReason_;
    // Starts unticked, so confirmation takes an explicit write from the dialog.
    bool ownConfirmed_ = false;
    bool ownValidated_ = false;
};
