#pragma once

// An appearance record as a QML value: screens hand it from their state to
// the editor and to a subtree theme, and QML reads its fields by their wire
// words. It never changes; edits make new values in C++.

#include "theme/app_appearance.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class AppearanceValue
{
    Q_GADGET
    QML_VALUE_TYPE(appearanceValue)
    Q_PROPERTY(QString themeId READ themeId CONSTANT)
    // Empty when the appearance has no font of its own.
    Q_PROPERTY(QString fontId READ fontId CONSTANT)
    Q_PROPERTY(QString background READ background CONSTANT)
    Q_PROPERTY(bool glass READ glass CONSTANT)
    Q_PROPERTY(QString layout READ layout CONSTANT)
    Q_PROPERTY(QString imagePosition READ imagePosition CONSTANT)
    Q_PROPERTY(QString textPosition READ textPosition CONSTANT)
    Q_PROPERTY(QString imageShape READ imageShape CONSTANT)
    Q_PROPERTY(int imageSize READ imageSize CONSTANT)
    Q_PROPERTY(int bannerHeight READ bannerHeight CONSTANT)
    // The house look: the "zorvane" theme with no primary or accent colour
    // of its own in light or dark (the profile cover keeps its fixed pair).
    Q_PROPERTY(bool houseLook READ houseLook CONSTANT)

public:
    AppearanceValue() = default;
    explicit AppearanceValue(AppAppearance appearance)
        : appearance_(std::move(appearance))
    {
    }

    const AppAppearance &record() const { return appearance_; }

    QString themeId() const { return appearance_.themeId(); }
    QString fontId() const { return appearance_.fontId().value_or(QString()); }
    QString background() const { return AppearanceWords::wireWord(appearance_.background()); }
    bool glass() const { return appearance_.glass(); }
    QString layout() const { return AppearanceWords::wireWord(appearance_.header().layout()); }
    QString imagePosition() const { return AppearanceWords::wireWord(appearance_.header().imagePosition()); }
    QString textPosition() const { return AppearanceWords::wireWord(appearance_.header().textPosition()); }
    QString imageShape() const { return AppearanceWords::wireWord(appearance_.header().imageShape()); }
    int imageSize() const { return appearance_.header().imageSize(); }
    int bannerHeight() const { return appearance_.header().bannerHeight(); }
    bool houseLook() const
    {
        return appearance_.themeId() == QLatin1String("zorvane") && !appearance_.light().primary()
            && !appearance_.dark().primary() && !appearance_.light().accent() && !appearance_.dark().accent();
    }

    bool operator==(const AppearanceValue &) const = default;

private:
    AppAppearance appearance_;
};
