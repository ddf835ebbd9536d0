// The loans page over the fake wallet service: its words (statuses,
// parties, Kinshasa dates, the terms), the capabilities that close it, the
// key a signed request keeps until the service accepts it, and the page
// offscreen in light and dark.

#include "app/trust/trust_app_fixture.h"

#include "client/json/ordered_json.h"
#include "support/fake_wallet_service.h"
#include "support/qml_harness.h"
#include "support/task_runner.h"
#include "theme/theme_provider.h"
#include "trust/debt_screen_state.h"

#include <QJsonArray>
#include <QQuickItem>
#include <QTest>

namespace {

// One loan as the service would send it, with amounts as text. The figures agree with each other:
// 5 % of 150 is 7.50 of interest, 157.50 is due in all, and 10 % of that interest gives the
// commission ceiling of 0.75. Only the id, the status and the reader's role vary; a test that
// needs other values edits a copy.
QJsonObject agreement(const QString &id, const QString &status, const QString &role)
{
    return QJsonObject{{"debt_id", id},
                       {"status", status},
                       {"my_role", role},
                       {"lender", QJsonObject{{"display_name", "Amani M."}, {"account_number", "243000000000001"}}},
                       {"borrower", QJsonObject{{"display_name", "Bintou K."}, {"account_number", "243000000000002"}}},
                       {"currency", "USD"},
                       {"principal", "150.0000"},
                       {"interest_percent", "5"},
                       {"interest_amount", "7.5000"},
                       {"total_due", "157.5000"},
                       {"commission_percent", "10"},
                       {"max_commission_amount", "0.7500"},
                       {"due_date", "2027-01-15"},
                       {"automatic_collection", false},
                       {"terms_hash", "h-1"}};
}

// interest_enabled stays true in both cases, so a page that closes does so on the enabled flag
// alone.
FakeResponse capabilities(bool enabled)
{
    return FakeResponse::json({{"success", true}, {"data", QJsonObject{{"enabled", enabled}, {"interest_enabled", true}}}});
}

} // namespace

// The words test calls static functions on plain maps and needs no service. The next two build a
// DebtScreenState over the fake service, and the last loads the QML page and takes it through its
// different faces.
class DebtScreenTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void words_data()
    {
        QTest::addColumn<QVariantMap>("agreement");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("borrower");
        QTest::addColumn<QString>("due");
        QTest::addColumn<QString>("termsHold");
        QTest::addColumn<QString>("termsLack");
        // The text functions take a QVariantMap. Each row edits its own copy, so base stays as it
        // is for the next one.
        const QVariantMap base = agreement("d1", "proposed", "lender").toVariantMap();
        QTest::newRow("proposed") << base << QStringLiteral("En attente d’accord")
                                  << QStringLiteral("Bintou K. · 243000000000002") << QStringLiteral("15/01/2027")
                                  << QStringLiteral("Commission Zorvane · 10 % des intérêts remboursés, jusqu’à ")
                                  << QStringLiteral("aucune pour un prêt sans intérêt");
        QVariantMap overdue = base;
        overdue.insert("status", "active");
        // The overdue flag wins over the status: an active loan that carries it reads "En retard".
        overdue.insert("is_overdue", true);
        // There is no display_name and the number stands under another key, so the text must fall
        // back to the generic contact name and still find the number.
        overdue.insert("borrower", QVariantMap{{"zorvane_account_number", "243000000000009"}});
        // Kinshasa is one hour ahead of UTC, so 23:30 on 5 March is 00:30 on 6 March there, hence
        // 06/03/2027 below. The plain date of the first row is not shifted.
        overdue.insert("due_date", "2027-03-05T23:30:00Z");
        overdue.insert("automatic_collection", true);
        QTest::newRow("overdue, UTC evening, nameless") << overdue << QStringLiteral("En retard")
                                                        << QStringLiteral("Contact Zorvane · 243000000000009")
                                                        << QStringLiteral("06/03/2027")
                                                        << QStringLiteral("peut rembourser la dette") << QString();
        QVariantMap free = base;
        // A status the page has no words for must read as one to be checked.
        free.insert("status", "frozen");
        // Zero written with decimals must still count as a loan without interest.
        free.insert("interest_percent", "0.0000");
        free.remove("max_commission_amount");
        free.remove("borrower");
        // A due date that does not parse gives a dash.
        free.insert("due_date", "demain");
        // The one row with this key: words() then expects the terms to end with the withdrawal
        // sentence.
        free.insert("automatic_collection_revoked_at", "2027-01-01T10:00:00Z");
        QTest::newRow("interest-free, unknown status") << free << QStringLiteral("État à vérifier")
                                                       << QStringLiteral("Contact Zorvane") << QStringLiteral("—")
                                                       << QStringLiteral("Commission Zorvane · aucune pour un prêt sans intérêt.\n")
                                                       << QStringLiteral("% des intérêts remboursés");
    }

    // Compares the status, borrower and date in full, but only parts of the longer terms text:
    // termsHold must be in it, and termsLack must not.
    void words()
    {
        QFETCH(QVariantMap, agreement);
        QFETCH(QString, status);
        QFETCH(QString, borrower);
        QFETCH(QString, due);
        QFETCH(QString, termsHold);
        QFETCH(QString, termsLack);
        QCOMPARE(DebtScreenState::statusText(agreement), status);
        QCOMPARE(DebtScreenState::personText(agreement, QStringLiteral("borrower")), borrower);
        QCOMPARE(DebtScreenState::dateText(agreement.value("due_date")), due);
        const QString terms = DebtScreenState::termsText(agreement);
        QVERIFY2(terms.contains(termsHold), qPrintable(terms));
        // An empty string is contained in any text, so a row with nothing to exclude has to skip
        // this check.
        if (!termsLack.isEmpty())
            QVERIFY2(!terms.contains(termsLack), qPrintable(terms));
        // The lender is the same in each row and the borrower varies, so the expected start ends
        // at the borrower's label.
        QVERIFY(terms.startsWith(QStringLiteral("Prêteur · Amani M. · 243000000000001\nEmprunteur · ")));
        if (agreement.contains("automatic_collection_revoked_at"))
            QVERIFY(terms.endsWith(QStringLiteral("Autorisation de remboursement automatique retirée.")));
    }

    // A closed feature shows its banner and never asks for the agreement;
    // an open one lists only the agreements that are objects.
    void capabilitiesDecideThePage()
    {
        TrustAppFixture fixture;
        QVERIFY(fixture.f.started);
        // Set up before the state is made, so its first question already finds the feature closed.
        fixture.f.service().on("GET", "/v1/debts/capabilities", capabilities(false));
        DebtScreenState detail(&fixture.f.session.client, fixture.f.session.auth.get());
        detail.setDebtId(QStringLiteral("d1"));
        QTRY_VERIFY(!detail.loading());
        QCOMPARE(detail.page(), QStringLiteral("unavailable"));
        QCOMPARE(detail.unavailableText(), QStringLiteral("Le service Dette est actuellement indisponible."));
        // Counted once loading is over; earlier, a zero would only mean that nothing had been sent
        // yet.
        QCOMPARE(fixture.f.service().countOf("GET", "/v1/debts/d1"), 0);

        fixture.f.service().on("GET", "/v1/debts/capabilities", capabilities(true));
        // Two entries, one of them the number 3: a single card must come out.
        fixture.f.service().on("GET", "/v1/debts",
                               FakeResponse::json({{"agreements", QJsonArray{3, agreement("d1", "accepted", "borrower")}}}));
        // No debt id is set on this one, so it shows the list.
        DebtScreenState list(&fixture.f.session.client, fixture.f.session.auth.get());
        QTRY_COMPARE(list.cards().size(), 1);
        QCOMPARE(list.page(), QStringLiteral("list"));
        const QVariantMap card = list.cards().first().toMap();
        // The reader is the borrower here, so the card is titled with the other party, the lender.
        QCOMPARE(card.value("title").toString(), QStringLiteral("Amani M. · 243000000000001"));
        QCOMPARE(card.value("subtitle").toString(),
                 QStringLiteral("Vous empruntez · Signé · versement en attente\nÉchéance · 15/01/2027"));
        QVERIFY(fixture.f.service().requestsTo("GET", "/v1/debts").first().body.isEmpty());
    }

    // A refused signature confirmed again goes with the same key; once
    // accepted, the same request gets a new one.
    void signatureRetriedWithTheSameKey()
    {
        TrustAppFixture fixture;
        QVERIFY(fixture.f.started);
        fixture.f.service().on("GET", "/v1/debts/capabilities", capabilities(true));
        fixture.f.service().on("GET", "/v1/debts/d1", FakeResponse::json({{"agreement", agreement("d1", "proposed", "borrower")}}));
        // The queued answer serves the first POST only; the standing one registered next serves
        // those after it. So the first signature is refused with 403 and the second and third are
        // accepted.
        fixture.f.service().enqueue("POST", "/v1/debts/d1/accept", FakeResponse::json(403, {{"error", "PIN incorrect."}}));
        fixture.f.service().on("POST", "/v1/debts/d1/accept", FakeResponse::json({{"success", true}}));
        // The callback works on the fixture's own script through this pointer, so the title it was
        // asked with can be read at the end.
        PinScript *script = &fixture.f.pin;
        DebtScreenState state(&fixture.f.session.client, fixture.f.session.auth.get(), nullptr,
                              [script](QString title) { return scriptedPin(script, title, QString()); });
        state.setDebtId(QStringLiteral("d1"));
        QTRY_COMPARE(state.page(), QStringLiteral("detail"));
        // The same body goes into the three calls, so a difference between the keys cannot come
        // from a different request.
        OrderedJson body = OrderedJson::object();
        body.set(QStringLiteral("terms_hash"), OrderedJson(QStringLiteral("h-1")));
        const QString path = QStringLiteral("/d1/accept");
        const QString title = QStringLiteral("Signer les conditions de l’accord");
        // The refusal comes back as a false result and a notice holding the service's own words.
        QVERIFY(!runTask(state.confirm(path, body, title)));
        QCOMPARE(state.notice(), QStringLiteral("PIN incorrect."));
        QVERIFY(runTask(state.confirm(path, body, title)));
        QVERIFY(runTask(state.confirm(path, body, title)));
        const QList<RecordedRequest> sent = fixture.f.service().requestsTo("POST", "/v1/debts/d1/accept");
        QCOMPARE(sent.size(), 3);
        // The service cannot tell a retry from a second order unless the key is the same, so the
        // key must outlive the refused attempt.
        QCOMPARE(sent[0].json().value("idempotency_key"), sent[1].json().value("idempotency_key"));
        // Same path and same body, but the second attempt was accepted, which closed that key: the
        // third counts as a new request.
        QVERIFY(sent[2].json().value("idempotency_key") != sent[1].json().value("idempotency_key"));
        // Neither the PIN nor the key is in the body built above, so confirm() has to add both and
        // still keep terms_hash.
        QCOMPARE(sent[1].json().value("transaction_pin").toString(), QStringLiteral("9173"));
        QCOMPARE(sent[1].json().value("terms_hash").toString(), QStringLiteral("h-1"));
        QCOMPARE(script->title, title);
    }

    void screens_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    // Takes a single page through list, detail, proposal and closed feature by changing its
    // properties. The state object is never rebuilt, so each step also checks that nothing of the
    // step before is left in the way.
    void screens()
    {
        QFETCH(bool, dark);
        const QString suffix = dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        TrustAppFixture fixture;
        QVERIFY(fixture.f.started);
        fixture.f.service().on("GET", "/v1/debts/capabilities", capabilities(true));
        fixture.f.service().on("GET", "/v1/debts",
                               FakeResponse::json({{"agreements", QJsonArray{agreement("d1", "proposed", "lender"),
                                                                             agreement("d2", "active", "borrower")}}}));
        QmlHarness harness;
        ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
        QQuickItem *page = harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Trust/DebtScreen.qml")));
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        auto *state = page->property("screenState").value<DebtScreenState *>();
        QVERIFY(state);
        QTRY_COMPARE(state->cards().size(), 2);
        QVERIFY(harness.render(440, 900));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("debts-list") + suffix).isEmpty());

        fixture.f.service().on("GET", "/v1/debts/d1", FakeResponse::json({{"agreement", agreement("d1", "proposed", "lender")}}));
        page->setProperty("debtId", QStringLiteral("d1"));
        QTRY_COMPARE(state->page(), QStringLiteral("detail"));
        // The page's name and the end of loading are waited for separately, so the picture is
        // taken when both are settled.
        QTRY_VERIFY(!state->loading());
        QVERIFY(harness.render(440, 900));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("debts-detail") + suffix).isEmpty());

        // Set while a debt is still open. Clearing debtId first would bring the page back to where
        // it began, on the list.
        page->setProperty("proposalMode", state->modeOf(QStringLiteral("lender")));
        page->setProperty("debtId", QString());
        QTRY_COMPARE(state->page(), QStringLiteral("proposal"));
        QTRY_VERIFY(!state->loading());
        QVERIFY(state->lender());
        // Still the one request from the start: neither the detail nor the proposal asked for the
        // list again.
        QCOMPARE(fixture.f.service().countOf("GET", "/v1/debts"), 1);
        QVERIFY(harness.render(440, 600));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("debts-proposal") + suffix).isEmpty());

        fixture.f.service().on("GET", "/v1/debts/capabilities", capabilities(false));
        // The capabilities answer has changed only on the service's side; refresh() makes the
        // state ask again, and the proposal must give way to the banner.
        state->refresh();
        QTRY_COMPARE(state->page(), QStringLiteral("unavailable"));
        QTRY_VERIFY(!state->loading());
        QVERIFY(harness.render(440, 600));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("debts-unavailable") + suffix).isEmpty());
    }
};

QTEST_MAIN(DebtScreenTest)
#include "tst_debt_screen.moc"
