// The appearance screens offscreen in light and dark over the fake wallet
// service, failing on any QML warning, with screenshots: the personal page,
// root's fonts, appearance editor (its preview in both modes, a contrast
// problem, the colour dialog refusing "#12ab") and schedule pages, the rule
// dialog with its date-range picker, and the font licences.

#include "appearance_pages_fixture.h"

#include "../signin/signin_qml.h"
#include "foundation/appearance/appearance_preview_state.h"
#include "foundation/appearance/personal_appearance_screen_state.h"
#include "foundation/appearance/root_appearance_editor_screen_state.h"
#include "foundation/appearance/root_appearance_schedule_screen_state.h"
#include "foundation/appearance/root_appearance_screen_state.h"
#include "foundation/appearance/appearance_editor_state.h"
#include "foundation/appearance/schedule_rule_dialog_state.h"
#include "theme/app_font_catalogue.h"
#include "theme/zorvane_theme.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QQmlProperty>
#include <QQuickWindow>
#include <QQuickStyle>
#include <QStandardPaths>

#include <functional>

using namespace AppearancePagesFixture;

namespace {

// Joins a bare file name to the resource path of the Appearance QML module, so
// "FontLicencesPage.qml" is loaded from the resources compiled into the test and not from the
// source tree.
QUrl appearanceScreen(const QString &file)
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Appearance/") + file);
}

// Ends the screenshot names, so that the light and dark rows of one test save under different
// names.
QString modeName(bool dark)
{
    return dark ? QStringLiteral("dark") : QStringLiteral("light");
}

// Emits the item's clicked signal by name and sends no mouse event, so neither the item's place
// nor what lies over it matters. A null, hidden or disabled item gives false, so a lookup that
// finds nothing fails the caller's QVERIFY without a crash; so does an item that has no clicked to
// invoke.
bool click(QQuickItem *item)
{
    if (!item || !item->isVisible() || !item->isEnabled())
        return false;
    return QMetaObject::invokeMethod(item, "clicked");
}

// Takes the fixture's profile reply and sets the two fields the preview tests need to know. The
// last name given here comes back in the display name that personalScreen() expects.
QJsonObject profileAnswer(const QString &userId)
{
    QJsonObject answer = AuthFixture::profileReply(userId, QStringLiteral("individual"));
    QJsonObject profile = answer.value("profile").toObject();
    profile.insert("last_name", "Kabila");
    profile.insert("account_number", "243000000000001");
    // value() handed out a copy of the nested object, so it has to be put back; without this line
    // both inserts would be lost.
    answer.insert("profile", profile);
    return answer;
}

// One rule by weekday and without a name, one by date range with a name. Their order matters:
// schedule() opens index 1 and expects the dates of the second.
QJsonArray twoRules()
{
    return QJsonArray{QJsonObject{{"weekdays", QJsonArray{1, 7}}, {"theme_id", "ocean"}, {"light", QJsonObject()},
                                  {"dark", QJsonObject()}},
                      QJsonObject{{"name", "Noël"}, {"start_date", "2025-12-24"}, {"end_date", "2025-12-26"},
                                  {"theme_id", "forest"}, {"light", QJsonObject()}, {"dark", QJsonObject()}}};
}

} // namespace

// Loads the QML pages into an offscreen harness and drives them two ways: through items found by
// object name, and through the state holders behind them. What one side does is then read back on
// the other. Most tests take their mode from modes() and run once in light and once in dark.
// Holders and fake answers are set up before the page loads, and replies arrive through the event
// loop, so a check that depends on one uses QTRY or a wait first.
class TestAppearanceScreensQml : public QObject
{
    Q_OBJECT

private:
    // Amani's own appearance page over the fake service: a diamond
    // account, the "ocean" theme in force, her profile for the preview.
    struct PersonalPage {
        // The order of these members is the order of their lifetimes. They are destroyed from the
        // last to the first, so the harness with its QML engine goes before the two holders its
        // screen is bound to, and the holders go before the session that made them.
        Session session;
        // Kept for ready() to report: a QVERIFY in the constructor would return from the
        // constructor alone and let the test run on.
        bool signedIn = false;
        std::unique_ptr<PersonalAppearanceScreenState> page;
        std::unique_ptr<AppearancePreviewState> profile;
        SigninHarness harness;
        // Null when the QML could not be loaded. Both tests look at it first and show the
        // harness's warnings as the reason.
        QQuickItem *screen = nullptr;

        // The account, the published style and the profile answer are in place before the holders
        // exist, and the screen is loaded last, so whenever a holder asks the fake service the
        // answer is already there.
        explicit PersonalPage(bool dark)
            : harness(dark)
        {
            signedIn = session.signIn(QStringLiteral("u-1"));
            session.serveAccount(QStringLiteral("u-1"), QStringLiteral("diamond"));
            session.publish(style(3, {{"appearance", appearance(QStringLiteral("ocean"), QStringLiteral("waves"))}}));
            session.service.on("GET", "/auth/profile", FakeResponse::json(profileAnswer(QStringLiteral("u-1"))));
            page = session.page<PersonalAppearanceScreenState>();
            profile = session.page<AppearancePreviewState>();
            screen = harness.load(appearanceScreen("PersonalAppearanceScreen.qml"),
                                  {{"screenState", QVariant::fromValue(page.get())},
                                   {"profile", QVariant::fromValue(profile.get())}});
        }

        // Signed in, drawn, and the preview's profile loaded.
        bool ready()
        {
            // The order saves time on failure: without a sign-in or a screen nothing is drawn, and
            // without a drawing the profile is not waited for. The wait keeps the event loop
            // running, which the profile's answer needs in order to arrive.
            return signedIn && screen && harness.render(1280, 820)
                && QTest::qWaitFor([this] { return profile->status() == QStringLiteral("ready"); }, zorvane::testing::waitBudget(5000));
        }
    };

    // Used as a checkpoint as well as a camera: QML warnings gathered up to this point fail the
    // test too. A failed check returns from shoot() and marks the test failed, while the calling
    // test goes on to its next line.
    void shoot(SigninHarness &harness, const QString &name, int width, int height)
    {
        // Drawn twice on purpose. The first drawing applies the new size and state and lets
        // transitions start, the wait lets them end, and the second gives the settled picture that
        // is saved.
        QVERIFY(harness.render(width, height));
        QTest::qWait(300); // transitions of popups and colours
        QVERIFY(harness.render(width, height));
        QVERIFY(!harness.saveScreenshot(name).isEmpty());
        QML_VERIFY_NO_WARNINGS(harness);
    }

    // Shared by the _data slots. The column name has to stay "dark", since QFETCH finds its value
    // by that name.
    static void modes()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Comes before anything asks for a standard path: test mode moves the writable locations
        // away from those of the user who runs the tests.
        QStandardPaths::setTestModeEnabled(true);
        // Qt Quick Controls takes its style when it is first loaded, so this must come before the
        // first page.
        QQuickStyle::setStyle(QStringLiteral("Material"));
        // As the program does: a face is registered when something shows it.
        AppFontCatalogue::configureOfflineFontsOnDemand(QStringLiteral(ZORVANE_SOURCE_ASSETS));
        // As the profile module's holders do: the preview's header is the profile's own.
        AppearancePreviewState::setProfileHeader(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Profile/ProfilePreviewHeader.qml")));
    }

    void personalScreen_data() { modes(); }
    void personalScreen()
    {
        QFETCH(bool, dark);
        PersonalPage personal(dark);
        QQuickItem *screen = personal.screen;
        QVERIFY2(screen, qPrintable(personal.harness.warnings().join(QLatin1Char('\n'))));
        auto &s = personal.session;
        auto &page = personal.page;
        SigninHarness &harness = personal.harness;
        QVERIFY(personal.ready());
        // The preview is the profile's own header, inert, without badge actions.
        QTRY_VERIFY(shownOnScreen(findNamed(screen, "profile-display-name")));
        // Both the first name and the last name from profileAnswer() have to be there, which shows
        // that the header draws the fake service's answer.
        QCOMPARE(findNamed(screen, "profile-display-name")->property("text").toString(), QStringLiteral("Amani Kabila"));
        QVERIFY(shownOnScreen(findNamed(screen, "profile-qr-action")));
        QQuickItem *header = findNamed(screen, "profile-social-header");
        // Disabling the header is enough to make it inert, because in Qt Quick the items inside a
        // disabled item are disabled with it, however visible they are.
        QVERIFY(header && !header->isEnabled());
        QVERIFY(!findNamed(screen, "profile-header-badge-actions"));
        // The layout before the edit. The same property has to turn false further down, and
        // without this first look that change would prove nothing.
        QVERIFY(header->property("cover").toBool());
        // The page's one profile load feeds the preview.
        QCOMPARE(s.service.countOf("GET", "/auth/profile"), 1);
        // Nothing has been edited yet, so there is nothing to save and nothing to go back from.
        // Both buttons are looked at again after the edit, when they have to be on.
        QVERIFY(!findNamed(screen, "save-personal-appearance")->isEnabled());
        QVERIFY(!findNamed(screen, "use-zorvane-settings")->isEnabled());
        // Personal screens edit no theme: no preset picker.
        QVERIFY(!shownOnScreen(findNamed(screen, "appearance-preset")));
        // A layout tile hands its edit to the page.
        QQuickItem *centered = findNamed(screen, "appearance-layout-centered");
        QVERIFY(centered);
        // The edit goes in through the holder; of the tile itself, its presence is checked.
        // copyWith replaces the header and leaves the rest of the editor's record as it was.
        page->edit(AppearanceValue(page->editorRecord().copyWith(
            {.header = AppearanceEditorRules::defaultHeader(ProfileHeaderLayout::Centered)})));
        // The edited appearance wins over the one in force.
        QTRY_VERIFY(!header->property("cover").toBool());
        QVERIFY(header->property("stacked").toBool());
        QQuickItem *save = findNamed(screen, "save-personal-appearance");
        QQuickItem *reset = findNamed(screen, "use-zorvane-settings");
        QVERIFY(save->isEnabled());
        QVERIFY(reset->isEnabled());
        // Glass can be chosen here because PersonalPage serves this account as "diamond".
        QVERIFY(findNamed(screen, "appearance-glass")->isEnabled());
        // One line, the main action last at the right end.
        QVERIFY(harness.render(1280, 820));
        // Each button's position is relative to its own parent, so both are mapped to the scene
        // before they are compared. The middle of the height is taken so that buttons of unequal
        // height can still count as one line, and rounding absorbs fractions of a pixel.
        const QPointF savePosition = save->mapToScene(QPointF(0, save->height() / 2));
        const QPointF resetPosition = reset->mapToScene(QPointF(0, reset->height() / 2));
        QVERIFY(resetPosition.x() < savePosition.x());
        QCOMPARE(qRound(resetPosition.y()), qRound(savePosition.y()));
        shoot(harness, "personal-appearance-" + modeName(dark), 1280, 820);
        // A narrow window keeps the preview on top and scrolls the controls.
        shoot(harness, "personal-appearance-narrow-" + modeName(dark), 560, 900);
        // The notice is read straight after the call without a wait, so saving has to finish
        // inside save() itself.
        page->save();
        QCOMPARE(findNamed(screen, "personal-appearance-notice")->property("text").toString(),
                 PersonalAppearanceScreenState::savedText);
        // The signed-out view must replace the page as soon as the session locks; the check below
        // gives the event loop no turn in between.
        s.auth->lock();
        QVERIFY(shownOnScreen(findNamed(screen, "personal-appearance-signed-out")));
        shoot(harness, "personal-appearance-locked-" + modeName(dark), 560, 500);
    }

    // The font list, opened from the keyboard, shows each face's name in the
    // face itself, registered as its entry is shown; a face no entry showed
    // is not registered.
    void fontListShowsEachFaceInItself()
    {
        PersonalPage personal(false);
        QQuickItem *screen = personal.screen;
        QVERIFY2(screen, qPrintable(personal.harness.warnings().join(QLatin1Char('\n'))));
        SigninHarness &harness = personal.harness;
        QVERIFY(personal.ready());
        // This face is the witness for registration on demand. It must be absent from the system's
        // own fonts, which families() lists too, it must not have been shown by an earlier test in
        // this process, and its entry must lie outside the part of the list that opens. If a
        // change to the catalogue or the popup brings it into view, another face has to take its
        // place.
        QVERIFY(!QFontDatabase::families().contains(QStringLiteral("Urbanist")));

        QQuickItem *combo = findNamed(screen, "appearance-font");
        QVERIFY(combo && combo->isEnabled());
        // An item has active focus when its window is active as well, and activation may take a
        // while. Hence the request first and the wait before the key is sent.
        harness.window().requestActivate();
        combo->forceActiveFocus(Qt::TabFocusReason);
        QTRY_VERIFY(combo->hasActiveFocus());
        QTest::keyClick(&harness.window(), Qt::Key_Space);
        // A popup is an object and not an item, so it is read from the combo's property and
        // handled as a plain QObject.
        auto *popup = QQmlProperty::read(combo, QStringLiteral("popup")).value<QObject *>();
        QVERIFY(popup);
        QTRY_VERIFY(popup->property("opened").toBool());
        QVERIFY(harness.render(1280, 820));

        // Every entry on screen but the theme's ("Selon le thème (…)") names
        // a face and is drawn in it.
        QList<QQuickItem *> texts;
        // Walks the whole item tree from the window's root, because the open list is shown in the
        // window's overlay and not below the combo. The type is std::function so that the lambda
        // can call itself.
        std::function<void(QQuickItem *)> collect = [&](QQuickItem *item) {
            if (item->inherits("QQuickText") && item->isVisible())
                texts << item;
            for (QQuickItem *child : item->childItems())
                collect(child);
        };
        collect(harness.window().contentItem());
        int shown = 0;
        for (const AppFontFace &face : AppFontCatalogue::faces()) {
            for (QQuickItem *text : std::as_const(texts)) {
                if (text->property("text").toString() != face.label)
                    continue;
                const QFont font = text->property("font").value<QFont>();
                // QFont holds the family that was asked for, QFontInfo the one really used. A face
                // that had not been registered would be replaced by another family and be caught
                // here.
                QVERIFY2(QFontInfo(font).family().compare(face.label, Qt::CaseInsensitive) == 0,
                         qPrintable(face.label + QStringLiteral(" drawn in ") + QFontInfo(font).family()));
                ++shown;
            }
        }
        // Keeps the loops above from passing without having compared anything: if no text matched
        // a label, no check in them would have run.
        QVERIFY2(shown >= 4, qPrintable(QString::number(shown)));
        QVERIFY(!QFontDatabase::families().contains(QStringLiteral("Urbanist")));
        shoot(harness, "personal-appearance-font-list-light", 1280, 820);
    }

    void rootEditor_data() { modes(); }
    void rootEditor()
    {
        QFETCH(bool, dark);
        Session s;
        QVERIFY(s.signIn(QStringLiteral("r-1"), QStringLiteral("root")));
        s.service.on("GET", rootPath, answer(style(4, {{"appearance", appearance(QStringLiteral("ocean"), QStringLiteral("orbits"))}})));
        s.service.on("GET", "/auth/profile", FakeResponse::json(profileAnswer(QStringLiteral("r-1"))));
        auto page = s.page<RootAppearanceEditorScreenState>();
        auto profile = s.page<AppearancePreviewState>();
        SigninHarness harness(dark);
        QQuickItem *screen = harness.load(appearanceScreen("RootAppearanceEditorScreen.qml"),
                                          {{"screenState", QVariant::fromValue(page.get())},
                                           {"profile", QVariant::fromValue(profile.get())}});
        QVERIFY2(screen, qPrintable(harness.warnings().join(QLatin1Char('\n'))));
        QVERIFY(harness.render(1280, 860));
        // Root's style and the profile come by separate requests. The draft and the preview used
        // below rest on both, so both are awaited before the first check.
        QTRY_VERIFY(s.presentation.hasRootStyle());
        QTRY_COMPARE(profile->status(), QStringLiteral("ready"));
        QQuickItem *publish = findNamed(screen, "publish-app-appearance");
        // Off because the draft still equals what was read. Further down the same button is off
        // for another reason: there is a change by then, but its contrast is refused.
        QVERIFY(publish && !publish->isEnabled());
        QQuickItem *preview = findNamed(screen, "appearance-live-preview");
        QVERIFY(preview);
        QCOMPARE(preview->property("dark").toBool(), dark);
        shoot(harness, "root-appearance-editor-" + modeName(dark), 1280, 860);

        // The preview in the other mode, under its own theme.
        QVERIFY(click(findNamed(screen, dark ? "preview-mode-light" : "preview-mode-dark")));
        QTRY_COMPARE(preview->property("dark").toBool(), !dark);
        // The colour fields follow the mode of the preview and not that of the application: in the
        // light run the preview is now dark, so the title speaks of the dark mode.
        QCOMPARE(findNamed(screen, "appearance-color-title")->property("text").toString(),
                 dark ? QStringLiteral("Couleurs en mode clair") : QStringLiteral("Couleurs en mode sombre"));
        shoot(harness, "root-appearance-editor-preview-" + modeName(!dark) + "-on-" + modeName(dark), 1280, 860);
        // The preview draws under a theme of its own; the page keeps the application's.
        ZorvaneSubtreeTheme expected;
        // The expected background is computed by a second subtree theme given the same mode and
        // draft as the preview, so the test needs no colour of its own to keep in step with the
        // palettes.
        expected.setDarkMode(!dark);
        expected.setAppearance(AppearanceValue(page->draftRecord()));
        QCOMPARE(preview->property("color").value<QColor>(), expected.palette().appBackground);
        ZorvaneTheme *global = ZorvaneTheme::forEngine(&harness.engine());
        QCOMPARE(global->isDark(), dark);
        // If both modes had the same background, the comparison above would hold even with the
        // wrong theme. This rules that out.
        QVERIFY(global->palette().appBackground != expected.palette().appBackground);

        // Muted text as dark as the background: no publication.
        const AppAppearance base = page->draftRecord();
        AppAppearance::Change change;
        // The muted text takes the very colour it is drawn on, which is the lowest contrast there
        // can be. The change is made to the dark colours in both runs, so the problem must be
        // reported whichever mode is previewed.
        change.dark = AppearanceEditorRules::withColor(
            base.dark(), QStringLiteral("muted"), *base.effectiveColorsFor(ThemeBrightness::Dark).background());
        page->editRecord(base.copyWith(change));
        QVERIFY(shownOnScreen(findNamed(screen, "root-appearance-contrast")));
        QVERIFY(!publish->isEnabled());

        // The colour dialog with a code that is not one.
        QVERIFY(click(findNamed(screen, "appearance-color-primary")));
        QObject *dialog = screen->findChild<QObject *>(QStringLiteral("appearance-color-dialog"));
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->property("opened").toBool());
        // The cast gives null when the property is missing or holds another type, hence the check
        // before use.
        auto *picker = qvariant_cast<ColorPickerState *>(dialog->property("pickerState"));
        QVERIFY(picker);
        picker->setHexText(QStringLiteral("#12ab"));
        QQuickItem *overlay = harness.window().contentItem();
        QTRY_VERIFY(shownOnScreen(findNamed(overlay, "appearance-color-error")));
        QCOMPARE(findNamed(overlay, "appearance-color-error")->property("text").toString(), QStringLiteral("Format #RRGGBB"));
        // A refused code must not reach the draft, so the way out through "apply" is closed until
        // the text is a colour again.
        QVERIFY(!findNamed(overlay, "appearance-color-apply")->isEnabled());
        shoot(harness, "color-picker-" + modeName(dark), 1280, 860);
        picker->setHexText(QStringLiteral("#12abef"));
        QVERIFY(click(findNamed(overlay, "appearance-color-apply")));
        QTRY_VERIFY(!dialog->property("visible").toBool());
        // The dialog edits the colours of the mode being previewed. In the light run the preview
        // is dark, so the new primary is looked for in dark(); in the dark run, in light().
        const bool previewDark = !dark;
        const AppAppearanceColors &edited = previewDark ? page->draftRecord().dark() : page->draftRecord().light();
        // "#12abef" read in pairs gives 0x12, 0xAB and 0xEF; qRgb adds full opacity, so the stored
        // value must be opaque as well.
        QCOMPARE(edited.primary(), std::optional<QRgb>(qRgb(0x12, 0xAB, 0xEF)));
    }

    void rootFonts_data() { modes(); }
    void rootFonts()
    {
        QFETCH(bool, dark);
        Session s;
        QVERIFY(s.signIn(QStringLiteral("r-1"), QStringLiteral("root")));
        s.service.on("GET", rootPath, answer(style(4)));
        auto page = s.page<RootAppearanceScreenState>();
        SigninHarness harness(dark);
        QQuickItem *screen = harness.load(appearanceScreen("RootAppearanceFontsPage.qml"),
                                          {{"screenState", QVariant::fromValue(page.get())}});
        QVERIFY2(screen, qPrintable(harness.warnings().join(QLatin1Char('\n'))));
        QVERIFY(harness.render(1280, 1000));
        // Revision 4 shows that root's style has arrived. The font is changed after that, so the
        // change is made to the loaded settings.
        QTRY_COMPARE(page->revision(), 4);
        page->setFont(QStringLiteral("root"), QStringLiteral("lora"));
        QVERIFY(findNamed(screen, "save-app-fonts")->isEnabled());
        QQuickItem *card = findNamed(screen, "font-preview-root-light");
        QVERIFY(card);
        QVERIFY(harness.render(1280, 1000));
        // Measured after the second drawing, when the layout has settled. With a body 1000 wide
        // the card has to stay under 500, which leaves room for another beside it.
        const double width = findNamed(screen, "root-scaffold-body")->width();
        QVERIFY(card->width() < width / 2);
        shoot(harness, "root-appearance-fonts-" + modeName(dark), 1280, 1000);
    }

    void schedule_data() { modes(); }
    void schedule()
    {
        QFETCH(bool, dark);
        Session s;
        QVERIFY(s.signIn(QStringLiteral("r-1"), QStringLiteral("root")));
        s.service.on("GET", rootPath, answer(style(4, {{"appearance_schedule", twoRules()}})));
        s.service.on("GET", "/auth/profile", FakeResponse::json(profileAnswer(QStringLiteral("r-1"))));
        auto page = s.page<RootAppearanceScheduleScreenState>();
        auto profile = s.page<AppearancePreviewState>();
        // Today is fixed before the page is loaded, nine days ahead of the second rule's start, so
        // neither the page nor its screenshots depend on the day of the run.
        page->setToday([] { return QDate(2025, 12, 15); });
        SigninHarness harness(dark);
        QQuickItem *screen = harness.load(appearanceScreen("RootAppearanceScheduleScreen.qml"),
                                          {{"screenState", QVariant::fromValue(page.get())},
                                           {"profile", QVariant::fromValue(profile.get())}});
        QVERIFY2(screen, qPrintable(harness.warnings().join(QLatin1Char('\n'))));
        QVERIFY(harness.render(900, 760));
        QTRY_COMPARE(page->ruleCount(), 2);
        QTRY_COMPARE(profile->status(), QStringLiteral("ready"));
        QVERIFY(findNamed(screen, "schedule-rule-1"));
        QVERIFY(!findNamed(screen, "publish-schedule")->isEnabled());
        shoot(harness, "root-appearance-schedule-" + modeName(dark), 900, 760);

        // Index 1 is the rule with a date range in twoRules(); the one at 0 goes by weekdays and
        // has no range to show.
        page->editRule(1);
        QQuickItem *overlay = harness.window().contentItem();
        QTRY_VERIFY(shownOnScreen(findNamed(overlay, "schedule-rule-dates")));
        QCOMPARE(findNamed(overlay, "schedule-rule-dates")->property("text").toString(),
                 QStringLiteral("2025-12-24 — 2025-12-26"));
        shoot(harness, "schedule-rule-dialog-" + modeName(dark), 900, 760);

        QVERIFY(click(findNamed(overlay, "schedule-rule-dates")));
        QTRY_VERIFY(shownOnScreen(findNamed(overlay, "date-range-month")));
        QCOMPARE(findNamed(overlay, "date-range-month")->property("text").toString(), QStringLiteral("Décembre 2025"));
        shoot(harness, "date-range-picker-" + modeName(dark), 900, 760);

        // A new range, validated, becomes the rule's; the kept rule closes the dialog.
        QObject *picker = screen->findChild<QObject *>(QStringLiteral("date-range-picker"));
        QVERIFY(picker);
        auto *range = qvariant_cast<DateRangePickerState *>(picker->property("pickerState"));
        // Two choices make a range: the first text is its start, the second its end. The picker's
        // accept then hands the pair to the rule dialog, whose text is awaited below.
        range->chooseText(QStringLiteral("2025-12-20"));
        range->chooseText(QStringLiteral("2025-12-31"));
        QVERIFY(QMetaObject::invokeMethod(picker, "accept"));
        QTRY_COMPARE(page->dialog()->datesText(), QStringLiteral("2025-12-20 — 2025-12-31"));
        QVERIFY(click(findNamed(overlay, "schedule-rule-keep")));
        QObject *dialog = screen->findChild<QObject *>(QStringLiteral("schedule-rule-dialog"));
        QTRY_VERIFY(!dialog->property("visible").toBool());
        // Read from the page after "keep", which shows that the new range has left the dialog and
        // replaced the rule at the same index.
        QCOMPARE(page->rulesValue().at(1).toMap().value("when").toString(), QStringLiteral("2025-12-20 — 2025-12-31"));
        QVERIFY(findNamed(screen, "publish-schedule")->isEnabled());
        // No screenshot follows the last steps, so warnings raised while the dialogs closed have
        // to be checked for here.
        QML_VERIFY_NO_WARNINGS(harness);
    }

    void licences_data() { modes(); }
    void licences()
    {
        QFETCH(bool, dark);
        SigninHarness harness(dark);
        QQuickItem *screen = harness.load(appearanceScreen("FontLicencesPage.qml"));
        QVERIFY2(screen, qPrintable(harness.warnings().join(QLatin1Char('\n'))));
        QVERIFY(harness.render(900, 760));
        // Pressed before the screenshot, so that the picture shows the page after its first entry
        // has been used.
        QVERIFY(click(findNamed(screen, "licence-0")));
        shoot(harness, "font-licences-" + modeName(dark), 900, 760);
        const QList<AppFontLicense> all = AppFontCatalogue::licenses();
        // A face added to or taken from the catalogue changes this count, which then has to be
        // adjusted along with its licence.
        QCOMPARE(all.size(), 51); // the faces and the emoji face
        QVERIFY(all.first().text.contains(QStringLiteral("SIL Open Font License")));
    }

    // The root page stacks its editor, schedule and licences above itself.
    void rootStack()
    {
        // The stack is loaded without a session or holders. The pages must therefore open and
        // close without a QML warning even when they have been given no state.
        SigninHarness harness(false);
        QQuickItem *stack = harness.load(appearanceScreen("RootAppearanceScreen.qml"));
        QVERIFY2(stack, qPrintable(harness.warnings().join(QLatin1Char('\n'))));
        QVERIFY(harness.render(900, 700));
        QCOMPARE(stack->property("depth").toInt(), 1);
        QQuickItem *fonts = findNamed(stack, "root-appearance-fonts");
        // A signal can be invoked by name, which emits it. The test thus checks how the stack
        // answers the page and not which button sends the request.
        QVERIFY(QMetaObject::invokeMethod(fonts, "editorRequested"));
        QTRY_COMPARE(stack->property("depth").toInt(), 2);
        QQuickItem *editor = findNamed(stack, "root-appearance-editor");
        QVERIFY(editor);
        QVERIFY(QMetaObject::invokeMethod(editor, "scheduleRequested"));
        QTRY_COMPARE(stack->property("depth").toInt(), 3);
        // The back button is looked up inside the schedule page, because the pages below it in the
        // stack may have a button of the same name.
        QVERIFY(click(findNamed(findNamed(stack, "root-appearance-schedule"), "root-scaffold-back")));
        QTRY_COMPARE(stack->property("depth").toInt(), 2);
        // Drawn once more after the page has been popped, so that warnings from its removal are
        // raised before the check.
        QVERIFY(harness.render(900, 700));
        QML_VERIFY_NO_WARNINGS(harness);
    }
};

// Supplies main() for the test. The .moc included after it is needed because the Q_OBJECT class is
// defined in a source file and not in a header.
QTEST_MAIN(TestAppearanceScreensQml)
#include "tst_appearance_screens_qml.moc"
