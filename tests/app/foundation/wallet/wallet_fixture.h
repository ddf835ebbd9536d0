/*
 * Builds a signed-in wallet environment for tests, with sample answers and helpers that run tasks
 * to their end. Holders starts the fake service, points the HTTP client at it and sets the journal
 * and the intent provider over them; feedback from the provider collects in notices. Time and the
 * offline state are shared through pointers, so a test changes them after construction and the
 * holders see it at their next read. Call bind before running operations that need an account
 * scope.
 */
#pragma once

// The wallet state holders over the fake wallet service: one HTTP client
// signed in as user-1 with the money account acc-1 bound, the journal over a
// secure store (memory by default), a clock that moves only when told, and
// the offline flag in the test's hands.

#include "client/core/http_client.h"
#include "client/intents/financial_intent_journal.h"
#include "platform/memory_secure_store.h"
#include "platform/preferences_store.h"
#include "support/fake_wallet_service.h"
#include "support/task_runner.h"
#include "foundation/wallet/financial_intent_provider.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <memory>
#include <vector>

namespace WalletFixture {

// Makes a token in three base64url parts without padding, as the JWT format requires. The expiry
// lies in 2100, so it does not depend on the day of the run; the third part is fixed text, not
// computed from the others.
inline QString jwt(const QString &userId)
{
    const auto encode = [](const QByteArray &data) {
        return QString::fromLatin1(data.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    };
    const QByteArray payload = QStringLiteral(R"({"user_id":"%1","jti":"%2","exp":4102444800})")
                                   .arg(userId, QString(32, QLatin1Char('a')))
                                   .toUtf8();
    return encode(R"({"alg":"HS256","typ":"JWT"})") + u'.' + encode(payload) + u'.' + encode("signature");
}

// Has the shape of a version 4 UUID, and the reference below is RC- followed by 32 hexadecimal
// digits; keep both shapes when changing them.
inline const QString operationId = QStringLiteral("11111111-2222-4333-8444-555555555555");
inline const QString receiptReference = QStringLiteral("RC-0123456789ABCDEF0123456789ABCDEF");

// A transfer answer that proves the operation.
inline QJsonObject transferReceipt()
{
    return QJsonObject{{"success", true},
                       {"transaction_id", operationId},
                       {"reference", receiptReference},
                       {"amount", "12.50"},
                       {"currency", "USD"},
                       {"completed_at", "2026-12-01T10:00:05Z"}};
}

// The amount is text, not a number, with four decimals as in the bodies the wallet holder sends.
inline OrderedJson transferBody(const QString &amount = QStringLiteral("12.5000"))
{
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("amount"), amount);
    body.set(QStringLiteral("currency"), QStringLiteral("USD"));
    body.set(QStringLiteral("recipient_phone"), QStringLiteral("+243810000001"));
    return body;
}

// The key is appended as it is, without percent-encoding, so it must already be fit for a path.
inline QByteArray statusPath(const QString &key)
{
    return "/wallet/operation-intents/" + key.toUtf8();
}

// The time lives behind a shared pointer: functions already handed out follow every advance, and
// stay valid even after the Clock is gone. A copied Clock shares the same time.
class Clock
{
public:
    // Starts five seconds before the completed_at of transferReceipt.
    Clock()
        : now_(std::make_shared<QDateTime>(QDateTime(QDate(2026, 12, 1), QTime(10, 0), Qt::UTC)))
    {
    }
    std::function<QDateTime()> function() const
    {
        auto now = now_;
        return [now] { return *now; };
    }
    void advanceMs(qint64 ms) { *now_ = now_->addMSecs(ms); }
    QDateTime now() const { return *now_; }

private:
    std::shared_ptr<QDateTime> now_;
};

// Member order matters: the journal and the HTTP client are declared before the provider that uses
// them, so they outlive it. The listener goes before the provider, which cuts the feedback
// connection.
struct Holders {
    explicit Holders(SecureStore *externalStore = nullptr)
    {
        service.start();
        // The session's own store, one per fixture: what a write left held
        // for the user is never another test's.
        http.setStorage(&sessionSecure, &sessionPreferences);
        http.init(service.baseUrl());
        runTask(http.saveToken(jwt(QStringLiteral("user-1")), QStringLiteral("user-1")));
        http.bindBusinessAccount(QStringLiteral("acc-1"), 1);
        // An external store is not owned and must outlive the fixture; the journal then writes
        // there and memory stays out of its way.
        store = externalStore ? externalStore : &memory;
        journal = std::make_unique<FinancialIntentJournal>(store, clock.function());
        // The lambda copies the pointer, not the flag, so a test that sets *offline to true
        // changes what the provider reads next.
        auto offlineFlag = offline;
        intents = std::make_unique<FinancialIntentProvider>(
            journal.get(), http, [offlineFlag] { return *offlineFlag; }, clock.function(),
            std::chrono::milliseconds(1500));
        QObject::connect(intents.get(), &FinancialIntentProvider::feedbackPublished, &listener,
                         [this](const FinancialIntentFeedback &feedback) { notices.push_back(feedback); });
    }

    // The user, the account and the final 1 match what the constructor gave the HTTP client.
    static FinancialIntentScope scope(const QString &account = QStringLiteral("acc-1"))
    {
        return FinancialIntentScope(QStringLiteral("user-1"), QStringLiteral("individual"), account, 1);
    }

    // Binds the scope and waits for its first load.
    void bind(const QString &account = QStringLiteral("acc-1"))
    {
        intents->bindScope(scope(account));
        runTask(intents->refresh(false, false, false));
    }

    std::vector<FinancialIntent> journalled() { return runTask(journal->activeForActor(QStringLiteral("user-1"))); }

    QString journalText() const
    {
        // Gives an empty text when the store is of another kind, so an empty result does not prove
        // that the journal is empty.
        auto *mem = dynamic_cast<MemorySecureStore *>(store);
        return mem ? mem->entries().value(QStringLiteral("zorvane_financial_intents_v1")) : QString();
    }

    FakeWalletService service;
    MemorySecureStore sessionSecure;
    MemoryPreferencesStore sessionPreferences;
    HttpClient http;
    MemorySecureStore memory;
    SecureStore *store = nullptr;
    Clock clock;
    std::shared_ptr<bool> offline = std::make_shared<bool>(false);
    std::unique_ptr<FinancialIntentJournal> journal;
    std::unique_ptr<FinancialIntentProvider> intents;
    QObject listener;
    std::vector<FinancialIntentFeedback> notices;
};

// The WalletException of a task that fails, or nothing.
template<typename T>
std::optional<WalletException> failureOf(QCoro::Task<T> task)
{
    // Only a WalletException is turned into a value; any other exception passes through to the
    // test. The result of a task that succeeds is discarded.
    try {
        runTask(std::move(task));
    } catch (const WalletException &error) {
        return error;
    }
    return std::nullopt;
}

} // namespace WalletFixture
