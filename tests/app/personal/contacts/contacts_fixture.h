/*
 * Serves a contacts page from arrays that a test can change while the page is alive. The route
 * handlers read those arrays and the delay when they run, so a changed field shows in later
 * answers. A test fills the fields, calls page(), waits with settled(), and only then looks at
 * rows or counts requests.
 */
#pragma once

// The contacts page over the fake wallet service: user-1 signed in and
// unlocked, a contact list that answers the search it is asked for, and an
// empty request list.

#include "app/foundation/shell/session_holder_fixture.h"

#include "personal/contacts/beneficiaries_screen_state.h"
#include "support/wait_budget.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QUrlQuery>

#include <memory>

inline const QString userTwoId = QStringLiteral("8b1f3c2e-1d4a-4f6b-9c7d-2e5f8a9b0c1d");
inline const QString userThreeId = QStringLiteral("5c4d3e2f-aaaa-4bbb-8ccc-0123456789ab");

// `more` goes in last, so a key repeated there replaces the id or the name.
inline QJsonObject contactRow(const QString &id, const QString &name, const QJsonObject &more = {})
{
    QJsonObject row{{"contact_id", id}, {"display_name", name}};
    for (auto it = more.begin(); it != more.end(); ++it)
        row.insert(it.key(), it.value());
    return row;
}

// A user contact with a 15-digit account.
inline QJsonObject userContact(const QString &id, const QString &name, const QString &userId,
                               const QString &account = QStringLiteral("100200300400500"))
{
    return contactRow(id, name, {{"contact_user_id", userId}, {"contact_account_number", account}});
}

// The handlers capture `this`, so the fixture must stay where it was built for as long as requests
// can arrive.
struct ContactsFixture {
    ContactsFixture()
    {
        session.service.on("GET", "/auth/pin/status", FakeResponse::json({{"success", true}, {"has_pin", true}}));
        // Kept for the test to check: a QVERIFY here would only leave the constructor.
        started = session.startUnlocked(QStringLiteral("user-1"));
        session.service.on("GET", "/v1/contacts", [this](const RecordedRequest &request) {
            const QString search = request.query().queryItemValue(QStringLiteral("search"), QUrl::FullyDecoded);
            QJsonArray rows;
            for (const QJsonValue &row : contacts) {
                // An empty search keeps every row; "Am" keeps Amani and Amadou but not Zola.
                if (search.isEmpty() || row.toObject().value("display_name").toString().contains(search, Qt::CaseInsensitive))
                    rows.append(row);
            }
            return FakeResponse::json({{"success", true}, {"contacts", rows}}).withDelay(contactsDelayMs);
        });
        session.service.on("GET", "/v1/contacts/requests",
                           [this](const RecordedRequest &) { return FakeResponse::json({{"success", true}, {"requests", requests}}); });
    }

    std::unique_ptr<BeneficiariesScreenState> page()
    {
        auto state = std::make_unique<BeneficiariesScreenState>(session.auth.get(), session.client);
        // A fixed time keeps results from depending on the day of the run.
        state->setClock([] { return QDateTime::fromString(QStringLiteral("2026-12-15T12:00:00Z"), Qt::ISODate); });
        return state;
    }

    // Waits until the page loads nothing.
    static bool settled(BeneficiariesScreenState &state)
    {
        // False means the budget ran out with a list still loading.
        return QTest::qWaitFor([&] { return !state.contactsLoading() && !state.requestsLoading(); }, zorvane::testing::waitBudget(5000));
    }

    FakeWalletService &service() { return session.service; }

    SessionHolderFixture session;
    bool started = false;
    QJsonArray contacts;
    QJsonArray requests;
    int contactsDelayMs = 0;
};
