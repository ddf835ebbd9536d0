#pragma once

// Before a withdrawal, the customer asks a chosen cash point to confirm that
// it holds an amount in a currency: the cash-point directory (searched,
// paged), one availability request, and the answers under "Mes demandes".
// One load or send at a time; an answer is used only while the screen lives
// and the same user is signed in.

#include "client/json/ordered_json.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>
#include <vector>

class AuthProvider;
class CabineNetworkApi;
class HttpClient;

class CashAvailabilityScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // The route's `location_id`: the point selected once it is listed.
    Q_PROPERTY(QString initialLocationId READ initialLocationId WRITE setInitialLocationId NOTIFY changed)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY changed)
    Q_PROPERTY(QString amountText READ amountText WRITE setAmountText NOTIFY changed)
    Q_PROPERTY(QString currency READ currency WRITE setCurrency NOTIFY changed)
    Q_PROPERTY(QVariantList locations READ locations NOTIFY changed)
    Q_PROPERTY(QString selectedId READ selectedId NOTIFY changed)
    Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY changed)
    Q_PROPERTY(QString selectedAddress READ selectedAddress NOTIFY changed)
    Q_PROPERTY(QString selectedHours READ selectedHours NOTIFY changed)
    Q_PROPERTY(bool hasMore READ hasMore NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(bool canSend READ canSend NOTIFY changed)
    Q_PROPERTY(QVariantList requests READ requests NOTIFY changed)

public:
    explicit CashAvailabilityScreenState(QObject *parent = nullptr);
    CashAvailabilityScreenState(AuthProvider *auth, HttpClient *client, QObject *parent = nullptr);
    ~CashAvailabilityScreenState() override;

    // The line under a request of `state` expiring at `expiresAt`.
    static QString stateLine(const QString &state, const OrderedJson &expiresAt);
    // A service time in the device's local time, or "délai indiqué".
    static QString localDate(const OrderedJson &value);

    const QString &initialLocationId() const { return initialId_; }
    void setInitialLocationId(const QString &id);
    const QString &searchText() const { return search_; }
    void setSearchText(const QString &text);
    const QString &amountText() const { return amount_; }
    void setAmountText(const QString &text);
    const QString &currency() const { return currency_; }
    void setCurrency(const QString &currency);

    QVariantList locations() const;
    QString selectedId() const { return selected_.value_or(QString()); }
    int selectedIndex() const;
    QString selectedAddress() const;
    QString selectedHours() const;
    bool hasMore() const { return hasMore_; }
    bool loading() const { return loading_; }
    const QString &errorText() const { return error_; }
    bool canSend() const { return !loading_ && selected_ && !amount_.trimmed().isEmpty(); }
    QVariantList requests() const;

    // Starts the first load (the page calls it once it is shown).
    Q_INVOKABLE void start();
    Q_INVOKABLE void reload();
    Q_INVOKABLE void loadMore();
    Q_INVOKABLE void select(const QString &locationId);
    Q_INVOKABLE void send();

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<> load(bool next);
    QCoro::Task<> sendTask(QString user, QString locationId, QString amount, QString currency);
    const OrderedJson *selectedLocation() const;
    QString userId() const;
    bool stillFor(const QString &user) const;
    // Ends a load or a send: clears the loading flag; false when the answer
    // is to be dropped (the user changed) or failed (its message is shown).
    bool settle(const QString &user, const std::optional<QString> &failure);

    QPointer<AuthProvider> auth_;
    // Shared with the calls in flight, which may outlive the screen.
    std::shared_ptr<CabineNetworkApi> network_;
    bool alive_ = true;
    bool started_ = false;
    QString initialId_;
    QString search_;
    QString amount_;
    QString currency_ = QStringLiteral("CDF");
    std::vector<OrderedJson> locations_;
    std::vector<OrderedJson> requests_;
    std::optional<QString> selected_;
    bool hasMore_ = false;
    bool loading_ = false;
    QString error_;
};
