// The root provider's reads: indicators, the guarded reads of every root
// page, the exports and the identity documents an approval shows.

#include "root_provider.h"
#include "root_provider_internal.h"

#include "client/core/http_client.h"
#include "client/outcomes/operation_feedback_key.h"
#include "client/outcomes/unsettled_items.h"
#include "client/core/wallet_exception.h"
#include "client/wallet/financial_intent_operations.h"
#include "client/wallet/wallet_service.h"
#include "client/wallet/write_door.h"
#include "foundation/shell/background_page_sync.h"
#include "foundation/shell/wallet_app.h"
#include "foundation/wallet/task_deadline.h"
#include "widgets/operation_feedback_host.h"

#include <QPointer>
#include <QJsonObject>
#include <QStringList>
#include <QUuid>

#include <stdexcept>

using namespace RootProviderParts;

// Indicators and strict reads.

QCoro::Task<OrderedJson> RootProvider::readModule(QString source)
{
    // The mark is taken before the request starts, so a reset during the wait is noticed when the
    // answer arrives.
    const SessionMark epoch = sessionMark();
    if (disposed_)
        throw std::logic_error(sessionEnded.toStdString());
    std::optional<QCoro::Task<OrderedJson>> request;
    // These calls go straight to the service and not through releasingRead, so reading an
    // indicator frees none of the items held by an unconfirmed write. Several sources ask with 1
    // where the page reads below ask with more, for example validations with 1 here and 60 in
    // validationCenter.
    WalletService &s = *service_;
    if (source == u"modules")
        request.emplace(s.rootModuleDashboard());
    else if (source == u"entities")
        request.emplace(s.rootEntities());
    else if (source == u"tontines")
        request.emplace(s.rootListTontines(1));
    else if (source == u"validations")
        request.emplace(s.rootValidationCenter(1));
    else if (source == u"alerts")
        request.emplace(s.rootAlerts(1));
    else if (source == u"quality")
        request.emplace(s.rootDataQuality());
    else if (source == u"support")
        request.emplace(s.rootSupportCenter());
    else if (source == u"rules")
        request.emplace(s.rootBusinessRules());
    else if (source == u"health")
        request.emplace(s.rootEntityHealth());
    else if (source == u"sensitive")
        request.emplace(s.rootSensitiveApprovals(QStringLiteral("pending"), 1));
    else if (source == u"documents")
        request.emplace(s.rootDocumentCenter());
    else if (source == u"receipts")
        request.emplace(s.rootReceiptProofJournal(1));
    else if (source == u"dashboard")
        request.emplace(s.rootDashboard());
    else
        throw std::invalid_argument("source: unknown indicator source");
    // A request failure is not caught here: it leaves the coroutine at this point, before the
    // session check, and reaches the caller as it was thrown.
    OrderedJson answer = co_await std::move(*request);
    // This check goes through the mark and not through members of the holder, because the holder
    // may have been destroyed during the wait.
    if (!isCurrent(epoch))
        throw std::logic_error(sessionEnded.toStdString());
    co_return answer;
}

// The request is taken by value, so its captures live in the coroutine frame for the whole wait.
// It is called after the disposed check, so a disposed holder sends nothing.
QCoro::Task<OrderedJson> RootProvider::strictRead(Request request)
{
    const SessionMark epoch = sessionMark();
    if (disposed_)
        throw std::logic_error(sessionEnded.toStdString());
    QCoro::Task<OrderedJson> pending = request();
    OrderedJson answer = co_await std::move(pending);
    if (!isCurrent(epoch))
        throw std::logic_error(sessionEnded.toStdString());
    co_return answer;
}

QCoro::Task<OrderedJson> RootProvider::readCriticalChanges(std::optional<QString> id, std::optional<QString> actorId)
{
    const SessionMark epoch = sessionMark();
    QString path = QStringLiteral("/v1/root/security/critical-changes");
    // Without an id the path reads the list; with id "42" it becomes
    // "/v1/root/security/critical-changes/42". The segment encoding keeps an id from adding path
    // levels of its own.
    if (id)
        path += QLatin1Char('/') + WalletServiceBase::segment(*id);
    RequestOptions options = WalletServiceBase::actorOptions(actorId);
    HttpResponse response;
    try {
        QCoro::Task<HttpResponse> request = client_.get(path, OrderedJson(), options);
        // The limit covers the whole wait for the response. A TransportFailure is turned into the
        // client's own error below; an exception of another type leaves this method unchanged.
        response = co_await awaitWithin(std::move(request), readLimit_);
    } catch (const TransportFailure &failure) {
        throw WalletServiceBase::handleError(failure);
    }
    if (!isCurrent(epoch))
        throw std::logic_error(sessionEnded.toStdString());
    // Success must be the JSON boolean true. A body that is not an object, a missing key, the text
    // "true" or the number 1 all end in criticalUnavailable.
    const OrderedJson *success = response.data.isObject() ? response.data.find(u"success") : nullptr;
    if (!success || !success->isBool() || !success->toBool())
        throw WalletException(criticalUnavailable);
    OrderedJson copy = response.data;
    co_return copy;
}

// Guarded reads.

QCoro::Task<RootProvider::Reading> RootProvider::read(Request request)
{
    const SessionMark epoch = sessionMark();
    Reading reading;
    try {
        QCoro::Task<OrderedJson> pending = request();
        reading.answer = co_await std::move(pending);
    } catch (const WalletException &e) {
        reading.failure = e.message();
    }
    // Staleness is worked out after success and after failure alike, so callers must test it
    // before they look at the answer or the failure. From the await onward nothing here touches a
    // member of the holder, which may be gone by then.
    reading.stale = !isCurrent(epoch);
    co_return reading;
}

// A disposed holder gets {} without a request being sent. That differs from a failure, where the
// caller's own function shapes the answer.
QCoro::Task<OrderedJson> RootProvider::answerOr(Request request, std::function<OrderedJson(const QString &)> failed)
{
    if (disposed_)
        co_return OrderedJson::object();
    QCoro::Task<Reading> pending = read(std::move(request));
    const Reading reading = co_await std::move(pending);
    // This test must stay ahead of the call to failed: the functions passed by guardedRead and
    // failureAnsweredRead capture the holder and may set its error, which must not happen for an
    // older session or a holder that is gone.
    if (reading.stale)
        co_return OrderedJson::object();
    if (reading.answer)
        co_return *reading.answer;
    co_return failed(reading.failure);
}

QCoro::Task<OrderedJson> RootProvider::guardedRead(Request request, OrderedJson fallback, bool clearErrorFirst)
{
    // This is a plain function, not a coroutine, so the old error is dropped as soon as it is
    // called and before the request goes out. Without clearErrorFirst, a successful read leaves an
    // earlier error in place.
    if (clearErrorFirst && !disposed_)
        error_.reset();
    // The fallback is copied into the closure and returned exactly as given. getSystemSettings and
    // listPartnerBanks rely on this: they recognise a failure by comparing the answer with their
    // fallback.
    return answerOr(std::move(request), [this, fallback](const QString &failure) {
        setError(failure);
        return fallback;
    });
}

// None covers a disposed holder, a stale answer and a failure, and a failure is the one of the
// three that also sets the error. answerOr would not do here, since its {} could be taken for a
// real, empty detail.
QCoro::Task<std::optional<OrderedJson>> RootProvider::detailRead(Request request, bool clearErrorFirst)
{
    if (disposed_)
        co_return std::nullopt;
    if (clearErrorFirst)
        error_.reset();
    QCoro::Task<Reading> pending = read(std::move(request));
    const Reading reading = co_await std::move(pending);
    if (reading.stale)
        co_return std::nullopt;
    if (!reading.answer)
        setError(reading.failure);
    const std::optional<OrderedJson> answer = reading.answer;
    co_return answer;
}

QCoro::Task<OrderedJson> RootProvider::failureAnsweredRead(Request request, bool keepsError)
{
    return answerOr(std::move(request), [this, keepsError](const QString &failure) {
        if (keepsError)
            setError(failure);
        // A failure text "X" becomes {"success": false, "error": "X"}. A stale or disposed read
        // still gives {}, without a success key, because answerOr returns before this function is
        // called.
        OrderedJson failed = shape({{QStringLiteral("success"), OrderedJson(false)}});
        return withText(std::move(failed), QStringLiteral("error"), failure);
    });
}

// Repeats the session handling of read for requests that give text instead of JSON. An empty text
// is a valid export and differs from none, so callers should test the optional and not the length
// of the text.
QCoro::Task<std::optional<QString>> RootProvider::textRead(TextRequest request)
{
    if (disposed_)
        co_return std::nullopt;
    const SessionMark epoch = sessionMark();
    try {
        QCoro::Task<QString> pending = request();
        QString text = co_await std::move(pending);
        if (!isCurrent(epoch))
            co_return std::nullopt;
        co_return text;
    } catch (const WalletException &e) {
        // A failure that belongs to an older session is dropped without a trace and the caller
        // gets none.
        if (isCurrent(epoch))
            setError(e.message());
    }
    co_return std::nullopt;
}

QCoro::Task<OrderedJson> RootProvider::validationCenter()
{
    // The release sits inside the guarded request, so it depends on an answer having come: after a
    // failed read the items stay held. The prefix covers the whole family, for example
    // "validation:user:7" as built by validationItem.
    return guardedRead([this] { return releasingRead(service_->rootValidationCenter(60), QStringLiteral("validation:")); },
                       shape({{QStringLiteral("groups"), emptyList()}, {QStringLiteral("total"), zero()}}));
}

QCoro::Task<OrderedJson> RootProvider::validationHistory(QString status)
{
    // The history is read without releasingRead, so opening it does not free validations that wait
    // for a fresh read of the center.
    return guardedRead([this, status] { return service_->rootValidationCenter(160, status); },
                       shape({{QStringLiteral("groups"), emptyList()}, {QStringLiteral("total"), zero()}}));
}

QCoro::Task<OrderedJson> RootProvider::workQueue()
{
    // The fallback nests total inside summary as well, so a page that reads summary.total finds 0
    // after a failure instead of a missing object.
    return guardedRead([this] { return service_->rootWorkQueue(); },
                       shape({{QStringLiteral("summary"), shape({{QStringLiteral("total"), zero()}})},
                              {QStringLiteral("groups"), emptyList()},
                              {QStringLiteral("tasks"), emptyList()}}));
}

QCoro::Task<OrderedJson> RootProvider::alerts()
{
    return guardedRead([this] { return service_->rootAlerts(120); },
                       shape({{QStringLiteral("alerts"), emptyList()}, {QStringLiteral("total"), zero()}}));
}

QCoro::Task<OrderedJson> RootProvider::dataQuality()
{
    return guardedRead([this] { return service_->rootDataQuality(); },
                       shape({{QStringLiteral("issues"), emptyList()}, {QStringLiteral("total_issues"), zero()}}));
}

QCoro::Task<OrderedJson> RootProvider::supportCenter()
{
    // Reading the support center frees the held items whose names start with "support:", as built
    // by supportItem.
    return guardedRead([this] { return releasingRead(service_->rootSupportCenter(), QStringLiteral("support:")); },
                       shape({{QStringLiteral("sections"), emptyList()}}));
}

QCoro::Task<OrderedJson> RootProvider::businessRules()
{
    return guardedRead([this] { return service_->rootBusinessRules(); }, shape({{QStringLiteral("rules"), emptyMap()}}));
}

QCoro::Task<OrderedJson> RootProvider::accountingConsolidation()
{
    return guardedRead([this] { return service_->rootAccountingConsolidation(); },
                       shape({{QStringLiteral("summary"), emptyMap()},
                              {QStringLiteral("accounts"), emptyList()},
                              {QStringLiteral("ledger_mismatches"), emptyList()},
                              {QStringLiteral("unbalanced_transactions"), emptyList()},
                              {QStringLiteral("zorvane_revenue"), emptyList()}}));
}

QCoro::Task<OrderedJson> RootProvider::cashClosures()
{
    // The summary of this answer is a list.
    return guardedRead([this] { return releasingRead(service_->rootCashClosures(), QStringLiteral("cash-closure:")); },
                       shape({{QStringLiteral("summary"), emptyList()}, {QStringLiteral("closures"), emptyList()}}));
}

QCoro::Task<OrderedJson> RootProvider::entityHealth()
{
    return guardedRead([this] { return service_->rootEntityHealth(); },
                       shape({{QStringLiteral("summary"), shape({{QStringLiteral("total"), zero()}})},
                              {QStringLiteral("scores"), emptyList()}}));
}

QCoro::Task<OrderedJson> RootProvider::documentCenter()
{
    // Reading the document center frees the reminders held under "document-reminder:", whichever
    // entity they were sent for.
    return guardedRead(
        [this] { return releasingRead(service_->rootDocumentCenter(), QStringLiteral("document-reminder:")); },
                       shape({{QStringLiteral("summary"), shape({{QStringLiteral("documents"), zero()}})},
                              {QStringLiteral("documents"), emptyList()},
                              {QStringLiteral("missing"), emptyList()},
                              {QStringLiteral("events"), emptyList()}}));
}

QCoro::Task<OrderedJson> RootProvider::decisionHistory()
{
    return guardedRead([this] { return service_->rootDecisionHistory(); },
                       shape({{QStringLiteral("decisions"), emptyList()}}));
}

QCoro::Task<OrderedJson> RootProvider::viewAsUser(QString userId)
{
    return guardedRead([this, userId] { return service_->rootViewAsUser(userId); },
                       shape({{QStringLiteral("user"), emptyMap()},
                              {QStringLiteral("accounts"), emptyList()},
                              {QStringLiteral("operations"), emptyList()}}));
}

QCoro::Task<OrderedJson> RootProvider::evaluateUserRisk(QString userId)
{
    // The true makes the failure appear twice: in the returned map and as the holder's error.
    // revenueReport passes false and leaves the error alone.
    return failureAnsweredRead([this, userId] { return service_->rootEvaluateUserRisk(userId); }, true);
}

QCoro::Task<OrderedJson> RootProvider::globalSearch(QString query, qint64 limit)
{
    return guardedRead([this, query, limit] { return service_->rootGlobalSearch(query, limit); },
                       shape({{QStringLiteral("results"), emptyList()}}));
}

QCoro::Task<OrderedJson> RootProvider::receiptProofJournal(std::optional<QString> search)
{
    // An absent search is sent as empty text, whereas the list reads further down use given to
    // turn empty filters into none.
    return guardedRead([this, search] { return service_->rootReceiptProofJournal(160, search.value_or(QString())); },
                       shape({{QStringLiteral("summary"), shape({{QStringLiteral("total"), zero()}})},
                              {QStringLiteral("receipts"), emptyList()}}));
}

QCoro::Task<OrderedJson> RootProvider::sensitiveApprovals(QString status)
{
    // The status comes before the limit here, while rootValidationCenter takes its limit first.
    return guardedRead([this, status] { return service_->rootSensitiveApprovals(status, 160); },
                       shape({{QStringLiteral("summary"), shape({{QStringLiteral("pending"), zero()}})},
                              {QStringLiteral("approvals"), emptyList()}}));
}

QCoro::Task<OrderedJson> RootProvider::simulateBusinessRule(OrderedJson body)
{
    return guardedRead([this, body] { return service_->rootSimulateBusinessRule(body); },
                       shape({{QStringLiteral("simulation"), OrderedJson()}}));
}

QCoro::Task<OrderedJson> RootProvider::getSystemSettings()
{
    const SessionMark epoch = sessionMark();
    OrderedJson fallback = shape({{QStringLiteral("success"), OrderedJson(false)}});
    // The fallback is passed as a copy because it is needed again below to tell a failure from an
    // answer.
    QCoro::Task<OrderedJson> read = guardedRead([this] { return service_->rootGetSystemSettings(); }, fallback);
    OrderedJson answer = co_await std::move(read);
    // The session is checked first because errorText, used below, reads the holder. An answer
    // without members is the {} of a stale or disposed read and goes back as it is.
    if (!isCurrent(epoch) || answer.members().empty())
        co_return answer;
    // guardedRead has just stored the failure text in the error, so it can be copied from there. A
    // failure "X" gives {"success": false, "error": "X", "settings": {}}, which lets a page read
    // settings as a map in this case too.
    if (answer == fallback) {
        OrderedJson failed = withText(std::move(answer), QStringLiteral("error"), errorText());
        failed.set(QStringLiteral("settings"), OrderedJson::object());
        co_return failed;
    }
    // An empty list of settings reads as an empty catalogue.
    const OrderedJson *settings = answer.find(u"settings");
    if (settings && settings->isArray() && settings->elements().empty())
        answer.set(QStringLiteral("settings"), OrderedJson::object());
    co_return answer;
}

QCoro::Task<std::optional<OrderedJson>> RootProvider::entityDetail(QString entityId, QString entityType)
{
    return detailRead([this, entityId, entityType] {
        // The service takes the type first and the id second, the reverse of this method. Both are
        // QString, so a swap would compile. One item is freed, for example
        // "internal-note:agency:7", and notes held for other entities stay held.
        return releasingRead(service_->rootEntityDetail(entityType, entityId), internalNoteItem(entityType, entityId));
    });
}

QCoro::Task<std::optional<OrderedJson>> RootProvider::receiptProofDetail(QString operationId)
{
    return detailRead([this, operationId] { return service_->rootReceiptProofDetail(operationId); });
}

QCoro::Task<std::optional<OrderedJson>> RootProvider::tontineDetail(QString tontineId)
{
    // Frees the one tontine that was read; listTontines frees the whole family.
    return detailRead(
        [this, tontineId] { return releasingRead(service_->rootTontineDetail(tontineId), tontineItem(tontineId)); });
}

QCoro::Task<std::optional<OrderedJson>> RootProvider::runTontineMaintenance()
{
    // This runs as a detail read and not as a WriteOutcome, so the caller gets the answer or none,
    // and no item is held when the call fails.
    return detailRead([this] { return service_->rootRunTontineMaintenance(); });
}

QCoro::Task<std::optional<OrderedJson>> RootProvider::exportTontinesReport()
{
    return detailRead([this] { return service_->rootExportTontinesReport(); });
}

QCoro::Task<std::optional<OrderedJson>> RootProvider::userDetail(QString userId)
{
    return detailRead([this, userId] { return service_->rootUserDetail(userId); });
}

QCoro::Task<std::optional<OrderedJson>> RootProvider::getPartnerBank(QString bankId)
{
    QCoro::Task<std::optional<OrderedJson>> read =
        detailRead([this, bankId] { return service_->rootGetPartnerBank(bankId); });
    std::optional<OrderedJson> answer = co_await std::move(read);
    if (!answer)
        co_return std::nullopt;
    // Unwraps the record: {"bank": {...}} gives the inner object. An answer whose bank is missing
    // or is not an object gives none and sets no error, so none here does not imply that an error
    // text exists.
    const OrderedJson *bank = answer->find(u"bank");
    if (!bank || !bank->isObject())
        co_return std::nullopt;
    OrderedJson copy = *bank;
    co_return copy;
}

QCoro::Task<std::optional<OrderedJson>> RootProvider::listPartnerBankBranches(QString bankId)
{
    // The true drops the error of an earlier action before this request goes out, so it does not
    // stay on display beside freshly read branches.
    return detailRead([this, bankId] { return service_->rootListPartnerBankBranches(bankId); }, true);
}

QCoro::Task<OrderedJson> RootProvider::listAgencies(std::optional<QString> agencyType, std::optional<QString> search,
                                                    std::optional<QString> status)
{
    return guardedRead(
        [this, agencyType, search, status] {
            // The service wants status, type, search, in another order than this method's
            // parameters, and the compiler cannot catch a swap between optional texts. The 120 and
            // 0 are repeated as limit and offset in the fallback below and must change together
            // with it.
            return agenciesReadBy(service_->rootListAgencies(120, 0, given(status), given(agencyType), given(search)));
        },
        shape({{QStringLiteral("agencies"), emptyList()},
               {QStringLiteral("summary"), emptyMap()},
               {QStringLiteral("total"), zero()},
               {QStringLiteral("limit"), OrderedJson::integer(120)},
               {QStringLiteral("offset"), zero()}}));
}

QCoro::Task<OrderedJson> RootProvider::listPendingAgencies()
{
    // This shorter list goes through agenciesReadBy as well, so reading it also takes up again the
    // agency decisions left unconfirmed.
    return guardedRead([this] { return agenciesReadBy(service_->rootListPendingAgencies()); },
                       shape({{QStringLiteral("agencies"), emptyList()}, {QStringLiteral("total"), zero()}}));
}

QCoro::Task<OrderedJson> RootProvider::listAgencyRules()
{
    // The final true clears the previous error before the rules are requested.
    return guardedRead([this] { return service_->rootListAgencyRules(); }, shape({{QStringLiteral("rules"), emptyList()}}),
                       true);
}

QCoro::Task<OrderedJson> RootProvider::entityCreationRules()
{
    // Frees the rules held under "entity-rule:" once the creation rules have been read.
    return guardedRead([this] { return releasingRead(service_->rootEntityCreationRules(), QStringLiteral("entity-rule:")); },
                       shape({{QStringLiteral("rules"), emptyList()}, {QStringLiteral("tiers"), emptyList()}}));
}

// Written out instead of using guardedRead because it needs a time limit and must leave the
// holder's error untouched. Its failure is told in the returned map alone.
QCoro::Task<OrderedJson> RootProvider::entities()
{
    if (disposed_)
        co_return OrderedJson::object();
    const SessionMark epoch = sessionMark();
    QString message;
    try {
        // The prefix "root-entity:" covers both kinds of creation, "root-entity:bank" and
        // "root-entity:agency", so one read of the register frees either.
        QCoro::Task<OrderedJson> request = releasingRead(service_->rootEntities(), QStringLiteral("root-entity:"));
        OrderedJson answer = co_await awaitWithin(std::move(request), readLimit_);
        if (!isCurrent(epoch))
            co_return OrderedJson::object();
        co_return answer;
    } catch (const WalletReadTimeout &) {
        // A timeout is caught apart from the service's errors so that it gets a sentence of its
        // own that names the entities.
        message = entitiesTimeout;
    } catch (const WalletException &e) {
        message = e.message();
    }
    // The failure path needs its own session check, otherwise a later session would be shown the
    // error of the earlier one. The result for a current failure has an error key and no success
    // key, unlike that of revenueReport.
    if (!isCurrent(epoch))
        co_return OrderedJson::object();
    co_return withText(OrderedJson::object(), QStringLiteral("error"), message);
}

QCoro::Task<OrderedJson> RootProvider::listTontines(std::optional<QString> rootStatus,
                                                    std::optional<QString> rootVisibility,
                                                    std::optional<QString> status,
                                                    std::optional<QString> tontineType)
{
    return guardedRead(
        [this, rootStatus, rootVisibility, status, tontineType] {
            // The service order is status, visibility, root status, type, while this method starts
            // with the root status. All four are optional texts, so a mistaken order would filter
            // by the wrong field without a compile error.
            return releasingRead(service_->rootListTontines(100, given(status), given(rootVisibility),
                                                            given(rootStatus), given(tontineType)),
                                 QStringLiteral("root-tontine:"));
        },
        shape({{QStringLiteral("tontines"), emptyList()},
               {QStringLiteral("types"), emptyList()},
               {QStringLiteral("stats"), emptyMap()}}));
}

QCoro::Task<OrderedJson> RootProvider::tirageGames()
{
    // Frees the games held under "tirage-game:", including a creation held as "tirage-game:new".
    return guardedRead([this] { return releasingRead(service_->rootTirageGames(), QStringLiteral("tirage-game:")); },
                       shape({{QStringLiteral("games"), emptyList()}}));
}

QCoro::Task<OrderedJson> RootProvider::finance()
{
    return guardedRead([this] { return service_->rootFinance(); },
                       shape({{QStringLiteral("fee_rules"), emptyList()},
                              {QStringLiteral("exchange_rates"), emptyList()},
                              {QStringLiteral("limits"), emptyList()},
                              {QStringLiteral("revenue_summary"), emptyList()},
                              {QStringLiteral("revenue_split"), emptyMap()}}));
}

QCoro::Task<OrderedJson> RootProvider::revenueReport()
{
    return failureAnsweredRead([this] { return service_->rootRevenueReport(); }, false);
}

QCoro::Task<OrderedJson> RootProvider::listPartnerBanks(std::optional<QString> search, std::optional<QString> status)
{
    const SessionMark epoch = sessionMark();
    // The false success makes the fallback recognisable below, as an ordinary empty list of banks
    // would not be.
    OrderedJson fallback = shape({{QStringLiteral("banks"), emptyList()},
                                  {QStringLiteral("total"), zero()},
                                  {QStringLiteral("success"), OrderedJson(false)}});
    // This read frees no partner-bank item by itself: that is left to a separate call to
    // partnerBanksRead.
    QCoro::Task<OrderedJson> read =
        guardedRead([this, search, status] { return service_->rootListPartnerBanks(given(search), given(status)); },
                    fallback, true);
    OrderedJson answer = co_await std::move(read);
    // The session test comes first because errorText reads the holder. With the failure text "X",
    // the empty list gains "error": "X" and a page can tell it from a register without banks.
    if (isCurrent(epoch) && answer == fallback)
        answer.set(QStringLiteral("error"), OrderedJson(errorText()));
    co_return answer;
}

QCoro::Task<OrderedJson> RootProvider::listBankReconciliations(std::optional<QString> status)
{
    return guardedRead(
        [this, status] {
            // The prefix also covers "bank-reconciliation:new", the name under which an
            // unconfirmed creation is held, and it is freed whatever status filter was used.
            return releasingRead(service_->rootListBankReconciliations(given(status)),
                                 QStringLiteral("bank-reconciliation:"));
        },
                       shape({{QStringLiteral("reconciliations"), emptyList()}}));
}

QCoro::Task<OrderedJson> RootProvider::readUsersPage(qint64 limit, qint64 offset, std::optional<QString> role,
                                                     std::optional<QString> search, std::optional<QString> status)
{
    // A strict read, so a failed page reaches the caller as an exception and cannot be mistaken
    // for an empty page that ends the list. The filters go to the service as search, role, status.
    return strictRead([this, limit, offset, role, search, status] {
        return service_->rootListUsers(limit, offset, given(search), given(role), given(status));
    });
}

QCoro::Task<OrderedJson> RootProvider::adminPermissions()
{
    // Frees the permissions held under "admin-permission:", for all roles and capabilities at
    // once.
    return guardedRead([this] { return releasingRead(service_->rootAdminPermissions(), QStringLiteral("admin-permission:")); },
                       shape({{QStringLiteral("roles"), emptyList()},
                              {QStringLiteral("capabilities"), emptyMap()},
                              {QStringLiteral("matrix"), emptyMap()}}));
}

QCoro::Task<OrderedJson> RootProvider::audit(std::optional<QString> risk)
{
    return guardedRead([this, risk] { return service_->rootAudit(given(risk)); },
                       shape({{QStringLiteral("events"), emptyList()}}));
}

QCoro::Task<OrderedJson> RootProvider::riskReport()
{
    return guardedRead([this] { return service_->rootRiskReport(); },
                       shape({{QStringLiteral("users"), emptyList()}, {QStringLiteral("transactions"), emptyList()}}));
}

QCoro::Task<std::optional<QString>> RootProvider::exportUsersCsv()
{
    // The exports run through textRead, which sets no limit from readLimit_: unlike the entities
    // read, they wait for as long as the client does.
    return textRead([this] { return service_->rootExportUsersCsv(); });
}

QCoro::Task<std::optional<QString>> RootProvider::exportTransactionsCsv()
{
    return textRead([this] { return service_->rootExportTransactionsCsv(); });
}

QCoro::Task<std::optional<QString>> RootProvider::exportAgenciesCsv()
{
    return textRead([this] { return service_->rootExportAgenciesCsv(); });
}

QCoro::Task<std::optional<QString>> RootProvider::exportZorvaneRevenueCsv()
{
    return textRead([this] { return service_->rootExportZorvaneRevenueCsv(); });
}

QCoro::Task<std::optional<QString>> RootProvider::exportAuditCsv()
{
    return textRead([this] { return service_->rootExportAuditCsv(); });
}

QCoro::Task<std::optional<QString>> RootProvider::exportComplianceCsv()
{
    return textRead([this] { return service_->rootExportComplianceCsv(); });
}

QCoro::Task<QByteArray> RootProvider::rootIdentityDocument(QString actorId, QString approvalId, QString documentKey)
{
    const SessionMark epoch = sessionMark();
    // Both ids are encoded as single segments, so a slash inside one cannot change which resource
    // the path names.
    const QString path = QStringLiteral("/v1/root/sensitive-approvals/") + WalletServiceBase::segment(approvalId)
        + QStringLiteral("/kyc-document/") + WalletServiceBase::segment(documentKey);
    RequestOptions options = WalletServiceBase::actorOptions(actorId);
    options.responseType = ResponseType::Bytes;
    // With redirects off, a 3xx response comes back as it is and is refused by the status test
    // below.
    options.followRedirects = false;
    // One byte more than accepted, so that a longer image is refused by its
    // size below instead of being read whole.
    options.maxResponseBytes = identityDocumentLimit + 1;
    HttpResponse response;
    try {
        QCoro::Task<HttpResponse> request = client_.get(path, OrderedJson(), options);
        response = co_await std::move(request);
    } catch (const TransportFailure &failure) {
        throw WalletServiceBase::handleError(failure);
    }
    const QByteArray contentType = headerValue(response.headers, "content-type").value_or(QByteArray());
    // Keeps what stands before the first semicolon: "image/png; q=1" gives "image/png", and a
    // value without a semicolon is kept whole. A missing header gives empty text, which is no
    // accepted type. Case and spaces are not adjusted, so "image/png ;" is refused.
    const QByteArray mediaType = contentType.left(contentType.indexOf(';') < 0 ? contentType.size()
                                                                              : contentType.indexOf(';'));
    const bool image = mediaType == "image/jpeg" || mediaType == "image/png";
    const qint64 size = response.rawBody.size();
    // One message covers a changed session, a wrong type, a bad size and a redirect, so the caller
    // cannot tell them apart. The limit itself is accepted: 8388608 bytes pass, while 8388609, the
    // most the request lets in, are refused. The holder's error is not set here.
    if (!isCurrent(epoch) || !image || size < 1 || size > identityDocumentLimit
        || (response.statusCode >= 300 && response.statusCode < 400))
        throw WalletException(documentUnavailable);
    QByteArray bytes = response.rawBody;
    co_return bytes;
}
