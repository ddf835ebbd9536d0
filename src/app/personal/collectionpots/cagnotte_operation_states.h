#pragma once

// The three dialogs of a money operation on a collection pot, each opened
// by the pot page and awaited by it: the review (`ask` completes with the
// user's choice), the contribution form (`ask` completes with the checked
// fields) and the result with its confirmed receipt (`show` completes once
// it is closed). Each watches the session it was opened in: after a change
// of user, user type or lock (and, for the result, of the active money
// account) it turns to "Session modifiée" and offers only its closing
// action.

#include "client/json/ordered_json.h"
#include "foundation/moneystep/money_review_state.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class AuthProvider;
class MoneyAccountsProvider;

class CagnotteContributionState : public MoneyDialogState
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Créé par l’état de la page")
    Q_PROPERTY(bool sessionCurrent READ sessionCurrent NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString potTitle READ potTitle NOTIFY changed)
    Q_PROPERTY(QString beneficiaryText READ beneficiaryText NOTIFY changed)
    Q_PROPERTY(QString currency READ currency NOTIFY changed)
    Q_PROPERTY(QString termsText READ termsText NOTIFY changed)
    Q_PROPERTY(QString amountText READ amountText WRITE setAmountText NOTIFY changed)
    Q_PROPERTY(QString amountError READ amountError NOTIFY changed)
    Q_PROPERTY(QString totalText READ totalText NOTIFY changed)
    Q_PROPERTY(QString account READ account WRITE setAccount NOTIFY changed)
    Q_PROPERTY(QVariantList accountChoices READ accountChoices NOTIFY changed)
    Q_PROPERTY(bool termsAccepted READ termsAccepted WRITE setTermsAccepted NOTIFY changed)
    Q_PROPERTY(bool canConfirm READ canConfirm NOTIFY changed)

public:
    static inline const QString amountInvalidText = QStringLiteral("Montant positif, avec deux décimales maximum.");

    struct Request {
        MoneyDialogSession session;
        // The page's active source account.
        QString sourceAccountId;
        OrderedJson pot;
        // The accounts the user may spend from, in order.
        QList<OrderedJson> accounts;
        // Opened again after a refusal: what was typed and accepted, and
        // the refusal told under the amount.
        QString typedAmount;
        bool termsAccepted = false;
        QString amountRefusal;
    };

    explicit CagnotteContributionState(QObject *parent = nullptr);

    // The fields {amount, source_account_id, accept_terms, terms_version},
    // or none when cancelled.
    QCoro::Task<std::optional<OrderedJson>> ask(Request request);

    bool sessionCurrent() const;
    QString title() const;
    QString potTitle() const;
    QString beneficiaryText() const;
    QString currency() const;
    QString termsText() const;
    const QString &amountText() const { return amount_; }
    void setAmountText(const QString &text);
    const QString &amountError() const { return amountError_; }
    QString totalText() const;
    const QString &account() const { return account_; }
    void setAccount(const QString &accountId);
    QVariantList accountChoices() const;
    bool termsAccepted() const { return termsAccepted_; }
    void setTermsAccepted(bool accepted);
    bool canConfirm() const { return open_ && sessionCurrent() && termsAccepted_; }

    // Checks the amount: closes with the fields, or stays open with the
    // field's message.
    Q_INVOKABLE void submit();
    Q_INVOKABLE void cancel();

Q_SIGNALS:
    // The person typed in the amount.
    void amountEdited();

private:
    void close(std::optional<OrderedJson> result);

    Request request_;
    std::optional<OrderedJson> result_;
    QString amount_;
    QString amountError_;
    QString account_;
    bool termsAccepted_ = false;
};

class CagnotteReceiptState : public MoneyResultState
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Créé par l’état de la page")
    Q_PROPERTY(QString amountText READ amountText NOTIFY changed)
    // The lines under the amount, in order.
    Q_PROPERTY(QStringList lines READ lines NOTIFY changed)
    // A confirmedReceipt, or undefined when none can be made.
    Q_PROPERTY(QVariant receipt READ receipt NOTIFY changed)

public:
    static inline const QString partialText =
        QStringLiteral("Versement partiel : les participations protégées restent réservées, sans débit.");

    explicit CagnotteReceiptState(QObject *parent = nullptr);

    QString amountText() const;
    QStringList lines() const;
    QVariant receipt() const;
};
