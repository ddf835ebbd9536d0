#pragma once

// What the rent and reservation pages share: the session the page was
// built in (user, user type and a session stamp; when any of them moves the
// page starts over and answers of the older page are dropped), the loading,
// busy and error flags, the review dialog, the notice that the transaction
// PIN is missing, and the opening and the failures of a payment.
// What stays apart is what the two mean: a rental is an agreement between a
// landlord and a tenant, paid installment by installment, with decisions
// (accept, decline, end) on each of its versions; a reservation is a
// customer's booking of a provider's service, paid by a deposit and a
// balance under terms the customer accepts, withdrawn or declined.

#include "foundation/moneystep/money_step.h"
#include "personal/rentals/booking_context.h"
#include "personal/rentals/booking_rules.h"
#include "client/core/wallet_exception.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include <exception>
#include <functional>
#include <optional>

enum class FinancialIntentKind;
class FinancialIntentProvider;
class WalletProvider;

class BookingPageState : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool signedIn READ signedIn NOTIFY changed)
    Q_PROPERTY(bool detail READ isDetail NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(bool hasMore READ hasMore NOTIFY changed)
    Q_PROPERTY(bool pinMissing READ pinMissing NOTIFY changed)
    Q_PROPERTY(BookingReviewState *review READ review CONSTANT)

public:
    // What tells one session from the next besides the user: the rent pages
    // read the sign-in's generation, the reservation pages the HTTP client's
    // session epoch (they also need the client to count as signed in).
    enum class SessionStamp { authGeneration, clientEpoch };

    // A flow that ends without a word.
    struct Stopped {
    };

    // What a payment runs with once it may start.
    struct Payment {
        QString actor;
        QString sourceId;
        OrderedJson spending;
        // The page's scope, the accounts and the binding still hold.
        std::function<bool()> current;
        BookingContext::Clock clock;
        QPointer<FinancialIntentProvider> intents;
        QPointer<WalletProvider> wallet;
    };

    ~BookingPageState() override = default;

    bool signedIn() const { return scopeCurrent(); }
    bool isDetail() const { return !itemId_.isEmpty(); }
    bool loading() const { return loading_; }
    bool busy() const { return busy_; }
    QString errorText() const { return error_.value_or(QString()); }
    bool hasMore() const { return hasMore_; }
    bool pinMissing() const { return pinMissing_; }
    // A test's review and PIN of the page's payments, instead of the shared
    // dialogs.
    void setStepDialogs(decltype(MoneyStep::askReview) review, decltype(MoneyStep::askPin) pin)
    {
        stepReview_ = std::move(review);
        stepPin_ = std::move(pin);
    }
    BookingReviewState *review() const { return review_; }
    // The page still belongs to the session it was built in.
    bool scopeCurrent() const;

    Q_INVOKABLE void reload();
    Q_INVOKABLE void loadMore();
    Q_INVOKABLE void dismissPinMissing();

    QCoro::Task<void> load(bool append);

Q_SIGNALS:
    void changed();
    void noticeRequested(const QString &text, int tone, const QString &key);
    void openRequested(const QString &path);

protected:
    // failureText: what a failure says when the service gave no reason.
    BookingPageState(BookingContext context, SessionStamp stamp, QString failureText, QObject *parent);

    // The list (no item id) or the item and what hangs from it; the base
    // has set the loading flag and catches what is thrown.
    virtual QCoro::Task<void> loadPage(bool append, QString actor, std::function<bool()> still) = 0;
    // Forgets the page's own rows and closes its form when the session moves.
    virtual void clearPage() = 0;

    // Drops every late answer and closes the review; each page calls it
    // first in its destructor, while its own members still stand.
    void leave();
    const QString &itemId() const { return itemId_; }
    void setItemId(const QString &id);
    const QString &actor() const { return scope_->userId; }
    void notice(const QString &text, int tone, const QString &key = {});
    // Takes a page of rows in place of the rows or after them, and whether
    // more follow.
    template <typename Row, typename Page>
    void takePage(QList<Row> &rows, const Page &page, bool append)
    {
        if (append)
            rows += page.rows;
        else
            rows = page.rows;
        hasMore_ = page.hasMore;
    }
    // After a new role was chosen and its rows were cleared.
    void roleChosen();
    // Ends a decision or a payment: the page takes new actions again.
    void settle();
    // The actor's payment from the active account, the page marked busy;
    // none when the account may not pay or the PIN is missing (the page has
    // said which with accountText or pinText).
    std::optional<Payment> openPayment(const QString &accountText, const QString &pinText);
    // Before a payment's review: a balance in `currency` not read yet is
    // read first; one that cannot be read leaves it to the service.
    static QCoro::Task<void> readBalance(QPointer<WalletProvider> wallet, QString currency);
    // What the payment's step checks before its PIN: the active account's
    // balance against `total`, refused in the words that name the account
    // as the person knows it.
    static void balanceFacts(MoneyStep &step, const Payment &payment, const QString &currency, const QString &total);
    // A quote that could not be read, told by `outcome` under the step's
    // `name`: a definite refusal as the step's, anything else to check.
    void quoteFailed(MoneyStepOutcome *outcome, const QString &name, std::exception_ptr failure) const;
    // What every payment's step takes from its payment: the quote's end of
    // validity on the page's clock, the balance against `total`, the payer
    // as signed in, the page's scope, the page read again after success,
    // and the test's review and PIN if any.
    void preparePaymentStep(MoneyStep &step, const Payment &payment, const QDateTime &expiresAt, const QString &currency,
                            const QString &total);
    // The step's send: the financial intent of `kind`, once under the PIN,
    // an applied answer the service says nothing of told `doneText`.
    static MoneyStep::Send paymentSend(FinancialIntentKind kind, const Payment &payment, OrderedJson body,
                                       OrderedJson presentation, QString doneText);
    // Runs a payment's step through `outcome` once its quote was read and
    // checked (none: the quote failed and was told, or the page moved),
    // then ends the payment.
    QCoro::Task<void> runPaymentStep(MoneyStepOutcome *outcome, std::optional<MoneyStep> step);
    // A payment opened by openPayment, under the step's `name`: its quote
    // read, held to what the page shows (else `mismatchText`, refused) and
    // the balance read, all before the step built of it (`stepOf`) runs
    // its review and PIN.
    template <typename Quote>
    QCoro::Task<void> payQuoted(MoneyStepOutcome *outcome, QString name, Payment payment,
                                std::function<QCoro::Task<Quote>()> quoting, std::function<bool(const Quote &)> matches,
                                QString mismatchText, std::function<MoneyStep(const Quote &, const Payment &)> stepOf)
    {
        QPointer<BookingPageState> self(this);
        const std::function<bool()> current = payment.current;
        std::optional<Quote> quoted;
        try {
            QCoro::Task<Quote> reading = quoting();
            const Quote quote = co_await std::move(reading);
            if (!current())
                throw Stopped();
            if (!matches(quote))
                throw WalletException(mismatchText, 422, QStringLiteral("quote_mismatch"));
            // The balance is checked before the review.
            QCoro::Task<void> balance = readBalance(payment.wallet, quote.currency);
            co_await std::move(balance);
            if (!current())
                throw Stopped();
            quoted = quote;
        } catch (...) {
            const std::exception_ptr failure = std::current_exception();
            if (self && current())
                quoteFailed(outcome, name, failure);
        }
        if (!self)
            co_return;
        std::optional<MoneyStep> step;
        if (quoted && current())
            step = stepOf(*quoted, payment);
        QCoro::Task<void> running = runPaymentStep(outcome, std::move(step));
        co_await std::move(running);
    }
    static QString shortfallText(const OrderedJson &spending, double balance, const QString &currency,
                                 const QString &total);

    BookingContext context_;
    BookingReviewState *review_ = nullptr;
    std::optional<QString> error_;
    bool loading_ = true;
    bool busy_ = false;
    bool hasMore_ = false;
    bool pinMissing_ = false;
    qint64 generation_ = 0;

private:
    struct Scope {
        QString userId;
        QString userType;
        qint64 stamp = -1;
    };
    std::optional<Scope> captureScope() const;
    void sessionMoved();

    SessionStamp stamp_;
    QString failureText_;
    decltype(MoneyStep::askReview) stepReview_;
    decltype(MoneyStep::askPin) stepPin_;
    std::optional<Scope> scope_;
    QString itemId_;
    bool started_ = false;
};
