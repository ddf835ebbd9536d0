#pragma once

// What the prize carousel of a vote shows, worked out from the vote's
// `prizes`: the heading, the previous, active and next tiers, the title,
// the gift and its caption, the hint and the rules. Nothing (`valid`
// false) for a malformed `prizes` value.

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <optional>

using VoteImageResolver = std::function<std::optional<QString>(const QVariant &)>;

QVariantMap votePrizeCarousel(const QVariant &prizes, const VoteImageResolver &resolveImageUrl);
