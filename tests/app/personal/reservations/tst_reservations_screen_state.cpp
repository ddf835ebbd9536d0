// The reservation pages' states over the fake wallet service: the empty
// texts by role, the deposit paid once after the terms were accepted on the
// page (none asked of the service before), the account and quote checks
// before any PIN, the close keyed per version,
// and the proposal form (amount checks, the missing choices, the body and
// key kept after a time-out and dropped after a definite refusal).

#include "reservations_fixture.h"

#include "client/core/http_client.h"
#include "personal/rentals/booking_rules.h"
#include "personal/reservations/reservation_form_state.h"
#include "personal/reservations/reservation_service.h"
#include "personal/reservations/reservations_screen_state.h"
#include "widgets/operation_feedback_notice.h"
#include "foundation/wallet/wallet_provider.h"

#include <QSignalSpy>

using namespace ReservationsFixture;

namespace {

// Confirms any review that opens, so a test can run a step to its end without a user. The
// confirmation is queued: it runs once the `changed` signal has been delivered, not inside it.
// With `review` as the context, both the connection and the queued call are dropped if it is
// destroyed.
void answerReviews(BookingReviewState *review, std::function<void()> before = {})
{
    QObject::connect(review, &BookingReviewState::changed, review, [review, before] {
        if (!review->isOpen())
            return;
        QMetaObject::invokeMethod(review, [review, before] {
            // Several changes may each queue a call while the review is open. The first confirms
            // it, and the later ones find it closed and do nothing.
            if (!review->isOpen())
                return;
            // Runs while the review is still open, just ahead of the confirmation.
            if (before)
                before();
            review->confirm();
        }, Qt::QueuedConnection);
    });
}

// The returned list belongs to `state`: it is deleted with it, so callers neither free it nor read
// it afterwards. It is on the heap because the connection goes on writing to it after this
// function returns.
QStringList *recordNotices(ReservationsScreenState &state)
{
    auto *notices = new QStringList;
    QObject::connect(&state, &ReservationsScreenState::noticeRequested, &state,
                     [notices](const QString &text, int, const QString &) { notices->append(text); });
    // QObject emits `destroyed` from its own destructor, after the derived class has been torn
    // down, so a notice sent during that teardown still finds the list.
    QObject::connect(&state, &QObject::destroyed, [notices] { delete notices; });
    return notices;
}

} // namespace

// Each test builds its own World and checks that its session started before going on. The World is
// declared ahead of the state or form that uses it, so it is destroyed after them.
class TestReservationsScreenState : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void emptyListsByRole()
    {
        World w;
        QVERIFY(w.f.started);
        // Both roles get the same empty answer, so the two texts can differ only by the role
        // selected.
        w.f.service().on("GET", "/v1/reservations",
                         FakeResponse::json({{"success", true}, {"reservations", QJsonArray{}}, {"has_more", false}}));
        ReservationsScreenState state(w.context());
        QTRY_VERIFY(!state.loading());
        QCOMPARE(state.emptyText(), QStringLiteral("Vos propositions et réservations apparaissent ici."));
        state.selectRole(int(ReservationRole::provider));
        QTRY_VERIFY(!state.loading());
        QCOMPARE(state.emptyText(), QStringLiteral("Proposez une date à un client depuis vos contacts Zorvane."));
        // Checks that the role was also sent to the service, and that the text did not simply
        // change on the page.
        QCOMPARE(w.f.service().requestsTo("GET", "/v1/reservations").last().query().queryItemValue("role"),
                 QStringLiteral("provider"));
    }

    // The same payment is tried twice, first without and then with the terms accepted. The
    // counters are read after each try, to show that the refused one left no trace.
    void depositPaidOnceAfterTheTerms()
    {
        World w;
        QVERIFY(w.f.started);
        ReservationsScreenState state(w.context());
        QStringList *notices = recordNotices(state);
        QStringList lines;
        // `lines` collects what the review displays, which also makes an empty list the sign that
        // no review opened.
        answerPayment(state, w, &lines);
        state.setReservationId(reservationId);
        QTRY_VERIFY(state.hasReservation() && !state.loading());
        QCOMPARE(state.paymentValues().size(), 1); // the balance is neither paid nor payable
        QVERIFY(state.asksTerms());
        // The terms not accepted: refused on the page, nothing asked of the
        // service, no review, no PIN.
        const QByteArray quotePath = "/v1/reservations/" + reservationId.toUtf8() + "/payments/deposit/quote";
        // The payment is taken from the state's current record for each try, not kept across them.
        runTask(state.payStage(state.reservation()->payments.first()));
        QVERIFY(state.outcome()->refused());
        QCOMPARE(state.outcome()->text(), ReservationsScreenState::termsText);
        QVERIFY(lines.isEmpty());
        QCOMPARE(w.pinAsked, 0);
        QCOMPARE(w.f.service().countOf("POST", quotePath), 0);
        state.setTermsAccepted(true);
        // Ticking the box clears the earlier refusal, so the page does not go on asking for what
        // has just been given.
        QVERIFY(!state.outcome()->shown());
        runTask(state.payStage(state.reservation()->payments.first()));
        QVERIFY2(lines.contains(QStringLiteral("Conditions d’annulation acceptées : ") + terms), qPrintable(lines.join(u'\n')));
        // "60.0000" from the quote is shown with two decimals and a comma. The balance's date,
        // 2027-01-29, likewise turns into 29/01/2027 on the next line.
        QVERIFY(lines.contains(QStringLiteral("Solde après paiement : 60,00 USD")));
        QVERIFY(lines.contains(QStringLiteral("Date limite du solde : 29/01/2027")));
        QVERIFY2(lines.contains(QStringLiteral("Prestataire : Amani Mukendi")), qPrintable(lines.join(u'\n')));
        QCOMPARE(w.pinTitle, QStringLiteral("PIN de la réservation"));
        // One execution and one PIN over both tries: the refused one added nothing to either.
        QCOMPARE(w.executions, 1);
        QCOMPARE(w.pinAsked, 1);
        const QJsonObject body = w.confirmBodies.first();
        QCOMPARE(body.value("quote_id").toString(), quoteId);
        QCOMPARE(body.value("terms_accepted").toBool(), true);
        // The confirmation has switched `served`, and the new record may reach the state a little
        // later, hence the wait.
        QTRY_COMPARE(state.reservation()->status, ReservationStatus::reserved);
        // The service's "Money ••••0017" is shown under the app's own wording with the masked
        // digits kept. The card's facts below use the same wording with another separator.
        QVERIFY(lines.contains(QStringLiteral("Compte bénéficiaire : Compte Zorvane ••••0017")));
        const QStringList facts = state.card().value("facts").toStringList();
        QVERIFY2(facts.contains(QStringLiteral("Compte bénéficiaire · Compte Zorvane ••••0017")), qPrintable(facts.join(u'\n')));
        const QVariantMap deposit = state.paymentValues().first().toMap();
        // Paid at 23:30 UTC on the 10th, which is already the 11th on the page.
        QCOMPARE(deposit.value("paidLine").toString(), QStringLiteral("Payé le 11/12/2026"));
        // The paying operation's id is internal: no reference line for it.
        QVERIFY(deposit.value("reference").toString().isEmpty());
        QVERIFY(!state.busy());
        QVERIFY2(!notices->contains(ReservationsScreenState::genericText), qPrintable(notices->join(u'\n')));
        // Told once by the page, with its receipt; the next payment asks
        // the terms again.
        QCOMPARE(state.outcome()->tone(), OperationFeedbackTone::Success);
        QCOMPARE(state.outcome()->text(), ReservationsScreenState::paidText);
        QVERIFY(state.outcome()->hasReceipt());
        QVERIFY(!state.termsAccepted());
    }

    // A row either changes one key of the served quote or binds another account. An empty key
    // leaves the quote as it is.
    void checksBeforeThePin_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("otherBinding");
        QTest::addColumn<QString>("message");
        // The quote should announce 100 - 40 = 60 as remaining; 100 is the figure before the
        // payment.
        QTest::newRow("remaining differs") << "remaining_amount" << "100.0000" << false
                                           << ReservationsScreenState::mismatchText;
        QTest::newRow("terms differ") << "cancellation_terms" << "Aucun remboursement." << false
                                      << ReservationsScreenState::mismatchText;
        QTest::newRow("bound to a business account") << "" << "" << true << ReservationsScreenState::accountText;
    }
    void checksBeforeThePin()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(bool, otherBinding);
        QFETCH(QString, message);
        World w;
        QVERIFY(w.f.started);
        if (!key.isEmpty())
            w.quoteChanges.insert(key, value);
        ReservationsScreenState state(w.context());
        QStringList *notices = recordNotices(state);
        answerPayment(state, w);
        state.setReservationId(reservationId);
        QTRY_VERIFY(state.hasReservation() && !state.loading());
        // Without this the payment would stop at the terms, and none of the later checks would be
        // reached.
        state.setTermsAccepted(true);
        // Bound after the reservation has loaded and just before paying, which shows that the
        // account is checked when the payment starts.
        if (otherBinding)
            w.f.session.client.bindBusinessAccount(QStringLiteral("acc-03"), 3);
        runTask(state.payStage(state.reservation()->payments.first()));
        // The account is a precondition told by a notice; the quote's
        // mismatch a refusal of the step, on the page.
        const QString told = otherBinding ? notices->last() : state.outcome()->text();
        QCOMPARE(told, message);
        if (!otherBinding)
            QVERIFY(state.outcome()->refused());
        QCOMPARE(w.pinAsked, 0);
        QCOMPARE(w.executions, 0);
        // Counted for the binding alone: that check comes before the quote, while a mismatch can
        // be found only once a quote has been fetched.
        if (otherBinding)
            QCOMPARE(w.f.service().countOf("POST", "/v1/reservations/" + reservationId.toUtf8() + "/payments/deposit/quote"), 0);
    }

    // The active account's balance is checked against the quote's total
    // debited (40,40 USD) where the review would open: short, the payment
    // stops there in the account's own name, before any review or PIN.
    void balanceCheckedAtTheReview_data()
    {
        // The quote debits 40.0000 + 0.4000 = 40.40. The rows sit one cent below it and exactly on
        // it, so a balance equal to the total has to pass.
        QTest::addColumn<QByteArray>("usd");
        QTest::addColumn<bool>("refused");
        QTest::newRow("short") << QByteArray("40.39") << true;
        QTest::newRow("exactly covered") << QByteArray("40.40") << false;
    }
    void balanceCheckedAtTheReview()
    {
        QFETCH(QByteArray, usd);
        QFETCH(bool, refused);
        World w;
        QVERIFY(w.f.started);
        // Raw JSON puts the row's digits into the answer as a number, exactly as written.
        w.f.service().on("GET", "/wallet/balance",
                         FakeResponse::raw(200, QByteArray("{\"usd_balance\":") + usd + ",\"cdf_balance\":0}"));
        WalletProvider wallet(w.f.intents.get(), nullptr, w.f.session.client, nullptr,
                              [] { return QDateTime::currentDateTimeUtc(); }, std::chrono::milliseconds(1500));
        BookingContext context = w.context();
        // The context holds a plain pointer, so `wallet` is declared before the state and outlives
        // it.
        context.wallet = &wallet;
        ReservationsScreenState state(context);
        int reviews = 0;
        // The callback counts the reviews that get answered, which tells a stop before the review
        // from a stop after it.
        answerPayment(state, w, nullptr, [&] { ++reviews; });
        state.setReservationId(reservationId);
        QTRY_VERIFY(state.hasReservation() && !state.loading());
        state.setTermsAccepted(true);
        runTask(state.payStage(state.reservation()->payments.first()));
        if (refused) {
            // A definite refusal: told in the refusal tone, never as a
            // result to check.
            QVERIFY(state.outcome()->refused());
            QCOMPARE(state.outcome()->title(), MoneyStepOutcome::refusedTitle);
            // The text names both figures, the 40,39 available and the 40,40 to debit, fee
            // included.
            QCOMPARE(state.outcome()->text(),
                     QStringLiteral("Solde insuffisant sur « Compte principal » : 40,39 USD disponibles pour 40,40 USD à débiter."));
            QCOMPARE(reviews, 0);
            QCOMPARE(w.pinAsked, 0);
            QCOMPARE(w.executions, 0);
        } else {
            QCOMPARE(reviews, 1);
            QCOMPARE(w.executions, 1);
        }
        // Disposed of while the World it was built on still exists; the short wait then lets
        // events already under way run before the locals are destroyed.
        wallet.dispose();
        QTest::qWait(100);
    }

    void declineKeyedPerVersion()
    {
        World w;
        QVERIFY(w.f.started);
        QStringList keys;
        // The first request is dropped and the later ones are answered: the counter goes from 1 to
        // 0, then below.
        int failures = 1;
        w.f.service().on("POST", "/v1/reservations/" + reservationId.toUtf8() + "/decline", [&](const RecordedRequest &r) {
            // Recorded before the request may be dropped, so the key of the failed try is kept
            // too.
            keys << r.json().value("idempotency_key").toString();
            if (failures-- > 0)
                return FakeResponse::dropped();
            // The record stays "proposed" but moves to version 3, so it can be declined once more
            // and the effect of the version alone can be seen.
            w.served = reservation(QStringLiteral("customer"), QStringLiteral("proposed"), 3);
            return FakeResponse::json({{"success", true}, {"reservation", w.served}});
        });
        ReservationsScreenState state(w.context());
        answerReviews(state.review());
        state.setReservationId(reservationId);
        QTRY_VERIFY(state.hasReservation() && !state.loading());
        QCOMPARE(state.closeLabel(), QStringLiteral("Refuser la proposition"));
        // The answer is lost, so whether the decline took effect is unknown. The second close
        // repeats it on version 2 with the same key, which lets a service recognise it as the same
        // request.
        runTask(state.close());
        runTask(state.close());
        QTRY_COMPARE(state.reservation()->version, 3);
        // Version 3 makes this a new decision, so it has to carry a new key.
        runTask(state.close());
        QCOMPARE(keys.size(), 3);
        QCOMPARE(keys.at(0), keys.at(1));
        QVERIFY(keys.at(2) != keys.at(1));
    }

    void proposalAmounts_data()
    {
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("deposit");
        QTest::addColumn<QString>("totalError");
        QTest::addColumn<QString>("depositError");
        // The limit is inclusive: a deposit may cover the whole price.
        QTest::newRow("deposit equal to the total") << "100" << "100" << "" << "";
        // One cent above the total is enough to be refused, and the error goes to the deposit, not
        // to the total.
        QTest::newRow("deposit above the total") << "100" << "100.01" << "" << "L’acompte dépasse le prix total.";
        QTest::newRow("deposit zero") << "100" << "0" << "" << "Saisissez un montant positif.";
        // Amounts go down to four decimals, so a fifth is refused and not rounded. The deposit
        // gets no error of its own, as there is no valid total to compare it with.
        QTest::newRow("total with five decimals") << "100,00001" << "10" << "Saisissez un montant positif." << "";
    }
    void proposalAmounts()
    {
        QFETCH(QString, total);
        QFETCH(QString, deposit);
        QFETCH(QString, totalError);
        QFETCH(QString, depositError);
        World w;
        QVERIFY(w.f.started);
        ReservationService service(w.f.session.client);
        // The form is given the service's address, so `service` is declared first and outlives it.
        ReservationFormState form(w.context(), QStringLiteral("user-1"), [] { return true; }, &service, nullptr);
        form.setServiceLabel(QStringLiteral("Salle"));
        form.setTerms(QStringLiteral("Conditions"));
        form.setTotal(total);
        form.setDeposit(deposit);
        runTask(form.send());
        QCOMPARE(form.totalError(), totalError);
        QCOMPARE(form.depositError(), depositError);
        // With both amounts accepted the form moves on to the choices still to make; with an
        // amount error the row's own messages are all that is checked.
        if (totalError.isEmpty() && depositError.isEmpty())
            QCOMPARE(form.errorText(), ReservationFormState::missingText); // no customer, date or account
        // Holds for all the rows, since even the valid amounts lack the other choices.
        QCOMPARE(w.f.service().countOf("POST", "/v1/reservations"), 0);
    }

    void proposalKeepsItsKeyUntilSettled()
    {
        World w;
        QVERIFY(w.f.started);
        QList<QJsonObject> bodies;
        // The script of the three sends: 0 stands for a dropped connection, the rest are HTTP
        // statuses. Each request takes one entry, so a fourth would find the list empty.
        QList<int> answers{0, 422, 200};
        w.f.service().on("POST", "/v1/reservations", [&](const RecordedRequest &request) {
            // The body is stored before the answer is chosen, so the dropped request can be
            // compared with its retry.
            bodies << request.json();
            const int status = answers.takeFirst();
            if (status == 0)
                return FakeResponse::dropped();
            if (status != 200)
                return FakeResponse::json(status, {{"success", false}, {"error", "Date refusée."}});
            return FakeResponse::json({{"success", true}, {"reservation", reservation(QStringLiteral("provider"))}});
        });
        ReservationService service(w.f.session.client);
        ReservationFormState form(w.context(), QStringLiteral("user-1"), [] { return true; }, &service, nullptr);
        QSignalSpy created(&form, &ReservationFormState::created);
        form.setCustomer(RentContact(QStringLiteral("c-2"), QStringLiteral("user-2"), QStringLiteral("Bintou Kalala"),
                                     QStringLiteral("243000000000025")));
        // The outer spaces are trimmed before sending, as the body's label shows at the end.
        form.setServiceLabel(QStringLiteral("  Salle des fêtes  "));
        // Typed with a grouping space and a comma, and sent as "1250.5000": the space is removed,
        // the comma becomes a point and the decimals are filled up to four.
        form.setTotal(QStringLiteral("1 250,5"));
        form.setDeposit(QStringLiteral("250"));
        form.setTerms(QStringLiteral("Acompte non remboursable."));
        form.chooseDate();
        // A refused date leaves the form without one, so its text is still the invitation to
        // choose.
        form.datePicked(form.earliest().addYears(6)); // beyond five years: refused
        QCOMPARE(form.dateText(), QStringLiteral("Choisir la date"));
        form.chooseDate();
        // The last permitted day is itself accepted, and it is the date found in the body sent.
        form.datePicked(form.latest());
        form.setAccountIndex(0);
        // The connection drops, so the proposal may or may not exist. The form keeps the body and
        // locks its fields, because an edit would make the retry a different request under the
        // same key.
        runTask(form.send());
        QVERIFY(form.pendingBody().has_value());
        QCOMPARE(form.submitText(), QStringLiteral("Vérifier l’envoi"));
        QVERIFY(!form.editable());
        runTask(form.send());
        QCOMPARE(bodies.size(), 2);
        // The whole body is compared, key included: the retry is the same request, not one rebuilt
        // from the fields.
        QCOMPARE(bodies.at(0), bodies.at(1));
        QCOMPARE(form.errorText(), QStringLiteral("Date refusée."));
        QVERIFY(!form.pendingBody()); // 422 settles it
        // The fields are unchanged, but the refusal has settled the earlier request, so this send
        // is a new one with its own key.
        runTask(form.send());
        QCOMPARE(bodies.size(), 3);
        QVERIFY(bodies.at(2).value("idempotency_key") != bodies.at(1).value("idempotency_key"));
        QCOMPARE(bodies.at(2).value("total_amount").toString(), QStringLiteral("1250.5000"));
        QCOMPARE(bodies.at(2).value("service_label").toString(), QStringLiteral("Salle des fêtes"));
        QCOMPARE(bodies.at(2).value("booking_date").toString(), form.latest().toString(Qt::ISODate));
        // The form was given no category, so "venue" is its default.
        QCOMPARE(bodies.at(2).value("category").toString(), QStringLiteral("venue"));
        // The dropped and refused sends announce nothing; the signal comes once, for the 200.
        QCOMPARE(created.size(), 1);
    }
};

QTEST_MAIN(TestReservationsScreenState)
#include "tst_reservations_screen_state.moc"
