// The rent pages loaded offscreen in light and dark with no QML warning,
// with screenshots under the build folder: the landlord's list, an active
// agreement with a paid and a due installment, the payment's review, a
// pending invitation seen by the tenant, and the invitation form. A
// landlord's label holding tags is shown as written, and its image's
// address is never asked for.

#include "rentals_fixture.h"

#include "personal/rentals/rental_invitation_state.h"
#include "personal/rentals/rentals_screen_state.h"
#include "foundation/shell/wallet_app.h"
#include "theme/theme_provider.h"

#include "support/markup_probe.h"
#include "support/qml_harness.h"

#include <QQuickItem>
#include <QStandardPaths>

using namespace RentalsFixture;

namespace {

// The pages are read from the resources built into the test, so screen("RentalsScreen") gives
// qrc:/qt/qml/Zorvane/Rentals/RentalsScreen.qml whatever the working directory is.
QUrl screen(const char *name)
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Rentals/") + QLatin1String(name) + QStringLiteral(".qml"));
}

using AppWorld = BookingFixture::AppWorld<World>;

} // namespace

// Both tests load the same RentalsScreen page; the properties given at load choose the view: none
// gives the list, a rentalId gives that agreement. Each view is waited for through its
// screenState, then rendered, then checked for QML warnings.
class TestRentalsQml : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt's test mode moves the standard writable locations to test folders, and it has to be on
    // before a world is built.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // The landlord names the unit and himself: on the tenant's list and on
    // the agreement's page the texts are drawn as typed, no fake "PAYÉ" in
    // bold and no image fetched from the address the label names.
    void anotherPersonsTextIsShownAsWritten()
    {
        // The check that the probe listens gives the later count its meaning: a probe that hears
        // nothing would report 0 connections whatever the page asked for.
        MarkupProbe probe;
        QVERIFY(probe.listening());
        AppWorld world;
        World &w = world.w;
        QVERIFY(w.f.started);
        // The list's answer below takes a copy of w.served, so both hostile fields have to be in
        // place before that answer is built.
        w.served.insert("unit_label", probe.hostileText());
        w.served.insert("landlord_display_name", probe.hostileText());
        w.f.service().on("GET", "/v1/rentals",
                         FakeResponse::json({{"success", true}, {"rentals", QJsonArray{w.served}}, {"has_more", false}}));
        w.f.service().on("GET", "/v1/contacts", FakeResponse::json({{"success", true}, {"contacts", QJsonArray{}}}));
        w.installments = QJsonArray{installment()};
        const QVariantMap listPage;
        const QVariantMap agreementPage{{QStringLiteral("rentalId"), rentalId}};
        // Each view gets a harness of its own, so the items and warnings of the list cannot be
        // counted for the agreement. The probe is shared, so its count covers both views.
        for (const QVariantMap &properties : {listPage, agreementPage}) {
            QmlHarness harness;
            QQuickItem *page = harness.load(screen("RentalsScreen"), properties);
            QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
            auto *state = page->property("screenState").value<RentalsScreenState *>();
            QVERIFY(state);
            // The end of loading is not proof enough, since a failed load ends too. The list must
            // also hold its one row, and the agreement's page its agreement.
            QTRY_VERIFY(!state->loading() && (properties.isEmpty() ? state->agreements().size() == 1 : state->hasAgreement()));
            QVERIFY(harness.render(560, 900));
            // An empty result would let the loop below pass without checking a single item.
            const QList<QQuickItem *> shown = MarkupProbe::itemsHolding(harness.window(), probe.hostileText());
            QVERIFY(!shown.isEmpty());
            // Hidden items must be plain too, but at least one item has to be visible, or the text
            // would not be shown to the person at all.
            bool seen = false;
            for (QQuickItem *item : shown) {
                QVERIFY2(MarkupProbe::plain(item), qPrintable(item->property("text").toString()));
                seen = seen || item->isVisible();
            }
            QVERIFY(seen);
            // An image would be fetched asynchronously, after the render. The wait runs the event
            // loop for 150 ms so that such a request can reach the probe before the count is read.
            QTest::qWait(150);
            QCOMPARE(probe.connections(), 0);
            QML_VERIFY_NO_WARNINGS(harness);
        }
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
        // The suffix keeps the two runs from writing the same file: rentals-list-light and
        // rentals-list-dark.
        const QString suffix = dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        AppWorld world;
        World &w = world.w;
        QVERIFY(w.f.started);
        // The second row gets its own id and label, so the list holds two distinct rentals, one of
        // them pending at version 1.
        QJsonObject pending = agreement(QStringLiteral("landlord"), QStringLiteral("pending_acceptance"), 1);
        pending.insert("rental_id", "aaaaaaaa-7425-40de-944b-e07fc1f90ae7");
        pending.insert("unit_label", "Studio, rue Lukusa");
        w.f.service().on("GET", "/v1/rentals",
                         FakeResponse::json({{"success", true},
                                             {"rentals", QJsonArray{agreement(QStringLiteral("landlord")), pending}},
                                             {"has_more", true}}));
        w.f.service().on("GET", "/v1/contacts", FakeResponse::json({{"success", true}, {"contacts", QJsonArray{}}}));
        {
            // This scope ends the list's harness before the agreement's page is loaded in another
            // one.
            QmlHarness harness;
            // The theme belongs to the engine, so it is set on each harness, and before the load
            // so that the page is created in the right mode.
            ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
            QQuickItem *list = harness.load(screen("RentalsScreen"));
            QVERIFY2(list, qPrintable(harness.warnings().join(u'\n')));
            auto *state = list->property("screenState").value<RentalsScreenState *>();
            QVERIFY(state);
            QTRY_VERIFY(state->agreements().size() == 2 && !state->loading());
            QVERIFY(harness.render(560, 900));
            QML_VERIFY_NO_WARNINGS(harness);
            QVERIFY(!harness.saveScreenshot(QStringLiteral("rentals-list") + suffix).isEmpty());

            state->invite();
            QTRY_VERIFY(state->invitation());
            state->invitation()->submit(); // shows the field checks
            QVERIFY(harness.render(560, 1000));
            QML_VERIFY_NO_WARNINGS(harness);
            QVERIFY(!harness.saveScreenshot(QStringLiteral("rentals-invitation") + suffix).isEmpty());
            // The state lets go of the form some time after close(), so the test waits for it
            // before the harness is destroyed.
            state->invitation()->close();
            QTRY_VERIFY(!state->invitation());

        }
        // Index 0 is the due month and index 1 the paid one. The paid one is moved to 2026-11 so
        // that the two periods differ. toObject() gives a copy, which is why the changed object is
        // put back with replace().
        w.installments = QJsonArray{installment(), installment(true)};
        QJsonObject older = w.installments.at(1).toObject();
        older.insert("period", "2026-11");
        older.insert("due_on", "2026-11-05");
        w.installments.replace(1, older);
        QmlHarness detailHarness;
        ThemeProvider::forEngine(&detailHarness.engine())
            ->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
        QQuickItem *detail = detailHarness.load(screen("RentalsScreen"), {{QStringLiteral("rentalId"), rentalId}});
        QVERIFY2(detail, qPrintable(detailHarness.warnings().join(u'\n')));
        auto *detailState = detail->property("screenState").value<RentalsScreenState *>();
        // All three conditions are needed: the agreement can be there while its installments are
        // still to come.
        QTRY_VERIFY(detailState->hasAgreement() && !detailState->loading() && detailState->installments().size() == 2);
        QVERIFY(detailHarness.render(560, 1300));
        QML_VERIFY_NO_WARNINGS(detailHarness);
        QVERIFY(!detailHarness.saveScreenshot(QStringLiteral("rentals-agreement") + suffix).isEmpty());

        // The payment confirmed: its outcome told on the page, with its
        // receipt.
        detailState->setStepDialogs([](QObject *, OperationReview, QString) -> QCoro::Task<bool> { co_return true; },
                                    [](QObject *, QString, QString, std::function<bool()>)
                                        -> QCoro::Task<std::optional<QString>> { co_return QStringLiteral("9173"); });
        // The service lists the month paid once it is.
        w.installments.replace(0, installment(true));
        // The first installment is the unpaid one. The state still holds it as due, although the
        // service already lists it as paid. The task is not awaited here: it goes on while the
        // wait below runs the event loop, with the two callbacks above answering the review and
        // the PIN.
        QCoro::Task<void> paying = detailState->payInstallment(detailState->installments().first());
        // The receipt alone is not the end: the page reads its data again after a payment, and a
        // render before that would still show the month as due.
        QTRY_VERIFY(detailState->outcome()->hasReceipt() && !detailState->busy() && !detailState->loading());
        QVERIFY(detailHarness.render(560, 1300));
        QML_VERIFY_NO_WARNINGS(detailHarness);
        QVERIFY(!detailHarness.saveScreenshot(QStringLiteral("rentals-payment-paid") + suffix).isEmpty());

        // A pending invitation seen by the tenant.
        w.served = agreement(QStringLiteral("tenant"), QStringLiteral("pending_acceptance"), 1);
        // Changing w.served does not reach the page by itself. The same rental is read again, now
        // from the tenant's side and pending, so canAnswer() turns true.
        detailState->reload();
        QTRY_VERIFY(!detailState->loading() && detailState->canAnswer());
        QVERIFY(detailHarness.render(560, 800));
        QML_VERIFY_NO_WARNINGS(detailHarness);
        QVERIFY(!detailHarness.saveScreenshot(QStringLiteral("rentals-invitation-tenant") + suffix).isEmpty());

        // Signed out: only the sign-in text.
        w.f.session.auth->lock();
        QVERIFY(detailHarness.render(560, 600));
        QML_VERIFY_NO_WARNINGS(detailHarness);
        QVERIFY(!detailHarness.saveScreenshot(QStringLiteral("rentals-signed-out") + suffix).isEmpty());
    }
};

// The class with Q_OBJECT is declared in this .cpp, so its moc output has to be included after it.
QTEST_MAIN(TestRentalsQml)
#include "tst_rentals_qml.moc"
