/*
 * Builds the JSON answers that a fake service serves and a fixture that wires an activation panel
 * to them. The answers share their identifiers and amounts, so the default agency, quote and
 * accounts fit together, and a test that changes one argument gets a single mismatch to look at.
 * Fixture adds a preferences store in a temporary directory, a host and a clock to the payments
 * fixture, and context() hands these to the panel. The two altered preference stores go in through
 * the optional store argument, to show how the panel copes when a write fails.
 */
#pragma once

// The structure screens over the fake wallet service: the payment holders
// (user-1 signed in and unlocked, acc-1 bound), an approved agency record,
// an activation quote answer that matches it, the eligible money accounts,
// a host that counts its refreshes, and preferences kept by QSettings in a
// temporary file or refused by a failing store.

#include "app/personal/payments/payments_fixture.h"

#include "platform/preferences_store.h"
#include "professional/structures/structure_activation_panel_state.h"

#include <QJsonArray>
#include <QTemporaryDir>

namespace StructuresFixture {

// The balances are chosen to meet exactly: 500 of minimum capital less the 120 already held leaves
// 380, which is the whole personal wallet balance. Changing one of the three moves the record off
// that boundary. The approved argument touches root_approved alone; the status stays what the
// caller passes.
inline QJsonObject agency(const QString &id = QStringLiteral("ag-1"), const QString &status = QStringLiteral("pending_approval"),
                          bool approved = true)
{
    return {{"agency_id", id},
            {"agency_name", "Agence Gombe"},
            {"agency_type", "agency"},
            {"status", status},
            {"capital_currency", "USD"},
            {"requirements", QJsonObject{{"root_approved", approved},
                                         {"fee_currency", "USD"},
                                         {"minimum_capital_amount", "500.0000"},
                                         {"current_balance", "120.0000"},
                                         {"personal_wallet_balance", "380.0000"},
                                         {"missing", QJsonArray{"Capital initial"}}}}};
}

// The amounts add up for the default arguments: fees are 50 + 0 + 25 = 75, funding is 500 - 120 +
// 75 = 455, and the balance after is 120 + 455 - 75 = 500. The totals are fixed text, so another
// monthly amount changes the monthly terms but leaves fees_total at 75. The other arguments let a
// test answer for a different account, agency or tier than the one asked.
inline QJsonObject quoteAnswer(const QString &source = QStringLiteral("acc-1"), const QString &agencyId = QStringLiteral("ag-1"),
                               const QString &tier = QStringLiteral("gold"), const QString &monthly = QStringLiteral("25.0000"))
{
    return {{"success", true},
            {"quote", QJsonObject{{"quote_id", "aq-1"},
                                  {"agency_id", agencyId},
                                  {"source_account_id", source},
                                  {"currency", "USD"},
                                  {"opening_fee_amount", "50.0000"},
                                  {"tier_change_fee_amount", "0.0000"},
                                  {"fees_total", "75.0000"},
                                  {"minimum_capital_amount", "500.0000"},
                                  {"agency_balance_before", "120.0000"},
                                  {"funding_amount", "455.0000"},
                                  {"agency_balance_after", "500.0000"},
                                  {"source", QJsonObject{{"label", "Compte courant"}, {"required_amount", "455.0000"}}},
                                  {"monthly_terms", QJsonObject{{"to_tier_code", tier},
                                                                {"monthly_amount", monthly},
                                                                {"currency", "USD"},
                                                                {"initial_monthly_amount", monthly},
                                                                {"change_mode", "activation"},
                                                                {"next_due_at", "2027-01-16 09:00"}}}}}};
}

// Three accounts of the same holder that differ only in their id and their spend permission: acc-1
// and acc-2 may spend, acc-3 may not. Label and number are the same in all three, so a test has to
// tell them apart by account_id.
inline QList<OrderedJson> accounts()
{
    const auto row = [](const QString &id, const QString &holder, bool spend) {
        return OrderedJson::fromQJson(QJsonObject{{"account_id", id},
                                                  {"label", "Compte courant"},
                                                  {"zorvane_account_number", "243000000000017"},
                                                  {"product", "money"},
                                                  {"status", "active"},
                                                  {"holder_type", "user"},
                                                  {"holder_id", holder},
                                                  {"permissions", QJsonObject{{"spend", spend}}}});
    };
    return {row(QStringLiteral("acc-1"), QStringLiteral("user-1"), true), row(QStringLiteral("acc-2"), QStringLiteral("user-1"), true),
            row(QStringLiteral("acc-3"), QStringLiteral("user-1"), false)};
}

// The money accounts with their list, as the application's holder shows it.
class ListedAccounts : public FakeMoneyAccounts
{
    Q_OBJECT
    Q_PROPERTY(QVariantList accounts READ accountsValue NOTIFY changed)
public:
    // The list is rebuilt from the fixed rows on each read, so a caller may change its copy
    // freely. Each row becomes a plain variant map, whose fields QML can read by name.
    QVariantList accountsValue() const
    {
        QVariantList out;
        for (const OrderedJson &row : StructuresFixture::accounts())
            out.append(row.toQJson().toObject().toVariantMap());
        return out;
    }
};

// The agency records of the demo agency user: an approved agency waiting
// for its activation, an active one, and a cash point the page leaves out.
inline QJsonObject myAgencies()
{
    // Starts from the pending record and overwrites what differs. Inserting requirements replaces
    // the whole object, so ag-2 carries no capital amounts and no root_approved.
    QJsonObject active = agency(QStringLiteral("ag-2"), QStringLiteral("active"));
    active.insert("agency_name", "Agence Kinshasa Centre");
    active.insert("agency_tier_code", "platinum");
    active.insert("zorvane_account_number", "243000000000025");
    active.insert("requirements", QJsonObject{{"can_operate_clients", true}, {"fee_currency", "USD"}});
    QJsonObject cabine{{"agency_id", "cb-1"}, {"agency_name", "Cabine Matonge"}, {"agency_type", "cabine"}, {"status", "active"}};
    // The order matters to the tests: ag-1 comes first, and they expect it to be the first tile.
    return {{"success", true}, {"agencies", QJsonArray{agency(), active, cabine}}};
}

// The figures mix JSON types on purpose of coverage: counts are numbers, one route has its percent
// fee as the fraction 0.025, the other its fixed fee as the text 12.5. The single location, named
// Dashboard, cannot be mistaken for one of the two in staff().
inline QJsonObject dashboard(const QString &type = QStringLiteral("agency"))
{
    return {{"success", true},
            {"agency", QJsonObject{{"agency_id", "ag-2"}, {"agency_name", "Agence Kinshasa Centre"}, {"agency_type", type},
                                   {"status", "active"}}},
            {"summary", QJsonObject{{"total_transfers", 42}, {"total_amount", 15400}, {"agency_fees", 999.6}}},
            {"locations", QJsonArray{QJsonObject{{"location_id", "loc-9"}, {"location_name", "Dashboard"}, {"country_code", "CD"}}}},
            {"routes", QJsonArray{QJsonObject{{"origin_country", "CD"}, {"destination_country", "BE"}, {"origin_city", "Kinshasa"},
                                              {"destination_city", "Bruxelles"}, {"fee_mode", "percent"},
                                              {"agency_fee_percent", 0.025}},
                                  QJsonObject{{"origin_country", "CD"}, {"destination_country", "FR"}, {"fee_mode", "fixed"},
                                              {"agency_fee_fixed", "12.5"}}}}};
}

// canManage is a raw JSON value so that a test can send a text or a number where a boolean
// belongs. The rows are uneven: st-2 has an email but no name, st-3 has neither role nor location,
// loc-2 has no name or country, and is_active comes as a boolean, a number or a text.
inline QJsonObject staff(const QJsonValue &canManage = true)
{
    return {{"success", true},
            {"can_manage", canManage},
            {"staff", QJsonArray{QJsonObject{{"staff_id", "st-1"}, {"first_name", "Amani"}, {"last_name", "Mukendi"},
                                             {"role", "owner"}, {"is_active", true}},
                                 QJsonObject{{"staff_id", "st-2"}, {"email", "caisse@demo.zorvane.cd"}, {"role", "cashier"},
                                             {"is_active", 1}, {"location_name", "Gombe"}},
                                 QJsonObject{{"staff_id", "st-3"}, {"user_id", "u-7"}, {"is_active", false}}}},
            {"locations", QJsonArray{QJsonObject{{"location_id", "loc-1"}, {"location_name", "Gombe"}, {"country_code", "CD"},
                                                 {"city", "Kinshasa"}, {"commune", "Gombe"}, {"is_active", true}},
                                     QJsonObject{{"location_id", "loc-2"}, {"city", "Lubumbashi"}, {"is_active", "0"}}}}};
}

// A host that counts its refreshes.
class Host : public QObject, public StructureActivationHost
{
public:
    // The coroutine never suspends, so the count has already risen when the call returns and a
    // test can compare it without waiting.
    QCoro::Task<void> refreshStructures() override
    {
        ++refreshes;
        co_return;
    }
    int refreshes = 0;
};

// A store that accepts reads but refuses every write.
class RefusingPreferences : public MemoryPreferencesStore
{
public:
    // The value is dropped, so a later read still gives what the store held before the write.
    bool setString(const QString &, const QString &) override { return false; }
};

// A store that says it wrote but keeps something else.
class GarblingPreferences : public MemoryPreferencesStore
{
public:
    // Keeps the first half of the text, rounded down: seven characters become three, and a single
    // one becomes empty. The result is that of the real write, so the loss shows only when the
    // value is read back.
    bool setString(const QString &key, const QString &value) override
    {
        return MemoryPreferencesStore::setString(key, value.left(value.size() / 2));
    }
};

struct Fixture : PaymentsFixture {
    // The base fixture is complete before this body runs, so its session can be used here. The PIN
    // status is looked at only after its refresh succeeded; otherwise pinReady stays false and
    // construction goes on, which leaves the check to the test.
    Fixture()
    {
        pinReady = runTask(session.auth->refreshTransactionPinStatus())
            && session.auth->transactionPinStatus() == TransactionPinStatus::present;
        settings = std::make_unique<SettingsPreferencesStore>(dir.filePath(QStringLiteral("prefs.ini")));
    }

    // The context holds a raw pointer to the store. A store passed in, like the fixture itself,
    // must outlive the panel built from it.
    StructureActivationPanelState::Context context(PreferencesStore *store = nullptr)
    {
        StructureActivationPanelState::Context c;
        c.holders = holders();
        c.preferences = store ? store : settings.get();
        c.askPin = pinAsk();
        c.accounts = [] { return StructuresFixture::accounts(); };
        // Refuses each request to select an account, so a test that needs a successful selection
        // has to replace this callback.
        c.selectAccount = [](QString) -> QCoro::Task<bool> { co_return false; };
        // The clock is copied at this point, so a test must set it before it calls context() or
        // panel(); a later change does not reach a panel already built.
        c.clock = clock;
        return c;
    }

    // Returns a panel that already has its host and record. It points at this fixture's host, so
    // it must be destroyed before the fixture, which declaring it after the fixture ensures.
    std::unique_ptr<StructureActivationPanelState> panel(PreferencesStore *store = nullptr,
                                                         const QJsonObject &record = agency())
    {
        auto state = std::make_unique<StructureActivationPanelState>(context(store));
        state->setHost(&host);
        state->setStructureRecord(OrderedJson::fromQJson(record));
        // Lets the event loop turn so that work queued while the record was set can run before the
        // test looks at the panel.
        QTest::qWait(0);
        QCoreApplication::processEvents();
        return state;
    }

    // Matches the default record only; a panel given another agency id keeps its entry under
    // another key.
    QString recordKey() const { return StructureActivationPanelState::recordKey(QStringLiteral("user-1"), QStringLiteral("ag-1")); }

    // Declared before settings, so it is destroyed after it: the store closes while its directory
    // still exists.
    QTemporaryDir dir;
    std::unique_ptr<SettingsPreferencesStore> settings;
    Host host;
    bool pinReady = false;
    // The panel's clock (the system's when none).
    std::function<QDateTime()> clock;
};

} // namespace StructuresFixture
