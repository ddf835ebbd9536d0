#include "root_votes_screen_state.h"

#include "foundation/auth/auth_provider.h"
#include "root_vote_finalists_state.h"
#include "foundation/shell/wallet_app.h"
#include "vote_prize_fields_state.h"
#include "vote_provider.h"
#include "vote_round_fields_state.h"
#include "vote_rules.h"
#include "vote_schedule_state.h"

namespace R = RootVoteRules;

namespace {

QString idOf(const QVariantMap &map, const char *key)
{
    const QVariant value = map.value(QString::fromLatin1(key));
    return value.isValid() && !value.isNull() ? value.toString() : QString();
}

} // namespace

RootVotesScreenState::RootVotesScreenState(QObject *parent)
    : RootVotesScreenState(WalletApp::current() ? WalletApp::current()->holderAs<VoteProvider>(HolderSlot::votes) : nullptr,
                           WalletApp::current() ? WalletApp::current()->authProvider() : nullptr, parent)
{
}

RootVotesScreenState::RootVotesScreenState(VoteProvider *holder, AuthProvider *auth, QObject *parent)
    : QObject(parent)
    , holder_(holder)
    , auth_(auth)
{
    if (holder_) {
        // A new session or account context empties the holder: the page
        // reads its list again for the new one.
        connect(holder_, &VoteProvider::changed, this, [this] {
            if (started_ && holder_->generation() != loadGeneration_ && auth_ && auth_->isAuthenticated() && !auth_->isLocked())
                reload();
            Q_EMIT changed();
        });
    }
    if (auth_)
        connect(auth_, &AuthProvider::changed, this, &RootVotesScreenState::changed);
}

RootVotesScreenState::~RootVotesScreenState() = default;

void RootVotesScreenState::setAdminApi(bool adminApi)
{
    if (adminApi_ == adminApi)
        return;
    adminApi_ = adminApi;
    Q_EMIT changed();
}

bool RootVotesScreenState::rootTools() const
{
    return !adminApi_ && auth_ && auth_->isRoot();
}

QVariantList RootVotesScreenState::rows() const
{
    QVariantList out;
    if (!holder_)
        return out;
    const bool tools = rootTools();
    for (const QVariant &v : holder_->rootVotes())
        out.append(R::tileOf(v.toMap(), tools));
    return out;
}

bool RootVotesScreenState::isLoading() const
{
    return holder_ && holder_->isLoading();
}

QString RootVotesScreenState::errorText() const
{
    return holder_ ? holder_->errorText() : QString();
}

bool RootVotesScreenState::showEmpty() const
{
    return loaded_ && !isLoading() && holder_ && holder_->rootVotes().isEmpty();
}

bool RootVotesScreenState::showLoadingPanel() const
{
    return (!loaded_ || isLoading()) && (!holder_ || holder_->rootVotes().isEmpty());
}

bool RootVotesScreenState::isSaving() const
{
    return holder_ && holder_->isSaving();
}

QVariantMap RootVotesScreenState::vote(const QString &voteId) const
{
    if (holder_ && !voteId.isEmpty()) {
        for (const QVariant &v : holder_->rootVotes()) {
            if (idOf(v.toMap(), "vote_id") == voteId)
                return v.toMap();
        }
    }
    return {};
}

std::optional<QVariantMap> RootVotesScreenState::shownVote() const
{
    const QVariantMap found = vote(selectedId_);
    if (found.isEmpty())
        return std::nullopt;
    return found;
}

QVariantMap RootVotesScreenState::detail() const
{
    const std::optional<QVariantMap> shown = shownVote();
    if (!shown)
        return {};
    return R::detailOf(*shown, QDateTime::currentDateTime(), isSaving(), rootTools());
}

void RootVotesScreenState::reload()
{
    QCoro::Task<void> task = load();
    Q_UNUSED(task);
}

QCoro::Task<void> RootVotesScreenState::load()
{
    if (!holder_)
        co_return;
    started_ = true;
    loadGeneration_ = holder_->generation();
    QPointer<RootVotesScreenState> self(this);
    QPointer<VoteProvider> holder = holder_;
    const bool adminApi = adminApi_;
    try {
        co_await holder->loadRootVotes(adminApi);
    } catch (...) {
    }
    if (!self)
        co_return;
    loaded_ = true;
    Q_EMIT changed();
}

void RootVotesScreenState::select(const QString &voteId)
{
    if (selectedId_ == voteId)
        return;
    selectedId_ = voteId;
    Q_EMIT changed();
}

void RootVotesScreenState::back()
{
    select(QString());
}

void RootVotesScreenState::toggleCreate()
{
    createOpen_ = !createOpen_;
    Q_EMIT changed();
}

void RootVotesScreenState::setPricingMode(const QString &mode)
{
    if (mode.isEmpty() || mode == pricingMode_)
        return;
    pricingMode_ = mode;
    Q_EMIT changed();
}

void RootVotesScreenState::setVoteType(const QString &type)
{
    if (type.isEmpty() || type == voteType_)
        return;
    voteType_ = type;
    Q_EMIT changed();
}

// ---- commands of the shown vote ----

void RootVotesScreenState::setVoteStatus(const QString &status)
{
    if (const std::optional<QVariantMap> shown = shownVote()) {
        QCoro::Task<bool> task = sendStatus(*shown, status);
        Q_UNUSED(task);
    }
}

QCoro::Task<bool> RootVotesScreenState::sendStatus(QVariantMap vote, QString status)
{
    const QString voteId = idOf(vote, "vote_id");
    const HolderCall call = [status, voteId](VoteProvider *holder, bool adminApi) {
        return holder->setRootVoteStatus(adminApi, status, voteId);
    };
    QCoro::Task<bool> sending = sendCommand(voteId, voteId, true, call);
    const bool done = co_await std::move(sending);
    co_return done;
}

void RootVotesScreenState::setCandidateStatus(const QString &candidateId, const QString &voteId, const QString &status)
{
    QCoro::Task<bool> task = sendCandidateStatus(candidateId, voteId, status);
    Q_UNUSED(task);
}

QCoro::Task<bool> RootVotesScreenState::sendCandidateStatus(QString candidateId, QString voteId, QString status)
{
    const HolderCall call = [candidateId, status](VoteProvider *holder, bool adminApi) {
        return holder->setCandidateStatus(adminApi, candidateId, status);
    };
    QCoro::Task<bool> sending = sendCommand(candidateId, voteId, true, call);
    const bool done = co_await std::move(sending);
    co_return done;
}

QCoro::Task<bool> RootVotesScreenState::sendControl(QVariantMap vote, R::ControlChange change)
{
    const QString voteId = idOf(vote, "vote_id");
    const QVariantMap payload = R::controlPayload(vote, change);
    const HolderCall call = [payload](VoteProvider *holder, bool adminApi) {
        const QMap<int, VotePrizeImage> noImages;
        return holder->createRootVote(payload, adminApi, noImages);
    };
    QCoro::Task<bool> sending = sendCommand(voteId, voteId, false, call);
    const bool done = co_await std::move(sending);
    co_return done;
}

void RootVotesScreenState::openSubmissions()
{
    if (const std::optional<QVariantMap> shown = shownVote()) {
        QCoro::Task<bool> task = sendControl(*shown, R::openSubmissionsChange(*shown, QDateTime::currentDateTime()));
        Q_UNUSED(task);
    }
}

void RootVotesScreenState::closeSubmissions()
{
    if (const std::optional<QVariantMap> shown = shownVote()) {
        QCoro::Task<bool> task = sendControl(*shown, R::closeSubmissionsChange(*shown, QDateTime::currentDateTime()));
        Q_UNUSED(task);
    }
}

void RootVotesScreenState::openVoteWithSubmissions()
{
    if (const std::optional<QVariantMap> shown = shownVote()) {
        QCoro::Task<bool> task = sendControl(*shown, R::openVoteWithSubmissionsChange(*shown, QDateTime::currentDateTime()));
        Q_UNUSED(task);
    }
}

void RootVotesScreenState::prepareSchedule(VoteScheduleState *schedule) const
{
    if (schedule)
        schedule->initFromVote(shownVote().value_or(QVariantMap()));
}

bool RootVotesScreenState::applySchedule(VoteScheduleState *schedule)
{
    const std::optional<QVariantMap> shown = shownVote();
    if (!schedule || !shown || !schedule->apply())
        return false;
    R::ControlChange change;
    change.status = schedule->status();
    change.startsAt = schedule->start();
    change.endsAt = schedule->end();
    change.submissionsOpenUntil = schedule->deadline();
    QCoro::Task<bool> task = sendControl(*shown, change);
    Q_UNUSED(task);
    return true;
}

void RootVotesScreenState::prepareRound(VoteRoundFieldsState *round) const
{
    if (round)
        round->initFromVote(shownVote().value_or(QVariantMap()));
}

bool RootVotesScreenState::applyRound(VoteRoundFieldsState *round)
{
    const std::optional<QVariantMap> shown = shownVote();
    if (!round || !shown || !round->validate())
        return false;
    R::ControlChange change;
    change.round = round->payload();
    if (change.round->value(QStringLiteral("competition_stage")).toString() == u"national_final")
        change.status = QStringLiteral("draft");
    QCoro::Task<bool> task = sendControl(*shown, change);
    Q_UNUSED(task);
    return true;
}

void RootVotesScreenState::resetVote(bool resetCandidates, const QString &status)
{
    if (const std::optional<QVariantMap> shown = shownVote()) {
        QCoro::Task<bool> task = sendReset(*shown, resetCandidates, status);
        Q_UNUSED(task);
    }
}

QCoro::Task<bool> RootVotesScreenState::sendReset(QVariantMap vote, bool resetCandidates, QString status)
{
    const QString voteId = idOf(vote, "vote_id");
    const HolderCall call = [resetCandidates, status, voteId](VoteProvider *holder, bool adminApi) {
        return holder->resetRootVote(adminApi, resetCandidates, status, voteId);
    };
    QCoro::Task<bool> sending = sendCommand(voteId, voteId, false, call);
    const bool done = co_await std::move(sending);
    co_return done;
}

QCoro::Task<bool> RootVotesScreenState::sendCommand(QString subjectId, QString voteId, bool selectAfterFailure,
                                                    HolderCall call)
{
    if (!holder_ || subjectId.isEmpty() || holder_->isSaving())
        co_return false;
    QPointer<RootVotesScreenState> self(this);
    QPointer<VoteProvider> holder = holder_;
    const bool adminApi = adminApi_;
    bool done = false;
    try {
        QCoro::Task<bool> calling = call(holder.data(), adminApi);
        done = co_await std::move(calling);
    } catch (...) {
        done = false;
    }
    if (self && (done || selectAfterFailure))
        self->select(voteId);
    co_return done;
}

void RootVotesScreenState::preparePrizes(VotePrizeFieldsState *fields)
{
    const std::optional<QVariantMap> shown = shownVote();
    if (!fields || !shown)
        return;
    if (holder_)
        holder_->clearError();
    QVariantList tiers;
    const QVariant list = shown->value(QStringLiteral("prize_tiers"));
    if (list.typeId() == QMetaType::QVariantList) {
        for (const QVariant &tier : list.toList()) {
            if (tier.typeId() == QMetaType::QVariantMap)
                tiers.append(tier);
        }
    }
    fields->setLegacyTiers(shown->value(QStringLiteral("prize_tiers_legacy")).typeId() == QMetaType::Bool
                           && shown->value(QStringLiteral("prize_tiers_legacy")).toBool());
    fields->setInitialTiers(tiers);
}

void RootVotesScreenState::savePrizes(const QString &voteId, VotePrizeFieldsState *fields)
{
    QCoro::Task<bool> task = sendPrizes(voteId, fields);
    Q_UNUSED(task);
}

QCoro::Task<bool> RootVotesScreenState::sendPrizes(QString voteId, VotePrizeFieldsState *fields)
{
    if (!holder_ || !fields || voteId.isEmpty() || holder_->isSaving() || !fields->validate())
        co_return false;
    QPointer<RootVotesScreenState> self(this);
    QPointer<VoteProvider> holder = holder_;
    QVariantMap payload;
    payload.insert(QStringLiteral("vote_id"), voteId);
    payload.insert(QStringLiteral("prize_tiers"), fields->isConfigured() ? fields->tierMaps() : QVariantList());
    const QMap<int, VotePrizeImage> images = fields->isConfigured() ? fields->tierImages() : QMap<int, VotePrizeImage>();
    const bool adminApi = adminApi_;
    bool saved = false;
    try {
        saved = co_await holder->createRootVote(payload, adminApi, images);
    } catch (...) {
        saved = false;
    }
    if (self && saved)
        Q_EMIT self->prizesSaved();
    co_return saved;
}

RootVoteFinalistsState *RootVotesScreenState::openFinalists()
{
    const std::optional<QVariantMap> shown = shownVote();
    if (!shown || !rootTools() || !holder_)
        return nullptr;
    auto *dialog = new RootVoteFinalistsState(holder_, *shown, this);
    QPointer<RootVotesScreenState> self(this);
    connect(dialog, &RootVoteFinalistsState::finished, this, [self, dialog](bool imported) {
        dialog->deleteLater();
        if (self && imported)
            Q_EMIT self->finalistsImported();
    });
    return dialog;
}

// ---- creation ----

std::optional<QVariantMap> RootVotesScreenState::createBody(VoteRoundFieldsState *round, VotePrizeFieldsState *prizes)
{
    const bool paid = pricingMode_ != u"free";
    titleError_ = titleText_.trimmed().isEmpty() ? QStringLiteral("Titre requis") : QString();
    minPointsError_ = paid ? R::validateMinPoints(minPointsText_).value_or(QString()) : QString();
    Q_EMIT formChanged();
    const bool roundValid = !round || round->validate();
    const bool prizesValid = !paid || !prizes || !prizes->isConfigured() || prizes->validate();
    if (!titleError_.isEmpty() || !minPointsError_.isEmpty() || !roundValid || !prizesValid)
        return std::nullopt;
    const QVariantMap roundPayload = round ? round->payload() : QVariantMap{
        {QStringLiteral("competition_stage"), QStringLiteral("standalone")},
        {QStringLiteral("competition_key"), QVariant::fromValue(nullptr)},
        {QStringLiteral("geographic_scope"), QVariantMap{{QStringLiteral("level"), QStringLiteral("global")}}}};
    QVariantMap body{{QStringLiteral("title"), titleText_.trimmed()},
                     {QStringLiteral("description"), descriptionText_.trimmed()},
                     {QStringLiteral("pricing_mode"), paid ? QStringLiteral("paid") : QStringLiteral("free")},
                     {QStringLiteral("vote_type"), voteType_ == u"duel" ? QStringLiteral("duel") : QStringLiteral("multi")},
                     {QStringLiteral("currency"), QStringLiteral("USD")},
                     {QStringLiteral("points_per_usd"), R::toDouble(pointsPerUsdText_, 10)},
                     {QStringLiteral("min_paid_amount"), R::toDouble(minPaidAmountText_, 1)}};
    body.insert(roundPayload);
    if (paid && !minPointsText_.trimmed().isEmpty()) {
        QString points = minPointsText_.trimmed();
        points.replace(u',', u'.');
        body.insert(QStringLiteral("min_points_per_ballot"), points);
    }
    if (const std::optional<int> max = R::optionalInt(maxCandidatesText_))
        body.insert(QStringLiteral("max_candidates"), *max);
    bool ok = false;
    const int starts = startsInHoursText_.trimmed().toInt(&ok);
    body.insert(QStringLiteral("starts_in_hours"), ok ? starts : 24);
    const int duration = durationHoursText_.trimmed().toInt(&ok);
    body.insert(QStringLiteral("duration_hours"), ok ? duration : 72);
    body.insert(QStringLiteral("criteria_text"), criteriaText_.trimmed());
    if (paid && prizes && prizes->isConfigured())
        body.insert(QStringLiteral("prize_tiers"), prizes->tierMaps());
    body.insert(QStringLiteral("status"),
                roundPayload.value(QStringLiteral("competition_stage")).toString() == u"national_final"
                    ? QStringLiteral("draft")
                    : QStringLiteral("submissions"));
    body.insert(QStringLiteral("countdown_message"),
                QStringLiteral("Candidats et fans : rechargez votre compte Zorvane auprès de la banque partenaire "
                               "avant l’ouverture du vote."));
    return body;
}

void RootVotesScreenState::createVote(VoteRoundFieldsState *round, VotePrizeFieldsState *prizes)
{
    if (!holder_ || holder_->isSaving())
        return;
    const std::optional<QVariantMap> body = createBody(round, prizes);
    if (!body)
        return;
    const bool withImages = pricingMode_ != u"free" && prizes && prizes->isConfigured();
    const QMap<int, VotePrizeImage> images = withImages ? prizes->tierImages() : QMap<int, VotePrizeImage>();
    QCoro::Task<bool> task = sendCreate(*body, images);
    Q_UNUSED(task);
}

QCoro::Task<bool> RootVotesScreenState::sendCreate(QVariantMap body, QMap<int, VotePrizeImage> images)
{
    if (!holder_ || holder_->isSaving())
        co_return false;
    QPointer<RootVotesScreenState> self(this);
    QPointer<VoteProvider> holder = holder_;
    const bool adminApi = adminApi_;
    bool created = false;
    try {
        created = co_await holder->createRootVote(body, adminApi, images);
    } catch (...) {
        created = false;
    }
    if (!self || !created)
        co_return created;
    self->titleText_.clear();
    self->descriptionText_.clear();
    self->minPointsText_.clear();
    self->createOpen_ = false;
    self->selectedId_.clear();
    Q_EMIT self->formChanged();
    Q_EMIT self->changed();
    co_return true;
}
