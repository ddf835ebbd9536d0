/*
 * Turns JSON values from the service into texts, rows and variants for display, and answers who is
 * looking at the page. The readers check the type or shape of a value first and return a dash, an
 * empty object, nullopt or the caller's fallback when it does not fit, so pages can chain them
 * without testing each step. They keep no state beyond constant patterns and a label table built
 * on first use. The viewer functions ask the running application anew at each call.
 */
#include "supervision_readers.h"

#include "foundation/auth/app_permissions.h"
#include "foundation/auth/auth_provider.h"
#include "operators/root/workspace/root_tier_review.h"
#include "foundation/shell/wallet_app.h"

#include <QDateTime>
#include <QHash>
#include <QRegularExpression>
#include <QTimeZone>

namespace SupervisionReaders {

QString groupDigits(const QString &digits)
{
    QString grouped;
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        // A space goes in when the digits still to come, this one included, form whole groups of
        // three. For "1234567" that happens at index 1 (6 left) and index 4 (3 left), giving "1
        // 234 567". The test on i keeps "123" from starting with a space.
        if (i > 0 && (n - i) % 3 == 0)
            grouped.append(u' ');
        grouped.append(digits.at(i));
    }
    return grouped;
}

// Tests the number as written in the JSON and does not convert it, so a count of any length keeps
// its exact digits. The notation matters: 1000 is accepted, while 1e3 is refused although its
// value is the same.
std::optional<QString> countDigits(const OrderedJson &value)
{
    static const QRegularExpression integer(QRegularExpression::anchoredPattern(QStringLiteral("(?:0|[1-9][0-9]*)")));
    if (!value.isNumber() || !integer.match(value.numberText()).hasMatch())
        return std::nullopt;
    return value.numberText();
}

QString countText(const OrderedJson &value)
{
    const std::optional<QString> digits = countDigits(value);
    return digits ? groupDigits(*digits) : dash;
}

std::optional<QDateTime> parseInstant(const OrderedJson &value)
{
    if (!value.isString())
        return std::nullopt;
    const QString text = value.toString().trimmed();
    // Qt's ISO parser also accepts a bare date and reads it as the start of that day. This pattern
    // demands hours and minutes, so such a text is refused instead of gaining a time it never had.
    static const QRegularExpression shape(QRegularExpression::anchoredPattern(
        QStringLiteral("\\d{4}-\\d{2}-\\d{2}[T ]\\d{2}:\\d{2}(?::\\d{2}(?:\\.\\d{1,9})?)?(?:Z|[+-]\\d{2}:?\\d{2})?")));
    if (!shape.match(text).hasMatch())
        return std::nullopt;
    QString normalised = text;
    // The pattern has fixed the date at ten characters, so index 10 is the separator, whether "T"
    // or a space.
    normalised.replace(10, 1, u'T');
    QDateTime at = QDateTime::fromString(normalised, Qt::ISODateWithMs);
    if (!at.isValid())
        at = QDateTime::fromString(normalised, Qt::ISODate);
    // Still needed after the pattern, which checks digits and not the calendar: "2024-02-30T10:00"
    // has the right shape but names no real day.
    if (!at.isValid())
        return std::nullopt;
    return at;
}

QString instantText(const OrderedJson &value)
{
    const std::optional<QDateTime> at = parseInstant(value);
    if (!at)
        return QStringLiteral("Indisponible");
    // The hour is added to the UTC time and the format prints no zone, so the result does not
    // depend on the machine's time zone: 2024-05-01T23:30:00Z shows as "02/05/2024 00:30".
    return at->toUTC().addSecs(3600).toString(QStringLiteral("dd/MM/yyyy HH:mm"));
}

// The table wins over the fallback, so a key listed here reads the same whichever function the
// caller passes. That function is called without a test and must not be null.
QString label(const QString &key, QString (*otherwise)(QStringView))
{
    // Filled once, on the first call, and shared by later ones. The texts go through fromUtf8
    // because the labels contain accented letters.
    static const QHash<QString, QString> labels = [] {
        const char *pairs[][2] = {
            {"total", "Total"}, {"by_state", "Répartition par état"}, {"by_type", "Répartition par type"},
            {"by_role", "Répartition par fonction"}, {"by_product", "Répartition par niveau"},
            {"by_purpose_code", "Répartition par usage"}, {"by_reserve_status", "Répartition des réserves"},
            {"created_in_period", "Créés sur la période"}, {"people_assigned", "Personnes affectées"}, {"0", "Inactifs"},
            {"1", "Actifs"}, {"active", "Actifs"}, {"inactive", "Inactifs"}, {"pending", "En attente"},
            {"completed", "Terminées"}, {"failed", "Échouées"}, {"cancelled", "Annulées"}, {"rejected", "Refusées"},
            {"approved", "Approuvées"}, {"expired", "Expirées"}, {"transfer", "Transferts"},
            {"transfer_internal", "Transferts internes"}, {"deposit", "Dépôts"}, {"withdrawal", "Retraits"},
            {"exchange", "Change"}, {"payment", "Paiements"}, {"closed", "Fermés"}, {"paid", "Payés"},
            {"volume", "Volume"}, {"fees", "Frais bruts"}, {"operations", "Opérations"}, {"root", "Root"},
            {"superadmin", "Super administrateurs"}, {"admin", "Administrateurs"}, {"client", "Clients"},
            {"user", "Utilisateurs"}, {"bank_manager", "Gérants de banque"}, {"bank_teller", "Guichetiers de banque"},
            {"bank_admin", "Gérants de banque"}, {"bank_staff", "Guichetiers de banque"}, {"agency", "Agents de cabine"},
            {"agency_admin", "Responsables de cabine"}, {"android", "Android"}, {"windows", "Windows"},
            {"agency_agent", "Agents de cabine"}, {"reserve", "Réserve"}, {"assigned", "Affectés"},
            {"unassigned", "Sans affectation"}, {"enabled", "Activés"}, {"disabled", "Désactivés"}, {"banned", "Bannis"},
            {"verified", "Vérifiés"}, {"unverified", "Non vérifiés"}, {"open", "Ouverts"}, {"unread", "Non lus"},
            {"unpaid", "Non payés"},
        };
        QHash<QString, QString> table;
        for (const auto &pair : pairs)
            table.insert(QString::fromUtf8(pair[0]), QString::fromUtf8(pair[1]));
        return table;
    }();
    const auto found = labels.constFind(key);
    if (found != labels.constEnd())
        return *found;
    return otherwise(key);
}

// Elements of another type are skipped without notice, so the result can be shorter than the list;
// a value that is not a list gives no rows at all.
QList<OrderedJson> objectRows(const OrderedJson &value)
{
    QList<OrderedJson> rows;
    if (value.isArray())
        for (const OrderedJson &element : value.elements())
            if (element.isObject())
                rows.append(element);
    return rows;
}

OrderedJson objectOf(const OrderedJson &value)
{
    return value.isObject() ? value : OrderedJson::object();
}

// Two results must be told apart: an empty object means the list cannot be relied on, while the
// zero row means a proper list without this currency. For "USD", a list with only a CDF row gives
// the zero row, but USD beside EUR, or USD twice, gives an empty object.
OrderedJson currencyRow(const OrderedJson &value, const QString &currency, const OrderedJson &zero)
{
    if (!value.isArray())
        return OrderedJson::object();
    QList<OrderedJson> same;
    for (const OrderedJson &element : value.elements()) {
        const QString code = element.isObject() ? element.value(u"currency").toString() : QString();
        // An element that is not an object has an empty code and fails here too. One foreign
        // element rejects the whole list, even when the wanted row was already found.
        if (code != u"USD" && code != u"CDF")
            return OrderedJson::object();
        if (code == currency)
            same.append(element);
    }
    if (same.size() == 1)
        return same.front();
    if (!same.isEmpty())
        return OrderedJson::object();
    // Works on a copy, so the caller's zero row is not marked with a currency and can serve for
    // the next one.
    OrderedJson row = zero;
    row.set(QStringLiteral("currency"), OrderedJson(currency));
    return row;
}

// The fallback replaces only an absent or null member. An empty text counts as present and comes
// back empty, so callers that need a visible word must test for that themselves.
QString textOr(const OrderedJson &row, QStringView key, const QString &fallback)
{
    const OrderedJson *value = row.find(key);
    return value && !value->isNull() ? value->scalarText() : fallback;
}

QString textOf(const OrderedJson &value)
{
    return value.isString() ? value.toString().trimmed() : QString();
}

// A QVariantMap sorts by key, so the member order of the JSON object is lost here. A value that is
// not an object gives an empty map.
QVariantMap toVariant(const OrderedJson &object)
{
    return object.toQJson().toVariant().toMap();
}

QVariantList toVariantList(const QList<OrderedJson> &rows)
{
    QVariantList list;
    for (const OrderedJson &row : rows)
        list.append(toVariant(row));
    return list;
}

QString viewerScope()
{
    return rootTierViewerScope();
}

bool activeRoot()
{
    WalletApp *app = WalletApp::current();
    const AuthProvider *auth = app ? app->authProvider() : nullptr;
    // The order of the tests matters: the provider is checked before it is used, and the user id
    // before it is dereferenced. Without an application or a provider the answer is false.
    return auth && auth->isAuthenticated() && !auth->isLocked() && auth->userId() && !auth->userId()->isEmpty()
        && AppPermissions::parseRole(auth->userType()) == AppRole::root;
}

QString viewerId()
{
    WalletApp *app = WalletApp::current();
    const AuthProvider *auth = app ? app->authProvider() : nullptr;
    return auth ? auth->userIdText() : QString();
}

} // namespace SupervisionReaders
