#include "write_outcome.h"

#include "client/core/http_types.h"
#include "client/core/wallet_exception.h"
#include "client/outcomes/operation_outcome_description.h"
#include "client/outcomes/operation_receipts.h"
#include "client/outcomes/operation_spec.h"

#include <QRegularExpression>
#include <QSet>

namespace {

// The first text of `key` in the answer's maps, fit to show.
std::optional<QString> serviceText(const OperationReceipts::Maps &maps, QStringView key)
{
    for (const OrderedJson *map : maps) {
        if (std::optional<QString> text = OperationReceipts::outcomeText(*map, key))
            return text;
    }
    return std::nullopt;
}

bool anyBool(const OperationReceipts::Maps &maps, QStringView key, bool value)
{
    for (const OrderedJson *map : maps) {
        const OrderedJson *member = map->find(key);
        if (member && member->isBool() && member->toBool() == value)
            return true;
    }
    return false;
}

bool anyWord(const OperationReceipts::Maps &maps, const QSet<QString> &words)
{
    static const QStringView keys[] = {u"status", u"approval_status", u"operation_status", u"settlement_status"};
    for (const OrderedJson *map : maps) {
        for (QStringView key : keys) {
            const OrderedJson *value = map->find(key);
            if (value && value->isString() && words.contains(value->toString().toLower()))
                return true;
        }
    }
    return false;
}

// The operation's own status word (never an approval's or a settlement's).
bool anyStatus(const OperationReceipts::Maps &maps, const QSet<QString> &words)
{
    for (const OrderedJson *map : maps) {
        for (QStringView key : {u"status", u"operation_status"}) {
            const OrderedJson *value = map->find(key);
            if (value && value->isString() && words.contains(value->toString().toLower()))
                return true;
        }
    }
    return false;
}

// One of `keys` holds a text (or a number) at the top of the answer or in
// one of its objects.
bool carriesProof(const OrderedJson &answer, const QStringList &keys)
{
    const auto holds = [&](const OrderedJson &map) {
        for (const QString &key : keys) {
            const OrderedJson *value = map.find(key);
            if (value
                && ((value->isString() && !value->toString().trimmed().isEmpty()) || value->isNumber()
                    || (value->isBool() && value->toBool())))
                return true;
        }
        return false;
    };
    if (holds(answer))
        return true;
    for (const OrderedJson::Member &member : answer.members()) {
        if (member.second.isObject() && holds(member.second))
            return true;
    }
    return false;
}

// The answer itself and the operation it carries.
OperationReceipts::Maps ownMaps(const OrderedJson &answer)
{
    OperationReceipts::Maps maps{&answer};
    for (QStringView key : {u"data", u"operation", u"result"}) {
        const OrderedJson *child = answer.find(key);
        if (child && child->isObject())
            maps.push_back(child);
    }
    return maps;
}

const QSet<QString> &rejectionWords()
{
    static const QSet<QString> words = {
        QStringLiteral("reject"), QStringLiteral("rejected"), QStringLiteral("refuse"), QStringLiteral("refused"),
        QStringLiteral("decline"), QStringLiteral("declined"), QStringLiteral("deny"), QStringLiteral("denied"),
        QStringLiteral("fail"), QStringLiteral("failed"),
    };
    return words;
}

// Whether the route itself asks to reject, refuse or decline what it
// names: its last segment is such a word ("…/participants/p-2/decline",
// "…/requests/r-1/reject", "…/confirm-failure"), whatever the body holds.
bool routeAsksRejection(const QString &path)
{
    QStringView rest(path);
    const qsizetype query = rest.indexOf(u'?');
    if (query >= 0)
        rest = rest.left(query);
    while (rest.endsWith(u'/'))
        rest.chop(1);
    const QString last = rest.mid(rest.lastIndexOf(u'/') + 1).toString().toLower();
    if (rejectionWords().contains(last))
        return true;
    for (const QString &part : last.split(QRegularExpression(QStringLiteral("[-_]")), Qt::SkipEmptyParts))
        if (rejectionWords().contains(part) || part == u"failure")
            return true;
    return false;
}

// Whether the body asks to reject, refuse or decline what it names.
bool asksRejection(const std::optional<OrderedJson> &body)
{
    if (!body || !body->isObject())
        return false;
    const QSet<QString> &words = rejectionWords();
    // An action word names it too ("confirm_failure": a failure confirmed).
    static const QSet<QString> parts = {QStringLiteral("failure")};
    for (const OrderedJson::Member &member : body->members()) {
        if (!member.second.isString())
            continue;
        const QString word = member.second.toString().toLower();
        if (words.contains(word))
            return true;
        if (word.contains(u'_') && !word.contains(u' ')) {
            for (const QString &part : word.split(u'_'))
                if (words.contains(part) || parts.contains(part))
                    return true;
        }
    }
    return false;
}

} // namespace

QString WriteOutcome::processingText()
{
    return QStringLiteral("Demande enregistrée. Son traitement est en cours.");
}

QString WriteOutcome::unreadableAnswerCode()
{
    return QStringLiteral("unreadable_answer");
}

QString WriteOutcome::appliedText()
{
    return QStringLiteral("Opération enregistrée.");
}

QString WriteOutcome::heldText()
{
    return QStringLiteral("Demande enregistrée. Une seconde validation est requise avant son application.");
}

QString WriteOutcome::refusedText()
{
    return QStringLiteral("La demande a été refusée. Vérifiez les informations affichées.");
}

WriteOutcome WriteOutcome::applied(OrderedJson answer, QString text)
{
    WriteOutcome outcome;
    outcome.kind_ = Kind::Applied;
    outcome.text_ = text.isEmpty() ? appliedText() : std::move(text);
    outcome.answer_ = std::move(answer);
    outcome.settledByService_ = true;
    return outcome;
}

WriteOutcome WriteOutcome::held(OrderedJson answer, QString text)
{
    WriteOutcome outcome;
    outcome.kind_ = Kind::Held;
    outcome.text_ = text.isEmpty() ? heldText() : std::move(text);
    outcome.answer_ = std::move(answer);
    outcome.settledByService_ = true;
    return outcome;
}

WriteOutcome WriteOutcome::refused(QString text, std::optional<int> statusCode, std::optional<QString> errorCode,
                                   bool statedByService)
{
    WriteOutcome outcome;
    outcome.kind_ = Kind::Refused;
    outcome.text_ = text.isEmpty() ? refusedText() : std::move(text);
    outcome.statusCode_ = statusCode;
    outcome.errorCode_ = std::move(errorCode);
    outcome.settledByService_ = statedByService;
    return outcome;
}

WriteOutcome WriteOutcome::notConfirmed(QString text)
{
    WriteOutcome outcome;
    outcome.kind_ = Kind::NotConfirmed;
    outcome.text_ = text.isEmpty() ? operationUncertainText() : std::move(text);
    return outcome;
}

WriteOutcome WriteOutcome::ofAnswer(const OrderedJson &answer, int statusCode, const QStringList &proof,
                                    const std::optional<OrderedJson> &body)
{
    return ofAnswerAsked(answer, statusCode, proof, body, false);
}

WriteOutcome WriteOutcome::ofAnswerAsked(const OrderedJson &answer, int statusCode, const QStringList &proof,
                                         const std::optional<OrderedJson> &body, bool rejectionAsked)
{
    if (statusCode == 204 && answer.isNull())
        return applied(OrderedJson::object(), QString());
    if (!answer.isObject())
        return notConfirmed();
    const OperationReceipts::Maps maps = OperationReceipts::outcomeMaps(answer);
    // `success` is a JSON boolean or absent: "false", 0 or null say nothing
    // the client can rely on.
    const OrderedJson *success = answer.find(u"success");
    if (success && !success->isBool())
        return notConfirmed();
    // A refusal: `success` false, or an error (its text or its code) stated
    // without `success` true.
    const auto statesCode = [&maps] {
        for (const OrderedJson *map : maps) {
            const OrderedJson *code = map->find(u"error_code");
            if (code && code->isString() && !code->toString().trimmed().isEmpty())
                return true;
        }
        return false;
    };
    const bool statedError = !anyBool(maps, u"success", true)
        && (serviceText(maps, u"error").has_value() || statesCode());
    if (anyBool(maps, u"success", false) || statedError) {
        const std::optional<QString> text = serviceText(maps, u"error");
        WriteOutcome outcome = refused(text ? *text : serviceText(maps, u"message").value_or(QString()), statusCode);
        for (const OrderedJson *map : maps) {
            const OrderedJson *code = map->find(u"error_code");
            if (code && code->isString()) {
                outcome.errorCode_ = code->toString();
                break;
            }
        }
        outcome.settledByService_ = true;
        outcome.refusalAnswer_ = answer;
        return outcome;
    }
    // The operation's own word, at the top of the answer or in its `data`
    // or `operation` (a ticket or order it names has a status of its own).
    const OperationReceipts::Maps own = ownMaps(answer);
    const OperationReceipts::Maps top{&answer};
    // A write the service says failed is refused with its text; a rejection
    // that the write itself asked for is what it asked.
    // "refused" and "rejected" also name the state a decision leaves its
    // object in: they refuse the write only when what was sent is known
    // and asked no such thing.
    static const QSet<QString> failedWords = {QStringLiteral("failed"), QStringLiteral("declined"),
                                              QStringLiteral("error")};
    static const QSet<QString> refusedWords = {QStringLiteral("refused"), QStringLiteral("rejected")};
    const bool failed = anyStatus(own, failedWords) || (body && anyStatus(top, refusedWords));
    if (failed && !rejectionAsked && !asksRejection(body)) {
        const std::optional<QString> text = serviceText(maps, u"error");
        WriteOutcome outcome = refused(text ? *text : serviceText(maps, u"message").value_or(QString()), statusCode);
        outcome.settledByService_ = true;
        outcome.refusalAnswer_ = answer;
        return outcome;
    }
    static const QSet<QString> heldWords = {
        QStringLiteral("pending_approval"), QStringLiteral("awaiting_approval"),
        QStringLiteral("pending_second_approval"), QStringLiteral("awaiting_second_approval"),
    };
    // An approval the write opened, still waiting for its second root.
    static const QSet<QString> waitingApproval = {QStringLiteral("pending"), QStringLiteral("awaiting")};
    bool approvalWaits = false;
    for (const OrderedJson *map : own) {
        const OrderedJson *value = map->find(u"approval_status");
        approvalWaits = approvalWaits || (value && value->isString() && waitingApproval.contains(value->toString().toLower()));
    }
    if (anyBool(maps, u"requires_second_approval", true) || anyWord(maps, heldWords) || approvalWaits)
        return held(answer, serviceText(maps, u"message").value_or(QString()));
    static const QSet<QString> openWords = {QStringLiteral("uncertain"), QStringLiteral("unknown"),
                                            QStringLiteral("outcome_unknown")};
    if (anyWord(maps, openWords))
        return notConfirmed();
    // Recorded, and carried out later (a 202, or the service's own word):
    // not applied yet, and no failure either.
    static const QSet<QString> processingWords = {QStringLiteral("processing"), QStringLiteral("pending"),
                                                  QStringLiteral("in_progress"), QStringLiteral("queued")};
    // Only the answer's own word: a record it carries (a pass waiting for
    // its partners, a ticket waiting for its desk) has a status of its own.
    if (statusCode == 202 || anyStatus(top, processingWords))
        return held(answer, serviceText(maps, u"message").value_or(processingText()));
    if (!proof.isEmpty())
        return carriesProof(answer, proof) ? applied(answer, serviceText(maps, u"message").value_or(QString()))
                                           : notConfirmed();
    // Without a proof of its own, a route proves its write by `success`
    // true: an object that says nothing ({}, a record without it) is no
    // confirmation.
    if (!success || !success->toBool())
        return notConfirmed();
    return applied(answer, serviceText(maps, u"message").value_or(QString()));
}

WriteOutcome WriteOutcome::toldAs(QString text) const
{
    WriteOutcome outcome = *this;
    if (!text.isEmpty())
        outcome.text_ = std::move(text);
    return outcome;
}

OrderedJson WriteOutcome::appliedOrThrow() const
{
    throwUnlessApplied();
    return answer_;
}

void WriteOutcome::throwUnlessApplied() const
{
    if (isApplied())
        return;
    WalletException error(text_, statusCode_, errorCode_, kycData_);
    error.setStatedByService(settled());
    if (isNotConfirmed())
        throw WriteNotConfirmedException(error);
    if (isRefused())
        throw WriteRefusedException(error, refusalAnswer_);
    throw error;
}

WriteRefusedException::WriteRefusedException(const WalletException &stated, OrderedJson answer)
    : WalletException(stated)
    , answer_(std::move(answer))
{
}

WriteRefusedException::~WriteRefusedException() = default;

WriteOutcome WriteOutcome::ofResponse(const QByteArray &method, const QString &path,
                                      const std::optional<OrderedJson> &body, const HttpResponse &response)
{
    // A route that declines or rejects (…/decline) is answered with that
    // state: what it asked, no refusal.
    WriteOutcome outcome = ofAnswerAsked(response.data, response.statusCode, OperationSpec::appliedProof(method, path, body),
                                         body, routeAsksRejection(path));
    if (outcome.isNotConfirmed()) {
        outcome.unreadable_ = !response.data.isObject();
        outcome.answeredStatus_ = response.statusCode;
    }
    return outcome;
}

WriteOutcome WriteOutcome::ofFailure(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const WriteNotConfirmedException &error) {
        WriteOutcome outcome = notConfirmed(error.message());
        outcome.unreadable_ = error.hasErrorCode(unreadableAnswerCode());
        // The status of an answer that came and settled nothing, if any.
        outcome.answeredStatus_ = error.statusCode();
        return outcome;
    } catch (const WriteRefusedException &error) {
        // The service's refusal, the answer that refused it kept.
        WriteOutcome outcome = refused(error.message(), error.statusCode(), error.errorCode(), error.statedByService());
        outcome.kycData_ = error.kycData();
        outcome.refusalAnswer_ = error.answer();
        return outcome;
    } catch (const WalletDataFormatError &) {
        // The facade could not read the answer that came (no JSON object):
        // told apart from an object that confirms nothing ({}).
        WriteOutcome outcome = notConfirmed();
        outcome.unreadable_ = true;
        return outcome;
    } catch (const WalletException &error) {
        // No status: no answer came after sending (a time-out, a dropped
        // connection); a 408 or a 5xx says nothing of what was done.
        // Whoever built the exception: no answer, a 408 or a 5xx says
        // nothing of what was done.
        const std::optional<int> status = error.statusCode();
        if (!status || *status == 408 || *status >= 500) {
            WriteOutcome outcome = notConfirmed();
            outcome.answeredStatus_ = status;
            return outcome;
        }
        WriteOutcome outcome = refused(error.message(), status, error.errorCode(), error.statedByService());
        outcome.kycData_ = error.kycData();
        return outcome;
    } catch (const TransportFailure &transport) {
        if (leavesUnsettled(transport)) {
            WriteOutcome outcome = notConfirmed();
            outcome.answeredStatus_ = transport.statusCode();
            return outcome;
        }
        if (const WalletException *cause = transport.walletCause())
            return refused(cause->message(), cause->statusCode(), cause->errorCode());
        const std::optional<HttpResponse> &response = transport.response();
        const OrderedJson *error = response && response->data.isObject() ? response->data.find(u"error") : nullptr;
        const OrderedJson *code = response && response->data.isObject() ? response->data.find(u"error_code") : nullptr;
        WriteOutcome outcome = refused(error && error->isString() ? error->toString() : QString(), transport.statusCode(),
                                       code && code->isString() ? std::optional<QString>(code->toString()) : std::nullopt,
                                       true);
        const OrderedJson *kyc = response && response->data.isObject() ? response->data.find(u"kyc_data") : nullptr;
        if (kyc && kyc->isObject())
            outcome.kycData_ = kyc->toQJson().toObject();
        return outcome;
    } catch (...) {
        // Whatever else ends a write after it was handed to the client (an
        // answer of an unexpected form) leaves it open.
        return notConfirmed();
    }
}

bool WriteOutcome::leavesUnsettled(const TransportFailure &failure)
{
    if (failure.walletCause())
        return false; // refused by the client itself, or its session renewal
    const std::optional<int> status = failure.statusCode();
    if (status)
        return *status >= 500 || *status == 408 || (*status >= 200 && *status < 300);
    // No answer: only a connection that surely never carried the request
    // settles it.
    const bool surelyUnsent = !failure.requestSent()
        && (failure.kind() == TransportFailure::Kind::ConnectionError
            || failure.kind() == TransportFailure::Kind::ConnectionTimeout);
    return !failure.response() && !surelyUnsent;
}

QCoro::Task<WriteOutcome> WriteOutcome::of(QCoro::Task<OrderedJson> write, std::optional<OrderedJson> body)
{
    std::optional<OrderedJson> answer;
    std::exception_ptr failure;
    try {
        answer = co_await std::move(write);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        co_return ofFailure(failure);
    // The send path has already asked the route's proof of the answer.
    const QStringList noProof;
    const WriteOutcome read = ofAnswer(*answer, 200, noProof, body);
    co_return read;
}

QCoro::Task<WriteOutcome> WriteOutcome::ofSent(QByteArray method, QString path, std::optional<OrderedJson> body,
                                               QCoro::Task<HttpResponse> write)
{
    std::optional<HttpResponse> response;
    std::exception_ptr failure;
    try {
        response = co_await std::move(write);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        co_return ofFailure(failure);
    co_return ofResponse(method, path, body, *response);
}
