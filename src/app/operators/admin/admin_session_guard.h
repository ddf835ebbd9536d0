#pragma once

// What an admin sheet, dialog or request was opened for: the admin session
// generation and the signed-in viewer. `current` turns false as soon as
// either changed; a guarded sheet then shows nothing, and a screen drops
// what a wait brought back.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class AdminProvider;
class AuthProvider;

// The two keys captured before a wait.
struct AdminViewerKey {
    qint64 generation = -1;
    QString viewer;
    friend bool operator==(const AdminViewerKey &, const AdminViewerKey &) = default;
};

class AdminSessionGuard : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int generation READ generation WRITE setGeneration NOTIFY changed)
    Q_PROPERTY(QString viewer READ viewer WRITE setViewer NOTIFY changed)
    Q_PROPERTY(bool current READ isCurrent NOTIFY changed)

public:
    explicit AdminSessionGuard(QObject *parent = nullptr);
    AdminSessionGuard(AdminProvider *admin, AuthProvider *auth, QObject *parent = nullptr);

    // The viewer key: user id, role, restoration finished, signed in and
    // locked, joined by "|". Only ever compared with another key.
    static QString viewerOf(const AuthProvider *auth);
    // The keys of this moment.
    static AdminViewerKey capture(const AdminProvider *admin, const AuthProvider *auth);

    int generation() const { return int(generation_); }
    void setGeneration(int generation);
    QString viewer() const { return viewer_; }
    void setViewer(const QString &viewer);
    bool isCurrent() const;
    // Captures the keys of now.
    Q_INVOKABLE void capture();

Q_SIGNALS:
    void changed();

private:
    QPointer<AdminProvider> admin_;
    QPointer<AuthProvider> auth_;
    qint64 generation_ = -1;
    QString viewer_;
};
