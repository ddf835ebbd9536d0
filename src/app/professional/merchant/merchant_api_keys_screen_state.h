#pragma once

// The merchant's payment API keys and payment webhook ("Shopnest"): the
// portal's settings and keys, a key created with chosen scopes, a key
// revoked after confirmation, the webhook set. At most one change runs at a
// time, each reloads the page after its success.
//
// A key's secret and a webhook secret made by the service are shown once:
// the state holds the secret only while its sheet is open, never logs or
// stores it, copies it only as a clipboard secret, and wipes it when the
// sheet closes.

#include "professional/merchant/merchant_context.h"

#include "client/json/ordered_json.h"

#include <QCoroTask>
#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

class WalletService;

class MerchantApiKeysScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
    Q_PROPERTY(bool profileMissing READ profileMissing NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)

    Q_PROPERTY(QString businessName READ businessName NOTIFY changed)
    Q_PROPERTY(QString merchantId READ merchantId NOTIFY changed)
    Q_PROPERTY(QString statusText READ statusText NOTIFY changed)
    Q_PROPERTY(bool statusActive READ statusActive NOTIFY changed)
    Q_PROPERTY(QString webhookUrl READ webhookUrl NOTIFY changed)
    Q_PROPERTY(bool webhookSecretConfigured READ webhookSecretConfigured NOTIFY changed)

    // One map per key: name, displayKey, live, environmentText, active,
    // statusText, scopes (label, icon), created, lastUsed, expires.
    Q_PROPERTY(QVariantList keys READ keys NOTIFY changed)
    Q_PROPERTY(QString keyCountText READ keyCountText NOTIFY changed)
    Q_PROPERTY(int activeCount READ activeCount NOTIFY changed)
    Q_PROPERTY(int liveCount READ liveCount NOTIFY changed)
    Q_PROPERTY(int testCount READ testCount NOTIFY changed)
    Q_PROPERTY(bool canChange READ canChange NOTIFY changed)

    // The creation sheet.
    Q_PROPERTY(bool createOpen READ createOpen NOTIFY changed)
    Q_PROPERTY(QString createName READ createName WRITE setCreateName NOTIFY changed)
    Q_PROPERTY(QString createEnvironment READ createEnvironment WRITE setCreateEnvironment NOTIFY changed)
    Q_PROPERTY(QString createExpiry READ createExpiry WRITE setCreateExpiry NOTIFY changed)
    // The four scopes: scope, label, icon, selected.
    Q_PROPERTY(QVariantList scopeChoices READ scopeChoices NOTIFY changed)
    Q_PROPERTY(bool canCreate READ canCreate NOTIFY changed)

    // The webhook sheet.
    Q_PROPERTY(bool webhookOpen READ webhookOpen NOTIFY changed)
    Q_PROPERTY(QString webhookUrlInput READ webhookUrlInput WRITE setWebhookUrlInput NOTIFY changed)

    // The revocation's confirmation.
    Q_PROPERTY(bool revokeOpen READ revokeOpen NOTIFY changed)
    Q_PROPERTY(QString revokeName READ revokeName NOTIFY changed)

    // The secret shown once.
    Q_PROPERTY(bool secretOpen READ secretOpen NOTIFY changed)
    Q_PROPERTY(QString secretTitle READ secretTitle NOTIFY changed)
    Q_PROPERTY(QString secretMessage READ secretMessage NOTIFY changed)
    Q_PROPERTY(QString secret READ secret NOTIFY changed)

public:
    using SecretCopy = std::function<bool(const QString &)>;
    static const QStringList scopeOrder;

    explicit MerchantApiKeysScreenState(QObject *parent = nullptr);
    MerchantApiKeysScreenState(MerchantContext context, QObject *parent = nullptr);
    ~MerchantApiKeysScreenState() override;

    // The clipboard a secret goes to (the system's secret clipboard by default).
    void setSecretCopy(SecretCopy copy) { secretCopy_ = std::move(copy); }

    bool loading() const { return loading_; }
    bool busy() const { return busy_; }
    bool loaded() const { return loaded_; }
    bool profileMissing() const { return profileMissing_; }
    const QString &errorText() const { return errorText_; }

    QString businessName() const;
    QString merchantId() const;
    QString statusText() const;
    bool statusActive() const;
    QString webhookUrl() const;
    bool webhookSecretConfigured() const;

    QVariantList keys() const;
    const QList<OrderedJson> &keyRows() const { return keys_; }
    QString keyCountText() const;
    int activeCount() const;
    int liveCount() const;
    int testCount() const;
    bool canChange() const { return loaded_ && !loading_ && !busy_; }

    bool createOpen() const { return createOpen_; }
    const QString &createName() const { return createName_; }
    void setCreateName(const QString &name);
    const QString &createEnvironment() const { return createEnvironment_; }
    void setCreateEnvironment(const QString &environment);
    const QString &createExpiry() const { return createExpiry_; }
    void setCreateExpiry(const QString &expiry);
    QVariantList scopeChoices() const;
    bool canCreate() const { return createOpen_ && !createScopes_.isEmpty(); }

    bool webhookOpen() const { return webhookOpen_; }
    const QString &webhookUrlInput() const { return webhookUrlInput_; }
    void setWebhookUrlInput(const QString &url);

    bool revokeOpen() const { return revokeIndex_ >= 0; }
    QString revokeName() const;

    bool secretOpen() const { return !secret_.isEmpty(); }
    const QString &secretTitle() const { return secretTitle_; }
    const QString &secretMessage() const { return secretMessage_; }
    const QString &secret() const { return secret_; }

    Q_INVOKABLE void reload();
    Q_INVOKABLE void openCreate();
    Q_INVOKABLE void toggleScope(const QString &scope);
    Q_INVOKABLE void confirmCreate();
    Q_INVOKABLE void cancelCreate();
    Q_INVOKABLE void openWebhook();
    // The secret is handed over here and not kept in a property.
    Q_INVOKABLE void confirmWebhook(const QString &secret);
    Q_INVOKABLE void cancelWebhook();
    Q_INVOKABLE void askRevoke(int index);
    Q_INVOKABLE void confirmRevoke();
    Q_INVOKABLE void cancelRevoke();
    // "Copier": the secret to the clipboard as a secret, then the sheet closes.
    Q_INVOKABLE void copySecret();
    Q_INVOKABLE void closeSecret();

    QCoro::Task<void> load();
    QCoro::Task<void> createKey();
    QCoro::Task<void> updateWebhook(QString secret);
    QCoro::Task<void> revokeKey();

Q_SIGNALS:
    void changed();
    void noticeRequested(const QString &text, bool failure);

private:
    WalletService &service();
    // A change starts: busy, no error shown.
    void beginMutation();
    // A change failed: a refusal as mutationError says, another failure
    // as a notice after `prefix`; anything else goes on to the caller.
    void mutationFailed(const std::exception_ptr &failure, const QString &prefix);
    void mutationError(const WalletException &error);
    void showSecret(const QString &title, const QString &message, const QString &secret);

    MerchantContext context_;
    std::unique_ptr<WalletService> service_;
    SecretCopy secretCopy_;

    bool loading_ = false;
    bool busy_ = false;
    bool loaded_ = false;
    bool profileMissing_ = false;
    QString errorText_;
    qint64 generation_ = 0;
    OrderedJson settings_ = OrderedJson::object();
    QList<OrderedJson> keys_;

    bool createOpen_ = false;
    QString createName_;
    QString createEnvironment_ = QStringLiteral("test");
    QString createExpiry_;
    QStringList createScopes_;

    bool webhookOpen_ = false;
    QString webhookUrlInput_;

    int revokeIndex_ = -1;

    QString secretTitle_;
    QString secretMessage_;
    QString secret_;
};
