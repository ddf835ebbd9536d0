#pragma once

// A user's own adjustments of the published appearance on this device: the
// font, the background graphic, the glass look and the profile header. Every
// field is optional (absent: no override). Only present fields are written.
// The font may also be set to the theme's own, over a font the published
// appearance chose ("font_id": null). The record is read leniently field by
// field but strictly as a whole.

#include "theme/app_appearance.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

class PersonalAppearance
{
public:
    PersonalAppearance() = default;
    PersonalAppearance(std::optional<QString> fontId, std::optional<AppearanceGraphic> graphic,
                       std::optional<bool> glass, std::optional<ProfileHeaderAppearance> header);

    // The record without any override.
    static const PersonalAppearance &empty();

    // Not an object: AppearanceFormatError("Préférences d’apparence
    // invalides."); an unknown font, graphic word or a glass that is not a
    // boolean is dropped; a bad header fails the whole record.
    static PersonalAppearance fromJson(const QJsonValue &value);
    QJsonObject toJson() const;

    // `appearance` with each present override put in.
    AppAppearance applyTo(const AppAppearance &appearance) const;
    // The overrides that turn `base` into `edited`.
    static PersonalAppearance between(const AppAppearance &base, const AppAppearance &edited);

    // The theme's own font instead of the published one.
    static PersonalAppearance themeFont();

    bool isEmpty() const { return !fontId_ && !themeFont_ && !graphic_ && !glass_ && !header_; }
    const std::optional<QString> &fontId() const { return fontId_; }
    bool usesThemeFont() const { return themeFont_; }
    const std::optional<AppearanceGraphic> &graphic() const { return graphic_; }
    const std::optional<bool> &glass() const { return glass_; }
    const std::optional<ProfileHeaderAppearance> &header() const { return header_; }

    bool operator==(const PersonalAppearance &) const = default;

private:
    std::optional<QString> fontId_;
    bool themeFont_ = false; // never with fontId_
    std::optional<AppearanceGraphic> graphic_;
    std::optional<bool> glass_;
    std::optional<ProfileHeaderAppearance> header_;
};

// The appearance of the active account: the published appearance with the
// personal overrides, then the tier's rules. "gold" imposes the "solar"
// theme with its own colours and no glass; "diamond" keeps everything;
// any other tier, or none, loses the glass look.
AppAppearance resolveAccountAppearance(const AppAppearance &published, const PersonalAppearance &personal,
                                       const std::optional<QString> &appearanceTier);
