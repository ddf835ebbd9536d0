/*
 * Turns the answer to a mutating request into a status and the French text shown for it.
 * `describe` first gathers signals from the receipt maps (status words, flags, ids, HTTP status),
 * then settles the status: overriding signals, paths that demand their own proof, general rules,
 * and last two corrections for ticket purchases and voucher steps. The text is built afterwards in
 * layers. Order matters in both halves: in the status rules the first match wins, while among the
 * text layers a later one overwrites an earlier one.
 */
#include "operation_outcome_description.h"

#include "client/outcomes/outcome_members.h"

#include <QRegularExpression>
#include <QSet>
#include <QStringList>

using Status = OperationOutcome::Status;

namespace {

using outcome_members::isText;
using outcome_members::isTrue;
using outcome_members::matches;
using outcome_members::whole;

// A missing key, a null or the text "false" does not count as false, so an answer that simply
// lacks `success` is not read as a refusal.
bool isFalse(const OrderedJson &map, QStringView key)
{
    const OrderedJson *value = map.find(key);
    return value && value->isBool() && !value->toBool();
}

// A present value as text: a text as it is, a number as its literal.
std::optional<QString> textForm(const OrderedJson &map, QStringView key)
{
    const OrderedJson *value = map.find(key);
    // Null is treated like a missing key.
    if (!value || value->isNull())
        return std::nullopt;
    if (value->isString())
        return value->toString();
    if (value->isNumber())
        return value->numberText();
    if (value->isBool())
        return value->toBool() ? QStringLiteral("true") : QStringLiteral("false");
    // What is left is an object or an array, given as its JSON text.
    return QString::fromUtf8(value->serialize());
}

// Stops at the first map that satisfies the predicate and returns false for an empty list. The
// pointers are dereferenced unchecked, so the list must hold no null.
bool anyMap(const OperationReceipts::Maps &maps, const auto &predicate)
{
    for (const OrderedJson *map : maps) {
        if (predicate(*map))
            return true;
    }
    return false;
}

// The flag may sit in any of the maps and under any of the keys; one hit is enough.
bool anyTrue(const OperationReceipts::Maps &maps, std::initializer_list<QStringView> keys)
{
    return anyMap(maps, [&](const OrderedJson &map) {
        for (QStringView key : keys) {
            if (isTrue(map, key))
                return true;
        }
        return false;
    });
}

// Whether a value counts is left to `outcomeText`: a key whose value it turns down is no evidence.
bool anyUsable(const OperationReceipts::Maps &maps, std::initializer_list<QStringView> keys)
{
    return anyMap(maps, [&](const OrderedJson &map) {
        for (QStringView key : keys) {
            if (OperationReceipts::outcomeText(map, key))
                return true;
        }
        return false;
    });
}

// Collects the words of every map in map order, keeping duplicates. Which map and key a word came
// from is lost, so one answer can yield both `paid` and `pending`; the order of the rules in
// `describe` decides between them. Values that are not text are skipped.
QStringList statusWords(const OperationReceipts::Maps &maps)
{
    static const QStringView keys[] = {u"status", u"approval_status", u"operation_status",
                                       u"payment_status", u"settlement_status", u"payout_status"};
    QStringList words;
    for (const OrderedJson *map : maps) {
        for (QStringView key : keys) {
            const OrderedJson *value = map->find(key);
            // Lower-cased because the word sets below are matched exactly and hold lower-case
            // words.
            if (value && value->isString())
                words.append(value->toString().toLower());
        }
    }
    return words;
}

// Matches whole words, so `pending_review` does not match `pending` here; prefixes are handled by
// a loop in `describe`.
bool anyWordIn(const QStringList &words, const QSet<QString> &set)
{
    for (const QString &word : words) {
        if (set.contains(word))
            return true;
    }
    return false;
}

const QString confirmedMoneyText = QStringLiteral("Opération confirmée.");
const QString confirmedPlainText = QStringLiteral("Modification enregistrée.");
const QString pendingText = QStringLiteral("Demande enregistrée, en attente de validation ou de traitement.");
const QString rejectedText = QStringLiteral("La demande a été refusée. Vérifiez les informations affichées.");
const QString uncertainText =
    QStringLiteral("Le résultat n’a pas pu être confirmé. Vérifiez l’historique ou les tickets avant de recommencer.");

} // namespace

// Hands out the same sentence that `describe` uses for an uncertain result, so that both read
// alike.
QString operationUncertainText()
{
    return uncertainText;
}

// Classifies one answer and writes its text without changing its inputs. `maps` holds the receipts
// to read, with the main one first; `body` is what the receipts are checked against on paths that
// need proof. Every combination of missing body, empty maps and absent HTTP status ends in a
// status, with Uncertain where nothing is proven.
OperationOutcomeDescription OperationOutcomeDescription::describe(const QString &requestPath,
                                                                  const std::optional<OrderedJson> &body,
                                                                  const OperationSpec &spec,
                                                                  const OperationReceipts::Maps &maps,
                                                                  std::optional<int> httpStatus, bool transportError,
                                                                  QByteArrayView method)
{
    // The path flags below compare whole paths, so a query string would make them miss.
    const QString path = operationPathWithoutQuery(requestPath);
    const bool bodyIsMap = body && body->isObject();
    // A body that is an array, a number or a text is handled as if there were none.
    const OrderedJson *bodyMap = bodyIsMap ? &*body : nullptr;
    // A named local because `b` may refer to it until the function returns; it lets lookups in `b`
    // run without a null test.
    const OrderedJson emptyBody = OrderedJson::object();
    const OrderedJson &b = bodyMap ? *bodyMap : emptyBody;
    // The first map is the main receipt. Most path-specific proofs read only this one, while the
    // general signals scan all the maps.
    const OrderedJson *top = maps.empty() ? nullptr : maps.front();
    // With no HTTP answer, -1 falls outside each range and code tested below, so it is neither a
    // success nor a 4xx refusal.
    const int status = httpStatus.value_or(-1);

    // Signals.
    QStringList words = statusWords(maps);
    // The cash-point network names a transfer's progress `state`.
    if (path.startsWith(u"/v1/cabine-network/")) {
        for (const OrderedJson *map : maps) {
            const OrderedJson *state = map->find(u"state");
            if (state && state->isString())
                words.append(state->toString().toLower());
        }
    }
    // Words such as `cancelled` and `reversed` stand beside `paid`: they report a step carried
    // out, not a refusal of it.
    static const QSet<QString> completedWords = {
        QStringLiteral("completed"), QStringLiteral("paid"), QStringLiteral("applied"),
        QStringLiteral("cancelled"), QStringLiteral("refunded"), QStringLiteral("delivered"),
        QStringLiteral("redeemed"), QStringLiteral("returned"), QStringLiteral("reversed"),
        QStringLiteral("settled"),
    };
    // The prefix loop further down also catches unlisted words such as `pending_review`, but words
    // like `in_transit` and `delivered_pending_settlement` have no such prefix and count only
    // because they are listed.
    static const QSet<QString> pendingWords = {
        QStringLiteral("pending"), QStringLiteral("pending_approval"), QStringLiteral("pending_validation"),
        QStringLiteral("awaiting_approval"), QStringLiteral("awaiting_payment"), QStringLiteral("initiated"),
        QStringLiteral("processing"), QStringLiteral("queued"), QStringLiteral("issued"), QStringLiteral("printed"),
        QStringLiteral("presented"), QStringLiteral("validated"), QStringLiteral("reserved"),
        QStringLiteral("funded"), QStringLiteral("claimed"), QStringLiteral("pending_bank_approval"),
        QStringLiteral("pending_manual"), QStringLiteral("pending_provider"), QStringLiteral("in_transit"),
        QStringLiteral("ready_for_pickup"), QStringLiteral("held"), QStringLiteral("partial"),
        QStringLiteral("delivered_pending_settlement"),
    };
    static const QSet<QString> refusalWords = {QStringLiteral("failed"), QStringLiteral("rejected"),
                                               QStringLiteral("declined")};
    // Tested before the success rules, so an answer with `success` true and status `unknown` stays
    // Uncertain.
    static const QSet<QString> uncertainWords = {QStringLiteral("uncertain"), QStringLiteral("unknown"),
                                                 QStringLiteral("outcome_unknown")};

    // Computed before `pending`, which depends on it for the word `approved`.
    const bool completed = anyWordIn(words, completedWords)
        || anyTrue(maps, {u"already_completed", u"already_paid", u"applied"});
    // For a financial request, `approved` alone means the money has yet to move, so it is pending.
    // Together with `paid`, `completed` is true and `approved` no longer makes it pending. For
    // other requests the word has no effect here.
    bool pending = status == 202 || anyTrue(maps, {u"requires_second_approval", u"reservation_only",
                                                   u"cash_confirmation_required"})
        || anyWordIn(words, pendingWords) || (spec.financial && !completed && words.contains(u"approved"));
    // Covers whole families of words, for example `partially_paid`, which is in none of the sets.
    for (const QString &word : words) {
        if (word.startsWith(u"pending") || word.startsWith(u"awaiting_") || word.startsWith(u"partially_"))
            pending = true;
    }
    const bool success = anyTrue(maps, {u"success", u"changed"});
    // One map with `success` false is enough, even when another map says true.
    const bool successFalse = anyMap(maps, [](const OrderedJson &map) { return isFalse(map, u"success"); });
    // Refusal words count only for financial requests. Elsewhere a status of `rejected` may
    // describe the item acted on, so it does not by itself refuse the request.
    const bool reject = successFalse || (status >= 400 && status <= 499)
        || (spec.financial && anyWordIn(words, refusalWords));
    const bool ticket = anyUsable(maps, {u"ticket_id", u"cash_ticket_id", u"ticket_code"});
    // An id of a ledger move is one of the proofs that let a financial success be confirmed in the
    // general rules.
    const bool ledger = anyUsable(maps, {u"transaction_id", u"settlement_transaction_id", u"refund_transaction_id",
                                         u"reversal_transaction_id"});
    // A transport error cancels even a 2xx status.
    const bool ok = !transportError && status >= 200 && status <= 299;
    const OrderedJson *moneyReceipt = OperationReceipts::committedMoneyReceipt(path, bodyMap, maps);

    const bool isVote = path == u"/v1/votes/cast";
    const bool isNationalTransfer = path == u"/v1/agency/transfer";
    const bool isRent = OperationReceipts::matchesWhole(OperationReceipts::rentPaymentConfirm(), path);
    const bool isReservation = OperationReceipts::matchesWhole(OperationReceipts::reservationPaymentConfirm(), path);
    // The same path without `provider_quote` in the body is an ordinary bill and follows the
    // general rules.
    const bool isConnectedBill = path == u"/v1/services/bills/pay" && bodyIsMap && b.contains(u"provider_quote");
    const bool isMigration = path == u"/wallet/account-migration";
    // An operator's decision on a manual Mobile Money request answers the
    // request's new state: `approved` is the payout or the credit made,
    // `rejected` the reservation given back, never a refusal of the decision.
    static const QRegularExpression manualDecision =
        whole(QStringLiteral("/v1/admin/mobile-money/[^/]+/(?:claim|takeover|approve|reject|verification)"));
    const bool isManualDecision = matches(manualDecision, path);
    // These paths skip the general pending and completed rules even when the answer is not a 2xx.
    // A vote answered 409 with status `pending` therefore ends Rejected through the 4xx rule,
    // where an ordinary request would be able to end Pending.
    const bool special =
        isVote || isNationalTransfer || isRent || isReservation || isConnectedBill || isMigration || isManualDecision;

    std::optional<QString> ballotId;
    if (isVote && bodyIsMap && top)
        ballotId = OperationReceipts::voteBallotReceipt(b, *top);
    const OrderedJson *migrationReceipt = nullptr;
    if (isMigration && bodyIsMap) {
        // The first receipt that agrees with the body is used, in map order; later matches are
        // ignored.
        for (const OrderedJson *map : maps) {
            if (OperationReceipts::accountMigrationReceiptMatches(b, *map)) {
                migrationReceipt = map;
                break;
            }
        }
    }
    // A scheduled change needs its effective date as well. Without one it proves nothing and the
    // status becomes Uncertain.
    const bool migrationScheduled = migrationReceipt && isText(*migrationReceipt, u"change_mode", u"scheduled")
        && OperationReceipts::outcomeText(*migrationReceipt, u"scheduled_effective_at");
    // Excludes scheduled changes, so the two flags cannot both be true. The migration date must be
    // present, and the effective tier, when given, must equal the target: an effective tier of
    // `basic` with a target of `plus` is not yet applied.
    const bool migrationApplied = migrationReceipt && !isText(*migrationReceipt, u"change_mode", u"scheduled")
        && OperationReceipts::outcomeText(*migrationReceipt, u"migrated_at")
        && [&] {
               const OrderedJson *effective = migrationReceipt->find(u"effective_tier_code");
               const OrderedJson *target = migrationReceipt->find(u"to_tier_code");
               return !effective || effective->isNull() || (target && *effective == *target);
           }();

    // Status.
    Status result = Status::Uncertain;
    // Needed because Uncertain is both the starting value and a possible decision. Without the
    // flag, a deliberate Uncertain would fall into the general rules, where `success` true could
    // turn it into Confirmed.
    bool decided = false;
    const auto decide = [&](Status s) {
        result = s;
        decided = true;
    };
    // Counts whatever the HTTP status, since the test below does not ask for `ok` on this side.
    const bool idempotencyConflict = anyMap(maps, [](const OrderedJson &map) {
        return isText(map, u"error_code", u"idempotency_conflict");
    });
    // Comes first, so a 200 with `success` false is Rejected even if a word says `unknown`. A 500
    // with the same content misses this branch and ends Uncertain by the next one.
    if ((ok && successFalse) || idempotencyConflict) {
        decide(Status::Rejected);
    } else if (anyWordIn(words, uncertainWords)) {
        decide(Status::Uncertain);
    } else if (ok && special) {
        if (isVote) {
            // Without a ballot receipt, a 2xx answer does not prove the vote.
            decide(ballotId ? Status::Confirmed : Status::Uncertain);
        } else if (isNationalTransfer) {
            // The best result on this path is Pending: a matching receipt shows the transfer was
            // accepted, not that it was completed.
            decide(bodyIsMap && top && OperationReceipts::isNationalTransferReceipt(b, *top, true) ? Status::Pending
                                                                                                 : Status::Uncertain);
        } else if (isRent) {
            decide(bodyIsMap && top && OperationReceipts::isRentPaymentReceipt(b, *top) ? Status::Confirmed
                                                                                      : Status::Uncertain);
        } else if (isReservation) {
            decide(bodyIsMap && top && OperationReceipts::isReservationPaymentReceipt(b, *top) ? Status::Confirmed
                                                                                             : Status::Uncertain);
        } else if (isManualDecision) {
            // Needs `success` itself, not `changed`, and at least one status word. `success` true
            // with status `rejected` is Confirmed, since the decision was made; `success` true
            // alone is Uncertain.
            decide(anyTrue(maps, {u"success"}) && !words.isEmpty() ? Status::Confirmed : Status::Uncertain);
        } else if (isMigration) {
            decide(migrationScheduled ? Status::Pending : migrationApplied ? Status::Confirmed : Status::Uncertain);
        } else {
            // A connected bill: only the provider's or the officers' proof
            // of settlement confirms, only a refund proves a refusal.
            if (!top || !OperationReceipts::isConnectedBillReservation(b, *top)) {
                decide(Status::Uncertain);
            } else {
                const OrderedJson *settlement = top->find(u"settlement_status");
                // Kept in its original case, unlike `words`, so the comparisons below match
                // lower-case values exactly.
                const QString word = settlement && settlement->isString() ? settlement->toString() : QString();
                // Each word needs its own backing. `settled` without either proof and `rejected`
                // without a valid refund id both end Uncertain, while the three waiting words need
                // nothing beyond the reservation already checked.
                if (word == u"settled"
                    && (OperationReceipts::isConfirmedProviderBill(*top)
                        || OperationReceipts::isReconciledProviderBill(*top)))
                    decide(Status::Confirmed);
                else if (word == u"pending" || word == u"processing" || word == u"awaiting_review")
                    decide(Status::Pending);
                else if (word == u"rejected" && OperationReceipts::isOperationUuid(top->find(u"refund_transaction_id")))
                    decide(Status::Rejected);
                else
                    decide(Status::Uncertain);
            }
        }
    }
    if (!decided) {
        // A 409 can carry the state of the operation, so it may still be read as pending or
        // completed. An ordinary 409 with status `paid` ends Confirmed; one with no such word ends
        // Rejected.
        const bool answered = ok || status == 409;
        // Pending is tested before completed, so `paid` beside `awaiting_approval` stays Pending.
        // Where the spec asks for a ticket, a pending signal without a ticket id falls through to
        // the later rules. A 500 with no refusal signal is Uncertain, because the request may have
        // taken effect. A non-financial 2xx needs `success`, `changed` or a 204; a financial one
        // also needs a ledger id, a money receipt or an action receipt, so a bare `success` true
        // leaves it Uncertain.
        if (pending && !special && answered && (!spec.pendingOnlyWhenTicket || ticket))
            result = Status::Pending;
        else if (completed && !special && answered)
            result = Status::Confirmed;
        else if (reject)
            result = Status::Rejected;
        else if (ok && spec.ticketLike && success && (!spec.pendingOnlyWhenTicket || ticket))
            result = Status::Pending;
        else if (!ok)
            result = Status::Uncertain;
        else if (!spec.financial)
            result = success || status == 204 ? Status::Confirmed : Status::Uncertain;
        else
            result = success && (ledger || moneyReceipt || OperationReceipts::committedActionReceipt(requestPath, maps))
                ? Status::Confirmed
                : Status::Uncertain;
    }

    // A ticket purchase is carried out once its order and its ledger move
    // are there: the money the event's pot holds for the organiser until the
    // event ends does not leave the purchase pending.
    static const QRegularExpression ticketPurchase = whole(QStringLiteral("/v1/ticket-events/[^/]+/purchase/confirm"));
    // Raises only a Pending result, and only with both an order id and an id of the move. The ids
    // may come from different maps.
    const bool ticketPurchased = result == Status::Pending && ok && matches(ticketPurchase, requestPath)
        && anyUsable(maps, {u"order_id"}) && anyUsable(maps, {u"operation_id", u"transaction_id"});
    if (ticketPurchased)
        result = Status::Confirmed;

    // A merchant's step on a targeted voucher answers the voucher as the
    // step left it: taken in charge ("claimed"), handed over ("delivered")
    // or closed ("released"). The step is done, not waiting for anyone.
    static const QRegularExpression voucherStep =
        whole(QStringLiteral("/v1/targeted-vouchers/merchant/(claim|confirm|release)"));
    const QRegularExpressionMatch step = voucherStep.match(path);
    QString voucherStepText;
    // Runs after the general rules because they read these words differently: `claimed` is a
    // pending word and `released` is in no set.
    if (ok && !successFalse && step.hasMatch()) {
        const QString action = step.captured(1);
        // Each action accepts only its own word. A `claim` answered with `delivered` gets no text,
        // and its status stays as it was.
        if (action == u"claim" && words.contains(u"claimed"))
            voucherStepText = QStringLiteral("Bon pris en charge. Remettez le kit puis confirmez la remise.");
        else if (action == u"confirm" && words.contains(u"delivered"))
            voucherStepText = QStringLiteral("Remise confirmée. La valeur du bon est versée au commerçant.");
        else if (action == u"release" && words.contains(u"released"))
            voucherStepText = QStringLiteral("Bon clôturé. Sa valeur revient à l’émetteur.");
        if (!voucherStepText.isEmpty())
            result = Status::Confirmed;
    }

    // Message.
    QString message;
    switch (result) {
    case Status::Confirmed:
        // Default text, replaced below when something more precise applies. For non-financial
        // requests, a text specific to the method and path comes before the plain one.
        message = spec.financial ? confirmedMoneyText
                                 : OperationSpec::createdText(method, path).value_or(confirmedPlainText);
        break;
    case Status::Pending: message = pendingText; break;
    case Status::Rejected: message = rejectedText; break;
    case Status::Uncertain: message = uncertainText; break;
    }

    static const QRegularExpression companyFunding = whole(QStringLiteral("/v1/company-funding(?:/[^/]+/bank-details)?"));
    static const QRegularExpression agencyTransfer = whole(QStringLiteral("/v1/agency/(?:transfer|international-transfer)"));
    static const QRegularExpression potContribution = whole(QStringLiteral("/v1/cagnottes/[^/]+/contribute"));
    const bool isPending = result == Status::Pending;
    // The first matching branch sets the text, so a path test placed earlier wins over the flag
    // and path tests after it.
    if (isPending && requestPath == u"/v1/bank/cash/initiate-deposit") {
        message = QStringLiteral("Ticket de dépôt enregistré. Le crédit attend le contrôle d’un gérant affecté ou d’un Root indépendant.");
    } else if (isPending && requestPath == u"/v1/withdrawals/tickets") {
        message = QStringLiteral("Retrait préparé. Le ticket attend son règlement au guichet.");
    } else if (isPending && path == u"/v1/mobile-money/requests") {
        // A manual request waits for a Zorvane operator: a deposit is credited
        // only once the money is seen on the operator account, a withdrawal
        // keeps its funds reserved until the operator delivers it.
        message = anyMap(maps, [](const OrderedJson &map) { return isText(map, u"operation_type", u"deposit"); })
            ? QStringLiteral("Dépôt Mobile Money enregistré. Un opérateur Zorvane doit vérifier la réception réelle sur "
                             "le compte opérateur avant tout crédit.")
            : QStringLiteral("Retrait Mobile Money enregistré. Les fonds restent réservés jusqu’à la livraison par un "
                             "opérateur Zorvane.");
    } else if (isPending && migrationScheduled) {
        message = QStringLiteral("Changement de niveau programmé.");
    } else if (result == Status::Confirmed && isMigration && migrationApplied) {
        // `migrationReceipt` cannot be null here, since `migrationApplied` requires it.
        message = isText(*migrationReceipt, u"migration_direction", u"subscription_enrollment")
            ? QStringLiteral("Abonnement confirmé.")
            : QStringLiteral("Changement de niveau confirmé.");
    } else if (isPending && matches(companyFunding, path)) {
        message = QStringLiteral("Demande enregistrée. Un autre responsable doit la valider.");
    } else if (isPending && words.contains(u"funded") && matches(agencyTransfer, requestPath)) {
        // Needs the word `funded`; other pending transfers on these paths go on to the tests below
        // or keep the default text.
        message = QStringLiteral("Transfert financé auprès de la structure. Le versement au bénéficiaire reste à effectuer.");
    } else if (isPending && anyTrue(maps, {u"requires_second_approval"})) {
        // Sits before the remaining path texts, so a pot contribution that needs a second approval
        // speaks of the approval, not of reserved funds.
        message = QStringLiteral("Demande enregistrée. Un autre Root actif doit l’approuver avant son application.");
    } else if (isPending && matches(potContribution, requestPath)) {
        message = QStringLiteral("Participation enregistrée. Les fonds restent réservés avant le versement au bénéficiaire.");
    } else if ((isPending || ticketPurchased) && matches(ticketPurchase, requestPath)) {
        // Also covers the purchase that was raised to Confirmed above, which no longer satisfies
        // `isPending`.
        message = QStringLiteral("Achat enregistré. Les billets sont disponibles ; les fonds restent réservés avant le versement à l’organisateur.");
    } else if (isPending && requestPath.startsWith(u"/v1/services/bills/")) {
        message = QStringLiteral("Paiement préparé. Les fonds restent réservés avant la validation du règlement du fournisseur.");
    } else if (isPending
               && (requestPath.startsWith(u"/v1/services/airtime/") || requestPath.startsWith(u"/v1/cabine/airtime/"))) {
        message = words.contains(u"delivered_pending_settlement")
            ? QStringLiteral("Livraison enregistrée. L’encaissement de la cabine reste en attente.")
            : QStringLiteral("Commande enregistrée. Les fonds restent réservés avant la livraison et son règlement.");
    }

    // The service's own text, when it is fit to show.
    if (result == Status::Confirmed || result == Status::Rejected) {
        // Pending and Uncertain keep the client's wording, so a cheerful `message` from the
        // service cannot make an unsettled result look done. The first map with a usable text
        // wins.
        const QStringView key = result == Status::Confirmed ? QStringView(u"message") : QStringView(u"error");
        for (const OrderedJson *map : maps) {
            if (std::optional<QString> text = OperationReceipts::outcomeText(*map, key)) {
                message = *text;
                break;
            }
        }
    }

    // Texts that name what was proven.
    if (result == Status::Confirmed && !voucherStepText.isEmpty())
        message = voucherStepText;
    // A missing or null `amount` in the body gives the text without payment.
    if (result == Status::Confirmed && ballotId) {
        message = bodyIsMap && textForm(b, u"amount") ? QStringLiteral("Vote payé et enregistré.")
                                                                   : QStringLiteral("Vote enregistré.");
    }
    if (result == Status::Confirmed && isRent)
        message = QStringLiteral("Loyer payé. Retrouvez le reçu dans Loyers.");
    // Replaces the text for each status except Uncertain, which keeps the advice to check before
    // trying again.
    if (isConnectedBill && ok && top) {
        const bool reconciled = isTrue(*top, u"provider_reconciliation");
        if (result == Status::Confirmed)
            message = reconciled ? QStringLiteral("Règlement REGIDESO documenté et validé par deux responsables Zorvane.")
                                 : QStringLiteral("Facture réglée et confirmée par le fournisseur.");
        else if (result == Status::Pending)
            message = reconciled ? QStringLiteral("Fonds réservés. Zorvane vérifie le règlement auprès de REGIDESO.")
                                 : QStringLiteral("Fonds réservés. Vérification du règlement auprès du fournisseur en cours.");
        else if (result == Status::Rejected)
            message = reconciled
                ? QStringLiteral("Non-règlement REGIDESO vérifié par deux responsables Zorvane. Les fonds réservés ont été restitués.")
                : QStringLiteral("Le fournisseur a confirmé le non-règlement. Les fonds réservés ont été restitués.");
    }
    // A stage other than `deposit` is worded as payment of the balance.
    if (result == Status::Confirmed && isReservation && top) {
        message = isText(*top, u"payment_stage", u"deposit")
            ? QStringLiteral("Acompte payé. La date est réservée.")
            : QStringLiteral("Solde payé. Le reçu est disponible dans la réservation.");
    }
    static const QRegularExpression fundingDecision = whole(QStringLiteral("/v1/company-funding/([^/]+)/(approve|reject)"));
    // Refines the text only; the status is already settled. The path yields the request id and the
    // decision, so `/v1/company-funding/42/approve` gives `42` and `approve`.
    if (const QRegularExpressionMatch decision = fundingDecision.match(path);
        result == Status::Confirmed && ok && decision.hasMatch()) {
        const QString requestId = decision.captured(1);
        const bool approve = decision.captured(2) == u"approve";
        // One map must satisfy every condition by itself; an id from one and a status from another
        // prove nothing.
        const bool proven = anyMap(maps, [&](const OrderedJson &map) {
            // Compared as text, so a numeric `request_id` of 42 matches the `42` taken from the
            // path. A missing id differs from every value and fails.
            if (textForm(map, u"request_id") != requestId)
                return false;
            if (!isText(map, u"status", approve ? u"approved" : u"rejected"))
                return false;
            const bool hasLedger = OperationReceipts::outcomeText(map, u"transaction_id").has_value();
            // An approval must show its ledger move and a refusal must show none, because the text
            // for each says so.
            return approve ? hasLedger : !hasLedger;
        });
        if (proven)
            message = approve ? QStringLiteral("Demande validée et écriture comptable enregistrée.")
                              : QStringLiteral("Demande refusée. Aucun mouvement de fonds effectué.");
    }
    // A money receipt replaces the service's text with a lead chosen by path, followed by the
    // reference; paths not listed keep the transfer wording.
    if (result == Status::Confirmed && moneyReceipt) {
        QString lead = QStringLiteral("Transfert confirmé.");
        if (path.startsWith(u"/v1/root/personnel/"))
            lead = QStringLiteral("Salaire versé.");
        else if (path == u"/wallet/exchange" || path == u"/v1/money/exchange/confirm")
            lead = QStringLiteral("Change confirmé.");
        else if (path == u"/wallet/debit")
            lead = QStringLiteral("Paiement confirmé.");
        else if (path.startsWith(u"/v1/debts/"))
            lead = QStringLiteral("Opération de dette confirmée.");
        const QString reference = OperationReceipts::outcomeText(*moneyReceipt, u"reference",
                                                                 OperationReceipts::referenceTextLimit)
                                      .value_or(QString());
        message = lead + QStringLiteral(" Référence : ") + reference
            + QStringLiteral(". Retrouvez le détail dans l’historique.");
    }
    static const QRegularExpression payout = whole(QStringLiteral("/v1/(?:cagnottes|ticket-events)/[^/]+/payout/confirm"));
    // Looks for a digit from 1 to 9 instead of parsing a number: "0.00" has none, while "0.05" and
    // "1500" do. This works whether the amount came as a text or as a number.
    static const QRegularExpression nonZeroDigit(QStringLiteral("[1-9]"));
    // Comes last so that the warning about the remaining funds replaces the texts set above.
    if (result == Status::Confirmed && matches(payout, requestPath)
        && anyMap(maps, [](const OrderedJson &map) {
               const std::optional<QString> remaining = textForm(map, u"remaining_reserved_amount");
               return remaining && nonZeroDigit.match(*remaining).hasMatch();
           })) {
        message = QStringLiteral("Versement confirmé. Une partie des fonds reste réservée pour un versement ultérieur.");
    }

    OperationOutcomeDescription description;
    description.status = result;
    description.message = message;
    // The ballot was read before the status was decided, and an uncertain word or a conflict can
    // still overrule it, so it is passed on only when confirmed.
    description.ballotId = result == Status::Confirmed ? ballotId : std::nullopt;
    // Passed on whatever the status, so its presence alone does not mean Confirmed.
    description.moneyReceipt = moneyReceipt;
    return description;
}
