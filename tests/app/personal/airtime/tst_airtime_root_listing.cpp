// Root's listing policy over the fake wallet service: root only, the form's
// tariff rule and bounds, the body sent once at the policy's revision, and
// a platform-only mode without tariff.

#include "airtime_fixture.h"

#include "personal/airtime/root_airtime_listing_screen_state.h"

#include <QJsonArray>
#include <QTest>
#include <QTimer>

namespace {

const QByteArray policyPath = "/v1/admin/airtime/listing-policy";
// Changes are posted here and not to the path the policy is read from, so posts() does not need to
// filter out reads.
const QByteArray actionsPath = "/v1/admin/airtime/listing-policy/actions";

// Serves both as the policy that is read and as the data answered to a change. Its values,
// revision 4 and 30 days, differ from what the tests type, so a value that was merely echoed would
// show.
QJsonObject configured()
{
    return {{"success", true}, {"configured", true}, {"mode", "partners_paid"}, {"revision", 4},
            {"duration_days", 30}, {"price_usd", "10.0000"}, {"price_cdf", "28000.0000"}};
}

// Drives the two steps of a change for the test: it fills and submits the form, then accepts the
// review dialog. The test sets the four texts before it calls configure, since they are read when
// the form opens.
struct Root {
    PaymentsFixture fixture;
    std::unique_ptr<RootAirtimeListingScreenState> state;
    // What the form is given before "Vérifier les changements".
    QString mode, usd, cdf, days;
    // True until the form's submit has been scheduled; it then stays false, so a form that remains
    // open with errors is not submitted again.
    bool submitOnce = true;
    // Keeps the lines of the first review dialog and, once it holds some, also stops that dialog
    // from being answered twice.
    QStringList reviews;

    // With false nobody signs in, and the state is built over a session that is not root.
    explicit Root(bool root = true)
    {
        fixture.service().on("GET", policyPath, FakeResponse::json(configured()));
        if (root)
            [&] { QVERIFY(fixture.session.signInAs(QStringLiteral("user-1"), QStringLiteral("root"))); }();
        state = std::make_unique<RootAirtimeListingScreenState>(fixture.holders(), fixture.pinAsk());
        QObject::connect(state.get(), &RootAirtimeListingScreenState::changed, state.get(), [this] {
            if (state->formOpen() && submitOnce) {
                submitOnce = false;
                // Filling is put off to the event loop, so the setters do not run inside the
                // signal that announced the form.
                QTimer::singleShot(0, state.get(), [this] {
                    // An empty mode keeps the one the form opened with. The amounts and days below
                    // are written even when empty, which clears those fields.
                    if (!mode.isEmpty())
                        state->setFormMode(mode);
                    state->setFormUsd(usd);
                    state->setFormCdf(cdf);
                    state->setFormDays(days);
                    state->submitForm();
                });
            }
            if (state->dialogOpen() && reviews.isEmpty()) {
                // The lines are copied before the answer is scheduled, while the dialog is still
                // open.
                reviews = state->dialogLines();
                QTimer::singleShot(0, state.get(), [this] { state->answerDialog(true); });
            }
        });
        QTest::qWait(0);
        QTRY_VERIFY(!state->loading());
    }

    QList<RecordedRequest> posts() const { return fixture.session.service.requestsTo("POST", actionsPath); }
};

} // namespace

class TestAirtimeRootListing : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rootOnly()
    {
        Root other(false);
        QVERIFY(!other.state->allowed());
        // The read is not even attempted for someone who is not root; hiding the result alone
        // would not pass.
        QVERIFY(other.fixture.service().requestsTo("GET", policyPath).isEmpty());
        Root root;
        QVERIFY(root.state->allowed());
        QVERIFY(root.state->configureEnabled());
        QCOMPARE(root.state->policyLines().first(), QStringLiteral("Cabines Zorvane et partenaires abonnés"));
        const RecordedRequest read = root.fixture.service().requestsTo("GET", policyPath).first();
        QCOMPARE(read.query().queryItemValue("limit"), QStringLiteral("50"));
    }

    // Typed text is normalised before it is sent: "12,5" becomes "12.50", "35 000" becomes
    // "35000.00" and " 60 " becomes the number 60.
    void aChangeIsSentOnceAtItsRevision()
    {
        Root root;
        root.mode = QStringLiteral("partners_paid");
        root.usd = QStringLiteral("12,5");
        root.cdf = QStringLiteral("35 000");
        root.days = QStringLiteral(" 60 ");
        root.fixture.service().on("POST", actionsPath, FakeResponse::json({{"success", true}, {"data", configured()}}));
        runTask(root.state->configureTask());
        QCOMPARE(root.state->failure(), QString());
        QCOMPARE(root.posts().size(), 1);
        const QJsonObject body = root.posts().first().json();
        QCOMPARE(body.value("action").toString(), QStringLiteral("configure_policy"));
        // The 4 comes from the policy that was read, not from anything typed.
        QCOMPARE(body.value("expected_revision").toInt(), 4);
        QCOMPARE(body.value("price_usd").toString(), QStringLiteral("12.50"));
        QCOMPARE(body.value("price_cdf").toString(), QStringLiteral("35000.00"));
        QCOMPARE(body.value("duration_days").toInt(), 60);
        QCOMPARE(root.fixture.pin.title, QStringLiteral("PIN du mode et du tarif de visibilité"));
        // The review must show the 60 days just entered, not the 30 of the current policy.
        QVERIFY(root.reviews.contains(QStringLiteral("Période : 60 jours")));
    }

    // Amounts and days are left empty, which this mode accepts. The review then has no line about
    // a period.
    void platformOnlyWithoutTariff()
    {
        Root root;
        root.mode = QStringLiteral("zor_vane_only");
        root.fixture.service().on("POST", actionsPath, FakeResponse::json({{"success", true}, {"data", configured()}}));
        runTask(root.state->configureTask());
        QCOMPARE(root.posts().size(), 1);
        const QJsonObject body = root.posts().first().json();
        // The key must be present and null, so that the service is told there is no tariff. For
        // the two others isNull() is enough, since it is false for an absent key.
        QVERIFY(body.contains("price_usd") && body.value("price_usd").isNull());
        QVERIFY(body.value("price_cdf").isNull() && body.value("duration_days").isNull());
        QCOMPARE(root.reviews.first(), QStringLiteral("Service réservé aux cabines Zorvane"));
        QVERIFY(!root.reviews.join(u'\n').contains(QStringLiteral("Période : ")));
    }

    void formRefusals_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("usd");
        QTest::addColumn<QString>("cdf");
        QTest::addColumn<QString>("days");
        // Holds the expected messages in the order USD, CDF, days; an empty text means that field
        // has no error.
        QTest::addColumn<QStringList>("errors");
        const QString usdError = QStringLiteral("Tarif USD positif exact, 2 décimales maximum.");
        const QString cdfError = QStringLiteral("Tarif CDF positif en francs entiers.");
        const QString daysError = QStringLiteral("Durée entière de 1 à 3660 jours.");
        QTest::newRow("all empty for partners") << "partners_paid" << "" << "" << "" << QStringList{usdError, cdfError, daysError};
        // The tariff is all or nothing in this mode: three empty fields pass, as the test above
        // shows, but a USD price alone makes the other two required.
        QTest::newRow("only USD for platform only") << "zor_vane_only" << "10" << "" << "" << QStringList{"", cdfError, daysError};
        QTest::newRow("zero days") << "partners_paid" << "10" << "28000" << "0" << QStringList{"", "", daysError};
        // One day beyond the upper bound. The last row uses 3660 with no error on the days, so
        // both sides of the limit are covered.
        QTest::newRow("3661 days") << "partners_paid" << "10" << "28000" << "3661" << QStringList{"", "", daysError};
        QTest::newRow("half a franc") << "partners_paid" << "10" << "2500,50" << "30" << QStringList{"", cdfError, ""};
        QTest::newRow("zero dollars") << "partners_paid" << "0" << "28000" << "30" << QStringList{usdError, "", ""};
        // 12.345 is refused rather than rounded to two decimals.
        QTest::newRow("three decimals") << "partners_paid" << "12.345" << "28000" << "3660" << QStringList{usdError, "", ""};
    }
    void formRefusals()
    {
        QFETCH(QString, mode);
        QFETCH(QString, usd);
        QFETCH(QString, cdf);
        QFETCH(QString, days);
        QFETCH(QStringList, errors);
        Root root;
        root.mode = mode;
        root.usd = usd;
        root.cdf = cdf;
        root.days = days;
        root.state->configure();
        // submitOnce drops when the submit is scheduled, so the short wait that follows is needed
        // for the errors to be there.
        QTRY_VERIFY(!root.submitOnce);
        QTest::qWait(20);
        QVERIFY(root.state->formOpen());
        // All three errors are compared together, so a message on the wrong field fails as well as
        // a missing one.
        QCOMPARE((QStringList{root.state->usdError(), root.state->cdfError(), root.state->daysError()}), errors);
        root.state->cancelForm();
        QTRY_VERIFY(!root.state->busy());
        QCOMPARE(root.posts().size(), 0);
        // A refused form must stop before the PIN question, not just before the request.
        QCOMPARE(root.fixture.pin.asked, 0);
    }
};

// No window is involved, so the tests run on a core application.
QTEST_GUILESS_MAIN(TestAirtimeRootListing)
#include "tst_airtime_root_listing.moc"
