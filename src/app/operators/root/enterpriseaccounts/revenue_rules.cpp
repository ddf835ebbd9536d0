/*
 * Turns the service's loosely typed revenue data into French display texts, candidate lists and
 * yes-or-no decisions, as free functions that share no mutable state. An answer arrives as
 * OrderedJson, becomes variants in revenueBody and revenueValue without losing digits, and is
 * unwrapped by payload or, more strictly, by revenueData. The account and route rules then compare
 * fields through text(), so 7, 7.0 and "7" count as the same value, while a flag such as ownership
 * must be a real boolean. readRevenueData is the one function that calls the network; failureText
 * and failureStatus read what a failed call left behind.
 */
#include "revenue_rules.h"

#include "foundation/shell/variant_numbers.h"
#include "foundation/shell/variant_rows.h"
#include "foundation/shell/formatter.h"

#include "client/core/http_client.h"
#include "client/core/http_types.h"
#include "client/core/identifiers.h"
#include "client/core/wallet_exception.h"
#include "client/json/ordered_json.h"
#include "client/records/record_readers.h"

#include <QDateTime>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <cmath>

namespace RevenueRules {

namespace {

// Strict on the type: null, a list, a text or a QVariantHash all answer false, so toMap() is not
// left to turn them silently into an empty map.
bool isMap(const QVariant &value)
{
    return value.typeId() == QMetaType::QVariantMap;
}

QString lowerText(const QVariant &value)
{
    return text(value).toLower();
}

} // namespace

// The match is exact and case-sensitive, and an unknown or missing code falls back to "Autre
// recette". Labels are not unique: account_tier_change and account_migration both read
// "Changements de formule", so a label cannot be turned back into its code.
QString revenueLabel(const QVariant &code)
{
    static const QHash<QString, QString> labels = {
        {QStringLiteral("transfer_internal"), QStringLiteral("Transferts internes")},
        {QStringLiteral("withdrawal_zorvane"), QStringLiteral("Retraits")},
        {QStringLiteral("merchant_payment"), QStringLiteral("Paiements aux commerces")},
        {QStringLiteral("bill_payment"), QStringLiteral("Paiements de factures")},
        {QStringLiteral("mobile_money_manual"), QStringLiteral("Mobile Money — traitement manuel")},
        {QStringLiteral("airtime_listing"), QStringLiteral("Visibilité des cabines — crédits et forfaits")},
        {QStringLiteral("account_statement_fee"), QStringLiteral("Relevés de compte PDF")},
        {QStringLiteral("exchange_commission"), QStringLiteral("Commissions de change")},
        {QStringLiteral("exchange_margin"), QStringLiteral("Marge de change")},
        {QStringLiteral("account_tier_change"), QStringLiteral("Changements de formule")},
        {QStringLiteral("account_subscription"), QStringLiteral("Abonnements des comptes")},
        {QStringLiteral("agency_activation"), QStringLiteral("Activation des agences")},
        {QStringLiteral("agency_transfer_national"), QStringLiteral("Transferts nationaux en agence")},
        {QStringLiteral("agency_transfer_international"), QStringLiteral("Transferts internationaux en agence")},
        {QStringLiteral("bank_onboarding"), QStringLiteral("Adhésion des banques")},
        {QStringLiteral("bank_subscription"), QStringLiteral("Abonnements des banques")},
        {QStringLiteral("merchant_creation"), QStringLiteral("Création de commerces")},
        {QStringLiteral("institution_creation"), QStringLiteral("Création d’institutions")},
        {QStringLiteral("paid_votes"), QStringLiteral("Votes payants")},
        {QStringLiteral("transfer"), QStringLiteral("Transfert")},
        {QStringLiteral("exchange"), QStringLiteral("Change")},
        {QStringLiteral("deposit"), QStringLiteral("Dépôt")},
        {QStringLiteral("withdrawal"), QStringLiteral("Retrait")},
        {QStringLiteral("agency_transfer"), QStringLiteral("Transferts en agence")},
        {QStringLiteral("international_transfer"), QStringLiteral("Transferts internationaux")},
        {QStringLiteral("account_migration"), QStringLiteral("Changements de formule")},
        {QStringLiteral("refund"), QStringLiteral("Remboursement")},
        {QStringLiteral("reversal"), QStringLiteral("Annulation comptable")},
    };
    return labels.value(text(code), QStringLiteral("Autre recette"));
}

// A status outside the table shows as "État à vérifier" rather than as its raw code, so a new
// service status needs a line here before users can read it.
QString revenueStatus(const QVariant &status)
{
    static const QHash<QString, QString> labels = {
        {QStringLiteral("active"), QStringLiteral("Actif")},
        {QStringLiteral("inactive"), QStringLiteral("Inactif")},
        {QStringLiteral("suspended"), QStringLiteral("Suspendu")},
        {QStringLiteral("held"), QStringLiteral("En attente de contrôle")},
        {QStringLiteral("blocked"), QStringLiteral("Bloqué")},
        {QStringLiteral("frozen"), QStringLiteral("Gelé")},
        {QStringLiteral("closed"), QStringLiteral("Clôturé")},
        {QStringLiteral("retired"), QStringLiteral("Ancienne affectation")},
        {QStringLiteral("draft"), QStringLiteral("Brouillon")},
        {QStringLiteral("disabled"), QStringLiteral("Affectation désactivée")},
        {QStringLiteral("reserved"), QStringLiteral("Réservé")},
    };
    return labels.value(text(status), QStringLiteral("État à vérifier"));
}

// Labels the conversion state of a reserve, a field apart from the account's status. A missing
// value is not taken for "none": its text is empty, which gives "État à vérifier".
QString reserveStatus(const QVariant &status)
{
    static const QHash<QString, QString> labels = {
        {QStringLiteral("none"), QStringLiteral("Non converti")},
        {QStringLiteral("candidate"), QStringLiteral("Emplacement convertible")},
        {QStringLiteral("converted"), QStringLiteral("Compte converti")},
    };
    return labels.value(text(status), QStringLiteral("État à vérifier"));
}

QString purposeLabel(const QVariant &purpose)
{
    const QString code = text(purpose);
    if (code.isEmpty())
        return QStringLiteral("Aucune recette affectée");
    // Tested before the table because reserve codes are recognised by prefix alone. Without this,
    // a code such as "revenue_reserve_x" would fall through to "Autre recette".
    if (code.startsWith(u"revenue_reserve"))
        return QStringLiteral("Réserve de recettes");
    return revenueLabel(code);
}

// The common comparison form for codes, identifiers and numbers. Booleans, null and containers
// give an empty text, so callers that accept a boolean must test it themselves, as granted() and
// textForm() do.
QString text(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QString:
        return value.toString();
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return QString::number(value.toLongLong());
    case QMetaType::Double: {
        const double d = value.toDouble();
        // Must come before the whole-number branch: converting -0.0 to an integer drops the sign
        // and would print "0".
        if (d == 0 && std::signbit(d))
            return QStringLiteral("-0");
        // A whole real number prints without decimals, so an identifier read as 42.0 still equals
        // "42". Others keep the shortest digits that give the same double back, such as 2.5.
        if (d == double(qint64(d)))
            return QString::number(qint64(d));
        return QString::number(d, 'f', QLocale::FloatingPointShortest);
    }
    default:
        return QString();
    }
}

// Reads a whole number from an integer, a real number or a text, and gives nullopt instead of
// rounding: 3.0 and " 3 " give 3, while 3.5 and the text "3.0" give nothing.
std::optional<qint64> integer(const QVariant &value)
{
    if (holdsWholeNumber(value))
        return value.toLongLong();
    switch (value.typeId()) {
    case QMetaType::Double: {
        const double d = value.toDouble();
        // The bound sits just below 2^53, about 9.007e15. Beyond that a double no longer holds
        // every whole number, so the value could differ from the one that was sent.
        if (d != double(qint64(d)) || std::abs(d) > 9.0e15)
            return std::nullopt;
        return qint64(d);
    }
    case QMetaType::QString: {
        // Fifteen digits at most always fit in 64 bits, which is why the conversion below needs no
        // overflow check. Leading zeros are accepted: "007" gives 7.
        static const QRegularExpression digits(QRegularExpression::anchoredPattern(QStringLiteral("-?[0-9]{1,15}")));
        const QString t = value.toString().trimmed();
        if (!digits.match(t).hasMatch())
            return std::nullopt;
        return t.toLongLong();
    }
    default:
        return std::nullopt;
    }
}

// Accepts both ways a permission may be written: a boolean, or a 1 as number or text. Anything
// else refuses, including the text "true" and the number 2.
bool granted(const QVariant &value)
{
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    return text(value) == u"1";
}

// Lenient unwrapping: without a "data" map the body itself is the payload, and no success flag is
// looked at. Use revenueData where a refused answer must not pass for content.
QVariantMap payload(const QVariantMap &body)
{
    const QVariant data = body.value(QStringLiteral("data"));
    return isMap(data) ? data.toMap() : body;
}

QVariantMap payload(const OrderedJson &body)
{
    if (!body.isObject())
        return {};
    // Numbers as their literal says (7.0 a real number, -0 signed), which
    // Qt's JSON would turn into integers.
    return payload(revenueBody(body));
}

QVariantList rows(const QVariantMap &map, const QString &key)
{
    return revenueRows(map.value(key));
}

// Elements that are not texts are dropped, not converted, so the result may be shorter than the
// list. Order and duplicates are kept.
QStringList texts(const QVariantMap &map, const QString &key)
{
    QStringList out;
    const QVariantList elements = map.value(key).toList();
    for (const QVariant &e : elements)
        if (e.typeId() == QMetaType::QString)
            out.append(e.toString());
    return out;
}

QString accountLabel(const QVariantMap &account)
{
    return text(account.value(QStringLiteral("zorvane_account_number"))) + QStringLiteral(" · ")
        + text(account.value(QStringLiteral("label")));
}

// The identifier goes through text(), so the chosen value can be compared with the other
// identifiers here whether the service wrote it as a number or a text.
QVariantList accountItems(const QVariantList &accounts)
{
    QVariantList items;
    for (const QVariant &row : accounts) {
        const QVariantMap account = row.toMap();
        items.append(QVariantMap{{QStringLiteral("value"), text(account.value(QStringLiteral("account_id")))},
                                 {QStringLiteral("text"), accountLabel(account)}});
    }
    return items;
}

// Shows the service's own "error" text when the failure carries an answer whose JSON object has
// one. Any other exception, or a null pointer, ends in genericFailure, so nothing is thrown to the
// caller.
QString failureText(std::exception_ptr failure)
{
    try {
        // Rethrowing a null exception_ptr is undefined behaviour, hence the test; a null failure
        // simply leaves the try block.
        if (failure)
            std::rethrow_exception(failure);
    } catch (const TransportFailure &transport) {
        if (transport.response() && transport.response()->data.isObject()) {
            const OrderedJson *error = transport.response()->data.find(u"error");
            if (error && error->isString())
                return error->toString();
        }
    } catch (...) {
    }
    return genericFailure;
}

// Gives a status only when an answer really arrived. nullopt means the outcome is unknown, and
// fxSettled reads it as not settled.
std::optional<int> failureStatus(std::exception_ptr failure)
{
    try {
        if (failure)
            std::rethrow_exception(failure);
    } catch (const TransportFailure &transport) {
        if (transport.response() && transport.response()->statusCode > 0)
            return transport.response()->statusCode;
    } catch (...) {
    }
    return std::nullopt;
}

// Any one of the three signs is enough: HTTP 202, a pending approval status, or the explicit
// boolean. An answer with status 200 can therefore still be waiting for the second approval.
bool waitsForSecondRoot(int status, const QVariantMap &answer)
{
    const QVariant second = answer.value(QStringLiteral("requires_second_approval"));
    return status == 202 || text(answer.value(QStringLiteral("approval_status"))) == u"pending"
        || (second.typeId() == QMetaType::Bool && second.toBool());
}

// Keeps one route per revenue code and currency, the one with the highest version. The result
// follows the order in which each pair first appeared, wherever its winning version stood. For
// versions 2, 5 and 5 of one pair, the first 5 is kept, since an equal version does not replace
// it.
QVariantList reducedRoutes(const QVariantList &routes)
{
    QStringList order;
    // QHash has no stable order, so the separate key list carries the display order. Replacing a
    // route below changes only the hash and leaves its place in that list.
    QHash<QString, QVariantMap> kept;
    for (const QVariant &row : routes) {
        const QVariantMap route = row.toMap();
        const QString key = text(route.value(QStringLiteral("revenue_code"))) + u'|'
            + text(route.value(QStringLiteral("currency")));
        if (!kept.contains(key)) {
            order.append(key);
            kept.insert(key, route);
            continue;
        }
        const std::optional<qint64> version = integer(route.value(QStringLiteral("version")));
        const std::optional<qint64> held = integer(kept.value(key).value(QStringLiteral("version")));
        // A version that is not a whole number never replaces one that is.
        if (version && (!held || *version > *held))
            kept.insert(key, route);
    }
    QVariantList out;
    for (const QString &key : order)
        out.append(kept.value(key));
    return out;
}

// Lists the accounts a revenue code may be routed to. Statement fees depend only on the given list
// of identifiers; every other code needs a converted, owned account whose purpose is that same
// code.
QVariantList routeCandidates(const QString &revenueCode, const QVariantList &accounts, const QStringList &statementTargets)
{
    QVariantList out;
    for (const QVariant &row : accounts) {
        const QVariantMap account = row.toMap();
        if (revenueCode == u"account_statement_fee") {
            if (statementTargets.contains(text(account.value(QStringLiteral("account_id")))))
                out.append(account);
        } else if (text(account.value(QStringLiteral("reserve_status"))) == u"converted"
                   && account.value(QStringLiteral("is_zorvane_owned")).typeId() == QMetaType::Bool
                   && account.value(QStringLiteral("is_zorvane_owned")).toBool()
                   && text(account.value(QStringLiteral("purpose_code"))) == revenueCode) {
            out.append(account);
        }
    }
    return out;
}

namespace {

// Stricter than granted(): a 1 or a "true" text is not ownership, only a boolean true is.
bool owned(const QVariantMap &account)
{
    const QVariant value = account.value(QStringLiteral("is_zorvane_owned"));
    return value.typeId() == QMetaType::Bool && value.toBool();
}

} // namespace

// A candidate counts whoever owns it, but a converted account only when it is owned.
// commissionCandidates relies on this to keep reserves out of its list.
bool isReserve(const QVariantMap &account)
{
    const QString status = text(account.value(QStringLiteral("reserve_status")));
    return status == u"candidate" || (status == u"converted" && owned(account));
}

// Filters the reserves by a search that matches the label, the purpose code or part of the account
// number. A blank search keeps every reserve.
QVariantList matchingReserves(const QVariantList &accounts, const QString &search)
{
    const QString query = search.trimmed().toLower();
    const QString number = ZorvaneAccountNumber::normalize(query);
    QVariantList out;
    for (const QVariant &row : accounts) {
        const QVariantMap account = row.toMap();
        if (!isReserve(account))
            continue;
        if (!query.isEmpty()) {
            const QString words = lowerText(account.value(QStringLiteral("label"))) + u' '
                + lowerText(account.value(QStringLiteral("purpose_code")));
            const QString accountNumber = text(account.value(QStringLiteral("zorvane_account_number")));
            // The empty test matters: every text contains the empty text, so a query that
            // normalizes to nothing would otherwise match every account.
            if (!words.contains(query) && (number.isEmpty() || !accountNumber.contains(number)))
                continue;
        }
        out.append(account);
    }
    return out;
}

// A mandate needs all three at once: owned, active and converted. A candidate reserve is refused
// even when it is active.
bool isMandateAccount(const QVariantMap &account)
{
    return owned(account) && text(account.value(QStringLiteral("status"))) == u"active"
        && text(account.value(QStringLiteral("reserve_status"))) == u"converted";
}

// Admins and superadmins qualify by their type alone. An agency_admin also needs an agent mark,
// either professional_agent as a boolean true or is_zorvane_agent_identity in a form granted()
// accepts.
QVariantList mandateAgents(const QVariantList &users)
{
    QVariantList out;
    for (const QVariant &row : users) {
        const QVariantMap user = row.toMap();
        const QString type = text(user.value(QStringLiteral("user_type")));
        const QVariant professional = user.value(QStringLiteral("professional_agent"));
        const bool agent = (professional.typeId() == QMetaType::Bool && professional.toBool())
            || granted(user.value(QStringLiteral("is_zorvane_agent_identity")));
        if (type == u"admin" || type == u"superadmin" || (type == u"agency_admin" && agent))
            out.append(user);
    }
    return out;
}

QString mandatePermissions(const QVariantMap &member)
{
    QStringList parts;
    if (granted(member.value(QStringLiteral("can_view"))))
        parts.append(QStringLiteral("Consultation"));
    if (granted(member.value(QStringLiteral("can_spend"))))
        parts.append(QStringLiteral("Opérations"));
    if (granted(member.value(QStringLiteral("can_approve"))))
        parts.append(QStringLiteral("Validation"));
    return parts.join(QStringLiteral(" · "));
}

// Translates a chosen access level into the rights to send. Each known level can view and none can
// manage members. "approve" does not include spending; only "spend_approve" gives both. An unknown
// level gives an empty map, which callers must not take for a set of rights.
QVariantMap mandateAccess(const QString &level)
{
    const auto body = [](const char *role, bool spend, bool approve) {
        return QVariantMap{{QStringLiteral("role"), QString::fromLatin1(role)},
                           {QStringLiteral("can_view"), true},
                           {QStringLiteral("can_spend"), spend},
                           {QStringLiteral("can_approve"), approve},
                           {QStringLiteral("can_manage_members"), false}};
    };
    if (level == u"view")
        return body("viewer", false, false);
    if (level == u"spend")
        return body("operator", true, false);
    if (level == u"approve")
        return body("approver", false, true);
    if (level == u"spend_approve")
        return body("manager", true, true);
    return {};
}

// Finds the accounts that may receive a partner's commission: enterprise accounts of its
// organization for a bank, money accounts of its owner otherwise. Reserves and owned accounts are
// left out, and reserve_status must be exactly "none", so an account lacking that field is
// excluded too.
QVariantList commissionCandidates(bool bank, const QVariantMap &partner, const QVariantList &accounts)
{
    const QString holder = text(partner.value(bank ? QStringLiteral("bank_organization_id") : QStringLiteral("owner_user_id")));
    QVariantList out;
    // Without this stop, an account with no holder_id would match a partner with no holder, since
    // both read as empty text.
    if (holder.isEmpty())
        return out;
    for (const QVariant &row : accounts) {
        const QVariantMap account = row.toMap();
        if (isReserve(account) || owned(account))
            continue;
        if (text(account.value(QStringLiteral("reserve_status"))) != u"none")
            continue;
        if (text(account.value(QStringLiteral("product"))) != (bank ? u"enterprise" : u"money"))
            continue;
        if (text(account.value(QStringLiteral("holder_type"))) != (bank ? u"organization" : u"user"))
            continue;
        if (text(account.value(QStringLiteral("holder_id"))) != holder)
            continue;
        out.append(account);
    }
    return out;
}

// An active account qualifies if it is owned or if the acting user holds it personally. An
// organization's account with the same holder identifier does not count as the user's.
QVariantList fxAccounts(const QVariantList &accounts, const QString &actorId)
{
    QVariantList out;
    for (const QVariant &row : accounts) {
        const QVariantMap account = row.toMap();
        if (text(account.value(QStringLiteral("status"))) != u"active")
            continue;
        const bool mine = text(account.value(QStringLiteral("holder_type"))) == u"user"
            && text(account.value(QStringLiteral("holder_id"))) == actorId;
        if (owned(account) || mine)
            out.append(account);
    }
    return out;
}

// Checks the amount as text, before any conversion: up to fourteen whole digits without leading
// zeros, then at most four decimals after a point. "0.05" passes; "007", "1." and "1,5" do not.
bool isFxAmount(const QString &amount)
{
    static const QRegularExpression shape(
        QRegularExpression::anchoredPattern(QStringLiteral("(0|[1-9][0-9]{0,13})(\\.[0-9]{1,4})?")));
    // The shape alone would let "0" and "0.00" through. Asking for one digit from 1 to 9 makes the
    // amount greater than zero.
    static const QRegularExpression positive(QStringLiteral("[1-9]"));
    return shape.match(amount).hasMatch() && positive.match(amount).hasMatch();
}

KeyForm fxKeyForm()
{
    return KeyForm::stampedDecimal(QStringLiteral("fx-"), quint32(1) << 30);
}

// Restores a stored operation only for the actor who left it. Unreadable JSON, a missing payload
// map or another actor's identifier all give nullopt, so one user's pending operation is not
// resumed under another's session.
std::optional<QVariantMap> pendingRecord(const std::optional<QString> &stored, const QString &actorId)
{
    if (!stored || actorId.isEmpty())
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(stored->toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QVariantMap record = document.object().toVariantMap();
    // The type is checked as well as the value: an actor_id stored as a number is refused even if
    // its digits match.
    if (record.value(QStringLiteral("actor_id")).typeId() != QMetaType::QString
        || record.value(QStringLiteral("actor_id")).toString() != actorId
        || !isMap(record.value(QStringLiteral("payload"))))
        return std::nullopt;
    return record;
}

// Tells whether the answer closes the exchange for good. 2xx does, and so does a 4xx such as 422,
// which is a firm refusal. No status, 3xx and 5xx leave the outcome open.
bool fxSettled(std::optional<int> status)
{
    if (!status)
        return false;
    if (*status >= 200 && *status < 300)
        return true;
    if (*status >= 400 && *status < 500)
        return *status != 408 && *status != 409 && *status != 425 && *status != 429;
    return false;
}

// Returns the first message that applies, or an empty text when the field is accepted. The order
// matters: a blank required PIN reads "Champ requis", not the PIN message.
QString fieldError(const QString &value, bool required, bool pin, int minLength)
{
    const QString trimmed = value.trimmed();
    if (required && trimmed.isEmpty())
        return QStringLiteral("Champ requis");
    // The PIN is checked as typed, while the other two tests use the trimmed text.
    if (pin && !isValidTransactionPin(value))
        return QStringLiteral("Saisissez votre PIN à 4 chiffres.");
    if (minLength > 0 && trimmed.size() < minLength)
        return QStringLiteral("Précisez le motif en ") + QString::number(minLength) + QStringLiteral(" caractères minimum");
    return QString();
}

} // namespace RevenueRules

namespace RevenueRules {

namespace {

// The value's ordinary text form: texts as they are, numbers in decimal,
// booleans as "true" or "false"; empty for null and containers.
QString textForm(const QVariant &value)
{
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return text(value);
}

bool isTrue(const QVariant &value)
{
    return value.typeId() == QMetaType::Bool && value.toBool();
}

// Covers both an absent key, which gives an invalid variant, and a JSON null, which revenueValue
// stores as a valid but null one. An empty text still counts as present.
bool present(const QVariant &value)
{
    return value.isValid() && !value.isNull();
}

} // namespace

// Accepts an answer only if success is a boolean true and data is a map. An empty data map is a
// valid answer, distinct from nullopt.
std::optional<QVariantMap> revenueData(const QVariantMap &body)
{
    const QVariant data = body.value(QStringLiteral("data"));
    if (!isTrue(body.value(QStringLiteral("success"))) || !isMap(data))
        return std::nullopt;
    return data.toMap();
}

// Converts JSON recursively while keeping each number exact. A number becomes a 64-bit integer,
// else a double, else a decimal text, whichever first holds it without loss, so readers must
// expect all three types.
QVariant revenueValue(const OrderedJson &value)
{
    switch (value.type()) {
    case OrderedJson::Type::Null:
        return QVariant::fromValue(nullptr);
    case OrderedJson::Type::Bool:
        return QVariant(value.toBool());
    case OrderedJson::Type::String:
        return QVariant(value.toString());
    case OrderedJson::Type::Number: {
        const QString literal = value.numberText();
        // "-0" is kept out because an integer zero has no sign. An integer literal too large for
        // 64 bits fails the conversion and goes on to the tests below.
        if (RecordReaders::isIntegerLiteral(literal) && literal != u"-0") {
            bool whole = false;
            const qint64 n = literal.toLongLong(&whole);
            if (whole)
                return QVariant(n);
        }
        const QString plain = RecordReaders::plainDecimalText(literal);
        const double real = literal.toDouble();
        const QString held = real == 0 && std::signbit(real) ? QStringLiteral("-0")
                                                             : QString::number(real, 'f', QLocale::FloatingPointShortest);
        // The double is kept only if its shortest text equals the literal's decimal value. 0.1
        // passes; 12.345678901234567891 has more digits than a double can hold and stays a text,
        // as does a number too large to be finite.
        if (std::isfinite(real) && RecordReaders::compareDecimalTexts(held, plain) == std::optional<int>(0))
            return QVariant(real);
        return QVariant(plain);
    }
    case OrderedJson::Type::Array: {
        QVariantList list;
        for (const OrderedJson &element : value.elements())
            list.append(revenueValue(element));
        return list;
    }
    case OrderedJson::Type::Object:
        return revenueBody(value);
    }
    return {};
}

// A QVariantMap sorts by key, so the order of the JSON members is lost here. Should a name come
// twice, the later value replaces the earlier one.
QVariantMap revenueBody(const OrderedJson &body)
{
    QVariantMap map;
    if (body.isObject())
        for (const OrderedJson::Member &member : body.members())
            map.insert(member.first, revenueValue(member.second));
    return map;
}

// Path and query are taken by value so that they live in the coroutine across the wait. The client
// is only referenced and must outlive the task. A failure thrown by the request passes through
// unchanged; an answer that revenueData refuses becomes a WalletException.
QCoro::Task<QVariantMap> readRevenueData(HttpClient &client, QString path, QVariantMap query)
{
    OrderedJson parameters = OrderedJson::fromQJson(QJsonObject::fromVariantMap(query));
    RequestOptions options;
    const HttpResponse answer = co_await client.get(std::move(path), std::move(parameters), std::move(options));
    const QVariantMap body = revenueBody(answer.data);
    const std::optional<QVariantMap> data = revenueData(body);
    if (!data)
        throw WalletException(refusedAnswer);
    QVariantMap out = *data;
    co_return out;
}

QVariantMap revenueMap(const QVariant &value)
{
    return isMap(value) ? value.toMap() : QVariantMap();
}

QVariantList revenueRows(const QVariant &value)
{
    return mapRowsOf(value);
}

QString currencyName(const QVariant &currency)
{
    const QString code = textForm(currency);
    return code == u"CDF" ? QStringLiteral("FC") : code;
}

// Formats an amount from its digits alone, so nothing is rounded: "1234567.5" in CDF gives "1 234
// 567,50 FC". A missing value, or a text that is not a plain decimal such as "1e3", gives
// "Indisponible" rather than a zero.
QString revenueMoney(const QVariant &value, const QVariant &currency)
{
    static const QString unavailable = QStringLiteral("Indisponible");
    if (!present(value))
        return unavailable;
    static const QRegularExpression shape(QRegularExpression::anchoredPattern(QStringLiteral("(-?)(\\d+)(?:\\.(\\d+))?")));
    const QRegularExpressionMatch match = shape.match(textForm(value));
    if (!match.hasMatch())
        return unavailable;
    const QString digits = match.captured(2);
    QString grouped;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // A space goes in wherever the digits left are a multiple of three. For "1234567" that is
        // before index 1, with six left, and before index 4, with three left.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += u' ';
        grouped += digits.at(i);
    }
    QString fraction = match.captured(3);
    // Trailing zeros go only beyond the second decimal: "3400" becomes "34" and "125" stays whole.
    // The next loop pads the other way, so "5" becomes "50" and no decimals become "00".
    while (fraction.size() > 2 && fraction.endsWith(u'0'))
        fraction.chop(1);
    while (fraction.size() < 2)
        fraction += u'0';
    QString out = match.captured(1) + grouped + u',' + fraction;
    if (present(currency))
        out += u' ' + currencyName(currency);
    return out;
}

// Rearranges the written digits without any change of time zone: "2024-03-05T14:30:59Z" gives
// "05/03/2024 à 14:30". Seconds and zone are dropped, and a text of another shape is shown as it
// came.
QString revenueDate(const QVariant &value)
{
    const QString written = present(value) ? textForm(value) : QString();
    if (written.isEmpty())
        return QStringLiteral("Date non disponible");
    static const QRegularExpression shape(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})[T ]?(\\d{2}:\\d{2})?"));
    const QRegularExpressionMatch match = shape.match(written);
    if (!match.hasMatch())
        return written;
    QString out = match.captured(3) + u'/' + match.captured(2) + u'/' + match.captured(1);
    if (!match.captured(4).isEmpty())
        out += QStringLiteral(" à ") + match.captured(4);
    return out;
}

// Unlike revenueDate, this converts to Kinshasa time, reading a text without a zone as UTC. A day
// alone must skip the conversion, or it would gain an hour nobody wrote.
QString revenueTime(const QVariant &value)
{
    const QString written = present(value) ? textForm(value).trimmed() : QString();
    const QDateTime at = Formatter::readServiceTime(written, Formatter::ZonelessTime::utc);
    // A date alone stays the day it names.
    if (!at.isValid() || !written.contains(QRegularExpression(QStringLiteral("\\d{2}:\\d{2}"))))
        return revenueDate(value);
    return Formatter::formatKinshasa(at, QStringLiteral("dd/MM/yyyy 'à' HH:mm")) + QStringLiteral(" (Kinshasa)");
}

QString revenueAccountNumber(const QVariant &value)
{
    const QString number = present(value) ? textForm(value) : QString();
    if (number.isEmpty())
        return QStringLiteral("Numéro indisponible");
    return ZorvaneAccountNumber::format(number);
}

// Brings the service's date spellings to one ISO form and then parses it; no zone means UTC. The
// steps depend on their order: "2024-03-05" first gets its Z, and only then does the day-only
// pattern match and add midnight, giving "2024-03-05T00:00:00Z".
std::optional<QDateTime> revenueUtc(const QVariant &value)
{
    if (!present(value))
        return std::nullopt;
    QString written = textForm(value);
    const qsizetype space = written.indexOf(u' ');
    if (space >= 0)
        written[space] = u'T';
    static const QRegularExpression zone(QStringLiteral("(Z|[+-]\\d{2}:?\\d{2})\\z"));
    if (!zone.match(written).hasMatch())
        written += u'Z';
    // A day alone reads as its midnight.
    static const QRegularExpression dayOnly(QRegularExpression::anchoredPattern(QStringLiteral("\\d{4}-\\d{2}-\\d{2}Z")));
    if (dayOnly.match(written).hasMatch())
        written.insert(10, QStringLiteral("T00:00:00"));
    // "+0100" as "+01:00", which the ISO reader wants.
    static const QRegularExpression compact(QStringLiteral("([+-]\\d{2})(\\d{2})\\z"));
    const QRegularExpressionMatch offset = compact.match(written);
    // Nineteen is the length of a date with its time to the second, so four final digits count as
    // an offset only after a full time. "2024-03-05T14:30:00+0100" thus reads as 13:30 UTC.
    if (offset.hasMatch() && written.size() > 19)
        written = written.left(offset.capturedStart()) + offset.captured(1) + u':' + offset.captured(2);
    const QDateTime parsed = QDateTime::fromString(written, Qt::ISODateWithMs);
    if (!parsed.isValid())
        return std::nullopt;
    return parsed.toUTC();
}

// The service's is_current flag wins over the dates, and any status other than "active" is simply
// labelled. Dates decide only for an active assignment that is not current; a missing or
// unreadable one is skipped. The reference replaces the clock when given.
QString revenueAssignmentStatus(const QVariantMap &assignment, const std::optional<QDateTime> &reference)
{
    if (isTrue(assignment.value(QStringLiteral("is_current"))))
        return QStringLiteral("Affectation actuelle");
    const QVariant status = assignment.value(QStringLiteral("status"));
    if (!(status.typeId() == QMetaType::QString && status.toString() == u"active"))
        return revenueStatus(status);
    const QDateTime now = (reference ? *reference : QDateTime::currentDateTimeUtc()).toUTC();
    const std::optional<QDateTime> from = revenueUtc(assignment.value(QStringLiteral("effective_from")));
    const std::optional<QDateTime> until = revenueUtc(assignment.value(QStringLiteral("effective_until")));
    if (from && *from > now)
        return QStringLiteral("Affectation planifiée");
    // The end is exclusive: an assignment that runs until 12:00 is already expired at 12:00,
    // whereas one that starts at 12:00 is no longer planned then.
    if (until && *until <= now)
        return QStringLiteral("Affectation expirée");
    return QStringLiteral("Affectation non courante");
}

QString revenueMovementLabel(const QVariantMap &movement)
{
    const bool revenue = isTrue(movement.value(QStringLiteral("is_revenue")));
    const QVariant code = movement.value(QStringLiteral("revenue_code"));
    // Comes first so that a movement with a revenue code but no revenue flag is shown as needing a
    // check, even when it is also a reversal.
    if (!revenue && present(code))
        return QStringLiteral("Recette à vérifier");
    if (isTrue(movement.value(QStringLiteral("is_reversal"))))
        return QStringLiteral("Annulation de commission");
    if (!revenue)
        return QStringLiteral("Mouvement comptable hors recette");
    // The service's own label is preferred to the local table, which serves only when that label
    // is absent or null.
    const QVariant label = movement.value(QStringLiteral("revenue_label"));
    if (present(label))
        return textForm(label);
    return revenueLabel(code);
}

} // namespace RevenueRules
