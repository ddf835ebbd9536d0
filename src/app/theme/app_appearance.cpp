/*
 * Holds the appearance model: JSON is checked strictly into value objects, combined with a theme
 * preset and written back. Reading goes from AppAppearance::fromJson down to the palettes and the
 * header, and the first bad value throws AppearanceFormatError, so no partly read appearance gets
 * out. Stored palettes carry only the user's overrides; the effective getters fill the gaps from
 * the preset found by theme id. The enum words are shared by reader and writer, and the catalogue
 * is built once and then only read.
 */
#include "theme/app_appearance.h"

#include "client/json/ordered_json.h"
#include "theme/app_font_catalogue.h"
#include "theme/theme_color.h"

#include <QHash>
#include <QHashFunctions>
#include <QJsonArray>

#include <cmath>

namespace {

const QString invalidAppearance = QStringLiteral("Apparence invalide.");
const QString themeOrFontUnavailable = QStringLiteral("Thème ou police non disponible.");
const QString invalidColors = QStringLiteral("Couleurs d’apparence invalides.");
const QString invalidOption = QStringLiteral("Option d’apparence invalide.");
const QString invalidHeader = QStringLiteral("Mise en page du profil invalide.");
const QString invalidDimensions = QStringLiteral("Dimensions du profil invalides.");

// Turns a JSON word into an enum value by comparing it with the wire word of each listed
// candidate. Anything that is not a string, a missing member included, ends in the same exception
// as an unknown word.
template<typename E>
E enumValue(const QList<E> &values, const QJsonValue &value)
{
    if (value.isString()) {
        const QString word = value.toString();
        for (E candidate : values) {
            if (AppearanceWords::wireWord(candidate) == word)
                return candidate;
        }
    }
    throw AppearanceFormatError(invalidOption);
}

std::optional<int> integerIn(const QJsonValue &value, int low, int high)
{
    if (!value.isDouble())
        return std::nullopt;
    const double d = value.toDouble();
    // The finite and range tests come before the cast, since converting a double that does not fit
    // an int is undefined behaviour.
    if (!std::isfinite(d) || std::floor(d) != d || d < low || d > high)
        return std::nullopt;
    return static_cast<int>(d);
}

// A header dimension as the service wrote it: a number literal with a
// fraction part or an exponent (128.0, 1.28e2) is no JSON integer.
bool writtenAsInteger(const OrderedJson *member)
{
    if (!member || !member->isNumber())
        return true; // judged by the range check
    const QString text = member->numberText();
    return !text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')) && !text.contains(QLatin1Char('E'));
}

// The order is a contract: fromJson and toJson pair these keys by index with the constructor's
// arguments. Moving a key here alone would silently swap colours between roles.
const QStringList colorKeys = {QStringLiteral("background"), QStringLiteral("surface"), QStringLiteral("primary"),
                               QStringLiteral("accent"), QStringLiteral("text"), QStringLiteral("muted")};

// An unset change keeps the current value; a set one replaces it with what it holds.
template<typename T>
std::optional<T> applied(const std::optional<T> &current, const FieldChange<T> &change)
{
    return change ? *change : current;
}

// Builds a full preset from two colours per mode. Background and primary are taken as given, and
// surface, accent, text and muted are mixed from them, so changing either input shifts the derived
// colours too. The arguments of AppAppearanceColors run background, surface, primary, accent,
// text, muted.
AppThemePreset harmonized(const char *id, const char *label, const char *fontId, AppearanceGraphic graphic,
                          QRgb darkBackground, QRgb lightBackground, QRgb darkPrimary, QRgb lightPrimary)
{
    using ThemeColor::mix;
    using ThemeColor::white;
    const AppAppearanceColors dark(darkBackground, mix(darkBackground, darkPrimary, 0.095), darkPrimary,
                                   mix(darkPrimary, white, 0.26), mix(white, darkPrimary, 0.12),
                                   mix(white, darkBackground, 0.31));
    const AppAppearanceColors light(lightBackground, mix(white, lightBackground, 0.3), lightPrimary,
                                    mix(lightPrimary, lightBackground, 0.12), mix(0xFF15171B, lightPrimary, 0.24),
                                    mix(0xFF20242A, lightPrimary, 0.58));
    return AppThemePreset{QString::fromLatin1(id), QString::fromUtf8(label), QString::fromLatin1(fontId), graphic,
                          dark, light};
}

// The first entry doubles as the fallback of AppThemeCatalogue::find, so the order matters at the
// top. Each preset sets all six colours in both modes, which effectiveColorsFor and
// contrastIssuesFor depend on. Ids are stored in saved appearances, and renaming one makes those
// fail to load.
QList<AppThemePreset> buildThemes()
{
    using G = AppearanceGraphic;
    return {
        AppThemePreset{QStringLiteral("zorvane"), QStringLiteral("Zorvane"), QStringLiteral("inter"), G::None,
                       AppAppearanceColors(0xFF080612, 0xFF1B1333, 0xFF8B5CF6, 0xFFC084FC, 0xFFF4EDFF, 0xFFB8A9D6),
                       AppAppearanceColors(0xFFF6F3FC, 0xFFFFFFFF, 0xFF6D28D9, 0xFF7C3AED, 0xFF241636, 0xFF6D627E)},
        AppThemePreset{QStringLiteral("muse"), QStringLiteral("Muse"), QStringLiteral("inter"), G::Rays,
                       AppAppearanceColors(0xFF101010, 0xFF1A1A1A, 0xFFFF6B24, 0xFFFF7929, 0xFFFAFAFA, 0xFF939393),
                       AppAppearanceColors(0xFFFFF5EF, 0xFFFFFCFA, 0xFFAB3606, 0xFFA33B10, 0xFF241811, 0xFF745344)},
        harmonized("indigo", "Indigo", "manrope", G::Arcs, 0xFF090E25, 0xFFF2F4FF, 0xFF8F9BFF, 0xFF4249AC),
        harmonized("ocean", "Océan", "lato", G::Waves, 0xFF061825, 0xFFEEF8FF, 0xFF73C6FF, 0xFF005E96),
        harmonized("lagoon", "Lagon", "dm_sans", G::Waves, 0xFF061D23, 0xFFEBFCFB, 0xFF67E2DA, 0xFF006B69),
        harmonized("emerald", "Émeraude", "nunito", G::Orbits, 0xFF071E17, 0xFFEDFAF2, 0xFF70E8AE, 0xFF006B45),
        harmonized("forest", "Forêt", "lora", G::Arcs, 0xFF151E11, 0xFFF5FAEE, 0xFFA7DA76, 0xFF406922),
        harmonized("olive", "Olive", "work_sans", G::Grid, 0xFF1E1E0D, 0xFFFBFAE9, 0xFFC4CE74, 0xFF565F1A),
        harmonized("solar", "Doré", "barlow", G::Rays, 0xFF211A09, 0xFFFFFAE8, 0xFFFFDF67, 0xFF785600),
        harmonized("amber", "Ambre", "mulish", G::Dots, 0xFF25170A, 0xFFFFF6E9, 0xFFFFBB63, 0xFF915305),
        harmonized("terracotta", "Terracotta", "pt_serif", G::Rays, 0xFF251510, 0xFFFFF2EB, 0xFFFFA384, 0xFF953A24),
        harmonized("ruby", "Rubis", "montserrat", G::Orbits, 0xFF250E18, 0xFFFFF0F3, 0xFFFF91AA, 0xFFA32855),
        harmonized("rose", "Rose poudré", "raleway", G::Dots, 0xFF261620, 0xFFFFF2F7, 0xFFEBA9CC, 0xFF88345E),
        harmonized("fuchsia", "Fuchsia", "poppins", G::Arcs, 0xFF220E25, 0xFFFFEFFD, 0xFFEE9DEB, 0xFF8E2F89),
        harmonized("orchid", "Orchidée", "quicksand", G::Orbits, 0xFF1B1329, 0xFFFAF0FF, 0xFFCEA8FF, 0xFF7541A2),
        harmonized("slate", "Ardoise", "ibm_plex_sans", G::Grid, 0xFF121920, 0xFFF3F6F9, 0xFFA8C4DD, 0xFF415D73),
        harmonized("ink", "Encre", "public_sans", G::None, 0xFF0F1012, 0xFFF6F6F5, 0xFFD1D6E1, 0xFF40434B),
        harmonized("linen", "Lin", "libre_baskerville", G::Grid, 0xFF211C17, 0xFFF8F3EA, 0xFFE5C6A1, 0xFF715637),
        harmonized("cocoa", "Cacao", "cabin", G::Waves, 0xFF21140E, 0xFFFAF0E8, 0xFFDAA485, 0xFF71412B),
        harmonized("arctic", "Arctique", "source_sans_3", G::Dots, 0xFF101D25, 0xFFF0FAFF, 0xFFB9E6FF, 0xFF235D7C),
    };
}

// Hashing has_value as well keeps an unset colour apart from a set colour whose value is 0.
size_t hashColor(const std::optional<QRgb> &c, size_t seed)
{
    return qHashMulti(seed, c.has_value(), c.value_or(0));
}

} // namespace

// Keeps the QString beside the UTF-8 text of what(), so Qt code can show the accented message
// without converting it back.
AppearanceFormatError::AppearanceFormatError(const QString &message)
    : std::runtime_error(message.toStdString())
    , message_(message)
{
}

// ---------------------------------------------------------------- words

namespace AppearanceWords {

// These words are the JSON format: toJson writes them and enumValue matches against them, so
// changing one makes stored data unreadable. The switch has no default, which lets the compiler
// warn about an unhandled enumerator; the empty result is for a value outside the enum.
QString wireWord(AppearanceGraphic value)
{
    switch (value) {
    case AppearanceGraphic::Theme: return QStringLiteral("theme");
    case AppearanceGraphic::None: return QStringLiteral("none");
    case AppearanceGraphic::Arcs: return QStringLiteral("arcs");
    case AppearanceGraphic::Grid: return QStringLiteral("grid");
    case AppearanceGraphic::Waves: return QStringLiteral("waves");
    case AppearanceGraphic::Dots: return QStringLiteral("dots");
    case AppearanceGraphic::Rays: return QStringLiteral("rays");
    case AppearanceGraphic::Orbits: return QStringLiteral("orbits");
    }
    return {};
}

QString wireWord(AppearancePosition value)
{
    switch (value) {
    case AppearancePosition::Left: return QStringLiteral("left");
    case AppearancePosition::Center: return QStringLiteral("center");
    case AppearancePosition::Right: return QStringLiteral("right");
    }
    return {};
}

QString wireWord(ProfileHeaderLayout value)
{
    switch (value) {
    case ProfileHeaderLayout::Banner: return QStringLiteral("banner");
    case ProfileHeaderLayout::Centered: return QStringLiteral("centered");
    case ProfileHeaderLayout::Split: return QStringLiteral("split");
    }
    return {};
}

// The reader also takes one older word for Hexagon; this function gives only the current one.
QString wireWord(ProfilePhotoShape value)
{
    switch (value) {
    case ProfilePhotoShape::Circle: return QStringLiteral("circle");
    case ProfilePhotoShape::Square: return QStringLiteral("square");
    case ProfilePhotoShape::Hexagon: return QStringLiteral("hexagon");
    }
    return {};
}

// Display text, separate from the wire words: a label can be reworded without touching stored
// data.
QString label(AppearanceGraphic value)
{
    switch (value) {
    case AppearanceGraphic::Theme: return QStringLiteral("Selon le thème");
    case AppearanceGraphic::None: return QStringLiteral("Sans motif");
    case AppearanceGraphic::Arcs: return QStringLiteral("Arcs");
    case AppearanceGraphic::Grid: return QStringLiteral("Grille");
    case AppearanceGraphic::Waves: return QStringLiteral("Ondes");
    case AppearanceGraphic::Dots: return QStringLiteral("Points");
    case AppearanceGraphic::Rays: return QStringLiteral("Rayons");
    case AppearanceGraphic::Orbits: return QStringLiteral("Orbites");
    }
    return {};
}

QString label(AppearancePosition value)
{
    switch (value) {
    case AppearancePosition::Left: return QStringLiteral("Gauche");
    case AppearancePosition::Center: return QStringLiteral("Centre");
    case AppearancePosition::Right: return QStringLiteral("Droite");
    }
    return {};
}

QString label(ProfileHeaderLayout value)
{
    switch (value) {
    case ProfileHeaderLayout::Banner: return QStringLiteral("Bandeau et portrait");
    case ProfileHeaderLayout::Centered: return QStringLiteral("Portrait centré");
    case ProfileHeaderLayout::Split: return QStringLiteral("Portrait à droite");
    }
    return {};
}

QString label(ProfilePhotoShape value)
{
    switch (value) {
    case ProfilePhotoShape::Circle: return QStringLiteral("Cercle");
    case ProfilePhotoShape::Square: return QStringLiteral("Carré");
    case ProfilePhotoShape::Hexagon: return QStringLiteral("Hexagone");
    }
    return {};
}

// Also the list of values fromJson accepts. An enumerator left out here would still be written by
// toJson, then refused when read back.
QList<AppearanceGraphic> graphics()
{
    using G = AppearanceGraphic;
    return {G::Theme, G::None, G::Arcs, G::Grid, G::Waves, G::Dots, G::Rays, G::Orbits};
}

QList<AppearancePosition> positions()
{
    return {AppearancePosition::Left, AppearancePosition::Center, AppearancePosition::Right};
}

QList<ProfileHeaderLayout> layouts()
{
    return {ProfileHeaderLayout::Banner, ProfileHeaderLayout::Centered, ProfileHeaderLayout::Split};
}

// Searched by enumValue as well, so a new shape needs its wire word, its label and an entry here.
QList<ProfilePhotoShape> shapes()
{
    return {ProfilePhotoShape::Circle, ProfilePhotoShape::Square, ProfilePhotoShape::Hexagon};
}

} // namespace AppearanceWords

// ---------------------------------------------------------------- colours

AppAppearanceColors::AppAppearanceColors(std::optional<QRgb> background, std::optional<QRgb> surface,
                                         std::optional<QRgb> primary, std::optional<QRgb> accent,
                                         std::optional<QRgb> text, std::optional<QRgb> muted)
    : background_(background)
    , surface_(surface)
    , primary_(primary)
    , accent_(accent)
    , text_(text)
    , muted_(muted)
{
}

// Created on first call and kept for the whole run, so the returned reference stays valid.
const AppAppearanceColors &AppAppearanceColors::empty()
{
    static const AppAppearanceColors none;
    return none;
}

// Accepts exactly a # and six hex digits in either case: "#8B5CF6" gives 0xFF8B5CF6. Short forms
// such as "#FFF" and forms with alpha give nullopt.
std::optional<QRgb> AppAppearanceColors::parseHex(const QString &text)
{
    if (text.size() != 7 || text.at(0) != QLatin1Char('#'))
        return std::nullopt;
    // Each character is checked because toUInt in base 16 is more lenient: it would also take a 0x
    // prefix, so "#0x12AB" would pass as a colour.
    for (int i = 1; i < 7; ++i) {
        const QChar c = text.at(i);
        const bool hex = (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
            || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
        if (!hex)
            return std::nullopt;
    }
    bool ok = false;
    const uint rgb = QStringView(text).mid(1).toUInt(&ok, 16);
    if (!ok)
        return std::nullopt;
    // The text carries no alpha, so the colour is made fully opaque.
    return QRgb(0xFF000000u | rgb);
}

std::optional<QRgb> AppAppearanceColors::parseHex(const QJsonValue &value)
{
    if (!value.isString())
        return std::nullopt;
    return parseHex(value.toString());
}

// Alpha is dropped and the digits are padded to six, which parseHex needs: 0xFF006B45 becomes
// "#006B45", where unpadded text would be too short to read back.
QString AppAppearanceColors::toHex(QRgb color)
{
    return QLatin1Char('#') + QStringLiteral("%1").arg(color & 0xFFFFFFu, 6, 16, QLatin1Char('0')).toUpper();
}

// Each key may be absent and then stays unset, so an empty object gives an empty palette. An
// unknown key or an unreadable colour, null included, refuses the whole object.
AppAppearanceColors AppAppearanceColors::fromJson(const QJsonValue &value)
{
    if (!value.isObject())
        throw AppearanceFormatError(invalidColors);
    const QJsonObject object = value.toObject();
    std::optional<QRgb> slots[6];
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        const qsizetype index = colorKeys.indexOf(it.key());
        const std::optional<QRgb> color = parseHex(it.value());
        // indexOf gives -1 for an unknown key, so this test has to come before the index is used
        // on slots.
        if (index < 0 || !color)
            throw AppearanceFormatError(invalidColors);
        slots[index] = color;
    }
    return AppAppearanceColors(slots[0], slots[1], slots[2], slots[3], slots[4], slots[5]);
}

// Unset colours are left out rather than written as null, which fromJson would refuse.
QJsonObject AppAppearanceColors::toJson() const
{
    QJsonObject object;
    const std::optional<QRgb> values[6] = {background_, surface_, primary_, accent_, text_, muted_};
    for (int i = 0; i < 6; ++i) {
        if (values[i])
            object.insert(colorKeys.at(i), toHex(*values[i]));
    }
    return object;
}

AppAppearanceColors AppAppearanceColors::copyWith(const Change &change) const
{
    return AppAppearanceColors(applied(background_, change.background), applied(surface_, change.surface),
                               applied(primary_, change.primary), applied(accent_, change.accent),
                               applied(text_, change.text), applied(muted_, change.muted));
}

// Works colour by colour: a palette with only primary set keeps that one and takes the other five
// from the fallback. A colour missing on both sides stays unset.
AppAppearanceColors AppAppearanceColors::withDefaults(const AppAppearanceColors &fallback) const
{
    return AppAppearanceColors(background_ ? background_ : fallback.background_,
                               surface_ ? surface_ : fallback.surface_, primary_ ? primary_ : fallback.primary_,
                               accent_ ? accent_ : fallback.accent_, text_ ? text_ : fallback.text_,
                               muted_ ? muted_ : fallback.muted_);
}

// Not the opposite of isComplete: a palette with one to five colours set is neither empty nor
// complete.
bool AppAppearanceColors::isEmpty() const
{
    return !background_ && !surface_ && !primary_ && !accent_ && !text_ && !muted_;
}

bool AppAppearanceColors::isComplete() const
{
    return background_ && surface_ && primary_ && accent_ && text_ && muted_;
}

// ---------------------------------------------------------------- header

ProfileHeaderAppearance::ProfileHeaderAppearance(ProfileHeaderLayout layout, AppearancePosition imagePosition,
                                                 AppearancePosition textPosition, ProfilePhotoShape imageShape,
                                                 int imageSize, int bannerHeight)
    : layout_(layout)
    , imagePosition_(imagePosition)
    , textPosition_(textPosition)
    , imageShape_(imageShape)
    , imageSize_(imageSize)
    , bannerHeight_(bannerHeight)
{
}

// Checks what only the ordered form can show, the way the two dimensions were written, then leaves
// the values to the QJsonValue overload. The shape is tested first, so a wrong member count is
// reported as a layout error and not as a dimension error.
ProfileHeaderAppearance ProfileHeaderAppearance::fromJson(const OrderedJson &value)
{
    if (!value.isObject() || value.members().size() != 6)
        throw AppearanceFormatError(invalidHeader);
    if (!writtenAsInteger(value.find(u"image_size")) || !writtenAsInteger(value.find(u"banner_height")))
        throw AppearanceFormatError(invalidDimensions);
    return fromJson(value.toQJson());
}

ProfileHeaderAppearance ProfileHeaderAppearance::fromJson(const QJsonValue &value)
{
    // Six members are required, and each of the six names read below must hold a valid value.
    // Together these rules leave no room for an unknown key, so there is no separate key check.
    if (!value.isObject() || value.toObject().size() != 6)
        throw AppearanceFormatError(invalidHeader);
    const QJsonObject object = value.toObject();
    // QJsonDocument already reads 128.0 as the integer 128: only values with
    // a fraction part can be told apart here (the ordered form refuses 128.0).
    const std::optional<int> imageSize = integerIn(object.value(QLatin1String("image_size")), 48, 144);
    const std::optional<int> bannerHeight = integerIn(object.value(QLatin1String("banner_height")), 64, 172);
    // Dimensions are judged before the words, so a header wrong in both gets the dimensions
    // message.
    if (!imageSize || !bannerHeight)
        throw AppearanceFormatError(invalidDimensions);
    const auto layout = enumValue(AppearanceWords::layouts(), object.value(QLatin1String("layout")));
    const auto imagePosition = enumValue(AppearanceWords::positions(), object.value(QLatin1String("image_position")));
    const auto textPosition = enumValue(AppearanceWords::positions(), object.value(QLatin1String("text_position")));
    QJsonValue shapeWord = object.value(QLatin1String("image_shape"));
    // Such a header is written back as "hexagon", so the older word disappears at the next save.
    if (shapeWord.isString() && shapeWord.toString() == QLatin1String("pentagon"))
        shapeWord = QStringLiteral("hexagon"); // the older word for the same shape
    const auto shape = enumValue(AppearanceWords::shapes(), shapeWord);
    return ProfileHeaderAppearance(layout, imagePosition, textPosition, shape, *imageSize, *bannerHeight);
}

// Writes exactly the six members that fromJson demands; leaving one out would make the result
// unreadable.
QJsonObject ProfileHeaderAppearance::toJson() const
{
    return QJsonObject{
        {QStringLiteral("layout"), AppearanceWords::wireWord(layout_)},
        {QStringLiteral("image_position"), AppearanceWords::wireWord(imagePosition_)},
        {QStringLiteral("text_position"), AppearanceWords::wireWord(textPosition_)},
        {QStringLiteral("image_shape"), AppearanceWords::wireWord(imageShape_)},
        {QStringLiteral("image_size"), imageSize_},
        {QStringLiteral("banner_height"), bannerHeight_},
    };
}

// The layout is carried over as it is. No range is checked here, so callers must keep the image
// size within 48 to 144 and the banner height within 64 to 172, or fromJson will refuse the saved
// header.
ProfileHeaderAppearance ProfileHeaderAppearance::copyWith(const Change &change) const
{
    return ProfileHeaderAppearance(layout_, change.imagePosition.value_or(imagePosition_),
                                   change.textPosition.value_or(textPosition_), change.imageShape.value_or(imageShape_),
                                   change.imageSize.value_or(imageSize_), change.bannerHeight.value_or(bannerHeight_));
}

// ---------------------------------------------------------------- catalogue

const QList<AppThemePreset> &AppThemeCatalogue::themes()
{
    // Built on the first call and constant afterwards, which is why find and preset can hand out
    // references into it.
    static const QList<AppThemePreset> all = buildThemes();
    return all;
}

// Never fails: an unknown id gives the first theme. Code that must notice an unknown id has to ask
// isSupported first.
const AppThemePreset &AppThemeCatalogue::find(const QString &id)
{
    // The index is built once from the constant list, so the stored positions cannot go stale.
    static const QHash<QString, qsizetype> byId = [] {
        QHash<QString, qsizetype> map;
        for (qsizetype i = 0; i < themes().size(); ++i)
            map.insert(themes().at(i).id, i);
        return map;
    }();
    const auto it = byId.constFind(id);
    return themes().at(it == byId.constEnd() ? 0 : *it);
}

bool AppThemeCatalogue::isSupported(const QString &id)
{
    // Relies on the fallback of find: an unknown id gets the first preset, whose own id then
    // differs from the one asked for.
    return find(id).id == id;
}

// ---------------------------------------------------------------- appearance

const AppAppearance &AppAppearance::defaultAppearance()
{
    static const AppAppearance standard;
    return standard;
}

AppAppearance AppAppearance::fromJson(const OrderedJson &value)
{
    // Everything but the header's number texts is judged on Qt's JSON; the
    // header is judged first only when the rest would not refuse sooner, so
    // the messages stay those of the other form.
    const AppAppearance parsed = fromJson(value.toQJson());
    // Called only for its exception, and the result is dropped: the header values are already in
    // `parsed`, but a size written as 128.0 shows up only in this form.
    if (const OrderedJson *header = value.isObject() ? value.find(u"header") : nullptr)
        ProfileHeaderAppearance::fromJson(*header);
    return parsed;
}

// A missing or null appearance means the default one, while any other value that is not an object
// is an error. Every key is mandatory except font_id: a missing one reads as undefined and fails
// the check of its own field.
AppAppearance AppAppearance::fromJson(const QJsonValue &value)
{
    if (value.isNull() || value.isUndefined())
        return defaultAppearance();
    static const QStringList keys = {QStringLiteral("theme_id"), QStringLiteral("font_id"), QStringLiteral("dark"),
                                     QStringLiteral("light"), QStringLiteral("background"), QStringLiteral("glass"),
                                     QStringLiteral("header")};
    if (!value.isObject())
        throw AppearanceFormatError(invalidAppearance);
    const QJsonObject object = value.toObject();
    // Unknown keys are refused rather than ignored, so a new field has to be added to the list
    // above before it can be read.
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        if (!keys.contains(it.key()))
            throw AppearanceFormatError(invalidAppearance);
    }

    const QJsonValue themeId = object.value(QLatin1String("theme_id"));
    const QJsonValue fontId = object.value(QLatin1String("font_id"));
    const QJsonValue glass = object.value(QLatin1String("glass"));
    // Tested here because preset() would otherwise replace an unknown id with the first theme
    // without any error.
    const bool themeOk = themeId.isString() && AppThemeCatalogue::isSupported(themeId.toString());
    const bool fontOk = fontId.isUndefined() || fontId.isNull()
        || (fontId.isString() && AppFontCatalogue::isSupported(fontId.toString()));
    // A missing or non-boolean glass is reported with the same message as an unknown theme or
    // font.
    if (!themeOk || !fontOk || !glass.isBool())
        throw AppearanceFormatError(themeOrFontUnavailable);

    AppAppearance result;
    result.themeId_ = themeId.toString();
    // A null font_id is treated like an absent one and leaves the field at its default.
    if (fontId.isString())
        result.fontId_ = fontId.toString();
    result.glass_ = glass.toBool();
    // The order of these reads decides which message is thrown when several parts are wrong: dark,
    // light, background, then header.
    result.dark_ = AppAppearanceColors::fromJson(object.value(QLatin1String("dark")));
    result.light_ = AppAppearanceColors::fromJson(object.value(QLatin1String("light")));
    result.background_ = enumValue(AppearanceWords::graphics(), object.value(QLatin1String("background")));
    result.header_ = ProfileHeaderAppearance::fromJson(object.value(QLatin1String("header")));
    return result;
}

QJsonObject AppAppearance::toJson() const
{
    QJsonObject object{
        {QStringLiteral("theme_id"), themeId_},
        {QStringLiteral("dark"), dark_.toJson()},
        {QStringLiteral("light"), light_.toJson()},
        {QStringLiteral("background"), AppearanceWords::wireWord(background_)},
        {QStringLiteral("glass"), glass_},
        {QStringLiteral("header"), header_.toJson()},
    };
    // Written only when a font was chosen, so the choice to follow the theme or the audience
    // survives a save and reload.
    if (fontId_)
        object.insert(QStringLiteral("font_id"), *fontId_);
    return object;
}

// Starts from a full copy and overwrites only the fields set in the change. Palettes and header
// are replaced whole, so to alter one colour, first call copyWith on the palette itself.
AppAppearance AppAppearance::copyWith(const Change &change) const
{
    AppAppearance result = *this;
    if (change.themeId)
        result.themeId_ = *change.themeId;
    // Goes through applied because the field is itself optional, unlike the others here.
    result.fontId_ = applied(fontId_, change.fontId);
    if (change.dark)
        result.dark_ = *change.dark;
    if (change.light)
        result.light_ = *change.light;
    if (change.background)
        result.background_ = *change.background;
    if (change.glass)
        result.glass_ = *change.glass;
    if (change.header)
        result.header_ = *change.header;
    return result;
}

const AppThemePreset &AppAppearance::preset() const
{
    return AppThemeCatalogue::find(themeId_);
}

// Lays the user's overrides over the preset of the same mode. With theme "ocean" and no dark
// override, the dark background is 0xFF061825. The result is complete, since every preset is.
AppAppearanceColors AppAppearance::effectiveColorsFor(ThemeBrightness mode) const
{
    const AppThemePreset &base = preset();
    return mode == ThemeBrightness::Dark ? dark_.withDefaults(base.dark) : light_.withDefaults(base.light);
}

// Judged per mode: with theme "zorvane" and only a light primary set, it is true for dark and
// false for light.
bool AppAppearance::usesDefaultPalette(ThemeBrightness mode) const
{
    return themeId_ == QLatin1String("zorvane") && (mode == ThemeBrightness::Dark ? dark_ : light_).isEmpty();
}

// Theme is a reference to the preset's graphic and gets resolved here: with "muse" it becomes
// Rays. None is a real choice and stays None. No preset uses Theme itself, so the result is always
// drawable as it stands.
AppearanceGraphic AppAppearance::effectiveBackground() const
{
    return background_ == AppearanceGraphic::Theme ? preset().graphic : background_;
}

// The user's own font wins. Otherwise the audience font "inter" gives way to the theme's font, and
// any other audience font is kept. With theme "ocean", "inter" becomes "lato" while "lora" stays
// "lora".
QString AppAppearance::effectiveFontFor(const QString &audienceFontId) const
{
    if (fontId_)
        return *fontId_;
    if (audienceFontId == QLatin1String("inter"))
        return preset().fontId;
    return audienceFontId;
}

// Reports on text and muted only, with at most one message for each; an empty list means neither
// is weak.
QStringList AppAppearance::contrastIssuesFor(ThemeBrightness mode) const
{
    const AppAppearanceColors colors = effectiveColorsFor(mode);
    // Dereferenced without a test, which holds only as long as effectiveColorsFor returns a
    // complete palette.
    const QRgb background = *colors.background();
    const QRgb surface = *colors.surface();
    // Text may sit on the page or on a card, so failing against either one is enough to be weak. A
    // ratio of exactly 4.5 passes.
    auto weak = [&](QRgb foreground) {
        return ThemeColor::contrastRatio(foreground, background) < 4.5
            || ThemeColor::contrastRatio(foreground, surface) < 4.5;
    };
    QStringList issues;
    if (weak(*colors.text()))
        issues << QStringLiteral("Le texte principal manque de contraste sur le fond ou les cartes.");
    if (weak(*colors.muted()))
        issues << QStringLiteral("Le texte secondaire manque de contraste sur le fond ou les cartes.");
    return issues;
}

// Switches instead of blending: t of 0.49 gives this appearance and 0.5 gives the other. A null
// `other` always gives this one. The result refers to one of the two objects, so both must outlive
// its use.
const AppAppearance &AppAppearance::lerp(const AppAppearance *other, double t) const
{
    return (other && t >= 0.5) ? *other : *this;
}

// ---------------------------------------------------------------- hashes

size_t qHash(const AppAppearanceColors &colors, size_t seed)
{
    // Each step seeds the next, so the same colour in another role gives a different hash.
    seed = hashColor(colors.background(), seed);
    seed = hashColor(colors.surface(), seed);
    seed = hashColor(colors.primary(), seed);
    seed = hashColor(colors.accent(), seed);
    seed = hashColor(colors.text(), seed);
    return hashColor(colors.muted(), seed);
}

size_t qHash(const ProfileHeaderAppearance &header, size_t seed)
{
    // Equal headers must hash alike, so a field may be added here only if equality compares it
    // too.
    return qHashMulti(seed, int(header.layout()), int(header.imagePosition()), int(header.textPosition()),
                      int(header.imageShape()), header.imageSize(), header.bannerHeight());
}

size_t qHash(const AppAppearance &appearance, size_t seed)
{
    // The font goes in with its has_value flag, which keeps an unset font apart from an empty id.
    return qHashMulti(seed, appearance.themeId(), appearance.fontId().value_or(QString()),
                      appearance.fontId().has_value(), appearance.dark(), appearance.light(),
                      int(appearance.background()), appearance.glass(), appearance.header());
}
