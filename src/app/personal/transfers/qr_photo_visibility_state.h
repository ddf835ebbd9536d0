#pragma once

// Whether people who scan the user's account QR may see a thumbnail of the
// user's photo. The choice lives on the wallet service for the account: the
// state shows only a value it read from the service or that the service
// confirmed, and drops every answer that arrives for another user, after a
// lock or after a sign-out.

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

class AuthProvider;
class HttpClient;
class OrderedJson;
class WalletService;

class QrPhotoVisibilityState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool available READ available NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool valueKnown READ valueKnown NOTIFY changed)
    Q_PROPERTY(bool value READ value NOTIFY changed)
    Q_PROPERTY(bool canChange READ canChange NOTIFY changed)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY changed)
    Q_PROPERTY(QString statusText READ statusText NOTIFY changed)

public:
    explicit QrPhotoVisibilityState(QObject *parent = nullptr);
    QrPhotoVisibilityState(AuthProvider *auth, HttpClient *client, QObject *parent = nullptr);
    ~QrPhotoVisibilityState() override;

    bool available() const { return available_; }
    bool busy() const { return busy_; }
    bool valueKnown() const { return value_.has_value(); }
    bool value() const { return value_.value_or(false); }
    bool canChange() const { return available_ && !busy_ && value_.has_value(); }
    const QString &errorMessage() const { return error_; }
    QString statusText() const;

    // Reads the stored choice again ("Réessayer").
    Q_INVOKABLE void load();
    // Asks the service to store `show`.
    Q_INVOKABLE void save(bool show);

    // The boolean `show_profile_photo` of a successful answer, or nothing.
    static std::optional<bool> valueOf(const OrderedJson &answer);

Q_SIGNALS:
    void changed();

private:
    void dependenciesChanged();
    bool isCurrent(quint64 generation, const QString &owner) const;
    WalletService &wallet();
    QCoro::Task<> read(quint64 generation, QString owner);
    QCoro::Task<> store(quint64 generation, QString owner, bool show);

    QPointer<AuthProvider> auth_;
    QPointer<HttpClient> client_;
    std::unique_ptr<WalletService> wallet_;
    QString userKey_;
    bool keyed_ = false;
    QString owner_;
    quint64 generation_ = 0;
    std::optional<bool> value_;
    bool busy_ = false;
    bool available_ = false;
    QString error_;
};
