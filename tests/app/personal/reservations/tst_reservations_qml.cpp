// The reservation pages loaded offscreen in light and dark with no QML
// warning, with screenshots under the build folder: the customer's list, a
// proposal with its deposit to pay, the payment's review with its terms,
// a reserved booking with its balance, and the provider's proposal form.

#include "reservations_fixture.h"

#include "personal/reservations/reservation_form_state.h"
#include "personal/reservations/reservations_screen_state.h"
#include "foundation/shell/wallet_app.h"
#include "theme/theme_provider.h"

#include "support/qml_harness.h"

#include <QQuickItem>
#include <QStandardPaths>

using namespace ReservationsFixture;

namespace {

// `name` is the QML file's name without its extension; the module's resource path is fixed here.
QUrl screen(const char *name)
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Reservations/") + QLatin1String(name) + QStringLiteral(".qml"));
}

using AppWorld = BookingFixture::AppWorld<World>;

} // namespace

// The pages are driven through their C++ state, not by clicks: each step changes the state, waits
// for it to settle, renders, checks the warnings and saves a screenshot.
class TestReservationsQml : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt's test mode moves the standard paths to test locations, so a run does not touch the
    // user's own settings or data.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void pages_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void pages()
    {
        QFETCH(bool, dark);
        // Keeps the two runs from overwriting each other's screenshots.
        const QString suffix = dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        AppWorld world;
        World &w = world.w;
        QVERIFY(w.f.started);
        // The second row has its own id, label and category, so the list shows a booking beside
        // the proposal and not the same one twice.
        QJsonObject reserved = reservation(QStringLiteral("customer"), QStringLiteral("reserved"), 3);
        reserved.insert("reservation_id", "8e1d3c5b-2f4a-4b6c-9d8e-7f6a5b4c3d2e");
        reserved.insert("service_label", "Reportage photo du mariage");
        reserved.insert("category", "photographer");
        // The answer ignores the role asked for, so the provider's list below shows these same two
        // rows.
        w.f.service().on("GET", "/v1/reservations",
                         FakeResponse::json({{"success", true}, {"reservations", QJsonArray{reservation(), reserved}},
                                             {"has_more", true}}));
        {
            // The block ends this engine and its page before the detail page is loaded in an
            // engine of its own.
            QmlHarness harness;
            // Set before the page is loaded, so that it is built in the tested mode from the start
            // and its warnings belong to that mode.
            ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
            QQuickItem *list = harness.load(screen("ReservationsScreen"));
            QVERIFY2(list, qPrintable(harness.warnings().join(u'\n')));
            // This is the object the page itself is bound to, so calls on it from the test show up
            // in the rendered page.
            auto *state = list->property("screenState").value<ReservationsScreenState *>();
            QVERIFY(state);
            QTRY_VERIFY(state->reservations().size() == 2 && !state->loading());
            QVERIFY(harness.render(560, 800));
            QML_VERIFY_NO_WARNINGS(harness);
            QVERIFY(!harness.saveScreenshot(QStringLiteral("reservations-list") + suffix).isEmpty());

            state->selectRole(int(ReservationRole::provider));
            QTRY_VERIFY(!state->loading());
            state->propose();
            QTRY_VERIFY(state->form());
            // Nothing has been filled in, so the form is captured as it looks after an empty
            // submit.
            state->form()->submit();
            QVERIFY(harness.render(560, 1100));
            QML_VERIFY_NO_WARNINGS(harness);
            QVERIFY(!harness.saveScreenshot(QStringLiteral("reservations-form") + suffix).isEmpty());
            state->form()->close();
            // Waits for the form to be gone before the block's end destroys the page.
            QTRY_VERIFY(!state->form());

        }
        QmlHarness detailHarness;
        ThemeProvider::forEngine(&detailHarness.engine())
            ->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
        // An initial reservation id opens the same screen on the detail instead of the list.
        QQuickItem *detail = detailHarness.load(screen("ReservationsScreen"), {{QStringLiteral("reservationId"), reservationId}});
        QVERIFY2(detail, qPrintable(detailHarness.warnings().join(u'\n')));
        auto *detailState = detail->property("screenState").value<ReservationsScreenState *>();
        QTRY_VERIFY(detailState->hasReservation() && !detailState->loading());
        QVERIFY(detailHarness.render(560, 1100));
        QML_VERIFY_NO_WARNINGS(detailHarness);
        QVERIFY(!detailHarness.saveScreenshot(QStringLiteral("reservations-proposal") + suffix).isEmpty());

        // Paid before the terms were accepted: refused on the page, beside
        // the box to tick.
        runTask(detailState->payStage(detailState->reservation()->payments.first()));
        // The deposit's payment was asked for with the terms still unticked, so no dialog is
        // needed up to this point.
        QVERIFY(detailState->outcome()->refused());
        QVERIFY(detailHarness.render(560, 1200));
        QML_VERIFY_NO_WARNINGS(detailHarness);
        QVERIFY(!detailHarness.saveScreenshot(QStringLiteral("reservations-terms-first") + suffix).isEmpty());

        // The terms accepted and the payment confirmed: its outcome told on
        // the page, with its receipt.
        detailState->setTermsAccepted(true);
        // Stand in for the two dialogs of a payment: the first accepts the review, the second
        // gives a PIN and leaves its callback uncalled. They have to be set before the payment
        // starts, or it would turn to real dialogs.
        detailState->setStepDialogs([](QObject *, OperationReview, QString) -> QCoro::Task<bool> { co_return true; },
                                    [](QObject *, QString, QString, std::function<bool()>)
                                        -> QCoro::Task<std::optional<QString>> { co_return QStringLiteral("9173"); });
        // The task is held in a variable while the next line runs the event loop, until the
        // receipt is there and the state is no longer busy.
        QCoro::Task<void> paying = detailState->payStage(detailState->reservation()->payments.first());
        QTRY_VERIFY(detailState->outcome()->hasReceipt() && !detailState->busy());
        QVERIFY(detailHarness.render(560, 1300));
        QML_VERIFY_NO_WARNINGS(detailHarness);
        QVERIFY(!detailHarness.saveScreenshot(QStringLiteral("reservations-payment-paid") + suffix).isEmpty());

        // The same record as the confirmation leaves in `served`, stated again so that what the
        // reload reads is plain here.
        w.served = reservation(QStringLiteral("customer"), QStringLiteral("reserved"), 3);
        detailState->reload();
        // The loading flag is tested first, so the status is looked at only once the reload has
        // ended.
        QTRY_VERIFY(!detailState->loading() && detailState->reservation()->status == ReservationStatus::reserved);
        QVERIFY(detailHarness.render(560, 1100));
        QML_VERIFY_NO_WARNINGS(detailHarness);
        QVERIFY(!detailHarness.saveScreenshot(QStringLiteral("reservations-reserved") + suffix).isEmpty());
    }
};

QTEST_MAIN(TestReservationsQml)
#include "tst_reservations_qml.moc"
