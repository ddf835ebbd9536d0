#pragma once

// The history page over the fake wallet service: the payment holders of
// user-1 (account acc-1), the offline cache in memory, the history holder,
// a scripted file picker and a clock the test sets.

#include "app/personal/payments/payments_fixture.h"

#include "personal/history/transaction_history_provider.h"
#include "personal/history/transactions_screen_state.h"
#include "platform/memory_secure_store.h"
#include "support/scripted_platform_services.h"
#include "foundation/wallet/offline_wallet_provider.h"
#include "support/wait_budget.h"

#include <QJsonArray>
#include <QTest>

namespace HistoryFixture {

inline QJsonObject row(const QString &id, const QString &entryType, const QString &type, const QString &amount,
                       const QString &description, const QString &currency = QStringLiteral("USD"),
                       const QString &status = QStringLiteral("completed"),
                       const QString &createdAt = QStringLiteral("2026-12-01T10:00:00Z"))
{
    return QJsonObject{{"entry_id", id},
                       {"entry_type", entryType},
                       {"amount", amount},
                       {"amount_exact", amount},
                       {"currency", currency},
                       {"description", description},
                       {"reference", QStringLiteral("UNI-20261201-") + id.toUpper()},
                       {"operation_id", QStringLiteral("op-") + id},
                       {"operation_type", type},
                       {"operation_status", status},
                       {"created_at", createdAt}};
}

// A transfer's canonical body, as the follow-up page's intents hold it.
inline OrderedJson transferBody(const QString &amount)
{
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("amount"), amount);
    body.set(QStringLiteral("currency"), QStringLiteral("USD"));
    body.set(QStringLiteral("recipient_phone"), QStringLiteral("+243810000001"));
    return body;
}

inline FakeResponse page(const QJsonArray &rows, bool hasMore = false)
{
    return FakeResponse::json(QJsonObject{
        {"transactions", rows},
        {"pagination", QJsonObject{{"has_more", hasMore}, {"total", rows.size() + (hasMore ? 20 : 0)}}}});
}

struct Page {
    Page()
        : offline(&cacheStore)
        , history(&offline, f.session.client, std::chrono::milliseconds(1500))
    {
        offline.bind(OfflineWalletHolder::Identity{QStringLiteral("acc-1"), QStringLiteral("user-1")});
    }
    ~Page()
    {
        state.reset();
        history.dispose();
        offline.dispose();
    }

    TransactionsScreenState::Holders holders()
    {
        TransactionsScreenState::Holders h;
        h.payment = f.holders();
        h.offline = &offline;
        h.history = &history;
        h.files = &files;
        return h;
    }

    // Makes the page and waits for its first load.
    bool open()
    {
        state = std::make_unique<TransactionsScreenState>(holders(), f.pinAsk(), [this] { return now; });
        return QTest::qWaitFor([this] { return reads().size() >= 1 && !history.isLoading(); }, zorvane::testing::waitBudget(5000));
    }

    QList<RecordedRequest> reads() const { return f.session.service.requestsTo("GET", "/wallet/transactions"); }
    FakeWalletService &service() { return f.session.service; }

    PaymentsFixture f;
    MemorySecureStore cacheStore;
    OfflineWalletProvider offline;
    TransactionHistoryProvider history;
    ScriptedFileSelector files;
    QDateTime now = QDateTime::currentDateTimeUtc();
    std::unique_ptr<TransactionsScreenState> state;
};

} // namespace HistoryFixture
