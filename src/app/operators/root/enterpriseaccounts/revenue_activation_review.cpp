/*
 * Decides whether an activation preview is exactly the plan the screen expects, and turns it into
 * rows and texts for display. The check goes from the accounts to the routes, which are matched
 * against the accounts just collected, and then to the coverage of the whole plan. The state
 * object holds the current preview and gives no rows unless it is reviewable; its status and
 * reason texts do not depend on that check. Versions are parsed by one function for both the check
 * and the display.
 */
#include "revenue_activation_review.h"

#include "revenue_rules.h"

#include "client/core/identifiers.h"

#include <QHash>
#include <QRegularExpression>

#include <cmath>
#include <limits>
#include <QSet>

namespace RevenueActivation {

namespace {

using RevenueRules::text;

// Tests the stored type because QVariant::toString would also turn a number into text, letting 21
// pass as "21".
bool isText(const QVariant &value)
{
    return value.typeId() == QMetaType::QString;
}

bool is(const QVariant &value, QStringView word)
{
    return isText(value) && value.toString() == word;
}

} // namespace

// The length is counted on the untrimmed text in UTF-16 units, so outer spaces count towards the
// maximum, while text made only of spaces fails. Control characters are refused, including tab and
// line break.
bool textRule(const QVariant &value, int maximum)
{
    if (!isText(value))
        return false;
    const QString t = value.toString();
    if (t.trimmed().isEmpty() || t.size() > maximum)
        return false;
    for (const QChar c : t)
        if (c.unicode() <= 0x1f || c.unicode() == 0x7f)
            return false;
    return true;
}

// Accepts a non-negative whole number, stored as an integer or as plain digits: 7, "7" and "007"
// all give 7, while -1, "7.0" and null give none.
std::optional<qint64> version(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt: {
        const qint64 n = value.toLongLong();
        return n >= 0 ? std::optional<qint64>(n) : std::nullopt;
    }
    // Compared as unsigned before the conversion, since a value above the signed maximum would
    // otherwise turn negative.
    case QMetaType::ULongLong:
        return value.toULongLong() <= quint64(std::numeric_limits<qint64>::max()) ? std::optional<qint64>(value.toLongLong())
                                                                                 : std::nullopt;
    case QMetaType::Double:
        // A number written with a fraction or an exponent (7.0, 7e0) is no
        // integer, whatever its value.
        return std::nullopt;
    case QMetaType::QString: {
        const QString t = value.toString();
        // The anchored pattern refuses signs and spaces that toLongLong alone would accept, such
        // as "+7".
        static const QRegularExpression digits(QRegularExpression::anchoredPattern(QStringLiteral("\\d+")));
        if (!digits.match(t).hasMatch())
            return std::nullopt;
        bool ok = false;
        // Digits alone do not ensure a fit: "9223372036854775808" matches the pattern but
        // overflows, so ok is false and no version is returned.
        const qint64 n = t.toLongLong(&ok);
        return ok ? std::optional<qint64>(n) : std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

namespace {

} // namespace

// Pads the slot to twelve digits after the fixed prefix: slot 21 gives "001000000000021".
QString slotNumber(int slot)
{
    return QStringLiteral("001") + QStringLiteral("%1").arg(slot, 12, 10, QChar(u'0'));
}

// Passes only a complete plan: 30 accounts for slots 21 to 50, and 36 routes, being 18 revenue
// codes in two currencies. The first mismatch ends the check, and the result does not say which
// rule failed.
bool isReviewable(const QVariantMap &preview)
{
    if (!is(preview.value(QStringLiteral("format")), planFormat))
        return false;
    const QVariant accountsValue = preview.value(QStringLiteral("accounts"));
    const QVariant routesValue = preview.value(QStringLiteral("routes"));
    if (accountsValue.typeId() != QMetaType::QVariantList || routesValue.typeId() != QMetaType::QVariantList)
        return false;
    const QVariantList accounts = accountsValue.toList();
    const QVariantList routes = routesValue.toList();
    if (accounts.size() != 30 || routes.size() != 36)
        return false;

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
        // Each number must be a known slot and appear once. With exactly 30 rows and 30 slots,
        // this also proves that no slot is missing.
        if (!isText(number) || !slotOf.contains(number.toString()) || purposeOf.contains(number.toString()))
            return false;
        if (!textRule(account.value(QStringLiteral("label")), 160) || !isText(purpose) || purpose.toString().isEmpty())
            return false;
        const QVariant before = account.value(QStringLiteral("before_status"));
        // An account that is already active is accepted as a starting state, so a plan already
        // applied can still be shown.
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
        // Relies on the accounts loop having filled purposeOf: a route may only point to an
        // account listed in the same preview.
        if (!isText(number) || !purposeOf.contains(number.toString()) || !isText(code))
            return false;
        // The route's code must equal its account's purpose. The second test compares a display
        // label, so rewording "Autre recette" in RevenueRules would change which codes pass here.
        if (purposeOf.value(number.toString()) != code.toString()
            || RevenueRules::revenueLabel(code) == u"Autre recette")
            return false;
        if (!textRule(route.value(QStringLiteral("revenue_label")), 160))
            return false;
        const QString currency = text(route.value(QStringLiteral("currency")));
        if (!isText(route.value(QStringLiteral("currency"))) || (currency != u"USD" && currency != u"CDF"))
            return false;
        if (!isText(route.value(QStringLiteral("before_status")))
            || !befores.contains(route.value(QStringLiteral("before_status")).toString())
            || !is(route.value(QStringLiteral("after_status")), u"active"))
            return false;
        const std::optional<qint64> previous = version(route.value(QStringLiteral("previous_version")));
        const std::optional<qint64> next = version(route.value(QStringLiteral("new_version")));
        // The version must move by exactly one: 0 to 1 passes, 3 to 5 or 3 to 3 does not.
        if (!previous || !next || *next != *previous + 1)
            return false;
        const QString pair = code.toString() + u'|' + currency;
        if (pairs.contains(pair))
            return false;
        pairs.insert(pair);
        // A code seen before must keep the same account, so its USD and CDF routes cannot split
        // over two accounts.
        const auto held = accountOfCode.constFind(code.toString());
        if (held != accountOfCode.constEnd() && *held != number.toString())
            return false;
        accountOfCode.insert(code.toString(), number.toString());
    }
    // The 36 pairs are distinct and a code has at most two currencies, so 18 codes means that each
    // has both its USD and its CDF route.
    if (accountOfCode.size() != 18)
        return false;
    QSet<QString> routed;
    for (const QString &number : std::as_const(accountOfCode))
        routed.insert(number);
    QSet<QString> expected;
    for (int slot = 21; slot <= 38; ++slot)
        expected.insert(slotNumber(slot));
    // Comparing whole sets catches a route into the reserve slots as well as a slot from 21 to 38
    // left without one.
    if (routed != expected)
        return false;
    // The remaining twelve slots carry no route and must be named after their own number: slot 39
    // needs "revenue_reserve_39".
    for (int slot = 39; slot <= 50; ++slot)
        if (purposeOf.value(slotNumber(slot)) != QStringLiteral("revenue_reserve_") + QString::number(slot))
            return false;
    const QVariant reason = preview.value(QStringLiteral("reason"));
    // The reason is optional: absent or null passes, but an empty string fails because textRule
    // refuses blank text.
    return !reason.isValid() || reason.isNull() || textRule(reason, 1000);
}

} // namespace RevenueActivation

RevenueActivationReviewState::RevenueActivationReviewState(QObject *parent)
    : QObject(parent)
{
}

void RevenueActivationReviewState::setPreview(const QVariantMap &preview)
{
    // Setting an equal preview emits nothing, which spares bound views a rebuild. The new value is
    // stored before the signal, so handlers already read it.
    if (preview == preview_)
        return;
    preview_ = preview;
    Q_EMIT changed();
}

namespace {

QString stateLabel(const QVariant &status)
{
    // "missing" is handled before the shared status labels. In a reviewable preview only a route's
    // earlier status can hold it.
    return RevenueRules::text(status) == u"missing" ? QStringLiteral("Non configuré") : RevenueRules::revenueStatus(status);
}

QString versionText(const QVariant &value)
{
    const std::optional<qint64> n = RevenueActivation::version(value);
    return n ? QString::number(*n) : QString();
}

} // namespace

QVariantList RevenueActivationReviewState::accountRows() const
{
    using RevenueRules::text;
    QVariantList out;
    // The rows below are read without type checks, so this test must stay ahead of them.
    if (!reviewable())
        return out;
    const QVariantList accounts = RevenueRules::rows(preview_, QStringLiteral("accounts"));
    for (const QVariant &row : accounts) {
        const QVariantMap account = row.toMap();
        out.append(QVariantMap{
            {QStringLiteral("title"), text(account.value(QStringLiteral("label")))},
            {QStringLiteral("value"), text(account.value(QStringLiteral("zorvane_account_number")))},
            {QStringLiteral("lines"), QStringList{QStringLiteral("État actuel · ") + stateLabel(account.value(QStringLiteral("before_status"))),
                                                  QStringLiteral("État proposé · ") + stateLabel(account.value(QStringLiteral("after_status")))}}});
    }
    return out;
}

QVariantList RevenueActivationReviewState::routeRows() const
{
    using RevenueRules::text;
    QVariantList out;
    if (!reviewable())
        return out;
    const QVariantList routes = RevenueRules::rows(preview_, QStringLiteral("routes"));
    for (const QVariant &row : routes) {
        const QVariantMap route = row.toMap();
        // Anything other than CDF is shown as USD, which holds because isReviewable admits just
        // these two currencies.
        const bool cdf = text(route.value(QStringLiteral("currency"))) == u"CDF";
        out.append(QVariantMap{
            {QStringLiteral("title"), text(route.value(QStringLiteral("revenue_label"))) + QStringLiteral(" · ")
                 + (cdf ? QStringLiteral("FC") : QStringLiteral("USD"))},
            {QStringLiteral("value"), text(route.value(QStringLiteral("zorvane_account_number")))},
            {QStringLiteral("lines"), QStringList{QStringLiteral("État actuel · ") + stateLabel(route.value(QStringLiteral("before_status"))),
                                                  QStringLiteral("État proposé · ") + stateLabel(route.value(QStringLiteral("after_status"))),
                                                  QStringLiteral("Version de la destination · ") + versionText(route.value(QStringLiteral("previous_version")))
                                                      + QStringLiteral(" → ") + versionText(route.value(QStringLiteral("new_version")))}}});
    }
    return out;
}

QString RevenueActivationReviewState::statusText() const
{
    // Any status other than "active", an absent one included, falls through to the text for a
    // pending proposal.
    if (RevenueRules::text(preview_.value(QStringLiteral("status"))) == u"active")
        return QStringLiteral("Les comptes et leurs destinations sont déjà actifs. Cet aperçu ne demande pas une nouvelle activation.");
    return QStringLiteral("Relisez les états actuels et proposés. La demande reste sans effet avant l’approbation d’un autre Root actif."
                          " Vérifiez ensuite son application dans les comptes.");
}

QString RevenueActivationReviewState::reasonText() const
{
    const QVariant reason = preview_.value(QStringLiteral("reason"));
    // A missing, null or non-text reason gives an empty string, without the "Motif" prefix.
    return reason.typeId() == QMetaType::QString ? QStringLiteral("Motif : ") + reason.toString() : QString();
}
