/*
 * Holds the page's state in one QObject whose properties QML reads and whose invokables start the
 * work. The getters derive what is shown from the scope, the loaded history, the kept purchase,
 * the open quote and the issued statement. The changed signal covers all of that, while the day
 * picker has a signal of its own. Work runs in coroutines that carry the scope and the generation
 * they began with, so a step can be measured against the current ones after a wait. A purchase
 * goes from a quote held as terms_, through the PIN, to a statement held as issued_.
 */
#pragma once

// The statements page of the active money account: the issued statements of
// one currency with their PDFs, the choice of a period, the quote of a new
// statement, its confirmation with the transaction PIN and the resume of a
// purchase whose answer was lost. A purchase is remembered in the secure
// store before its confirmation leaves and is only ever resumed with the
// same key, or verified against the history of its exact period.

#include "foundation/moneystep/money_step.h"
#include "personal/statements/account_statement_service.h"

#include <QCoroTask>
#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

class AuthProvider;
class FileSelector;
class HttpClient;
class MoneyAccountsProvider;
class QTimer;
class SecureStore;
class WalletProvider;

// What the page reads and drives.
struct StatementHolders {
    // The QPointer members turn null when their object is destroyed, so they have to be tested at
    // each use and not just once at the start.
    QPointer<AuthProvider> auth;
    QPointer<MoneyAccountsProvider> accounts;
    QPointer<WalletProvider> wallet;
    // Plain pointers are not cleared on destruction: the client and the secure store have to
    // outlive the work that uses them.
    HttpClient *client = nullptr;
    SecureStore *secureStore = nullptr;
    QPointer<FileSelector> files;

    static StatementHolders fromApp();
};

// Asks the transaction PIN; `stillCurrent` is asked when the digits are
// submitted and the dialog refuses them once it is false. None when the user
// dismissed the dialog.
using StatementPinAsk = std::function<QCoro::Task<std::optional<QString>>(QString title, QString subtitle,
                                                                         std::function<bool()> stillCurrent)>;

// Everything the page's work depends on: a change of any part makes a new scope.
struct StatementPageScope {
    // The actor and the account that the service puts in its request paths, its request options
    // and its storage key.
    StatementScope pair;
    QString accountVersion;
    qint64 contextVersion = 0;
    QString membershipVersion;
    QString role;
    qint64 accountsGeneration = 0;
    qint64 sessionEpoch = 0;
    // Part of the compared value, so gaining or losing the right to buy makes a different scope,
    // just as another account does.
    bool mayBuy = false;

    // Compares member by member, so a field added to the struct joins the comparison by itself.
    // Two scopes that differ in sessionEpoch alone, 4 against 5, are unequal.
    friend bool operator==(const StatementPageScope &, const StatementPageScope &) = default;
};

// Apart from outcome, each property notifies through changed or pickerChanged. Code that alters a
// field behind a getter has to emit the matching signal, or the bindings keep the old value;
// doSelect, for example, emits changed both when it raises selecting_ and when it lowers it.
class AccountStatementScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString account READ account WRITE setAccount NOTIFY changed)
    Q_PROPERTY(bool signedIn READ signedIn NOTIFY changed)
    Q_PROPERTY(QVariantList accountChoices READ accountChoices NOTIFY changed)
    Q_PROPERTY(int activeChoice READ activeChoice NOTIFY changed)
    Q_PROPERTY(bool showAccountPicker READ showAccountPicker NOTIFY changed)
    Q_PROPERTY(bool accountPickerEnabled READ accountPickerEnabled NOTIFY changed)
    Q_PROPERTY(QString routeAccountLabel READ routeAccountLabel NOTIFY changed)
    Q_PROPERTY(bool showSelectRouteAccount READ showSelectRouteAccount NOTIFY changed)
    Q_PROPERTY(bool accountsLoading READ accountsLoading NOTIFY changed)
    Q_PROPERTY(QString accessText READ accessText NOTIFY changed)
    Q_PROPERTY(bool hasScope READ hasScope NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool ready READ ready NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(QString noticeText READ noticeText NOTIFY changed)
    Q_PROPERTY(bool hasPending READ hasPending NOTIFY changed)
    Q_PROPERTY(QString pendingPeriodText READ pendingPeriodText NOTIFY changed)
    Q_PROPERTY(QString pendingTotalText READ pendingTotalText NOTIFY changed)
    Q_PROPERTY(QString pendingRateText READ pendingRateText NOTIFY changed)
    Q_PROPERTY(bool canResume READ canResume NOTIFY changed)
    Q_PROPERTY(QVariantMap issuedRow READ issuedRow NOTIFY changed)
    Q_PROPERTY(QString currency READ currency NOTIFY changed)
    Q_PROPERTY(QString fromText READ fromText NOTIFY changed)
    Q_PROPERTY(QString toText READ toText NOTIFY changed)
    Q_PROPERTY(bool canPickDays READ canPickDays NOTIFY changed)
    Q_PROPERTY(QString startingPriceText READ startingPriceText NOTIFY changed)
    Q_PROPERTY(bool consultOnly READ consultOnly NOTIFY changed)
    Q_PROPERTY(bool issuingUnavailable READ issuingUnavailable NOTIFY changed)
    Q_PROPERTY(bool showQuoteButton READ showQuoteButton NOTIFY changed)
    Q_PROPERTY(bool canQuote READ canQuote NOTIFY changed)
    Q_PROPERTY(bool hasTerms READ hasTerms NOTIFY changed)
    Q_PROPERTY(QStringList termsLines READ termsLines NOTIFY changed)
    Q_PROPERTY(QString termsTotalText READ termsTotalText NOTIFY changed)
    Q_PROPERTY(QString termsExpiryText READ termsExpiryText NOTIFY changed)
    Q_PROPERTY(bool canConfirm READ canConfirm NOTIFY changed)
    Q_PROPERTY(QString statementsTitle READ statementsTitle NOTIFY changed)
    Q_PROPERTY(QVariantList statementRows READ statementRows NOTIFY changed)
    Q_PROPERTY(bool historyEmpty READ historyEmpty NOTIFY changed)
    Q_PROPERTY(bool hasMore READ hasMore NOTIFY changed)
    Q_PROPERTY(bool pickerOpen READ pickerOpen NOTIFY pickerChanged)
    Q_PROPERTY(QString pickerHelp READ pickerHelp NOTIFY pickerChanged)
    // Days as {year, month, day}: a QDate would reach QML as an instant.
    Q_PROPERTY(QVariantMap pickerMinimum READ pickerMinimumValue NOTIFY pickerChanged)
    Q_PROPERTY(QVariantMap pickerMaximum READ pickerMaximumValue NOTIFY pickerChanged)
    Q_PROPERTY(QVariantMap pickerInitial READ pickerInitialValue NOTIFY pickerChanged)
    // The told outcome of a purchase, with its receipt.
    Q_PROPERTY(MoneyStepOutcome *outcome READ outcome CONSTANT)

public:
    using Clock = std::function<QDateTime()>;

    // QML creates the element through this constructor, since a QML_ELEMENT type that can be
    // created needs one callable without arguments.
    explicit AccountStatementScreenState(QObject *parent = nullptr);
    // Everything the state takes from outside comes in as an argument here, so a caller can give a
    // fixed clock or a scripted PIN answer in place of the real ones.
    AccountStatementScreenState(StatementHolders holders, StatementPinAsk askPin, Clock clock, QObject *parent = nullptr);
    ~AccountStatementScreenState() override;

    // The last resort of accessText, used when the accounts provider has no error text of its own.
    static inline const QString noAccessText = QStringLiteral("Aucun accès aux relevés de ce compte.");
    static inline const QString saveFailedText =
        QStringLiteral("Le PDF n’a pas été enregistré. Choisissez un autre emplacement.");
    static inline const QString genericFailureText =
        QStringLiteral("Cette action n’a pas été confirmée. Réessayez après avoir vérifié le relevé.");
    static inline const QString savedText =
        QStringLiteral("PDF enregistré. Vous pouvez le consulter ou le transmettre depuis vos fichiers.");
    static inline const QString availableText =
        QStringLiteral("Relevé disponible. Vous pouvez l’enregistrer autant de fois que nécessaire.");
    static inline const QString quoteUnusableText = QStringLiteral(
        "Le devis ne peut plus être utilisé. Aucun relevé n’a été émis pour cette période. Vous pouvez demander un "
        "nouveau devis.");
    static inline const QString notYetIssuedText = QStringLiteral(
        "Aucun relevé émis pour cette demande à ce stade. Reprenez la même confirmation pour éviter un nouvel achat.");
    static inline const QString alreadyIssuedText =
        QStringLiteral("Ce relevé existe déjà. Vous pouvez l’enregistrer à nouveau.");
    static inline const QString expiredText =
        QStringLiteral("Ce devis a expiré. Demandez un nouveau devis pour vérifier le tarif.");

    // Texts of the page, shared with the tests.
    static QString currencyLabel(const QString &currency);
    static QString periodText(const StatementPeriod &period);
    static QString kinshasaTime(const QDateTime &at);
    static QString rateText(const QString &rate);
    static QString appliedPrice(const StatementPricing &pricing);
    static QString startingPrice(const StatementPricing &pricing);
    static QString amountText(const QString &amount, const QString &currency);
    static QString pdfFileName(const StatementPeriod &period);
    // The 30 days that end yesterday in Kinshasa.
    static std::pair<QDate, QDate> defaultRange(const QDateTime &now);

    // An empty value means that no particular account was named, and only then does
    // showAccountPicker offer a free choice.
    const QString &account() const { return account_; }
    void setAccount(const QString &account);
    bool signedIn() const;
    QVariantList accountChoices() const;
    int activeChoice() const;
    bool showAccountPicker() const;
    bool accountPickerEnabled() const;
    QString routeAccountLabel() const;
    bool showSelectRouteAccount() const;
    bool accountsLoading() const;
    QString accessText() const;
    // Having a value in scope_ is not enough: isCurrent is asked at each read, so a stored scope
    // that no longer holds counts as none.
    bool hasScope() const { return scope_ && isCurrent(*scope_, generation_); }
    bool busy() const { return busy_; }
    bool ready() const { return ready_; }
    QString errorText() const { return error_; }
    QString noticeText() const { return notice_; }
    // While this is true, canPickDays and showQuoteButton are false: the kept purchase comes
    // first, before another period is chosen or quoted.
    bool hasPending() const { return pending_.has_value(); }
    QString pendingPeriodText() const;
    QString pendingTotalText() const;
    QString pendingRateText() const;
    bool canResume() const;
    QVariantMap issuedRow() const;
    const QString &currency() const { return currency_; }
    // 3 May 2024 gives "Du 03/05/2024". An invalid date formats as empty text, which leaves the
    // prefix alone.
    QString fromText() const { return QStringLiteral("Du ") + from_.toString(QStringLiteral("dd/MM/yyyy")); }
    QString toText() const { return QStringLiteral("Au ") + to_.toString(QStringLiteral("dd/MM/yyyy")); }
    QDate firstDay() const { return from_; }
    QDate lastDay() const { return to_; }
    // The period is frozen during work and while a purchase is kept. An open quote alone does not
    // freeze it.
    bool canPickDays() const { return hasScope() && !busy_ && !pending_; }
    QString startingPriceText() const;
    bool consultOnly() const;
    // Needs a loaded history that says so. Before the first answer this is false, so the page does
    // not announce an outage nobody has reported.
    bool issuingUnavailable() const { return history_ && !history_->available; }
    bool showQuoteButton() const;
    // Stricter than showQuoteButton: the button can stay visible yet disabled while work runs or
    // the page is not ready.
    bool canQuote() const { return showQuoteButton() && !busy_ && ready_; }
    bool hasTerms() const { return terms_.has_value(); }
    QStringList termsLines() const;
    QString termsTotalText() const;
    QString termsExpiryText() const;
    // No time is compared here: a quote stops being confirmable once terms_ is emptied.
    bool canConfirm() const { return terms_ && !busy_ && mayBuy(); }
    QString statementsTitle() const { return QStringLiteral("Relevés émis · ") + currencyLabel(currency_); }
    QVariantList statementRows() const;
    // A history that is not loaded is different from an empty one. This stays false until an
    // answer with zero statements is held, so the empty message does not show during loading.
    bool historyEmpty() const { return history_ && history_->statements.isEmpty(); }
    // Follows nextOffset, which the service sets only when the answer announces more and its page
    // held at least one statement.
    bool hasMore() const { return history_ && history_->nextOffset.has_value(); }
    bool pickerOpen() const { return picker_.has_value(); }
    QString pickerHelp() const;
    // A closed picker gives an invalid QDate, here and in the two getters below.
    QDate pickerMinimum() const { return picker_ ? picker_->minimum : QDate(); }
    QDate pickerMaximum() const { return picker_ ? picker_->maximum : QDate(); }
    QDate pickerInitial() const { return picker_ ? picker_->initial : QDate(); }
    QVariantMap pickerMinimumValue() const { return dayValue(pickerMinimum()); }
    QVariantMap pickerMaximumValue() const { return dayValue(pickerMaximum()); }
    QVariantMap pickerInitialValue() const { return dayValue(pickerInitial()); }
    static QVariantMap dayValue(const QDate &day);

    // The property is CONSTANT, so bindings may read the pointer once and keep it. The object must
    // not be swapped for another; what it holds may change.
    MoneyStepOutcome *outcome() const { return outcome_; }

    // This reference and the three below point at the live members, which later work can replace.
    // Copy whatever has to survive a co_await.
    const std::optional<PendingStatement> &pendingRequest() const { return pending_; }
    const std::optional<StatementTerms> &terms() const { return terms_; }
    const std::optional<AccountStatement> &issued() const { return issued_; }
    const std::optional<StatementHistory> &history() const { return history_; }

    Q_INVOKABLE void refresh();
    Q_INVOKABLE void pullToRefresh();
    Q_INVOKABLE void chooseAccount(int index);
    Q_INVOKABLE void selectRouteAccount();
    Q_INVOKABLE void setCurrency(const QString &currency);
    Q_INVOKABLE void pickDay(bool lastDay);
    void chooseDay(const QDate &day);
    // QML passes plain numbers, which keeps a QDate from crossing over as an instant. QDate turns
    // an impossible day such as 30 February into an invalid date, so the overload above can
    // receive one.
    Q_INVOKABLE void chooseDay(int year, int month, int day) { chooseDay(QDate(year, month, day)); }
    Q_INVOKABLE void cancelPicker();
    Q_INVOKABLE void requestQuote();
    Q_INVOKABLE void confirmTerms();
    Q_INVOKABLE void verifyPending();
    Q_INVOKABLE void resumePending();
    Q_INVOKABLE void loadMore();
    // Takes the statement's id and not a row number: statementRows leaves out the issued
    // statement, so a position there need not match the one in history_.
    Q_INVOKABLE void savePdf(const QString &statementId);

Q_SIGNALS:
    void changed();
    void pickerChanged();

private:
    using Action = std::function<QCoro::Task<>(StatementPageScope, qint64)>;
    // The limits of one opening of the day picker. picker_ holding a value is what pickerOpen
    // reports, so emptying it is what closes the picker.
    struct Picker {
        bool lastDay = false;
        QDate minimum;
        QDate maximum;
        QDate initial;
    };

    std::optional<StatementPageScope> visibleScope() const;
    std::optional<OrderedJson> activeRow() const;
    QList<OrderedJson> historyAccounts() const;
    QString accountLabelOf(const OrderedJson &row) const;
    // Reads the right from the stored scope and does not ask whether that scope is still current;
    // callers that need both, such as showQuoteButton, also test hasScope. No scope means no right
    // to buy.
    bool mayBuy() const { return scope_ && scope_->mayBuy; }
    // Equal scopes can recur, for example when the user leaves an account and comes back. The
    // generation beside the scope lets work of the first visit be told from work of the second.
    bool isCurrent(const StatementPageScope &scope, qint64 generation) const;
    void dependenciesChanged();
    void setScope(const std::optional<StatementPageScope> &scope);
    QDate yesterday() const;
    void setTerms(std::optional<StatementTerms> terms);
    void expireTerms();
    void start(Action action);
    // Scope and generation are taken by value, here and in the coroutines below. A reference to
    // scope_ could see it change, or dangle, while the coroutine is suspended.
    QCoro::Task<> guarded(Action action, StatementPageScope scope, qint64 generation);
    QCoro::Task<> doRefresh(StatementPageScope scope, qint64 generation);
    QCoro::Task<> loadHistory(StatementPageScope scope, qint64 generation, bool more);
    QCoro::Task<> recover(StatementPageScope scope, qint64 generation, PendingStatement request, bool invalidQuote);
    // `told`: the page says it is available (false when the purchase's
    // own outcome says it).
    QCoro::Task<> recordIssued(StatementPageScope scope, qint64 generation, AccountStatement statement,
                               PendingStatement request, bool told = true);
    QCoro::Task<> doQuote(StatementPageScope scope, qint64 generation);
    QCoro::Task<> doConfirm(StatementPageScope scope, qint64 generation, StatementTerms terms,
                            std::optional<PendingStatement> resumed);
    // The purchase sent under the typed PIN (the kept one resumed under its
    // key, else a new one remembered first), and what its answer means.
    QCoro::Task<WriteOutcome> sendPurchase(StatementPageScope scope, qint64 generation, StatementTerms terms,
                                           std::optional<PendingStatement> resumed, QString pin);
    QCoro::Task<> doSave(StatementPageScope scope, qint64 generation, AccountStatement statement);
    // Takes no scope, unlike the other coroutines, because a selection can replace the very scope
    // it would be checked against.
    QCoro::Task<> doSelect(QString accountId);
    // Returns a copy, so a reload of history_ during a download cannot pull the statement away
    // from the work that uses it.
    std::optional<AccountStatement> statementById(const QString &id) const;

    StatementHolders holders_;
    StatementPinAsk askPin_;
    Clock clock_;
    // Owned by the page, so it goes when the page goes, even if one of its coroutines is still
    // suspended. For that reason remember and forget in the service work on a copy of it.
    std::unique_ptr<AccountStatementService> service_;
    QString account_;
    std::optional<StatementPageScope> scope_;
    qint64 generation_ = 0;
    QString currency_ = QStringLiteral("USD");
    QDate from_;
    QDate to_;
    std::optional<StatementHistory> history_;
    // One purchase at most, because the service stores a single entry for each actor and account.
    std::optional<PendingStatement> pending_;
    std::optional<StatementTerms> terms_;
    // Shown apart from the list: issuedRow renders it and statementRows skips its id, so that it
    // does not appear twice.
    std::optional<AccountStatement> issued_;
    std::optional<Picker> picker_;
    bool busy_ = false;
    bool ready_ = false;
    // Separate from busy_ because choosing an account does not go through start. It closes the
    // account picker until the provider has answered.
    bool selecting_ = false;
    QString error_;
    QString notice_;
    QTimer *expiryTimer_ = nullptr;
    MoneyStepOutcome *outcome_ = nullptr;
};
