/*
 * Turns payment intents into checked records, writes and reads them as JSON, and decides when two
 * of them mean the same payment. New, stored and changed intents all pass through one constructor,
 * which puts the body in canonical form, reduces the answer to a receipt and derives the business
 * identity. Canonical form means sorted keys, no repeated key and no credential field, so equal
 * content gives equal text. Amounts are handled as decimal text to keep their exact digits. Input
 * that breaks a rule ends in a thrown JsonFormatError, while parseFinancialTime reports bad text
 * as an absent value.
 */
#include "financial_intent.h"

#include "client/core/identifiers.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Being noreturn lets a function that must return a value end with a call to it, as both
// canonicalFinancialJson overloads do.
[[noreturn]] void fail(const QString &message)
{
    throw JsonFormatError(message);
}

QString recordFormatText()
{
    return QStringLiteral("Intention financière enregistrée invalide.");
}

// Compares explicit ASCII ranges because QChar's own letter and digit tests also accept accented
// letters and the digits of other scripts.
bool isAsciiAlnum(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9');
}

// Both length bounds are inclusive, and `extra` lists the punctuation allowed besides ASCII
// letters and digits. Callers pass a minimum of at least 1, so empty text is refused.
bool allCharsIn(QStringView text, qsizetype minLength, qsizetype maxLength, QStringView extra)
{
    if (text.size() < minLength || text.size() > maxLength)
        return false;
    for (QChar c : text) {
        if (!isAsciiAlnum(c) && !extra.contains(c))
            return false;
    }
    return true;
}

bool isValidActorId(QStringView text) { return allCharsIn(text, 1, 128, u"._:@-"); }

// Accepts 1 to 64 lowercase letters or underscores. Digits and capitals are refused, so "agent_2"
// fails.
bool isValidRole(QStringView text)
{
    if (text.isEmpty() || text.size() > 64)
        return false;
    for (QChar c : text) {
        if (!((c >= u'a' && c <= u'z') || c == u'_'))
            return false;
    }
    return true;
}

bool isValidIntentKey(QStringView text) { return allCharsIn(text, 8, 120, u"._:-"); }

// Empty text is not a number here. The amount check relies on this to refuse "12.", whose decimal
// part is empty, and integerOf to refuse a lone minus sign.
bool isAsciiDigits(QStringView text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

// Credential fields never enter an intent: the PIN reaches the service only
// when the intent is sent.
bool isCredentialField(const QString &key)
{
    // Case and separators are removed before the lookup, so "accessToken", "access_token" and
    // "Access-Token" all become "accesstoken" and match one entry.
    const QString lower = key.toLower();
    QString squeezed;
    squeezed.reserve(lower.size());
    for (QChar c : lower) {
        if ((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9'))
            squeezed += c;
    }
    static const QStringList names = {
        QStringLiteral("pin"), QStringLiteral("transactionpin"), QStringLiteral("currentpin"),
        QStringLiteral("password"), QStringLiteral("currentpassword"), QStringLiteral("newpassword"),
        QStringLiteral("jwt"), QStringLiteral("accesstoken"), QStringLiteral("refreshtoken"),
        QStringLiteral("authorization"), QStringLiteral("token"), QStringLiteral("tickettoken"),
        QStringLiteral("beneficiarycode"), QStringLiteral("gifttoken"), QStringLiteral("qrpayload"),
    };
    if (names.contains(squeezed))
        return true;
    // pin, password or jwt as a whole underscore-separated word.
    const QStringList words = lower.split(u'_');
    // Catches compound names that the list misses: "old_pin" squeezes to "oldpin", which is not
    // listed, but splits into a word that matches. "shipping" contains the letters yet passes,
    // because only whole words count.
    for (const QString &word : words) {
        if (word == u"pin" || word == u"password" || word == u"jwt")
            return true;
    }
    return false;
}

// The double serves for this test alone and is then dropped, so no digits are lost in the stored
// number. A literal such as 1e999 overflows to infinity and is refused.
bool isFiniteNumberText(const QString &text)
{
    const QByteArray latin = text.toLatin1();
    const double value = std::strtod(latin.constData(), nullptr);
    return std::isfinite(value);
}

OrderedJson numberFromDouble(double value)
{
    // JSON has no way to write NaN or infinity, so they are refused before the conversion.
    if (!std::isfinite(value))
        fail(QStringLiteral("Nombre non fini."));
    return OrderedJson::fromQJson(QJsonValue(value));
}

const QStringList &nonReceiptKeys()
{
    static const QStringList keys = {
        QStringLiteral("detail"), QStringLiteral("profile"), QStringLiteral("members"),
        QStringLiteral("cycles"), QStringLiteral("contributions"), QStringLiteral("tontines"),
        QStringLiteral("types"), QStringLiteral("requests"), QStringLiteral("events"),
        QStringLiteral("request_votes"), QStringLiteral("loan_installments"),
        QStringLiteral("request_attachments"), QStringLiteral("bids"), QStringLiteral("payouts"),
    };
    return keys;
}

// Admits objects only at the top level: an array or a plain value throws here, although
// canonicalFinancialJson would accept it.
OrderedJson canonicalMap(const OrderedJson &map, bool redactSecrets)
{
    if (!map.isObject())
        fail(QStringLiteral("Valeur JSON non prise en charge."));
    return canonicalFinancialJson(map, redactSecrets);
}

// The answer kept with an intent: its receipt, without the bulky listings
// and with every credential dropped at any depth.
OrderedJson receiptOnly(const OrderedJson &answer)
{
    if (!answer.isObject())
        fail(QStringLiteral("Valeur JSON non prise en charge."));
    OrderedJson copy = answer;
    for (const QString &key : nonReceiptKeys()) {
        // Repeats until remove reports that nothing was taken out, so a key present twice leaves
        // no copy behind. Only the top level is pruned; a nested "events" list stays.
        while (copy.remove(key)) {
        }
    }
    // Redaction is on here, unlike for the body: a credential in an answer is dropped without an
    // error, whereas one in a body makes the intent fail.
    return canonicalFinancialJson(copy, true);
}

QDateTime toUtc(const QDateTime &time)
{
    return time.toUTC();
}

// Readers of stored records.
const OrderedJson &requireMember(const OrderedJson &json, QStringView key)
{
    // The returned reference points into `json`, so it must not outlive it. A member that is
    // present but null passes here and is left to the caller's own type check.
    const OrderedJson *value = json.find(key);
    if (!value)
        fail(recordFormatText());
    return *value;
}

QString requireText(const OrderedJson &json, QStringView key)
{
    const OrderedJson &value = requireMember(json, key);
    if (!value.isString())
        fail(recordFormatText());
    return value.toString();
}

// An absent member and a null one both read as no value, but a member of another type makes the
// record invalid instead of being ignored.
std::optional<QString> optionalText(const OrderedJson &json, QStringView key)
{
    const OrderedJson *value = json.find(key);
    if (!value || value->isNull())
        return std::nullopt;
    if (!value->isString())
        fail(recordFormatText());
    return value->toString();
}

qint64 integerOf(const OrderedJson &value)
{
    if (!value.isNumber())
        fail(recordFormatText());
    // Works on the literal's text, since a double would round integers above 2^53, such as
    // 9007199254740993. Only an optional minus and digits are accepted, so 3.0 and 1e3 are
    // refused, and a value outside 64 bits fails in toLongLong.
    const QString text = value.numberText();
    const QStringView digits = text.startsWith(u'-') ? QStringView(text).mid(1) : QStringView(text);
    if (!isAsciiDigits(digits))
        fail(recordFormatText());
    bool ok = false;
    const qint64 number = text.toLongLong(&ok);
    if (!ok)
        fail(recordFormatText());
    return number;
}

// Absent or null counts as 0, which lets a record without a revision or context version load.
qint64 optionalInteger(const OrderedJson &json, QStringView key)
{
    const OrderedJson *value = json.find(key);
    if (!value || value->isNull())
        return 0;
    return integerOf(*value);
}

QDateTime requireTime(const OrderedJson &json, QStringView key)
{
    const auto time = parseFinancialTime(requireText(json, key));
    if (!time)
        fail(recordFormatText());
    return *time;
}

std::optional<OrderedJson> optionalMap(const OrderedJson &json, QStringView key)
{
    const OrderedJson *value = json.find(key);
    if (!value || value->isNull())
        return std::nullopt;
    if (!value->isObject())
        fail(recordFormatText());
    return *value;
}

// Only the JSON value true counts. An absent member, the number 1 or the text "true" gives false
// without an error.
bool strictTrue(const OrderedJson &json, QStringView key)
{
    const OrderedJson *value = json.find(key);
    return value && value->isBool() && value->toBool();
}

// The exact decimal text of a JSON number literal, without exponent and
// without trailing fractional zeros: "12.0" → "12", "1e15" →
// "1000000000000000", "1.5e-3" → "0.0015". Never goes through a double.
QString plainDecimalOfNumber(const QString &literal)
{
    QStringView text(literal);
    QString sign;
    if (text.startsWith(u'-')) {
        sign = QStringLiteral("-");
        text = text.mid(1);
    }
    // Splits the literal into sign, digits and exponent, then moves the decimal point within the
    // digit text.
    qsizetype expAt = text.indexOf(u'e', 0, Qt::CaseInsensitive);
    qint64 exponent = 0;
    QStringView mantissa = text;
    if (expAt >= 0) {
        bool ok = false;
        exponent = text.mid(expAt + 1).toLongLong(&ok);
        if (!ok)
            return literal; // judged as it stands, and refused
        mantissa = text.left(expAt);
    }
    const qsizetype pointAt = mantissa.indexOf(u'.');
    const QStringView intPart = pointAt >= 0 ? mantissa.left(pointAt) : mantissa;
    const QStringView fracPart = pointAt >= 0 ? mantissa.mid(pointAt + 1) : QStringView();
    QString digits = intPart.toString() + fracPart.toString();
    // Zero is settled before the exponent limit is tested, so 0e999 gives "0" and not the
    // unchanged literal. The sign is kept, so -0.0 gives "-0", which numbersByValue turns into
    // "0".
    const bool allZero = std::all_of(digits.cbegin(), digits.cend(), [](QChar c) { return c == u'0'; });
    if (allZero)
        return sign + QStringLiteral("0");
    // Far beyond what any amount rule accepts: keep the literal, which fails.
    if (exponent > 64 || exponent < -64)
        return literal;
    // Number of digits that stand before the decimal point once the exponent is applied. For
    // 1.5e-3 it is 1 - 3 = -2: the digits "15" get two zeros in front, and the result is 0.0015.
    // For 1e15 it is 16, so "1" gets fifteen zeros behind it. For 1.25e1 it is 2, which splits
    // "125" into 12.5.
    qint64 point = intPart.size() + exponent;
    if (point <= 0) {
        digits = QString(point == 0 ? 0 : qsizetype(-point), u'0') + digits;
        point = 0;
    } else if (point > digits.size()) {
        digits += QString(qsizetype(point - digits.size()), u'0');
    }
    QString integer = digits.left(point);
    QString fraction = digits.mid(point);
    // Leading zeros can appear when the point moves right: 0.05e1 has the digits "005" and the
    // point at 2, giving "00" and "5", hence 0.5. One digit is kept so that a zero integer part
    // stays written.
    while (integer.size() > 1 && integer.startsWith(u'0'))
        integer.remove(0, 1);
    if (integer.isEmpty())
        integer = QStringLiteral("0");
    while (fraction.endsWith(u'0'))
        fraction.chop(1);
    return sign + integer + (fraction.isEmpty() ? QString() : QStringLiteral(".") + fraction);
}

// The same value with every number written by its value alone, so that
// 12.5, 12.50 and 1.25e1 are one amount; texts are left as they are.
OrderedJson numbersByValue(OrderedJson value)
{
    // Walks arrays and objects recursively, rewriting values in place in its own copy. Member
    // names and their order are not touched, so a canonical body remains sorted.
    switch (value.type()) {
    case OrderedJson::Type::Number: {
        QString plain = plainDecimalOfNumber(value.numberText());
        // Without this, -0.0 and 0 would give two different identities for one value.
        if (plain == u"-0")
            plain = QStringLiteral("0");
        std::optional<OrderedJson> number = OrderedJson::number(plain);
        // When the plain text is not accepted as a number, the value keeps its first spelling.
        return number ? *number : value;
    }
    case OrderedJson::Type::Array:
        for (OrderedJson &element : value.elements())
            element = numbersByValue(std::move(element));
        return value;
    case OrderedJson::Type::Object:
        for (OrderedJson::Member &member : value.members())
            member.second = numbersByValue(std::move(member.second));
        return value;
    default:
        return value;
    }
}

// Takes the body by value, so the caller's own copy keeps its members. Only top-level members are
// removed, including repeated ones.
OrderedJson withoutMembers(OrderedJson body, std::initializer_list<QStringView> keys)
{
    for (QStringView key : keys) {
        while (body.remove(key)) {
        }
    }
    return body;
}

} // namespace

// ---------------------------------------------------------------------------

FinancialIntentScope::FinancialIntentScope(QString actorId, QString role,
                                           std::optional<QString> accountId, qint64 contextVersion)
    : actorId_(std::move(actorId))
    , role_(std::move(role))
    , accountId_(std::move(accountId))
    , contextVersion_(contextVersion)
{
    // Tests the members, not the parameters, which have been moved from by now. Stored scopes pass
    // through here too, so fromJson refuses a record with a malformed actor or role.
    if (!isValidActorId(actorId_) || !isValidRole(role_))
        fail(QStringLiteral("Portée de paiement invalide."));
}

OrderedJson FinancialIntentScope::toJson() const
{
    OrderedJson json = OrderedJson::object();
    json.set(QStringLiteral("actor_id"), actorId_);
    json.set(QStringLiteral("role"), role_);
    // Left out when there is no account, which optionalText reads back as no value.
    if (accountId_)
        json.set(QStringLiteral("account_id"), *accountId_);
    json.set(QStringLiteral("context_version"), OrderedJson::integer(contextVersion_));
    return json;
}

bool FinancialIntentScope::matches(const FinancialIntentScope &other) const
{
    // The context version is left out on purpose of the match: the same actor, role and account
    // match across versions. Equality of two intents compares the version separately.
    return actorId_ == other.actorId_ && role_ == other.role_ && accountId_ == other.accountId_;
}

// ---------------------------------------------------------------------------

FinancialIntent::FinancialIntent(FinancialIntentScope scope, FinancialIntentKind kind, QString key,
                                 const OrderedJson &body, const OrderedJson &presentation,
                                 QDateTime createdAt, QDateTime updatedAt,
                                 FinancialIntentDetails details)
    : scope_(std::move(scope))
    , kind_(kind)
    , key_(std::move(key))
    , body_(canonicalMap(body, false))
    , presentation_(presentation.isNull() ? OrderedJson::object() : canonicalMap(presentation, false))
    , createdAt_(toUtc(createdAt))
    , updatedAt_(toUtc(updatedAt))
    , details_(std::move(details))
{
    // Runs for each construction, including the copies made by changed(), so no intent holds an
    // unpruned answer. Pruning a receipt again leaves it as it was.
    if (details_.response)
        details_.response = receiptOnly(*details_.response);
    if (!isValidIntentKey(key_))
        fail(QStringLiteral("Clé de paiement invalide."));
    if (details_.attempts < 0)
        fail(QStringLiteral("Compteur d’envoi invalide."));
    if (!createdAt_.isValid() || !updatedAt_.isValid()
        || (details_.lastSubmittedAt && !details_.lastSubmittedAt->isValid()))
        fail(recordFormatText());
    if (details_.lastSubmittedAt)
        details_.lastSubmittedAt = toUtc(*details_.lastSubmittedAt);
    // Derived from the canonical body and not written by toJson, so a loaded intent gets its
    // identity from the rules in force now, not from the record.
    businessIdentity_ = financialBusinessIdentity(kind_, body_);
}

// Checks the shape of the record, then leaves the rules on key, times, attempts and credentials to
// the constructor. A kind or state that the parsers do not know makes the whole record invalid;
// there is no fallback value.
FinancialIntent FinancialIntent::fromJson(const OrderedJson &json)
{
    if (!json.isObject())
        fail(recordFormatText());
    const auto kind = parseFinancialIntentKind(requireText(json, u"kind"));
    if (!kind)
        fail(recordFormatText());
    const auto state = parseFinancialIntentState(requireText(json, u"state"));
    if (!state)
        fail(recordFormatText());
    const OrderedJson &body = requireMember(json, u"body");
    if (!body.isObject())
        fail(recordFormatText());

    FinancialIntentScope scope(requireText(json, u"actor_id"), requireText(json, u"role"),
                               optionalText(json, u"account_id"), optionalInteger(json, u"context_version"));
    FinancialIntentDetails details;
    details.state = *state;
    details.wasAmbiguous = strictTrue(json, u"was_ambiguous");
    details.acknowledged = strictTrue(json, u"acknowledged");
    // The number of attempts must be present, unlike the revision below, which defaults to 0.
    details.attempts = integerOf(requireMember(json, u"attempts"));
    details.revision = optionalInteger(json, u"revision");
    // No submission time is valid, but one that is present and cannot be read fails the record, so
    // it is not mistaken for an intent that was not submitted.
    if (const auto submitted = optionalText(json, u"last_submitted_at")) {
        details.lastSubmittedAt = parseFinancialTime(*submitted);
        if (!details.lastSubmittedAt)
            fail(recordFormatText());
    }
    details.errorCode = optionalText(json, u"error_code");
    details.message = optionalText(json, u"message");
    details.response = optionalMap(json, u"response");
    return FinancialIntent(std::move(scope), *kind, requireText(json, u"key"), body,
                           optionalMap(json, u"presentation").value_or(OrderedJson::object()),
                           requireTime(json, u"created_at"), requireTime(json, u"updated_at"),
                           std::move(details));
}

OrderedJson FinancialIntent::toJson() const
{
    // The scope's members lie at the top level beside the intent's own, which is where fromJson
    // looks for them.
    OrderedJson json = scope_.toJson();
    json.set(QStringLiteral("kind"), financialIntentKindWire(kind_));
    json.set(QStringLiteral("key"), key_);
    json.set(QStringLiteral("body"), body_);
    json.set(QStringLiteral("presentation"), presentation_);
    json.set(QStringLiteral("created_at"), financialTimeText(createdAt_));
    json.set(QStringLiteral("updated_at"), financialTimeText(updatedAt_));
    json.set(QStringLiteral("state"), financialIntentStateName(details_.state));
    json.set(QStringLiteral("was_ambiguous"), details_.wasAmbiguous);
    json.set(QStringLiteral("acknowledged"), details_.acknowledged);
    json.set(QStringLiteral("attempts"), OrderedJson::integer(details_.attempts));
    json.set(QStringLiteral("revision"), OrderedJson::integer(details_.revision));
    // Optional fields are omitted, not written as null, when they have no value.
    if (details_.lastSubmittedAt)
        json.set(QStringLiteral("last_submitted_at"), financialTimeText(*details_.lastSubmittedAt));
    if (details_.errorCode)
        json.set(QStringLiteral("error_code"), *details_.errorCode);
    if (details_.message)
        json.set(QStringLiteral("message"), *details_.message);
    if (details_.response)
        json.set(QStringLiteral("response"), *details_.response);
    return json;
}

// Returns a new intent and leaves this one as it was. Scope, kind, key, body and creation time
// carry over, and the constructor checks the result again, so a negative attempt count throws here
// too. The revision moves only when the change supplies one.
FinancialIntent FinancialIntent::changed(const QDateTime &updatedAt, const FinancialIntentChange &change) const
{
    FinancialIntentDetails next = details_;
    if (change.state)
        next.state = *change.state;
    if (change.wasAmbiguous)
        next.wasAmbiguous = *change.wasAmbiguous;
    if (change.acknowledged)
        next.acknowledged = *change.acknowledged;
    if (change.attempts)
        next.attempts = *change.attempts;
    if (change.revision)
        next.revision = *change.revision;
    // An unset time or answer in the change keeps the earlier one, so neither can be cleared this
    // way.
    if (change.lastSubmittedAt)
        next.lastSubmittedAt = change.lastSubmittedAt;
    if (change.response)
        next.response = change.response;
    // Unlike the fields above, these two are replaced even when unset. A change that only sets a
    // state therefore removes the error code and message of the previous step.
    next.errorCode = change.errorCode;
    next.message = change.message;
    return FinancialIntent(scope_, kind_, key_, body_, presentation_, createdAt_, updatedAt, std::move(next));
}

bool FinancialIntent::matchesOperation(const FinancialIntentScope &scope, const QString &businessIdentity,
                                       const std::optional<QString> &key) const
{
    // Another actor's intent does not match, even under the same key.
    if (scope_.actorId() != scope.actorId())
        return false;
    // The same key is enough by itself: state, role, account and content are not consulted.
    if (key && *key == key_)
        return true;
    // Under a different key, or none, an intent matches only while it needs attention and has the
    // same account and business identity. A settled payment thus does not stand in for a new one
    // with identical content.
    return needsAttention() && scope_.accountId() == scope.accountId() && businessIdentity_ == businessIdentity;
}

// Compares the full record, including times and counters, so two stages of one intent differ. The
// business identity is left out because it follows from the kind and the body.
bool operator==(const FinancialIntent &a, const FinancialIntent &b)
{
    const auto &x = a.details_;
    const auto &y = b.details_;
    return a.scope_ == b.scope_ && a.scope_.contextVersion() == b.scope_.contextVersion() && a.kind_ == b.kind_
        && a.key_ == b.key_ && a.body_ == b.body_ && a.presentation_ == b.presentation_
        && a.createdAt_ == b.createdAt_ && a.updatedAt_ == b.updatedAt_ && x.state == y.state
        && x.wasAmbiguous == y.wasAmbiguous && x.acknowledged == y.acknowledged && x.attempts == y.attempts
        && x.revision == y.revision && x.lastSubmittedAt == y.lastSubmittedAt && x.errorCode == y.errorCode
        && x.message == y.message && x.response == y.response;
}

// ---------------------------------------------------------------------------

OrderedJson canonicalFinancialJson(const OrderedJson &value, bool redactSecrets)
{
    switch (value.type()) {
    case OrderedJson::Type::Null:
    case OrderedJson::Type::Bool:
    case OrderedJson::Type::String:
        return value;
    case OrderedJson::Type::Number:
        // The literal's own text is kept: 12.50 stays 12.50 here and becomes 12.5 only in the
        // business identity.
        if (!isFiniteNumberText(value.numberText()))
            fail(QStringLiteral("Nombre non fini."));
        return value;
    case OrderedJson::Type::Array: {
        std::vector<OrderedJson> elements;
        elements.reserve(value.elements().size());
        for (const OrderedJson &element : value.elements())
            elements.push_back(canonicalFinancialJson(element, redactSecrets));
        return OrderedJson::array(std::move(elements));
    }
    case OrderedJson::Type::Object: {
        // Sorts pointers so that no subtree is copied just to order the keys. They stay valid
        // because `value` is not changed meanwhile.
        std::vector<const OrderedJson::Member *> sorted;
        sorted.reserve(value.members().size());
        for (const OrderedJson::Member &member : value.members())
            sorted.push_back(&member);
        // The sort must be stable: equal keys keep their written order, which lets the loop below
        // take the last of each run. {"b":1,"a":2,"b":3} becomes {"a":2,"b":3}.
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const OrderedJson::Member *a, const OrderedJson::Member *b) { return a->first < b->first; });
        std::vector<OrderedJson::Member> members;
        members.reserve(sorted.size());
        for (qsizetype i = 0; i < qsizetype(sorted.size()); ++i) {
            // A repeated key: the last one holds, as when the text is read.
            if (i + 1 < qsizetype(sorted.size()) && sorted[i + 1]->first == sorted[i]->first)
                continue;
            const OrderedJson::Member &member = *sorted[i];
            // Judged by the name alone, before the value is visited, so redaction drops the whole
            // subtree under a credential key.
            if (isCredentialField(member.first)) {
                if (redactSecrets)
                    continue;
                fail(QStringLiteral("Une intention ne doit contenir aucun identifiant secret."));
            }
            members.emplace_back(member.first, canonicalFinancialJson(member.second, redactSecrets));
        }
        return OrderedJson::object(std::move(members));
    }
    }
    fail(QStringLiteral("Valeur JSON non prise en charge."));
}

// Maps Qt values to the JSON form with the same rules as the other overload. An invalid variant
// and a null pointer both become JSON null.
OrderedJson canonicalFinancialJson(const QVariant &value, bool redactSecrets)
{
    const int type = value.metaType().id();
    switch (type) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
        return OrderedJson();
    case QMetaType::Bool:
        return OrderedJson(value.toBool());
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
        return OrderedJson::integer(value.toLongLong());
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::UShort: {
        // Goes through decimal text because the upper half of the unsigned range does not fit a
        // signed 64-bit integer: 18446744073709551615 would turn into -1.
        const qulonglong number = value.toULongLong();
        return *OrderedJson::number(QString::number(number));
    }
    case QMetaType::Double:
    case QMetaType::Float:
        return numberFromDouble(value.toDouble());
    case QMetaType::QString:
        return OrderedJson(value.toString());
    case QMetaType::QStringList:
    case QMetaType::QVariantList: {
        std::vector<OrderedJson> elements;
        for (const QVariant &element : value.toList())
            elements.push_back(canonicalFinancialJson(element, redactSecrets));
        return OrderedJson::array(std::move(elements));
    }
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash: {
        std::vector<OrderedJson::Member> members;
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            members.emplace_back(it.key(), canonicalFinancialJson(it.value(), redactSecrets));
        // Credentials and order are judged by the one canonical pass below.
        return canonicalFinancialJson(OrderedJson::object(std::move(members)), redactSecrets);
    }
    case QMetaType::QJsonValue:
    case QMetaType::QJsonObject:
    case QMetaType::QJsonArray:
    case QMetaType::QJsonDocument: {
        QJsonValue json;
        if (type == QMetaType::QJsonValue)
            json = value.toJsonValue();
        else if (type == QMetaType::QJsonObject)
            json = value.toJsonObject();
        else if (type == QMetaType::QJsonArray)
            json = value.toJsonArray();
        else {
            const QJsonDocument document = value.toJsonDocument();
            // A document that is not an array is read as an object, so an empty document becomes
            // {}.
            json = document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
        }
        // toVariant yields maps, lists and plain values, which the cases above handle on the next
        // call.
        return canonicalFinancialJson(json.toVariant(), redactSecrets);
    }
    // Other types, such as a date or a byte array, are refused and not silently turned into text.
    default:
        break;
    }
    fail(QStringLiteral("Valeur JSON non prise en charge."));
}

QString canonicalFinancialBody(const OrderedJson &map)
{
    return QString::fromUtf8(canonicalMap(map, false).serialize());
}

// ---------------------------------------------------------------------------

QString FinancialAmountInput::text() const
{
    // Fixed notation with the shortest exact digits: 0.1 gives "0.1" and 1e15 gives
    // "1000000000000000". An exponent would be refused by exactFinancialAmount.
    if (const auto *number = std::get_if<double>(&value_))
        return QString::number(*number, 'f', QLocale::FloatingPointShortest);
    if (const auto *text = std::get_if<QString>(&value_))
        return *text;
    const OrderedJson &json = std::get<OrderedJson>(value_);
    if (json.isNumber())
        return plainDecimalOfNumber(json.numberText());
    if (json.isString())
        return json.toString();
    // Any other JSON type gives empty text, which exactFinancialAmount refuses as invalid.
    return QString();
}

// Gives one spelling with four decimals: " 0012,5 " is trimmed to "0012,5", read as "0012.5", and
// returned as "12.5000".
QString exactFinancialAmount(const FinancialAmountInput &amount, bool allowZero)
{
    const QString text = amount.text().trimmed().replace(u',', u'.');
    const qsizetype pointAt = text.indexOf(u'.');
    const QStringView integer = pointAt >= 0 ? QStringView(text).left(pointAt) : QStringView(text);
    const QStringView decimals = pointAt >= 0 ? QStringView(text).mid(pointAt + 1) : QStringView();
    // A sign is not a digit, so negative amounts fail here. So does "1,234.50", which becomes
    // "1.234.50" and leaves a second point in the decimals. The limit of 16 digits counts leading
    // zeros, which are stripped only afterwards.
    const bool valid = isAsciiDigits(integer) && integer.size() <= 16
        && (pointAt < 0 || (isAsciiDigits(decimals) && decimals.size() <= 4));
    if (!valid)
        fail(QStringLiteral("Montant invalide : quatre décimales maximum."));
    QString whole = integer.toString();
    while (whole.size() > 1 && whole.startsWith(u'0'))
        whole.remove(0, 1);
    QString fraction = decimals.toString();
    fraction = fraction.leftJustified(4, u'0');
    // Padding and stripping have already made "0", "0.0" and "0,00" the same two texts, so
    // comparing text is enough to detect zero.
    if (!allowZero && whole == u"0" && fraction == u"0000")
        fail(QStringLiteral("Le montant doit être positif."));
    return whole + u'.' + fraction;
}

// Text that is equal for two bodies asking for the same payment. Fields that may vary between
// tries are removed first, so a transfer repeated with another note or quote keeps its identity.
// The kind's name is put in front to keep equal bodies of different kinds apart.
QString financialBusinessIdentity(FinancialIntentKind kind, const OrderedJson &body)
{
    OrderedJson rest = withoutMembers(body, {u"confirmation_token"});
    switch (kind) {
    case FinancialIntentKind::transfer:
        rest = withoutMembers(std::move(rest), {u"quote_id", u"note", u"recipient_confirmed"});
        break;
    case FinancialIntentKind::rentPayment:
        // The quote is dropped only when the installment already names what is paid. Without one,
        // the quote stays and tells two payments apart; the next two cases follow the same pattern
        // with their own fields.
        if (rest.contains(u"installment_id"))
            rest = withoutMembers(std::move(rest), {u"quote_id"});
        break;
    case FinancialIntentKind::reservationPayment:
        if (rest.contains(u"payment_id"))
            rest = withoutMembers(std::move(rest), {u"quote_id"});
        break;
    case FinancialIntentKind::billPayment:
        if (rest.contains(u"provider_invoice_id"))
            rest = withoutMembers(std::move(rest), {u"provider_quote"});
        break;
    default:
        break;
    }
    // Amounts are compared by value; the body that is sent keeps its text.
    return financialIntentKindWire(kind) + u':' + canonicalFinancialBody(numbersByValue(std::move(rest)));
}

// Converts to UTC before writing, so one instant has one text whatever zone the value came in.
// Milliseconds are kept, and parseFinancialTime reads the same format back.
QString financialTimeText(const QDateTime &time)
{
    return time.toUTC().toString(Qt::ISODateWithMs);
}

std::optional<QDateTime> parseFinancialTime(const QString &text)
{
    const QDateTime time = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!time.isValid())
        return std::nullopt;
    // A time with an offset is converted to the same instant in UTC; Qt takes one without an
    // offset as local time.
    return time.toUTC();
}
