#pragma once

// How the root operator moves between his workspace and his own wallet:
// the eight destinations of the header's menu (the current one marked), the
// switch between the public home and the root home, and the wallet services
// of the shortcut strip and of "Services Zorvane" with the grid they are
// laid out in. Nothing of an operation runs here: each entry only opens the
// wallet screen of its operation.

#include <QColor>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class RootNavigation : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // {label, route, icon, current, available}: current when the route
    // equals the location's path (its query dropped); a destination whose
    // screen no module holds yet is not available (greyed, opening nothing).
    Q_INVOKABLE static QVariantList destinations(const QString &location);
    // The other home: {route, label, icon}; "Accueil public" from the root
    // audience, "Accueil root" elsewhere.
    Q_INVOKABLE static QVariantMap switchTarget(const QString &location);
    // The four main operations: {id, label, route, icon, color}, each
    // opened inside the root workspace (back and the end of the operation
    // return to it, the sidebar beside it).
    Q_INVOKABLE static QVariantList primaryServices();
    // The root role's whole service catalogue, in its order.
    Q_INVOKABLE static QVariantList catalogServices(const QColor &primary);
    // The service grid: 2 columns when narrow or when a 12-px text grows
    // above 18 px, else 4; its tile width and height.
    Q_INVOKABLE static int gridColumns(qreal width, qreal textScale);
    Q_INVOKABLE static qreal tileWidth(qreal width, qreal textScale);
    Q_INVOKABLE static qreal tileHeight(qreal textScale);
    // A tile's accent: on a light theme its lightness lowered to 0.32 when above.
    Q_INVOKABLE static QColor accent(const QColor &color, bool dark);
};
