/*
 * Runs the root screen of the airtime catalogue: it loads pages of offers and cabines, exposes
 * them as maps for QML and drives three forms, for an offer, a cabine's authorisation and its
 * ownership. Each form is one coroutine that fills the fields, waits for the form's closed signal,
 * then asks for a PIN and sends a command with the revision read at opening. A non-null guard
 * marks its form as open, and guards are tested again after waits so that a result from an earlier
 * session is dropped. Loads are tied to the session's generation in the same way, and a counter
 * lets a newer reload replace an older one. After a command succeeds the lists are read again
 * instead of being patched locally.
 */
#include "personal/airtime/root_airtime_catalog_screen_state.h"

#include "personal/airtime/airtime_cabine_session.h"
#include "personal/airtime/airtime_flow.h"
#include "personal/airtime/airtime_records.h"
#include "foundation/auth/app_permissions.h"
#include "foundation/auth/auth_provider.h"
#include "client/core/http_client.h"
#include "client/core/identifiers.h"
#include "foundation/shell/exact_money.h"
#include "foundation/shell/money_input.h"
#include "foundation/wallet/financial_intent_provider.h"

#include <QUuid>
#include <QCoroSignal>
#include <QPointer>

#include <algorithm>

using Airtime::BusyEnd;
using Airtime::choice;
using Airtime::str;

namespace {

const QString amountError = QStringLiteral("Montant exact : 2 décimales USD, francs CDF entiers.");

// A code outside the known four is shown as it is. Airtime::providerName would label it as not
// given, which would hide from the administrator which operator the catalogue really lists.
QString operatorLabel(const QString &code)
{
    static const QStringList known{QStringLiteral("vodacom"), QStringLiteral("orange"), QStringLiteral("airtel"),
                                   QStringLiteral("africell")};
    return known.contains(code) ? Airtime::providerName(code) : code;
}

// A row without a list of actions gives an empty list, so authorizeTask and classifyTask then stop
// before they open a form.
QStringList actionsOf(const OrderedJson &row)
{
    QStringList words;
    const OrderedJson *actions = row.find(u"allowed_actions");
    if (actions && actions->isArray())
        for (const OrderedJson &word : actions->elements())
            if (word.isString())
                words.append(word.toString());
    return words;
}

// Repeated values are kept once. These lists fill the authorisation form and are sent back from
// it, so a duplicate in the record is not written again.
QStringList textsOf(const OrderedJson &record, QStringView key)
{
    QStringList list;
    const OrderedJson *values = record.find(key);
    if (values && values->isArray())
        for (const OrderedJson &value : values->elements())
            if (value.isString() && !list.contains(value.toString()))
                list.append(value.toString());
    return list;
}

// A record's revision, 0 for a record that has none yet; nothing when the
// one it holds is not a whole number.
std::optional<qint64> revisionOrZero(const OrderedJson &record)
{
    // Only an absent member counts as revision 0. A revision held as a text or a fraction gives
    // none, and the callers then stop instead of sending a made-up expected_revision.
    if (!record.find(u"revision"))
        return 0;
    return Airtime::integer(record, u"revision");
}

// Takes its list by value, so sorting leaves the form's own selection in place. Ticking orange
// then airtel sends the same array as airtel then orange.
OrderedJson textArray(QStringList values)
{
    // Ascending order of the character codes.
    std::sort(values.begin(), values.end());
    OrderedJson array = OrderedJson::array();
    for (const QString &value : values)
        array.elements().push_back(OrderedJson(value));
    return array;
}

} // namespace

// Delegates to the constructor below with the app's own holders and a PIN prompt tied to this
// screen; a caller of the other one supplies both itself.
RootAirtimeCatalogScreenState::RootAirtimeCatalogScreenState(QObject *parent)
    : RootAirtimeCatalogScreenState(
          PaymentHolders::fromApp(),
          AirtimeCabineSession::pinOver(this),
          parent)
{
}

// holders_ is copied before the argument is moved into the session. Code after that move has to
// read holders_, as the hook setup does, and not the emptied parameter.
RootAirtimeCatalogScreenState::RootAirtimeCatalogScreenState(PaymentHolders holders, PinAsk askPin, QObject *parent)
    : AirtimeSessionPage(parent), holders_(holders)
{
    session_ = AirtimeCabineSession::forPage(this, std::move(holders), std::move(askPin));
    // The hooks are in place before start(), so whatever the session triggers from then on finds
    // the access test, the clearing and the reload of this screen.
    session_->setHooks(AirtimeCabineSession::rootOnly(holders_.auth), [this] { clearPrivateState(); }, [this] { reload(); });
    session_->start();
}

RootAirtimeCatalogScreenState::~RootAirtimeCatalogScreenState()
{
    // The session is disposed of first. Closing the forms then emits their signals with false, and
    // a task waiting on one takes that as a cancel and sends nothing.
    session_->dispose();
    closeOpenDialogs();
}

AirtimeCabineService &RootAirtimeCatalogScreenState::service()
{
    // Created at the first load and kept for the life of the screen. The client pointer is
    // dereferenced here, so it must be set by then.
    if (!service_)
        service_ = std::make_unique<AirtimeCabineService>(*holders_.client);
    return *service_;
}

bool RootAirtimeCatalogScreenState::allowed() const { return session_->allowed(); }
bool RootAirtimeCatalogScreenState::canMutate() const { return session_->canMutate(); }

// Needs the loaded catalogue as well as the session's consent. After clearPrivateState the
// catalogue is an empty object, so no offer can be created or edited until a reload has stored one
// of the cabine model.
bool RootAirtimeCatalogScreenState::canCreate() const
{
    return session_->canMutate() && Airtime::text(catalog_, u"fulfillment_model") == u"cabine";
}

void RootAirtimeCatalogScreenState::setCabinesView(bool on)
{
    if (on == cabinesView_)
        return;
    cabinesView_ = on;
    Q_EMIT changed();
}

// Drops what the screen holds from the session: the catalogue, both lists and any open form. It
// emits no `changed` of its own; only closing an open form does.
void RootAirtimeCatalogScreenState::clearPrivateState()
{
    // Makes a reloadTask that is still waiting fail its own test, so a late answer cannot refill
    // the lists cleared below.
    ++reloadCounter_;
    catalog_ = OrderedJson::object();
    offerRows_.clear();
    cabineRows_.clear();
    offersHasMore_ = cabinesHasMore_ = false;
    closeOpenDialogs();
}

// Whatever form or dialog is still open closes without a choice.
void RootAirtimeCatalogScreenState::closeOpenDialogs()
{
    // Each guard doubles as the open flag of its form. Closing with false lets the waiting
    // coroutine finish; without it, that task would stay suspended on a signal that no longer
    // comes.
    if (formGuard_)
        closeForm(false);
    if (authGuard_)
        cancelAuth();
    if (ownGuard_)
        cancelOwn();
}

// Reads one of the catalogue's lists of allowed codes, in the service's order. Before a catalogue
// is loaded the result is empty, and so are the choices built from it.
QStringList RootAirtimeCatalogScreenState::options(QStringView key) const
{
    QStringList list;
    const OrderedJson *values = catalog_.find(key);
    if (values && values->isArray())
        for (const OrderedJson &value : values->elements())
            if (value.isString())
                list.append(value.toString());
    return list;
}

// The code is the value that a form stores and sends; the label is for display alone.
QVariantList RootAirtimeCatalogScreenState::providerChoices() const
{
    QVariantList list;
    for (const QString &code : options(u"providers"))
        list.append(choice(code, operatorLabel(code)));
    return list;
}

QVariantList RootAirtimeCatalogScreenState::typeChoices() const
{
    QVariantList list;
    for (const QString &code : options(u"product_types"))
        list.append(choice(code, Airtime::productLabel(code)));
    return list;
}

QVariantList RootAirtimeCatalogScreenState::currencyChoices() const
{
    QVariantList list;
    for (const QString &code : options(u"currencies"))
        list.append(choice(code, code));
    return list;
}

// Builds one map for each row and skips none, because `index` is the position in offerRows_ that
// editOffer takes back. Filtering here without changing the index would open the wrong offer.
QVariantList RootAirtimeCatalogScreenState::offers() const
{
    QVariantList list;
    int index = 0;
    for (const OrderedJson &offer : offerRows_) {
        QString title = Airtime::text(offer, u"offer_name");
        if (title.isEmpty())
            title = Airtime::text(offer, u"name");
        if (title.isEmpty())
            title = QStringLiteral("Offre Zorvane");
        const QString currency = Airtime::text(offer, u"currency");
        const bool free = Airtime::text(offer, u"product_type") == u"free_credit";
        QStringList lines{Airtime::productLabel(Airtime::text(offer, u"product_type")) + QStringLiteral(" · ")
                              + Airtime::text(offer, u"provider") + QStringLiteral(" · ") + currency,
                          Airtime::text(offer, u"content"),
                          QStringLiteral("Validité : ") + Airtime::text(offer, u"validity_text")};
        // Free credit has a range and the other types one fixed price, so the line reads either
        // min_amount and max_amount or price_amount, never both.
        lines << (free ? QStringLiteral("Montant libre de ") + financialMoneyText(Airtime::text(offer, u"min_amount"), currency)
                             + QStringLiteral(" à ") + financialMoneyText(Airtime::text(offer, u"max_amount"), currency)
                       : QStringLiteral("Prix fixé : ") + financialMoneyText(Airtime::text(offer, u"price_amount"), currency));
        lines << (Airtime::isTrue(offer, u"is_active") ? QStringLiteral("Publiée") : QStringLiteral("Suspendue"));
        list.append(QVariantMap{{QStringLiteral("index"), index++}, {QStringLiteral("title"), title},
                                {QStringLiteral("lines"), lines}});
    }
    return list;
}

// As with the offers, each row gives one map and its index is the row's position, which authorize
// and classify use to find the cabine again.
QVariantList RootAirtimeCatalogScreenState::cabines() const
{
    QVariantList list;
    for (const OrderedJson &row : cabineRows_) {
        const OrderedJson *authorization = row.find(u"authorization");
        // A missing authorisation and a suspended one both show as not authorised; `reviewable`
        // below tells them apart, being true as soon as an authorisation object exists.
        const bool authorized = authorization && authorization->isObject() && Airtime::isTrue(*authorization, u"is_active");
        QStringList lines{authorized ? QStringLiteral("Autorisation active") : QStringLiteral("Non autorisée ou suspendue")};
        const OrderedJson *ownership = row.find(u"ownership");
        if (ownership && ownership->isObject()) {
            // The pending confirmation is tested first, so a classification that still needs
            // confirming is not presented as settled, even when is_zorvane_cabine is already true.
            if (Airtime::isTrue(*ownership, u"ownership_confirmation_required"))
                lines << QStringLiteral("Classification Zorvane à confirmer explicitement");
            else if (Airtime::isTrue(*ownership, u"is_zorvane_cabine"))
                lines << QStringLiteral("Cabine Zorvane explicitement classée");
            else
                lines << QStringLiteral("Cabine partenaire");
            if (const QString reference = Airtime::text(*ownership, u"reference"); !reference.isEmpty())
                lines << QStringLiteral("Référence enregistrée : ") + reference;
            if (const QString reason = Airtime::text(*ownership, u"reason"); !reason.isEmpty())
                lines << QStringLiteral("Motif enregistré : ") + reason;
        }
        const QStringList allowed = actionsOf(row);
        // The list's size before the append equals the position of the current row: 0 for the
        // first, 1 for the second.
        list.append(QVariantMap{{QStringLiteral("index"), int(list.size())},
                                {QStringLiteral("classifiable"), ownership && ownership->isObject()
                                                                     && allowed.contains(u"classify_ownership")},
                                {QStringLiteral("cabineId"), Airtime::text(row, u"cabine_id")},
                                {QStringLiteral("title"), Airtime::cabineName(row)},
                                {QStringLiteral("lines"), lines},
                                {QStringLiteral("reviewable"), authorization && authorization->isObject()}});
    }
    return list;
}

// --- loads -----------------------------------------------------------------

void RootAirtimeCatalogScreenState::reload()
{
    // QCoro starts the task at once and lets it run on after this handle is dropped. Nobody awaits
    // it, so reloadTask must deal with its own failures.
    QCoro::Task<void> running = reloadTask();
    Q_UNUSED(running);
}

QCoro::Task<void> RootAirtimeCatalogScreenState::reloadTask()
{
    const qint64 g = session_->generation();
    // Each reload takes a number. If one holds 4 when a second starts, the counter becomes 5, and
    // the first finds 5 instead of 4 and discards its answer.
    const qint64 mine = ++reloadCounter_;
    if (!session_->current(g))
        co_return;
    QPointer<RootAirtimeCatalogScreenState> self(this);
    // The pointer is tested first because the screen may be destroyed while a request is under
    // way; the session and the counter may be read only after that test.
    auto still = [self, g, mine] { return self && self->session_->current(g) && self->reloadCounter_ == mine; };
    session_->setLoading(true);
    session_->clearFailure();
    std::exception_ptr loadFailure;
    try {
        const QString actor = session_->actorId();
        // The two reads run one after the other, and the second is not sent when the first comes
        // back to an outdated reload. Nothing is stored until both answers are in.
        const OrderedJson catalog = co_await service().rootCatalog(actor, 0);
        if (!still())
            co_return;
        const OrderedJson cabines = co_await service().rootCabines(actor, 0);
        if (still()) {
            offerRows_ = Airtime::rows(catalog, u"offers");
            cabineRows_ = Airtime::rows(cabines, u"cabines");
            catalog_ = catalog;
            // A reload starts both lists again from their first page, whatever page was on show
            // before.
            offersOffset_ = cabinesOffset_ = 0;
            offersHasMore_ = Airtime::isTrue(catalog, u"has_more");
            cabinesHasMore_ = Airtime::isTrue(cabines, u"has_more");
            Q_EMIT changed();
        }
    } catch (...) {
        loadFailure = std::current_exception();
    }
    // An outdated reload leaves the loading state alone, since it now belongs to the newer reload
    // or to a changed session. An error caught above is dropped with it.
    if (still())
        session_->endLoad(g, loadFailure);
}

void RootAirtimeCatalogScreenState::page(bool cabines, bool next)
{
    QCoro::Task<void> running = pageTask(cabines, next);
    Q_UNUSED(running);
}

QCoro::Task<void> RootAirtimeCatalogScreenState::pageTask(bool cabines, bool next)
{
    // Refuses to page while a load or an action runs, so the offset below is computed from rows
    // that no load is about to replace.
    if (session_->busy() || session_->loading())
        co_return;
    const qint64 g = session_->startLoad();
    // Next starts after the rows on show: offset 50 with 50 rows gives 100. Without `next` the
    // offset is 0, so going back returns to the first page, not to the one before.
    const int offset = !next ? 0 : cabines ? cabinesOffset_ + int(cabineRows_.size()) : offersOffset_ + int(offerRows_.size());
    QPointer<RootAirtimeCatalogScreenState> self(this);
    std::exception_ptr loadFailure;
    try {
        // Only the list asked for is read, and takePage below receives that list's rows, offset
        // and has-more flag; the other list keeps its page.
        QCoro::Task<OrderedJson> reading =
            cabines ? service().rootCabines(session_->actorId(), offset) : service().rootCatalog(session_->actorId(), offset);
        const OrderedJson answer = co_await std::move(reading);
        if (self && session_->current(g)) {
            if (cabines) {
                Airtime::takePage(answer, u"cabines", offset, cabineRows_, cabinesOffset_, cabinesHasMore_);
            } else {
                Airtime::takePage(answer, u"offers", offset, offerRows_, offersOffset_, offersHasMore_);
            }
            Q_EMIT changed();
        }
    } catch (...) {
        loadFailure = std::current_exception();
    }
    // Success and failure leave by this one call, with the generation the load started under. Only
    // the screen's existence is tested here, because the session cannot be reached without it.
    if (self)
        session_->endLoad(g, loadFailure);
}

// --- the offer form --------------------------------------------------------

QString RootAirtimeCatalogScreenState::formTitle() const
{
    // A form left open across a session change shows this in place of its title, while submitForm
    // refuses to act.
    if (!formCurrent())
        return QStringLiteral("Session modifiée");
    return formNew_ ? QStringLiteral("Créer une offre Zorvane") : QStringLiteral("Modifier l’offre Zorvane");
}

// Judges the fields as they stand and returns messages keyed by field; an empty map means the form
// can be sent. It does not compare minimum and maximum, which submitForm does once both are known
// to parse.
QVariantMap RootAirtimeCatalogScreenState::errorsNow() const
{
    QVariantMap errors;
    // Without a chosen currency the amounts are judged as USD, so their own mistakes still show
    // next to the missing currency, which is reported separately.
    const QString currency = currency_.isEmpty() ? QStringLiteral("USD") : currency_;
    const bool free = type_ == u"free_credit";
    if (name_.trimmed().isEmpty())
        errors.insert(QStringLiteral("name"), QStringLiteral("Nom requis."));
    if (provider_.isEmpty())
        errors.insert(QStringLiteral("provider"), QStringLiteral("Choisissez un opérateur."));
    if (type_.isEmpty())
        errors.insert(QStringLiteral("type"), QStringLiteral("Choisissez un type."));
    if (currency_.isEmpty())
        errors.insert(QStringLiteral("currency"), QStringLiteral("Choisissez une devise."));
    // Only the fields the type uses are checked: a leftover price does not block free credit, and
    // editOfferTask does not send it. An empty type goes through the second branch and so asks for
    // price, content and validity.
    if (free) {
        if (!Airtime::priceInput(min_, currency))
            errors.insert(QStringLiteral("min"), amountError);
        if (!Airtime::priceInput(max_, currency))
            errors.insert(QStringLiteral("max"), amountError);
    } else {
        if (!Airtime::priceInput(price_, currency))
            errors.insert(QStringLiteral("price"), amountError);
        if (content_.trimmed().isEmpty())
            errors.insert(QStringLiteral("content"), QStringLiteral("Décrivez le contenu réel."));
        if (validity_.trimmed().isEmpty())
            errors.insert(QStringLiteral("validity"), QStringLiteral("Précisez la validité."));
    }
    return errors;
}

QVariantMap RootAirtimeCatalogScreenState::formErrors() const
{
    // Errors stay hidden until the first submission. From then on they are computed again at each
    // read, so a message disappears once its field is corrected.
    return formValidated_ && formCurrent() ? errorsNow() : QVariantMap();
}

void RootAirtimeCatalogScreenState::submitForm()
{
    if (!formCurrent())
        return;
    // Set before the check so that formErrors starts to show what errorsNow finds.
    formValidated_ = true;
    formError_.clear();
    if (!errorsNow().isEmpty()) {
        Q_EMIT changed();
        return;
    }
    if (type_ == u"free_credit") {
        // Both values exist here: errorsNow returned no error, so the currency is set and each
        // amount has already been parsed with it.
        QString low = *Airtime::priceInput(min_, currency_);
        QString high = *Airtime::priceInput(max_, currency_);
        // Without their points, "9.00" and "10.00" become "900" and "1000". Comparing lengths
        // first puts 1000 above 900, which a plain text comparison would get wrong; equal lengths
        // can be compared as text. A minimum equal to the maximum is accepted.
        low.remove(u'.');
        high.remove(u'.');
        // Whole hundredths of any length: the longer is the larger.
        if (high.size() < low.size() || (high.size() == low.size() && high < low)) {
            formError_ = QStringLiteral("Le montant maximal doit être supérieur ou égal au minimum.");
            Q_EMIT changed();
            return;
        }
    }
    closeForm(true);
}

void RootAirtimeCatalogScreenState::cancelForm()
{
    // Does nothing when no form is open, so formClosed is not emitted without a form behind it.
    if (formGuard_)
        closeForm(false);
}

void RootAirtimeCatalogScreenState::closeForm(bool submitted)
{
    // The guard is cleared before the signals, so whoever reacts to them finds the form closed and
    // a second cancel has no effect. formClosed comes last because it resumes editOfferTask. The
    // field values are left as they are, since that task still builds the request from them.
    formGuard_ = nullptr;
    Q_EMIT changed();
    Q_EMIT formClosed(submitted);
}

// The id is chosen here and not by the service, so the request and its presentation can both name
// a new offer before it has been saved.
QString RootAirtimeCatalogScreenState::newOfferId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// One catalogue action under the PIN asked with `pinTitle`: once done, the
// notice shows, the result is acknowledged and, while the flow still holds,
// the page is read again. Failures reach the caller.
QCoro::Task<void> RootAirtimeCatalogScreenState::sendCatalogAction(AirtimeCabineSession::Guard guard, QString pinTitle,
                                                                   OrderedJson body, OrderedJson presentation,
                                                                   QString notice)
{
    std::optional<QString> pin = co_await session_->requestPin(guard, pinTitle);
    // No PIN means the request was given up, and the action ends without a message. The guard is
    // tested too because the session may have changed while the prompt was open.
    if (!pin || !guard())
        co_return;
    const OrderedJson done =
        co_await session_->command(QStringLiteral("airtime_catalog_action"), body, *pin, guard, presentation);
    pin->fill(u'0');
    if (!guard())
        co_return;
    // The notice comes before the acknowledgement: the command has already succeeded, and a
    // failure while acknowledging does not take that message away.
    session_->showNotice(notice);
    co_await session_->acknowledge(done);
    if (guard())
        reload();
}

void RootAirtimeCatalogScreenState::editOffer(int index)
{
    QCoro::Task<void> running = editOfferTask(index);
    Q_UNUSED(running);
}

// Handles both creation and editing. A negative index means a new offer and starts from an empty
// record, so the fields come out empty, the revision is 0 and a fresh id is made.
QCoro::Task<void> RootAirtimeCatalogScreenState::editOfferTask(int index)
{
    // Only the upper bound is checked here, because a negative index has a meaning of its own.
    if (!canCreate() || index >= offerRows_.size())
        co_return;
    const qint64 g = session_->generation();
    // The row is copied, not referenced: a reload can replace offerRows_ while the form is open.
    const OrderedJson row = index >= 0 ? offerRows_.at(index) : OrderedJson::object();
    QString offerId = Airtime::text(row, u"offer_id");
    if (offerId.isEmpty())
        offerId = newOfferId();
    // Read when the form opens and sent back as expected_revision, so the request names the
    // version the user started from and not one that arrived meanwhile.
    const std::optional<qint64> revision = revisionOrZero(row);
    if (!revision)
        co_return;
    const AirtimeCabineSession::Guard guard = session_->guardFor(g);
    // Held for its lifetime and not read again: it spans the form, the PIN and the command, and
    // ends on every way out of the coroutine.
    const BusyEnd ending = session_->busyUntilEnd(g);
    try {
        formNew_ = index < 0;
        name_ = Airtime::text(row, u"name");
        content_ = Airtime::text(row, u"content");
        validity_ = Airtime::text(row, u"validity_text");
        provider_ = Airtime::text(row, u"provider");
        type_ = Airtime::text(row, u"product_type");
        currency_ = Airtime::text(row, u"currency");
        // The prices as a person types them ("6.0000" USD is "6"); the
        // exact text goes back on save.
        price_ = amountForField(Airtime::text(row, u"price_amount"), currency_);
        min_ = amountForField(Airtime::text(row, u"min_amount"), currency_);
        max_ = amountForField(Airtime::text(row, u"max_amount"), currency_);
        active_ = Airtime::isTrue(row, u"is_active");
        formValidated_ = false;
        formError_.clear();
        // Set after the fields are filled, so the form that appears on `changed` shows this offer
        // and not the previous one.
        formGuard_ = guard;
        Q_EMIT changed();
        // Suspends until closeForm reports how the form ended. False covers a cancel as well as
        // the closing forced by a cleared session or the destructor.
        const bool submitted = co_await qCoro(this, &RootAirtimeCatalogScreenState::formClosed);
        if (!submitted || !guard())
            co_return;
        // Read again after the wait, because the user may have changed the type in the form.
        const bool free = type_ == u"free_credit";
        OrderedJson body = OrderedJson::object();
        body.set(QStringLiteral("action"), str(QStringLiteral("save_offer")));
        body.set(QStringLiteral("offer_id"), str(offerId));
        body.set(QStringLiteral("expected_revision"), OrderedJson::integer(*revision));
        body.set(QStringLiteral("name"), str(name_.trimmed()));
        body.set(QStringLiteral("provider"), str(provider_));
        body.set(QStringLiteral("product_type"), str(type_));
        body.set(QStringLiteral("currency"), str(currency_));
        body.set(QStringLiteral("content"), str(content_.trimmed()));
        body.set(QStringLiteral("validity_text"), str(validity_.trimmed()));
        body.set(QStringLiteral("is_active"), OrderedJson(active_));
        // The amounts that do not belong to the type go out as a default OrderedJson, so switching
        // an offer to free credit does not carry its old price along. submitForm has already
        // parsed the others with this currency: an entry normalised to "6.0000" is sent as "6.00".
        body.set(QStringLiteral("price_amount"), free ? OrderedJson() : str(*Airtime::priceInput(price_, currency_)));
        body.set(QStringLiteral("min_amount"), free ? str(*Airtime::priceInput(min_, currency_)) : OrderedJson());
        body.set(QStringLiteral("max_amount"), free ? str(*Airtime::priceInput(max_, currency_)) : OrderedJson());
        OrderedJson presentation = OrderedJson::object();
        presentation.set(QStringLiteral("offer_id"), str(offerId));
        presentation.set(QStringLiteral("action"), str(QStringLiteral("save_offer")));
        presentation.set(QStringLiteral("offer_name"), str(name_.trimmed()));
        QCoro::Task<void> sending = sendCatalogAction(guard, QStringLiteral("PIN du catalogue Zorvane"), body,
                                                      presentation,
                                                      QStringLiteral("L’offre centrale et son prix ont été enregistrés."));
        co_await std::move(sending);
    } catch (...) {
        // A failure is shown only while the flow still belongs to the present session; otherwise
        // it is dropped, as a late answer would be.
        if (guard())
            session_->showFailure(std::current_exception());
    }
}

// --- authorisation and ownership of a cash point ---------------------------

QString RootAirtimeCatalogScreenState::authCabineName() const { return Airtime::cabineName(authRow_); }
QString RootAirtimeCatalogScreenState::ownCabineName() const { return Airtime::cabineName(ownRow_); }

// Offers the settlement accounts listed on the cabine's own row, so the form cannot propose an
// account of another cabine. The account id is the value, and a missing number shows as a dash.
QVariantList RootAirtimeCatalogScreenState::authAccounts() const
{
    QVariantList list;
    const OrderedJson *accounts = authRow_.find(u"settlement_accounts");
    if (!accounts || !accounts->isArray())
        return list;
    for (const OrderedJson &account : accounts->elements()) {
        if (!account.isObject())
            continue;
        QString number = Airtime::text(account, u"account_number");
        list.append(choice(Airtime::text(account, u"account_id"),
                           (number.isEmpty() ? QStringLiteral("—") : number) + QStringLiteral(" · ")
                               + Airtime::text(account, u"label")));
    }
    return list;
}

// Tells that the account saved in the authorisation is no longer among those the row lists. An
// empty account means that none is chosen yet, which is not the same as gone.
bool RootAirtimeCatalogScreenState::authAccountGone() const
{
    if (authAccount_.isEmpty())
        return false;
    for (const QVariant &account : authAccounts())
        if (account.toMap().value(QStringLiteral("value")).toString() == authAccount_)
            return false;
    return true;
}

void RootAirtimeCatalogScreenState::toggleAuthValue(const QString &group, const QString &value, bool on)
{
    // An unknown group gives a null pointer and the call is ignored, as it is when the form is not
    // current.
    QStringList *set = group == u"providers" ? &authProviders_
                       : group == u"types"   ? &authTypes_
                       : group == u"currencies" ? &authCurrencies_
                                                : nullptr;
    if (!set || !authCurrent())
        return;
    // Removing before appending keeps a value at most once, even if the same box is reported as
    // ticked twice. The order in which the values end up does not matter, since textArray sorts
    // them.
    set->removeAll(value);
    if (on)
        set->append(value);
    Q_EMIT changed();
}

void RootAirtimeCatalogScreenState::submitAuth()
{
    if (!authCurrent())
        return;
    // Requires at least one value in each group and a reason of 3 characters without its outer
    // spaces, so " ok " is refused. This also applies when the authorisation is being suspended.
    if (authAccount_.isEmpty() || authProviders_.isEmpty() || authTypes_.isEmpty() || authCurrencies_.isEmpty()
        || authReason_.trimmed().size() < 3) {
        authError_ = QStringLiteral(
            "Choisissez un compte réel, les réseaux, les produits et les devises ; indiquez le motif.");
        Q_EMIT changed();
        return;
    }
    // Same order as in closeForm: the form counts as closed before authClosed resumes
    // authorizeTask.
    authGuard_ = nullptr;
    Q_EMIT changed();
    Q_EMIT authClosed(true);
}

void RootAirtimeCatalogScreenState::cancelAuth()
{
    if (!authGuard_)
        return;
    authGuard_ = nullptr;
    Q_EMIT changed();
    Q_EMIT authClosed(false);
}

void RootAirtimeCatalogScreenState::setOwnKind(const QString &kind)
{
    if (kind == ownKind_ || (kind != u"zorvane" && kind != u"partner"))
        return;
    ownKind_ = kind;
    // The confirmation was given for the previous kind, so a change of kind withdraws it and
    // submitOwn refuses until the user confirms again.
    ownConfirmed_ = false;
    Q_EMIT changed();
}

QVariantMap RootAirtimeCatalogScreenState::ownErrors() const
{
    QVariantMap errors;
    // Returns no error before a first submission, so an empty map alone does not prove that the
    // form is complete.
    if (!ownValidated_ || !ownCurrent())
        return errors;
    if (ownKind_.isEmpty())
        errors.insert(QStringLiteral("kind"), QStringLiteral("Choisissez explicitement la classification."));
    // Lengths are counted without outer spaces, matching the trimmed texts that classifyTask
    // sends.
    if (ownReference_.trimmed().size() < 3)
        errors.insert(QStringLiteral("reference"), QStringLiteral("Référence requise (3 caractères minimum)."));
    if (ownReason_.trimmed().size() < 10)
        errors.insert(QStringLiteral("reason"), QStringLiteral("Précisez au moins 10 caractères."));
    return errors;
}

void RootAirtimeCatalogScreenState::submitOwn()
{
    if (!ownCurrent() || !ownConfirmed_)
        return;
    // Must be set before ownErrors is called: while it is false that method returns an empty map,
    // and an incomplete form would pass the next test.
    ownValidated_ = true;
    if (!ownErrors().isEmpty()) {
        Q_EMIT changed();
        return;
    }
    ownGuard_ = nullptr;
    Q_EMIT changed();
    Q_EMIT ownClosed(true);
}

void RootAirtimeCatalogScreenState::cancelOwn()
{
    if (!ownGuard_)
        return;
    ownGuard_ = nullptr;
    Q_EMIT changed();
    Q_EMIT ownClosed(false);
}

void RootAirtimeCatalogScreenState::authorize(int index)
{
    QCoro::Task<void> running = authorizeTask(index);
    Q_UNUSED(running);
}

// Opens the authorisation form of one cabine, filled from its saved authorisation, and sends the
// result as a full set of values and not as a difference.
QCoro::Task<void> RootAirtimeCatalogScreenState::authorizeTask(int index)
{
    if (!session_->canMutate() || index < 0 || index >= cabineRows_.size())
        co_return;
    const OrderedJson row = cabineRows_.at(index);
    // The service decides for each row whether this action is open; the session's right to make
    // changes is not enough.
    if (!actionsOf(row).contains(u"authorize_cabine"))
        co_return;
    const qint64 g = session_->generation();
    const QString cabineId = Airtime::text(row, u"cabine_id");
    const OrderedJson *found = row.find(u"authorization");
    // A cabine never authorised gets an empty object, which leads to revision 0, an inactive state
    // and empty selections, so a first authorisation follows the same path as a change.
    const OrderedJson authorization = found && found->isObject() ? *found : OrderedJson::object();
    const bool existing = found && found->isObject();
    const std::optional<qint64> revision = revisionOrZero(authorization);
    if (!revision)
        co_return;
    const AirtimeCabineSession::Guard guard = session_->guardFor(g);
    const BusyEnd ending = session_->busyUntilEnd(g);
    try {
        // authAccounts and authCabineName read this copy, so the form keeps its accounts and name
        // if the list is reloaded meanwhile.
        authRow_ = row;
        authExisting_ = existing;
        authAccount_ = Airtime::text(authorization, u"settlement_account_id");
        authActive_ = Airtime::isTrue(authorization, u"is_active");
        authProviders_ = textsOf(authorization, u"allowed_providers");
        authTypes_ = textsOf(authorization, u"allowed_types");
        authCurrencies_ = textsOf(authorization, u"allowed_currencies");
        // The saved reason is not carried over: every submission needs one written for this
        // change.
        authReason_.clear();
        authError_.clear();
        authGuard_ = guard;
        Q_EMIT changed();
        const bool submitted = co_await qCoro(this, &RootAirtimeCatalogScreenState::authClosed);
        // The guard is tested after the wait because the session may have changed while the form
        // was open, and the command must not go out under another one.
        if (!submitted || !guard())
            co_return;
        OrderedJson body = OrderedJson::object();
        body.set(QStringLiteral("action"), str(QStringLiteral("authorize_cabine")));
        body.set(QStringLiteral("cabine_id"), str(cabineId));
        body.set(QStringLiteral("expected_revision"), OrderedJson::integer(*revision));
        body.set(QStringLiteral("settlement_account_id"), str(authAccount_));
        body.set(QStringLiteral("is_active"), OrderedJson(authActive_));
        body.set(QStringLiteral("allowed_providers"), textArray(authProviders_));
        body.set(QStringLiteral("allowed_types"), textArray(authTypes_));
        body.set(QStringLiteral("allowed_currencies"), textArray(authCurrencies_));
        body.set(QStringLiteral("reason"), str(authReason_.trimmed()));
        OrderedJson presentation = OrderedJson::object();
        presentation.set(QStringLiteral("cabine_id"), str(cabineId));
        presentation.set(QStringLiteral("action"), str(QStringLiteral("authorize_cabine")));
        QCoro::Task<void> sending =
            sendCatalogAction(guard, QStringLiteral("PIN d’autorisation de la cabine"), body, presentation,
                              QStringLiteral("L’autorisation de la cabine a été enregistrée."));
        co_await std::move(sending);
    } catch (...) {
        if (guard())
            session_->showFailure(std::current_exception());
    }
}

void RootAirtimeCatalogScreenState::classify(int index)
{
    QCoro::Task<void> running = classifyTask(index);
    Q_UNUSED(running);
}

QCoro::Task<void> RootAirtimeCatalogScreenState::classifyTask(int index)
{
    if (!session_->canMutate() || index < 0 || index >= cabineRows_.size())
        co_return;
    const OrderedJson row = cabineRows_.at(index);
    if (!actionsOf(row).contains(u"classify_ownership"))
        co_return;
    const OrderedJson *ownership = row.find(u"ownership");
    // Unlike an authorisation, ownership has no default: without the object, or with a missing or
    // negative revision, no form opens and nothing is sent.
    if (!ownership || !ownership->isObject())
        co_return;
    const std::optional<qint64> revision = Airtime::integer(*ownership, u"ownership_revision");
    if (!revision || *revision < 0)
        co_return;
    const qint64 g = session_->generation();
    const QString cabineId = Airtime::text(row, u"cabine_id");
    const AirtimeCabineSession::Guard guard = session_->guardFor(g);
    const BusyEnd ending = session_->busyUntilEnd(g);
    try {
        ownRow_ = row;
        // The form starts blank even when the cabine is already classified, so the kind, the
        // reference and the confirmation have to be given anew each time.
        ownKind_.clear();
        ownReference_.clear();
        ownReason_.clear();
        ownConfirmed_ = false;
        ownValidated_ = false;
        ownGuard_ = guard;
        Q_EMIT changed();
        const bool submitted = co_await qCoro(this, &RootAirtimeCatalogScreenState::ownClosed);
        if (!submitted || !guard())
            co_return;
        OrderedJson body = OrderedJson::object();
        body.set(QStringLiteral("action"), str(QStringLiteral("classify_ownership")));
        body.set(QStringLiteral("cabine_id"), str(cabineId));
        body.set(QStringLiteral("expected_revision"), OrderedJson::integer(*revision));
        body.set(QStringLiteral("ownership_kind"), str(ownKind_));
        body.set(QStringLiteral("reference"), str(ownReference_.trimmed()));
        body.set(QStringLiteral("reason"), str(ownReason_.trimmed()));
        OrderedJson presentation = OrderedJson::object();
        presentation.set(QStringLiteral("cabine_id"), str(cabineId));
        presentation.set(QStringLiteral("action"), str(QStringLiteral("classify_ownership")));
        // Follows its own sequence instead of sendCatalogAction, because here the notice depends
        // on the acknowledgement. The PIN is asked once the form has closed, and giving it up ends
        // the task silently.
        std::optional<QString> pin =
            co_await session_->requestPin(guard, QStringLiteral("PIN de classification de la cabine"));
        if (!pin || !guard())
            co_return;
        const OrderedJson done =
            co_await session_->command(QStringLiteral("airtime_catalog_action"), body, *pin, guard, presentation);
        pin->fill(u'0');
        // Without an acknowledgement neither the notice nor the reload follows. sendCatalogAction
        // does it the other way round and shows its notice first.
        if (!co_await session_->acknowledged(done, guard))
            co_return;
        // Reminds the user that classification and authorisation are separate commands: this one
        // sends no account, network or active state, so the right to sell still goes through
        // authorize.
        session_->showNotice(QStringLiteral("Classification enregistrée. Elle ne remplace pas l’autorisation de vendre."));
        reload();
    } catch (...) {
        if (guard())
            session_->showFailure(std::current_exception());
    }
}
