#pragma once

// The everyday services a signed-in person can open as tiles, one fixed
// table filtered by the role rules. forRole gives the role's services in the
// table's order (front routes first); forHome gives the home page's tiles:
// the wallet tile and the role's services without the exchange tile, in the
// home's order of preference.

#include "foundation/auth/app_permissions.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

class ZorvaneServiceEntry
{
    Q_GADGET
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(QString label READ label CONSTANT)
    Q_PROPERTY(QString route READ route CONSTANT)
    Q_PROPERTY(QString icon READ icon CONSTANT)
    Q_PROPERTY(bool outlined READ outlined CONSTANT)
    Q_PROPERTY(QColor color READ color CONSTANT)
    Q_PROPERTY(bool enabled READ enabled CONSTANT)

public:
    ZorvaneServiceEntry() = default;
    ZorvaneServiceEntry(QString id, QString label, QString route, QString icon, bool outlined, QColor color);

    const QString &id() const { return id_; }
    const QString &label() const { return label_; }
    const QString &route() const { return route_; }
    const QString &icon() const { return icon_; }
    bool outlined() const { return outlined_; }
    const QColor &color() const { return color_; }
    bool enabled() const { return true; }

    // {id, label, route, icon, outlined, color, enabled} for the screens.
    QVariantMap toVariant() const;

    bool operator==(const ZorvaneServiceEntry &) const = default;

private:
    QString id_;
    QString label_;
    QString route_;
    QString icon_;
    bool outlined_ = false;
    QColor color_;
};

class ZorvaneServiceCatalog
{
public:
    ZorvaneServiceCatalog() = delete;

    // The colour of the bills and contacts tiles when the caller gives none.
    static QColor defaultPrimaryColor();

    static const QList<ZorvaneServiceEntry> forRole(AppRole role, std::optional<QColor> primaryColor = std::nullopt);
    static const QList<ZorvaneServiceEntry> forHome(AppRole role, std::optional<QColor> primaryColor = std::nullopt);

    // The height of the label box under an action tile: 2.3 times a 12-pixel
    // text under the text scaling, never less than 28.
    static double actionTileLabelHeight(double textScale);
};

// The tile metrics for QML.
class ActionTileMetrics : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;
    Q_INVOKABLE double labelHeight(double textScale) const
    {
        return ZorvaneServiceCatalog::actionTileLabelHeight(textScale);
    }
};
