#pragma once

// The state of the receive page: the receiving QR and account number of
// the signed-in person (the active money account when there is one), or of
// the agency or cash point they run, and the temporary six-digit share
// code. Every answer (share code, copy, expiry timer) is bound to the scope
// it was asked in and dropped once the user, the lock, the route, the
// wallet or the money account changed.

#include "client/json/ordered_json.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

class AuthProvider;
class MoneyAccountsHolder;
class QTimer;
class QrReceiveWalletSource;

class QRReceiveScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // The router's location of the page: "/receive", "/agency/receive"...
    Q_PROPERTY(QString routePath READ routePath WRITE setRoutePath NOTIFY routePathChanged)
    Q_PROPERTY(bool structurePage READ structurePage NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString introTitle READ introTitle NOTIFY changed)
    Q_PROPERTY(QString introText READ introText NOTIFY changed)
    Q_PROPERTY(bool codeMode READ codeMode NOTIFY changed)
    Q_PROPERTY(bool hasFeedback READ hasFeedback NOTIFY changed)
    Q_PROPERTY(QString feedbackTitle READ feedbackTitle NOTIFY changed)
    Q_PROPERTY(QString feedbackMessage READ feedbackMessage NOTIFY changed)
    Q_PROPERTY(bool feedbackIsError READ feedbackIsError NOTIFY changed)
    Q_PROPERTY(bool missingStructure READ missingStructure NOTIFY changed)
    Q_PROPERTY(QString missingStructureTitle READ missingStructureTitle NOTIFY changed)
    Q_PROPERTY(QString missingStructureText READ missingStructureText NOTIFY changed)
    Q_PROPERTY(QString accountLabel READ accountLabel NOTIFY changed)
    Q_PROPERTY(QString accountNumber READ accountNumber NOTIFY changed)
    // The number as a person reads it ("243 000000000017"); copied, the
    // digits alone.
    Q_PROPERTY(QString accountNumberShown READ accountNumberShown NOTIFY changed)
    Q_PROPERTY(QString qrText READ qrText NOTIFY changed)
    Q_PROPERTY(QString qrAccessibleName READ qrAccessibleName NOTIFY changed)
    Q_PROPERTY(bool contextReady READ contextReady NOTIFY changed)
    Q_PROPERTY(bool generating READ generating NOTIFY changed)
    Q_PROPERTY(bool hasShareCode READ hasShareCode NOTIFY changed)
    Q_PROPERTY(QString activeCode READ activeCode NOTIFY changed)
    Q_PROPERTY(QString activeCodeAccessibleName READ activeCodeAccessibleName NOTIFY changed)
    Q_PROPERTY(QString expiryText READ expiryText NOTIFY changed)
    Q_PROPERTY(QString generateLabel READ generateLabel NOTIFY changed)

public:
    using Clock = std::function<QDateTime()>;

    // The application's holders.
    explicit QRReceiveScreenState(QObject *parent = nullptr);
    // Given holders (any may be null) and a clock.
    QRReceiveScreenState(AuthProvider *auth, QObject *wallet, QObject *moneyAccounts, Clock clock,
                         QObject *parent = nullptr);
    ~QRReceiveScreenState() override;

    const QString &routePath() const { return routePath_; }
    void setRoutePath(const QString &path);

    bool structurePage() const;
    bool cabinePage() const;
    QString title() const;
    QString introTitle() const;
    QString introText() const;
    bool codeMode() const { return codeMode_; }
    bool hasFeedback() const { return !feedbackMessage_.isEmpty(); }
    QString feedbackTitle() const { return feedbackTitle_.isEmpty() ? QStringLiteral("Information") : feedbackTitle_; }
    const QString &feedbackMessage() const { return feedbackMessage_; }
    bool feedbackIsError() const { return feedbackIsError_; }
    bool missingStructure() const;
    QString missingStructureTitle() const;
    QString missingStructureText() const;
    QString accountLabel() const;
    QString accountNumber() const;
    QString accountNumberShown() const;
    QString qrText() const;
    QString qrAccessibleName() const;
    bool contextReady() const;
    bool generating() const { return generating_; }
    bool hasShareCode() const { return shareCode_.has_value(); }
    QString activeCode() const;
    QString activeCodeAccessibleName() const;
    QString expiryText() const;
    QString generateLabel() const;
    // The scope key of the present context.
    QString readScope() const;

    Q_INVOKABLE void chooseMode(bool codeMode);
    Q_INVOKABLE void copyAccount();
    Q_INVOKABLE void copyQr();
    Q_INVOKABLE void copyCode();
    Q_INVOKABLE void generateShareCode();

Q_SIGNALS:
    void routePathChanged();
    void changed();

private:
    struct Encoded {
        QString accountNumber;
        QString qrText;
    };

    void listenToHolders();
    void dependenciesChanged();
    bool isCurrent(const QString &key, quint64 generation) const;
    std::optional<QString> actorId() const;
    QString selectedAccountNumber() const;
    std::optional<OrderedJson> selectedStructure() const;
    Encoded encoded() const;
    std::optional<QDateTime> expires() const;
    void copy(const QString &text, const QString &title);
    void setFeedback(const QString &title, const QString &message, bool error = false);
    void cancelCodeTimer();
    QCoro::Task<> requestShareCode();

    QPointer<AuthProvider> auth_;
    QrReceiveWalletSource *wallet_ = nullptr;
    // The source over the application's WalletProvider, when the holder is one.
    std::unique_ptr<QrReceiveWalletSource> ownedSource_;
    QPointer<QObject> walletObject_;
    MoneyAccountsHolder *accounts_ = nullptr;
    QPointer<QObject> accountsObject_;
    Clock clock_;
    QString routePath_;

    std::optional<OrderedJson> shareCode_;
    QString scopeKey_;
    bool scoped_ = false;
    QString feedbackTitle_;
    QString feedbackMessage_;
    bool feedbackIsError_ = false;
    bool codeMode_ = false;
    bool generating_ = false;
    quint64 generation_ = 0;
    QTimer *codeTimer_ = nullptr;
};
