/*
 * Supplies well-formed JSON answers that tests pass to the fake service, or bend one field at a
 * time to see them refused. The builders return fresh objects by value, so an edit stays within
 * its test. Fixture registers the dashboard answer and loads it while it is being constructed, and
 * tierHolders() then puts the test's own Accounts object in place of the money account holder. A
 * state built from those holders reads the account the test chose, and hears of a change when
 * changed() is emitted, by set() or by the test itself.
 */
#pragma once

// The account rules page over the fake wallet service: the payment holders
// (user-1 signed in, acc-1 bound, the financial-intent journal in a given
// store), a money account holder whose active account the test sets, and a
// dashboard answer with the published tiers and the account's limits.

#include "app/personal/payments/payments_fixture.h"

#include "personal/accountlevel/account_rules_screen_state.h"

#include <QJsonArray>

namespace TiersFixture {

// Amounts are texts while the rank is a number. The ceiling is used twice, as the balance limit
// and as the daily transfer limit: silver gets 2000 for both, with an upgrade fee of 5.
inline QJsonArray tiers()
{
    QJsonArray list;
    const QList<std::tuple<const char *, const char *, int, const char *, const char *>> rows = {
        {"basic", "Basic", 1, "500", "0"},          {"silver", "Silver", 2, "2000", "5"},
        {"gold", "Gold", 3, "10000", "15"},         {"platinum", "Platinum", 4, "50000", "40"},
        {"diamond", "Diamond", 5, "250000", "100"}, {"prestige", "Prestige", 6, "1000000", "500"}};
    for (const auto &[code, name, rank, ceiling, fee] : rows)
        list.append(QJsonObject{{"tier_code", code},
                                {"tier_name", name},
                                {"rank_order", rank},
                                {"max_wallet_balance_usd", ceiling},
                                {"upgrade_fee_usd", fee},
                                {"monthly_fee_usd", "0"},
                                {"limits", QJsonArray{QJsonObject{{"operation_type", "transfer"},
                                                                  {"currency_mode", "usd_equivalent"},
                                                                  {"currency", "USD"},
                                                                  {"daily_amount_limit", ceiling}}}}});
    return list;
}

// The three limit rows carry different fields: transfer has a single and a daily maximum,
// withdrawal only a single one in CDF, receive only a monthly one. The account's daily transfer
// limit is 1500 where the silver tier publishes 2000, so a test can tell which of the two was
// read. The balance is a number here, but a text in quote().
inline QJsonObject dashboard(const QJsonArray &tierList = tiers())
{
    return {{"success", true},
            {"profile", QJsonObject{{"id", "user-1"}, {"account_tier_code", "silver"}, {"tier_name", "Silver"}}},
            {"balances", QJsonArray{QJsonObject{{"currency", "USD"}, {"balance", 120.5}}}},
            {"account_tiers", tierList},
            {"limits", QJsonArray{QJsonObject{{"operation_type", "transfer"}, {"currency", "USD"}, {"max_amount", "500"},
                                              {"daily_amount_limit", "1500"}, {"period_timezone", "Africa/Kinshasa"}},
                                  QJsonObject{{"operation_type", "withdrawal"}, {"currency", "CDF"},
                                              {"max_amount", "1000000"}},
                                  QJsonObject{{"operation_type", "receive"}, {"currency", "USD"},
                                              {"currency_mode", "usd_equivalent"}, {"monthly_amount_limit", "9000"}}}}};
}

// The default holder is the signed-in user; another id makes it someone else's account. Tests
// overwrite holder_type or product on the returned object to get an organization's account or a
// card.
inline QJsonObject account(const QString &id, const QString &tier, const QString &holder = QStringLiteral("user-1"))
{
    return {{"account_id", id},
            {"label", "Compte courant"},
            {"product", "money"},
            {"holder_type", "user"},
            {"holder_id", holder},
            {"status", "active"},
            {"tier_code", tier},
            {"permissions", QJsonObject{{"approve", true}, {"spend", true}}}};
}

// Only the quote id, the tier code and the source account follow the arguments. The fee of 15 and
// the ceiling of 10000 are those tiers() gives for gold, so for another tier the two sources
// differ. The balance of 120.5 covers the fee, in line with can_pay_fee.
inline QJsonObject quote(const QString &tier, const QString &accountId = QStringLiteral("acc-1"))
{
    return {{"success", true},
            {"quote_id", "mq-" + tier},
            {"source_account_id", accountId},
            {"source_account_label", "Compte courant"},
            {"target_tier", QJsonObject{{"tier_code", tier}, {"max_wallet_balance_usd", "10000"}}},
            {"fee", QJsonObject{{"amount", "15.0000"}, {"currency", "USD"}}},
            {"required_amount", "15.0000"},
            {"balance", "120.5"},
            {"can_pay_fee", true},
            {"requirements_met", true},
            {"balance_fits_target", true},
            {"monthly_terms", QJsonObject{{"change_mode", "fee_only_upgrade"}, {"monthly_amount", "0.0000"},
                                          {"currency", "USD"}}}};
}

// The source tier is fixed to silver, the tier that dashboard() and a new Accounts object start
// with. The target and effective tiers are both the argument, as in a migration that has already
// taken effect.
inline QJsonObject migrated(const QString &tier)
{
    return {{"success", true},
            {"status", "completed"},
            {"operation_id", "op-migration-1"},
            {"source_account_id", "acc-1"},
            {"from_tier_code", "silver"},
            {"to_tier_code", tier},
            {"effective_tier_code", tier},
            {"migrated_at", "2026-01-01T10:00:00Z"},
            {"fee", QJsonObject{{"amount", "15.0000"}, {"currency", "USD"}}},
            {"reference", "UNI-20260101-ABC123"}};
}

// A downgrade offer for acc-1 in `currency`: eligible, basic and silver
// open, the fee given, no request unless given.
inline QJsonObject downgradeOffer(const QString &currency = QStringLiteral("USD"),
                                  const QJsonValue &fee = QStringLiteral("2.5000"),
                                  const QJsonValue &request = QJsonValue::Null, bool eligible = true)
{
    // The fee and the request are taken as JSON values rather than texts, so a test can pass null,
    // or a number such as 12.5 where a text is expected.
    return {{"success", true},
            {"eligible", eligible},
            {"currency", currency},
            {"eligible_at", "2026-03-01T09:00:00Z"},
            {"fee_amount", fee},
            {"targets", QJsonArray{QJsonObject{{"tier_code", "basic"}, {"tier_name", "Basic"},
                                               {"max_wallet_balance_usd", "500.0000"}},
                                   QJsonObject{{"tier_code", "silver"}, {"tier_name", "Silver"},
                                               {"max_wallet_balance_usd", "2000.0000"}}}},
            {"request", request}};
}

// The result is a complete request for acc-1 whatever the status. Only the codes, the fee and the
// currency follow the arguments: target_name stays Basic even when `to` names another tier.
inline QJsonObject downgradeRequest(const QString &status, const QString &from = QStringLiteral("gold"),
                                    const QString &to = QStringLiteral("basic"), const QString &fee = QStringLiteral("2.5000"),
                                    const QString &currency = QStringLiteral("USD"))
{
    QJsonObject request{{"account_id", "acc-1"},   {"request_id", "dr-1"}, {"status", status},
                        {"from_tier_code", from},  {"to_tier_code", to},   {"target_name", "Basic"},
                        {"fee_amount", fee},       {"currency", currency}};
    // An applied request is refused by the offer's parser when it has no reference, so it is added
    // here; a test that wants the refusal removes it again.
    if (status == u"applied")
        request.insert("reference", "UNI-20260301-ABC123");
    return request;
}

// Of the three offers, the middle one has a number for its name and is dropped by the reader,
// which leaves two. The last one has a null ceiling and still counts.
inline QJsonObject premiumOffers(const QJsonValue &request = QJsonValue::Null)
{
    return {{"success", true},
            {"offers", QJsonArray{QJsonObject{{"tier_code", "prestige"}, {"tier_name", "Prestige"},
                                              {"monthly_fee_usd", "50.0000"}, {"max_wallet_balance_usd", "1000000.0000"}},
                                  QJsonObject{{"tier_code", "elite"}, {"tier_name", 7}},
                                  QJsonObject{{"tier_code", "divin"}, {"tier_name", "Divin"},
                                              {"monthly_fee_usd", "500.0000"}, {"max_wallet_balance_usd", QJsonValue::Null}}}},
            {"request", request}};
}

// The managers' side: a staff member and pending requests.
inline const QString staffId = QStringLiteral("5a1c0d2e-0007-4a00-8000-000000000007");

// Pads the number with zeros to twelve digits, so every id has the shape of a UUID: 7 gives
// 9d000000-0000-4000-8000-000000000007. The same number gives the same id, which lets a test name
// a request it built earlier.
inline QString reviewId(int n)
{
    return QStringLiteral("9d000000-0000-4000-8000-%1").arg(n, 12, 10, QChar(u'0'));
}

// The default requester is not the staff member; passing staffId gives a request that the staff
// member made for their own account.
inline QJsonObject reviewRequest(int n, const QString &requester = QStringLiteral("5a1c0d2e-0001-4a00-8000-000000000001"))
{
    return {{"request_id", reviewId(n)},
            {"requester_id", requester},
            {"requester_name", "Amani Kabila"},
            {"account_id", "7b2e0000-0001-4a00-9000-000000000001"},
            {"account_number", "243000000000017"},
            {"account_label", "Compte principal"},
            {"from_tier_code", "gold"},
            {"from_name", "Gold"},
            {"to_tier_code", "silver"},
            {"target_name", "Silver"},
            {"fee_amount", "2.5000"},
            {"currency", "USD"},
            {"status", "pending"},
            {"requested_at", "2026-12-14T08:30:00Z"},
            {"eligible_at", "2026-06-01T00:00:00Z"}};
}

// By default the page holds one request from someone else and one from the staff member, so both
// cases are present without any argument.
inline QJsonObject reviewPage(const QJsonArray &requests = {reviewRequest(1), reviewRequest(2, staffId)}, qint64 offset = 0,
                              qint64 limit = 30, bool hasMore = false, qint64 total = -1)
{
    // A negative total means "count the rows", so the default page says 2. For one page of a
    // longer list pass the total and hasMore together, for example 31 and true with a limit of 30:
    // neither is worked out from the other.
    return {{"success", true},
            {"requests", requests},
            {"total", total < 0 ? qint64(requests.size()) : total},
            {"limit", limit},
            {"offset", offset},
            {"has_more", hasMore}};
}

// The money accounts holder: the active account is set by the test.
class Accounts : public QObject, public MoneyAccountsHolder
{
    Q_OBJECT
public:
    // The context object bounds the connection: Qt drops it when the context is destroyed, so a
    // listener never runs for a state that is gone.
    QMetaObject::Connection listen(QObject *context, std::function<void()> listener) override
    {
        return connect(this, &Accounts::changed, context, std::move(listener));
    }
    std::optional<QString> sourceAccountId() const override
    {
        // The id is read from the active row each time, so it cannot drift from it. No active
        // account gives no id, which is not the same as an empty text.
        return active ? std::optional<QString>(active->value("account_id").toString()) : std::nullopt;
    }
    // One counter serves both the context version and the generation, so set() moves the two
    // together, and a direct write to `active` moves neither.
    qint64 contextVersion() const override { return version; }
    qint64 generation() const override { return version; }
    bool isLoading() const override { return false; }
    std::optional<QString> activeAppearanceTier() const override { return std::nullopt; }
    std::optional<QJsonObject> activeAccount() const override { return active; }
    // Ignores the actor: the active account changes only when a test changes it.
    void bindActor(const std::optional<QString> &, bool, bool, qint64) override {}
    // Counts the call and ends at once, without touching the account or emitting changed(). A test
    // can thus check that a reload was asked for, and decide itself when the new account arrives.
    QCoro::Task<void> refresh() override
    {
        ++refreshes;
        co_return;
    }
    void set(const std::optional<QJsonObject> &row)
    {
        // The row and the version are written before the signal, because listeners connected
        // directly run inside the emit and read both.
        active = row;
        ++version;
        Q_EMIT changed();
    }

    // Starts on the silver account of the signed-in user, the tier that dashboard() reports, so a
    // test that needs nothing else can skip set().
    std::optional<QJsonObject> active = account(QStringLiteral("acc-1"), QStringLiteral("silver"));
    qint64 version = 1;
    int refreshes = 0;

Q_SIGNALS:
    void changed();
};

// Adds the dashboard load and the settable accounts to the payments fixture; tests check `started`
// from that base before going on.
struct Fixture : PaymentsFixture {
    explicit Fixture(SecureStore *journalStore = nullptr, const QJsonObject &answer = dashboard())
        : PaymentsFixture(journalStore)
    {
        // The route has to be registered before the load that asks for it.
        service().on("GET", "/wallet/dashboard", FakeResponse::json(answer));
        runTask(wallet->loadDashboard(false));
        // Tells whether the answer was taken as a dashboard, for tests that pass one of their own.
        loaded = wallet->hasDashboard();
    }

    // Starts from the base fixture's holders and replaces just the accounts. The same object is
    // given twice, once as the interface and once as a QObject. Both pointers lead into this
    // fixture, so declare it before the states that use them.
    PaymentHolders tierHolders()
    {
        PaymentHolders h = holders();
        h.accounts = &tierAccounts;
        h.accountsObject = &tierAccounts;
        return h;
    }

    Accounts tierAccounts;
    bool loaded = false;
};

} // namespace TiersFixture
