/*
 * Scripts the fake service's answers for the targeted voucher routes and builds page states wired
 * to it. The routes are registered once, when World is built; the handlers that capture this read
 * its fields at each request, so a test may change a field between two steps. What the page does
 * outward, such as keys sent, PIN asks and copies, is recorded back into the same object for the
 * test to compare. AppWorld puts a WalletApp over the same session, intents and accounts.
 */
#pragma once

// The targeted vouchers page's world over the fake wallet service: the
// savings pages' signed-in user-1 with his intents and PIN, one
// organisation with an account and a merchant (and its balances), its
// batches, a quote, the issue confirmation (one execution per key) and the
// merchant's vouchers.

#include "app/personal/savings/savings_fixture.h"

#include "foundation/shell/wallet_app.h"
#include "personal/vouchers/targeted_vouchers_screen_state.h"

#include <QDateTime>
#include <QJsonArray>

#include <memory>

namespace VouchersFixture {

// A voucher the merchant holds; it stays valid for a month from the day
// the test runs.
inline QJsonObject voucher(const QString &status, bool owned = false)
{
    const QString expires = QDateTime::currentDateTimeUtc().addMonths(1).toString(Qt::ISODate);
    // can_claim follows the status while claim_owned is given apart: voucher("active") can be
    // claimed, voucher("claimed", true) cannot but can be confirmed by its holder, and
    // voucher("claimed", false) belongs to another staff member.
    return QJsonObject{{"voucher_id", "v1"},        {"title", "Kits scolaires"},
                       {"beneficiary_name", "Bintou Kalala"}, {"status", status},
                       {"can_claim", status == u"active"}, {"merchant_can_spend", true},
                       {"merchant_can_approve", true},    {"claim_owned", owned},
                       {"items", QJsonArray{QJsonObject{{"quantity", 4}, {"name", "Cahiers"}}}},
                       {"unit_amount", "15.0000"},         {"currency", "USD"},
                       {"expires_at", expires},
                       {"merchant_name", "Boutique Kivu"},  {"issuer_name", "Ecole Amani"}};
}

// The handlers and the page's callbacks keep a pointer to this object, so it must stay at one
// address and outlive its pages: declare it before them.
struct World {
    World()
    {
        FakeWalletService &s = f.service();
        // The account carries the organisation's own id, which is why a quote sends org-1 twice.
        // The second merchant lets a test see its choice in the body sent, as m-2.
        const QJsonObject org{{"organization_id", "org-1"},
                              {"name", "Ecole Amani"},
                              {"accounts", QJsonArray{QJsonObject{{"account_id", "org-1"}, {"label", "Compte de l’organisation"}}}},
                              {"merchants", QJsonArray{QJsonObject{{"merchant_id", "m-1"}, {"name", "Boutique Kivu"}},
                                                       QJsonObject{{"merchant_id", "m-2"}, {"name", "Librairie Gombe"}}}}};
        s.on("GET", "/v1/targeted-vouchers/options",
             [this, org](const RecordedRequest &) {
                 return FakeResponse::json(SavingsFixture::envelope(QJsonObject{{"organizations", withOrganizations ? QJsonArray{org} : QJsonArray{}}}));
             });
        // Unlike the voucher routes, this one answers without the envelope. With balanceUsd at
        // "10.0000" against the quote's 12.5000, the funding is refused before its PIN.
        s.on("GET", "/v1/organizations/org-1", [this](const RecordedRequest &) {
            return FakeResponse::json(QJsonObject{{"organization", QJsonObject{{"organization_id", "org-1"},
                                                                               {"name", "Ecole Amani"},
                                                                               {"balance_usd", balanceUsd},
                                                                               {"balance_cdf", "0"}}}});
        });
        s.on("GET", "/v1/targeted-vouchers/batches",
             FakeResponse::json(SavingsFixture::envelope(QJsonObject{{"batches", QJsonArray{QJsonObject{
                 {"batch_id", "b-1"}, {"title", "Kits scolaires"}, {"merchant_name", "Boutique Kivu"},
                 {"total_amount", "30.0000"}, {"currency", "USD"}}}}})));
        // 09:30 UTC reads as 10:30 in Kinshasa, one hour ahead, and the batch test expects that
        // hour. Only the first voucher has a code to copy, and expired is a fixed flag that the
        // test reads through canExpire().
        s.on("GET", "/v1/targeted-vouchers/batches/b-1",
             FakeResponse::json(SavingsFixture::envelope(QJsonObject{
                 {"batch_id", "b-1"}, {"title", "Kits scolaires"}, {"merchant_name", "Boutique Kivu"},
                 {"expires_at", "2026-12-01T09:30:00Z"}, {"reserved_amount", "15.0000"}, {"currency", "USD"},
                 {"items", QJsonArray{QJsonObject{{"quantity", 4}, {"name", "Cahiers"}}}},
                 {"vouchers", QJsonArray{QJsonObject{{"beneficiary_name", "Bintou Kalala"}, {"beneficiary_reference", "F01"},
                                                     {"status", "active"}, {"can_claim", false}, {"code", "KIT-4821-B1D0"}},
                                         QJsonObject{{"beneficiary_name", "Joseph Mbala"}, {"beneficiary_reference", "F02"},
                                                     {"status", "delivered"}}}},
                 {"expired", true}})));
        // The answer ignores the request apart from counting it: the first quote is q-1, the next
        // q-2, and the merchant stays Boutique Kivu even when m-2 was sent. What the page sent has
        // to be checked on the recorded request.
        s.on("POST", "/v1/targeted-vouchers/quote", [this](const RecordedRequest &) {
            return FakeResponse::json(SavingsFixture::envelope(QJsonObject{
                {"quote_id", QStringLiteral("q-%1").arg(++quotes)}, {"title", "Kits scolaires"}, {"merchant_name", "Boutique Kivu"},
                {"items", QJsonArray{QJsonObject{{"quantity", 2}, {"name", "Cahiers"}}}},
                {"beneficiaries", QJsonArray{QJsonObject{{"reference", "F01"}, {"name", "Aline"}}}},
                {"valid_days", 30}, {"total_amount", "12.5000"}, {"currency", "USD"}, {"expires_at", quoteExpiresAt}}));
        });
        // Runs only when no answer was enqueued for the route: an enqueued refusal or dropped
        // answer takes its place, so that request counts in countOf() but leaves no key in
        // issueKeys.
        s.on("POST", "/v1/targeted-vouchers/issue", [this](const RecordedRequest &r) {
            // The key is accepted from the header first, then from the body, so the tests do not
            // depend on which of the two carries it.
            const QString key = QString::fromUtf8(r.header("idempotency-key")).isEmpty()
                ? r.json().value("idempotency_key").toString()
                : QString::fromUtf8(r.header("idempotency-key"));
            issueKeys.append(key);
            QJsonObject data{{"status", "issued"}, {"amount", "12.5000"}, {"currency", "USD"}, {"operation_id", "0b7e0000-0001-4a00-8000-000000000001"}};
            if (withBatchId)
                data.insert("batch_id", "b-1");
            const QJsonObject answer = SavingsFixture::envelope(data);
            // The same answer is kept under the key for when the intent is asked about later. It
            // is frozen as sent: turning withBatchId on afterwards does not name a batch for an
            // old key, and a new quote is needed.
            f.desk.answers.insert(key, answer);
            return FakeResponse::json(answer);
        });
        // The one pending claim is not owned by the signed-in user, so opening it offers the
        // release and not the confirmation.
        s.on("GET", "/v1/targeted-vouchers/merchant/claims",
             FakeResponse::json(SavingsFixture::envelope(QJsonObject{{"claims", QJsonArray{voucher("claimed", false)}}})));
        s.on("POST", "/v1/targeted-vouchers/merchant/preview",
             FakeResponse::json(SavingsFixture::envelope(voucher("active"))));
    }

    std::unique_ptr<TargetedVouchersScreenState> page(bool merchant = false)
    {
        auto state = std::make_unique<TargetedVouchersScreenState>(f.context());
        state->setMerchantView(merchant);
        // Stands in for the PIN card: it notes what the card would say and answers at once with
        // pinAnswer, read at each ask. The callback received as third argument is never called.
        state->setPinAsk([this](QString title, QString subtitle, std::function<bool()>) -> QCoro::Task<std::optional<QString>> {
            ++pinAsked;
            pinTitle = title;
            pinSubtitle = subtitle;
            std::optional<QString> answer = pinAnswer;
            co_return answer;
        });
        state->setClipboard([this](QString value) { copied = value; });
        return state;
    }

    SavingsFixture::Fixture f;
    bool withOrganizations = true;
    bool withBatchId = true;
    // The organisation's dollars, and the end of the quotes' validity.
    QString balanceUsd = QStringLiteral("420.0000");
    // Far enough ahead for a quote to stay valid; a test sets a past date, such as 2000-01-01, to
    // have the funding refused as expired.
    QString quoteExpiresAt = QStringLiteral("2099-01-01T00:00:00Z");
    int quotes = 0;
    // One entry for each issue this world's handler ran, in order, so a size of 1 after two
    // confirmations shows that nothing was funded twice.
    QStringList issueKeys;
    // Still 0 after a refusal means the check came before the PIN.
    int pinAsked = 0;
    QString pinTitle;
    QString pinSubtitle;
    QString copied;
    // The claim test expects this same value as transaction_pin in the body sent.
    std::optional<QString> pinAnswer = QStringLiteral("9173");
};

struct AppWorld {
    AppWorld()
    {
        // The app talks through the session's own client, so its requests reach the same fake
        // service as the state tests.
        app = std::make_unique<WalletApp>(nullptr, &w.f.session.client);
        // The three holders are lent as raw pointers and stay owned by w; the app must use these
        // and not others, or the page and the test would look at different sessions and intents.
        app->provide(HolderSlot::auth, [this](WalletApp &) -> QObject * { return w.f.session.auth.get(); });
        app->provide(HolderSlot::financialIntents, [this](WalletApp &) -> QObject * { return w.f.intents.get(); });
        app->provide(HolderSlot::moneyAccounts, [this](WalletApp &) -> QObject * { return w.f.accounts.get(); });
    }
    // Declared before app so that it is destroyed after it: the app goes first, while the holders
    // it borrowed still exist.
    World w;
    std::unique_ptr<WalletApp> app;
};

} // namespace VouchersFixture
