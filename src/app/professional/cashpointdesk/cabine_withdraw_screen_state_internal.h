#pragma once

// What the parts of the cash point's withdrawal state share: the kept
// record's words, the texts, the readings of a failure and the handover's
// intent.

#include "professional/cashpointdesk/cabine_withdraw_screen_state.h"

#include "client/core/identifiers.h"
#include "client/outcomes/outcome_members.h"
#include "client/wallet/write_door.h"

#include "foundation/auth/auth_provider.h"
#include "personal/payments/payment_step_checks.h"
#include "personal/withdrawal/cash_ticket_service.h"
#include "personal/withdrawal/withdrawal_records.h"
#include "client/core/wallet_exception.h"
#include "client/records/cabine_dashboard.h"
#include "platform/preferences_store.h"
#include "foundation/shell/dialog_wait.h"
#include "foundation/shell/exact_money.h"
#include "foundation/shell/wallet_app.h"
#include "foundation/wallet/wallet_desk.h"
#include "foundation/wallet/wallet_provider.h"
#include "widgets/page_told_outcome.h"

#include <QCoroSignal>
#include <QDateTime>
#include <QPointer>

namespace {

const QString recordPrefix = QStringLiteral("zorvane_cabine_cash_v1:");
const QString withdrawalPrefix = QStringLiteral("ZORVANE:WITHDRAWAL:");
const QString claimPhase = QStringLiteral("claim");
const QString claimedPhase = QStringLiteral("claimed");
const QString startedPhase = QStringLiteral("handover_started");
const QString submittedPhase = QStringLiteral("payment_submitted");
const QString beneficiaryKind = QStringLiteral("beneficiary");

const QString unknownText =
    QStringLiteral("Le statut n’est pas confirmé. Reprenez le même ticket avant toute nouvelle remise.");
const QString notConfirmedText = QStringLiteral("Le récapitulatif n’est pas confirmé. Ne remettez aucune espèce.");
const QString againText = QStringLiteral(" Ne remettez pas une seconde fois les espèces. Reprenez ce même ticket.");
const QString pinSubtitle =
    QStringLiteral("Votre PIN de caissier. Le client a déjà autorisé son ticket avec son propre PIN.");

using outcome_members::textOf;

// Whom a ticket pays: the relative who collects it, or the client, with the
// client's account number when the ticket gives it.
inline QString ticketClientText(const OrderedJson &ticket)
{
    QString who = textOf(ticket, u"payout_kind") == beneficiaryKind ? textOf(ticket, u"beneficiary_name")
                                                                     : textOf(ticket, u"customer_name");
    const QString account = ZorvaneAccountNumber::format(textOf(ticket, u"customer_account_number"));
    if (!account.isEmpty())
        who = who.isEmpty() ? account : who + QStringLiteral(" · ") + account;
    return who;
}

inline bool isTrue(const OrderedJson &map, QStringView key)
{
    const OrderedJson *value = map.find(key);
    return value && value->toBool(false);
}

inline QString errorText(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const WalletException &error) {
        return serviceMessageMoney(error.message());
    } catch (...) {
    }
    return unknownText;
}

inline std::optional<int> statusOf(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const WalletException &error) {
        return error.statusCode();
    } catch (...) {
    }
    return std::nullopt;
}

inline bool beneficiaryRefusal(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const WalletException &error) {
        return error.hasErrorCode(u"withdrawal_beneficiary_identity_required")
            || error.hasErrorCode(u"withdrawal_beneficiary_code_invalid");
    } catch (...) {
    }
    return false;
}

} // namespace

namespace {

// The handover of one ticket by this cashier at this cash point, as the
// write door keeps its one key ("cash-…") for the claim and every retry.
inline WriteRequest handoverIntent(const QString &actor, const QString &cabine, const QString &code)
{
    WriteRequest request;
    request.intent = QStringLiteral("cash-withdrawal-handover:") + actor + u':' + cabine + u':'
        + code.trimmed().toUpper();
    // "cash-", the time in microseconds, "-" and a 32-bit number in hexadecimal.
    request.keyForm = KeyForm::stampedHexNumber(QStringLiteral("cash-"));
    return request;
}

} // namespace
