/*
 * Declares the QML-facing state object of a page and the scope value that ties an asynchronous
 * answer to the situation it was asked in. QML reads the state through properties and acts through
 * the invokable methods, while two private coroutines are declared for loading a quote and for
 * migrating. The selection, the quote with its scope, the consent and the notice are separate
 * members of one object, so a step that changes one has to consider the others. The holders and
 * the PIN prompt can be passed in through the second constructor.
 */
#pragma once

// The account rules page: the limits of the active money account, the tier
// catalog the wallet service publishes, and the move of the account to
// another tier (quote, monthly-billing consent, PIN, one financial intent of
// kind accountMigration through the wallet holder). Every answer is held
// under the migration scope it was asked in and dropped when the scope moved.

#include "client/json/ordered_json.h"
#include "personal/payments/payment_context.h"

#include <QCoroTask>
#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

// A forward declaration is enough here, because the type appears only in declared return types and
// reference parameters. Code that calls or defines those methods needs the full definition.
struct AccountTierRule;

// The six values a quote and a confirmation belong to.
struct MigrationScope {
    QString boundAccount;
    // Kept apart from boundAccount so that an empty account id and no bound account at all compare
    // as two different scopes.
    bool hasBoundAccount = false;
    qint64 contextVersion = 0;
    QString userId;
    qint64 sessionGeneration = 0;
    QString userType;
    qint64 walletGeneration = 0;

    // The defaulted comparison covers every member, so a member added to the struct takes part
    // without further work. Two scopes that differ only in walletGeneration, say 4 and 5, are
    // unequal.
    friend bool operator==(const MigrationScope &, const MigrationScope &) = default;
};

// QML can write just two properties, migrationFirst and consent. The others have no WRITE
// accessor, so QML can influence them only through the invokable methods.
class AccountRulesScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool migrationFirst READ migrationFirst WRITE setMigrationFirst NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(bool walletLoading READ walletLoading NOTIFY changed)
    // Catalog
    Q_PROPERTY(QVariantList catalogEntries READ catalogEntries NOTIFY changed)
    // Current limits
    Q_PROPERTY(QString formulaText READ formulaText NOTIFY changed)
    Q_PROPERTY(QString walletError READ walletError NOTIFY changed)
    Q_PROPERTY(bool limitsEmpty READ limitsEmpty NOTIFY changed)
    Q_PROPERTY(QStringList limitCurrencies READ limitCurrencies NOTIFY changed)
    Q_PROPERTY(QString shownLimitCurrency READ shownLimitCurrency NOTIFY changed)
    Q_PROPERTY(QVariantList limitEntries READ limitEntries NOTIFY changed)
    // Migration panel
    Q_PROPERTY(QString panelTitle READ panelTitle NOTIFY changed)
    Q_PROPERTY(QString panelSubtitle READ panelSubtitle NOTIFY changed)
    Q_PROPERTY(QString panelMessage READ panelMessage NOTIFY changed)
    Q_PROPERTY(bool showLoadTiers READ showLoadTiers NOTIFY changed)
    Q_PROPERTY(bool showLoadAccount READ showLoadAccount NOTIFY changed)
    Q_PROPERTY(bool accountsLoading READ accountsLoading NOTIFY changed)
    Q_PROPERTY(QString activeAccountLabel READ activeAccountLabel NOTIFY changed)
    Q_PROPERTY(QString currentTierName READ currentTierName NOTIFY changed)
    Q_PROPERTY(bool showChoices READ showChoices NOTIFY changed)
    Q_PROPERTY(QString currency READ currency NOTIFY changed)
    Q_PROPERTY(bool choicesEnabled READ choicesEnabled NOTIFY changed)
    Q_PROPERTY(QVariantList tierPills READ tierPills NOTIFY changed)
    Q_PROPERTY(QVariantList offers READ offers NOTIFY changed)
    Q_PROPERTY(QVariantList subscriptionOffers READ subscriptionOffers NOTIFY changed)
    Q_PROPERTY(QString selectedTier READ selectedTier NOTIFY changed)
    Q_PROPERTY(bool quoteShown READ quoteShown NOTIFY changed)
    Q_PROPERTY(bool loadingQuote READ loadingQuote NOTIFY changed)
    Q_PROPERTY(bool migrating READ migrating NOTIFY changed)
    Q_PROPERTY(bool hasQuote READ hasQuote NOTIFY changed)
    Q_PROPERTY(QVariantMap quoteCard READ quoteCard NOTIFY changed)
    Q_PROPERTY(bool consent READ consent WRITE setConsent NOTIFY changed)
    // The last notice: its text, its tone (success, warning, danger), its
    // action ("OK", "Configurer" or none) and whether it stays until dismissed.
    Q_PROPERTY(QString noticeText READ noticeText NOTIFY changed)
    Q_PROPERTY(QString noticeTone READ noticeTone NOTIFY changed)
    Q_PROPERTY(QString noticeAction READ noticeAction NOTIFY changed)
    Q_PROPERTY(bool noticeSticky READ noticeSticky NOTIFY changed)

public:
    // QML_ELEMENT makes the type creatable from QML, which needs a constructor that can be called
    // without arguments.
    explicit AccountRulesScreenState(QObject *parent = nullptr);
    AccountRulesScreenState(PaymentHolders holders, PinAsk askPin, QObject *parent = nullptr);
    ~AccountRulesScreenState() override;

    bool migrationFirst() const { return migrationFirst_; }
    void setMigrationFirst(bool value);
    QString title() const;
    bool walletLoading() const;

    QVariantList catalogEntries() const;

    QString formulaText() const;
    QString walletError() const;
    bool limitsEmpty() const;
    QStringList limitCurrencies() const;
    QString shownLimitCurrency() const;
    QVariantList limitEntries() const;

    QString panelTitle() const;
    QString panelSubtitle() const;
    QString panelMessage() const;
    bool showLoadTiers() const;
    bool showLoadAccount() const;
    bool accountsLoading() const;
    QString activeAccountLabel() const;
    QString currentTierName() const;
    bool showChoices() const;
    const QString &currency() const { return currency_; }
    // Derived from two flags and not stored, so a change to either flag must be followed by
    // changed() or the page keeps the old enabled state.
    bool choicesEnabled() const { return !loadingQuote_ && !migrating_; }
    QVariantList tierPills() const;
    QVariantList offers() const;
    QVariantList subscriptionOffers() const;
    // QML sees an empty string when no tier is selected; C++ code that must tell the two apart has
    // to read selectedTier_ itself.
    QString selectedTier() const { return selectedTier_.value_or(QString()); }
    bool quoteShown() const;
    bool loadingQuote() const { return loadingQuote_; }
    bool migrating() const { return migrating_; }
    // Tells only that a quote is stored. It does not compare quoteScope_ with the present scope.
    bool hasQuote() const { return quote_.has_value(); }
    QVariantMap quoteCard() const;
    bool consent() const { return consent_; }
    void setConsent(bool value);

    const QString &noticeText() const { return noticeText_; }
    const QString &noticeTone() const { return noticeTone_; }
    const QString &noticeAction() const { return noticeAction_; }
    bool noticeSticky() const { return noticeSticky_; }

    // The present scope; none unless a user is signed in and unlocked.
    std::optional<MigrationScope> scope() const;

    Q_INVOKABLE void reloadDashboard();
    Q_INVOKABLE void refreshAccounts();
    Q_INVOKABLE void chooseLimitCurrency(const QString &currency);
    Q_INVOKABLE void changeCurrency(const QString &currency);
    Q_INVOKABLE void loadQuote(const QString &tierCode);
    Q_INVOKABLE void toggleOffer(const QString &tierCode);
    Q_INVOKABLE void confirm();
    // The notice's action: "OK" acknowledges the result; "Configurer" only
    // closes the notice (the page opens the PIN settings).
    Q_INVOKABLE void pressNoticeAction();
    Q_INVOKABLE void dismissNotice();

Q_SIGNALS:
    // Every property names this signal as its NOTIFY, so one emission makes QML read all its
    // bindings again, and a state change without it leaves the page stale.
    void changed();

private:
    void stopMigrating();
    // Declared but not defined in this header, so its members can change without touching users of
    // the class. panel() returns it by value and can be called only where the definition is
    // visible.
    struct Panel;
    Panel panel() const;
    QList<OrderedJson> dashboardTiers() const;
    QList<AccountTierRule> rules() const;
    std::optional<AccountTierRule> selectedTarget() const;
    QVariantMap offerTile(const AccountTierRule &rule, const std::optional<QString> &currentTier,
                          bool showUpgradePrice) const;
    bool holdsQuoteFor(const QString &tierCode) const;
    void dependenciesChanged();
    void maybeLoadDashboard();
    void notify(const QString &text, const QString &tone, const QString &action, bool sticky);
    // The tier code is taken by value because a coroutine keeps its parameters in its own frame. A
    // reference could dangle after the first suspension, once the caller's string is gone. The
    // same holds for doMigrate().
    QCoro::Task<> doLoadQuote(QString tierCode);
    QCoro::Task<> doMigrate(QString tierCode);

    PaymentHolders holders_;
    PinAsk askPin_;
    bool migrationFirst_ = false;

    QString currency_ = QStringLiteral("USD");
    std::optional<QString> selectedTier_;
    std::optional<OrderedJson> quote_;
    // Stored beside quote_ as a second optional, so code that sets or clears one must keep the
    // other in step.
    std::optional<MigrationScope> quoteScope_;
    // The tier code is paired with a scope so that an open offer can be matched against the
    // present one. The same code opened under walletGeneration 4 is not equal to that code under
    // 5.
    std::optional<std::pair<QString, MigrationScope>> expandedOffer_;
    bool loadingQuote_ = false;
    bool migrating_ = false;
    // Starts false, so nothing counts as agreed to before setConsent() is called.
    bool consent_ = false;

    // Empty until a generation is recorded, which keeps "none seen yet" distinct from generation
    // 0.
    std::optional<qint64> seenGeneration_;
    QString chosenLimitCurrency_;

    QString noticeText_;
    QString noticeTone_;
    QString noticeAction_;
    bool noticeSticky_ = false;
    QString noticeKey_;
};
