#pragma once

// The friends' tournaments screen: without a tournament id the list, paged
// by 40 ("Voir plus" appends, a refresh starts again); with one, that
// tournament's detail. Built on the group-finance guard: a change of
// session empties the page and reloads, and only the last load started may
// change it. A failed load keeps what is shown, and the detail's controls
// stay locked until a load succeeds.

#include "client/json/ordered_json.h"
#include "groupfinance/group_finance_guard.h"

#include <QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QStringList>
#include <QList>
#include <QObject>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

class AuthProvider;
class HttpClient;
class TournamentService;

class TournamentScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(GroupFinanceGuard *guard READ guard CONSTANT)
    Q_PROPERTY(QString tournamentId READ tournamentId WRITE setTournamentId NOTIFY changed)
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    Q_PROPERTY(bool hasMore READ hasMore NOTIFY changed)
    Q_PROPERTY(bool hasDetail READ hasDetail NOTIFY changed)
    Q_PROPERTY(QVariantMap detail READ detail NOTIFY changed)
    Q_PROPERTY(bool locked READ locked NOTIFY changed)

public:
    static inline const QString unavailableText = QStringLiteral("Le tournoi est momentanément indisponible.");

    explicit TournamentScreenState(QObject *parent = nullptr);
    TournamentScreenState(AuthProvider *auth, HttpClient *client, QObject *parent = nullptr);
    ~TournamentScreenState() override;

    GroupFinanceGuard *guard() const { return guard_; }
    QString tournamentId() const { return tournamentId_; }
    // Chosen by the route before the first load.
    void setTournamentId(const QString &id);
    QVariantList rows() const;
    bool hasMore() const { return hasMore_; }
    bool hasDetail() const { return tournament_.isObject(); }
    QVariantMap detail() const;
    // No action may start: a load or an action runs, or the last load failed.
    bool locked() const { return guard_->loading() || guard_->busy() || guard_->error().has_value(); }
    // The records held (tests).
    const QList<OrderedJson> &tournaments() const { return tournaments_; }
    const OrderedJson &tournament() const { return tournament_; }
    // The present instant the detail is read at (tests).
    void setClock(std::function<QDateTime()> clock) { clock_ = std::move(clock); }

    Q_INVOKABLE void load() { startLoad(false); }
    Q_INVOKABLE void loadMore() { startLoad(true); }
    // The route of the list's row, or empty.
    Q_INVOKABLE QString routeOf(int index) const;
    // A page opened from this one was left: the page reloads.
    Q_INVOKABLE void returned() { load(); }

    // The checks of the dialogs: the French error, or empty.
    Q_INVOKABLE QString nameError(const QString &text) const;
    Q_INVOKABLE QString scoreError(const QString &text) const;
    // The UTC instant (ISO-8601, "Z") of a Kinshasa day and time, or empty.
    Q_INVOKABLE QString kinshasaInstant(const QDate &day, int hour, int minute) const;
    Q_INVOKABLE QString formatInstant(const QString &iso) const;
    Q_INVOKABLE QString matchError(const QString &teamA, const QString &teamB, const QString &startsAt) const;

    // The team and match actions, each on the loaded detail; one at a
    // time, nothing sent while the page is locked or a value is refused.
    Q_INVOKABLE void createTeam(const QString &name);
    Q_INVOKABLE void invite(const QString &contactId);
    Q_INVOKABLE void respond(bool accept);
    Q_INVOKABLE void removeMember(const QString &memberId);
    Q_INVOKABLE void leave();
    Q_INVOKABLE void schedule(const QString &teamA, const QString &teamB, const QString &startsAt);
    Q_INVOKABLE void enterScore(int matchIndex, const QString &scoreA, const QString &scoreB);
    // The keys kept for actions whose outcome is not known (tests).
    const QHash<QString, QString> &actionKeys() const { return actionKeys_; }

Q_SIGNALS:
    void changed();

private:
    void startLoad(bool append);
    void clearPrivate();
    QCoro::Task<> doLoad(qint64 generation, QString actor, bool append);
    QString teamId() const;
    // Runs one action: its key is kept per action and body until it succeeds.
    void change(QStringList action, OrderedJson body);
    QCoro::Task<> doChange(qint64 generation, QString actor, QStringList action, OrderedJson body, QString text,
                           QString key);

    GroupFinanceGuard *guard_ = nullptr;
    std::unique_ptr<TournamentService> service_;
    std::function<QDateTime()> clock_;
    QString tournamentId_;
    QList<OrderedJson> tournaments_;
    OrderedJson tournament_;
    bool hasMore_ = false;
    QHash<QString, QString> actionKeys_;
};
