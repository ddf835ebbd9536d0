/*
 * Reads votes from the service, checks what comes back before keeping it, and sends ballots,
 * candidatures and root changes, all published through one `changed` signal. A typical operation
 * raises a flag, awaits `VoteWire`, tests that its generation still holds, then turns the JSON
 * into QVariant maps and stores them in members. Candidatures and most root changes go through
 * `savingWrite`, which reloads the data after an accepted write; the two casts keep their own
 * outcome fields beside the shared saving flag. `importRootFinalists` needs the review that
 * `previewRootFinalists` returned in the same generation.
 */
#include "vote_provider.h"

#include "client/core/http_client.h"
#include "client/core/identifiers.h"
#include "client/core/wallet_exception.h"
#include "client/intents/financial_intent.h"
#include "client/intents/financial_intent_kind.h"
#include "client/intents/financial_intent_pending_exception.h"
#include "client/json/ordered_json.h"
#include "client/outcomes/operation_outcomes.h"
#include "client/wallet/financial_intent_operations.h"
#include "client/wallet/write_door.h"
#include "foundation/shell/background_page_sync.h"
#include "client/core/failure_description.h"
#include "vote_rules.h"
#include "foundation/wallet/financial_intent_feedback.h"
#include "foundation/wallet/financial_intent_provider.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QRegularExpression>

#include <stdexcept>

// The wire calls of the holder: reads as they came (a failure is the
// client's one error mapping), and writes through the write door, read once
// there into their outcome.
class VoteWire
{
public:
    // Keeps a reference to the client, not a copy, so the client must outlive this object and the
    // tasks it starts.
    explicit VoteWire(HttpClient &http)
        : http_(http)
    {
    }

    QCoro::Task<OrderedJson> get(QString path, OrderedJson query) const
    {
        QCoro::Task<HttpResponse> reading = WalletReader::get(http_, std::move(path), std::move(query));
        const HttpResponse response = co_await std::move(reading);
        OrderedJson data = response.data;
        co_return data;
    }
    // A POST the service only reads (a preview).
    QCoro::Task<HttpResponse> read(QString path, OrderedJson body) const
    {
        std::optional<OrderedJson> sent = std::move(body);
        QCoro::Task<HttpResponse> reading = WalletReader::post(http_, std::move(path), std::move(sent));
        co_return co_await std::move(reading);
    }
    QCoro::Task<WriteOutcome> write(QString path, OrderedJson body) const
    {
        std::optional<OrderedJson> sent = std::move(body);
        QCoro::Task<WriteOutcome> writing = WriteDoor::post(http_, std::move(path), std::move(sent));
        co_return co_await std::move(writing);
    }
    QCoro::Task<WriteOutcome> upload(QString path, MultipartForm form) const
    {
        // What is asked is the form itself: its parts by name and digest.
        QCryptographicHash digest(QCryptographicHash::Sha256);
        // Runs before the form is moved into the request below, as the parts would be gone
        // afterwards. A part without a file name adds nothing for it.
        for (const MultipartPart &part : form.parts) {
            digest.addData(part.name.toUtf8());
            digest.addData(part.fileName.value_or(QString()).toUtf8());
            digest.addData(part.data);
        }
        WriteRequest request;
        request.path = std::move(path);
        // The intent is the method, the path and the hex digest on a second line, so the same form
        // sent to the same path gives the same intent, while one changed byte in a photo gives
        // another.
        request.intent = QStringLiteral("POST ") + request.path + u'\n' + QString::fromLatin1(digest.result().toHex());
        request.options.multipart = std::move(form);
        QCoro::Task<WriteOutcome> writing = WriteDoor::send(http_, std::move(request));
        co_return co_await std::move(writing);
    }

private:
    HttpClient &http_;
};

namespace {

const QString castPath = QStringLiteral("/v1/votes/cast");

// A failure of this holder's own checks: never matched by the service
// error rule, so the user reads the operation's fallback.
class VoteAnswerError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// An answer that is not a JSON object becomes an empty map instead of an error. Its fields then
// read as invalid variants, which the callers' own type checks handle.
QVariantMap objectMap(const OrderedJson &data)
{
    return data.isObject() ? data.toQJson().toObject().toVariantMap() : QVariantMap();
}

// Maps only; none is an empty list; a value that is neither none nor a list
// is a failure.
QVariantList mapList(const QVariant &value)
{
    // Example: a list holding a map, a text and a map gives two entries; a missing field or a JSON
    // null gives an empty list; a lone text throws.
    QVariantList out;
    if (!value.isValid() || value.isNull())
        return out;
    if (value.typeId() != QMetaType::QVariantList)
        throw VoteAnswerError("vote list expected");
    for (const QVariant &item : value.toList()) {
        if (item.typeId() == QMetaType::QVariantMap)
            out.append(item);
    }
    return out;
}

std::optional<QVariantMap> asMap(const QVariant &value)
{
    if (value.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    return value.toMap();
}

// Accepts a real boolean only: the text "true" or the number 1 counts as false, although QVariant
// would convert both.
bool answerTrue(const QVariant &value)
{
    return value.typeId() == QMetaType::Bool && value.toBool();
}

// The answer of a read that names the revision the client holds: its map
// and revision. An "unchanged" answer must carry that very revision, else
// it is refused as `mismatch`.
struct RevisedAnswer {
    QVariantMap map;
    std::optional<QString> revision;
    bool unchanged = false;
};

// With "r7" known, an unchanged answer carrying "r7" passes and one carrying "r8" throws. When
// nothing is known, any unchanged answer throws, since there is no held data it could refer to.
RevisedAnswer revisedAnswer(const OrderedJson &data, const std::optional<QString> &known, const char *mismatch)
{
    RevisedAnswer answer;
    answer.map = objectMap(data);
    answer.revision = voteRevision(answer.map.value(QStringLiteral("revision")));
    answer.unchanged = answerTrue(answer.map.value(QStringLiteral("unchanged")));
    if (answer.unchanged && (!known || answer.revision != known))
        throw VoteAnswerError(mismatch);
    return answer;
}

QString rootBase(bool adminApi)
{
    return adminApi ? QStringLiteral("/v1/admin") : QStringLiteral("/v1/root");
}

OrderedJson jsonOf(const QVariantMap &map)
{
    return OrderedJson::fromQJson(QJsonObject::fromVariantMap(map));
}

// The text a form part carries for one field: maps and lists become compact JSON, other values
// their QVariant text, so the number 12 is sent as "12" and true as "true".
QByteArray textForm(const QVariant &value)
{
    if (value.typeId() == QMetaType::QVariantMap)
        return QJsonDocument(QJsonObject::fromVariantMap(value.toMap())).toJson(QJsonDocument::Compact);
    if (value.typeId() == QMetaType::QVariantList)
        return QJsonDocument(QJsonArray::fromVariantList(value.toList())).toJson(QJsonDocument::Compact);
    return value.toString().toUtf8();
}

} // namespace

// `intents` may be null: `castPaidVote` then refuses, while reads, free ballots and root
// operations do not use it.
VoteProvider::VoteProvider(FinancialIntentProvider *intents, HttpClient &client, QObject *parent)
    : QObject(parent)
    , intents_(intents)
    , http_(client)
    , wire_(std::make_unique<VoteWire>(client))
{
}

// Defined here because `VoteWire` is only declared in the header, and the unique_ptr needs the
// complete type to delete it.
VoteProvider::~VoteProvider() = default;

// Qt ends the connection when `context` is destroyed, and `dispose` cuts those that remain, so a
// listener needs no call of its own to unsubscribe.
QMetaObject::Connection VoteProvider::listen(QObject *context, std::function<void()> listener)
{
    return connect(this, &VoteProvider::changed, context, std::move(listener));
}

void VoteProvider::notify()
{
    if (!disposed_)
        Q_EMIT changed();
}

void VoteProvider::setLoading()
{
    isLoading_ = true;
    error_.reset();
    notify();
}

void VoteProvider::setSaving()
{
    isSaving_ = true;
    error_.reset();
    notify();
}

// `saved` is taken before the move, because a moved-from optional still counts as holding a value.
// Passing no error also clears whatever error text was there.
bool VoteProvider::finishSaving(std::optional<QString> error)
{
    const bool saved = !error;
    error_ = std::move(error);
    isSaving_ = false;
    notify();
    return saved;
}

// Does not notify; the callers publish the cleared fields with their next state change.
void VoteProvider::clearCastFeedback()
{
    castError_.reset();
    castIntentKey_.reset();
    castOutcome_.reset();
    castFeedbackPublished_ = false;
}

void VoteProvider::reset()
{
    if (disposed_)
        return;
    // Moving the generation makes running operations return at their next check, without lowering
    // the flags they raised. That is why both flags are lowered here; otherwise a dropped save
    // would leave the page saving.
    ++generation_;
    isLoading_ = false;
    isSaving_ = false;
    error_.reset();
    clearCastFeedback();
    votes_.clear();
    rootVotes_.clear();
    selectedVote_.reset();
    votesRevision_.reset();
    selectedRevision_.reset();
    // With the remembered target cleared too, the next `loadVote` treats its vote as a new one,
    // even if it is the vote shown before the reset.
    selectedVoteId_.reset();
    selectedPublicApi_.reset();
    notify();
}

void VoteProvider::dispose()
{
    if (disposed_)
        return;
    // Set before anything else so that `current` is false for every generation from here on.
    // Unlike `reset`, this is final: nothing sets the flag back.
    disposed_ = true;
    ++generation_;
    disconnect(this, &VoteProvider::changed, nullptr, nullptr);
}

void VoteProvider::clearError()
{
    error_.reset();
    notify();
}

// Example: a failure text of "{code: 4, error: vote closed, id: 9}" yields "vote closed", as the
// capture stops at the first comma or closing brace. A capture that is blank once trimmed falls
// back.
QString VoteProvider::errorMessage(std::exception_ptr failure, const QString &fallback)
{
    static const QRegularExpression serviceError(QStringLiteral("error: ([^,}]+)"));
    try {
        std::rethrow_exception(failure);
    } catch (const WalletException &e) {
        return e.message();
    } catch (const VoteAnswerError &) {
        // Must stand before the std::exception handler, which would also catch this type and
        // search its internal English text for a service error.
        return fallback;
    } catch (const std::exception &e) {
        const QRegularExpressionMatch match = serviceError.match(QString::fromUtf8(e.what()));
        if (match.hasMatch() && !match.captured(1).trimmed().isEmpty())
            return match.captured(1).trimmed();
        return fallback;
    } catch (...) {
        return fallback;
    }
}

QCoro::Task<void> VoteProvider::loadVotes(bool silent)
{
    const QVariantList rememberedVotes = votes_;
    const std::optional<QString> rememberedError = error_;
    const qint64 g = generation_;
    // Taken at the start, so an older load still waiting is outdated as soon as this one begins,
    // whichever answer arrives first.
    const qint64 serial = ++listLoadSerial_;
    if (disposed_)
        co_return;
    if (!silent)
        setLoading();
    // A load that is not silent names no revision and so asks for the full list; an unchanged
    // answer to it is refused by `revisedAnswer`.
    const std::optional<QString> known = silent ? votesRevision_ : std::nullopt;
    OrderedJson query = OrderedJson::object();
    if (known)
        query.set(QStringLiteral("known_revision"), OrderedJson(*known));
    std::exception_ptr failure;
    OrderedJson data;
    try {
        data = co_await wire_->get(QStringLiteral("/v1/public/votes"), std::move(query));
    } catch (...) {
        failure = std::current_exception();
    }
    // A load overtaken by a newer one leaves the loading flag as it is; the newer load lowers it
    // when it ends.
    if (!current(g) || serial != listLoadSerial_)
        co_return;
    if (!failure) {
        try {
            const RevisedAnswer answer = revisedAnswer(data, known, "unexpected list revision");
            if (!answer.unchanged) {
                const QVariant list = answer.map.value(QStringLiteral("votes"));
                // Stricter than `mapList`, which would read a missing list as empty: here an
                // incomplete answer must not wipe the list already shown.
                if (list.typeId() != QMetaType::QVariantList)
                    throw VoteAnswerError("vote list incomplete");
                votes_ = mapList(list);
                votesRevision_ = answer.revision;
                if (!silent)
                    error_.reset();
            }
        } catch (...) {
            failure = std::current_exception();
        }
    }
    // A silent refresh that fails over a filled list keeps both the list and the error text as
    // they were. With an empty list the failure is shown, since the page has nothing else to
    // offer.
    if (failure && !(silent && !votes_.isEmpty()))
        error_ = errorMessage(failure, QStringLiteral("Chargement des votes impossible"));
    // A silent load can overtake a visible one and then has to end its loading state. `wasLoading`
    // catches that case, so the lowered flag is published even when the data is the same.
    const bool wasLoading = isLoading_;
    isLoading_ = false;
    if (silent && !wasLoading && sameSyncData(votes_, rememberedVotes) && error_ == rememberedError)
        co_return;
    notify();
}

QCoro::Task<std::optional<QVariantMap>> VoteProvider::loadVote(QString voteId, bool publicApi, bool silent)
{
    const std::optional<QVariantMap> remembered = selectedVote_;
    const std::optional<QString> rememberedError = error_;
    const qint64 g = generation_;
    const qint64 serial = ++voteLoadSerial_;
    if (disposed_)
        co_return std::nullopt;
    // On a change of vote or endpoint, the old detail is dropped and published before the request
    // goes out, so the page does not show the previous vote while waiting. The same id read
    // through the other endpoint counts as a change.
    if (selectedVoteId_ != voteId || selectedPublicApi_ != publicApi) {
        selectedVote_.reset();
        error_.reset();
        selectedRevision_.reset();
        selectedVoteId_ = voteId;
        selectedPublicApi_ = publicApi;
        notify();
    }
    // The target may be set while no detail is held, for instance after a failed first read. The
    // revision is sent only with a detail in hand, because an unchanged answer brings no vote to
    // show.
    const bool holdsThis = selectedVote_ && selectedVote_->value(QStringLiteral("vote_id")).toString() == voteId;
    const std::optional<QString> known = silent && holdsThis ? selectedRevision_ : std::nullopt;
    std::exception_ptr failure;
    OrderedJson data;
    try {
        OrderedJson query = OrderedJson::object();
        if (known)
            query.set(QStringLiteral("known_revision"), OrderedJson(*known));
        const QString base = publicApi ? QStringLiteral("/v1/public/votes/") : QStringLiteral("/v1/votes/");
        QString path = base + encodedPathSegment(voteId);
        data = co_await wire_->get(std::move(path), std::move(query));
    } catch (...) {
        failure = std::current_exception();
    }
    // An outdated load returns none, just as a failed one does, so a caller cannot tell the two
    // apart from the result.
    if (!current(g) || serial != voteLoadSerial_)
        co_return std::nullopt;
    std::optional<QVariantMap> vote;
    if (!failure) {
        try {
            const RevisedAnswer answer = revisedAnswer(data, known, "unexpected vote revision");
            // Returns the held detail without notifying and leaves any error text in place. Only a
            // silent read gets here, as only that one names a revision.
            if (answer.unchanged) {
                std::optional<QVariantMap> held = selectedVote_;
                co_return held;
            }
            vote = asMap(answer.map.value(QStringLiteral("vote")));
            // The type is tested as well as the text, because toString would let the number 5 pass
            // for the id "5". An answer about another vote is refused before it can replace the
            // held one.
            if (!vote || vote->value(QStringLiteral("vote_id")).typeId() != QMetaType::QString
                || vote->value(QStringLiteral("vote_id")).toString() != voteId)
                throw VoteAnswerError("unexpected vote");
            selectedVote_ = vote;
            selectedRevision_ = answer.revision;
            if (!silent)
                error_.reset();
        } catch (...) {
            failure = std::current_exception();
            vote.reset();
        }
    }
    if (failure) {
        // A 403 or 404 means the vote may no longer be shown, so the held detail goes even on a
        // silent read. Other failures, such as a 500, leave it in place.
        const std::optional<int> status = failureHttpStatus(failure);
        const bool gone = status && (*status == 403 || *status == 404);
        if (gone) {
            selectedVote_.reset();
            selectedRevision_.reset();
        }
        // Example: a silent read failing with 500 while a detail is held changes nothing on the
        // page; the same failure with no detail held, or in a visible read, sets the error text.
        if (!silent || !selectedVote_ || gone) {
            error_ = errorMessage(failure, QStringLiteral("Chargement du vote impossible"));
            notify();
        } else if (gone) {
            notify();
        }
        co_return std::nullopt;
    }
    // A visible read always notifies. A silent one does so only if the detail or the error text
    // differs from what was there at the start, which spares the page a needless redraw.
    if (!silent || !sameSyncData(selectedVote_.value_or(QVariantMap()), remembered.value_or(QVariantMap()))
        || remembered.has_value() != selectedVote_.has_value() || error_ != rememberedError)
        notify();
    co_return vote;
}

std::optional<QVariantMap> VoteProvider::selectedVoteFor(const QString &voteId, bool publicApi) const
{
    if (!selectedVote_ || selectedVote_->value(QStringLiteral("vote_id")).toString() != voteId)
        return std::nullopt;
    // The rule works one way: a detail read through the signed-in endpoint is not given to a
    // public page, but one read through the public endpoint does answer a request with `publicApi`
    // false.
    if (publicApi && selectedPublicApi_ == false)
        return std::nullopt;
    return selectedVote_;
}

OrderedJson VoteProvider::ballotBody(const std::optional<QString> &amount, const QString &candidateId,
                                    const QString &voteId) const
{
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("vote_id"), OrderedJson(voteId));
    body.set(QStringLiteral("candidate_id"), OrderedJson(candidateId));
    if (amount) {
        QString exact;
        try {
            // Any failure to read the amount is rethrown as `VoteAnswerError`, so the internal
            // reason does not reach the user.
            exact = exactFinancialAmount(*amount);
        } catch (...) {
            throw VoteAnswerError("amount refused");
        }
        body.set(QStringLiteral("amount"), OrderedJson(exact));
    }
    // Free and paid ballots both pass here, so both carry the bound business account when there is
    // one; without it the field is left out.
    if (const std::optional<QString> &account = http_.boundBusinessAccount())
        body.set(QStringLiteral("source_account_id"), OrderedJson(*account));
    return body;
}

QCoro::Task<WriteOutcome> VoteProvider::castPaidVote(QString amount, QString candidateId, QString pin, QString voteId)
{
    const qint64 g = generation_;
    if (disposed_)
        co_return WriteOutcome::notConfirmed();
    clearCastFeedback();
    // Returns with the cast fields cleared and no `changed` signal: the reason travels only in the
    // returned outcome.
    if (!intents_)
        co_return WriteOutcome::refused(QStringLiteral("Connectez-vous avant cette opération."));
    OrderedJson body;
    try {
        // Built before the saving flag is raised, so a refused amount ends here with nothing sent
        // and no flag to lower.
        body = ballotBody(amount, candidateId, voteId);
    } catch (...) {
        castError_ = QStringLiteral("Vote impossible");
        castOutcome_ = OperationOutcomeStatus::Rejected;
        notify();
        co_return WriteOutcome::refused(*castError_);
    }
    setSaving();
    // The session check is handed to another object and may be called after this provider is gone.
    // The weak pointer then reads as null and the check answers false instead of touching freed
    // memory.
    const QPointer<VoteProvider> self(this);
    const FinancialIntentProvider::SessionCheck check = [self, g]() -> std::optional<bool> {
        return self && self->current(g);
    };
    const OrderedJson presentation = OrderedJson::object();
    QCoro::Task<OrderedJson> running =
        intents_->execute(std::move(body), FinancialIntentKind::votePayment, std::move(pin), std::nullopt, presentation, check);
    QCoro::Task<WriteOutcome> reading = WriteOutcome::of(std::move(running));
    const WriteOutcome outcome = co_await std::move(reading);
    // `self` must be tested first, since `current` reads members of this object. The outcome is
    // still returned when the session has changed, but none of it is stored.
    if (!self || !current(g))
        co_return outcome;
    if (outcome.isApplied()) {
        const OrderedJson *confirmed = outcome.answer().find(u"_client_intent_confirmed_notice");
        const OrderedJson *key = outcome.answer().find(u"_client_intent_key");
        // The key is kept only when the answer holds both a true confirmed flag and a text key;
        // otherwise `castIntentKey_` stays empty although the ballot applied.
        if (confirmed && confirmed->isBool() && confirmed->toBool() && key && key->isString())
            castIntentKey_ = key->toString();
        // The saving flag stays up during this reload, so the page does not leave its saving state
        // with the old detail on show. A failed reload sets `error_` but does not change the
        // outcome returned.
        co_await loadVote(voteId, false, false);
        if (!self || !current(g))
            co_return outcome;
    } else {
        castError_ = outcome.text().isEmpty() ? QStringLiteral("Vote impossible") : outcome.text();
        // Only the three unapplied cases get a status: refused, held, and uncertain for the rest.
        // After an applied ballot `castOutcome_` stays empty.
        castOutcome_ = outcome.isRefused() ? OperationOutcomeStatus::Rejected
            : outcome.isHeld()             ? OperationOutcomeStatus::Pending
                                           : OperationOutcomeStatus::Uncertain;
        castFeedbackPublished_ = !outcome.isHeld();
    }
    isSaving_ = false;
    notify();
    co_return outcome;
}

QCoro::Task<bool> VoteProvider::castVote(std::optional<QString> amount, QString candidateId, std::optional<QString> pin,
                                         QString voteId)
{
    if (amount) {
        // A paid ballot takes the one road of a financial intent.
        QCoro::Task<WriteOutcome> paying =
            castPaidVote(*amount, std::move(candidateId), pin.value_or(QString()), std::move(voteId));
        // `castPaidVote` already has its own pin argument, so overwriting this one does not alter
        // what is sent.
        if (pin)
            pin->fill(u'0');
        const WriteOutcome outcome = co_await std::move(paying);
        co_return outcome.isApplied();
    }
    const qint64 g = generation_;
    if (disposed_)
        co_return false;
    clearCastFeedback();
    setSaving();
    // Copied before the overwrite below, which keeps the length but turns "1234" into "0000".
    const QString pinText = pin.value_or(QString());
    if (pin)
        pin->fill(u'0');
    std::exception_ptr failure;
    bool dropped = false;
    try {
        const OrderedJson body = ballotBody(std::nullopt, candidateId, voteId);
        // The pin goes into this copy only. `body` stays without it, because it is also handed to
        // `describeOperationOutcome` once the answer is in.
        OrderedJson sent = body;
        if (!pinText.isEmpty())
            sent.set(QStringLiteral("transaction_pin"), OrderedJson(pinText));
        QCoro::Task<WriteOutcome> casting = wire_->write(castPath, std::move(sent));
        const WriteOutcome outcome = co_await std::move(casting);
        if (!current(g)) {
            dropped = true;
        } else {
            castFeedbackPublished_ = true;
            // An applied ballot also carries the receipt the client
            // asks of a cast before it reads as confirmed.
            std::optional<OperationOutcomes::Reading> reading;
            // Only an applied answer is read for its receipt; for the others `reading` stays empty
            // and the outcome's own kind decides.
            if (outcome.isApplied())
                reading = OperationOutcomes::describeOperationOutcome(castPath, body, outcome.answer(), 200);
            // An applied ballot can still end as a failure here. Example: applied, but read as
            // uncertain with an empty message: `castOutcome_` becomes Uncertain and the user sees
            // "Résultat du vote à vérifier."
            if (!outcome.isApplied() || !reading || reading->status != OperationOutcomeStatus::Confirmed) {
                castOutcome_ = outcome.isRefused() ? OperationOutcomeStatus::Rejected
                    : outcome.isHeld()             ? OperationOutcomeStatus::Pending
                    : reading                      ? reading->status
                                                   : OperationOutcomeStatus::Uncertain;
                const bool toCheck = castOutcome_ == OperationOutcomeStatus::Uncertain;
                const QString readText = reading && !reading->message.isEmpty() ? reading->message : QString();
                // Thrown to the handler just below, so this ending and a failed call share one
                // path. `errorMessage` then returns this text unchanged, as it is a
                // `WalletException`.
                throw WalletException(toCheck ? (readText.isEmpty() ? QStringLiteral("Résultat du vote à vérifier.")
                                                                    : readText)
                                              : outcome.text());
            }
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (dropped || !current(g))
        co_return false;
    if (failure) {
        castError_ = errorMessage(failure, QStringLiteral("Vote impossible"));
        // Rethrown to learn its type. When the call itself threw, the feedback flag has not been
        // set yet; it is set for a transport failure, except a cancelled one, and stays false for
        // other exceptions.
        try {
            std::rethrow_exception(failure);
        } catch (const TransportFailure &e) {
            if (e.kind() != TransportFailure::Kind::Cancelled)
                castFeedbackPublished_ = true;
        } catch (...) {
        }
        isSaving_ = false;
        notify();
        co_return false;
    }
    co_await loadVote(voteId, false, false);
    if (!current(g))
        co_return false;
    isSaving_ = false;
    notify();
    co_return true;
}

QCoro::Task<bool> VoteProvider::submitCandidate(QVariantMap fields, std::optional<QByteArray> photoBytes,
                                                std::optional<QString> photoFilename)
{
    std::optional<MultipartForm> form;
    // Without a photo, or with an empty one, no form is built and the fields are posted as JSON.
    if (photoBytes && !photoBytes->isEmpty()) {
        MultipartForm built;
        // QVariantMap iterates in key order, so the same fields give the same order of parts and
        // thus the same digest in `VoteWire::upload`.
        for (auto it = fields.constBegin(); it != fields.constEnd(); ++it) {
            MultipartPart part;
            part.name = it.key();
            part.data = textForm(it.value());
            built.parts.append(part);
        }
        MultipartPart photo;
        photo.name = QStringLiteral("photo");
        photo.data = *photoBytes;
        const QString name = photoFilename.value_or(QString()).trimmed();
        photo.fileName = name.isEmpty() ? QStringLiteral("candidate_photo.jpg") : name;
        // The type is worked out from the bytes, not from the file name, which may be the default
        // set above.
        photo.contentType = candidatePhotoType(*photoBytes).toUtf8();
        built.parts.append(photo);
        form = std::move(built);
    }
    // Read before `fields` is moved into the write below; the reload needs it afterwards.
    const QString voteId = fields.value(QStringLiteral("vote_id")).toString();
    const std::function<QCoro::Task<void>()> reload = [this, voteId] { return reloadVote(voteId); };
    co_return co_await savingWrite(QStringLiteral("/v1/votes/candidates/submit"), std::move(fields), std::move(form),
                                   QStringLiteral("Candidature impossible"), reload);
}

QCoro::Task<void> VoteProvider::reloadVote(QString voteId)
{
    if (!voteId.isEmpty())
        co_await loadVote(voteId, false, false);
}

QCoro::Task<void> VoteProvider::loadRootVotes(bool adminApi)
{
    const qint64 g = generation_;
    if (disposed_)
        co_return;
    setLoading();
    std::exception_ptr failure;
    OrderedJson data;
    try {
        data = co_await wire_->get(rootBase(adminApi) + QStringLiteral("/votes"), OrderedJson::object());
    } catch (...) {
        failure = std::current_exception();
    }
    if (!current(g))
        co_return;
    if (!failure) {
        try {
            // `mapList` throws before the assignment, so a malformed answer leaves the earlier
            // list in place. A missing list is accepted here and gives an empty one, unlike in
            // `loadVotes`.
            rootVotes_ = mapList(objectMap(data).value(QStringLiteral("votes")));
            error_.reset();
        } catch (...) {
            failure = std::current_exception();
        }
    }
    if (failure)
        error_ = errorMessage(failure, QStringLiteral("Chargement root des votes impossible"));
    isLoading_ = false;
    notify();
}

QCoro::Task<bool> VoteProvider::rootWrite(bool adminApi, QString path, QVariantMap body,
                                          std::optional<MultipartForm> form, QString fallback)
{
    // Reloads through the same base the write used, so an admin write is followed by the admin
    // list.
    const std::function<QCoro::Task<void>()> reload = [this, adminApi] { return loadRootVotes(adminApi); };
    co_return co_await savingWrite(rootBase(adminApi) + path, std::move(body), std::move(form), std::move(fallback),
                                   reload);
}

QCoro::Task<bool> VoteProvider::savingWrite(QString path, QVariantMap body, std::optional<MultipartForm> form,
                                            QString fallback, std::function<QCoro::Task<void>()> reload)
{
    const qint64 g = generation_;
    if (disposed_)
        co_return false;
    setSaving();
    std::optional<WriteOutcome> outcome;
    if (form) {
        QCoro::Task<WriteOutcome> uploading = wire_->upload(path, std::move(*form));
        outcome = co_await std::move(uploading);
    } else {
        QCoro::Task<WriteOutcome> writing = wire_->write(path, jsonOf(body));
        outcome = co_await std::move(writing);
    }
    if (!current(g))
        co_return false;
    // Cleared once the answer is known to belong to this session, so the text describes the latest
    // finished save and not an earlier one.
    lastHeldText_.clear();
    // Recorded, to be carried out later: done as far as the page goes,
    // never an error to retry.
    const bool held = outcome->kind() == WriteOutcome::Kind::Held;
    // A held write skips the error branch, goes on to the reload and returns true, like an applied
    // one; only `lastHeldText_` tells them apart.
    if (held)
        lastHeldText_ = outcome->text().isEmpty() ? WriteOutcome::heldText() : outcome->text();
    else if (!outcome->isApplied())
        co_return finishSaving(outcome->text().isEmpty() ? fallback : outcome->text());
    // Runs with the saving flag still up and only after an accepted write; a refused or uncertain
    // one has already returned.
    co_await reload();
    if (!current(g))
        co_return false;
    // The result speaks for the write alone: ending without an error also clears any text the
    // reload left in `error_`.
    co_return finishSaving(std::nullopt);
}

QCoro::Task<bool> VoteProvider::createRootVote(QVariantMap payload, bool adminApi, QMap<int, VotePrizeImage> prizeImages)
{
    std::optional<MultipartForm> form;
    // With images, the whole payload travels as one JSON part and `savingWrite` ignores the body
    // it is also given. Without them, the payload is posted as the body.
    if (!prizeImages.isEmpty()) {
        MultipartForm built;
        MultipartPart json;
        json.name = QStringLiteral("payload");
        json.data = QJsonDocument(QJsonObject::fromVariantMap(payload)).toJson(QJsonDocument::Compact);
        json.contentType = "application/json";
        built.parts.append(json);
        for (auto it = prizeImages.constBegin(); it != prizeImages.constEnd(); ++it) {
            MultipartPart image;
            // The map key ties an image to its prize: key 2 gives the part "prize_image_2". Keys
            // are walked in ascending order.
            image.name = QStringLiteral("prize_image_%1").arg(it.key());
            image.data = it->bytes;
            image.fileName = it->name;
            image.contentType = it->type.toUtf8();
            built.parts.append(image);
        }
        form = std::move(built);
    }
    co_return co_await rootWrite(adminApi, QStringLiteral("/votes/create"), std::move(payload), std::move(form),
                                 QStringLiteral("Creation du vote impossible"));
}

QCoro::Task<bool> VoteProvider::setCandidateStatus(bool adminApi, QString candidateId, QString status)
{
    QVariantMap body;
    body.insert(QStringLiteral("candidate_id"), candidateId);
    body.insert(QStringLiteral("status"), status);
    co_return co_await rootWrite(adminApi, QStringLiteral("/votes/candidate-status"), std::move(body), std::nullopt,
                                 QStringLiteral("Validation du candidat impossible"));
}

QCoro::Task<bool> VoteProvider::setRootVoteStatus(bool adminApi, QString status, QString voteId)
{
    QVariantMap body;
    body.insert(QStringLiteral("vote_id"), voteId);
    body.insert(QStringLiteral("status"), status);
    co_return co_await rootWrite(adminApi, QStringLiteral("/votes/status"), std::move(body), std::nullopt,
                                 QStringLiteral("Changement de statut impossible"));
}

QCoro::Task<bool> VoteProvider::resetRootVote(bool adminApi, bool resetCandidates, QString status, QString voteId)
{
    QVariantMap body;
    body.insert(QStringLiteral("vote_id"), voteId);
    body.insert(QStringLiteral("reset_candidates"), resetCandidates);
    body.insert(QStringLiteral("status"), status);
    co_return co_await rootWrite(adminApi, QStringLiteral("/votes/reset"), std::move(body), std::nullopt,
                                 QStringLiteral("Reinitialisation du vote impossible"));
}

QCoro::Task<std::optional<VoteFinalistReview>> VoteProvider::previewRootFinalists(QStringList provincialVoteIds,
                                                                                   QString voteId)
{
    const qint64 g = generation_;
    const QStringList ids = provincialVoteIds;
    // A preview changes nothing at the service but uses the saving flag, so it will not start
    // during a save, and an import will not start during a preview.
    if (isSaving_ || disposed_)
        co_return std::nullopt;
    setSaving();
    std::exception_ptr failure;
    OrderedJson data;
    try {
        OrderedJson body = OrderedJson::object();
        body.set(QStringLiteral("vote_id"), OrderedJson(voteId));
        body.set(QStringLiteral("provincial_vote_ids"), OrderedJson::fromQJson(QJsonArray::fromStringList(ids)));
        const HttpResponse response = co_await wire_->read(QStringLiteral("/v1/root/votes/finalists/preview"), body);
        data = response.data;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!current(g))
        co_return std::nullopt;
    if (failure) {
        finishSaving(errorMessage(failure, QStringLiteral("Vérification des finalistes impossible.")));
        co_return std::nullopt;
    }
    const QVariantMap answer = objectMap(data);
    const QVariant list = answer.value(QStringLiteral("finalists"));
    const QVariantList finalists = list.typeId() == QMetaType::QVariantList ? list.toList() : QVariantList();
    // The answer must carry a well-formed review digest and one finalist per requested vote, two
    // at least. Three requested votes with two finalists are refused.
    bool accepted = answerTrue(answer.value(QStringLiteral("success")))
        && isVoteSha256(answer.value(QStringLiteral("review_sha256"))) && finalists.size() >= 2
        && finalists.size() == ids.size();
    QSet<QString> sources;
    QList<QVariantMap> kept;
    for (const QVariant &item : finalists) {
        if (!accepted)
            break;
        const std::optional<QVariantMap> finalist = asMap(item);
        const auto isTextAt = [&finalist](const char *key) {
            return finalist->value(QString::fromLatin1(key)).typeId() == QMetaType::QString;
        };
        // The test for a missing map must come first, since `isTextAt` dereferences it. One bad
        // entry refuses the whole preview, not just that row.
        if (!finalist || !isTextAt("source_vote_id") || !ids.contains(finalist->value(QStringLiteral("source_vote_id")).toString())
            || !isTextAt("display_name") || !isTextAt("province") || !isTextAt("total_points")
            || !isWholeNumber(finalist->value(QStringLiteral("ballot_count")))) {
            accepted = false;
            break;
        }
        sources.insert(finalist->value(QStringLiteral("source_vote_id")).toString());
        kept.append(*finalist);
    }
    // Catches repeats that the size test misses: for votes A and B, two finalists both from A pass
    // every check in the loop but leave one source where two are needed.
    if (accepted && sources.size() != ids.size())
        accepted = false;
    isSaving_ = false;
    if (!accepted) {
        error_ = QStringLiteral("L’aperçu des finalistes est incomplet. Actualisez les scrutins et réessayez.");
        notify();
        co_return std::nullopt;
    }
    // The review keeps the generation and the exact ids it was made from, so the import can repeat
    // them with the digest and refuse a review from before a reset.
    VoteFinalistReview review(g, voteId, ids, answer.value(QStringLiteral("review_sha256")).toString(), kept);
    notify();
    co_return review;
}

QCoro::Task<bool> VoteProvider::importRootFinalists(VoteFinalistReview review)
{
    const qint64 g = generation_;
    // A review from an older generation returns false with no error text and no notification, as
    // do the other two cases.
    if (isSaving_ || disposed_ || review.generation() != generation_)
        co_return false;
    setSaving();
    std::exception_ptr failure;
    OrderedJson data;
    try {
        OrderedJson body = OrderedJson::object();
        body.set(QStringLiteral("vote_id"), OrderedJson(review.voteId()));
        body.set(QStringLiteral("provincial_vote_ids"),
                    OrderedJson::fromQJson(QJsonArray::fromStringList(review.provincialVoteIds())));
        body.set(QStringLiteral("review_sha256"), OrderedJson(review.reviewSha256()));
        body.set(QStringLiteral("confirm"), OrderedJson(true));
        QCoro::Task<WriteOutcome> importing = wire_->write(QStringLiteral("/v1/root/votes/finalists/import"), body);
        const WriteOutcome outcome = co_await std::move(importing);
        if (current(g) && outcome.isRefused())
            co_return finishSaving(outcome.text());
        // Held and uncertain outcomes share this text. A held import is not counted as done here,
        // unlike a held write in `savingWrite`.
        if (current(g) && !outcome.isApplied())
            co_return finishSaving(QStringLiteral("Import à vérifier. Actualisez la finale avant de réessayer."));
        data = outcome.answer();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!current(g))
        co_return false;
    if (failure)
        co_return finishSaving(errorMessage(failure, QStringLiteral("Import des finalistes impossible.")));
    const QVariantMap answer = objectMap(data);
    const std::optional<QVariantMap> vote = asMap(answer.value(QStringLiteral("vote")));
    // An applied answer must also name the reviewed vote; if not, the user is asked to refresh,
    // because the import may have taken place.
    if (!vote || vote->value(QStringLiteral("vote_id")).toString() != review.voteId()) {
        co_return finishSaving(QStringLiteral("Import à vérifier. Actualisez la finale avant de réessayer."));
    }
    // The returned vote is laid over its row: its keys replace those of the same name and the
    // others stay. A row with a title and status "draft", given status "open", keeps its title.
    // The merged row shows during the reload and remains if that fails.
    QVariantList updated;
    for (const QVariant &item : std::as_const(rootVotes_)) {
        QVariantMap entry = item.toMap();
        if (entry.value(QStringLiteral("vote_id")).toString() == review.voteId())
            entry.insert(*vote);
        updated.append(entry);
    }
    rootVotes_ = updated;
    co_await loadRootVotes(false);
    if (!current(g))
        co_return false;
    // Lowers the flag without `finishSaving`, so an error text from the reload stays visible
    // although the import returns true.
    isSaving_ = false;
    notify();
    co_return true;
}
