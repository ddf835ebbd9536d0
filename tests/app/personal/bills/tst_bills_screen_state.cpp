// The bills page's state over the fake wallet service: the amount rules,
// the labels by settlement status, the billers' cards, the manual payment
// (the review with its fee, the PIN, one intent, a lost answer paid once), the connected
// sheet (lookup, choice, expiry, the session and account it is bound to,
// one payment), the receipt's proofs and the cancellation's key.

#include "bills_fixture.h"

#include "personal/bills/bill_payment_texts.h"
#include "personal/bills/bills_screen_state.h"
#include "personal/bills/connected_bill_sheet_state.h"
#include "foundation/shell/exact_money.h"
#include "widgets/operation_feedback_notice.h"

#include <QSignalSpy>
#include <QTest>

using namespace BillsFixture;

namespace {

// The fixtures are written as QJsonObject, while the texts and the screen state take OrderedJson.
OrderedJson jsonOf(const QJsonObject &object)
{
    return OrderedJson::fromQJson(object);
}

// A minimal payment of 25.00 USD with a 0.50 fee, completed by extra. Keys in extra win over the
// base, because insert replaces a value already present.
QJsonObject record(const QJsonObject &extra)
{
    QJsonObject r{{"bill_payment_id", paymentUuid}, {"amount", "25.00"}, {"fee_amount", "0.50"}, {"currency", "USD"}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        r.insert(it.key(), it.value());
    return r;
}

// The four fields that together make a settled, connected payment count as confirmed by the
// provider. Rows below copy this object and change one field to see the proof fail.
const QJsonObject confirmedProof{{"provider_verified", true}, {"provider_confirmation", "confirmed"},
                                 {"confirmation_method", "provider_api"}, {"provider_reference", "RG-778812"}};

// Builds the state and waits until both the billers and the history have been read. Returns null
// on a timeout, so callers check the pointer before using it. Answers meant for these first reads
// must be registered on the service before this call.
std::unique_ptr<BillsScreenState> openScreen(Fixture &f)
{
    auto state = std::make_unique<BillsScreenState>(f.context());
    if (!QTest::qWaitFor([&] { return !state->loading() && !state->historyLoading(); }, zorvane::testing::waitBudget(5000)))
        return nullptr;
    return state;
}

} // namespace

// Each test that needs the service builds its own Fixture, so answers, counters and recorded
// requests do not leak from one test to another. The two label and amount tests are table driven
// and call static functions without any screen.
class TestBillsScreenState : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Keeps the paths given by QStandardPaths in their test locations for the whole run.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // An empty error column means the typed amount is accepted.
    void amountRules_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("currency");
        QTest::addColumn<QString>("error");
        const QString decimals = QStringLiteral("Utilisez deux décimales en USD et un montant entier en CDF.");
        // A comma works as the decimal separator, and one decimal is enough in USD: 12,5 is read
        // as 12.50.
        QTest::newRow("12,5 USD") << "12,5" << "USD" << QString();
        QTest::newRow("12.345 USD") << "12.345" << "USD" << decimals;
        QTest::newRow("zero") << "0" << "USD" << QStringLiteral("Montant invalide");
        QTest::newRow("words") << "douze" << "USD" << QStringLiteral("Montant invalide");
        // A space between thousands is accepted in CDF, while the next row fails because CDF takes
        // whole amounts.
        QTest::newRow("5 000 CDF") << "5 000" << "CDF" << QString();
        QTest::newRow("5000,50 CDF") << "5000,50" << "CDF" << decimals;
    }
    void amountRules()
    {
        QFETCH(QString, typed);
        QFETCH(QString, currency);
        QFETCH(QString, error);
        // The validator returns an optional that is empty for a valid amount. value_or turns that
        // into an empty string, which the table can compare.
        QCOMPARE(BillsScreenState::validateBillAmount(typed, currency).value_or(QString()), error);
        // The period is the year and the month with the day dropped: 3 December 2026 gives
        // 2026-12.
        QCOMPARE(BillsScreenState::currentBillPeriod(QDate(2026, 12, 3)), QStringLiteral("2026-12"));
    }

    // One record gives two texts: the label in the history and the heading on the receipt. They
    // are listed side by side because they differ for several statuses.
    void labelsBySettlement_data()
    {
        QTest::addColumn<QJsonObject>("extra");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("heading");
        QJsonObject confirmed = confirmedProof;
        confirmed.insert("settlement_status", "settled");
        confirmed.insert("provider_connected", true);
        // Identical to the confirmed record except for a space inside the provider's reference.
        // That alone is enough to lose the confirmation, both in the history and on the receipt.
        QJsonObject spaced = confirmed;
        spaced.insert("provider_reference", "RG 778812");
        // The reconciliation flag decides the history label here, ahead of the processing status,
        // while the heading still follows the settlement.
        QTest::newRow("reconciling") << QJsonObject{{"settlement_status", "processing"}, {"provider_reconciliation", true}}
                                     << "Vérification par Zorvane auprès de REGIDESO" << "Règlement en cours";
        QTest::newRow("pending connected") << QJsonObject{{"settlement_status", "pending"}, {"provider_connected", true}}
                                           << "Confirmation du fournisseur en cours"
                                           << "Confirmation du fournisseur en cours";
        // Differs from the row above by the missing provider_connected flag: without it, a pending
        // payment is a reserved amount waiting to be handled by hand.
        QTest::newRow("pending manual") << QJsonObject{{"settlement_status", "pending"}} << "Réservé · à traiter"
                                        << "Montant réservé · à traiter";
        QTest::newRow("awaiting review") << QJsonObject{{"settlement_status", "awaiting_review"}}
                                         << "Justificatif en attente de validation indépendante"
                                         << "Justificatif à vérifier";
        QTest::newRow("settled by the provider") << confirmed << "Paiement confirmé par le fournisseur"
                                                 << "Paiement confirmé par le fournisseur";
        QTest::newRow("reference with a space") << spaced << "Confirmation du fournisseur indisponible"
                                                << "Confirmation du fournisseur indisponible";
        // Settled through reconciliation, not through the provider's own answer. The history calls
        // it documented, but the receipt does not claim a provider confirmation, since
        // provider_verified and provider_confirmation are absent.
        QTest::newRow("reconciled") << QJsonObject{{"settlement_status", "settled"}, {"provider_connected", true},
                                                   {"provider_reconciliation", true},
                                                   {"confirmation_method", "provider_reconciliation"},
                                                   {"settlement_transaction_id", operationUuid},
                                                   {"provider_reference", "RG-1"}}
                                    << "Règlement REGIDESO documenté et validé"
                                    << "Confirmation du fournisseur indisponible";
        // With no settlement_status, the plain status field is used instead.
        QTest::newRow("status only, manual") << QJsonObject{{"status", "settled"}} << "Règlement documenté et validé"
                                             << "Règlement documenté et validé";
        QTest::newRow("rejected") << QJsonObject{{"settlement_status", "rejected"}} << "Réservation restituée"
                                  << "Réservation remboursée";
        QTest::newRow("legacy") << QJsonObject{{"settlement_status", "legacy_unverified"}}
                                << "Ancien enregistrement · à vérifier" << "Ancien paiement · à vérifier";
        // An unknown status is never shown as settled in the history: it gets the same label as an
        // old record to check, and the receipt says just that the payment was recorded.
        QTest::newRow("unknown") << QJsonObject{{"settlement_status", "done"}} << "Ancien enregistrement · à vérifier"
                                 << "Paiement enregistré dans Zorvane";
    }
    void labelsBySettlement()
    {
        QFETCH(QJsonObject, extra);
        QFETCH(QString, label);
        QFETCH(QString, heading);
        const OrderedJson r = jsonOf(record(extra));
        QCOMPARE(BillPaymentTexts::historyLabel(r), label);
        // The heading is computed from the merged form of the record, whereas the history label
        // above takes the record as it came.
        QCOMPARE(BillPaymentTexts::receiptHeading(BillPaymentTexts::merged(r)).heading, heading);
    }

    // Checks how the service's billers become cards for QML, with the fixture's default answers
    // and an empty history.
    void billerCards()
    {
        Fixture f;
        QVERIFY(f.started);
        auto state = openScreen(f);
        QVERIFY(state);
        const QVariantList cards = state->billers();
        QCOMPARE(cards.size(), 4);
        // The text "true" is no connection.
        QCOMPARE(cards.at(1).toMap().value("subtitle").toString(), QStringLiteral("Traitement manuel"));
        // The counterpart of the card above: this biller does have a connection, which is why the
        // other tests use index 2 for the connected sheet.
        QCOMPARE(cards.at(2).toMap().value("subtitle").toString(), QStringLiteral("Connexion fournisseur"));
        // The last card still gets a label and an icon, but its accent is an empty string, so
        // whatever draws the card has to accept one.
        QCOMPARE(cards.at(3).toMap().value("label").toString(), QStringLiteral("lottery"));
        QCOMPARE(cards.at(3).toMap().value("icon").toString(), QStringLiteral("receipt"));
        QCOMPARE(cards.at(3).toMap().value("accent").toString(), QString());
        QVERIFY(state->historyEmpty());
    }

    // Submits the same form three times: with bad input, with a review that is declined, and with
    // a payment whose answer is lost. The order matters, since the later parts rely on the sheet
    // having stayed open with its values.
    void manualPaymentOnce()
    {
        Fixture f;
        QVERIFY(f.started);
        auto state = openScreen(f);
        QVERIFY(state);
        state->openBiller(0);
        QVERIFY(state->manualOpen());
        QCOMPARE(state->secondaryLabel(), QStringLiteral("Numéro de compteur"));
        // The period is filled in when the form opens, from today's date.
        QCOMPARE(state->period(), BillsScreenState::currentBillPeriod(QDate::currentDate()));

        // Bad input: nothing asked, nothing sent.
        state->setCustomerReference(QStringLiteral("  "));
        // Three decimals are refused in USD. Together with the blank reference this gives two
        // faults, and one submission must report both instead of stopping at the first.
        state->setAmount(QStringLiteral("12.345"));
        runTask(state->runSubmit());
        QCOMPARE(state->referenceError(), QStringLiteral("Reference requise"));
        QCOMPARE(state->amountError(), QStringLiteral("Utilisez deux décimales en USD et un montant entier en CDF."));
        QCOMPARE(f.reviewsShown, 0);

        // The outer spaces are typed on purpose: the field keeps them, as checked after the
        // review, while the review and the request carry the trimmed reference.
        state->setCustomerReference(QStringLiteral(" SNEL-4410021 "));
        state->setAmount(QStringLiteral("12,5"));
        state->setTotalDue(QStringLiteral("40"));
        // "Modifier" at the review keeps the sheet and its values; the
        // review says what moves, with the fee read for this bill.
        f.reviewAnswer = false;
        // The review is answered with no, so the run ends before the PIN and before any intent
        // exists.
        runTask(state->runSubmit());
        QCOMPARE(f.reviewsShown, 1);
        QStringList said;
        // The review lines are flattened to one text of label and value pairs, so the checks below
        // do not depend on the order of the lines.
        for (const auto &[label, value] : f.lastReview.lines)
            said << label + QStringLiteral(" : ") + value;
        const QString reviewed = said.join(u'\n');
        // The typed 12,5 becomes 12.50, and with the fee of 0.50 the total debited is 13.00. The
        // missing part is named in the failure message.
        for (const QString &part : {QStringLiteral("Fournisseur : SNEL Électricité"),
                                    QStringLiteral("Référence client : SNEL-4410021"),
                                    QStringLiteral("Montant : ") + financialMoneyText(QStringLiteral("12.50"), u"USD"),
                                    QStringLiteral("Frais : ") + financialMoneyText(QStringLiteral("0.50"), u"USD"),
                                    QStringLiteral("Total débité : ") + financialMoneyText(QStringLiteral("13.00"), u"USD"),
                                    QStringLiteral("Compte débité")})
            QVERIFY2(reviewed.contains(part), qPrintable(part + QStringLiteral(" not in ") + reviewed));
        QVERIFY(f.lastReview.closing.contains(
            QStringLiteral("Cet enregistrement Zorvane ne constitue pas une confirmation du fournisseur.")));
        QVERIFY(state->manualOpen());
        // A declined review must also clear the submitting flag, or the form could not be sent
        // again.
        QVERIFY(!state->submitting());
        QCOMPARE(state->customerReference(), QStringLiteral(" SNEL-4410021 "));
        QCOMPARE(f.pinAsked, 0);

        // The answer is lost once: the intent is verified, never sent again.
        f.reviewAnswer = true;
        // Makes the desk lose one answer, so the payment has to be settled by checking the intent
        // it already created.
        f.desk.drops = 1;
        runTask(state->runSubmit());
        QCOMPARE(f.pinTitle, QStringLiteral("PIN paiement facture"));
        // One body and one execution after the lost answer: a second of either would mean that the
        // customer could pay the bill twice.
        QCOMPARE(f.desk.bodies.size(), 1);
        QCOMPARE(f.desk.executions.size(), 1);
        const QJsonObject body = f.desk.bodies.first();
        // Amounts travel as strings with two decimals in USD: 12,5 is sent as 12.50, and the total
        // due of 40 as 40.00.
        QCOMPARE(body.value("amount").toString(), QStringLiteral("12.50"));
        QCOMPARE(body.value("total_due").toString(), QStringLiteral("40.00"));
        QCOMPARE(body.value("customer_reference").toString(), QStringLiteral("SNEL-4410021"));
        QCOMPARE(body.value("bill_label").toString(), QStringLiteral("SNEL Électricité"));
        // The sheet is gone (a new payment starts empty); the reservation
        // is told on the page, never in red, with its receipt.
        QVERIFY(!state->manualOpen());
        QVERIFY(!state->outcome()->refused());
        // The money is reserved and not yet settled, so the tone is pending rather than success.
        QCOMPARE(state->outcome()->tone(), OperationFeedbackTone::Pending);
        QVERIFY(state->outcome()->hasReceipt());
        // Opening the biller again must start from nothing: the old amount or reference would
        // invite a repeat of the payment, and the last outcome would seem to belong to the new
        // one.
        state->openBiller(0);
        QVERIFY(state->amount().isEmpty());
        QVERIFY(state->customerReference().isEmpty());
        QVERIFY(!state->outcome()->shown());
    }

    // A bill whose fee cannot be read asks no PIN: its review could not
    // say what moves.
    void manualWithoutAFeeAsksNoPin()
    {
        Fixture f;
        QVERIFY(f.started);
        // The fee of a manual bill is read from this route. The failing answer replaces the
        // fixture's own before the screen is opened.
        f.service().on("GET", "/v1/services/bills/balance",
                       FakeResponse::json(503, {{"success", false}, {"error", "Suivi indisponible."}}));
        auto state = openScreen(f);
        QVERIFY(state);
        state->openBiller(0);
        state->setCustomerReference(QStringLiteral("SNEL-4410021"));
        state->setAmount(QStringLiteral("12,5"));
        runTask(state->runSubmit());
        // Neither a review nor a PIN is shown and no body reaches the desk, so the failure stops
        // the payment at its first step.
        QCOMPARE(f.reviewsShown, 0);
        QCOMPARE(f.pinAsked, 0);
        QVERIFY(f.desk.bodies.isEmpty());
        QVERIFY(state->outcome()->refused());
        QVERIFY(state->manualOpen());
        // The sheet keeps the amount exactly as typed, with its comma, so the customer can try
        // again without filling the form in once more.
        QCOMPARE(state->amount(), QStringLiteral("12,5"));
    }

    // A refusal for the account's identity level closes the manual sheet
    // and asks for the identity-level sheet, with the service's data.
    void manualRefusedForTheIdentityLevel()
    {
        Fixture f;
        QVERIFY(f.started);
        // The refusal comes from the payment route itself, so the form, the review and the PIN all
        // go through before it.
        f.service().on("POST", "/v1/services/bills/pay",
                       FakeResponse::json(403, {{"success", false},
                                                {"error", "Votre niveau de vérification ne permet pas ce paiement."},
                                                {"error_code", "kyc_insufficient"},
                                                {"kyc_data", QJsonObject{{"required_level", 2}, {"current_level", 1}}}}));
        auto state = openScreen(f);
        QVERIFY(state);
        // A spy records from the moment it is built, so both are attached before the form is
        // submitted.
        QSignalSpy kyc(state.get(), &BillsScreenState::kycRefused);
        QSignalSpy notices(state.get(), &BillsScreenState::noticeRequested);
        state->openBiller(0);
        state->setCustomerReference(QStringLiteral("SNEL-4410021"));
        state->setAmount(QStringLiteral("12,5"));
        runTask(state->runSubmit());
        QCOMPARE(kyc.size(), 1);
        // The service's kyc_data reaches the signal as a map, and the level it requires can be
        // read without another request.
        QCOMPARE(kyc.first().first().toMap().value("required_level").toInt(), 2);
        QVERIFY(!state->manualOpen());
        QVERIFY(!state->receiptOpen());
        // The identity sheet is the single reply to this refusal. A notice as well would tell it
        // twice.
        QCOMPARE(notices.size(), 0);
    }

    // The two kinds of biller treat a missing PIN differently: the manual one refuses to open,
    // while the connected one opens, allows the lookup and stops at the payment.
    void manualNeedsAPin()
    {
        Fixture f;
        QVERIFY(f.started);
        f.service().on("GET", "/auth/pin/status", FakeResponse::json({{"success", true}, {"has_pin", false}}));
        // Replacing the answer is not enough: auth must read it again, and before the screen is
        // used, to know that no PIN is set.
        runTask(f.session.auth->refreshTransactionPinStatus());
        auto state = openScreen(f);
        QVERIFY(state);
        QSignalSpy pin(state.get(), &BillsScreenState::pinSetupRequested);
        state->openBiller(0);
        QVERIFY(!state->manualOpen());
        // One request to set up a PIN takes the place of the sheet and carries the text to show.
        QCOMPARE(pin.size(), 1);
        QCOMPARE(pin.first().first().toString(), BillsScreenState::pinMissingText);
        // A connected biller opens its sheet, which handles the PIN itself:
        // the invoice found, the payment stops before any PIN dialog.
        state->openBiller(2);
        ConnectedBillSheetState *sheet = state->connected();
        QVERIFY(sheet);
        f.service().on("POST", "/v1/services/bills/provider/lookup",
                       FakeResponse::json({{"success", true},
                                           {"invoices", QJsonArray{invoice("inv-2", "RG-12", "45000",
                                                                           QDateTime::currentDateTimeUtc().addSecs(900).toString(Qt::ISODate))}}}));
        sheet->setReference(QStringLiteral("RG-00123456"));
        sheet->setProvince(QStringLiteral("kinshasa"));
        runTask(sheet->runLookup());
        QVERIFY(sheet->invoices());
        // The payment ends with a message in the sheet itself: the PIN dialog is never opened and
        // nothing is sent to the desk.
        runTask(sheet->runPay());
        QCOMPARE(sheet->errorText(), QStringLiteral("Configurez votre PIN de transaction avant de payer."));
        QCOMPARE(f.pinAsked, 0);
        QVERIFY(f.desk.bodies.isEmpty());
    }

    // Follows one sheet from missing input to a single payment. In between, an expired quote and a
    // changed reference each make the invoices disappear, so the lookup is repeated before going
    // on.
    void connectedSheet()
    {
        Fixture f;
        QVERIFY(f.started);
        auto state = openScreen(f);
        QVERIFY(state);
        state->openBiller(2);
        ConnectedBillSheetState *sheet = state->connected();
        QVERIFY(sheet);
        QCOMPARE(sheet->referenceLabel(), QStringLiteral("Numéro de contrat REGIDESO"));
        QCOMPARE(sheet->provinces().size(), 2);

        runTask(sheet->runLookup());
        QCOMPARE(sheet->errorText(), ConnectedBillSheetState::missingInputText);
        // A reference alone is not enough: the province is still missing, so the same message
        // returns and no lookup has been sent so far.
        sheet->setReference(QStringLiteral("RG-00123456"));
        runTask(sheet->runLookup());
        QCOMPARE(sheet->errorText(), ConnectedBillSheetState::missingInputText);
        QCOMPARE(f.service().countOf("POST", "/v1/services/bills/provider/lookup"), 0);

        const QString later = QDateTime::currentDateTimeUtc().addSecs(900).toString(Qt::ISODate);
        // One second in the past is enough to make the first quote expired, while the second stays
        // valid for fifteen minutes.
        const QString past = QDateTime::currentDateTimeUtc().addSecs(-1).toString(Qt::ISODate);
        f.service().on("POST", "/v1/services/bills/provider/lookup",
                       FakeResponse::json({{"success", true},
                                           {"invoices", QJsonArray{invoice("inv-1", "RG-11", "45000", past),
                                                                   invoice("inv-2", "RG-12", "45000", later)}}}));
        sheet->setProvince(QStringLiteral("kinshasa"));
        runTask(sheet->runLookup());
        QCOMPARE(sheet->invoiceChoices(), (QStringList{QStringLiteral("RG-11 · 45 000,00 CDF"), QStringLiteral("RG-12 · 45 000,00 CDF")}));
        // With two invoices none is chosen in advance, so there are no details to show until an
        // index is set.
        QVERIFY(sheet->invoiceLines().isEmpty());
        // The lookup already names the account that will pay. This must be read straight after the
        // lookup, since last() is the latest request.
        QCOMPARE(f.service().last()->json().value("source_account_id").toString(), QStringLiteral("acc-01"));

        // An expired quote is discarded before the PIN.
        sheet->setSelectedIndex(0);
        // The total is more than the amount in the list: 45 000 for the invoice and 500 on top
        // make 45 500. An expired invoice can still be selected; the check comes when paying.
        QVERIFY(sheet->invoiceLines().contains(QStringLiteral("Total 45 500,00 CDF")));
        runTask(sheet->runPay());
        QCOMPARE(sheet->errorText(), ConnectedBillSheetState::expiredText);
        // One expired quote drops the whole list, including the second invoice that was still
        // valid, so a new lookup is needed.
        QVERIFY(!sheet->invoices());
        QCOMPARE(f.pinAsked, 0);

        // Another character in the reference hides the invoices.
        runTask(sheet->runLookup());
        QVERIFY(sheet->invoices());
        sheet->setReference(QStringLiteral("RG-001234567"));
        QVERIFY(!sheet->invoices());
        // The reference is restored and looked up again, so the invoice paid below comes from a
        // lookup made for the reference now in the field.
        sheet->setReference(QStringLiteral("RG-00123456"));
        runTask(sheet->runLookup());
        sheet->setSelectedIndex(1);
        QSignalSpy paid(sheet, &ConnectedBillSheetState::paid);
        runTask(sheet->runPay());
        QCOMPARE(f.pinTitle, QStringLiteral("PIN de paiement de la facture"));
        // The PIN request carries the text to show should the account or the session change while
        // it is open, though nothing changes in this test.
        QCOMPARE(f.pinRefusal, QStringLiteral("Le compte ou la vérification a changé."));
        QCOMPARE(f.desk.bodies.size(), 1);
        const QJsonObject body = f.desk.bodies.first();
        // The quote and the amount come from the second invoice as the service gave them: 45000
        // without decimals and without the 500 added in the total.
        QCOMPARE(body.value("provider_quote").toString(), QStringLiteral("quote-inv-2"));
        QCOMPARE(body.value("amount").toString(), QStringLiteral("45000"));
        QCOMPARE(body.value("source_account_id").toString(), QStringLiteral("acc-01"));
        QCOMPARE(paid.size(), 1);
        // The screen lets go of the sheet after the payment, possibly once control is back in the
        // event loop, hence the wait. The sheet pointer is not to be used from here on.
        QTRY_VERIFY(!state->connected());
    }

    // A sheet belongs to the account it was opened under. When the account changes during a
    // lookup, the late answer must not fill the sheet and no payment may leave it.
    void connectedSheetBoundToItsAccount()
    {
        Fixture f;
        QVERIFY(f.started);
        auto state = openScreen(f);
        QVERIFY(state);
        state->openBiller(2);
        ConnectedBillSheetState *sheet = state->connected();
        QVERIFY(sheet && sheet->current());
        sheet->setReference(QStringLiteral("RG-00123456"));
        sheet->setProvince(QStringLiteral("kinshasa"));
        // The 200 ms delay keeps the lookup under way while the account is changed below. An
        // immediate answer could arrive first and leave nothing to test.
        f.service().on("POST", "/v1/services/bills/provider/lookup",
                       FakeResponse::json({{"success", true},
                                           {"invoices", QJsonArray{invoice("inv-1", "RG-11", "45000",
                                                                           QDateTime::currentDateTimeUtc().addSecs(900).toString(Qt::ISODate))}}})
                           .withDelay(200));
        // A QCoro task starts running when it is called, so the request belongs to the first
        // account. It is kept in a variable so that the account can change before it is awaited.
        QCoro::Task<void> looking = sheet->runLookup();
        f.session.client.bindBusinessAccount(QStringLiteral("acc-02"), 4);
        // A task can be moved but not copied, so it is handed over to be finished here.
        runTask(std::move(looking));
        QVERIFY(!sheet->current());
        QVERIFY(!sheet->invoices());
        // Paying from the outdated sheet must leave the desk empty, even though the reference and
        // the province are still filled in.
        runTask(sheet->runPay());
        QCOMPARE(f.desk.bodies.size(), 0);
    }

    // Opens a settled payment as a receipt, then cancels a pending one three times: with the
    // answer lost, with success, and after it stopped being cancellable.
    void receiptProofsAndCancelKey()
    {
        Fixture f;
        QVERIFY(f.started);
        // The figures agree with the base record: 25.00 plus the 0.50 fee makes the 25.50 debited.
        QJsonObject settled = record({{"settlement_status", "settled"}, {"reference", "BIL-5C1E0A9B7D3F2468"},
                                      {"operation_id", operationUuid}, {"settled_at", "2026-12-16T09:00:00Z"},
                                      {"bill_label", "Canal+"}, {"customer_reference", "CP-88451200"}, {"total_debited", "25.50"},
                                      {"bill_period", "2026-12"}});
        QJsonObject pending = record({{"settlement_status", "pending"}, {"can_cancel", true},
                                      {"customer_reference", "CP-1"}, {"bill_period", "2026-12"}});
        // record() gives both payments the same id, so the pending one gets its own here. Its
        // cancel route and its key depend on it.
        pending.insert("bill_payment_id", "pay-2");
        // The third entry is a bare number and not an object. It must be left out, which is why
        // three entries give two payments below.
        f.service().on("GET", "/v1/services/bills/payments",
                       FakeResponse::json({{"success", true}, {"payments", QJsonArray{settled, pending, 12}}}));
        f.service().on("GET", QByteArray("/v1/services/bills/payments/") + paymentUuid.toUtf8(),
                       FakeResponse::json(settled));
        auto state = openScreen(f);
        QVERIFY(state);
        QCOMPARE(state->payments().size(), 2);
        QCOMPARE(state->payments().at(0).toMap().value("reference").toString(),
                 QStringLiteral("Référence : CP-88451200 · 2026-12"));
        runTask(state->runOpen(jsonOf(settled), false));
        QVERIFY(state->receiptOpen());
        QCOMPARE(state->receiptHeading(), QStringLiteral("Règlement documenté et validé"));
        QVERIFY(state->receiptConfirmed());
        QCOMPARE(state->receiptLines().at(2).toMap().value("label").toString(), QStringLiteral("Total débité"));
        // Locking the session makes the receipt no longer current without closing it, so the
        // customer's details can be withheld until the unlock. It is runFinish that closes it.
        f.session.auth->lock();
        QVERIFY(!state->receiptCurrent());
        f.session.auth->unlock();
        runTask(state->runFinish());
        QVERIFY(!state->receiptOpen());

        // The cancellation keeps its key, whatever happened to the first answer.
        f.service().enqueue("POST", "/v1/services/bills/payments/pay-2/cancel", FakeResponse::dropped());
        // Answers the second attempt: the dropped answer queued above is used up by the first one.
        f.service().on("POST", "/v1/services/bills/payments/pay-2/cancel",
                       FakeResponse::json({{"success", true}, {"bill_payment_id", "pay-2"}, {"settlement_status", "cancelled"}}));
        // Read again before each review: still cancellable.
        f.service().on("GET", "/v1/services/bills/payments/pay-2", FakeResponse::json(pending));
        // Counts are compared with this starting point, so reviews shown earlier in the test do
        // not matter.
        const int reviews = f.reviewsShown;
        runTask(state->runCancel(jsonOf(pending)));
        // The first answer lost: to check, never a refusal.
        QCOMPARE(state->outcome()->tone(), OperationFeedbackTone::Warning);
        QVERIFY(!state->outcome()->refused());
        // The same record is passed again, as when a customer repeats the action after an
        // uncertain result. It goes through a new review, so two attempts add two reviews.
        runTask(state->runCancel(jsonOf(pending)));
        QCOMPARE(state->outcome()->tone(), OperationFeedbackTone::Success);
        QCOMPARE(state->outcome()->text(), BillsScreenState::cancelledText);
        QCOMPARE(f.reviewsShown, reviews + 2);
        QCOMPARE(f.pinTitle, QStringLiteral("PIN annulation facture"));
        // The review says what comes back, from where, to which account.
        QStringList said;
        for (const auto &[label, value] : f.lastReview.lines)
            said << label + QStringLiteral(" : ") + value;
        const QString reviewed = said.join(u'\n');
        // The cancellation gives back the fee too: 25.00 and 0.50 make 25.50, moved from the
        // reservation to the credited account.
        for (const QString &part : {QStringLiteral("Montant réservé : ") + financialMoneyText(QStringLiteral("25.00"), u"USD"),
                                    QStringLiteral("Frais : ") + financialMoneyText(QStringLiteral("0.50"), u"USD"),
                                    QStringLiteral("Total débité : ") + financialMoneyText(QStringLiteral("25.50"), u"USD"),
                                    QStringLiteral("Compte débité : Réservation"), QStringLiteral("Compte crédité")})
            QVERIFY2(reviewed.contains(part), qPrintable(part + QStringLiteral(" not in ") + reviewed));
        const QList<RecordedRequest> sent = f.service().requestsTo("POST", "/v1/services/bills/payments/pay-2/cancel");
        QCOMPARE(sent.size(), 2);
        // The key is built from the payment's id with no random part, so both attempts carry
        // bill-cancel-pay-2 and the service can recognise the second as a repeat of the first.
        for (const RecordedRequest &request : sent)
            QCOMPARE(request.json().value("idempotency_key").toString(), QStringLiteral("bill-cancel-pay-2"));

        // Cancelled meanwhile: refused before any review or PIN, with one text.
        QJsonObject gone = pending;
        gone.insert("can_cancel", false);
        // The record passed to runCancel still says that it can be cancelled. The fresh read says
        // otherwise, and the fresh read decides.
        f.service().on("GET", "/v1/services/bills/payments/pay-2", FakeResponse::json(gone));
        const int pins = f.pinAsked;
        runTask(state->runCancel(jsonOf(pending)));
        QVERIFY(state->outcome()->refused());
        QCOMPARE(state->outcome()->text(), BillsScreenState::notCancellableText);
        QCOMPARE(f.reviewsShown, reviews + 2);
        QCOMPARE(f.pinAsked, pins);
        // Still the two requests from before, so the refused attempt sent no cancellation.
        QCOMPARE(f.service().requestsTo("POST", "/v1/services/bills/payments/pay-2/cancel").size(), 2);
    }
};

// The test class lives in this source file, so its moc output is included below. The main function
// made here runs the tests with a Qt application in place.
QTEST_MAIN(TestBillsScreenState)
#include "tst_bills_screen_state.moc"
