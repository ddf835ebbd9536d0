#pragma once

// The home page's state: the scope it shows (session epoch, source account,
// money-context version) and its foreground loads, the silent background
// refresh, the greeting by the local clock, the balance section (card,
// offline and saved-balance banner, error card), the account summary, the
// service tiles with the user's priority tiles and the editor that orders
// them. Answers for an older scope, load or owner are dropped.

#include "client/records/dashboard_snapshot.h"
#include "dashboard_service_editor_state.h"
#include "service_catalog.h"

#include <QCoroTask>
#include <QDateTime>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

class AppLifecycle;
class AuthProvider;
class BackgroundPageRefresh;
class DashboardServiceEditorState;
class FinancialIntentProvider;
class HttpClient;
class MoneyAccountsHolder;
class OfflineWalletProvider;
class PreferencesStore;
class QTimer;
class WalletProvider;

class DashboardScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QString greeting READ greeting NOTIFY changed)
    Q_PROPERTY(bool showRecoveryButton READ showRecoveryButton NOTIFY changed)
    Q_PROPERTY(int followUpCount READ followUpCount NOTIFY changed)
    // Balance section.
    Q_PROPERTY(QString errorCardText READ errorCardText NOTIFY changed)
    Q_PROPERTY(bool showBanner READ showBanner NOTIFY changed)
    Q_PROPERTY(QString bannerTitle READ bannerTitle NOTIFY changed)
    Q_PROPERTY(QString bannerText READ bannerText NOTIFY changed)
    Q_PROPERTY(bool showCard READ showCard NOTIFY changed)
    Q_PROPERTY(double usdBalance READ usdBalance NOTIFY changed)
    Q_PROPERTY(double cdfBalance READ cdfBalance NOTIFY changed)
    // The card's amount texts: "— USD" while no balance is known.
    Q_PROPERTY(QString usdBalanceText READ usdBalanceText NOTIFY changed)
    Q_PROPERTY(QString cdfBalanceText READ cdfBalanceText NOTIFY changed)
    Q_PROPERTY(QString selectedCurrency READ selectedCurrency NOTIFY changed)
    Q_PROPERTY(bool balanceVisible READ balanceVisible NOTIFY changed)
    Q_PROPERTY(QString statusLabel READ statusLabel NOTIFY changed)
    Q_PROPERTY(QString tierLabel READ tierLabel NOTIFY changed)
    Q_PROPERTY(bool hasAccountNumber READ hasAccountNumber NOTIFY changed)
    Q_PROPERTY(QString accountNumber READ accountNumber NOTIFY changed)
    // As the account banner above it writes it ("243 000000000017"); the
    // copy takes the digits alone.
    Q_PROPERTY(QString accountNumberShown READ accountNumberShown NOTIFY changed)
    Q_PROPERTY(QString accountLabel READ accountLabel NOTIFY changed)
    Q_PROPERTY(bool cardLoading READ cardLoading NOTIFY changed)
    // {color, icon, label, value, platform, accessibleName, route}: a
    // non-empty route is where a press on the item leads.
    Q_PROPERTY(QVariantList summaryItems READ summaryItems NOTIFY changed)
    // Services: entries as {id, label, route, icon, outlined, color, enabled}.
    Q_PROPERTY(QVariantList priorityTiles READ priorityTiles NOTIFY changed)
    Q_PROPERTY(QVariantList otherTiles READ otherTiles NOTIFY changed)
    Q_PROPERTY(bool showOrganize READ showOrganize NOTIFY changed)
    Q_PROPERTY(bool canOrganize READ canOrganize NOTIFY changed)
    Q_PROPERTY(DashboardServiceEditorState *editor READ editor NOTIFY changed)
    // The floating notice (4 seconds).
    Q_PROPERTY(QString noticeTitle READ noticeTitle NOTIFY changed)
    Q_PROPERTY(QString noticeText READ noticeText NOTIFY changed)

public:
    using Clock = std::function<QDateTime()>;

    struct Scope {
        qint64 epoch = 0;
        std::optional<QString> account;
        qint64 contextVersion = 0;
        bool operator==(const Scope &) const = default;
    };
    struct Owner {
        QString userId;
        qint64 epoch = 0;
        bool operator==(const Owner &) const = default;
    };
    // What the page reads; any holder but the client may be null.
    struct Holders {
        AuthProvider *auth = nullptr;
        WalletProvider *wallet = nullptr;
        QObject *moneyAccounts = nullptr;
        OfflineWalletProvider *offline = nullptr;
        FinancialIntentProvider *intents = nullptr;
        PreferencesStore *preferences = nullptr;
        HttpClient *client = nullptr;
        const AppLifecycle *lifecycle = nullptr;
    };

    // The application's holders and the system clock.
    explicit DashboardScreenState(QObject *parent = nullptr);
    DashboardScreenState(Holders holders, Clock localClock, QObject *parent = nullptr);
    ~DashboardScreenState() override;

    bool loading() const { return loading_; }
    QString greeting() const;
    bool showRecoveryButton() const;
    int followUpCount() const;
    QString errorCardText() const;
    bool showBanner() const;
    QString bannerTitle() const;
    QString bannerText() const;
    bool showCard() const;
    double usdBalance() const;
    double cdfBalance() const;
    QString usdBalanceText() const { return balanceText(QStringLiteral("USD")); }
    QString cdfBalanceText() const { return balanceText(QStringLiteral("CDF")); }
    // The saved amount while the saved balance shows, else the wallet
    // holder's text; a placeholder, never a zero, when none is known.
    QString balanceText(const QString &currency) const;
    QString selectedCurrency() const;
    bool balanceVisible() const { return showAmounts_; }
    QString statusLabel() const;
    QString tierLabel() const;
    bool hasAccountNumber() const { return accountNumberValue().has_value(); }
    QString accountNumber() const { return accountNumberValue().value_or(QString()).trimmed(); }
    QString accountNumberShown() const;
    QString accountLabel() const;
    bool cardLoading() const;
    QVariantList summaryItems() const;
    QVariantList priorityTiles() const;
    QVariantList otherTiles() const;
    bool showOrganize() const;
    bool canOrganize() const;
    DashboardServiceEditorState *editor() const { return editor_; }
    const QString &noticeTitle() const { return noticeTitle_; }
    const QString &noticeText() const { return noticeText_; }

    Q_INVOKABLE void setCurrency(const QString &currency);
    Q_INVOKABLE void toggleBalanceVisibility();
    // Opens `route` unless the wallet service is unreachable.
    Q_INVOKABLE void runAction(const QString &route);
    // Pull-to-refresh and the retry buttons.
    Q_INVOKABLE void retry();
    Q_INVOKABLE void copyAccountNumber();
    Q_INVOKABLE void organize();
    Q_INVOKABLE void saveEditor();
    Q_INVOKABLE void closeEditor();
    // The page shows or hides: only a shown page refreshes in the background.
    Q_INVOKABLE void setShown(bool shown);

    // The loads, for the page and its tests.
    QCoro::Task<void> loadData(bool refreshAccounts);
    QCoro::Task<void> refreshPageInBackground();
    void refreshVisibleBalance();
    const std::optional<Scope> &scope() const { return scope_; }
    const std::optional<Scope> &loadingScope() const { return loadingScope_; }
    bool prioritiesLoaded() const { return prioritiesLoaded_; }
    bool organizing() const { return organizing_; }
    QList<ZorvaneServiceEntry> offeredServices() const;
    QList<ZorvaneServiceEntry> priorityServices() const;

Q_SIGNALS:
    void changed();
    void navigate(const QString &route);

private:
    void listen();
    void dependenciesChanged();
    std::optional<Scope> computeScope() const;
    std::optional<Owner> computeOwner() const;
    void updateOwner();
    void loadPriorities(Owner owner, qint64 generation);
    bool signedIn() const;
    AppRole role() const;
    MoneyAccountsHolder *accounts() const;
    std::optional<QJsonObject> activeAccount() const;
    bool hasData() const;
    bool busy() const;
    bool showSaved() const;
    bool offline() const;
    std::optional<DashboardProfile> identityProfile() const;
    std::optional<QString> personalKycStatus() const;
    std::optional<QString> summaryTierName() const;
    std::optional<QString> accountNumberValue() const;
    void showNotice(const QString &title, const QString &text);
    void startLoad(bool refreshAccounts);
    void finishOrganizing();

    QPointer<AuthProvider> auth_;
    QPointer<WalletProvider> wallet_;
    QPointer<QObject> accountsObject_;
    MoneyAccountsHolder *accounts_ = nullptr;
    QPointer<OfflineWalletProvider> offline_;
    QPointer<FinancialIntentProvider> intents_;
    PreferencesStore *preferences_ = nullptr;
    HttpClient *client_ = nullptr;
    const AppLifecycle *lifecycle_ = nullptr;
    Clock clock_;
    std::unique_ptr<BackgroundPageRefresh> pageRefresh_;
    QMetaObject::Connection balanceTicker_;

    bool shown_ = true;
    bool showAmounts_ = true;
    bool loading_ = true;
    qint64 loadGeneration_ = 0;
    std::optional<Scope> loadingScope_;
    std::optional<Scope> scope_;

    std::optional<Owner> servicesOwner_;
    std::optional<QStringList> storedPriorities_;
    bool prioritiesLoaded_ = false;
    bool organizing_ = false;
    qint64 priorityGeneration_ = 0;
    std::optional<Owner> editorOwner_;
    QPointer<DashboardServiceEditorState> editor_;

    QString noticeTitle_;
    QString noticeText_;
    QTimer *noticeTimer_ = nullptr;
};
