#pragma once

// The client of the wallet service's savings goals: goals, one goal, its
// movements and automatic-funding runs, the dealers of a car project, the
// dealer link, the dealer-payment quote and the schedule writes. No state
// of its own. Money never moves here: deposits, withdrawals and the dealer
// payment are financial intents.

#include "client/json/ordered_json.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <exception>
#include <optional>

class HttpClient;

class SavingsService
{
public:
    explicit SavingsService(HttpClient &client);

    static constexpr int movementPage = 50;

    static inline const QString incompleteAnswerText = QStringLiteral("La réponse du serveur est incomplète.");
    static inline const QString incompleteDetailText = QStringLiteral("Le détail reçu est incomplet.");
    static inline const QString incompleteListText = QStringLiteral("La liste reçue est incomplète.");
    static inline const QString unconfirmedText = QStringLiteral("Action non confirmée. Actualisez pour vérifier.");
    static inline const QString interruptedText =
        QStringLiteral("Connexion interrompue. Actualisez pour vérifier le résultat avant de réessayer.");

    QCoro::Task<QList<OrderedJson>> goals(QString actorId);
    QCoro::Task<OrderedJson> goal(QString actorId, QString goalId);
    QCoro::Task<OrderedJson> create(QString actorId, OrderedJson body);
    QCoro::Task<OrderedJson> movements(QString actorId, QString goalId, int offset);
    QCoro::Task<QList<OrderedJson>> history(QString actorId, QString goalId);
    QCoro::Task<QList<OrderedJson>> dealers(QString actorId, QString goalId);
    // No merchant: unlinks (`merchant_id` null).
    QCoro::Task<void> linkDealer(QString actorId, QString goalId, std::optional<QString> merchantId);
    QCoro::Task<OrderedJson> dealerQuote(QString actorId, QString goalId);
    // `expectedRevision` 0 saves a first schedule; below 0 is refused
    // (std::invalid_argument) before anything is sent.
    QCoro::Task<OrderedJson> saveSchedule(QString actorId, QString goalId, OrderedJson values, qint64 expectedRevision);
    // A schedule exists: the revision must be at least 1.
    QCoro::Task<void> pause(QString actorId, QString goalId, qint64 expectedRevision);
    QCoro::Task<void> resume(QString actorId, QString goalId, QString pin, qint64 expectedRevision);

    // The body of a schedule write: the values, `expected_revision` and a
    // fresh `idempotency_key` (sent as the key kept for the goal's intent). Throws std::invalid_argument for a revision
    // below 1 (`existing`) or 0.
    static OrderedJson scheduleBody(const OrderedJson &values, qint64 expectedRevision, bool existing);

private:
    // The envelope's `data` (absent: null), after the refusal rules.
    QCoro::Task<OrderedJson> request(QString method, QString path, OrderedJson query, std::optional<OrderedJson> body,
                                     QString actorId);
    // A write through the write door: the `data` of its applied answer. A
    // schedule write acts on its goal (`goalId`): its key is the one kept
    // for the same intent, and a result left unconfirmed holds the goal
    // until it is read again.
    QCoro::Task<OrderedJson> write(QByteArray method, QString path, OrderedJson body, QString actorId,
                                   QString goalId = QString());

    HttpClient &client_;
};

// The user text of any savings failure.
QString savingsError(std::exception_ptr failure);

// Error code of the stale-schedule refusal.
inline const QString savingsScheduleChangedCode = QStringLiteral("savings_schedule_changed");
