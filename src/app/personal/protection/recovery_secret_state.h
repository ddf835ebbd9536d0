#pragma once

// A secret shown once (recovery codes, a support token) with a copy button.
// The copy is marked as a secret for clipboard managers; it is taken off
// the clipboard again when the display goes (its dialog closes, the session
// locks or changes), but only while the clipboard still holds what this
// display put there: text the user copied afterwards is never removed.

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class RecoverySecretState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString secret READ secret WRITE setSecret NOTIFY secretChanged)
    Q_PROPERTY(bool copying READ copying NOTIFY copyChanged)
    Q_PROPERTY(bool copied READ copied NOTIFY copyChanged)

public:
    explicit RecoverySecretState(QObject *parent = nullptr);
    ~RecoverySecretState() override;

    QString secret() const { return secret_; }
    void setSecret(const QString &secret);
    bool copying() const { return copying_; }
    bool copied() const { return copied_; }

    Q_INVOKABLE void copy();
    // Takes this display's copy off the clipboard now.
    Q_INVOKABLE void release();

    // Empties the clipboard when it still holds exactly `text`.
    static void clearKnown(const QString &text);

Q_SIGNALS:
    void secretChanged();
    void copyChanged();

private:
    QString secret_;
    QString onClipboard_;
    bool copying_ = false;
    bool copied_ = false;
};
