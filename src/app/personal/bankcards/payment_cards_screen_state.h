#pragma once

// The history of the bank cards the signed-in person held. Cards can no
// longer be issued or managed: the page lists the former ones, read once
// from the wallet service for the signed-in actor and the present session,
// with a retry. A new actor or a new session starts over with a fresh load.

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

class AuthProvider;
class HttpClient;
class OrderedJson;

class PaymentCardsScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool failed READ failed NOTIFY changed)
    Q_PROPERTY(bool hasList READ hasList NOTIFY changed)
    Q_PROPERTY(bool empty READ empty NOTIFY changed)
    Q_PROPERTY(QVariantList cards READ cards NOTIFY changed)

public:
    explicit PaymentCardsScreenState(QObject *parent = nullptr);
    PaymentCardsScreenState(AuthProvider *auth, HttpClient *client, QObject *parent = nullptr);
    ~PaymentCardsScreenState() override;

    // The title and subtitle of one card record as the service sent it.
    static QString cardTitle(const OrderedJson &card);
    static QString cardSubtitle(const OrderedJson &card);

    bool shown() const { return page_.has_value(); }
    bool loading() const { return page_ && page_->loading; }
    bool failed() const { return page_ && page_->failed; }
    // A list is held and the last load did not fail.
    bool hasList() const { return page_ && page_->cards && !page_->failed; }
    bool empty() const { return hasList() && page_->cards->isEmpty(); }
    QVariantList cards() const;

    Q_INVOKABLE void reload();

Q_SIGNALS:
    void changed();

private:
    // One page for one (actor, session) pair.
    struct Page {
        QString actorId;
        qint64 sessionEpoch = 0;
        qint64 serial = 0;
        std::optional<QVariantList> cards;
        bool loading = false;
        bool failed = false;
    };

    void dependenciesChanged();
    bool isCurrent(const QString &actorId, qint64 sessionEpoch, qint64 serial) const;
    QCoro::Task<> load();

    QPointer<AuthProvider> auth_;
    QPointer<HttpClient> client_;
    std::optional<Page> page_;
    qint64 serial_ = 0;
};
