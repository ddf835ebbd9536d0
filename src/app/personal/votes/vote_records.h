#pragma once

// What sits on top of a vote as the service sends it. Votes, candidates and
// prize tiers stay the service's JSON maps, read key by key; these are the
// small typed values read from them: the competition stage, the place a vote
// covers with its display line, the revision rule of the conditional reads,
// a prize image to upload and a verified preview of finalists.

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

enum class VoteStage { standalone, provincial, nationalFinal };

namespace VoteStages {
VoteStage fromVote(const QVariantMap &vote);
QString apiValue(VoteStage stage);
QString label(VoteStage stage);
} // namespace VoteStages

enum class VoteScopeLevel { global, country, province, city };

namespace VoteScopeLevels {
VoteScopeLevel fromApi(const QVariant &value);
QString apiValue(VoteScopeLevel level);
QString label(VoteScopeLevel level);
} // namespace VoteScopeLevels

class VoteGeography
{
public:
    VoteGeography() = default;
    explicit VoteGeography(VoteScopeLevel level, std::optional<QString> countryCode = std::nullopt,
                           std::optional<QString> province = std::nullopt, std::optional<QString> city = std::nullopt);

    static VoteGeography global() { return VoteGeography(); }
    static VoteGeography fromVote(const QVariantMap &vote);

    VoteScopeLevel level() const { return level_; }
    const std::optional<QString> &countryCode() const { return countryCode_; }
    const std::optional<QString> &province() const { return province_; }
    const std::optional<QString> &city() const { return city_; }

    // `level`, and `country_code`, `province`, `city` as far as the level
    // reaches, written even when empty (null when absent).
    QJsonObject toJson() const;
    // "Kinshasa · RD Congo"; none for the global scope or when no part is left.
    std::optional<QString> label() const;

private:
    VoteScopeLevel level_ = VoteScopeLevel::global;
    std::optional<QString> countryCode_;
    std::optional<QString> province_;
    std::optional<QString> city_;
};

// The location line of a vote: none when its place has no label; the label
// alone for a standalone vote, else the stage's label, " · " and the label.
std::optional<QString> voteLocationText(const QVariantMap &vote);

// A revision counts only as exactly 64 lower-case hexadecimal characters.
std::optional<QString> voteRevision(const QVariant &value);
// The same rule for the review hash of a finalist preview.
bool isVoteSha256(const QVariant &value);

struct VotePrizeImage {
    QByteArray bytes;
    QString name;
    QString type;
};

// A finalist preview the holder checked; only the holder makes one.
class VoteFinalistReview
{
public:
    qint64 generation() const { return generation_; }
    const QString &voteId() const { return voteId_; }
    const QStringList &provincialVoteIds() const { return provincialVoteIds_; }
    const QString &reviewSha256() const { return reviewSha256_; }
    const QList<QVariantMap> &finalists() const { return finalists_; }

private:
    friend class VoteProvider;
    VoteFinalistReview(qint64 generation, QString voteId, QStringList provincialVoteIds, QString reviewSha256,
                       QList<QVariantMap> finalists)
        : generation_(generation)
        , voteId_(std::move(voteId))
        , provincialVoteIds_(std::move(provincialVoteIds))
        , reviewSha256_(std::move(reviewSha256))
        , finalists_(std::move(finalists))
    {
    }

    qint64 generation_ = 0;
    QString voteId_;
    QStringList provincialVoteIds_;
    QString reviewSha256_;
    QList<QVariantMap> finalists_;
};
