#pragma once

// The wallet service's friends' tournaments, under /v1/tournaments: the
// list, one tournament, the publication and the team and match actions.
// Every request carries the acting user as its expected actor, so the HTTP
// client never sends it under another session. An answer counts only as
// {success: true, data: {…}}; its data object is returned as it is. Every
// failure is a WalletException in the tournament's own words. The money of
// a tournament (fees, refunds, payout) goes through the ticketing endpoints
// as financial intents, never through this service.

#include "client/json/ordered_json.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

class HttpClient;
struct HttpResponse;

class TournamentService
{
public:
    static inline const QString notConfirmedText = QStringLiteral("Le serveur n’a pas confirmé cette opération.");
    static inline const QString checkResultText =
        QStringLiteral("Vérifiez le résultat du tournoi avant de réessayer.");
    static constexpr int pageSize = 40;

    explicit TournamentService(HttpClient &client);
    TournamentService(const TournamentService &) = delete;
    TournamentService &operator=(const TournamentService &) = delete;

    // One page: `tournaments` and `has_more`.
    QCoro::Task<OrderedJson> list(QString actorId, int offset) const;
    QCoro::Task<OrderedJson> detail(QString actorId, QString tournamentId) const;
    // The publication; the answer carries the new `event_id`.
    QCoro::Task<OrderedJson> create(QString actorId, OrderedJson body, QString key) const;
    // POST /v1/tournaments/<id>/<action…>: each element of `action` is one
    // path segment, encoded on its own (a team or match id included), so
    // an id can never reach another path; an empty or dotted id sends
    // nothing.
    QCoro::Task<OrderedJson> change(QString actorId, QString tournamentId, QStringList action, OrderedJson body,
                                    QString key) const;

    // The reading rules of the records: a list keeps its objects in their
    // order and drops everything else, anything but an array is empty; a
    // nested object is an object or absent (null).
    static QList<OrderedJson> rows(const OrderedJson &value);
    static OrderedJson map(const OrderedJson &value);
    static QList<OrderedJson> rowsOf(const OrderedJson &record, QStringView key) { return rows(record.value(key)); }
    // A whole number of a record, or `fallback` when absent or not whole.
    static int integerOf(const OrderedJson &record, QStringView key, int fallback);
    static bool flag(const OrderedJson &record, QStringView key) { return record.value(key).toBool(); }
    // A scalar of a record as text, empty when absent or null.
    static QString textOf(const OrderedJson &record, QStringView key);

private:
    QCoro::Task<OrderedJson> read(QString actorId, QString path, OrderedJson query) const;
    QCoro::Task<OrderedJson> write(QString actorId, QString path, OrderedJson body, QString key) const;
    static QCoro::Task<OrderedJson> answer(QCoro::Task<HttpResponse> call);

    HttpClient &client_;
};
