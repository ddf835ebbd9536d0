#pragma once

// The desks' chooser of customers' pending deposit requests: it shows the
// list the desk asked for (still running or finished) and closes with the
// request picked. Its content is rebuilt when the list completes and at
// every change of the sign-in or wallet state; once the desk's still-current
// test answers false it shows only "La session a changé.". It never raises:
// a failed list shows its message. The desk checks the chosen request
// against its own scope again after the chooser closes.

#include "client/json/ordered_json.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>
#include <vector>

class AuthProvider;
class WalletProvider;

// The amount of a deposit request as a short decimal text ("1500.0000" →
// "1500", "1500.5000" → "1500.5"), empty without one.
QString cashDepositRequestAmount(const OrderedJson &request);

class CashDepositRequestChooserState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Content content READ content NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)

public:
    enum class Content { SessionChanged, Loading, Failed, Empty, Rows };
    Q_ENUM(Content)
    using IsCurrent = std::function<bool()>;

    explicit CashDepositRequestChooserState(QObject *parent = nullptr);
    CashDepositRequestChooserState(AuthProvider *auth, WalletProvider *wallet, QObject *parent = nullptr);
    ~CashDepositRequestChooserState() override;

    // Shows `pending` (the desk's list call) under the desk's test.
    void start(QCoro::Task<std::vector<OrderedJson>> pending, IsCurrent isCurrent);

    Content content() const;
    QString message() const;
    QVariantList rows() const;
    // The request chosen, once `choose` was called.
    const std::optional<OrderedJson> &chosen() const { return chosen_; }

    // Once per showing: a request chosen, the list takes no other.
    Q_INVOKABLE void choose(int index);

Q_SIGNALS:
    void changed();
    // The dialog closes with the request at this place of the list.
    void requestChosen(int index);

private:
    QCoro::Task<> follow(QCoro::Task<std::vector<OrderedJson>> pending, quint64 serial);
    bool current() const { return alive_ && (!isCurrent_ || isCurrent_()); }

    QPointer<AuthProvider> auth_;
    QPointer<WalletProvider> wallet_;
    IsCurrent isCurrent_;
    bool running_ = false;
    bool alive_ = true;
    quint64 serial_ = 0;
    std::optional<QString> failure_;
    std::vector<OrderedJson> listed_; // the requests that can be worked on
    std::optional<OrderedJson> chosen_;
};
