#pragma once

// What the pages of the individuals' money steps (households, gifts, shared
// expenses, savings) read and drive: the session, the money accounts, the
// financial-intent holder, the wallet holder (balances) and the one HTTP
// client. Pages created from QML take the application's.

#include <QPointer>

class AuthProvider;
class FinancialIntentProvider;
class HttpClient;
class MoneyAccountsProvider;
class WalletProvider;

struct MoneyStepContext {
    QPointer<AuthProvider> auth;
    QPointer<MoneyAccountsProvider> accounts;
    QPointer<FinancialIntentProvider> intents;
    QPointer<WalletProvider> wallet;
    HttpClient *client = nullptr;

    static MoneyStepContext fromApp();
};
