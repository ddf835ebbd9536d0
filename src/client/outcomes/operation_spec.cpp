#include "operation_spec.h"

#include "client/outcomes/outcome_members.h"

#include "client/core/http_types.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>

namespace {

using outcome_members::matches;
using outcome_members::whole;

// A POST that reads, whatever it carries: a quote, a preview, a lookup, a
// file sent for a later write to name, a QR read or made, a ticket checked.
bool readStepPath(const QString &path)
{
    // A tontine's bids resolved name the cycle's beneficiary: a decision.
    static const QRegularExpression bidResolution = whole(QStringLiteral("/v1/tontines/[^/]+/bids/resolve"));
    if (matches(bidResolution, path))
        return false;
    // The step is the route's last segment: a read word anywhere else
    // names no read.
    static const QRegularExpression readStep(QStringLiteral(
        "/(?:quote|preview|preflight|lookup|simulate|resolve(?:-[a-z-]+)?|reauthorize|attachments|upload)\\z"));
    if (matches(readStep, path))
        return true;
    static const QStringList notOperations = {
        QStringLiteral("/v1/funding-evidence"), QStringLiteral("/v1/qr/scan"), QStringLiteral("/v1/qr/generate"),
        QStringLiteral("/v1/qr/share-code"), QStringLiteral("/v1/bank/validate-ticket"),
        QStringLiteral("/v1/bank/cash/validate-ticket"), QStringLiteral("/v1/money/context"),
    };
    return notOperations.contains(path);
}

} // namespace

bool OperationSpec::isReadStep(const QByteArray &method, const QString &requestPath,
                               const std::optional<OrderedJson> &body)
{
    if (method.toUpper() != "POST" || uncertainAfterSending(method, requestPath, body))
        return false;
    // A read step is named by its path alone, as the service receives it:
    // a path with dot segments ("/quote/../transfer") names none.
    const QString path = operationPathWithoutQuery(requestPath);
    if (normalisedOperationPath(requestPath) != path)
        return false;
    // A bank ticket looked up is a read; validated under the teller's PIN,
    // it is taken in charge.
    const bool signed_ = body && body->isObject() && (body->find(u"pin") || body->find(u"transaction_pin"));
    if (signed_ && (path == u"/v1/bank/validate-ticket" || path == u"/v1/bank/cash/validate-ticket"))
        return false;
    // What the body asks never makes a write a read.
    return readStepPath(path);
}

QString operationPathWithoutQuery(const QString &path)
{
    qsizetype end = path.size();
    const qsizetype query = path.indexOf(u'?');
    const qsizetype fragment = path.indexOf(u'#');
    if (query >= 0)
        end = query;
    if (fragment >= 0 && fragment < end)
        end = fragment;
    return path.left(end);
}

QString normalisedOperationPath(const QString &path)
{
    const QString bare = operationPathWithoutQuery(path);
    QStringList kept;
    const QStringList segments = bare.split(u'/');
    for (qsizetype i = 0; i < segments.size(); ++i) {
        // An encoded dot is a dot to the service.
        const QString segment = QString(segments.at(i)).replace(QStringLiteral("%2e"), QStringLiteral("."),
                                                               Qt::CaseInsensitive);
        if (segment == u".")
            continue;
        if (segment == u"..") {
            if (kept.size() > 1)
                kept.removeLast();
            continue;
        }
        if (segment.isEmpty() && i > 0 && i + 1 < segments.size())
            continue; // "//" is one separator
        kept.append(segments.at(i));
    }
    QString joined = kept.join(u'/');
    if (bare.startsWith(u'/') && !joined.startsWith(u'/'))
        joined.prepend(u'/');
    return joined;
}

bool OperationSpec::uncertainAfterSending(const QByteArray &method, const QString &requestPath,
                                          const std::optional<OrderedJson> &body)
{
    const std::optional<OperationSpec> spec = of(method, requestPath, body, false);
    if (spec && spec->financial)
        return true;
    if (method.toUpper() != "POST")
        return false;
    static const QRegularExpression keyLessWrites = whole(
        QStringLiteral("/v1/(?:(?:agency|cabine)/cash-closures(?:/open)?|tontines/cancel)"));
    // Decisions and confirmations that the service settles with a balance
    // change (an approved funding credits the company, a confirmed payroll or
    // statement debits its account, a funded reserve, a decided downgrade's
    // fee, a holder's premium tier applied with its first month, a served airtime order, a bill payment's cancellation and its
    // refund, an officer's refusal of a bill payment and the second check
    // that settles or refunds it): a lost answer may hide a movement.
    static const QRegularExpression settlingWrites = whole(QStringLiteral(
        "/v1/(?:company-funding/[^/]+/approve|organizations|organization-payroll/[^/]+/confirm"
        "|money/accounts/[^/]+/statements/confirm|root/money/fx-inventory/fund"
        "|admin/users/downgrade-requests/[^/]+/decision|root/account-tiers/premium-requests/[^/]+/decision"
        "|services/airtime/orders/[^/]+/actions"
        "|services/bills/payments/[^/]+/(?:cancel|reject|review))"));
    // Writes the service runs once per key and the pages send again under
    // the same key after a lost answer: a merchant's registration (its fee),
    // a deal's payment request, a published deal or challenge and a
    // hand-off of an order, a tournament's publication and its team and
    // match steps.
    static const QRegularExpression keptKeyWrites = whole(QStringLiteral(
        "/v1/(?:merchant/register|merchant-extras/(?:offers|challenges|offers/[^/]+/prepare|scan/confirm)"
        "|tournaments(?:/[^/]+/(?:teams(?:/[^/]+/(?:invite|respond|remove))?|matches(?:/[^/]+/score)?))?)"));
    // A second root's decision on a disputed escrow: an approval releases
    // the money to the beneficiary or refunds the payer.
    // A second root's decision on a sensitive approval: approving applies
    // the change it holds, which may pay (a payroll, a fee) or credit.
    static const QRegularExpression sensitiveDecisions = whole(QStringLiteral("/v1/root/sensitive-approvals/decide"));
    static const QRegularExpression escrowDisputeDecisions = whole(QStringLiteral("/v1/root/escrow-disputes/[^/]+/decision"));
    // The legal space's treasury requests: a decision on an approval may
    // fund an occurrence or record its payment, and every other request
    // records a proposal or a draft that a second send would double. A lost
    // answer leaves them open, and a resend keeps the key.
    static const QRegularExpression legalTreasuryWrites = whole(QStringLiteral(
        "/v1/root/legal/(?:occurrences(?:/[^/]+/(?:submit|settlement))?|approvals(?:/[^/]+/decision)?)"));
    const QString path = normalisedOperationPath(requestPath);
    return matches(keyLessWrites, path) || matches(settlingWrites, path) || matches(keptKeyWrites, path)
        || matches(escrowDisputeDecisions, path) || matches(legalTreasuryWrites, path)
        || matches(sensitiveDecisions, path);
}

QStringList OperationSpec::appliedProof(const QByteArray &method, const QString &requestPath,
                                        const std::optional<OrderedJson> &body)
{
    const QString path = normalisedOperationPath(requestPath);
    // A partner bank's record, branch, status or certification is written
    // only when the answer says so: an answer without `success` true proves
    // nothing.
    static const QRegularExpression partnerBankWrite = whole(QStringLiteral("/v1/root/(?:partner-banks(?:/.*)?|banks/status)"));
    if (matches(partnerBankWrite, path) && !path.endsWith(u"/onboarding-payment"))
        return {QStringLiteral("success")};
    // A conversation opened, a message sent, a thread marked read: the
    // answer names what was written.
    static const QRegularExpression chatMessage = whole(QStringLiteral("/v1/chat/conversations/[^/]+/messages"));
    static const QRegularExpression chatRead = whole(QStringLiteral("/v1/chat/conversations/[^/]+/read"));
    if (method.toUpper() == "POST" && path == u"/v1/chat/conversations")
        return {QStringLiteral("conversation_id"), QStringLiteral("success")};
    if (method.toUpper() == "POST" && matches(chatMessage, path))
        return {QStringLiteral("message_id"), QStringLiteral("success")};
    if (method.toUpper() == "PUT" && matches(chatRead, path))
        return {QStringLiteral("ok"), QStringLiteral("success")};
    if (method.toUpper() != "POST")
        return {};
    const OrderedJson *action = body && body->isObject() ? body->find(u"action") : nullptr;
    const bool approves = action && action->isString() && action->toString() == u"approve";
    // A reversal gives the money back through an operation of its own.
    if (path == u"/v1/root/operations/reverse")
        return {QStringLiteral("reversal_operation_id"), QStringLiteral("reversal_transaction_id"),
                QStringLiteral("transaction_id")};
    // A shop's payment request paid: the ledger's transaction names it.
    static const QRegularExpression shopPayment = whole(QStringLiteral("/v1/merchant/payment/[^/]+/pay"));
    if (matches(shopPayment, path))
        return {QStringLiteral("transaction_id"), QStringLiteral("operation_id")};
    // An approved dispute releases or refunds the escrow through a ledger
    // transaction.
    static const QRegularExpression escrowDecision = whole(QStringLiteral("/v1/root/escrow-disputes/[^/]+/decision"));
    if (approves && matches(escrowDecision, path))
        return {QStringLiteral("transaction_id")};
    return {};
}

std::optional<QString> OperationSpec::createdText(QByteArrayView method, const QString &requestPath)
{
    if (QByteArray(method.data(), method.size()).toUpper() != "POST")
        return std::nullopt;
    static const QHash<QString, QString> created = {
        {QStringLiteral("/v1/contacts"), QStringLiteral("Contact ajouté.")},
        {QStringLiteral("/v1/savings/goals"), QStringLiteral("Objectif d’épargne créé.")},
        {QStringLiteral("/v1/cagnottes"), QStringLiteral("Cagnotte créée.")},
        {QStringLiteral("/v1/tontines"), QStringLiteral("Tontine créée.")},
        {QStringLiteral("/v1/ticket-events"), QStringLiteral("Événement créé.")},
        {QStringLiteral("/v1/transport"), QStringLiteral("Offre de transport créée.")},
        {QStringLiteral("/v1/shared-expenses"), QStringLiteral("Dépense partagée créée.")},
        {QStringLiteral("/v1/families"), QStringLiteral("Famille créée.")},
        {QStringLiteral("/v1/merchant-portal/api-keys"), QStringLiteral("Clé API créée.")},
        {QStringLiteral("/v1/chat/conversations"), QStringLiteral("Conversation ouverte.")},
    };
    const QString path = operationPathWithoutQuery(requestPath);
    const auto found = created.constFind(path);
    if (found != created.constEnd())
        return *found;
    static const QRegularExpression chatMessage = whole(QStringLiteral("/v1/chat/conversations/[^/]+/messages"));
    if (chatMessage.match(path).hasMatch())
        return QStringLiteral("Message envoyé.");
    return std::nullopt;
}

std::optional<OperationSpec> OperationSpec::of(const HttpRequest &request)
{
    return of(request.method, request.path, request.body, request.extras.suppressOperationOutcome);
}

std::optional<OperationSpec> OperationSpec::of(const QByteArray &method, const QString &requestPath,
                                               const std::optional<OrderedJson> &body, bool suppressOutcome)
{
    const QByteArray verb = method.toUpper();
    if (verb != "POST" && verb != "PUT" && verb != "PATCH" && verb != "DELETE")
        return std::nullopt;
    if (suppressOutcome)
        return std::nullopt;
    // Classified as the service reads the path; what the body asks never
    // makes a write a read.
    const QString path = normalisedOperationPath(requestPath);

    // The holder's reconfirmation of a manual Mobile Money request changes
    // the request the operators may then pay out: never a read step.
    static const QRegularExpression manualReconfirmation = whole(QStringLiteral("/v1/mobile-money/requests/[^/]+/reauthorize"));
    if (matches(manualReconfirmation, path))
        return money();
    if (readStepPath(path))
        return std::nullopt;
    static const QStringList authOperations = {
        QStringLiteral("/auth/update-profile"), QStringLiteral("/auth/change-password"),
        QStringLiteral("/auth/sessions/revoke"), QStringLiteral("/auth/emergency-freeze"),
        QStringLiteral("/auth/2fa/disable"), QStringLiteral("/auth/2fa/toggle"),
    };
    if (path.startsWith(u"/auth/") && !authOperations.contains(path))
        return std::nullopt;
    if (path.startsWith(u"/v1/notifications/") && path != u"/v1/notifications/preferences")
        return std::nullopt;
    static const QRegularExpression chatMessages = whole(QStringLiteral("/v1/chat/conversations/[^/]+/messages"));
    if (path.startsWith(u"/v1/chat/") && !matches(chatMessages, path))
        return std::nullopt;

    static const QRegularExpression ticketLike = whole(QStringLiteral(
        "/v1/(?:withdrawals/tickets|bank/cash/initiate-(?:deposit|withdrawal)|mobile-money/requests|company-funding"
        "|merchant/payment-request|gift-card-requests/confirm)"));
    if (matches(ticketLike, path) || path == u"/wallet/deposit/initiate") {
        const bool needsTicket = path == u"/v1/bank/cash/initiate-deposit" || path == u"/v1/withdrawals/tickets";
        return OperationSpec{true, true, needsTicket};
    }

    static const QRegularExpression ticketScan = whole(QStringLiteral("/v1/ticket-events/[^/]+/scan/confirm"));
    if (matches(ticketScan, path))
        return plain();

    // A step of a transfer between cash points: handing the cash over or
    // back moves money, a claim or a release changes the transfer, and
    // recovering its pickup code is a read.
    if (path == u"/v1/cabine-network/operator/transfer-action") {
        const OrderedJson *action = body && body->isObject() ? body->find(u"action") : nullptr;
        const QString word = action && action->isString() ? action->toString() : QString();
        if (word == u"pay" || word == u"refund")
            return money();
        if (word == u"reveal")
            return std::nullopt;
        return plain();
    }

    static const QRegularExpression moneyPaths[] = {
        whole(QStringLiteral("/v1/money/(?:transfer|payment|exchange)/confirm")),
        whole(QStringLiteral("/v1/(?:wallet/)?transfer")),
        whole(QStringLiteral("/v1/debts/[^/]+/(?:fund|repay)/confirm")),
        whole(QStringLiteral("/v1/rentals/[^/]+/installments/[^/]+/payment/confirm")),
        whole(QStringLiteral("/v1/reservations/[^/]+/payments/(?:deposit|balance)/confirm")),
        // A weekend pass bought (its price reserved), a part validated (its
        // share paid to the merchant) or the unused parts refunded.
        whole(QStringLiteral("/v1/weekend-passes/(?:purchase|redeem|refund)/confirm")),
        // A batch of targeted vouchers funded; a kit handed over pays its
        // merchant, a claim closed or an expired batch gives its value back
        // to the issuer.
        whole(QStringLiteral("/v1/targeted-vouchers/(?:issue|merchant/(?:confirm|release)|batches/[^/]+/expire)")),
        whole(QStringLiteral("/wallet/(?:transfer|exchange|withdraw|debit|account-migration)(?:/(?:cancel|dispute))?")),
        whole(QStringLiteral(
            "/v1/(?:bank/(?:cash/complete|pay|deposit-credit)|(?:cabine|agency)/(?:cash-deposit|cash-withdrawal|complete"
            "|fund-from-wallet|deposit-capital-from-wallet|transfer|international-transfer|confirm-international)"
            "|merchant/payment/[^/]+/pay|public/organizations/[^/]+/payments"
            "|organizations/[^/]+/(?:withdrawal|education-counter-payments)"
            "|services/(?:airtime/purchase(?:/confirm)?|bills/pay)"
            "|tontines/(?:pay-contribution|pay-request|repay-request|payout-cycle)"
            "|escrow/(?:create|release|cancel|confirm-receipt)|group-purchases/(?:contribute|order|complete|cancel)"
            "|tirages/games/[^/]+/(?:buy|draw)|withdrawals/tickets/[^/]+/cancel)")),
        // An invoice of the platform's own billing, paid from the account.
        whole(QStringLiteral("/v1/billing/invoices/[^/]+/pay")),
        // The cash a cash point collects for another one.
        whole(QStringLiteral("/v1/cabine-network/operator/transfers")),
        whole(QStringLiteral(
            "/v1/(?:savings|cagnottes|ticket-events|gift-cards|gift-card-requests|shared-expenses|families|cabine/airtime)"
            "/.+/confirm")),
        whole(QStringLiteral(
            "/v1/(?:savings/goals/[^/]+/(?:contribute|withdraw)|cagnottes/[^/]+/(?:contribute|close|cancel"
            "|contributions/[^/]+/refund)|ticket-events/[^/]+/(?:cancel|orders/[^/]+/refund)"
            "|gift-card-requests/[^/]+/cancel|mobile-money/requests/[^/]+/cancel|votes/cast|root/operations/reverse"
            "|root/personnel/[^/]+/payroll/[^/]+/confirm|root/partner-banks/onboarding-payment)")),
        // An operator's decision on a manual Mobile Money request: approving
        // pays out or credits, rejecting returns a reservation.
        whole(QStringLiteral("/v1/admin/mobile-money/[^/]+/(?:claim|takeover|approve|reject|verification)")),
        // The cash a teller receives for a partner's invoice, sent without key.
        whole(QStringLiteral("/v1/cabine/partner-invoices/[^/]+/collect")),
    };
    for (const QRegularExpression &pattern : moneyPaths) {
        if (matches(pattern, path))
            return money();
    }

    static const QRegularExpression plainPaths[] = {
        QRegularExpression(QStringLiteral("^/v1/(?:root|admin)/")),
        QRegularExpression(QStringLiteral("^/v1/(?:profile|contacts|user/bank-accounts|merchant-portal|account-security|founder)/")),
        whole(QStringLiteral(
            "/v1/(?:contacts|savings/goals|cagnottes|tontines|ticket-events|transport|shared-expenses|families|gift-card-requests)")),
        QRegularExpression(QStringLiteral(
            "^/v1/(?:savings/goals|cagnottes|tontines|ticket-events|shared-expenses|families|gift-cards|gift-card-requests)/")),
        QRegularExpression(QStringLiteral("^/v1/(?:agency|cabine|bank)/(?:staff|locations|routes|register|cash-closures)(?:/|\\z)")),
        whole(QStringLiteral("/v1/company-funding/[^/]+/(?:approve|reject|bank-details)")),
        // A pass created, a part accepted, a pass cancelled, a voucher taken
        // in charge: no balance moves on the answer.
        QRegularExpression(QStringLiteral("^/v1/(?:weekend-passes|targeted-vouchers)(?:/|\\z)")),
        whole(QStringLiteral("/v1/services/bills/payments/[^/]+/(?:approve|reject|complete|cancel|claim|propose|review)")),
        whole(QStringLiteral("/v1/(?:services/airtime/orders|cabine/airtime)/[^/]+/actions")),
    };
    for (const QRegularExpression &pattern : plainPaths) {
        if (matches(pattern, path))
            return plain();
    }
    if (path == u"/v1/notifications/preferences" || path.startsWith(u"/auth/") || matches(chatMessages, path))
        return plain();
    return std::nullopt;
}
