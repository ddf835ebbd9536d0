// The deposit screen's state against the fake wallet service: the account's
// QR reference, the scanned point and its checks, the request with its
// exact amount and its key kept across a lost answer, the requests list,
// and every answer dropped once the session or the account moved.

#include "deposit_fixture.h"

#include "personal/deposit/deposit_screen_state.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

namespace {

// The fake service is told its answers and asked for its counts by method and path together. That
// keeps the POST that creates a request apart from the GET that lists them, although both use
// requestsPath.
const QByteArray resolvePath = "/v1/cash-deposit-requests/resolve-point";
const QByteArray requestsPath = "/v1/cash-deposit-requests";

// The agency_id is the one inside cabineQr, so scan and answer speak of the same place, and
// agency_name is what the tests expect as the point's label.
QJsonObject cabinePoint()
{
    return {{"channel", "cabine"}, {"agency_id", "ag-7"}, {"agency_name", "Cabine Gombe Marché"}};
}

FakeResponse pointAnswer(const QJsonObject &point = cabinePoint())
{
    return FakeResponse::json({{"success", true}, {"point", point}});
}

FakeResponse createdAnswer(const QString &status = QStringLiteral("awaiting_teller"))
{
    return FakeResponse::json(
        {{"success", true},
         {"request", QJsonObject{{"request_id", "dr-1"}, {"status", status}, {"currency", "USD"}}}});
}

// A text that does not parse gives a default payload instead of stopping the test, so a mistyped
// code shows up later, as an unexpected error or a missing point in the state.
ZorvaneQrPayload scanned(const QString &text)
{
    const std::optional<ZorvaneQrPayload> payload = ZorvaneQrPayload::parse(text);
    return payload.value_or(ZorvaneQrPayload());
}

const QString cabineQr = QStringLiteral("ZORVANE:CABINE:ag-7");

} // namespace

// Each test builds its own fixture first and the state after it. Locals are destroyed in reverse
// order, so the state goes while the holders it took from the fixture still exist; keep that order
// in new tests. Answers given to the service through enqueue are used up first, one per request,
// and the one set through on serves the requests after them.
class TestDepositScreenState : public QObject
{
    Q_OBJECT

private:
    // A screen whose point is resolved; the currency set before the scan.
    static bool resolved(DepositFixture &f, DepositScreenState &state, const QString &currency = QStringLiteral("USD"))
    {
        f.service().on("POST", resolvePath, pointAnswer());
        // The end of loading and readiness are checked apart, because loading also ends for an
        // account without a number, which can make no request. The helper reports by its return
        // value, so the caller's QVERIFY is what stops the test.
        if (!QTest::qWaitFor([&] { return !state.qrLoading(); }, zorvane::testing::waitBudget(3000)) || !state.readyForRequests())
            return false;
        // The currency goes in while no payload is held. Once one is held, choosing a currency
        // resolves it again, which would add a second call to the service.
        state.chooseCurrency(currency);
        state.scanPoint();
        state.acceptScannedPoint(scanned(cabineQr));
        // The screen is busy from scanPoint until the answer has been handled, whatever the
        // outcome; hasPoint then tells a resolved point from a refused one.
        return QTest::qWaitFor([&] { return !state.busy(); }, zorvane::testing::waitBudget(3000)) && state.hasPoint();
    }

private Q_SLOTS:
    // Test mode sends the QStandardPaths locations to separate test directories, so a run does not
    // touch the settings or data of the user who starts it.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // The QR carries the account's public reference; what cannot be
    // published shows the error, and the request part follows the number.
    void accountReference_data()
    {
        QTest::addColumn<QJsonObject>("record");
        QTest::addColumn<QString>("qrText");
        // Readiness has its own column because it does not follow from the QR: the legacy alias
        // row has no QR text and can still make requests.
        QTest::addColumn<bool>("ready");
        const QString v2 = QStringLiteral("ZORVANE:ACCOUNT:V2:acc-1:243000000000017");
        // A missing epoch, 1, 2 and an unreadable one all give the V2 form, which carries no
        // epoch. Epoch 3 gives the V3 form with the epoch appended, so the same number ends in
        // ":3" there.
        QTest::newRow("epoch missing") << QJsonObject{{"zorvane_account_number", "243000000000017"}} << v2 << true;
        QTest::newRow("epoch 1") << QJsonObject{{"zorvane_account_number", "243000000000017"}, {"public_reference_epoch", 1}}
                                 << v2 << true;
        QTest::newRow("epoch 2 text") << QJsonObject{{"zorvane_account_number", "243000000000017"}, {"public_reference_epoch", "2"}}
                                      << v2 << true;
        QTest::newRow("epoch 3") << QJsonObject{{"zorvane_account_number", "243000000000017"}, {"public_reference_epoch", 3}}
                                 << QStringLiteral("ZORVANE:ACCOUNT:V3:acc-1:243000000000017:3") << true;
        QTest::newRow("epoch not an integer") << QJsonObject{{"zorvane_account_number", "243000000000017"}, {"public_reference_epoch", "trois"}}
                                              << v2 << true;
        // This number has 18 digits where the other rows have 15. It is not published as a QR, yet
        // it counts as an account number for requests.
        QTest::newRow("legacy alias") << QJsonObject{{"zorvane_account_number", "100000000000000017"}} << QString() << true;
        QTest::newRow("no number") << QJsonObject{} << QString() << false;
        // The value is well below 2^53, so the double holds it exactly. The refusal therefore
        // comes from the JSON type, not from lost digits: the account number has to be text.
        QTest::newRow("number as JSON number") << QJsonObject{{"zorvane_account_number", 243000000000017.0}} << QString() << false;
    }
    void accountReference()
    {
        QFETCH(QJsonObject, record);
        QFETCH(QString, qrText);
        QFETCH(bool, ready);
        DepositFixture f;
        QVERIFY(f.started);
        // The record is in place before the state is built, so the first QR is made from it and
        // not from the fixture's own account.
        f.accounts.activate(QStringLiteral("acc-1"), record);
        DepositScreenState state(f.holders());
        QTRY_VERIFY(!state.qrLoading());
        QCOMPARE(state.qrText(), qrText);
        QCOMPARE(state.readyForRequests(), ready);
        if (qrText.isEmpty()) {
            QCOMPARE(state.qrError(), QStringLiteral("Le QR ne peut pas être affiché. Réessayez pour recevoir votre dépôt."));
            QVERIFY(!state.canCopyQr());
            // A retry reloads the accounts first, then builds the QR again.
            state.retryQr();
            // The refresh count shows that the retry went through the accounts holder. The record
            // itself has not changed, so the second attempt ends in an error again.
            QTRY_COMPARE(f.accounts.refreshes, 1);
            QTRY_VERIFY(!state.qrLoading());
            QVERIFY(!state.qrError().isEmpty());
        } else {
            QVERIFY(state.qrError().isEmpty());
            QCOMPARE(state.accountLabel(), record.value("zorvane_account_number").toString());
        }
    }

    // Accounts still loading: nothing loads and no request can be made;
    // once they are loaded the QR appears. A switch shows the new account's.
    void contextFollowsTheAccounts()
    {
        DepositFixture f;
        QVERIFY(f.started);
        // Loading is switched on before the state exists; otherwise the constructor could start
        // from an account that is already usable.
        f.accounts.setLoading(true);
        DepositScreenState state(f.holders());
        // The checks below expect that nothing happens, and a QTRY macro would pass on its first
        // look. The fixed wait lets the event loop run anything that was started by mistake.
        QTest::qWait(50);
        QVERIFY(state.qrLoading());
        QVERIFY(state.qrText().isEmpty());
        QVERIFY(!state.readyForRequests());
        // A scan asked for too early is ignored, not queued: the screen does not become busy.
        state.scanPoint();
        QVERIFY(!state.busy());

        f.accounts.setLoading(false);
        // Nothing is called on the state between the holder's change and this check, so the QR can
        // appear only if the state follows the holder's own notifications.
        QTRY_COMPARE(state.qrText(), QStringLiteral("ZORVANE:ACCOUNT:V2:acc-1:243000000000017"));
        QVERIFY(state.readyForRequests());

        f.accounts.activate(QStringLiteral("acc-2"), {{"zorvane_account_number", "243000000000025"}});
        QTRY_COMPARE(state.qrText(), QStringLiteral("ZORVANE:ACCOUNT:V2:acc-2:243000000000025"));

        // Locking hides the request part and the QR of the session.
        f.session.auth->lock();
        QTRY_VERIFY(!state.readyForRequests());
        // The QR is checked without another wait: it must already be gone when readiness is seen
        // to have ended.
        QVERIFY(state.qrText().isEmpty());
    }

    // Without a money-accounts holder the service makes the QR; a lock
    // while it answers drops that answer.
    void serviceQr()
    {
        DepositFixture f;
        QVERIFY(f.started);
        f.service().on("POST", "/v1/qr/generate",
                       FakeResponse::json({{"success", true},
                                           {"qr_string", "ZORVANE:USER:V2:u-1:243000000000017"},
                                           {"profile", QJsonObject{{"zorvane_account_number", "243000000000017"}}}})
                           .withDelay(300));
        DepositScreenState state(f.holders(false));
        // The lock has to fall between request and answer. Waiting for the service to have
        // recorded the request, with its answer held back 300 ms, puts it there.
        QTRY_VERIFY(f.service().countOf("POST", "/v1/qr/generate") == 1);
        f.session.auth->lock();
        // At 500 ms the delayed answer has had its time to arrive, so an empty text means it was
        // dropped and not that it is still on its way.
        QTest::qWait(500);
        QVERIFY(state.qrText().isEmpty());

        // Unlocking is enough to ask again; retryQr is not called. The same answer is served a
        // second time and is now accepted, as the session stays open.
        f.session.auth->unlock();
        QTRY_COMPARE(state.qrText(), QStringLiteral("ZORVANE:USER:V2:u-1:243000000000017"));
        QCOMPARE(state.accountLabel(), QStringLiteral("243000000000017"));
        QVERIFY(f.service().last()->json().value("qr_type").toString() == QStringLiteral("transfer_recipient"));

        // An answer that is not a versioned reference is not shown.
        f.service().on("POST", "/v1/qr/generate",
                       FakeResponse::json({{"success", true}, {"qr_string", "243000000000017"}}));
        // The new answer is the bare number, without prefix or version. The text from the previous
        // answer must go as well, so the screen ends empty and does not keep an old QR beside the
        // error. retryQr has to raise qrLoading before it returns, or the wait below ends at once.
        state.retryQr();
        QTRY_VERIFY(!state.qrLoading());
        QVERIFY(state.qrText().isEmpty());
        QVERIFY(!state.qrError().isEmpty());
    }

    // Which scanned codes and resolved points lead to the form.
    void scannedPoint_data()
    {
        QTest::addColumn<QString>("qr");
        QTest::addColumn<QJsonObject>("point");
        // An empty error marks a row that must reach the form; the label is then what the user
        // sees. Refused rows expect an empty label, even where the answer held a usable name.
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("label");
        QTest::newRow("cash point") << cabineQr << cabinePoint() << QString() << QStringLiteral("Cabine Gombe Marché");
        QTest::newRow("bank branch") << QStringLiteral("ZORVANE:BANK_BRANCH:br-3")
                                     << QJsonObject{{"channel", "bank"}, {"bank_id", "b-1"}, {"branch_id", "br-3"},
                                                    {"bank_name", "Rawbank"}, {"branch_name", "Limete"}}
                                     << QString() << QStringLiteral("Rawbank · Limete");
        // The bank name alone could serve as a label, but without a branch id the point is not
        // identified and is refused.
        QTest::newRow("branch without id") << QStringLiteral("ZORVANE:BANK_BRANCH:br-3")
                                           << QJsonObject{{"channel", "bank"}, {"bank_id", "b-1"}, {"branch_id", ""},
                                                          {"bank_name", "Rawbank"}}
                                           << QStringLiteral("Le point de dépôt de ce QR ne peut pas être confirmé.") << QString();
        // The id matches the scanned code, so it is the channel alone that gets this point
        // refused.
        QTest::newRow("other channel") << cabineQr << QJsonObject{{"channel", "agency"}, {"agency_id", "ag-7"}, {"agency_name", "Agence"}}
                                       << QStringLiteral("Le point de dépôt de ce QR ne peut pas être confirmé.") << QString();
        // A name that itself reads as a payload is not put on screen as a label; the whole point
        // is refused, although its channel and id are right.
        QTest::newRow("label hidden as a payload") << cabineQr
                                                   << QJsonObject{{"channel", "cabine"}, {"agency_id", "ag-7"}, {"agency_name", "ZORVANE:CABINE:x"}}
                                                   << QStringLiteral("Le point de dépôt de ce QR ne peut pas être confirmé.") << QString();
        // This code is of the wrong kind and is refused before the service is asked, so the point
        // in this row is never served.
        QTest::newRow("a payment code") << QStringLiteral("ZORVANE:PAYMENT:MP00A1B2C3D4") << cabinePoint()
                                        << QStringLiteral("Scannez le QR affiché par le guichet ou la cabine.") << QString();
    }
    void scannedPoint()
    {
        QFETCH(QString, qr);
        QFETCH(QJsonObject, point);
        QFETCH(QString, error);
        QFETCH(QString, label);
        DepositFixture f;
        QVERIFY(f.started);
        f.service().on("POST", resolvePath, pointAnswer(point));
        DepositScreenState state(f.holders());
        QTRY_VERIFY(state.readyForRequests());
        // The spy must exist before scanPoint. The signal is counted right after the call, without
        // a wait, so it has to be emitted during the call.
        QSignalSpy asked(&state, &DepositScreenState::scannerRequested);
        state.scanPoint();
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.first().at(0).toString(), QStringLiteral("Scanner le point de dépôt"));
        QVERIFY(state.busy());
        state.acceptScannedPoint(scanned(qr));
        QTRY_VERIFY(!state.busy());
        QCOMPARE(state.requestError(), error);
        QCOMPARE(state.hasPoint(), error.isEmpty());
        QCOMPARE(state.pointLabel(), label);
        const bool wasSent = f.service().countOf("POST", resolvePath) == 1;
        // The two messages mark where the refusal happened. "Scannez…" is decided on the device
        // and sends nothing; the unconfirmed point is known only after an answer, so exactly one
        // request must have gone out.
        QCOMPARE(wasSent, !error.startsWith(QStringLiteral("Scannez")));
        if (wasSent) {
            const RecordedRequest sent = *f.service().last();
            QCOMPARE(sent.json().value("qr_data").toString(), qr);
            // No currency was chosen in this test, so USD is the screen's starting value.
            QCOMPARE(sent.json().value("currency").toString(), QStringLiteral("USD"));
        }
    }

    // A dismissed scanner frees the screen; a failed resolution keeps the
    // payload, and a new currency resolves it again for that currency.
    void currencyResolvesAgain()
    {
        DepositFixture f;
        QVERIFY(f.started);
        f.service().enqueue("POST", resolvePath, FakeResponse::json(503, {{"error", "Point momentanément indisponible."}}));
        f.service().on("POST", resolvePath, pointAnswer());
        DepositScreenState state(f.holders());
        QTRY_VERIFY(state.readyForRequests());
        state.scanPoint();
        // Dismissing ends the busy state that scanPoint began. No payload was received, so there
        // is nothing to resolve and the count stays at zero.
        state.scanDismissed();
        QVERIFY(!state.busy());
        QCOMPARE(f.service().countOf("POST", resolvePath), 0);

        state.scanPoint();
        state.acceptScannedPoint(scanned(cabineQr));
        QTRY_VERIFY(!state.busy());
        // A resolution changes nothing: the service being away reads as
        // "try again", whatever text came with its answer.
        QCOMPARE(state.requestError(),
                 QStringLiteral("Le service est momentanément indisponible. Réessayez dans un instant."));
        // The form follows the kept payload and not the resolved point, so after a failure the
        // user can still change the currency without scanning again.
        QVERIFY(state.showsForm());
        QVERIFY(!state.hasPoint());

        // This call alone sends the second resolution: the count goes from 1 to 2 with the same
        // qr_data and CDF in place of USD. Success also clears the error left by the first one.
        state.chooseCurrency(QStringLiteral("CDF"));
        QTRY_VERIFY(!state.busy());
        QVERIFY(state.hasPoint());
        QVERIFY(state.requestError().isEmpty());
        QCOMPARE(f.service().countOf("POST", resolvePath), 2);
        QCOMPARE(f.service().last()->json().value("currency").toString(), QStringLiteral("CDF"));
        QCOMPARE(f.service().last()->json().value("qr_data").toString(), cabineQr);
    }

    // The amount as it leaves the field, or the field's refusal.
    void amountOnTheWire_data()
    {
        QTest::addColumn<QString>("currency");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("sent"); // empty: no amount member
        QTest::addColumn<QString>("refusal"); // non-empty: nothing is sent
        const QString cdfRefusal = QStringLiteral("Saisissez un montant entier positif.");
        const QString usdRefusal = QStringLiteral("Saisissez un montant positif, au centime près.");
        // Grouping is dropped and a CDF amount goes out without decimals. USD takes a comma or a
        // point and always leaves with two decimals, so "12,5" becomes "12.50".
        QTest::newRow("CDF grouped") << "CDF" << "1 500" << "1500" << QString();
        QTest::newRow("USD comma") << "USD" << "12,5" << "12.50" << QString();
        // Zeros past the cent change nothing and are cut, so "12.5000" passes. In "12,505" the
        // third decimal counts, and the amount is refused instead of rounded.
        QTest::newRow("USD trailing zeros") << "USD" << "12.5000" << "12.50" << QString();
        // The amount is optional: blanks are no error, and the body then has no amount member at
        // all, not an empty or zero one.
        QTest::newRow("empty") << "USD" << "   " << QString() << QString();
        // Fourteen digits is the longest whole amount accepted; the row with fifteen is the first
        // one past the limit.
        QTest::newRow("14 digits") << "CDF" << "12345678901234" << "12345678901234" << QString();
        QTest::newRow("USD three decimals") << "USD" << "12,505" << QString() << usdRefusal;
        // The point is read as a decimal mark and never as grouping, so this is not taken for
        // 12345.
        QTest::newRow("USD 12.345") << "USD" << "12.345" << QString() << usdRefusal;
        QTest::newRow("CDF decimals") << "CDF" << "1500,5" << QString() << cdfRefusal;
        QTest::newRow("15 digits") << "CDF" << "123456789012345" << QString() << cdfRefusal;
        QTest::newRow("zero") << "USD" << "0" << QString() << usdRefusal;
        QTest::newRow("negative") << "USD" << "-5" << QString() << usdRefusal;
        QTest::newRow("letters") << "CDF" << "douze" << QString() << cdfRefusal;
    }
    void amountOnTheWire()
    {
        QFETCH(QString, currency);
        QFETCH(QString, typed);
        QFETCH(QString, sent);
        QFETCH(QString, refusal);
        DepositFixture f;
        QVERIFY(f.started);
        f.service().on("POST", requestsPath, createdAnswer());
        DepositScreenState state(f.holders());
        // The currency has to be set before the amount is typed here, because the same text is
        // judged by different rules and refused with different words in CDF and USD.
        QVERIFY(resolved(f, state, currency));
        state.setAmountText(typed);
        QCOMPARE(state.amountError(), refusal);
        state.submitRequest();
        if (!refusal.isEmpty()) {
            QVERIFY(!state.busy());
            // A request sent in spite of the refusal would need a moment to reach the service;
            // without this pause the zero count could pass too early.
            QTest::qWait(50);
            QCOMPARE(f.service().countOf("POST", requestsPath), 0);
            return;
        }
        QTRY_VERIFY(!state.busy());
        QVERIFY2(state.hasRequest(), qPrintable(state.requestError()));
        QCOMPARE(state.requestStatusLabel(), QStringLiteral("En attente du guichetier"));
        const RecordedRequest request = *f.service().last();
        const QJsonObject body = request.json();
        QCOMPARE(body.contains("amount"), !sent.isEmpty());
        if (!sent.isEmpty()) {
            // As a JSON text, never a number.
            QVERIFY(body.value("amount").isString());
            QCOMPARE(body.value("amount").toString(), sent);
        }
        QCOMPARE(body.value("currency").toString(), currency);
        QCOMPARE(body.value("account_id").toString(), QStringLiteral("acc-1"));
        QCOMPARE(body.value("qr_data").toString(), cabineQr);
        // The key is 48 lowercase hexadecimal digits, that is 24 bytes. \A and \z tie the pattern
        // to the whole text, so even a trailing line break fails.
        QVERIFY(QRegularExpression(QStringLiteral("\\A[0-9a-f]{48}\\z")).match(body.value("idempotency_key").toString()).hasMatch());
    }

    // A lost answer: the same input goes again under the same key; a
    // changed amount is another request with another key.
    void keyKeptAcrossALostAnswer()
    {
        DepositFixture f;
        QVERIFY(f.started);
        // The three answers are used in order: the first is lost, the second claims success but
        // has an empty request_id, and the third confirms the 30 request.
        f.service().enqueue("POST", requestsPath, FakeResponse::dropped());
        f.service().enqueue("POST", requestsPath, FakeResponse::json({{"success", true}, {"request", QJsonObject{{"request_id", ""}, {"status", "awaiting_teller"}}}}));
        f.service().on("POST", requestsPath, createdAnswer(QStringLiteral("pending_review")));
        DepositScreenState state(f.holders());
        QVERIFY(resolved(f, state));
        state.setAmountText(QStringLiteral("25"));
        state.submitRequest();
        QTRY_VERIFY(!state.busy());
        QVERIFY(!state.hasRequest());
        QVERIFY(!state.requestError().isEmpty());
        // The point and the amount survive the failure, which is what lets the user send the
        // identical input again.
        QVERIFY(state.hasPoint());
        QCOMPARE(state.amountText(), QStringLiteral("25"));
        const QString firstKey = f.service().last()->json().value("idempotency_key").toString();

        state.submitRequest();
        QTRY_VERIFY(!state.busy());
        QCOMPARE(state.requestError(), QStringLiteral("La réponse ne confirme pas la demande. Réessayez la même saisie."));
        // The service may have created the request before its answer was lost, so the repeat must
        // carry the same key to be recognisable as the same request. An answer without an id
        // settles nothing either.
        QCOMPARE(f.service().last()->json().value("idempotency_key").toString(), firstKey);

        state.setAmountText(QStringLiteral("30"));
        state.submitRequest();
        QTRY_VERIFY(!state.busy());
        QVERIFY(state.hasRequest());
        QCOMPARE(state.requestStatusLabel(), QStringLiteral("En attente de validation"));
        QCOMPARE(state.requestStatusText(), QStringLiteral("Consultez vos demandes pour retrouver le suivi du dépôt."));
        QVERIFY(f.service().last()->json().value("idempotency_key").toString() != firstKey);
        // Three submissions, three requests: the screen does not resend by itself after a lost
        // answer.
        QCOMPARE(f.service().countOf("POST", requestsPath), 3);

        // Clearing goes back to the start and not to the filled form: the point is forgotten along
        // with the amount, and the next deposit begins with a scan.
        state.clearRequest();
        QVERIFY(!state.hasRequest());
        QVERIFY(!state.showsForm());
        QVERIFY(state.amountText().isEmpty());
    }

    // The account changes while the request is on its way: the answer is
    // dropped, the screen starts afresh, and nothing else is sent.
    void accountSwitchDropsTheAnswer()
    {
        DepositFixture f;
        QVERIFY(f.started);
        f.service().on("POST", requestsPath, createdAnswer().withDelay(300));
        DepositScreenState state(f.holders());
        QVERIFY(resolved(f, state));
        state.submitRequest();
        QVERIFY(state.submitting());
        // The switch must come after the request has left, or the test would only show that an
        // unsent request was cancelled.
        QTRY_COMPARE(f.service().countOf("POST", requestsPath), 1);
        f.accounts.activate(QStringLiteral("acc-2"), {{"zorvane_account_number", "243000000000025"}});
        // Checked without a wait: the switch itself frees the screen, and the new account does not
        // stay blocked until the old answer arrives.
        QVERIFY(!state.busy());
        QTest::qWait(500);
        QVERIFY(!state.hasRequest());
        QVERIFY(!state.showsForm());
        // The dropped answer leaves no error either, since it belongs to an account no longer on
        // screen.
        QVERIFY(state.requestError().isEmpty());
        QCOMPARE(f.service().countOf("POST", requestsPath), 1);
        QCOMPARE(state.qrText(), QStringLiteral("ZORVANE:ACCOUNT:V2:acc-2:243000000000025"));
    }

    // The screen closes while its request is on its way: the answer that
    // arrives later touches nothing.
    void closingWhileSending()
    {
        DepositFixture f;
        QVERIFY(f.started);
        f.service().on("POST", requestsPath, createdAnswer().withDelay(300));
        // Held by pointer so that the state can be destroyed in the middle of the test while the
        // fixture and its service keep running.
        auto state = std::make_unique<DepositScreenState>(f.holders());
        QVERIFY(resolved(f, *state));
        state->submitRequest();
        QTRY_COMPARE(f.service().countOf("POST", requestsPath), 1);
        state.reset();
        // The answer comes during this wait, with the state already gone. A callback still tied to
        // it would use freed memory here, so reaching the last check is itself part of the result.
        QTest::qWait(500);
        QCOMPARE(f.service().countOf("POST", requestsPath), 1);
    }

    // The requests sheet: its rows, blank once the session moves, busy
    // until it closes; a failed list shows the service's words.
    void requestsList()
    {
        DepositFixture f;
        QVERIFY(f.started);
        const QJsonArray rows{
            QJsonObject{{"request_id", "dr-1"}, {"status", "completed"}, {"amount", "1500.0000"}, {"currency", "CDF"},
                        {"point", cabinePoint()}, {"target_label", "Compte principal"}},
            QJsonObject{{"request_id", "dr-2"}, {"status", "bizarre"}},
        };
        f.service().enqueue("GET", requestsPath, FakeResponse::json(500, {{"error", "Service en maintenance."}}));
        f.service().on("GET", requestsPath, FakeResponse::json({{"success", true}, {"requests", rows}}));
        DepositScreenState state(f.holders());
        QTRY_VERIFY(state.readyForRequests());
        state.showRequests();
        QTRY_VERIFY(!state.busy());
        // The list shows the text sent with the failure, whereas a failed resolution replaces it
        // with a fixed sentence.
        QCOMPARE(state.requestError(), QStringLiteral("Service en maintenance."));
        QVERIFY(!state.requestsOpen());

        state.showRequests();
        QTRY_VERIFY(state.requestsOpen());
        // The answer has arrived, but the open sheet keeps the screen busy, so waiting for !busy()
        // here would time out.
        QVERIFY(state.busy());
        QVERIFY(state.requestsVisible());
        const QVariantList shown = state.requestRows();
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown.at(0).toMap().value("title").toString(), QStringLiteral("Dépôt crédité"));
        // The parts are joined in the order point, target, amount. "1500.0000" is shown with
        // grouping, a decimal comma and two decimals.
        QCOMPARE(shown.at(0).toMap().value("subtitle").toString(),
                 QStringLiteral("Cabine Gombe Marché · Compte principal · 1 500,00 CDF"));
        QCOMPARE(shown.at(1).toMap().value("title").toString(), QStringLiteral("État à vérifier"));
        QCOMPARE(shown.at(1).toMap().value("subtitle").toString(), QString());

        f.session.auth->lock();
        // The rows disappear at the lock itself, with no event loop turn in between. Closing the
        // sheet stays a separate step, done by closeRequests.
        QVERIFY(!state.requestsVisible());
        QVERIFY(state.requestRows().isEmpty());
        state.closeRequests();
        QVERIFY(!state.requestsOpen());
    }

    // A point handed over by the QR page is resolved once the context is
    // ready, without opening the scanner.
    void initialPoint()
    {
        DepositFixture f;
        QVERIFY(f.started);
        f.service().on("POST", resolvePath, pointAnswer());
        f.accounts.setLoading(true);
        DepositScreenState state(f.holders());
        QSignalSpy asked(&state, &DepositScreenState::scannerRequested);
        // The point is handed over while the accounts still load, so the state has to keep it; the
        // zero count below shows that it does not resolve early.
        state.setInitialPoint(QVariant::fromValue(scanned(cabineQr)));
        QTest::qWait(50);
        QCOMPARE(f.service().countOf("POST", resolvePath), 0);
        f.accounts.setLoading(false);
        QTRY_VERIFY(state.hasPoint());
        // The point came from elsewhere, so the scanner must not have been asked for at any time.
        QCOMPARE(asked.size(), 0);
        QCOMPARE(f.service().countOf("POST", resolvePath), 1);
        // Used once: a later context change does not resolve it again.
        f.accounts.activate(QStringLiteral("acc-1"), {{"zorvane_account_number", "243000000000017"}});
        // Activating the same account again is still a context change. The wait gives a second
        // resolution time to reach the service before the count is read.
        QTest::qWait(100);
        QCOMPARE(f.service().countOf("POST", resolvePath), 1);
    }
};

// The macro supplies main and runs the private slots, pairing each test with its _data function by
// name. The .moc include after it must stay, because a Q_OBJECT class defined in a .cpp file gets
// its meta-object code from there.
QTEST_MAIN(TestDepositScreenState)
#include "tst_deposit_screen_state.moc"
