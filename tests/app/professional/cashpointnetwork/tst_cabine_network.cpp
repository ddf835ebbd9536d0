// The cash point's network page over the fake wallet service: the four
// reads applied together, destinations filtered and paged, the steps of a
// transfer with their attestations and PIN, and the collection of cash
// whose record is kept in a preferences file before its request, sent
// again with the same key and removed only by a known outcome.

#include "cabine_network_fixture.h"

#include "professional/cashpointnetwork/cabine_network_screen_state.h"
#include "client/services/cabine_network_api.h"
#include "platform/preferences_store.h"
#include "foundation/wallet/wallet_desk.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace CabineNetworkFixture;

namespace {

// Expected both when the stored record cannot be decoded and when the store refuses to keep a new
// one.
const QString connectionText = QStringLiteral("Connexion impossible. Actualisez avant de poursuivre.");
// Serves two purposes: GET lists the transfers or, with a quote_id, verifies one collection; POST
// records a collection.
const QByteArray transfersPath = "/v1/cabine-network/operator/transfers";
const QByteArray actionPath = "/v1/cabine-network/operator/transfer-action";
const QByteArray networkLookupPath = "/v1/cabine-network/operator/transfers/lookup";
const QByteArray quotePath = "/v1/cabine-network/operator/transfer-quote";

// Reads the collection record kept for user-1 at matonge. A missing record and an empty one both
// come back as an empty string, so isEmpty() on the result means that nothing is left to
// reconcile.
QString markerOf(PreferencesStore &prefs)
{
    return prefs.stringValue(CabineNetworkScreenState::markerKey(QStringLiteral("user-1"), matonge)).value_or(QString());
}

// Answers every dialog the state opens, once, on the next turn of the loop
// (as a person would, once it showed).
void answerDialogs(CabineNetworkScreenState &state, std::function<void(CabineNetworkScreenState &)> answer)
{
    // The handler keeps the name of the last dialog it answered, because changed can fire several
    // times while one dialog is open. Closing clears the name, so the same dialog opened later is
    // answered again. A dialog that refuses its answer and stays open is not answered a second
    // time: the callback has to close it, or the task waits on.
    QObject::connect(&state, &CabineNetworkScreenState::changed, &state,
                     [&state, answer, shown = QString()]() mutable {
                         if (state.dialog().isEmpty()) {
                             shown.clear();
                             return;
                         }
                         if (shown == state.dialog())
                             return;
                         shown = state.dialog();
                         // Deferred by one turn of the loop so that the answer does not re-enter
                         // the state in the middle of its own signal. With the state as context,
                         // the timer is dropped if the state is destroyed first.
                         QTimer::singleShot(0, &state, [&state, answer] { answer(state); });
                     });
}

// Counts the cash in the evidence dialog (the review that follows it is
// taken as read by a page given a scripted PIN).
void countCash(CabineNetworkScreenState &state, const QString &amount)
{
    state.answerEvidence(QVariantMap{{QStringLiteral("cash_amount"), amount}});
}

// Gives the field names in the order they were sent. QJsonObject sorts its keys and would lose
// that order, hence the ordered parser. A body that cannot be parsed gives an empty list, which
// fails the comparison.
QStringList keysOf(const RecordedRequest &request)
{
    QStringList keys;
    const std::optional<OrderedJson> body = OrderedJson::parse(request.body);
    if (body)
        for (const auto &member : body->members())
            keys.append(member.first);
    return keys;
}

// One signed-in user with a fake service, the network it serves and a store in memory. Several
// pages can be opened from the same NetworkPage and share that store, so a record left by one is
// found by the next. The routes hold the address of network, so the struct must not be copied or
// moved.
struct NetworkPage {
    PaymentsFixture f;
    Network network;
    MemoryPreferencesStore memory;

    NetworkPage()
    {
        CabineFixture::serve(f.service());
        serveNetwork(f.service(), &network);
    }
    // Opens a page and runs its first load to the end. A null prefs falls back to the shared
    // memory store; an empty agency leaves the page to follow the cash point selected in the
    // wallet. The agency has to be set before startTask, which loads for it.
    std::unique_ptr<CabineNetworkScreenState> open(PreferencesStore *prefs = nullptr, const QString &agency = matonge)
    {
        auto state = std::make_unique<CabineNetworkScreenState>(f.holders(), f.pinAsk(), prefs ? prefs : &memory);
        state->setAgencyId(agency);
        runTask(state->startTask());
        return state;
    }
};

} // namespace

class TestCabineNetwork : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Follows the selections through a load, a next page, a new search and a refresh, changing the
    // served network between the steps.
    void firstLoadSelectsTheOnlyOwnPointAndFiltersDestinations()
    {
        NetworkPage page;
        QVERIFY(page.f.started);
        auto state = page.open();
        QCOMPARE(state->message(), QString());
        // L1 is the only own point served, so it is chosen without a tap, and its hours and its
        // transfer form follow.
        QCOMPARE(state->originId(), QStringLiteral("L1"));
        QCOMPARE(state->hoursText(), QStringLiteral("Lun-Sam 8h-18h"));
        QCOMPARE(state->sendingView(), QStringLiteral("form"));
        // Matonge's own point and the one whose flag is the text "true" stay out.
        const QVariantList destinations = state->destinations();
        QCOMPARE(destinations.size(), 1);
        QCOMPARE(destinations.at(0).toMap().value("text").toString(), QStringLiteral("Lemba Terminus · Kinshasa"));
        QVERIFY(state->hasMore());
        // The form shows, but no destination has been chosen and no field filled in, so no quote
        // can be asked for yet.
        QVERIFY(!state->canPrepare());

        // Every read names the cash point first; the next page starts after
        // every row received, the filtered ones included.
        const QList<RecordedRequest> reads = page.f.service().requestsTo("GET", "/v1/cabine-network/operator/directory");
        // The load reads this path twice: once for the page's own points and once for the
        // destinations.
        QCOMPARE(reads.size(), 2);
        for (const RecordedRequest &read : reads)
            QVERIFY2(read.rawQuery.startsWith("agency_id=" + matonge.toUtf8()), read.rawQuery.constData());
        page.network.found = {QJsonObject{{"location_id", "D4"}, {"location_name", "Ngaba"}, {"agency_id", lemba},
                                          {"city", "Kinshasa"}, {"cash_transfer_enabled", true}}};
        page.network.more = false;
        // Chosen before the next page is read, so that the checks below can show that paging keeps
        // a selection.
        state->selectDestination(QStringLiteral("D1"));
        runTask(state->searchTask(true));
        // D1, D2 and D3 count as received although only D1 was shown; the text element in the list
        // does not. An offset of 1 would fetch the filtered rows again.
        QCOMPARE(page.f.service().last()->query().queryItemValue("offset"), QStringLiteral("3"));
        // The next page is added to the list: D1 from the first, D4 from the second.
        QCOMPARE(state->destinations().size(), 2);
        QCOMPARE(state->destinationId(), QStringLiteral("D1"));
        QVERIFY(!state->hasMore());
        // A new search that no longer lists the chosen point clears it.
        runTask(state->searchTask(false));
        // A fresh search starts again at 0 and replaces the list. The service now returns D4
        // alone, so D1 is gone and its selection with it.
        QCOMPARE(page.f.service().last()->query().queryItemValue("offset"), QStringLiteral("0"));
        QCOMPARE(state->destinationId(), QString());

        // Two own points: none is chosen, no hours show.
        NetworkPage two;
        // L2 is closed to cash transfers, which the checks below use once it is selected.
        two.network.own = {ownPoint("L1", "8h-18h"), ownPoint("L2", "9h-17h", false)};
        auto other = two.open();
        QCOMPARE(other->originId(), QString());
        QCOMPARE(other->hoursText(), QString());
        // Without an origin there is nothing to send from, so the view reads closed, as it does
        // for a point that is itself closed.
        QCOMPARE(other->sendingView(), QStringLiteral("closed"));
        other->selectOrigin(QStringLiteral("L2"));
        // Hours belong to the point and show even though sending from it is closed.
        QCOMPARE(other->hoursText(), QStringLiteral("9h-17h"));
        QCOMPARE(other->sendingView(), QStringLiteral("closed"));
        // The point that disappears loses its selection.
        two.network.own = {ownPoint("L1", "8h-18h")};
        // With L2 gone only L1 remains, so the rule for a single own point applies again and
        // selects it.
        runTask(other->refreshTask());
        QCOMPARE(other->originId(), QStringLiteral("L1"));
        QCOMPARE(other->hoursText(), QStringLiteral("8h-18h"));
    }

    void incompleteReadsStopWhereTheListIsMissing()
    {
        // The transfers come back as an object where a list is due. The answer says success, so
        // only the check on the type of the field can catch it.
        NetworkPage page;
        page.f.service().on("GET", "/v1/cabine-network/operator/transfers",
                            FakeResponse::json({{"success", true}, {"transfers", QJsonObject{}}}));
        auto state = page.open();
        QCOMPARE(state->message(), QStringLiteral("Le résultat est incomplet. Actualisez la page."));
        // What came before the missing list is applied.
        QCOMPARE(state->originId(), QStringLiteral("L1"));
        // The requests had been received whole and are kept; the transfers stay empty. The size is
        // written as std::size_t because QCOMPARE wants both sides of the same type.
        QCOMPARE(state->requestRows().size(), std::size_t(1));
        QVERIFY(state->transferRows().empty());
        QVERIFY(!state->busy());
    }

    // Each row gives a transfer as the service would send it and the exact list of steps offered,
    // in order. The side decides between pay-out and refund, the state decides how far it has got,
    // and the flags decide whether this teller or another holds it.
    void actionsFollowSideStateAndFlags_data()
    {
        QTest::addColumn<QJsonObject>("row");
        QTest::addColumn<QStringList>("actions");
        const auto row = [](const char *side, const char *state, const QJsonObject &flags = {}) {
            return transferRow("T", QString::fromLatin1(side), QString::fromLatin1(state), flags);
        };
        const QJsonObject mine{{"issued_by_me", true}};
        const QJsonObject claimedByMe{{"claimed_by_me", true}};
        QTest::newRow("receiving funded") << row("destination", "funded") << QStringList{"claim"};
        // Showing the code again is offered only to the teller who issued the transfer, and only
        // while it is funded: the next row lacks the flag, and the expired one has the flag but
        // not the state.
        QTest::newRow("sending funded, mine") << row("origin", "funded", mine) << QStringList{"reveal", "claim_refund"};
        QTest::newRow("sending funded, a colleague's") << row("origin", "funded") << QStringList{"claim_refund"};
        QTest::newRow("sending expired") << row("origin", "expired", mine) << QStringList{"claim_refund"};
        QTest::newRow("sending refund ready") << row("origin", "refund_ready") << QStringList{"claim_refund"};
        QTest::newRow("receiving claimed by me") << row("destination", "payout_claimed", claimedByMe) << QStringList{"pay"};
        // A transfer claimed by someone else can be released but not paid, so cash is handed over
        // only by the teller who took charge of it.
        QTest::newRow("receiving claimed by another") << row("destination", "payout_claimed") << QStringList{"release"};
        // The text "true" does not count as the flag. The row falls to the case of another teller
        // and offers release, not pay.
        QTest::newRow("claimed flag as text") << row("destination", "payout_claimed", {{"claimed_by_me", "true"}})
                                              << QStringList{"release"};
        QTest::newRow("sending payout claimed") << row("origin", "payout_claimed") << QStringList{};
        QTest::newRow("refund claimed by me") << row("origin", "refund_claimed", claimedByMe) << QStringList{"refund"};
        QTest::newRow("refund claimed by another") << row("origin", "refund_claimed") << QStringList{"release"};
        // An empty side is read as the receiving one, which is why claim is offered and not
        // claim_refund.
        QTest::newRow("any other side is receiving") << row("", "funded") << QStringList{"claim"};
        // A finished transfer offers nothing, whatever its flags say.
        QTest::newRow("paid") << row("destination", "paid", claimedByMe) << QStringList{};
        QTest::newRow("refunded") << row("origin", "refunded", claimedByMe) << QStringList{};
        QTest::newRow("unknown state") << row("origin", "lost", mine) << QStringList{};
    }

    void actionsFollowSideStateAndFlags()
    {
        QFETCH(QJsonObject, row);
        QFETCH(QStringList, actions);
        // The rule is a static function of the row, so no page or service is needed here.
        QCOMPARE(CabineNetworkScreenState::actionsOf(OrderedJson::fromQJson(row)), actions);
    }

    // These helpers are static as well: they turn one transfer row, or one text from it, into what
    // the page prints.
    void receiptsAndDatesOfTransfers()
    {
        // Only a paid or refunded transfer with an operation identifier has a receipt.
        const auto receipt = [](const char *state, const QString &id) {
            // All variants share the same amounts, names and settlement time, so differences
            // between two receipts come from the state or the id alone.
            return CabineNetworkScreenState::transferReceipt(
                OrderedJson::fromQJson(transferRow(id, "destination", QString::fromLatin1(state),
                                                   {{"settled_at", "2026-03-07T10:00:00Z"}})));
        };
        QVERIFY(receipt("paid", paidTransfer).has_value());
        QCOMPARE(receipt("paid", paidTransfer)->title(), QStringLiteral("Retrait de transfert en cabine"));
        QCOMPARE(receipt("refunded", paidTransfer)->title(), QStringLiteral("Restitution de transfert en cabine"));
        // Its parties and what moved: handed over, the amount sent to the
        // recipient from the cash of arrival; given back, all the sender
        // paid (the fee included) from the cash of departure.
        const QString handed = receipt("paid", paidTransfer)->detailText();
        // The recipient gets the 100 that was sent, with a fee of 0: the 2.50 was paid by the
        // sender at departure and must not appear as taken from the recipient.
        for (const char *line : {"Montant · 100,00 USD", "Frais · 0,00 USD", "Total débité · 100,00 USD",
                                 "Payé par · Caisse de Lemba Terminus", "Bénéficiaire · Bintou L."})
            QVERIFY2(handed.contains(QString::fromUtf8(line)), qPrintable(handed));
        const QString back = receipt("refunded", paidTransfer)->detailText();
        // A refund returns the whole total_cash, 102.50, not the 100 of the amount field.
        for (const char *line : {"Montant · 102,50 USD", "Payé par · Caisse de Matonge", "Bénéficiaire · Amani K."})
            QVERIFY2(back.contains(QString::fromUtf8(line)), qPrintable(back));
        QVERIFY(!receipt("funded", paidTransfer).has_value());
        // The state is right but T-9 is not an identifier of the UUID form that paidTransfer has,
        // so no receipt is made.
        QVERIFY(!receipt("paid", QStringLiteral("T-9")).has_value());
        // Validity in Kinshasa time whatever the device's zone; a text that
        // is no time shows unchanged.
        QCOMPARE(CabineNetworkScreenState::validityText(QStringLiteral("2026-03-08T23:30:00Z")),
                 QStringLiteral("09/03/2026 00:30 (Kinshasa)"));
        QCOMPARE(CabineNetworkScreenState::validityText(QStringLiteral("demain midi")), QStringLiteral("demain midi"));
        QCOMPARE(CabineNetworkScreenState::statusLabel(QStringLiteral("refund_ready")),
                 QStringLiteral("À restituer à l’origine"));
        // An empty state gets a label that asks for a check, not an empty cell.
        QCOMPARE(CabineNetworkScreenState::statusLabel(QString()), QStringLiteral("État à vérifier"));
    }

    // Quote, collection lost, restart, verification still open, the same
    // quote sent again with the same key, completed: the record is in the
    // file from before the first request until the outcome is known.
    void collectionKeepsItsRecordAndKeyAcrossALostAnswerAndARestart()
    {
        // A real file on disk stands behind the two stores below, so the record has to survive the
        // end of both the page and the store.
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("prefs.ini"));
        NetworkPage page;
        page.f.service().on("POST", quotePath, FakeResponse::json(networkQuoteAnswer()));
        // Queued answers are used in order: the first collection loses its answer, the second is
        // accepted. The service may have recorded the first, which is what the page must allow
        // for.
        page.f.service().enqueue("POST", transfersPath, FakeResponse::dropped());
        page.f.service().enqueue("POST", transfersPath, FakeResponse::json(issuedTransfer()));
        // Declared outside the two blocks so that the key read before the restart can be compared
        // with both requests at the end.
        QString key;
        {
            // The end of this block destroys the page and its store, which plays the part of
            // closing the application. The next block starts from the file alone.
            SettingsPreferencesStore prefs(file);
            auto state = page.open(&prefs);
            // Typed with spaces and a decimal comma; the request checked at the end must carry
            // 102.50.
            answerDialogs(*state, [](CabineNetworkScreenState &s) { countCash(s, QStringLiteral(" 102,50 ")); });
            state->selectDestination(QStringLiteral("D1"));
            state->setSenderName(QStringLiteral("  Amani K. "));
            state->setRecipientName(QStringLiteral("Bintou L."));
            state->setDocumentType(QStringLiteral("passport"));
            state->setDocumentNumber(QStringLiteral(" OP123 "));
            state->setAmountText(QStringLiteral(" 100,00 "));
            state->setCurrency(QStringLiteral("USD"));
            runTask(state->prepareTask());
            QCOMPARE(state->sendingView(), QStringLiteral("quote"));
            QCOMPARE(state->quoteRecipientLine(), QStringLiteral("Bintou L. recevra 100,00 USD."));
            QCOMPARE(state->quoteCashLine(), QStringLiteral("Encaisser 102,50 USD, dont 2,50 de frais."));
            // The number of the identity document is dropped from the form once the quote exists,
            // while the sender's name stays exactly as typed, spaces included.
            QCOMPARE(state->documentNumber(), QString());
            QCOMPARE(state->senderName(), QStringLiteral("  Amani K. "));
            const QJsonObject quoteBody = page.f.service().requestsTo("POST", quotePath).at(0).json();
            // Tidying happens on the way out: "100,00" is sent as "100.00" and the names and
            // document number are trimmed, without changing the form.
            QCOMPARE(quoteBody.value("amount").toString(), QStringLiteral("100.00"));
            QCOMPARE(quoteBody.value("sender_name").toString(), QStringLiteral("Amani K."));
            QCOMPARE(quoteBody.value("document_number").toString(), QStringLiteral("OP123"));
            // Pins the order of the fields as well as their presence.
            QCOMPARE(keysOf(page.f.service().requestsTo("POST", quotePath).at(0)),
                     (QStringList{"agency_id", "origin_location_id", "destination_location_id", "currency", "amount",
                                  "sender_name", "recipient_name", "document_type", "document_number"}));

            // Asks for the count, then for the PIN, stores the record and sends. The answer is
            // dropped, so the outcome is unknown when the task ends.
            runTask(state->issueTask());
            QCOMPARE(page.f.pin.title, QStringLiteral("Confirmer l’encaissement"));
            // The PIN card restates the review: what is collected, for whom,
            // from whom, and the cash point that takes the cash.
            QCOMPARE(page.f.pin.subtitle, QStringLiteral("Utilisez votre PIN de guichetier.\nMontant à remettre 100,00 USD · "
                                                         "Frais 2,50 USD · Total débité 102,50 USD · Destinataire "
                                                         "Bintou L. · Expéditeur Amani K. · Espèces encaissées par "
                                                         "Caisse de Matonge L1"));
            QCOMPARE(state->message(), QString());
            QCOMPARE(state->sendingOutcome()->text(), CabineNetworkApi::interruptedText());
            // A lost answer is not a refusal: the cash may be recorded. Shown as refused, it would
            // invite the teller to collect a second time under another quote.
            QVERIFY(!state->sendingOutcome()->refused());
            QCOMPARE(state->sendingView(), QStringLiteral("pending"));
            QCOMPARE(state->pendingLine(), QStringLiteral("Encaissement à rapprocher · 102,50 USD"));
            // Read back from the store and not from the page, since this text is all that the next
            // run will have.
            const std::optional<OrderedJson> record = OrderedJson::parse(markerOf(prefs).toUtf8());
            QVERIFY(record && record->isObject());
            QStringList recordKeys;
            for (const auto &member : record->members())
                recordKeys.append(member.first);
            // With what the review named, for the review of a later attempt.
            QCOMPARE(recordKeys, (QStringList{"quote_id", "idempotency_key", "total_cash", "currency", "amount", "fee",
                                              "recipient_name", "sender_name", "destination_text", "origin_text"}));
            key = record->value(u"idempotency_key").toString();
            // The prefix cash- followed by 32 lowercase hexadecimal digits, with nothing before or
            // after.
            QVERIFY2(QRegularExpression(QStringLiteral("\\Acash-[0-9a-f]{32}\\z")).match(key).hasMatch(), qPrintable(key));
            // The PIN typed for this collection must not be kept with the record, which stays on
            // disk.
            QVERIFY(!markerOf(prefs).contains(QStringLiteral("9173")));
        }
        {
            SettingsPreferencesStore prefs(file);
            auto state = page.open(&prefs);
            // Queued only after the page has opened. The first load also reads this path and would
            // otherwise use up the answer meant for the verification.
            page.f.service().enqueue("GET", transfersPath,
                                     FakeResponse::json({{"success", true}, {"issue_state", "pending"}}));
            answerDialogs(*state, [](CabineNetworkScreenState &s) {
                // The title differs from a first collection, which tells the teller that this
                // count belongs to cash already taken in.
                QCOMPARE(s.dialogTitle(), QStringLiteral("Reprendre l’encaissement"));
                countCash(s, QStringLiteral("102.50"));
            });
            // Known from the stored record alone, before anything has been verified with the
            // service.
            QCOMPARE(state->pendingLine(), QStringLiteral("Encaissement à rapprocher · 102,50 USD"));
                // Asks the service what became of the quote. "pending" means nothing is recorded
                // yet, so the record has to stay and the same quote may be sent again.
                runTask(state->recoverTask());
            QCOMPARE(state->message(), QStringLiteral("L’encaissement reste à enregistrer. Reprenez le même devis si "
                                                      "vous avez déjà reçu les billets."));
            QVERIFY(!markerOf(prefs).isEmpty());
            runTask(state->issueTask());
            QCOMPARE(state->message(), QString());
            // The attempt after the restart reviewed the same sending.
            QVERIFY2(page.f.pin.subtitle.contains(QStringLiteral("Destinataire Bintou L. · Expéditeur Amani K.")),
                     qPrintable(page.f.pin.subtitle));
            QCOMPARE(state->sendingOutcome()->tone(), OperationFeedbackTone::Success);
            QCOMPARE(state->sendingView(), QStringLiteral("form"));
            // The outcome is known, so the record goes. Left behind, it would bring the page up as
            // pending at the next start.
            QVERIFY(markerOf(prefs).isEmpty());
            QCOMPARE(state->pickupCode(), QStringLiteral("483920"));
            QCOMPARE(state->pickupLine(), QStringLiteral("Code réservé au destinataire, point Lemba Terminus."));
            // The answer expires at 09:30 UTC, which is 10:30 in Kinshasa.
            QCOMPARE(state->validityLine(), QStringLiteral("Valable jusqu’au 08/03/2026 10:30 (Kinshasa)."));
            QCOMPARE(state->receiptTitle(), QStringLiteral("Financé · 100,00 USD"));
            // A completed sending empties the form, so the next customer does not inherit the
            // names or the amount.
            QCOMPARE(state->senderName(), QString());
            QCOMPARE(state->amountText(), QString());
        }
        const QList<RecordedRequest> sent = page.f.service().requestsTo("POST", transfersPath);
        // One request from each run. Equal keys and equal quotes are what allow the service to see
        // the second as a repeat of the first.
        QCOMPARE(sent.size(), 2);
        for (const RecordedRequest &request : sent) {
            const QJsonObject body = request.json();
            QCOMPARE(body.value("idempotency_key").toString(), key);
            QCOMPARE(body.value("quote_id").toString(), QStringLiteral("Q-77"));
            QCOMPARE(body.value("cash_amount").toString(), QStringLiteral("102.50"));
            QCOMPARE(body.value("cash_collected").toBool(), true);
            QCOMPARE(body.value("identity_checked").toBool(), true);
            QCOMPARE(body.value("pin").toString(), QStringLiteral("9173"));
        }
        QCOMPARE(keysOf(sent.at(0)).first(), QStringLiteral("agency_id"));

        // A new quote after a completed collection gets a new key.
        page.f.service().enqueue("POST", transfersPath, FakeResponse::json(issuedTransfer()));
        // Opened on the memory store, which has no record, so the page starts with an empty form
        // instead of resuming.
        auto state = page.open();
        answerDialogs(*state, [](CabineNetworkScreenState &s) { countCash(s, QStringLiteral("102.50")); });
        state->selectDestination(QStringLiteral("D1"));
        state->setSenderName(QStringLiteral("Amani K."));
        runTask(state->prepareTask());
        runTask(state->issueTask());
        QVERIFY(page.f.service().last()->json().value("idempotency_key").toString() != key);
    }

    // The collection's key is the write door's: after a lost answer, a
    // sign-out and sign-in, even with the page's record gone, the same
    // quote collected again goes under it; the next quote gets a new key.
    void collectionKeyIsKeptByTheDoorAcrossASignIn()
    {
        NetworkPage page;
        page.f.service().on("POST", quotePath, FakeResponse::json(networkQuoteAnswer()));
        page.f.service().enqueue("POST", transfersPath, FakeResponse::dropped());
        page.f.service().on("POST", transfersPath, FakeResponse::json(issuedTransfer()));
        // Opens a new page each time, fills in the same sending and collects it. The view returned
        // tells the outcome: pending when the answer was lost, form when the collection was
        // completed.
        const auto collect = [&page] {
            auto state = page.open();
            answerDialogs(*state, [](CabineNetworkScreenState &s) { countCash(s, QStringLiteral("102.50")); });
            state->selectDestination(QStringLiteral("D1"));
            state->setSenderName(QStringLiteral("Amani K."));
            state->setRecipientName(QStringLiteral("Bintou L."));
            state->setAmountText(QStringLiteral("100,00"));
            state->setCurrency(QStringLiteral("USD"));
            runTask(state->prepareTask());
            runTask(state->issueTask());
            return state->sendingView();
        };
        // The queued drop is used first; later requests meet the accepting route.
        QCOMPARE(collect(), QStringLiteral("pending"));
        const QString key = page.f.service().requestsTo("POST", transfersPath).last().json().value("idempotency_key").toString();
        QVERIFY2(QRegularExpression(QStringLiteral("\\Acash-[0-9a-f]{32}\\z")).match(key).hasMatch(), qPrintable(key));

        page.f.session.signOut();
        QVERIFY(page.f.session.signInAs(QStringLiteral("user-1")));
        page.f.session.client.bindBusinessAccount(QStringLiteral("acc-1"), 1);
        // With the page's own record removed, the next page starts on the form and has no key to
        // resume with. If the same key is sent all the same, it was kept somewhere other than this
        // store.
        page.memory.remove(CabineNetworkScreenState::markerKey(QStringLiteral("user-1"), matonge));
        QCOMPARE(collect(), QStringLiteral("form"));
        QCOMPARE(page.f.service().countOf("POST", transfersPath), 2);
        QCOMPARE(page.f.service().requestsTo("POST", transfersPath).last().json().value("idempotency_key").toString(), key);

        // The quote id is the same fixed one, yet the key changes, because the previous collection
        // was completed and its key is finished with.
        QCOMPARE(collect(), QStringLiteral("form"));
        const QString next = page.f.service().requestsTo("POST", transfersPath).last().json().value("idempotency_key").toString();
        QVERIFY(next != key);
        // 37 characters: five for "cash-" and 32 for the digits.
        QVERIFY(next.startsWith(QStringLiteral("cash-")) && next.size() == 37);
    }

    // Two families of answer: a 4xx with a stated reason returns to the quote, while a 500 or a
    // lost answer leaves the collection pending.
    void collectionOutcomes_data()
    {
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<QString>("view");
        QTest::addColumn<QString>("message");
        // Whether the next send goes under the first key: a 409 is "not
        // now" (the state moved), never a settled refusal, so its key stays.
        QTest::addColumn<bool>("sameKey");
        // The service writes the amount with four decimals; the message shown has to read 102,50
        // USD, the page's own money form.
        const QString counted = QStringLiteral("Le montant compté doit être exactement 102.5000 USD.");
        QTest::newRow("422 stated") << FakeResponse::json(422, {{"success", false}, {"error", counted}}) << "quote"
                                    << QStringLiteral("Le montant compté doit être exactement 102,50 USD.") << false;
        QTest::newRow("409 stated") << FakeResponse::json(409, {{"success", false}, {"error", "Devis déjà utilisé."}})
                                    << "quote" << "Devis déjà utilisé." << true;
        // The body states an error, but a 500 does not prove that nothing was recorded, so it is
        // treated like a lost answer and its text is not shown as a refusal.
        QTest::newRow("500") << FakeResponse::json(500, {{"success", false}, {"error", "Panne"}}) << "pending" << QString()
                             << true;
        QTest::newRow("dropped") << FakeResponse::dropped() << "pending" << QString() << true;
    }

    // A refusal the service stated recorded nothing: its text once, the
    // quote kept for a corrected count, no record left to reconcile, and,
    // once settled, the next count goes under a new key. What may have been
    // recorded stays "à rapprocher" under its key.
    void collectionOutcomes()
    {
        QFETCH(FakeResponse, answer);
        QFETCH(QString, view);
        QFETCH(QString, message);
        QFETCH(bool, sameKey);
        QTemporaryDir dir;
        SettingsPreferencesStore prefs(dir.filePath(QStringLiteral("prefs.ini")));
        NetworkPage page;
        page.f.service().on("POST", quotePath, FakeResponse::json(networkQuoteAnswer()));
        page.f.service().enqueue("POST", transfersPath, answer);
        // The second attempt is accepted in all rows, so the rows differ only in the key it
        // carries.
        page.f.service().enqueue("POST", transfersPath, FakeResponse::json(issuedTransfer()));
        auto state = page.open(&prefs);
        answerDialogs(*state, [](CabineNetworkScreenState &s) { countCash(s, QStringLiteral("102,50")); });
        state->selectDestination(QStringLiteral("D1"));
        state->setSenderName(QStringLiteral("Amani K."));
        state->setAmountText(QStringLiteral("100,00"));
        state->setCurrency(QStringLiteral("USD"));
        runTask(state->prepareTask());
        QCOMPARE(state->sendingView(), QStringLiteral("quote"));
        // First attempt, which meets the answer of the row. The dialog is answered by the
        // connection above, for this attempt and for the second one.
        runTask(state->issueTask());
        QCOMPARE(state->sendingView(), view);
        const QString firstKey = page.f.service().requestsTo("POST", transfersPath).at(0).json().value("idempotency_key").toString();
        if (view == u"quote") {
            // Told once, as the sending's refusal, beside its section.
            QCOMPARE(state->message(), QString());
            QCOMPARE(state->sendingOutcome()->text(), message);
            // Stated as refused, unlike the pending case, because here it is known that the cash
            // was not recorded.
            QVERIFY(state->sendingOutcome()->refused());
            QCOMPARE(state->pendingLine(), QString());
            QVERIFY(markerOf(prefs).isEmpty());
        } else {
            QCOMPARE(state->pendingLine(), QStringLiteral("Encaissement à rapprocher · 102,50 USD"));
            QVERIFY(!markerOf(prefs).isEmpty());
        }
        // Sent again: a new key after a settled refusal, the same one
        // otherwise.
        runTask(state->issueTask());
        const QList<RecordedRequest> sent = page.f.service().requestsTo("POST", transfersPath);
        QCOMPARE(sent.size(), 2);
        // Compares two facts: whether the keys are equal and whether they should be. After the 422
        // the keys must differ; after the 409, the 500 and the drop they must match.
        QCOMPARE(sent.at(1).json().value("idempotency_key").toString() == firstKey, sameKey);
        QCOMPARE(state->pickupCode(), QStringLiteral("483920"));
        QVERIFY(markerOf(prefs).isEmpty());
    }

    // kept says whether the stored record survives the verification. It may go only when the
    // answer settles the matter, as completed with its transfer or expired.
    void verificationOutcomes_data()
    {
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<bool>("kept");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("code");
        const QString open = QStringLiteral(
            "L’encaissement reste à enregistrer. Reprenez le même devis si vous avez déjà reçu les billets.");
        QTest::newRow("completed") << QJsonObject{{"success", true}, {"issue_state", "completed"},
                                                  {"transfer", issuedTransfer()}}
                                   << false << QString() << QStringLiteral("483920");
        // Without the transfer there is no code to hand over, so "completed" alone does not close
        // the collection: the page behaves as if it were still open and keeps the record.
        QTest::newRow("completed without its transfer")
            << QJsonObject{{"success", true}, {"issue_state", "completed"}} << true << open << QString();
        // Nothing was recorded and the quote can no longer be used, so the record goes, and the
        // message sends the teller to settle the notes with the person in charge.
        QTest::newRow("expired") << QJsonObject{{"success", true}, {"issue_state", "expired"}} << false
                                 << QStringLiteral("Le devis a expiré sans encaissement enregistré. Rapprochez les "
                                                   "billets avec le responsable avant de créer un autre envoi.")
                                 << QString();
        QTest::newRow("not recorded yet") << QJsonObject{{"success", true}, {"issue_state", "pending"}} << true << open
                                          << QString();
        // success is the text "true", not a boolean, so the rest of the answer is not believed.
        // Taking "expired" from it would drop the record of cash that may be recorded.
        QTest::newRow("unconfirmed answer") << QJsonObject{{"success", "true"}, {"issue_state", "expired"}} << true
                                            << CabineNetworkApi::unconfirmedText() << QString();
    }

    void verificationOutcomes()
    {
        QFETCH(QJsonObject, answer);
        QFETCH(bool, kept);
        QFETCH(QString, message);
        QFETCH(QString, code);
        NetworkPage page;
        // Holds four fields only, without the names and cash points that a newer collection
        // stores. The page must still resume from it.
        const QString stored = QStringLiteral(
            R"({"quote_id":"Q-77","idempotency_key":"cash-00112233445566778899aabbccddeeff","total_cash":"102.50","currency":"USD"})");
        // Written before the page opens, because the record is read during its start.
        page.memory.setString(CabineNetworkScreenState::markerKey(QStringLiteral("user-1"), matonge), stored);
        auto state = page.open();
        QCOMPARE(state->sendingView(), QStringLiteral("pending"));
        // Queued after the load, which reads the same path, so that it answers the verification.
        page.f.service().enqueue("GET", transfersPath, FakeResponse::json(answer));
        runTask(state->recoverTask());
        // The first read of the transfers was the page's load; the second verifies.
        QCOMPARE(page.f.service().requestsTo("GET", transfersPath).at(1).query().queryItemValue("quote_id"),
                 QStringLiteral("Q-77"));
        // An empty marker means the record was removed, which is the opposite of kept.
        QCOMPARE(markerOf(page.memory).isEmpty(), !kept);
        QCOMPARE(state->sendingView(), kept ? QStringLiteral("pending") : QStringLiteral("form"));
        QCOMPARE(state->message(), message);
        QCOMPARE(state->pickupCode(), code);
    }

    // A record that exists but cannot be understood may stand for cash already taken. The page
    // must report it and stop, not carry on as if there were none.
    void undecodableRecordStopsTheFirstLoad()
    {
        NetworkPage page;
        // Valid JSON, but a list where the record has to be an object.
        page.memory.setString(CabineNetworkScreenState::markerKey(QStringLiteral("user-1"), matonge),
                              QStringLiteral("[\"quote\"]"));
        auto state = page.open();
        QCOMPARE(state->message(), connectionText);
        // The record is read before the lists, so a bad one stops the load before this request
        // goes out.
        QCOMPARE(page.f.service().countOf("GET", "/v1/cabine-network/operator/directory"), 0);
        // Another user's record, or another cash point's, is not this page's.
        page.memory.setString(CabineNetworkScreenState::markerKey(QStringLiteral("user-1"), matonge), QString());
        page.memory.remove(CabineNetworkScreenState::markerKey(QStringLiteral("user-1"), matonge));
        // Same cash point, other user: the key is made from both, so this page must open on an
        // empty form.
        page.memory.setString(CabineNetworkScreenState::markerKey(QStringLiteral("user-2"), matonge),
                              QStringLiteral(R"({"quote_id":"Q-1","total_cash":"5","currency":"USD"})"));
        auto fresh = page.open();
        QCOMPARE(fresh->message(), QString());
        QCOMPARE(fresh->sendingView(), QStringLiteral("form"));
        // A pull-to-refresh loads the lists.
        runTask(state->refreshTask());
        QCOMPARE(state->originId(), QStringLiteral("L1"));
    }

    // Leaving the evidence dialog, giving no PIN, a moved context while the
    // PIN is asked, or a store that cannot keep the record: nothing stored,
    // nothing sent.
    void collectionStepsThatEndBeforeSending_data()
    {
        // Names the point at which the row breaks off. The first two end at the count, before the
        // PIN; the other three end at the PIN or just after it.
        QTest::addColumn<QString>("ending");
        QTest::newRow("dialog closed") << "dialog";
        QTest::newRow("counted amount differs from the quote") << "miscounted";
        QTest::newRow("no PIN") << "pin";
        QTest::newRow("locked while the PIN is asked") << "lock";
        QTest::newRow("store refuses") << "store";
    }

    void collectionStepsThatEndBeforeSending()
    {
        QFETCH(QString, ending);
        NetworkPage page;
        page.f.service().on("POST", quotePath, FakeResponse::json(networkQuoteAnswer()));
        // Refuses each write but reads like the ordinary memory store, so the page opens normally
        // and fails only when it comes to keep the record.
        struct RefusingStore : MemoryPreferencesStore {
            bool setString(const QString &, const QString &) override { return false; }
        } refusing;
        auto state = page.open(ending == u"store" ? static_cast<PreferencesStore *>(&refusing) : nullptr);
        QStringList seen;
        // Collects the dialogs as they are answered, which lets the test show further down that
        // the count was the only dialog asked for before the PIN.
        answerDialogs(*state, [ending, &seen](CabineNetworkScreenState &s) {
            seen << s.dialog();
            if (ending == u"dialog") {
                s.dialogClosed();
            } else if (ending == u"miscounted") {
                // Said at the field, in the page's money form; the dialog
                // takes no such count.
                QCOMPARE(s.countedExpected(), QStringLiteral("102,50 USD"));
                // The check can be called without submitting: 41 is refused with the amount due,
                // and 102,50 with spaces around it is accepted and gives an empty error.
                QCOMPARE(s.countedError(QStringLiteral("41")),
                         QStringLiteral("Le montant compté doit être exactement 102,50 USD."));
                QCOMPARE(s.countedError(QStringLiteral(" 102,50 ")), QString());
                countCash(s, QStringLiteral("41"));
                // Refused at the field as the sending's refusal; the dialog stays.
                QCOMPARE(s.dialog(), QStringLiteral("evidence"));
                QCOMPARE(s.evidenceAmountError(), QStringLiteral("Le montant compté doit être exactement 102,50 USD."));
                QCOMPARE(s.sendingOutcome()->stepName(), MoneyStepNames::cabineCashSending);
                QVERIFY(s.sendingOutcome()->refused());
                // The wrong count left the dialog open, and answerDialogs does not answer an open
                // dialog twice. Closing it here is what lets issueTask end.
                s.dialogClosed();
            } else {
                countCash(s, QStringLiteral("102.50"));
            }
        });
        // An empty answer is how the scripted PIN dialog says that it was left without a PIN.
        if (ending == u"pin")
            page.f.pin.answer.reset();
        // Locks the session while the PIN dialog is up. The dialog still answers, so the page has
        // to notice for itself that its context has gone.
        if (ending == u"lock")
            page.f.pin.whileOpen = [&page] { page.f.session.auth->lock(); };
        state->selectDestination(QStringLiteral("D1"));
        state->setSenderName(QStringLiteral("Amani K."));
        runTask(state->prepareTask());
        runTask(state->issueTask());
        QCOMPARE(page.f.service().countOf("POST", transfersPath), 0);
        QVERIFY(markerOf(page.memory).isEmpty());
        // The PIN comes only after the count and its review.
        if (ending == u"dialog" || ending == u"miscounted")
            QCOMPARE(page.f.pin.asked, 0);
        else
            QCOMPARE(seen, (QStringList{QStringLiteral("evidence")}));
        // Neither the store nor the page may hold a pending collection, or the page would offer to
        // reconcile cash that was never sent.
        QVERIFY(!state->pendingIssue().has_value());
        QCOMPARE(state->message(), QString());
        // Only the refusing store and the wrong count have something to tell. Closing the dialog,
        // giving no PIN and a locked session end without a message.
        const QString told = ending == u"store"        ? connectionText
                             : ending == u"miscounted" ? QStringLiteral("Le montant compté doit être exactement 102,50 USD.")
                                                       : QString();
        QCOMPARE(state->sendingOutcome()->text(), told);
        const bool endsBeforePin = ending == u"dialog" || ending == u"miscounted";
        // The row with the refusing store expects one PIN request: the record is written after the
        // PIN and before the request, so a failed write still stops the sending.
        QCOMPARE(page.f.pin.asked, endsBeforePin ? 0 : 1);
        QVERIFY(!state->busy());
    }

    // A pick-up refused after its PIN: the evidence dialog was closed
    // before the PIN, so the refusal is told once, by the page, and the
    // dialog opened again holds the document and the code typed, the
    // statement ticked; the page's line goes while it is open.
    void pickupRefusedAfterThePinKeepsWhatWasTyped()
    {
        NetworkPage page;
        page.network.transfers = {transferRow("T1", "destination", "funded")};
        const QString wrongPin = QStringLiteral("PIN incorrect.");
        // A fixed route, so a second attempt would be refused in the same way. The code lookup
        // below accepts, which lets the claim get as far as its PIN.
        page.f.service().on("POST", actionPath,
                            FakeResponse::json(403, {{"success", false}, {"error", wrongPin}, {"code", "invalid_pin"}}));
        page.f.service().on("POST", networkLookupPath, FakeResponse::json({{"success", true}}));
        auto state = page.open();
        // Works as a step marker too. It is empty at the first dialog, which adds a placeholder
        // and answers in full; an entry from the second dialog therefore stands at index 1.
        QStringList reopened;
        answerDialogs(*state, [&reopened](CabineNetworkScreenState &s) {
            if (reopened.isEmpty()) {
                reopened << QString();
                s.answerEvidence(QVariantMap{{"document_type", "passport"}, {"document_number", "AB12"},
                                             {"pickup_code", "483920"}});
                return;
            }
            // Joins what the reopened dialog would show into one text, so a single comparison
            // covers the kept fields, the tick, the page's outcome and the dialog's own error.
            reopened << s.keptDocumentType() + u'|' + s.keptDocumentNumber() + u'|' + s.keptPickupCode() + u'|'
                    + (s.keptStatement() ? QStringLiteral("ticked") : QStringLiteral("unticked")) + u'|' + s.pickupOutcome()->text() + u'|'
                    + s.evidenceError();
            s.answerEvidence(QVariantMap{});
        });
        runTask(state->transferActionTask(state->transferRows().at(0), QStringLiteral("claim")));
        QCOMPARE(page.f.pin.asked, 1);
        QCOMPARE(page.f.service().countOf("POST", actionPath), 1);
        QVERIFY(state->dialog().isEmpty());
        // The refusal belongs to the pick-up's own outcome. The page message and the dialog error
        // stay empty, so it is not told two or three times.
        QVERIFY(state->pickupOutcome()->refused());
        QVERIFY2(state->pickupOutcome()->text().contains(wrongPin), qPrintable(state->pickupOutcome()->text()));
        QCOMPARE(state->message(), QString());
        QCOMPARE(state->evidenceError(), QString());

        // Held as a running task and not passed to runTask at once, so that the test can wait for
        // the second dialog and look at what it recorded.
        QCoro::Task<void> again = state->transferActionTask(state->transferRows().at(0), QStringLiteral("claim"));
        QTRY_COMPARE(reopened.size(), 2);
        // The two empty parts at the end are the outcome text and the dialog error: both are
        // cleared while the dialog is open.
        QCOMPARE(reopened.at(1), QStringLiteral("passport|AB12|483920|ticked||"));
        // Runs the second attempt to its end while the page and the list its handler writes to
        // still exist.
        runTask(std::move(again));
    }

    // dialog is what the teller types and sent is what the request must add to the common fields.
    // They differ on purpose of the check: texts are trimmed, amounts are normalised and the
    // attestations are added by the page.
    void transferStepsSendTheirAttestationAndPin_data()
    {
        QTest::addColumn<QJsonObject>("row");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QVariantMap>("dialog");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QJsonObject>("sent");
        QTest::addColumn<QString>("message");
        const QString claimed = QStringLiteral(
            "Prise en charge enregistrée. Remettez les espèces une seule fois, puis confirmez la remise effectuée.");
        // A cash_amount of 9 is typed although a claim does not use it; sent has no such field, so
        // it must be left out. The line shows 100, what the recipient is to be given.
        QTest::newRow("claim") << transferRow("T1", "destination", "funded") << "claim"
                               << QVariantMap{{"document_type", "passport"}, {"document_number", " AB12 "},
                                              {"pickup_code", " 483920 "}, {"cash_amount", "9"}}
                               << "Prendre en charge" << "Bintou L. · 100,00 USD"
                               << QJsonObject{{"document_type", "passport"}, {"document_number", "AB12"},
                                              {"pickup_code", "483920"}, {"identity_checked", true},
                                              {"cash_checked", true}}
                               << claimed;
        // For a refund the line names the sender and the full 102.50, fee included. No pick-up
        // code is asked for, since the money goes back where it came from.
        QTest::newRow("claim refund") << transferRow("T1", "origin", "expired") << "claim_refund"
                                      << QVariantMap{{"document_type", "national_id"}, {"document_number", "X"}}
                                      << "Prendre en charge" << "Amani K. · 102,50 USD"
                                      << QJsonObject{{"document_type", "national_id"}, {"document_number", "X"},
                                                     {"identity_checked", true}, {"cash_checked", true}}
                                      << claimed;
        QTest::newRow("pay") << transferRow("T1", "destination", "payout_claimed", {{"claimed_by_me", true}}) << "pay"
                             << QVariantMap{{"cash_amount", " 100,00 "}} << "Confirmer la remise effectuée"
                             << "Bintou L. · 100,00 USD"
                             << QJsonObject{{"cash_amount", "100.00"}, {"cash_handed", true}} << QString();
        QTest::newRow("refund") << transferRow("T1", "origin", "refund_claimed", {{"claimed_by_me", true}}) << "refund"
                                << QVariantMap{{"cash_amount", "102.50"}} << "Confirmer la remise effectuée"
                                << "Amani K. · 102,50 USD"
                                << QJsonObject{{"cash_amount", "102.50"}, {"cash_handed", true}} << QString();
        // Frees a transfer that another teller holds. The text sent is the reason, trimmed, with
        // the statement that no cash was handed over.
        QTest::newRow("release") << transferRow("T1", "destination", "payout_claimed") << "release"
                                 << QVariantMap{{"reason", " Caisse comptée "}} << "Contrôle du responsable"
                                 << "Vérifiez la caisse et l’absence de remise avant de libérer cet envoi pour "
                                    "restitution."
                                 << QJsonObject{{"reason", "Caisse comptée"}, {"no_cash_handed", true}} << QString();
        // Needs no evidence, so no dialog opens and title and line stay empty; the PIN is still
        // asked for.
        QTest::newRow("reveal") << transferRow("T1", "origin", "funded", {{"issued_by_me", true}}) << "reveal"
                                << QVariantMap{} << "" << "" << QJsonObject{} << QString();
    }

    void transferStepsSendTheirAttestationAndPin()
    {
        QFETCH(QJsonObject, row);
        QFETCH(QString, action);
        QFETCH(QVariantMap, dialog);
        QFETCH(QString, title);
        QFETCH(QString, line);
        QFETCH(QJsonObject, sent);
        QFETCH(QString, message);
        NetworkPage page;
        page.network.transfers = {row};
        // The sending as the service names it: its id is the receipt's reference.
        QJsonObject answered = issuedTransfer();
        // The default id T-9 would give no receipt, as the receipts test shows, so the answer gets
        // one of the UUID form.
        answered.insert("transfer_id", "c4b10000-0301-4a00-8000-000000000301");
        page.f.service().on("POST", actionPath, FakeResponse::json(answered));
        page.f.service().on("POST", networkLookupPath, FakeResponse::json({{"success", true}}));
        auto state = page.open();
        int dialogs = 0;
        answerDialogs(*state, [&](CabineNetworkScreenState &s) {
            ++dialogs;
            QCOMPARE(s.dialogTitle(), title);
            QCOMPARE(s.dialogMessage(), line);
            s.answerEvidence(dialog);
        });
        runTask(state->transferActionTask(state->transferRows().at(0), action));
        // Also catches a dialog that opens where none is due, since the handler would have counted
        // it.
        QCOMPARE(dialogs, action == u"reveal" ? 0 : 1);
        QCOMPARE(page.f.pin.title, QStringLiteral("Valider l’opération"));
        const QJsonObject body = page.f.service().requestsTo("POST", actionPath).at(0).json();
        QJsonObject expected{{"agency_id", matonge}, {"transfer_id", "T1"}, {"action", action}, {"pin", "9173"}};
        for (auto it = sent.begin(); it != sent.end(); ++it)
            expected.insert(it.key(), it.value());
        // Compares the whole body, so an unexpected field fails as surely as a missing one. A
        // claim, for example, has four common fields and five of its own, nine in all.
        QCOMPARE(body, expected);
        // A claim's pick-up code was read before the PIN, alone.
        const QList<RecordedRequest> reads = page.f.service().requestsTo("POST", networkLookupPath);
        // The code is checked with the service before the PIN for a claim alone; the other steps
        // have no code to check.
        QCOMPARE(reads.size(), action == u"claim" ? 1 : 0);
        if (action == u"claim")
            QCOMPARE(reads.at(0).json(), (QJsonObject{{"agency_id", matonge}, {"transfer_id", "T1"}, {"pickup_code", "483920"}}));
        if (action == u"claim") {
            // The pick-up goes through the shared step: its outcome tells
            // the next instruction once, as a success, with its receipt.
            QCOMPARE(state->message(), QString());
            QCOMPARE(state->pickupOutcome()->text(), message);
            QCOMPARE(state->pickupOutcome()->tone(), OperationFeedbackTone::Success);
            QVERIFY(state->pickupOutcome()->hasReceipt());
            // The point's cash paid the beneficiary.
            const QString receipt = state->pickupOutcome()->receiptView()->detailText;
            QVERIFY2(receipt.contains(QStringLiteral("Payé par · Caisse de Lemba Terminus")), qPrintable(receipt));
            QVERIFY2(receipt.contains(QStringLiteral("Bénéficiaire · Bintou L.")), qPrintable(receipt));
            // Once the claim is accepted, the document typed for it is forgotten; it is kept only
            // for an attempt that was refused.
            QCOMPARE(state->keptDocumentNumber(), QString());
        } else {
            // The fake service answers each step with the same issued transfer, so its code
            // appears here for the steps other than claim.
            QCOMPARE(state->pickupCode(), QStringLiteral("483920"));
            QCOMPARE(state->message(), message);
            // The next instruction after a claim reads as one, not as a refusal.
            QCOMPARE(state->messageIsInstruction(), !message.isEmpty());
        }
        QVERIFY(!state->busy());
    }

    // A wrong pick-up code is refused by its read, beside the code: the
    // dialog stays open with what was typed, no PIN is asked, nothing is
    // sent; the right code then goes on.
    void aWrongPickupCodeKeepsTheDialog()
    {
        NetworkPage page;
        page.network.transfers = {transferRow("T1", "destination", "funded")};
        page.f.service().on("POST", actionPath, FakeResponse::json(issuedTransfer()));
        // The queued refusal meets the first code; the route registered after it accepts the next
        // one.
        page.f.service().enqueue("POST", networkLookupPath,
                                 FakeResponse::json(422, {{"success", false},
                                                          {"error", "Code de retrait incorrect."},
                                                          {"error_code", "pickup_code_invalid"}}));
        page.f.service().on("POST", networkLookupPath, FakeResponse::json({{"success", true}}));
        auto state = page.open();
        // Started but not awaited: the test has to act on the dialog while the claim is waiting
        // for it.
        QCoro::Task<void> running = state->transferActionTask(state->transferRows().at(0), QStringLiteral("claim"));
        QTRY_COMPARE(state->dialog(), QStringLiteral("evidence"));
        const QVariantMap typed{{"document_type", "passport"}, {"document_number", "OP123456"}, {"pickup_code", "000000"}};
        state->answerEvidence(typed);
        // The error arrives with the answer to the lookup, so it is waited for. The checking flag
        // must be down by then, or the dialog could not be answered again.
        QTRY_COMPARE(state->evidenceError(), QStringLiteral("Code de retrait incorrect."));
        QVERIFY(!state->evidenceChecking());
        QCOMPARE(state->dialog(), QStringLiteral("evidence"));
        // The lookup stands between the dialog and the PIN, so a wrong code costs neither a PIN
        // nor a claim request.
        QCOMPARE(page.f.pin.asked, 0);
        QCOMPARE(page.f.service().countOf("POST", actionPath), 0);
        QVariantMap right = typed;
        // Only the code changes; the document is passed again as first typed and must reach the
        // claim request.
        right.insert("pickup_code", "483920");
        state->answerEvidence(right);
        // Runs the claim, still the one started above, through its PIN and its request to the end.
        runTask(std::move(running));
        QCOMPARE(page.f.pin.asked, 1);
        QCOMPARE(page.f.service().countOf("POST", actionPath), 1);
        QCOMPARE(page.f.service().requestsTo("POST", actionPath).at(0).json().value("document_number").toString(),
                 QStringLiteral("OP123456"));
    }

    void lostStepAnswerReloadsTheTransfersBeforeOfferingAStep()
    {
        NetworkPage page;
        page.network.transfers = {transferRow("T1", "destination", "payout_claimed", {{"claimed_by_me", true}})};
        page.f.service().enqueue("POST", actionPath, FakeResponse::dropped());
        // Opened before the reads are made to fail, so the page starts with a complete list and
        // one step on offer.
        auto state = page.open();
        // Qt's HTTP layer may send a read again (twice at most) when its
        // connection drops before the answer: every attempt is dropped.
        for (int attempt = 0; attempt < 3; ++attempt)
            page.f.service().enqueue("GET", transfersPath, FakeResponse::dropped());
        // "100" is accepted for the 100 due: the count is compared as an amount and not as text.
        answerDialogs(*state, [](CabineNetworkScreenState &s) { countCash(s, QStringLiteral("100")); });
        // The load has already read the transfers, so only reads above this count come from the
        // reload after the lost answer.
        const int readsBefore = page.f.service().countOf("GET", transfersPath);
        runTask(state->transferActionTask(state->transferRows().at(0), QStringLiteral("pay")));
        QTRY_VERIFY(!state->busy());
        // Only more than before is asked for, because the number of attempts depends on how often
        // the HTTP layer repeats a dropped read.
        QVERIFY(page.f.service().countOf("GET", transfersPath) > readsBefore);
        QCOMPARE(state->message(), CabineNetworkApi::interruptedText());
        // The reload failed too: no step is offered on what may be stale.
        QVERIFY(state->transfersStale());
        // The old row is still listed, but without its steps: the payment may have been recorded,
        // and offering pay again could have the cash handed over twice.
        QVERIFY(state->transfers().at(0).toMap().value("actions").toList().isEmpty());
        // Calls the step directly, past the empty list of actions. The page must drop it, so the
        // count of requests stays at one.
        state->transferAction(0, QStringLiteral("pay"));
        QCOMPARE(page.f.service().countOf("POST", actionPath), 1);
        // Unlike a collection, a step carries no key by which a repeat could be recognised, so
        // reading the transfers again has to come before another try.
        QVERIFY(!page.f.service().requestsTo("POST", actionPath).at(0).json().contains("idempotency_key"));
        // The service answers again (the dropped reads left over go).
        page.f.service().clearRoutes();
        CabineFixture::serve(page.f.service());
        serveNetwork(page.f.service(), &page.network);
        runTask(state->refreshTask());
        QVERIFY(!state->transfersStale());
        // The service still reports the transfer as claimed by this teller, so pay is offered
        // again.
        QCOMPARE(state->transfers().at(0).toMap().value("actions").toList().size(), 1);
    }

    // Covers the three replies to a request for cash: refused, left undecided and confirmed.
    void availabilityAnswers()
    {
        NetworkPage page;
        page.f.service().on("POST", "/v1/cabine-network/operator/availability", FakeResponse::json({{"success", true}}));
        auto state = page.open();
        QCOMPARE(state->requests().at(0).toMap().value("line").toString(), QStringLiteral("50,00 USD · Matonge L1"));
        // Declining sends at once; "Retour" sends nothing; confirming sends the minutes.
        int step = 0;
        // Refusing opens no dialog, so the first dialog counted here belongs to the second call,
        // which closes it, and the second to the third call, which gives 60 minutes.
        answerDialogs(*state, [&step](CabineNetworkScreenState &s) {
            QCOMPARE(s.dialogMessage(), QStringLiteral("Avez-vous vérifié 50,00 USD à ce point ?"));
            if (step++ == 0)
                s.dialogClosed();
            else
                s.answerAvailability(60);
        });
        runTask(state->answerRequestTask(state->requestRows().at(0), false));
        runTask(state->answerRequestTask(state->requestRows().at(0), true));
        runTask(state->answerRequestTask(state->requestRows().at(0), true));
        const QList<RecordedRequest> sent = page.f.service().requestsTo("POST", "/v1/cabine-network/operator/availability");
        // Three calls but two requests, since the dialog that was closed sends nothing.
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent.at(0).json(), (QJsonObject{{"agency_id", matonge}, {"request_id", "R1"}, {"decision", "unavailable"}}));
        // A confirmation adds the statement that the cash was checked and how long it holds; the
        // refusal above carries neither.
        QCOMPARE(sent.at(1).json(), (QJsonObject{{"agency_id", matonge}, {"request_id", "R1"}, {"decision", "confirmed"},
                                                 {"cash_checked", true}, {"valid_minutes", 60}}));
        QCOMPARE(page.f.pin.asked, 0);
    }

    void oneOperationAtATimeAndOnlyForItsContext()
    {
        NetworkPage page;
        // The delay of 300 ms keeps the first operation running while the calls below are made.
        page.f.service().on("POST", "/v1/cabine-network/operator/hours",
                            FakeResponse::json({{"success", true}}).withDelay(300));
        auto state = page.open();
        state->setHoursText(QStringLiteral("  7h-19h "));
        state->publishHours();
        // The flag is up as soon as publishHours returns, before any answer, and that is what
        // turns the next calls away.
        QVERIFY(state->busy());
        // Taps while it runs are dropped.
        state->search();
        state->publishHours();
        QTRY_VERIFY(!state->busy());
        QCOMPARE(page.f.service().countOf("POST", "/v1/cabine-network/operator/hours"), 1);
        // The hours go out as typed, surrounding spaces included, unlike the names and document
        // numbers of a sending.
        QCOMPARE(page.f.service().requestsTo("POST", "/v1/cabine-network/operator/hours").at(0).json(),
                 (QJsonObject{{"agency_id", matonge}, {"location_id", "L1"}, {"opening_hours", "  7h-19h "}}));

        // The selected cash point changes under a page opened for it: it stops.
        runTask(page.f.wallet->desk()->loadCabineDashboard(true));
        runTask(page.f.wallet->desk()->selectCabine(matonge));
        // Opened with an empty agency, so the page takes the cash point selected in the wallet,
        // which has to be loaded and selected first.
        auto selected = page.open(nullptr, QString());
        QVERIFY(selected->hasCabine());
        runTask(page.f.wallet->desk()->selectCabine(CabineFixture::other));
        // Counts requests of all kinds, because after the change of cash point a refresh must send
        // none, whichever list it would have read.
        const int sentBefore = int(page.f.service().requests().size());
        runTask(selected->refreshTask());
        QCOMPARE(int(page.f.service().requests().size()), sentBefore);
        QVERIFY(!selected->isCurrent());

        // A page opened before the wallet holder knew its cash point loads
        // once it does.
        NetworkPage early;
        auto waiting = early.open(nullptr, QString());
        QVERIFY(!waiting->hasCabine());
        // Nothing on the page is called here: the load has to start from the wallet's own change,
        // which is why the result is waited for.
        runTask(early.f.wallet->desk()->loadCabineDashboard(true));
        QTRY_COMPARE(waiting->originId(), QStringLiteral("L1"));
        QTRY_VERIFY(!waiting->busy());

        // No cash point at all: nothing is loaded.
        NetworkPage none;
        // The wallet was never loaded, so there is no cash point to name in a read and the start
        // ends without one.
        auto empty = none.open(nullptr, QString());
        QVERIFY(!empty->hasCabine());
        QCOMPARE(none.f.service().countOf("GET", "/v1/cabine-network/operator/directory"), 0);
    }
};

// Supplies main() and the application with the event loop that the timers and network answers
// above depend on.
QTEST_MAIN(TestCabineNetwork)
#include "tst_cabine_network.moc"
