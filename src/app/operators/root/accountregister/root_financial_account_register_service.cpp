/*
 * Reads pages of the register and sends policy proposals and decisions as coroutines over one
 * shared HttpClient. Inputs are checked first, then the request goes out, then static readers turn
 * the JSON answer into structs or throw. The two directions meet in policyItem: propose() sends
 * its write under that item, and a successful read of the first page tells UnsettledItems that the
 * item has been read. Decisions take another path, through a WalletService built on first use. The
 * HttpClient is held by reference and must outlive this object.
 */
#include "root_financial_account_register_service.h"

#include "foundation/auth/auth_provider.h"
#include "client/core/http_client.h"
#include "client/core/http_types.h"
#include "client/core/identifiers.h"
#include "client/json/ordered_json.h"
#include "client/core/wallet_exception.h"
#include "client/outcomes/unsettled_items.h"
#include "client/outcomes/write_outcome.h"
#include "client/wallet/wallet_service.h"
#include "client/wallet/write_door.h"
#include "operators/root/control/register_readers.h"
#include "operators/root/control/root_sensitive_approvals.h"
#include "foundation/shell/wallet_app.h"

#include <QPointer>
#include <QRegularExpression>
#include <QSet>

namespace R = RegisterReaders;

namespace {

const QString incompleteText = QStringLiteral("Le registre reçu est incomplet.");
const QString answerUnconfirmedText = QStringLiteral("Le serveur n’a pas confirmé la réponse.");
const QString listText = QStringLiteral("La liste des comptes est indisponible.");
const QString pagingText = QStringLiteral("La pagination du registre n’a pas été confirmée.");
const QString parametersText = QStringLiteral("Les paramètres de recherche sont invalides.");
const QString classificationText = QStringLiteral("Le classement du compte est indéterminé.");
const QString actorText = QStringLiteral("Une session Root active est requise.");
const QString inputsText = QStringLiteral("Vérifiez le motif et le PIN avant l’envoi.");
const QString proposalText = QStringLiteral("L’enregistrement de la proposition n’a pas été confirmé.");

// These are the scopes a row may carry. The filter value "all" is left out on purpose: isScope()
// adds it for requests, while a row that claims it is refused by readAccount().
const QStringList rowScopes = {QStringLiteral("company"), QStringLiteral("personal"), QStringLiteral("partner"),
                               QStringLiteral("reserve"), QStringLiteral("review")};
// A tariff mode outside this list makes readAccount() throw, and with it the whole page fails. A
// new mode therefore has to be listed here before the service starts to send it.
const QStringList tariffModes = {QStringLiteral("company_exempt"), QStringLiteral("company_eligible"),
                                 QStringLiteral("standard"), QStringLiteral("unassigned"), QStringLiteral("review")};

// Blank ids, including ones made only of spaces, stop here before a request is built. The id is
// passed on as given, since trimming serves the test alone.
RequestOptions actor(const QString &actorId)
{
    if (actorId.trimmed().isEmpty())
        throw JsonFormatError(actorText);
    return WalletServiceBase::actorOptions(actorId);
}

// Hands back a reference to its own argument, so the result is valid only while the caller's
// answer lives.
const OrderedJson &response(const OrderedJson &answer)
{
    if (!answer.isObject())
        throw JsonFormatError(incompleteText);
    // Success must be the boolean true, and an error key is tolerated only when null: {"success":
    // true, "error": "x"} is refused, {"success": true, "error": null} passes.
    if (answer.value(u"success") != OrderedJson(true) || (answer.contains(u"error") && !answer.value(u"error").isNull()))
        throw JsonFormatError(answerUnconfirmedText);
    return answer;
}

// For parts that must be there: an absent key reads as null, which is not an object, and so
// throws. optionalObject() is the variant that lets null through.
OrderedJson object(const OrderedJson &parent, QStringView key)
{
    const OrderedJson value = parent.value(key);
    if (!value.isObject())
        throw JsonFormatError(incompleteText);
    return value;
}

// A key absent or null gives nothing; any other value must be an object.
std::optional<OrderedJson> optionalObject(const OrderedJson &parent, QStringView key)
{
    const OrderedJson value = parent.value(key);
    if (value.isNull())
        return std::nullopt;
    if (!value.isObject())
        throw JsonFormatError(incompleteText);
    return value;
}

} // namespace

RootFinancialAccountRegisterService::RootFinancialAccountRegisterService(HttpClient &http)
    : http_(http)
{
}

// Defined here and not in the header, because the header only forward-declares WalletService and
// unique_ptr needs the complete type to delete it.
RootFinancialAccountRegisterService::~RootFinancialAccountRegisterService() = default;

bool RootFinancialAccountRegisterService::isScope(const QString &scope)
{
    return scope == u"all" || rowScopes.contains(scope);
}

// Builds one row or throws; no partly read account is ever returned. The scope and tariff mode are
// compared with the known lists at the end, once every field has been read.
FinancialRegisterAccount RootFinancialAccountRegisterService::readAccount(const OrderedJson &row)
{
    FinancialRegisterAccount account;
    account.accountId = R::text(row, u"account_id");
    account.accountNumber = R::text(row, u"zorvane_account_number");
    account.accountSequence = R::integer(row, u"account_sequence");
    account.label = R::text(row, u"label");
    account.holderName = R::optionalText(row, u"holder_name");
    account.scope = R::text(row, u"scope");
    account.usage = R::optionalText(row, u"usage");
    account.status = R::text(row, u"status");
    account.tariffMode = R::text(row, u"tariff_mode");
    // An absent key leaves the default of false, so a service that does not send this flag is
    // still accepted.
    if (row.contains(u"reserved_fee_exempt"))
        account.reservedFeeExempt = R::flag(row, u"reserved_fee_exempt");
    // The mandates and billing objects are required even for an account that has neither; such an
    // account is expected to send zero counts, not to drop the object.
    const OrderedJson mandates = object(row, u"mandates");
    account.activeMandates = R::integer(mandates, u"active");
    account.canSpend = R::integer(mandates, u"can_spend");
    account.canApprove = R::integer(mandates, u"can_approve");
    const OrderedJson billing = object(row, u"billing");
    account.contracts = R::integer(billing, u"contracts");
    account.openInvoices = R::integer(billing, u"open_invoices");
    account.scheduledChanges = R::integer(billing, u"scheduled_changes");
    if (!rowScopes.contains(account.scope) || !tariffModes.contains(account.tariffMode))
        throw JsonFormatError(classificationText);
    return account;
}

// Used by readPage() for the policy part of the answer. The versions and flags are required, while
// the protection date, the scheduled change and the pending proposal may each be absent or null
// and then stay empty.
CompanyAccountFeePolicy RootFinancialAccountRegisterService::readPolicy(const OrderedJson &value)
{
    CompanyAccountFeePolicy policy;
    policy.version = R::integer(value, u"version");
    policy.effectiveVersion = R::integer(value, u"effective_version");
    policy.enabled = R::flag(value, u"enabled");
    policy.billingProtected = R::flag(value, u"billing_protected");
    if (!value.value(u"billing_protected_from").isNull())
        policy.billingProtectedFrom = R::utc(value, u"billing_protected_from");
    if (const std::optional<OrderedJson> scheduled = optionalObject(value, u"scheduled")) {
        ScheduledFeePolicy change;
        change.enabled = R::flag(*scheduled, u"enabled");
        change.effectiveAt = R::utc(*scheduled, u"effective_at");
        policy.scheduled = change;
    }
    // A pending object must be complete once it is present: its approval id is what a later
    // decision needs, and requested_by_self tells whether the viewer made the proposal.
    if (const std::optional<OrderedJson> pending = optionalObject(value, u"pending")) {
        PendingFeePolicy proposal;
        proposal.approvalId = R::text(*pending, u"approval_id");
        proposal.requestedBySelf = R::flag(*pending, u"requested_by_self");
        proposal.enabled = R::flag(*pending, u"enabled");
        proposal.effectiveAt = R::utc(*pending, u"effective_at");
        proposal.reason = R::text(*pending, u"reason");
        policy.pending = proposal;
    }
    return policy;
}

// Checks the envelope, then the rows, then the paging numbers against what was asked, and last the
// policy. It is static and touches no member, so page() can call it after its wait even if the
// service is gone.
FinancialAccountRegisterPage RootFinancialAccountRegisterService::readPage(const OrderedJson &answer, qint64 requestedOffset)
{
    const OrderedJson &body = response(answer);
    const OrderedJson list = body.value(u"accounts");
    if (!list.isArray())
        throw JsonFormatError(listText);
    FinancialAccountRegisterPage page;
    for (const OrderedJson &row : list.elements()) {
        if (!row.isObject())
            throw JsonFormatError(incompleteText);
        page.accounts.append(readAccount(row));
    }
    page.total = R::integer(body, u"total");
    page.hasMore = R::flag(body, u"has_more");
    const qint64 offset = R::integer(body, u"offset");
    const qint64 limit = R::integer(body, u"limit");
    const qint64 rows = page.accounts.size();
    // Collecting the ids in a set exposes duplicates: 30 rows with one id repeated give 29
    // entries, and the size comparison below refuses the page.
    QSet<QString> ids;
    for (const FinancialRegisterAccount &account : page.accounts)
        ids.insert(account.accountId);
    // The echoed offset and limit must match the request, and has_more must agree with the total.
    // With a total of 75, offset 30 and 30 rows reach 60, so has_more may be true; offset 60 and
    // 15 rows reach 75, so a true has_more is refused. An empty page may not announce more either,
    // which would keep a caller paging without progress.
    if (offset != requestedOffset || limit != pageSize || rows > pageSize || page.total < rows || ids.size() != rows
        || (page.hasMore && (rows == 0 || offset + rows >= page.total)))
        throw JsonFormatError(pagingText);
    page.policy = readPolicy(object(body, u"policy"));
    if (body.contains(u"reserved_fee_exempt_through"))
        page.reservedFeeExemptThrough = R::integer(body, u"reserved_fee_exempt_through");
    page.offset = requestedOffset;
    return page;
}

// Accepts only an answer that is still pending and states that nothing changed. A missing
// "changed" key is null, not false, and is refused as well.
QString RootFinancialAccountRegisterService::readProposal(const OrderedJson &answer)
{
    const OrderedJson &body = response(answer);
    if (body.value(u"approval_status") != OrderedJson(QStringLiteral("pending")) || body.value(u"changed") != OrderedJson(false))
        throw JsonFormatError(proposalText);
    return R::text(body, u"approval_id");
}

// The length is counted in Unicode code points, not UTF-16 units: an emoji counts once although
// QString::size() says 2. Exactly 500 pass and 501 fail. Control characters are looked for after
// trimming, so a line break at either end is dropped while one inside the reason is refused.
// propose() sends the same trimmed text that is measured here.
bool RootFinancialAccountRegisterService::proposalInputsValid(const QString &reason, const QString &pin,
                                                              qint64 expectedVersion)
{
    static const QRegularExpression control(QStringLiteral("[\\x00-\\x1f\\x7f]"));
    const QString trimmed = reason.trimmed();
    return expectedVersion >= 0 && !trimmed.isEmpty() && trimmed.toUcs4().size() <= reasonLimit
        && !control.match(trimmed).hasMatch() && isValidTransactionPin(pin);
}

// Parameters are taken by value so that the coroutine keeps its own copies while it waits. Bad
// parameters throw before any request is made.
QCoro::Task<FinancialAccountRegisterPage> RootFinancialAccountRegisterService::page(QString actorId, qint64 offset,
                                                                                    QString scope, QString search)
{
    if (!isScope(scope) || offset < 0)
        throw JsonFormatError(parametersText);
    RequestOptions options = actor(actorId);
    OrderedJson parameters = OrderedJson::object({{QStringLiteral("search"), OrderedJson(search.trimmed())},
                                                  {QStringLiteral("scope"), OrderedJson(scope)},
                                                  {QStringLiteral("offset"), OrderedJson::integer(offset)},
                                                  {QStringLiteral("limit"), OrderedJson::integer(pageSize)}});
    // The service may be gone when the answer comes; the client stays.
    QPointer<HttpClient> client(&http_);
    const HttpResponse answer = co_await http_.get(QStringLiteral("/v1/root/financial-account-register"),
                                                   std::move(parameters), std::move(options));
    // This throws on a malformed answer before the item is marked as read below, so a bad answer
    // does not release an unconfirmed proposal. Later pages do not release it either, only offset
    // 0.
    FinancialAccountRegisterPage read = readPage(answer.data, offset);
    // The register was read again: a proposal left unconfirmed may be made anew.
    if (offset == 0 && client)
        UnsettledItems::of(*client).read(policyItem);
    co_return read;
}

// Returns the approval id, or throws one of three ways: JsonFormatError for bad input or an
// unexpected answer, WalletException for a refusal, WriteNotConfirmedException when the outcome is
// unknown.
QCoro::Task<QString> RootFinancialAccountRegisterService::propose(QString actorId, QDateTime effectiveAt, bool enabled,
                                                                  qint64 expectedVersion, QString pin, QString reason)
{
    if (!proposalInputsValid(reason, pin, expectedVersion))
        throw JsonFormatError(inputsText);
    RequestOptions options = actor(actorId);
    std::optional<OrderedJson> sent = OrderedJson::object();
    sent->set(QStringLiteral("enabled"), OrderedJson(enabled));
    sent->set(QStringLiteral("effective_at"), OrderedJson(R::utcSeconds(effectiveAt)));
    sent->set(QStringLiteral("expected_version"), OrderedJson::integer(expectedVersion));
    sent->set(QStringLiteral("reason"), OrderedJson(reason.trimmed()));
    sent->set(QStringLiteral("pin"), OrderedJson(pin));
    WriteRequest request;
    // The screen says the outcome once, on its own line or banner.
    request.options.extras.suppressOperationOutcome = true;
    request.path = QStringLiteral("/v1/root/financial-account-register/policy/proposals");
    request.body = std::move(sent);
    request.options = std::move(options);
    // Must stay the same item that page() marks as read, otherwise reading the register again
    // would no longer settle an unconfirmed proposal.
    request.item = policyItem;
    QCoro::Task<WriteOutcome> sending = WriteDoor::send(http_, std::move(request));
    const WriteOutcome outcome = co_await std::move(sending);
    // A refusal keeps the status and error code for the caller, and settled() is carried over into
    // the exception's stated-by-service mark.
    if (outcome.isRefused()) {
        WalletException refusal(outcome.text(), outcome.statusCode(), outcome.errorCode());
        refusal.setStatedByService(outcome.settled());
        throw refusal;
    }
    // A separate exception type lets the caller tell "may have been recorded" from "was refused";
    // the two call for different next steps.
    if (outcome.isNotConfirmed())
        throw WriteNotConfirmedException(WalletException(outcome.text()));
    QString approvalId = readProposal(outcome.answer());
    co_return approvalId;
}

QCoro::Task<void> RootFinancialAccountRegisterService::decide(QString action, QString approvalId, QString actorId,
                                                              QString notes, std::optional<QString> pin)
{
    // Created at the first decision and reused for later ones. It belongs to this object, which
    // therefore has to stay alive until the decision has finished.
    if (!approvals_)
        approvals_ = std::make_unique<WalletService>(http_, false);
    QCoro::Task<void> sending =
        SensitiveApprovals::decideFinancialAccountApproval(*approvals_, action, approvalId, actorId, notes, pin);
    co_await std::move(sending);
}

// Null gives false, so the result of registerViewer() can be passed in directly.
bool isRootRegisterViewer(const AuthProvider *auth)
{
    if (!auth)
        return false;
    const std::optional<QString> userId = auth->userId();
    return auth->role() == AppRole::root && auth->isAuthenticated() && !auth->isLocked() && userId
        && !userId->isEmpty();
}

// Null while there is no running WalletApp; callers test the pointer before use.
AuthProvider *registerViewer()
{
    WalletApp *app = WalletApp::current();
    return app ? app->authProvider() : nullptr;
}
