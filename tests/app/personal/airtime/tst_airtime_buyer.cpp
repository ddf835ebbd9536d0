// The buyer's airtime page over the fake wallet service: what the reads
// carry, what a purchase sends (once, under its key), the quotes that are
// refused without sending anything, and typed input that never leaves.

#include "airtime_fixture.h"

#include "personal/airtime/airtime_buyer_screen_state.h"
#include "platform/keychain_secure_store.h"

#include "widgets/operation_review.h"

#include <QJsonArray>
#include <QTest>
#include <QTimer>
#include <QUuid>

using namespace AirtimeFixture;

namespace {

// Owns the services, the page state under test and the records of what the page asked the user.
// The callbacks capture this, so a Page has to stay where it was built. The state is declared
// after the fixture and the accounts object, and is therefore destroyed before the things it
// points to.
struct Page {
    PaymentsFixture fixture;
    QObject accountsObject;
    std::unique_ptr<AirtimeBuyerScreenState> state;
    // Given to the page's own dialogs and to the shared review alike.
    bool answer = true;
    // Counts the dialogs answered, while titles counts those opened; titles being longer than this
    // number means one is still waiting for its answer.
    int dialogs = 0;
    QStringList titles;
    // The purchase's shared review, as it would show: its title and text.
    QStringList reviews;
    // Text of the latest review only, whereas reviews keeps the title of each one.
    QString reviewed;
    // Run while the review is open (before it is answered).
    std::function<void()> duringReview;

    // With no journal given, the null pointer goes on to the payments fixture; the
    // dropped-reservation test passes a real keychain store. The constructor returns once the
    // first reload has ended, so a test starts from a loaded page.
    explicit Page(SecureStore *journal = nullptr) : fixture(journal)
    {
        // Has to come before the state is created, or its first reads would find no airtime
        // answers.
        serve(fixture.service());
        accountsObject.setProperty("accounts", personalAccounts());
        PaymentHolders holders = fixture.holders();
        holders.accountsObject = &accountsObject;
        state = std::make_unique<AirtimeBuyerScreenState>(holders, fixture.pinAsk(),
                                                          [] { return QDateTime::currentDateTimeUtc(); });
        // Every dialog is answered as soon as it opens.
        QObject::connect(state.get(), &AirtimeBuyerScreenState::changed, state.get(), [this] {
            // changed can fire several times while one dialog is open. The first signal makes
            // titles 1 against dialogs 0, so later ones return here until the answer brings
            // dialogs to 1.
            if (!state->dialogOpen() || titles.size() > dialogs)
                return;
            titles.append(state->dialogTitle());
            // Answering from the event loop keeps answerDialog() out of the changed signal that is
            // still being delivered. With the state as context, the call is dropped if the state
            // is gone by then.
            QTimer::singleShot(0, state.get(), [this] {
                // Counted before answering, so that a further dialog opened from within
                // answerDialog() would already pass the check above.
                ++dialogs;
                state->answerDialog(answer);
            });
        });
        // Stands in for the review the user would see: it records the title and text, runs the
        // test's hook, and only then answers. The hook therefore acts at the moment when the
        // review is open and nothing is confirmed yet.
        state->setStepReview([this](QObject *, OperationReview review, QString) -> QCoro::Task<bool> {
            reviews.append(review.title);
            reviewed = review.description;
            if (duringReview)
                duringReview();
            co_return answer;
        });
        settle(*state);
    }

    // The reload the session schedules at the first pass, run to its end.
    static void settle(AirtimeBuyerScreenState &page)
    {
        // Lets the queued reload start. Without this pass occupied() could still be false because
        // nothing has begun, and the wait below would end at once.
        QTest::qWait(0);
        QTRY_VERIFY(!page.occupied());
    }

    // Fills the form in the order the page needs: the cash point brings the offers, the currency
    // filters them, and the offer comes after the currency because a currency switch clears it.
    // The terms are accepted last, since that switch withdraws them too.
    void chooseFreeCredit(const QString &amount, const QString &phone)
    {
        state->chooseCabine(cabine);
        // The offers come from a request, so wait for it before choosing among them.
        QTRY_VERIFY(!state->occupied());
        state->chooseCurrency(QStringLiteral("CDF"));
        // A failed check returns from this helper only, not from the test that called it.
        QVERIFY(!state->offers().isEmpty());
        state->chooseOffer(freeOffer);
        state->setAmountText(amount);
        state->setPhoneText(phone);
        state->setTermsAccepted(true);
    }

    // The recorded POSTs to exactly this path, in the order they were recorded, so first() is the
    // earliest one. The count covers the whole life of the page, not just the latest step.
    QList<RecordedRequest> posts(const QByteArray &path) const
    {
        QList<RecordedRequest> found;
        for (const RecordedRequest &request : fixture.session.service.requests())
            if (request.method == "POST" && request.path == path)
                found.append(request);
        return found;
    }
};

const QByteArray quotePath = "/v1/services/airtime/purchase/quote";
const QByteArray confirmPath = "/v1/services/airtime/purchase/confirm";

} // namespace

// Each test builds its own fixture and fake service, so answers replaced in one do not reach the
// next. Most follow the same pattern: load the page, replace the answers that matter, run a task
// to its end, then check both what the service received and what the page tells the user.
class TestAirtimeBuyer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsCarryThePageAndTheUser()
    {
        Page page;
        QVERIFY(page.state->enabled());
        QCOMPARE(page.state->cabines().size(), 1);
        QCOMPARE(page.state->orders().size(), 1);
        int reads = 0;
        for (const RecordedRequest &request : page.fixture.service().requests()) {
            // The fixture records other traffic too, such as the wallet dashboard, which must not
            // enter the count.
            if (request.method != "GET" || !request.path.startsWith("/v1/services/airtime/"))
                continue;
            ++reads;
            // Paging goes with all of these reads, including the catalog and the policy, which are
            // not lists.
            QCOMPARE(request.query().queryItemValue("limit"), QStringLiteral("50"));
            QCOMPARE(request.query().queryItemValue("offset"), QStringLiteral("0"));
        }
        QCOMPARE(reads, 5); // catalog, capabilities, policy, cash points, orders
        const QVariantMap order = page.state->orders().first().toMap();
        // The order is served as "pending"; the page gives its own wording for that status.
        QCOMPARE(order.value("status").toString(), QStringLiteral("Demande enregistrée · fonds réservés"));
        QCOMPARE(order.value("actions").toList().size(), 1);
    }

    // Built without Page, because the policy has to be replaced before the state's first reload,
    // and Page runs that reload in its constructor. The catalog and the capabilities still say
    // enabled, so the policy alone closes the form.
    void policyNotConfiguredHidesTheForm()
    {
        PaymentsFixture fixture;
        serve(fixture.service());
        fixture.service().on("GET", "/v1/services/airtime/listing-policy",
                             FakeResponse::json({{"success", true}, {"configured", false}, {"mode", "partners_paid"}}));
        AirtimeBuyerScreenState state(fixture.holders(), fixture.pinAsk(), [] { return QDateTime::currentDateTimeUtc(); });
        Page::settle(state);
        QVERIFY(!state.enabled());
        QCOMPARE(state.statusTitle(), QStringLiteral("En attente"));
    }

    // An object where an array is expected must be reported as a failure; taking it for an empty
    // list would tell the user that the cash point sells nothing.
    void offersThatAreNotAListAreRefused()
    {
        Page page;
        page.fixture.service().on("GET", "/v1/services/airtime/cabines/" + cabine.toUtf8() + "/offers",
                                  FakeResponse::json({{"success", true}, {"offers", QJsonObject{}}}));
        page.state->chooseCabine(cabine);
        // chooseCabine() returns before its request is answered, hence the retrying comparison.
        QTRY_COMPARE(page.state->failure(), QStringLiteral("La liste reçue est incomplète."));
        QVERIFY(page.state->offers().isEmpty());
    }

    void currencySwitchClearsTheOffer()
    {
        Page page;
        page.chooseFreeCredit(QStringLiteral("1 500"), QStringLiteral("+243810000001"));
        QCOMPARE(page.state->selectedOfferId(), freeOffer);
        page.state->chooseCurrency(QStringLiteral("USD"));
        QVERIFY(page.state->selectedOfferId().isEmpty());
        // The terms were accepted for the offer just dropped, so they have to be accepted again.
        QVERIFY(!page.state->termsAccepted());
        // The cash point stays chosen, and its one USD offer, the bundle, takes the place of the
        // CDF one.
        QCOMPARE(page.state->offers().size(), 1);
    }

    // Follows a purchase from the typed form to the receipt: quote, review, PIN, confirmation,
    // then the cleared form and the fresh balance.
    void purchaseGoesOnceUnderItsKey()
    {
        Page page;
        // The service writes 1500.0000 where the page sends 1500.00. The quote is accepted, so
        // amounts have to be compared by value and not as text.
        page.fixture.service().on("POST", quotePath,
                                  FakeResponse::json(quoteAnswer("+243810000001", "1500.0000", "CDF")));
        page.fixture.service().on("POST", confirmPath,
                                  FakeResponse::json({{"success", true},
                                                      {"data", QJsonObject{{"order_id", order}, {"status", "pending"}}}}));
        // Typed as a person might: a space between the thousands and spaces around the number. The
        // request must carry "1500.00" and the bare number.
        page.chooseFreeCredit(QStringLiteral("1 500"), QStringLiteral(" +243810000001 "));
        QVERIFY(page.state->purchaseAllowed());
        runTask(page.state->buyTask());
        QCOMPARE(page.state->failure(), QString());
        const QList<RecordedRequest> quotes = page.posts(quotePath);
        QCOMPARE(quotes.size(), 1);
        const QJsonObject asked = quotes.first().json();
        QCOMPARE(asked.value("amount").toString(), QStringLiteral("1500.00"));
        QCOMPARE(asked.value("phone_number").toString(), QStringLiteral("+243810000001"));
        QCOMPARE(asked.value("terms_version").toString(), QStringLiteral("airtime-cabine-v2"));
        QCOMPARE(asked.value("accept_terms").toBool(), true);
        QCOMPARE(asked.value("source_account_id").toString(), QStringLiteral("acc-1"));
        // The request leaves the currency out; it comes back in the quote, where a wrong one is
        // refused (see the "another currency" row).
        QVERIFY(!asked.contains("currency"));
        const QList<RecordedRequest> confirms = page.posts(confirmPath);
        QCOMPARE(confirms.size(), 1);
        const QJsonObject sent = confirms.first().json();
        QCOMPARE(sent.value("quote_id").toString(), quote);
        QCOMPARE(sent.value("transaction_pin").toString(), QStringLiteral("9173"));
        // The test fixes the length of the key, not its value; the dropped-reservation test
        // compares the value with the journal.
        QCOMPARE(sent.value("idempotency_key").toString().size(), 48);
        // One shared review, whole, restated on the PIN card; no dialog of
        // the page's own.
        QCOMPARE(page.reviews, QStringList{"Vérifier la réservation auprès de la cabine"});
        QVERIFY(page.titles.isEmpty());
        // Looks for the labels only, so wording and order around them may change without touching
        // this test.
        for (const QString &part : {QStringLiteral("Cabine"), QStringLiteral("Montant"), QStringLiteral("Frais"),
                                    QStringLiteral("Total débité"), QStringLiteral("Compte débité"),
                                    QStringLiteral("Numéro")})
            QVERIFY2(page.reviewed.contains(part), qPrintable(page.reviewed));
        QCOMPARE(page.fixture.pin.title, QStringLiteral("PIN de réservation"));
        QVERIFY2(page.fixture.pin.subtitle.contains(QStringLiteral("Total débité")), qPrintable(page.fixture.pin.subtitle));
        QVERIFY(!page.state->busy());
        // Told once beside the button, with the receipt of the order; a new
        // purchase starts from an empty form.
        MoneyStepOutcome *told = page.state->outcome();
        QVERIFY2(!told->refused() && told->shown(), qPrintable(told->text()));
        QVERIFY(told->hasReceipt());
        // The receipt's reference is the order id from the confirmation, not the quote id.
        QCOMPARE(told->receiptView()->reference, order);
        QVERIFY(page.state->phoneText().isEmpty());
        QVERIFY(page.state->amountText().isEmpty());
        QVERIFY(!page.state->termsAccepted());
        // The reservation left the balance: the home figures were read again
        // right after it, not at the next background pass.
        const QList<RecordedRequest> all = page.fixture.service().requests();
        // Index of the last confirmation among all requests, or -1 when there is none, which the
        // check after the loop catches.
        qsizetype reserved = -1;
        for (qsizetype i = 0; i < all.size(); ++i)
            if (all.at(i).method == "POST" && all.at(i).path == QByteArray(confirmPath))
                reserved = i;
        QVERIFY(reserved >= 0);
        bool reread = false;
        // Starts after the confirmation, because a dashboard read made while the page loaded would
        // prove nothing about the new balance.
        for (qsizetype i = reserved + 1; i < all.size(); ++i)
            reread = reread || (all.at(i).method == "GET" && all.at(i).path == "/wallet/dashboard");
        QVERIFY(reread);
    }

    // The answer of a sent reservation is lost: the intent stays open in the
    // journal (the real Secret Service) under its key, nothing is called
    // failed, and pressing the button again never sends a second reservation.
    void droppedReservationIsNeverSentTwice()
    {
        // A fresh service name for each run keeps its entries apart from those of other runs and
        // of the application itself.
        KeychainSecureStore keychain(QStringLiteral("zorvane-tst-airtime-")
                                     + QUuid::createUuid().toString(QUuid::WithoutBraces));
        // Reads a key only to learn whether the store answers at all; without one the test is
        // skipped rather than failed.
        const SecureStoreResult probe = runTask(keychain.read(QStringLiteral("probe")));
        if (probe.unavailable())
            QSKIP("no Secret Service on this bus (run through scripts/with-keyring.sh)");
        Page page(&keychain);
        page.fixture.service().on("POST", quotePath, FakeResponse::json(quoteAnswer("+243810000001", "1500.0000", "CDF")));
        page.fixture.service().on("POST", confirmPath, FakeResponse::dropped());
        // Routes without an answer of their own return 503, so a follow-up on one of them cannot
        // settle the lost reservation. The reads registered by serve() still work.
        page.fixture.service().setFallback([](const RecordedRequest &) {
            return FakeResponse::json(503, QJsonObject{{"success", false}, {"error", "Indisponible"}});
        });
        // The first round loses the answer; the second presses the button again with the same
        // input while that intent is still open.
        for (int round = 0; round < 2; ++round) {
            page.chooseFreeCredit(QStringLiteral("1500"), QStringLiteral("+243810000001"));
            // Both are reset together, since the dialog guard compares one with the other.
            page.dialogs = 0;
            page.titles.clear();
            runTask(page.state->buyTask());
            // The count runs over both rounds: still 1 after the second one means that nothing was
            // sent again.
            QCOMPARE(page.posts(confirmPath).size(), 1);
            // To verify, never refused; the form stays.
            QCOMPARE(page.state->outcome()->tone(), OperationFeedbackTone::Warning);
            QVERIFY(!page.state->outcome()->text().isEmpty());
            QVERIFY(!page.state->outcome()->hasReceipt());
            QCOMPARE(page.state->phoneText(), QStringLiteral("+243810000001"));
            const auto open = runTask(page.fixture.journal->activeForActor(QStringLiteral("user-1")));
            // One intent, not one per round: the second press must not open another beside it.
            QCOMPARE(open.size(), std::size_t(1));
            // The journal has to hold the very key that was sent, as it is what links the open
            // intent to the reservation the service may have made.
            QCOMPARE(open.front().key(), page.posts(confirmPath).first().json().value("idempotency_key").toString());
            QVERIFY(!page.state->busy());
        }
        // The entry lives in the real keyring and would outlast the process, so the test takes it
        // away.
        runTask(keychain.remove(QStringLiteral("zorvane_financial_intents_v1")));
    }

    // Each row spoils one field of an otherwise good quote, so a refusal can only come from that
    // field.
    void refusedQuotesSendNothing_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonValue>("value");
        QTest::newRow("another number") << "phone_number" << QJsonValue("+243810000009");
        // Any well-formed id other than the chosen cash point's would do; the bundle's is at hand.
        QTest::newRow("another cash point") << "cabine_id" << QJsonValue(bundle);
        QTest::newRow("another offer") << "offer_id" << QJsonValue(bundle);
        QTest::newRow("another amount") << "amount" << QJsonValue("1600.0000");
        QTest::newRow("another currency") << "currency" << QJsonValue("USD");
        // Already five seconds past when the rows are built, so it stays expired however long the
        // earlier rows take.
        QTest::newRow("expired") << "expires_at"
                                 << QJsonValue(QDateTime::currentDateTimeUtc().addSecs(-5).toString(Qt::ISODate));
        QTest::newRow("earlier model") << "fulfillment_model" << QJsonValue("agent");
        QTest::newRow("no quote id") << "quote_id" << QJsonValue("");
    }
    void refusedQuotesSendNothing()
    {
        QFETCH(QString, key);
        QFETCH(QJsonValue, value);
        Page page;
        QJsonObject answer = quoteAnswer("+243810000001", "1500.0000", "CDF");
        QJsonObject data = answer.value("data").toObject();
        data.insert(key, value);
        // value() returned a copy, so the changed object has to be put back; otherwise the service
        // would send the good quote.
        answer.insert("data", data);
        page.fixture.service().on("POST", quotePath, FakeResponse::json(answer));
        page.chooseFreeCredit(QStringLiteral("1500"), QStringLiteral("+243810000001"));
        runTask(page.state->buyTask());
        // The quote was asked for and answered, so the refusal comes from checking the answer,
        // before any review, PIN or confirmation.
        QCOMPARE(page.posts(quotePath).size(), 1);
        QCOMPARE(page.posts(confirmPath).size(), 0);
        QCOMPARE(page.dialogs, 0);
        QVERIFY(page.reviews.isEmpty());
        QCOMPARE(page.fixture.pin.asked, 0);
        QCOMPARE(page.state->outcome()->actionText(),
                 QStringLiteral("Résultat non confirmé. Consultez le suivi et Reprise des paiements avant de réessayer."));
        QVERIFY(!page.state->busy());
    }

    // The last column says which field must complain: true for the amount, false for the phone
    // number.
    void badInputNeverLeaves_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<bool>("amountRefused");
        // CDF takes whole francs only, so a decimal part is refused even though the value lies
        // within the offer's range.
        QTest::newRow("half a franc") << "1500,5" << "+243810000001" << true;
        QTest::newRow("zero") << "0" << "+243810000001" << true;
        QTest::newRow("fifteen-digit whole part") << "123456789012345" << "+243810000001" << true;
        // One above the offer's maximum of 100000.
        QTest::newRow("above the bound") << "100001" << "+243810000001" << true;
        // Eight and sixteen digits sit just outside the accepted 9 to 15, one on each side.
        QTest::newRow("eight digits") << "1500" << "12345678" << false;
        QTest::newRow("sixteen digits") << "1500" << "1234567890123456" << false;
        QTest::newRow("letters in the number") << "1500" << "+24381000000a" << false;
    }
    // Unlike a refused quote, bad input has to stop before the quote request itself.
    void badInputNeverLeaves()
    {
        QFETCH(QString, amount);
        QFETCH(QString, phone);
        QFETCH(bool, amountRefused);
        Page page;
        page.chooseFreeCredit(amount, phone);
        runTask(page.state->buyTask());
        QCOMPARE(page.posts(quotePath).size(), 0);
        QCOMPARE(page.fixture.pin.asked, 0);
        // An amount outside the bounds is the purchase's refusal, told once
        // beside the amount; a number is the field's own.
        QCOMPARE(page.state->outcome()->refused(), amountRefused);
        if (amountRefused)
            QCOMPARE(page.state->amountError(),
                     QStringLiteral("Respectez les bornes Zorvane, avec 2 décimales USD ou des francs CDF entiers."));
        else
            QCOMPARE(page.state->phoneError(), QStringLiteral("Numéro valide requis (9 à 15 chiffres)."));
    }

    // The review was approved for one paying account; if another becomes active meanwhile, the
    // approval no longer holds and the purchase ends before the PIN.
    void accountChangeDuringReviewSendsNothing()
    {
        Page page;
        page.fixture.service().on("POST", quotePath,
                                  FakeResponse::json(quoteAnswer("+243810000001", "1500.0000", "CDF")));
        page.chooseFreeCredit(QStringLiteral("1500"), QStringLiteral("+243810000001"));
        // The review opens; the active account moves before it is confirmed.
        bool switched = false;
        // Captures locals by reference, which holds because runTask() finishes the purchase before
        // they go out of scope.
        page.duringReview = [&] {
            switched = true;
            page.fixture.accounts.activate(QStringLiteral("acc-2"));
        };
        runTask(page.state->buyTask());
        // Proves that the review did open; without it the zero counts below would also pass for a
        // purchase that stopped earlier.
        QVERIFY(switched);
        QCOMPARE(page.fixture.pin.asked, 0);
        QCOMPARE(page.posts(confirmPath).size(), 0);
        QVERIFY(!page.state->busy());
    }

    // Cancels the order at index 0 of the list. The revision sent is the one the page was shown,
    // 2, which lets the service notice an order that has changed since.
    void orderCancelCarriesTheRevision()
    {
        Page page;
        const QByteArray path = "/v1/services/airtime/orders/" + order.toUtf8() + "/actions";
        page.fixture.service().on("POST", path,
                                  FakeResponse::json({{"success", true},
                                                      {"data", QJsonObject{{"order_id", order}, {"status", "cancelled"}}}}));
        runTask(page.state->orderActionTask(0, QStringLiteral("cancel")));
        const QList<RecordedRequest> sent = page.posts(path);
        QCOMPARE(sent.size(), 1);
        const QJsonObject body = sent.first().json();
        QCOMPARE(body.value("action").toString(), QStringLiteral("cancel"));
        QCOMPARE(body.value("expected_revision").toInt(), 2);
        QCOMPARE(body.value("reason").toString(), QStringLiteral("Annulation demandée avant prise en charge."));
        // Reviewed as the shared review shows it, told once above the
        // orders, with the receipt of the order.
        QCOMPARE(page.reviews, QStringList{QStringLiteral("Annuler avant livraison ?")});
        QVERIFY(page.reviewed.contains(QStringLiteral("Compte crédité")));
        // The order's 1500.0000 as the page writes it for the reader, with grouped thousands and
        // two decimals.
        QVERIFY(page.reviewed.contains(QStringLiteral("1 500,00 CDF")));
        QCOMPARE(page.fixture.pin.asked, 1);
        // Purchases and order actions report through the same outcome(); this flag tells that the
        // message belongs beside the orders.
        QVERIFY(page.state->orderActionTold());
        QCOMPARE(page.state->outcome()->title(), MoneyStepOutcome::appliedTitle);
        QVERIFY(page.state->outcome()->hasReceipt());
        QVERIFY(page.state->notice().isEmpty());
    }

    // The order read again before the review: one a cash point took, or
    // one that moved since it was listed, is refused before any PIN, once,
    // and the list shows it as it is now.
    void staleOrderIsRefusedBeforeThePin_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QJsonArray>("allowed");
        QTest::addColumn<int>("revision");
        QTest::addColumn<QString>("told");
        // The revision differs here as well, yet the message is about the action: whether it is
        // still allowed is decided before the revision is compared.
        QTest::newRow("taken by the cash point") << QStringLiteral("cancel") << QJsonArray{} << 3
                                                 << QStringLiteral("Cette commande ne peut plus être annulée : une cabine "
                                                                   "l’a peut-être déjà prise en charge. La liste est "
                                                                   "actualisée.");
        // Cancelling is still allowed, so only revision 3 against the listed 2 can cause this
        // refusal.
        QTest::newRow("moved since it was listed") << QStringLiteral("cancel") << QJsonArray{"cancel"} << 3
                                                   << QStringLiteral("Cette commande a changé depuis son affichage. "
                                                                     "Vérifiez-la dans la liste actualisée.");
        // The reverse case: the revision is unchanged at 2, and the missing action alone refuses.
        QTest::newRow("no longer to reconfirm") << QStringLiteral("reauthorize") << QJsonArray{"cancel"} << 2
                                                << QStringLiteral("Cette commande ne peut plus être reconfirmée. La "
                                                                  "liste est actualisée.");
    }
    void staleOrderIsRefusedBeforeThePin()
    {
        QFETCH(QString, action);
        QFETCH(QJsonArray, allowed);
        QFETCH(int, revision);
        QFETCH(QString, told);
        Page page;
        const QByteArray path = "/v1/services/airtime/orders/" + order.toUtf8() + "/actions";
        // serve() lists the order with "cancel" only. The page must first show "reauthorize" as
        // allowed, so that the next read can take it away.
        if (action == u"reauthorize") {
            page.fixture.service().on(
                "GET", "/v1/services/airtime/orders/mine",
                FakeResponse::json({{"success", true},
                                    {"orders", QJsonArray{QJsonObject{{"order_id", order},
                                                                      {"fulfillment_model", "cabine"},
                                                                      {"status", "pending"},
                                                                      {"allowed_actions", QJsonArray{"cancel", "reauthorize"}},
                                                                      {"revision", 2},
                                                                      {"amount", "1500.0000"},
                                                                      {"currency", "CDF"}}}}}));
            runTask(page.state->reloadTask());
        }
        // Replaced after the page has loaded and without a reload: the page still holds the old
        // order and meets the new one only when the action reads it again.
        page.fixture.service().on("GET", "/v1/services/airtime/orders/mine",
                                  FakeResponse::json({{"success", true},
                                                      {"orders", QJsonArray{QJsonObject{{"order_id", order},
                                                                                        {"fulfillment_model", "cabine"},
                                                                                        {"status", "processing"},
                                                                                        {"allowed_actions", allowed},
                                                                                        {"revision", revision},
                                                                                        {"amount", "1500.0000"},
                                                                                        {"currency", "CDF"}}}}}));
        runTask(page.state->orderActionTask(0, action));
        QCOMPARE(page.posts(path).size(), 0);
        QCOMPARE(page.fixture.pin.asked, 0);
        QVERIFY(page.reviews.isEmpty());
        QVERIFY(page.state->orderActionTold());
        QVERIFY(page.state->outcome()->refused());
        QCOMPARE(page.state->outcome()->actionText(), told);
        QVERIFY(page.state->failure().isEmpty());
        QVERIFY(page.state->notice().isEmpty());
        // The card shows the order as the service has it now.
        QCOMPARE(page.state->orders().first().toMap().value("actions").toList().size(),
                 allowed.contains(QStringLiteral("cancel")) ? 1 : 0);
    }

    // The revision comes as the text "2". It must not be converted to a number, since the action
    // would then send a revision the service never gave in that form.
    void orderWithoutIntegerRevisionDoesNothing()
    {
        Page page;
        page.fixture.service().on("GET", "/v1/services/airtime/orders/mine",
                                  FakeResponse::json({{"success", true},
                                                      {"orders", QJsonArray{QJsonObject{{"order_id", order},
                                                                                        {"fulfillment_model", "cabine"},
                                                                                        {"status", "pending"},
                                                                                        {"allowed_actions", QJsonArray{"cancel"}},
                                                                                        {"revision", "2"}}}}}));
        runTask(page.state->reloadTask());
        runTask(page.state->orderActionTask(0, QStringLiteral("cancel")));
        QCOMPARE(page.dialogs, 0);
        QVERIFY(!page.state->busy());
    }

    // Signs out while the quote is on its way; the late answer must neither open a dialog nor
    // leave the page busy.
    void signOutDropsTheQuote()
    {
        Page page;
        // The 300 ms delay leaves time to sign out between the request and its answer.
        page.fixture.service().on("POST", quotePath,
                                  FakeResponse::json(quoteAnswer("+243810000001", "1500.0000", "CDF")).withDelay(300));
        page.chooseFreeCredit(QStringLiteral("1500"), QStringLiteral("+243810000001"));
        // Started without waiting, unlike buyTask() run to its end elsewhere, because the test has
        // to act while the purchase is under way.
        page.state->buy();
        // Sign out only once the service has the request; any earlier and there would be no quote
        // to drop.
        QTRY_COMPARE(page.posts(quotePath).size(), 1);
        page.fixture.session.signOut();
        // Longer than the 300 ms delay, so the answer has had time to arrive before the checks.
        QTest::qWait(500);
        QCOMPARE(page.dialogs, 0);
        QVERIFY(!page.state->busy());
        QVERIFY(page.state->cabines().isEmpty());
    }
};

// Runs on a core application without a display. The class is declared in a source file with
// Q_OBJECT, so its generated code has to be included below.
QTEST_GUILESS_MAIN(TestAirtimeBuyer)
#include "tst_airtime_buyer.moc"
