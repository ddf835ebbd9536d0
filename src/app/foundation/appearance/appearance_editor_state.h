#pragma once

// The appearance editor's logic. The editor is controlled by its host: it
// shows the appearance it is given and never keeps an edit; every change of
// a control makes one whole new appearance and hands it out through
// `edited`, and the host decides whether to store it and give it back. Its
// only own state is the mode shown by the live preview, which is also the
// mode whose colours the colour controls edit.

#include "theme/app_appearance.h"
#include "theme/appearance_value.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace AppearanceEditorRules {

// How the editor lays itself out in the space its host gives it.
enum class Layout {
    Column,        // unbounded height: preview above controls, the host scrolls
    ScrollColumn,  // bounded, neither wide nor roomy: one scroll view for both
    SideBySide,    // bounded and wide: two halves, each scrolling
    PinnedPreview, // bounded, roomy, narrow: preview stays, controls scroll
};

// `height` below 0 means unbounded; `textScale` as for the layout tiles.
Layout layoutFor(double width, double height, double textScale);
// The height the preview may take, or nothing for no limit.
std::optional<double> previewHeightLimit(double width, double height, double textScale);
// The width of one layout tile: three on a line from 230 wide at a text
// scale of at most 1.2, else one per line.
double layoutTileWidth(double availableWidth, double textScale);
// The header record every layout starts from.
ProfileHeaderAppearance defaultHeader(ProfileHeaderLayout layout);
// The six editable colours in their order, with their labels.
const QStringList &colorTokens();
QString colorLabel(const QString &token);
// `colors` with the colour of `token` replaced (nothing clears it).
AppAppearanceColors withColor(const AppAppearanceColors &colors, const QString &token, std::optional<QRgb> color);
std::optional<QRgb> colorOf(const AppAppearanceColors &colors, const QString &token);

} // namespace AppearanceEditorRules

class AppearanceEditorState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // Inputs of the host.
    Q_PROPERTY(AppearanceValue appearance READ appearance WRITE setAppearance NOTIFY changed)
    Q_PROPERTY(QString audienceFontId READ audienceFontId WRITE setAudienceFontId NOTIFY changed)
    Q_PROPERTY(bool showThemeControls READ showThemeControls WRITE setShowThemeControls NOTIFY changed)
    Q_PROPERTY(bool allowGlass READ allowGlass WRITE setAllowGlass NOTIFY changed)
    Q_PROPERTY(bool enabled READ isEnabled WRITE setEnabled NOTIFY changed)
    // The mode of the page around the editor, used while the preview has
    // no mode of its own.
    Q_PROPERTY(bool themeDark READ themeDark WRITE setThemeDark NOTIFY changed)

    // What the controls show.
    Q_PROPERTY(bool previewDark READ previewDark NOTIFY changed)
    // The appearance with the glass look kept only where it is allowed.
    Q_PROPERTY(AppearanceValue shown READ shown NOTIFY changed)
    // The font list as {id, label, faceId}: the first entry, of no id, is
    // the theme's face; a list shows each entry in its face through
    // ZorvaneTheme.faceFamily(faceId).
    Q_PROPERTY(QVariantList fontEntries READ fontEntries NOTIFY changed)
    Q_PROPERTY(int fontIndex READ fontIndex NOTIFY changed)
    Q_PROPERTY(QVariantList graphicEntries READ graphicEntries CONSTANT)
    Q_PROPERTY(int graphicIndex READ graphicIndex NOTIFY changed)
    Q_PROPERTY(QVariantList presetEntries READ presetEntries CONSTANT)
    Q_PROPERTY(int presetIndex READ presetIndex NOTIFY changed)
    Q_PROPERTY(QString colorTitle READ colorTitle NOTIFY changed)
    Q_PROPERTY(QVariantList colorChips READ colorChips NOTIFY changed)
    Q_PROPERTY(QStringList contrastIssues READ contrastIssues NOTIFY changed)
    Q_PROPERTY(bool glassEnabled READ glassEnabled NOTIFY changed)
    Q_PROPERTY(QVariantList layoutEntries READ layoutEntries CONSTANT)
    Q_PROPERTY(bool showBannerHeight READ showBannerHeight NOTIFY changed)

public:
    explicit AppearanceEditorState(QObject *parent = nullptr);
    ~AppearanceEditorState() override;

    AppearanceValue appearance() const { return AppearanceValue(appearance_); }
    void setAppearance(const AppearanceValue &appearance);
    void setAppearanceRecord(const AppAppearance &appearance);
    QString audienceFontId() const { return audienceFontId_; }
    void setAudienceFontId(const QString &fontId);
    bool showThemeControls() const { return showThemeControls_; }
    void setShowThemeControls(bool show);
    bool allowGlass() const { return allowGlass_; }
    void setAllowGlass(bool allow);
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool themeDark() const { return themeDark_; }
    void setThemeDark(bool dark);

    bool previewDark() const { return previewDark_.value_or(themeDark_); }
    ThemeBrightness previewMode() const { return previewDark() ? ThemeBrightness::Dark : ThemeBrightness::Light; }
    AppearanceValue shown() const { return AppearanceValue(shownRecord()); }
    AppAppearance shownRecord() const;
    QVariantList fontEntries() const;
    int fontIndex() const;
    QVariantList graphicEntries() const;
    int graphicIndex() const;
    QVariantList presetEntries() const;
    int presetIndex() const;
    QString colorTitle() const;
    QVariantList colorChips() const;
    QStringList contrastIssues() const;
    bool glassEnabled() const { return enabled_ && allowGlass_; }
    QVariantList layoutEntries() const;
    bool showBannerHeight() const { return appearance_.header().layout() == ProfileHeaderLayout::Banner; }

    // The two mode buttons of the live preview; they work also while the
    // editor is disabled.
    Q_INVOKABLE void showPreviewMode(bool dark);

    // The edits. Each hands out one whole appearance when enabled.
    Q_INVOKABLE void chooseFont(const QString &fontId);
    Q_INVOKABLE void chooseGraphic(const QString &word);
    Q_INVOKABLE void setGlass(bool glass);
    Q_INVOKABLE void choosePreset(const QString &themeId);
    // An empty `hex` goes back to the theme's colour of that token.
    Q_INVOKABLE void setColor(const QString &token, const QString &hex);
    Q_INVOKABLE void chooseLayout(const QString &word);
    Q_INVOKABLE void chooseShape(const QString &word);
    Q_INVOKABLE void chooseImagePosition(const QString &word);
    Q_INVOKABLE void chooseTextPosition(const QString &word);
    Q_INVOKABLE void setImageSize(double size);
    Q_INVOKABLE void setBannerHeight(double height);

    // The layout rules for QML: "column", "scrollColumn", "sideBySide" or
    // "pinnedPreview"; a height below 0 is unbounded.
    Q_INVOKABLE QString layoutFor(double width, double height, double textScale) const;
    // 0 for no limit.
    Q_INVOKABLE double previewHeightLimit(double width, double height, double textScale) const;
    Q_INVOKABLE double layoutTileWidth(double availableWidth, double textScale) const;

Q_SIGNALS:
    void changed();
    void edited(const AppearanceValue &appearance);

private:
    void emitEdit(const AppAppearance &appearance);
    void editHeader(const ProfileHeaderAppearance::Change &change);

    AppAppearance appearance_;
    QString audienceFontId_ = QStringLiteral("inter");
    bool showThemeControls_ = true;
    bool allowGlass_ = true;
    bool enabled_ = true;
    bool themeDark_ = true;
    std::optional<bool> previewDark_;
};

// The colour picker dialog: the colour as hue, saturation and value, and
// the hexadecimal field that stays in step with it.
class ColorPickerState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor initial READ initial WRITE setInitial NOTIFY changed)
    Q_PROPERTY(QString hexText READ hexText WRITE setHexText NOTIFY changed)
    Q_PROPERTY(bool valid READ isValid NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(double hue READ hue NOTIFY changed)
    Q_PROPERTY(double saturation READ saturation NOTIFY changed)
    Q_PROPERTY(double value READ value NOTIFY changed)
    Q_PROPERTY(QColor swatch READ swatch NOTIFY changed)
    Q_PROPERTY(QStringList quickColors READ quickColors CONSTANT)

public:
    explicit ColorPickerState(QObject *parent = nullptr);

    QColor initial() const { return initial_; }
    void setInitial(const QColor &color);
    QString hexText() const { return hexText_; }
    // What was typed, kept to "#", digits and a–f / A–F, at most 7 long.
    void setHexText(const QString &text);
    bool isValid() const;
    QString errorText() const;
    double hue() const { return hue_; }
    double saturation() const { return saturation_; }
    double value() const { return value_; }
    QColor swatch() const;
    QStringList quickColors() const;

    Q_INVOKABLE void setHue(double hue);
    Q_INVOKABLE void setSaturation(double saturation);
    Q_INVOKABLE void setValue(double value);
    Q_INVOKABLE void pick(const QString &hex);
    // The colour "Appliquer" gives: the field's code in upper case, or
    // empty while it is not a colour.
    Q_INVOKABLE QString appliedHex() const;
    // What a slider says to assistive technologies.
    Q_INVOKABLE QString sliderSpeech(const QString &label, double value) const;

Q_SIGNALS:
    void changed();

private:
    void takeColor(const QColor &color);
    void rewriteHex();

    QColor initial_;
    QString hexText_;
    double hue_ = 0;
    double saturation_ = 0;
    double value_ = 0;
};
