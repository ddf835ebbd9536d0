/*
 * Holds two presentation documents, the public one and root's, and moves them through reads and
 * saves against the service. Reads and saves share one shape: test the flags, raise a generation
 * counter, set a flag, notify, await the request, then compare the counter before touching state.
 * Public reads count on generation_ and root reads on rootGeneration_; a save raises both, so it
 * overtakes reads already waiting, while its flag keeps new ones out. The three save methods
 * differ in the body they build and the test their answer must pass; save() does the rest.
 */
#include "foundation/appearance/app_presentation_provider.h"

#include "foundation/appearance/app_presentation_sync_host.h"
#include "foundation/auth/one_shot_timer.h"
#include "client/core/http_client.h"
#include "client/core/wallet_exception.h"
#include "client/wallet/write_door.h"
#include "platform/preferences_store.h"

#include <QDebug>

#include <exception>

namespace {

const QString savedText = QStringLiteral("La présentation des trois espaces est enregistrée.");
const QString unconfirmedText =
    QStringLiteral("L’enregistrement n’a pas pu être confirmé. Actualisez les réglages avant de réessayer.");
const QString fontsText = QStringLiteral("Choisissez une police embarquée pour chaque espace.");
const QString rootReadFailedText = QStringLiteral("Les réglages Root n’ont pas pu être actualisés.");
const QString mismatchText = QStringLiteral("La présentation demandée ne correspond pas à la réponse du serveur.");

// Only an explicit refusal fails here: a missing "success", or one that is not a boolean, passes,
// and so does an "error" that is null.
bool answerAccepted(const OrderedJson &object)
{
    if (!object.isObject())
        return false;
    const OrderedJson *success = object.find(u"success");
    if (success && success->isBool() && !success->toBool())
        return false;
    const OrderedJson *error = object.find(u"error");
    return !error || error->isNull();
}

// An empty check counts as not current, and so does one that throws, so a caller's faulty check
// ends an operation quietly instead of escaping from a coroutine.
bool isCurrentNow(const AppPresentationProvider::CurrentCheck &check)
{
    try {
        return check && check();
    } catch (...) {
        return false;
    }
}

} // namespace

// Takes both shapes of answer: {"style": {...}} directly, or {"data": {"style": {...}}} when the
// outer style is missing or not an object. The outer object is tested first, so a refusal there
// wins over a readable inner document.
AppPresentation presentationFromAnswer(const OrderedJson &answer)
{
    if (!answerAccepted(answer))
        throw AppearanceFormatError(QString());
    const OrderedJson *style = answer.find(u"style");
    if (!style || !style->isObject()) {
        const OrderedJson *data = answer.find(u"data");
        if (!data || !answerAccepted(*data))
            throw AppearanceFormatError(QString());
        style = data->find(u"style");
    }
    if (!style || !style->isObject())
        throw AppearanceFormatError(QString());
    return AppPresentation::fromJson(*style);
}

namespace {

// The document at `path`; none when the request or its answer failed.
QCoro::Task<std::optional<AppPresentation>> readDocument(HttpClient &client, QString path)
{
    // The try covers the wait as well as the parsing, so a failed request and a malformed document
    // both come back as an empty optional and the callers need no handler of their own.
    try {
        const OrderedJson query;
        RequestOptions options;
        const HttpResponse response = co_await client.get(path, query, options);
        std::optional<AppPresentation> read = presentationFromAnswer(response.data);
        co_return read;
    } catch (...) {
        // Any failure reads as no document.
    }
    co_return std::nullopt;
}

} // namespace

// --- PresentationSaveResult -------------------------------------------------

PresentationSaveResult::PresentationSaveResult(bool ok, std::optional<QString> message)
    : ok_(ok)
    , message_(std::move(message))
{
}

PresentationSaveResult PresentationSaveResult::saved()
{
    return PresentationSaveResult(true, savedText);
}

// Not ok, yet without text: callers tell it from a failure to report by the absent message.
PresentationSaveResult PresentationSaveResult::silent()
{
    return PresentationSaveResult(false, std::nullopt);
}

PresentationSaveResult PresentationSaveResult::failed(QString message)
{
    return PresentationSaveResult(false, std::move(message));
}

PresentationSaveResult PresentationSaveResult::unconfirmed()
{
    return PresentationSaveResult(false, unconfirmedText);
}

PresentationSaveResult PresentationSaveResult::fontsNotEmbedded()
{
    return PresentationSaveResult(false, fontsText);
}

// --- AppPresentationProvider ----------------------------------------------

QString AppPresentationProvider::cacheKey()
{
    return QStringLiteral("zorvane_app_presentation_v1");
}

QString AppPresentationProvider::publicPath()
{
    return QStringLiteral("/v1/presentation/style");
}

QString AppPresentationProvider::rootPath()
{
    return QStringLiteral("/v1/root/presentation/style");
}

AppPresentationProvider::AppPresentationProvider(HttpClient &client, PreferencesOpener preferences, QObject *parent)
    : QObject(parent)
    , client_(client)
    , preferences_(std::move(preferences))
{
}

AppPresentationProvider::~AppPresentationProvider()
{
    dispose();
}

// Runs once. Raising both counters makes reads still waiting for an answer leave at their
// generation test, and the flag keeps new work and further signals from starting.
void AppPresentationProvider::dispose()
{
    if (disposed_)
        return;
    disposed_ = true;
    ++generation_;
    ++rootGeneration_;
}

void AppPresentationProvider::notify()
{
    if (!disposed_)
        Q_EMIT changed();
}

// The connection is bound to the context object, so Qt drops the listener when that object is
// destroyed.
QMetaObject::Connection AppPresentationProvider::listen(QObject *context, std::function<void()> listener)
{
    return connect(this, &AppPresentationProvider::changed, context, std::move(listener));
}

QString AppPresentationProvider::fontFor(AppAudience audience) const
{
    return presentation_.fontFor(audience);
}

AppAppearance AppPresentationProvider::publishedAppearance() const
{
    return presentation_.appearance();
}

// The host begins work in its constructor, restoring the cache and starting a first refresh, so
// the holder must be ready for both when this is called. The owner becomes its QObject parent and
// deletes it.
QObject *AppPresentationProvider::startSync(AppLifecycle &lifecycle, QObject *owner)
{
    return new AppPresentationSyncHost(*this, lifecycle, makeQtOneShotTimer,
                                       [] { return QDateTime::currentDateTimeUtc(); }, owner);
}

// May give null; cache() and restore() both test for it and then go on without a store.
PreferencesStore *AppPresentationProvider::preferences()
{
    return preferences_.get();
}

// Writes a document only while it equals the one in force, so callers must assign presentation_
// before calling this; in the other order the write would be skipped.
void AppPresentationProvider::cache(const AppPresentation &presentation)
{
    // The store writes at once, so writes keep their call order; a failed
    // write only costs the cache.
    if (disposed_ || !(presentation_ == presentation))
        return;
    try {
        if (PreferencesStore *store = preferences()) {
            if (!store->setString(cacheKey(), QString::fromUtf8(presentation.toJson().serialize())))
                qDebug().noquote() << "[AppPresentation] the presentation could not be cached";
        }
    } catch (const std::exception &) {
        qDebug().noquote() << "[AppPresentation] the presentation could not be cached";
    }
}

// Compares no revisions, so it belongs before the first refresh: the cached document replaces
// whatever is held. The sync host keeps that order.
void AppPresentationProvider::restore()
{
    if (disposed_ || restoreStarted_)
        return;
    // Set before the read, so a missing or unreadable cache is not tried again later.
    restoreStarted_ = true;
    const quint64 generation = generation_;
    try {
        PreferencesStore *store = preferences();
        const std::optional<QString> text = store ? store->stringValue(cacheKey()) : std::nullopt;
        if (!text || disposed_ || generation != generation_)
            return;
        const std::optional<OrderedJson> document = OrderedJson::parse(text->toUtf8());
        if (!document)
            return;
        // If the parsing throws, the assignment is not reached and the document held so far stays
        // whole.
        presentation_ = AppPresentation::fromJson(*document);
        notify();
    } catch (const std::exception &) {
        // An unreadable cache leaves the default presentation.
    }
}

QCoro::Task<bool> AppPresentationProvider::refresh()
{
    // One read at a time, and none during a save, whose answer may itself replace the public
    // document. The caller gets false at once; nothing is queued.
    if (disposed_ || refreshing_ || saving_)
        co_return false;
    const quint64 generation = ++generation_;
    refreshing_ = true;
    notify();

    QPointer<AppPresentationProvider> self(this);
    QCoro::Task<std::optional<AppPresentation>> reading = readDocument(client_, publicPath());
    const std::optional<AppPresentation> read = co_await std::move(reading);
    // self is tested first because the members may be gone after the wait. Leaving here without
    // clearing refreshing_ is right: the counter is moved during a read only by a save, which has
    // cleared the flag already, or by disposal.
    if (!self || disposed_ || generation != generation_)
        co_return false;
    // An older document is dropped, an equal one is taken: with revision 7 held, an answer of 6
    // returns false and an answer of 7 is adopted. The equal case matters for scheduled palettes,
    // where save() relies on a refresh at the same revision to bring the appearance in force.
    if (!read || read->revision() < presentation_.revision()) {
        refreshing_ = false;
        notify();
        co_return false;
    }
    presentation_ = *read;
    cache(presentation_);
    refreshing_ = false;
    notify();
    co_return true;
}

// Runs on its own flag and counter, so it can overlap a public refresh without either one
// cancelling the other.
QCoro::Task<bool> AppPresentationProvider::refreshForRoot(CurrentCheck isCurrent)
{
    if (disposed_ || rootLoading_ || saving_ || !isCurrentNow(isCurrent))
        co_return false;
    const quint64 rootGeneration = ++rootGeneration_;
    rootLoading_ = true;
    rootError_.reset();
    notify();

    QPointer<AppPresentationProvider> self(this);
    QCoro::Task<std::optional<AppPresentation>> reading = readDocument(client_, rootPath());
    const std::optional<AppPresentation> read = co_await std::move(reading);
    // The counter moves during this wait through a save, clearRootStyle() or disposal. The first
    // two have already reset rootLoading_, so the overtaken read leaves it alone.
    if (!self || disposed_ || rootGeneration != rootGeneration_)
        co_return false;
    // The session is asked again after the wait: a document fetched for a root session that has
    // since ended must not be stored. No revision is compared here, since root's copy simply
    // mirrors the latest read.
    if (read && isCurrentNow(isCurrent)) {
        rootStyle_ = *read;
        rootLoading_ = false;
        notify();
        co_return true;
    }
    // The error is for the session that asked; when that one is over, only the loading flag is
    // cleared. A root document read earlier stays in place after a failure.
    if (!read && isCurrentNow(isCurrent))
        rootError_ = rootReadFailedText;
    rootLoading_ = false;
    notify();
    co_return false;
}

void AppPresentationProvider::clearRootStyle()
{
    // Raised first of all, so neither a root read nor a successful save still waiting for its
    // answer can fill rootStyle_ again after the clearing.
    ++rootGeneration_;
    rootStyle_.reset();
    rootLoading_ = false;
    rootError_.reset();
}

QCoro::Task<PresentationSaveResult> AppPresentationProvider::saveAppearance(AppAppearance appearance,
                                                                            int expectedRevision,
                                                                            CurrentCheck isCurrent)
{
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("appearance"), OrderedJson::fromQJson(appearance.toJson()));
    // The matcher holds its own copy of the appearance, because it is called after the wait, when
    // the service's answer is compared with what was sent.
    Matcher matches = [appearance](const AppPresentation &answer) { return answer.appearance() == appearance; };
    QCoro::Task<PresentationSaveResult> saving =
        save(std::move(body), SaveKind::Appearance, std::move(matches), std::move(isCurrent), expectedRevision);
    const PresentationSaveResult result = co_await std::move(saving);
    co_return result;
}

// The rules are sent and compared as a list, so their order counts in the match. An empty list is
// sent as an empty array.
QCoro::Task<PresentationSaveResult> AppPresentationProvider::saveSchedule(QList<AppearanceScheduleRule> rules,
                                                                          int expectedRevision,
                                                                          CurrentCheck isCurrent)
{
    OrderedJson list = OrderedJson::array();
    for (const AppearanceScheduleRule &rule : rules)
        list.append(rule.toOrderedJson());
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("appearance_schedule"), std::move(list));
    Matcher matches = [rules](const AppPresentation &answer) { return answer.appearanceSchedule() == rules; };
    QCoro::Task<PresentationSaveResult> saving =
        save(std::move(body), SaveKind::Schedule, std::move(matches), std::move(isCurrent), expectedRevision);
    const PresentationSaveResult result = co_await std::move(saving);
    co_return result;
}

QCoro::Task<PresentationSaveResult> AppPresentationProvider::saveFonts(QMap<QString, QString> fonts,
                                                                       int expectedRevision, CurrentCheck isCurrent)
{
    // The fonts must make a valid document before anything is sent.
    OrderedJson fontObject = OrderedJson::object();
    for (auto it = fonts.constBegin(); it != fonts.constEnd(); ++it)
        fontObject.set(it.key(), OrderedJson(it.value()));
    bool embedded = true;
    try {
        // The trial document is the public one with its fonts replaced, and serves only for
        // validation: its other fields are not sent. Parsing it applies the document's own rules
        // to the fonts, and a parse failure ends the save before a request is made.
        OrderedJson check = presentation_.toJson();
        check.set(QStringLiteral("fonts"), fontObject);
        AppPresentation::fromJson(check);
    } catch (const std::exception &) {
        embedded = false;
    }
    if (!embedded)
        co_return PresentationSaveResult::fontsNotEmbedded();
    OrderedJson body = OrderedJson::object();
    // Moved only now: the trial document above was given a copy, so the object is still whole
    // here.
    body.set(QStringLiteral("fonts"), std::move(fontObject));
    Matcher matches = [fonts](const AppPresentation &answer) { return answer.fonts() == fonts; };
    QCoro::Task<PresentationSaveResult> saving =
        save(std::move(body), SaveKind::Fonts, std::move(matches), std::move(isCurrent), expectedRevision);
    const PresentationSaveResult result = co_await std::move(saving);
    co_return result;
}

QCoro::Task<PresentationSaveResult> AppPresentationProvider::save(OrderedJson body, SaveKind kind, Matcher matches,
                                                                  CurrentCheck isCurrent, int expectedRevision)
{
    // A second save is refused silently instead of queued. A running refresh is no obstacle, since
    // the counters below overtake it.
    if (disposed_ || saving_ || !isCurrentNow(isCurrent))
        co_return PresentationSaveResult::silent();
    const quint64 generation = ++generation_;
    const quint64 rootGeneration = ++rootGeneration_;
    // A read in flight is dropped by the new generations.
    rootLoading_ = false;
    // Both read flags are cleared by hand because the overtaken reads return at their generation
    // test without touching them; otherwise the flags would stay set and block later reads.
    refreshing_ = false;
    saving_ = true;
    notify();

    OrderedJson sent = OrderedJson::object();
    // The revision travels beside the edited part, as in {"expected_revision": 7, "fonts": {...}},
    // so the service can tell which document the edit was based on.
    sent.set(QStringLiteral("expected_revision"), OrderedJson::integer(expectedRevision));
    for (const auto &[key, value] : body.members())
        sent.set(key, value);
    RequestOptions options;
    // The root screens report the save themselves.
    options.extras.suppressOperationOutcome = true;
    const std::optional<OrderedJson> payload = std::move(sent);

    QPointer<AppPresentationProvider> self(this);
    std::optional<AppPresentation> answer;
    std::optional<QString> walletMessage;
    bool failed = false;
    QCoro::Task<WriteOutcome> sending = WriteDoor::post(client_, rootPath(), payload, options);
    const WriteOutcome outcome = co_await std::move(sending);
    if (outcome.isApplied()) {
        try {
            answer = presentationFromAnswer(outcome.answer());
        } catch (...) {
            // An applied answer without a readable document confirms nothing.
            failed = true;
        }
    } else {
        failed = true;
        // The service's refusal (a stale revision, say) or its held answer
        // speaks for itself; a refusal of the client's own, which sent
        // nothing, and an outcome not confirmed end the same way.
        if (outcome.isHeld() || (outcome.isRefused() && outcome.settled()))
            walletMessage = outcome.text();
    }
    // Comes before any other use of members, which no longer exist if the holder was destroyed
    // during the wait. The outcome itself is held in locals of the coroutine.
    if (!self || disposed_)
        co_return PresentationSaveResult::silent();

    // Ends the saving state only while this save still owns the counter. refresh() and save() both
    // refuse to start while saving_ is set, so until it is cleared only disposal can move
    // generation_.
    const auto finishSaving = [this, generation] {
        if (!disposed_ && generation == generation_) {
            saving_ = false;
            notify();
        }
    };

    // A successful answer whose session has ended, or whose root state was cleared meanwhile, is
    // not adopted and reports nothing.
    if (!failed && (generation != generation_ || rootGeneration != rootGeneration_ || !isCurrentNow(isCurrent))) {
        finishSaving();
        co_return PresentationSaveResult::silent();
    }
    // Three tests must hold before the save counts. With an expected revision of 7, a persisted
    // answer of revision 8 with the sent content passes, while revision 6, or different content,
    // ends as unconfirmed. The answer is set whenever failed is false, so the dereference holds.
    if (!failed && !(answer->persisted() && answer->revision() >= expectedRevision && matches(*answer))) {
        qDebug().noquote() << "[AppPresentation]" << mismatchText;
        failed = true;
    }
    if (failed) {
        // Worked out before finishSaving(), because its signal runs listeners that may start a
        // refresh and so move generation_; the service's text would then be lost.
        const bool showWalletMessage = walletMessage && generation == generation_ && isCurrentNow(isCurrent);
        finishSaving();
        if (showWalletMessage)
            co_return PresentationSaveResult::failed(*walletMessage);
        // There was a text, but the session it was meant for is over. Failures without a text go
        // on to the unconfirmed result.
        if (walletMessage)
            co_return PresentationSaveResult::silent();
        co_return PresentationSaveResult::unconfirmed();
    }

    // Root's copy takes the answer even when the public document held is newer: with revision 9
    // held and 8 answered, only this assignment happens.
    rootStyle_ = *answer;
    if (answer->revision() >= presentation_.revision()) {
        // Without a schedule, the saved document is also the one in force, so it can be adopted
        // whole.
        if (answer->appearanceSchedule().isEmpty()) {
            presentation_ = *answer;
            cache(presentation_);
        } else if (kind == SaveKind::Fonts) {
            // With rules present, the answer's main appearance may not be the one in force now.
            // Fonts do not depend on the rules, so fonts, revision and date are taken, the current
            // appearance is kept, and the public copy carries no rules.
            presentation_ = presentation_.withRevision(answer->revision(), answer->updatedAt())
                                .withFonts(answer->fonts())
                                .withSchedule(QList<AppearanceScheduleRule>());
            cache(presentation_);
        }
        // Otherwise the refresh below brings the appearance in force.
    }
    // Asked once more before reporting, as the check is a caller's function and may answer
    // differently by now. What was adopted above stays; only the result turns silent.
    if (rootGeneration != rootGeneration_ || !isCurrentNow(isCurrent)) {
        finishSaving();
        co_return PresentationSaveResult::silent();
    }
    // Must be cleared before the refresh below, which refuses to run while a save is marked as
    // running.
    saving_ = false;
    notify();
    if (!answer->appearanceSchedule().isEmpty() || kind == SaveKind::Schedule) {
        // Started but not awaited: the task runs on by itself, and the save reports its result
        // without waiting for that read.
        QCoro::Task<bool> refreshing = refresh();
        Q_UNUSED(refreshing);
    }
    co_return PresentationSaveResult::saved();
}
