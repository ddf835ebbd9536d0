/*
 * Turns the settings answer into checked, ordered groups and answers the questions the screen asks
 * about one setting. parse() sends each element through readSetting(), sorts settings by the same
 * label() the screen shows, and sorts groups by categoryOrder(). The fixedLabels() table feeds
 * both label() and isSimulation(), and isEditable() builds on the latter, so one entry there
 * changes three answers. Apart from constant tables built on first use, the functions keep no
 * state and can be called in any order.
 */
#include "root_settings_rules.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace RootSettingsRules {

namespace {

// The position in this list is the rank of a category on screen. A category missing here is still
// shown, after the listed ones.
const QStringList &categoryOrder()
{
    static const QStringList order{
        QStringLiteral("general"), QStringLiteral("security"), QStringLiteral("finance"),
        QStringLiteral("integration"), QStringLiteral("qr"), QStringLiteral("tontine"), QStringLiteral("votes"),
        QStringLiteral("limits"), QStringLiteral("billing_availability"), QStringLiteral("service_availability"),
    };
    return order;
}

// Being in this table does two things: the text replaces the service's label, and isSimulation()
// becomes true, which makes the setting read-only. Adding a key just to rename a setting would
// therefore also lock it.
const QHash<QString, QString> &fixedLabels()
{
    static const QHash<QString, QString> labels{
        {QStringLiteral("qr_share_code_ttl_minutes"), QStringLiteral("Durée des codes de partage")},
        {QStringLiteral("qr_direct_scan_enabled"), QStringLiteral("Lecture directe des codes QR")},
        {QStringLiteral("tontine_default_grace_days"), QStringLiteral("Délai de grâce des tontines")},
        {QStringLiteral("tontine_auto_late_fee_enabled"), QStringLiteral("Frais de retard automatiques")},
        {QStringLiteral("vote_candidate_requires_root_approval"), QStringLiteral("Validation des candidatures par root")},
        {QStringLiteral("vote_default_points_per_usd"), QStringLiteral("Points de vote par dollar")},
        {QStringLiteral("account_restrictions_by_tier_enabled"), QStringLiteral("Restrictions selon le niveau")},
    };
    return labels;
}

// A flag: absent or null gives none, a boolean itself, anything else a fault.
bool readFlag(const OrderedJson &record, QStringView key, std::optional<bool> &out)
{
    const OrderedJson *value = record.find(key);
    if (!value || value->isNull())
        return true;
    // A flag sent as 1 or "true" is a fault, and through readSetting() it refuses the whole
    // catalogue.
    if (!value->isBool())
        return false;
    out = value->toBool();
    return true;
}

// Lenient, unlike readFlag(): an absent, null or non-string value gives none and is no fault.
std::optional<QString> optionalText(const OrderedJson &record, QStringView key)
{
    const OrderedJson *value = record.find(key);
    if (!value || !value->isString())
        return std::nullopt;
    return value->toString();
}

// Reads one setting. Key, type and value must be present and well formed, the three flags must be
// boolean when given, and the remaining fields fall back to defaults without refusing anything.
std::optional<Setting> readSetting(const OrderedJson &record)
{
    if (!record.isObject())
        return std::nullopt;
    Setting setting;
    const OrderedJson *key = record.find(u"key");
    // A blank key is refused, but an accepted key is kept untrimmed, since it is also the name
    // sent back on save.
    if (!key || !key->isString() || key->toString().trimmed().isEmpty())
        return std::nullopt;
    setting.key = key->toString();
    const OrderedJson *type = record.find(u"type");
    if (!type || !type->isString())
        return std::nullopt;
    setting.type = type->toString();
    if (setting.type != u"boolean" && setting.type != u"integer" && setting.type != u"string")
        return std::nullopt;
    const OrderedJson *value = record.find(u"value");
    if (!value)
        return std::nullopt;
    // An integer or string setting may carry its value as a string or a number, so both 30 and
    // "30" pass. Null, arrays and objects are refused for every type.
    if (setting.type == u"boolean" ? !value->isBool() : !(value->isString() || value->isNumber()))
        return std::nullopt;
    setting.value = *value;
    if (!readFlag(record, u"editable", setting.editable) || !readFlag(record, u"operational", setting.operational)
        || !readFlag(record, u"persisted", setting.persisted))
        return std::nullopt;
    const OrderedJson *isPublic = record.find(u"is_public");
    // Anything but a real true counts as not public, without a fault.
    setting.isPublic = isPublic && isPublic->isBool() && isPublic->toBool();
    const OrderedJson *description = record.find(u"description");
    setting.description = description && !description->isNull() ? description->scalarText() : QString();
    setting.label = optionalText(record, u"label");
    setting.scope = optionalText(record, u"scope").value_or(QString());
    setting.scopeMessage = optionalText(record, u"scope_message");
    setting.source = optionalText(record, u"source").value_or(QString());
    return setting;
}

} // namespace

std::optional<QList<Group>> parse(const OrderedJson &settings)
{
    // An empty array is accepted as a catalogue without groups. An array with elements has no
    // category names and is refused.
    if (settings.isArray()) {
        if (!settings.elements().empty())
            return std::nullopt;
        return QList<Group>();
    }
    if (!settings.isObject())
        return std::nullopt;
    QList<Group> groups;
    QSet<QString> keys;
    QSet<QString> categories;
    for (const OrderedJson::Member &member : settings.members()) {
        if (categories.contains(member.first) || !member.second.isArray())
            return std::nullopt;
        categories.insert(member.first);
        Group group;
        group.key = member.first;
        for (const OrderedJson &element : member.second.elements()) {
            std::optional<Setting> setting = readSetting(element);
            // Keys must be unique across all categories, not just within one, because the screen
            // state finds settings and edits by key alone.
            if (!setting || keys.contains(setting->key))
                return std::nullopt;
            keys.insert(setting->key);
            group.settings.append(*setting);
        }
        // An empty category gets no group, though its name still counts as seen for the duplicate
        // check above.
        if (group.settings.isEmpty())
            continue;
        // Settings are sorted by the label shown, not the one sent. Unique keys settle equal
        // labels, so the order never depends on the order of the answer.
        std::stable_sort(group.settings.begin(), group.settings.end(), [](const Setting &a, const Setting &b) {
            const QString la = label(a);
            const QString lb = label(b);
            if (la != lb)
                return la < lb; // code units, no locale
            return a.key < b.key;
        });
        groups.append(group);
    }
    std::stable_sort(groups.begin(), groups.end(), [](const Group &a, const Group &b) {
        const qsizetype ia = categoryOrder().indexOf(a.key);
        const qsizetype ib = categoryOrder().indexOf(b.key);
        // Listed categories go first by rank, the others follow by key: "abc", "votes" (6) and
        // "qr" (4) become "qr", "votes", "abc".
        if (ia >= 0 || ib >= 0) {
            if (ia < 0)
                return false;
            if (ib < 0)
                return true;
            return ia < ib;
        }
        return a.key < b.key;
    });
    return groups;
}

QString groupTitle(const QString &key)
{
    static const QHash<QString, QString> titles{
        {QStringLiteral("general"), QStringLiteral("Général")},
        {QStringLiteral("security"), QStringLiteral("Sécurité")},
        {QStringLiteral("finance"), QStringLiteral("Finance")},
        {QStringLiteral("integration"), QStringLiteral("Intégrations et API")},
        {QStringLiteral("qr"), QStringLiteral("Codes QR")},
        {QStringLiteral("tontine"), QStringLiteral("Tontines")},
        {QStringLiteral("votes"), QStringLiteral("Votes")},
        {QStringLiteral("limits"), QStringLiteral("Limites")},
        {QStringLiteral("billing_availability"), QStringLiteral("Facturation · disponibilité des services")},
        {QStringLiteral("service_availability"), QStringLiteral("Disponibilité des services")},
    };
    // An unlisted category is titled by its key, so "loan_rules" becomes "loan rules".
    return titles.value(key, QString(key).replace(u'_', u' '));
}

QString label(const Setting &setting)
{
    // The fixed label wins over the service's. A blank or absent label falls back to the
    // description, and an empty description to the key with spaces for underscores.
    const std::optional<QString> candidate =
        fixedLabels().contains(setting.key) ? std::optional<QString>(fixedLabels().value(setting.key)) : setting.label;
    if (candidate && !candidate->trimmed().isEmpty())
        return *candidate;
    if (!setting.description.isEmpty())
        return setting.description;
    return QString(setting.key).replace(u'_', u' ');
}

bool isSimulation(const Setting &setting)
{
    return setting.scope == u"simulation_only" || fixedLabels().contains(setting.key);
}

bool isEditable(const Setting &setting)
{
    if (isSimulation(setting))
        return false;
    // Comparing an optional with false is true only when it holds false, so an absent flag does
    // not lock the setting.
    if (setting.editable == false || setting.operational == false || setting.persisted == false)
        return false;
    return setting.source != u"catalog";
}

QString valueText(const OrderedJson &value)
{
    return value.scalarText();
}

QString displayValue(const Setting &setting, const OrderedJson &value)
{
    // Tested first, so that a boolean reads "Oui" or "Non" here while valueText() keeps "true" or
    // "false" for comparing edits.
    if (value.isBool())
        return value.toBool() ? QStringLiteral("Oui") : QStringLiteral("Non");
    const QString text = valueText(value);
    if (setting.key == u"qr_share_code_ttl_minutes")
        return text + QStringLiteral(" min");
    if (setting.key == u"tontine_default_grace_days")
        return text + QStringLiteral(" jour(s)");
    if (setting.key == u"vote_default_points_per_usd")
        return text + QStringLiteral(" point(s) / USD");
    return text;
}

std::optional<qint64> integerEdit(const QString &text)
{
    // Anchored, so the whole trimmed text must match: "12a" and "1 000" are refused.
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral("[+-]?[0-9]+")));
    const QString trimmed = text.trimmed();
    if (!pattern.match(trimmed).hasMatch())
        return std::nullopt;
    QString digits = trimmed;
    bool negative = false;
    if (digits.startsWith(u'+') || digits.startsWith(u'-')) {
        negative = digits.startsWith(u'-');
        digits.remove(0, 1);
    }
    // Zeros go before the length check, so "00000000042" passes as 42. The last digit stays, which
    // keeps "000" as "0".
    while (digits.size() > 1 && digits.startsWith(u'0'))
        digits.remove(0, 1);
    // With at most ten digits left, the conversion below cannot overflow a qint64.
    if (digits.size() > 10)
        return std::nullopt;
    const qint64 number = digits.toLongLong();
    // "-0" is accepted as 0, while "-5" is refused.
    if (negative && number != 0)
        return std::nullopt;
    // Ten digits can still be too large: 2147483648 passes the length check and stops here.
    if (number > 2147483647)
        return std::nullopt;
    return number;
}

} // namespace RootSettingsRules
