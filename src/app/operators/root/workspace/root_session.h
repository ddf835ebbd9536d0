#pragma once

// The running application's root holder, for the QML of the root pages.

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include "root_provider.h"

class RootSession : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(RootProvider *holder READ holder CONSTANT)

public:
    using QObject::QObject;
    RootProvider *holder() const;
};
