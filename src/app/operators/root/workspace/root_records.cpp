/*
 * Turns loosely typed service records into what the root pages display: ordered lists, titles,
 * dates, French labels, palette role words and icon names. The free functions in RootRecordRules
 * do the work, and the RootRecords methods expose them to QML, mostly by plain forwarding. A value
 * first goes through plain(), which unwraps JavaScript values, then through text() or levelText(),
 * so the later steps compare and look up ordinary strings. Role words are chosen here as strings
 * and become colours only in roleColor(). Apart from constant lookup tables built on first use
 * nothing is stored, so calls may come in any order.
 */
#include "root_records.h"

#include "foundation/shell/formatter.h"

#include <QDateTime>
#include <QHash>
#include <QJsonDocument>
#include <QJSValue>
#include <QJsonValue>
#include <QMetaType>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace RootRecordRules {

namespace {

// Tests the stored type, not whether a conversion exists: Qt can convert a plain string to a
// string list, and such a string must not count as a list.
bool isList(const QVariant &value)
{
    return value.metaType().id() == QMetaType::QVariantList || value.metaType().id() == QMetaType::QStringList;
}

bool isMap(const QVariant &value)
{
    return value.metaType().id() == QMetaType::QVariantMap || value.metaType().id() == QMetaType::QVariantHash;
}

// An invalid variant is a missing key or undefined; a null one can come from a JSON null. In Qt 6
// an empty string is neither, so "" counts as present here and callers deal with it themselves.
bool isAbsent(const QVariant &value)
{
    return !value.isValid() || value.isNull();
}

} // namespace

QVariant plain(const QVariant &value)
{
    // Type checks on the wrapper would see only QJSValue, never the list or map inside, so every
    // function that branches on type has to call this first.
    if (value.metaType() == QMetaType::fromType<QJSValue>()) {
        const QJSValue js = value.value<QJSValue>();
        // Undefined and null both become an invalid variant, so callers have a single "no value"
        // case to test.
        if (js.isUndefined() || js.isNull())
            return {};
        return js.toVariant();
    }
    return value;
}

QString text(const QVariant &given, const QString &fallback)
{
    const QVariant value = plain(given);
    if (isAbsent(value))
        return fallback;
    QString out;
    switch (value.metaType().id()) {
    // Returns at once, so false reads "non" and never turns into the fallback. In firstText() and
    // detailEntries() a false value therefore counts as text.
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("oui") : QStringLiteral("non");
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        // NaN and infinity become empty text and so end as the fallback. Finite values keep only
        // the digits they need: 2.0 gives "2" and 0.5 gives "0.5".
        out = std::isfinite(d) ? QString::number(d, 'g', QLocale::FloatingPointShortest) : QString();
        break;
    }
    default:
        // An empty list still yields the text "[]", which is not blank, so it does not trigger the
        // fallback.
        if (isList(value) || isMap(value))
            out = QString::fromUtf8(QJsonDocument::fromVariant(value).toJson(QJsonDocument::Compact));
        else
            out = value.toString();
    }
    out = out.trimmed();
    // The emptiness test comes after trimming, so a text of blanks only, such as "  ", also gives
    // the fallback.
    return out.isEmpty() ? fallback : out;
}

namespace {

// The level's text form, untrimmed: " critical" is not on the scale.
QString levelText(const QVariant &given)
{
    const QVariant value = plain(given);
    // Booleans, lists and maps have no place on the scale; the empty string they give here ends as
    // priority 4 and an empty importance label.
    if (isAbsent(value) || value.metaType().id() == QMetaType::Bool || isList(value) || isMap(value))
        return QString();
    return value.toString();
}

} // namespace

// The result is a sort key, smaller meaning more important. The words must stay in step with the
// table in importance(): a word added only here would sort correctly but show no label.
int priority(const QVariant &value)
{
    const QString word = levelText(value);
    if (word == u"critical" || word == u"urgent")
        return 0;
    if (word == u"high")
        return 1;
    if (word == u"medium")
        return 2;
    if (word == u"low")
        return 3;
    return 4;
}

QString importance(const QVariant &value)
{
    static const QHash<QString, QString> labels{
        {QStringLiteral("critical"), QStringLiteral("Critique")}, {QStringLiteral("urgent"), QStringLiteral("Urgent")},
        {QStringLiteral("high"), QStringLiteral("Élevée")},       {QStringLiteral("medium"), QStringLiteral("Moyenne")},
        {QStringLiteral("low"), QStringLiteral("Faible")},
    };
    // A word outside the table gives an empty label, matching the values that priority() ranks 4.
    return labels.value(levelText(value));
}

// Built on priority() rather than on the words, so the role follows any change to the scale. "low"
// and unknown words share "textSecondary", whereas statusRole() gives "low" the role "accent".
QString importanceRole(const QVariant &value)
{
    const int p = priority(value);
    if (p <= 1)
        return QStringLiteral("danger");
    if (p == 2)
        return QStringLiteral("warning");
    return QStringLiteral("textSecondary");
}

// Sorts pairs of rank and original index, then copies the items in that order, so `level` runs
// once per item and not at each comparison. Levels low, high, critical, high give ranks 3, 1, 0, 1
// and the index order 2, 1, 3, 0. `level` must hold a callable unless the list is empty.
QVariantList ordered(const QVariantList &items, const std::function<QVariant(const QVariant &)> &level)
{
    std::vector<std::pair<int, qsizetype>> keys;
    keys.reserve(items.size());
    for (qsizetype i = 0; i < items.size(); ++i)
        keys.emplace_back(priority(level(items[i])), i);
    // Only the rank is compared; the stable sort is what keeps items of equal rank in their given
    // order.
    std::stable_sort(keys.begin(), keys.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QVariantList out;
    out.reserve(items.size());
    for (const auto &key : keys)
        out.append(items[key.second]);
    return out;
}

QVariantList listOfMaps(const QVariant &given, bool *malformed)
{
    const QVariant value = plain(given);
    // Cleared before the early returns, so the caller's flag is set properly on every path,
    // whatever it held before.
    if (malformed)
        *malformed = false;
    QVariantList out;
    if (isAbsent(value))
        return out;
    if (!isList(value)) {
        if (malformed)
            *malformed = true;
        return out;
    }
    for (const QVariant &item : value.toList()) {
        // Elements are unwrapped one by one, since a list can itself carry JavaScript values.
        const QVariant element = plain(item);
        // A hash is converted too, so each element of the result is a QVariantMap and callers can
        // use toMap() on it directly. A list of strings gives an empty result without being marked
        // malformed.
        if (isMap(element))
            out.append(element.toMap());
    }
    return out;
}

// Presence decides, not meaning: a key that is missing or null is passed over, but an empty or
// unknown word stops the search. With `priority` "" and `severity` "high" the result is "", which
// ranks 4.
QVariant recordPriority(const QVariantMap &record)
{
    for (const char *key : {"priority", "severity", "risk_level"}) {
        const auto it = record.constFind(QLatin1String(key));
        if (it != record.constEnd() && !isAbsent(*it))
            return *it;
    }
    return {};
}

// Unlike recordPriority(), this skips blank values as well as missing ones, because text() without
// a fallback returns an empty string for both. The number 0 gives "0" and is accepted.
QString firstText(const QVariantMap &record, const QStringList &keys, const QString &fallback)
{
    for (const QString &key : keys) {
        const QString value = text(record.value(key));
        if (!value.isEmpty())
            return value;
    }
    return fallback;
}

QString recordTitle(const QVariantMap &record)
{
    // The order is the preference, from the most descriptive key to the bare `id`. A record with
    // `note` and `id` is titled by its note; moving an entry changes the titles shown.
    static const QStringList keys{
        QStringLiteral("title"),        QStringLiteral("name"),         QStringLiteral("agency_name"),
        QStringLiteral("bank_name"),    QStringLiteral("display_name"), QStringLiteral("operation_type"),
        QStringLiteral("event_type"),   QStringLiteral("note"),         QStringLiteral("account_code"),
        QStringLiteral("rule_name"),    QStringLiteral("rule_key"),     QStringLiteral("control"),
        QStringLiteral("label"),        QStringLiteral("alerte"),       QStringLiteral("entity_type"),
        QStringLiteral("id"),
    };
    return firstText(record, keys, QStringLiteral("Élément"));
}

QString recordDate(const QVariantMap &record)
{
    static const QStringList keys{QStringLiteral("requested_at"), QStringLiteral("submitted_at"),
                                  QStringLiteral("created_at"), QStringLiteral("closure_date"),
                                  QStringLiteral("updated_at")};
    // Called without a fallback so that a missing date can be told apart here, before the
    // placeholder could reach the time parser.
    const QString date = firstText(record, keys);
    if (date.isEmpty())
        return QStringLiteral("Date non renseignée");
    // A service time reads in business time; any other text as received.
    const QDateTime instant = Formatter::readServiceTime(date, Formatter::ZonelessTime::utc);
    return instant.isValid() ? Formatter::formatKinshasaDateTime(instant) : date;
}

QString statusLabel(const QString &status)
{
    static const QHash<QString, QString> labels{
        {QStringLiteral("pending_root_review"), QStringLiteral("À examiner")},
        {QStringLiteral("pending_review"), QStringLiteral("À examiner")},
        {QStringLiteral("under_review"), QStringLiteral("À examiner")},
        {QStringLiteral("pending"), QStringLiteral("En attente")},
        {QStringLiteral("pending_approval"), QStringLiteral("En attente")},
        {QStringLiteral("active"), QStringLiteral("Actif")},
        {QStringLiteral("blocked"), QStringLiteral("Bloqué")},
        {QStringLiteral("completed"), QStringLiteral("Terminé")},
        {QStringLiteral("done"), QStringLiteral("Terminé")},
        {QStringLiteral("high"), QStringLiteral("Priorité haute")},
        {QStringLiteral("critical"), QStringLiteral("Critique")},
        {QStringLiteral("medium"), QStringLiteral("Priorité moyenne")},
        {QStringLiteral("low"), QStringLiteral("Priorité basse")},
        {QStringLiteral("approved"), QStringLiteral("Approuvé")},
        {QStringLiteral("rejected"), QStringLiteral("Rejeté")},
        {QStringLiteral("failed"), QStringLiteral("Échec")},
        {QStringLiteral("cancelled"), QStringLiteral("Annulé")},
        {QStringLiteral("closed"), QStringLiteral("Fermé")},
        {QStringLiteral("suspended"), QStringLiteral("Suspendu")},
        {QStringLiteral("difference"), QStringLiteral("Écart à examiner")},
        {QStringLiteral("healthy"), QStringLiteral("Sain")},
        {QStringLiteral("watch"), QStringLiteral("À surveiller")},
        {QStringLiteral("risk"), QStringLiteral("À risque")},
        {QStringLiteral("missing"), QStringLiteral("Manquant")},
        {QStringLiteral("expired"), QStringLiteral("Expiré")},
        {QStringLiteral("verified"), QStringLiteral("Vérifié")},
        {QStringLiteral("applied"), QStringLiteral("Appliqué")},
    };
    // The lookup ignores case, but an unknown status comes back exactly as given: "ACTIVE" gives
    // "Actif", while "Foo" stays "Foo". Blanks are not trimmed, so " active" is unknown.
    return labels.value(status.toLower(), status);
}

// Its table is separate from that of statusLabel() and the two do not hold the same words:
// "paused" has a role here but shows as its raw word, while "applied" has a label and takes the
// default "primary". A new status needs an entry in each to get both.
QString statusRole(const QString &status)
{
    static const QHash<QString, QString> roles{
        {QStringLiteral("critical"), QStringLiteral("danger")},   {QStringLiteral("blocked"), QStringLiteral("danger")},
        {QStringLiteral("rejected"), QStringLiteral("danger")},   {QStringLiteral("failed"), QStringLiteral("danger")},
        {QStringLiteral("cancelled"), QStringLiteral("danger")},  {QStringLiteral("closed"), QStringLiteral("danger")},
        {QStringLiteral("suspended"), QStringLiteral("danger")},  {QStringLiteral("high"), QStringLiteral("danger")},
        {QStringLiteral("medium"), QStringLiteral("warning")},    {QStringLiteral("pending"), QStringLiteral("warning")},
        {QStringLiteral("pending_review"), QStringLiteral("warning")},
        {QStringLiteral("pending_approval"), QStringLiteral("warning")},
        {QStringLiteral("under_review"), QStringLiteral("warning")},
        {QStringLiteral("paused"), QStringLiteral("warning")},    {QStringLiteral("active"), QStringLiteral("success")},
        {QStringLiteral("completed"), QStringLiteral("success")}, {QStringLiteral("approved"), QStringLiteral("success")},
        {QStringLiteral("certified"), QStringLiteral("success")}, {QStringLiteral("verified"), QStringLiteral("success")},
        {QStringLiteral("ok"), QStringLiteral("success")},        {QStringLiteral("normal"), QStringLiteral("success")},
        {QStringLiteral("low"), QStringLiteral("accent")},        {QStringLiteral("watch"), QStringLiteral("accent")},
        {QStringLiteral("risk"), QStringLiteral("warning")},      {QStringLiteral("healthy"), QStringLiteral("success")},
        {QStringLiteral("missing"), QStringLiteral("danger")},    {QStringLiteral("expired"), QStringLiteral("danger")},
    };
    return roles.value(status.toLower(), QStringLiteral("primary"));
}

QString iconForType(const QString &entityType)
{
    static const QHash<QString, QString> icons{
        {QStringLiteral("user"), QStringLiteral("person")},
        {QStringLiteral("agency"), QStringLiteral("public")},
        {QStringLiteral("cabine"), QStringLiteral("storefront")},
        {QStringLiteral("institution"), QStringLiteral("apartment")},
        {QStringLiteral("organization"), QStringLiteral("business")},
        {QStringLiteral("commerce"), QStringLiteral("business")},
        {QStringLiteral("operation"), QStringLiteral("receipt_long")},
        {QStringLiteral("receipt"), QStringLiteral("receipt_long")},
        {QStringLiteral("bank"), QStringLiteral("account_balance")},
        {QStringLiteral("tontine"), QStringLiteral("groups")},
        {QStringLiteral("vote"), QStringLiteral("how_to_vote")},
        {QStringLiteral("vote_candidate"), QStringLiteral("how_to_vote")},
        {QStringLiteral("share_code"), QStringLiteral("qr_code")},
        {QStringLiteral("qr"), QStringLiteral("qr_code")},
        {QStringLiteral("document"), QStringLiteral("folder_copy")},
        {QStringLiteral("missing_document"), QStringLiteral("folder_copy")},
        {QStringLiteral("sensitive_approval"), QStringLiteral("verified_user")},
        {QStringLiteral("fraud_case"), QStringLiteral("gpp_maybe")},
    };
    // Types are matched without regard to case, and an unknown or empty type gets the generic grid
    // icon, so the result is never empty.
    return icons.value(entityType.toLower(), QStringLiteral("grid_view"));
}

bool reviewRowNarrow(double width, double textScale)
{
    // Both limits are strict. A width of exactly 620 is not narrow; a text scale of 1.25 gives
    // 17.5 and is not either, but 1.3 gives 18.2 and is.
    return width < 620 || 14 * textScale > 18;
}

} // namespace RootRecordRules

// The namespace prefix is needed here and in the forwarding methods below: inside the class the
// bare name finds the member first, and the method would call itself.
QString RootRecords::text(const QVariant &value, const QString &fallback) const
{
    return RootRecordRules::text(value, fallback);
}

int RootRecords::priority(const QVariant &value) const
{
    return RootRecordRules::priority(value);
}

QString RootRecords::importance(const QVariant &value) const
{
    return RootRecordRules::importance(value);
}

QString RootRecords::importanceRole(const QVariant &value) const
{
    return RootRecordRules::importanceRole(value);
}

QVariantList RootRecords::orderedRecords(const QVariant &items) const
{
    // listOfMaps() runs first, so the lambda receives maps only. Its malformed flag is not
    // requested, so a value that is no list simply gives an empty result.
    return RootRecordRules::ordered(RootRecordRules::listOfMaps(items), [](const QVariant &record) {
        return RootRecordRules::recordPriority(record.toMap());
    });
}

QVariantList RootRecords::listOfMaps(const QVariant &value) const
{
    return RootRecordRules::listOfMaps(value);
}

QString RootRecords::recordTitle(const QVariantMap &record) const
{
    return RootRecordRules::recordTitle(record);
}

QString RootRecords::recordDate(const QVariantMap &record) const
{
    return RootRecordRules::recordDate(record);
}

QString RootRecordRules::counted(const QString &count, const QString &one, const QString &many)
{
    bool number = false;
    const double value = count.trimmed().toDouble(&number);
    // The open range from -2 to 2 covers fractions and negatives: "1.5" and "-1" take the
    // singular, "2" takes the plural. A count with a grouping space, such as "1 234", does not
    // parse as a number and so takes the plural as well. The count is shown as written, apart from
    // outer blanks.
    return count.trimmed() + u' ' + (number && value > -2 && value < 2 ? one : many);
}

QString RootRecordRules::counted(qint64 count, const QString &one, const QString &many)
{
    // The digits come straight from the integer; the conversion to double in the other overload
    // only chooses the noun, so large counts are shown exactly.
    return counted(QString::number(count), one, many);
}

QString RootRecords::statusLabel(const QString &status) const
{
    return RootRecordRules::statusLabel(status);
}

QString RootRecords::statusRole(const QString &status) const
{
    return RootRecordRules::statusRole(status);
}

QString RootRecords::iconForType(const QString &entityType) const
{
    return RootRecordRules::iconForType(entityType);
}

bool RootRecords::reviewRowNarrow(qreal width, qreal textScale) const
{
    return RootRecordRules::reviewRowNarrow(width, textScale);
}

// QVariantMap keeps its keys sorted, so the entries come out in key order and not in the order the
// service sent them. Numbers and booleans go through text(), so 0 and false are kept, as "0" and
// "non".
QVariantList RootRecords::detailEntries(const QVariantMap &map) const
{
    QVariantList out;
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        const QString value = RootRecordRules::text(*it);
        if (value.isEmpty())
            continue;
        QString label = it.key();
        // Makes a readable label from the key: "created_at" becomes "created at". The trim below
        // drops the blank left by a leading or trailing underscore.
        label.replace(QLatin1Char('_'), QLatin1Char(' '));
        out.append(QVariantMap{{QStringLiteral("label"), label.trimmed()}, {QStringLiteral("value"), value}});
    }
    return out;
}

// For type "agency" with `name` "Nord", `status` "active" and `phone` "123", the title is "Nord",
// the text "agency - Statut active - 123", the chip "Actif", the role "success" and the icon
// "public". The text carries the raw status, and only the chip carries its French label.
QVariantMap RootRecords::entityHeader(const QString &entityType, const QVariantMap &entity) const
{
    using namespace RootRecordRules;
    // The type is the last resort, so an entity with none of these keys is still titled, unless
    // the type is empty too.
    const QString title = firstText(entity,
                                    {QStringLiteral("name"), QStringLiteral("agency_name"), QStringLiteral("bank_name"),
                                     QStringLiteral("title"), QStringLiteral("email"), QStringLiteral("phone"),
                                     QStringLiteral("zorvane_account_number")},
                                    entityType);
    const QString status =
        firstText(entity, {QStringLiteral("status"), QStringLiteral("kyc_status"), QStringLiteral("subscription_status")});
    // Only parts with content are collected, so the join never leaves a dangling " - " where a
    // field is missing.
    QStringList parts;
    if (!entityType.isEmpty())
        parts << entityType;
    // Class members are found before the names brought in by the using directive, so text() is the
    // RootRecords method here, while firstText(), which has no member of that name, comes from the
    // namespace.
    const QString account = text(entity.value(QStringLiteral("zorvane_account_number")));
    if (!account.isEmpty())
        parts << QStringLiteral("Compte ") + account;
    if (!status.isEmpty())
        parts << QStringLiteral("Statut ") + status;
    const QString contact =
        firstText(entity, {QStringLiteral("owner_email"), QStringLiteral("email"), QStringLiteral("phone")});
    if (!contact.isEmpty())
        parts << contact;
    return {{QStringLiteral("title"), title},
            {QStringLiteral("status"), status},
            {QStringLiteral("text"), parts.join(QStringLiteral(" - "))},
            {QStringLiteral("icon"), iconForType(entityType)},
            {QStringLiteral("role"), statusRole(status)},
            {QStringLiteral("chip"), status.isEmpty() ? QString() : statusLabel(status)}};
}

QString RootRecords::moreLabel(int total, int visible) const
{
    // Also covers a visible count above the total, which stepping by a fixed amount can produce: 4
    // rows plus 8 is 12 for a list of 10. With 4 shown out of 15 the label counts 11.
    if (visible >= total)
        return QString();
    return QStringLiteral("Afficher la suite (%1)").arg(total - visible);
}

// This is where the words from statusRole() and importanceRole() become colours. A role word added
// there needs a branch here, otherwise it falls through to the primary colour, as "primary" itself
// does.
QColor RootRecords::roleColor(const QString &role, const ZorvanePaletteColors &palette) const
{
    if (role == u"danger")
        return palette.danger;
    if (role == u"warning")
        return palette.warning;
    if (role == u"success")
        return palette.success;
    if (role == u"accent")
        return palette.accent;
    if (role == u"textSecondary")
        return palette.textSecondary;
    return palette.primary;
}
