#pragma once

#include "client/intents/financial_intent.h"

#include <QCoroTask>
#include <QDateTime>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class SecureStore;

// One page of the receipt history.
struct FinancialIntentHistoryPage {
    std::vector<FinancialIntent> intents; // at most 100, newest chunk first
    qint64 total = 0;
    std::optional<qint64> nextOffset;
};

// The durable journal of financial intents in the secure store. Every money
// operation is recorded here before it is sent and every change of its state
// is stored here, so that after a crash or a restart the client knows what
// was prepared, sent, uncertain or finished, under which idempotency key.
//
// Every operation runs alone, in call order, on one chain of pending
// operations (no thread lock), reads the whole document, and verifies every
// write by reading it back. Failures are WalletExceptions with the codes
// financial_journal_unavailable, financial_journal_full,
// financial_intent_conflict, financial_intent_final and
// financial_intent_changed, or FinancialIntentPendingException.
class FinancialIntentJournal
{
public:
    using Clock = std::function<QDateTime()>;

    // `clock` gives the current time (UTC); the system clock when empty.
    // Archive chunks go to `archives` when given, else to `store`.
    explicit FinancialIntentJournal(SecureStore *store, Clock clock = {}, SecureStore *archives = nullptr);
    ~FinancialIntentJournal();
    FinancialIntentJournal(const FinancialIntentJournal &) = delete;
    FinancialIntentJournal &operator=(const FinancialIntentJournal &) = delete;

    // The application's one journal, over the platform's secure store; set
    // once at start-up. Null before.
    static void initShared(SecureStore *store, SecureStore *archives = nullptr);
    static FinancialIntentJournal *shared();

    // The intent to send: the one open intent already recorded for the same
    // operation, or a new prepared intent under `initialKey` or a new key.
    QCoro::Task<FinancialIntent> begin(FinancialIntentScope scope, FinancialIntentKind kind, OrderedJson body,
                                       std::optional<QString> initialKey = std::nullopt,
                                       OrderedJson presentation = OrderedJson::object());
    // Stores the new state of a recorded intent; returns the stored record
    // (revision raised by one).
    QCoro::Task<FinancialIntent> update(FinancialIntent next, bool authoritative = false);
    // Marks the final result of an intent as seen.
    QCoro::Task<void> acknowledge(FinancialIntentScope scope, QString key);
    // The actor's intents in the main list and in his follow-up chunks.
    QCoro::Task<std::vector<FinancialIntent>> activeForActor(QString actorId);
    // One page of the actor's archived receipts, optionally only of `kinds`
    // and of one scope. Throws FinancialIntentArgumentError for a negative
    // offset.
    QCoro::Task<FinancialIntentHistoryPage> archivedForActor(
        QString actorId, std::optional<std::vector<FinancialIntentKind>> kinds = std::nullopt,
        qint64 offset = 0, std::optional<FinancialIntentScope> scope = std::nullopt);

    // The content address of a text ("811c9dc59e3779b9-0" for ""), and the
    // fingerprint of an intent key (its first 16 characters).
    static QString archiveId(const QString &text);
    static QString keyFingerprint(const QString &key);

private:
    struct Private;
    // Shared with the operations under way: each holds the journal's state
    // (its storage, its chain of turns) until it ends, since the journal
    // may go first (a sign-out, a test that ends) while a store call is
    // still pending.
    std::shared_ptr<Private> d_;
};
