/*
 * Turns profile answers from the service into the session holder's account fields, identity
 * completion and KYC review, and submits KYC documents. Answers may arrive late or out of order,
 * so each read carries a number compared with appliedProfileRead_, and the completion and review
 * are stamped with the session generation in profileEpoch_. The getters return these two only when
 * the stamp matches the current session and the holder is unlocked. kycRefreshRequested_ stays set
 * after a submission until a matching profile has been taken in, which lets
 * refreshPendingKycApproval ask again.
 */
#include "foundation/auth/auth_provider_private.h"

#include "client/auth/auth_service.h"
#include "client/core/http_client.h"
#include "client/core/http_types.h"
#include "client/core/wallet_exception.h"
#include "client/core/failure_description.h"
#include "client/json/json_objects.h"
#include "platform/secret_clipboard.h"

#include <QDebug>
#include <QJsonValue>
#include <QPointer>

#include <stdexcept>

using namespace authprovider;

// Profile side.

void AuthProvider::applyAccountMetadata(const QJsonObject &map)
{
    // Each field is overwritten on every call, so a key absent from the map clears the value held
    // before.
    agentWorkspace_ = textOf(map.value(QLatin1String("agent_workspace")));
    const QJsonValue agent = map.value(QLatin1String("professional_agent"));
    // Only a JSON boolean counts. A missing key, null, 1 or "true" gives nullopt, which keeps
    // "unknown" apart from false.
    professionalAgent_ = agent.isBool() ? std::optional<bool>(agent.toBool()) : std::nullopt;
    const QJsonValue wallet = map.value(QLatin1String("has_personal_wallet"));
    hasPersonalWalletMeta_ = wallet.isBool() ? std::optional<bool>(wallet.toBool()) : std::nullopt;
    hasFounderPersonalAccount_ = nonBlankText(map.value(QLatin1String("founder_personal_account_id")));
}

// Callers check the session and call notify() themselves; this method only writes the fields.
void AuthProvider::applyProfile(const QJsonObject &profile)
{
    userType_ = textOf(profile.value(QLatin1String("user_type")));
    applyAccountMetadata(profile);

    // Completion and review are taken only from a profile naming the current user, while the other
    // fields are applied regardless. textOf also lets a numeric id match its written form.
    if (userId_ && textOf(profile.value(QLatin1String("user_id"))) == userId_) {
        profileCompletion_ = computeIdentityCompletion(profile);
        // The stamp makes profileCompletion() and kycProfileReview() return the new values;
        // without it they would stay hidden after a new login.
        profileEpoch_ = sessionGeneration();
        kycProfileReview_ = KycProfileReview::fromProfile(profile);
        kycRefreshRequested_ = false;
    }

    const QJsonValue photo = profile.value(QLatin1String("profile_photo_path"));
    // Reset first, so a profile without a photo, or an address that cannot be built, leaves no
    // picture from the previous profile.
    profilePhotoUrl_.reset();
    if (photo.isString() && !photo.toString().isEmpty()) {
        try {
            profilePhotoUrl_ = authService_->publicFileUrl(photo.toString());
        } catch (const std::logic_error &) {
            // No service address yet: no photo address either.
        }
    }

    // Blank parts are skipped before joining, which avoids double spaces: "Ana", null and "Lima"
    // give "Ana Lima". With no usable name the e-mail is shown, and failing that a fixed word.
    QStringList names;
    for (const char *key : {"first_name", "middle_name", "last_name"}) {
        const QString name = textOf(profile.value(QLatin1String(key))).value_or(QString());
        if (!name.trimmed().isEmpty())
            names.append(name);
    }
    if (!names.isEmpty())
        displayName_ = names.join(QLatin1Char(' '));
    else if (const std::optional<QString> email = textOf(profile.value(QLatin1String("email")));
             email && !email->trimmed().isEmpty())
        displayName_ = *email;
    else
        displayName_ = QStringLiteral("Utilisateur");
}

QCoro::Task<void> AuthProvider::refreshProfile()
{
    if (!isAuthenticated_ || !userId_)
        co_return;
    QPointer<AuthProvider> self(this);
    const QString user = *userId_;
    const qint64 generation = sessionGeneration();
    // The number is taken before the request is sent, so it reflects the order in which reads
    // began and not the order of their answers.
    const int readNumber = beginProfileRead();

    QJsonObject answer;
    std::exception_ptr failure;
    try {
        answer = co_await authService_->getProfile();
    } catch (...) {
        failure = std::current_exception();
    }
    // This branch uses only locals, so it can run before the check that the object still exists. A
    // failed read is logged and leaves the shown state and error_ as they were.
    if (failure) {
        qDebug().noquote() << "[AuthProvider] refreshProfile error: " + failureDescription(failure);
        co_return;
    }
    if (!self || disposed_)
        co_return;
    const QJsonValue profile = answer.value(QLatin1String("profile"));
    // An answer is dropped if the session changed or a later read was already applied: with 5
    // applied, number 4 is ignored and 5 or 6 passes. The user id must be a JSON string here,
    // since toString() gives an empty text for a number.
    if (!isAuthenticated_ || userId_ != user || generation != sessionGeneration() || readNumber < appliedProfileRead_
        || !profile.isObject() || profile.toObject().value(QLatin1String("user_id")).toString() != user)
        co_return;
    appliedProfileRead_ = readNumber;
    applyProfile(profile.toObject());
    notify();
}

bool AuthProvider::applyConfirmedProfile(const QJsonObject &profile, const QString &userId)
{
    if (!isAuthenticated_ || userId_ != userId || profile.value(QLatin1String("user_id")).toString() != userId)
        return false;
    // Taking a fresh number makes reads still in flight older than this confirmed profile, so
    // their answers cannot overwrite it.
    appliedProfileRead_ = beginProfileRead();
    applyProfile(profile);
    notify();
    return true;
}

// Updates only the completion and the review, not the name, photo or account fields. True means
// the profile was accepted, even when nothing visible changed; false means it belonged to another
// user or session, came too late, or the holder was locked.
bool AuthProvider::syncConfirmedProfileCompletion(const QJsonObject &profile, std::optional<int> readNumber,
                                                  qint64 generation)
{
    if (!isAuthenticated_ || isLocked_ || !userId_
        || profile.value(QLatin1String("user_id")).toString() != *userId_ || generation != sessionGeneration())
        return false;
    // Without a read number the ordering check is skipped and appliedProfileRead_ stays as it was.
    if (readNumber) {
        if (*readNumber < appliedProfileRead_)
            return false;
        appliedProfileRead_ = *readNumber;
    }
    const IdentityCompletion completion = computeIdentityCompletion(profile);
    const std::optional<KycProfileReview> review = KycProfileReview::fromProfile(profile);
    kycRefreshRequested_ = false;
    // Skips the notification when the display would be identical. The epoch is part of the test
    // because equal values from an older session are still hidden and must be stamped again.
    if (profileEpoch_ == generation && profileCompletion_ && profileCompletion_->sameVisibleState(completion)
        && kycProfileReview_ == review)
        return true;
    profileCompletion_ = completion;
    profileEpoch_ = generation;
    kycProfileReview_ = review;
    notify();
    return true;
}

// Reads the profile again only while a decision is awaited, so it can be called repeatedly at
// little cost.
QCoro::Task<void> AuthProvider::refreshPendingKycApproval()
{
    if (!isAuthenticated_ || isLocked_)
        co_return;
    bool reread = kycRefreshRequested_;
    if (!reread && kycProfileReview_)
        reread = kycProfileReview_->stage == KycReviewStage::rootApproval
            || kycProfileReview_->stage == KycReviewStage::identityReview;
    // Nothing missing but no root approval also means waiting. With one label still missing, the
    // next step is the user's and no request is sent.
    if (!reread && profileCompletion_)
        reread = profileCompletion_->missingLabels.isEmpty() && !profileCompletion_->rootApproved;
    if (reread)
        co_await refreshProfile();
}

std::optional<IdentityCompletion> AuthProvider::profileCompletion() const
{
    // A generation mismatch hides values left from an earlier session, even if nobody cleared
    // them.
    if (!isAuthenticated_ || isLocked_ || profileEpoch_ != sessionGeneration())
        return std::nullopt;
    return profileCompletion_;
}

std::optional<KycProfileReview> AuthProvider::kycProfileReview() const
{
    if (!isAuthenticated_ || isLocked_ || profileEpoch_ != sessionGeneration())
        return std::nullopt;
    return kycProfileReview_;
}

QVariantMap AuthProvider::profileCompletionSummary() const
{
    // Goes through the guarded getter, so a locked or outdated state yields an empty map.
    const std::optional<IdentityCompletion> completion = profileCompletion();
    return completion ? identityCompletionSummary(*completion) : QVariantMap();
}

QVariantMap AuthProvider::kycProfileReviewSummary() const
{
    const std::optional<KycProfileReview> review = kycProfileReview();
    return review ? kycReviewSummary(*review) : QVariantMap();
}

QCoro::Task<KycSubmissionOutcome> AuthProvider::submitKyc(KycSubmission submission)
{
    // These three values identify the session and are compared again after the upload, which can
    // take long enough for a logout or a new login.
    const std::optional<QString> user = userId_;
    const quint64 serial = operationSerial_;
    const qint64 generation = sessionGeneration();
    if (!user || !isAuthenticated_ || isLocked_)
        co_return KycSubmissionOutcome::failed;
    QPointer<AuthProvider> self(this);
    isLoading_ = true;
    error_.reset();
    notify();

    // A passport is sent as a single scan: a back side supplied with it is ignored. For other
    // documents the back is added only when both its bytes and its file name are present.
    const bool passport = submission.documentType == QLatin1String("passport");
    ProfileUpdate update;
    update.expectedActorId = user;
    update.files.append(ProfileUploadFile{passport ? QStringLiteral("passport_scan")
                                                   : QStringLiteral("identity_document_front"),
                                          submission.frontFileName, submission.frontBytes});
    if (submission.backBytes && submission.backFileName && !passport)
        update.files.append(
            ProfileUploadFile{QStringLiteral("identity_document_back"), *submission.backFileName, *submission.backBytes});
    if (submission.photoBytes && submission.photoFileName)
        update.files.append(
            ProfileUploadFile{QStringLiteral("profile_photo"), *submission.photoFileName, *submission.photoBytes});

    // Sent in this order.
    OrderedJson fields = OrderedJson::object();
    fields.set(QStringLiteral("requested_kyc_level"), OrderedJson::integer(submission.requestedLevel));
    fields.set(QStringLiteral("identity_document_type"), OrderedJson(submission.documentType));
    const std::pair<const char *, QString> optionalFields[] = {
        {"identity_document_number", submission.documentNumber},
        {"identity_document_country", submission.documentCountry},
        {"identity_document_issued_at", submission.issuedAt},
        {"identity_document_expires_at", submission.expiresAt},
    };
    for (const auto &[key, value] : optionalFields) {
        // Empty details are left out of the request instead of being sent as empty strings.
        if (!value.isEmpty())
            fields.set(QString::fromLatin1(key), OrderedJson(value));
    }
    update.profile = fields;

    QJsonObject answer;
    std::exception_ptr failure;
    try {
        answer = co_await authService_->updateProfile(std::move(update));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return KycSubmissionOutcome::failed;
    // Computed after the self check because it reads members, and before either outcome is handled
    // so that both can use it.
    const bool sameSession =
        !disposed_ && serial == operationSerial_ && userId_ == user && generation == sessionGeneration();

    if (!failure) {
        // The service has accepted the documents, but the result belongs to a session that is no
        // longer current, so nothing is written.
        if (!sameSession)
            co_return KycSubmissionOutcome::failed;
        // Reads begun before the submission would bring back the old review; this number makes
        // them outdated. The refreshProfile call below then takes its own.
        appliedProfileRead_ = beginProfileRead();
        kycRefreshRequested_ = true;
        // An answer carrying the status fills the review at once, without waiting for the new
        // profile read.
        if (answer.contains(QLatin1String("kyc_status"))) {
            profileEpoch_ = generation;
            kycProfileReview_ = KycProfileReview::fromProfile(answer);
        }
        // The task is not awaited: a QCoro coroutine starts at the call and continues by itself,
        // so the caller gets the outcome without waiting for the read.
        refreshProfile();
        isLoading_ = false;
        notify();
        co_return KycSubmissionOutcome::recorded;
    }

    try {
        std::rethrow_exception(failure);
    } catch (const WalletException &e) {
        if (!sameSession)
            co_return KycSubmissionOutcome::failed;
        // Waiting for root approval is an outcome of its own and not an error, so error_ stays
        // empty.
        if (e.hasErrorCode(u"root_change_pending")) {
            std::optional<QJsonObject> pendingRequest;
            // Only the derived exception carries the stored request. Without it, pendingRoot works
            // from the previous review, the document type and the requested level.
            if (const auto *pending = dynamic_cast<const ProfileApprovalPendingException *>(&e))
                pendingRequest = pending->profileRequest();
            appliedProfileRead_ = beginProfileRead();
            profileEpoch_ = generation;
            kycProfileReview_ = KycProfileReview::pendingRoot(kycProfileReview_, submission.documentType,
                                                              pendingRequest, submission.requestedLevel);
            kycRefreshRequested_ = true;
            refreshProfile();
            isLoading_ = false;
            notify();
            co_return KycSubmissionOutcome::rootApproval;
        }
        error_ = e.message();
        isLoading_ = false;
        notify();
        co_return KycSubmissionOutcome::failed;
    } catch (...) {
        // Failures other than a WalletException get a fixed text, and only if the session is still
        // the one that submitted.
        if (!disposed_ && serial == operationSerial_ && userId_ == user && generation == sessionGeneration()) {
            error_ = QStringLiteral("Erreur lors de la soumission des documents");
            isLoading_ = false;
            notify();
        }
    }
    co_return KycSubmissionOutcome::failed;
}
