/*
 * Presents one QML screen with two paged lists, offers and cash points, and one form for creating
 * or editing an offer. Properties carry the state out to QML and invokable methods bring the
 * user's actions in. The properties share the single changed signal, so one emission refreshes
 * every binding. The form is open exactly while a guard function is stored, and that same function
 * tells whether the form is still current. Reloading, paging and opening the form also exist as
 * coroutine tasks.
 */
#pragma once

// Root's central airtime catalog: the offers authorised cash points sell by
// hand, with prices fixed centrally, created and edited here (one financial
// intent confirmed with the PIN per save), and the list of cash points with
// their sales authorisation and ownership class, each opening its desk in
// review mode.

#include "airtime/airtime_cabine_service.h"
#include "client/json/ordered_json.h"
#include "payments/payment_context.h"

#include <QCoroTask>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

// A forward declaration is enough here because the class holds the session by pointer only.
class AirtimeCabineSession;

class RootAirtimeCatalogScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool allowed READ allowed NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool canMutate READ canMutate NOTIFY changed)
    Q_PROPERTY(bool canCreate READ canCreate NOTIFY changed)
    Q_PROPERTY(bool intentsPresent READ intentsPresent NOTIFY changed)
    Q_PROPERTY(QString failure READ failure NOTIFY changed)
    Q_PROPERTY(QString notice READ notice NOTIFY changed)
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

public:
    // QML creates the element through this constructor, since a QML_ELEMENT type must be
    // constructible without arguments.
    explicit RootAirtimeCatalogScreenState(QObject *parent = nullptr);
    // Takes the holders and the PIN prompt from the caller, so the object can be built in C++
    // around chosen ones.
    RootAirtimeCatalogScreenState(PaymentHolders holders, PinAsk askPin, QObject *parent = nullptr);
    ~RootAirtimeCatalogScreenState() override;

    bool allowed() const;
    bool loading() const;
    bool busy() const;
    bool canMutate() const;
    bool canCreate() const;
    bool intentsPresent() const;
    QString failure() const;
    QString notice() const;
    bool cabinesView() const { return cabinesView_; }
    void setCabinesView(bool on);
    QVariantList offers() const;
    bool offersHasMore() const { return offersHasMore_; }
    // Derived from the offset instead of a flag of its own: offset 0 gives false, a greater offset
    // gives true.
    bool offersPaged() const { return offersOffset_ > 0; }
    QVariantList cabines() const;
    bool cabinesHasMore() const { return cabinesHasMore_; }
    bool cabinesPaged() const { return cabinesOffset_ > 0; }
    // An empty std::function converts to false, so the stored guard is also the open flag and the
    // two cannot disagree.
    bool formOpen() const { return bool(formGuard_); }
    // The guard is tested before it is called because calling an empty std::function throws. An
    // open form can therefore answer false here, when its guard no longer holds.
    bool formCurrent() const { return formGuard_ && formGuard_(); }
    QString formTitle() const;
    QVariantList providerChoices() const;
    QVariantList typeChoices() const;
    QVariantList currencyChoices() const;
    // The message of each field that does not pass, by field name.
    QVariantMap formErrors() const;
    // Returns a reference to the member: a caller that keeps the text past the next change must
    // copy it.
    const QString &formError() const { return formError_; }

    // A fresh offer id: a version 4 UUID made of a fresh idempotency key.
    static QString newOfferId();

    Q_INVOKABLE void reload();
    Q_INVOKABLE void page(bool cabines, bool next);
    // `index` -1 creates an offer.
    Q_INVOKABLE void editOffer(int index);
    Q_INVOKABLE void submitForm();
    Q_INVOKABLE void cancelForm();
    Q_INVOKABLE void dismissNotice();

    // Unlike the invokable methods, which return nothing to QML, these return a task that C++ code
    // can await.
    QCoro::Task<void> reloadTask();
    QCoro::Task<void> editOfferTask(int index);

Q_SIGNALS:
    // The notify signal of the properties above. Several members can be updated first and
    // announced with one emission.
    void changed();
    void formClosed(bool submitted);

private:
    void clearPrivateState();
    QStringList options(QStringView key) const;
    QVariantMap errorsNow() const;
    void closeForm(bool submitted);
    // Callers get a reference, while service_ has no initialiser and is null until something is
    // assigned to it.
    AirtimeCabineService &service();
    QCoro::Task<void> pageTask(bool cabines, bool next);

    PaymentHolders holders_;
    AirtimeCabineSession *session_ = nullptr;
    std::unique_ptr<AirtimeCabineService> service_;
    // Starts as an empty JSON object, not as a null value.
    OrderedJson catalog_ = OrderedJson::object();
    QList<OrderedJson> offerRows_;
    QList<OrderedJson> cabineRows_;
    qint64 reloadCounter_ = 0;
    // Each list has its own offset and its own "has more" flag, so the position of one is
    // independent of the other's.
    int offersOffset_ = 0;
    int cabinesOffset_ = 0;
    bool offersHasMore_ = false;
    bool cabinesHasMore_ = false;
    bool cabinesView_ = false;

    // Setting this opens the form and emptying it closes it, as formOpen() reads nothing else.
    std::function<bool()> formGuard_;
    bool formNew_ = true;
    bool formValidated_ = false;
    // QML writes these directly through the MEMBER properties: no method of this class runs, and
    // changed is emitted only when the value differs. Price, minimum and maximum are kept as text,
    // so the form can hold input that is not a number yet.
    QString name_, provider_, type_, currency_, content_, validity_, price_, min_, max_;
    bool active_ = false;
    QString formError_;
};
