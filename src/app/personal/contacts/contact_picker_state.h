#pragma once

// The state of the contact picker: the search text, the contacts of the
// latest search, the loading flag and the error text. The opener gives a
// still-current check and a loader; without them the picker uses the signed-in
// session it was opened in and the wallet's contact list. A search overtaken
// by a newer one, or answered after the session changed, leaves no trace; a
// contact chosen after the session changed is refused.

#include "personal/contacts/rent_contact.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>

class AuthProvider;
class HttpClient;

class ZorvaneContactPickerState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    Q_PROPERTY(QVariantList contacts READ contactValues NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(bool sessionCurrent READ sessionCurrent NOTIFY changed)
    Q_PROPERTY(bool showEmpty READ showEmpty NOTIFY changed)

public:
    using CurrentCheck = std::function<bool()>;
    using Loader = std::function<QCoro::Task<QList<RentContact>>(QString search)>;

    // The application's session and wallet contacts.
    explicit ZorvaneContactPickerState(QObject *parent = nullptr);
    // An empty check or loader takes the default over `client`.
    ZorvaneContactPickerState(AuthProvider *auth, HttpClient &client, CurrentCheck isCurrent, Loader loader,
                              QObject *parent = nullptr);
    ~ZorvaneContactPickerState() override;

    const QString &searchText() const { return searchText_; }
    void setSearchText(const QString &text);
    const QList<RentContact> &contacts() const { return contacts_; }
    QVariantList contactValues() const;
    bool loading() const { return loading_; }
    const QString &errorText() const { return errorText_; }
    bool sessionCurrent() const;
    bool showEmpty() const { return !loading_ && errorText_.isEmpty() && contacts_.isEmpty(); }

    // Runs the search with the field's text (also once when the picker opens).
    Q_INVOKABLE void load();
    // Answers `chosen` with the contact at `index` while the session holds.
    Q_INVOKABLE bool choose(int index);
    // The picker leaves: late answers are dropped.
    Q_INVOKABLE void close();

Q_SIGNALS:
    void searchTextChanged();
    void changed();
    void chosen(const RentContact &contact);

private:
    QCoro::Task<> runLoad(quint64 generation, QString search);

    QPointer<AuthProvider> auth_;
    CurrentCheck isCurrent_;
    Loader loader_;
    QString searchText_;
    QList<RentContact> contacts_;
    bool loading_ = true;
    QString errorText_;
    quint64 generation_ = 0;
    bool closed_ = false;
};
