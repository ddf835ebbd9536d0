/*
 * Turns the loosely typed maps of a vote into small typed values and back into the service's
 * words. The two tables pair each enum value with its service word and French label: reading scans
 * them for the word, writing indexes them by the enum. Missing or unknown input falls back to a
 * standalone stage and global scope, so reading a vote does not fail. voteLocationText() joins
 * both halves, taking the place from VoteGeography and the stage from VoteStages.
 */
#include "vote_records.h"

#include <QJsonValue>
#include <QRegularExpression>

namespace {

struct StageRow {
    VoteStage stage;
    const char16_t *api;
    const char16_t *label;
};

// Rows must stay in the order of VoteStage, because apiValue() and label() use the enum value as
// the index: provincial is 1 and reads the second row.
constexpr StageRow stageRows[] = {
    {VoteStage::standalone, u"standalone", u"Scrutin indépendant"},
    {VoteStage::provincial, u"provincial", u"Scrutin provincial"},
    {VoteStage::nationalFinal, u"national_final", u"Finale nationale"},
};

struct LevelRow {
    VoteScopeLevel level;
    const char16_t *api;
    const char16_t *label;
};

// Same rule as for the stages: row order follows VoteScopeLevel, so city, value 3, is the fourth
// row.
constexpr LevelRow levelRows[] = {
    {VoteScopeLevel::global, u"global", u"Global"},
    {VoteScopeLevel::country, u"country", u"Pays"},
    {VoteScopeLevel::province, u"province", u"Province"},
    {VoteScopeLevel::city, u"city", u"Ville"},
};

bool isText(const QVariant &value)
{
    return value.typeId() == QMetaType::QString;
}

// Keeps absent and empty apart: a missing or null key gives none, while an empty string comes back
// as a present, empty text.
std::optional<QString> textOf(const QVariantMap &map, const QString &key)
{
    const auto it = map.constFind(key);
    if (it == map.constEnd() || it->isNull() || !it->isValid())
        return std::nullopt;
    return it->toString();
}

QJsonValue orNull(const std::optional<QString> &text)
{
    return text ? QJsonValue(*text) : QJsonValue(QJsonValue::Null);
}

} // namespace

// The match is exact and case-sensitive, so "Provincial" reads as standalone, as does a value that
// is not a string.
VoteStage VoteStages::fromVote(const QVariantMap &vote)
{
    const QVariant value = vote.value(QStringLiteral("competition_stage"));
    if (!isText(value))
        return VoteStage::standalone;
    const QString word = value.toString();
    for (const StageRow &row : stageRows) {
        if (word == QStringView(row.api))
            return row.stage;
    }
    return VoteStage::standalone;
}

QString VoteStages::apiValue(VoteStage stage)
{
    // The index is not range-checked; callers must pass a declared stage.
    return QString::fromUtf16(stageRows[int(stage)].api);
}

QString VoteStages::label(VoteStage stage)
{
    return QString::fromUtf16(stageRows[int(stage)].label);
}

VoteScopeLevel VoteScopeLevels::fromApi(const QVariant &value)
{
    if (!isText(value))
        return VoteScopeLevel::global;
    const QString word = value.toString();
    for (const LevelRow &row : levelRows) {
        if (word == QStringView(row.api))
            return row.level;
    }
    return VoteScopeLevel::global;
}

QString VoteScopeLevels::apiValue(VoteScopeLevel level)
{
    return QString::fromUtf16(levelRows[int(level)].api);
}

QString VoteScopeLevels::label(VoteScopeLevel level)
{
    return QString::fromUtf16(levelRows[int(level)].label);
}

VoteGeography::VoteGeography(VoteScopeLevel level, std::optional<QString> countryCode, std::optional<QString> province,
                             std::optional<QString> city)
    : level_(level)
    , countryCode_(std::move(countryCode))
    , province_(std::move(province))
    , city_(std::move(city))
{
}

// A scope that is not a map, including a missing one, counts as global. Parts are kept as sent
// even when the level does not reach them; toJson() and label() do that filtering.
VoteGeography VoteGeography::fromVote(const QVariantMap &vote)
{
    const QVariant scope = vote.value(QStringLiteral("geographic_scope"));
    if (scope.typeId() != QMetaType::QVariantMap)
        return global();
    const QVariantMap map = scope.toMap();
    return VoteGeography(VoteScopeLevels::fromApi(map.value(QStringLiteral("level"))),
                         textOf(map, QStringLiteral("country_code")), textOf(map, QStringLiteral("province")),
                         textOf(map, QStringLiteral("city")));
}

QJsonObject VoteGeography::toJson() const
{
    QJsonObject out{{QStringLiteral("level"), VoteScopeLevels::apiValue(level_)}};
    // The levels nest, so each test admits its own level and the narrower ones: a province scope
    // writes country_code and province but no city.
    if (level_ != VoteScopeLevel::global)
        out.insert(QStringLiteral("country_code"), orNull(countryCode_));
    if (level_ == VoteScopeLevel::province || level_ == VoteScopeLevel::city)
        out.insert(QStringLiteral("province"), orNull(province_));
    if (level_ == VoteScopeLevel::city)
        out.insert(QStringLiteral("city"), orNull(city_));
    return out;
}

// Goes from the narrowest part to the widest and skips absent or empty ones, so no stray separator
// appears. City level with "Goma", "Nord-Kivu" and "CD" gives "Goma · Nord-Kivu · RD Congo".
std::optional<QString> VoteGeography::label() const
{
    if (level_ == VoteScopeLevel::global)
        return std::nullopt;
    QStringList parts;
    const auto add = [&parts](const std::optional<QString> &part) {
        if (part && !part->isEmpty())
            parts.append(*part);
    };
    if (level_ == VoteScopeLevel::city)
        add(city_);
    if (level_ == VoteScopeLevel::province || level_ == VoteScopeLevel::city)
        add(province_);
    // Only the exact code "CD" is spelled out; other codes are shown as they came.
    if (countryCode_ && *countryCode_ == u"CD")
        parts.append(QStringLiteral("RD Congo"));
    else
        add(countryCode_);
    if (parts.isEmpty())
        return std::nullopt;
    return parts.join(QStringLiteral(" · "));
}

std::optional<QString> voteLocationText(const QVariantMap &vote)
{
    // The place is tested before the stage, so a provincial vote without a usable place shows no
    // line at all.
    const std::optional<QString> place = VoteGeography::fromVote(vote).label();
    if (!place)
        return std::nullopt;
    const VoteStage stage = VoteStages::fromVote(vote);
    if (stage == VoteStage::standalone)
        return place;
    return VoteStages::label(stage) + QStringLiteral(" · ") + *place;
}

bool isVoteSha256(const QVariant &value)
{
    // The anchored pattern must cover the whole text; unanchored, a 65-character string would
    // match on 64 of its characters. Being static, it is compiled once.
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral("[a-f0-9]{64}")));
    return isText(value) && pattern.match(value.toString()).hasMatch();
}

std::optional<QString> voteRevision(const QVariant &value)
{
    if (!isVoteSha256(value))
        return std::nullopt;
    return value.toString();
}
