#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

// How far the signed-in user's identity checks are filled in, computed from
// the raw profile map.
struct IdentityNextStep {
    QString label;
    QString route;

    bool operator==(const IdentityNextStep &) const = default;
};

struct IdentityCompletion {
    int done = 0;
    int total = 0;
    QStringList missingLabels;
    QStringList missingKeys;
    bool rootApproved = false;
    bool isRoot = false;

    int percent() const;
    bool showProgress() const { return done < total || !rootApproved; }
    std::optional<IdentityNextStep> nextStep() const;

    // The parts a screen shows: counts, next step and root approval.
    bool sameVisibleState(const IdentityCompletion &other) const;
};

IdentityCompletion computeIdentityCompletion(const std::optional<QJsonObject> &profile);

enum class KycReviewStage {
    rootApproval,
    identityReview,
    verified,
    needsCorrection,
};

// Where the user's identity dossier stands in its review.
struct KycProfileReview {
    KycReviewStage stage = KycReviewStage::identityReview;
    int requestedLevel = 2;
    std::optional<QString> identityDocumentType;
    std::optional<QString> requestDocumentType;

    bool operator==(const KycProfileReview &) const = default;

    // The stage as the screens name it: its title, its explanation.
    QString title() const;
    QString description() const;
    // "rootApproval", "identityReview", "verified" or "needsCorrection".
    QString stageKey() const;

    // None when the profile says nothing about a review.
    static std::optional<KycProfileReview> fromProfile(const QJsonObject &profile);
    // A submission that waits for a second root.
    static KycProfileReview pendingRoot(const std::optional<KycProfileReview> &current,
                                        const std::optional<QString> &documentType,
                                        const std::optional<QJsonObject> &pendingRequest, int fallbackLevel);
};

// What the screens bind of a completion: {done, total, percent,
// showProgress, nextLabel, nextRoute} (the last two when there is a next
// step).
QVariantMap identityCompletionSummary(const IdentityCompletion &completion);
// What the screens bind of a review: {stage, level, title, description}.
QVariantMap kycReviewSummary(const KycProfileReview &review);
