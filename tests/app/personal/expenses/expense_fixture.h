/*
 * Builds the JSON answers of the shared-expense service and plays its side of the money requests.
 * The builder functions shape an expense, its shares, its payments and a quote, and tests register
 * them on routes of the fake service. A desk installed on the savings fixture takes the POSTs,
 * records them, and files one answer per idempotency key in the savings desk's own table, which
 * both desks share. A context lends the fixture's holders to the state under test. Dialog scripts
 * have to be attached before the action that opens the dialog.
 */
#pragma once

// The shared-expense pages' world over the fake wallet service: the savings
// pages' session, money accounts and financial-intent holder (user-1 with
// two personal accounts and one enterprise account), a scripted PIN, and
// the service's side of the four shared-expense intents (one execution per
// idempotency key, its status by key, the first answers lost on demand).

#include "app/personal/savings/savings_fixture.h"

#include "personal/expenses/expense_context.h"

#include <QJsonDocument>

namespace ExpenseFixture {

// The service names expenses and shares by UUID.
inline const QString expenseId = QStringLiteral("e1e1e1e1-0000-4000-8000-000000000001");
// participant() tells the two people apart by this id, so a share given another id is shown as
// Bintou's.
inline const QString creatorPart = QStringLiteral("a1a1a1a1-0000-4000-8000-000000000001");
// This is user-1's own share in the "participant" role; seen as "creator", user-1's share is
// `creatorPart` instead.
inline const QString myPart = QStringLiteral("b2b2b2b2-0000-4000-8000-000000000002");
// Built from `expenseId` at start-up, so it has to stay below it.
inline const QByteArray expensePath = "/v1/shared-expenses/" + expenseId.toUtf8();

using SavingsFixture::envelope;

// For routes that answer with the common envelope; routes with a bare body call FakeResponse::json
// directly.
inline FakeResponse ok(const QJsonValue &data)
{
    return FakeResponse::json(envelope(data));
}

// The default amount is half of the 25.00 that expense() gives as its total, so two default shares
// add up.
inline QJsonObject participant(const QString &id, const QString &status, const QString &amount = QStringLiteral("12.50"))
{
    return QJsonObject{{"participant_id", id},     {"display_name", id == creatorPart ? "Amani" : "Bintou"},
                       {"account_masked", id == creatorPart ? "••••0101" : "••••0777"}, {"account_label", "Compte courant"},
                       {"amount", amount},         {"status", status}};
}

// An expense as `role` sees it: "creator" (user-1 declared it) or
// "participant" (user-1 owes p2).
inline QJsonObject expense(const QString &role, const QString &status = QStringLiteral("open"))
{
    // A role other than "creator" counts as the participant. The role decides `is_creator` and
    // `my_participant_id`; the rest of the expense is the same for both.
    const bool creator = role == u"creator";
    return QJsonObject{{"expense_id", expenseId},
                       {"title", "Dîner au fleuve"},
                       {"description", "Poisson braisé et boissons pour quatre."},
                       {"total_amount", "25.00"},
                       {"currency", "USD"},
                       {"status", status},
                       {"is_creator", creator},
                       {"creator_consent_required", false},
                       {"my_participant_id", creator ? creatorPart : myPart},
                       {"creator_display_name", "Amani Kabila"},
                       {"destination_account_masked", "••••0101"},
                       {"creator_account_label", "Compte principal"},
                       {"paid_amount", "0.00"},
                       {"pending_amount", "12.50"},
                       {"participants", QJsonArray{participant(creatorPart, "own"), participant(myPart, "pending")}}};
}

// The operation id is the one thing that varies, which lets a test repeat an id and watch the
// records being merged.
inline QJsonObject payment(const QString &operation)
{
    return QJsonObject{{"operation_id", operation},
                       {"payer_display_name", "Bintou Diallo"},
                       {"payer_account_label", "Courant"},
                       {"identity_context", "current_profile"},
                       {"amount", "12.50"},
                       {"currency", "USD"},
                       {"fee_amount", "0.00"},
                       {"total_debited", "12.50"},
                       {"destination_account_number", "243000000000101"},
                       {"created_at", "2026-12-15T18:30:00Z"}};
}

// Takes a raw JSON value rather than a date, so a test can also send a text that is no date, or a
// number.
inline QJsonObject quote(const QJsonValue &expiresAt)
{
    QJsonObject q{{"quote_id", "q-77"},
                  {"title", "Dîner au fleuve"},
                  {"creator_display_name", "Amani Kabila"},
                  {"creator_account_label", "Compte principal"},
                  {"destination_account_number", "243000000000101"},
                  {"source_account_label", "Épargne"},
                  {"source_account_number", "243000000000102"},
                  {"amount", "12.50"},
                  {"currency", "USD"},
                  {"fee_amount", "0.00"},
                  {"total_debited", "12.50"}};
    // An undefined value leaves the key out altogether, which is how a quote without an expiry is
    // made.
    if (!expiresAt.isUndefined())
        q.insert(QStringLiteral("expires_at"), expiresAt);
    return q;
}

// The service's side of the four intents.
struct ExpenseDesk {
    // The bytes are kept beside the parsed object: the bytes hold what was sent as it was sent,
    // the object serves lookups by key.
    struct Sent {
        QByteArray path;
        QByteArray body;
        QJsonObject json;
    };
    QList<Sent> sent;
    // Number of POSTs received per idempotency key. A retry under the same key raises a value, a
    // retry under a new key adds an entry.
    QHash<QString, int> executions;
    // How many of the next answers are to be lost; it goes down by one with each request until it
    // is zero.
    int drops = 0;

    // The path alone picks the answer, and a path that is none of the first three is answered as a
    // closing. The body is read just for a declaration, whose title, total and currency are
    // echoed.
    static QJsonObject answerFor(const QByteArray &path, const QJsonObject &body, const QString &key)
    {
        // The id ends with the first 12 characters of the key, so "0123456789abcdef" gives an id
        // ending in "0123456789ab" and one key leads to one operation.
        const QString operation = QStringLiteral("4f0c5b1e-8a0d-4d5c-9f7e-%1").arg(key.left(12));
        if (path == "/v1/shared-expenses")
            return QJsonObject{{"expense_id", "e-new"}, {"title", body.value(QStringLiteral("title"))}, {"total_amount", body.value(QStringLiteral("total_amount"))},
                               {"currency", body.value(QStringLiteral("currency"))}, {"status", "open"}};
        if (path.endsWith("/payment/confirm"))
            return QJsonObject{{"operation_id", operation}, {"expense_id", expenseId}, {"participant_id", myPart},
                               {"amount", "12.50"}, {"fee_amount", "0.00"}, {"total_debited", "12.50"},
                               {"currency", "USD"}, {"destination_account_number", "243000000000101"},
                               {"status", "paid"}, {"created_at", "2026-12-16T08:00:00Z"}};
        if (path.endsWith("/decline"))
            return QJsonObject{{"expense_id", expenseId}, {"participant_id", myPart}, {"status", "declined"}};
        return QJsonObject{{"expense_id", expenseId}, {"status", "closed"}};
    }

    // The handler keeps `this` and a reference to the fixture's money desk, so both must be alive
    // while requests come in. The pattern is anchored at both ends: it takes a declaration, a
    // confirmation, a refusal and a closing, but not `/payment/quote` or `/reauthorize`, which
    // tests register themselves.
    void install(SavingsFixture::Fixture &fx)
    {
        SavingsFixture::MoneyDesk &money = fx.desk;
        fx.service().onMatch(
            "POST",
            QRegularExpression(QStringLiteral(
                "^/v1/shared-expenses(/[^/]+/(participants/[^/]+/(payment/confirm|decline)|close))?$")),
            [this, &money](const RecordedRequest &request) {
                const QJsonObject body = request.json();
                // Recorded before the drop is considered, because a lost answer still belongs to a
                // request that arrived.
                sent.append(Sent{request.path, request.body, body});
                const QString key = body.value(QStringLiteral("idempotency_key")).toString();
                ++executions[key];
                // The first request of a key fixes its answer, and a repeat gets that same answer
                // even if its body differs.
                if (!money.answers.contains(key))
                    money.answers.insert(key, envelope(answerFor(request.path, body, key)));
                // The answer is already filed at this point, so the operation counts as done
                // although the caller hears nothing.
                if (drops > 0) {
                    --drops;
                    return FakeResponse::dropped();
                }
                return FakeResponse::json(money.answers.value(key));
            });
    }
};

// The pointers are borrowed from the fixture, which must outlive the state built on the context.
// No wallet is set here; a test that needs one adds it.
inline ExpenseContext contextOf(SavingsFixture::Fixture &fx)
{
    ExpenseContext c;
    c.auth = fx.session.auth.get();
    c.accounts = fx.accounts.get();
    c.intents = fx.intents.get();
    c.client = &fx.session.client;
    return c;
}

// Runs `act` (queued) the next time `state` opens.
template <typename State>
void whenOpen(State *state, std::function<void(State *)> act)
{
    // The connection is held through a shared pointer because the lambda must end it, yet its
    // value exists only once connect() has returned.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(state, &State::changed, state, [state, act, connection] {
        if (!state->isOpen())
            return;
        // Disconnecting first makes the action run once, although the action itself may cause
        // further changes. Queuing it lets the code that emitted the signal finish before the
        // action confirms or closes the dialog.
        QObject::disconnect(*connection);
        QMetaObject::invokeMethod(state, [state, act] { act(state); }, Qt::QueuedConnection);
    });
}

} // namespace ExpenseFixture
