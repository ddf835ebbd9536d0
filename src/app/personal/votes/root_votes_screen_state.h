#pragma once

// The root votes administration, on /root/votes (paths under /v1/root) and
// /admin/votes (under /v1/admin, for super administrators): the list of
// every vote, the detail of the selected one with its commands, the
// creation form, and the control changes (status, dates, place and stage,
// prize tiers, reset, candidate decisions, candidature window). The votes,
// the busy flags and the last error are the session-wide VoteProvider's;
// this state keeps only the selection and the creation form's texts.
//
// The accounting sheet and the finalists import are root tools: offered
// only on /root/votes to a signed-in root, never on /admin/votes.

#include "root_vote_rules.h"
#include "root_vote_finalists_state.h"
#include "vote_prize_fields_state.h"
#include "vote_round_fields_state.h"
#include "vote_schedule_state.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>

class AuthProvider;
class VoteProvider;

class RootVotesScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool adminApi READ adminApi WRITE setAdminApi NOTIFY changed)
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(bool showEmpty READ showEmpty NOTIFY changed)
    Q_PROPERTY(bool showLoadingPanel READ showLoadingPanel NOTIFY changed)
    Q_PROPERTY(bool isSaving READ isSaving NOTIFY changed)
    Q_PROPERTY(bool rootTools READ rootTools NOTIFY changed)
    Q_PROPERTY(QString selectedVoteId READ selectedVoteId NOTIFY changed)
    Q_PROPERTY(bool hasDetail READ hasDetail NOTIFY changed)
    Q_PROPERTY(QVariantMap detail READ detail NOTIFY changed)
    Q_PROPERTY(bool createOpen READ createOpen NOTIFY changed)
    Q_PROPERTY(QString pricingMode READ pricingMode NOTIFY changed)
    Q_PROPERTY(QString voteType READ voteType NOTIFY changed)
    Q_PROPERTY(QString titleText MEMBER titleText_ NOTIFY formChanged)
    Q_PROPERTY(QString descriptionText MEMBER descriptionText_ NOTIFY formChanged)
    Q_PROPERTY(QString pointsPerUsdText MEMBER pointsPerUsdText_ NOTIFY formChanged)
    Q_PROPERTY(QString minPaidAmountText MEMBER minPaidAmountText_ NOTIFY formChanged)
    Q_PROPERTY(QString minPointsText MEMBER minPointsText_ NOTIFY formChanged)
    Q_PROPERTY(QString maxCandidatesText MEMBER maxCandidatesText_ NOTIFY formChanged)
    Q_PROPERTY(QString startsInHoursText MEMBER startsInHoursText_ NOTIFY formChanged)
    Q_PROPERTY(QString durationHoursText MEMBER durationHoursText_ NOTIFY formChanged)
    Q_PROPERTY(QString criteriaText MEMBER criteriaText_ NOTIFY formChanged)
    Q_PROPERTY(QString titleError READ titleError NOTIFY formChanged)
    Q_PROPERTY(QString minPointsError READ minPointsError NOTIFY formChanged)

public:
    explicit RootVotesScreenState(QObject *parent = nullptr);
    RootVotesScreenState(VoteProvider *holder, AuthProvider *auth, QObject *parent = nullptr);
    ~RootVotesScreenState() override;

    bool adminApi() const { return adminApi_; }
    void setAdminApi(bool adminApi);
    QVariantList rows() const;
    bool isLoading() const;
    QString errorText() const;
    bool showEmpty() const;
    bool showLoadingPanel() const;
    bool isSaving() const;
    bool rootTools() const;
    QString selectedVoteId() const { return selectedId_; }
    bool hasDetail() const { return shownVote().has_value(); }
    QVariantMap detail() const;
    bool createOpen() const { return createOpen_; }
    QString pricingMode() const { return pricingMode_; }
    QString voteType() const { return voteType_; }
    QString titleError() const { return titleError_; }
    QString minPointsError() const { return minPointsError_; }

    Q_INVOKABLE void reload();
    // The held root vote map.
    Q_INVOKABLE QVariantMap vote(const QString &voteId) const;
    QCoro::Task<void> load();

    Q_INVOKABLE void select(const QString &voteId);
    Q_INVOKABLE void back();
    Q_INVOKABLE void toggleCreate();
    // An empty value keeps the current choice.
    Q_INVOKABLE void setPricingMode(const QString &mode);
    Q_INVOKABLE void setVoteType(const QString &type);

    // The commands of the shown vote.
    Q_INVOKABLE void setVoteStatus(const QString &status);
    Q_INVOKABLE void setCandidateStatus(const QString &candidateId, const QString &voteId, const QString &status);
    Q_INVOKABLE void openSubmissions();
    Q_INVOKABLE void closeSubmissions();
    Q_INVOKABLE void openVoteWithSubmissions();
    Q_INVOKABLE void prepareSchedule(VoteScheduleState *schedule) const;
    // Sends the dialog's values once they read; false keeps it open.
    Q_INVOKABLE bool applySchedule(VoteScheduleState *schedule);
    Q_INVOKABLE void prepareRound(VoteRoundFieldsState *round) const;
    Q_INVOKABLE bool applyRound(VoteRoundFieldsState *round);
    Q_INVOKABLE void resetVote(bool resetCandidates, const QString &status);
    // The prize editor of the shown vote: its tiers (maps only) and switch.
    Q_INVOKABLE void preparePrizes(VotePrizeFieldsState *fields);
    // Sends the tiers of `fields` for `voteId` once they validate (nothing
    // is sent otherwise); prizesSaved() when the service took them.
    Q_INVOKABLE void savePrizes(const QString &voteId, VotePrizeFieldsState *fields);
    QCoro::Task<bool> sendPrizes(QString voteId, VotePrizeFieldsState *fields);
    // A finalists import for the shown final (root tools only); null otherwise.
    Q_INVOKABLE RootVoteFinalistsState *openFinalists();
    Q_INVOKABLE void createVote(VoteRoundFieldsState *round, VotePrizeFieldsState *prizes);

    QCoro::Task<bool> sendStatus(QVariantMap vote, QString status);
    QCoro::Task<bool> sendCandidateStatus(QString candidateId, QString voteId, QString status);
    QCoro::Task<bool> sendControl(QVariantMap vote, RootVoteRules::ControlChange change);
    QCoro::Task<bool> sendReset(QVariantMap vote, bool resetCandidates, QString status);
    // One command of the holder under the page's API: false at once while
    // the holder saves or without `subjectId`, false when it failed; the
    // vote is selected again afterwards (after a failure too when
    // `selectAfterFailure`).
    using HolderCall = std::function<QCoro::Task<bool>(VoteProvider *holder, bool adminApi)>;
    QCoro::Task<bool> sendCommand(QString subjectId, QString voteId, bool selectAfterFailure, HolderCall call);
    QCoro::Task<bool> sendCreate(QVariantMap body, QMap<int, VotePrizeImage> images);
    // The create body of the form's texts, the round and the prize editor
    // (none when a check fails; the failing fields then carry their messages).
    std::optional<QVariantMap> createBody(VoteRoundFieldsState *round, VotePrizeFieldsState *prizes);

Q_SIGNALS:
    void changed();
    void formChanged();
    void prizesSaved();
    void finalistsImported();

private:
    std::optional<QVariantMap> shownVote() const;

    QPointer<VoteProvider> holder_;
    QPointer<AuthProvider> auth_;
    bool adminApi_ = false;
    bool loaded_ = false;
    bool started_ = false;
    qint64 loadGeneration_ = -1;
    QString selectedId_;
    bool createOpen_ = false;
    QString pricingMode_ = QStringLiteral("paid");
    QString voteType_ = QStringLiteral("multi");
    QString titleText_;
    QString descriptionText_;
    QString pointsPerUsdText_ = QStringLiteral("10");
    QString minPaidAmountText_ = QStringLiteral("1");
    QString minPointsText_;
    QString maxCandidatesText_;
    QString startsInHoursText_ = QStringLiteral("24");
    QString durationHoursText_ = QStringLiteral("72");
    QString criteriaText_ = QStringLiteral("Popularite=100");
    QString titleError_;
    QString minPointsError_;
};
