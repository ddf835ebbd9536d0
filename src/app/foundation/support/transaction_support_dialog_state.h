#pragma once

// The dialog that opens a support ticket about one ledger entry: the entry,
// one of five reasons, and "Ouvrir le dossier". It acts only for the session
// and the money account it was opened for, and only while its caller says
// its own context is unchanged; otherwise it offers nothing but "Fermer".

#include "foundation/support/transaction_support_screen_state.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

class AuthProvider;
class HttpClient;

class TransactionSupportDialogState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // The entry: {entryId, reference, amount (exact text or number),
    // currency, createdAt}.
    Q_PROPERTY(QVariantMap entry READ entry WRITE setEntry NOTIFY changed)
    // The active money account when the dialog opened ("" for none) and now.
    Q_PROPERTY(QString accountId READ accountId WRITE setAccountId NOTIFY changed)
    Q_PROPERTY(QString currentAccountId READ currentAccountId WRITE setCurrentAccountId NOTIFY changed)
    // The caller's own check that its user, account and session are unchanged.
    Q_PROPERTY(bool callerValid READ callerValid WRITE setCallerValid NOTIFY changed)
    Q_PROPERTY(bool valid READ valid NOTIFY changed)
    Q_PROPERTY(QString referenceText READ referenceText NOTIFY changed)
    Q_PROPERTY(QString amountText READ amountText NOTIFY changed)
    Q_PROPERTY(QString timeText READ timeText NOTIFY changed)
    Q_PROPERTY(QVariantList categories READ categories CONSTANT)
    Q_PROPERTY(QString category READ category NOTIFY changed)
    Q_PROPERTY(bool sending READ sending NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)

public:
    explicit TransactionSupportDialogState(QObject *parent = nullptr);
    TransactionSupportDialogState(AuthProvider *auth, HttpClient *client, QObject *parent = nullptr);
    ~TransactionSupportDialogState() override;

    // The reasons in the order offered: [{value, label}].
    static QVariantList categoryChoices();

    QVariantMap entry() const { return entry_; }
    void setEntry(const QVariantMap &entry);
    QString accountId() const { return accountId_; }
    void setAccountId(const QString &id);
    QString currentAccountId() const { return currentAccountId_; }
    void setCurrentAccountId(const QString &id);
    bool callerValid() const { return callerValid_; }
    void setCallerValid(bool valid);
    bool valid() const;
    QString referenceText() const;
    QString amountText() const;
    QString timeText() const;
    QVariantList categories() const { return categoryChoices(); }
    QString category() const { return category_; }
    bool sending() const { return sending_; }
    QString errorText() const { return error_; }

    // Captures the session the dialog is opened for (at each opening).
    Q_INVOKABLE void begin();
    // Makes a reason the chosen one; ignored while sending.
    Q_INVOKABLE void choose(const QString &category);
    // "Ouvrir le dossier".
    Q_INVOKABLE void send();

    // For tests: the sending, awaited.
    QCoro::Task<> doSend();

Q_SIGNALS:
    void changed();
    // The new ticket's public id: the dialog closes and the caller opens it.
    void created(const QString &ticketId);

private:
    QPointer<AuthProvider> auth_;
    HttpClient *client_ = nullptr;
    std::optional<SupportSessionKey> session_;
    qint64 generation_ = 0;
    QVariantMap entry_;
    QString accountId_;
    QString currentAccountId_;
    bool callerValid_ = true;
    QString category_ = QStringLiteral("status_question");
    bool sending_ = false;
    QString error_;
};
