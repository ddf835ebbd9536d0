#pragma once

// The signed-in user's wallet: balances in USD and CDF, the dashboard and
// its platform counters, the display currency, the last error text and the
// last identity-level refusal. Every read goes through one keyed reader (one
// request per key, 20 seconds at most, stale answers dropped). It is also
// the facade through which screens run the wallet's money operations: the
// operations that move money after a quote run as financial intents.

#include "client/core/wallet_exception.h"
#include "client/json/ordered_json.h"
#include "client/records/dashboard_snapshot.h"
#include "financial_intent_keying.h"
#include "offline_wallet_provider.h"
#include "foundation/shell/holder_interfaces.h"

#include <QDateTime>
#include <QHash>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class Completion;
class FinancialIntentProvider;
class HttpClient;
class PreferencesStore;
class WalletDesk;
class WalletService;
class WriteOutcome;

class WalletProvider : public QObject, public ObservableHolder, public WalletBalanceHolder
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Créé par l’application")
    Q_PROPERTY(double usdBalance READ usdBalance NOTIFY changed)
    Q_PROPERTY(double cdfBalance READ cdfBalance NOTIFY changed)
    Q_PROPERTY(bool hasBalance READ hasBalance NOTIFY changed)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
    Q_PROPERTY(QString error READ errorText NOTIFY changed)
    Q_PROPERTY(QString selectedCurrency READ selectedCurrency NOTIFY changed)
    Q_PROPERTY(bool hasDashboard READ hasDashboard NOTIFY changed)
    Q_PROPERTY(DashboardSnapshot dashboard READ dashboardValue NOTIFY changed)
    Q_PROPERTY(QString lastIntentKey READ lastIntentKeyText NOTIFY changed)
    Q_PROPERTY(bool lastIntentNoticeShown READ lastIntentNoticeShown NOTIFY changed)
    Q_PROPERTY(bool lastIntentConfirmedNotice READ lastIntentConfirmedNotice NOTIFY changed)
    Q_PROPERTY(bool lastIntentRecovered READ lastIntentRecovered NOTIFY changed)
    Q_PROPERTY(WalletDesk *desk READ desk CONSTANT)
    Q_MOC_INCLUDE("wallet_desk.h")

public:
    using Clock = std::function<QDateTime()>;
    // A position row of a money account (account_role, currency, balance,
    // status), as the money accounts holder gives it.
    using PositionRows = QList<OrderedJson>;

    // `preferences` may be null (the display currency is then not kept).
    WalletProvider(FinancialIntentProvider *financialIntents, OfflineWalletProvider *offlineWallet,
                   HttpClient &client, PreferencesStore *preferences, Clock clock,
                   std::chrono::milliseconds readLimit, QObject *parent = nullptr);
    ~WalletProvider() override;

    // ObservableHolder / WalletBalanceHolder
    QMetaObject::Connection listen(QObject *context, std::function<void()> listener) override;
    void reset() override;
    QCoro::Task<void> pollBalance() override;
    QCoro::Task<void> refreshBalanceAfterOperation() override;

    // Reads. None of them fails: a failure ends in `error` (or nothing).
    QCoro::Task<void> loadBalance(bool silent);
    // A money step the service took (applied, or held with money reserved):
    // the balances are read again and `moneyMoved` tells the pages that
    // show money (an account's positions, a list of tickets) to read
    // theirs, whichever page started the step.
    void noteMoneyMoved();
    QCoro::Task<void> loadDashboard(bool silent);
    QCoro::Task<void> loadDashboardCounters();
    QCoro::Task<void> refreshOfflineMovements(bool force);
    void seedAccountBalance(const QString &accountId, qint64 contextVersion, const PositionRows &rows);
    QCoro::Task<void> initCurrency();
    QCoro::Task<void> setCurrency(QString currency);
    Q_INVOKABLE void clearError();
    void clearKycException();

    // Money operations run as financial intents. Amounts are the exact
    // decimal texts the user typed. They never fail: a failure ends in
    // `error` (and `lastOperationException`), and the result is none (false).
    QCoro::Task<bool> transfer(QString confirmationToken, QString currency, QString note, QString pin,
                               QString recipient, QString amount);
    // The same, the journal handing the transfer's key as `keying` says
    // (so that the caller can tell this transfer's notice from any other).
    QCoro::Task<bool> transfer(QString confirmationToken, QString currency, QString note, QString pin,
                               QString recipient, QString amount, FinancialIntentKeying keying);
    QCoro::Task<bool> debit(QString currency, QString description, std::optional<QString> merchantId, QString pin,
                            QString amount);
    QCoro::Task<std::optional<OrderedJson>> confirmExchangeQuote(std::optional<QString> initialKey, QString pin,
                                                                 QString quoteId);
    QCoro::Task<std::optional<OrderedJson>> confirmWithdrawalQuote(bool beneficiaryMode,
                                                                   std::optional<QString> initialKey, QString pin,
                                                                   QString quoteId, QString sourceAccountId);
    QCoro::Task<std::optional<OrderedJson>> migrateAccountTier(bool consentMonthlyBilling, QString currency,
                                                               std::optional<OrderedJson> monthlyAmount,
                                                               std::optional<QString> monthlyCurrency, QString pin,
                                                               QString quoteId, QString targetTierCode);

    // Quotes (remembered until their confirmation) and direct requests.
    QCoro::Task<std::optional<OrderedJson>> exchangeQuoteExact(QString amount, QString fromCurrency, QString toCurrency);
    QCoro::Task<std::optional<OrderedJson>> withdrawalQuote(std::optional<QString> agencyId, QString amount,
                                                            std::optional<QString> bankId,
                                                            std::optional<QString> branchId, QString channel,
                                                            QString currency, QString sourceAccountId);
    QCoro::Task<std::optional<OrderedJson>> beneficiaryWithdrawalQuote(QString agencyId, QString amount,
                                                                       QString beneficiaryName, QString currency,
                                                                       QString sourceAccountId);
    QCoro::Task<std::optional<OrderedJson>> cancelWithdrawalTicket(QString pin, QString ticketId);
    QCoro::Task<std::optional<OrderedJson>> quoteTransfer(QString currency, QString note, QString recipient,
                                                          QString amount);
    QCoro::Task<std::optional<OrderedJson>> accountMigrationQuote(QString currency, QString targetTierCode);
    QCoro::Task<std::optional<OrderedJson>> merchantPaymentCheckout(QString paymentCode);
    // The caller keeps the key while the payment's outcome is open, so a
    // retry is the same payment.
    QCoro::Task<bool> payMerchantPayment(QString paymentCode, QString pin, QString idempotencyKey);
    // A transfer taken back by its payer (no PIN sent when `pin` is empty),
    // read as the write it is: applied, refused or not confirmed.
    QCoro::Task<WriteOutcome> cancelTransfer(std::optional<QString> operationId, QString pin,
                                             std::optional<QString> reference);
    QCoro::Task<std::optional<OrderedJson>> createTransferDispute(std::optional<QString> operationId,
                                                                  std::optional<QByteArray> proofBytes,
                                                                  std::optional<QString> proofFileName,
                                                                  QString reason, std::optional<QString> reference);
    QCoro::Task<std::optional<OrderedJson>> getTransferReceipt(std::optional<QString> operationId,
                                                               std::optional<QString> reference);
    QCoro::Task<std::optional<OrderedJson>> generateZorvaneShareCode();

    // What a quote showed, kept for its confirmation ("transfer:" + token,
    // or the quote id); an empty map when none.
    OrderedJson rememberedQuote(const QString &key) const;

    double usdBalance() const { return usdBalance_; }
    double cdfBalance() const { return cdfBalance_; }
    // The balance of a currency (any letter case), 0 when absent.
    Q_INVOKABLE double balanceFor(const QString &currency) const;
    // The balance of a currency as an exact decimal text ("12.5"), as the
    // service wrote it; absent while no balance is known.
    std::optional<QString> exactBalanceFor(const QString &currency) const;
    // The balance as shown on the card; a placeholder ("— USD") while no
    // balance is known, never a zero that was not read.
    Q_INVOKABLE QString balanceText(const QString &currency) const;
    const QMap<QString, double> &balances() const { return balances_; }
    bool hasBalance() const { return hasBalance_; }
    bool isLoading() const { return operationRunning_ || !visibleReads_.isEmpty(); }
    const std::optional<DashboardSnapshot> &dashboard() const { return dashboard_; }
    bool hasDashboard() const { return dashboard_.has_value(); }
    DashboardSnapshot dashboardValue() const { return dashboard_.value_or(DashboardSnapshot()); }
    const std::optional<DashboardPlatformStats> &platformStats() const { return platformStats_; }
    const QString &selectedCurrency() const { return selectedCurrency_; }
    const std::optional<QString> &error() const { return error_; }
    QString errorText() const { return error_.value_or(QString()); }
    const std::optional<WalletException> &kycException() const { return kycException_; }
    const std::optional<WalletException> &lastOperationException() const { return lastOperationException_; }
    // The last financial intent failed with a notice that the feedback host
    // has already shown (the screen then shows no text of its own).
    bool lastOperationAnnounced() const { return lastOperationAnnounced_; }
    const std::optional<QString> &lastIntentKey() const { return lastIntentKey_; }
    QString lastIntentKeyText() const { return lastIntentKey_.value_or(QString()); }
    bool lastIntentConfirmedNotice() const { return lastIntentConfirmedNotice_; }
    bool lastIntentNoticeShown() const { return lastIntentNoticeShown_; }
    // The last result was recorded earlier (nothing was sent this time).
    bool lastIntentRecovered() const { return lastIntentRecovered_; }
    qint64 generation() const { return generation_; }
    // Agencies, cash points, bank desk and draw games.
    WalletDesk *desk() const { return desk_.get(); }

    void dispose();

    static inline const QString currencyPreference = QStringLiteral("zorvane_selected_currency");

Q_SIGNALS:
    void changed();
    // Money moved (noteMoneyMoved): what shows it reads again, keeping its
    // filters and what the person typed.
    void moneyMoved();

private:
    friend class WalletDesk;
    struct ReadEntry {
        std::shared_ptr<int> token;
        qint64 generation = 0;
        std::optional<QString> account;
        qint64 contextVersion = 0;
        std::shared_ptr<Completion> done;
        bool silent = false;
    };
    template<typename T>
    QCoro::Task<void> readWallet(QString key, bool silent, bool reportError, bool supersede,
                                 std::function<QCoro::Task<T>()> fetch,
                                 std::function<bool(const T &, const std::optional<OfflineWalletProvider::ReadTicket> &)> apply);
    QCoro::Task<void> readBalance(bool silent, bool reportError, bool supersede);
    bool sessionIsCurrent(qint64 generation) const;
    // `exact` holds the texts the service wrote for the balances of `map`
    // (a currency missing from it is known only as its real number).
    void setBalancesFromMap(const QMap<QString, double> &map, const QMap<QString, QString> &exact = {});
    QCoro::Task<std::optional<OrderedJson>> runFinancialIntent(FinancialIntentKind kind,
                                                               std::function<OrderedJson()> bodyBuilder, QString pin,
                                                               std::optional<QString> initialKey,
                                                               OrderedJson presentation);
    QCoro::Task<std::optional<OrderedJson>> runFinancialIntent(FinancialIntentKind kind,
                                                               std::function<OrderedJson()> bodyBuilder, QString pin,
                                                               FinancialIntentKeying keying,
                                                               OrderedJson presentation);
    // What differs between the request families.
    struct RequestRules {
        RequestRules() {}
        bool running = true;
        bool clearKyc = false;
        bool recordException = false;
        bool reloadDashboard = false;
        bool dashboardSilent = false;
        QString otherText = QStringLiteral("Erreur de connexion");
    };
    QCoro::Task<std::optional<OrderedJson>> runRequest(std::function<QCoro::Task<OrderedJson>()> request,
                                                       RequestRules rules);
    QCoro::Task<std::optional<OrderedJson>> quoteRequest(std::function<QCoro::Task<OrderedJson>()> request,
                                                         bool refreshBalances);
    QCoro::Task<std::optional<OrderedJson>> directRequest(std::function<QCoro::Task<OrderedJson>()> request,
                                                          bool clearKyc, bool reloadDashboard);
    QCoro::Task<std::optional<OrderedJson>> plainRead(std::function<QCoro::Task<OrderedJson>()> request);
    void rememberQuote(const QString &key, const OrderedJson &answer);
    void rememberWithdrawalQuote(const OrderedJson &answer);
    void noteOperationFailure(std::exception_ptr failure, const QString &otherText, bool keepKyc);
    QDateTime now() const;
    QCoro::Task<PreferencesStore *> sessionPreferences();

    FinancialIntentProvider *financialIntents_ = nullptr;
    OfflineWalletProvider *offlineWallet_ = nullptr;
    HttpClient &client_;
    PreferencesStore *preferences_ = nullptr;
    Clock clock_;
    std::chrono::milliseconds readLimit_;
    std::unique_ptr<WalletService> service_;

    qint64 generation_ = 0;
    bool disposed_ = false;
    double usdBalance_ = 0;
    double cdfBalance_ = 0;
    QMap<QString, double> balances_;
    QMap<QString, QString> exactBalances_;
    bool hasBalance_ = false;
    std::optional<DashboardSnapshot> dashboard_;
    std::optional<DashboardPlatformStats> platformStats_;
    std::optional<QDateTime> countersReadAt_;
    QString selectedCurrency_ = QStringLiteral("USD");
    std::optional<QString> error_;
    std::optional<WalletException> kycException_;
    std::optional<WalletException> lastOperationException_;
    bool lastOperationAnnounced_ = false;
    std::optional<QString> lastIntentKey_;
    bool lastIntentConfirmedNotice_ = false;
    bool lastIntentNoticeShown_ = false;
    bool lastIntentRecovered_ = false;
    bool operationRunning_ = false;
    qint64 balanceReadSerial_ = 0;
    qint64 appliedBalanceSerial_ = 0;
    std::map<QString, ReadEntry> reads_;
    QSet<QString> visibleReads_;
    QHash<QString, OrderedJson> financialQuotes_;
    std::shared_ptr<Completion> preferenceCleanup_;
    std::unique_ptr<WalletDesk> desk_;
};
