/*
 * Supplies the appearance editor and its colour picker with entries, indexes and layout choices,
 * and turns their actions into new records. The editor state does not change its own record on an
 * edit: an action copies the current one with a change and sends it out through edited(), and the
 * view follows once the owner sets the new record. The rules at the top are plain functions
 * without state. The picker keeps a colour twice, as hue, saturation and value and as hex text,
 * and each change to one side is carried over to the other when it can be.
 */
#include "foundation/appearance/appearance_editor_state.h"

#include "theme/app_font_catalogue.h"

#include <QVariantMap>

#include <algorithm>
#include <cmath>

namespace AppearanceEditorRules {

// The order of the tests decides: 800 by 300 is SideBySide although it is low, while 400 by 500 is
// PinnedPreview at text scale 1.0 and ScrollColumn at 1.5.
Layout layoutFor(double width, double height, double textScale)
{
    // A negative, infinite or NaN height counts as unbounded, and then even a wide area gets the
    // plain column.
    const bool bounded = height >= 0 && std::isfinite(height);
    if (!bounded)
        return Layout::Column;
    if (width >= 760)
        return Layout::SideBySide;
    const bool roomy = height >= 460 && textScale <= 1.3;
    return roomy ? Layout::PinnedPreview : Layout::ScrollColumn;
}

std::optional<double> previewHeightLimit(double width, double height, double textScale)
{
    if (layoutFor(width, height, textScale) != Layout::PinnedPreview)
        return std::nullopt;
    // 43 percent of the height, within bounds: 500 gives 215, and 800 would give 344 but is held
    // at 290.
    return std::clamp(0.43 * height, 178.0, 290.0);
}

double layoutTileWidth(double availableWidth, double textScale)
{
    // Three tiles share a row after 12 is taken off: a width of 300 gives 96 for each. Below 230,
    // or with text scaled above 1.2, a tile takes the whole width.
    if (availableWidth >= 230 && textScale <= 1.2)
        return (availableWidth - 12) / 3;
    return availableWidth;
}

ProfileHeaderAppearance defaultHeader(ProfileHeaderLayout layout)
{
    using P = AppearancePosition;
    using S = ProfilePhotoShape;
    switch (layout) {
    case ProfileHeaderLayout::Centered:
        return ProfileHeaderAppearance(layout, P::Center, P::Center, S::Circle, 104, 92);
    case ProfileHeaderLayout::Split:
        return ProfileHeaderAppearance(layout, P::Right, P::Left, S::Square, 100, 96);
    case ProfileHeaderLayout::Banner:
        // Leaves the switch for the shared return below, so a value outside the enumeration also
        // ends with the banner header.
        break;
    }
    return ProfileHeaderAppearance(ProfileHeaderLayout::Banner, P::Left, P::Left, S::Circle, 128, 128);
}

// The order is shared with the labels in colorLabel(), which are found by position; a token added
// here needs its label at the same place there.
const QStringList &colorTokens()
{
    static const QStringList tokens{QStringLiteral("background"), QStringLiteral("surface"), QStringLiteral("primary"),
                                    QStringLiteral("accent"),     QStringLiteral("text"),    QStringLiteral("muted")};
    return tokens;
}

QString colorLabel(const QString &token)
{
    static const QStringList labels{QStringLiteral("Fond"),   QStringLiteral("Cartes"),
                                    QStringLiteral("Principale"), QStringLiteral("Accent"),
                                    QStringLiteral("Texte principal"), QStringLiteral("Texte secondaire")};
    const qsizetype index = colorTokens().indexOf(token);
    return index < 0 ? QString() : labels.at(index);
}

// Gives a copy with one colour replaced, or unchanged for an unknown token. An empty colour is a
// change too: it removes the override.
AppAppearanceColors withColor(const AppAppearanceColors &colors, const QString &token, std::optional<QRgb> color)
{
    AppAppearanceColors::Change change;
    // Two optionals are nested here: the outer one says that the field is to change, the inner one
    // holds the new colour or none.
    const FieldChange<QRgb> value = std::make_optional(color);
    if (token == u"background")
        change.background = value;
    else if (token == u"surface")
        change.surface = value;
    else if (token == u"primary")
        change.primary = value;
    else if (token == u"accent")
        change.accent = value;
    else if (token == u"text")
        change.text = value;
    else if (token == u"muted")
        change.muted = value;
    else
        return colors;
    return colors.copyWith(change);
}

// An empty result means either that the colour is not set or that the token is unknown.
std::optional<QRgb> colorOf(const AppAppearanceColors &colors, const QString &token)
{
    if (token == u"background")
        return colors.background();
    if (token == u"surface")
        return colors.surface();
    if (token == u"primary")
        return colors.primary();
    if (token == u"accent")
        return colors.accent();
    if (token == u"text")
        return colors.text();
    if (token == u"muted")
        return colors.muted();
    return std::nullopt;
}

} // namespace AppearanceEditorRules

namespace {

// Finds the value whose wire word equals the given one. An unknown word gives none, and the
// actions below then do nothing.
template<typename E>
std::optional<E> fromWord(const QList<E> &values, const QString &word)
{
    for (E value : values) {
        if (AppearanceWords::wireWord(value) == word)
            return value;
    }
    return std::nullopt;
}

QVariantMap entry(std::initializer_list<std::pair<QString, QVariant>> values)
{
    QVariantMap map;
    for (const auto &[key, value] : values)
        map.insert(key, value);
    return map;
}

} // namespace

AppearanceEditorState::AppearanceEditorState(QObject *parent)
    : QObject(parent)
{
}

AppearanceEditorState::~AppearanceEditorState() = default;

void AppearanceEditorState::setAppearance(const AppearanceValue &appearance)
{
    setAppearanceRecord(appearance.record());
}

void AppearanceEditorState::setAppearanceRecord(const AppAppearance &appearance)
{
    // An equal record emits nothing, so an owner that writes back what it already set causes no
    // new round of updates.
    if (appearance_ == appearance)
        return;
    appearance_ = appearance;
    Q_EMIT changed();
}

void AppearanceEditorState::setAudienceFontId(const QString &fontId)
{
    if (audienceFontId_ == fontId)
        return;
    audienceFontId_ = fontId;
    Q_EMIT changed();
}

void AppearanceEditorState::setShowThemeControls(bool show)
{
    if (showThemeControls_ == show)
        return;
    showThemeControls_ = show;
    Q_EMIT changed();
}

void AppearanceEditorState::setAllowGlass(bool allow)
{
    if (allowGlass_ == allow)
        return;
    allowGlass_ = allow;
    Q_EMIT changed();
}

void AppearanceEditorState::setEnabled(bool enabled)
{
    if (enabled_ == enabled)
        return;
    enabled_ = enabled;
    Q_EMIT changed();
}

void AppearanceEditorState::setThemeDark(bool dark)
{
    if (themeDark_ == dark)
        return;
    themeDark_ = dark;
    Q_EMIT changed();
}

// Glass is switched off only in the copy for display. The held record keeps its own setting, so an
// edit made meanwhile still carries it along.
AppAppearance AppearanceEditorState::shownRecord() const
{
    if (allowGlass_ || !appearance_.glass())
        return appearance_;
    AppAppearance::Change change;
    change.glass = false;
    return appearance_.copyWith(change);
}

QVariantList AppearanceEditorState::fontEntries() const
{
    AppAppearance::Change clear;
    // Clears the chosen font in a copy, so the first entry can name the face that would apply
    // without a choice. The outer optional marks the change, the inner one is empty.
    clear.fontId = std::make_optional(std::optional<QString>());
    const AppFontFace &themeFace = AppFontCatalogue::face(appearance_.copyWith(clear).effectiveFontFor(audienceFontId_));
    QVariantList entries;
    entries.append(entry({{QStringLiteral("id"), QString()},
                          {QStringLiteral("label"), QStringLiteral("Selon le thème (%1)").arg(themeFace.label)},
                          {QStringLiteral("faceId"), themeFace.id}}));
    for (const AppFontFace &face : AppFontCatalogue::faces()) {
        entries.append(entry({{QStringLiteral("id"), face.id},
                              {QStringLiteral("label"), face.label},
                              {QStringLiteral("faceId"), face.id}}));
    }
    return entries;
}

// Entry 0 is the theme's own font, so the catalogue face at position 2 has index 3. A font id the
// catalogue does not list also shows as entry 0.
int AppearanceEditorState::fontIndex() const
{
    if (!appearance_.fontId())
        return 0;
    const QList<AppFontFace> &faces = AppFontCatalogue::faces();
    for (qsizetype i = 0; i < faces.size(); ++i) {
        if (faces.at(i).id == *appearance_.fontId())
            return int(i) + 1;
    }
    return 0;
}

QVariantList AppearanceEditorState::graphicEntries() const
{
    QVariantList entries;
    for (AppearanceGraphic graphic : AppearanceWords::graphics()) {
        entries.append(entry({{QStringLiteral("word"), AppearanceWords::wireWord(graphic)},
                              {QStringLiteral("label"), AppearanceWords::label(graphic)}}));
    }
    return entries;
}

// Gives -1 when the graphic is not in the list, as presetIndex() does for an unknown theme.
int AppearanceEditorState::graphicIndex() const
{
    return int(AppearanceWords::graphics().indexOf(appearance_.background()));
}

QVariantList AppearanceEditorState::presetEntries() const
{
    QVariantList entries;
    for (const AppThemePreset &preset : AppThemeCatalogue::themes()) {
        // This preset stays in the list with an extended label but cannot be selected;
        // choosePreset() refuses it as well, so the rule does not rest on the view alone.
        const bool gold = preset.id == u"solar";
        entries.append(entry({{QStringLiteral("id"), preset.id},
                              {QStringLiteral("label"), gold ? preset.label + QStringLiteral(" · Compte Or") : preset.label},
                              {QStringLiteral("dot"), QColor::fromRgba(preset.dark.primary().value_or(0xFF000000))},
                              {QStringLiteral("selectable"), !gold}}));
    }
    return entries;
}

int AppearanceEditorState::presetIndex() const
{
    const QList<AppThemePreset> &themes = AppThemeCatalogue::themes();
    for (qsizetype i = 0; i < themes.size(); ++i) {
        if (themes.at(i).id == appearance_.themeId())
            return int(i);
    }
    return -1;
}

QString AppearanceEditorState::colorTitle() const
{
    return previewDark() ? QStringLiteral("Couleurs en mode sombre") : QStringLiteral("Couleurs en mode clair");
}

QVariantList AppearanceEditorState::colorChips() const
{
    const AppAppearanceColors effective = appearance_.effectiveColorsFor(previewMode());
    // Two palettes are read side by side: the effective one gives the colour shown, the overrides
    // tell whether it was set by hand. A chip can therefore show a colour and still not be marked
    // as overridden.
    const AppAppearanceColors &overrides = previewDark() ? appearance_.dark() : appearance_.light();
    QVariantList chips;
    for (const QString &token : AppearanceEditorRules::colorTokens()) {
        // Opaque black stands in when the effective palette has no value for the token.
        const QRgb color = AppearanceEditorRules::colorOf(effective, token).value_or(0xFF000000);
        chips.append(entry({{QStringLiteral("token"), token},
                            {QStringLiteral("label"), AppearanceEditorRules::colorLabel(token)},
                            {QStringLiteral("color"), QColor::fromRgba(color)},
                            {QStringLiteral("hex"), AppAppearanceColors::toHex(color)},
                            {QStringLiteral("overridden"), AppearanceEditorRules::colorOf(overrides, token).has_value()}}));
    }
    return chips;
}

QStringList AppearanceEditorState::contrastIssues() const
{
    return appearance_.contrastIssuesFor(previewMode());
}

QVariantList AppearanceEditorState::layoutEntries() const
{
    QVariantList entries;
    for (ProfileHeaderLayout layout : AppearanceWords::layouts()) {
        entries.append(entry({{QStringLiteral("word"), AppearanceWords::wireWord(layout)},
                              {QStringLiteral("label"), AppearanceWords::label(layout)}}));
    }
    return entries;
}

// Concerns the view only: it emits changed() and not edited(), so the record stays as it is.
void AppearanceEditorState::showPreviewMode(bool dark)
{
    if (previewDark_ == dark)
        return;
    previewDark_ = dark;
    Q_EMIT changed();
}

// The one way out for edits, so the enabled test here covers all the actions below. The held
// record is not touched.
void AppearanceEditorState::emitEdit(const AppAppearance &appearance)
{
    if (!enabled_)
        return;
    Q_EMIT edited(AppearanceValue(appearance));
}

void AppearanceEditorState::chooseFont(const QString &fontId)
{
    // An empty id is a valid choice, the return to the theme's font; other ids must be in the
    // catalogue.
    if (!fontId.isEmpty() && !AppFontCatalogue::isSupported(fontId))
        return;
    AppAppearance::Change change;
    change.fontId = std::make_optional(fontId.isEmpty() ? std::optional<QString>() : std::optional<QString>(fontId));
    emitEdit(appearance_.copyWith(change));
}

void AppearanceEditorState::chooseGraphic(const QString &word)
{
    const std::optional<AppearanceGraphic> graphic = fromWord(AppearanceWords::graphics(), word);
    if (!graphic)
        return;
    AppAppearance::Change change;
    change.background = *graphic;
    emitEdit(appearance_.copyWith(change));
}

void AppearanceEditorState::setGlass(bool glass)
{
    // Refused while glass is not allowed, so the stored setting, which shownRecord() hides, is not
    // overwritten from here.
    if (!allowGlass_)
        return;
    AppAppearance::Change change;
    change.glass = glass;
    emitEdit(appearance_.copyWith(change));
}

// Choosing the current theme again is ignored; otherwise it would wipe the colours set by hand,
// since a real change of theme clears both palettes.
void AppearanceEditorState::choosePreset(const QString &themeId)
{
    // The gold theme comes only with a gold account.
    if (themeId == appearance_.themeId() || themeId == u"solar" || !AppThemeCatalogue::isSupported(themeId))
        return;
    AppAppearance::Change change;
    change.themeId = themeId;
    // Overrides made for the previous theme would cover the new one's colours, so both modes start
    // again without them.
    change.dark = AppAppearanceColors::empty();
    change.light = AppAppearanceColors::empty();
    emitEdit(appearance_.copyWith(change));
}

void AppearanceEditorState::setColor(const QString &token, const QString &hex)
{
    if (!AppearanceEditorRules::colorTokens().contains(token))
        return;
    // Stays empty for an empty text, which removes the override. A text that does not parse ends
    // the action, so a typing error cannot clear a colour.
    std::optional<QRgb> color;
    if (!hex.isEmpty()) {
        color = AppAppearanceColors::parseHex(hex);
        if (!color)
            return;
    }
    AppAppearance::Change change;
    // Only the palette of the previewed mode is edited; the other mode keeps its colours.
    if (previewDark())
        change.dark = AppearanceEditorRules::withColor(appearance_.dark(), token, color);
    else
        change.light = AppearanceEditorRules::withColor(appearance_.light(), token, color);
    emitEdit(appearance_.copyWith(change));
}

void AppearanceEditorState::chooseLayout(const QString &word)
{
    const std::optional<ProfileHeaderLayout> layout = fromWord(AppearanceWords::layouts(), word);
    if (!layout)
        return;
    AppAppearance::Change change;
    // A new layout brings its whole default header, so positions, shape and sizes adjusted under
    // the former layout are replaced. Choosing the current layout again resets them too.
    change.header = AppearanceEditorRules::defaultHeader(*layout);
    emitEdit(appearance_.copyWith(change));
}

// Applies a partial change in two steps, first to the current header and then to the record, so
// header fields not named in the change keep their values.
void AppearanceEditorState::editHeader(const ProfileHeaderAppearance::Change &headerChange)
{
    AppAppearance::Change change;
    change.header = appearance_.header().copyWith(headerChange);
    emitEdit(appearance_.copyWith(change));
}

void AppearanceEditorState::chooseShape(const QString &word)
{
    ProfileHeaderAppearance::Change change;
    // An unknown word leaves this field empty, which would mean no change; the test below then
    // avoids sending out an edit that alters nothing.
    change.imageShape = fromWord(AppearanceWords::shapes(), word);
    if (change.imageShape)
        editHeader(change);
}

void AppearanceEditorState::chooseImagePosition(const QString &word)
{
    ProfileHeaderAppearance::Change change;
    change.imagePosition = fromWord(AppearanceWords::positions(), word);
    if (change.imagePosition)
        editHeader(change);
}

void AppearanceEditorState::chooseTextPosition(const QString &word)
{
    ProfileHeaderAppearance::Change change;
    change.textPosition = fromWord(AppearanceWords::positions(), word);
    if (change.textPosition)
        editHeader(change);
}

void AppearanceEditorState::setImageSize(double size)
{
    // Tested before rounding, because lround() has no defined result for NaN or infinity.
    if (!std::isfinite(size))
        return;
    ProfileHeaderAppearance::Change change;
    // Rounded first, then bounded: 100.5 becomes 101, 30 becomes 48 and 200 becomes 144.
    change.imageSize = std::clamp(int(std::lround(size)), 48, 144);
    editHeader(change);
}

void AppearanceEditorState::setBannerHeight(double height)
{
    if (!std::isfinite(height))
        return;
    ProfileHeaderAppearance::Change change;
    // Handled like the image size, with its own bounds: 50 becomes 64 and 180 becomes 172.
    change.bannerHeight = std::clamp(int(std::lround(height)), 64, 172);
    editHeader(change);
}

QString AppearanceEditorState::layoutFor(double width, double height, double textScale) const
{
    switch (AppearanceEditorRules::layoutFor(width, height, textScale)) {
    case AppearanceEditorRules::Layout::Column:
        return QStringLiteral("column");
    case AppearanceEditorRules::Layout::ScrollColumn:
        return QStringLiteral("scrollColumn");
    case AppearanceEditorRules::Layout::SideBySide:
        return QStringLiteral("sideBySide");
    case AppearanceEditorRules::Layout::PinnedPreview:
        break;
    }
    return QStringLiteral("pinnedPreview");
}

double AppearanceEditorState::previewHeightLimit(double width, double height, double textScale) const
{
    // A limit of 0 tells the view that there is none, as outside the pinned layout.
    return AppearanceEditorRules::previewHeightLimit(width, height, textScale).value_or(0);
}

double AppearanceEditorState::layoutTileWidth(double availableWidth, double textScale) const
{
    return AppearanceEditorRules::layoutTileWidth(availableWidth, textScale);
}

// ---------------------------------------------------------------- colour picker

ColorPickerState::ColorPickerState(QObject *parent)
    : QObject(parent)
{
    setInitial(QColor(Qt::white));
}

void ColorPickerState::setInitial(const QColor &color)
{
    initial_ = color;
    // The components come first, because rewriteHex() builds the text from them.
    takeColor(color);
    rewriteHex();
    Q_EMIT changed();
}

void ColorPickerState::setHexText(const QString &text)
{
    QString kept;
    for (QChar c : text) {
        // Seven characters are the length of #RRGGBB. Other characters are dropped before
        // counting, so "#12 34zz56" is kept as "#123456".
        if (kept.size() >= 7)
            break;
        const bool allowed = c == u'#' || (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
        if (allowed)
            kept.append(c);
    }
    if (kept == hexText_)
        return;
    hexText_ = kept;
    // The components follow only a text that parses. While typing is incomplete they stay at the
    // last good colour, and the text is left as typed instead of being rewritten.
    if (const std::optional<QRgb> color = AppAppearanceColors::parseHex(hexText_))
        takeColor(QColor::fromRgb(*color));
    Q_EMIT changed();
}

bool ColorPickerState::isValid() const
{
    return AppAppearanceColors::parseHex(hexText_).has_value();
}

QString ColorPickerState::errorText() const
{
    return isValid() ? QString() : QStringLiteral("Format #RRGGBB");
}

QColor ColorPickerState::swatch() const
{
    // Hue runs from 0 to 360 here and from 0 to 1 in Qt, so 180 becomes 0.5. The end value 360 is
    // folded to 0, which is the same red.
    return QColor::fromHsvF(float(hue_ >= 360 ? 0 : hue_ / 360.0), float(saturation_), float(value_));
}

QStringList ColorPickerState::quickColors() const
{
    return {QStringLiteral("#FFFFFF"), QStringLiteral("#141124"), QStringLiteral("#6D28D9"),
            QStringLiteral("#225EAA"), QStringLiteral("#00754A"), QStringLiteral("#B55B08")};
}

// Moving a slider replaces the hex text, even one that was half typed, so the picker is valid
// again. For a grey the text may stay the same while the new hue is still remembered.
void ColorPickerState::setHue(double hue)
{
    hue_ = std::clamp(hue, 0.0, 360.0);
    rewriteHex();
    Q_EMIT changed();
}

void ColorPickerState::setSaturation(double saturation)
{
    saturation_ = std::clamp(saturation, 0.0, 1.0);
    rewriteHex();
    Q_EMIT changed();
}

void ColorPickerState::setValue(double value)
{
    value_ = std::clamp(value, 0.0, 1.0);
    rewriteHex();
    Q_EMIT changed();
}

void ColorPickerState::pick(const QString &hex)
{
    const std::optional<QRgb> color = AppAppearanceColors::parseHex(hex);
    if (!color)
        return;
    takeColor(QColor::fromRgb(*color));
    // Written from the picked colour itself and not through rewriteHex(), so rounding in the
    // conversion to hue, saturation and value cannot shift it.
    hexText_ = AppAppearanceColors::toHex(*color);
    Q_EMIT changed();
}

// Gives the parsed colour in the uniform written form, or an empty text while the input is not
// valid.
QString ColorPickerState::appliedHex() const
{
    const std::optional<QRgb> color = AppAppearanceColors::parseHex(hexText_);
    return color ? AppAppearanceColors::toHex(*color) : QString();
}

QString ColorPickerState::sliderSpeech(const QString &label, double value) const
{
    // The value is rounded to a whole number, so 179.6 is spoken as 180 after the label.
    return label + QLatin1Char(' ') + QString::number(std::lround(value));
}

// Sets only the components. Callers bring the hex text into line and emit the signal themselves,
// which lets setHexText() keep the text as typed.
void ColorPickerState::takeColor(const QColor &color)
{
    float h = 0, s = 0, v = 0;
    color.toHsv().getHsvF(&h, &s, &v);
    // An achromatic colour has no hue; keep the last one.
    if (h >= 0)
        hue_ = double(h) * 360.0;
    saturation_ = s;
    value_ = v;
}

void ColorPickerState::rewriteHex()
{
    hexText_ = AppAppearanceColors::toHex(swatch().rgba());
}
