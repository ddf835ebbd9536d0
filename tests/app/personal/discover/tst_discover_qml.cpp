// The Discover page and the publication page offscreen in light and dark,
// over the fake service: no QML warning, the catalogue's cards, the empty
// "À revoir" tab and the publication's actions, with screenshots.

#include "discover_fixture.h"

#include "../../foundation/signin/signin_fixture.h"
#include "../../foundation/signin/signin_qml.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QQuickWindow>

#include "personal/discover/discover_preferences.h"
#include "foundation/shell/wallet_app.h"

using namespace DiscoverFixture;

namespace {

// Drives the two Discover screens in an offscreen harness, finding items by object name and
// waiting for the asynchronous answers before checking them. One session, one set of scripted
// answers and one WalletApp serve both themes, so each run of pages() must leave the device
// preferences as it found them. Every visit keeps one order: load the screen, wait for a named
// item to reach its state, settle for the screenshot, then clear before the next load. Items
// looked up in one load are not used after its clear.
QUrl discoverScreen(const char *file)
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Discover/") + QLatin1String(file));
}

QJsonObject richItem(const QString &kind, const QString &reference, const QString &title, const QString &status)
{
    QJsonObject published = item(kind, reference, title, status);
    published.insert("description", "Une publication de quartier pour tester l’affichage sur deux lignes au plus dans le catalogue public.");
    published.insert("location", "Gombe");
    published.insert("starts_at", "2026-12-20T08:30:00Z");
    // The start passes into the past in December 2026, while the 2099 end stays ahead for any
    // realistic run.
    published.insert("ends_at", "2099-12-24T18:00:00Z");
    return published;
}

} // namespace

class TestDiscoverQml : public QObject
{
    Q_OBJECT

private:
    // Declared before the store and the app: members are destroyed in reverse order, so even
    // without cleanupTestCase() the app goes before what it points to.
    std::unique_ptr<SigninFixture::Session> session_;
    MemoryPreferencesStore devicePrefs_;
    std::unique_ptr<WalletApp> app_;

    // A check that fails here returns from settle() only. QtTest has recorded the failure by then,
    // but pages() goes on with its next statement.
    void settle(SigninHarness &harness, const QString &name)
    {
        QVERIFY(harness.render(420, 860));
        // The wait runs the event loop, so that timers and late updates started by the first
        // render are done before the second one, which is the one captured.
        QTest::qWait(300);
        QVERIFY(harness.render(420, 860));
        QVERIFY(!harness.saveScreenshot(name).isEmpty());
        QML_VERIFY_NO_WARNINGS(harness);
    }

private Q_SLOTS:
    void initTestCase()
    {
        session_ = std::make_unique<SigninFixture::Session>();
        QVERIFY(session_->start());
        // The pages reach the application's client and device preferences.
        app_ = std::make_unique<WalletApp>(nullptr, &session_->client);
        // The app gets a pointer to the test's own store, which lets pages() write a saved list
        // that the screen then reads.
        app_->setStores(nullptr, &devicePrefs_);
        // The answer is the same whatever references are asked: the cagnotte alone. A saved vote
        // is therefore missing from it, which is how a publication that is gone looks to the page.
        session_->service.on("GET", "/v1/public/discover/batch",
                             FakeResponse::json(envelope(QJsonObject{{"items", QJsonArray{richItem("cagnotte", hexRef(2), "Cagnotte pour l’école", "open")}}})));
        // The third item has a kind and a status outside the usual ones. It still counts as a
        // card, hence the three expected in pages().
        session_->service.on("GET", "/v1/public/discover",
                             FakeResponse::json(listAnswer(QJsonArray{richItem("vote", uuidRef(1), "Élection du comité", "open"),
                                                                      richItem("cagnotte", hexRef(2), "Cagnotte pour l’école", "upcoming"),
                                                                      item("lottery", uuidRef(3), "Publication d’un genre inconnu", "paused")},
                                                           QStringLiteral("c2"), QJsonArray{"Gombe"})));
        session_->service.on("GET", "/v1/public/discover/cagnotte/" + hexRef(2).toUtf8(),
                             FakeResponse::json(envelope(QJsonObject{{"item", richItem("cagnotte", hexRef(2), "Cagnotte pour l’école", "open")}})));
        session_->service.on("GET", "/v1/public/discover/vote/" + uuidRef(9).toUtf8(), FakeResponse::json(404, QJsonObject{}));
    }
    void cleanupTestCase()
    {
        // The app holds a pointer to the session's client, so it has to go first.
        app_.reset();
        session_.reset();
    }

    void pages_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    void pages()
    {
        QFETCH(bool, dark);
        const QString theme = dark ? QStringLiteral("dark") : QStringLiteral("light");
        SigninHarness harness(dark);
        const QVariantMap properties{{"auth", QVariant::fromValue(session_->auth.get())}};

        QQuickItem *screen = harness.load(discoverScreen("DiscoverScreen.qml"), properties);
        QVERIFY(screen);
        // The list may not exist yet when the polling starts, hence the null test before its count
        // is read.
        QVERIFY(QTest::qWaitFor([&] {
            QQuickItem *list = findNamed(screen, "discover-catalogue");
            return list && list->property("count").toInt() == 3;
        }, zorvane::testing::waitBudget(5000)));
        settle(harness, "discover-catalogue-" + theme);

        QQuickItem *savedTab = findNamed(screen, "discover-tab-saved");
        QVERIFY(savedTab);
        // Emitting the signal by name runs the tab's handlers without depending on where the tab
        // is drawn.
        QMetaObject::invokeMethod(savedTab, "clicked");
        QVERIFY(QTest::qWaitFor([&] { return findNamed(screen, "discover-saved-empty")->isVisible(); }, zorvane::testing::waitBudget(5000)));
        settle(harness, "discover-saved-empty-" + theme);
        harness.clear();

        // Two saved publications: one still published, one gone.
        const QString savedKey = DiscoverPreferences::key(QStringLiteral("guest"), QStringLiteral("saved"));
        const QStringList saved{"cagnotte/" + hexRef(2), "vote/" + uuidRef(9)};
        // Written while no screen is loaded, so the next one starts with both references already
        // stored under the guest's key.
        devicePrefs_.setString(savedKey, QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(saved)).toJson()));
        screen = harness.load(discoverScreen("DiscoverScreen.qml"), properties);
        QVERIFY(screen);
        QVERIFY(QTest::qWaitFor([&] { return findNamed(screen, "discover-catalogue")->property("count").toInt() == 3; }, zorvane::testing::waitBudget(5000)));
        QMetaObject::invokeMethod(findNamed(screen, "discover-tab-saved"), "clicked");
        // The batch answers one item for two references, yet two cards are expected: the vote that
        // is gone keeps its place in the list.
        QVERIFY(QTest::qWaitFor([&] { return findNamed(screen, "discover-saved")->property("count").toInt() == 2; }, zorvane::testing::waitBudget(5000)));
        settle(harness, "discover-saved-" + theme);
        harness.clear();
        // Without this the dark run would open with two saved publications and its empty tab check
        // would fail.
        devicePrefs_.remove(savedKey);

        screen = harness.load(discoverScreen("DiscoverDetailScreen.qml"),
                              QVariantMap{{"auth", QVariant::fromValue(session_->auth.get())},
                                          {"kind", "cagnotte"},
                                          {"reference", hexRef(2)}});
        QVERIFY(screen);
        QVERIFY(QTest::qWaitFor([&] { return findNamed(screen, "discover-detail-card")->isVisible(); }, zorvane::testing::waitBudget(5000)));
        QVERIFY(findNamed(screen, "discover-detail-follow")->isVisible());
        QCOMPARE(findNamed(screen, "discover-detail-service")->property("text").toString(),
                 QStringLiteral("Ouvrir dans le service"));
        settle(harness, "discover-detail-" + theme);
        harness.clear();

        screen = harness.load(discoverScreen("DiscoverDetailScreen.qml"),
                              QVariantMap{{"auth", QVariant::fromValue(session_->auth.get())},
                                          {"kind", "vote"},
                                          {"reference", uuidRef(9)}});
        QVERIFY(screen);
        QVERIFY(QTest::qWaitFor([&] { return findNamed(screen, "discover-detail-failure")->isVisible(); }, zorvane::testing::waitBudget(5000)));
        // The 404 scripted for this vote must end as this precise sentence, not just as some
        // failure text.
        QCOMPARE(findNamed(screen, "discover-detail-failure")->property("text").toString(),
                 QStringLiteral("Cette publication n’est plus disponible."));
        settle(harness, "discover-detail-missing-" + theme);
        harness.clear();
    }
};

// Rendering a Quick window needs a GUI application, which this macro creates.
QTEST_MAIN(TestDiscoverQml)
#include "tst_discover_qml.moc"
