#pragma once

// "Publier un tournoi": the form of a new tournament (name, discipline,
// place, period in Kinshasa time, the Money account that receives the
// fees, the currency and the fee per team, the team and player limits),
// sent once under one key. An answer that is not conclusive (no answer, a
// 5xx, 408, 429, or no version-4 `event_id`) freezes the form: the very
// same body goes again under the same key ("Vérifier la publication"),
// so the service answers with the tournament it already made. A definite
// refusal (400 to 499 but 408 and 429) thaws it. Everything runs only
// while the page that opened it is current.

#include "client/json/ordered_json.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

class TournamentScreenState;

class TournamentPublishState : public QObject
{
    Q_OBJECT
    Q_MOC_INCLUDE("personal/tournaments/tournament_screen_state.h")
    QML_ELEMENT
    Q_PROPERTY(TournamentScreenState *page READ page WRITE setPage NOTIFY changed)
    Q_PROPERTY(QString title MEMBER title_ NOTIFY changed)
    Q_PROPERTY(QString discipline MEMBER discipline_ NOTIFY changed)
    Q_PROPERTY(QString venue MEMBER venue_ NOTIFY changed)
    Q_PROPERTY(QString city MEMBER city_ NOTIFY changed)
    Q_PROPERTY(QString description MEMBER description_ NOTIFY changed)
    Q_PROPERTY(QString price MEMBER price_ NOTIFY changed)
    Q_PROPERTY(QString teamCapacity MEMBER teamCapacity_ NOTIFY changed)
    Q_PROPERTY(QString minPlayers MEMBER minPlayers_ NOTIFY changed)
    Q_PROPERTY(QString maxPlayers MEMBER maxPlayers_ NOTIFY changed)
    Q_PROPERTY(int currencyIndex READ currencyIndex WRITE setCurrencyIndex NOTIFY changed)
    // The eligible accounts ("label · number") and the one in effect.
    Q_PROPERTY(QStringList accountChoices READ accountChoices NOTIFY changed)
    Q_PROPERTY(int accountIndex READ accountIndex WRITE setAccountIndex NOTIFY changed)
    Q_PROPERTY(QString startsAt READ startsAt NOTIFY changed)
    Q_PROPERTY(QString endsAt READ endsAt NOTIFY changed)
    Q_PROPERTY(QString startText READ startText NOTIFY changed)
    Q_PROPERTY(QString endText READ endText NOTIFY changed)
    // The messages under the fields, once a publication was tried.
    Q_PROPERTY(QVariantMap errors READ errors NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(bool frozen READ frozen NOTIFY changed)
    Q_PROPERTY(bool submitting READ submitting NOTIFY changed)

public:
    static inline const QString chooseAccountText = QStringLiteral("Choisissez votre compte Money.");
    static inline const QString toVerifyText = QStringLiteral("La publication doit encore être vérifiée.");

    explicit TournamentPublishState(QObject *parent = nullptr);

    TournamentScreenState *page() const { return page_; }
    void setPage(TournamentScreenState *page);
    int currencyIndex() const { return currency_ == u"CDF" ? 1 : 0; }
    void setCurrencyIndex(int index);
    QStringList accountChoices() const;
    int accountIndex() const;
    void setAccountIndex(int index);
    // The account the fees go to, or empty.
    QString accountInEffect() const;
    QString startsAt() const { return startsAt_; }
    QString endsAt() const { return endsAt_; }
    QString startText() const;
    QString endText() const;
    QVariantMap errors() const;
    QString errorText() const { return error_; }
    bool frozen() const { return pending_.has_value(); }
    bool submitting() const { return submitting_; }
    // The body and key kept while the outcome is open (tests).
    const std::optional<OrderedJson> &pending() const { return pending_; }

    // Where the date choice starts: the chosen start, or for the end the
    // chosen end, else the start plus two hours (UTC, ISO-8601; may be empty).
    Q_INVOKABLE QString proposal(bool start) const;
    // A chosen instant (UTC, ISO-8601): a new start clears an end that is
    // not later than it.
    Q_INVOKABLE void choose(bool start, const QString &instant);
    Q_INVOKABLE void submit();

Q_SIGNALS:
    void changed();
    // The tournament was published: the page opens it.
    void published(const QString &eventId);

private:
    QList<OrderedJson> eligibleAccounts() const;
    bool pageCurrent(qint64 generation) const;
    QCoro::Task<> send(qint64 generation, QString actor, OrderedJson body);

    QPointer<TournamentScreenState> page_;
    QString title_;
    QString discipline_;
    QString venue_;
    QString city_;
    QString description_;
    QString price_;
    QString teamCapacity_ = QStringLiteral("8");
    QString minPlayers_ = QStringLiteral("2");
    QString maxPlayers_ = QStringLiteral("5");
    QString currency_ = QStringLiteral("USD");
    std::optional<QString> accountId_;
    QString startsAt_;
    QString endsAt_;
    bool checked_ = false;
    std::optional<OrderedJson> pending_;
    bool submitting_ = false;
    QString error_;
};
