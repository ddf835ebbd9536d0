// The appearance editor's rules as tables: each control's edit as one whole
// new appearance (the editor never keeps it), the layout thresholds and
// clamps, the colour picker's field, the schedule rule dialog's checks and
// the date-range picker.

#include "foundation/appearance/appearance_editor_state.h"
#include "foundation/appearance/schedule_rule_dialog_state.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

Q_DECLARE_METATYPE(AppAppearance)

namespace {

// The default appearance with these fields replaced.
AppAppearance appearanceOf(const QJsonObject &fields)
{
    // Starting from the complete default lets a test name only the fields that differ. Insertion
    // replaces a top-level value as a whole, so an empty "light" object drops every light colour
    // and a "header" object takes the place of the default header.
    QJsonObject json = AppAppearance::defaultAppearance().toJson();
    for (auto it = fields.begin(); it != fields.end(); ++it)
        json.insert(it.key(), it.value());
    return AppAppearance::fromJson(json);
}

// Starting point of the edit tests, with one override in each mode. An edit that lands in the
// wrong mode, or loses the override already there, therefore shows up in the comparison.
AppAppearance ocean()
{
    return appearanceOf(QJsonObject{{"theme_id", "ocean"},
                                    {"light", QJsonObject{{"primary", "#112233"}}},
                                    {"dark", QJsonObject{{"accent", "#445566"}}}});
}

// The edits the editor handed out.
QList<AppAppearance> handedOut(const QSignalSpy &spy)
{
    QList<AppAppearance> list;
    // A spy records each emission as its list of arguments. The only one read here is the first,
    // an AppearanceValue, unwrapped to the plain record so that tests can compare it.
    for (const QList<QVariant> &call : spy)
        list.append(call.at(0).value<AppearanceValue>().record());
    return list;
}

using Edit = std::function<void(AppearanceEditorState &)>;

} // namespace

// Needed so that a test table can hold a callable in a column and QFETCH can read it back. It
// stands outside the unnamed namespace because the macro specialises a Qt template at global
// scope.
Q_DECLARE_METATYPE(Edit)

class TestAppearanceEditor : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A pinned preview gets 0.43 of the height: 460 gives 197.8, 500 gives 215 and 600 gives 258.
    // The layouts that pin nothing expect a limit of 0.
    void layoutRules_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::addColumn<double>("scale");
        QTest::addColumn<QString>("layout");
        QTest::addColumn<double>("limit");
        // The negative height means the page has no vertical bound, which leads to the plain
        // column although 700 by 500 would pin the preview.
        QTest::newRow("unbounded") << 700.0 << -1.0 << 1.0 << "column" << 0.0;
        // From a width of 760 the layout is side by side whatever the rest: the next row has only
        // 300 of height and doubled text. At 759 the preview is pinned again.
        QTest::newRow("wide") << 760.0 << 500.0 << 1.0 << "sideBySide" << 0.0;
        QTest::newRow("wide, enlarged text") << 900.0 << 300.0 << 2.0 << "sideBySide" << 0.0;
        QTest::newRow("700 by 500") << 700.0 << 500.0 << 1.0 << "pinnedPreview" << 215.0;
        // Same page as the row above with larger text: at 1.5 it no longer counts as roomy, at 1.3
        // it still does, so the turning point lies between the two.
        QTest::newRow("700 by 500 at 1.5") << 700.0 << 500.0 << 1.5 << "scrollColumn" << 0.0;
        QTest::newRow("at 1.3 still roomy") << 700.0 << 500.0 << 1.3 << "pinnedPreview" << 215.0;
        QTest::newRow("460 high: lower clamp") << 700.0 << 460.0 << 1.0 << "pinnedPreview" << 197.8;
        // One unit below the 460 of the row above, the preview is no longer pinned, which fixes
        // the smallest height that counts as roomy at normal text size.
        QTest::newRow("459 high") << 700.0 << 459.0 << 1.0 << "scrollColumn" << 0.0;
        // 0.43 of 900 would be 387, so the limit is held at 290.
        QTest::newRow("tall: upper clamp") << 700.0 << 900.0 << 1.0 << "pinnedPreview" << 290.0;
        QTest::newRow("759 wide") << 759.0 << 600.0 << 1.0 << "pinnedPreview" << 258.0;
    }

    void layoutRules()
    {
        QFETCH(double, width);
        QFETCH(double, height);
        QFETCH(double, scale);
        QFETCH(QString, layout);
        QFETCH(double, limit);
        AppearanceEditorState editor;
        QCOMPARE(editor.layoutFor(width, height, scale), layout);
        // An absolute tolerance serves both the expected zeros, where a relative comparison is of
        // little use, and products such as 0.43 × 460 that have no exact binary form.
        QVERIFY(qAbs(editor.previewHeightLimit(width, height, scale) - limit) < 1e-9);
        // The lower clamp of 178 is reached only below the roomy height.
        QCOMPARE(AppearanceEditorRules::previewHeightLimit(700, 470, 1).value(), 0.43 * 470);
    }

    // Three tiles share a line once 12 is taken off for the gaps: (312 − 12) / 3 = 100. Below a
    // width of 230, or with text at 1.25, a tile takes the full width instead; a scale of 1.2
    // still allows three.
    void layoutTiles_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("scale");
        QTest::addColumn<double>("tile");
        QTest::newRow("three on a line") << 312.0 << 1.0 << 100.0;
        QTest::newRow("230 wide") << 230.0 << 1.2 << (230.0 - 12) / 3;
        QTest::newRow("229 wide") << 229.0 << 1.0 << 229.0;
        QTest::newRow("enlarged text") << 600.0 << 1.25 << 600.0;
    }

    void layoutTiles()
    {
        QFETCH(double, width);
        QFETCH(double, scale);
        QFETCH(double, tile);
        QCOMPARE(AppearanceEditorState().layoutTileWidth(width, scale), tile);
    }

    // Every control hands out the whole appearance, changed in its one
    // field, and the editor keeps showing what its host gave it.
    void edits_data()
    {
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<bool>("darkPreview");
        QTest::addColumn<QJsonObject>("expected");
        const QJsonObject header{{"layout", "banner"}, {"image_position", "left"}, {"text_position", "left"},
                                 {"image_shape", "circle"}, {"image_size", 128}, {"banner_height", 128}};
        // Describes the expected result as ocean() plus the row's changes, so its colours must
        // stay the same as those in ocean(). Only top-level keys are replaced: a row that adds a
        // dark colour has to repeat the accent already there.
        auto with = [&](QJsonObject changes) {
            QJsonObject base{{"theme_id", "ocean"},
                             {"light", QJsonObject{{"primary", "#112233"}}},
                             {"dark", QJsonObject{{"accent", "#445566"}}},
                             {"header", header}};
            for (auto it = changes.begin(); it != changes.end(); ++it)
                base.insert(it.key(), it.value());
            return base;
        };
        // Changes single header fields. It works on a copy because the shared header is the start
        // of every row, and its result goes into with() as a whole header.
        auto headerWith = [&](QJsonObject changes) {
            QJsonObject h = header;
            for (auto it = changes.begin(); it != changes.end(); ++it)
                h.insert(it.key(), it.value());
            return h;
        };
        QTest::newRow("font") << Edit([](auto &e) { e.chooseFont("lora"); }) << true << with({{"font_id", "lora"}});
        QTest::newRow("graphic") << Edit([](auto &e) { e.chooseGraphic("dots"); }) << true << with({{"background", "dots"}});
        QTest::newRow("glass") << Edit([](auto &e) { e.setGlass(true); }) << true << with({{"glass", true}});
        // The overrides were chosen against the old preset, and both maps are expected empty after
        // the change, whichever mode the preview shows.
        QTest::newRow("other preset drops both modes' colours")
            << Edit([](auto &e) { e.choosePreset("forest"); }) << true
            << with({{"theme_id", "forest"}, {"light", QJsonObject()}, {"dark", QJsonObject()}});
        // The dark accent must survive next to the new colour, and the light primary must not
        // move. The row below checks the mirror case with the light preview.
        QTest::newRow("colour in dark mode edits dark")
            << Edit([](auto &e) { e.setColor("muted", "#abcdef"); }) << true
            << with({{"dark", QJsonObject{{"accent", "#445566"}, {"muted", "#ABCDEF"}}}});
        QTest::newRow("colour in light mode edits light")
            << Edit([](auto &e) { e.setColor("background", "#000000"); }) << false
            << with({{"light", QJsonObject{{"primary", "#112233"}, {"background", "#000000"}}}});
        // Primary was the only light override, so the light map ends up empty while the dark
        // accent stays.
        QTest::newRow("theme colour clears the override")
            << Edit([](auto &e) { e.setColor("primary", ""); }) << false << with({{"light", QJsonObject()}});
        // Choosing a layout brings that layout's own values for all the header fields, not just
        // its name: centered replaces the two sizes of 128 with 104 and 92. The split row does the
        // same with 100 and 96 and a square photo.
        QTest::newRow("centered layout resets the header")
            << Edit([](auto &e) { e.chooseLayout("centered"); }) << true
            << with({{"header", QJsonObject{{"layout", "centered"}, {"image_position", "center"}, {"text_position", "center"},
                                            {"image_shape", "circle"}, {"image_size", 104}, {"banner_height", 92}}}});
        QTest::newRow("split layout")
            << Edit([](auto &e) { e.chooseLayout("split"); }) << true
            << with({{"header", QJsonObject{{"layout", "split"}, {"image_position", "right"}, {"text_position", "left"},
                                            {"image_shape", "square"}, {"image_size", 100}, {"banner_height", 96}}}});
        QTest::newRow("shape") << Edit([](auto &e) { e.chooseShape("hexagon"); }) << true
                               << with({{"header", headerWith({{"image_shape", "hexagon"}})}});
        QTest::newRow("photo position") << Edit([](auto &e) { e.chooseImagePosition("right"); }) << true
                                        << with({{"header", headerWith({{"image_position", "right"}})}});
        QTest::newRow("text alignment") << Edit([](auto &e) { e.chooseTextPosition("center"); }) << true
                                        << with({{"header", headerWith({{"text_position", "center"}})}});
        // The slider hands over a fraction while the record holds a whole number: 99.6 becomes
        // 100. In the next two rows, 500 is cut to the largest photo size, 144, and 10 is raised
        // to the smallest banner height, 64.
        QTest::newRow("photo size rounds") << Edit([](auto &e) { e.setImageSize(99.6); }) << true
                                           << with({{"header", headerWith({{"image_size", 100}})}});
        QTest::newRow("photo size clamps") << Edit([](auto &e) { e.setImageSize(500); }) << true
                                           << with({{"header", headerWith({{"image_size", 144}})}});
        QTest::newRow("banner height clamps") << Edit([](auto &e) { e.setBannerHeight(10); }) << true
                                              << with({{"header", headerWith({{"banner_height", 64}})}});
    }

    void edits()
    {
        QFETCH(Edit, edit);
        QFETCH(bool, darkPreview);
        QFETCH(QJsonObject, expected);
        AppearanceEditorState editor;
        // The host's role is played by the test: it gives the appearance, receives the edit
        // through the signal and, at the end, gives the edited one back.
        editor.setAppearanceRecord(ocean());
        editor.showPreviewMode(darkPreview);
        // Attached after the set-up, so that the count of one below covers the edit alone.
        QSignalSpy spy(&editor, &AppearanceEditorState::edited);
        edit(editor);
        QCOMPARE(spy.count(), 1);
        // The expected fields also pass through AppAppearance, so both sides have the same
        // defaults filled in and the same notation for colours. A field the row does not name is
        // thereby checked to be unchanged.
        QCOMPARE(handedOut(spy).first().toJson(), appearanceOf(expected).toJson());
        // The editor must still hold what it was given: a host that rejects the edit then has
        // nothing to undo.
        QVERIFY(editor.appearance().record() == ocean());
        // Given back by the host, the edit shows; the banner height only with a banner.
        editor.setAppearance(spy.first().at(0).value<AppearanceValue>());
        QCOMPARE(editor.showBannerHeight(), expected.value("header").toObject().value("layout").toString() == u"banner");
    }

    // Inputs that must change nothing.
    void refusedEdits_data()
    {
        // Every row runs on an enabled editor showing ocean(), so a row that needs another state
        // sets it up inside its own callable.
        QTest::addColumn<Edit>("edit");
        QTest::newRow("current preset again") << Edit([](auto &e) { e.choosePreset("ocean"); });
        // Gold is a known preset, listed among the entries as not selectable; the refusal has to
        // hold in the method too, not just in the list.
        QTest::newRow("the gold preset") << Edit([](auto &e) { e.choosePreset("solar"); });
        QTest::newRow("unknown preset") << Edit([](auto &e) { e.choosePreset("nope"); });
        QTest::newRow("short hex code") << Edit([](auto &e) { e.setColor("muted", "#12ab"); });
        QTest::newRow("unknown token") << Edit([](auto &e) { e.setColor("shadow", "#123456"); });
        QTest::newRow("unknown font") << Edit([](auto &e) { e.chooseFont("comic_sans"); });
        QTest::newRow("unknown layout") << Edit([](auto &e) { e.chooseLayout("grid"); });
        // Two different edits follow the switch, one of the font and one of the photo size, and
        // both must stay silent for the count to remain zero.
        QTest::newRow("disabled editor") << Edit([](auto &e) { e.setEnabled(false); e.chooseFont("lora"); e.setImageSize(50); });
        QTest::newRow("glass not allowed") << Edit([](auto &e) { e.setAllowGlass(false); e.setGlass(true); });
    }

    void refusedEdits()
    {
        QFETCH(Edit, edit);
        AppearanceEditorState editor;
        editor.setAppearanceRecord(ocean());
        // Counts edits only from here on, so the refusal is judged on the callable alone.
        QSignalSpy spy(&editor, &AppearanceEditorState::edited);
        edit(editor);
        QCOMPARE(spy.count(), 0);
    }

    void previewModeAndColourControls()
    {
        AppearanceEditorState editor;
        editor.setAppearanceRecord(ocean());
        // Until a preview mode is chosen, the editor follows the mode of the page, here light.
        editor.setThemeDark(false);
        QCOMPARE(editor.colorTitle(), QStringLiteral("Couleurs en mode clair"));
        // Only the light primary is overridden: "Couleur du thème" is offered for it alone.
        QVariantList chips = editor.colorChips();
        // The chips are read by position below: index 2 is the primary colour and index 3 the
        // accent, the two that ocean() overrides, each in one mode only.
        QCOMPARE(chips.size(), 6);
        QCOMPARE(chips.at(2).toMap().value("label").toString(), QStringLiteral("Principale"));
        QCOMPARE(chips.at(2).toMap().value("hex").toString(), QStringLiteral("#112233"));
        QVERIFY(chips.at(2).toMap().value("overridden").toBool());
        QVERIFY(!chips.at(3).toMap().value("overridden").toBool());
        // The preview's own mode wins over the page's, also while disabled.
        editor.setEnabled(false);
        editor.showPreviewMode(true);
        // Sent after the preview's choice on purpose: a page that reports its mode again must not
        // switch the preview back to light.
        editor.setThemeDark(false);
        QVERIFY(editor.previewDark());
        QCOMPARE(editor.colorTitle(), QStringLiteral("Couleurs en mode sombre"));
        chips = editor.colorChips();
        // The same accent chip that was not overridden in light mode now shows the dark override,
        // so the chips follow the previewed mode.
        QCOMPARE(chips.at(3).toMap().value("hex").toString(), QStringLiteral("#445566"));
        QVERIFY(chips.at(3).toMap().value("overridden").toBool());
    }

    void contrastWarnings()
    {
        AppearanceEditorState editor;
        editor.showPreviewMode(true);
        const AppAppearance base = AppAppearance::defaultAppearance();
        // The background is read from the effective colours, theme included, because the default
        // appearance need not override it.
        const QRgb background = *base.effectiveColorsFor(ThemeBrightness::Dark).background();
        AppAppearance::Change change;
        // Text in the very colour of its background has a contrast ratio of 1, the lowest there
        // is, so the warning is due whatever threshold the rules use.
        change.dark = AppearanceEditorRules::withColor(base.dark(), QStringLiteral("muted"), background);
        editor.setAppearanceRecord(base.copyWith(change));
        QCOMPARE(editor.contrastIssues(),
                 QStringList{QStringLiteral("Le texte secondaire manque de contraste sur le fond ou les cartes.")});
        // The editor warns about the previewed mode alone. Light was left as it was, so the list
        // empties although the dark problem is still in the record.
        editor.showPreviewMode(false);
        QVERIFY(editor.contrastIssues().isEmpty());
    }

    void glassShownOnlyWhereAllowed()
    {
        AppearanceEditorState editor;
        AppAppearance::Change change;
        change.glass = true;
        editor.setAppearanceRecord(ocean().copyWith(change));
        // Refusing glass hides it in shown() and turns off the control, but leaves the record
        // alone. If edits were built from shown(), choosing a graphic on such a page would
        // silently erase the user's glass.
        editor.setAllowGlass(false);
        QVERIFY(!editor.shown().glass());
        QVERIFY(!editor.glassEnabled());
        // Other edits start from the appearance itself: its glass stays on.
        QSignalSpy spy(&editor, &AppearanceEditorState::edited);
        editor.chooseGraphic(QStringLiteral("rays"));
        QVERIFY(handedOut(spy).first().glass());
    }

    // The first entry names the font that applies when none is chosen. An audience font of roboto
    // takes precedence over the theme's, whereas inter lets the theme's own font through: Lato for
    // ocean, Lora for forest.
    void fontEntries_data()
    {
        QTest::addColumn<QString>("theme");
        QTest::addColumn<QString>("audienceFont");
        QTest::addColumn<QString>("first");
        QTest::newRow("ocean, inter audience") << "ocean" << "inter" << "Selon le thème (Lato)";
        QTest::newRow("ocean, roboto audience") << "ocean" << "roboto" << "Selon le thème (Roboto)";
        QTest::newRow("forest, inter audience") << "forest" << "inter" << "Selon le thème (Lora)";
    }

    void fontEntries()
    {
        QFETCH(QString, theme);
        QFETCH(QString, audienceFont);
        QFETCH(QString, first);
        AppearanceEditorState editor;
        // A font is set so that fontIndex() has to find a real entry further down, not the first
        // one.
        editor.setAppearanceRecord(appearanceOf(QJsonObject{{"theme_id", theme}, {"font_id", "asap"}}));
        editor.setAudienceFontId(audienceFont);
        const QVariantList entries = editor.fontEntries();
        // Fifty fonts plus the leading entry for the theme's font. The index checked below must
        // count that leading entry, or it would point at the neighbour of the chosen font.
        QCOMPARE(entries.size(), 51);
        QCOMPARE(entries.first().toMap().value("label").toString(), first);
        QCOMPARE(entries.at(editor.fontIndex()).toMap().value("id").toString(), QStringLiteral("asap"));
        // The first entry clears the font.
        QSignalSpy spy(&editor, &AppearanceEditorState::edited);
        editor.chooseFont(QString());
        QVERIFY(!handedOut(spy).first().fontId().has_value());
    }

    void presetEntries()
    {
        AppearanceEditorState editor;
        const QVariantList entries = editor.presetEntries();
        QCOMPARE(entries.size(), 20);
        // Counting the gold entry keeps the loop honest: without it, a list that lacked the preset
        // altogether would pass every check inside.
        int gold = 0;
        for (const QVariant &entry : entries) {
            const QVariantMap map = entry.toMap();
            if (map.value("id").toString() == u"solar") {
                ++gold;
                QCOMPARE(map.value("label").toString(), QStringLiteral("Doré · Compte Or"));
                QVERIFY(!map.value("selectable").toBool());
            } else {
                QVERIFY(map.value("selectable").toBool());
            }
        }
        QCOMPARE(gold, 1);
    }

    // Typed text is filtered first and cut to seven characters afterwards. For "#12zz-ab ef" that
    // yields "#12abef"; cutting first would leave "#12zz-a" and then "#12a", which is not a valid
    // code.
    void colourPickerField_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("applied");
        QTest::newRow("too short") << "#12ab" << "#12ab" << false << "";
        QTest::newRow("completed") << "#12abef" << "#12abef" << true << "#12ABEF";
        QTest::newRow("other characters dropped") << "#12zz-ab ef" << "#12abef" << true << "#12ABEF";
        QTest::newRow("cut at 7") << "#12abef99" << "#12abef" << true << "#12ABEF";
        // Seven characters are not enough: without the leading hash the text is kept as typed but
        // stays invalid.
        QTest::newRow("no hash") << "12abef9" << "12abef9" << false << "";
        QTest::newRow("empty") << "" << "" << false << "";
    }

    void colourPickerField()
    {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        QFETCH(bool, valid);
        QFETCH(QString, applied);
        ColorPickerState picker;
        picker.setInitial(QColor(QStringLiteral("#336699")));
        QCOMPARE(picker.hexText(), QStringLiteral("#336699"));
        // Taken before typing, as the reference for the rows whose code is invalid and must not
        // alter the swatch.
        const QColor before = picker.swatch();
        picker.setHexText(typed);
        QCOMPARE(picker.hexText(), kept);
        QCOMPARE(picker.isValid(), valid);
        QCOMPARE(picker.errorText(), valid ? QString() : QStringLiteral("Format #RRGGBB"));
        // The applied code is in capitals while the field keeps the letters as typed.
        // QColor::name() answers in small letters, hence the toLower() in the last comparison.
        QCOMPARE(picker.appliedHex(), applied);
        // An invalid code keeps the last valid colour in the swatch.
        if (!valid)
            QCOMPARE(picker.swatch(), before);
        else
            QCOMPARE(picker.swatch().name(), applied.toLower());
    }

    void colourPickerSliders()
    {
        ColorPickerState picker;
        picker.setInitial(QColor(QStringLiteral("#FF0000")));
        // Moving the hue keeps saturation and value, both full for pure red, so 120 degrees gives
        // pure green.
        picker.setHue(120);
        QCOMPARE(picker.hexText(), QStringLiteral("#00FF00"));
        // Half of 255 is 127.5, rounded up to 128, which is 80 in hexadecimal.
        picker.setValue(0.5);
        QCOMPARE(picker.hexText(), QStringLiteral("#008000"));
        picker.pick(QStringLiteral("#225EAA"));
        QCOMPARE(picker.hexText(), QStringLiteral("#225EAA"));
        // The spoken value is rounded to a whole number, so 213.4 is read as 213.
        QCOMPARE(picker.sliderSpeech(QStringLiteral("Teinte"), 213.4), QStringLiteral("Teinte 213"));
    }

    void ruleDialog()
    {
        ScheduleRuleDialogState dialog;
        QSignalSpy kept(&dialog, &ScheduleRuleDialogState::kept);
        // No rule is passed, so the dialog starts a new one. The date given as today, in 2025,
        // sets the span: from the first day of 2015, ten years back, to the last day of 2040,
        // fifteen years ahead.
        dialog.openFor(AppAppearance::defaultAppearance(), std::nullopt, QDate(2025, 6, 1));
        QVERIFY(dialog.isOpen());
        QCOMPARE(dialog.firstSelectable(), QDate(2015, 1, 1));
        QCOMPARE(dialog.lastSelectable(), QDate(2040, 12, 31));
        // Dates chosen as an event do not count for weekdays.
        dialog.setEvent(true);
        QVERIFY(!dialog.canKeep());
        dialog.setDates(QDate(2025, 12, 24), QDate(2025, 12, 26));
        QVERIFY(dialog.canKeep());
        QCOMPARE(dialog.datesText(), QStringLiteral("2025-12-24 — 2025-12-26"));
        // Back to weekdays, where none is ticked yet: the two dates just chosen must not make the
        // rule acceptable.
        dialog.setEvent(false);
        QVERIFY(!dialog.canKeep());
        // Called in spite of canKeep() being false, to show that keep() checks for itself and does
        // not rely on a disabled button.
        dialog.keep();
        QCOMPARE(kept.count(), 0);
        // Ticked out of order, Sunday before Monday; the list must come out ascending, in the
        // dialog and later in the kept rule.
        dialog.toggleWeekday(7);
        dialog.toggleWeekday(1);
        QCOMPARE(dialog.weekdaysValue(), (QVariantList{1, 7}));
        // A name of 65 code points (each two UTF-16 units) is refused and the dialog stays.
        QString longName;
        for (int i = 0; i < 65; ++i)
            longName.append(QString::fromUcs4(U"\U0001F3A8", 1));
        dialog.setName(longName);
        dialog.keep();
        QCOMPARE(kept.count(), 0);
        QVERIFY(dialog.isOpen());
        QVERIFY(!dialog.errorText().isEmpty());
        // The spaces at both ends are trimmed from the kept name. This is the same open dialog, so
        // the refused name cost the user neither the weekdays nor the chance to try again.
        dialog.setName(QStringLiteral("  Week-end  "));
        dialog.keep();
        QCOMPARE(kept.count(), 1);
        QVERIFY(!dialog.isOpen());
        const auto rule = kept.first().at(0).value<AppearanceScheduleRule>();
        QCOMPARE(rule.name(), QStringLiteral("Week-end"));
        QCOMPARE(rule.weekdays(), (QList<int>{1, 7}));
        QVERIFY(!rule.isEvent());
    }

    void ruleDialogWidensDateBounds()
    {
        ScheduleRuleDialogState dialog;
        const AppearanceScheduleRule rule = AppearanceScheduleRule::event(
            QString(), QDate(2001, 3, 2), QDate(2050, 1, 1), QStringLiteral("ocean"), {}, {});
        // The rule starts before 2015 and ends after 2040, the span that today's date alone would
        // give. Both bounds move out to the rule's own dates, so an existing rule can be edited
        // without its dates falling outside the picker.
        dialog.openFor(AppAppearance::defaultAppearance(), rule, QDate(2025, 6, 1));
        QVERIFY(dialog.isEvent());
        QCOMPARE(dialog.firstSelectable(), QDate(2001, 3, 2));
        QCOMPARE(dialog.lastSelectable(), QDate(2050, 1, 1));
        QCOMPARE(dialog.draft().themeId(), QStringLiteral("ocean"));
    }

    void dateRangePicker_data()
    {
        QTest::addColumn<QStringList>("taps");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::newRow("start then end") << QStringList{"2025-12-24", "2025-12-26"} << "2025-12-24" << "2025-12-26";
        // Tapping the same day twice completes a range of one day, so the end may equal the start.
        QTest::newRow("one day") << QStringList{"2025-12-24", "2025-12-24"} << "2025-12-24" << "2025-12-24";
        // The 20th lies before the 24th: it becomes the new start and the range is open again. A
        // tap after a completed range does the same in the next row.
        QTest::newRow("earlier second tap starts again") << QStringList{"2025-12-24", "2025-12-20"} << "2025-12-20" << "";
        QTest::newRow("third tap starts again") << QStringList{"2025-12-01", "2025-12-02", "2025-12-10"} << "2025-12-10" << "";
        // One day before the first selectable date, so this tap leaves no start behind and the
        // next one counts as the first.
        QTest::newRow("outside the span ignored") << QStringList{"2014-12-31", "2025-01-05"} << "2025-01-05" << "";
        // February has no 30th day: the text has the right shape but names no date.
        QTest::newRow("not a date ignored") << QStringList{"2025-02-30"} << "" << "";
    }

    void dateRangePicker()
    {
        QFETCH(QStringList, taps);
        QFETCH(QString, start);
        QFETCH(QString, end);
        DateRangePickerState picker;
        picker.setFirstSelectable(QDate(2015, 1, 1));
        picker.setLastSelectable(QDate(2040, 12, 31));
        // Two null dates open the picker with nothing chosen.
        picker.begin(QDate(), QDate());
        for (const QString &tap : taps)
            picker.chooseText(tap);
        QCOMPARE(picker.startText(), start);
        QCOMPARE(picker.endText(), end);
        QCOMPARE(picker.complete(), !end.isEmpty());
    }

    void dateRangeMonthGrid()
    {
        DateRangePickerState picker;
        picker.setFirstSelectable(QDate(2025, 12, 10));
        picker.setLastSelectable(QDate(2026, 1, 31));
        // The picker opens on the month of the range's start.
        picker.begin(QDate(2025, 12, 24), QDate(2025, 12, 26));
        QCOMPARE(picker.monthTitle(), QStringLiteral("Décembre 2025"));
        const QVariantList cells = picker.cells();
        // Six weeks of seven days. As the first cell is the 1st, a December day sits at its number
        // minus one: index 8 is the 9th, a day too early, and index 9 is the 10th, the first
        // selectable day.
        QCOMPARE(cells.size(), 42);
        // December 2025 starts on a Monday.
        QCOMPARE(cells.first().toMap().value("date").toString(), QStringLiteral("2025-12-01"));
        QVERIFY(!cells.at(8).toMap().value("selectable").toBool());
        QVERIFY(cells.at(9).toMap().value("selectable").toBool());
        // Index 24 is the 25th, strictly inside the range; index 23 is the 24th, its start and so
        // an edge.
        QVERIFY(cells.at(24).toMap().value("inRange").toBool());
        QVERIFY(cells.at(23).toMap().value("edge").toBool());
        // December holds the first selectable day and January the last, so the arrows stop at the
        // months of the bounds although other days of those months cannot be chosen.
        QVERIFY(!picker.canGoBack());
        picker.nextMonth();
        QVERIFY(!picker.canGoForward());
        QCOMPARE(picker.monthTitle(), QStringLiteral("Janvier 2026"));
    }
};

// Runs on a QCoreApplication without a window system; QColor is a plain value and needs none. The
// generated file is included below because the class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(TestAppearanceEditor)
#include "tst_appearance_editor.moc"
