#pragma once

// The two dialogs of a car project's dealer: the choice among the dealers
// registered on the platform, and the review (then the receipt) of the
// dealer payment. Each is asked by the goal page and answers once; each
// turns into "Session modifiée" when the session (and, for the payment, the
// money accounts) moved since it was opened.

#include "client/json/ordered_json.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class AuthProvider;
class MoneyAccountsProvider;

class SavingsDealerChoiceState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Créé par l’état de la page")
    Q_PROPERTY(bool open READ isOpen NOTIFY changed)
    Q_PROPERTY(bool current READ isCurrent NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)

public:
    explicit SavingsDealerChoiceState(QObject *parent = nullptr);
    ~SavingsDealerChoiceState() override;

    void setAuth(AuthProvider *auth);
    // The chosen merchant id, or none.
    QCoro::Task<std::optional<QString>> ask(QString actorId, QList<OrderedJson> dealers);

    bool isOpen() const { return open_; }
    bool isCurrent() const;
    QString title() const;
    QVariantList rows() const;

    Q_INVOKABLE void choose(const QString &merchantId);
    Q_INVOKABLE void close();

Q_SIGNALS:
    void changed();
    void finished();

private:
    QPointer<AuthProvider> auth_;
    QString actorId_;
    QList<OrderedJson> dealers_;
    bool open_ = false;
    std::optional<QString> chosen_;
};

class SavingsDealerPaymentState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Créé par l’état de la page")
    Q_PROPERTY(bool open READ isOpen NOTIFY changed)
    Q_PROPERTY(bool receiptMode READ receiptMode NOTIFY changed)
    Q_PROPERTY(bool current READ isCurrent NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString merchantName READ merchantName NOTIFY changed)
    Q_PROPERTY(QString accountLine READ accountLine NOTIFY changed)
    Q_PROPERTY(QVariantList lines READ lines NOTIFY changed)
    Q_PROPERTY(QVariantMap totalLine READ totalLine NOTIFY changed)
    Q_PROPERTY(QString referenceText READ referenceText NOTIFY changed)
    Q_PROPERTY(QString validityText READ validityText NOTIFY changed)
    Q_PROPERTY(bool valid READ valid NOTIFY changed)
    Q_PROPERTY(bool hasReceipt READ hasReceipt NOTIFY changed)
    Q_PROPERTY(QVariant receipt READ receipt NOTIFY changed)

public:
    using Clock = std::function<QDateTime()>;

    struct Request {
        QString actorId;
        OrderedJson record;
        bool receipt = false;
        std::optional<QString> userType;
        qint64 revision = 0;
        QString sourceAccountId;
    };

    explicit SavingsDealerPaymentState(QObject *parent = nullptr);
    ~SavingsDealerPaymentState() override;

    void setHolders(AuthProvider *auth, MoneyAccountsProvider *accounts);
    void setClock(Clock clock) { clock_ = std::move(clock); }
    // True once the review was confirmed.
    QCoro::Task<bool> ask(Request request);

    bool isOpen() const { return open_; }
    bool receiptMode() const { return request_.receipt; }
    bool isCurrent() const;
    QString title() const;
    QString merchantName() const;
    QString accountLine() const;
    QVariantList lines() const;
    QVariantMap totalLine() const;
    QString referenceText() const;
    QString validityText() const;
    bool valid() const { return request_.receipt || validQuote_; }
    bool hasReceipt() const { return receipt_.isValid(); }
    QVariant receipt() const { return receipt_; }

    Q_INVOKABLE void confirm();
    Q_INVOKABLE void close();

Q_SIGNALS:
    void changed();
    void finished();

private:
    void finish(bool confirmed);

    QPointer<AuthProvider> auth_;
    QPointer<MoneyAccountsProvider> accounts_;
    Clock clock_;
    Request request_;
    bool open_ = false;
    bool confirmed_ = false;
    bool validQuote_ = false;
    QVariant receipt_;
};
