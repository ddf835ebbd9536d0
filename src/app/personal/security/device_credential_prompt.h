#pragma once

// The device credential asked inside the application, for platforms whose
// local check has no prompt of its own (a Linux session password). One
// question at a time; the answer goes straight back to the check that
// asked and is kept nowhere.

#include "platform/local_authenticator.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

class DeviceCredentialPrompt : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by a screen state")
    Q_PROPERTY(bool visible READ visible NOTIFY changed)
    Q_PROPERTY(QString text READ text NOTIFY changed)
    Q_PROPERTY(bool echo READ echo NOTIFY changed)

public:
    explicit DeviceCredentialPrompt(QObject *parent = nullptr);
    ~DeviceCredentialPrompt() override;

    bool visible() const { return open_; }
    QString text() const { return text_; }
    bool echo() const { return echo_; }

    // What the local check calls; answers none once this prompt is gone.
    LocalCredentialPrompt asker();

    QCoro::Task<std::optional<QString>> ask(QString text, bool echo);
    Q_INVOKABLE void answer(const QString &secret);
    Q_INVOKABLE void cancel();
    // Closes an open question as cancelled.
    void close();

Q_SIGNALS:
    void changed();
    // Internal: the open question was answered or dropped.
    void answered();

private:
    QString text_;
    bool echo_ = false;
    bool open_ = false;
    std::optional<QString> answer_;
};
