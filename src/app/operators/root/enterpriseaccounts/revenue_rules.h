#pragma once

// The reading rules of the enterprise revenue screen: the payload of an
// answer, rows of maps, labels of revenue codes and statuses, the reduction
// of routes to their highest version, the candidates of each write, the FX
// amount rule and the pending FX record.

#include "client/outcomes/key_form.h"

#include <QCoroTask>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <exception>
#include <optional>

class HttpClient;
class OrderedJson;

namespace RevenueRules {

inline const QString genericFailure =
    QStringLiteral("Confirmation indisponible. Actualisez les données avant de recommencer.");
inline const QString fxPendingKeyPrefix = QStringLiteral("zorvane_enterprise_fx_pending:");

// French label of a revenue code; "Autre recette" for anything else.
QString revenueLabel(const QVariant &code);
// French label of a route or account status; "État à vérifier" otherwise.
QString revenueStatus(const QVariant &status);
// French label of a reserve slot's conversion state ("none", "candidate", "converted").
QString reserveStatus(const QVariant &status);
// French label of an account's purpose: a revenue code's label, a spare reserve slot,
// or "Aucune recette affectée" when none is set.
QString purposeLabel(const QVariant &purpose);

// A value read as text: texts as they are, whole numbers in decimal,
// booleans and anything else empty.
QString text(const QVariant &value);
// An integer, or a text of digits (a leading minus allowed); nothing else.
std::optional<qint64> integer(const QVariant &value);
// True, or the text "1".
bool granted(const QVariant &value);

// The body's `data` when it is a map, else the body when it is a map, else
// an empty map.
QVariantMap payload(const OrderedJson &body);
QVariantMap payload(const QVariantMap &body);
// The map elements of the list under `key`, in order.
QVariantList rows(const QVariantMap &map, const QString &key);
// The text elements of the list under `key`.
QStringList texts(const QVariantMap &map, const QString &key);

// "number · label".
QString accountLabel(const QVariantMap &account);
// [{value, text}] for the account rows.
QVariantList accountItems(const QVariantList &accounts);

// The service's `error` text of a refused request, else the generic text.
QString failureText(std::exception_ptr failure);
// The status code of a failure that carries an answer.
std::optional<int> failureStatus(std::exception_ptr failure);

// The answer waits for another root: HTTP 202, `approval_status` "pending"
// or `requires_second_approval` true.
bool waitsForSecondRoot(int status, const QVariantMap &answer);

// One route per revenue code and currency, the highest version kept (the
// first on a tie), in the order the keys first appeared.
QVariantList reducedRoutes(const QVariantList &routes);

// Candidates of "Affecter" for a route's revenue code.
QVariantList routeCandidates(const QString &revenueCode, const QVariantList &accounts, const QStringList &statementTargets);

// A reserve: a candidate, or a converted company account.
bool isReserve(const QVariantMap &account);
// The reserves matching a search text.
QVariantList matchingReserves(const QVariantList &accounts, const QString &search);

// An active converted company account.
bool isMandateAccount(const QVariantMap &account);
// The agents a mandate may be given to.
QVariantList mandateAgents(const QVariantList &users);
// "Consultation · Opérations · Validation" from a member row.
QString mandatePermissions(const QVariantMap &member);
// The body of a mandate for an access level ("view", "spend", "approve",
// "spend_approve"); empty for another word.
QVariantMap mandateAccess(const QString &level);

// The commission beneficiaries of a bank (`bank` true) or cash point row.
QVariantList commissionCandidates(bool bank, const QVariantMap &partner, const QVariantList &accounts);

// The accounts that may fund or receive an FX movement.
QVariantList fxAccounts(const QVariantList &accounts, const QString &actorId);
// At most 14 integer digits (no leading zero), at most 4 decimals, above zero.
bool isFxAmount(const QString &amount);
// The form of an FX movement's key, which the write door draws:
// "fx-<microseconds>-<random below 2^30>".
KeyForm fxKeyForm();
// The pending record stored for `actorId`: a map with that `actor_id` and a
// map `payload`; nothing for anything else.
std::optional<QVariantMap> pendingRecord(const std::optional<QString> &stored, const QString &actorId);
// Whether the stored record goes once the request ended this way: a 2xx or
// a definite refusal (a 4xx other than 408, 409, 425 and 429).
bool fxSettled(std::optional<int> status);

// Validation of a form's text field; empty when it passes.
QString fieldError(const QString &text, bool required, bool pin, int minLength);

// --- The root revenue pages' readers and texts ---

inline const QString refusedAnswer = QStringLiteral("Réponse des comptes indisponible");

// A value of a revenue answer as the pages read it, without losing a digit:
// texts, booleans, lists and maps as they are; a whole number as an
// integer; any other number ("157.50", "7.0", "-0") as a real number when
// that holds it exactly (so -0 keeps its sign), else as its plain decimal
// text. Qt's JSON would make 7.0 and -0 the integers 7 and 0.
QVariant revenueValue(const OrderedJson &value);
// The map of a JSON object read so; an empty map for anything else.
QVariantMap revenueBody(const OrderedJson &body);
// GET `path` with `query`; the `data` of an answer whose `success` is the
// boolean true and whose `data` is an object, else a failure with
// "Réponse des comptes indisponible". The client's own failures pass.
QCoro::Task<QVariantMap> readRevenueData(HttpClient &client, QString path, QVariantMap query);
// The `data` of a decoded answer under the same rule; none when refused.
std::optional<QVariantMap> revenueData(const QVariantMap &body);
// A copy of the value when it is a map, else an empty map.
QVariantMap revenueMap(const QVariant &value);
// The map elements of a list, in order; an empty list for anything else.
QVariantList revenueRows(const QVariant &value);
// An exact decimal text grouped by threes, with at least two decimals and
// every significant one kept, and the currency ("CDF" shown "FC");
// "Indisponible" for null or anything but digits with an optional minus
// and fraction. Never through floating point.
QString revenueMoney(const QVariant &value, const QVariant &currency = QVariant());
// "DD/MM/YYYY à HH:MM" from the digits as written, without conversion;
// "Date non disponible" when empty; an unmatched text unchanged.
QString revenueDate(const QVariant &value);
// A service time (UTC, or with its zone) in Kinshasa time: "DD/MM/YYYY à
// HH:MM (Kinshasa)"; a text that reads as no time as `revenueDate` shows it.
QString revenueTime(const QVariant &value);
// The grouped account number, or "Numéro indisponible".
QString revenueAccountNumber(const QVariant &value);
// A service time read as UTC (no zone means UTC); none when it does not parse.
std::optional<QDateTime> revenueUtc(const QVariant &value);
// The state of an assignment at `reference` (now when none).
QString revenueAssignmentStatus(const QVariantMap &assignment, const std::optional<QDateTime> &reference = std::nullopt);
// The label of a journal movement.
QString revenueMovementLabel(const QVariantMap &movement);
// "FC" for "CDF", the code otherwise.
QString currencyName(const QVariant &currency);

} // namespace RevenueRules
