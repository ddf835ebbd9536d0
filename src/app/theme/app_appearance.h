#pragma once

// The appearance record: which catalogue theme is used, its colour overrides
// per mode, the font, the background graphic, the glass look and the profile
// header. Immutable values with value equality; parsing failures throw an
// AppearanceFormatError whose French text is never shown to the user.

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QRgb>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>

class OrderedJson;

enum class ThemeBrightness { Dark, Light };

class AppearanceFormatError : public std::runtime_error
{
public:
    explicit AppearanceFormatError(const QString &message);
    QString message() const { return message_; }

private:
    QString message_;
};

// A change of one optional field: absent keeps the value, an empty inner
// value clears it, a set inner value replaces it.
template<typename T>
using FieldChange = std::optional<std::optional<T>>;

enum class AppearanceGraphic { Theme, None, Arcs, Grid, Waves, Dots, Rays, Orbits };
enum class AppearancePosition { Left, Center, Right };
enum class ProfileHeaderLayout { Banner, Centered, Split };
enum class ProfilePhotoShape { Circle, Square, Hexagon };

namespace AppearanceWords {
QString wireWord(AppearanceGraphic value);
QString wireWord(AppearancePosition value);
QString wireWord(ProfileHeaderLayout value);
QString wireWord(ProfilePhotoShape value);
QString label(AppearanceGraphic value);
QString label(AppearancePosition value);
QString label(ProfileHeaderLayout value);
QString label(ProfilePhotoShape value);
QList<AppearanceGraphic> graphics();
QList<AppearancePosition> positions();
QList<ProfileHeaderLayout> layouts();
QList<ProfilePhotoShape> shapes();
} // namespace AppearanceWords

class AppAppearanceColors
{
public:
    struct Change {
        FieldChange<QRgb> background = {}, surface = {}, primary = {}, accent = {}, text = {}, muted = {};
    };

    AppAppearanceColors() = default;
    AppAppearanceColors(std::optional<QRgb> background, std::optional<QRgb> surface, std::optional<QRgb> primary,
                        std::optional<QRgb> accent, std::optional<QRgb> text, std::optional<QRgb> muted);

    static const AppAppearanceColors &empty();
    static AppAppearanceColors fromJson(const QJsonValue &value);
    QJsonObject toJson() const;

    AppAppearanceColors copyWith(const Change &change) const;
    AppAppearanceColors withDefaults(const AppAppearanceColors &fallback) const;
    bool isEmpty() const;
    bool isComplete() const;

    // "#RRGGBB" in either letter case, else nothing; the colour is opaque.
    static std::optional<QRgb> parseHex(const QJsonValue &value);
    static std::optional<QRgb> parseHex(const QString &text);
    // "#RRGGBB" in upper case, alpha dropped.
    static QString toHex(QRgb color);

    std::optional<QRgb> background() const { return background_; }
    std::optional<QRgb> surface() const { return surface_; }
    std::optional<QRgb> primary() const { return primary_; }
    std::optional<QRgb> accent() const { return accent_; }
    std::optional<QRgb> text() const { return text_; }
    std::optional<QRgb> muted() const { return muted_; }

    bool operator==(const AppAppearanceColors &) const = default;

private:
    std::optional<QRgb> background_, surface_, primary_, accent_, text_, muted_;
};

class ProfileHeaderAppearance
{
public:
    struct Change {
        std::optional<AppearancePosition> imagePosition = {}, textPosition = {};
        std::optional<ProfilePhotoShape> imageShape = {};
        std::optional<int> imageSize = {}, bannerHeight = {};
    };

    ProfileHeaderAppearance() = default;
    ProfileHeaderAppearance(ProfileHeaderLayout layout, AppearancePosition imagePosition,
                            AppearancePosition textPosition, ProfilePhotoShape imageShape, int imageSize,
                            int bannerHeight);

    // Qt's JSON reads 128.0 as the integer 128, so only the ordered form can
    // refuse a dimension written with a fraction part; services' answers are
    // read with it.
    static ProfileHeaderAppearance fromJson(const OrderedJson &value);
    static ProfileHeaderAppearance fromJson(const QJsonValue &value);
    QJsonObject toJson() const;
    ProfileHeaderAppearance copyWith(const Change &change) const;

    ProfileHeaderLayout layout() const { return layout_; }
    AppearancePosition imagePosition() const { return imagePosition_; }
    AppearancePosition textPosition() const { return textPosition_; }
    ProfilePhotoShape imageShape() const { return imageShape_; }
    int imageSize() const { return imageSize_; }
    int bannerHeight() const { return bannerHeight_; }

    bool operator==(const ProfileHeaderAppearance &) const = default;

private:
    ProfileHeaderLayout layout_ = ProfileHeaderLayout::Banner;
    AppearancePosition imagePosition_ = AppearancePosition::Left;
    AppearancePosition textPosition_ = AppearancePosition::Left;
    ProfilePhotoShape imageShape_ = ProfilePhotoShape::Circle;
    int imageSize_ = 128;
    int bannerHeight_ = 128;
};

struct AppThemePreset {
    QString id;
    QString label;
    QString fontId;
    AppearanceGraphic graphic = AppearanceGraphic::None; // never Theme
    AppAppearanceColors dark;
    AppAppearanceColors light;
};

class AppThemeCatalogue
{
public:
    AppThemeCatalogue() = delete;
    // The 20 presets in catalogue order.
    static const QList<AppThemePreset> &themes();
    // The preset of that id, else the "zorvane" preset.
    static const AppThemePreset &find(const QString &id);
    static bool isSupported(const QString &id);
};

class AppAppearance
{
public:
    struct Change {
        std::optional<QString> themeId = {};
        FieldChange<QString> fontId = {};
        std::optional<AppAppearanceColors> dark = {}, light = {};
        std::optional<AppearanceGraphic> background = {};
        std::optional<bool> glass = {};
        std::optional<ProfileHeaderAppearance> header = {};
    };

    AppAppearance() = default;

    static const AppAppearance &defaultAppearance();
    // A null value gives the default appearance. The ordered form refuses a
    // header dimension written with a fraction part (128.0).
    static AppAppearance fromJson(const OrderedJson &value);
    static AppAppearance fromJson(const QJsonValue &value);
    QJsonObject toJson() const;
    AppAppearance copyWith(const Change &change) const;

    const AppThemePreset &preset() const;
    AppAppearanceColors effectiveColorsFor(ThemeBrightness mode) const;
    bool usesDefaultPalette(ThemeBrightness mode) const;
    AppearanceGraphic effectiveBackground() const;
    QString effectiveFontFor(const QString &audienceFontId) const;
    QStringList contrastIssuesFor(ThemeBrightness mode) const;
    // The other appearance from t = 0.5 on; appearances do not blend.
    const AppAppearance &lerp(const AppAppearance *other, double t) const;

    QString themeId() const { return themeId_; }
    std::optional<QString> fontId() const { return fontId_; }
    const AppAppearanceColors &dark() const { return dark_; }
    const AppAppearanceColors &light() const { return light_; }
    AppearanceGraphic background() const { return background_; }
    bool glass() const { return glass_; }
    const ProfileHeaderAppearance &header() const { return header_; }

    bool operator==(const AppAppearance &) const = default;

private:
    QString themeId_ = QStringLiteral("zorvane");
    std::optional<QString> fontId_;
    AppAppearanceColors dark_;
    AppAppearanceColors light_;
    AppearanceGraphic background_ = AppearanceGraphic::Theme;
    bool glass_ = false;
    ProfileHeaderAppearance header_;
};

size_t qHash(const AppAppearanceColors &colors, size_t seed = 0);
size_t qHash(const ProfileHeaderAppearance &header, size_t seed = 0);
size_t qHash(const AppAppearance &appearance, size_t seed = 0);
