// The rent pages' states over the fake wallet service: the side the list
// opens on, the role switch that drops the older answer, an answer for
// another agreement, decisions keyed per rental and version, the rent
// payment (one intent, the card paid, the account and quote checks before
// any PIN, the quote that expires in the review, a receipt that lacks its
// due date) and the invitation form
// (bounds, first month in Kinshasa, exact amounts, key kept or dropped).

#include "rentals_fixture.h"

#include "client/core/http_client.h"
#include "personal/rentals/rental_invitation_state.h"
#include "personal/rentals/rental_service.h"
#include "personal/rentals/rentals_screen_state.h"
#include "widgets/operation_feedback_notice.h"

#include <QSignalSpy>

using namespace RentalsFixture;

namespace {

// One emission of noticeRequested, kept in the order told so that a test can look at the last one
// or the one before.
struct Notice {
    QString text;
    // The signal carries the tone as an int, so tests compare it with
    // int(OperationFeedbackTone::...).
    int tone = 0;
    // Tells which matter the notice is about; the decisions of two rentals must not share one.
    QString key;
};

// Answers every review of `review` as soon as it opens.
void answerReviews(BookingReviewState *review, bool confirm, std::function<void()> before = {})
{
    // The review is also the context object, so the connection ends with it. The optional `before`
    // runs while the review is still open: a test can read its lines there, or move the clock to
    // make a quote expire under the reader's eyes.
    QObject::connect(review, &BookingReviewState::changed, review, [review, confirm, before] {
        // changed tells of more than an opening, so a review that is not open is left alone.
        if (!review->isOpen())
            return;
        // The answer is queued, so it is given from the event loop and not from inside the
        // emission, where the code that opened the review may not have finished. The review can
        // close in between, or changed can queue several answers, hence the second isOpen() check.
        QMetaObject::invokeMethod(review, [review, confirm, before] {
            if (!review->isOpen())
                return;
            if (before)
                before();
            confirm ? review->confirm() : review->close();
        }, Qt::QueuedConnection);
    });
}

// The list is allocated here and deleted when the state is destroyed, so the returned pointer must
// not be used after the state's end. Call it before the action under test: earlier notices are not
// recorded.
QList<Notice> *recordNotices(RentalsScreenState &state)
{
    auto *notices = new QList<Notice>;
    QObject::connect(&state, &RentalsScreenState::noticeRequested, &state,
                     [notices](const QString &text, int tone, const QString &key) { notices->append({text, tone, key}); });
    QObject::connect(&state, &QObject::destroyed, [notices] { delete notices; });
    return notices;
}

} // namespace

// Each test builds its own World, changes the fake service's answers, then lets a state read them.
// Answers are set before the step that asks for them, since building the state or giving it a
// rental id starts a load. runTask carries a decision, payment or sending through, while the QTRY
// checks wait for the loads.
class TestRentalsScreenState : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void roleSwitchDropsTheOlderAnswer()
    {
        World w;
        QVERIFY(w.f.started);
        QJsonObject landlordRow = agreement(QStringLiteral("landlord"));
        landlordRow.insert("unit_label", "Maison du propriétaire");
        // The answer depends on the role asked for, so the rows tell which of the two requests
        // they came from.
        w.f.service().on("GET", "/v1/rentals", [landlordRow](const RecordedRequest &request) {
            const bool landlord = request.query().queryItemValue(QStringLiteral("role")) == u"landlord";
            FakeResponse response = FakeResponse::json(
                {{"success", true}, {"rentals", QJsonArray{landlord ? landlordRow : agreement()}}, {"has_more", false}});
            // The landlord's answer is held back 300 ms so that it comes after the tenant's,
            // although it was asked for first.
            if (landlord)
                response.withDelay(300);
            return response;
        });
        // Building the state already asks for the landlord's list. The switch waits until the
        // service has received that request, otherwise there would be no older answer to drop.
        RentalsScreenState state(w.context());
        QVERIFY(w.f.service().waitForRequests(1));
        QTRY_VERIFY(w.f.service().countOf("GET", "/v1/rentals") == 1);
        state.selectRole(int(RentalRole::tenant));
        // The old side's rows go at once, without waiting for the tenant's answer.
        QVERIFY(state.agreements().isEmpty());
        QTRY_VERIFY(!state.loading());
        // 400 ms is longer than the 300 ms delay, so the late answer has had its chance to
        // overwrite the tenant's rows before they are checked.
        QTest::qWait(400);
        QCOMPARE(state.agreements().size(), 1);
        QCOMPARE(state.agreements().first().myRole, RentalRole::tenant);
        // A new side starts from its first page and does not carry on from the other side's
        // position.
        QCOMPARE(w.f.service().requestsTo("GET", "/v1/rentals").last().query().queryItemValue("offset"),
                 QStringLiteral("0"));
    }

    // The list opens on the landlord's side, unless the person has leases
    // only as a tenant; once the person picks a side, it stays.
    void opensOnTheSideWithLeases_data()
    {
        // `role` is the side expected in the end and `lists` the number of list requests it takes.
        // Landlord rows settle it with 1 request. With none, the tenant's side is asked too, which
        // makes 2; if that is empty as well, the page is back on the landlord's side.
        QTest::addColumn<bool>("asLandlord");
        QTest::addColumn<bool>("asTenant");
        QTest::addColumn<int>("role");
        QTest::addColumn<int>("lists");
        QTest::newRow("tenant only") << false << true << int(RentalRole::tenant) << 2;
        QTest::newRow("landlord only") << true << false << int(RentalRole::landlord) << 1;
        QTest::newRow("both") << true << true << int(RentalRole::landlord) << 1;
        QTest::newRow("neither") << false << false << int(RentalRole::landlord) << 2;
    }
    void opensOnTheSideWithLeases()
    {
        QFETCH(bool, asLandlord);
        QFETCH(bool, asTenant);
        QFETCH(int, role);
        QFETCH(int, lists);
        World w;
        QVERIFY(w.f.started);
        w.f.service().on("GET", "/v1/rentals", [asLandlord, asTenant](const RecordedRequest &request) {
            const bool landlord = request.query().queryItemValue(QStringLiteral("role")) == u"landlord";
            QJsonArray rows;
            if (landlord ? asLandlord : asTenant)
                rows.append(landlord ? agreement(QStringLiteral("landlord")) : agreement());
            return FakeResponse::json({{"success", true}, {"rentals", rows}, {"has_more", false}});
        });
        RentalsScreenState state(w.context());
        QVERIFY(w.f.service().waitForRequests(1));
        QTRY_VERIFY(!state.loading());
        // The count is awaited, since loading can be over before the second list has been asked
        // for.
        QTRY_COMPARE(w.f.service().countOf("GET", "/v1/rentals"), lists);
        QCOMPARE(state.role(), role);
        // Only the chosen side's rows are shown: "both" gives 1 and not 2, "neither" gives 0.
        QCOMPARE(state.agreements().size(), asLandlord || asTenant ? 1 : 0);
        // The landlord's side chosen by the person stays, even empty.
        if (role == int(RentalRole::tenant)) {
            // For "tenant only" this makes the third request. The landlord's answer is empty
            // again, as at the opening, but this time the role must not move to the tenant's side.
            state.selectRole(int(RentalRole::landlord));
            QTRY_COMPARE(w.f.service().countOf("GET", "/v1/rentals"), lists + 1);
            QTRY_VERIFY(!state.loading());
            QCOMPARE(state.role(), int(RentalRole::landlord));
            QVERIFY(state.agreements().isEmpty());
        }
    }

    void anotherAgreementShowsOnlyTheBanner()
    {
        World w;
        QVERIFY(w.f.started);
        QJsonObject other = agreement();
        other.insert("rental_id", "aaaaaaaa-7425-40de-944b-e07fc1f90ae7");
        // The service answers the request for rentalId with an agreement that bears another id.
        // The state has to compare the two and show the general error instead of somebody else's
        // lease.
        w.served = other;
        RentalsScreenState state(w.context());
        state.setRentalId(rentalId);
        QTRY_VERIFY(!state.loading());
        QVERIFY(!state.hasAgreement());
        QCOMPARE(state.errorText(), RentalsScreenState::genericText);
    }

    void decisionsAreKeyedPerVersion()
    {
        World w;
        QVERIFY(w.f.started);
        w.served = agreement(QStringLiteral("tenant"), QStringLiteral("pending_acceptance"), 3);
        QStringList keys;
        // The first acceptance finds 1 > 0 and gets the 503; the next ones find 0 or less and
        // succeed.
        int failures = 1;
        w.f.service().on("POST", "/v1/rentals/" + rentalId.toUtf8() + "/accept", [&](const RecordedRequest &request) {
            keys << request.json().value("idempotency_key").toString();
            if (failures-- > 0)
                return FakeResponse::json(503, {{"success", false}, {"error", "Service occupé."}});
            // The version goes up but the status stays pending, so the same decision can be taken
            // a third time, now on version 4.
            w.served = agreement(QStringLiteral("tenant"), QStringLiteral("pending_acceptance"), 4);
            return FakeResponse::json({{"success", true}, {"rental", w.served}});
        });
        RentalsScreenState state(w.context());
        QList<Notice> *notices = recordNotices(state);
        answerReviews(state.review(), true);
        state.setRentalId(rentalId);
        QTRY_VERIFY(state.hasAgreement() && !state.loading());
        QVERIFY(state.canAnswer());
        // A lease that is not yet accepted has no installments to show.
        QVERIFY(!state.showInstallments());

        runTask(state.decide(RentalAction::accept));
        // A 503 says nothing of what was done: the decision is to check.
        QCOMPARE(notices->last().text, RentalService::unconfirmedText);
        QCOMPARE(notices->last().tone, int(OperationFeedbackTone::Warning));
        runTask(state.decide(RentalAction::accept));
        QCOMPARE(notices->last().text, QStringLiteral("Dossier de loyer accepté."));
        QCOMPARE(keys.size(), 2);
        QCOMPARE(keys.at(0), keys.at(1)); // the same version resends its key
        // The page has to hold version 4 before the next decision, or that one would still be
        // taken on version 3 and resend the old key.
        QTRY_COMPARE(state.agreement()->version, 4);
        runTask(state.decide(RentalAction::accept));
        QCOMPARE(keys.size(), 3);
        QVERIFY(keys.at(2) != keys.at(1)); // a new version draws a new key
        QVERIFY(!state.busy());
    }

    // The page moves from one rental to another at the same version while
    // the first acceptance is unconfirmed: the second rental's acceptance
    // goes under its own key, and the first one, taken up again, under the
    // key it was first sent with.
    void decisionsAreKeyedPerRental()
    {
        World w;
        QVERIFY(w.f.started);
        const QString otherId = QStringLiteral("aaaaaaaa-7425-40de-944b-e07fc1f90ae7");
        w.served = agreement(QStringLiteral("tenant"), QStringLiteral("pending_acceptance"), 3);
        // The copy keeps version 3 and the pending status, so a key drawn from the action and
        // version alone would be the same for both rentals.
        QJsonObject other = w.served;
        other.insert("rental_id", otherId);
        other.insert("unit_label", "Studio 4, avenue du Commerce");
        w.f.service().on("GET", "/v1/rentals/" + otherId.toUtf8(),
                         FakeResponse::json({{"success", true}, {"rental", other}}));
        w.f.service().on("GET", "/v1/rentals/" + otherId.toUtf8() + "/installments",
                         FakeResponse::json({{"success", true}, {"installments", QJsonArray{}}, {"has_more", false}}));
        QHash<QString, QStringList> keys;
        for (const QString &id : {rentalId, otherId}) {
            // The id is captured by value because the handler runs after the loop variable is
            // gone; `keys` is captured by reference and outlives the requests. Both rentals answer
            // 503 each time, so neither decision is settled during the test.
            w.f.service().on("POST", "/v1/rentals/" + id.toUtf8() + "/accept", [&keys, id](const RecordedRequest &request) {
                keys[id] << request.json().value("idempotency_key").toString();
                return FakeResponse::json(503, {{"success", false}, {"error", "Service occupé."}});
            });
        }
        RentalsScreenState state(w.context());
        QList<Notice> *notices = recordNotices(state);
        answerReviews(state.review(), true);
        state.setRentalId(rentalId);
        QTRY_VERIFY(state.hasAgreement() && !state.loading());
        runTask(state.decide(RentalAction::accept));
        // A 503 says nothing of what was done: the decision is to check.
        QCOMPARE(notices->last().text, RentalService::unconfirmedText);

        state.setRentalId(otherId);
        // The id is part of the wait, because hasAgreement() could still be speaking of the rental
        // just left.
        QTRY_VERIFY(state.hasAgreement() && !state.loading() && state.agreement()->rentalId == otherId);
        QCOMPARE(state.agreement()->version, 3);
        runTask(state.decide(RentalAction::accept));
        QCOMPARE(keys.value(otherId).size(), 1);
        QVERIFY(keys.value(otherId).first() != keys.value(rentalId).first());
        // Its notice is told under the decision's own key, not the first's.
        const QString otherNotice = notices->last().key;
        QVERIFY2(otherNotice.startsWith(u"rental-decision:"), qPrintable(otherNotice));
        QVERIFY(notices->size() >= 2 && notices->at(notices->size() - 2).key != otherNotice);

        state.setRentalId(rentalId);
        QTRY_VERIFY(state.hasAgreement() && !state.loading() && state.agreement()->rentalId == rentalId);
        // The key must have survived the visit to the other rental: a new one here could make the
        // service take the retry for a second acceptance.
        runTask(state.decide(RentalAction::accept));
        QCOMPARE(keys.value(rentalId).size(), 2);
        QCOMPARE(keys.value(rentalId).at(1), keys.value(rentalId).at(0));
    }

    void landlordEndReviewAndRefusalTone()
    {
        World w;
        QVERIFY(w.f.started);
        w.served = agreement(QStringLiteral("landlord"), QStringLiteral("active"));
        w.f.service().on("POST", "/v1/rentals/" + rentalId.toUtf8() + "/end",
                         FakeResponse::json(422, {{"success", false}, {"error", "Impossible de terminer ce dossier."}}));
        RentalsScreenState state(w.context());
        QList<Notice> *notices = recordNotices(state);
        QStringList seen;
        QString title;
        // Lines and title are copied while the review is open, since they are compared only after
        // the decision has ended.
        answerReviews(state.review(), true, [&] {
            seen = state.review()->lines();
            title = state.review()->title();
        });
        state.setRentalId(rentalId);
        QTRY_VERIFY(state.hasAgreement() && !state.loading());
        QCOMPARE(state.endLabel(), QStringLiteral("Terminer le dossier"));
        for (const QVariant &row : state.installmentValues())
            QVERIFY(!row.toMap().value("canPay").toBool()); // a landlord never pays
        runTask(state.decide(RentalAction::end));
        QCOMPARE(title, QStringLiteral("Terminer ce dossier ?"));
        QVERIFY(seen.contains(QStringLiteral("Fin du dossier : Ce mois reste inclus. Les échéances non réglées restent payables.")));
        QVERIFY(seen.contains(QStringLiteral("Jour d’échéance : Le 5 du mois")));
        // A 422 is a definite refusal, so its tone is Error, whereas the 503 in the tests above
        // leaves the outcome open and gives a Warning.
        QCOMPARE(notices->last().tone, int(OperationFeedbackTone::Error));
    }

    void rentPaymentPaysOnceAndMarksTheCard()
    {
        World w;
        QVERIFY(w.f.started);
        RentalsScreenState state(w.context());
        QList<Notice> *notices = recordNotices(state);
        QStringList lines;
        answerPayment(state, w, &lines);
        state.setRentalId(rentalId);
        QTRY_VERIFY(state.hasAgreement() && !state.loading() && state.installments().size() == 1);
        QVERIFY(state.installmentValues().first().toMap().value("canPay").toBool());
        // The service lists the month paid once it is (the page reads it
        // again after the payment).
        w.installments = QJsonArray{installment(true)};
        // The state still holds the month as unpaid, which is what allows the payment; the
        // service's new answer is only seen when the page reads the list again.
        runTask(state.payInstallment(state.installments().first()));
        QTRY_VERIFY(!state.loading());
        // One payment means one execution and one PIN request, even though the page loads again
        // afterwards.
        QCOMPARE(w.totalExecutions(), 1);
        QCOMPARE(w.pinAsked, 1);
        QCOMPARE(w.pinTitle, QStringLiteral("PIN du loyer"));
        QVERIFY(lines.contains(QStringLiteral("Total débité : 252,50 USD")));
        QVERIFY(lines.contains(QStringLiteral("Compte bénéficiaire : Compte Zorvane ••••0017")));
        const QJsonObject body = w.confirmBodies.first();
        // The confirmation carries the id of the quote that was reviewed, the active account and
        // the PIN as entered.
        QCOMPARE(body.value("quote_id").toString(), quoteId);
        QCOMPARE(body.value("source_account_id").toString(), QStringLiteral("acc-01"));
        QCOMPARE(body.value("transaction_pin").toString(), QStringLiteral("9173"));
        // The card is read anew after the reload, so its status comes from the service's list and
        // its receipt from the payment just made.
        const QVariantMap card = state.installmentValues().first().toMap();
        QCOMPARE(card.value("status").toString(), QStringLiteral("Payé"));
        // The operation id is internal: it stays behind the receipt, not on the card.
        QVERIFY(card.value("reference").toString().isEmpty());
        QVERIFY(!card.value("canPay").toBool());
        QVERIFY(card.value("receipt").isValid());
        QVERIFY(!state.busy());
        // The success is told by the page's outcome; what matters for the notices is that none of
        // them speaks of an error.
        for (const Notice &n : *notices)
            QVERIFY2(n.tone != int(OperationFeedbackTone::Error), qPrintable(n.text));
        // Told once by the page, with its receipt.
        QCOMPARE(state.outcome()->tone(), OperationFeedbackTone::Success);
        QCOMPARE(state.outcome()->text(), RentalsScreenState::paidText);
        QVERIFY(state.outcome()->hasReceipt());
    }

    void paymentRefusedBeforeAnyQuote()
    {
        World w;
        QVERIFY(w.f.started);
        RentalsScreenState state(w.context());
        QList<Notice> *notices = recordNotices(state);
        state.setRentalId(rentalId);
        QTRY_VERIFY(state.hasAgreement() && !state.loading() && state.installments().size() == 1);
        // The client bound to another account than the active one.
        w.f.session.client.bindBusinessAccount(QStringLiteral("acc-03"), 3);
        // The client was bound to the other account after the page had loaded, so a check made
        // only at loading would miss it. The account has to be compared when the payment starts.
        runTask(state.payInstallment(state.installments().first()));
        QCOMPARE(notices->last().text, RentalsScreenState::accountText);
        // The refusal comes before the first request of the payment, so no quote is left open at
        // the service.
        QCOMPARE(w.f.service().countOf("POST", "/v1/rentals/" + rentalId.toUtf8() + "/installments/2026-12/payment/quote"), 0);
        QVERIFY(!state.busy());
    }

    // A row replaces one field of the quote by `value`, or, with an empty key, leaves the quote as
    // it is and lets the clock run out. `message` is the outcome's expected text.
    void quoteChecksBeforeThePin_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("expire");
        QTest::addColumn<QString>("message");
        QTest::newRow("masked account differs") << "receiving_account_masked" << "Money ••••9999" << false
                                                << RentalsScreenState::mismatchText;
        // One day of difference is enough: the quote has to name the very due date of the
        // installment being paid.
        QTest::newRow("due date differs") << "due_on" << "2026-12-06" << false << RentalsScreenState::mismatchText;
        QTest::newRow("expires during the review") << "" << "" << true << RentalsScreenState::expiredText;
    }
    void quoteChecksBeforeThePin()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(bool, expire);
        QFETCH(QString, message);
        World w;
        QVERIFY(w.f.started);
        if (!key.isEmpty())
            w.quoteChanges.insert(key, value);
        RentalsScreenState state(w.context());
        // The callback moves the world's clock by 3600 seconds while the review is open, so a
        // quote that was valid when shown has expired when it is confirmed.
        answerPayment(state, w, nullptr, [&] {
            if (expire)
                w.now = w.now.addSecs(3600);
        });
        state.setRentalId(rentalId);
        QTRY_VERIFY(state.hasAgreement() && !state.loading() && state.installments().size() == 1);
        runTask(state.payInstallment(state.installments().first()));
        QCOMPARE(state.outcome()->text(), message);
        // refused() states that nothing was paid, which the two zero counts below bear out: no PIN
        // asked, nothing executed.
        QVERIFY(state.outcome()->refused());
        QCOMPARE(w.pinAsked, 0);
        QCOMPARE(w.totalExecutions(), 0);
    }

    void quoteExpiringDuringThePinSendsNothing()
    {
        World w;
        QVERIFY(w.f.started);
        // Here the quote is still valid when the review is confirmed and expires while the PIN is
        // being entered. The check before the PIN cannot see that, so the expiry has to be looked
        // at again before the confirmation is sent.
        w.whilePin = [&] { w.now = w.now.addSecs(3600); };
        RentalsScreenState state(w.context());
        answerPayment(state, w);
        state.setRentalId(rentalId);
        QTRY_VERIFY(state.hasAgreement() && !state.loading() && state.installments().size() == 1);
        runTask(state.payInstallment(state.installments().first()));
        QCOMPARE(w.pinAsked, 1);
        // The PIN was asked for once, but it must not have led to an execution.
        QCOMPARE(w.totalExecutions(), 0);
    }

    void receiptWithoutDueDateChangesNothing()
    {
        World w;
        QVERIFY(w.f.started);
        // The service carries out the payment, but its receipt cannot be matched to the month
        // without the due date.
        w.confirmAnswer.remove("due_on");
        RentalsScreenState state(w.context());
        answerPayment(state, w);
        state.setRentalId(rentalId);
        QTRY_VERIFY(state.hasAgreement() && !state.loading() && state.installments().size() == 1);
        runTask(state.payInstallment(state.installments().first()));
        QCOMPARE(w.totalExecutions(), 1);
        QCOMPARE(state.outcome()->text(), RentalsScreenState::genericText);
        // The execution did take place, so the page may not call it refused; a person who reads
        // "refused" could pay a second time.
        QVERIFY(!state.outcome()->refused());
        // The fixture's list was not changed either, so the month stays unpaid even if the page
        // reads it again.
        QCOMPARE(state.installments().first().status, RentInstallmentStatus::unpaid);
    }

    // Each row breaks one field and leaves the other two valid. An empty expected error means that
    // the field must show none, so a message under the wrong field fails the row too.
    void invitationFieldChecks_data()
    {
        QTest::addColumn<QString>("rent");
        QTest::addColumn<QString>("month");
        QTest::addColumn<QString>("day");
        QTest::addColumn<QString>("rentError");
        QTest::addColumn<QString>("monthError");
        QTest::addColumn<QString>("dayError");
        const QString positive = QStringLiteral("Saisissez un montant positif.");
        const QString later = QStringLiteral("Choisissez le mois courant ou un mois ultérieur.");
        const QString days = QStringLiteral("Choisissez un jour de 1 à 31.");
        QTest::newRow("due day 0") << "250" << "2026-04" << "0" << "" << "" << days;
        QTest::newRow("due day 32") << "250" << "2026-04" << "32" << "" << "" << days;
        QTest::newRow("due day empty") << "250" << "2026-04" << "" << "" << "" << days;
        QTest::newRow("rent 0") << "0" << "2026-04" << "5" << positive << "" << "";
        // Amounts are sent with four decimals, so 250,00001 cannot be sent exactly. It is refused
        // instead of being rounded to 250.
        QTest::newRow("rent with five decimals") << "250,00001" << "2026-04" << "5" << positive << "" << "";
        QTest::newRow("March, already April in Kinshasa") << "250" << "2026-03" << "5" << "" << later << "";
        // A month that does not exist gets the same message as one that is over.
        QTest::newRow("month 13") << "250" << "2026-13" << "5" << "" << later << "";
    }
    void invitationFieldChecks()
    {
        QFETCH(QString, rent);
        QFETCH(QString, month);
        QFETCH(QString, day);
        QFETCH(QString, rentError);
        QFETCH(QString, monthError);
        QFETCH(QString, dayError);
        World w;
        QVERIFY(w.f.started);
        // Kinshasa is one hour ahead of UTC: 23:30 on 31 March in UTC is 00:30 on 1 April there.
        // The first month offered is therefore 2026-04, and March is already past.
        w.now = QDateTime(QDate(2026, 3, 31), QTime(23, 30), Qt::UTC);
        RentalService service(w.f.session.client);
        RentalInvitationState form(w.context(), QStringLiteral("user-1"), [] { return true; }, &service, nullptr);
        QCOMPARE(form.firstMonth(), QStringLiteral("2026-04"));
        // Tenant and label are valid in each row, so it is the rent, month or day that stops the
        // sending.
        form.setTenant(RentContact(QStringLiteral("c-2"), QStringLiteral("user-2"), QStringLiteral("Amani Mukendi"),
                                   QStringLiteral("243000000000017")));
        form.setLabel(QStringLiteral("Studio"));
        form.setRent(rent);
        form.setFirstMonth(month);
        form.setDueDay(day);
        // send() fills in the field errors and stops before the request, which the zero count
        // below confirms.
        runTask(form.send());
        QCOMPARE(form.rentError(), rentError);
        QCOMPARE(form.monthError(), monthError);
        QCOMPARE(form.dayError(), dayError);
        QCOMPARE(w.f.service().countOf("POST", "/v1/rentals"), 0);
        // Nothing was sent, so there is no request to hold on to and the form stays free to edit.
        QVERIFY(!form.kept());
    }

    void invitationKeepsOrDropsItsRequest()
    {
        World w;
        QVERIFY(w.f.started);
        QList<QJsonObject> bodies;
        // Each request takes one status: 408 leaves open what was done, 400 is a settled refusal,
        // 200 creates the rental. The list has three entries, so the test may send exactly three
        // times.
        QList<int> statuses{408, 400, 200};
        w.f.service().on("POST", "/v1/rentals", [&](const RecordedRequest &request) {
            bodies << request.json();
            const int status = statuses.takeFirst();
            if (status != 200)
                return FakeResponse::json(status, {{"success", false}, {"error", "Refus du service."}});
            return FakeResponse::json({{"success", true}, {"rental", agreement(QStringLiteral("landlord"), "pending_acceptance")}});
        });
        RentalService service(w.f.session.client);
        RentalInvitationState form(w.context(), QStringLiteral("user-1"), [] { return true; }, &service, nullptr);
        QSignalSpy created(&form, &RentalInvitationState::created);
        form.setTenant(RentContact(QStringLiteral("c-2"), QStringLiteral("user-2"), QStringLiteral("Amani Mukendi"),
                                   QStringLiteral("243000000000017")));
        form.setLabel(QStringLiteral("  Studio  "));
        form.setRent(QStringLiteral("1 250,5"));
        // No first month is set, so the form goes out with the one it offers by default.
        form.setDueDay(QStringLiteral("5"));
        // The active personal account is preselected.
        QCOMPARE(form.selectedAccountId(), std::optional<QString>(QStringLiteral("acc-01")));
        // After the 408 the invitation may already exist at the service. The form keeps the
        // request and locks its fields, so that a retry cannot turn into a different invitation.
        runTask(form.send());
        QVERIFY(form.kept());
        QVERIFY(!form.editable());
        QCOMPARE(form.submitText(), QStringLiteral("Réessayer"));
        QVERIFY(form.errorText().endsWith(QStringLiteral(" Réessayer ici conserve la même demande.")));
        form.setLabel(QStringLiteral("Autre")); // frozen meanwhile
        QCOMPARE(form.label(), QStringLiteral("  Studio  "));
        // The retry resends the kept request and does not build a new one from the fields. The 400
        // it receives settles the matter and unlocks the form.
        runTask(form.send());
        QCOMPARE(bodies.size(), 2);
        QCOMPARE(bodies.at(0), bodies.at(1)); // same body, same key
        QVERIFY(!form.kept()); // 400 settles it
        QVERIFY(form.editable());
        runTask(form.send());
        QCOMPARE(bodies.size(), 3);
        // The earlier request was settled by the 400, so this sending is a new one and needs a new
        // key, even though the fields are unchanged.
        QVERIFY(bodies.at(2).value("idempotency_key") != bodies.at(1).value("idempotency_key"));
        // The grouping space is dropped, the comma becomes a point and the decimals are filled up
        // to four: "1 250,5" is sent as "1250.5000", as text and not as a floating-point number.
        QCOMPARE(bodies.at(2).value("amount").toString(), QStringLiteral("1250.5000"));
        // The spaces around the label are trimmed only in the request; label() still gives them
        // back as typed.
        QCOMPARE(bodies.at(2).value("unit_label").toString(), QStringLiteral("Studio"));
        QCOMPARE(bodies.at(2).value("due_day").toInt(), 5);
        QCOMPARE(bodies.at(2).value("receiving_account_id").toString(), QStringLiteral("acc-01"));
        // Of the three sendings only the one answered with 200 may announce a new rental.
        QCOMPARE(created.size(), 1);
    }
};

// The slots are found through the moc output included below, which is needed here because the
// class is declared in the .cpp itself.
QTEST_MAIN(TestRentalsScreenState)
#include "tst_rentals_screen_state.moc"
