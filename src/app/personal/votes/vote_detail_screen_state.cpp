/*
 * Turns the record of one vote, held by VoteProvider as a loosely typed map, into the maps and
 * lists a page shows, and runs what is done there: loading, free and paid ballots, and a
 * candidature with its photo. The readers work from vote() when called and keep no result, so
 * changed() is the page's cue to read again. Longer actions are coroutines that plain methods
 * start and let go; since the screen may be gone after a wait, they hold QPointers and test them
 * before using members again. A sheet opens with sheetRequested, openSheet_ names it until it
 * closes, and sheetFinished ends it, carrying the answer to a coroutine that waits. Ballots also
 * compare the wallet generation and user with those noted at their start, and stop when either has
 * changed.
 */
#include "vote_detail_screen_state.h"

#include "foundation/auth/auth_provider.h"
#include "foundation/auth/pin_dialog.h"
#include "client/core/http_client.h"
#include "client/records/record_readers.h"
#include "foundation/moneystep/money_review_state.h"
#include "foundation/moneystep/money_step.h"
#include "foundation/moneystep/money_step_intent.h"
#include "platform/file_selector.h"
#include "foundation/shell/app_lifecycle.h"
#include "foundation/shell/background_page_sync.h"
#include "foundation/shell/exact_money.h"
#include "foundation/shell/holder_interfaces.h"
#include "foundation/shell/money_input.h"
#include "foundation/shell/wallet_app.h"
#include "vote_page_refresh.h"
#include "vote_prize_carousel.h"
#include "vote_provider.h"
#include "vote_records.h"
#include "vote_rules.h"
#include "foundation/wallet/financial_intent_provider.h"
#include "foundation/wallet/wallet_provider.h"
#include "widgets/operation_feedback_notice.h"
#include "widgets/operation_feedback_scope.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <QtQml/qqmlengine.h>

#include <algorithm>
#include <cmath>

using namespace VoteRules;

namespace {

using Tone = OperationFeedbackTone::Tone;

// With no running WalletApp the holders come back empty. The screen still works then: vote() gives
// nothing, the readers return empty results and load() returns at once.
VoteDetailScreenState::Holders appHolders()
{
    VoteDetailScreenState::Holders h;
    WalletApp *app = WalletApp::current();
    if (!app)
        return h;
    h.votes = app->holderAs<VoteProvider>(HolderSlot::votes);
    h.auth = app->authProvider();
    h.wallet = app->holderAs<WalletProvider>(HolderSlot::wallet);
    h.intents = app->holderAs<FinancialIntentProvider>(HolderSlot::financialIntents);
    h.accounts = app->holderAs<MoneyAccountsHolder>(HolderSlot::moneyAccounts);
    // The base address is read only from a client that has been initialised; otherwise baseUrl
    // keeps its default value.
    if (app->client().isInitialised())
        h.baseUrl = app->client().baseUrl();
    return h;
}

// Keeps just the entries that are maps, in their order: a list of map, number, null, map gives two
// entries, and a value that is no list gives none. Callers can therefore call toMap() on each
// entry without testing it first.
QVariantList mapsOf(const QVariant &value)
{
    QVariantList out;
    if (value.typeId() != QMetaType::QVariantList)
        return out;
    for (const QVariant &item : value.toList()) {
        if (item.typeId() == QMetaType::QVariantMap)
            out.append(item);
    }
    return out;
}

// Stricter than QVariant::toBool(), which would also take the number 1 or a non-empty text such as
// "yes" for true. Here a value counts only when it really is a boolean.
bool flagTrue(const QVariant &value)
{
    return value.typeId() == QMetaType::Bool && value.toBool();
}

QString trimmedText(const QVariantMap &map, const char *key)
{
    return map.value(QString::fromLatin1(key)).toString().trimmed();
}

// Exact units of 1/10 000 of an exact four-decimal text.
std::optional<qint64> unitsOf(const QString &exact)
{
    QString digits = exact;
    // Dropping the dot multiplies by 10 000 only when the text has exactly four decimals: "2.5000"
    // gives 25000, while "2.5" would give 25. Texts with another number of decimals must not come
    // here.
    digits.remove(u'.');
    bool ok = false;
    const qint64 units = digits.toLongLong(&ok);
    // An empty text or one beyond the range of qint64 ends here. Returning 0 instead would make it
    // look like a real amount of zero.
    if (!ok)
        return std::nullopt;
    return units;
}

} // namespace

// Takes the holders from the running app and refreshes every three seconds. The other constructor
// does the work and lets its caller choose the holders, the clock, the dialogs and the interval.
VoteDetailScreenState::VoteDetailScreenState(QObject *parent)
    : VoteDetailScreenState(appHolders(), std::chrono::seconds(3), parent)
{
}

// Fills in what the holders leave out, then links each source of change to changed(). votes_ is
// read from h_ because the parameter has already been moved from, which also requires h_ to be
// declared before votes_ in the class.
VoteDetailScreenState::VoteDetailScreenState(Holders holders, std::chrono::milliseconds refreshEvery, QObject *parent)
    : QObject(parent)
    , h_(std::move(holders))
    , votes_(h_.votes)
{
    // A supplied showFeedback replaces the shared scope entirely: scope_ stays null, and
    // authoritativeShown keeps what the caller gave, perhaps nothing. That is why runVote tests it
    // before calling it.
    if (!h_.showFeedback) {
        scope_ = std::make_unique<OperationFeedbackScope>();
        OperationFeedbackScope *scope = scope_.get();
        // Both callbacks hold a plain pointer to the object that scope_ owns. They are good for as
        // long as this screen lives, so a copy of them must not outlive it.
        h_.showFeedback = [scope](const QString &message, int tone) {
            return scope->show(message, static_cast<Tone>(tone));
        };
        h_.authoritativeShown = [scope](const QString &key) {
            OperationFeedbackController *controller = scope->maybeController();
            return controller && controller->hasPresentedAuthoritativeConfirmation(key);
        };
        connect(scope, &OperationFeedbackScope::scopeChanged, this, &VoteDetailScreenState::changed);
    }
    // The clock can be supplied, so the rules on submission dates can be run at a chosen moment.
    // The default is in UTC.
    if (!h_.now)
        h_.now = [] { return QDateTime::currentDateTimeUtc(); };
    outcome_ = new MoneyStepOutcome(this);
    connect(outcome_, &MoneyStepOutcome::changed, this, &VoteDetailScreenState::changed);
    if (votes_)
        connect(votes_, &VoteProvider::changed, this, &VoteDetailScreenState::changed);
    if (h_.auth)
        connect(h_.auth, &AuthProvider::changed, this, &VoteDetailScreenState::changed);
    refresh_ = new VotePageRefresh(h_.auth, refreshEvery, this);
    connect(refresh_, &VotePageRefresh::loadRequested, this, [this](bool silent) {
        // The task is let go on purpose: a QCoro coroutine runs without being awaited, and
        // destroying the Task object does not cancel it. load() guards itself against overlapping
        // calls.
        QCoro::Task<void> l = load(silent);
        Q_UNUSED(l);
    });
    connect(refresh_, &VotePageRefresh::runningChanged, this, &VoteDetailScreenState::changed);
}

// Defined here and not in the header because destroying scope_ needs the complete type of
// OperationFeedbackScope, which this file includes.
VoteDetailScreenState::~VoteDetailScreenState() = default;

// Changing the id loads nothing. The readers look up the new id straight away, and show nothing
// until the provider has a record for it.
void VoteDetailScreenState::setVoteId(const QString &id)
{
    if (voteId_ == id)
        return;
    voteId_ = id;
    Q_EMIT changed();
}

void VoteDetailScreenState::setMode(const QString &mode)
{
    // An unknown mode falls back to "overview" before the comparison, so passing "abc" while
    // already on the overview changes nothing and sends no signal.
    const QString known = mode == u"candidature" || mode == u"voter" ? mode : QStringLiteral("overview");
    if (mode_ == known)
        return;
    mode_ = known;
    Q_EMIT changed();
}

// The flag is kept by VotePageRefresh, not here. load() consults it too, so even a reload asked
// for by hand does nothing while the page is not current.
void VoteDetailScreenState::setPageCurrent(bool current)
{
    if (refresh_->setPageCurrent(current))
        Q_EMIT changed();
}

bool VoteDetailScreenState::pageCurrent() const
{
    return refresh_->pageCurrent();
}

bool VoteDetailScreenState::refreshRunning() const
{
    return refresh_->running();
}

QString VoteDetailScreenState::pageTitle() const
{
    if (mode_ == u"candidature")
        return QStringLiteral("Candidature");
    if (mode_ == u"voter")
        return QStringLiteral("Voter");
    return QStringLiteral("Vote");
}

// Picks the kind of read for both vote() and load(), so the two must keep using it together. The
// overview is public, the voter page is public until there is a user id, and the candidature page
// is not public even when nobody is signed in.
bool VoteDetailScreenState::usesPublicApi() const
{
    if (mode_ == u"overview")
        return true;
    if (mode_ == u"voter")
        return !(h_.auth && h_.auth->userId());
    return false;
}

// The common source of the readers. It gives nothing without a provider or when the provider has
// no record for this id and kind of read, and the readers turn that into an empty result.
std::optional<QVariantMap> VoteDetailScreenState::vote() const
{
    if (!votes_)
        return std::nullopt;
    return votes_->selectedVoteFor(voteId_, usesPublicApi());
}

bool VoteDetailScreenState::isFinal() const
{
    const std::optional<QVariantMap> v = vote();
    return v && isNationalFinal(*v);
}

QString VoteDetailScreenState::errorText() const
{
    return votes_ ? votes_->errorText() : QString();
}

// Goes with localMessage_, which setFeedback fills when the message could not be shown elsewhere.
// Errors and warnings share the last title.
QString VoteDetailScreenState::localTitle() const
{
    if (localTone_ == Tone::Success)
        return QStringLiteral("Succès");
    if (localTone_ == Tone::Pending)
        return QStringLiteral("Opération en attente");
    return QStringLiteral("Attention");
}

bool VoteDetailScreenState::saving() const
{
    return votes_ && votes_->isSaving();
}

QVariantMap VoteDetailScreenState::header() const
{
    const std::optional<QVariantMap> found = vote();
    if (!found)
        return {};
    const QVariantMap &v = *found;
    const QString word = statusWord(v);
    QVariantMap out{{QStringLiteral("title"), shownTitle(v)},
                    {QStringLiteral("statusLabel"), detailStatusLabel(word)},
                    {QStringLiteral("statusRole"), statusRole(word)},
                    {QStringLiteral("location"), voteLocationText(v).value_or(QString())},
                    {QStringLiteral("description"), v.value(QStringLiteral("description")).toString()}};
    const bool submissions = canSubmitCandidate(v, h_.now());
    out.insert(QStringLiteral("showCandidatureBanner"), submissions);
    if (submissions) {
        // Once the vote itself is open there is no opening left to count down to, so a fixed title
        // is used. Before that countdownTitle works from the present time.
        out.insert(QStringLiteral("candidatureTitle"), word == u"open" ? QStringLiteral("Candidatures ouvertes pendant le vote")
                                                                       : countdownTitle(v, h_.now()));
        const QString message = v.value(QStringLiteral("countdown_message")).toString();
        out.insert(QStringLiteral("candidatureText"),
                   message.isEmpty() ? QStringLiteral("Rechargez votre compte Zorvane avant l ouverture du vote.") : message);
    }
    QStringList chips{pointsText(v.value(QStringLiteral("total_points")))};
    if (isPaid(v)) {
        chips << QStringLiteral("1 ") + plainText(v.value(QStringLiteral("currency"))) + QStringLiteral(" = ")
                + plainText(v.value(QStringLiteral("points_per_usd"))) + QStringLiteral(" pts");
        // A missing key gives an invalid variant and a null from the service gives a null one.
        // Both mean that no minimum is set, and the chip is left out.
        const QVariant minimum = v.value(QStringLiteral("min_points_per_ballot"));
        if (minimum.isValid() && !minimum.isNull())
            chips << plainText(minimum) + QStringLiteral(" pts minimum par bulletin");
    } else {
        chips << QStringLiteral("Gratuit");
    }
    out.insert(QStringLiteral("chips"), chips);
    QStringList criteria;
    for (const QVariant &item : mapsOf(v.value(QStringLiteral("criteria")))) {
        const QVariantMap c = item.toMap();
        // The fallback depends on the key being there, not on its text: a criterion without a
        // label becomes "Critere", while one whose label is empty keeps the empty text. The
        // percentage follows the same rule, with "0" for a missing key.
        const QString label = c.contains(QStringLiteral("label")) ? plainText(c.value(QStringLiteral("label")))
                                                                 : QStringLiteral("Critere");
        const QString percent = c.contains(QStringLiteral("percent")) ? plainText(c.value(QStringLiteral("percent")))
                                                                     : QStringLiteral("0");
        criteria << label + u' ' + percent + u'%';
    }
    out.insert(QStringLiteral("criteria"), criteria);
    return out;
}

// Without a vote the answer still holds the key "valid", set to false, so the page has something
// definite to test before the first load ends.
QVariantMap VoteDetailScreenState::carousel() const
{
    const std::optional<QVariantMap> v = vote();
    if (!v)
        return {{QStringLiteral("valid"), false}};
    const QString base = h_.baseUrl;
    // Captures the base address by value, so the resolver does not depend on this screen. It gives
    // nothing both for a value that cannot be made into an address and for an address that is not
    // a fetchable image.
    const VoteImageResolver resolve = [base](const QVariant &value) -> std::optional<QString> {
        const std::optional<QString> url = publicFileUrl(value, base);
        if (url && isFetchableImage(*url, base))
            return url;
        return std::nullopt;
    };
    return votePrizeCarousel(v->value(QStringLiteral("prizes")), resolve);
}

QVariantMap VoteDetailScreenState::candidature() const
{
    const std::optional<QVariantMap> found = vote();
    if (!found)
        return {};
    const QVariantMap &v = *found;
    const bool final = isNationalFinal(v);
    const QVariant mineValue = v.value(QStringLiteral("my_candidate"));
    const bool hasMine = mineValue.typeId() == QMetaType::QVariantMap;
    const bool canSubmit = canSubmitCandidate(v, h_.now());
    QVariantMap out;
    // Exactly one of showFinalists, showActions and showClosed is true. In a national final
    // without an own candidate it is the finalists; otherwise actions show when there is an own
    // candidate or submissions are open, and closed shows when neither holds. For an ordinary vote
    // with submissions over and no own candidate, the first two are false and showClosed is true.
    out.insert(QStringLiteral("showFinalists"), final && !hasMine);
    out.insert(QStringLiteral("showActions"), !(final && !hasMine) && (canSubmit || hasMine));
    out.insert(QStringLiteral("showClosed"), !(final && !hasMine) && !canSubmit && !hasMine);
    out.insert(QStringLiteral("showGuide"), !final && !hasMine);
    out.insert(QStringLiteral("hasMine"), hasMine);
    if (hasMine) {
        const QVariantMap mine = mineValue.toMap();
        // A candidate without a status is treated as pending. A status word that is neither
        // "approved" nor "rejected" also ends in the waiting text below, so a new word from the
        // service does not leave the page blank.
        const QString status = mine.contains(QStringLiteral("status")) ? mine.value(QStringLiteral("status")).toString()
                                                                      : QStringLiteral("pending");
        QString text;
        int tone = Tone::Pending;
        if (status == u"approved") {
            text = QStringLiteral("Statut: validee. Elle est visible pour les votants.");
            tone = Tone::Success;
        } else if (status == u"rejected") {
            text = QStringLiteral("Statut: rejetee. Vous pouvez corriger et renvoyer si la soumission est ouverte.");
            tone = Tone::Error;
        } else {
            text = QStringLiteral("Statut: en attente. Elle est bien recue et attend la validation root.");
        }
        out.insert(QStringLiteral("statusText"), text);
        out.insert(QStringLiteral("statusTone"), tone);
        out.insert(QStringLiteral("points"), pointsText(mine.value(QStringLiteral("total_points"))));
        out.insert(QStringLiteral("statusRole"), candidateStatusRole(status));
        const double limit = number(v.value(QStringLiteral("max_total_points")));
        const bool defined = limit > 0;
        // The test on the limit prevents a division by zero when the vote sets no maximum. With a
        // limit of 120, 30 points give 0.25, and 150 points are held at 1.0 so that the bar cannot
        // overrun.
        const double share = defined ? std::clamp(number(mine.value(QStringLiteral("total_points"))) / limit, 0.0, 1.0) : 0;
        out.insert(QStringLiteral("shareDefined"), defined);
        out.insert(QStringLiteral("share"), share);
        out.insert(QStringLiteral("shareText"), defined ? percentLabel(share) : QStringLiteral("Non defini"));
        // An approved candidature can no longer be edited, even while submissions are open. A
        // pending or rejected one can be, until they close.
        out.insert(QStringLiteral("showEdit"), canSubmit && status != u"approved");
    }
    return out;
}

// Builds two steps, and a third for a paid vote. The steps carry the same keys; a step without an
// action has an empty button text, so the page can treat them alike.
QVariantList VoteDetailScreenState::guide() const
{
    const std::optional<QVariantMap> found = vote();
    if (!found)
        return {};
    const QVariantMap &v = *found;
    const bool canSubmit = canSubmitCandidate(v, h_.now());
    QVariantList steps;
    steps.append(QVariantMap{
        {QStringLiteral("icon"), QStringLiteral("person_add")},
        {QStringLiteral("title"), QStringLiteral("Soumettre une candidature")},
        {QStringLiteral("text"), canSubmit ? QStringLiteral("La candidature est ouverte. Appuyez sur le bouton ci-dessous, completez "
                                                            "votre profil public puis envoyez.")
                                           : QStringLiteral("La candidature est fermee pour ce scrutin.")},
        {QStringLiteral("role"), canSubmit ? QStringLiteral("primary") : QStringLiteral("muted")},
        {QStringLiteral("button"), canSubmit ? QStringLiteral("Soumettre ma candidature") : QString()}});
    const bool open = v.value(QStringLiteral("computed_status")).toString() == u"open";
    steps.append(QVariantMap{
        {QStringLiteral("icon"), QStringLiteral("how_to_vote")},
        {QStringLiteral("title"), QStringLiteral("Voter pour un candidat")},
        {QStringLiteral("text"), open ? QStringLiteral("Le vote est ouvert. Descendez dans la liste des candidats et appuyez sur "
                                                       "Voter sur la ligne du candidat choisi.")
                                      : QStringLiteral("Le bouton Voter apparaitra sur chaque candidat quand le scrutin sera ouvert.")},
        {QStringLiteral("role"), open ? QStringLiteral("success") : QStringLiteral("warning")},
        {QStringLiteral("button"), QString()}});
    if (isPaid(v)) {
        steps.append(QVariantMap{
            {QStringLiteral("icon"), QStringLiteral("payments")},
            {QStringLiteral("title"), QStringLiteral("Vote payant")},
            {QStringLiteral("text"), QStringLiteral("Choisissez un montant. Les points sont calcules avec le taux: 1 ")
                                         + plainText(v.value(QStringLiteral("currency"))) + QStringLiteral(" = ")
                                         + plainText(v.value(QStringLiteral("points_per_usd"))) + QStringLiteral(" pts.")},
            {QStringLiteral("role"), QStringLiteral("info")},
            {QStringLiteral("button"), QString()}});
    }
    return steps;
}

QVariantMap VoteDetailScreenState::voter() const
{
    const std::optional<QVariantMap> found = vote();
    if (!found)
        return {};
    const QVariantMap &v = *found;
    QVariantMap out;
    const std::optional<QString> denial = ballotDenial(v);
    // A vote that is not open is explained first, even if this person would be refused as well,
    // since the refusal matters only once voting is possible. When neither applies, bannerTitle
    // and bannerText are not in the map at all.
    if (v.value(QStringLiteral("computed_status")).toString() != u"open") {
        out.insert(QStringLiteral("bannerTitle"), QStringLiteral("Vote non ouvert"));
        out.insert(QStringLiteral("bannerText"), QStringLiteral("Vous pouvez consulter les candidats, mais les votes seront "
                                                                "possibles quand le scrutin sera ouvert."));
    } else if (denial) {
        out.insert(QStringLiteral("bannerTitle"), QStringLiteral("Vous pouvez consulter les candidats"));
        out.insert(QStringLiteral("bannerText"), *denial);
    }
    // The encouragement text is filled in either way; this flag decides whether it shows. Someone
    // who may not vote sees the reason in the banner and no call to vote.
    out.insert(QStringLiteral("showEncouragement"), !denial && isActive(v));
    out.insert(QStringLiteral("encouragement"),
               v.value(QStringLiteral("computed_status")).toString() == u"open"
                   ? QStringLiteral("Vote ouvert: chaque soutien ajoute des points et peut changer le classement.")
                   : QStringLiteral("Preparation en cours: candidats, mobilisez vos electeurs avant le depart."));
    return out;
}

QVariantList VoteDetailScreenState::candidates() const
{
    const std::optional<QVariantMap> found = vote();
    if (!found)
        return {};
    const QVariantMap &v = *found;
    QList<QVariantMap> kept;
    for (const QVariant &item : mapsOf(v.value(QStringLiteral("candidates")))) {
        const QVariantMap c = item.toMap();
        // Voters see approved candidates. A person's own candidate stays in the list whatever its
        // status, so that it can be followed while it waits.
        if (c.value(QStringLiteral("status")).toString() == u"approved" || flagTrue(c.value(QStringLiteral("is_mine"))))
            kept.append(c);
    }
    // Orders by the rank of the status, then by points from high to low. The sort is stable, so
    // candidates equal in both keep the service's order and do not change places at each refresh.
    std::stable_sort(kept.begin(), kept.end(), [](const QVariantMap &a, const QVariantMap &b) {
        const int ra = candidateStatusRank(a.value(QStringLiteral("status")).toString());
        const int rb = candidateStatusRank(b.value(QStringLiteral("status")).toString());
        if (ra != rb)
            return ra < rb;
        return number(a.value(QStringLiteral("total_points"))) > number(b.value(QStringLiteral("total_points")));
    });
    // The bars are relative to the best score in the list, not to the vote's maximum. Scores of
    // 80, 40 and 0 give 1.0, 0.5 and 0.0. When nobody has points yet, the test on highest further
    // down avoids dividing by zero.
    double highest = 0;
    for (const QVariantMap &c : kept)
        highest = std::max(highest, number(c.value(QStringLiteral("total_points"))));
    const bool open = v.value(QStringLiteral("computed_status")).toString() == u"open";
    const bool refused = ballotDenial(v).has_value();
    QVariantList out;
    int rank = 0;
    for (const QVariantMap &c : kept) {
        // The rank is the position in the sorted list, so two candidates with equal points still
        // get different ranks.
        ++rank;
        const QString status = c.value(QStringLiteral("status")).toString();
        const bool approved = status == u"approved";
        // Three conditions must hold together: the vote is open, this person is not refused, and
        // the candidate is approved. runVote checks the refusal again, because the record may have
        // changed since the list was built.
        const bool mayVote = open && !refused && approved;
        QStringList subtitle;
        for (const char *key : {"qualified_province", "tiktok_handle", "city"}) {
            const QString t = c.value(QString::fromLatin1(key)).toString();
            if (!t.isEmpty())
                subtitle << t;
        }
        QString note;
        // An approved candidate closed to this person gets no note, because the reason is the same
        // for the whole list and voter() already gives it in the banner.
        if (!mayVote && !(approved && refused))
            note = approved ? QStringLiteral("Le vote n est pas encore ouvert pour ce candidat.")
                            : QStringLiteral("Ce candidat est inscrit et attend la validation root.");
        const QString name = c.value(QStringLiteral("display_name")).toString();
        const std::optional<QString> photo = publicFileUrl(c.value(QStringLiteral("photo_url")), h_.baseUrl);
        out.append(QVariantMap{
            {QStringLiteral("rank"), rank},
            {QStringLiteral("candidateId"), c.value(QStringLiteral("candidate_id")).toString()},
            {QStringLiteral("name"), name.isEmpty() ? QStringLiteral("Candidat") : name},
            {QStringLiteral("subtitle"), subtitle.join(QStringLiteral(" - "))},
            {QStringLiteral("points"), pointsText(c.value(QStringLiteral("total_points")))},
            {QStringLiteral("statusLabel"), candidateStatusLabel(status)},
            {QStringLiteral("statusRole"), candidateStatusRole(status)},
            {QStringLiteral("progress"),
             highest > 0 ? std::clamp(number(c.value(QStringLiteral("total_points"))) / highest, 0.0, 1.0) : 0.0},
            {QStringLiteral("mayVote"), mayVote},
            {QStringLiteral("note"), note},
            {QStringLiteral("photo"), photo && isFetchableImage(*photo, h_.baseUrl) ? *photo : QString()},
        });
    }
    return out;
}

// Takes the rank from candidates(), so that the detail agrees with the list on screen, but reads
// the rest from the vote's own record, since the rows of the list carry neither the biography nor
// the social links.
QVariantMap VoteDetailScreenState::candidateDetails(const QString &candidateId) const
{
    const std::optional<QVariantMap> found = vote();
    if (!found)
        return {};
    int rank = 0;
    const QVariantList list = candidates();
    for (const QVariant &row : list) {
        if (row.toMap().value(QStringLiteral("candidateId")).toString() == candidateId)
            rank = row.toMap().value(QStringLiteral("rank")).toInt();
    }
    for (const QVariant &item : mapsOf(found->value(QStringLiteral("candidates")))) {
        const QVariantMap c = item.toMap();
        if (c.value(QStringLiteral("candidate_id")).toString() != candidateId)
            continue;
        QStringList pills{QStringLiteral("#%1").arg(rank)};
        // Shown only when it is a text; a missing or null province would otherwise add an empty
        // pill.
        if (c.value(QStringLiteral("qualified_province")).typeId() == QMetaType::QString)
            pills << c.value(QStringLiteral("qualified_province")).toString();
        pills << candidateStatusLabel(c.value(QStringLiteral("status")).toString())
              << pointsText(c.value(QStringLiteral("total_points")));
        QVariantList lines;
        // Leaves out a line whose value is blank after trimming, so the page shows no label
        // without content. The flag multi marks the text that may run over several lines.
        const auto add = [&lines](const QString &icon, const QString &label, const QString &value, bool multi) {
            if (!value.trimmed().isEmpty())
                lines.append(QVariantMap{{QStringLiteral("icon"), icon},
                                         {QStringLiteral("label"), label},
                                         {QStringLiteral("value"), value.trimmed()},
                                         {QStringLiteral("multi"), multi}});
        };
        add(QStringLiteral("music_note"), QStringLiteral("TikTok"), c.value(QStringLiteral("tiktok_handle")).toString(), false);
        add(QStringLiteral("location_city"), QStringLiteral("Ville"), c.value(QStringLiteral("city")).toString(), false);
        add(QStringLiteral("notes"), QStringLiteral("Presentation"), c.value(QStringLiteral("bio")).toString(), true);
        const QVariant social = c.value(QStringLiteral("social_links"));
        if (social.typeId() == QMetaType::QVariantMap) {
            const QVariantMap s = social.toMap();
            add(QStringLiteral("link"), QStringLiteral("Instagram"), s.value(QStringLiteral("instagram")).toString(), false);
            add(QStringLiteral("link"), QStringLiteral("Facebook"), s.value(QStringLiteral("facebook")).toString(), false);
            add(QStringLiteral("link"), QStringLiteral("YouTube"), s.value(QStringLiteral("youtube")).toString(), false);
        }
        const QString name = c.value(QStringLiteral("display_name")).toString();
        const std::optional<QString> photo = publicFileUrl(c.value(QStringLiteral("photo_url")), h_.baseUrl);
        return {{QStringLiteral("candidateId"), candidateId},
                {QStringLiteral("name"), name.isEmpty() ? QStringLiteral("Candidat") : name},
                {QStringLiteral("photo"), photo && isFetchableImage(*photo, h_.baseUrl) ? *photo : QString()},
                {QStringLiteral("pills"), pills},
                {QStringLiteral("lines"), lines}};
    }
    return {};
}

// The id is percent-encoded so that it remains a single path segment: the id "a/b" with the action
// "voter" gives "/votes/a%2Fb/voter". The action is added as it is and must already be fit for a
// path.
QString VoteDetailScreenState::route(const QString &action) const
{
    const QString base = QStringLiteral("/votes/") + QString::fromUtf8(QUrl::toPercentEncoding(voteId_));
    return action.isEmpty() ? base : base + u'/' + action;
}

void VoteDetailScreenState::start()
{
    refresh_->start();
}

void VoteDetailScreenState::reload()
{
    QCoro::Task<void> l = load(false);
    Q_UNUSED(l);
}

QCoro::Task<void> VoteDetailScreenState::load(bool silent)
{
    // One load at a time: a call made while another runs is dropped, not queued. Nothing is
    // fetched for a page that is not current.
    if (!votes_ || loading_ || !refresh_->pageCurrent())
        co_return;
    // A background refresh gives way to a write in progress. A load asked for by the person goes
    // ahead.
    if (silent && votes_->isSaving())
        co_return;
    const QPointer<VoteDetailScreenState> self(this);
    const QPointer<VoteProvider> holder = votes_;
    // The mode, the kind of read and the id are copied before the wait. The page may change them
    // meanwhile, and the answer must be judged against what was asked for.
    const bool voterMode = mode_ == u"voter";
    const bool publicApi = usesPublicApi();
    const QString id = voteId_;
    loading_ = true;
    Q_EMIT changed();
    std::optional<QVariantMap> result = co_await holder->loadVote(id, publicApi, silent);
    // When a signed-in voter's own read fails, the public record is tried once, so the candidates
    // can still be read. This is skipped if the provider already holds this vote, since a record
    // from an earlier load is then still there to show.
    if (self && holder && voterMode && !publicApi && !result && self->refresh_->pageCurrent()) {
        // This is a reference into the provider, good for the test just below. It must not be used
        // after the next wait, which may replace the record.
        const std::optional<QVariantMap> &held = holder->selectedVote();
        if (!held || held->value(QStringLiteral("vote_id")).toString() != id)
            result = co_await holder->loadVote(id, true, silent);
    }
    if (!self)
        co_return;
    // VotePageRefresh learns whether the load succeeded, whether the result is final, and whether
    // the load was silent. result_final counts only as a real boolean, so a text in its place does
    // not pass for a final result.
    refresh_->settle(result.has_value(), result && flagTrue(result->value(QStringLiteral("result_final"))), silent);
    loading_ = false;
    Q_EMIT changed();
}

// Without a scope_ the feedback function came from the caller, and having one counts as having a
// place to show messages.
bool VoteDetailScreenState::scopePresent() const
{
    return scope_ ? scope_->present() : bool(h_.showFeedback);
}

void VoteDetailScreenState::setFeedback(const QString &message, int tone)
{
    // The shared feedback gets the message first. Only if it reports that it did not show it is
    // the message kept here for the page, so the same words do not appear twice.
    if (h_.showFeedback && h_.showFeedback(message, tone))
        return;
    localMessage_ = message;
    localTone_ = tone;
    Q_EMIT changed();
}

// Tells whether a ballot still belongs to the session that began it. If the wallet's generation
// was 4 at the start and is 5 after the PIN, or the user changed or the app was locked, the answer
// is false and the ballot stops. A holder that does not exist is not compared.
bool VoteDetailScreenState::stillSame(qint64 walletGeneration, const QString &userId) const
{
    if (h_.wallet && h_.wallet->generation() != walletGeneration)
        return false;
    if (h_.auth && (h_.auth->userIdText() != userId || h_.auth->isLocked()))
        return false;
    return true;
}

// Opens a sheet and waits for its answer. The kind is taken by value because a reference could
// dangle during the wait. The answer must not come from inside a slot of sheetRequested: listening
// to sheetFinished starts after that signal has returned, and an earlier answer would be missed.
QCoro::Task<QVariant> VoteDetailScreenState::waitSheet(QString kind)
{
    openSheet_ = kind;
    Q_EMIT sheetRequested(kind);
    const QPointer<VoteDetailScreenState> self(this);
    const QVariant result = co_await qCoro(this, &VoteDetailScreenState::sheetFinished);
    if (self)
        self->openSheet_.clear();
    co_return result;
}

void VoteDetailScreenState::dismissSheet()
{
    if (openSheet_.isEmpty())
        return;
    // A paid ballot left before it went: what was told of it goes with
    // its sheet.
    if (openSheet_ == u"amount") {
        ballot_.reset();
        // A payment already under way keeps its outcome, which still has to be told even though
        // the sheet is gone.
        if (!outcome_->busy())
            outcome_->dismiss();
    }
    // Cleared before the signal, so a slot that calls dismissSheet() again finds nothing open. The
    // invalid variant means no answer, and runCandidature stops on it.
    openSheet_.clear();
    Q_EMIT sheetFinished(QVariant());
}

// An empty result has two meanings: the account has no transaction PIN, or the person gave none. A
// caller that must tell them apart has to check the PIN status itself, as runVote does with
// asksPin.
QCoro::Task<std::optional<QString>> VoteDetailScreenState::requestPin()
{
    if (!h_.auth || h_.auth->transactionPinStatus() != TransactionPinStatus::present)
        co_return std::nullopt;
    const QString title = QStringLiteral("PIN vote");
    const QString subtitle = QStringLiteral("Confirmez cette operation.");
    if (h_.askPin) {
        QCoro::Task<std::optional<QString>> typed = h_.askPin(title, subtitle);
        const std::optional<QString> pin = co_await std::move(typed);
        co_return pin;
    }
    QCoro::Task<std::optional<PinValidationResult>> asking =
        showPinDialog(this, PinDialogState::acceptWellFormed(), title, subtitle);
    const std::optional<PinValidationResult> result = co_await std::move(asking);
    if (!result || !result->isValid)
        co_return std::nullopt;
    co_return result->pin;
}

void VoteDetailScreenState::voteFor(const QString &candidateId)
{
    QCoro::Task<void> flow = runVote(candidateId);
    Q_UNUSED(flow);
}

void VoteDetailScreenState::confirmAmount(const QString &text)
{
    if (openSheet_ != u"amount")
        return;
    const std::optional<QString> amount = financialAmountInput(text, 4);
    // Refuses a text that is no amount, one too large for the exact units, and zero. The error is
    // written into the sheet, which stays open for another try.
    if (!amount || !unitsOf(*amount) || *unitsOf(*amount) <= 0) {
        amountSheet_.insert(QStringLiteral("error"), QStringLiteral("Montant positif requis (4 décimales maximum)."));
        Q_EMIT sheetChanged();
        return;
    }
    const QString minimumText = amountSheet_.value(QStringLiteral("minimum")).toString();
    // Compares whole units and not floating-point numbers: a minimum of "1.0000" is 10000 units,
    // so "0.5000", with 5000, is refused. This holds only if both texts have four decimals. A
    // minimum that cannot be read counts as 0 and blocks nothing.
    if (!minimumText.isEmpty() && *unitsOf(*amount) < unitsOf(minimumText).value_or(0)) {
        amountSheet_.insert(QStringLiteral("error"),
                            QStringLiteral("Minimum ") + realText(minimumText.toDouble()) + u' '
                                + amountSheet_.value(QStringLiteral("currency")).toString());
        Q_EMIT sheetChanged();
        return;
    }
    // The sheet stays open while the payment runs, so after a failure the person can confirm
    // again. The step's own clear closes it once the ballot has gone through.
    QCoro::Task<void> paying = runPaidBallot(*amount);
    Q_UNUSED(paying);
}

void VoteDetailScreenState::clearAmountError()
{
    // The person changed the amount: what was told of the last one goes.
    if (!outcome_->busy() && outcome_->shown())
        outcome_->dismiss();
    // Without an error nothing changes, so typing in the field does not send a signal at each key.
    if (amountSheet_.value(QStringLiteral("error")).toString().isEmpty())
        return;
    amountSheet_.insert(QStringLiteral("error"), QString());
    Q_EMIT sheetChanged();
}

// A free ballot is cast here, after the PIN if the account has one. For a paid one this only
// prepares the amount sheet and returns; the payment starts later, from confirmAmount.
QCoro::Task<void> VoteDetailScreenState::runVote(QString candidateId)
{
    const std::optional<QVariantMap> found = vote();
    if (!found || !votes_)
        co_return;
    const QVariantMap v = *found;
    const QPointer<VoteDetailScreenState> self(this);
    const QPointer<VoteProvider> holder = votes_;
    const bool paid = isPaid(v);
    // Read before any wait, with the user id below: these are the values stillSame compares
    // against later. Without a wallet the number is 0 and is not compared.
    const qint64 walletGeneration = h_.wallet ? h_.wallet->generation() : 0;
    if (ballotDenial(v))
        co_return;
    const QString userId = h_.auth ? h_.auth->userIdText() : QString();
    if (paid) {
        // A paid ballot is the amount sheet's step, started by its
        // confirmation.
        QString name;
        for (const QVariant &item : mapsOf(v.value(QStringLiteral("candidates")))) {
            if (item.toMap().value(QStringLiteral("candidate_id")).toString() == candidateId)
                name = item.toMap().value(QStringLiteral("display_name")).toString();
        }
        const QString currencyValue = v.value(QStringLiteral("currency")).toString();
        const QString currency = currencyValue.isEmpty() ? QStringLiteral("USD") : currencyValue;
        // When the vote has no readable minimum, both the initial amount and the minimum in the
        // sheet are empty, and confirmAmount then applies none.
        const std::optional<QString> minimum =
            normalizeMoneyInput(v.value(QStringLiteral("min_paid_amount")).toString());
        // Fixes the candidate, the currency and the session at the moment the sheet opens.
        // runPaidBallot compares the session with this, however long the person takes to choose an
        // amount.
        ballot_ = PaidBallot{candidateId, name, currency, walletGeneration, userId};
        outcome_->dismiss();
        amountSheet_ = QVariantMap{
            {QStringLiteral("title"), QStringLiteral("Voter pour ") + (name.isEmpty() ? QStringLiteral("ce candidat") : name)},
            {QStringLiteral("rateLine"), QStringLiteral("Chaque ") + currency + QStringLiteral(" donne ")
                                             + realText(number(v.value(QStringLiteral("points_per_usd")))) + QStringLiteral(" points.")},
            {QStringLiteral("label"), QStringLiteral("Montant (") + currency + u')'},
            {QStringLiteral("initial"), minimum.value_or(QString())},
            {QStringLiteral("minimum"), minimum.value_or(QString())},
            {QStringLiteral("currency"), currency},
            {QStringLiteral("error"), QString()}};
        // The content is announced before the sheet is asked for, so the sheet opens with the new
        // candidate and not with the previous one.
        Q_EMIT sheetChanged();
        // Set directly and not through waitSheet, because no coroutine waits for this sheet. Its
        // answer comes through confirmAmount, possibly more than once.
        openSheet_ = QStringLiteral("amount");
        Q_EMIT sheetRequested(openSheet_);
        co_return;
    }
    std::optional<QString> pin;
    const bool asksPin = h_.auth && h_.auth->transactionPinStatus() == TransactionPinStatus::present;
    if (asksPin) {
        QCoro::Task<std::optional<QString>> asking = requestPin();
        pin = co_await std::move(asking);
    }
    // An empty PIN stops the ballot only if one was asked for. An account without a PIN goes on
    // with none.
    if (!self || !holder || !stillSame(walletGeneration, userId) || (asksPin && !pin))
        co_return;
    // The vote may have been reloaded while the PIN was being typed, so the refusal is tested
    // again on the newest record, provided it is still the same vote.
    const std::optional<QVariantMap> &now = holder->selectedVote();
    if (now && now->value(QStringLiteral("vote_id")).toString() == voteId_ && ballotDenial(*now))
        co_return;
    QCoro::Task<bool> casting = holder->castVote(std::nullopt, candidateId, pin, voteId_);
    // Overwritten as soon as the call has started, so this coroutine does not keep the digits
    // through the request. castVote must have its own copy by then; if it held a reference it
    // would send zeros.
    if (pin)
        pin->fill(u'0');
    const bool ok = co_await std::move(casting);
    // If the session changed during the request, nothing is told here, since the message would
    // reach someone who did not cast this ballot.
    if (!self || !holder || !stillSame(walletGeneration, userId))
        co_return;
    if (ok) {
        const std::optional<QString> key = holder->castIntentKey();
        // If the confirmation for this intent has already been shown, it is acknowledged and not
        // repeated. Otherwise the page speaks up only when no feedback scope is there to do it.
        if (key && h_.authoritativeShown && h_.authoritativeShown(*key)) {
            if (h_.intents) {
                QCoro::Task<void> seen = h_.intents->acknowledge(*key);
                co_await std::move(seen);
            }
        } else if (!scopePresent()) {
            setFeedback(QStringLiteral("Vote enregistré."), Tone::Success);
        }
        co_return;
    }
    // Stays silent when the scope is present and the provider has already published its own
    // message; otherwise the failure would be told twice.
    if (!scopePresent() || !holder->castFeedbackPublished()) {
        int tone = Tone::Error;
        // A ballot that did not return true has not necessarily failed: it may be pending,
        // uncertain or even confirmed, and the tone follows that. Without a known outcome it
        // remains an error.
        if (const std::optional<OperationOutcomeStatus> outcome = holder->castOutcome()) {
            if (*outcome == OperationOutcomeStatus::Pending)
                tone = Tone::Pending;
            else if (*outcome == OperationOutcomeStatus::Uncertain)
                tone = Tone::Warning;
            else if (*outcome == OperationOutcomeStatus::Confirmed)
                tone = Tone::Success;
        }
        setFeedback(holder->castError().value_or(QStringLiteral("Vote impossible.")), tone);
    }
}

// What a paid ballot debits, reviewed before its PIN: the vote takes no
// fee, the amount is the whole debit, paid into the vote's revenue; the
// candidate gets its points.
MoneyStep VoteDetailScreenState::paidBallotStep(const QString &amount)
{
    const PaidBallot ballot = ballot_.value_or(PaidBallot());
    const QVariantMap v = vote().value_or(QVariantMap());
    const QString title = v.value(QStringLiteral("title")).toString();
    const QString candidate = ballot.candidateName.isEmpty() ? QStringLiteral("ce candidat") : ballot.candidateName;
    // A floating-point product for display only: a rate of 10 with "2.5000" shows 25 points. The
    // amount that is paid stays the exact text.
    const double points = number(v.value(QStringLiteral("points_per_usd"))) * amount.toDouble();
    const std::optional<QJsonObject> account = h_.accounts ? h_.accounts->activeAccount() : std::nullopt;
    MoneyStep step(MoneyStepNames::votePayment);
    // The account is passed as a pointer into the local optional, or null without an active
    // account. It is needed only while this expression builds the text.
    step.review = MoneyStepReview(QStringLiteral("Vérifier mon vote payant"))
                      .line(QStringLiteral("Scrutin"), title)
                      .line(QStringLiteral("Candidat"), candidate)
                      .amount(amount, ballot.currency)
                      .fee(QStringLiteral("0"))
                      .recipient(QStringLiteral("Recettes du scrutin « ") + title + QStringLiteral(" »"))
                      .debited(reviewAccountText(account ? &*account : nullptr));
    // The receipt names whom the ballot supported, as the review did.
    step.receiptLines = {{QStringLiteral("Scrutin"), title}, {QStringLiteral("Candidat"), candidate}};
    // With no rate, or a rate of zero, the points line is left out of both the review and the
    // receipt, which would otherwise promise 0 points.
    if (points > 0) {
        step.review.line(QStringLiteral("Points pour le candidat"), VoteRules::pointsText(points));
        step.receiptLines.append({QStringLiteral("Points pour le candidat"), VoteRules::pointsText(points)});
    }
    // A balance not yet read covers nothing.
    step.facts.available =
        (h_.wallet ? h_.wallet->exactBalanceFor(ballot.currency) : std::nullopt).value_or(QStringLiteral("0"));
    step.facts.availableCurrency = ballot.currency;
    step.facts.shortBalanceText = QStringLiteral("Solde insuffisant. Rechargez votre compte Zorvane avant de voter.");
    step.pinTitle = QStringLiteral("PIN vote");
    step.pinNote = QStringLiteral("Confirmez cette operation.");
    step.receiptTitle = QStringLiteral("Vote payant");
    if (h_.auth)
        step.receiptPayer = h_.auth->displayNameText();
    // The callbacks below run later, across waits, when this screen may be gone. They therefore
    // capture guarded pointers and copies, not this.
    const QPointer<VoteDetailScreenState> self(this);
    const QPointer<VoteProvider> holder = votes_;
    const QString voteId = voteId_;
    const qint64 generation = ballot.walletGeneration;
    const QString userId = ballot.userId;
    const auto still = [self, generation, userId] { return self && self->stillSame(generation, userId); };
    // A vote reloaded meanwhile that no longer takes ballots goes no
    // further, with its own words.
    step.check = [self, holder, voteId]() -> QCoro::Task<std::optional<MoneyStepRefusal>> {
        // An empty refusal lets the step go on. That is also the answer when the provider has gone
        // or no longer holds this vote, as there is then no record to refuse by.
        std::optional<MoneyStepRefusal> refusal;
        const std::optional<QVariantMap> now = holder ? holder->selectedVoteFor(voteId) : std::nullopt;
        if (const std::optional<QString> denied = now ? ballotDenial(*now) : std::nullopt)
            refusal = MoneyStepRefusal{PageToldOutcome::Place::Action, *denied};
        co_return refusal;
    };
    const QPointer<FinancialIntentProvider> intents = h_.intents;
    const QPointer<WalletProvider> wallet = h_.wallet;
    const QString candidateId = ballot.candidateId;
    // This lambda is a coroutine that reads its captures after a wait, so the step that stores it
    // must stay alive until it ends. The PIN comes by value and is moved on to the request.
    step.send = [holder, intents, wallet, amount, candidateId, voteId, still](QString pin) -> QCoro::Task<WriteOutcome> {
        if (!holder)
            co_return WriteOutcome::notConfirmed();
        QCoro::Task<WriteOutcome> casting = holder->castPaidVote(amount, candidateId, std::move(pin), voteId);
        const WriteOutcome outcome = co_await std::move(casting);
        // The intent's result is told by the page: it leaves the
        // follow-up once told.
        if (outcome.isApplied() || outcome.isHeld()) {
            QCoro::Task<bool> settling = settleMoneyResult(intents, wallet, outcome.answer(), still);
            co_await std::move(settling);
        }
        // Gives the ballot its own words when the service sent none or just the general text. A
        // more specific text from the service is kept.
        if (outcome.isApplied() && (outcome.text().isEmpty() || outcome.text() == WriteOutcome::appliedText())) {
            const WriteOutcome told = WriteOutcome::applied(outcome.answer(), QStringLiteral("Vote enregistré."));
            co_return told;
        }
        co_return outcome;
    };
    // Gone through: the sheet closes, the next ballot starts afresh.
    step.clear = [self] {
        // Acts only if the amount sheet is still the open one, so another sheet opened meanwhile
        // is left alone. Unlike dismissSheet, it does not touch outcome_, which still has a result
        // to show.
        if (self && self->openSheet_ == u"amount") {
            self->openSheet_.clear();
            self->ballot_.reset();
            Q_EMIT self->sheetFinished(QVariant());
        }
    };
    step.current = still;
    step.askReview = h_.askReview;
    step.askPin = moneyStepPinOf(h_.askPin);
    return step;
}

QCoro::Task<void> VoteDetailScreenState::runPaidBallot(QString amount)
{
    // The busy test keeps a second tap on the confirmation from starting a second payment while
    // the first one runs.
    if (!ballot_ || !votes_ || outcome_->busy())
        co_return;
    // The session changed after the sheet opened, so the ballot belongs to another user or wallet:
    // the sheet is closed and nothing is paid.
    if (!stillSame(ballot_->walletGeneration, ballot_->userId)) {
        dismissSheet();
        co_return;
    }
    try {
        // Built anew for each confirmation, so the balance, the title and the account are those of
        // this moment and not of the time the sheet opened.
        MoneyStep step = paidBallotStep(amount);
        QCoro::Task<MoneyStepOutcome::Result> running = outcome_->run(this, std::move(step));
        co_await std::move(running);
    } catch (...) {
        // The step tells its own outcome; nothing is left to say here.
    }
}

QVariantMap VoteDetailScreenState::candidatureFields(const QString &voteId, const QVariantMap &texts)
{
    // Ordered as the service reads them; a QVariantMap sorts, which the
    // service does not mind.
    QVariantMap out{{QStringLiteral("vote_id"), voteId}};
    const QString tiktok = trimmedText(texts, "tiktok_handle");
    // The handle is sent twice when filled, here and inside social_links below. With " @a " as the
    // only text, the result has "@a" in both places.
    if (!tiktok.isEmpty())
        out.insert(QStringLiteral("tiktok_handle"), tiktok);
    QVariantMap social;
    for (const char *key : {"tiktok_handle", "instagram", "facebook", "youtube"}) {
        const QString t = trimmedText(texts, key);
        if (!t.isEmpty())
            social.insert(QString::fromLatin1(key), t);
    }
    if (!social.isEmpty())
        out.insert(QStringLiteral("social_links"), social);
    const QString city = trimmedText(texts, "city");
    const QString bio = trimmedText(texts, "bio");
    // The city and the biography are sent even when empty, on their own and again inside
    // extra_info, while the handle and the links are left out when blank.
    out.insert(QStringLiteral("city"), city);
    out.insert(QStringLiteral("bio"), bio);
    out.insert(QStringLiteral("extra_info"), QVariantMap{{QStringLiteral("city"), city}, {QStringLiteral("bio"), bio}});
    return out;
}

void VoteDetailScreenState::submitCandidature()
{
    QCoro::Task<void> flow = runCandidature();
    Q_UNUSED(flow);
}

void VoteDetailScreenState::pickPhoto()
{
    QCoro::Task<void> running = pickFlow();
    Q_UNUSED(running);
}

QCoro::Task<void> VoteDetailScreenState::pickFlow()
{
    const QPointer<VoteDetailScreenState> self(this);
    QString path;
    bool failed = false;
    try {
        if (h_.pickPhoto) {
            QCoro::Task<QString> picking = h_.pickPhoto();
            path = co_await std::move(picking);
        } else {
            QPointer<FileSelector> files = WalletApp::current() ? WalletApp::current()->fileSelector() : nullptr;
            // Without a file selector the exception leads to the same message as a picker that
            // fails.
            if (!files)
                throw std::runtime_error("no file selector");
            FileSelectorRequest asked;
            asked.title = QStringLiteral("Photo du candidat");
            asked.nameFilters = QStringList{QStringLiteral("Images (*.jpg *.jpeg *.png *.webp)")};
            QCoro::Task<QString> choosing = files->openFile(asked);
            path = co_await std::move(choosing);
        }
    } catch (...) {
        // The failure is only noted here. The sheet is changed further down, after the test that
        // this screen and its sheet are still there.
        failed = true;
    }
    // The person may have closed the candidate sheet while the file chooser was open. The choice
    // is then dropped, so it cannot slip into a later candidature.
    if (!self || openSheet_ != u"candidate")
        co_return;
    if (failed) {
        candidateSheet_.insert(QStringLiteral("photoError"), QStringLiteral("Impossible de charger cette photo."));
        Q_EMIT sheetChanged();
        co_return;
    }
    // An empty path means that no file was chosen, which is no error: a photo picked before stays.
    if (path.isEmpty())
        co_return;
    readPhoto(path);
}

void VoteDetailScreenState::readPhoto(const QString &path)
{
    // Judged by its size before it is read, then by its first bytes.
    const QFileInfo info(path);
    // Turns away a large file without reading it. A path that does not exist passes here and fails
    // when it is opened.
    if (info.exists() && info.size() > candidatePhotoCap) {
        candidateSheet_.insert(QStringLiteral("photoError"), QStringLiteral("La photo doit peser moins de 5 MB."));
        Q_EMIT sheetChanged();
        return;
    }
    QFile file(path);
    QByteArray bytes;
    // Reads one byte more than the cap. If the file grew after its size was checked, the result is
    // cap plus one bytes, which the test below catches without the whole file being loaded.
    if (file.open(QIODevice::ReadOnly))
        bytes = file.read(candidatePhotoCap + 1);
    // The type is taken from the content, so a text file renamed to .jpg is refused although the
    // name filter let it through.
    if (!file.isOpen() || bytes.isEmpty() || candidatePhotoType(bytes).isEmpty()) {
        candidateSheet_.insert(QStringLiteral("photoError"), QStringLiteral("Impossible de charger cette photo."));
        Q_EMIT sheetChanged();
        return;
    }
    if (bytes.size() > candidatePhotoCap) {
        candidateSheet_.insert(QStringLiteral("photoError"), QStringLiteral("La photo doit peser moins de 5 MB."));
        Q_EMIT sheetChanged();
        return;
    }
    // Reached only after the tests have passed, so a bad second choice leaves the first photo in
    // place.
    photoBytes_ = bytes;
    photoName_ = info.fileName().isEmpty() ? QStringLiteral("candidate_photo.jpg") : info.fileName();
    candidateSheet_.insert(QStringLiteral("photoName"), photoName_);
    candidateSheet_.insert(QStringLiteral("hasPicked"), true);
    candidateSheet_.insert(QStringLiteral("photoError"), QString());
    Q_EMIT sheetChanged();
}

// Drops the photo just picked. The one already on file with the service, photoOnFile, is left as
// it is.
void VoteDetailScreenState::removePhoto()
{
    photoBytes_.clear();
    photoName_.clear();
    candidateSheet_.insert(QStringLiteral("photoName"), QString());
    candidateSheet_.insert(QStringLiteral("hasPicked"), false);
    Q_EMIT sheetChanged();
}

void VoteDetailScreenState::sendCandidature(const QVariantMap &texts)
{
    if (openSheet_ != u"candidate")
        return;
    // Uses the vote id stored when the sheet opened, not voteId_, so the candidature goes to the
    // vote it was written for.
    QVariantMap fields = candidatureFields(candidateSheet_.value(QStringLiteral("voteId")).toString(), texts);
    if (!photoBytes_.isEmpty()) {
        // The photo travels to runCandidature in the same map as the texts. The two keys starting
        // with an underscore are internal and are taken out there before the fields are sent.
        fields.insert(QStringLiteral("_photo_bytes"), photoBytes_);
        fields.insert(QStringLiteral("_photo_filename"), photoName_);
    }
    // Cleared before the signal, so a second tap finds no open sheet and does not send the
    // candidature again.
    openSheet_.clear();
    Q_EMIT sheetFinished(fields);
}

QCoro::Task<void> VoteDetailScreenState::runCandidature()
{
    const std::optional<QVariantMap> found = vote();
    if (!found || !votes_)
        co_return;
    const QPointer<VoteDetailScreenState> self(this);
    const QPointer<VoteProvider> holder = votes_;
    // Without an own candidate this is an empty map and the sheet starts blank. A new candidature
    // and the correction of an earlier one thus take the same path.
    const QVariantMap mine = found->value(QStringLiteral("my_candidate")).toMap();
    const QVariantMap social = mine.value(QStringLiteral("social_links")).toMap();
    // A photo picked for an earlier sheet that was then dismissed must not be sent with this one.
    photoBytes_.clear();
    photoName_.clear();
    const QString name = h_.auth ? h_.auth->displayNameText() : QString();
    const std::optional<QString> onFile = publicFileUrl(mine.value(QStringLiteral("photo_url")), h_.baseUrl);
    candidateSheet_ = QVariantMap{
        {QStringLiteral("voteId"), found->value(QStringLiteral("vote_id")).toString()},
        {QStringLiteral("accountLine"), QStringLiteral("La candidature sera liee au compte Zorvane connecte: ")
                                            + (name.isEmpty() ? QStringLiteral("Compte Zorvane") : name) + u'.'},
        {QStringLiteral("tiktok_handle"), mine.value(QStringLiteral("tiktok_handle")).toString()},
        {QStringLiteral("instagram"), social.value(QStringLiteral("instagram")).toString()},
        {QStringLiteral("facebook"), social.value(QStringLiteral("facebook")).toString()},
        {QStringLiteral("youtube"), social.value(QStringLiteral("youtube")).toString()},
        {QStringLiteral("city"), mine.value(QStringLiteral("city")).toString()},
        {QStringLiteral("bio"), mine.value(QStringLiteral("bio")).toString()},
        {QStringLiteral("photoOnFile"), onFile && isFetchableImage(*onFile, h_.baseUrl) ? *onFile : QString()},
        {QStringLiteral("photoName"), QString()},
        {QStringLiteral("hasPicked"), false},
        {QStringLiteral("photoError"), QString()}};
    Q_EMIT sheetChanged();
    QCoro::Task<QVariant> asking = waitSheet(QStringLiteral("candidate"));
    const QVariant result = co_await std::move(asking);
    // Anything but a map means that the sheet was dismissed. An answer from sendCandidature always
    // is one, as it holds at least the vote id.
    if (!self || !holder || result.typeId() != QMetaType::QVariantMap)
        co_return;
    QVariantMap fields = result.toMap();
    // take() removes the entry as it reads it, so the fields passed on are without the photo. An
    // empty photo goes on as no photo at all.
    const QByteArray bytes = fields.take(QStringLiteral("_photo_bytes")).toByteArray();
    const QString fileName = fields.take(QStringLiteral("_photo_filename")).toString();
    // The bytes now belong to the local copy; the member is emptied so the screen does not hold
    // the photo after sending.
    photoBytes_.clear();
    QCoro::Task<bool> sending = holder->submitCandidate(fields, bytes.isEmpty() ? std::nullopt : std::optional(bytes),
                                                        fileName.isEmpty() ? std::nullopt : std::optional(fileName));
    const bool ok = co_await std::move(sending);
    if (!self || !ok || !holder)
        co_return;
    // A candidature the service recorded for its review is told as held.
    const QString held = holder->lastHeldText();
    if (!held.isEmpty())
        self->setFeedback(held, Tone::Pending);
    else
        self->setFeedback(QStringLiteral("Candidature envoyée. Elle sera visible après validation."), Tone::Success);
}
