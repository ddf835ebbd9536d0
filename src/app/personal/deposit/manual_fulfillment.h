#pragma once

// The client of the manual processing of Mobile Money requests and airtime
// orders. Reads go through `ManualFulfillmentService`; a change of a request
// (submission, cancellation, reconfirmation, operator decision, channel) is
// never sent from here: it is a financial intent of the kind `actionKind`
// gives, run by the financial-intent holder.

#include "client/intents/financial_intent_kind.h"
#include "client/json/ordered_json.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <initializer_list>
#include <memory>
#include <optional>

class HttpClient;
class WalletService;

enum class ManualServiceKind { mobileMoney, airtime };

namespace ManualServicePresentation {
// "Mobile Money" or "Crédit téléphonique".
QString title(ManualServiceKind kind);
// The intent kind of an action word: every airtime action is
// `airtime_action`; for Mobile Money "cancel" and "reauthorize" are the
// customer's kinds, every other word an operator decision.
FinancialIntentKind actionKind(ManualServiceKind kind, const QString &action);
// A new request is always `mm_manual_submit`.
inline FinancialIntentKind createKind() { return FinancialIntentKind::mmManualSubmit; }
} // namespace ManualServicePresentation

// A row's scalar entry as text; empty when absent, null or not a scalar.
QString manualText(const OrderedJson &row, QStringView key);
// The first of `keys` that holds a non-empty text.
QString manualFirstText(const OrderedJson &row, std::initializer_list<QStringView> keys);

// A row's `revision` when it is a whole number of at least `lowest`.
std::optional<qint64> manualRevision(const OrderedJson &row, qint64 lowest);

// The French label of a request or order status ("Résultat à vérifier" for
// any other word).
QString manualRequestStatus(const QString &status);

// True only when the availability (or the answer itself without one) says
// `enabled` true and `mode` "manual".
bool manualServiceEnabled(const OrderedJson &capabilities);

// The operator actions offered for one row, in their fixed order, each only
// when the row's `allowed_actions` lists it: `takeover` (root, active row),
// `claim` (waiting), `reject` (Mobile Money: waiting, or active and held by
// the viewer), then for the holder of an active row `approve` and
// `verification` (Mobile Money) or `confirm_delivery`, `confirm_failure` and
// `mark_uncertain` (airtime). A Mobile Money row of an earlier workflow gets
// nothing.
QStringList manualOperatorActions(ManualServiceKind kind, const OrderedJson &row, const QString &viewerId, bool viewerIsRoot);

class ManualFulfillmentService
{
public:
    // `client` is the shared HTTP client; the facade is built over it.
    explicit ManualFulfillmentService(HttpClient &client);
    ~ManualFulfillmentService();

    QCoro::Task<OrderedJson> capabilities(ManualServiceKind kind, QString actorId);
    QCoro::Task<OrderedJson> channels(QString actorId);
    QCoro::Task<OrderedJson> queue(ManualServiceKind kind, QString actorId, qint64 offset);
    QCoro::Task<OrderedJson> requests(QString actorId, qint64 offset);
    QCoro::Task<OrderedJson> quote(QString actorId, OrderedJson body);

    // The answer's content: `data` when it is an object, else the whole
    // body; a body that is not an object, or `success` false, is refused.
    static OrderedJson unwrap(const OrderedJson &body);
    // The capabilities with their providers kept as objects, each with
    // `code` and `label` set.
    static OrderedJson catalog(const OrderedJson &answer);

private:
    // A GET (`data` its query) or a POST (`data` its body) that only the
    // signed-in `actorId` may send, its answer unwrapped.
    QCoro::Task<OrderedJson> sendForActor(bool post, QString path, OrderedJson data, QString actorId);

    HttpClient &client_;
    std::unique_ptr<WalletService> service_;
};
