/*
 * Runs the offers, neighbourhood challenges and paid pick-ups, with one object serving the
 * customer's face and, when manage_ is set, the merchant's. load() fills records_ and cards_,
 * items() turns them into rows, and a row's button comes back as an index into one of those lists.
 * Actions set busy_, wait on the service, a yes/no question or the PIN dialog, and after a wait
 * check that the object still lives and that current() holds for the session and generation they
 * began with. sessionChanged() and newer loads raise generation_, so late answers are dropped.
 */
#include "professional/merchant/merchant_extras_screen_state.h"

#include "foundation/auth/auth_provider.h"
#include "client/core/http_client.h"
#include "client/core/wallet_exception.h"
#include "client/services/financial_funding_service.h"
#include "foundation/auth/pin_dialog.h"
#include "client/core/identifiers.h"
#include "foundation/shell/formatter.h"

#include <QCoroSignal>
#include <QRegularExpression>

#include <QDateTime>
#include <QPointer>
#include <QSet>
#include <QUrl>

#include <algorithm>

using MerchantTexts::textOf;

namespace {

// A time without a zone is read as UTC and shown in Kinshasa time, one hour ahead: 10:00 from the
// service shows as 11:00. An absent or unreadable time gives a dash, never an empty text, so the
// line around it still reads.
QString extrasDate(const OrderedJson &record, QStringView key)
{
    const QDateTime at = Formatter::readServiceTime(textOf(record, key).trimmed(), Formatter::ZonelessTime::utc);
    if (!at.isValid())
        return QStringLiteral("—");
    return Formatter::formatKinshasa(at, QStringLiteral("dd/MM/yyyy HH:mm"));
}

QString pickupWindow(const OrderedJson &record)
{
    return extrasDate(record, u"pickup_starts_at") + QStringLiteral(" – ") + extrasDate(record, u"pickup_ends_at")
        + QStringLiteral(" (Kinshasa)");
}

QString extrasMoney(const OrderedJson &record, QStringView key)
{
    return MerchantTexts::money(record.value(key), MerchantTexts::currencyOf(record));
}

// A deal is ended when closed, or when its pick-up window is unreadable or over.
bool offerEnded(const OrderedJson &offer)
{
    // Only a real boolean true closes the deal here; any other value of the member leaves the
    // decision to the pick-up window.
    const OrderedJson closed = offer.value(u"closed");
    if (closed.isBool() && closed.toBool())
        return true;
    const QDateTime end = Formatter::readServiceTime(textOf(offer, u"pickup_ends_at").trimmed(), Formatter::ZonelessTime::utc);
    // The end itself counts as over, so a window ending at 18:00 is ended at 18:00 exactly. The
    // result depends on the clock, which is why openOfferId asks again when a button is pressed.
    return !end.isValid() || end <= QDateTime::currentDateTimeUtc();
}

QString orderStatus(const QString &status)
{
    if (status == u"pending")
        return QStringLiteral("En attente de paiement");
    if (status == u"completed")
        return QStringLiteral("Payée");
    if (status == u"delivered")
        return QStringLiteral("Retrait confirmé");
    if (status == u"expired")
        return QStringLiteral("Commande expirée");
    if (status == u"cancelled")
        return QStringLiteral("Commande annulée");
    if (status == u"refunded")
        return QStringLiteral("Commande remboursée");
    // A status outside this list sends the customer to support instead of being shown as paid or
    // pending.
    return QStringLiteral("À vérifier auprès du service d’assistance");
}

// Drops a line that is blank as a whole. A line with a fixed label, such as "Récompense · ", is
// kept even when the value after it is empty.
void addLine(QStringList &lines, const QString &line)
{
    if (!line.trimmed().isEmpty())
        lines.append(line);
}

// Only a WalletException's words reach the user; any other failure becomes one general sentence,
// so internal error text is not displayed.
QString message(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const WalletException &failure) {
        return failure.message();
    } catch (...) {
        return QStringLiteral("Action temporairement indisponible. Réessayez.");
    }
}

} // namespace

// The delegated constructor runs first and has no screen to give the PIN dialog, since this object
// does not exist yet. Its body then binds askPin to the finished object and sets pinStep_, which
// the other constructor leaves alone; confirmPin answers false while pinStep_ is empty.
MerchantExtrasScreenState::MerchantExtrasScreenState(QObject *parent)
    : MerchantExtrasScreenState(MerchantContext::fromApp(nullptr), parent)
{
    context_.askPin = pinDialogAsk(this);
    // The request runs inside the dialog's validation: a refusal shows there
    // and the PIN can be typed again.
    QPointer<QObject> where(this);
    pinStep_ = [where](QString title,
                       std::function<QCoro::Task<std::optional<QString>>(QString pin)> send) -> QCoro::Task<bool> {
        const PinValidator validator = [send](QString pin) -> QCoro::Task<PinValidationResult> {
            QCoro::Task<std::optional<QString>> sending = send(pin);
            const std::optional<QString> refusal = co_await std::move(sending);
            // A text returned by send is the reason for refusal; no text means that the request
            // went through. The dialog therefore reports success only after the service has
            // accepted the action, not merely after a PIN was typed.
            if (refusal) {
                PinValidationResult refused = PinValidationResult::refused(*refusal);
                co_return refused;
            }
            PinValidationResult accepted = PinValidationResult::accepted(pin);
            co_return accepted;
        };
        const std::optional<QString> subtitle = QStringLiteral("Confirmez avec votre PIN de transaction.");
        const std::optional<PinValidationResult> result = co_await showPinDialog(where, validator, title, subtitle);
        co_return result && result->isValid;
    };
}

// service_ and session_ are built from context_, not from the moved-from parameter, so the class
// must declare context_ before both of them. Without a client in the context the service uses the
// shared HttpClient.
MerchantExtrasScreenState::MerchantExtrasScreenState(MerchantContext context, QObject *parent)
    : QObject(parent)
    , context_(std::move(context))
    , service_(std::make_unique<MerchantExtrasService>(context_.client ? *context_.client : HttpClient::instance()))
    , session_(context_.session())
    , publication_(new MerchantPublicationForm(this))
    , codeTimer_(new QTimer(this))
{
    codeTimer_->setInterval(1000);
    connect(codeTimer_, &QTimer::timeout, this, [this] {
        // The tick that finds no time left stops the timer but still signals the change, so the
        // page redraws once more and shows the expired text.
        if (codeRemaining() <= 0)
            codeTimer_->stop();
        Q_EMIT changed();
    });
    // Both signals lead to the same slot. One sign-out may raise the two of them; the second finds
    // an equal snapshot and does nothing.
    if (context_.auth)
        connect(context_.auth, &AuthProvider::changed, this, &MerchantExtrasScreenState::sessionChanged);
    if (context_.client)
        connect(context_.client, &HttpClient::sessionEpochChanged, this, &MerchantExtrasScreenState::sessionChanged);
}

MerchantExtrasScreenState::~MerchantExtrasScreenState() = default;

void MerchantExtrasScreenState::sessionChanged()
{
    const MerchantSession now = context_.session();
    if (now == session_)
        return;
    // Whatever runs for the old session stops; its answers are dropped.
    session_ = now;
    // The snapshot alone would not be enough: after a lock and an unlock by the same user it can
    // equal the old one again. The higher generation still makes current() false for whatever
    // started before the lock.
    ++generation_;
    codeTimer_->stop();
    codeOpen_ = false;
    codePayload_.clear();
    scannerOpen_ = false;
    publication_->close();
    loading_ = false;
    busy_ = false;
    records_.clear();
    cards_.clear();
    errorText_.clear();
    // A confirmation still waiting is answered no; its page is gone.
    const bool confirming = confirmOpen_;
    confirmOpen_ = false;
    // The state is fully reset before any signal goes out. The waiting askConfirm then wakes to a
    // closed question, a confirmYes_ that is still false and a stale generation, so it answers no.
    Q_EMIT changed();
    if (confirming)
        Q_EMIT confirmAnswered();
}

// Gate shared by the row actions. An index means something only for the list it was drawn from, so
// the face and the section must match what the action expects before records_ is read. The caller
// passes the snapshot that it will also compare after its waits.
bool MerchantExtrasScreenState::mayAct(int index, bool merchant, QStringView section, const MerchantSession &seen) const
{
    return !busy_ && manage_ == merchant && section_ == section && index >= 0 && index < records_.size() && seen.usable();
}

// Returns the id of a deal that may still be acted on, and an empty text for every reason not to:
// busy page, wrong face or section, bad index, ended deal or missing id. Callers test only for
// empty. The end is checked again because the window may have closed since the row was drawn.
QString MerchantExtrasScreenState::openOfferId(int index, bool merchant, const MerchantSession &seen) const
{
    if (!mayAct(index, merchant, u"offers", seen) || offerEnded(records_.at(index)))
        return QString();
    return textOf(records_.at(index), u"offer_id");
}

// The test to repeat after a wait. It compares the generation, then the live session with the one
// seen at the start; a session that was not usable to begin with never passes. It reads members,
// so test the guarded pointer first.
bool MerchantExtrasScreenState::current(const MerchantSession &seen, qint64 generation) const
{
    return generation == generation_ && seen.usable() && context_.session() == seen;
}

void MerchantExtrasScreenState::setManage(bool manage)
{
    if (manage_ == manage)
        return;
    manage_ = manage;
    Q_EMIT changed();
}

// Moves the selection between deals and challenges but starts no load, unlike selectSection.
void MerchantExtrasScreenState::setChallenges(bool challenges)
{
    if (challenges_ == challenges)
        return;
    challenges_ = challenges;
    section_ = challenges ? QStringLiteral("challenges") : QStringLiteral("offers");
    Q_EMIT changed();
}

void MerchantExtrasScreenState::setReference(const QString &reference)
{
    if (reference_ == reference)
        return;
    reference_ = reference;
    Q_EMIT changed();
}

QString MerchantExtrasScreenState::title() const
{
    // Signed out, both faces carry the customer's title over the sign-in text.
    return manage_ && signedIn() ? QStringLiteral("Offres et défis du commerce") : QStringLiteral("Bons plans et défis");
}

QVariantList MerchantExtrasScreenState::sections() const
{
    const auto entry = [this](const QString &value, const QString &label) {
        return QVariantMap{{QStringLiteral("value"), value}, {QStringLiteral("label"), label},
                           {QStringLiteral("selected"), section_ == value}};
    };
    return {entry(QStringLiteral("offers"), QStringLiteral("Bons plans")),
            entry(QStringLiteral("challenges"), QStringLiteral("Défis de quartier")),
            entry(QStringLiteral("orders"), manage_ ? QStringLiteral("Retraits payés") : QStringLiteral("Mes commandes"))};
}

QString MerchantExtrasScreenState::sectionHint() const
{
    if (manage_)
        return QString();
    if (section_ == u"challenges")
        return QStringLiteral("Après inscription, un achat Zorvane admissible compte par jour chez ce commerce. La "
                              "récompense est fournie par le marchand.");
    if (section_ == u"offers")
        return QStringLiteral("Le paiement confirmé réserve une unité. Retirez-la chez le marchand au créneau annoncé.");
    return QString();
}

QVariantList MerchantExtrasScreenState::items() const
{
    QVariantList list;
    // Every row starts with the full set of flags at false, so the page can read any of them on
    // any kind of row. The branches below switch on only what applies.
    const auto card = [](const QString &kind, const QString &title, const QStringList &lines) {
        return QVariantMap{{QStringLiteral("kind"), kind},          {QStringLiteral("title"), title},
                           {QStringLiteral("lines"), lines},        {QStringLiteral("canBuy"), false},
                           {QStringLiteral("canJoin"), false},      {QStringLiteral("canResume"), false},
                           {QStringLiteral("canWithdraw"), false},  {QStringLiteral("canCancel"), false},
                           {QStringLiteral("canShowCode"), false},
                           {QStringLiteral("highlighted"), false}};
    };
    // load() fills cards_ only for a customer looking at the challenges, so this loop adds nothing
    // elsewhere. The index stored here points into cards_, not records_; the kind "card" is what
    // tells the two apart, and showCode takes the matching flag.
    for (int cardIndex = 0; cardIndex < cards_.size(); ++cardIndex) {
        const OrderedJson &record = cards_.at(cardIndex);
        QStringList lines;
        if (!manage_)
            addLine(lines, textOf(record, u"business_name"));
        addLine(lines, QStringLiteral("Récompense · ") + textOf(record, u"reward"));
        addLine(lines, QStringLiteral("Achat minimum par jour · ") + extrasMoney(record, u"minimum_amount"));
        addLine(lines, QStringLiteral("Fin du défi · ") + extrasDate(record, u"ends_at"));
        const QString status = textOf(record, u"status");
        // With 2 visits out of 5 required the line reads "2 / 5 jours validés". Both values go
        // into a single arg() call, so a percent sign in the first could not be taken for the
        // second placeholder.
        addLine(lines, status == u"delivered" ? QStringLiteral("Récompense remise")
                                              : QStringLiteral("%1 / %2 jours validés")
                                                    .arg(textOf(record, u"visits"), textOf(record, u"required_visits")));
        QVariantMap row = card(QStringLiteral("card"), textOf(record, u"title"), lines);
        row.insert(QStringLiteral("index"), cardIndex);
        row.insert(QStringLiteral("canShowCode"), !manage_ && status == u"ready");
        list.append(row);
    }
    // A joined challenge shows as its card only.
    QSet<QString> joined;
    for (const OrderedJson &record : cards_)
        joined.insert(textOf(record, u"challenge_id"));
    for (int index = 0; index < records_.size(); ++index) {
        const OrderedJson &record = records_.at(index);
        if (section_ == u"challenges" && !cards_.isEmpty() && joined.contains(textOf(record, u"challenge_id")))
            continue;
        QStringList lines;
        if (!manage_)
            addLine(lines, textOf(record, u"business_name"));
        QVariantMap row;
        if (section_ == u"offers") {
            const bool ended = offerEnded(record);
            addLine(lines, textOf(record, u"details"));
            addLine(lines, extrasMoney(record, u"amount") + QStringLiteral(" · ") + textOf(record, u"remaining")
                               + QStringLiteral(" disponible(s)"));
            addLine(lines, textOf(record, u"pickup_location"));
            addLine(lines, pickupWindow(record));
            if (ended)
                lines.append(QStringLiteral("Offre terminée"));
            row = card(QStringLiteral("offer"), textOf(record, u"title"), lines);
            row.insert(QStringLiteral("canBuy"), !manage_ && !ended);
            row.insert(QStringLiteral("canWithdraw"), manage_ && !ended);
            // An empty reference is excluded first, otherwise a record without an id would match
            // it and be highlighted.
            row.insert(QStringLiteral("highlighted"), !reference_.isEmpty() && textOf(record, u"offer_id") == reference_);
        } else if (section_ == u"challenges") {
            addLine(lines, QStringLiteral("Récompense · ") + textOf(record, u"reward"));
            addLine(lines, QStringLiteral("Achat minimum par jour · ") + extrasMoney(record, u"minimum_amount"));
            addLine(lines, QStringLiteral("Fin du défi · ") + extrasDate(record, u"ends_at"));
            addLine(lines, textOf(record, u"required_visits") + QStringLiteral(" jours d’achat · ")
                               + textOf(record, u"remaining") + QStringLiteral(" place(s)"));
            row = card(QStringLiteral("challenge"), textOf(record, u"title"), lines);
            row.insert(QStringLiteral("canJoin"), !manage_);
            row.insert(QStringLiteral("highlighted"),
                       !reference_.isEmpty() && textOf(record, u"challenge_id") == reference_);
        } else {
            const QString status = textOf(record, u"status");
            addLine(lines, orderStatus(status) + QStringLiteral(" · ") + extrasMoney(record, u"amount"));
            addLine(lines, textOf(record, u"pickup_location"));
            addLine(lines, pickupWindow(record));
            const QDateTime end =
                Formatter::readServiceTime(textOf(record, u"pickup_ends_at").trimmed(), Formatter::ZonelessTime::utc);
            // An unreadable end adds no warning to an order, whereas offerEnded treats an
            // unreadable end as over: a paid order is not declared late on a date nobody can read.
            if (status == u"completed" && end.isValid() && end < QDateTime::currentDateTimeUtc())
                lines.append(manage_ ? QStringLiteral("Le créneau est passé. Contactez l’assistance Zorvane pour traiter "
                                                      "cette commande.")
                                     : QStringLiteral("Le créneau est passé. Contactez le marchand ou l’assistance Zorvane."));
            row = card(QStringLiteral("order"), textOf(record, u"title"), lines);
            // Resuming and cancelling both need a pending order with a payment code in text form.
            // resumePayment and cancel repeat these conditions themselves, so a change here has to
            // be made there too.
            const bool unpaid = !manage_ && status == u"pending" && record.value(u"payment_code").isString();
            row.insert(QStringLiteral("canResume"), unpaid);
            row.insert(QStringLiteral("canCancel"), unpaid);
            // The service decides whether a pick-up code may be asked for; the row does not work
            // it out from the status or the window.
            row.insert(QStringLiteral("canShowCode"), !manage_ && record.value(u"can_pick_up").toBool());
        }
        // This is the position in records_, not in the returned list. With one card and the
        // records A, B and C, where C is joined, the list is card, A, B: A stands second but
        // carries index 0.
        row.insert(QStringLiteral("index"), index);
        list.append(row);
    }
    return list;
}

void MerchantExtrasScreenState::reload()
{
    // A QCoro task starts at once and runs on after its handle is dropped, so nothing waits here.
    // The same pattern starts the other actions; load() catches the failures of its requests
    // itself.
    QCoro::Task<void> running = load();
    Q_UNUSED(running);
}

void MerchantExtrasScreenState::selectSection(const QString &section)
{
    if (busy_ || (section != u"offers" && section != u"challenges" && section != u"orders") || section == section_)
        return;
    section_ = section;
    // items() reads the records according to section_, so the old rows must go before the change
    // is signalled. Left in place, offers would be drawn as orders until the new answer arrives.
    records_.clear();
    cards_.clear();
    Q_EMIT changed();
    reload();
}

QCoro::Task<void> MerchantExtrasScreenState::load()
{
    const MerchantSession seen = context_.session();
    if (!seen.usable())
        co_return;
    QPointer<MerchantExtrasScreenState> self(this);
    // Taking a new number makes this the newest load, and any earlier one still waiting will drop
    // its answer. The section is copied as well, because section_ may change during the wait while
    // the answer belongs to the section asked for.
    const qint64 generation = ++generation_;
    const QString section = section_;
    const bool withCards = !manage_ && section == u"challenges";
    loading_ = true;
    errorText_.clear();
    Q_EMIT changed();
    std::exception_ptr failure;
    QList<OrderedJson> records;
    QList<OrderedJson> cards;
    try {
        QCoro::Task<QList<OrderedJson>> listing = service_->list(seen.userId, section, manage_);
        records = co_await std::move(listing);
        // The second request goes out only if the first answer still matters. Both answers stay in
        // local lists until the end, so a failure of the cards request leaves the shown rows
        // untouched rather than half replaced.
        if (self && withCards && current(seen, generation)) {
            QCoro::Task<QList<OrderedJson>> listingCards = service_->list(seen.userId, QStringLiteral("cards"), false);
            cards = co_await std::move(listingCards);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // loading_ is not cleared on this path: it now belongs to the newer load, or sessionChanged
    // has already reset it.
    if (!self || !current(seen, generation))
        co_return;
    loading_ = false;
    // After a failure the earlier rows stay on the page beside the error text; only a success
    // replaces them.
    if (failure) {
        errorText_ = message(failure);
    } else {
        // The deal or challenge the address names comes first; orders keep
        // the service's order.
        const QStringView idKey = section == u"challenges" ? u"challenge_id" : u"offer_id";
        if (!reference_.isEmpty() && section != u"orders") {
            const auto named = std::find_if(records.begin(), records.end(),
                                            [&](const OrderedJson &record) { return textOf(record, idKey) == reference_; });
            // The rotation moves the named record to the front and keeps the others in order: with
            // C named, A, B, C, D becomes C, A, B, D. A reference that matches nothing changes
            // nothing.
            if (named != records.end())
                std::rotate(records.begin(), named, named + 1);
        }
        records_ = records;
        cards_ = cards;
    }
    Q_EMIT changed();
}

void MerchantExtrasScreenState::buy(int index)
{
    QCoro::Task<void> running = prepare(index);
    Q_UNUSED(running);
}

QCoro::Task<void> MerchantExtrasScreenState::prepare(int index)
{
    const MerchantSession seen = context_.session();
    // openOfferId covers the busy, face, section, index and end checks at once, so an empty id is
    // the only refusal to handle. The id is a copy and stays valid if records_ changes during the
    // request.
    const QString offerId = openOfferId(index, false, seen);
    if (offerId.isEmpty())
        co_return;
    QPointer<MerchantExtrasScreenState> self(this);
    const qint64 generation = generation_;
    // The route reads its key in the body: the client puts there the one
    // it keeps for this purchase's intent.
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("idempotency_key"), OrderedJson());
    busy_ = true;
    Q_EMIT changed();
    std::exception_ptr failure;
    OrderedJson order;
    try {
        QCoro::Task<OrderedJson> preparing =
            service_->action(seen.userId, QStringLiteral("offers/") + offerId + QStringLiteral("/prepare"), body);
        const OrderedJson answer = co_await std::move(preparing);
        order = answer.value(u"order");
        // An answer without an order or its id is treated as a failure, even though the request
        // itself returned, so the code below can rely on an object.
        if (!order.isObject() || !order.value(u"order_id").isString())
            throw WalletException(QStringLiteral("Commande incomplète."));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || !leaveBusy(seen, generation))
        co_return;
    if (failure) {
        Q_EMIT changed();
        Q_EMIT noticeRequested(message(failure), true);
        co_return;
    }
    Q_EMIT changed();
    // A pending order with a code goes on to the checkout. The code is percent-encoded so that it
    // stays one path segment: "a/b" becomes "/checkout/a%2Fb". For any other order a notice says
    // only that it was recorded.
    const OrderedJson code = order.value(u"payment_code");
    if (textOf(order, u"status") == u"pending" && code.isString())
        Q_EMIT openRequested(QStringLiteral("/checkout/") + QString::fromUtf8(QUrl::toPercentEncoding(code.toString())));
    else
        Q_EMIT noticeRequested(QStringLiteral("Commande enregistrée."), false);
}

void MerchantExtrasScreenState::join(int index)
{
    QCoro::Task<void> running = joinChallenge(index);
    Q_UNUSED(running);
}

QCoro::Task<void> MerchantExtrasScreenState::joinChallenge(int index)
{
    const MerchantSession seen = context_.session();
    if (!mayAct(index, false, u"challenges", seen))
        co_return;
    const QString challengeId = textOf(records_.at(index), u"challenge_id");
    if (challengeId.isEmpty())
        co_return;
    QPointer<MerchantExtrasScreenState> self(this);
    const qint64 generation = generation_;
    beginBusy();
    std::exception_ptr failure;
    try {
        QCoro::Task<OrderedJson> joining = service_->action(
            seen.userId, QStringLiteral("challenges/") + challengeId + QStringLiteral("/join"), OrderedJson::object());
        const OrderedJson answer = co_await std::move(joining);
        const OrderedJson card = answer.value(u"card");
        // Joining counts as done only when the answer carries a card with its id; the later reload
        // then fetches the customer's cards from the service.
        if (!card.isObject() || !card.value(u"card_id").isString())
            throw WalletException(QStringLiteral("Inscription incomplète."));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || !leaveBusy(seen, generation))
        co_return;
    Q_EMIT changed();
    if (failure) {
        Q_EMIT noticeRequested(message(failure), true);
        co_return;
    }
    Q_EMIT noticeRequested(QStringLiteral("Inscription au défi confirmée."), false);
    reload();
}

// The caller must trim first, because the pattern is anchored at both ends and a trailing space
// would fail. It accepts PICKUP or REWARD followed by exactly 64 lower-case hexadecimal digits; 63
// digits or an upper-case letter are refused.
bool MerchantExtrasScreenState::isHandOffCode(const QString &trimmed)
{
    static const QRegularExpression code(
        QRegularExpression::anchoredPattern(QStringLiteral("ZORVANE:(PICKUP|REWARD):V1:[a-f0-9]{64}")));
    return code.match(trimmed).hasMatch();
}

// True means that the code was well formed and a hand-off was started, not that it was recorded:
// the preview, the question and the PIN still follow in scan().
bool MerchantExtrasScreenState::handOff(const QString &text)
{
    const QString code = text.trimmed();
    if (!manage_ || busy_ || !isHandOffCode(code))
        return false;
    QCoro::Task<void> running = scan(code, false);
    Q_UNUSED(running);
    return true;
}

// Takes up a hand-off that the merchant confirmed but that did not complete, for instance after
// the PIN dialog was closed. scan() stores the code and preview after the yes and clears them on
// success, so there is nothing to resume outside that span.
void MerchantExtrasScreenState::resumeHandOff()
{
    if (!manage_ || busy_ || lastQr_.isEmpty() || !lastPreview_.isObject())
        return;
    QCoro::Task<void> running = scan(lastQr_, true);
    Q_UNUSED(running);
}

void MerchantExtrasScreenState::answerConfirm(bool yes)
{
    if (!confirmOpen_)
        return;
    // The answer is stored before the signal, because askConfirm reads confirmYes_ once the signal
    // wakes it. The check on confirmOpen_ makes a second tap on the buttons harmless.
    confirmYes_ = yes;
    confirmOpen_ = false;
    Q_EMIT changed();
    Q_EMIT confirmAnswered();
}

// Records a hand-off in three steps: a preview from the service, a yes from the merchant, then the
// PIN with the final request. A resumed hand-off reuses the stored preview and goes straight to
// the PIN. The code is taken by value because the coroutine outlives the caller's text.
QCoro::Task<void> MerchantExtrasScreenState::scan(QString code, bool resume)
{
    const MerchantSession seen = context_.session();
    if (!manage_ || busy_ || !seen.usable() || !isHandOffCode(code))
        co_return;
    QPointer<MerchantExtrasScreenState> self(this);
    const qint64 generation = generation_;
    beginBusy();
    std::exception_ptr failure;
    OrderedJson preview = resume ? lastPreview_ : OrderedJson();
    try {
        if (!resume) {
            OrderedJson body = OrderedJson::object();
            body.set(QStringLiteral("qr"), OrderedJson(code));
            QCoro::Task<OrderedJson> previewing = service_->action(seen.userId, QStringLiteral("scan/preview"), body);
            preview = co_await std::move(previewing);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || !current(seen, generation))
        co_return;
    const QString type = textOf(preview, u"type");
    // The preview is checked even when it comes from lastPreview_. The type must be one of the two
    // known words, since the closing notice treats whatever is not a pickup as a reward.
    if (!failure && (!preview.value(u"subject_id").isString() || !preview.value(u"label").isString()
                     || (type != u"pickup" && type != u"reward")))
        failure = std::make_exception_ptr(WalletException(QStringLiteral("Remise incomplète.")));
    if (failure) {
        busy_ = false;
        Q_EMIT changed();
        Q_EMIT noticeRequested(message(failure), true);
        co_return;
    }
    const QString subject = textOf(preview, u"subject_id");
    if (!resume) {
        QCoro::Task<bool> asking = askConfirm(QStringLiteral("Confirmer la remise"), textOf(preview, u"label"),
                                              QStringLiteral("Continuer"), seen, generation);
        const bool yes = co_await std::move(asking);
        if (!self || !current(seen, generation))
            co_return;
        if (!yes) {
            busy_ = false;
            Q_EMIT changed();
            co_return;
        }
        // A new code starts a new hand-off (another intent); the same code
        // again keeps its key.
        lastQr_ = code;
        lastPreview_ = preview;
        Q_EMIT changed();
    }
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("qr"), OrderedJson(code));
    body.set(QStringLiteral("subject_id"), OrderedJson(subject));
    body.set(QStringLiteral("idempotency_key"), OrderedJson());
    QCoro::Task<bool> pinning = confirmPin(QStringLiteral("Enregistrer la remise"), QStringLiteral("scan/confirm"), body,
                                           QStringLiteral("delivered"), seen, generation);
    const bool done = co_await std::move(pinning);
    if (!self || !leaveBusy(seen, generation))
        co_return;
    // Only a recorded hand-off forgets the code. After a refusal or a closed dialog it stays, and
    // resumeHandOff can try again.
    if (done) {
        lastQr_.clear();
        lastPreview_ = OrderedJson();
    }
    Q_EMIT changed();
    if (done) {
        Q_EMIT noticeRequested(type == u"pickup" ? QStringLiteral("Retrait confirmé.") : QStringLiteral("Récompense remise."),
                               false);
        reload();
    }
}

// Shows the page's question and waits for confirmAnswered, which comes from answerConfirm or from
// sessionChanged. There is one set of confirm fields, so only one question can be open at a time;
// callers hold busy_ while they ask.
QCoro::Task<bool> MerchantExtrasScreenState::askConfirm(QString title, QString text, QString label, MerchantSession seen,
                                                        qint64 generation)
{
    if (!current(seen, generation))
        co_return false;
    QPointer<MerchantExtrasScreenState> self(this);
    confirmTitle_ = title;
    confirmText_ = text;
    confirmLabel_ = label;
    // Starting from no means that a wait ended by something other than an answer cannot pass for a
    // yes.
    confirmYes_ = false;
    confirmOpen_ = true;
    Q_EMIT changed();
    co_await qCoro(this, &MerchantExtrasScreenState::confirmAnswered);
    co_return self && self->current(seen, generation) && self->confirmYes_;
}

// Asks the PIN and sends the request from inside the dialog. It returns true only when the service
// accepted and the session and generation are still those of the caller; a missing PIN, a closed
// dialog and a failure all give false. An empty requiredStatus accepts any answer that arrives
// without an error.
QCoro::Task<bool> MerchantExtrasScreenState::confirmPin(QString title, QString path, OrderedJson body,
                                                        QString requiredStatus, MerchantSession seen, qint64 generation)
{
    if (!current(seen, generation))
        co_return false;
    if (!context_.auth || context_.auth->transactionPinStatus() != TransactionPinStatus::present) {
        Q_EMIT noticeRequested(QStringLiteral("Configurez votre PIN dans les paramètres de sécurité."), true);
        co_return false;
    }
    if (!pinStep_)
        co_return false;
    QPointer<MerchantExtrasScreenState> self(this);
    // The plain pointer is followed only after self was found alive and current, since service_
    // dies with this object.
    MerchantExtrasService *service = service_.get();
    const auto send = [self, service, seen, generation, path, body,
                       requiredStatus](QString pin) -> QCoro::Task<std::optional<QString>> {
        // Checked on every attempt, because the user may type the PIN again long after the dialog
        // opened and the session may have ended meanwhile.
        if (!self || !self->current(seen, generation)) {
            std::optional<QString> ended = QStringLiteral("Session terminée.");
            co_return ended;
        }
        // Each attempt works on its own copy, so a wrong PIN does not stay in the body used for
        // the next one.
        OrderedJson withPin = body;
        withPin.set(QStringLiteral("transaction_pin"), OrderedJson(pin));
        pin.fill(u'0');
        std::optional<QString> refusal;
        try {
            QCoro::Task<OrderedJson> sending = service->action(seen.userId, path, withPin);
            const OrderedJson answer = co_await std::move(sending);
            // A reply alone is not enough for a hand-off: scan() passes "delivered", and any other
            // status is shown in the dialog as a refusal.
            if (!requiredStatus.isEmpty() && textOf(answer, u"status") != requiredStatus)
                refusal = QStringLiteral("Résultat de la remise incomplet.");
        } catch (...) {
            refusal = message(std::current_exception());
        }
        co_return refusal;
    };
    bool done = false;
    // A failure of the dialog itself counts as no confirmation, so callers need no handler of
    // their own around this step.
    try {
        QCoro::Task<bool> asking = pinStep_(title, send);
        done = co_await std::move(asking);
    } catch (...) {
        done = false;
    }
    co_return done && self && self->current(seen, generation);
}

void MerchantExtrasScreenState::beginBusy()
{
    busy_ = true;
    Q_EMIT changed();
}

// Clears busy_ without signalling, so the caller can finish its other changes before one
// changed(). On false the caller must stop and leave busy_ alone, since it may belong to another
// action by now.
bool MerchantExtrasScreenState::leaveBusy(const MerchantSession &seen, qint64 generation)
{
    if (!current(seen, generation))
        return false;
    busy_ = false;
    return true;
}

void MerchantExtrasScreenState::endBusy(const MerchantSession &seen, qint64 generation)
{
    if (!current(seen, generation))
        return;
    busy_ = false;
    Q_EMIT changed();
}

void MerchantExtrasScreenState::openScanner()
{
    if (!manage_ || busy_ || scannerOpen_ || !context_.session().usable())
        return;
    scannerOpen_ = true;
    // detected() stops listening after its first good code, so each opening has to arm it again.
    scannerDone_ = false;
    Q_EMIT changed();
}

void MerchantExtrasScreenState::closeScanner()
{
    if (!scannerOpen_)
        return;
    scannerOpen_ = false;
    Q_EMIT changed();
}

// The camera may report several texts at once and the same code repeatedly. Texts that are not
// hand-off codes are skipped and the scanner stays open; the first good one closes it.
void MerchantExtrasScreenState::detected(const QStringList &texts)
{
    if (!scannerOpen_ || scannerDone_)
        return;
    for (const QString &text : texts) {
        const QString code = text.trimmed();
        if (code.isEmpty() || !isHandOffCode(code))
            continue;
        // Both flags are set before scan() starts, so a further report that arrives while the
        // hand-off runs is ignored.
        scannerDone_ = true;
        scannerOpen_ = false;
        Q_EMIT changed();
        QCoro::Task<void> running = scan(code, false);
        Q_UNUSED(running);
        return;
    }
}

void MerchantExtrasScreenState::withdraw(int index)
{
    QCoro::Task<void> running = closeOffer(index);
    Q_UNUSED(running);
}

QCoro::Task<void> MerchantExtrasScreenState::closeOffer(int index)
{
    const MerchantSession seen = context_.session();
    const QString offerId = openOfferId(index, true, seen);
    if (offerId.isEmpty())
        co_return;
    QPointer<MerchantExtrasScreenState> self(this);
    const qint64 generation = generation_;
    beginBusy();
    QCoro::Task<bool> asking = askConfirm(
        QStringLiteral("Retirer l’offre"),
        QStringLiteral("Les ventes s’arrêtent. Les commandes payées restent à remettre au créneau annoncé."),
        QStringLiteral("Retirer"), seen, generation);
    // done first holds the answer to the question, then the outcome of the PIN step. A no
    // therefore skips the request and falls through to endBusy without a notice.
    bool done = co_await std::move(asking);
    if (!self || !current(seen, generation))
        co_return;
    if (done) {
        const OrderedJson body = OrderedJson::object();
        QCoro::Task<bool> pinning = confirmPin(QStringLiteral("Retirer cette offre"),
                                               QStringLiteral("offers/") + offerId + QStringLiteral("/close"), body,
                                               QString(), seen, generation);
        done = co_await std::move(pinning);
        if (!self || !current(seen, generation))
            co_return;
    }
    // This has to come before reload(): the load raises generation_, after which the check inside
    // endBusy would fail and the page would stay busy.
    endBusy(seen, generation);
    if (done) {
        Q_EMIT noticeRequested(QStringLiteral("Offre retirée de la vente."), false);
        reload();
    }
}

void MerchantExtrasScreenState::cancelOrder(int index)
{
    QCoro::Task<void> running = cancel(index);
    Q_UNUSED(running);
}

QCoro::Task<void> MerchantExtrasScreenState::cancel(int index)
{
    const MerchantSession seen = context_.session();
    if (!mayAct(index, false, u"orders", seen))
        co_return;
    // This reference is used only up to the first wait. Later code works with the copied orderId,
    // because a load may replace records_ in the meantime.
    const OrderedJson &record = records_.at(index);
    const QString orderId = textOf(record, u"order_id");
    if (orderId.isEmpty() || textOf(record, u"status") != u"pending" || !record.value(u"payment_code").isString())
        co_return;
    QPointer<MerchantExtrasScreenState> self(this);
    const qint64 generation = generation_;
    beginBusy();
    QCoro::Task<bool> asking = askConfirm(QStringLiteral("Annuler la commande"),
                                          QStringLiteral("Seules les commandes en attente de paiement peuvent être annulées."),
                                          QStringLiteral("Annuler la commande"), seen, generation);
    const bool yes = co_await std::move(asking);
    if (!self || !current(seen, generation))
        co_return;
    // Cancelling asks for a yes but no PIN, unlike withdrawing an offer or recording a hand-off.
    if (!yes) {
        endBusy(seen, generation);
        co_return;
    }
    std::exception_ptr failure;
    try {
        QCoro::Task<OrderedJson> cancelling = service_->action(
            seen.userId, QStringLiteral("orders/") + orderId + QStringLiteral("/cancel"), OrderedJson::object());
        const OrderedJson answer = co_await std::move(cancelling);
        const OrderedJson order = answer.value(u"order");
        // The order must come back as cancelled. Any other status counts as a failure, so the page
        // does not announce a cancellation that the service did not state.
        if (!order.isObject() || textOf(order, u"status") != u"cancelled")
            throw WalletException(QStringLiteral("Annulation incomplète."));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || !current(seen, generation))
        co_return;
    endBusy(seen, generation);
    if (failure) {
        Q_EMIT noticeRequested(message(failure), true);
        co_return;
    }
    Q_EMIT noticeRequested(QStringLiteral("Commande annulée."), false);
    reload();
}

void MerchantExtrasScreenState::openPublication()
{
    if (!manage_ || busy_ || section_ == u"orders" || !context_.session().usable())
        return;
    // The page waits while its form is open.
    busy_ = true;
    publication_->start(section_ == u"challenges");
    Q_EMIT changed();
}

void MerchantExtrasScreenState::submitPublication()
{
    QCoro::Task<void> running = publish();
    Q_UNUSED(running);
}

QCoro::Task<void> MerchantExtrasScreenState::publish()
{
    const MerchantSession seen = context_.session();
    // busy_ is not tested here because openPublication set it when the form opened; the form's own
    // busy() is what prevents a second submission.
    if (!manage_ || !publication_->isOpen() || publication_->busy() || !seen.usable())
        co_return;
    const std::optional<OrderedJson> body = publication_->submit();
    // Without a body there is nothing to send, so the attempt ends before the PIN is asked.
    if (!body)
        co_return;
    const bool challenge = publication_->challenge();
    QPointer<MerchantExtrasScreenState> self(this);
    const qint64 generation = generation_;
    const QString title = challenge ? QStringLiteral("Publier ce défi") : QStringLiteral("Publier ce bon plan");
    const QString path = challenge ? QStringLiteral("challenges") : QStringLiteral("offers");
    QCoro::Task<bool> pinning = confirmPin(title, path, *body, QString(), seen, generation);
    const bool done = co_await std::move(pinning);
    if (!self || !current(seen, generation))
        co_return;
    // Reached only while the session still holds; otherwise sessionChanged has already closed the
    // form. After a refusal busy_ stays set, as the page keeps waiting on the form until it is
    // published or closed.
    publication_->finish(done);
    if (!done)
        co_return;
    endBusy(seen, generation);
    Q_EMIT noticeRequested(challenge ? QStringLiteral("Défi publié.") : QStringLiteral("Bon plan publié."), false);
    reload();
}

void MerchantExtrasScreenState::closePublication()
{
    if (!publication_->isOpen() || publication_->busy())
        return;
    publication_->close();
    // busy_ was set when the form opened, so closing must release it or every action on the page
    // would stay blocked. The form refuses to close while its own request runs.
    busy_ = false;
    Q_EMIT changed();
    reload();
}

int MerchantExtrasScreenState::codeRemaining() const
{
    if (!codeOpen_ || !codeExpires_.isValid())
        return 0;
    // Whole seconds are counted downwards, so 1,500 ms left shows 1 and 999 ms already counts as
    // expired. The result is kept between 0 and 90: an expiry 300 s away shows 90 until less than
    // that remains.
    const qint64 seconds = QDateTime::currentDateTimeUtc().msecsTo(codeExpires_) / 1000;
    return int(std::clamp<qint64>(seconds, 0, 90));
}

QString MerchantExtrasScreenState::codeText() const
{
    const int remaining = codeRemaining();
    if (remaining <= 0)
        return QStringLiteral("Code expiré. Fermez cette fenêtre pour en demander un nouveau.");
    return QStringLiteral("Présentez ce code au marchand. Il expire dans %1 s.").arg(remaining);
}

// The flag says which list the index belongs to, matching the kind of the row. A card must be
// "ready" and an order must have can_pick_up set, the same conditions that items() uses to offer
// the button. An order with id 42 asks for "orders/42/pickup-code".
void MerchantExtrasScreenState::showCode(int index, bool card)
{
    if (manage_ || busy_)
        return;
    QString path;
    if (card) {
        if (index < 0 || index >= cards_.size() || textOf(cards_.at(index), u"status") != u"ready")
            return;
        path = QStringLiteral("cards/") + textOf(cards_.at(index), u"card_id") + QStringLiteral("/reward-code");
    } else {
        if (section_ != u"orders" || index < 0 || index >= records_.size()
            || !records_.at(index).value(u"can_pick_up").toBool())
            return;
        path = QStringLiteral("orders/") + textOf(records_.at(index), u"order_id") + QStringLiteral("/pickup-code");
    }
    QCoro::Task<void> running = requestCode(path);
    Q_UNUSED(running);
}

QCoro::Task<void> MerchantExtrasScreenState::requestCode(QString path)
{
    const MerchantSession seen = context_.session();
    if (busy_ || !seen.usable())
        co_return;
    QPointer<MerchantExtrasScreenState> self(this);
    const qint64 generation = generation_;
    beginBusy();
    std::exception_ptr failure;
    OrderedJson answer;
    try {
        QCoro::Task<OrderedJson> asking = service_->action(seen.userId, path, OrderedJson::object());
        answer = co_await std::move(asking);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || !current(seen, generation))
        co_return;
    // After a failed request the answer is still empty and no valid time is read; the check below
    // then keeps the first failure instead of replacing it with the incomplete-code message.
    const QDateTime expires =
        Formatter::readServiceTime(textOf(answer, u"expires_at").trimmed(), Formatter::ZonelessTime::utc);
    // Both the payload and a readable expiry are required, since a code without an end could not
    // be counted down.
    if (!failure && (!answer.value(u"qr_payload").isString() || !expires.isValid()))
        failure = std::make_exception_ptr(WalletException(QStringLiteral("Code QR incomplet.")));
    if (failure) {
        busy_ = false;
        Q_EMIT changed();
        Q_EMIT noticeRequested(message(failure), true);
        co_return;
    }
    // The page stays busy while the code is shown.
    codePayload_ = answer.value(u"qr_payload").toString();
    codeExpires_ = expires;
    codeOpen_ = true;
    // The timer only makes the page redraw each second; the time left is worked out from
    // codeExpires_, so a late tick does not stretch the countdown.
    codeTimer_->start();
    Q_EMIT changed();
}

// Ends what requestCode began. busy_ has been held since the request, so this is where the page
// becomes usable again, and the lists are loaded afresh. When the code is already closed nothing
// happens, and a busy_ held by another action is not released by mistake.
void MerchantExtrasScreenState::closeCode()
{
    if (!codeOpen_)
        return;
    codeTimer_->stop();
    codeOpen_ = false;
    codePayload_.clear();
    codeExpires_ = QDateTime();
    busy_ = false;
    Q_EMIT changed();
    reload();
}

// Reopens the checkout of an order that was never paid. It sends nothing to the service and leaves
// busy_ alone; a row that is no longer pending or has no text code is silently ignored.
void MerchantExtrasScreenState::resumePayment(int index)
{
    if (busy_ || manage_ || section_ != u"orders" || index < 0 || index >= records_.size())
        return;
    const OrderedJson code = records_.at(index).value(u"payment_code");
    if (textOf(records_.at(index), u"status") == u"pending" && code.isString())
        Q_EMIT openRequested(QStringLiteral("/checkout/") + QString::fromUtf8(QUrl::toPercentEncoding(code.toString())));
}
