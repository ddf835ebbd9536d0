/*
 * Validates an activation plan received as a loosely typed map and turns it into display lines.
 * isReviewable makes one pass over the accounts to record the purpose of each number, a second
 * over the routes that relies on that record, and then compares the totals, so the order of the
 * passes matters. The state object holds just the preview and computes its lines, summary and
 * verdict from it on each read. Display is lenient and validation strict: a plan that fails the
 * check can still be shown, with the summary saying so.
 */
#include "revenue_activation_review.h"

#include "revenue_rules.h"

#include "client/core/identifiers.h"

#include <QHash>
#include <QSet>

namespace RevenueActivation {

namespace {

using RevenueRules::text;

// Compares the stored type exactly, because QVariant would convert willingly: a number 5 gives "5"
// through toString but is not a text here, and neither is a missing key.
bool isText(const QVariant &value)
{
    return value.typeId() == QMetaType::QString;
}

// With newlines set, line feed and tab are let through; a carriage return is still refused as a
// control character.
bool hasControl(const QString &value, bool newlines)
{
    for (const QChar c : value) {
        if (newlines && (c == u'\n' || c == u'\t'))
            continue;
        if (c.category() == QChar::Other_Control)
            return true;
    }
    return false;
}

bool is(const QVariant &value, QStringView word)
{
    return isText(value) && value.toString() == word;
}

// Counts Unicode code points rather than UTF-16 units, so a character outside the basic plane
// counts once although QString::size counts it twice.
qsizetype codePoints(const QString &value)
{
    return value.toUcs4().size();
}

// A label shown in the plan: a non-blank text of at most 160 characters
// without control characters.
bool isLabel(const QVariant &value)
{
    // Trimming serves the blank test only; the length limit applies to the text with its
    // surrounding spaces.
    return isText(value) && !value.toString().trimmed().isEmpty() && codePoints(value.toString()) <= 160
        && !hasControl(value.toString(), false);
}

// A non-negative integer, or a text of digits.
std::optional<qint64> count(const QVariant &value)
{
    if (isText(value)) {
        const QString t = value.toString();
        // Fifteen digits at most keeps the conversion far from the 64-bit limit, so toLongLong
        // cannot overflow. Leading zeros are accepted: "007" gives 7.
        if (t.isEmpty() || t.size() > 15)
            return std::nullopt;
        for (const QChar c : t)
            if (c < u'0' || c > u'9')
                return std::nullopt;
        return t.toLongLong();
    }
    const std::optional<qint64> n = RevenueRules::integer(value);
    return n && *n >= 0 ? n : std::nullopt;
}

} // namespace

// Slot 21 gives "001000000000021", fifteen characters in all.
QString slotNumber(int slot)
{
    return QStringLiteral("001") + QStringLiteral("%1").arg(slot, 12, 10, QChar(u'0'));
}

// Stops at the first rule that is broken and does not say which one; the caller gets a plain
// verdict.
bool isReviewable(const QVariantMap &preview)
{
    if (!is(preview.value(QStringLiteral("format")), planFormat))
        return false;
    // The reason is optional, but a key that is present must hold a text: a null value is refused
    // where an absent key is accepted. Line breaks and tabs are allowed here, unlike in labels.
    if (preview.contains(QStringLiteral("reason"))) {
        const QVariant reason = preview.value(QStringLiteral("reason"));
        if (!isText(reason) || codePoints(reason.toString()) > 1000 || hasControl(reason.toString(), true))
            return false;
    }
    const QVariant accountsValue = preview.value(QStringLiteral("accounts"));
    const QVariant routesValue = preview.value(QStringLiteral("routes"));
    if (accountsValue.typeId() != QMetaType::QVariantList || routesValue.typeId() != QMetaType::QVariantList)
        return false;
    const QVariantList accounts = accountsValue.toList();
    const QVariantList routes = routesValue.toList();
    // Thirty is the number of slots from 21 to 50, and thirty-six is eighteen codes times two
    // currencies. The later checks count on these exact sizes.
    if (accounts.size() != 30 || routes.size() != 36)
        return false;

    // The keys are the account numbers the plan may use.
    QHash<QString, int> slotOf;
    for (int slot = 21; slot <= 50; ++slot)
        slotOf.insert(slotNumber(slot), slot);
    QHash<QString, QString> purposeOf; // account number → purpose code
    for (const QVariant &row : accounts) {
        if (row.typeId() != QMetaType::QVariantMap)
            return false;
        const QVariantMap account = row.toMap();
        const QVariant number = account.value(QStringLiteral("zorvane_account_number"));
        const QVariant purpose = account.value(QStringLiteral("purpose_code"));
        // Thirty rows, each with an allowed number and no number twice, can only cover the thirty
        // slots exactly once, so no separate test for a missing account is needed.
        if (!isText(number) || !slotOf.contains(number.toString()) || purposeOf.contains(number.toString()))
            return false;
        if (!isLabel(account.value(QStringLiteral("label"))) || !isText(purpose) || purpose.toString().isEmpty())
            return false;
        const QVariant before = account.value(QStringLiteral("before_status"));
        // An account that is already active may be listed again; active to active passes, as does
        // reserved to active.
        if ((!is(before, u"reserved") && !is(before, u"active")) || !is(account.value(QStringLiteral("after_status")), u"active"))
            return false;
        purposeOf.insert(number.toString(), purpose.toString());
    }

    static const QSet<QString> befores = {QStringLiteral("disabled"), QStringLiteral("draft"), QStringLiteral("active"),
                                          QStringLiteral("missing")};
    QSet<QString> pairs;
    QHash<QString, QString> accountOfCode;
    for (const QVariant &row : routes) {
        if (row.typeId() != QMetaType::QVariantMap)
            return false;
        const QVariantMap route = row.toMap();
        const QVariant number = route.value(QStringLiteral("zorvane_account_number"));
        const QVariant code = route.value(QStringLiteral("revenue_code"));
        // The number must belong to an account accepted above, so the purpose lookup that follows
        // always finds an entry.
        if (!isText(number) || !purposeOf.contains(number.toString()) || !isText(code))
            return false;
        // A route must pay into the account whose purpose is that very revenue code. The label
        // "Autre recette" is taken as the sign of a code that is not known, which refuses the
        // plan.
        if (purposeOf.value(number.toString()) != code.toString()
            || RevenueRules::revenueLabel(code) == u"Autre recette")
            return false;
        if (!isLabel(route.value(QStringLiteral("revenue_label"))))
            return false;
        const QString currency = text(route.value(QStringLiteral("currency")));
        if (!isText(route.value(QStringLiteral("currency"))) || (currency != u"USD" && currency != u"CDF"))
            return false;
        if (!isText(route.value(QStringLiteral("before_status")))
            || !befores.contains(route.value(QStringLiteral("before_status")).toString())
            || !is(route.value(QStringLiteral("after_status")), u"active"))
            return false;
        // Versions may come as integers or digit texts, and the step must be exactly one: "4" to 5
        // passes, 4 to 6 or 4 to 4 does not. A first version goes from 0 to 1.
        const std::optional<qint64> previous = count(route.value(QStringLiteral("previous_version")));
        const std::optional<qint64> next = count(route.value(QStringLiteral("new_version")));
        if (!previous || !next || *next != *previous + 1)
            return false;
        // A code may appear once per currency, so a second route for the same code in USD is
        // refused even if it names the same account.
        const QString pair = code.toString() + u'|' + currency;
        if (pairs.contains(pair))
            return false;
        pairs.insert(pair);
        // The USD and CDF routes of one code must share one account.
        const auto held = accountOfCode.constFind(code.toString());
        if (held != accountOfCode.constEnd() && *held != number.toString())
            return false;
        accountOfCode.insert(code.toString(), number.toString());
    }
    // Thirty-six distinct pairs over two currencies and exactly eighteen codes leave one
    // possibility: each code has both its USD and its CDF route.
    if (accountOfCode.size() != 18)
        return false;
    QSet<QString> routed;
    for (const QString &number : std::as_const(accountOfCode))
        routed.insert(number);
    // Comparing whole sets refuses both a route into a reserve account and a slot from 21 to 38
    // that receives none.
    QSet<QString> expected;
    for (int slot = 21; slot <= 38; ++slot)
        expected.insert(slotNumber(slot));
    if (routed != expected)
        return false;
    // Each reserve account must carry its own slot in its purpose, for example
    // "revenue_reserve_39" for slot 39, so two reserves cannot be swapped.
    for (int slot = 39; slot <= 50; ++slot)
        if (purposeOf.value(slotNumber(slot)) != QStringLiteral("revenue_reserve_") + QString::number(slot))
            return false;
    return true;
}

} // namespace RevenueActivation

RevenueActivationReviewState::RevenueActivationReviewState(QObject *parent)
    : QObject(parent)
{
}

// An equal preview emits nothing, which spares QML from rebuilding the lines and repeating the
// check.
void RevenueActivationReviewState::setPreview(const QVariantMap &preview)
{
    if (preview == preview_)
        return;
    preview_ = preview;
    Q_EMIT changed();
}

// Does not require a reviewable plan: a row that is not a map becomes an empty one and still
// yields a line.
QVariantList RevenueActivationReviewState::accountLines() const
{
    using RevenueRules::text;
    QVariantList lines;
    const QVariantList accounts = RevenueRules::rows(preview_, QStringLiteral("accounts"));
    for (const QVariant &row : accounts) {
        const QVariantMap account = row.toMap();
        lines.append(QVariantMap{
            {QStringLiteral("title"), ZorvaneAccountNumber::format(text(account.value(QStringLiteral("zorvane_account_number"))))
                 + QStringLiteral(" · ") + text(account.value(QStringLiteral("label")))},
            {QStringLiteral("text"), RevenueRules::purposeLabel(account.value(QStringLiteral("purpose_code"))) + QStringLiteral(" · ")
                 + RevenueRules::revenueStatus(account.value(QStringLiteral("before_status"))) + QStringLiteral(" → ")
                 + RevenueRules::revenueStatus(account.value(QStringLiteral("after_status")))}});
    }
    return lines;
}

QVariantList RevenueActivationReviewState::routeLines() const
{
    using RevenueRules::text;
    QVariantList lines;
    const QVariantList routes = RevenueRules::rows(preview_, QStringLiteral("routes"));
    for (const QVariant &row : routes) {
        const QVariantMap route = row.toMap();
        const QString currency = text(route.value(QStringLiteral("currency")));
        // CDF is displayed as "FC"; any other currency text is shown as received.
        lines.append(QVariantMap{
            {QStringLiteral("title"), RevenueRules::revenueLabel(route.value(QStringLiteral("revenue_code")))
                 + QStringLiteral(" · ") + (currency == u"CDF" ? QStringLiteral("FC") : currency)},
            {QStringLiteral("text"), ZorvaneAccountNumber::format(text(route.value(QStringLiteral("zorvane_account_number"))))
                 + QStringLiteral(" · version ")
                 + text(route.value(QStringLiteral("previous_version"))) + QStringLiteral(" → ")
                 + text(route.value(QStringLiteral("new_version")))}});
    }
    return lines;
}

// A sound plan reads "30 comptes · 36 affectations"; with one account row missing it reads "29
// comptes · 36 affectations · plan incomplet ou incohérent". The check runs again on each call.
QString RevenueActivationReviewState::summary() const
{
    const int accounts = int(RevenueRules::rows(preview_, QStringLiteral("accounts")).size());
    const int routes = int(RevenueRules::rows(preview_, QStringLiteral("routes")).size());
    if (accounts == 0 && routes == 0)
        return QStringLiteral("Aucun plan d’activation reçu.");
    return QString::number(accounts) + QStringLiteral(" comptes · ") + QString::number(routes)
        + QStringLiteral(" affectations") + (reviewable() ? QString() : QStringLiteral(" · plan incomplet ou incohérent"));
}
