#pragma once

// The state of the page shown when the role may not open a location: the
// refused location it names and the way back to the role's own space.

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class AccessDeniedScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // The refused location (empty when the page was opened without one).
    Q_PROPERTY(QString from READ from WRITE setFrom NOTIFY fromChanged)
    // The signed-in user's type as the service sends it.
    Q_PROPERTY(QString userType READ userType WRITE setUserType NOTIFY userTypeChanged)
    // "Route demandée : " and the refused location, or empty.
    Q_PROPERTY(QString routeLine READ routeLine NOTIFY fromChanged)

public:
    explicit AccessDeniedScreenState(QObject *parent = nullptr);

    QString from() const { return from_; }
    void setFrom(const QString &from);
    QString userType() const { return userType_; }
    void setUserType(const QString &userType);
    QString routeLine() const;

    // Replaces the page with the default home of the user's role.
    Q_INVOKABLE void goBack();

Q_SIGNALS:
    void fromChanged();
    void userTypeChanged();

private:
    QString from_;
    QString userType_;
};
