#pragma once

// What the savings pages read and drive: the session, the money accounts,
// the financial-intent holder, the wallet holder (balances) and the one
// HTTP client.

#include <QPointer>

class AuthProvider;
class FinancialIntentProvider;
class HttpClient;
class MoneyAccountsProvider;
class WalletProvider;

struct SavingsContext {
    QPointer<AuthProvider> auth;
    QPointer<MoneyAccountsProvider> accounts;
    QPointer<FinancialIntentProvider> intents;
    QPointer<WalletProvider> wallet;
    HttpClient *client = nullptr;

    static SavingsContext fromApp();
};
