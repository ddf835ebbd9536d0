#pragma once

// The directory of places where a customer brings or takes cash, searchable
// by name and address, each address opening in a public maps search; in
// international mode only the agencies that are departure points of
// international transfers. The last load started wins.

#include "client/json/ordered_json.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <vector>

class AgentDirectoryService;
class HttpClient;
class UrlLauncher;

class AgentLocatorScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool international READ international WRITE setInternational NOTIFY changed)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(QVariantList locations READ locations NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString introText READ introText NOTIFY changed)
    Q_PROPERTY(bool showsEmpty READ showsEmpty NOTIFY changed)
    Q_PROPERTY(QString emptyTitle READ emptyTitle NOTIFY changed)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY changed)
    // "La carte n’a pas pu être ouverte.", shown until dismissed, with
    // "Copier l’adresse".
    Q_PROPERTY(QString mapFailure READ mapFailure NOTIFY changed)

public:
    explicit AgentLocatorScreenState(QObject *parent = nullptr);
    AgentLocatorScreenState(HttpClient *client, UrlLauncher *launcher, QObject *parent = nullptr);
    ~AgentLocatorScreenState() override;

    // The display address of a location: its parts in order, trimmed, empty
    // and repeated ones left out, joined by ", ".
    static QString address(const OrderedJson &location);
    // The maps search page of `address`.
    static QUrl mapUrl(const QString &address);

    bool international() const { return international_; }
    void setInternational(bool value);
    const QString &searchText() const { return search_; }
    void setSearchText(const QString &text);
    bool loading() const { return loading_; }
    const QString &errorText() const { return error_; }
    QVariantList locations() const;
    QString title() const;
    QString introText() const;
    bool showsEmpty() const;
    QString emptyTitle() const;
    QString emptyText() const;
    const QString &mapFailure() const { return mapFailure_; }

    Q_INVOKABLE void reload();
    // Opens the address of the listed location at `index` in the maps page.
    Q_INVOKABLE void openMap(int index);
    Q_INVOKABLE void copyAddress();
    Q_INVOKABLE void dismissMapFailure();

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<> load();
    std::vector<const OrderedJson *> filtered() const;

    // Shared with the reads in flight, which may outlive the screen.
    std::shared_ptr<AgentDirectoryService> directory_;
    QPointer<UrlLauncher> launcher_;
    bool alive_ = true;
    bool international_ = false;
    QString search_;
    std::vector<OrderedJson> all_;
    QString error_;
    bool loading_ = true;
    quint64 generation_ = 0;
    QString mapFailure_;
    QString failedAddress_;
};
