/*
 * Resolves who is using the running application and turns account, tier and migration JSON into
 * the French lines the tier pages show. The viewer functions look the application up anew on each
 * call and keep nothing, so a changed session shows at the next call. The text functions depend
 * only on their arguments, and the line builders share textOf() and tierName() so that blank
 * values and tier codes read alike throughout. The remaining helpers check integers, carry rows
 * between OrderedJson and QVariant, and merge rows that repeat a key.
 */
#include "root_tier_texts.h"

#include "foundation/auth/app_permissions.h"
#include "foundation/auth/auth_provider.h"
#include "client/core/http_client.h"
#include "client/core/identifiers.h"
#include "operators/root/workspace/root_provider.h"
#include "operators/root/workspace/root_tier_review.h"
#include "foundation/shell/exact_money.h"
#include "foundation/shell/formatter.h"
#include "foundation/shell/wallet_app.h"
#include "personal/transfers/published_account_number.h"

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QRegularExpression>

AuthProvider *RootTierViewer::auth()
{
    WalletApp *app = WalletApp::current();
    return app ? app->authProvider() : nullptr;
}

RootProvider *RootTierViewer::root()
{
    return RootProvider::current();
}

HttpClient *RootTierViewer::client()
{
    WalletApp *app = WalletApp::current();
    return app ? &app->client() : nullptr;
}

// Every condition must hold, and a missing provider or user type already refuses. The type is
// dereferenced only after the test that it exists, so the order of the operands matters.
bool RootTierViewer::allowed()
{
    const AuthProvider *viewer = auth();
    if (!viewer)
        return false;
    const std::optional<QString> type = viewer->userType();
    return type && AppPermissions::parseRole(*type) == AppRole::root && viewer->isAuthenticated() && !viewer->isLocked()
        && !viewer->userId().value_or(QString()).isEmpty();
}

QString RootTierViewer::userId()
{
    const AuthProvider *viewer = auth();
    return viewer ? viewer->userId().value_or(QString()) : QString();
}

QString RootTierTexts::textOf(const OrderedJson &value)
{
    return value.isString() ? value.toString().trimmed() : QString();
}

// The first catalogue entry with the code wins, so a catalogue name overrides the built-in one.
// Without an entry, "diamond" gives "Diamant", and a code found in neither place is shown as it
// is.
QString RootTierTexts::tierName(const QList<OrderedJson> &catalog, const QString &code)
{
    if (code.isEmpty())
        return QStringLiteral("Non renseigné");
    for (const OrderedJson &tier : catalog)
        if (tier.value(u"tier_code").toString() == code)
            return tier.value(u"tier_name").scalarText();
    static const QHash<QString, QString> builtIn = {{QStringLiteral("basic"), QStringLiteral("Basic")},
                                                    {QStringLiteral("silver"), QStringLiteral("Silver")},
                                                    {QStringLiteral("gold"), QStringLiteral("Gold")},
                                                    {QStringLiteral("platinum"), QStringLiteral("Platinum")},
                                                    {QStringLiteral("diamond"), QStringLiteral("Diamant")}};
    return builtIn.value(code, code);
}

QStringList RootTierTexts::identityLines(const OrderedJson &account)
{
    const bool person = account.value(u"holder_type").toString() == u"user";
    // Prefers the owner field and falls back to the holder field only for a person, who is his own
    // owner. For any other holder type a blank owner stays absent, so the holder's name is not
    // shown as the owner's.
    const auto either = [&](QStringView own, QStringView holder) {
        const QString text = textOf(account.value(own));
        if (!text.isEmpty())
            return std::optional<OrderedJson>(OrderedJson(text));
        return person ? std::optional<OrderedJson>(account.value(holder)) : std::nullopt;
    };
    QStringList lines{rootTierText(account.value(u"zorvane_account_number")), rootTierText(account.value(u"label"))};
    if (!person)
        lines << QStringLiteral("Titulaire · ") + rootTierText(account.value(u"holder_name"));
    lines << QStringLiteral("Propriétaire · ") + rootTierText(either(u"owner_name", u"holder_name"))
          << QStringLiteral("E-mail · ") + rootTierText(either(u"owner_email", u"holder_email"));
    return lines;
}

QStringList RootTierTexts::migrationLines(const QList<OrderedJson> &catalog, const OrderedJson &migration)
{
    QStringList lines{tierName(catalog, textOf(migration.value(u"from_tier_code"))) + QStringLiteral(" → ")
                      + tierName(catalog, textOf(migration.value(u"to_tier_code")))};
    const QString owner = textOf(migration.value(u"owner_name"));
    const QString label = textOf(migration.value(u"account_label"));
    if (!owner.isEmpty())
        lines << owner;
    // A label equal to the owner's name is dropped so that the same text does not appear twice.
    if (!label.isEmpty() && label != owner)
        lines << label;
    if (const std::optional<QString> number = publishedZorvaneAccountNumber(migration.value(u"account_number")))
        lines << QStringLiteral("Compte ") + ZorvaneAccountNumber::format(*number);
    lines << QStringLiteral("Frais payés · ")
                 + financialMoneyText(textOf(migration.value(u"fee_amount")), migration.value(u"currency").toString());
    // A missing or unreadable date parses to an invalid QDateTime, and its line is left out. Since
    // several lines are optional, only the first has a fixed position.
    const QDateTime completed = QDateTime::fromString(textOf(migration.value(u"completed_at")), Qt::ISODateWithMs);
    if (completed.isValid())
        lines << Formatter::formatKinshasaDateTime(completed);
    lines << QStringLiteral("Référence · ") + migration.value(u"reference").scalarText();
    return lines;
}

QString RootTierTexts::limitLabel(const OrderedJson &tier)
{
    const OrderedJson limit = tier.value(u"max_wallet_balance_usd");
    if (limit.isNull())
        return QStringLiteral("Sans plafond de solde Zorvane");
    const QString text = limit.scalarText();
    // Cuts at the decimal point without rounding: "2500.75" gives "2500 USD de solde maximal".
    return text.section(QLatin1Char('.'), 0, 0) + QStringLiteral(" USD de solde maximal");
}

bool RootTierTexts::isIntegerAtLeast(const OrderedJson &value, qint64 minimum)
{
    // Eighteen digits at most always fit in a qint64, so toLongLong() cannot overflow. The match
    // is on the number's written form: "-5" passes to the comparison with the minimum, while "1.0"
    // and "1e3" are refused.
    static const QRegularExpression integer(QRegularExpression::anchoredPattern(QStringLiteral("-?[0-9]{1,18}")));
    return value.isNumber() && integer.match(value.numberText()).hasMatch() && value.numberText().toLongLong() >= minimum;
}

OrderedJson RootTierTexts::fromVariant(const QVariantMap &map)
{
    return OrderedJson::fromQJson(QJsonObject::fromVariantMap(map));
}

// QVariantMap sorts its keys, so the member order of the OrderedJson does not survive this
// conversion.
QVariantMap RootTierTexts::toVariant(const OrderedJson &object)
{
    return object.toQJson().toObject().toVariantMap();
}

QVariantList RootTierTexts::toVariantList(const QList<OrderedJson> &rows)
{
    QVariantList list;
    for (const OrderedJson &row : rows)
        list.append(toVariant(row));
    return list;
}

QList<OrderedJson> RootTierTexts::fromVariantList(const QVariantList &rows)
{
    QList<OrderedJson> list;
    // An entry that is not a map converts to an empty one, so the result has as many rows as the
    // input.
    for (const QVariant &row : rows)
        list.append(fromVariant(row.toMap()));
    return list;
}

QList<OrderedJson> RootTierTexts::uniqueBy(const QList<OrderedJson> &rows, QStringView key)
{
    QList<OrderedJson> unique;
    // Holds positions in the result rather than pointers, because appending may move the rows.
    // With keys A, B, A the third row replaces the first at position 0, giving the later A and
    // then B. Rows whose key text is empty also share one place.
    QHash<QString, qsizetype> places;
    for (const OrderedJson &row : rows) {
        const QString id = row.value(key).scalarText();
        const auto found = places.constFind(id);
        if (found != places.constEnd()) {
            unique[*found] = row;
        } else {
            places.insert(id, unique.size());
            unique.append(row);
        }
    }
    return unique;
}
