/*
 * Canned JSON answers and the accounts holder that reads them, joined so that a proposal page can
 * run from the first load to the signature. The helpers build plain reply bodies, and `Fixture`
 * registers them as routes, binds the holder, waits until it has loaded, then hands it to the
 * application. The quote is computed from the request it answers, so what the form sends comes
 * back in the agreement under review. A test checks `started` before it opens a page, and may
 * register a route again to change one answer.
 */
#pragma once

// The loan proposal's world over the fake wallet service: the trust fixture
// (user-1 with a transaction PIN) plus the real money-accounts holder with
// two personal accounts and a shop's account, and the service's side of
// the proposal: the people it resolves (Bintou by her number or contact
// c-bintou, each with her account), the quote that names them back, and the
// signature that gives the new agreement.

#include "app/personal/trust/trust_app_fixture.h"

#include "foundation/accounts/money_accounts_provider.h"
#include "client/json/ordered_json.h"
#include "support/fake_wallet_service.h"
#include "support/wait_budget.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

#include <memory>

namespace DebtProposalWorld {

inline const QString bintouNumber = QStringLiteral("243000000000002");
// Shared by the signature's answer, the stored agreement and the path that agreement is fetched
// from, so the three agree on which debt was created.
inline const QString newDebt = QStringLiteral("3c1f5a2e-7b4d-4e6f-9a8b-0c1d2e3f4a5b");

// The product decides the holder: "money" belongs to user-1, any other product to org-7. The
// number ends with the id's last two characters, so acc-01 becomes 243000000000101.
inline QJsonObject ownAccount(const QString &id, const QString &label, const QString &product = QStringLiteral("money"))
{
    return QJsonObject{{"account_id", id},
                       {"label", label},
                       {"zorvane_account_number", QStringLiteral("2430000000001") + id.right(2)},
                       {"product", product},
                       {"holder_type", product == u"money" ? "user" : "organization"},
                       {"holder_id", product == u"money" ? "user-1" : "org-7"},
                       {"status", "active"},
                       {"permissions", QJsonObject{{"view", true}, {"spend", true}}}};
}

// The defaults are the person the tests expect; a test overrides one argument to make the answer
// unacceptable. The spaces around the display name are deliberate, because the form is expected to
// show it trimmed.
inline QJsonObject bintou(const QString &account = QStringLiteral("acc-b1"), const QString &user = QStringLiteral("user-2"),
                          const QString &number = bintouNumber)
{
    return QJsonObject{{"user_id", user}, {"account_id", account}, {"display_name", " Bintou K. "}, {"account_number", number}};
}

inline QJsonObject capabilitiesOf(bool interest, bool automatic)
{
    // The 30 here is the maximum the form's rate help quotes.
    return QJsonObject{{"enabled", true},
                       {"interest_enabled", interest},
                       {"automatic_collection_enabled", automatic},
                       {"max_interest_percent", 30}};
}

// The quoted agreement: the other party as `party`, the rest echoed.
inline QJsonObject quotedAgreement(const QJsonObject &body, const QJsonObject &party)
{
    // A role other than "lender" puts user-1 on the borrower's side and `party` on the lender's.
    const bool lender = body.value("my_role").toString() == u"lender";
    const QJsonObject me{{"user_id", "user-1"}, {"account_id", body.value("own_account_id")},
                         {"display_name", "Amani M."}, {"account_number", "243000000000101"}};
    // No interest is worked out: 1500.5000 at 12.5 % still comes back with a total of 1500.5000.
    // The terms hash is the value a signature is expected to carry back.
    return QJsonObject{{"my_role", body.value("my_role")},
                       {"lender", lender ? me : party},
                       {"borrower", lender ? party : me},
                       {"currency", body.value("currency")},
                       {"principal", body.value("principal")},
                       {"interest_percent", body.value("interest_percent")},
                       {"interest_amount", "0.0000"},
                       {"total_due", body.value("principal")},
                       {"due_date", body.value("due_date")},
                       {"automatic_collection", body.value("automatic_collection")},
                       {"terms_hash", "terms-1"}};
}

struct Fixture {
    // `active`: the money account the holder starts on.
    explicit Fixture(const QString &active = QStringLiteral("acc-01"), bool interest = true, bool automatic = false)
    {
        FakeWalletService &service = trust.f.service();
        // The third row is the shop's account. The form must leave it out of its choices, even
        // when it is the active one.
        const QJsonArray rows{ownAccount(QStringLiteral("acc-01"), QStringLiteral("Compte principal")),
                              ownAccount(QStringLiteral("acc-02"), QStringLiteral("Épargne")),
                              ownAccount(QStringLiteral("acc-03"), QStringLiteral("Boutique"), QStringLiteral("enterprise"))};
        // Stays an empty object if `active` matches none of the three ids.
        QJsonObject activeRow;
        for (const QJsonValue &row : rows) {
            if (row.toObject().value("account_id").toString() == active)
                activeRow = row.toObject();
        }
        // Registered before the holder is bound, so that its load finds an answer.
        service.on("GET", "/v1/money/bootstrap",
                   FakeResponse::json({{"success", true},
                                       {"data", QJsonObject{{"accounts", rows},
                                                            {"context", QJsonObject{{"active_account_id", active},
                                                                                    {"context_version", 3},
                                                                                    {"account", activeRow}}}}}}));
        accounts = std::make_unique<MoneyAccountsProvider>(trust.f.session.client);
        accounts->bindActor(QStringLiteral("user-1"), false, false, trust.f.session.client.sessionEpoch());
        // A trust fixture that failed to start skips the wait. Both conditions are needed, since a
        // holder that is not loading may still have no source account.
        started = trust.f.started
            && QTest::qWaitFor([this] { return !accounts->isLoading() && accounts->sourceAccountId().has_value(); }, zorvane::testing::waitBudget(5000));
        // The slot gets a plain pointer; the fixture keeps ownership.
        trust.app->provide(HolderSlot::moneyAccounts, [this](WalletApp &) -> QObject * { return accounts.get(); });
        service.on("GET", "/v1/debts/capabilities",
                   FakeResponse::json({{"success", true}, {"data", capabilitiesOf(interest, automatic)}}));
        // The same person answers whether the request gives a number, a contact or a QR text.
        service.on("POST", "/v1/debts/resolve-counterparty", FakeResponse::json({{"counterparty", bintou()}}));
        service.on("POST", "/v1/debts/quote", [](const RecordedRequest &request) {
            return FakeResponse::json({{"agreement", quotedAgreement(request.json(), bintou())}});
        });
        service.on("POST", "/v1/debts",
                   FakeResponse::json({{"success", true}, {"data", QJsonObject{{"agreement", QJsonObject{{"debt_id", newDebt}}}}}}));
        // A fixed agreement, a loan of 150 USD by user-1, whatever was signed. A test that reads
        // the detail page after signing should propose matching terms.
        QJsonObject signedRow = quotedAgreement(QJsonObject{{"my_role", "lender"}, {"currency", "USD"},
                                                            {"principal", "150.0000"}, {"interest_percent", "0"},
                                                            {"due_date", "2027-01-15"}},
                                                bintou());
        signedRow.insert("debt_id", newDebt);
        signedRow.insert("status", "proposed");
        signedRow.insert("proposer_user_id", "user-1");
        service.on("GET", "/v1/debts/" + newDebt.toUtf8(), FakeResponse::json({{"agreement", signedRow}}));
    }
    // Runs before the members are destroyed, so the holder is disposed while the session client it
    // was given still exists.
    ~Fixture() { accounts->dispose(); }

    FakeWalletService &service() { return trust.f.service(); }

    // Declared before `accounts`: members are destroyed in reverse order, and the accounts holder
    // was built on this fixture's client.
    TrustAppFixture trust;
    std::unique_ptr<MoneyAccountsProvider> accounts;
    // A constructor cannot fail a test by itself, so the outcome is kept here for the test to
    // verify.
    bool started = false;
};

} // namespace DebtProposalWorld
