/*
 * Keeps the state of the group purchase page: campaign maps from the holder become display cards,
 * and the creation form, the open detail sheet and the feedback text live here too. Detail reads
 * go through readDetail() and end in showDetail(), which fills the sheet and ties it to the
 * session it was opened in. Plain writes pass through heldWrite() and tell(), while contributing
 * and cancelling run as money steps with a review and a PIN. The page can be destroyed or its
 * account can change during a wait, which is why QPointer guards and session checks follow the
 * waits. Route inputs are only stored until start() has run, and from then on a new value opens
 * its sheet at once.
 */
#include "group_purchases_screen_state.h"

#include "foundation/moneystep/money_step_intent.h"
#include "personal/tontines/holder_money_step.h"

#include "foundation/auth/auth_provider.h"
#include "client/core/http_client.h"
#include "client/core/wallet_exception.h"
#include "client/json/ordered_json.h"
#include "client/wallet/wallet_service.h"
#include "personal/contacts/chat_contact_intent.h"
#include "personal/contacts/contact_intents.h"
#include "foundation/shell/money_input.h"
#include "foundation/shell/exact_money.h"
#include "foundation/shell/formatter.h"
#include "foundation/shell/wallet_app.h"
#include "personal/tontines/group_page_refresh.h"
#include "personal/tontines/holder_read.h"
#include "personal/tontines/tontine_rules.h"
#include "trust_flow.h"
#include "trust_payment_provider.h"
#include "foundation/wallet/wallet_provider.h"

#include <QDate>
#include <QTimer>

#include <cmath>

namespace {

using TrustFlow::shown;

// "1 participant", "0 participant", "3 participants": French plural rules
// (0 and 1 are singular).
QString participantsWord(const QString &count)
{
    // A decimal comma is read as a point, so "1,5" gives 1.5 and stays singular while "2" is
    // plural. Text that is not a number, the empty text included, takes the plural. The count
    // itself is printed as it was received.
    bool ok = false;
    const double value = QString(count).replace(u',', u'.').toDouble(&ok);
    const bool singular = ok && value >= 0 && value < 2;
    return count + (singular ? QStringLiteral(" participant") : QStringLiteral(" participants"));
}

// Used for a scanned code and for a route or chat input, and only when the holder has no error
// text of its own to show.
const QString notFoundText = QStringLiteral("Campagne introuvable.");

QString orDefault(const QVariant &value, const QString &fallback)
{
    const QString text = shown(value);
    return text.isEmpty() ? fallback : text;
}

// Keeps the bar between 0 and 1: "0.35" stays 0.35, "1.2" becomes 1 and "-0.1" becomes 0. A
// missing or unreadable value gives an empty bar.
double progressOf(const QVariant &value)
{
    bool ok = false;
    const double read = shown(value).trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(read))
        return 0;
    return std::clamp(read, 0.0, 1.0);
}

// The caller decides what a missing status means: campaigns fall back to "open", contributions to
// "funded". The second choice matters in doCancel(), where a contribution without a status counts
// towards the money given back.
QString statusOf(const QVariantMap &map, const QString &fallback)
{
    const QString status = shown(map.value(QStringLiteral("status")));
    return status.isEmpty() ? fallback : status;
}

// Gives the label and the colour role of a status. Contribution rows in the sheet use it as well
// as campaigns, so a changed label shows in both places.
std::pair<QString, QString> campaignChipOf(const QString &status)
{
    if (status == u"funded")
        return {QStringLiteral("Finance"), QStringLiteral("success")};
    if (status == u"ordered")
        return {QStringLiteral("Commande"), QStringLiteral("warning")};
    if (status == u"completed")
        return {QStringLiteral("Cloture"), QStringLiteral("primary")};
    if (status == u"cancelled")
        return {QStringLiteral("Annule"), QStringLiteral("warning")};
    if (status == u"refunded")
        return {QStringLiteral("Rembourse"), QStringLiteral("info")};
    // Any status not named above gets this chip, not just "open". The action rules compare the
    // status itself, so an unknown one still enables no contribution, cancellation, order or
    // completion.
    return {QStringLiteral("Ouvert"), QStringLiteral("info")};
}

bool isOrganizer(const QVariantMap &campaign)
{
    // Only a real boolean counts. A text "true", a number 1 or a missing key reads as not the
    // organiser, which keeps the organiser's actions hidden.
    const QVariant value = campaign.value(QStringLiteral("is_organizer"));
    return value.typeId() == QMetaType::Bool && value.toBool();
}

// Who made a contribution: the first of the user's name, email and phone.
QString contributorOf(const QVariantMap &row)
{
    const QVariant userValue = row.value(QStringLiteral("user"));
    // Anything other than a map is read as an empty one, so the row falls through to the general
    // "Participant" label.
    const QVariantMap user = userValue.typeId() == QMetaType::QVariantMap ? userValue.toMap() : QVariantMap();
    // Blank texts are skipped after trimming: a name of two spaces with a filled email gives the
    // email. doCancel() tells contributors apart by this text, so the order of the keys also
    // affects the review of a cancellation.
    for (const char *key : {"name", "email", "phone"}) {
        const QString name = shown(user.value(QLatin1String(key))).trimmed();
        if (!name.isEmpty())
            return name;
    }
    return QStringLiteral("Participant");
}

// The two statuses in which a campaign still takes contributions and can still be cancelled.
// mayContribute(), the card and the sheet's cancel button share this rule, so a change here moves
// all of them.
bool openOrFunded(const QString &status)
{
    return status == u"open" || status == u"funded";
}

// Builds the number from its text. A text that OrderedJson refuses leaves the key out of the body,
// so the service never receives an empty text or a made-up zero in its place.
void putNumber(OrderedJson &body, const QString &key, const QString &exact)
{
    const std::optional<OrderedJson> number = OrderedJson::number(exact);
    if (number)
        body.set(key, *number);
}

} // namespace

// Takes the collaborators from the running app. Each is null when there is no app, and the holder
// and the wallet may be null even with one, so the methods below test them before use. The list is
// read again every 18 seconds.
GroupPurchasesScreenState::GroupPurchasesScreenState(QObject *parent)
    : GroupPurchasesScreenState(
          WalletApp::current() ? WalletApp::current()->holderAs<TrustPaymentProvider>(HolderSlot::trustPayments)
                               : nullptr,
          WalletApp::current() ? WalletApp::current()->authProvider() : nullptr,
          WalletApp::current() ? WalletApp::current()->holderAs<WalletProvider>(HolderSlot::wallet) : nullptr,
          WalletApp::current() ? &WalletApp::current()->client() : nullptr, std::chrono::seconds(18), parent)
{
}

// The collaborators, the refresh period and the PIN prompt all come in as arguments; the other
// constructor leaves askPin to its declared default.
GroupPurchasesScreenState::GroupPurchasesScreenState(TrustPaymentProvider *holder, AuthProvider *auth,
                                                     WalletProvider *wallet, HttpClient *client,
                                                     std::chrono::milliseconds refreshEvery, QObject *parent,
                                                     PinAsk askPin)
    : TrustListPageState(holder, auth, &TrustPaymentProvider::groupPurchases, parent)
    , wallet_(wallet)
    , client_(client)
    , askPin_(std::move(askPin))
    , outcome_(new MoneyStepOutcome(this))
{
    // clearForm() does not touch the unit, so its first value is set separately. Every key has to
    // exist from here on, because setField() ignores a key the form does not hold.
    clearForm();
    form_.insert(QStringLiteral("unit"), QStringLiteral("pieces"));
    if (holder_) {
        // A reset dropped the answers in flight: an open page loads again.
        connect(holder_, &TrustPaymentProvider::wasReset, this, [this] {
            // The zero timer puts the reload off until control is back in the event loop, after
            // the other handlers of the reset have run. The page and the session are looked at
            // then, not at the time of the signal, and the timer is dropped if this object goes
            // first.
            QTimer::singleShot(0, this, [this] {
                if (pageCurrent_ && session())
                    refresh();
            });
        });
    }
    if (auth_)
        connect(auth_, &AuthProvider::changed, this, &GroupPurchasesScreenState::changed);
    timer_ = new QTimer(this);
    timer_->setInterval(refreshEvery);
    connect(timer_, &QTimer::timeout, this, &GroupPurchasesScreenState::tick);
    // Runs for the whole life of the object. It is tick() that decides whether a round does
    // anything.
    timer_->start();
    // After the first frame, once the route's inputs are set.
    QTimer::singleShot(0, this, &GroupPurchasesScreenState::start);
}

GroupPurchasesScreenState::~GroupPurchasesScreenState() = default;

// Returns the error text, or nothing when the text is valid. It makes the same exactNumber() call
// as the code that builds the request, so a text accepted here also yields a value there.
std::optional<QString> GroupPurchasesScreenState::positiveNumber(QStringView text)
{
    if (TrustFlow::exactNumber(text, 2))
        return std::nullopt;
    return QStringLiteral("Montant invalide");
}

// An empty field means "not given" and passes. createCampaign() then leaves its key out of the
// body, so the two must agree on what counts as empty; both trim first.
std::optional<QString> GroupPurchasesScreenState::optionalPositiveNumber(QStringView text)
{
    if (text.trimmed().isEmpty())
        return std::nullopt;
    return positiveNumber(text);
}

// Reads only the campaign map. What depends on the holder, such as a write in progress, is added
// by cards(), and what only the sheet needs by fillSheet().
QVariantMap GroupPurchasesScreenState::cardOf(const QVariantMap &campaign)
{
    const QString status = statusOf(campaign, QStringLiteral("open"));
    const auto [label, role] = campaignChipOf(status);
    const bool organizer = isOrganizer(campaign);
    const QString currency = shown(campaign.value(QStringLiteral("currency")));
    const QString wholesale = shown(campaign.value(QStringLiteral("wholesale_unit_price")));
    const QString retail = shown(campaign.value(QStringLiteral("retail_unit_price")));
    // The organiser picks a Kinshasa day; the service keeps it without zone.
    const QString deadline = shown(campaign.value(QStringLiteral("deadline_at"))).trimmed();
    QString prices;
    // One known price is enough to show the line, with "-" in place of the other: a wholesale
    // price alone ends in "Detail: -". With neither, the text stays empty.
    if (!wholesale.isEmpty() || !retail.isEmpty())
        prices = QStringLiteral("Gros: ") + (wholesale.isEmpty() ? QStringLiteral("-") : financialMoneyText(wholesale, currency))
            + QStringLiteral(" | Detail: ") + (retail.isEmpty() ? QStringLiteral("-") : financialMoneyText(retail, currency));
    // The participants chip sets the count against the minimum, so 3 present of 5 needed reads "3
    // / 5 participants", and the plural follows the minimum. The untouched map goes along under
    // "campaign", since sheetSwitchVisible() and the actions work on the raw fields rather than on
    // the display texts.
    return QVariantMap{
        {QStringLiteral("campaignId"), shown(campaign.value(QStringLiteral("campaign_id")))},
        {QStringLiteral("title"), orDefault(campaign.value(QStringLiteral("title")), QStringLiteral("Achat groupe"))},
        {QStringLiteral("product"), orDefault(campaign.value(QStringLiteral("product_name")), QStringLiteral("-"))},
        {QStringLiteral("description"), shown(campaign.value(QStringLiteral("description"))).trimmed()},
        {QStringLiteral("supplier"), shown(campaign.value(QStringLiteral("supplier_name")))},
        {QStringLiteral("deadline"), deadline.isEmpty() ? QString() : Formatter::formatServiceTime(deadline, Formatter::ZonelessTime::kinshasa)},
        {QStringLiteral("statusLabel"), label},
        {QStringLiteral("statusRole"), role},
        {QStringLiteral("progress"), progressOf(campaign.value(QStringLiteral("progress")))},
        {QStringLiteral("amountsText"), financialMoneyText(campaign.value(QStringLiteral("collected_amount")), currency)
                                            + QStringLiteral(" / ")
                                            + financialMoneyText(campaign.value(QStringLiteral("target_amount")), currency)},
        {QStringLiteral("participantsText"), participantsWord(shown(campaign.value(QStringLiteral("participant_count"))))},
        {QStringLiteral("participantsChip"), shown(campaign.value(QStringLiteral("participant_count")))
                                                 + QStringLiteral(" / ")
                                                 + participantsWord(shown(campaign.value(QStringLiteral("min_participants"))))},
        {QStringLiteral("pricesText"), prices},
        {QStringLiteral("unitLabel"), orDefault(campaign.value(QStringLiteral("unit_label")), QStringLiteral("unite"))},
        {QStringLiteral("currency"), currency.isEmpty() ? QStringLiteral("USD") : currency},
        {QStringLiteral("organizer"), organizer},
        {QStringLiteral("openOrFunded"), openOrFunded(status)},
        {QStringLiteral("showOrder"), organizer && status == u"funded"},
        {QStringLiteral("showComplete"), organizer && (status == u"funded" || status == u"ordered")},
        {QStringLiteral("campaign"), campaign},
    };
}

// The payload sent by the service wins. The one built here carries "group_purchase" before the
// campaign's id, the same kind that scanned() accepts.
QString GroupPurchasesScreenState::qrPayload(const QVariantMap &campaign)
{
    const QString payload = shown(campaign.value(QStringLiteral("invite_qr_payload")));
    if (!payload.isEmpty())
        return payload;
    return QStringLiteral("zorvane:group_purchase:") + shown(campaign.value(QStringLiteral("campaign_id")));
}

void GroupPurchasesScreenState::setCampaign(const QString &campaign)
{
    // Setting the same value again must not open the sheet a second time.
    if (campaign_ == campaign)
        return;
    // Stored before any opening starts, because previewIsCurrent() compares the answer with this
    // field and drops it once the field has moved on.
    campaign_ = campaign;
    Q_EMIT inputsChanged();
    // The route may hand its value over after the first frame.
    if (started_)
        openInputs();
}

// Follows the same rule as setCampaign(), but a chat preview takes precedence: while one is set,
// openInputs() does not look at the campaign id.
void GroupPurchasesScreenState::setChatPreview(const QVariant &preview)
{
    if (chatPreview_ == preview)
        return;
    chatPreview_ = preview;
    Q_EMIT inputsChanged();
    if (started_)
        openInputs();
}

// Builds the cards again on each call, so the pending and enabled flags reflect the holder at that
// moment. Without a holder the list is empty.
QVariantList GroupPurchasesScreenState::cards() const
{
    QVariantList out;
    if (!holder_)
        return out;
    for (const QVariant &entry : holder_->groupPurchases()) {
        const QVariantMap campaign = entry.toMap();
        QVariantMap card = cardOf(campaign);
        const bool pending = holder_->isPending(card.value(QStringLiteral("campaignId")).toString());
        card.insert(QStringLiteral("pending"), pending);
        // These flags come from the same may…() methods that guard the actions, so a button and
        // the action behind it cannot disagree about the rule.
        card.insert(QStringLiteral("contributeEnabled"), mayContribute(campaign));
        card.insert(QStringLiteral("cancelEnabled"), mayCancel(campaign));
        card.insert(QStringLiteral("orderEnabled"), mayOrder(campaign));
        card.insert(QStringLiteral("completeEnabled"), mayComplete(campaign));
        out.append(card);
    }
    return out;
}

// The form knows two currencies. Any other code leaves the present choice as it is, without a
// signal.
void GroupPurchasesScreenState::setCurrency(const QString &currency)
{
    if (currency != u"USD" && currency != u"CDF")
        return;
    if (currency_ == currency)
        return;
    currency_ = currency;
    Q_EMIT changed();
}

// Only an organiser sees the switch, and only when the service sent a real boolean for the
// listing; an unknown state has nothing to show.
bool GroupPurchasesScreenState::sheetSwitchVisible() const
{
    if (sheet_.isEmpty() || !sheet_.value(QStringLiteral("organizer")).toBool() || !sheetListed_)
        return false;
    // A listed campaign keeps the switch in any status, so that it can still be withdrawn. An
    // unlisted one has it only while open: for a funded campaign the switch disappears once it has
    // been turned off.
    return *sheetListed_ || statusOf(sheet_.value(QStringLiteral("campaign")).toMap(), QStringLiteral("open")) == u"open";
}

// Asked several times along the way: for the card, when the form is requested and again in
// doContribute(), since the campaign may have got a write in progress in between.
bool GroupPurchasesScreenState::mayContribute(const QVariantMap &campaign) const
{
    const QString id = shown(campaign.value(QStringLiteral("campaign_id")));
    return holder_ && !holder_->isPending(id) && openOrFunded(statusOf(campaign, QStringLiteral("open")));
}

// Builds on mayContribute() for the status and the pending check, so loosening the rule for
// contributions would loosen the one for cancelling too.
bool GroupPurchasesScreenState::mayCancel(const QVariantMap &campaign) const
{
    return isOrganizer(campaign) && mayContribute(campaign);
}

// Ordering needs a funded campaign. An open one has not got there yet, and an ordered one is past
// it.
bool GroupPurchasesScreenState::mayOrder(const QVariantMap &campaign) const
{
    const QString id = shown(campaign.value(QStringLiteral("campaign_id")));
    return holder_ && !holder_->isPending(id) && isOrganizer(campaign)
        && statusOf(campaign, QStringLiteral("open")) == u"funded";
}

// Accepts "funded" as well as "ordered", so a campaign can be completed without having been marked
// as ordered.
bool GroupPurchasesScreenState::mayComplete(const QVariantMap &campaign) const
{
    const QString id = shown(campaign.value(QStringLiteral("campaign_id")));
    const QString status = statusOf(campaign, QStringLiteral("open"));
    return holder_ && !holder_->isPending(id) && isOrganizer(campaign)
        && (status == u"funded" || status == u"ordered");
}

void GroupPurchasesScreenState::start()
{
    if (started_)
        return;
    // Set before the inputs are opened, and never unset: from now on the setters open a new input
    // themselves instead of leaving it for this method.
    started_ = true;
    // A wallet showing some other currency leaves the form on the currency it already had.
    if (wallet_ && (wallet_->selectedCurrency() == u"USD" || wallet_->selectedCurrency() == u"CDF"))
        setCurrency(wallet_->selectedCurrency());
    refresh();
    openInputs();
}

// A chat preview brings the actor and generation it was made for, and openPreview() shows it only
// if they still match. A campaign id from the route has neither, so it is tied to the session of
// this moment.
void GroupPurchasesScreenState::openInputs()
{
    if (chatPreview_.metaType() == QMetaType::fromType<GroupPurchaseChatPreview>()) {
        const GroupPurchaseChatPreview preview = chatPreview_.value<GroupPurchaseChatPreview>();
        // The task starts running at once and carries on after this local handle is gone, so the
        // caller returns without waiting. The same pattern starts the other background work below.
        QCoro::Task<void> opening = openPreview(preview.actor, preview.generation, preview.campaignId, false);
        Q_UNUSED(opening);
        return;
    }
    const std::optional<Session> now = session();
    // An id that is not a UUID, or a page without a session, opens nothing and shows no message.
    if (ChatContactIntent::isUuid(campaign_) && now) {
        QCoro::Task<void> opening = openPreview(now->actor, now->generation, campaign_, true);
        Q_UNUSED(opening);
    }
}

// A round that fails one of these conditions is skipped, not caught up later; the next one comes a
// full interval after it.
void GroupPurchasesScreenState::tick()
{
    if (!holder_ || !pageCurrent_ || !session())
        return;
    if (!groupPageMayRefresh(auth_))
        return;
    QCoro::Task<void> loading = load(true);
    Q_UNUSED(loading);
}

void GroupPurchasesScreenState::refresh()
{
    QCoro::Task<void> loading = load(false);
    Q_UNUSED(loading);
}

// The silent flag is handed to the holder and tells a timed round (true) from a load asked for by
// refresh() (false).
QCoro::Task<void> GroupPurchasesScreenState::load(bool silent)
{
    if (!holder_)
        co_return;
    // The callers drop the task without awaiting it, so nobody would be there to receive an
    // exception; it has to end here.
    try {
        co_await holder_->loadGroupPurchases(silent);
    } catch (...) {
        // The holder keeps its failures in its error text.
    }
}

// Tells whether the input that started a read is still the page's input. With initial set, it is
// compared with the campaign id from the route, otherwise with all three fields of the chat
// preview. In both cases the session must match as well.
bool GroupPurchasesScreenState::previewIsCurrent(const QString &actor, qint64 generation, const QString &campaignId,
                                                 bool initial) const
{
    if (initial) {
        if (campaign_ != campaignId)
            return false;
    } else {
        if (chatPreview_.metaType() != QMetaType::fromType<GroupPurchaseChatPreview>())
            return false;
        const GroupPurchaseChatPreview preview = chatPreview_.value<GroupPurchaseChatPreview>();
        if (preview.actor != actor || preview.generation != generation || preview.campaignId != campaignId)
            return false;
    }
    return holder_ && contactSessionMatches(auth_, actor, generation);
}

// The parameters are taken by value because the coroutine outlives the call, and with it the
// fields the caller passed.
QCoro::Task<void> GroupPurchasesScreenState::openPreview(QString actor, qint64 generation, QString campaignId,
                                                         bool initial)
{
    if (!previewIsCurrent(actor, generation, campaignId, initial) || !ChatContactIntent::isUuid(campaignId))
        co_return;
    const QPointer<GroupPurchasesScreenState> self(this);
    QCoro::Task<std::optional<QVariantMap>> reading = readDetail(campaignId);
    const std::optional<QVariantMap> detail = co_await std::move(reading);
    // self is tested first, since previewIsCurrent() reads members. If the input was replaced
    // during the read, the newer one has its own read under way, and this answer is dropped
    // without a message.
    if (!self || !previewIsCurrent(actor, generation, campaignId, initial))
        co_return;
    if (!detail) {
        const QString error = holderError();
        setFeedback(error.isEmpty() ? notFoundText : error, true);
        co_return;
    }
    // The sheet is tied to the session the input was made for, which the check above has just
    // matched with the present one.
    showDetail(*detail, Session{actor, generation});
}

// Returns the detail, or nothing after a failure or after three reads cut short by resets. It sets
// no message: callers take the text from holderError() or use their own.
QCoro::Task<std::optional<QVariantMap>> GroupPurchasesScreenState::readDetail(QString campaignId)
{
    const QPointer<GroupPurchasesScreenState> self(this);
    // A reset of the holder (the account bound at sign-in, a new money
    // context) drops the answer in flight: the same session reads again.
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (!self || !holder_)
            co_return std::nullopt;
        // Taken before the read, so that the comparison afterwards shows whether a reset came in
        // between.
        const qint64 epoch = holder_->sessionEpoch();
        std::optional<QVariantMap> detail;
        try {
            detail = co_await holder_->groupPurchaseDetail(campaignId);
        } catch (...) {
            detail.reset();
        }
        // Only a missing answer together with a changed epoch is tried again: 4 before and 5 after
        // means a reset, so the loop goes on, while 5 and 5 is a real failure and ends it. self
        // must come before holder_ in the test, because holder_ is a member of the page.
        if (detail || !self || !holder_ || holder_->sessionEpoch() == epoch)
            co_return detail;
    }
    co_return std::nullopt;
}

void GroupPurchasesScreenState::scanned(const QString &kind, const QString &value)
{
    // A code of another kind is refused here, before its value is used as a campaign id.
    if (kind != u"group_purchase") {
        setFeedback(QStringLiteral("QR achat groupe invalide."), true);
        return;
    }
    QCoro::Task<void> opening = doOpen(value, notFoundText);
    Q_UNUSED(opening);
}

// Only the id is taken from the card's map. The sheet is filled from a new read, which also brings
// the contributions.
void GroupPurchasesScreenState::openCampaign(const QVariantMap &campaign)
{
    QCoro::Task<void> opening =
        doOpen(shown(campaign.value(QStringLiteral("campaign_id"))), QStringLiteral("Detail indisponible."));
    Q_UNUSED(opening);
}

// Opens a sheet at the user's request, where openPreview() does it for an input. Here only the
// session has to hold, as there is no input that could have been replaced. An empty id ends
// without a message.
QCoro::Task<void> GroupPurchasesScreenState::doOpen(QString campaignId, QString fallback)
{
    const std::optional<Session> now = session();
    if (!now || campaignId.isEmpty())
        co_return;
    const QPointer<GroupPurchasesScreenState> self(this);
    QCoro::Task<std::optional<QVariantMap>> reading = readDetail(campaignId);
    const std::optional<QVariantMap> detail = co_await std::move(reading);
    // An answer that arrives after a change of account belongs to the earlier one and must not be
    // shown.
    if (!self || !holds(*now))
        co_return;
    if (!detail) {
        const QString error = holderError();
        setFeedback(error.isEmpty() ? fallback : error, true);
        co_return;
    }
    showDetail(*detail, *now);
}

// Replaces whatever the sheet held and clears the saving flag and message left by the previous
// one. changed() goes out before sheetRequested(), so the page has the new content by the time it
// opens the sheet.
void GroupPurchasesScreenState::showDetail(const QVariantMap &detail, const Session &session)
{
    fillSheet(detail);
    sheetSaving_ = false;
    sheetListingMessage_.clear();
    // This field is what marks the sheet as open: toggleListing(), doListing() and
    // readSheetAgain() do nothing without it.
    sheetSession_ = session;
    Q_EMIT changed();
    Q_EMIT sheetRequested();
}

// Updates an open sheet in place after a write, without asking the page to open it again. A failed
// read keeps the content as it is and shows no message.
QCoro::Task<void> GroupPurchasesScreenState::readSheetAgain(QString campaignId)
{
    // A copy, because the sheet can be closed or opened again for another session during the read;
    // the comparison below needs the value from before.
    const std::optional<Session> opened = sheetSession_;
    if (!opened || sheet_.value(QStringLiteral("campaignId")).toString() != campaignId)
        co_return;
    const QPointer<GroupPurchasesScreenState> self(this);
    QCoro::Task<std::optional<QVariantMap>> reading = readDetail(campaignId);
    const std::optional<QVariantMap> detail = co_await std::move(reading);
    // Still the same sheet, open in the same session.
    if (!self || !detail || !self->sheetSession_ || self->sheetSession_->actor != opened->actor
        || self->sheetSession_->generation != opened->generation || !holds(*opened)
        || sheet_.value(QStringLiteral("campaignId")).toString() != campaignId)
        co_return;
    fillSheet(*detail);
    Q_EMIT changed();
}

// Takes the detail as the service sends it, with a "campaign" map and a "contributions" list. A
// part of the wrong type counts as empty, so the sheet still gets a card with the default texts.
void GroupPurchasesScreenState::fillSheet(const QVariantMap &detail)
{
    const QVariant campaignValue = detail.value(QStringLiteral("campaign"));
    const QVariantMap campaign = campaignValue.typeId() == QMetaType::QVariantMap ? campaignValue.toMap() : QVariantMap();
    sheet_ = cardOf(campaign);
    // Leaves out whether a write is pending, unlike mayCancel(). The button therefore keeps its
    // place during a write.
    sheet_.insert(QStringLiteral("cancelShown"), isOrganizer(campaign) && openOrFunded(statusOf(campaign, QStringLiteral("open"))));
    sheetRows_.clear();
    const QVariant contributions = detail.value(QStringLiteral("contributions"));
    if (contributions.typeId() == QMetaType::QVariantList) {
        for (const QVariant &entry : contributions.toList()) {
            if (entry.typeId() != QMetaType::QVariantMap)
                continue;
            const QVariantMap row = entry.toMap();
            // A contribution without a status is taken as paid in, the same reading doCancel()
            // uses for its total.
            const auto [label, role] = campaignChipOf(statusOf(row, QStringLiteral("funded")));
            sheetRows_.append(QVariantMap{
                {QStringLiteral("name"), contributorOf(row)},
                {QStringLiteral("amountText"), financialMoneyText(row.value(QStringLiteral("amount")),
                                                                  shown(row.value(QStringLiteral("currency"))))},
                {QStringLiteral("statusLabel"), label},
                {QStringLiteral("statusRole"), role},
            });
        }
    }
    const QVariant listed = campaign.value(QStringLiteral("directory_listed"));
    // Three states are kept apart: listed, not listed and unknown. Reading a missing value as
    // false would offer a switch for something the service did not tell.
    sheetListed_ = listed.typeId() == QMetaType::Bool ? std::optional<bool>(listed.toBool()) : std::nullopt;
}

void GroupPurchasesScreenState::closeSheet()
{
    // Dropping the session is what makes a read or a listing change still under way discard its
    // result. The content of sheet_ stays until the next fillSheet().
    sheetSession_.reset();
    sheetSaving_ = false;
    Q_EMIT changed();
}

void GroupPurchasesScreenState::toggleListing(bool listed)
{
    if (sheetSaving_ || !sheetSession_)
        return;
    // Publishing needs a confirmation, which comes back through confirmListing(). Withdrawing
    // starts right away.
    if (listed) {
        Q_EMIT listingConfirmRequested();
        return;
    }
    QCoro::Task<void> saving = doListing(false);
    Q_UNUSED(saving);
}

void GroupPurchasesScreenState::confirmListing()
{
    // Tested again because the sheet may have closed, or a save may have started, while the
    // confirmation was open.
    if (sheetSaving_ || !sheetSession_)
        return;
    QCoro::Task<void> saving = doListing(true);
    Q_UNUSED(saving);
}

// Calls the service directly instead of going through the holder, so it does its own session
// checks and keeps its own message, shown in the sheet and not in the page's feedback.
QCoro::Task<void> GroupPurchasesScreenState::doListing(bool listed)
{
    if (!sheetSession_ || !client_)
        co_return;
    // Copied because closeSheet() can reset the field during the request.
    const Session opened = *sheetSession_;
    const QString id = shown(sheet_.value(QStringLiteral("campaignId")));
    sheetSaving_ = true;
    sheetListingMessage_.clear();
    Q_EMIT changed();
    const QPointer<GroupPurchasesScreenState> self(this);
    // Captures self and not this, so it can still be called after the page is gone and then simply
    // answers false.
    const auto sheetHolds = [self, opened]() {
        return self && self->sheetSession_ && self->sheetSession_->actor == opened.actor
            && self->sheetSession_->generation == opened.generation && self->holds(opened);
    };
    bool confirmed = false;
    // The text for an answer that arrives but does not confirm the change, and for an id that is
    // not a UUID, where no request is made. The handlers below replace it when the request itself
    // fails.
    QString failure = QStringLiteral("Le serveur n’a pas confirmé la modification.");
    if (sheetHolds() && ChatContactIntent::isUuid(id)) {
        try {
            WalletService service(*client_, false);
            const OrderedJson answer = co_await service.setGroupPurchaseDirectoryListing(opened.actor, id, listed);
            const OrderedJson *answeredId = answer.find(u"campaign_id");
            const OrderedJson *answeredListed = answer.find(u"listed");
            // The change counts only if the answer names the same campaign and the same state.
            // Asking for true and getting "listed": false back is not a confirmation, and neither
            // is an answer without one of the two keys. The sheet must also still be open in the
            // same session.
            confirmed = sheetHolds() && answeredId && answeredId->scalarText() == id && answeredListed
                && answeredListed->isBool() && answeredListed->toBool() == listed;
        } catch (const WalletException &e) {
            failure = e.message();
        } catch (...) {
            failure = QStringLiteral("Impossible de modifier la publication.");
        }
    }
    if (!self)
        co_return;
    // The switch moves only on a confirmed change, so after a failure it keeps showing the last
    // state known from the service.
    if (confirmed)
        sheetListed_ = listed;
    else if (sheetHolds())
        sheetListingMessage_ = failure;
    sheetSaving_ = false;
    Q_EMIT changed();
}

// For messages that do not come from a write. The result of a write goes through tell(), which
// also takes its outcome into account.
void GroupPurchasesScreenState::setFeedback(const QString &message, bool error)
{
    setFeedback(HolderTold::plain(message, error));
}

// Leaves the unit and the currency alone, so they carry over from one campaign to the next. The
// minimum number of participants goes back to 2.
void GroupPurchasesScreenState::clearForm()
{
    for (const char *key : {"title", "product", "supplier", "targetAmount", "targetQuantity", "deadline",
                            "wholesalePrice", "retailPrice", "details"})
        form_.insert(QLatin1String(key), QString());
    form_.insert(QStringLiteral("minParticipants"), QStringLiteral("2"));
    formErrors_.clear();
}

void GroupPurchasesScreenState::setField(const QString &key, const QString &text)
{
    // Unknown keys are ignored. Stopping on an equal text keeps a field that writes its own value
    // back from setting off another round of signals.
    if (!form_.contains(key) || form_.value(key).toString() == text)
        return;
    form_.insert(key, text);
    Q_EMIT changed();
}

// Returns an empty text for a day that cannot be chosen: one that does not exist, such as 31
// April, one before today, or one too far ahead. Today and the 730th day from now both pass; the
// 731st does not.
QString GroupPurchasesScreenState::deadlineText(int year, int month, int day) const
{
    const QDate picked(year, month, day);
    const QDate today = QDate::currentDate();
    if (!picked.isValid() || picked < today || picked > today.addDays(730))
        return QString();
    return picked.toString(QStringLiteral("yyyy-MM-dd"));
}

void GroupPurchasesScreenState::pickDeadline(int year, int month, int day)
{
    const QString text = deadlineText(year, month, day);
    // A refused day leaves the deadline chosen earlier in place.
    if (!text.isEmpty())
        setField(QStringLiteral("deadline"), text);
}

// Checks all the fields before stopping, so that every error shows at once, and builds the request
// only when there is none.
void GroupPurchasesScreenState::createCampaign()
{
    if (!holder_ || holder_->isLoading() || !session())
        return;
    const auto text = [this](const char *key) { return form_.value(QLatin1String(key)).toString().trimmed(); };
    // Errors of the previous try go first; otherwise a corrected field would still block the
    // request.
    formErrors_.clear();
    const auto check = [this](const char *key, const std::optional<QString> &error) {
        if (error)
            formErrors_.insert(QLatin1String(key), *error);
    };
    check("title", TontineRules::required(text("title")));
    check("product", TontineRules::required(text("product")));
    check("targetAmount", positiveNumber(text("targetAmount")));
    // The quantity is optional and is read with 4 where the prices use 2, which is why it does not
    // go through optionalPositiveNumber(). The body below has to use the same 4.
    if (!text("targetQuantity").isEmpty() && !TrustFlow::exactNumber(text("targetQuantity"), 4))
        formErrors_.insert(QStringLiteral("targetQuantity"), QStringLiteral("Montant invalide"));
    check("minParticipants", TontineRules::positiveInt(text("minParticipants")));
    check("wholesalePrice", optionalPositiveNumber(text("wholesalePrice")));
    check("retailPrice", optionalPositiveNumber(text("retailPrice")));
    if (!formErrors_.isEmpty()) {
        Q_EMIT changed();
        return;
    }
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("title"), text("title"));
    body.set(QStringLiteral("product_name"), text("product"));
    // Sent even when empty, unlike the optional fields below, whose keys are left out when nothing
    // was typed.
    body.set(QStringLiteral("supplier_name"), text("supplier"));
    // The text has already passed the same exactNumber() call above, so the fallback is only there
    // to unwrap the optional.
    putNumber(body, QStringLiteral("target_amount"), TrustFlow::exactNumber(text("targetAmount"), 2).value_or(QString()));
    body.set(QStringLiteral("currency"), currency_);
    if (!text("targetQuantity").isEmpty())
        putNumber(body, QStringLiteral("target_quantity"), TrustFlow::exactNumber(text("targetQuantity"), 4).value_or(QString()));
    if (!text("unit").isEmpty())
        body.set(QStringLiteral("unit_label"), text("unit"));
    const std::optional<qint64> minimum = TontineRules::wholeNumber(text("minParticipants"));
    body.set(QStringLiteral("min_participants"), OrderedJson::integer(minimum.value_or(1)));
    // The chosen day counts to its end, so 23:59:59 is added. The text names no zone; cardOf()
    // reads such a time as Kinshasa time when it shows the deadline.
    if (!text("deadline").isEmpty())
        body.set(QStringLiteral("deadline_at"), text("deadline") + QStringLiteral(" 23:59:59"));
    if (!text("wholesalePrice").isEmpty())
        putNumber(body, QStringLiteral("wholesale_unit_price"), TrustFlow::exactNumber(text("wholesalePrice"), 2).value_or(QString()));
    if (!text("retailPrice").isEmpty())
        putNumber(body, QStringLiteral("retail_unit_price"), TrustFlow::exactNumber(text("retailPrice"), 2).value_or(QString()));
    if (!text("details").isEmpty())
        body.set(QStringLiteral("description"), text("details"));
    // Also sent on success, so that errors still on screen from an earlier try disappear.
    Q_EMIT changed();
    QCoro::Task<void> creating = doCreate(std::move(body));
    Q_UNUSED(creating);
}

// The form is emptied only once the campaign has been created. After a refusal the typed values
// stay and can be corrected.
QCoro::Task<void> GroupPurchasesScreenState::doCreate(OrderedJson body)
{
    TrustPaymentProvider *holder = holder_;
    // The call holds its own copy of the body and captures the holder rather than the page, so it
    // does not depend on the page still being there.
    const std::function<QCoro::Task<bool>()> call = [holder, body] { return holder->createGroupPurchase(body); };
    QCoro::Task<std::optional<WriteOutcome>> writing = heldWrite(call);
    const std::optional<WriteOutcome> done = co_await std::move(writing);
    // No outcome can mean that the page is gone, so no member may be touched past this point.
    if (!done)
        co_return;
    if (done->isApplied()) {
        const QString unit = form_.value(QStringLiteral("unit")).toString();
        clearForm();
        form_.insert(QStringLiteral("unit"), unit);
    }
    tell(*done, QStringLiteral("Campagne creee. Les participants peuvent cotiser."), QStringLiteral("Creation impossible."));
}

// Runs one write of the holder and returns its outcome, or nothing when the page, the holder or
// the session did not last. Callers must return at once on nothing, as this is their only check
// that the page still exists.
QCoro::Task<std::optional<WriteOutcome>> GroupPurchasesScreenState::heldWrite(std::function<QCoro::Task<bool>()> call)
{
    const std::optional<Session> now = session();
    if (!now || !holder_)
        co_return std::nullopt;
    const QPointer<GroupPurchasesScreenState> self(this);
    const QPointer<TrustPaymentProvider> holder(holder_);
    QCoro::Task<bool> writing = holderWriteDone(call);
    // The returned bool is not used: it cannot tell the kinds of failure apart, so the result is
    // taken from the holder's last outcome below.
    co_await std::move(writing);
    if (!self || !holder || !holds(*now))
        co_return std::nullopt;
    const WriteOutcome outcome = holder->lastOutcome();
    co_return outcome;
}

void GroupPurchasesScreenState::tell(const WriteOutcome &outcome, const QString &success, const QString &fallback)
{
    // A text kept by the holder says more than the general fallback and is preferred to it.
    const QString error = holderError();
    setFeedback(holderTold(outcome, success, error.isEmpty() ? fallback : error));
}

// Only asks the page to show the contribution form. Nothing is sent before submitContribution().
void GroupPurchasesScreenState::contribute(const QVariantMap &campaign)
{
    if (!mayContribute(campaign) || !session())
        return;
    Q_EMIT contributionRequested(campaign);
}

// Returns the errors by field name. An empty map means that the step has started, not that it has
// succeeded; its result comes through the outcome and contributionFinished().
QVariantMap GroupPurchasesScreenState::submitContribution(const QVariantMap &campaign, const QString &amount,
                                                          const QString &quantity)
{
    QVariantMap errors;
    const std::optional<QString> exactAmount = TrustFlow::exactNumber(amount, 2);
    if (!exactAmount)
        errors.insert(QStringLiteral("amount"), QStringLiteral("Montant invalide"));
    std::optional<QString> exactQuantity;
    // An empty quantity is left out altogether, while a typed one has to be valid, so a typing
    // mistake is not silently dropped.
    if (!quantity.trimmed().isEmpty()) {
        exactQuantity = TrustFlow::exactNumber(quantity, 4);
        if (!exactQuantity)
            errors.insert(QStringLiteral("quantity"), QStringLiteral("Montant invalide"));
    }
    if (!errors.isEmpty())
        return errors;
    QCoro::Task<void> contributing = doContribute(campaign, *exactAmount, exactQuantity);
    Q_UNUSED(contributing);
    return errors;
}

// The campaign is the one the form was opened with, so the right to contribute is checked again
// before anything else.
QCoro::Task<void> GroupPurchasesScreenState::doContribute(QVariantMap campaign, QString amount,
                                                          std::optional<QString> quantity)
{
    const std::optional<Session> now = session();
    if (!now || !mayContribute(campaign))
        co_return;
    QString currency = shown(campaign.value(QStringLiteral("currency")));
    if (currency.isEmpty())
        currency = QStringLiteral("USD");
    const QPointer<GroupPurchasesScreenState> self(this);
    // A balance not read yet is read first: the road checks the total
    // against it before the review.
    QCoro::Task<std::optional<bool>> checking = TrustFlow::balanceCovers(this, wallet_, currency, amount);
    const std::optional<bool> covers = co_await std::move(checking);
    // Only a missing answer stops here. A balance that is too small (false) goes on, so that the
    // money step can refuse it using the facts set below.
    if (!self || !covers || !holds(*now))
        co_return;
    const QPointer<TrustPaymentProvider> holder(holder_);
    const QString id = shown(campaign.value(QStringLiteral("campaign_id")));
    MoneyStep step(MoneyStepNames::groupPurchase);
    // The fee is 0, so the total equals the amount: a contribution of 25 shows 25 in both lines.
    step.review = MoneyStepReview(QStringLiteral("Vérifier la contribution"))
                      .amount(amount, currency)
                      .fee(QStringLiteral("0"))
                      .total(amount)
                      .recipient(QStringLiteral("Achat groupé ")
                                 + orDefault(campaign.value(QStringLiteral("title")), QStringLiteral("Achat groupe")))
                      .debited(TrustFlow::debitedAccountText());
    if (quantity)
        step.review.line(QStringLiteral("Quantité souhaitée"), *quantity);
    // Without a wallet the facts stay unset, as there is no balance to compare with.
    if (wallet_) {
        step.facts.available = wallet_->exactBalanceFor(currency);
        step.facts.availableCurrency = currency;
    }
    step.pinTitle = QStringLiteral("PIN contribution");
    step.receiptTitle = QStringLiteral("Contribution à l’achat groupé");
    // Runs only after the PIN has been entered, so it holds copies of the id, the amount and the
    // quantity. These are the same texts the review showed.
    step.send = HolderMoneyStep::send(holder, [holder, id, quantity, amount](QString pin) {
        return holder->contributeGroupPurchase(id, std::optional<QString>(std::move(pin)), quantity, amount);
    }, QStringLiteral("Contribution ajoutee a l achat groupe."));
    // Success empties the sheet: it closes.
    step.clear = [self] {
        if (self)
            Q_EMIT self->contributionFinished();
    };
    // Ties the step to the session it began in, so that it does not go on for another account.
    step.current = TrustFlow::stillHolds(self, holder_, auth_, *now);
    QCoro::Task<MoneyStepOutcome::Result> running = HolderMoneyStep::run(outcome_, this, std::move(step), askPin_);
    const MoneyStepOutcome::Result result = co_await std::move(running);
    if (!self)
        co_return;
    // The outcome is the sheet's one text.
    if (holder_ && (result == MoneyStepOutcome::Result::Refused || result == MoneyStepOutcome::Result::NotConfirmed))
        holder_->writeFailureTold();
    // The campaign's sheet, open under the outcome, shows the campaign as
    // the service holds it after the step.
    if (result != MoneyStepOutcome::Result::Abandoned && result != MoneyStepOutcome::Result::Busy) {
        // An unconfirmed result is followed by a read too, since the service may hold the
        // contribution all the same. After an abandoned or busy step there is nothing new to read.
        QCoro::Task<void> reading = readSheetAgain(id);
        co_await std::move(reading);
    }
}

// The campaign from the list decides only whether to begin, and gives the id. The amounts and
// names in the review come from a new read in doCancel().
void GroupPurchasesScreenState::cancel(const QVariantMap &campaign)
{
    const std::optional<Session> now = session();
    if (!now || !mayCancel(campaign))
        return;
    QCoro::Task<void> cancelling = doCancel(*now, shown(campaign.value(QStringLiteral("campaign_id"))));
    Q_UNUSED(cancelling);
}

QCoro::Task<void> GroupPurchasesScreenState::doCancel(Session now, QString id)
{
    // One money step runs at a time on this outcome; a second press during it is ignored.
    if (!holder_ || outcome_->busy())
        co_return;
    const QPointer<GroupPurchasesScreenState> self(this);
    const QPointer<TrustPaymentProvider> holder(holder_);
    // Removes an earlier message, which could otherwise be taken for the result of this step.
    setFeedback(QString(), false);
    MoneyStep step(MoneyStepNames::groupPurchaseCancel);
    step.pinTitle = QStringLiteral("PIN annulation");
    step.receiptTitle = QStringLiteral("Achat groupé annulé");
    // What goes back, and to whom, is read again within the press: a
    // campaign closed, ordered or cancelled elsewhere since the list was
    // read is refused before the review.
    step.prepare = [self, id](MoneyStep &prepared) -> QCoro::Task<std::optional<MoneyStepRefusal>> {
        if (!self)
            co_return std::nullopt;
        QCoro::Task<std::optional<QVariantMap>> reading = self->readDetail(id);
        const std::optional<QVariantMap> detail = co_await std::move(reading);
        if (!self)
            co_return std::nullopt;
        MoneyStepRefusal refusal;
        const QVariantMap campaign = detail ? TrustFlow::mapOf(detail->value(QStringLiteral("campaign"))) : QVariantMap();
        if (!detail) {
            const QString error = self->holderError();
            refusal.text = error.isEmpty() ? QStringLiteral("Annulation impossible.") : error;
            co_return refusal;
        }
        // Applies the page's own rule to the campaign just read, so the status, the organiser and
        // a write in progress are all checked again.
        if (!self->mayCancel(campaign)) {
            refusal.text = QStringLiteral("Cet achat groupé a changé depuis l’affichage de la liste : il ne peut plus "
                                          "être annulé.");
            co_return refusal;
        }
        QString currency = shown(campaign.value(QStringLiteral("currency")));
        if (currency.isEmpty())
            currency = QStringLiteral("USD");
        // Adds up decimal texts exactly, without rounding through a double. With 10.50 funded,
        // 4.25 refunded and 3 without a status, the refunded one is skipped and the total is 13.50
        // in value.
        QString total = QStringLiteral("0");
        QStringList members;
        for (const QVariant &entry : detail->value(QStringLiteral("contributions")).toList()) {
            const QVariantMap row = TrustFlow::mapOf(entry);
            if (row.isEmpty() || statusOf(row, QStringLiteral("funded")) != u"funded")
                continue;
            const std::optional<QString> sum = addExactDecimals(total, shown(row.value(QStringLiteral("amount"))));
            // One unreadable amount refuses the whole step. Skipping it would show a total smaller
            // than what is really given back.
            if (!sum) {
                refusal.text = QStringLiteral("Les contributions de cet achat groupé n’ont pas pu être lues.");
                co_return refusal;
            }
            total = *sum;
            const QString who = contributorOf(row);
            // Someone who paid twice is named once, while both amounts count in the total.
            if (!members.contains(who))
                members.append(who);
        }
        const QString pool = QStringLiteral("Achat groupé « ")
            + orDefault(campaign.value(QStringLiteral("title")), QStringLiteral("Achat groupe")) + QStringLiteral(" »");
        // The money moves from the pool back to the participants, so the pool is the debited side
        // here and the contributors are the recipients. With no funded contribution the total is 0
        // and the recipient line says there is nothing to return.
        prepared.review = MoneyStepReview(QStringLiteral("Vérifier l’annulation de l’achat groupé"))
                              .amount(total, currency, QStringLiteral("Contributions rendues"))
                              .fee(QStringLiteral("0"))
                              .total(total)
                              .recipient(members.isEmpty() ? QStringLiteral("Aucun participant : rien à rendre")
                                                           : members.join(QStringLiteral(", ")),
                                         QStringLiteral("Rendues à"))
                              .debited(pool, QStringLiteral("Fonds collectés"))
                              .closing(QStringLiteral("La campagne sera annulée et chaque participant retrouvera ce "
                                                      "qu’il y a versé."));
        // The receipt names the pool as payer too, in line with the review.
        prepared.receiptPayer = pool;
        co_return std::nullopt;
    };
    step.send = HolderMoneyStep::send(holder, [holder, id](QString pin) {
        return holder->cancelGroupPurchase(id, std::optional<QString>(std::move(pin)));
    }, QStringLiteral("Campagne annulee et contributions remboursees."));
    // Nothing typed: the list the holder reads again after success shows
    // the campaign cancelled, and a sheet showing it closes.
    closedFormMoneyStep(step, TrustFlow::stillHolds(self, holder_, auth_, now), nullptr, nullptr, nullptr);
    step.clear = [self, id] {
        // The sheet may have been closed or opened on another campaign during the step. It is only
        // asked to close when it still shows this one.
        if (self && self->sheetSession_ && self->sheet_.value(QStringLiteral("campaignId")).toString() == id)
            Q_EMIT self->sheetFinished();
    };
    QCoro::Task<MoneyStepOutcome::Result> running = HolderMoneyStep::run(outcome_, this, std::move(step), askPin_);
    const MoneyStepOutcome::Result result = co_await std::move(running);
    // The step's outcome has already told the user of the failure, so the holder is informed that
    // it need not be shown again.
    if (self && holder_ && (result == MoneyStepOutcome::Result::Refused || result == MoneyStepOutcome::Result::NotConfirmed))
        holder_->writeFailureTold();
}

// Marks the campaign as ordered. No money moves, so it goes through doSimple() without a review or
// a PIN.
void GroupPurchasesScreenState::order(const QVariantMap &campaign)
{
    if (!mayOrder(campaign))
        return;
    TrustPaymentProvider *holder = holder_;
    // Captures the holder and not the page, so the action itself does not depend on the page's
    // lifetime.
    Action action = [holder](QString id) { return holder->orderGroupPurchase(id); };
    QCoro::Task<void> running = doSimple(campaign, std::move(action), QStringLiteral("Achat groupe marque comme commande."),
                                         QStringLiteral("Commande impossible."));
    Q_UNUSED(running);
}

// Works like order(), with the wider rule of mayComplete().
void GroupPurchasesScreenState::complete(const QVariantMap &campaign)
{
    if (!mayComplete(campaign))
        return;
    TrustPaymentProvider *holder = holder_;
    Action action = [holder](QString id) { return holder->completeGroupPurchase(id); };
    QCoro::Task<void> running =
        doSimple(campaign, std::move(action), QStringLiteral("Achat groupe cloture."), QStringLiteral("Cloture impossible."));
    Q_UNUSED(running);
}

// The common path of order() and complete(): write, tell the result, then update the sheet if it
// shows this campaign.
QCoro::Task<void> GroupPurchasesScreenState::doSimple(QVariantMap campaign, Action action, QString success,
                                                      QString fallback)
{
    const QString campaignId = shown(campaign.value(QStringLiteral("campaign_id")));
    // Binds the id now, so heldWrite() can run the action without knowing about campaigns.
    const std::function<QCoro::Task<bool>()> call = [action, campaignId] { return action(campaignId); };
    QCoro::Task<std::optional<WriteOutcome>> writing = heldWrite(call);
    const std::optional<WriteOutcome> done = co_await std::move(writing);
    // As in doCreate(), no outcome means the page may be gone, so tell() must not be reached.
    if (!done)
        co_return;
    tell(*done, success, fallback);
    // Done after a refusal as well: the campaign may have changed elsewhere, and the sheet then
    // shows the status that explains it.
    QCoro::Task<void> reading = readSheetAgain(campaignId);
    co_await std::move(reading);
}

// Needs no session or status check, unlike the actions above, because nothing is read or written
// here.
void GroupPurchasesScreenState::showQr(const QVariantMap &campaign)
{
    Q_EMIT qrRequested(campaign);
}
