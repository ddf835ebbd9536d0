// The appearance pages' states against the fake wallet service, with the
// real session, presentation, personal appearance and money accounts
// holders: the personal page stores only differences from the published
// appearance under the account's tier; root's pages follow the shared
// document's revision, publish only clean contrast, drop answers of another
// session and refuse a stale schedule; the preview shows only the signed-in
// user's own profile.

#include "appearance_pages_fixture.h"

#include "foundation/appearance/appearance_editor_state.h"
#include "foundation/appearance/appearance_preview_state.h"
#include "foundation/appearance/personal_appearance_screen_state.h"
#include "foundation/appearance/root_appearance_editor_screen_state.h"
#include "foundation/appearance/root_appearance_schedule_screen_state.h"
#include "foundation/appearance/root_appearance_screen_state.h"
#include "foundation/appearance/schedule_rule_dialog_state.h"

#include <QJsonDocument>
#include <QStandardPaths>
#include <QTest>

using namespace AppearancePagesFixture;


namespace {

// Expected from both the font page and the appearance editor after a confirmed publication.
const QString savedText = QStringLiteral("La présentation des trois espaces est enregistrée.");
// Expected when the outcome of a publication is not known, as opposed to a plain refusal: it asks
// for a refresh first.
const QString unconfirmedText =
    QStringLiteral("L’enregistrement n’a pas pu être confirmé. Actualisez les réglages avant de réessayer.");

AppAppearance withChange(const AppAppearance &appearance, const AppAppearance::Change &change)
{
    return appearance.copyWith(change);
}

// The change holds an optional inside an optional: the outer one says that the font is to be
// changed, the inner one which font, or none. Assigning std::nullopt directly would leave the
// outer one empty and mean "no change", hence the explicit make_optional.
AppAppearance withFont(const AppAppearance &appearance, std::optional<QString> font)
{
    AppAppearance::Change change;
    change.fontId = std::make_optional(std::move(font));
    return withChange(appearance, change);
}

// Reads the session's store directly, past the holder, to see what was really written. No result
// means that nothing is stored for the user, which differs from an object without keys.
std::optional<QJsonObject> storedOverrides(Session &s, const QString &userId)
{
    const std::optional<QString> text = s.store->stringValue(PersonalAppearanceProvider::keyFor(userId));
    if (!text)
        return std::nullopt;
    return QJsonDocument::fromJson(text->toUtf8()).object();
}

// A dated rule with a name, which the listing shows as its title.
QJsonObject eventRule(const QString &name)
{
    return QJsonObject{{"name", name}, {"start_date", "2025-12-24"}, {"end_date", "2025-12-26"},
                       {"theme_id", "forest"}, {"light", QJsonObject()}, {"dark", QJsonObject()}};
}

// A weekday rule without a name, so its title comes from the theme. The days run from 1 for Monday
// to 7 for Sunday.
QJsonObject mondaySunday()
{
    return QJsonObject{{"weekdays", QJsonArray{1, 7}}, {"theme_id", "ocean"}, {"light", QJsonObject()},
                       {"dark", QJsonObject()}};
}

QJsonArray manyRules(int count)
{
    QJsonArray rules;
    // The weekday cycles through 1 to 7: rule 6 gets 7 and rule 7 starts again at 1, so any count
    // gives valid days.
    for (int i = 0; i < count; ++i)
        rules.append(QJsonObject{{"name", QStringLiteral("Règle %1").arg(i)}, {"weekdays", QJsonArray{1 + i % 7}},
                                 {"theme_id", "ocean"}, {"light", QJsonObject()}, {"dark", QJsonObject()}});
    return rules;
}

} // namespace

// Every test builds its own Session, with its own service and holders, so no test depends on what
// another one stored or published. Within a test the usual order is to sign in, prepare the
// service's answers and only then create the page.
class TestAppearancePages : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Sends Qt's standard paths to test locations before the first Session exists, so the run
        // does not touch the settings of the person running it.
        QStandardPaths::setTestModeEnabled(true);
    }

    // Saving stores only what differs from the published appearance; going
    // back to the published font removes the override.
    void personalStoresOnlyDifferences()
    {
        Session s;
        QVERIFY(s.signIn(QStringLiteral("u-1")));
        s.publish(style(3, {{"appearance", appearance(QStringLiteral("ocean"))}}));
        auto page = s.page<PersonalAppearanceScreenState>();
        QVERIFY(page->signedIn());
        QVERIFY(!page->canSave());
        QVERIFY(!page->canReset());

        // The page is handed a whole appearance, as the editor would do, and works out the
        // difference itself when saving.
        page->editRecord(withFont(page->editorRecord(), QStringLiteral("lora")));
        QVERIFY(page->canSave());
        page->save();
        QCOMPARE(page->noticeText(), PersonalAppearanceScreenState::savedText);
        QVERIFY(!page->noticeIsError());
        // Only the font is there: the ocean theme is part of the draft too, but equals the
        // published one. Storing it would pin the user to ocean even after root publishes another
        // theme.
        QCOMPARE(storedOverrides(s, QStringLiteral("u-1")), std::optional<QJsonObject>(QJsonObject{{"font_id", "lora"}}));
        QVERIFY(!page->hasDraft());
        QVERIFY(!page->canSave());
        // With the draft gone, the editor shows the published appearance with the stored
        // difference on top.
        QCOMPARE(page->editorRecord().fontId(), std::optional<QString>(QStringLiteral("lora")));
        QVERIFY(page->canReset());

        // "Selon le thème": the published appearance has no font of its own.
        page->editRecord(withFont(page->editorRecord(), std::nullopt));
        page->save();
        const std::optional<QJsonObject> stored = storedOverrides(s, QStringLiteral("u-1"));
        // Both an absent entry and an entry without the font are accepted: what counts is that no
        // override remains.
        QVERIFY(!stored || !stored->contains(QStringLiteral("font_id")));
        QVERIFY(!page->canReset());
        // The service never hears of it.
        QCOMPARE(s.service.countOf("POST", rootPath), 0);
    }

    // Over a published font, "Selon le thème" is a choice of its own: it is
    // stored, said stored, and the theme's font then applies.
    void personalThemeFontOverPublishedFont()
    {
        Session s;
        QVERIFY(s.signIn(QStringLiteral("u-1")));
        QJsonObject published = appearance(QStringLiteral("ocean"));
        // With a font in the published appearance, having none becomes a difference that must be
        // stored.
        published.insert("font_id", "roboto");
        s.publish(style(3, {{"appearance", published}}));
        auto page = s.page<PersonalAppearanceScreenState>();
        QCOMPARE(page->editorRecord().fontId(), std::optional<QString>(QStringLiteral("roboto")));
        page->editRecord(withFont(page->editorRecord(), std::nullopt));
        QVERIFY(page->canSave());
        page->save();
        QCOMPARE(page->noticeText(), PersonalAppearanceScreenState::savedText);
        QVERIFY(!page->noticeIsError());
        // The key is present with a null value. Leaving it out would mean "as published" and bring
        // Roboto back at the next load.
        QCOMPARE(storedOverrides(s, QStringLiteral("u-1")),
                 std::optional<QJsonObject>(QJsonObject{{"font_id", QJsonValue::Null}}));
        QVERIFY(!page->hasDraft());
        QCOMPARE(page->editorRecord().fontId(), std::optional<QString>());
        QVERIFY(page->canReset());
    }

    void personalTierRules_data()
    {
        QTest::addColumn<QString>("tier");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("hold");
        QTest::addColumn<QString>("theme");
        QTest::addColumn<bool>("glass");
        QTest::newRow("standard") << "standard" << "active" << false << "ocean" << false;
        // An active gold account gets the gold theme in place of the published ocean.
        QTest::newRow("gold") << "gold" << "active" << false << "solar" << false;
        // Glass needs the diamond tier on an active account without a hold; the next two rows
        // break one condition each and lose it, while the published theme stays.
        QTest::newRow("diamond") << "diamond" << "active" << false << "ocean" << true;
        QTest::newRow("diamond, suspended account") << "diamond" << "suspended" << false << "ocean" << false;
        QTest::newRow("diamond under a hold") << "diamond" << "active" << true << "ocean" << false;
    }

    // The preview shows what the active account will see; the edit never
    // brings its own theme or colours, and glass counts only on diamond.
    void personalTierRules()
    {
        QFETCH(QString, tier);
        QFETCH(QString, status);
        QFETCH(bool, hold);
        QFETCH(QString, theme);
        QFETCH(bool, glass);
        Session s;
        QVERIFY(s.signIn(QStringLiteral("u-1")));
        s.serveAccount(QStringLiteral("u-1"), tier, status, hold);
        s.publish(style(3, {{"appearance", appearance(QStringLiteral("ocean"))}}));
        auto page = s.page<PersonalAppearanceScreenState>();
        QCOMPARE(page->editorRecord().themeId(), theme);
        QCOMPARE(page->allowGlass(), glass);

        // One draft mixes the graphic, which every row may store, with a theme and a colour that
        // none may, and glass, which depends on the account.
        AppAppearance::Change change;
        change.themeId = QStringLiteral("forest");
        change.glass = true;
        change.background = AppearanceGraphic::Rays;
        change.light = AppearanceEditorRules::withColor(AppAppearanceColors(), QStringLiteral("primary"), qRgb(1, 2, 3));
        page->editRecord(page->editorRecord().copyWith(change));
        page->save();
        // With no entry stored, an empty object takes its place, so the checks below fail with a
        // readable comparison and do not read an empty optional.
        const QJsonObject stored = storedOverrides(s, QStringLiteral("u-1")).value_or(QJsonObject());
        // The appearance calls this field background, the stored override calls it graphic.
        QCOMPARE(stored.value(QStringLiteral("graphic")).toString(), QStringLiteral("rays"));
        QCOMPARE(stored.contains(QStringLiteral("glass")), glass);
        QVERIFY(!stored.contains(QStringLiteral("theme_id")));
        // After saving, the theme comes from the account again, not from the forest in the draft,
        // and glass is back to what the tier allows.
        QCOMPARE(page->editorRecord().themeId(), theme);
        QCOMPARE(page->editorRecord().glass(), glass);
    }

    // A holder bound to someone else refuses the save: the draft stays for
    // another try and nothing is written for either user.
    void personalSaveRefused()
    {
        Session s;
        QVERIFY(s.signIn(QStringLiteral("u-1")));
        auto page = s.page<PersonalAppearanceScreenState>();
        page->editRecord(withFont(page->editorRecord(), QStringLiteral("lora")));
        // Only the personal holder is moved to another user; the session and the page still belong
        // to u-1. This is the mismatch that save() has to run into.
        s.personal.bindActor(QStringLiteral("u-2"));
        page->save();
        QCOMPARE(page->noticeText(), PersonalAppearanceScreenState::failedText);
        QVERIFY(page->noticeIsError());
        QVERIFY(page->hasDraft());
        QVERIFY(page->canSave());
        // Both keys are checked, since writing the draft under the holder's user would be as wrong
        // as writing it under the page's.
        QVERIFY(!storedOverrides(s, QStringLiteral("u-1")));
        QVERIFY(!storedOverrides(s, QStringLiteral("u-2")));
    }

    void personalDraftBelongsToItsUser()
    {
        Session s;
        QVERIFY(s.signIn(QStringLiteral("u-1")));
        auto page = s.page<PersonalAppearanceScreenState>();
        page->editRecord(withFont(page->editorRecord(), QStringLiteral("lora")));
        QVERIFY(page->hasDraft());
        s.service.on("POST", "/auth/logout", FakeResponse::json(QJsonObject{{"success", true}}));
        runTask(s.auth->logout());
        // The test unbinds the holder itself after the logout, so that holder and session agree
        // that nobody is signed in.
        s.personal.bindActor(std::nullopt);
        QVERIFY(!page->signedIn());
        // Nobody is signed in, so the draft still on the page must not reach the store under its
        // former owner.
        page->save();
        QVERIFY(!storedOverrides(s, QStringLiteral("u-1")));
        // The same user comes back, and the draft is gone all the same: it belongs to the session
        // in which it was made, not just to the user id.
        QVERIFY(s.signIn(QStringLiteral("u-1"), QStringLiteral("individual")));
        QVERIFY(page->signedIn());
        QVERIFY(!page->hasDraft());
        QVERIFY(!page->canSave());
    }

    // A clean draft cannot be published, nor one that lacks contrast in
    // either mode; a publication makes the draft clean again.
    void rootPublishRules()
    {
        Session s;
        QVERIFY(s.signIn(QStringLiteral("r-1"), QStringLiteral("root")));
        s.service.on("GET", rootPath, answer(style(4)));
        auto page = s.page<RootAppearanceEditorScreenState>();
        // The document arrives through the event loop; the checks below would read an empty page
        // without this wait.
        QTRY_VERIFY(s.presentation.hasRootStyle());
        QCOMPARE(s.service.countOf("GET", rootPath), 1);
        QCOMPARE(page->revision(), std::optional<int>(4));
        QVERIFY(!page->dirty());
        QVERIFY(!page->canPublish());
        QVERIFY(!page->canResetToDefault());

        // Both edits below start from this record, so the second one does not carry the unreadable
        // dark colour along.
        const AppAppearance base = page->draftRecord();
        const QRgb darkBackground = *base.effectiveColorsFor(ThemeBrightness::Dark).background();
        AppAppearance::Change unreadable;
        // Muted text in the background's own colour has no contrast at all. Only dark is spoilt,
        // yet the whole draft must be blocked, as one publication covers both modes.
        unreadable.dark = AppearanceEditorRules::withColor(base.dark(), QStringLiteral("muted"), darkBackground);
        page->editRecord(base.copyWith(unreadable));
        QVERIFY(page->dirty());
        QVERIFY(page->contrastProblem());
        QVERIFY(!page->canPublish());
        // Called although canPublish() is false: the method itself must stop before a request is
        // sent.
        page->publish();
        QCOMPARE(s.service.countOf("POST", rootPath), 0);

        AppAppearance::Change readable;
        readable.light = AppearanceEditorRules::withColor(base.light(), QStringLiteral("primary"), qRgb(0x22, 0x5E, 0xAA));
        const AppAppearance edited = base.copyWith(readable);
        page->editRecord(edited);
        QVERIFY(!page->contrastProblem());
        QVERIFY(page->canPublish());
        // The answer has to carry the edited appearance and the next revision, because the page
        // compares its draft with what the service says it stored.
        QJsonObject saved = style(5);
        saved.insert("appearance", edited.toJson());
        s.service.enqueue("POST", rootPath, answer(saved));
        page->publish();
        // Waits for the end of the publication; until then neither the message nor the new
        // revision can be relied on.
        QTRY_VERIFY(!page->saving());
        QCOMPARE(page->message(), savedText);
        QVERIFY(!page->messageIsError());
        QVERIFY(!page->dirty());
        QVERIFY(!page->canPublish());
        QCOMPARE(page->revision(), std::optional<int>(5));
        // The request names revision 4, the one the draft was made from, not the 5 that came back.
        // This is how the service can tell that someone else published in between.
        QVERIFY(s.service.requestsTo("POST", rootPath).first().body.startsWith(R"({"expected_revision":4,"appearance":)"));

        // Back to the default appearance: a draft like any other.
        QVERIFY(page->canResetToDefault());
        page->resetToDefault();
        QVERIFY(page->draftRecord() == AppAppearance::defaultAppearance());
        // The success message spoke of the previous publication, so it goes as soon as the draft
        // changes.
        QVERIFY(page->message().isEmpty());
    }

    void rootStaleRevision_data()
    {
        QTest::addColumn<FakeResponse>("refusal");
        QTest::addColumn<QString>("message");
        // The request may have been carried out before the connection broke, so the page may claim
        // neither success nor failure.
        QTest::newRow("answer lost after sending") << FakeResponse::dropped() << unconfirmedText;
        // By then the holder knows revision 6. An answer at 4 cannot be the result of this
        // publication, even though it is marked as a success.
        QTest::newRow("an older document") << answer(style(4)) << unconfirmedText;
    }

    // A newer document while the draft has changes keeps the draft and its
    // old revision; its publication is not confirmed; "Actualiser" takes
    // the new document.
    void rootStaleRevision()
    {
        QFETCH(FakeResponse, refusal);
        QFETCH(QString, message);
        Session s;
        QVERIFY(s.signIn(QStringLiteral("r-1"), QStringLiteral("root")));
        s.service.enqueue("GET", rootPath, answer(style(4)));
        auto page = s.page<RootAppearanceEditorScreenState>();
        QTRY_COMPARE(page->revision(), std::optional<int>(4));
        const AppAppearance edited = withFont(page->draftRecord(), QStringLiteral("lora"));
        page->editRecord(edited);

        s.service.enqueue("GET", rootPath, answer(style(6, {{"appearance", appearance(QStringLiteral("forest"))}})));
        QVERIFY(runTask(s.presentation.refreshForRoot([] { return true; })));
        // The holder has moved on to 6 while the page stays at 4. Taking the new revision with the
        // old draft would make the service accept a draft that never saw the changes of revision
        // 6.
        QCOMPARE(page->revision(), std::optional<int>(4));
        QVERIFY(page->draftRecord() == edited);

        s.service.enqueue("POST", rootPath, refusal);
        page->publish();
        QTRY_VERIFY(!page->saving());
        QCOMPARE(page->message(), message);
        QVERIFY(page->messageIsError());
        // An unconfirmed publication must not cost the user the edit.
        QVERIFY(page->draftRecord() == edited);

        s.service.enqueue("GET", rootPath, answer(style(6, {{"appearance", appearance(QStringLiteral("forest"))}})));
        page->reload();
        // Reloading is the user's explicit choice to give up the edit, so here revision, theme and
        // message all change at once.
        QTRY_COMPARE(page->revision(), std::optional<int>(6));
        QCOMPARE(page->draftRecord().themeId(), QStringLiteral("forest"));
        QVERIFY(!page->dirty());
        QVERIFY(page->message().isEmpty());
    }

    // Locking during a publication: the answer is ignored and the page is
    // closed to the locked session.
    void rootLockDuringPublication()
    {
        Session s;
        QVERIFY(s.signIn(QStringLiteral("r-1"), QStringLiteral("root")));
        s.service.enqueue("GET", rootPath, answer(style(4)));
        auto page = s.page<RootAppearanceEditorScreenState>();
        QTRY_COMPARE(page->revision(), std::optional<int>(4));
        page->editRecord(withFont(page->draftRecord(), QStringLiteral("lora")));
        QJsonObject saved = style(5);
        saved.insert("appearance", page->draftRecord().toJson());
        // The delay keeps the answer on its way until after the lock; an immediate one could
        // finish first and the test would miss its case.
        s.service.enqueue("POST", rootPath, answer(saved).withDelay(200));
        page->publish();
        QVERIFY(page->saving());
        s.auth->lock();
        QVERIFY(!page->allowed());
        // Waits on the holder, not on the page, because the page is expected to ignore the answer.
        // The short wait after it gives late handlers time to run, or an empty message would prove
        // nothing.
        QTRY_VERIFY(!s.presentation.isSaving());
        QTest::qWait(50);
        QVERIFY(page->message().isEmpty());
    }

    // Not a root, or another user's page: nothing is read nor sent.
    void rootPagesRefuseOthers()
    {
        Session s;
        QVERIFY(s.signIn(QStringLiteral("u-1")));
        auto editor = s.page<RootAppearanceEditorScreenState>();
        auto fonts = s.page<RootAppearanceScreenState>();
        auto schedule = s.page<RootAppearanceScheduleScreenState>();
        QVERIFY(!editor->allowed());
        QVERIFY(!fonts->allowed());
        QVERIFY(!schedule->allowed());
        // The methods are called despite the closed pages, so the refusal is checked where
        // requests would start and not merely in allowed().
        editor->editRecord(withFont(editor->draftRecord(), QStringLiteral("lora")));
        editor->publish();
        fonts->setFont(QStringLiteral("public"), QStringLiteral("lora"));
        fonts->save();
        // Requests go out through the event loop, so a count of zero means something only after it
        // has run for a while.
        QTest::qWait(50);
        QCOMPARE(s.service.countOf("POST", rootPath), 0);
        QCOMPARE(s.service.countOf("GET", rootPath), 0);
    }

    void rootFonts()
    {
        Session s;
        QVERIFY(s.signIn(QStringLiteral("r-1"), QStringLiteral("root")));
        s.service.enqueue("GET", rootPath, answer(style(4)));
        auto page = s.page<RootAppearanceScreenState>();
        QTRY_COMPARE(page->revision(), 4);
        QVERIFY(!page->canSave());
        // All "inter" already: choosing Inter for all still counts as an edit.
        page->chooseInterForAll();
        QVERIFY(page->canSave());
        page->setFont(QStringLiteral("admin"), QStringLiteral("lora"));
        QJsonObject saved = style(5);
        // This replaces the whole fonts object of the document, so all three audiences are listed
        // although only admin differs.
        saved.insert("fonts", QJsonObject{{"public", "inter"}, {"admin", "lora"}, {"root", "inter"}});
        s.service.enqueue("POST", rootPath, answer(saved));
        page->save();
        QTRY_VERIFY(!page->saving());
        QCOMPARE(page->message(), savedText);
        QVERIFY(!page->failed());
        QVERIFY(!page->dirty());
        // A plain number here, whereas the appearance editor's page has an optional revision.
        QCOMPARE(page->revision(), 5);
        QCOMPARE(page->fonts().value(QStringLiteral("admin")), QStringLiteral("lora"));
        // The title joins the audience and the mode; false asks for the light one.
        QCOMPARE(page->previewTitle(QStringLiteral("root"), false), QStringLiteral("Root · clair"));
    }

    void scheduleListing()
    {
        Session s;
        QVERIFY(s.signIn(QStringLiteral("r-1"), QStringLiteral("root")));
        s.service.enqueue("GET", rootPath,
                          answer(style(4, {{"appearance_schedule", QJsonArray{mondaySunday(), eventRule("Noël")}}})));
        auto page = s.page<RootAppearanceScheduleScreenState>();
        QTRY_COMPARE(page->ruleCount(), 2);
        const QVariantList rules = page->rulesValue();
        // Without a name of its own, the rule is listed under the title of its theme; the second
        // rule shows its name.
        QCOMPARE(rules.at(0).toMap().value("title").toString(), QStringLiteral("Océan"));
        QCOMPARE(rules.at(0).toMap().value("when").toString(), QStringLiteral("Lundi, Dimanche"));
        QCOMPARE(rules.at(1).toMap().value("title").toString(), QStringLiteral("Noël"));
        QCOMPARE(rules.at(1).toMap().value("when").toString(), QStringLiteral("2025-12-24 — 2025-12-26"));
        QVERIFY(!page->canPublish());
        // The order is part of the schedule, so a move alone is a change. Moving the rule back
        // makes the list equal to the published one and the change disappears: the page compares
        // lists and does not merely remember that it was touched.
        page->moveRule(0, 1);
        QVERIFY(page->canPublish());
        page->moveRule(1, 0);
        QVERIFY(!page->canPublish());
    }

    void scheduleRuleLimit()
    {
        Session s;
        QVERIFY(s.signIn(QStringLiteral("r-1"), QStringLiteral("root")));
        s.service.enqueue("GET", rootPath, answer(style(4, {{"appearance_schedule", manyRules(23)}})));
        auto page = s.page<RootAppearanceScheduleScreenState>();
        QTRY_COMPARE(page->ruleCount(), 23);
        QVERIFY(page->canAdd());
        // Index −1 asks for a new rule, an index from 0 up edits the rule at that place.
        page->editRule(-1);
        ScheduleRuleDialogState *dialog = page->dialog();
        QVERIFY(dialog->isOpen());
        // A new weekday rule cannot be kept without a day, so one is ticked first.
        dialog->toggleWeekday(3);
        dialog->keep();
        // 23 + 1 reaches the limit of 24. From here on no rule can be added, and asking for a new
        // one leaves the dialog closed.
        QCOMPARE(page->ruleCount(), 24);
        QVERIFY(!page->canAdd());
        page->editRule(-1);
        QVERIFY(!dialog->isOpen());
    }

    void schedulePublication()
    {
        Session s;
        QVERIFY(s.signIn(QStringLiteral("r-1"), QStringLiteral("root")));
        s.service.enqueue("GET", rootPath, answer(style(4, {{"appearance_schedule", QJsonArray{mondaySunday()}}})));
        s.service.on("GET", publicPath, answer(style(5)));
        auto page = s.page<RootAppearanceScheduleScreenState>();
        QTRY_COMPARE(page->ruleCount(), 1);
        page->editRule(0);
        // Naming the rule is the only edit; keeping it replaces the rule in place, so the count
        // stays at 1 and the schedule differs by the name alone.
        page->dialog()->setName(QStringLiteral("Week-end"));
        page->dialog()->keep();
        QVERIFY(page->canPublish());
        QJsonObject renamed = mondaySunday();
        renamed.insert("name", "Week-end");
        s.service.enqueue("POST", rootPath, answer(style(5, {{"appearance_schedule", QJsonArray{renamed}}})));
        page->publish();
        QTRY_VERIFY(!page->saving());
        QCOMPARE(page->message(), RootAppearanceScheduleScreenState::publishedText);
        QCOMPARE(page->rulesValue().first().toMap().value("title").toString(), QStringLiteral("Week-end"));
        QVERIFY(!page->canPublish());
        // The publication raised the revision to 5 itself. The page must not take its own new
        // document for somebody else's change.
        QVERIFY(!page->stale());
        QVERIFY(s.service.requestsTo("POST", rootPath).first().body.startsWith(R"({"expected_revision":4,)"));
    }

    // A schedule that changed under the page blocks publication until the
    // published one is taken again.
    void staleSchedule()
    {
        Session s;
        QVERIFY(s.signIn(QStringLiteral("r-1"), QStringLiteral("root")));
        s.service.enqueue("GET", rootPath, answer(style(4, {{"appearance_schedule", QJsonArray{mondaySunday()}}})));
        auto page = s.page<RootAppearanceScheduleScreenState>();
        QTRY_COMPARE(page->ruleCount(), 1);
        // A local change comes first, so that the page has something to lose when the newer
        // document arrives.
        page->removeRule(0);
        QVERIFY(page->canPublish());
        // The newer document differs in the schedule itself, not just in the revision number.
        s.service.enqueue("GET", rootPath,
                          answer(style(5, {{"appearance_schedule", QJsonArray{mondaySunday(), eventRule("Noël")}}})));
        QVERIFY(runTask(s.presentation.refreshForRoot([] { return true; })));
        QVERIFY(page->stale());
        QVERIFY(!page->canPublish());
        // Publishing now would overwrite the added rule without anyone having seen it, so even the
        // direct call must send nothing.
        page->publish();
        QCOMPARE(s.service.countOf("POST", rootPath), 0);
        page->retakePublished();
        QVERIFY(!page->stale());
        // Taking the published schedule gives up the removal as well: both rules of revision 5 are
        // listed.
        QCOMPARE(page->ruleCount(), 2);
    }

    // A rule kept after a sign-out (or for another root) is dropped.
    void scheduleDialogAcrossSessions()
    {
        Session s;
        QVERIFY(s.signIn(QStringLiteral("r-1"), QStringLiteral("root")));
        s.service.on("GET", rootPath, answer(style(4, {{"appearance_schedule", QJsonArray{mondaySunday()}}})));
        auto page = s.page<RootAppearanceScheduleScreenState>();
        QTRY_COMPARE(page->ruleCount(), 1);
        page->editRule(0);
        ScheduleRuleDialogState *dialog = page->dialog();
        dialog->setName(QStringLiteral("Autre"));
        // Locking closes the dialog with its unsaved name still in it. The keep() that follows
        // plays a late click and must reach no schedule.
        s.auth->lock();
        QVERIFY(!dialog->isOpen());
        dialog->keep();
        QVERIFY(!page->allowed());
        // A locked session sees no rules at all; they return after unlocking.
        QCOMPARE(page->ruleCount(), 0);
        s.auth->unlock();
        QTRY_COMPARE(page->ruleCount(), 1);
        // The theme's title shows that the name typed before the lock was not applied to the
        // schedule.
        QCOMPARE(page->rulesValue().first().toMap().value("title").toString(), QStringLiteral("Océan"));
    }

    void previewProfile_data()
    {
        QTest::addColumn<QString>("profileUser");
        QTest::addColumn<QString>("status");
        QTest::newRow("own profile") << "u-1" << "ready";
        // The service answers with a valid profile of somebody else; the preview must report it as
        // unavailable and not display it.
        QTest::newRow("another user's profile") << "u-2" << "unavailable";
    }

    void previewProfile()
    {
        QFETCH(QString, profileUser);
        QFETCH(QString, status);
        Session s;
        QVERIFY(s.signIn(QStringLiteral("u-1")));
        s.serveAccount(QStringLiteral("u-1"), QStringLiteral("gold"));
        QJsonObject profile = AuthFixture::profileReply(profileUser, QStringLiteral("individual"));
        // value() returns a copy of the inner object, so the changed copy has to be put back under
        // "profile" to take effect.
        QJsonObject inner = profile.value("profile").toObject();
        inner.insert("last_name", "Kabila");
        inner.insert("account_number", "243000000000001");
        profile.insert("profile", inner);
        // The delay makes the loading status observable before the answer arrives.
        s.service.on("GET", "/auth/profile", FakeResponse::json(profile).withDelay(50));
        auto preview = s.page<AppearancePreviewState>();
        QCOMPARE(preview->status(), QStringLiteral("loading"));
        QTRY_COMPARE(preview->status(), status);
        if (status == u"ready") {
            QCOMPARE(preview->displayName(), QStringLiteral("Amani Kabila"));
            QCOMPARE(preview->initials(), QStringLiteral("AK"));
            // The label comes from the gold account served above, not from the profile, so the
            // preview needs both answers.
            QCOMPARE(preview->tierLabel(), QStringLiteral("Compte Or"));
            QVERIFY(preview->showQrAction());
            // A profile with nothing of its identity filled in is not verified.
            QVERIFY(!preview->identityVerified());
        }
        // Signing out replaces the header.
        s.auth->lock();
        QCOMPARE(preview->status(), QStringLiteral("signedOut"));
    }

    // A load that returns after the session moved shows nothing.
    void previewDropsStaleLoad()
    {
        Session s;
        QVERIFY(s.signIn(QStringLiteral("u-1")));
        s.service.on("GET", "/auth/profile",
                     FakeResponse::json(AuthFixture::profileReply(QStringLiteral("u-1"), QStringLiteral("individual")))
                         .withDelay(150));
        auto preview = s.page<AppearancePreviewState>();
        // The first load is still waiting for its delayed answer. Locking and unlocking moves the
        // session on, so that answer belongs to a state that is over.
        s.auth->lock();
        s.auth->unlock();
        s.service.on("GET", "/auth/profile",
                     FakeResponse::json(AuthFixture::profileReply(QStringLiteral("u-1"), QStringLiteral("individual"))));
        QTRY_COMPARE(preview->status(), QStringLiteral("ready"));
        // Longer than the 150 ms of the first answer, so it has come in by now; a preview that
        // accepted it could have changed its status after being ready.
        QTest::qWait(200);
        QCOMPARE(preview->status(), QStringLiteral("ready"));
    }
};

QTEST_GUILESS_MAIN(TestAppearancePages)
#include "tst_appearance_pages.moc"
