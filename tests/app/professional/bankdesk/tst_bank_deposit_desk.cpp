// The cash deposit desk over the fake wallet service: a teller's deposit
// from the typed number to the pending ticket (summary rows, PIN, one
// upload, one request and its exact body); the refusals that send nothing;
// the reasons a deposit cannot be prepared; an answer lost after sending
// that leaves the retry sending nothing; the photo's evidence id reused
// until the photo changes; the checks of the target resolution; the
// customers' requests a teller may or may not take over; a sign-out while
// the PIN is asked.

#include "app/personal/payments/payments_fixture.h"

#include "professional/bankdesk/bank_cash_target.h"
#include "professional/bankdesk/bank_deposit_desk.h"
#include "professional/bankdesk/bank_teller_screen_state.h"
#include "client/core/identifiers.h"
#include "foundation/shell/exact_money.h"
#include "client/outcomes/operation_outcomes.h"
#include "personal/deposit/cash_deposit_request_chooser_state.h"
#include "foundation/wallet/wallet_desk.h"
#include "foundation/wallet/wallet_provider.h"
#include "widgets/operation_feedback_controller.h"

#include "support/fake_wallet_service.h"
#include "support/task_runner.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {

// The normalised form, fifteen digits without separator. Typed as "001 000000001001" or
// "001-000000001001", it has to come out as this value in the requests.
const QString amaniNumber = QStringLiteral("001000000001001");

// A complete teller record that can deposit in both currencies, fixed to br-gombe. Cases change it
// through extra: a null branch_id gives a teller free to choose among the deposit branches,
// another role or desk_type one who may not deposit.
QJsonObject tellerRecord(const QJsonObject &extra = {})
{
    QJsonObject staff{{"user_id", "bank-1"},
                      {"role", "teller"},
                      {"desk_type", "both"},
                      {"bank_id", "bk-raw"},
                      {"bank_name", "Rawbank"},
                      {"branch_id", "br-gombe"},
                      {"branch_name", "Gombe"},
                      {"pool_account_usd", "Zorvane SA – Rawbank USD 0001"},
                      {"pool_account_cdf", "Zorvane SA – Rawbank CDF 0002"},
                      {"deposit_branches",
                       QJsonArray{QJsonObject{{"branch_id", "br-gombe"}, {"branch_name", "Gombe"}, {"city", "Kinshasa"},
                                              {"eligible_approver_count", 1}},
                                  QJsonObject{{"branch_id", "br-limete"}, {"branch_name", "Limete"},
                                              {"city", "Kinshasa"}}}}};
    // insert() replaces the value of a key already there, at the top level only. Passing
    // deposit_branches therefore replaces the whole array and does not merge its branches.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        staff.insert(it.key(), it.value());
    return staff;
}

// The holder's name appears twice, in the identity and as the target's label, and so does the
// number. The resolution checks remove or change one of the two to see which one the desk relies
// on.
QJsonObject resolution(const QString &number = amaniNumber)
{
    return {{"success", true},
            {"identity", QJsonObject{{"display_name", "Amani Kabila"}, {"zorvane_account_number", number}}},
            {"target", QJsonObject{{"zorvane_account_number", number},
                                   {"label", "Amani Kabila"},
                                   {"entity_type", "user"}}}};
}

// The status is "issued", so the desk has to show the deposit as recorded but still pending. The
// code and created_by_label are what it shows of the ticket afterwards.
QJsonObject createdTicket()
{
    return {{"success", true},
            {"ticket", QJsonObject{{"ticket_id", "6b0c1d2e-0009-4a00-8000-000000000009"},
                                   {"ticket_code", "BKD-7Z2"},
                                   {"operation_type", "deposit"},
                                   {"status", "issued"},
                                   {"deposit_control", QJsonObject{{"created_by_label", "Agnès Mbuyi"}}}}}};
}

// The content of the photo in a filled draft. Adding a single byte to it is enough for a test to
// present another photo.
const QByteArray depositPng = QByteArray::fromHex("89504e470d0a1a0a0000000d49484452000000010000000108060000001f15c489");

// A signed-in deposit desk with default answers for a deposit that succeeds. Tests change an
// answer or the draft, submit, then read what was sent from the recorded requests and what was
// said from the lists kept here.
struct DepositDesk {
    // The order matters: sign-in, then the answers, then the screen state, then its first load. A
    // failed start is kept in ok, because a check failing inside a constructor would not stop the
    // test that builds the desk.
    explicit DepositDesk(const QJsonObject &staff = tellerRecord(), const QString &userType = QStringLiteral("bank_staff"),
                  const QString &userId = QStringLiteral("bank-1"), const QJsonObject &boardExtra = {})
    {
        ok = f.started && f.session.signInAs(userId, userType);
        QJsonObject board{{"success", true}};
        // Without a record the key is left out altogether, in the dashboard and in the list below.
        // The cases of root and of an administrator without record depend on its absence.
        if (!staff.isEmpty())
            board.insert("bank_staff", staff);
        // Added last, so an extra key such as root_deposit_context joins the board and could also
        // replace one already set.
        for (auto it = boardExtra.begin(); it != boardExtra.end(); ++it)
            board.insert(it.key(), it.value());
        f.service().on("GET", "/v1/bank/dashboard", FakeResponse::json(board));
        QJsonObject list{{"success", true}, {"tickets", QJsonArray()}};
        if (!staff.isEmpty())
            list.insert("bank_staff", staff);
        f.service().on("GET", "/v1/bank/tickets", FakeResponse::json(list));
        f.service().on("POST", "/v1/bank/cash/resolve-target", FakeResponse::json(resolution()));
        f.service().on("POST", "/v1/funding-evidence", FakeResponse::json({{"success", true}, {"evidence_id", "ev-1"}}));
        f.service().on("POST", "/v1/bank/cash/initiate-deposit", FakeResponse::json(createdTicket()));
        // runTask() returns when the load has finished, so the desk already knows its staff record
        // when the tests touch it. The signals are connected after that, which keeps the load
        // itself out of notices and told.
        state = std::make_unique<BankTellerScreenState>(f.holders(), f.pinAsk());
        runTask(state->refreshBankData(true, false));
        d = state->deposit();
        // One entry goes to each list per notice, so notices and keys stay aligned by index.
        QObject::connect(d, &BankDepositDesk::notice, d,
                         [this](const QString &text, int, const QString &key) {
                             notices << text;
                             keys << key;
                         });
        // What the deposit's outcome tells at the submission, each text once.
        QObject::connect(d, &BankDepositDesk::changed, d, [this]() {
            // Busy states and empty texts are skipped, and so is a text equal to the last one
            // kept. Three changes with the same final text give one entry; a second deposit ending
            // with the same words adds none, so for that one read outcomeText() instead.
            const QString text = d->outcomeText();
            if (!d->outcome()->busy() && !text.isEmpty() && (told.isEmpty() || told.last() != text))
                told << text;
        });
        // The review: its rows kept, confirmed (or not) at once.
        QObject::connect(d, &BankDepositDesk::summaryRequested, d, [this](const QVariantList &rows) {
            summary = rows;
            // The answer is put off to the next turn of the event loop, after the signal that asks
            // for it has returned. With d as context the timer is dropped if the desk is destroyed
            // first, and confirmSummary is read only when it fires.
            QTimer::singleShot(0, d, [this]() { d->answerSummary(confirmSummary); });
        });
    }
    // The values are untidy on purpose of the checks: a space in the number, a space and a comma
    // in the amount, blanks around the notes. Currency, branch, origin and ticket date are not
    // set, so the desk's own choices are sent.
    void fill(const QString &customer = QStringLiteral("001 000000001001"))
    {
        d->setCustomerInput(customer);
        d->setAmountText(QStringLiteral("1 500,5"));
        d->setDepositorName(QStringLiteral("Agnès Mbuyi"));
        d->setBankReference(QStringLiteral("000123"));
        d->setNotes(QStringLiteral("  Versement du matin  "));
        d->setProof(FundingProofFile(QStringLiteral("ticket.png"), depositPng));
    }
    // Counts by path alone, whatever the method, over the whole life of the fixture. A test with
    // several submissions therefore compares running totals, not the requests of the last press.
    int count(const QByteArray &path) const
    {
        int n = 0;
        for (const RecordedRequest &r : f.session.service.requests())
            n += r.path == path ? 1 : 0;
        return n;
    }
    // Keeps overwriting the match, so the latest request wins. Without a match the record is a
    // default-constructed one, which is why a count next to it tells more than a missing field
    // would.
    RecordedRequest last(const QByteArray &path) const
    {
        RecordedRequest found;
        for (const RecordedRequest &r : f.session.service.requests())
            if (r.path == path)
                found = r;
        return found;
    }
    // Runs the whole submission to its end: the checks, the review answered by the constructor's
    // connection, the PIN, the upload and the request. What follows a call can be asserted without
    // waiting.
    void submit() { runTask(d->submitTask()); }
    // A number the service knows no account for.
    void unknownAccount(const QString &number)
    {
        // The new answer replaces the default one for this path and is set before the number, so
        // it is in place whenever the desk resolves it.
        f.service().on("POST", "/v1/bank/cash/resolve-target",
                       FakeResponse::json(404, {{"success", false},
                                                {"error", "Aucun compte Zorvane ne correspond à ce numéro."},
                                                {"error_code", "target_not_found"}}));
        d->setCustomerInput(number);
    }

    // Declared before state, hence destroyed after it: the state is built on the holders and the
    // PIN prompt of this fixture.
    PaymentsFixture f;
    bool ok = false;
    // A pointer because the state can be created only once the constructor has registered the
    // answers; as a plain member it would exist before the body runs.
    std::unique_ptr<BankTellerScreenState> state;
    // Borrowed from state and never deleted here.
    BankDepositDesk *d = nullptr;
    // Read when the review is answered, so a test can set it to false at any moment before
    // submitting.
    bool confirmSummary = true;
    // Rows of the last review shown. It stays empty when a submission is refused before the
    // review, which the refusal cases check.
    QVariantList summary;
    QStringList notices;
    QStringList keys;
    QStringList told;
};

// Keeps the order of the rows, so comparing the result with a list catches a row that is missing,
// added or moved.
QStringList depositLabelsOf(const QVariantList &rows)
{
    QStringList labels;
    for (const QVariant &row : rows)
        labels << row.toMap().value(QStringLiteral("label")).toString();
    return labels;
}

// Returns the first row with this label. The marker separates a row that is missing from one whose
// value is empty, and it shows up in the failure message.
QString valueOf(const QVariantList &rows, const QString &label)
{
    for (const QVariant &row : rows)
        if (row.toMap().value(QStringLiteral("label")).toString() == label)
            return row.toMap().value(QStringLiteral("value")).toString();
    return QStringLiteral("<absent>");
}

} // namespace

// The slots come in pairs: a function ending in _data fills the table, and the function of the
// same name runs once per row with a desk of its own. Nothing carries over from one row to the
// next.
class TestBankDepositDesk : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void tellerRecordsOnePendingTicket()
    {
        DepositDesk desk;
        QVERIFY(desk.ok);
        BankDepositDesk *d = desk.d;
        QVERIFY(d->canCreateDeposit());
        QVERIFY(desk.state->canCreateDeposit());
        // Fixed to Gombe: no selector, the deposit goes there.
        QVERIFY(!d->showBranchSelector());
        // Nobody chose it: the id comes from the branch_id of the teller's record.
        QCOMPARE(d->selectedDepositBranchId(), QStringLiteral("br-gombe"));
        QCOMPARE(d->unavailableText(), QString());
        desk.fill();
        desk.submit();

        // Thirteen rows in the order the teller reads them. It also proves that the rows compared
        // below exist; two missing ones would both give "<absent>" and look equal.
        QCOMPARE(depositLabelsOf(desk.summary),
                 (QStringList{"Banque", "Agence bancaire", "Titulaire", "Type de compte", "Compte Zorvane",
                              "Compte bancaire Zorvane", "Montant crédité par la banque", "Frais", "Total débité",
                              "Déposant", "Date du ticket bancaire", "Ticket bancaire", "Pièce jointe"}));
        // The customer pays no fee, so the total debited on the next line has to equal the amount
        // credited, here 1500.50 USD in both rows.
        QCOMPARE(valueOf(desk.summary, "Frais"), financialMoneyText(QStringLiteral("0"), QStringLiteral("USD")));
        QCOMPARE(valueOf(desk.summary, "Total débité"), valueOf(desk.summary, "Montant crédité par la banque"));
        QCOMPARE(valueOf(desk.summary, "Titulaire"), QStringLiteral("Amani Kabila"));
        QCOMPARE(valueOf(desk.summary, "Déposant"), QStringLiteral("Agnès Mbuyi"));
        // The answer's entity_type is "user"; the review shows its label, never the raw type.
        QCOMPARE(valueOf(desk.summary, "Type de compte"), QStringLiteral("Particulier"));
        // Shown in the grouped form for reading, while the request below carries the fifteen
        // digits without separators.
        QCOMPARE(valueOf(desk.summary, "Compte Zorvane"), ZorvaneAccountNumber::format(amaniNumber));
        QCOMPARE(valueOf(desk.summary, "Ticket bancaire"), QStringLiteral("000123"));
        QCOMPARE(valueOf(desk.summary, "Pièce jointe"), QStringLiteral("ticket.png"));
        // The title follows the actor: a teller gets this one, root another, as
        // rootRecordsAtTheChosenBank() checks.
        QCOMPARE(desk.f.pin.title, QStringLiteral("PIN du guichetier"));
        // The PIN says how much, for whom and who deposited.
        for (const QString &part : {QStringLiteral("Montant crédité par la banque ")
                                        + valueOf(desk.summary, "Montant crédité par la banque"),
                                    QStringLiteral("Total débité"), QStringLiteral("Titulaire Amani Kabila"),
                                    QStringLiteral("Déposant Agnès Mbuyi")})
            QVERIFY2(desk.f.pin.subtitle.contains(part), qPrintable(desk.f.pin.subtitle));

        // The photo goes first, since the deposit has to name the id its upload returns: "ev-1" in
        // the answer becomes the evidence_id of the body.
        QCOMPARE(desk.count("/v1/funding-evidence"), 1);
        QVERIFY(desk.last("/v1/funding-evidence").body.contains("bank_deposit"));
        QCOMPARE(desk.count("/v1/bank/cash/initiate-deposit"), 1);
        const QJsonObject body = desk.last("/v1/bank/cash/initiate-deposit").json();
        // Typed as "1 500,5": the space is dropped, the comma read as the decimal sign and the
        // value written with four decimals. The service gets a string, so no digit passes through
        // a floating-point number.
        QCOMPARE(body.value("amount").toString(), QStringLiteral("1500.5000"));
        QCOMPARE(body.value("currency").toString(), QStringLiteral("USD"));
        QCOMPARE(body.value("target_type").toString(), QStringLiteral("auto"));
        QCOMPARE(body.value("source_kind").toString(), QStringLiteral("cash"));
        QCOMPARE(body.value("source_reference").toString(), QStringLiteral("000123"));
        QCOMPARE(body.value("evidence_id").toString(), QStringLiteral("ev-1"));
        QCOMPARE(body.value("depositor_name").toString(), QStringLiteral("Agnès Mbuyi"));
        // fill() gives no date, so this is the draft's default, today.
        QCOMPARE(body.value("bank_received_on").toString(), QDate::currentDate().toString(Qt::ISODate));
        // The label follows the currency: a deposit in USD takes pool_account_usd from the record,
        // not the CDF account beside it.
        QCOMPARE(body.value("expected_bank_account_label").toString(), QStringLiteral("Zorvane SA – Rawbank USD 0001"));
        QCOMPARE(body.value("bank_id").toString(), QStringLiteral("bk-raw"));
        QCOMPARE(body.value("branch_id").toString(), QStringLiteral("br-gombe"));
        QCOMPARE(body.value("target_identifier").toString(), amaniNumber);
        // The blanks typed around the notes are trimmed before sending.
        QCOMPARE(body.value("notes").toString(), QStringLiteral("Versement du matin"));
        QCOMPARE(body.value("pin").toString(), QStringLiteral("9173"));
        // A deposit that comes from no customer's request leaves this key out; it is not sent
        // empty.
        QVERIFY(!body.contains("cash_deposit_request_id"));
        // The idempotency key travels as a request header, so the body must not carry it as well.
        QVERIFY(!body.contains("idempotency_key"));
        // The resolution sent the normalised number and the input as typed.
        const QJsonObject resolved = desk.last("/v1/bank/cash/resolve-target").json();
        // The two fields differ on purpose of the request: target_identifier holds the normalised
        // number, qr_data the text exactly as it stood in the field.
        QCOMPARE(resolved.value("target_identifier").toString(), amaniNumber);
        QCOMPARE(resolved.value("qr_data").toString(), QStringLiteral("001 000000001001"));

        // Recorded, waiting for its control: told once, held (never a
        // success nor a refusal), with the ticket's receipt.
        QCOMPARE(desk.told, QStringList{BankDepositDesk::recordedText});
        QVERIFY(desk.notices.isEmpty());
        // The ticket still waits for somebody else's control, so a success tone would promise a
        // credit that has not happened.
        QCOMPARE(d->outcome()->tone(), OperationFeedbackTone::Pending);
        QVERIFY(d->outcome()->hasReceipt());
        QVERIFY(d->recorded());
        QCOMPARE(d->createdCode(), QStringLiteral("BKD-7Z2"));
        // Read from the ticket's deposit_control, not from the draft, whose depositor bears the
        // same name here but is cleared on the next lines.
        QCOMPARE(d->createdCreator(), QStringLiteral("Agnès Mbuyi"));
        // The whole draft goes once the deposit is recorded, and the evidence id with it. Keeping
        // the id would attach this photo to the next customer's deposit.
        QVERIFY(d->customerText().isEmpty() && d->amountText().isEmpty() && d->bankReference().isEmpty()
                && d->depositorName().isEmpty() && d->notes().isEmpty());
        QVERIFY(d->proof().isEmpty() && d->evidenceId().isEmpty() && !d->hasTarget());
        QVERIFY(!d->busy());
        // The branch, currency and origin stay for the next deposit.
        QCOMPARE(d->currency(), QStringLiteral("USD"));
        QCOMPARE(d->selectedDepositBranchId(), QStringLiteral("br-gombe"));
    }

    // "field" picks both the setter that spoils the draft and the error read back. "unknown" sets
    // the customer too, but also makes the service answer that it knows no such account.
    void refusalsSendNothing_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("notice");
        const QString depositor = QStringLiteral("Indiquez le nom du déposant figurant sur le ticket bancaire.");
        const QString amount = QStringLiteral("Client et montant valide requis");
        const QString reference = QStringLiteral("Une référence de réception et un justificatif sont requis pour ce dépôt.");
        const QString photo = QStringLiteral("Ajoutez la photo du ticket bancaire de dépôt.");
        const QString fifteen = QStringLiteral("Saisissez un numéro Zorvane complet à 15 chiffres.");
        // A single letter does not count as a name, though the field is not empty.
        QTest::newRow("one-letter depositor") << "depositor" << "A" << depositor;
        QTest::newRow("zero") << "amount" << "0" << amount;
        // A sign is refused in its own words, never dropped; so are the
        // decimals the currency does not take.
        QTest::newRow("negative") << "amount" << "-5" << QStringLiteral("Saisissez un montant sans signe.");
        // The wording depends on the kind of mistake: "10.555" is a number with one decimal too
        // many for dollars and gets the currency's rule, whereas "1,23456" in the next row gets
        // the general text.
        QTest::newRow("three decimals in dollars") << "amount" << "10.555"
                                                   << QStringLiteral("Utilisez deux décimales en USD et un montant entier en CDF.");
        QTest::newRow("five decimals") << "amount" << "1,23456" << amount;
        QTest::newRow("letters") << "amount" << "douze" << amount;
        // Words and signs that fill the field without naming a receipt are refused like a missing
        // reference: "n/a", "cash" and a run of dashes.
        QTest::newRow("n/a") << "reference" << "n/a" << reference;
        QTest::newRow("cash") << "reference" << "cash" << reference;
        QTest::newRow("dashes") << "reference" << "----" << reference;
        // The reference typed is never said to be missing: only the photo is.
        QTest::newRow("no photo") << "photo" << "" << photo;
        // Fifteen digits are not enough. This number is refused for its prefix 000, and the next
        // one for the twelve zeros that follow 001.
        QTest::newRow("starts with 000") << "customer" << "000123456789012" << fifteen;
        QTest::newRow("twelve zeros") << "customer" << "001000000000000" << fifteen;
        // A QR, but for paying a merchant: it is turned down on the desk, before any resolution is
        // asked.
        QTest::newRow("merchant QR") << "customer" << "ZORVANE:MERCHANT_PAY:m-1:12.00" << fifteen;
        // An empty customer shares its text with an invalid amount, yet it is still said at the
        // customer field.
        QTest::newRow("no customer") << "customer" << "" << amount;
        // The account number the service does not know: said at the field.
        QTest::newRow("unknown account") << "unknown" << "243999999999999"
                                         << QStringLiteral("Aucun compte Zorvane ne correspond à ce numéro.");
    }
    // Starts from a draft that would be accepted and spoils one field, so the text read back can
    // come from that field alone.
    void refusalsSendNothing()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, notice);
        DepositDesk desk;
        QVERIFY(desk.ok);
        desk.fill();
        if (field == u"depositor")
            desk.d->setDepositorName(value);
        else if (field == u"amount")
            desk.d->setAmountText(value);
        else if (field == u"reference")
            desk.d->setBankReference(value);
        else if (field == u"photo")
            desk.d->removeProof();
        else if (field == u"unknown")
            desk.unknownAccount(value);
        else
            desk.d->setCustomerInput(value);
        desk.submit();
        // Said once, beside its own field, never as a notice at the top.
        const QString said = field == u"depositor" ? desk.d->depositorError()
            : field == u"amount"                   ? desk.d->amountError()
            : field == u"reference"                ? desk.d->bankReferenceError()
            : field == u"photo"                    ? desk.d->proofError()
                                                   : desk.d->customerError();
        QCOMPARE(said, notice);
        QVERIFY2(desk.notices.isEmpty(), qPrintable(desk.notices.join(u'|')));
        // The desk checks the draft before asking the service. With a zero amount nothing is
        // resolved; an unknown account is the one row that needs the service's answer, hence one
        // request there.
        QCOMPARE(desk.count("/v1/bank/cash/resolve-target"), field == u"unknown" ? 1 : 0);
        QCOMPARE(desk.count("/v1/funding-evidence"), 0);
        QCOMPARE(desk.count("/v1/bank/cash/initiate-deposit"), 0);
        // No review was shown, so the refusal came before the teller was asked to confirm
        // anything.
        QVERIFY(desk.summary.isEmpty());
        QVERIFY(!desk.d->busy());
        // The draft stays for the correction.
        QCOMPARE(desk.d->depositorName().isEmpty(), field == u"depositor" && value.isEmpty());
    }

    // With no feedback host, the tab itself has to show the outcome. The test sends a refusal and
    // then a success through the same draft to separate a field's error from the banner's text.
    void withoutFeedbackHostTheTabShowsItsBanner()
    {
        DepositDesk desk;
        QVERIFY(desk.ok);
        desk.d->setFeedbackHost(false);
        desk.state->setTab(BankTellerScreenState::DepositTab);
        desk.fill();
        desk.d->setAmountText(QStringLiteral("0"));
        desk.submit();
        // A refusal of a field is said beside it, neither in the banner
        // nor in a notice; the next amount takes it away.
        QVERIFY(desk.notices.isEmpty());
        // The refusal belongs to the amount, so resultText() stays empty on the next line: a
        // banner would say the same thing twice.
        QCOMPARE(desk.d->amountError(), QStringLiteral("Client et montant valide requis"));
        QVERIFY(desk.d->resultText().isEmpty());
        QVERIFY(!desk.d->recorded());
        // Editing is enough to clear the error, before any new submission. The other fields were
        // kept, so the second submit goes through with 20 as its amount.
        desk.d->setAmountText(QStringLiteral("20"));
        QVERIFY(desk.d->amountError().isEmpty());
        desk.submit();
        QVERIFY(desk.d->recorded());
        QCOMPARE(desk.d->outcomeText(), BankDepositDesk::recordedText);
        QVERIFY(desk.notices.isEmpty());
    }

    // A reference longer than the bank's is kept as typed and refused: a
    // cut one would record another reference than the bank's ticket.
    void longReferenceIsRefusedAndLeadingZerosKept()
    {
        DepositDesk desk;
        QVERIFY(desk.ok);
        desk.fill();
        // One character over the limit of 160. The field must give back all 161, since a shortened
        // reference could still look valid.
        desk.d->setBankReference(QString(161, u'7'));
        QCOMPARE(desk.d->bankReference(), QString(161, u'7'));
        // The error is there as soon as the text is set; the submission below must leave it
        // unchanged and add no notice.
        QCOMPARE(desk.d->bankReferenceError(), QStringLiteral("Référence bancaire exacte, de 1 à 160 caractères."));
        desk.submit();
        QCOMPARE(desk.d->bankReferenceError(), QStringLiteral("Référence bancaire exacte, de 1 à 160 caractères."));
        QVERIFY(desk.notices.isEmpty());
        QCOMPARE(desk.count("/v1/bank/cash/initiate-deposit"), 0);
        // The reference is text, not a number: "000123" is valid with its zeros. The next two
        // lines take both sides of the limit, 160 accepted and 161 refused.
        QVERIFY(FundingProof::bankTicketReferenceIsValid(QStringLiteral("000123")));
        QVERIFY(FundingProof::bankTicketReferenceIsValid(QString(160, u'7')));
        QVERIFY(!FundingProof::bankTicketReferenceIsValid(QString(161, u'7')));
    }

    // "bank" and "branch" are positions in the lists offered, and -1 leaves that choice unmade. An
    // empty "text" means the deposit can be prepared; load set to false stops before the desk has
    // read anything.
    void unavailability_data()
    {
        QTest::addColumn<QString>("userType");
        QTest::addColumn<QJsonObject>("staff");
        QTest::addColumn<QJsonObject>("board");
        QTest::addColumn<bool>("load");
        QTest::addColumn<int>("bank");
        QTest::addColumn<int>("branch");
        QTest::addColumn<QString>("currency");
        QTest::addColumn<QString>("text");
        const QJsonObject noStaff;
        // Each bank and branch stands for one outcome. In the first bank, branch 0 is ready in
        // both currencies, branch 1 has a flag that is not a boolean, and branch 2 has neither
        // flag nor reason. The second bank refuses by itself, although its branch is ready.
        const QJsonObject rootContext{
            {"root_deposit_context",
             QJsonObject{{"banks",
                          QJsonArray{QJsonObject{{"bank_id", "bk-raw"},
                                                 {"bank_name", "Rawbank"},
                                                 {"pool_account_usd", "Zorvane SA – Rawbank USD 0001"},
                                                 {"can_receive_cdf", 0},
                                                 {"branches",
                                                  QJsonArray{QJsonObject{{"branch_id", "br-gombe"},
                                                                         {"branch_name", "Gombe"},
                                                                         {"can_receive_usd", true},
                                                                         {"can_receive_cdf", true}},
                                                             QJsonObject{{"branch_id", "br-limete"},
                                                                         {"branch_name", "Limete"},
                                                                         {"can_receive_usd", "true"},
                                                                         {"readiness_reasons_usd",
                                                                          QJsonArray{"Gérant absent", "Caisse fermée"}}},
                                                             QJsonObject{{"branch_id", "br-ngaliema"},
                                                                         {"branch_name", "Ngaliema"}}}}},
                                     QJsonObject{{"bank_id", "bk-equity"}, {"bank_name", "Equity"},
                                                 {"pool_account_usd", "Zorvane – Equity USD"},
                                                 {"branches", QJsonArray{QJsonObject{{"branch_id", "br-eq"},
                                                                                     {"can_receive_usd", true}}}},
                                                 {"can_receive_usd", false},
                                                 {"readiness_reasons_usd",
                                                  QJsonArray{"Certification expirée", "Aucun responsable"}}}}}}}};
        // A context whose bank list is empty, to be told apart from no context at all: the first
        // asks for a choice, the second for a refresh.
        const QJsonObject emptyContext{{"root_deposit_context", QJsonObject{{"banks", QJsonArray()}}}};
        QTest::newRow("root before loading") << "root" << noStaff << rootContext << false << -1 << -1 << "USD"
                                             << "Chargement des banques partenaires…";
        QTest::newRow("root without context") << "root" << noStaff << QJsonObject() << true << -1 << -1 << "USD"
                                              << "Le contexte de dépôt root est indisponible. Actualisez le guichet.";
        QTest::newRow("root without bank") << "root" << noStaff << emptyContext << true << -1 << -1 << "USD"
                                           << "Choisissez la banque ayant reçu les fonds.";
        QTest::newRow("root without branch") << "root" << noStaff << rootContext << true << 0 << -1 << "USD"
                                             << "Choisissez l’agence bancaire figurant sur le reçu.";
        // Branch 1 carries can_receive_usd as the string "true". Only the boolean counts as ready,
        // so the deposit is refused and the branch's own reasons are shown, joined by a middle
        // dot.
        QTest::newRow("root branch not exactly ready")
            << "root" << noStaff << rootContext << true << 0 << 1 << "USD" << "Gérant absent · Caisse fermée";
        // Branch 2 says nothing about dollars. A missing flag counts as a refusal, and without
        // reasons the desk falls back on a sentence of its own that names the currency.
        QTest::newRow("root branch without reasons")
            << "root" << noStaff << rootContext << true << 0 << 2 << "USD"
            << "Aucun responsable indépendant ne peut valider ce dépôt en USD.";
        // Branch 0 accepts CDF, but its bank has no pool_account_cdf and can_receive_cdf is 0. The
        // missing account is the reason told, ahead of the bank's refusal.
        QTest::newRow("root pool not configured")
            << "root" << noStaff << rootContext << true << 0 << 0 << "CDF"
            << "Le compte bancaire Zorvane en CDF n’est pas configuré. Contactez le responsable des banques partenaires.";
        // The branch is ready in USD, but the bank's flag is false: a ready branch does not make
        // up for a bank that refuses, and the bank's reasons are shown.
        QTest::newRow("root bank refuses with reasons")
            << "root" << noStaff << rootContext << true << 1 << 0 << "USD" << "Certification expirée · Aucun responsable";
        QTest::newRow("root ready") << "root" << noStaff << rootContext << true << 0 << 0 << "USD" << "";
        // The extra replaces the branches by one with eligible_approver_count at 0: nobody
        // independent could approve, so the deposit is stopped before it is prepared.
        QTest::newRow("teller without approver")
            << "bank_staff"
            << tellerRecord({{"deposit_branches", QJsonArray{QJsonObject{{"branch_id", "br-gombe"},
                                                                         {"eligible_approver_count", 0}}}}})
            << QJsonObject() << true << -1 << -1 << "USD" << "Aucun responsable indépendant ne peut valider ce dépôt.";
        // The number 0 refuses the currency as false would. The next row uses the same record in
        // USD, where the flag is absent and the deposit stays possible for a teller.
        QTest::newRow("teller CDF refused without reasons")
            << "bank_staff" << tellerRecord({{"can_receive_cdf", 0}}) << QJsonObject() << true << -1 << -1 << "CDF"
            << "Cette banque ne peut pas recevoir ce dépôt actuellement. Vérifiez sa certification et l’affectation des "
               "responsables.";
        QTest::newRow("teller USD still possible")
            << "bank_staff" << tellerRecord({{"can_receive_cdf", 0}}) << QJsonObject() << true << -1 << -1 << "USD" << "";
        // No fixed branch and none to choose from: asking for a choice would lead nowhere, so the
        // text differs from the next row, where the usual branches are still offered.
        QTest::newRow("teller without branch and no branches")
            << "bank_staff" << tellerRecord({{"branch_id", QJsonValue::Null}, {"deposit_branches", QJsonArray()}})
            << QJsonObject() << true << -1 << -1 << "USD"
            << "Aucun guichet actif ne permet de préparer un dépôt avec cette affectation.";
        QTest::newRow("teller without branch chooses one")
            << "bank_staff" << tellerRecord({{"branch_id", QJsonValue::Null}}) << QJsonObject() << true << -1 << -1
            << "USD" << "Choisissez l’agence bancaire figurant sur le reçu.";
    }
    // Builds the screen state itself, because DepositDesk loads in its constructor and one row
    // needs the desk before any load.
    void unavailability()
    {
        QFETCH(QString, userType);
        QFETCH(QJsonObject, staff);
        QFETCH(QJsonObject, board);
        QFETCH(bool, load);
        QFETCH(int, bank);
        QFETCH(int, branch);
        QFETCH(QString, currency);
        QFETCH(QString, text);
        PaymentsFixture f;
        QVERIFY(f.started && f.session.signInAs(QStringLiteral("bank-1"), userType));
        // The row's board is a constant from the table, so the success flag and the record are
        // added to a copy.
        QJsonObject answer = board;
        answer.insert("success", true);
        if (!staff.isEmpty())
            answer.insert("bank_staff", staff);
        f.service().on("GET", "/v1/bank/dashboard", FakeResponse::json(answer));
        QJsonObject list{{"success", true}, {"tickets", QJsonArray()}};
        if (!staff.isEmpty())
            list.insert("bank_staff", staff);
        f.service().on("GET", "/v1/bank/tickets", FakeResponse::json(list));
        BankTellerScreenState state(f.holders(), f.pinAsk());
        if (load)
            runTask(state.refreshBankData(true, false));
        BankDepositDesk *d = state.deposit();
        // The right to record is separate from being able to do it now: it holds in each row, the
        // one before loading included, and unavailableText() then gives the obstacle.
        QVERIFY(d->canCreateDeposit());
        // The bank comes before the branch, because the branch's position counts within the chosen
        // bank: bank 0 with branch 2 is br-ngaliema.
        if (bank >= 0)
            d->chooseRootBank(bank);
        if (branch >= 0)
            d->chooseBranch(branch);
        d->chooseCurrency(currency);
        QCOMPARE(d->unavailableText(), text);
        // The review refuses it too, before anything is sent.
        if (!text.isEmpty()) {
            // Amount, reference and photo are still missing, and yet the outcome gives the
            // unavailability: no field can cure it, so it is told first.
            d->setDepositorName(QStringLiteral("Agnès Mbuyi"));
            runTask(d->submitTask());
            QCOMPARE(d->outcomeText(), text);
            QVERIFY(d->outcome()->refused());
        }
    }

    // The signed-in user is bank-1 in each row; the type of user and the staff record vary. The
    // right needs the two to agree, except for root, who has no record.
    void whoMayRecord_data()
    {
        QTest::addColumn<QString>("userType");
        QTest::addColumn<QJsonObject>("staff");
        QTest::addColumn<bool>("may");
        QTest::newRow("teller both") << "bank_staff" << tellerRecord() << true;
        // The type of the account does not decide alone: an administrator with a teller's record
        // at an external desk may record, while the last row shows one without a record who may
        // not.
        QTest::newRow("teller external") << "bank_admin" << tellerRecord({{"desk_type", "zorvane_external"}}) << true;
        QTest::newRow("manager") << "bank_staff" << tellerRecord({{"role", "manager"}}) << false;
        // The role is right but the desk serves the bank's internal side, which is enough to lose
        // the right.
        QTest::newRow("internal desk") << "bank_staff" << tellerRecord({{"desk_type", "bank_internal"}}) << false;
        QTest::newRow("no bank id") << "bank_staff" << tellerRecord({{"bank_id", ""}}) << false;
        // The record names bank-2 while bank-1 is signed in. A record that belongs to somebody
        // else gives no right, however complete it is.
        QTest::newRow("another user's record") << "bank_staff" << tellerRecord({{"user_id", "bank-2"}}) << false;
        QTest::newRow("root without record") << "root" << QJsonObject() << true;
        QTest::newRow("administrator without record") << "bank_admin" << QJsonObject() << false;
    }
    void whoMayRecord()
    {
        QFETCH(QString, userType);
        QFETCH(QJsonObject, staff);
        QFETCH(bool, may);
        DepositDesk desk(staff, userType);
        QVERIFY(desk.ok);
        QCOMPARE(desk.d->canCreateDeposit(), may);
        QCOMPARE(desk.state->canCreateDeposit(), may);
        // The tab's place in the list can vary, so it is looked for by its index value. Being
        // listed has to agree with the right to record.
        bool listed = false;
        for (const QVariant &tab : desk.state->tabs())
            listed = listed || tab.toMap().value("index").toInt() == BankTellerScreenState::DepositTab;
        QCOMPARE(listed, may);
        // The customers' requests are for tellers: root may record a deposit but is not offered
        // them.
        QCOMPARE(desk.state->showDepositRequests(), may && userType != u"root");
        desk.state->setTab(BankTellerScreenState::DepositTab);
        // Asking for a tab the actor may not have does not leave the desk on it: it shows the
        // tickets.
        QCOMPARE(desk.state->tab(), may ? int(BankTellerScreenState::DepositTab) : int(BankTellerScreenState::TicketsTab));
    }

    void lostAnswerLeavesTheRetrySendingNothing()
    {
        DepositDesk desk;
        QVERIFY(desk.ok);
        // Set with on(), so each request to this path loses its answer. A second deposit sent by
        // mistake would show in the count.
        desk.f.service().on("POST", "/v1/bank/cash/initiate-deposit", FakeResponse::dropped());
        desk.fill();
        desk.submit();
        QCOMPARE(desk.count("/v1/bank/cash/initiate-deposit"), 1);
        // Never a failure while the outcome is unknown: look for the ticket.
        QCOMPARE(desk.told.last(), QStringLiteral("Le dépôt n’a pas pu être confirmé. Consultez les tickets de la "
                                                  "banque et la référence du reçu avant de réessayer."));
        QCOMPARE(desk.d->outcome()->tone(), OperationFeedbackTone::Warning);
        QVERIFY(!desk.d->recorded());
        // The draft stays; the next attempt reloads the desk and sends nothing.
        QCOMPARE(desk.d->bankReference(), QStringLiteral("000123"));
        // The photo did reach the service, so its id is kept with the draft; the second press must
        // not upload it again, and the count of uploads stays at 1.
        QCOMPARE(desk.d->evidenceId(), QStringLiteral("ev-1"));
        desk.submit();
        // Still one after two presses. The first deposit may have been recorded, and sending again
        // at once could create a second ticket for the same cash.
        QCOMPARE(desk.count("/v1/bank/cash/initiate-deposit"), 1);
        QCOMPARE(desk.count("/v1/funding-evidence"), 1);
        QVERIFY(!desk.d->busy());
    }

    // Follows one desk through five requests: a lost answer, its resend, a new deposit, a refused
    // one and the press after the refusal. The key must stay the same between the first two and
    // change for the third.
    void theDepositKeepsItsKeyUntilAnswered()
    {
        DepositDesk desk;
        QVERIFY(desk.ok);
        // Queued for one request only: the next one gets the default answer again, a ticket
        // created.
        desk.f.service().enqueue("POST", "/v1/bank/cash/initiate-deposit", FakeResponse::dropped());
        desk.fill();
        desk.submit();
        QCOMPARE(desk.count("/v1/bank/cash/initiate-deposit"), 1);
        QCOMPARE(desk.d->outcome()->tone(), OperationFeedbackTone::Warning);
        // The press after it reads the desk again and sends nothing, the one
        // after that resends the same deposit under the same key; the
        // definite answer replaces the text to verify.
        desk.submit();
        QCOMPARE(desk.count("/v1/bank/cash/initiate-deposit"), 1);
        desk.submit();
        // Three presses and two requests, since the second press only read the desk again.
        QCOMPARE(desk.count("/v1/bank/cash/initiate-deposit"), 2);
        QCOMPARE(desk.told.last(), BankDepositDesk::recordedText);
        QCOMPARE(desk.d->outcome()->tone(), OperationFeedbackTone::Pending);
        QVERIFY(desk.d->recorded());
        // The same key on both requests is what lets the service recognise one deposit. With a new
        // key, a first request that was recorded in spite of its lost answer would be doubled.
        const QByteArray resent = desk.last("/v1/bank/cash/initiate-deposit").header("idempotency-key");
        QCOMPARE(desk.f.service().requestsTo("POST", "/v1/bank/cash/initiate-deposit").first().header("idempotency-key"),
                 resent);
        QVERIFY(desk.notices.isEmpty());

        // The same deposit once more, after this one was answered: another
        // deposit, with a request key of its own.
        desk.fill();
        desk.submit();
        QCOMPARE(desk.count("/v1/bank/cash/initiate-deposit"), 3);
        QCOMPARE(desk.d->outcomeText(), BankDepositDesk::recordedText);
        const QByteArray second = desk.last("/v1/bank/cash/initiate-deposit").header("idempotency-key");
        // The draft is identical field by field, yet the earlier deposit was answered. Reusing its
        // key could make the service take a real second deposit for the first one.
        QVERIFY(second != resent);

        // A refusal answers the deposit too: told beside the submission with
        // the service's words, the form kept; pressed again it is a new one.
        desk.f.service().enqueue("POST", "/v1/bank/cash/initiate-deposit",
                                 FakeResponse::json(409, {{"success", false}, {"error", "Référence déjà utilisée."}}));
        desk.fill();
        desk.submit();
        QCOMPARE(desk.d->outcomeText(), QStringLiteral("Référence déjà utilisée."));
        QVERIFY(desk.d->outcome()->refused());
        QCOMPARE(desk.d->bankReference(), QStringLiteral("000123"));
        desk.submit();
        // The fourth request was the refused one. A refusal is a definite answer, so this press
        // sends directly, without the reading that follows a lost answer.
        QCOMPARE(desk.count("/v1/bank/cash/initiate-deposit"), 5);
        QCOMPARE(desk.d->outcomeText(), BankDepositDesk::recordedText);
    }

    void evidenceReusedUntilThePhotoChanges()
    {
        DepositDesk desk;
        QVERIFY(desk.ok);
        // Refuses each deposit, so the draft is never cleared and the evidence id can be followed
        // from one press to the next.
        desk.f.service().on("POST", "/v1/bank/cash/initiate-deposit",
                            FakeResponse::json(409, {{"success", false},
                                                     {"error", "Référence déjà utilisée."},
                                                     {"error_code", "duplicate_reference"}}));
        desk.fill();
        desk.submit();
        QCOMPARE(desk.count("/v1/bank/cash/initiate-deposit"), 1);
        QCOMPARE(desk.told.last(), QStringLiteral("Référence déjà utilisée."));
        QVERIFY(desk.d->outcome()->refused());
        // The reference changes but not the photo: the second request goes out with the id of the
        // first upload, and the count of uploads stays at 1.
        desk.d->setBankReference(QStringLiteral("000124"));
        desk.submit();
        QCOMPARE(desk.count("/v1/bank/cash/initiate-deposit"), 2);
        QCOMPARE(desk.count("/v1/funding-evidence"), 1);
        QCOMPARE(desk.last("/v1/bank/cash/initiate-deposit").json().value("evidence_id").toString(),
                 QStringLiteral("ev-1"));
        // Another photo is uploaded again.
        desk.f.service().on("POST", "/v1/funding-evidence",
                            FakeResponse::json({{"success", true}, {"evidence_id", "ev-2"}}));
        // Both the name and the content differ from the first photo. Keeping "ev-1" here would
        // attach the old picture to the new deposit.
        desk.d->setProof(FundingProofFile(QStringLiteral("ticket-2.png"), depositPng + QByteArray("x")));
        desk.submit();
        QCOMPARE(desk.count("/v1/funding-evidence"), 2);
        QCOMPARE(desk.last("/v1/bank/cash/initiate-deposit").json().value("evidence_id").toString(),
                 QStringLiteral("ev-2"));
    }

    // Two ways for an upload to fail: the service refuses it, or it answers with success but
    // without an evidence_id.
    void failedUploadSendsNoDeposit_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<QString>("notice");
        QTest::newRow("refused") << 400 << QJsonObject{{"success", false}, {"error", "Fichier refusé."}}
                                 << QStringLiteral("Fichier refusé.");
        // Status 200 and success are not enough. Without an id the deposit could not name its
        // photo, so the desk treats the answer as a failure and words it itself.
        QTest::newRow("no id") << 200 << QJsonObject{{"success", true}} << QStringLiteral("Justificatif non enregistré.");
    }
    void failedUploadSendsNoDeposit()
    {
        QFETCH(int, status);
        QFETCH(QJsonObject, answer);
        QFETCH(QString, notice);
        DepositDesk desk;
        QVERIFY(desk.ok);
        desk.f.service().on("POST", "/v1/funding-evidence", FakeResponse::json(status, answer));
        desk.fill();
        desk.submit();
        QCOMPARE(desk.count("/v1/funding-evidence"), 1);
        // The upload is the last step before the deposit, and its failure has to stop there: the
        // ticket is not recorded without its proof.
        QCOMPARE(desk.count("/v1/bank/cash/initiate-deposit"), 0);
        QCOMPARE(desk.told.last(), notice);
        QVERIFY(desk.d->outcome()->refused());
        // Nothing is kept from the failed upload, so the next press starts it again instead of
        // sending an empty id.
        QVERIFY(desk.d->evidenceId().isEmpty());
        QVERIFY(!desk.d->busy());
    }

    // Each row interrupts between the review and the upload. The last three change the session
    // while the PIN is open, so a PIN is given but no longer for the actor who asked.
    void stopsBeforeSending_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("summary declined") << "summary";
        QTest::newRow("PIN cancelled") << "pin";
        QTest::newRow("signed out during the PIN") << "signout";
        QTest::newRow("another user during the PIN") << "switch";
        QTest::newRow("locked during the PIN") << "lock";
    }
    void stopsBeforeSending()
    {
        QFETCH(QString, how);
        DepositDesk desk;
        QVERIFY(desk.ok);
        desk.fill();
        if (how == u"summary")
            desk.confirmSummary = false;
        else if (how == u"pin")
            desk.f.pin.answer.reset();
        else if (how == u"signout")
            desk.f.pin.whileOpen = [&desk]() { desk.f.session.signOut(); };
        else if (how == u"lock")
            desk.f.pin.whileOpen = [&desk]() { desk.f.session.auth->lock(); };
        else
            desk.f.pin.whileOpen = [&desk]() {
                // The check returns from the lambda only; a failed sign-in is still recorded as a
                // failure of the test.
                QVERIFY(desk.f.session.signInAs(QStringLiteral("bank-2"), QStringLiteral("bank_staff")));
            };
        desk.submit();
        // The photo comes after the PIN too, so an abandoned deposit leaves no evidence on the
        // service.
        QCOMPARE(desk.count("/v1/funding-evidence"), 0);
        QCOMPARE(desk.count("/v1/bank/cash/initiate-deposit"), 0);
        // Stopping is silent. After a change of session, a text would show the next person
        // something about the previous one's deposit.
        QVERIFY(desk.notices.isEmpty());
        QVERIFY(desk.told.isEmpty());
    }

    // "input" is what stands in the field, "answer" what the service says about it, and "kept"
    // whether the desk may hold the result as its target.
    void resolutionChecks_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<QString>("notice");
        QTest::addColumn<bool>("kept");
        const QString qr = ZorvanePublicReference::account(u"5f1c2b7e-0a4b-4c1d-9e2f-3a4b5c6d7e8f", amaniNumber, 3).value();
        const QString otherQr = ZorvanePublicReference::account(u"6a2d3c8f-1b5c-4d2e-8f30-4b5c6d7e8f90", QStringLiteral("001000000002002"), 3).value();
        // Both sources of the name are removed, the identity and the target's label. In fromTarget
        // below only the identity goes, and the label is enough.
        QJsonObject noHolder = resolution();
        noHolder.remove("identity");
        QJsonObject target = noHolder.value("target").toObject();
        target.remove("label");
        noHolder.insert("target", target);
        QJsonObject otherTarget = resolution();
        // The identity still matches the number typed but the target does not: the account that
        // would be credited is another one, so the agreement of the name alone is not accepted.
        otherTarget.insert("target", QJsonObject{{"zorvane_account_number", "001000000002002"}, {"label", "Autre"}});
        QJsonObject fromTarget = resolution();
        fromTarget.remove("identity");
        QTest::newRow("typed number") << "001-000000001001" << resolution() << "" << true;
        QTest::newRow("holder read from the target") << amaniNumber << fromTarget << "" << true;
        QTest::newRow("no holder") << amaniNumber << noHolder
                                   << "Le nom et le numéro Zorvane actuel de ce compte ne peuvent pas être vérifiés."
                                   << false;
        QTest::newRow("another target") << amaniNumber << otherTarget
                                        << "Le type et le titulaire de ce compte ne peuvent pas être vérifiés." << false;
        QTest::newRow("QR of the confirmed account") << qr << resolution() << "" << true;
        // The service confirms an account ending in 1001 while the QR carries the number ending in
        // 2002. The answer is valid by itself and is refused for not matching what was presented.
        QTest::newRow("QR of another account")
            << otherQr << resolution() << "Le compte confirmé ne correspond pas au QR présenté." << false;
        QTest::newRow("refused") << amaniNumber
                                 << QJsonObject{{"success", false}, {"error", "Compte introuvable."}}
                                 << "Compte introuvable." << false;
    }
    void resolutionChecks()
    {
        QFETCH(QString, input);
        QFETCH(QJsonObject, answer);
        QFETCH(QString, notice);
        QFETCH(bool, kept);
        DepositDesk desk;
        QVERIFY(desk.ok);
        // The status follows the answer's own flag, so the refused row arrives as a 404 with its
        // error text, like a real refusal.
        desk.f.service().on("POST", "/v1/bank/cash/resolve-target",
                            FakeResponse::json(answer.value("success").toBool() ? 200 : 404, answer));
        desk.d->setCustomerInput(input);
        runTask(desk.d->resolveTask());
        // Said beside the account field, never as a notice.
        QCOMPARE(desk.d->customerError(), notice);
        QVERIFY(desk.notices.isEmpty());
        QCOMPARE(desk.d->hasTarget(), kept);
        QVERIFY(!desk.d->resolving());
        // The rejected rows end here; what follows needs a target.
        if (!kept)
            return;
        // Whatever was entered, a number with a hyphen or a QR, the field now shows the fifteen
        // digits.
        QCOMPARE(desk.d->customerText(), amaniNumber);
        QCOMPARE(desk.d->targetIdentity().displayName(), QStringLiteral("Amani Kabila"));
        QCOMPARE(desk.d->targetInitials(), QStringLiteral("AK"));
        // A QR keeps being resolved by its text while the field shows its number.
        QCOMPARE(desk.d->customerInputForResolution(), input);
        // Resolved a second time to see what is sent once the field has been rewritten: the
        // original input has to be used, not the number now shown.
        runTask(desk.d->resolveTask());
        const QJsonObject sent = desk.last("/v1/bank/cash/resolve-target").json();
        QCOMPARE(sent.value("qr_data").toString(), input);
        // A QR is sent whole in both fields. For "001-000000001001", qr_data keeps the hyphen and
        // target_identifier drops it.
        QCOMPARE(sent.value("target_identifier").toString(), input.startsWith(u"ZORVANE") ? input : amaniNumber);
        // Editing one digit makes it a plain number again.
        desk.d->setCustomerInput(amaniNumber.left(14) + u'2');
        QVERIFY(!desk.d->hasTarget());
        QCOMPARE(desk.d->customerInputForResolution(), amaniNumber.left(14) + u'2');
    }

    // The field shows the plain number after the resolution, but the deposit has to name the
    // target by the QR that was presented, not by the number read from it.
    void depositByQrSendsTheQrAsTarget()
    {
        DepositDesk desk;
        QVERIFY(desk.ok);
        const QString qr = ZorvanePublicReference::account(u"5f1c2b7e-0a4b-4c1d-9e2f-3a4b5c6d7e8f", amaniNumber, 3).value();
        desk.fill(qr);
        desk.submit();
        QCOMPARE(desk.count("/v1/bank/cash/initiate-deposit"), 1);
        QCOMPARE(desk.last("/v1/bank/cash/initiate-deposit").json().value("target_identifier").toString(), qr);
    }

    void onlyTheLatestResolutionLands()
    {
        DepositDesk desk;
        QVERIFY(desk.ok);
        // The delay of 300 ms keeps the first answer on its way while the field is changed.
        desk.f.service().on("POST", "/v1/bank/cash/resolve-target", FakeResponse::json(resolution()).withDelay(300));
        desk.d->setCustomerInput(amaniNumber);
        // The task starts running at the call and stops at its first wait, so resolving() is
        // already true on the next line. The handle is kept to let it finish later.
        QCoro::Task<void> first = desk.d->resolveTask();
        QVERIFY(desk.d->resolving());
        // Typing while it runs drops its answer.
        desk.d->setCustomerInput(QStringLiteral("001000000002002"));
        QVERIFY(!desk.d->resolving());
        // A task can be moved but not copied. Running it to its end lets the late answer arrive,
        // so the checks below prove that it was ignored and not merely still awaited.
        runTask(std::move(first));
        QVERIFY(!desk.d->hasTarget());
        QCOMPARE(desk.d->customerText(), QStringLiteral("001000000002002"));
        // A currency change drops a target shown; a branch change keeps it.
        desk.f.service().on("POST", "/v1/bank/cash/resolve-target", FakeResponse::json(resolution()));
        desk.d->setCustomerInput(amaniNumber);
        runTask(desk.d->resolveTask());
        QVERIFY(desk.d->hasTarget());
        // The account was confirmed for a deposit in USD; with CDF it has to be confirmed again
        // before it can be credited.
        desk.d->chooseCurrency(QStringLiteral("CDF"));
        QVERIFY(!desk.d->hasTarget());
    }

    void scannedQr_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<bool>("resolved");
        QTest::newRow("current V3 account")
            << ZorvanePublicReference::account(u"5f1c2b7e-0a4b-4c1d-9e2f-3a4b5c6d7e8f", amaniNumber, 3).value() << true;
        // The same number is accepted when typed. A scan must give a current account QR, so a bare
        // number or an old payment QR is refused although both can be parsed.
        QTest::newRow("bare number") << amaniNumber << false;
        QTest::newRow("old payment QR") << QStringLiteral("ZORVANE:PAY:001000000001001") << false;
    }
    void scannedQr()
    {
        QFETCH(QString, raw);
        QFETCH(bool, resolved);
        DepositDesk desk;
        QVERIFY(desk.ok);
        // Another number stands in the field first, so that a refused scan can be seen to clear
        // it: leaving it could credit an account the customer did not present.
        desk.d->setCustomerInput(QStringLiteral("001000000002002"));
        QVERIFY(desk.d->startScan());
        const std::optional<ZorvaneQrPayload> payload = ZorvaneQrPayload::parse(raw);
        QVERIFY(payload);
        desk.d->takeScan(*payload);
        // takeScan() gives back no task to wait for, so the end of the resolution is watched
        // instead. For a refused scan the condition holds at once.
        QTRY_VERIFY_WITH_TIMEOUT(!desk.d->resolving(), 15000);
        QCOMPARE(desk.d->hasTarget(), resolved);
        QCOMPARE(desk.count("/v1/bank/cash/resolve-target"), resolved ? 1 : 0);
        // value(0) gives an empty string when there is no notice, so the comparison fails with a
        // readable message instead of stopping on an index out of range.
        QCOMPARE(desk.notices.value(0), resolved ? QStringLiteral("Compte identifié")
                                                 : QStringLiteral("Demandez le QR à jour du compte à créditer ou "
                                                                  "saisissez son numéro Zorvane."));
        if (!resolved)
            QVERIFY(desk.d->customerText().isEmpty());
    }

    // "staffExtra" changes the teller and "change" the request, which is for br-limete in CDF
    // unless the row says otherwise. A null branch_id makes a teller who is not tied to one
    // branch.
    void customerRequests_data()
    {
        QTest::addColumn<QJsonObject>("staffExtra");
        QTest::addColumn<QJsonObject>("change");
        QTest::addColumn<bool>("taken");
        QTest::newRow("own bank, unfixed teller") << QJsonObject{{"branch_id", QJsonValue::Null}} << QJsonObject()
                                                  << true;
        QTest::newRow("own branch, fixed teller") << QJsonObject() << QJsonObject{{"branch_id", "br-gombe"}} << true;
        // Nothing is wrong with the request: it is for br-limete and the teller is fixed to
        // br-gombe, so it belongs to a colleague.
        QTest::newRow("another branch, fixed teller") << QJsonObject() << QJsonObject() << false;
        QTest::newRow("another bank") << QJsonObject{{"branch_id", QJsonValue::Null}}
                                      << QJsonObject{{"bank_id", "bk-equity"}} << false;
        // The bank is right, but br-matadi is not among the teller's deposit branches, so even a
        // teller free to choose could not record it there.
        QTest::newRow("unknown branch") << QJsonObject{{"branch_id", QJsonValue::Null}}
                                        << QJsonObject{{"branch_id", "br-matadi"}} << false;
        // The right to approve a request does not include the right to submit it.
        QTest::newRow("only to approve") << QJsonObject{{"branch_id", QJsonValue::Null}}
                                         << QJsonObject{{"can_submit", false}, {"can_approve", true}} << false;
        // The code is compared as it is: "usd" is not put in capitals and accepted, the request is
        // refused.
        QTest::newRow("lower-case currency") << QJsonObject{{"branch_id", QJsonValue::Null}}
                                             << QJsonObject{{"currency", "usd"}} << false;
        QTest::newRow("no account") << QJsonObject{{"branch_id", QJsonValue::Null}}
                                    << QJsonObject{{"target_account_number", "12345"}} << false;
        QTest::newRow("no id") << QJsonObject{{"branch_id", QJsonValue::Null}} << QJsonObject{{"request_id", ""}}
                               << false;
    }
    void customerRequests()
    {
        QFETCH(QJsonObject, staffExtra);
        QFETCH(QJsonObject, change);
        QFETCH(bool, taken);
        DepositDesk desk(tellerRecord(staffExtra));
        QVERIFY(desk.ok);
        QJsonObject request{{"request_id", "cdr-1"},        {"bank_id", "bk-raw"},
                            {"branch_id", "br-limete"},     {"target_account_number", amaniNumber},
                            {"target_label", "Amani Kabila"}, {"currency", "CDF"},
                            {"amount", "100.0000"},         {"notes", "Frais scolaires"},
                            {"can_submit", true}};
        for (auto it = change.begin(); it != change.end(); ++it)
            request.insert(it.key(), it.value());
        desk.f.service().on("GET", "/v1/cash-deposit-requests",
                            FakeResponse::json({{"success", true}, {"requests", QJsonArray{request}}}));
        // Leftovers from another deposit, a currency other than the request's and a depositor's
        // name, to see them replaced when the request is taken and left alone when it is refused.
        desk.d->chooseCurrency(QStringLiteral("USD"));
        desk.d->setDepositorName(QStringLiteral("Reste d’un autre dépôt"));
        // Created before the call, because the signal is emitted while openRequests() runs; the
        // count is read right after without waiting.
        QSignalSpy shown(desk.d, &BankDepositDesk::requestsShown);
        desk.d->openRequests();
        QCOMPARE(shown.size(), 1);
        CashDepositRequestChooserState *chooser = desk.d->chooser();
        QTRY_VERIFY_WITH_TIMEOUT(chooser->content() == CashDepositRequestChooserState::Content::Rows, 15000);
        // The same service path can serve other lists, so the channel and the scope have to
        // restrict it to a bank's staff.
        const QByteArray query = desk.last("/v1/cash-deposit-requests").rawQuery;
        QVERIFY(query.contains("channel=bank") && query.contains("scope=staff"));
        chooser->choose(0);
        desk.d->requestsClosed();
        QTRY_VERIFY_WITH_TIMEOUT(!desk.d->resolving(), 15000);
        QCOMPARE(desk.d->hasRequest(), taken);
        if (!taken) {
            QCOMPARE(desk.notices.value(0), QStringLiteral("Cette demande ne correspond plus à votre guichet."));
            // A refused request changes nothing in the draft under way, and its account is not
            // even resolved.
            QCOMPARE(desk.d->depositorName(), QStringLiteral("Reste d’un autre dépôt"));
            QCOMPARE(desk.count("/v1/bank/cash/resolve-target"), 0);
            return;
        }
        QCOMPARE(desk.state->tab(), int(BankTellerScreenState::DepositTab));
        QCOMPARE(desk.d->currency(), QStringLiteral("CDF"));
        // The field shows "100" for the request's "100.0000"; the body sent below has the four
        // decimals again.
        QCOMPARE(desk.d->amountText(), QStringLiteral("100"));
        QVERIFY(desk.d->amountLocked());
        QCOMPARE(desk.d->notes(), QStringLiteral("Frais scolaires"));
        QVERIFY(desk.d->depositorName().isEmpty());
        QVERIFY(desk.d->hasTarget());
        // Locked while the request is selected.
        desk.d->chooseCurrency(QStringLiteral("USD"));
        desk.d->setCustomerInput(QStringLiteral("001000000002002"));
        QCOMPARE(desk.d->currency(), QStringLiteral("CDF"));
        QCOMPARE(desk.d->customerText(), amaniNumber);
        QVERIFY(!desk.d->branchSelectable());

        // What the request cannot know is left to the teller: who brought the cash, the reference
        // of the bank's ticket and its photo.
        desk.d->setDepositorName(QStringLiteral("Amani Kabila"));
        desk.d->setBankReference(QStringLiteral("RAW-DEP-77"));
        desk.d->setProof(FundingProofFile(QStringLiteral("ticket.png"), depositPng));
        desk.submit();
        const QJsonObject body = desk.last("/v1/bank/cash/initiate-deposit").json();
        QCOMPARE(body.value("cash_deposit_request_id").toString(), QStringLiteral("cdr-1"));
        QCOMPARE(body.value("amount").toString(), QStringLiteral("100.0000"));
        QCOMPARE(body.value("currency").toString(), QStringLiteral("CDF"));
        // Of the two rows that get here, the fixed teller's request names br-gombe and the other
        // keeps br-limete. Either way the deposit goes to the branch of the request.
        QCOMPARE(body.value("branch_id").toString(), change.contains("branch_id") ? QStringLiteral("br-gombe")
                                                                                  : QStringLiteral("br-limete"));
        // The request is let go once its deposit is recorded, so the next deposit cannot carry its
        // id.
        QVERIFY(!desk.d->hasRequest());
    }

    void leavingARequestKeepsItsChoices()
    {
        DepositDesk desk(tellerRecord({{"branch_id", QJsonValue::Null}}));
        QVERIFY(desk.ok);
        // No amount in this request, so the amount stays editable after it is taken;
        // customerRequests() has the opposite case.
        const QJsonObject request{{"request_id", "cdr-2"}, {"bank_id", "bk-raw"}, {"branch_id", "br-limete"},
                                  {"target_account_number", amaniNumber}, {"currency", "CDF"}, {"can_submit", true}};
        // Given directly to the desk, without the chooser. The epoch is the one of the actor at
        // this moment, so the request counts as taken by the person still signed in.
        runTask(desk.d->takeRequestTask(OrderedJson::fromQJson(request), desk.state->actorEpoch()));
        QVERIFY(desk.d->hasRequest());
        QVERIFY(!desk.d->amountLocked());
        desk.d->leaveRequest();
        QVERIFY(!desk.d->hasRequest());
        // Currency and branch keep the values the request gave them, while the customer and the
        // amount, which belonged to it, are cleared.
        QCOMPARE(desk.d->currency(), QStringLiteral("CDF"));
        QCOMPARE(desk.d->selectedDepositBranchId(), QStringLiteral("br-limete"));
        QVERIFY(desk.d->customerText().isEmpty() && desk.d->amountText().isEmpty() && !desk.d->hasTarget());
    }

    void anotherActorForgetsTheDraft()
    {
        DepositDesk desk(tellerRecord({{"branch_id", QJsonValue::Null}}));
        QVERIFY(desk.ok);
        // Position 1 is br-limete. This choice needs a teller without a fixed branch, hence the
        // null branch_id above.
        desk.d->chooseBranch(1);
        desk.d->chooseCurrency(QStringLiteral("CDF"));
        desk.d->chooseSourceKind(QStringLiteral("bank_transfer"));
        desk.fill();
        desk.state->setTab(BankTellerScreenState::DepositTab);
        desk.state->processing()->setCodeText(QStringLiteral("RT-4821"));
        // A direct change of user, without signing out first. The fields are checked right after
        // without waiting, so the draft has to be forgotten as part of the change.
        QVERIFY(desk.f.session.signInAs(QStringLiteral("bank-2"), QStringLiteral("bank_staff")));
        QVERIFY(desk.d->customerText().isEmpty() && desk.d->amountText().isEmpty() && desk.d->proof().isEmpty());
        QVERIFY(desk.d->depositorName().isEmpty() && desk.d->bankReference().isEmpty());
        // The sixth field, the ticket code of the other half of the desk.
        QVERIFY(desk.state->processing()->codeText().isEmpty());
        // Currency and origin are settings of the desk and tell nothing about a customer, so they
        // survive the change of person.
        QCOMPARE(desk.d->currency(), QStringLiteral("CDF"));
        QCOMPARE(desk.d->sourceKind(), QStringLiteral("bank_transfer"));
        // The record is bank-1's: bank-2 may not deposit, the tab falls back.
        QCOMPARE(desk.state->tab(), int(BankTellerScreenState::TicketsTab));
    }

    void rootRecordsAtTheChosenBank()
    {
        // One bank with one branch, ready in USD: the smallest context in which root can record a
        // deposit.
        const QJsonObject board{
            {"root_deposit_context",
             QJsonObject{{"banks", QJsonArray{QJsonObject{{"bank_id", "bk-raw"},
                                                          {"bank_name", "Rawbank"},
                                                          {"pool_account_usd", "Zorvane SA – Rawbank USD 0001"},
                                                          {"branches", QJsonArray{QJsonObject{
                                                                           {"branch_id", "br-gombe"},
                                                                           {"branch_name", "Gombe"},
                                                                           {"can_receive_usd", true}}}}}}}}}};
        // The empty staff object leaves bank_staff out of the answers; bank and branch can then
        // come only from the context and the choices made below.
        DepositDesk desk(QJsonObject(), QStringLiteral("root"), QStringLiteral("root-1"), board);
        QVERIFY(desk.ok);
        // Root stands at no desk, so there is no branch QR to show to customers.
        QVERIFY(desk.d->isRoot() && desk.d->branchQr().isEmpty());
        desk.d->chooseRootBank(0);
        desk.d->chooseBranch(0);
        QCOMPARE(desk.d->unavailableText(), QString());
        desk.fill();
        desk.submit();
        QCOMPARE(desk.f.pin.title, QStringLiteral("PIN Root"));
        // A teller's body takes these two ids from the staff record; here they have to be the ones
        // root chose.
        const QJsonObject body = desk.last("/v1/bank/cash/initiate-deposit").json();
        QCOMPARE(body.value("bank_id").toString(), QStringLiteral("bk-raw"));
        QCOMPARE(body.value("branch_id").toString(), QStringLiteral("br-gombe"));
    }

    void deskQrOfAnUnfixedTeller()
    {
        DepositDesk desk(tellerRecord({{"branch_id", QJsonValue::Null}}));
        QVERIFY(desk.ok);
        QVERIFY(desk.d->showBranchSelector());
        // The QR names one branch, so there is none until the teller has chosen; a fallback would
        // send customers to the wrong desk.
        QCOMPARE(desk.d->branchQr(), QString());
        // Name and city are joined by a middle dot. The label is read from the first branch of the
        // record.
        QCOMPARE(desk.d->branches().value(0).toMap().value("label").toString(), QStringLiteral("Gombe · Kinshasa"));
        desk.d->chooseBranch(1);
        QCOMPARE(desk.d->branchQr(), QStringLiteral("ZORVANE:BANK_BRANCH:br-limete"));
    }

    // The rows follow the order of preference: the type's own label, then the entity's label, then
    // a text chosen from entity_type.
    void targetTexts_data()
    {
        QTest::addColumn<QJsonObject>("target");
        QTest::addColumn<QString>("label");
        QTest::newRow("type label first") << QJsonObject{{"type_label", "Compte épargne"}, {"entity_type", "user"}}
                                          << "Compte épargne";
        // The type label holds a single space. It counts as missing, so the entity's label is used
        // and no blank is shown.
        QTest::newRow("entity label next") << QJsonObject{{"type_label", " "}, {"entity_type_label", "École"}}
                                           << "École";
        QTest::newRow("individual") << QJsonObject{{"entity_type", "individual"}} << "Particulier";
        QTest::newRow("cabine") << QJsonObject{{"entity_type", "cabine"}} << "Cabine";
        QTest::newRow("organization") << QJsonObject{{"entity_type", "organization"}} << "Institution / organisation";
        QTest::newRow("institution") << QJsonObject{{"entity_type", "institution"}} << "Institution publique";
        // A type the desk does not know gets a neutral text, so the raw word from the service is
        // not shown.
        QTest::newRow("unknown") << QJsonObject{{"entity_type", "robot"}} << "Compte Zorvane";
    }
    void targetTexts()
    {
        QFETCH(QJsonObject, target);
        QFETCH(QString, label);
        QCOMPARE(bankCashTargetTypeLabel(OrderedJson::fromQJson(target)), label);
    }

    // Takes the first letters of the first and last words, in capitals: " jean   paul\tkabila "
    // gives J and K, and the middle word is skipped. A tab separates words as spaces do, a single
    // word gives one letter, and a blank name a question mark.
    void initials_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("initials");
        QTest::newRow("empty") << "  " << "?";
        QTest::newRow("one part") << "anna" << "A";
        QTest::newRow("several blanks") << " jean   paul\tkabila " << "JK";
    }
    void initials()
    {
        QFETCH(QString, name);
        QFETCH(QString, initials);
        QCOMPARE(bankCashInitials(name), initials);
    }

    // An empty "reference" stands for an input that names no account. Accepted numbers come back
    // normalised, accepted QR texts as they were given.
    void cashReferences_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("reference");
        QTest::newRow("with a space") << "001 000000001001" << amaniNumber;
        QTest::newRow("with a hyphen") << "001-000000001001" << amaniNumber;
        QTest::newRow("starts with 000") << "000000000001001" << "";
        // Fourteen digits: a number cut short is refused and not filled up with zeros.
        QTest::newRow("too short") << "00100000000100" << "";
        // Accepted in lower case and returned in lower case: the text of the QR is recognised
        // whatever its case, but not rewritten.
        QTest::newRow("QR lower case") << ZorvanePublicReference::account(u"5f1c2b7e-0a4b-4c1d-9e2f-3a4b5c6d7e8f", amaniNumber, 3).value().toLower()
                                       << ZorvanePublicReference::account(u"5f1c2b7e-0a4b-4c1d-9e2f-3a4b5c6d7e8f", amaniNumber, 3).value().toLower();
        QTest::newRow("merchant QR") << "ZORVANE:MERCHANT_PAY:m-1:12.00" << "";
    }
    void cashReferences()
    {
        QFETCH(QString, input);
        QFETCH(QString, reference);
        // No reference is turned into an empty string, so accepted and refused inputs can share
        // one comparison.
        QCOMPARE(bankCashReference(input).value_or(QString()), reference);
    }
};

QTEST_MAIN(TestBankDepositDesk)
#include "tst_bank_deposit_desk.moc"
