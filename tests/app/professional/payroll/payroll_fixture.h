/*
 * Canned JSON builders feed a fake service, and a fixture struct ties that service to a signed-in
 * session and to the payroll screen state under test. The fixture's constructor registers the
 * replies first, then unlocks the session and runs the PIN status refresh. makeState() then builds
 * a state that borrows the fixture's session, client and file picker, and whose PIN and copy
 * callbacks read and write the fixture's fields. Tests steer a run by changing those fields, and
 * wait with settled() or idle() before checking results.
 */
#pragma once

// The payroll page's world over the fake wallet service: user-7 signed in
// and unlocked with a transaction PIN, the payroll routes of organization
// "org/1" (an id with a slash, so that it must travel as one segment), a
// scripted PIN and a scripted file picker.

#include "app/foundation/shell/session_holder_fixture.h"

#include "professional/payroll/organization_payroll_screen_state.h"
#include "support/scripted_platform_services.h"
#include "support/wait_budget.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

namespace PayrollFixture {

inline const QString actor = QStringLiteral("user-7");
// Holds the encoded form of the id that makeState() sets, so the two must change together or the
// routes stop matching.
inline const QByteArray base = "/v1/organization-payroll/org%2F1";

// Echoes the requested currency into the account, so a test can tell which request filled the
// list: "USD" yields only acc-usd, while "CDF" yields acc-cdf and acc-shared. One cabine is ready
// and the other is not, which gives both cases in a single reply.
inline QJsonObject options(const QString &currency)
{
    QJsonArray accounts;
    accounts.append(QJsonObject{{"account_id", "acc-" + currency.toLower()},
                                {"label", "École Lumière " + currency},
                                {"zorvane_account_number", "001000000002001"}});
    if (currency == u"CDF")
        accounts.append(QJsonObject{{"account_id", "acc-shared"}, {"label", "Compte commun"},
                                    {"zorvane_account_number", "001000000002002"}});
    return QJsonObject{{"success", true},
                       {"available", true},
                       {"max_lines", 120},
                       {"accounts", accounts},
                       {"cabines", QJsonArray{QJsonObject{{"ready", true}, {"agency_name", "Cabine Gombe"}, {"agency_id", "CAB-0001"}},
                                              QJsonObject{{"ready", false}, {"agency_name", "Cabine Limete"}, {"agency_id", "CAB-0002"}}}}};
}

// The amounts agree with each other: 50000.00 + 100000.00 = 150000.00 principal, and 1500.00 in
// fees makes 151500.00. Keep them in step when changing a line. The csv_line values run one ahead
// of line_no.
inline QJsonObject quote(const QString &reference = QStringLiteral("PAIE-2026-12"))
{
    return QJsonObject{{"success", true}, {"quote_id", "q-1"}, {"reference", reference},
                       {"principal", "150000.00"}, {"fees", "1500.00"}, {"total", "151500.00"}, {"currency", "CDF"},
                       {"lines", QJsonArray{QJsonObject{{"line_no", 1}, {"beneficiary_name", "Amani Mukendi"}, {"csv_line", 2},
                                                        {"delivery", "wallet"}, {"recipient_number", "001000000001001"},
                                                        {"amount", "50000.00"}},
                                            QJsonObject{{"line_no", 2}, {"beneficiary_name", "Bintou Kabila"}, {"csv_line", 3},
                                                        {"delivery", "cash"}, {"cabine_name", "Cabine Gombe"},
                                                        {"agency_id", "CAB-0001"}, {"amount", "100000.00"}}}}};
}

// The flag moves two ticket fields together: false gives "issued" with can_cancel true, true gives
// "claimed" with can_cancel false. The cash line's operation_status stays "pending" either way.
inline QJsonObject batchDetail(bool claimed = false)
{
    // The slash in this id has to match the t%2F1 segment of the cancel route registered in the
    // constructor.
    QJsonObject ticket{{"ticket_id", "t/1"}, {"beneficiary_code", "483920"}, {"can_cancel", !claimed},
                       {"payout_state", claimed ? "claimed" : "issued"}};
    return QJsonObject{
        {"success", true},
        {"batch", QJsonObject{{"batch_id", "b-1"}, {"reference", "PAIE-2026-12"}, {"currency", "CDF"},
                              {"lines", QJsonArray{QJsonObject{{"beneficiary_name", "Amani Mukendi"}, {"principal", "50000.00"},
                                                               {"delivery", "wallet"}, {"operation_status", "completed"},
                                                               {"recipient_number", "001000000001001"}},
                                                   QJsonObject{{"beneficiary_name", "Bintou Kabila"}, {"principal", "100000.00"},
                                                               {"delivery", "cash"}, {"operation_status", "pending"},
                                                               {"cabine_name", "Cabine Gombe"}, {"ticket", ticket}}}}}}};
}

struct Fixture {
    Fixture()
    {
        session.service.on("GET", "/auth/pin/status", FakeResponse::json({{"success", true}, {"has_pin", true}}));
        // Built per request, because the reply depends on the currency in the query; the other
        // routes get a reply prepared here once.
        session.service.on("GET", base + "/options", [](const RecordedRequest &r) {
            return FakeResponse::json(options(r.query().queryItemValue(QStringLiteral("currency"))));
        });
        // The second entry is a bare string, so the list mixes a valid batch with an element that
        // is not an object.
        session.service.on("GET", base + "/batches",
                           FakeResponse::json({{"success", true},
                                               {"batches", QJsonArray{QJsonObject{{"batch_id", "b-0"}, {"reference", "PAIE-2026-11"},
                                                                                  {"total", "80000.00"}, {"currency", "CDF"}},
                                                                      "pas un objet"}}}));
        session.service.on("POST", base + "/quote", FakeResponse::json(quote()));
        session.service.on("POST", base + "/confirm",
                           FakeResponse::json({{"success", true}, {"batch_id", "b-1"}, {"reference", "PAIE-2026-12"}}));
        session.service.on("GET", base + "/batches/b-1", FakeResponse::json(batchDetail()));
        session.service.on("POST", "/v1/withdrawals/tickets/t%2F1/cancel", FakeResponse::json({{"success", true}}));
        // A constructor has no return value, so the outcome is kept for the test to check.
        started = session.startUnlocked(actor);
        runTask(session.auth->refreshTransactionPinStatus());
    }

    // The state receives raw pointers into this fixture and callbacks that capture it, so the
    // fixture must outlive every state it makes.
    std::unique_ptr<OrganizationPayrollScreenState> makeState()
    {
        auto state = std::make_unique<OrganizationPayrollScreenState>(session.auth.get(), &session.client, &files);
        state->setOrgId(QStringLiteral("org/1"));
        state->setPinAsk([this](QString title, QString subtitle, std::function<bool()> stillCurrent)
                             -> QCoro::Task<std::optional<QString>> {
            pinTitles.append(title + QStringLiteral(" | ") + subtitle);
            // Runs after the prompt is recorded but before the answer is read, so a hook can still
            // replace pinAnswer or make stillCurrent() turn false.
            if (whilePin)
                whilePin();
            // A copy: GCC 12 moves from a member named in co_return.
            std::optional<QString> answer = pinAnswer;
            // An empty stillCurrent counts as still current; calling it unchecked would throw.
            if (!answer || (stillCurrent && !stillCurrent()))
                co_return std::nullopt;
            co_return answer;
        });
        state->setCopySecret([this](const QString &code) {
            copied.append(code);
            return true;
        });
        return state;
    }

    // Also requires a mode, so a state that is idle but has none yet does not pass. Returns false
    // when the wait budget runs out.
    static bool settled(const OrganizationPayrollScreenState &state)
    {
        return QTest::qWaitFor([&] { return !state.busy() && !state.mode().isEmpty(); }, zorvane::testing::waitBudget(10000));
    }
    // Passes at once if nothing is running, so start the action before calling it.
    static bool idle(const OrganizationPayrollScreenState &state)
    {
        return QTest::qWaitFor([&] { return !state.busy(); }, zorvane::testing::waitBudget(10000));
    }

    FakeWalletService &service() { return session.service; }

    SessionHolderFixture session;
    ScriptedFileSelector files;
    bool started = false;
    // Set to nullopt to make the prompt return no PIN.
    std::optional<QString> pinAnswer = QStringLiteral("4821");
    std::function<void()> whilePin;
    QStringList pinTitles;
    QStringList copied;
};

} // namespace PayrollFixture
