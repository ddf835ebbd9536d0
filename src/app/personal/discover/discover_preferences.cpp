/*
 * Reads and writes two JSON values per scope in the device store: the list of saved publications
 * and the last catalogue filters. scopeOf turns the session into the scope that becomes part of
 * the store key, so a visitor and a user do not share values. Reads fall back to an empty list or
 * the default filters on unusable data, while failed writes throw.
 */
#include "personal/discover/discover_preferences.h"

#include "foundation/auth/auth_provider.h"
#include "client/core/wallet_exception.h"
#include "platform/preferences_store.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// A text or null (none); any other type makes the whole value unusable.
bool readOptionalText(const QJsonObject &object, const QString &key, std::optional<QString> &out)
{
    const QJsonValue value = object.value(key);
    if (value.isNull() || value.isUndefined()) {
        out.reset();
        return true;
    }
    if (!value.isString())
        return false;
    out = value.toString();
    return true;
}

OrderedJson optionalValue(const std::optional<QString> &text)
{
    return text ? OrderedJson(*text) : OrderedJson();
}

} // namespace

DiscoverPreferences::DiscoverPreferences(PreferencesStore *store)
    : store_(store)
{
}

QString DiscoverPreferences::key(const QString &scope, const QString &name)
{
    return QStringLiteral("zorvane.discover.v1.") + scope + QLatin1Char('.') + name;
}

std::optional<QString> DiscoverPreferences::scopeOf(const AuthProvider *auth)
{
    if (!auth || !auth->isAuthenticated())
        return QStringLiteral("guest");
    // An authenticated user who is locked or has no id gets no scope rather than "guest", so that
    // their pages do not read or write the visitor's values.
    if (auth->isLocked() || !auth->userId() || auth->userId()->isEmpty())
        return std::nullopt;
    return QStringLiteral("user.") + *auth->userId();
}

QList<DiscoverReference> DiscoverPreferences::saved(const QString &scope) const
{
    QList<DiscoverReference> result;
    if (!store_)
        return result;
    // The list is kept as a JSON array of texts; a value of another shape
    // reads as an empty list, and elements that are not texts are skipped.
    const std::optional<QString> stored = store_->stringValue(key(scope, QStringLiteral("saved")));
    if (!stored)
        return result;
    const QJsonArray texts = QJsonDocument::fromJson(stored->toUtf8()).array();
    // The bound of 50 is on positions in the array, so a skipped element still uses up a place.
    for (qsizetype i = 0; i < texts.size() && i < maxSaved; ++i) {
        if (!texts.at(i).isString())
            continue;
        if (const std::optional<DiscoverReference> ref = parseDiscoverReferenceText(texts.at(i).toString()))
            result.append(*ref);
    }
    return result;
}

// Rebuilds the whole list from what saved() can read, so elements it skips are gone after the next
// write. A newly saved publication goes first, and saving one that is already in the list moves it
// to the front instead of doubling it.
void DiscoverPreferences::setSaved(const QString &scope, const DiscoverReference &reference, bool saved) const
{
    QList<DiscoverReference> next;
    if (saved)
        next.append(reference);
    for (const DiscoverReference &current : this->saved(scope)) {
        if (current != reference)
            next.append(current);
    }
    // With 50 others stored, a new one makes 51 and throws before anything is written; saving one
    // of those 50 again gives 1 + 49 = 50 and passes.
    if (next.size() > maxSaved)
        throw WalletException(QStringLiteral("Retirez une publication avant d’en enregistrer une autre (maximum 50)."));
    QJsonArray texts;
    for (const DiscoverReference &ref : next)
        texts.append(ref.text());
    const QString text = QString::fromUtf8(QJsonDocument(texts).toJson(QJsonDocument::Compact));
    if (!store_ || !store_->setString(key(scope, QStringLiteral("saved")), text))
        throw WalletException(QStringLiteral("La publication ne peut pas être enregistrée."));
}

DiscoverFilterValues DiscoverPreferences::filters(const QString &scope) const
{
    const DiscoverFilterValues defaults;
    if (!store_)
        return defaults;
    const std::optional<QString> stored = store_->stringValue(key(scope, QStringLiteral("filters")));
    if (!stored)
        return defaults;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(stored->toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return defaults;
    const QJsonObject object = document.object();
    // Filled apart from the defaults so that one value of the wrong type discards the whole set:
    // with a text as kind but a number as location, the defaults are returned without the kind
    // already read. Whether a text is a known kind, status or sort is not checked here.
    DiscoverFilterValues values;
    if (!readOptionalText(object, QStringLiteral("kind"), values.kind)
        || !readOptionalText(object, QStringLiteral("location"), values.location)
        || !readOptionalText(object, QStringLiteral("status"), values.status)
        || !object.value(QStringLiteral("sort")).isString())
        return defaults;
    values.sort = object.value(QStringLiteral("sort")).toString();
    return values;
}

void DiscoverPreferences::saveFilters(const QString &scope, const DiscoverFilterValues &values) const
{
    // Keys in the order kind, location, status, sort; absent values as null.
    OrderedJson object = OrderedJson::object();
    object.set(QStringLiteral("kind"), optionalValue(values.kind));
    object.set(QStringLiteral("location"), optionalValue(values.location));
    object.set(QStringLiteral("status"), optionalValue(values.status));
    object.set(QStringLiteral("sort"), OrderedJson(values.sort));
    const QString text = QString::fromUtf8(object.serialize());
    if (!store_ || !store_->setString(key(scope, QStringLiteral("filters")), text))
        throw WalletException(QStringLiteral("Les filtres ne sont pas enregistrés."));
}
