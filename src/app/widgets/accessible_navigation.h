#pragma once

// The platform's accessible-navigation setting: on while an assistive
// technology (a screen reader) drives the application. Notices with an
// action then stay until they are closed.

#include <QAccessible>
#include <QObject>
#include <QtQml/qqmlregistration.h>

class AccessibleNavigation : public QObject, private QAccessible::ActivationObserver
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool enabled READ enabled NOTIFY enabledChanged)

public:
    explicit AccessibleNavigation(QObject *parent = nullptr);
    ~AccessibleNavigation() override;

    bool enabled() const { return enabled_; }

Q_SIGNALS:
    void enabledChanged();

private:
    void accessibilityActiveChanged(bool active) override;

    bool enabled_ = false;
};
