#pragma once

// The review of a money operation before its transaction PIN, opened by a
// page and awaited by it (`ask` completes with the user's choice): what
// will happen and, for a quote, until when it holds. It watches the session
// it was opened in: after a change of user, user type or lock it turns to
// "Session modifiée" and offers only its closing action; a quote that runs
// out while it is open can no longer be confirmed.

#include "client/json/ordered_json.h"
#include "foundation/moneystep/money_step_session.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class AuthProvider;
class FinancialIntentProvider;
class WalletProvider;
class MoneyAccountsHolder;
class MoneyAccountsProvider;

// The review's "from which account" line: "Compte débité : " and the active
// money account's label and number ("Compte Zorvane" without a label).
QString debitedAccountLine(const MoneyAccountsHolder *accounts);

// Who opened a dialog: it stays current while the same person acts.
struct MoneyDialogSession {
    QString actorId;
    std::optional<QString> userType;

    bool heldBy(const AuthProvider *auth) const;
};

// A dialog of a money operation opened by its page: open or not, and
// watching the session holder (and, for a result, the money accounts) it
// is given, every change of which is a change of the dialog.
class MoneyDialogState : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(bool open READ isOpen NOTIFY changed)

public:
    explicit MoneyDialogState(QObject *parent = nullptr);

    void setAuth(AuthProvider *auth);
    void setAccounts(MoneyAccountsProvider *accounts);
    bool isOpen() const { return open_; }

Q_SIGNALS:
    void changed();
    void finished();

protected:
    QPointer<AuthProvider> auth_;
    QPointer<MoneyAccountsProvider> accounts_;
    bool open_ = false;

private:
    QMetaObject::Connection authListener_;
    QMetaObject::Connection accountsListener_;
};

// After the result of `intents` was shown and closed: acknowledges it under
// its key and reloads the wallet's balances, each while `current` holds;
// true when it still holds at the end.
QCoro::Task<bool> settleMoneyResult(QPointer<FinancialIntentProvider> intents, QPointer<WalletProvider> wallet,
                                    OrderedJson result, std::function<bool()> current);

// The result of a money operation, shown until it is closed (`show`
// completes then). It stays current while the same person acts under the
// same money-accounts revision and active account; after that its title is
// "Session modifiée" and its page shows `keptText` alone.
class MoneyResultState : public MoneyDialogState
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(bool current READ current NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)

public:
    static inline const QString keptText = QStringLiteral("Le résultat reste conservé pour le compte d’origine.");

    struct Request {
        MoneyDialogSession session;
        QString sourceAccountId;
        qint64 revision = 0;
        QString title;
        // The financial intent's result.
        OrderedJson result;
        // The operation's currency, where the result does not name it.
        QString currency;
    };

    explicit MoneyResultState(QObject *parent = nullptr);

    // The request of a result titled `title` for the operation started in
    // `context` (the result and currency still to fill).
    static Request requestFor(const MoneyOperationContext &context, QString title);

    // Completes once the dialog is closed.
    QCoro::Task<void> show(Request request);
    // show, then settleMoneyResult of the intent's whole `result` (the
    // request may show a part of it): true when `current` still holds at
    // the end.
    QCoro::Task<bool> present(Request request, OrderedJson result, QPointer<FinancialIntentProvider> intents,
                              QPointer<WalletProvider> wallet, std::function<bool()> current);

    bool current() const;
    QString title() const;

    Q_INVOKABLE void close();

protected:
    Request request_;
};

class MoneyReviewState : public MoneyDialogState
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Créé par l’état de la page")
    Q_PROPERTY(bool sessionCurrent READ sessionCurrent NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(bool canConfirm READ canConfirm NOTIFY changed)
    Q_PROPERTY(QString confirmText READ confirmText NOTIFY changed)

public:
    using Clock = std::function<QDateTime()>;
    static inline const QString expiredText = QStringLiteral("Ce devis a expiré. Demandez un nouveau devis.");
    static inline const QString sessionChangedTitle = QStringLiteral("Session modifiée");

    struct Request {
        MoneyDialogSession session;
        QString title;
        QString message;
        // The quote's end of validity; none: no quote.
        std::optional<QString> expiry;
        // The confirmation's label, saying what it confirms; the shared
        // one when empty.
        QString confirmText;
    };

    explicit MoneyReviewState(QObject *parent = nullptr);
    void setClock(Clock clock) { clock_ = std::move(clock); }
    // What the review says once the session changed under it.
    void setReopenText(const QString &text) { reopenText_ = text; }

    // True when the user confirmed; false when he cancelled or the page
    // asked another review meanwhile.
    QCoro::Task<bool> ask(Request request);

    bool sessionCurrent() const;
    bool quoteValid() const;
    QString title() const;
    QString message() const;
    bool canConfirm() const { return open_ && sessionCurrent() && quoteValid(); }
    QString confirmText() const
    {
        return request_.confirmText.isEmpty() ? QStringLiteral("Confirmer et saisir mon PIN") : request_.confirmText;
    }

    Q_INVOKABLE void confirm();
    Q_INVOKABLE void cancel();

private:
    void close(bool confirmed);
    void armExpiry();

    Clock clock_;
    QString reopenText_;
    Request request_;
    bool confirmed_ = false;
    QTimer expiryTimer_;
};

