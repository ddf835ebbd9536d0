#pragma once

// Registering a commerce: the form of the merchant profile, then the quoted
// creation with its review and PIN, run by EntityCreation with the merchant
// flag (a registration left unconfirmed resumes with its quote and key).
// Once confirmed, the profile is read again so that the merchant role is
// known, and the page closes.

#include "client/json/ordered_json.h"
#include "professional/organizations/entity_creation_review.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class AuthProvider;

class HttpClient;
class MoneyAccountsHolder;
class SecureStore;

struct MerchantRegistrationHolders {
    QPointer<AuthProvider> auth;
    MoneyAccountsHolder *accounts = nullptr;
    QPointer<QObject> accountsObject;
    SecureStore *store = nullptr;
    HttpClient *client = nullptr;

    static MerchantRegistrationHolders fromApp();
};

class MerchantRegistrationScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // The text fields, in the page's order: key, label, max, required, keyboard.
    Q_PROPERTY(QVariantList fields READ fields CONSTANT)
    // The activities: value, label.
    Q_PROPERTY(QVariantList activities READ activities CONSTANT)
    Q_PROPERTY(QVariantMap texts READ texts NOTIFY changed)
    Q_PROPERTY(QVariantMap errors READ errors NOTIFY changed)
    Q_PROPERTY(QString businessType READ businessType WRITE setBusinessType NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool hasAccount READ hasAccount NOTIFY changed)
    Q_PROPERTY(QString accountLabel READ accountLabel NOTIFY changed)
    Q_PROPERTY(QString accountNumber READ accountNumber NOTIFY changed)
    Q_PROPERTY(bool canSubmit READ canSubmit NOTIFY changed)
    // The account already has a commerce: the form shows it, nothing is sent.
    Q_PROPERTY(bool registered READ registered NOTIFY changed)
    Q_PROPERTY(EntityCreationReview *reviewState READ reviewState CONSTANT)

public:
    static inline const QString requiredText = QStringLiteral("Champ requis");
    static inline const QString confirmedText = QStringLiteral("Inscription confirmée.");

    explicit MerchantRegistrationScreenState(QObject *parent = nullptr);
    MerchantRegistrationScreenState(MerchantRegistrationHolders holders, QObject *parent = nullptr);
    ~MerchantRegistrationScreenState() override;

    QVariantList fields() const;
    QVariantList activities() const;
    QVariantMap texts() const;
    QVariantMap errors() const;
    const QString &businessType() const { return businessType_; }
    void setBusinessType(const QString &type);
    bool busy() const { return busy_; }
    bool hasAccount() const;
    QString accountLabel() const;
    QString accountNumber() const;
    bool canSubmit() const { return !busy_ && !registered_ && hasAccount(); }
    bool registered() const { return registered_; }
    // Reads the commerce the account may already have and fills the form
    // with it (the page opens before the answer; nothing when there is none).
    Q_INVOKABLE void loadRegistered();
    QCoro::Task<void> readRegistered();
    EntityCreationReview *reviewState() const { return review_; }

    // The form as it is sent: required fields always (trimmed), optional
    // ones only when not blank, the activity always.
    OrderedJson form() const;

    Q_INVOKABLE void setText(const QString &key, const QString &text);
    // "Voir le devis et confirmer".
    Q_INVOKABLE void submit();
    QCoro::Task<void> run();

Q_SIGNALS:
    void changed();
    void notice(const QString &text, bool failure);
    // The registration is confirmed: the page closes.
    void closeRequested();

private:
    bool validate();

    MerchantRegistrationHolders holders_;
    EntityCreationReview *review_ = nullptr;
    QHash<QString, QString> texts_;
    QHash<QString, QString> errors_;
    QString businessType_ = QStringLiteral("retail");
    bool busy_ = false;
    bool registered_ = false;
};
