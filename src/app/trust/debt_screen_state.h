#pragma once

// The loans page: bound to the session it was opened in (user, role text,
// HTTP session epoch), it reads the service's capabilities, then the
// user's agreements (or the one agreement of /debts/<id>), and words what
// it shows: statuses, parties, Kinshasa dates and the terms. Answers that
// come back under another session are dropped.

#include "client/json/ordered_json.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>

class AuthProvider;
class DebtService;
class HttpClient;

class DebtScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // The route's inputs: a ContactPaymentIntent, a DebtProposalMode, the
    // path's debt id.
    Q_PROPERTY(QVariant contact READ contact WRITE setContact NOTIFY inputsChanged)
    Q_PROPERTY(QVariant proposalMode READ proposalMode WRITE setProposalMode NOTIFY inputsChanged)
    Q_PROPERTY(QString debtId READ debtId WRITE setDebtId NOTIFY inputsChanged)

    Q_PROPERTY(bool signedIn READ signedIn NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    // "list", "proposal", "detail" or "unavailable".
    Q_PROPERTY(QString page READ page NOTIFY changed)
    Q_PROPERTY(QString unavailableText READ unavailableText NOTIFY changed)
    Q_PROPERTY(QVariantList cards READ cards NOTIFY changed)
    Q_PROPERTY(QString detailStatus READ detailStatus NOTIFY changed)
    Q_PROPERTY(QString detailTerms READ detailTerms NOTIFY changed)
    Q_PROPERTY(QString notice READ notice NOTIFY changed)
    // The proposer's role: the route's mode, else a borrower.
    Q_PROPERTY(bool lender READ lender NOTIFY inputsChanged)

public:
    // The PIN typed under a title, or nothing.
    using PinAsk = std::function<QCoro::Task<std::optional<QString>>(QString title)>;

    explicit DebtScreenState(QObject *parent = nullptr);
    // Without `askPin` the shared PIN dialog asks.
    DebtScreenState(HttpClient *client, AuthProvider *auth, QObject *parent = nullptr, PinAsk askPin = nullptr);
    ~DebtScreenState() override;

    // The words of every page.
    static QString statusText(const QVariantMap &agreement);
    static QString personText(const QVariantMap &agreement, const QString &partyKey);
    static QString dateText(const QVariant &value);
    static QString termsText(const QVariantMap &agreement);
    static bool positive(const QVariant &value);
    static QString automaticCollectionText();
    static QString unverifiedText();

    QVariant contact() const { return contact_; }
    void setContact(const QVariant &contact);
    QVariant proposalMode() const { return proposalMode_; }
    void setProposalMode(const QVariant &mode);
    QString debtId() const { return debtId_; }
    void setDebtId(const QString &debtId);

    bool signedIn() const;
    bool loading() const { return loading_; }
    bool busy() const { return busy_; }
    QString page() const;
    QString unavailableText() const { return unavailableText_; }
    QVariantList cards() const;
    QString detailStatus() const;
    QString detailTerms() const;
    QString notice() const { return notice_; }
    bool lender() const;

    // The route extra of "Demander un prêt" ("borrower") and "Prêter de
    // l’argent" ("lender").
    Q_INVOKABLE QVariant modeOf(const QString &role) const;
    Q_INVOKABLE void refresh();

    // A signed request (a proposal or a decision): the PIN under `title`,
    // then POST /v1/debts`path` with the body, the PIN and the key kept for
    // this very request until the service accepts it. The answer, or
    // nothing (no PIN, dismissed, refused: the notice tells, session
    // changed).
    QCoro::Task<std::optional<OrderedJson>> confirm(QString path, OrderedJson body, QString title);

Q_SIGNALS:
    void inputsChanged();
    void changed();

private:
    struct Session {
        QString actor;
        QString role;
        qint64 epoch = 0;
        friend bool operator==(const Session &, const Session &) = default;
    };
    std::optional<Session> openSession() const;
    bool current() const;
    bool proposal() const;
    void setNotice(const QString &text);
    void sessionChanged();
    QCoro::Task<void> load();

    QPointer<HttpClient> client_;
    QPointer<AuthProvider> auth_;
    PinAsk askPin_;
    std::unique_ptr<DebtService> service_;
    std::optional<Session> bound_;
    QVariant contact_;
    QVariant proposalMode_;
    QString debtId_;
    quint64 serial_ = 0;
    bool loading_ = true;
    bool busy_ = false;
    bool available_ = false;
    QString unavailableText_;
    OrderedJson data_;
    QString notice_;
    // The key of each signed request not yet accepted, by its fingerprint.
    std::map<QString, QString> pendingKeys_;
};
