/*
 * Drives the payment follow-up page: it lists stored payment requests with their state, and lets
 * the user verify, acknowledge, discard, retry or close them. Nothing is cached here: gather()
 * rebuilds the list from the intent provider on each read, and the view reads again when changed()
 * fires. Public actions check the session, then launch coroutines that do the provider calls.
 * Retry and close take a longer path, in this order: requestAction(), answerConfirmation(), then
 * doAction() with the PIN. The alive_ flag tells a resumed coroutine whether this object still
 * exists.
 */
#include "financial_intents_screen_state.h"

#include "history_rules.h"

#include "foundation/auth/auth_provider.h"
#include "client/core/wallet_exception.h"
#include "client/wallet/financial_intent_operations.h"
#include "foundation/receipts/confirmed_receipt.h"
#include "foundation/shell/exact_money.h"
#include "client/json/json_objects.h"
#include "foundation/wallet/financial_intent_provider.h"
#include "foundation/wallet/wallet_provider.h"

#include <QHash>
#include <QTimer>

#include <algorithm>

namespace {

QString textOf(const OrderedJson *value)
{
    return jsonScalarText(value).trimmed();
}

// Takes the first candidate that is not blank after trimming, so the order of the arguments is the
// order of preference. With "  " and then "25", the result is "25". An empty string means that no
// candidate had a text.
QString firstText(std::initializer_list<const OrderedJson *> values)
{
    for (const OrderedJson *value : values) {
        const QString text = textOf(value);
        if (!text.isEmpty())
            return text;
    }
    return {};
}

// Open means that the final result is not known yet. The other states (rejected, cancelled,
// completed) are settled: their cards can be acknowledged but not verified, retried, discarded or
// closed.
bool isOpen(FinancialIntentState state)
{
    return state == FinancialIntentState::prepared || state == FinancialIntentState::submitting
        || state == FinancialIntentState::uncertain;
}

// Reads the stored answer again instead of relying on the state alone. A missing answer is read as
// an empty object, and any exception becomes "no reading", so one unreadable entry cannot stop the
// whole list from being built.
std::optional<OperationOutcomes::Reading> outcomeOf(const FinancialIntent &intent)
{
    try {
        const OrderedJson response = intent.response().value_or(OrderedJson::object());
        return FinancialIntentOperations::describeFinancialIntentOutcome(intent, response, 200);
    } catch (...) {
        return std::nullopt;
    }
}

// Stands in for the kind label on cards outside the bound scope, so the title does not tell what
// the operation was.
const QString otherRoleTitle = QStringLiteral("Opération d’un rôle précédent");

} // namespace

FinancialIntentsScreenState::FinancialIntentsScreenState(QObject *parent)
    : FinancialIntentsScreenState(PaymentHolders::fromApp(), PinAsk(), {}, parent)
{
    // Set after the delegated constructor because the dialog needs this object as its argument.
    // The first refresh is only queued by then, so it cannot run before the PIN question is in
    // place.
    askPin_ = pinDialogAsk(this);
}

// The holders, the PIN question and the clock come from the caller, so the page can run without
// the real application objects. An empty clock falls back to the current UTC time.
FinancialIntentsScreenState::FinancialIntentsScreenState(PaymentHolders holders, PinAsk askPin, Clock clock,
                                                         QObject *parent)
    : QObject(parent)
    , holders_(std::move(holders))
    , askPin_(std::move(askPin))
    , clock_(clock ? std::move(clock) : Clock([] { return QDateTime::currentDateTimeUtc(); }))
{
    holders_.listen(this, [this] { Q_EMIT changed(); });
    if (holders_.intents)
        connect(holders_.intents, &FinancialIntentProvider::changed, this, &FinancialIntentsScreenState::changed);
    // Once the page is shown: verify with the service, then the first
    // archive page.
    QTimer::singleShot(0, this, [this] { refresh(); });
}

// Coroutines may still be suspended when the page goes away. Each one that uses this object after
// a wait holds its own copy of the shared flag, so it can read false here without touching freed
// memory.
FinancialIntentsScreenState::~FinancialIntentsScreenState()
{
    *alive_ = false;
}

QString FinancialIntentsScreenState::kindLabel(FinancialIntentKind kind)
{
    using K = FinancialIntentKind;
    // There is no default branch, so a compiler that warns about unhandled enumerators can point
    // out a new kind without a label. A value outside the list falls through to the generic word
    // after the switch.
    switch (kind) {
    case K::transfer: return QStringLiteral("Transfert");
    case K::agencyTransfer: return QStringLiteral("Transfert national");
    case K::payment: return QStringLiteral("Paiement marchand");
    case K::accountMigration: return QStringLiteral("Migration de compte");
    case K::tontineContribution: return QStringLiteral("Cotisation tontine");
    case K::tontineRepayment: return QStringLiteral("Remboursement tontine");
    case K::billPayment: return QStringLiteral("Facture");
    case K::votePayment: return QStringLiteral("Vote payant");
    case K::withdrawal: return QStringLiteral("Réservation de retrait");
    case K::withdrawalBeneficiary: return QStringLiteral("Retrait par un proche");
    case K::exchange: return QStringLiteral("Change de devises");
    case K::savingsContribute: return QStringLiteral("Versement dans une tirelire");
    case K::savingsWithdraw: return QStringLiteral("Retrait d’une tirelire");
    case K::savingsDealerPay: return QStringLiteral("Paiement d’un concessionnaire");
    case K::cagnotteContribute: return QStringLiteral("Participation à une cagnotte");
    case K::cagnotteRefund: return QStringLiteral("Remboursement de cagnotte");
    case K::cagnottePayout: return QStringLiteral("Versement d’une cagnotte");
    case K::cagnotteClose: return QStringLiteral("Clôture d’une cagnotte");
    case K::cagnotteCancel: return QStringLiteral("Annulation d’une cagnotte");
    case K::ticketPurchase: return QStringLiteral("Achat de billets");
    case K::ticketRefund: return QStringLiteral("Remboursement de billets");
    case K::ticketPayout: return QStringLiteral("Versement de recettes de billetterie");
    case K::ticketCancel: return QStringLiteral("Annulation d’un événement");
    case K::ticketCheckin: return QStringLiteral("Validation d’un billet à l’entrée");
    case K::giftPurchase: return QStringLiteral("Financement d’un bon cadeau");
    case K::targetedVoucherIssue: return QStringLiteral("Financement de bons ciblés");
    case K::giftRequest: return QStringLiteral("Demande de paiement d’un bon cadeau");
    case K::giftRedeem: return QStringLiteral("Paiement d’un bon cadeau");
    case K::giftReturn: return QStringLiteral("Retour du solde d’un bon cadeau");
    case K::giftRequestCancel: return QStringLiteral("Refus ou annulation d’une demande cadeau");
    case K::sharedExpenseCreate: return QStringLiteral("Création d’une dépense Sharemix");
    case K::sharedExpensePay: return QStringLiteral("Paiement d’une part Sharemix");
    case K::sharedExpenseDecline: return QStringLiteral("Refus d’une part Sharemix");
    case K::sharedExpenseClose: return QStringLiteral("Clôture d’une dépense Sharemix");
    case K::familyCreate: return QStringLiteral("Création d’un foyer Famille");
    case K::familyAction: return QStringLiteral("Modification ou consentement Famille");
    case K::familyRequest: return QStringLiteral("Demande de fonds Famille");
    case K::familyDisbursement: return QStringLiteral("Versement Famille confirmé par le responsable");
    case K::debtFund: return QStringLiteral("Versement d’un prêt");
    case K::debtRepay: return QStringLiteral("Remboursement d’un prêt");
    case K::rentPayment: return QStringLiteral("Paiement de loyer");
    case K::reservationPayment: return QStringLiteral("Paiement de réservation");
    case K::standingOrder: return QStringLiteral("Mandat de virement programmé");
    case K::weekendPassPurchase: return QStringLiteral("Achat d’un pass du week-end");
    case K::weekendPassRedeem: return QStringLiteral("Validation d’une prestation du pass");
    case K::weekendPassRefund: return QStringLiteral("Remboursement d’un pass du week-end");
    case K::mmManualSubmit: return QStringLiteral("Demande Mobile Money manuelle");
    case K::mmManualCancel: return QStringLiteral("Annulation Mobile Money");
    case K::mmManualAdminAction: return QStringLiteral("Traitement Mobile Money manuel");
    case K::mmManualReauthorize: return QStringLiteral("Reconfirmation Mobile Money");
    case K::airtimePurchase: return QStringLiteral("Demande de crédit téléphonique");
    case K::airtimeAction: return QStringLiteral("Suivi du crédit téléphonique");
    case K::airtimeCatalogAction: return QStringLiteral("Catalogue et vendeurs Zorvane");
    case K::airtimeCabineAction: return QStringLiteral("Disponibilité des crédits et forfaits");
    case K::airtimeListingPolicy: return QStringLiteral("Politique de visibilité des cabines");
    case K::airtimeListingPay: return QStringLiteral("Abonnement de visibilité de la cabine");
    }
    return QStringLiteral("Opération");
}

void FinancialIntentsScreenState::setMobileMoneyOnly(bool on)
{
    // Setting the same value again sends no signal, which keeps a view that writes back what it
    // reads from looping.
    if (on == mobileMoneyOnly_)
        return;
    mobileMoneyOnly_ = on;
    Q_EMIT changed();
}

QString FinancialIntentsScreenState::title() const
{
    return mobileMoneyOnly_ ? QStringLiteral("Suivi des paiements · Mobile Money") : QStringLiteral("Suivi des paiements");
}

QString FinancialIntentsScreenState::headerText() const
{
    return mobileMoneyOnly_ ? QStringLiteral("Vérifiez le résultat avant de reprendre une demande Mobile Money.")
                            : QStringLiteral("Vérifiez le résultat avant de reprendre le même paiement.");
}

// The gate for nearly every read and action. The session must be usable, a provider must exist,
// and the provider's bound scope must name the same user and the same role as the session. While
// the provider is still bound to a previous account, or to none, the page shows an empty list and
// refuses actions.
bool FinancialIntentsScreenState::sessionFits() const
{
    const PaymentSession session = holders_.session();
    if (!session.usable() || !holders_.intents)
        return false;
    const std::optional<FinancialIntentScope> scope = holders_.intents->boundScope();
    return scope && scope->actorId() == session.userId && scope->role() == session.userType;
}

QString FinancialIntentsScreenState::verificationError() const
{
    // An error is withheld while session and provider disagree, since it may belong to the account
    // that was bound before.
    if (!holders_.intents || !sessionFits())
        return {};
    return mobileMoneyOnly_ ? holders_.intents->mobileMoneyVerificationErrorText()
                            : holders_.intents->verificationErrorText();
}

// Joins two sources: this page's own confirmation and PIN sequence, and work under way in the
// provider. Either one blocks acknowledge(), discard() and requestAction().
bool FinancialIntentsScreenState::busy() const
{
    return pageBusy_ || (holders_.intents && holders_.intents->isBusy());
}

// Compares the intent's own scope with the one bound now. Without a provider or a bound scope
// nothing is in scope, so details, receipts and retry are withheld.
bool FinancialIntentsScreenState::inScope(const FinancialIntent &intent) const
{
    const std::optional<FinancialIntentScope> scope = holders_.intents ? holders_.intents->boundScope() : std::nullopt;
    return scope && scope->matches(intent.scope());
}

// Builds the list from three sources, with one card for each key. The order matters: the archive
// goes first and the live intents second, so a fresher live entry replaces the archived one. The
// result is empty when the session does not fit.
std::vector<FinancialIntentsScreenState::Card> FinancialIntentsScreenState::gather() const
{
    std::vector<Card> cards;
    if (!sessionFits())
        return cards;
    // sessionFits() has just established that the provider and its bound scope exist, so both can
    // be dereferenced here. Keep that check first.
    const QString actor = holders_.intents->boundScope()->actorId();
    // Maps a key to its position in cards. Positions stay valid while the vector grows, which
    // pointers or iterators into it would not.
    QHash<QString, size_t> at;
    const auto put = [&](const FinancialIntent &intent) {
        if (mobileMoneyOnly_ && !FinancialIntentProvider::isMobileMoneyKind(intent.kind()))
            return;
        Card card{intent, inScope(intent)};
        const auto found = at.constFind(intent.key());
        if (found != at.cend()) {
            // A repeated key overwrites its card in place. With A and B from the archive and a
            // newer B from the live list, cards stays at two entries and the second becomes the
            // newer B.
            cards[*found] = card;
            return;
        }
        at.insert(intent.key(), cards.size());
        cards.push_back(card);
    };
    for (const FinancialIntent &intent : holders_.intents->receiptHistory(mobileMoneyOnly_).intents)
        put(intent);
    for (const FinancialIntent &intent : holders_.intents->intents())
        put(intent);
    for (const FinancialIntent &intent : holders_.intents->otherRoleIntents()) {
        // Entries of another role are listed only when they belong to the same user. They come out
        // as cards outside the scope, with reduced content.
        if (intent.scope().actorId() == actor)
            put(intent);
    }
    // Entries that need attention come first, and within each group the newest comes first. An
    // uncertain request from Monday that needs attention thus stands above a settled one from
    // Tuesday. The sort is stable, so entries with equal times keep the order in which they were
    // gathered.
    std::stable_sort(cards.begin(), cards.end(), [](const Card &a, const Card &b) {
        if (a.intent.needsAttention() != b.intent.needsAttention())
            return a.intent.needsAttention();
        return a.intent.createdAt() > b.intent.createdAt();
    });
    return cards;
}

// Searches a freshly built list, so the answer follows the present session and the Mobile Money
// filter. A key that was visible a moment ago can give nothing now, and callers must handle that.
// The card is a copy and does not follow later changes.
std::optional<FinancialIntentsScreenState::Card> FinancialIntentsScreenState::cardFor(const QString &key) const
{
    for (const Card &card : gather()) {
        if (card.intent.key() == key)
            return card;
    }
    return std::nullopt;
}

std::vector<FinancialIntent> FinancialIntentsScreenState::shownIntents() const
{
    std::vector<FinancialIntent> out;
    for (const Card &card : gather())
        out.push_back(card.intent);
    return out;
}

QString FinancialIntentsScreenState::cardTitle(const Card &card) const
{
    return card.inScope ? kindLabel(card.intent.kind()) : otherRoleTitle;
}

QString FinancialIntentsScreenState::stateLabel(const Card &card) const
{
    switch (card.intent.state()) {
    case FinancialIntentState::prepared:
        return QStringLiteral("Sauvegardée avant envoi");
    case FinancialIntentState::submitting:
        return QStringLiteral("En cours de vérification");
    case FinancialIntentState::uncertain:
        return QStringLiteral("Résultat à vérifier");
    case FinancialIntentState::rejected: {
        // With the service's own reason, where this session may read it.
        const bool byService = card.intent.errorCode() && !card.intent.errorCode()->isEmpty();
        // The reason is shown only when the card is in scope and an error code is present. A
        // message without an error code is left out, and the label is then the plain "Demande
        // refusée".
        const QString reason =
            card.inScope && byService ? card.intent.message().value_or(QString()).trimmed() : QString();
        return reason.isEmpty() ? QStringLiteral("Demande refusée") : QStringLiteral("Demande refusée · ") + reason;
    }
    case FinancialIntentState::cancelled:
        return QStringLiteral("Clôture confirmée sans exécution");
    case FinancialIntentState::completed:
        break;
    }
    // Only completed entries get here. Being completed does not by itself mean that the payment
    // succeeded: the stored answer is read again and may still say pending or rejected, in which
    // case its own message is shown. Outside the scope, or without a usable reading, the neutral
    // label below is used.
    if (card.inScope) {
        const std::optional<OperationOutcomes::Reading> outcome = outcomeOf(card.intent);
        if (outcome && outcome->status == OperationOutcome::Status::Confirmed)
            return QStringLiteral("Résultat confirmé");
        if (outcome
            && (outcome->status == OperationOutcome::Status::Pending
                || outcome->status == OperationOutcome::Status::Rejected)
            && !outcome->message.isEmpty())
            return outcome->message;
    }
    return QStringLiteral("Résultat enregistré");
}

QString FinancialIntentsScreenState::amountText(const FinancialIntent &intent) const
{
    const OrderedJson &body = intent.body();
    const OrderedJson &presentation = intent.presentation();
    // The request body wins over the presentation data, so the amount shown is the one in the
    // request when it has one. Without any amount the text is empty and no currency is looked up.
    const QString amount = firstText({body.find(u"amount"), presentation.find(u"amount")});
    if (amount.isEmpty())
        return {};
    // Some kinds name the currency only in the answer (a tontine's
    // contribution, a paid vote): an amount is never shown without it.
    const OrderedJson response = intent.response().value_or(OrderedJson::object());
    // Searched from the request towards the answer. For an exchange that names only from_currency,
    // the third candidate supplies the currency, ahead of the one in the answer.
    const QString currency = firstText({body.find(u"currency"), presentation.find(u"currency"),
                                        presentation.find(u"from_currency"), response.find(u"currency")});
    return financialMoneyText(amount, currency);
}

// The single place where a card gets its receipt, used by the list, the reference and the details.
// Outside the scope there is none. When the stored answer cannot be read, the status is passed on
// as empty and not as a guess, and ConfirmedReceipt::forIntent() decides.
std::optional<QVariant> FinancialIntentsScreenState::receiptFor(const Card &card) const
{
    if (!card.inScope)
        return std::nullopt;
    const std::optional<OperationOutcomes::Reading> outcome = outcomeOf(card.intent);
    std::optional<OperationOutcomeStatus> status;
    if (outcome)
        status = outcome->status;
    const std::optional<ConfirmedReceipt> receipt =
        ConfirmedReceipt::forIntent(card.intent, kindLabel(card.intent.kind()), status);
    if (!receipt)
        return std::nullopt;
    return QVariant::fromValue(*receipt);
}

// Prefers the receipt's reference, so the details and the receipt show the same one. Without a
// receipt it tries "reference" in the answer, then "order_id" for a standing order only, then
// "operation_id". The text can be empty when none of them is filled.
QString FinancialIntentsScreenState::reference(const Card &card) const
{
    const std::optional<QVariant> receipt = receiptFor(card);
    if (receipt)
        return receipt->value<ConfirmedReceipt>().reference();
    const OrderedJson response = card.intent.response().value_or(OrderedJson::object());
    QString text = textOf(response.find(u"reference"));
    if (text.isEmpty() && card.intent.kind() == FinancialIntentKind::standingOrder)
        text = textOf(response.find(u"order_id"));
    if (text.isEmpty())
        text = textOf(response.find(u"operation_id"));
    return text;
}

QVariantList FinancialIntentsScreenState::cards() const
{
    QVariantList out;
    // Read once, so that all cards of one pass are measured against the same instant.
    const QDateTime now = clock_();
    for (const Card &card : gather()) {
        const FinancialIntent &intent = card.intent;
        const bool open = isOpen(intent.state());
        // Counts the seconds since creation, limit included: an entry created at 12:00:00 and read
        // at 12:00:30 has an age of 30, which is compared with retryWindowSeconds.
        const bool young = intent.createdAt().secsTo(now) <= retryWindowSeconds;
        // Only a request of this scope that was saved and never attempted can be dropped locally.
        // After one attempt the service may know it, so it has to be closed instead.
        const bool discardable = card.inScope && intent.state() == FinancialIntentState::prepared
            && intent.attempts() == 0;
        const std::optional<QVariant> receipt = receiptFor(card);
        // Flags come from the rules above, so the view needs none of its own. Prepared, in scope,
        // zero attempts: canDiscard is true and canClose false. The same entry after one attempt:
        // the two swap. Uncertain, ambiguous and past the window: canRetry is false, while
        // canVerify and canClose stay true. An open card has exactly one of canDiscard and
        // canClose; a settled card has neither.
        out.append(QVariantMap{
            {QStringLiteral("key"), intent.key()},
            {QStringLiteral("title"), cardTitle(card)},
            {QStringLiteral("amountText"), card.inScope ? amountText(intent) : QString()},
            {QStringLiteral("stateLabel"), stateLabel(card)},
            {QStringLiteral("inScope"), card.inScope},
            {QStringLiteral("hasReceipt"), receipt.has_value()},
            {QStringLiteral("receipt"), receipt.value_or(QVariant())},
            {QStringLiteral("canAcknowledge"), !open && !intent.acknowledged()},
            {QStringLiteral("canVerify"), open},
            {QStringLiteral("canRetry"), open && card.inScope && (young || !intent.wasAmbiguous())},
            {QStringLiteral("canDiscard"), open && discardable},
            {QStringLiteral("canClose"), open && !discardable},
        });
    }
    return out;
}

QString FinancialIntentsScreenState::emptyText() const
{
    // The list is also empty when the session does not fit, so this text appears in that case too.
    if (!gather().empty())
        return {};
    return mobileMoneyOnly_ ? QStringLiteral("Vos prochaines demandes Mobile Money apparaîtront ici.")
                            : QStringLiteral("Les prochains paiements apparaîtront ici avant leur envoi.");
}

QString FinancialIntentsScreenState::archiveTotalText() const
{
    if (!holders_.intents || !sessionFits())
        return {};
    // This is the total held by the archive, not the number of cards loaded, so it can be larger
    // than the visible list. Zero hides the line.
    const qint64 total = holders_.intents->receiptHistory(mobileMoneyOnly_).total;
    if (total <= 0)
        return {};
    return QString::number(total)
        + QStringLiteral(" reçus archivés sur cet appareil. Les reçus sont consultés par pages de 100.");
}

QString FinancialIntentsScreenState::archiveError() const
{
    if (!holders_.intents || !sessionFits())
        return {};
    return holders_.intents->receiptHistory(mobileMoneyOnly_).error.value_or(QString());
}

bool FinancialIntentsScreenState::archiveLoading() const
{
    return holders_.intents && holders_.intents->receiptHistory(mobileMoneyOnly_).loading;
}

bool FinancialIntentsScreenState::archiveHasPrevious() const
{
    return holders_.intents && sessionFits() && holders_.intents->receiptHistory(mobileMoneyOnly_).hasPrevious;
}

bool FinancialIntentsScreenState::archiveHasMore() const
{
    return holders_.intents && sessionFits() && holders_.intents->receiptHistory(mobileMoneyOnly_).hasMore;
}

// ---- actions ------------------------------------------------------------------

void FinancialIntentsScreenState::launch(QCoro::Task<> task)
{
    // A QCoro task starts running when it is called and goes on after its handle is dropped, so
    // this only lets go of the handle. Nobody awaits the result: an exception that left the task
    // would reach no one, which is why the launched coroutines deal with errors themselves.
    QCoro::Task<> running = std::move(task);
    Q_UNUSED(running);
}

void FinancialIntentsScreenState::refresh()
{
    launch(doRefresh());
}

void FinancialIntentsScreenState::verifyResults()
{
    launch(doVerify());
}

void FinancialIntentsScreenState::loadHistory(bool restart)
{
    launch(doLoadHistory(restart));
}

QCoro::Task<> FinancialIntentsScreenState::doRefresh()
{
    if (!holders_.intents)
        co_return;
    std::shared_ptr<bool> alive = alive_;
    // Remembered before the wait, to notice a change of account or role during the verification.
    const std::optional<FinancialIntentScope> scope = holders_.intents->boundScope();
    QCoro::Task<> verifying = doVerify();
    co_await std::move(verifying);
    // The flag must be tested first, because holders_ is a member and may be gone. If the scope
    // changed meanwhile, the sequence stops here and does not load an archive page on behalf of
    // the former scope.
    if (!*alive || !holders_.intents || holders_.intents->boundScope() != scope)
        co_return;
    QCoro::Task<> loading = doLoadHistory(true);
    co_await std::move(loading);
}

QCoro::Task<> FinancialIntentsScreenState::doVerify()
{
    // After its wait this coroutine touches no member, so it needs no alive_ copy. The flags are
    // read before the wait starts.
    QPointer<FinancialIntentProvider> intents = holders_.intents;
    if (!intents)
        co_return;
    try {
        QCoro::Task<void> checking = intents->refresh(false, mobileMoneyOnly_, true);
        co_await std::move(checking);
    } catch (...) {
        // The provider holds its own verification error.
    }
}

QCoro::Task<> FinancialIntentsScreenState::doLoadHistory(bool restart)
{
    QPointer<FinancialIntentProvider> intents = holders_.intents;
    if (!intents)
        co_return;
    try {
        // With restart set, as doRefresh() does, loading begins again from the first page;
        // otherwise it carries on from where the archive stands.
        QCoro::Task<void> loading = intents->loadMoreHistory(mobileMoneyOnly_, restart);
        co_await std::move(loading);
    } catch (...) {
        // The archive holds its own error.
    }
}

void FinancialIntentsScreenState::acknowledge(const QString &key)
{
    // Checked here, before the launch: the coroutine starts at once, so the provider that
    // sessionFits() found is still there when doAcknowledge() first uses it.
    if (busy() || !sessionFits())
        return;
    launch(doAcknowledge(key));
}

// The key is taken by value so that the coroutine frame owns it. A reference could outlive the
// caller's string across the wait.
QCoro::Task<> FinancialIntentsScreenState::doAcknowledge(QString key)
{
    std::shared_ptr<bool> alive = alive_;
    QPointer<FinancialIntentProvider> intents = holders_.intents;
    QString failure;
    try {
        QCoro::Task<void> marking = intents->acknowledge(key);
        co_await std::move(marking);
    } catch (const WalletException &error) {
        failure = error.message();
    } catch (...) {
        failure = QStringLiteral("Résultat non confirmé. La demande reste conservée.");
    }
    // Success raises no notice; only a failure does, and only while the page exists.
    if (*alive && !failure.isEmpty())
        Q_EMIT notice(failure, true);
}

void FinancialIntentsScreenState::discard(const QString &key)
{
    if (busy() || !sessionFits())
        return;
    launch(doDiscard(key));
}

// Follows the same pattern as doAcknowledge(). The provider has the last word on whether the entry
// may still be dropped, since the card on screen can be older than its state.
QCoro::Task<> FinancialIntentsScreenState::doDiscard(QString key)
{
    std::shared_ptr<bool> alive = alive_;
    QPointer<FinancialIntentProvider> intents = holders_.intents;
    QString failure;
    try {
        QCoro::Task<void> dropping = intents->cancelUnsubmitted(key);
        co_await std::move(dropping);
    } catch (const WalletException &error) {
        failure = error.message();
    } catch (...) {
        failure = QStringLiteral("Cette saisie n’a pas pu être annulée. Vérifiez son résultat.");
    }
    // Sent meanwhile, or the session changed: the entry stays, and says why.
    if (*alive && !failure.isEmpty())
        Q_EMIT notice(failure, true);
}

// Compares the live session with the user and role noted when the action was requested. It is
// asked again after waits, since a login or a change of role can happen while the PIN dialog is
// open.
bool FinancialIntentsScreenState::current(const QString &userId, const QString &role) const
{
    const PaymentSession session = holders_.session();
    return session.usable() && session.userId == userId && session.userType == role;
}

void FinancialIntentsScreenState::setPageBusy(bool on)
{
    if (pageBusy_ == on)
        return;
    pageBusy_ = on;
    Q_EMIT changed();
}

void FinancialIntentsScreenState::requestAction(const QString &key, bool close)
{
    if (busy() || !sessionFits())
        return;
    const std::optional<Card> card = cardFor(key);
    // Looked up again by key because the entry may have been settled or filtered out since the
    // card was drawn.
    if (!card || !isOpen(card->intent.state()))
        return;
    // A retry is offered only for the current scope.
    if (!close && !card->inScope)
        return;
    const PaymentSession session = holders_.session();
    // A snapshot of who asks and for what. Later steps compare it with the live session and do not
    // depend on the card any more.
    Pending pending;
    pending.key = key;
    pending.close = close;
    pending.standingOrder = card->intent.kind() == FinancialIntentKind::standingOrder;
    pending.userId = session.userId;
    pending.role = session.userType;
    confirm_ = pending;
    pinMissing_ = false;
    // The page stays busy from the question to the end of the action, which blocks a second
    // request meanwhile. Each way out must release it: a refusal in answerConfirmation(), or the
    // exits of doAction().
    setPageBusy(true);
    Q_EMIT changed();
}

QString FinancialIntentsScreenState::confirmTitle() const
{
    if (!confirm_)
        return {};
    return confirm_->close ? QStringLiteral("Clôturer cette demande ?") : QStringLiteral("Reprendre cette demande ?");
}

QString FinancialIntentsScreenState::confirmText() const
{
    if (!confirm_)
        return {};
    if (confirm_->close) {
        return confirm_->standingOrder
            ? QStringLiteral("Zorvane vérifiera d’abord le résultat. Si le mandat a déjà été enregistré, gérez-le dans "
                             "Virements programmés. Sinon, la clôture empêchera cette demande d’enregistrer un mandat.")
            : QStringLiteral("Zorvane vérifiera d’abord son résultat. Si elle a déjà été exécutée, son résultat sera "
                             "conservé. Sinon, sa clôture empêchera une arrivée tardive de l’exécuter. Cette action ne "
                             "rembourse aucun paiement déjà effectué.");
    }
    return confirm_->standingOrder
        ? QStringLiteral("Zorvane reprendra la même autorisation de virement programmé avec son devis et sa référence "
                         "d’origine.")
        : QStringLiteral("La demande, son montant et sa référence de suivi restent identiques. Aucun deuxième paiement "
                         "ne sera créé.");
}

void FinancialIntentsScreenState::answerConfirmation(bool yes)
{
    if (!confirm_)
        return;
    const Pending pending = *confirm_;
    // The question is cleared before anything is launched, so a second answer, for example from a
    // double click, finds none and returns.
    confirm_.reset();
    // A session that changed while the question was open counts as a refusal, and no PIN is asked.
    if (!yes || !current(pending.userId, pending.role)) {
        setPageBusy(false);
        Q_EMIT changed();
        return;
    }
    Q_EMIT changed();
    launch(doAction(pending));
}

QCoro::Task<> FinancialIntentsScreenState::doAction(Pending pending)
{
    std::shared_ptr<bool> alive = alive_;
    QPointer<FinancialIntentProvider> intents = holders_.intents;
    QPointer<WalletProvider> wallet = holders_.wallet;
    // The flag comes before current(), which reads members. The lambda holds its own copies of the
    // flag and of the request, so it can still be called after the page is gone.
    const auto stillCurrent = [this, alive, pending] { return *alive && current(pending.userId, pending.role); };
    try {
        // Without a PIN known to be present, the action stops before the dialog and pinMissing_
        // lets the view offer to create or change one. Nothing has been sent at this point.
        if (!holders_.auth || holders_.auth->transactionPinStatus() != TransactionPinStatus::present) {
            pinMissing_ = true;
            setPageBusy(false);
            Q_EMIT changed();
            co_return;
        }
        const QString title = pending.close ? QStringLiteral("PIN clôture") : QStringLiteral("PIN reprise");
        QCoro::Task<std::optional<QString>> asking =
            askPin_(title, QStringLiteral("Le PIN ne sera pas conservé dans la demande."));
        std::optional<QString> pin = co_await std::move(asking);
        // The dialog can stay open for a long time, so everything is tested again: page, session
        // and provider. A cancelled dialog or an empty PIN ends the action quietly, without a
        // notice.
        if (!stillCurrent() || !pin || pin->isEmpty() || !intents) {
            if (*alive)
                setPageBusy(false);
            co_return;
        }
        if (pending.close) {
            // Handed to the provider so that it can ask, during its own waits, whether the session
            // is still the one that confirmed.
            const FinancialIntentProvider::SessionCheck check = [stillCurrent]() -> std::optional<bool> {
                return stillCurrent();
            };
            QCoro::Task<void> closing = intents->closeSafely(pending.key, *pin, check);
            // The PIN is dropped as soon as the call has been made, so this frame does not hold it
            // during the wait. The retry branch does the same.
            pin.reset();
            co_await std::move(closing);
        } else {
            QCoro::Task<OrderedJson> retrying = intents->retry(pending.key, *pin);
            pin.reset();
            co_await std::move(retrying);
        }
        // A retry or a closure can reveal a payment that went through, so the balances are
        // reloaded before the notice. A changed session skips both.
        if (stillCurrent() && wallet) {
            QCoro::Task<void> reloading = wallet->loadDashboard(true);
            co_await std::move(reloading);
        }
        if (stillCurrent())
            Q_EMIT notice(QStringLiteral("Le suivi a été actualisé. Consultez le résultat ci-dessous."), false);
    } catch (const WalletException &error) {
        if (stillCurrent())
            Q_EMIT notice(error.message(), true);
    } catch (...) {
        if (stillCurrent())
            Q_EMIT notice(QStringLiteral("Résultat non confirmé. La demande reste conservée."), true);
    }
    // Reached after success and after a caught error alike. It tests only the flag and not the
    // session, since a page whose session changed must be released too.
    if (*alive)
        setPageBusy(false);
}

void FinancialIntentsScreenState::dismissPinMissing()
{
    if (!pinMissing_)
        return;
    pinMissing_ = false;
    Q_EMIT changed();
}

void FinancialIntentsScreenState::openChangePin()
{
    dismissPinMissing();
    Q_EMIT navigate(QStringLiteral("/change-pin"), false);
}

void FinancialIntentsScreenState::openTransactions()
{
    Q_EMIT navigate(QStringLiteral("/transactions"), true);
}

// ---- details ----------------------------------------------------------------

void FinancialIntentsScreenState::openDetails(const QString &key)
{
    // Only an entry that is listed now can be opened. The key is kept and not the card, so the
    // details follow later changes of state.
    if (!cardFor(key))
        return;
    detailsKey_ = key;
    // Kept for detailsReceipt(), which withholds the receipt once the bound scope differs from the
    // one at opening.
    detailsScope_ = holders_.intents ? holders_.intents->boundScope() : std::nullopt;
    Q_EMIT changed();
}

void FinancialIntentsScreenState::closeDetails()
{
    if (!detailsKey_)
        return;
    detailsKey_.reset();
    detailsScope_.reset();
    Q_EMIT changed();
}

QString FinancialIntentsScreenState::detailsTitle() const
{
    if (!detailsKey_)
        return {};
    const std::optional<Card> card = cardFor(*detailsKey_);
    // An entry that has left the list, or that belongs to another role, gets the neutral title.
    return card && card->inScope ? kindLabel(card->intent.kind()) : QStringLiteral("Détails du suivi");
}

QString FinancialIntentsScreenState::detailsText() const
{
    if (!detailsKey_)
        return {};
    const std::optional<Card> card = cardFor(*detailsKey_);
    const PaymentSession session = holders_.session();
    // Only the user is compared here, not the role, so the same person can still open an entry
    // from a former role. That entry shows its tracking key and a reserved notice, without
    // reference or message.
    if (!card || session.userId != card->intent.scope().actorId())
        return QStringLiteral("Détails indisponibles dans cette session.");
    QStringList paragraphs;
    // For a card in scope with reference R, key K and message M, the text has three paragraphs in
    // that order. Without a reference or a message, the paragraph concerned is left out.
    const QString ref = card->inScope ? reference(*card) : QString();
    if (!ref.isEmpty())
        paragraphs.append(QStringLiteral("Référence Zorvane · ") + ref);
    paragraphs.append(QStringLiteral("Suivi · ") + card->intent.key());
    const QString message = card->intent.message().value_or(QString()).trimmed();
    if (!card->inScope)
        paragraphs.append(QStringLiteral("Détails réservés au compte et au rôle d’origine."));
    else if (!message.isEmpty())
        paragraphs.append(message);
    return paragraphs.join(QStringLiteral("\n\n"));
}

QVariant FinancialIntentsScreenState::detailsReceipt() const
{
    if (!detailsKey_ || !holders_.intents)
        return {};
    const std::optional<Card> card = cardFor(*detailsKey_);
    const PaymentSession session = holders_.session();
    // Stricter than detailsText(): the card must be in scope, user and role must both match the
    // session, and the bound scope must be the one seen when the details were opened. If any of
    // these fails, the receipt is empty although the text may still show.
    if (!card || !card->inScope || session.userId != card->intent.scope().actorId()
        || session.userType != card->intent.scope().role() || holders_.intents->boundScope() != detailsScope_)
        return {};
    return receiptFor(*card).value_or(QVariant());
}
