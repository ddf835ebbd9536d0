#include "root_provider.h"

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

namespace {

const QString sessionEnded = QStringLiteral("Session terminée");
const QString writeRefused = QStringLiteral("La demande n’a pas pu être enregistrée.");
const QString dashboardTimeout = QStringLiteral("Le chargement root a expiré. Vérifiez la connexion puis réessayez.");
const QString entitiesTimeout = QStringLiteral("Le chargement des entités a expiré. Réessayez.");
const QString criticalUnavailable = QStringLiteral("Lecture des alertes critiques indisponible.");
const QString settingsRefused = QStringLiteral("Les paramètres n’ont pas été enregistrés.");
const QString settingsUnconfirmed =
    QStringLiteral("La sauvegarde des paramètres n’est pas confirmée : ils sont relus, vérifiez-les avant de réessayer.");
const QString emailFailure = QStringLiteral("Impossible de modifier cette adresse e-mail. Réessayez.");
const QString detailsFailure = QStringLiteral("La demande de modification n’a pas pu être enregistrée.");
const QString agencyRuleFailure = QStringLiteral("La demande ne peut pas être confirmée. Réessayez.");
const QString bankUnconfirmed =
    QStringLiteral("La réponse ne confirme pas l’enregistrement. Relisez la fiche avant de réessayer.");
QString bankIdOf(const OrderedJson &payload)
{
    const OrderedJson *id = payload.isObject() ? payload.find(u"bank_id") : nullptr;
    return id && id->isString() ? id->toString() : QString();
}

const QString bankToVerify = QStringLiteral("Résultat à vérifier : la dernière modification de cette banque n’est pas "
                                           "confirmée. Actualisez la liste avant de réessayer.");
const QString bankFailure =
    QStringLiteral("L’enregistrement bancaire n’a pas pu être confirmé. Vos saisies sont conservées.");
const QString documentUnavailable = QStringLiteral("Aperçu de la pièce indisponible.");
const QString criticalChangeToCheck = QStringLiteral("Résultat à vérifier : la décision n’a pas été confirmée. "
                                                     "Actualisez l’alerte avant de décider à nouveau.");

OrderedJson emptyList()
{
    return OrderedJson::array();
}

OrderedJson emptyMap()
{
    return OrderedJson::object();
}

OrderedJson zero()
{
    return OrderedJson::integer(0);
}

// A fallback map: the keys given, in order.
OrderedJson shape(std::vector<OrderedJson::Member> members)
{
    return OrderedJson::object(std::move(members));
}

OrderedJson withText(OrderedJson map, const QString &key, const QString &text)
{
    map.set(key, OrderedJson(text));
    return map;
}

void putNonEmpty(OrderedJson &map, const QString &key, const std::optional<QString> &text)
{
    if (text && !text->isEmpty())
        map.set(key, OrderedJson(*text));
}

std::optional<QString> given(const std::optional<QString> &text)
{
    if (text && !text->isEmpty())
        return text;
    return std::nullopt;
}

std::optional<QString> trimmedOrNone(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

// The text of a refused root write: the service's, else the holder's own.
QString refusalOf(const WriteOutcome &outcome)
{
    return outcome.text().isEmpty() || outcome.text() == WriteOutcome::refusedText() ? writeRefused : outcome.text();
}

QString failureText(const std::exception &failure)
{
    return QStringLiteral("Erreur de connexion: ") + QString::fromUtf8(failure.what());
}

} // namespace

namespace RootAnswers {

std::optional<QString> message(const std::optional<OrderedJson> &answer)
{
    if (!answer || !answer->isObject() || !answer->contains(u"message"))
        return std::nullopt;
    const OrderedJson value = answer->value(u"message");
    if (value.isNull())
        return std::nullopt;
    return value.scalarText();
}

bool requiresSecondApproval(const std::optional<OrderedJson> &answer)
{
    // Held for a second root as the client reads every write.
    return answer && answer->isObject() && WriteOutcome::ofAnswer(*answer).isHeld();
}

} // namespace RootAnswers

RootProvider::RootProvider(HttpClient &client, QObject *parent, std::chrono::milliseconds readLimit)
    : QObject(parent)
    , client_(client)
    , service_(std::make_unique<WalletService>(client, false))
    , readLimit_(readLimit)
{
}

RootProvider::~RootProvider() = default;

RootProvider *RootProvider::current()
{
    WalletApp *app = WalletApp::current();
    return app ? app->holderAs<RootProvider>(HolderSlot::root) : nullptr;
}

QMetaObject::Connection RootProvider::listen(QObject *context, std::function<void()> listener)
{
    return connect(this, &RootProvider::changed, context, std::move(listener));
}

void RootProvider::notify()
{
    if (!disposed_)
        Q_EMIT changed();
}

void RootProvider::setError(const QString &text)
{
    error_ = text;
    notify();
}

void RootProvider::reset()
{
    if (disposed_)
        return;
    ++sessionEpoch_;
    dashboard_.reset();
    financeSaveResult_.reset();
    agencyRuleSaveResult_.reset();
    partnerBankActionResult_.reset();
    userActionResult_.reset();
    entityActionResult_.reset();
    partnerBankActionError_.reset();
    error_.reset();
    isLoading_ = false;
    isRefreshing_ = false;
    notify();
}

void RootProvider::dispose()
{
    if (disposed_)
        return;
    disposed_ = true;
    ++sessionEpoch_;
    disconnect(this, &RootProvider::changed, nullptr, nullptr);
}

void RootProvider::clearError()
{
    if (disposed_)
        return;
    error_.reset();
    notify();
}

QVariantMap RootProvider::dashboardMap() const
{
    if (!dashboard_ || !dashboard_->isObject())
        return {};
    return dashboard_->toQJson().toObject().toVariantMap();
}

std::optional<QString> RootProvider::userActionMessage() const
{
    return RootAnswers::message(userActionResult_);
}

bool RootProvider::userActionRequiresApproval() const
{
    return RootAnswers::requiresSecondApproval(userActionResult_);
}

bool RootProvider::financeSaveRequiresApproval() const
{
    return RootAnswers::requiresSecondApproval(financeSaveResult_);
}

std::optional<QString> RootProvider::agencyRuleSaveMessage() const
{
    return RootAnswers::message(agencyRuleSaveResult_);
}

bool RootProvider::agencyRuleSaveRequiresApproval() const
{
    return RootAnswers::requiresSecondApproval(agencyRuleSaveResult_);
}

std::optional<QString> RootProvider::partnerBankActionMessage() const
{
    return RootAnswers::message(partnerBankActionResult_);
}

bool RootProvider::partnerBankActionRequiresApproval() const
{
    return RootAnswers::requiresSecondApproval(partnerBankActionResult_);
}

std::optional<QString> RootProvider::entityActionMessage() const
{
    return RootAnswers::message(entityActionResult_);
}

// Dashboard.

QCoro::Task<void> RootProvider::loadDashboard()
{
    return runDashboardLoad(false);
}

QCoro::Task<void> RootProvider::refreshDashboardSilently()
{
    return runDashboardLoad(true);
}

QCoro::Task<void> RootProvider::runDashboardLoad(bool silent)
{
    const SessionMark epoch = sessionMark();
    if (disposed_ || isLoading_ || isRefreshing_)
        co_return;
    const bool first = !dashboard_.has_value();
    isLoading_ = first;
    isRefreshing_ = !first;
    if (!silent)
        error_.reset();
    if (first)
        notify();

    bool changedState = false;
    std::optional<QString> failure;
    try {
        QCoro::Task<OrderedJson> request = service_->rootDashboard();
        OrderedJson answer = co_await awaitWithin(std::move(request), readLimit_);
        if (isCurrent(epoch)) {
            if (first || !sameSyncData(QVariant(answer.toQJson()), QVariant(dashboard_->toQJson()))) {
                dashboard_ = std::move(answer);
                changedState = true;
            }
        }
    } catch (const WalletReadTimeout &) {
        failure = dashboardTimeout;
    } catch (const WalletException &e) {
        failure = e.message();
    } catch (const std::exception &e) {
        failure = failureText(e);
    }
    if (!isCurrent(epoch))
        co_return;
    if (failure && !(silent && dashboard_)) {
        error_ = *failure;
        changedState = true;
    }
    isLoading_ = false;
    isRefreshing_ = false;
    if (changedState)
        notify();
}

// Indicators and strict reads.

QCoro::Task<OrderedJson> RootProvider::readModule(QString source)
{
    const SessionMark epoch = sessionMark();
    if (disposed_)
        throw std::logic_error(sessionEnded.toStdString());
    std::optional<QCoro::Task<OrderedJson>> request;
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
    OrderedJson answer = co_await std::move(*request);
    if (!isCurrent(epoch))
        throw std::logic_error(sessionEnded.toStdString());
    co_return answer;
}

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
    if (id)
        path += QLatin1Char('/') + WalletServiceBase::segment(*id);
    RequestOptions options = WalletServiceBase::actorOptions(actorId);
    HttpResponse response;
    try {
        QCoro::Task<HttpResponse> request = client_.get(path, OrderedJson(), options);
        response = co_await awaitWithin(std::move(request), readLimit_);
    } catch (const TransportFailure &failure) {
        throw WalletServiceBase::handleError(failure);
    }
    if (!isCurrent(epoch))
        throw std::logic_error(sessionEnded.toStdString());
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
    reading.stale = !isCurrent(epoch);
    co_return reading;
}

QCoro::Task<OrderedJson> RootProvider::answerOr(Request request, std::function<OrderedJson(const QString &)> failed)
{
    if (disposed_)
        co_return OrderedJson::object();
    QCoro::Task<Reading> pending = read(std::move(request));
    const Reading reading = co_await std::move(pending);
    if (reading.stale)
        co_return OrderedJson::object();
    if (reading.answer)
        co_return *reading.answer;
    co_return failed(reading.failure);
}

QCoro::Task<OrderedJson> RootProvider::guardedRead(Request request, OrderedJson fallback, bool clearErrorFirst)
{
    if (clearErrorFirst && !disposed_)
        error_.reset();
    return answerOr(std::move(request), [this, fallback](const QString &failure) {
        setError(failure);
        return fallback;
    });
}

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
        OrderedJson failed = shape({{QStringLiteral("success"), OrderedJson(false)}});
        return withText(std::move(failed), QStringLiteral("error"), failure);
    });
}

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
        if (isCurrent(epoch))
            setError(e.message());
    }
    co_return std::nullopt;
}

QCoro::Task<OrderedJson> RootProvider::validationCenter()
{
    return guardedRead([this] { return releasingRead(service_->rootValidationCenter(60), QStringLiteral("validation:")); },
                       shape({{QStringLiteral("groups"), emptyList()}, {QStringLiteral("total"), zero()}}));
}

QCoro::Task<OrderedJson> RootProvider::validationHistory(QString status)
{
    return guardedRead([this, status] { return service_->rootValidationCenter(160, status); },
                       shape({{QStringLiteral("groups"), emptyList()}, {QStringLiteral("total"), zero()}}));
}

QCoro::Task<OrderedJson> RootProvider::workQueue()
{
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
    return failureAnsweredRead([this, userId] { return service_->rootEvaluateUserRisk(userId); }, true);
}

QCoro::Task<OrderedJson> RootProvider::globalSearch(QString query, qint64 limit)
{
    return guardedRead([this, query, limit] { return service_->rootGlobalSearch(query, limit); },
                       shape({{QStringLiteral("results"), emptyList()}}));
}

QCoro::Task<OrderedJson> RootProvider::receiptProofJournal(std::optional<QString> search)
{
    return guardedRead([this, search] { return service_->rootReceiptProofJournal(160, search.value_or(QString())); },
                       shape({{QStringLiteral("summary"), shape({{QStringLiteral("total"), zero()}})},
                              {QStringLiteral("receipts"), emptyList()}}));
}

QCoro::Task<OrderedJson> RootProvider::sensitiveApprovals(QString status)
{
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
    QCoro::Task<OrderedJson> read = guardedRead([this] { return service_->rootGetSystemSettings(); }, fallback);
    OrderedJson answer = co_await std::move(read);
    if (!isCurrent(epoch) || answer.members().empty())
        co_return answer;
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
        return releasingRead(service_->rootEntityDetail(entityType, entityId), internalNoteItem(entityType, entityId));
    });
}

QCoro::Task<std::optional<OrderedJson>> RootProvider::receiptProofDetail(QString operationId)
{
    return detailRead([this, operationId] { return service_->rootReceiptProofDetail(operationId); });
}

QCoro::Task<std::optional<OrderedJson>> RootProvider::tontineDetail(QString tontineId)
{
    return detailRead(
        [this, tontineId] { return releasingRead(service_->rootTontineDetail(tontineId), tontineItem(tontineId)); });
}

QCoro::Task<std::optional<OrderedJson>> RootProvider::runTontineMaintenance()
{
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
    const OrderedJson *bank = answer->find(u"bank");
    if (!bank || !bank->isObject())
        co_return std::nullopt;
    OrderedJson copy = *bank;
    co_return copy;
}

QCoro::Task<std::optional<OrderedJson>> RootProvider::listPartnerBankBranches(QString bankId)
{
    return detailRead([this, bankId] { return service_->rootListPartnerBankBranches(bankId); }, true);
}

QCoro::Task<OrderedJson> RootProvider::listAgencies(std::optional<QString> agencyType, std::optional<QString> search,
                                                    std::optional<QString> status)
{
    return guardedRead(
        [this, agencyType, search, status] {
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
    return guardedRead([this] { return agenciesReadBy(service_->rootListPendingAgencies()); },
                       shape({{QStringLiteral("agencies"), emptyList()}, {QStringLiteral("total"), zero()}}));
}

QCoro::Task<OrderedJson> RootProvider::listAgencyRules()
{
    return guardedRead([this] { return service_->rootListAgencyRules(); }, shape({{QStringLiteral("rules"), emptyList()}}),
                       true);
}

QCoro::Task<OrderedJson> RootProvider::entityCreationRules()
{
    return guardedRead([this] { return releasingRead(service_->rootEntityCreationRules(), QStringLiteral("entity-rule:")); },
                       shape({{QStringLiteral("rules"), emptyList()}, {QStringLiteral("tiers"), emptyList()}}));
}

QCoro::Task<OrderedJson> RootProvider::entities()
{
    if (disposed_)
        co_return OrderedJson::object();
    const SessionMark epoch = sessionMark();
    QString message;
    try {
        QCoro::Task<OrderedJson> request = releasingRead(service_->rootEntities(), QStringLiteral("root-entity:"));
        OrderedJson answer = co_await awaitWithin(std::move(request), readLimit_);
        if (!isCurrent(epoch))
            co_return OrderedJson::object();
        co_return answer;
    } catch (const WalletReadTimeout &) {
        message = entitiesTimeout;
    } catch (const WalletException &e) {
        message = e.message();
    }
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
    OrderedJson fallback = shape({{QStringLiteral("banks"), emptyList()},
                                  {QStringLiteral("total"), zero()},
                                  {QStringLiteral("success"), OrderedJson(false)}});
    QCoro::Task<OrderedJson> read =
        guardedRead([this, search, status] { return service_->rootListPartnerBanks(given(search), given(status)); },
                    fallback, true);
    OrderedJson answer = co_await std::move(read);
    if (isCurrent(epoch) && answer == fallback)
        answer.set(QStringLiteral("error"), OrderedJson(errorText()));
    co_return answer;
}

QCoro::Task<OrderedJson> RootProvider::listBankReconciliations(std::optional<QString> status)
{
    return guardedRead(
        [this, status] {
            return releasingRead(service_->rootListBankReconciliations(given(status)),
                                 QStringLiteral("bank-reconciliation:"));
        },
                       shape({{QStringLiteral("reconciliations"), emptyList()}}));
}

QCoro::Task<OrderedJson> RootProvider::readUsersPage(qint64 limit, qint64 offset, std::optional<QString> role,
                                                     std::optional<QString> search, std::optional<QString> status)
{
    return strictRead([this, limit, offset, role, search, status] {
        return service_->rootListUsers(limit, offset, given(search), given(role), given(status));
    });
}

QCoro::Task<OrderedJson> RootProvider::adminPermissions()
{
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

// Writes.

UnsettledItems &RootProvider::unsettledItems() const
{
    return UnsettledItems::of(client_);
}

RootProvider::SessionMark RootProvider::sessionMark()
{
    SessionMark mark;
    mark.holder = this;
    mark.epoch = sessionEpoch_;
    return mark;
}

bool RootProvider::isCurrent(const SessionMark &mark)
{
    return mark.holder && mark.holder->isCurrent(mark.epoch);
}

namespace {

// Each root screen tells a write's outcome once, on its own banner or line:
// the write goes out under a key of its own, and the shell's notice of that
// key is withdrawn (and a late one dropped) once the screen has the outcome.
QString screenOwnedKey()
{
    return QStringLiteral("root-screen:") + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

QCoro::Task<OrderedJson> startUnder(const QString &key, const std::function<QCoro::Task<OrderedJson>()> &request)
{
    OperationFeedbackKey::Scope scope(key);
    return request();
}

void withdrawShellNotices(const QString &key)
{
    OperationFeedbackHost *host = OperationFeedbackHost::current();
    if (!host)
        return;
    OperationFeedbackController *controller = host->controller();
    controller->withdrawConfirmation(key);
    controller->withdrawErrors(key);
    controller->settle(key);
}

} // namespace

QCoro::Task<WriteOutcome> RootProvider::outcomeWrite(Request request, QString item)
{
    if (disposed_)
        co_return WriteOutcome::refused(QString());
    const SessionMark epoch = sessionMark();
    // An item whose last write is not confirmed takes no new one until it
    // was read again.
    if (!item.isEmpty() && unsettledItems().holds(item)) {
        const WriteOutcome held = WriteOutcome::refused(UnsettledItems::resultToVerify());
        setError(held.text());
        co_return held;
    }
    const QString shown = screenOwnedKey();
    // The holder may go while the write is out (a page closed, the
    // program ending): nothing of it is touched after that.
    const QPointer<RootProvider> self(this);
    const QPointer<UnsettledItems> items(&unsettledItems());
    QCoro::Task<OrderedJson> pending = startUnder(shown, request);
    QCoro::Task<WriteOutcome> reading = WriteOutcome::of(std::move(pending));
    WriteOutcome outcome = co_await std::move(reading);
    if (!item.isEmpty() && outcome.isNotConfirmed() && items)
        items->record(item, QString(), outcome);
    if (!self)
        co_return WriteOutcome::refused(QString());
    withdrawShellNotices(shown);
    if (!isCurrent(epoch))
        co_return WriteOutcome::refused(QString());
    if (outcome.isRefused()) {
        // One wording for one refusal: the page that tells the outcome and
        // the holder's error say the same words.
        const QString text = refusalOf(outcome);
        if (text != outcome.text())
            outcome = outcome.toldAs(text);
        setError(text);
    }
    co_return outcome;
}

bool RootProvider::recordUserAction(const WriteOutcome &outcome)
{
    // Applied, or held for a second root (told by userActionRequiresApproval).
    const bool recorded = outcome.isApplied() || outcome.isHeld();
    if (recorded) {
        userActionResult_ = outcome.answer();
    } else if (outcome.isRefused() && outcome.refusalAnswer().isObject()) {
        // An answer that refused the write is kept as it came, its own
        // error told, or the request's.
        userActionResult_ = outcome.refusalAnswer();
        const OrderedJson *said = outcome.refusalAnswer().find(u"error");
        error_ = said && said->isString() ? said->toString() : writeRefused;
    } else {
        error_ = outcome.isRefused() ? refusalOf(outcome) : outcome.text();
    }
    notify();
    return recorded;
}

QCoro::Task<bool> RootProvider::userWrite(Request request, QString otherFailure)
{
    const SessionMark epoch = sessionMark();
    if (disposed_)
        co_return false;
    userActionResult_.reset();
    error_.reset();
    const QString shown = screenOwnedKey();
    const QPointer<RootProvider> self(this);
    QCoro::Task<OrderedJson> pending = startUnder(shown, request);
    QCoro::Task<WriteOutcome> reading = WriteOutcome::of(std::move(pending));
    const WriteOutcome outcome = co_await std::move(reading);
    if (!self)
        co_return false;
    withdrawShellNotices(shown);
    if (!isCurrent(epoch))
        co_return false;
    // A refusal without a text of the service's keeps the page's own.
    if (outcome.isRefused() && !otherFailure.isEmpty() && outcome.text() == WriteOutcome::refusedText()
        && !outcome.refusalAnswer().isObject()) {
        setError(otherFailure);
        co_return false;
    }
    co_return recordUserAction(outcome);
}

QCoro::Task<bool> RootProvider::recordedWrite(Request request, std::optional<OrderedJson> RootProvider::*slot,
                                               bool clearErrorFirst)
{
    if (disposed_)
        co_return false;
    const SessionMark epoch = sessionMark();
    (this->*slot).reset();
    if (clearErrorFirst)
        error_.reset();
    const QString shown = screenOwnedKey();
    const QPointer<RootProvider> self(this);
    QCoro::Task<OrderedJson> pending = startUnder(shown, request);
    QCoro::Task<WriteOutcome> reading = WriteOutcome::of(std::move(pending));
    const WriteOutcome outcome = co_await std::move(reading);
    if (!self)
        co_return false;
    withdrawShellNotices(shown);
    if (!isCurrent(epoch))
        co_return false;
    // Applied, or held for a second root: the answer is kept for the
    // derived values that tell which.
    if (outcome.isApplied() || outcome.isHeld()) {
        this->*slot = outcome.answer();
        co_return true;
    }
    setError(outcome.isRefused() ? refusalOf(outcome) : outcome.text());
    co_return false;
}

QCoro::Task<bool> RootProvider::financeSave(Request request)
{
    return recordedWrite(std::move(request), &RootProvider::financeSaveResult_, true);
}

QCoro::Task<bool> RootProvider::partnerBankAction(Request request, QString item)
{
    const SessionMark epoch = sessionMark();
    if (disposed_)
        co_return false;
    error_.reset();
    partnerBankActionError_.reset();
    partnerBankActionResult_.reset();
    partnerBankActionOutcome_.reset();
    // A bank whose last write is not confirmed takes no new write until its
    // record was read again.
    if (!item.isEmpty() && unsettledItems().holds(item)) {
        partnerBankActionError_ = bankToVerify;
        error_ = bankToVerify;
        notify();
        co_return false;
    }
    notify();
    std::exception_ptr intentUncertain;
    WriteOutcome outcome;
    // The holder may go while the write is out: the bank is held all the
    // same, and nothing else of the holder is touched after that.
    const QPointer<RootProvider> self(this);
    const QPointer<UnsettledItems> items(&unsettledItems());
    try {
        QCoro::Task<OrderedJson> pending = request();
        outcome = WriteOutcome::ofAnswer(co_await std::move(pending));
    } catch (const FinancialIntentUncertainException &) {
        // A keyed payment: its caller keeps the intent and shows it.
        intentUncertain = std::current_exception();
    } catch (...) {
        outcome = WriteOutcome::ofFailure(std::current_exception());
    }
    if (!intentUncertain && !item.isEmpty() && outcome.isNotConfirmed() && items)
        items->record(item, QString(), outcome);
    if (!self || !isCurrent(epoch))
        co_return false;
    if (intentUncertain)
        std::rethrow_exception(intentUncertain);
    partnerBankActionOutcome_ = outcome;
    if (outcome.isApplied() || outcome.isHeld()) {
        partnerBankActionResult_ = outcome.answer();
        notify();
        co_return outcome.isApplied() && !partnerBankActionRequiresApproval();
    }
    QString text = outcome.text();
    if (outcome.isNotConfirmed()) {
        // An answer that cannot be decoded is no answer that confirms
        // nothing ({}): each says what it is.
        text = outcome.unreadableAnswer() ? bankFailure : bankUnconfirmed;
    } else if (outcome.refusalAnswer().isObject()) {
        // An answer that says the write was not done is kept, with its own
        // error, or the request's to read the record again.
        partnerBankActionResult_ = outcome.refusalAnswer();
        const OrderedJson *said = outcome.refusalAnswer().find(u"error");
        text = said && said->isString() ? said->toString() : bankUnconfirmed;
    } else if (text.isEmpty()) {
        text = bankFailure;
    }
    partnerBankActionError_ = text;
    error_ = text;
    notify();
    co_return false;
}

void RootProvider::partnerBanksRead()
{
    unsettledItems().readAll(u"partner-bank:");
}

QCoro::Task<WriteOutcome> RootProvider::validationAction(QString action, std::optional<QString> reason,
                                                         QString targetId, QString targetType)
{
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("target_type"), OrderedJson(targetType));
    body.set(QStringLiteral("target_id"), OrderedJson(targetId));
    body.set(QStringLiteral("action"), OrderedJson(action));
    putNonEmpty(body, QStringLiteral("reason"), reason);
    return outcomeWrite([this, body] { return service_->rootValidationAction(body); },
                        validationItem(targetType, targetId));
}

QCoro::Task<WriteOutcome> RootProvider::supportAction(QString action, QString notes, QString targetId, QString targetType)
{
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("target_type"), OrderedJson(targetType));
    body.set(QStringLiteral("target_id"), OrderedJson(targetId));
    body.set(QStringLiteral("action"), OrderedJson(action));
    putNonEmpty(body, QStringLiteral("notes"), notes);
    return outcomeWrite([this, body] { return service_->rootSupportAction(body); }, supportItem(targetType, targetId));
}

QCoro::Task<WriteOutcome> RootProvider::reviewCashClosure(QString action, QString closureId, QString notes)
{
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("closure_id"), OrderedJson(closureId));
    body.set(QStringLiteral("action"), OrderedJson(action));
    putNonEmpty(body, QStringLiteral("notes"), notes);
    return outcomeWrite([this, body] { return service_->rootReviewCashClosure(body); }, cashClosureItem(closureId));
}

QCoro::Task<WriteOutcome> RootProvider::sendDocumentReminder(QString documentType, QString entityId,
                                                             QString entityType, QString notes)
{
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("entity_type"), OrderedJson(entityType));
    body.set(QStringLiteral("entity_id"), OrderedJson(entityId));
    body.set(QStringLiteral("document_type"), OrderedJson(documentType));
    putNonEmpty(body, QStringLiteral("notes"), notes);
    return outcomeWrite([this, body] { return service_->rootSendDocumentReminder(body); },
                        documentReminderItem(entityType, entityId));
}

QCoro::Task<WriteOutcome> RootProvider::addInternalNote(QString entityId, QString entityType, QString note)
{
    return outcomeWrite([this, entityId, entityType,
                         note] { return service_->rootAddInternalNote(entityType, entityId, note); },
                        internalNoteItem(entityType, entityId));
}

QCoro::Task<WriteOutcome> RootProvider::updateSystemSettings(OrderedJson settings)
{
    if (disposed_)
        co_return WriteOutcome::refused(QString());
    const SessionMark epoch = sessionMark();
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("settings"), std::move(settings));
    const QPointer<RootProvider> self(this);
    QCoro::Task<OrderedJson> request = service_->rootUpdateSystemSettings(std::move(body));
    QCoro::Task<WriteOutcome> reading = WriteOutcome::of(std::move(request));
    WriteOutcome outcome = co_await std::move(reading);
    if (!self || !isCurrent(epoch))
        co_return WriteOutcome::refused(QString());
    if (outcome.isRefused() && outcome.text() == WriteOutcome::refusedText())
        outcome = WriteOutcome::refused(settingsRefused, outcome.statusCode(), outcome.errorCode(), outcome.settled());
    // A save whose answer was lost is read again on the page: the
    // settings have no history or ticket of their own to look at.
    if (outcome.isNotConfirmed())
        outcome = outcome.toldAs(settingsUnconfirmed);
    if (outcome.isRefused())
        setError(outcome.text());
    else
        clearError();
    co_return outcome;
}

QCoro::Task<bool> RootProvider::updateUserEmail(QString email, QString expectedEmail, QString userId)
{
    return userWrite([this, email, expectedEmail, userId] { return service_->rootUpdateUserEmail(userId, email, expectedEmail); },
                     emailFailure);
}

QCoro::Task<bool> RootProvider::updateUserDetails(OrderedJson changes, OrderedJson expected, QString reason, QString userId)
{
    return userWrite(
        [this, changes, expected, reason, userId] {
            return service_->rootUpdateUserDetails(userId, changes, expected, trimmedOrNone(reason));
        },
        detailsFailure);
}

QCoro::Task<bool> RootProvider::updateUserRole(QString expectedUserType, QString userId, QString userType)
{
    return userWrite(
        [this, expectedUserType, userId, userType] { return service_->rootUpdateUserRole(userId, userType, expectedUserType); },
        QString());
}

QCoro::Task<bool> RootProvider::updateUserRiskScore(qint64 riskScore, QString userId)
{
    return userWrite([this, riskScore, userId] { return service_->rootUpdateUserRiskScore(userId, riskScore); }, QString());
}

QCoro::Task<bool> RootProvider::updateUserStatus(bool isActive, QString reason, qint64 riskScore, QString userId)
{
    return userWrite(
        [this, isActive, reason, riskScore, userId] {
            return service_->rootUpdateUserStatus(userId, isActive, riskScore, given(reason));
        },
        QString());
}

QCoro::Task<WriteOutcome> RootProvider::saveAdminPermission(QString capabilityKey, bool enabled, QString roleName)
{
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("role_name"), OrderedJson(roleName));
    body.set(QStringLiteral("capability_key"), OrderedJson(capabilityKey));
    body.set(QStringLiteral("is_enabled"), OrderedJson(enabled));
    return outcomeWrite([this, body] { return service_->rootSaveAdminPermission(body); },
                        adminPermissionItem(roleName, capabilityKey));
}

QCoro::Task<WriteOutcome> RootProvider::reverseOperation(QString operationId, QString reason)
{
    return outcomeWrite([this, operationId, reason] { return service_->rootReverseOperation(operationId, given(reason)); });
}

QCoro::Task<bool> RootProvider::saveLimit(OrderedJson body)
{
    return financeSave([this, body] { return service_->rootSaveLimit(body); });
}

QCoro::Task<bool> RootProvider::saveFeeRule(OrderedJson body)
{
    return financeSave([this, body] { return service_->rootSaveFeeRule(body); });
}

QCoro::Task<bool> RootProvider::saveExchangeRate(OrderedJson body)
{
    return financeSave([this, body] { return service_->rootSaveExchangeRate(body); });
}

QCoro::Task<WriteOutcome> RootProvider::createBankReconciliation(OrderedJson body)
{
    return outcomeWrite([this, body] { return service_->rootCreateBankReconciliation(body); },
                        QStringLiteral("bank-reconciliation:new"));
}

QCoro::Task<WriteOutcome> RootProvider::createBank(OrderedJson body)
{
    return outcomeWrite([this, body] { return service_->rootCreateBank(body); }, QStringLiteral("root-entity:bank"));
}

QCoro::Task<WriteOutcome> RootProvider::createAgency(OrderedJson body)
{
    return outcomeWrite([this, body] { return service_->rootCreateAgency(body); },
                        QStringLiteral("root-entity:agency"));
}

QCoro::Task<WriteOutcome> RootProvider::approveAgency(QString agencyId)
{
    return outcomeWrite([this, agencyId] { return service_->rootApproveAgency(agencyId); }, agencyItem(agencyId));
}

QCoro::Task<WriteOutcome> RootProvider::rejectAgency(QString agencyId)
{
    return outcomeWrite([this, agencyId] { return service_->rootRejectAgency(agencyId); }, agencyItem(agencyId));
}

QCoro::Task<WriteOutcome> RootProvider::updateAgencyStatus(QString agencyId, QString status)
{
    return outcomeWrite([this, agencyId, status] { return service_->rootUpdateAgencyStatus(agencyId, status); },
                        agencyItem(agencyId));
}

void RootProvider::agenciesRead()
{
    unsettledItems().readAll(u"agency:");
}

QCoro::Task<OrderedJson> RootProvider::agenciesReadBy(QCoro::Task<OrderedJson> read)
{
    QCoro::Task<OrderedJson> releasing = releasingRead(std::move(read), QStringLiteral("agency:"));
    co_return co_await std::move(releasing);
}

QCoro::Task<OrderedJson> RootProvider::releasingRead(QCoro::Task<OrderedJson> read, QString items)
{
    // Read again: the items take actions again, also when the holder went
    // meanwhile (the client's store is the session's, not the holder's).
    const QPointer<HttpClient> client(&client_);
    OrderedJson answer = co_await std::move(read);
    if (client && items.endsWith(u':'))
        UnsettledItems::of(*client).readAll(items);
    else if (client)
        UnsettledItems::of(*client).read(items);
    co_return answer;
}

QCoro::Task<bool> RootProvider::saveAgencyRule(std::optional<QString> currency, std::optional<QString> description,
                                               bool active, std::optional<QString> ruleId, QString ruleKey,
                                               QString ruleName, QString value, QString valueType)
{
    RootAgencyRule rule;
    if (ruleId && !ruleId->isEmpty())
        rule.ruleId = OrderedJson(*ruleId);
    rule.ruleKey = ruleKey;
    rule.ruleName = ruleName;
    rule.description = given(description);
    rule.valueType = valueType;
    rule.value = OrderedJson(value);
    rule.currency = given(currency);
    rule.isActive = active;
    return saveTypedAgencyRule(std::move(rule));
}

QCoro::Task<bool> RootProvider::saveTypedAgencyRule(RootAgencyRule rule)
{
    const SessionMark epoch = sessionMark();
    if (disposed_)
        co_return false;
    error_.reset();
    agencyRuleSaveResult_.reset();
    QCoro::Task<OrderedJson> request = service_->rootSaveAgencyRule(std::move(rule));
    QCoro::Task<WriteOutcome> reading = WriteOutcome::of(std::move(request));
    const WriteOutcome outcome = co_await std::move(reading);
    if (!isCurrent(epoch))
        co_return false;
    if (outcome.isApplied() || outcome.isHeld()) {
        agencyRuleSaveResult_ = outcome.answer();
        co_return true;
    }
    setError(outcome.isNotConfirmed() ? agencyRuleFailure : outcome.text());
    co_return false;
}

QCoro::Task<WriteOutcome> RootProvider::createTirageGame(OrderedJson body)
{
    return outcomeWrite([this, body] { return service_->rootCreateTirageGame(body); },
                        tirageGameItem(QStringLiteral("new")));
}

QCoro::Task<WriteOutcome> RootProvider::updateTirageGameStatus(QString gameId, QString status)
{
    return outcomeWrite([this, gameId, status] { return service_->rootUpdateTirageGameStatus(gameId, status); },
                        tirageGameItem(gameId));
}

QCoro::Task<WriteOutcome> RootProvider::updateTontineStatus(QString tontineId, std::optional<QString> rootStatus,
                                                            std::optional<QString> status)
{
    return outcomeWrite(
        [this, tontineId, rootStatus, status] {
            return service_->rootUpdateTontineStatus(tontineId, given(rootStatus), given(status));
        },
        tontineItem(tontineId));
}

QCoro::Task<WriteOutcome> RootProvider::updateTontineVisibility(QString visibility, QString tontineId)
{
    return outcomeWrite(
        [this, visibility, tontineId] { return service_->rootUpdateTontineVisibility(tontineId, visibility); },
        tontineItem(tontineId));
}

QCoro::Task<WriteOutcome> RootProvider::saveEntityCreationRule(OrderedJson rule)
{
    const QString item = QStringLiteral("entity-rule:") + rule.value(u"entity_type").scalarText() + u':'
                         + rule.value(u"tier_code").scalarText();
    return outcomeWrite([this, rule] { return service_->rootSaveEntityCreationRule(rule); }, item);
}

QCoro::Task<bool> RootProvider::updateEntityRequestStatus(QString entityId, QString entityType, QString reason,
                                                          QString status)
{
    return recordedWrite(
        [this, entityId, entityType, reason, status] {
            return service_->rootUpdateEntityRequestStatus(entityType, entityId, status, trimmedOrNone(reason));
        },
        &RootProvider::entityActionResult_, false);
}

QCoro::Task<bool> RootProvider::createPartnerBank(OrderedJson payload)
{
    return partnerBankAction([this, payload] { return service_->rootCreatePartnerBank(payload); },
                             partnerBankItem(QStringLiteral("new")));
}

QCoro::Task<bool> RootProvider::updatePartnerBank(OrderedJson payload)
{
    return partnerBankAction([this, payload] { return service_->rootUpdatePartnerBank(payload); },
                             partnerBankItem(bankIdOf(payload)));
}

QCoro::Task<bool> RootProvider::savePartnerBankBranch(QString bankId, std::optional<QString> branchId, OrderedJson payload)
{
    if (branchId && !branchId->isEmpty()) {
        const QString branch = *branchId;
        return partnerBankAction(
            [this, bankId, branch, payload] { return service_->rootUpdatePartnerBankBranch(bankId, branch, payload); },
            partnerBankItem(bankId));
    }
    return partnerBankAction([this, bankId, payload] { return service_->rootCreatePartnerBankBranch(bankId, payload); },
                             partnerBankItem(bankId));
}

QCoro::Task<bool> RootProvider::togglePartnerBankStatus(QString bankId, QString subscriptionStatus)
{
    return partnerBankAction(
        [this, bankId, subscriptionStatus] { return service_->rootTogglePartnerBankStatus(bankId, subscriptionStatus); },
        partnerBankItem(bankId));
}

QCoro::Task<bool> RootProvider::certifyPartnerBank(OrderedJson payload)
{
    return partnerBankAction([this, payload] { return service_->rootCertifyPartnerBank(payload); },
                             partnerBankItem(bankIdOf(payload)));
}

QCoro::Task<bool> RootProvider::recordBankOnboardingPayment(OrderedJson payload)
{
    return partnerBankAction([this, payload] { return service_->rootRecordBankOnboardingPayment(payload); });
}

QCoro::Task<bool> RootProvider::recordBankOnboardingPayment(OrderedJson payload, QString idempotencyKey)
{
    return partnerBankAction([this, payload, idempotencyKey] {
        return service_->rootRecordBankOnboardingPayment(payload, idempotencyKey);
    });
}

QCoro::Task<bool> RootProvider::updateBankStatus(QString bankId, bool expectedActive, bool active, QString reason)
{
    return partnerBankAction([this, bankId, expectedActive, active, reason] {
        return service_->rootUpdateBankStatus(bankId, expectedActive, active, trimmedOrNone(reason));
    }, partnerBankItem(bankId));
}

QCoro::Task<WriteOutcome> RootProvider::decideSensitiveApproval(QString action, QString approvalId, QString notes,
                                                        std::optional<QString> pin)
{
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("approval_id"), OrderedJson(approvalId));
    body.set(QStringLiteral("action"), OrderedJson(action));
    putNonEmpty(body, QStringLiteral("notes"), notes);
    if (pin)
        body.set(QStringLiteral("pin"), OrderedJson(*pin));
    return outcomeWrite([this, body] { return service_->rootDecideSensitiveApproval(body); });
}

QCoro::Task<WriteOutcome> RootProvider::reviewCriticalChange(QString actorId, QString changeId, QString note, QString pin,
                                                          QString status)
{
    if (disposed_)
        co_return WriteOutcome::refused(QString());
    const SessionMark epoch = sessionMark();
    WriteRequest request;
    // The screen says the outcome once, on its own line or banner.
    request.options.extras.suppressOperationOutcome = true;
    request.path = QStringLiteral("/v1/root/security/critical-changes/") + WalletServiceBase::segment(changeId)
        + QStringLiteral("/review");
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("status"), OrderedJson(status));
    body.set(QStringLiteral("note"), OrderedJson(note));
    body.set(QStringLiteral("transaction_pin"), OrderedJson(pin));
    pin.fill(QLatin1Char('0'));
    request.body = std::move(body);
    request.actorId = actorId;
    request.item = criticalChangeItem(changeId);
    request.notConfirmedText = criticalChangeToCheck;
    QCoro::Task<WriteOutcome> sending = WriteDoor::send(client_, std::move(request));
    WriteOutcome outcome = co_await std::move(sending);
    if (!isCurrent(epoch))
        co_return WriteOutcome::refused(sessionEnded);
    co_return outcome;
}

QCoro::Task<QByteArray> RootProvider::rootIdentityDocument(QString actorId, QString approvalId, QString documentKey)
{
    const SessionMark epoch = sessionMark();
    const QString path = QStringLiteral("/v1/root/sensitive-approvals/") + WalletServiceBase::segment(approvalId)
        + QStringLiteral("/kyc-document/") + WalletServiceBase::segment(documentKey);
    RequestOptions options = WalletServiceBase::actorOptions(actorId);
    options.responseType = ResponseType::Bytes;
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
    const QByteArray mediaType = contentType.left(contentType.indexOf(';') < 0 ? contentType.size()
                                                                              : contentType.indexOf(';'));
    const bool image = mediaType == "image/jpeg" || mediaType == "image/png";
    const qint64 size = response.rawBody.size();
    if (!isCurrent(epoch) || !image || size < 1 || size > identityDocumentLimit
        || (response.statusCode >= 300 && response.statusCode < 400))
        throw WalletException(documentUnavailable);
    QByteArray bytes = response.rawBody;
    co_return bytes;
}
