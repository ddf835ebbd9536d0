/*
 * Runs the customer's Mobile Money screen, from the form and its choices to the history and the
 * actions on earlier requests. bind() follows the signed-in user: a change of user, type or lock
 * state empties the form and the loaded data and raises generation_, which loads and steps compare
 * so that work begun for a former user is not applied. loadTask() fills the capabilities and the
 * rows, from which providers, texts and offered actions are computed at each read. submitTask()
 * and actionTask() build a MoneyStep out of callbacks and hand it to runStep(), which runs it and
 * then acknowledges its intent. While busy_ is set, the form refuses changes and no second step
 * starts.
 */
#include "manual_service_screen_state.h"

#include "foundation/auth/auth_provider.h"
#include "client/core/wallet_exception.h"
#include "foundation/shell/display_labels.h"
#include "foundation/shell/exact_money.h"
#include "foundation/shell/holder_interfaces.h"
#include "foundation/shell/money_input.h"
#include "foundation/wallet/financial_intent_provider.h"
#include "foundation/receipts/confirmed_receipt.h"
#include "personal/payments/payment_step_checks.h"
#include "widgets/page_told_outcome.h"

#include <QJsonValue>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>
#include <QVariantMap>

namespace {

// A missing key, an entry that is not a list and a list without texts all give an empty list; a
// caller that must tell them apart tests the array first, as eligibleProviders() does.
QStringList textList(const OrderedJson &row, QStringView key)
{
    QStringList list;
    if (const OrderedJson *value = row.find(key); value && value->isArray()) {
        for (const OrderedJson &entry : value->elements()) {
            if (entry.isString())
                list.append(entry.toString());
        }
    }
    return list;
}

// The same test as manualOperatorActions() makes: the number 2, not the text "2". Rows that fail
// it are shown as earlier history, without actions.
bool currentWorkflow(const OrderedJson &row)
{
    const OrderedJson *version = row.find(u"workflow_version");
    return version && version->isNumber() && version->numberText() == u"2";
}

// The quote's expiry (`expires_at`, else `valid_until`) in UTC; invalid
// when absent or unreadable.
QDateTime expiryOf(const OrderedJson &quote)
{
    const QString text = manualFirstText(quote, {u"expires_at", u"valid_until"});
    QDateTime at = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!at.isValid())
        at = QDateTime::fromString(text, Qt::ISODate);
    // 12:00+02:00 becomes 10:00 UTC, the scale of the screen's default clock. An unreadable text
    // stays invalid, and the quote is then refused.
    return at.toUTC();
}

// The money-accounts context a submission compares: another actor or
// another active account changes it.
qint64 accountsBinding(MoneyAccountsHolder *accounts)
{
    // Folds the two counters into one number: version 2 and generation 5 give 2 × 1000003 + 5 =
    // 2000011. A change of either gives another value as long as the generation stays below the
    // multiplier.
    return accounts ? accounts->contextVersion() * 1000003 + accounts->generation() : 0;
}

QString activeAccountOf(MoneyAccountsHolder *accounts)
{
    return accounts ? accounts->sourceAccountId().value_or(QString()) : QString();
}

// Clears the busy flag when a flow ends, however it ends.
struct BusyEnd {
    // The holder is a local of the coroutine, so this runs when the flow really ends, by co_return
    // or exception, and not when it first suspends.
    std::function<void()> end;
    ~BusyEnd() { end(); }
};

// The request an answer carries, named by its id for its receipt.
OrderedJson recordedRequest(const OrderedJson &answer)
{
    // `request` is preferred to `data`, and without either the answer itself is taken as the
    // request.
    OrderedJson request = answer;
    if (const OrderedJson *inner = answer.find(u"request"); inner && inner->isObject())
        request = *inner;
    else if (const OrderedJson *data = answer.find(u"data"); data && data->isObject())
        request = *data;
    // A reference given by the service is kept. {"request": {"request_id": "ab12"}} comes out with
    // "ab12" as its reference as well.
    if (!request.find(u"reference") && request.find(u"request_id"))
        request.set(QStringLiteral("reference"), request.value(u"request_id"));
    return request;
}

// These are the words the service lists in `allowed_actions` and receives back as `action`, so
// they must not be translated or reworded.
const QString reauthorizeWord = QStringLiteral("reauthorize");
const QString cancelWord = QStringLiteral("cancel");

} // namespace

ManualServiceScreenState::ManualServiceScreenState(QObject *parent)
    : ManualServiceScreenState(PaymentHolders::fromApp(), PinAsk(), [] { return QDateTime::currentDateTimeUtc(); }, parent)
{
    // Set after the delegated constructor has run with an empty PinAsk, so that scripted_ stays
    // false. Passed to that constructor instead, the dialog would be taken for a test's script and
    // runStep() would script the step.
    askPin_ = pinDialogAsk(this);
}

// askPin is moved into its member before scripted_ is computed from that member. Members are
// initialised in the order the class declares them, so askPin_ must stay declared ahead of
// scripted_.
ManualServiceScreenState::ManualServiceScreenState(PaymentHolders holders, PinAsk askPin, Clock clock, QObject *parent)
    : QObject(parent)
    , holders_(std::move(holders))
    , askPin_(std::move(askPin))
    , scripted_(static_cast<bool>(askPin_))
    , clock_(std::move(clock))
    , outcome_(new MoneyStepOutcome(this))
{
    outcome_->setContext(paymentStepContext(holders_));
    connect(outcome_, &MoneyStepOutcome::changed, this, &ManualServiceScreenState::changed);
    if (holders_.client)
        service_ = std::make_unique<ManualFulfillmentService>(*holders_.client);
    QPointer<ManualServiceScreenState> self(this);
    holders_.listen(this, [self] {
        if (!self)
            return;
        // Bound before the signal goes out, so that whoever reads the screen on `changed` finds
        // the new user's state and not the former one's.
        self->bind();
        Q_EMIT self->changed();
    });
    if (holders_.intents)
        connect(holders_.intents, &FinancialIntentProvider::changed, this, &ManualServiceScreenState::changed);
    // Bound once the screen is shown, after the current frame.
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->bind();
    });
}

ManualServiceScreenState::~ManualServiceScreenState()
{
    // A QPointer to this object is cleared only in QObject's own destructor, later than this one.
    // Until then the callbacks still see a non-null `self`, and it is this flag that makes
    // current() answer false.
    disposed_ = true;
    ++generation_;
    // What still waits for the confirmation ends now, telling this screen nothing.
}

// ---- rules ----------------------------------------------------------------------

std::optional<QString> ManualServiceScreenState::quoteAmount(const QString &typed, const QString &currency)
{
    const std::optional<QString> exact = financialAmountInput(typed, currency == u"CDF" ? 0 : 2);
    if (!exact)
        return std::nullopt;
    const qsizetype point = exact->indexOf(u'.');
    // The limit counts the characters before the point and leaves the decimals aside: a whole part
    // of 14 digits passes with or without decimals, one of 15 is refused.
    if ((point < 0 ? exact->size() : point) > 14)
        return std::nullopt;
    return exact;
}

bool ManualServiceScreenState::phoneIsValid(const QString &typed)
{
    // Spaces around the number are forgiven, spaces inside it are not: a plus sign with twelve
    // digits passes, the same digits in groups fail. phone_ keeps the text as typed, which is why
    // the submission trims it again.
    static const QRegularExpression phone(QRegularExpression::anchoredPattern(QStringLiteral("\\+?[0-9]{9,15}")));
    return phone.match(typed.trimmed()).hasMatch();
}

// ---- binding ----------------------------------------------------------------------

void ManualServiceScreenState::bind()
{
    if (disposed_)
        return;
    AuthProvider *auth = holders_.auth;
    // A locked session counts as not ready even though its user stays the same, so locking also
    // empties the screen and unlocking loads it again.
    const bool ready = auth && auth->isAuthenticated() && !auth->isLocked();
    const QString userId = auth ? auth->userIdText() : QString();
    const QString userType = auth ? auth->userTypeText() : QString();
    // The holders can announce changes that concern none of these three values; going on for them
    // would wipe a form being filled in.
    if (bound_ && userId == userId_ && userType == userType_ && ready == ready_)
        return;
    bound_ = true;
    userId_ = userId;
    userType_ = userType;
    ready_ = ready;
    // Both numbers move on: the first ends the steps and loads of the former binding, the second
    // makes a load still waiting for its answer drop it.
    ++generation_;
    ++loadGeneration_;
    requests_.clear();
    capabilities_ = OrderedJson::object();
    capabilitiesError_.reset();
    historyError_.reset();
    termsAccepted_ = false;
    loading_ = false;
    // Cleared here because endBusy() ignores a flow begun under an older generation; left set, the
    // flag would lock the next user's form.
    busy_ = false;
    validated_ = false;
    provider_.reset();
    accountId_.reset();
    phone_.clear();
    amount_.clear();
    reference_.clear();
    offset_ = 0;
    hasMore_ = false;
    // Sent before the load starts, so that the former user's rows leave the screen at once and not
    // when the new ones arrive.
    Q_EMIT changed();
    if (ready) {
        const qint64 g = generation_;
        QPointer<ManualServiceScreenState> self(this);
        // Started from the event loop and tested again there: if another binding came in between,
        // this load is dropped and the newer binding has queued its own.
        QTimer::singleShot(0, this, [self, g] {
            if (self && self->current(g))
                self->load();
        });
    }
}

bool ManualServiceScreenState::current(qint64 generation) const
{
    // Asks the auth provider itself rather than ready_, so a sign-out or a lock counts even before
    // bind() has heard of it. The user and the type must also still be the ones bound.
    AuthProvider *auth = holders_.auth;
    return !disposed_ && generation == generation_ && auth && auth->isAuthenticated() && !auth->isLocked()
           && auth->userIdText() == userId_ && auth->userTypeText() == userType_;
}

void ManualServiceScreenState::setServiceKind(const QString &kind)
{
    if (kind == serviceKind_)
        return;
    serviceKind_ = kind;
    Q_EMIT changed();
}

// ---- form -------------------------------------------------------------------------

QString ManualServiceScreenState::bannerTitle() const
{
    return available() ? QStringLiteral("Traitement manuel") : QStringLiteral("En attente");
}

QString ManualServiceScreenState::bannerText() const
{
    if (available())
        return QStringLiteral("Un opérateur Zorvane traite chaque demande. Une réservation ou une prise en charge ne confirme pas "
                              "une livraison. Ne créez pas une autre demande si le résultat est à vérifier.");
    // Comes before the server's message because a failed check empties the capabilities: without
    // this order the banner would fall through to the general sentence and hide that the
    // activation could not be verified.
    if (capabilitiesError_)
        return *capabilitiesError_;
    if (const QString message = manualText(capabilities_, u"message"); !message.isEmpty())
        return message;
    const OrderedJson *availability = capabilities_.find(u"availability");
    // Mode "manual" while the service is not available is told as a missing collection number,
    // with a warning against sending money; any other closed state gets the general sentence
    // below.
    if (availability && availability->isObject() && manualText(*availability, u"mode") == u"manual")
        return QStringLiteral("Aucun canal Mobile Money réel n’est actif. Zorvane doit configurer un numéro de collecte vérifié "
                              "avant tout dépôt. N’envoyez pas d’argent vers un numéro non affiché.");
    return QStringLiteral("Le service attend l’activation de son traitement manuel. Votre historique reste consultable.");
}

void ManualServiceScreenState::setOperationType(const QString &type)
{
    // A word other than these two is ignored, and so is a change while a step runs: the form must
    // keep showing what is being confirmed.
    if ((type != u"withdrawal" && type != u"deposit") || type == operationType_ || busy_)
        return;
    operationType_ = type;
    // The list of providers depends on the operation, so the choice is made anew, and the terms
    // must be accepted again for the new operation.
    provider_.reset();
    termsAccepted_ = false;
    Q_EMIT changed();
}

void ManualServiceScreenState::setCurrency(const QString &currency)
{
    if ((currency != u"USD" && currency != u"CDF") || currency == currency_ || busy_)
        return;
    currency_ = currency;
    // The providers are filtered by currency too. The amount and the accepted terms are kept; the
    // amount is judged again under the new currency's rule, whole francs for CDF.
    provider_.reset();
    Q_EMIT changed();
}

QList<OrderedJson> ManualServiceScreenState::eligibleAccounts() const
{
    QList<OrderedJson> list;
    if (!holders_.accountsObject)
        return list;
    // The accounts are read as a property of the holder's object and turned into OrderedJson, so
    // that the same text helpers serve here as for the service's rows.
    const QVariantList all = holders_.accountsObject->property("accounts").toList();
    for (const QVariant &value : all) {
        const OrderedJson account = OrderedJson::fromQJson(QJsonValue::fromVariant(value));
        const OrderedJson *owned = account.find(u"is_zorvane_owned");
        const OrderedJson *permissions = account.find(u"permissions");
        const OrderedJson *spend = permissions ? permissions->find(u"spend") : nullptr;
        // The account must belong to the bound user personally and be an active "money" one.
        // Absence weighs differently on the two flags: without `is_zorvane_owned` the account
        // counts as the customer's, without a `spend` permission it is left out.
        if (manualText(account, u"holder_type") == u"user" && manualText(account, u"holder_id") == userId_
            && manualText(account, u"product") == u"money" && !(owned && owned->toBool())
            && manualText(account, u"status") == u"active" && spend && spend->toBool())
            list.append(account);
    }
    return list;
}

QVariantList ManualServiceScreenState::accounts() const
{
    QVariantList list;
    for (const OrderedJson &account : eligibleAccounts()) {
        QString label = manualText(account, u"label");
        if (label.isEmpty())
            label = QStringLiteral("Money");
        list.append(QVariantMap{{QStringLiteral("value"), manualText(account, u"account_id")},
                                {QStringLiteral("text"), label + QStringLiteral(" · ") + manualText(account, u"zorvane_account_number")}});
    }
    return list;
}

QString ManualServiceScreenState::accountId() const
{
    const QList<OrderedJson> eligible = eligibleAccounts();
    for (const OrderedJson &account : eligible) {
        // A stored choice holds only while its account is still eligible, since the list can
        // change under it.
        if (accountId_ && manualText(account, u"account_id") == *accountId_)
            return *accountId_;
    }
    // The getter repairs the choice as it reads: the first eligible account is stored, or nothing
    // when there is none. No signal is sent from here, as the property may be in the middle of
    // being read.
    accountId_ = eligible.isEmpty() ? std::nullopt : std::optional<QString>(manualText(eligible.first(), u"account_id"));
    return accountId_.value_or(QString());
}

void ManualServiceScreenState::chooseAccount(const QString &id)
{
    if (busy_ || accountId_ == id)
        return;
    // The id is not checked here; one that is not eligible is replaced at the next accountId().
    accountId_ = id;
    Q_EMIT changed();
}

QList<OrderedJson> ManualServiceScreenState::eligibleProviders() const
{
    QList<OrderedJson> list;
    const OrderedJson *all = capabilities_.find(u"providers");
    if (!all || !all->isArray())
        return list;
    for (const OrderedJson &entry : all->elements()) {
        if (!entry.isObject())
            continue;
        const OrderedJson *currencies = entry.find(u"currencies");
        // Without a list of currencies the provider serves any of them, while an empty list serves
        // none. In CDF, ["USD"] is dropped and an absent entry is kept.
        if (currencies && currencies->isArray() && !textList(entry, u"currencies").contains(currency_))
            continue;
        const OrderedJson *types = entry.find(u"operation_types");
        // Stricter than the currencies: a provider that does not list its operations is left out.
        if (!types || !types->isArray() || !textList(entry, u"operation_types").contains(operationType_))
            continue;
        // A deposit needs a number the customer can send the money to, so a provider without one
        // cannot be chosen for it.
        if (operationType_ == u"deposit" && manualText(entry, u"collection_phone").isEmpty())
            continue;
        list.append(entry);
    }
    return list;
}

QVariantList ManualServiceScreenState::providers() const
{
    QVariantList list;
    for (const OrderedJson &entry : eligibleProviders())
        list.append(QVariantMap{{QStringLiteral("value"), manualText(entry, u"code")},
                                {QStringLiteral("text"), manualFirstText(entry, {u"label", u"code", u"provider"})}});
    return list;
}

std::optional<OrderedJson> ManualServiceScreenState::chosenProvider() const
{
    const QList<OrderedJson> eligible = eligibleProviders();
    for (const OrderedJson &entry : eligible) {
        // As with the account, the stored code holds only while the operation and the currency
        // leave its provider eligible.
        if (provider_ && manualText(entry, u"code") == *provider_)
            return entry;
    }
    if (eligible.isEmpty()) {
        provider_.reset();
        return std::nullopt;
    }
    // Stored as well as returned, because unsettledTwin() compares provider_ itself: the choice
    // must have been read once before that test, as submitTask() does.
    provider_ = manualText(eligible.first(), u"code");
    return eligible.first();
}

QString ManualServiceScreenState::provider() const
{
    const std::optional<OrderedJson> chosen = chosenProvider();
    return chosen ? manualText(*chosen, u"code") : QString();
}

void ManualServiceScreenState::chooseProvider(const QString &code)
{
    if (busy_ || provider_ == code)
        return;
    provider_ = code;
    Q_EMIT changed();
}

QStringList ManualServiceScreenState::collectionLines() const
{
    if (operationType_ != u"deposit")
        return {};
    const std::optional<OrderedJson> chosen = chosenProvider();
    if (!chosen)
        return {};
    // The number and the beneficiary come from the provider that will be submitted, so the lines
    // follow the choice. A missing name is said to be missing rather than left blank under a
    // number money is sent to.
    QString beneficiary = manualText(*chosen, u"beneficiary_name");
    if (beneficiary.isEmpty())
        beneficiary = QStringLiteral("non renseigné");
    return {QStringLiteral("Numéro de collecte configuré : ") + manualText(*chosen, u"collection_phone"),
            QStringLiteral("Bénéficiaire : ") + beneficiary,
            QStringLiteral("Ne versez aucun montant vers un autre numéro. Un justificatif seul ne crédite pas votre compte.")};
}

void ManualServiceScreenState::setPhone(const QString &text)
{
    if (text == phone_ || busy_)
        return;
    phone_ = text;
    // What was told spoke of the former input, so an edit dismisses it; the amount and the
    // reference do the same. amountError() puts the told text before its own check and would
    // otherwise keep it beside a corrected amount.
    outcome_->dismiss();
    Q_EMIT changed();
}

void ManualServiceScreenState::setAmount(const QString &text)
{
    if (text == amount_ || busy_)
        return;
    amount_ = text;
    outcome_->dismiss();
    Q_EMIT changed();
}

void ManualServiceScreenState::setReference(const QString &text)
{
    if (text == reference_ || busy_)
        return;
    reference_ = text;
    outcome_->dismiss();
    Q_EMIT changed();
}

void ManualServiceScreenState::setTermsAccepted(bool on)
{
    if (on == termsAccepted_ || busy_)
        return;
    termsAccepted_ = on;
    Q_EMIT changed();
}

QString ManualServiceScreenState::termsText() const
{
    const QString text = manualText(capabilities_, u"terms_text");
    return text.isEmpty() ? QStringLiteral("Le résultat doit être confirmé dans le suivi.") : text;
}

QString ManualServiceScreenState::phoneError() const
{
    // Silent until a first submission has set validated_; from then on the error follows each
    // edit.
    return validated_ && !phoneIsValid(phone_) ? QStringLiteral("Numéro valide requis (9 à 15 chiffres).") : QString();
}

QString ManualServiceScreenState::amountError() const
{
    // A balance short of the request's total, told at the amount.
    if (!outcome_->amountText().isEmpty())
        return outcome_->amountText();
    // The amount goes through the same quoteAmount() as formValid() and the submission, so the
    // field cannot show an error for an amount the form accepts.
    if (!validated_ || quoteAmount(amount_, currency_))
        return QString();
    return currency_ == u"CDF" ? QStringLiteral("Saisissez un nombre entier positif de francs.")
                               : QStringLiteral("Saisissez un montant positif avec au plus deux décimales.");
}

QString ManualServiceScreenState::referenceError() const
{
    // The four characters are counted after trimming. formValid() holds the same limit, and the
    // two must change together or a submission would stop without saying why.
    return validated_ && operationType_ == u"deposit" && reference_.trimmed().size() < 4
               ? QStringLiteral("Indiquez la référence réelle du transfert déjà effectué.")
               : QString();
}

bool ManualServiceScreenState::formValid() const
{
    return phoneIsValid(phone_) && quoteAmount(amount_, currency_)
           && (operationType_ != u"deposit" || reference_.trimmed().size() >= 4);
}

bool ManualServiceScreenState::canSubmit() const
{
    // The form itself is not tested: the press must stay possible with a wrong field, because it
    // is submitTask() that turns the field errors on.
    return available() && ready_ && !busy_ && !loading_ && !(holders_.accounts && holders_.accounts->isLoading())
           && !eligibleAccounts().isEmpty() && !eligibleProviders().isEmpty() && holders_.intents;
}

// ---- history ----------------------------------------------------------------------

QVariantList ManualServiceScreenState::requests() const
{
    QVariantList list;
    int i = 0;
    // While a step runs the actions stay listed but disabled, so that the rows keep their place.
    const bool canAct = !busy_ && holders_.intents;
    for (const OrderedJson &row : requests_) {
        const QString currency = manualText(row, u"currency");
        const bool modern = currentWorkflow(row);
        const QString status = manualText(row, u"status");
        // A row of an earlier workflow does not go through the current labels: its status is told
        // as recorded history, with "approved" alone singled out.
        QString statusText = modern ? manualRequestStatus(status)
                                    : QStringLiteral("Historique antérieur · ")
                                          + (status == u"approved" ? QStringLiteral("Validation enregistrée")
                                                                   : QStringLiteral("Résultat enregistré"));
        QString provider = manualFirstText(row, {u"provider_label", u"provider"});
        if (provider.isEmpty())
            provider = QStringLiteral("Mobile Money");
        const QString reference = manualFirstText(row, {u"external_reference", u"admin_transfer_code"});
        const QString id = manualText(row, u"request_id");
        QVariantList actions;
        if (modern) {
            const QStringList allowed = textList(row, u"allowed_actions");
            if (allowed.contains(cancelWord))
                actions.append(QVariantMap{{QStringLiteral("word"), cancelWord},
                                           {QStringLiteral("label"), QStringLiteral("Annuler avant prise en charge")},
                                           {QStringLiteral("enabled"), canAct}});
            if (allowed.contains(reauthorizeWord))
                actions.append(QVariantMap{{QStringLiteral("word"), reauthorizeWord},
                                           {QStringLiteral("label"), QStringLiteral("Reconfirmer sans nouvelle demande")},
                                           {QStringLiteral("enabled"), canAct}});
        }
        // `index` is the row's position in requests_ and is what action() receives back. It holds
        // until the next load, so actionTask() checks its range and works from the row's id.
        list.append(QVariantMap{
            {QStringLiteral("index"), i},
            {QStringLiteral("key"), QStringLiteral("manual-request-") + QString::number(i)},
            {QStringLiteral("status"), statusText},
            {QStringLiteral("operatorLine"), provider + QStringLiteral(" - ") + manualFirstText(row, {u"contact_phone", u"phone_number"})},
            {QStringLiteral("amountText"), financialMoneyText(manualText(row, u"amount"), currency)},
            {QStringLiteral("feeText"), QStringLiteral("Frais : ") + financialMoneyText(manualText(row, u"fee_amount"), currency)},
            {QStringLiteral("referenceLine"), reference.isEmpty() ? QString() : QStringLiteral("Référence externe déclarée : ") + reference},
            {QStringLiteral("message"), manualText(row, u"message")},
            // The request by a short reference a person reads and says; the
            // whole id in small print below it.
            {QStringLiteral("shortReference"),
             id.isEmpty() ? QString() : QStringLiteral("Référence : ") + DisplayLabels::shortReference(id)},
            {QStringLiteral("trackLine"), QStringLiteral("Suivi : ") + (id.isEmpty() ? QStringLiteral("—") : id)},
            {QStringLiteral("actions"), actions}});
        ++i;
    }
    return list;
}

void ManualServiceScreenState::load()
{
    // The task is not awaited: a QCoro task starts at the call and runs on when its handle is
    // dropped. Failures therefore have to be caught inside the coroutine.
    loadTask(false);
}

void ManualServiceScreenState::nextPage()
{
    if (!loading_ && hasMore_)
        loadTask(true);
}

QCoro::Task<void> ManualServiceScreenState::loadTask(bool next)
{
    // The generation is compared with itself here, so what this tests is the session: signed in,
    // unlocked and still the bound user.
    if (!service_ || !current(generation_))
        co_return;
    QPointer<ManualServiceScreenState> self(this);
    const qint64 g = generation_;
    // Each load takes a new number, so the latest one wins: an older answer that arrives late
    // finds wanted() false.
    const qint64 b = ++loadGeneration_;
    // The next page starts after the rows shown: offset 50 with 50 rows asks for 100. A plain load
    // goes back to 0, and the page received replaces the rows instead of extending them.
    const qint64 offset = next ? offset_ + requests_.size() : 0;
    const QString actor = userId_;
    const Guard wanted = [self, g, b] { return self && self->current(g) && self->loadGeneration_ == b; };
    loading_ = true;
    historyError_.reset();
    Q_EMIT changed();
    try {
        const OrderedJson answer = co_await service_->capabilities(ManualServiceKind::mobileMoney, actor);
        // Leaves without touching loading_, which by now belongs to the newer load or was cleared
        // by bind().
        if (!wanted())
            co_return;
        capabilities_ = answer;
        capabilitiesError_.reset();
    } catch (...) {
        if (!wanted())
            co_return;
        // The former capabilities are dropped too: an activation that cannot be verified must not
        // leave the form open on an older answer. The history is still read below.
        capabilities_ = OrderedJson::object();
        capabilitiesError_ = QStringLiteral("L’activation du traitement manuel ne peut pas être vérifiée. Aucun nouvel envoi n’est autorisé.");
    }
    // Sent between the two reads, so that the banner and the form follow the capabilities without
    // waiting for the history.
    Q_EMIT changed();
    try {
        // service_ belongs to the screen; the tests of wanted() above have established that the
        // screen still exists after the first wait.
        const OrderedJson page = co_await service_->requests(actor, offset);
        if (!wanted())
            co_return;
        const OrderedJson *list = page.find(u"requests");
        // Caught just below, so a malformed page is told with the same text as an unexpected
        // failure instead of passing for an empty history.
        if (!list || !list->isArray())
            throw std::runtime_error("requests is not a list");
        QList<OrderedJson> rows;
        for (const OrderedJson &entry : list->elements()) {
            if (entry.isObject())
                rows.append(entry);
        }
        // Replaced once the whole page has been read. After a failure the former rows and offset
        // remain, and asking for the next page again asks for the same one.
        requests_ = rows;
        offset_ = offset;
        const OrderedJson *more = page.find(u"has_more");
        hasMore_ = more && more->toBool();
    } catch (const WalletException &failure) {
        if (!wanted())
            co_return;
        historyError_ = failure.message();
    } catch (...) {
        if (!wanted())
            co_return;
        historyError_ = QStringLiteral("Impossible de charger vos demandes. Actualisez avant de réessayer.");
    }
    // Reached after a success and after a failure alike, by a load that is still the wanted one.
    loading_ = false;
    Q_EMIT changed();
}

// ---- results --------------------------------------------------------------------

QCoro::Task<void> ManualServiceScreenState::acknowledge(OrderedJson result)
{
    const QString key = manualText(result, u"_client_intent_key");
    // An answer without a key, such as the empty one left when nothing was sent, has nothing to
    // acknowledge.
    if (key.isEmpty() || !holders_.intents)
        co_return;
    QCoro::Task<void> acknowledging = holders_.intents->acknowledge(key);
    co_await std::move(acknowledging);
}

// ---- submission -------------------------------------------------------------------

void ManualServiceScreenState::submit()
{
    submitTask();
}

// An earlier request of this user with the same operation, operator,
// amount and currency whose outcome is still open.
bool ManualServiceScreenState::unsettledTwin(const QString &amount) const
{
    if (!holders_.intents)
        return false;
    // Both amounts are normalised before they are compared, so the spelling the customer typed
    // does not decide.
    const std::optional<QString> wanted = normalizeMoneyInput(amount);
    for (const FinancialIntent &intent : holders_.intents->intents()) {
        // Final intents do not count, so the same request can be made again once the earlier one
        // is settled.
        if (intent.kind() != FinancialIntentKind::mmManualSubmit || intent.isFinal())
            continue;
        const OrderedJson &shown = intent.presentation();
        // Neither the phone number nor the account is compared: an open withdrawal of the same
        // amount through the same operator blocks a second one, even to another number.
        if (manualText(shown, u"operation_type") == operationType_ && manualText(shown, u"provider") == provider_.value_or(QString())
            && manualText(shown, u"currency") == currency_ && normalizeMoneyInput(manualText(shown, u"amount")) == wanted)
            return true;
    }
    return false;
}

QCoro::Task<void> ManualServiceScreenState::submitTask()
{
    if (busy_ || loading_ || !available() || !service_ || outcome_->busy())
        co_return;
    // Set before the form is tested, so that the refused press makes the field errors appear.
    validated_ = true;
    Q_EMIT changed();
    if (!formValid())
        co_return;
    // Read through the getters, which replace a choice that is no longer eligible; what they
    // return is what is submitted.
    const QString account = accountId();
    const QString chosen = provider();
    if (!termsAccepted_ || chosen.isEmpty() || account.isEmpty()) {
        outcome_->refuse(MoneyStepNames::mobileMoney, PageToldOutcome::Place::Action, chooseText);
        co_return;
    }
    // The accounts could still change under the choice while they load, so the press does nothing
    // until they are there.
    if (holders_.accounts && holders_.accounts->isLoading())
        co_return;
    QPointer<ManualServiceScreenState> self(this);
    const qint64 g = generation_;
    const qint64 binding = accountsBinding(holders_.accounts);
    const QString active = activeAccountOf(holders_.accounts);
    // Ties the step to more than the user: switching the active account or the accounts' context
    // makes it false as well, because the review names an account and its balance.
    const Guard guard = [self, g, binding, active] {
        return self && self->current(g) && accountsBinding(self->holders_.accounts) == binding
               && activeAccountOf(self->holders_.accounts) == active;
    };
    if (!guard())
        co_return;
    // formValid() has just accepted this amount in this currency and nothing has waited since, so
    // the optional holds a value.
    const QString exact = *quoteAmount(amount_, currency_);
    // A request of the same kind whose outcome is still open: none other
    // before it is settled.
    if (unsettledTwin(exact)) {
        outcome_->refuse(MoneyStepNames::mobileMoney, PageToldOutcome::Place::Action, unsettledText);
        co_return;
    }
    // Set after the early exits, which therefore have nothing to release; from here on `ending`
    // releases it.
    busy_ = true;
    Q_EMIT changed();
    const BusyEnd ending{[self, g] {
        if (self)
            self->endBusy(g);
    }};
    const bool deposit = operationType_ == u"deposit";
    const QString currency = currency_;
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("operation_type"), OrderedJson(operationType_));
    body.set(QStringLiteral("provider"), OrderedJson(chosen));
    body.set(QStringLiteral("contact_phone"), OrderedJson(phone_.trimmed()));
    body.set(QStringLiteral("amount"), OrderedJson(exact));
    body.set(QStringLiteral("currency"), OrderedJson(currency));
    // The same chosen account plays opposite parts: credited by a deposit, debited by a
    // withdrawal, hence the two keys.
    body.set(deposit ? QStringLiteral("destination_account_id") : QStringLiteral("source_account_id"), OrderedJson(account));
    if (deposit)
        body.set(QStringLiteral("transfer_code"), OrderedJson(reference_.trimmed()));
    body.set(QStringLiteral("accept_terms"), OrderedJson(true));
    // The version sent is the one that came with the terms shown; the fixed name serves when the
    // capabilities give none.
    QString terms = manualText(capabilities_, u"terms_version");
    if (terms.isEmpty())
        terms = QStringLiteral("mobile-money-manual-v1");
    body.set(QStringLiteral("terms_version"), OrderedJson(terms));
    const QString actor = userId_;
    QString accountText;
    for (const QVariant &row : accounts()) {
        if (row.toMap().value(QStringLiteral("value")).toString() == account)
            accountText = row.toMap().value(QStringLiteral("text")).toString();
    }
    // The balance the service will reserve from, when the account debited
    // is the active one (the wallet reads its balances).
    std::optional<QString> available;
    // For a deposit or for an account that is not the active one, this stays empty and the review
    // is given no balance to compare.
    if (!deposit && account == active && holders_.wallet)
        available = holders_.wallet->exactBalanceFor(currency);

    // The shared road: the quote read within the press, the balance against
    // its total before the review, the review, the PIN, the request sent
    // once as a financial intent, one told outcome.
    auto quote = std::make_shared<OrderedJson>();
    // Shared with the callbacks, which run at different moments: `send` fills it, and runStep()
    // reads the intent's key from it after the step.
    auto written = std::make_shared<OrderedJson>();
    MoneyStep step(MoneyStepNames::mobileMoney);
    step.pinTitle = QStringLiteral("Confirmer la demande manuelle");
    step.pinNote = QStringLiteral("Un opérateur Zorvane traitera cette demande.");
    step.receiptTitle = deposit ? QStringLiteral("Dépôt Mobile Money") : QStringLiteral("Retrait Mobile Money");
    // A withdrawal request reserves its total at once.
    step.receiptWhenHeld = !deposit;
    step.notConfirmedText = unsettledText;
    step.current = guard;
    step.prepare = [self, actor, body, deposit, currency, accountText, available,
                    quote](MoneyStep &running) -> QCoro::Task<std::optional<MoneyStepRefusal>> {
        // No refusal is given when the screen has gone: there is nobody left to tell, and
        // step.current answers false.
        if (!self || !self->service_)
            co_return std::nullopt;
        QCoro::Task<OrderedJson> asking = self->service_->quote(actor, body);
        const OrderedJson answer = co_await std::move(asking);
        if (!self)
            co_return std::nullopt;
        const QDateTime expiry = expiryOf(answer);
        // A quote needs an id to be sent and an expiry still ahead; one that expires at this very
        // instant counts as over.
        if (manualText(answer, u"quote_id").isEmpty() || !expiry.isValid() || expiry <= self->clock_()) {
            // Named first: a braced value in a co_return is destroyed twice
            // by GCC 12.
            std::optional<MoneyStepRefusal> refusal = MoneyStepRefusal();
            refusal->text = invalidQuoteText;
            co_return refusal;
        }
        *quote = answer;
        // From here on the review uses the quote's own figures and operator, not the typed ones,
        // so the customer confirms what the service will apply.
        const QString operatorLine = manualFirstText(answer, {u"provider_label", u"provider"});
        const QString phone = manualFirstText(answer, {u"contact_phone", u"phone_number"});
        QString number = manualFirstText(answer, {u"source_account_number", u"destination_account_number",
                                                  u"money_account_number"});
        // The account's text from the list is preferred; the number given by the quote serves when
        // the account could not be found there.
        const QString money = accountText.isEmpty() ? QStringLiteral("Compte Money · ") + number : accountText;
        MoneyStepReview review(QStringLiteral("Vérifier le traitement manuel"));
        review.line(QStringLiteral("Opérateur"), operatorLine)
            .amount(manualText(answer, u"amount"), currency)
            .fee(manualText(answer, u"fee_amount"));
        // The two directions read differently: a deposit shows what will be credited once
        // verified, a withdrawal the total that leaves the account.
        if (deposit) {
            review.total(manualText(answer, u"net_amount"), QStringLiteral("Crédit net après vérification"))
                .recipient(money, QStringLiteral("Compte crédité"))
                .debited(operatorLine + QStringLiteral(" · ") + phone, QStringLiteral("Numéro Mobile Money débité"))
                .closing(QStringLiteral("Aucun crédit avant vérification indépendante de la réception réelle sur le compte "
                                        "opérateur Zorvane. En cas de résultat incertain, ne renvoyez pas d’argent et ne "
                                        "créez pas une deuxième demande."));
        } else {
            review.total(manualFirstText(answer, {u"total_debited", u"total_amount"}))
                .recipient(operatorLine + QStringLiteral(" · ") + phone, QStringLiteral("Numéro Mobile Money"))
                .debited(money)
                .closing(QStringLiteral("Cette confirmation réserve les fonds. Un opérateur effectuera ensuite la livraison "
                                        "externe. Une réservation ne prouve aucune livraison. En cas de résultat incertain, "
                                        "ne créez pas une deuxième demande."));
            if (available) {
                running.facts.available = *available;
                running.facts.availableCurrency = currency;
            }
        }
        running.review = review;
        co_return std::nullopt;
    };
    step.send = [self, quote, written, deposit, chosen, guard](QString pin) -> QCoro::Task<WriteOutcome> {
        if (!self || !self->holders_.intents)
            co_return WriteOutcome::notConfirmed();
        // A quote over while the PIN was typed sends nothing.
        if (expiryOf(*quote) <= self->clock_())
            co_return WriteOutcome::refused(invalidQuoteText);
        // The quote's id is all that is sent: the amount, the operator and the account are those
        // of the quote the customer reviewed.
        OrderedJson intent = OrderedJson::object();
        intent.set(QStringLiteral("quote_id"), OrderedJson(manualText(*quote, u"quote_id")));
        // unsettledTwin() reads these four entries back from the stored intents. Renaming one of
        // them or leaving it out would let a second identical request through while the first is
        // open.
        OrderedJson presentation = OrderedJson::object();
        presentation.set(QStringLiteral("amount"), OrderedJson(manualText(*quote, u"amount")));
        presentation.set(QStringLiteral("currency"), OrderedJson(manualText(*quote, u"currency")));
        presentation.set(QStringLiteral("operation_type"), OrderedJson(deposit ? QStringLiteral("deposit") : QStringLiteral("withdrawal")));
        presentation.set(QStringLiteral("provider"), OrderedJson(chosen));
        // Hands the step's guard to the intent holder, so that a change of user or account after
        // the PIN can be noticed there too.
        const FinancialIntentProvider::SessionCheck check = [guard]() -> std::optional<bool> { return guard(); };
        QCoro::Task<OrderedJson> running = self->holders_.intents->execute(
            intent, ManualServicePresentation::createKind(), pin, std::nullopt, presentation, check);
        // Overwrites this coroutine's PIN text as soon as the call that needed it has been made;
        // it must stay after that call.
        pin.fill(u'0');
        QCoro::Task<WriteOutcome> reading = WriteOutcome::of(std::move(running));
        const WriteOutcome outcome = co_await std::move(reading);
        *written = outcome.answer();
        co_return outcome;
    };
    step.receiptOf = [quote, deposit](const OrderedJson &answer) -> std::optional<ConfirmedReceipt> {
        const OrderedJson request = recordedRequest(answer);
        // The figures are those of the accepted quote, while the recorded request gives the
        // receipt its identity.
        MoneyStepReview review;
        review.amount(manualText(*quote, u"amount"), manualText(*quote, u"currency"))
            .fee(manualText(*quote, u"fee_amount"))
            .recipient(manualFirstText(*quote, {u"provider_label", u"provider"}) + QStringLiteral(" · ")
                       + manualFirstText(*quote, {u"contact_phone", u"phone_number"}));
        // A deposit gets no total here: its net credit still depends on the verification.
        if (!deposit)
            review.total(manualFirstText(*quote, {u"total_debited", u"total_amount"}));
        return moneyStepReceipt(request, review,
                                deposit ? QStringLiteral("Dépôt Mobile Money") : QStringLiteral("Retrait Mobile Money"));
    };
    // A new request starts from an empty form.
    step.clear = [self] {
        if (!self)
            return;
        self->phone_.clear();
        self->amount_.clear();
        self->reference_.clear();
        self->termsAccepted_ = false;
        self->validated_ = false;
        Q_EMIT self->changed();
    };
    step.reload = [self, g] {
        // The test uses the generation alone: an account switched meanwhile stops the step but not
        // the rereading of the same user's list.
        if (self && self->current(g))
            self->load();
    };
    QCoro::Task<void> running = runStep(std::move(step), guard, written);
    co_await std::move(running);
}

// One step of this page on the shared road; told on the page, its intent's
// result is seen.
QCoro::Task<void> ManualServiceScreenState::runStep(MoneyStep step, Guard guard, std::shared_ptr<OrderedJson> written)
{
    QPointer<ManualServiceScreenState> self(this);
    if (scripted_) {
        // A test types the PIN through its script and answers the review.
        scriptPaymentStep(step, askPin_, stepReview_);
    }
    QCoro::Task<MoneyStepOutcome::Result> running = outcome_->run(this, std::move(step));
    const MoneyStepOutcome::Result result = co_await std::move(running);
    // After a change of user or account the result is not acknowledged here, since this page may
    // no longer have shown it.
    if (!self || !guard())
        co_return;
    // The other results leave the intent unacknowledged, so an unconfirmed one is not marked as
    // seen.
    if (result == MoneyStepOutcome::Result::Applied || result == MoneyStepOutcome::Result::Held) {
        QCoro::Task<void> acknowledging = acknowledge(*written);
        co_await std::move(acknowledging);
    }
}

// A request or an action the service took moves money (held, refunded):
// home's balance is read again at once, not at the next sync.
void ManualServiceScreenState::readBalanceAgain()
{
    if (!holders_.wallet)
        return;
    // Not awaited: the reading goes on by itself and the step does not wait for the new balance.
    QCoro::Task<void> refreshing = holders_.wallet->refreshBalanceAfterOperation();
    Q_UNUSED(refreshing);
}

void ManualServiceScreenState::endBusy(qint64 generation)
{
    // A flow of generation 3 that ends after bind() moved to 4 must not release a flag set by the
    // newer user. If the session is merely locked, bind() clears the flag itself.
    if (!disposed_ && current(generation) && busy_) {
        busy_ = false;
        Q_EMIT changed();
    }
}

// ---- follow-up actions ------------------------------------------------------------

void ManualServiceScreenState::action(int index, const QString &word)
{
    actionTask(index, word);
}

bool ManualServiceScreenState::actionTold() const
{
    // One outcome serves both the form and the history, and the step's name tells which of the two
    // it belongs to.
    const QString &name = outcome_->stepName();
    return name == MoneyStepNames::mobileMoneyCancel || name == MoneyStepNames::mobileMoneyReconfirm;
}

QCoro::Task<void> ManualServiceScreenState::actionTask(int index, QString word)
{
    // The index comes from a list the view may still be showing after a load has replaced the
    // rows, hence the range test.
    if (busy_ || outcome_->busy() || index < 0 || index >= requests_.size() || !holders_.intents || !service_)
        co_return;
    // A copy, because requests_ can be replaced while this coroutine waits.
    const OrderedJson row = requests_.at(index);
    // Tested again although requests() lists only permitted actions: the position may now hold
    // another row.
    if ((word != cancelWord && word != reauthorizeWord) || !currentWorkflow(row)
        || !textList(row, u"allowed_actions").contains(word))
        co_return;
    QPointer<ManualServiceScreenState> self(this);
    const qint64 g = generation_;
    const QString id = manualText(row, u"request_id");
    const std::optional<qint64> revision = manualRevision(row, 1);
    // The revision is sent along with the action, so a row without a usable one cannot be acted
    // on.
    if (!current(g) || id.isEmpty() || !revision)
        co_return;
    // Looser than the guard of a submission: the action concerns an existing request, so switching
    // the active account does not stop it.
    const Guard guard = [self, g] { return self && self->current(g); };
    busy_ = true;
    Q_EMIT changed();
    const BusyEnd ending{[self, g] {
        if (self)
            self->endBusy(g);
    }};
    const bool cancelling = word == cancelWord;
    const bool deposit = manualText(row, u"operation_type") == u"deposit";
    const QString currency = manualText(row, u"currency");
    const QString amount = manualText(row, u"amount");
    const QString fee = manualText(row, u"fee_amount");
    QString operatorName = manualFirstText(row, {u"provider_label", u"provider"});
    if (operatorName.isEmpty())
        operatorName = QStringLiteral("Mobile Money");
    const QString number = operatorName + QStringLiteral(" · ") + manualFirstText(row, {u"contact_phone", u"phone_number"});
    const QString money = paymentDebitedAccount(holders_);
    const QString actor = userId_;

    // The shared road: the request read again before the review (still
    // open to this action, at the revision shown), the review of what
    // moves and to whom, the PIN, the action sent once as a financial
    // intent, one told outcome above the list, the list read again.
    MoneyStep step(cancelling ? MoneyStepNames::mobileMoneyCancel : MoneyStepNames::mobileMoneyReconfirm);
    MoneyStepReview review(cancelling ? QStringLiteral("Annuler avant traitement ?")
                                      : QStringLiteral("Reconfirmer cette demande ?"));
    review.line(QStringLiteral("Demande"), DisplayLabels::shortReference(id));
    // What the total says depends on both choices. With an amount of 100 and a fee of 2,
    // cancelling a withdrawal returns 102 and cancelling a deposit moves 0.
    if (cancelling && !deposit) {
        // The reservation comes back to the account, fee included.
        review.amount(amount, currency, QStringLiteral("Montant réservé"))
            .fee(fee)
            .total(addExactDecimals(amount, fee).value_or(QString()))
            .debited(QStringLiteral("Réservation · ") + number)
            .recipient(money, QStringLiteral("Compte crédité"))
            .closing(QStringLiteral("Zorvane vérifiera que le traitement n’a pas commencé. Seul son résultat confirmé peut "
                                    "établir une annulation et une restitution."));
    } else if (cancelling) {
        // A deposit credits nothing before its verification: nothing moves.
        review.amount(amount, currency, QStringLiteral("Montant annoncé"))
            .fee(fee)
            .total(QStringLiteral("0"))
            .debited(number, QStringLiteral("Numéro Mobile Money"))
            .recipient(money, QStringLiteral("Compte à créditer"))
            .closing(QStringLiteral("Aucun montant n’a été crédité pour ce dépôt. Zorvane vérifiera que le traitement n’a "
                                    "pas commencé."));
    } else if (!deposit) {
        // Reconfirming a withdrawal of 100 with a fee of 2 shows 102 debited. Amounts that cannot
        // be added leave the total empty rather than wrong.
        review.amount(amount, currency)
            .fee(fee)
            .total(addExactDecimals(amount, fee).value_or(QString()))
            .recipient(number, QStringLiteral("Numéro Mobile Money"))
            .debited(money)
            .closing(QStringLiteral("Vous reconfirmez la demande existante, sans nouvel achat ni nouvelle livraison "
                                    "automatique."));
    } else {
        // For a deposit the fee comes off what is credited: 100 with a fee of 2 shows 98.
        review.amount(amount, currency)
            .fee(fee)
            .total(subtractExactDecimals(amount, fee).value_or(QString()), QStringLiteral("Crédit net après vérification"))
            .recipient(money, QStringLiteral("Compte crédité"))
            .debited(number, QStringLiteral("Numéro Mobile Money débité"))
            .closing(QStringLiteral("Vous reconfirmez la demande existante, sans nouvel achat ni nouvelle livraison "
                                    "automatique."));
    }
    step.review = review;
    step.pinTitle = cancelling ? QStringLiteral("Annuler la demande manuelle") : QStringLiteral("Reconfirmer la demande manuelle");
    step.receiptTitle = cancelling ? QStringLiteral("Annulation Mobile Money") : QStringLiteral("Reconfirmation Mobile Money");
    step.notConfirmedText = actionUnsettledText;
    step.current = guard;
    const qint64 shown = *revision;
    // Kept so that the check reads the page the row was shown on; a new load could move offset_ in
    // the meantime.
    const qint64 offset = offset_;
    step.check = [self, actor, id, word, shown, offset, cancelling]() -> QCoro::Task<std::optional<MoneyStepRefusal>> {
        if (!self || !self->service_)
            co_return std::nullopt;
        QCoro::Task<OrderedJson> reading = self->service_->requests(actor, offset);
        const OrderedJson page = co_await std::move(reading);
        std::optional<OrderedJson> now;
        if (const OrderedJson *list = page.find(u"requests"); list && list->isArray()) {
            for (const OrderedJson &entry : list->elements())
                if (entry.isObject() && manualText(entry, u"request_id") == id)
                    now = entry;
        }
        QString refusal;
        // A request that has left its page is treated like one that no longer allows the action.
        // The revision is compared afterwards: shown at 3 and now at 4, the request has moved, and
        // a revision that can no longer be read counts as moved too.
        if (!now || !textList(*now, u"allowed_actions").contains(word))
            refusal = cancelling ? notCancellableText : notReconfirmableText;
        else if (manualRevision(*now, 1) != shown)
            refusal = requestMovedText;
        if (refusal.isEmpty())
            co_return std::nullopt;
        // The list says what the request is now.
        if (self)
            self->load();
        // Named first: a braced value in a co_return is destroyed twice by
        // GCC 12.
        std::optional<MoneyStepRefusal> refused = MoneyStepRefusal();
        refused->text = refusal;
        co_return refused;
    };
    auto written = std::make_shared<OrderedJson>();
    step.send = [self, id, word, shown, cancelling, guard, written](QString pin) -> QCoro::Task<WriteOutcome> {
        if (!self || !self->holders_.intents)
            co_return WriteOutcome::notConfirmed();
        OrderedJson body = OrderedJson::object();
        body.set(QStringLiteral("request_id"), OrderedJson(id));
        body.set(QStringLiteral("action"), OrderedJson(word));
        // The revision the customer saw, not the one just read; the check has found them equal,
        // and sending it lets the service notice a change made since.
        body.set(QStringLiteral("expected_revision"), OrderedJson::integer(shown));
        if (cancelling)
            body.set(QStringLiteral("reason"), OrderedJson(QStringLiteral("Annulation demandée avant traitement manuel.")));
        OrderedJson presentation = OrderedJson::object();
        // These intents have another kind than a submission, so unsettledTwin() passes over them
        // and this short form is enough.
        presentation.set(QStringLiteral("request_id"), OrderedJson(id));
        presentation.set(QStringLiteral("action"), OrderedJson(word));
        const FinancialIntentProvider::SessionCheck check = [guard]() -> std::optional<bool> { return guard(); };
        QCoro::Task<OrderedJson> running = self->holders_.intents->execute(
            body, ManualServicePresentation::actionKind(ManualServiceKind::mobileMoney, word), pin, std::nullopt,
            presentation, check);
        pin.fill(u'0');
        QCoro::Task<WriteOutcome> reading = WriteOutcome::of(std::move(running));
        const WriteOutcome outcome = co_await std::move(reading);
        *written = outcome.answer();
        co_return outcome;
    };
    // The receipt of the request as the action left it, named by its id
    // (the one shown when the answer names none).
    const MoneyStepReview reviewed = review;
    // Copied out because the step is moved into runStep() together with the callback that needs
    // the title.
    const QString receiptTitle = step.receiptTitle;
    step.receiptOf = [reviewed, receiptTitle, id](const OrderedJson &answer) -> std::optional<ConfirmedReceipt> {
        // A reference or an id in the answer wins over the id of the row shown.
        OrderedJson request = recordedRequest(answer);
        if (!request.find(u"reference"))
            request.set(QStringLiteral("reference"), OrderedJson(id));
        return moneyStepReceipt(request, reviewed, receiptTitle);
    };
    // No form to empty: the request itself is read again, its action gone.
    step.clear = [] {};
    step.reload = [self, g] {
        if (self && self->current(g)) {
            // A cancelled withdrawal gives its reservation back, so the balance is read again
            // along with the list; after a change of user neither is.
            self->readBalanceAgain();
            self->load();
        }
    };
    // The guard goes in twice, inside the step and beside it, because runStep() still tests it
    // after the step has been moved away.
    QCoro::Task<void> running = runStep(std::move(step), guard, written);
    co_await std::move(running);
}
