#pragma once

// What the modules that build on the contacts give the contacts page at
// start-up (their holders), so that the contacts know none of them: the
// card of a scanned QR's holder as the service confirmed it, by the address
// of its QML file (the transfers module's), and the reader of the events
// the signed-in person organises, offered to share with a contact (the
// ticketing module's). Empty, the dialog shows no card and the events
// cannot be read.

#include "client/json/ordered_json.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class HttpClient;

class ContactSlots : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QUrl qrIdentityCard READ qrIdentityCard CONSTANT)

public:
    // The events `actor` organises, as the service's rows.
    using EventsReader = QCoro::Task<QList<OrderedJson>> (*)(HttpClient &client, QString actor);

    explicit ContactSlots(QObject *parent = nullptr);

    static QUrl qrIdentityCard();
    static void setQrIdentityCard(const QUrl &url);
    static EventsReader organisedEvents();
    static void setOrganisedEvents(EventsReader reader);
};
