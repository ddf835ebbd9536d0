/*
 * Gives the cash point desk its set sentences and the small functions that turn a listed row into
 * text, list entries or an index. The line builders go through cabineNetworkShown, so a missing
 * member appears as the word null instead of leaving a gap. A place is found again by its
 * location_id and not by its position, because the lists are replaced on each reload. The last
 * function sorts failures and decides whether the page must distrust the transfers it is showing.
 */
#pragma once

// What the parts of the network page's state share: its words and the
// readings of a listed row.

#include "professional/cashpointnetwork/cabine_network_screen_state.h"

#include "foundation/shell/dialog_wait.h"
#include "foundation/shell/display_labels.h"

#include "foundation/auth/auth_provider.h"
#include "client/core/wallet_exception.h"
#include "client/outcomes/outcome_members.h"
#include "client/records/cabine_dashboard.h"
#include "client/services/cabine_network_api.h"
#include "platform/secret_clipboard.h"
#include "foundation/shell/exact_money.h"
#include "foundation/shell/formatter.h"
#include "foundation/shell/money_input.h"
#include "foundation/shell/quoted_amounts.h"
#include "foundation/shell/wallet_app.h"
#include "foundation/wallet/wallet_desk.h"
#include "foundation/wallet/wallet_provider.h"
#include "personal/payments/payment_step_checks.h"

#include <QCoroSignal>
#include <QPointer>
#include <QTimer>

namespace {

using outcome_members::isTrue;
using outcome_members::textOf;

const QString cabineNetworkConnectionText = QStringLiteral("Connexion impossible. Actualisez avant de poursuivre.");
const QString cabineNetworkPinSubtitle = QStringLiteral("Utilisez votre PIN de guichetier.");
const QString cabineNetworkClaimedText = QStringLiteral(
    "Prise en charge enregistrée. Remettez les espèces une seule fois, puis confirmez la remise effectuée.");

// A member as a composed line shows it: as received, "null" when missing.
inline QString cabineNetworkShown(const OrderedJson &row, QStringView key)
{
    const OrderedJson *value = outcome_members::member(row, key);
    if (!value || value->isNull())
        return QStringLiteral("null");
    // An array or object has no scalar text, so it is shown as its serialized JSON.
    if (value->isArray() || value->isObject())
        return QString::fromUtf8(value->serialize());
    return value->scalarText();
}

inline QString cabineNetworkPlaceName(const OrderedJson &row)
{
    // location_name wins as soon as it is present and not null, even when it is an empty string.
    // With location_name null and agency_name "Centre" the result is "Centre"; with both missing
    // it is "null".
    const OrderedJson *name = outcome_members::member(row, u"location_name");
    if (name && !name->isNull())
        return cabineNetworkShown(row, u"location_name");
    return cabineNetworkShown(row, u"agency_name");
}

inline QVariantList cabineNetworkPlaces(const std::vector<OrderedJson> &rows)
{
    QVariantList list;
    for (const OrderedJson &row : rows)
        list.append(QVariantMap{{QStringLiteral("value"), textOf(row, u"location_id")},
                                {QStringLiteral("text"), cabineNetworkPlaceName(row) + QStringLiteral(" · ")
                                                             + cabineNetworkShown(row, u"city")}});
    return list;
}

inline int cabineNetworkIndexOf(const std::vector<OrderedJson> &rows, const QString &id)
{
    // An empty id means that nothing is chosen. Returning here keeps it from matching a row whose
    // location_id itself reads as empty.
    if (id.isEmpty())
        return -1;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (textOf(rows[i], u"location_id") == id)
            return int(i);
    }
    return -1;
}

inline QString cabineNetworkActionLabel(const QString &action)
{
    if (action == u"claim")
        return QStringLiteral("Vérifier et prendre en charge");
    if (action == u"reveal")
        return QStringLiteral("Retrouver le code");
    if (action == u"claim_refund")
        return QStringLiteral("Préparer la restitution");
    if (action == u"pay")
        return QStringLiteral("Confirmer la remise effectuée");
    if (action == u"refund")
        return QStringLiteral("Confirmer la restitution effectuée");
    // The fallback serves "release" and also any word not listed above, so a new action needs its
    // own branch or it will carry this label.
    return QStringLiteral("Contrôle responsable");
}

// A failure after which the write may have reached the service.
inline bool cabineNetworkInterrupted(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const WalletException &error) {
        // The test compares the exact message text. A WalletException that carries other words,
        // like any exception of another type, counts as a plain failure after which the listed
        // transfers stay usable.
        return error.message() == CabineNetworkApi::interruptedText()
            || error.message() == CabineNetworkApi::unconfirmedText();
    } catch (...) {
    }
    return false;
}

} // namespace
