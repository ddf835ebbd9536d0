/*
 * Stores the differences between a published appearance and the user's version, and puts them back
 * on top of it. between() collects the differing fields, toJson() and fromJson() carry them
 * through storage, and applyTo() turns them into a change for copyWith().
 * resolveAccountAppearance() runs applyTo() first and lays the tier's rules over the result. The
 * font has three states, held in fontId_ and themeFont_ together, and the methods here never set
 * both.
 */
#include "theme/personal_appearance.h"

#include "theme/app_font_catalogue.h"

namespace {

const QString invalidPreferences = QStringLiteral("Préférences d’apparence invalides.");

// Compares the value with the wire word of each known graphic, so a graphic listed in
// AppearanceWords::graphics() is readable here without further change.
std::optional<AppearanceGraphic> graphicOf(const QJsonValue &value)
{
    if (!value.isString())
        return std::nullopt;
    for (AppearanceGraphic graphic : AppearanceWords::graphics()) {
        if (AppearanceWords::wireWord(graphic) == value.toString())
            return graphic;
    }
    return std::nullopt;
}

} // namespace

PersonalAppearance::PersonalAppearance(std::optional<QString> fontId, std::optional<AppearanceGraphic> graphic,
                                       std::optional<bool> glass, std::optional<ProfileHeaderAppearance> header)
    : fontId_(std::move(fontId))
    , graphic_(graphic)
    , glass_(glass)
    , header_(std::move(header))
{
}

const PersonalAppearance &PersonalAppearance::empty()
{
    static const PersonalAppearance none;
    return none;
}

PersonalAppearance PersonalAppearance::themeFont()
{
    PersonalAppearance record;
    record.themeFont_ = true;
    return record;
}

PersonalAppearance PersonalAppearance::fromJson(const QJsonValue &value)
{
    if (!value.isObject())
        throw AppearanceFormatError(invalidPreferences);
    const QJsonObject object = value.toObject();
    PersonalAppearance read;
    const QJsonValue font = object.value(QLatin1String("font_id"));
    // A missing key reads as undefined, not null, so it sets neither font member and leaves the
    // published font alone; only an explicit null selects the theme's font.
    if (font.isString() && AppFontCatalogue::isSupported(font.toString()))
        read.fontId_ = font.toString();
    else if (font.isNull())
        read.themeFont_ = true;
    read.graphic_ = graphicOf(object.value(QLatin1String("graphic")));
    const QJsonValue glass = object.value(QLatin1String("glass"));
    if (glass.isBool())
        read.glass_ = glass.toBool();
    const QJsonValue header = object.value(QLatin1String("header"));
    if (!header.isUndefined() && !header.isNull())
        read.header_ = ProfileHeaderAppearance::fromJson(header);
    return read;
}

QJsonObject PersonalAppearance::toJson() const
{
    QJsonObject object;
    if (fontId_)
        object.insert(QStringLiteral("font_id"), *fontId_);
    else if (themeFont_)
        object.insert(QStringLiteral("font_id"), QJsonValue::Null);
    if (graphic_)
        object.insert(QStringLiteral("graphic"), AppearanceWords::wireWord(*graphic_));
    if (glass_)
        object.insert(QStringLiteral("glass"), *glass_);
    if (header_)
        object.insert(QStringLiteral("header"), header_->toJson());
    return object;
}

AppAppearance PersonalAppearance::applyTo(const AppAppearance &appearance) const
{
    AppAppearance::Change change;
    // The change's font is an optional inside an optional: an unset outer one leaves the font
    // untouched, while a set outer one holding nothing removes it. Hence the explicitly typed
    // empty value in the second branch.
    if (fontId_)
        change.fontId = std::optional<QString>(*fontId_);
    else if (themeFont_)
        change.fontId = std::optional<QString>();
    change.background = graphic_;
    change.glass = glass_;
    change.header = header_;
    return appearance.copyWith(change);
}

PersonalAppearance PersonalAppearance::between(const AppAppearance &base, const AppAppearance &edited)
{
    PersonalAppearance overrides;
    // The theme's own font over a published one is an override too.
    if (edited.fontId() != base.fontId()) {
        // When the edited appearance has no font, fontId_ becomes empty and themeFont_ true;
        // otherwise the reverse, so exactly one of them is set.
        overrides.fontId_ = edited.fontId();
        overrides.themeFont_ = !edited.fontId().has_value();
    }
    if (edited.background() != base.background())
        overrides.graphic_ = edited.background();
    if (edited.glass() != base.glass())
        overrides.glass_ = edited.glass();
    // The header is compared and kept whole: changing just its image size stores every header
    // field, and applyTo() later replaces the complete published header.
    if (!(edited.header() == base.header()))
        overrides.header_ = edited.header();
    return overrides;
}

AppAppearance resolveAccountAppearance(const AppAppearance &published, const PersonalAppearance &personal,
                                       const std::optional<QString> &appearanceTier)
{
    // The overrides go in before the tier's rules so that the tier wins: a personal glass of true
    // still ends as false for "gold" or for no tier.
    const AppAppearance adjusted = personal.applyTo(published);
    AppAppearance::Change change;
    if (appearanceTier == QLatin1String("gold")) {
        change.themeId = QStringLiteral("solar");
        change.dark = AppAppearanceColors::empty();
        change.light = AppAppearanceColors::empty();
        // An absent tier equals neither word, so it fails the "gold" test and lands in the branch
        // below, as an unknown word does.
        change.glass = false;
    } else if (appearanceTier != QLatin1String("diamond")) {
        change.glass = false;
    }
    return adjusted.copyWith(change);
}
