// The company treasury: the dashboard's validity rules (exact balances in
// ten-thousandths, the revenue accounts 21 to 50), the request cards, and
// the decisions over the fake wallet service (bodies, the manager's own
// request, the proof first, an answer lost after sending, a lock while a
// dialog is open); then the page offscreen in light and dark.

#include "app/foundation/shell/session_holder_fixture.h"

#include "professional/payroll/company_treasury_rules.h"
#include "professional/payroll/company_treasury_screen_state.h"
#include "personal/deposit/funding_proof_preview_state.h"
#include "foundation/shell/wallet_app.h"
#include "support/qml_harness.h"
#include "theme/theme_provider.h"
#include "widgets/operation_feedback_notice.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

namespace {

// The id the fixture signs in with by default. A request whose requested_by_user_id equals it
// counts as the manager's own, which is what the "r-own" rows rely on.
const QString manager = QStringLiteral("bank-1");

// A text that does not parse becomes a default OrderedJson instead of stopping the test, so a typo
// in a row's JSON shows up as a rule's refusal and not as a parse error.
OrderedJson parsed(const QByteArray &json)
{
    return OrderedJson::parse(json).value_or(OrderedJson());
}

// Encodes a real image, because the proof has to decode before a decision can go on. The
// "r-badproof" row sends plain text under the same content type to show the difference.
QByteArray pngBytes()
{
    QImage image(24, 16, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QJsonArray balancesRows()
{
    return QJsonArray{QJsonObject{{"currency", "USD"}, {"balance", "12500.5"}},
                      QJsonObject{{"currency", "CDF"}, {"balance", "-3.1234"}}};
}

// A pending contribution that the service lets the reader approve, reject and inspect. Two
// arguments steer the tests: `by` makes it the manager's own or somebody else's, and
// `bankConfirmation` puts the control dialog before the decision. The slash in "ev/1" forces the
// page to percent-encode the id in its path.
QJsonObject contribution(const QString &id, const QString &by, bool bankConfirmation)
{
    return QJsonObject{{"request_id", id}, {"kind", "contribution"}, {"status", "pending"},
                       {"requested_by_user_id", by}, {"requested_by_email", "banque@demo.zorvane.cd"},
                       {"amount", "1500.0000"}, {"currency", "USD"}, {"purpose", "Apport de fin de mois"},
                       {"evidence_id", "ev/1"}, {"bank_reference", "BRD-77"}, {"bank_name_snapshot", "Banque Lumumba"},
                       {"can_approve", true}, {"can_reject", true}, {"can_view_evidence", true},
                       {"requires_bank_confirmation", bankConfirmation}};
}

// A board that passes every rule, from which tests break one piece at a time. Its figures agree
// with each other: the bank's 1000 in less 100 out gives the net 900, the revenue USD balance 10
// is 9.5 available plus 0.5 held, and sequences 21 to 50 make 30 accounts.
QJsonObject dashboard(const QJsonArray &requests)
{
    return QJsonObject{{"success", true}, {"balances", balancesRows()}, {"requests", requests}, {"banks", QJsonArray{}},
                       {"bank_balances", QJsonArray{QJsonObject{{"bank_name", "Banque Lumumba"}, {"currency", "USD"},
                                                                {"balance", "900"},
                                                                {"physical_position", QJsonObject{{"confirmed_in", "1000"},
                                                                                                  {"confirmed_out", "100"},
                                                                                                  {"net", "900"}}}}}},
                       {"legacy_balances", QJsonArray{QJsonObject{{"currency", "CDF"}, {"balance", "250000"}}}},
                       {"can_create_contribution", true},
                       {"revenue_accounts",
                        QJsonObject{{"available", true}, {"accounts_count", 30},
                                    {"scope", QJsonObject{{"first_sequence", 21}, {"last_sequence", 50}}},
                                    {"balances", QJsonArray{QJsonObject{{"currency", "USD"}, {"balance", "10"},
                                                                        {"available_balance", "9.5"}, {"held_balance", "0.5"}},
                                                            QJsonObject{{"currency", "CDF"}, {"balance", "0"},
                                                                        {"available_balance", "0"}, {"held_balance", "0"}}}}}}};
}

// A signed-in session, standing answers for the service and a record of what the page asked or
// said. The page's callbacks keep a pointer to the fixture, so the fixture has to outlive the
// page: tests declare it first.
struct TreasuryFixture {
    // The user type decides what the page offers, the id decides which requests are the user's
    // own. Answers set with on() stay in place until a test sets the same route again; enqueue()
    // serves an answer once, ahead of them.
    explicit TreasuryFixture(const QString &userType = QStringLiteral("bank_staff"), const QString &userId = manager)
    {
        // The steps run in order and stop at the first failure, since signing in needs the started
        // session. Tests check `ok` before they build a page, so a setup failure is not mistaken
        // for a page failure.
        ok = session.startUnlocked(QStringLiteral("user-0")) && session.signInAs(userId, userType)
             && !session.auth->isLocked();
        // Three cards with different paths: "r/1" needs the bank's control first, "r-2" goes
        // straight to proof and decision, and "r-own" belongs to the default manager.
        session.service.on("GET", "/v1/company-funding",
                           FakeResponse::json(dashboard({contribution("r/1", "bank-2", true), contribution("r-2", "bank-2", false),
                                                         contribution("r-own", manager, false)})));
        // Routes are matched in their encoded form: the id "ev/1" must arrive as ev%2F1. A raw
        // slash would be another path and find no answer here.
        session.service.on("GET", "/v1/funding-evidence/ev%2F1", FakeResponse::raw(200, pngBytes(), "image/png"));
        session.service.on("POST", "/v1/company-funding/r%2F1/approve", FakeResponse::json({{"success", true}}));
        session.service.on("POST", "/v1/company-funding/r-2/approve", FakeResponse::json({{"success", true}}));
        session.service.on("POST", "/v1/company-funding/r-2/reject", FakeResponse::json({{"success", true}}));
    }

    // Builds the page's state with the PIN prompt replaced by the fixture's `pin`, and records its
    // notices. Loading starts without a call from the test, so answers that the first load needs
    // must be set before this runs.
    std::unique_ptr<CompanyTreasuryScreenState> page()
    {
        auto state = std::make_unique<CompanyTreasuryScreenState>(session.auth.get(), &session.client);
        state->setPinAsk([this](QString title, QString, std::function<bool()> stillCurrent)
                             -> QCoro::Task<std::optional<QString>> {
            // Recorded before any check, so pinTitles counts prompts that were shown, including
            // those that give no PIN back. An empty list therefore proves that the page never got
            // as far as asking.
            pinTitles.append(title);
            std::optional<QString> answer = pin;
            // The prompt gives nothing when the user cancels (`pin` empty) or when the operation
            // went stale while it was open. A missing stillCurrent counts as current.
            if (!answer || (stillCurrent && !stillCurrent()))
                co_return std::nullopt;
            co_return answer;
        });
        // The state is also the connection's context, so the recording ends with the page.
        QObject::connect(state.get(), &CompanyTreasuryScreenState::notice, state.get(),
                         [this](const QString &text, int tone, const QString &key) {
                             notices.append(text);
                             tones.append(tone);
                             keys.append(key);
                         });
        return state;
    }

    bool loaded(const CompanyTreasuryScreenState &state)
    {
        // Both conditions are needed: hasDashboard() alone stays true during a later reload, and
        // loading() alone may be false before the first load has brought anything.
        return QTest::qWaitFor([&] { return state.hasDashboard() && !state.loading(); }, zorvane::testing::waitBudget(10000));
    }

    SessionHolderFixture session;
    bool ok = false;
    // Set to nullopt to play a user who closes the PIN prompt.
    std::optional<QString> pin = QStringLiteral("1234");
    QStringList pinTitles;
    // `notices`, `tones` and `keys` grow together, so the same index in the three lists describes
    // one notice.
    QStringList notices;
    QList<int> tones;
    QStringList keys;
};

// Answers the page's dialogs as a person would, one event later.
void answerDialogs(CompanyTreasuryScreenState &state, std::optional<QString> decision, bool review = true)
{
    // The connection must exist before approve() or reject() is called, otherwise nobody answers
    // and the page stays busy. `decision` is captured by value because the argument is gone by the
    // time the signal fires.
    QObject::connect(&state, &CompanyTreasuryScreenState::decisionRequested, &state, [&state, decision](const QVariantMap &) {
        // The zero timer lets the signal's emission return before the answer arrives, as with a
        // real dialog. With the state as its context, the timer does nothing if the page is
        // destroyed first.
        QTimer::singleShot(0, &state, [&state, decision] {
            // An empty optional means the dialog is closed without a decision; a text, even one
            // padded with spaces, is handed over as typed.
            if (decision)
                state.answerDecision(*decision);
            else
                state.dialogClosed();
        });
    });
    QObject::connect(&state, &CompanyTreasuryScreenState::reviewRequested, &state,
                     [&state, review](const QString &, const QString &, const QString &, const QString &, const QString &) {
                         QTimer::singleShot(0, &state, [&state, review] {
                             // The reference typed here, "BRD-77-OK", differs from the request's
                             // own "BRD-77", so a test can tell which of the two the page sends.
                             if (review)
                                 state.answerReview(BankDepositReview(QStringLiteral("1500.0000"), QStringLiteral("BRD-77-OK")));
                             else
                                 state.dialogClosed();
                         });
                     });
    // Closes the proof as soon as it opens, so the approval can move on to its decision. The
    // signal also reports changes other than opening, hence the isOpen() check; closing waits one
    // event so that it does not run inside the signal it answers.
    QObject::connect(state.preview(), &FundingProofPreviewState::changed, &state, [&state] {
        if (state.preview()->isOpen())
            QTimer::singleShot(0, state.preview(), [&state] { state.preview()->close(); });
    });
}

// Returns the card's own "index" value, not its position in this loop, because that is what
// approve() and reject() are given. The result is -1 when the id is not among the cards, for
// example when a filter leaves it out.
int cardIndexOf(const CompanyTreasuryScreenState &state, const QString &id)
{
    for (const QVariant &card : state.requestCards())
        if (card.toMap().value("requestId").toString() == id)
            return card.toMap().value("index").toInt();
    return -1;
}

} // namespace

// The first slots call CompanyTreasuryRules directly with JSON and need no session. The later ones
// drive the screen state through a new TreasuryFixture for each row, so answers, notices and
// request counts do not carry over from one row to the next.
class TestCompanyTreasury : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Sends Qt's standard paths to test locations before any session starts, so a run does not
    // read or write the user's own data.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void balances_data()
    {
        QTest::addColumn<QByteArray>("rows");
        // True adds the revenue rule: each row also carries available_balance and held_balance,
        // and the two must add up exactly to its balance.
        QTest::addColumn<bool>("revenue");
        QTest::addColumn<bool>("valid");
        // -0.0001 is the smallest step the rules know, and below zero: both the fourth decimal and
        // the sign are accepted.
        QTest::newRow("two") << QByteArray(R"([{"currency":"USD","balance":"1"},{"currency":"CDF","balance":"-0.0001"}])") << false << true;
        QTest::newRow("three") << QByteArray(R"([{"currency":"USD","balance":"1"},{"currency":"CDF","balance":"1"},{"currency":"CDF","balance":"1"}])") << false << false;
        // The count of two is right here, so only the repeated currency can fail it: one USD and
        // one CDF row are required.
        QTest::newRow("two USD") << QByteArray(R"([{"currency":"USD","balance":"1"},{"currency":"USD","balance":"1"}])") << false << false;
        // A JSON number is refused even when it is whole. Balances must be text, since a number
        // could lose decimals on its way through a double.
        QTest::newRow("number") << QByteArray(R"([{"currency":"USD","balance":1},{"currency":"CDF","balance":"1"}])") << false << false;
        // A fifth decimal is refused and not rounded, because 0.12345 is not a whole count of
        // ten-thousandths.
        QTest::newRow("five decimals") << QByteArray(R"([{"currency":"USD","balance":"0.12345"},{"currency":"CDF","balance":"1"}])") << false << false;
        QTest::newRow("eur") << QByteArray(R"([{"currency":"EUR","balance":"1"},{"currency":"CDF","balance":"1"}])") << false << false;
        // -2 available plus 0.5 held gives -1.5, so the sum must hold for negative amounts too.
        QTest::newRow("revenue negative sum") << QByteArray(R"([{"currency":"USD","balance":"-1.5","available_balance":"-2","held_balance":"0.5"},{"currency":"CDF","balance":"0","available_balance":"0","held_balance":"0"}])") << true << true;
        // 9.9999 + 0.0002 = 10.0001, one ten-thousandth above the stated 10. No tolerance is
        // allowed.
        QTest::newRow("revenue off by one") << QByteArray(R"([{"currency":"USD","balance":"10","available_balance":"9.9999","held_balance":"0.0002"},{"currency":"CDF","balance":"0","available_balance":"0","held_balance":"0"}])") << true << false;
        // The sum is exact: ...889.9999 + 0.0002 = ...890.0001. Counted in ten-thousandths the
        // balance has 34 digits, beyond a 64-bit integer and beyond a double's precision, so an
        // implementation on either would break this row.
        QTest::newRow("revenue long") << QByteArray(R"([{"currency":"USD","balance":"123456789012345678901234567890.0001","available_balance":"123456789012345678901234567889.9999","held_balance":"0.0002"},{"currency":"CDF","balance":"0","available_balance":"0","held_balance":"0"}])") << true << true;
        // The USD row carries neither of the two parts. They are not taken as zero or worked out
        // from the balance.
        QTest::newRow("revenue held missing") << QByteArray(R"([{"currency":"USD","balance":"1"},{"currency":"CDF","balance":"0","available_balance":"0","held_balance":"0"}])") << true << false;
    }
    void balances()
    {
        QFETCH(QByteArray, rows);
        QFETCH(bool, revenue);
        QFETCH(bool, valid);
        const OrderedJson value = parsed(rows);
        QCOMPARE(CompanyTreasuryRules::validBalances(&value, revenue), valid);
    }

    void revenueScope_data()
    {
        // Members to overwrite inside "revenue_accounts", written without the outer braces; empty
        // leaves the block as dashboard() builds it.
        QTest::addColumn<QByteArray>("change");
        QTest::addColumn<bool>("trusted");
        QTest::newRow("as sent") << QByteArray() << true;
        // Sequences 21 to 50 are 50 - 21 + 1 = 30 accounts, so 29 means one is missing from the
        // total.
        QTest::newRow("29 accounts") << QByteArray(R"("accounts_count":29)") << false;
        // The count still says 30, but the range stops one short. Count and range are each
        // checked.
        QTest::newRow("up to 49") << QByteArray(R"("scope":{"first_sequence":21,"last_sequence":49})") << false;
        // The right figure in the wrong type is refused, the reverse of balances, which must be
        // text.
        QTest::newRow("count as text") << QByteArray(R"("accounts_count":"30")") << false;
        QTest::newRow("not available") << QByteArray(R"("available":false)") << false;
    }
    void revenueScope()
    {
        QFETCH(QByteArray, change);
        QFETCH(bool, trusted);
        QJsonObject board = dashboard({});
        // toObject() returns a copy, so the patched block has to be put back into the board below,
        // or the change would be lost.
        QJsonObject accounts = board.value("revenue_accounts").toObject();
        if (!change.isEmpty()) {
            const QJsonObject patch = QJsonDocument::fromJson("{" + change + "}").object();
            // insert() replaces a whole member. The "scope" row therefore has to give both of its
            // sequences; they are not merged with the old ones.
            for (auto it = patch.begin(); it != patch.end(); ++it)
                accounts.insert(it.key(), it.value());
        }
        board.insert("revenue_accounts", accounts);
        const OrderedJson answer = OrderedJson::fromQJson(board);
        // Doubtful revenue accounts do not make the dashboard unacceptable: the rest of the page
        // keeps working and only the revenue figures are withheld. The two checks together pin
        // that separation.
        QVERIFY(CompanyTreasuryRules::acceptedDashboard(answer));
        QCOMPARE(CompanyTreasuryRules::revenueBalances(answer).has_value(), trusted);
    }

    void cards_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("approveShown");
        QTest::addColumn<QString>("blockText");
        QTest::addColumn<QString>("history");
        // can_approve is true, yet the button stays hidden because the request is no longer
        // pending. A status with no French label is shown as received.
        QTest::newRow("cancelled") << QByteArray(R"({"kind":"allocation","status":"cancelled","can_approve":true})")
                                   << "cancelled" << false << "" << "";
        QTest::newRow("no status") << QByteArray(R"({"kind":"contribution"})") << "Indisponible" << false << "" << "";
        // The viewer is `manager`, the same id as the requester, so the service's can_approve is
        // overruled and the card says that someone else must decide.
        QTest::newRow("own pending") << QByteArray(R"({"kind":"contribution","status":"pending","can_approve":true,"requested_by_user_id":"bank-1"})")
                                     << "En attente de validation" << false
                                     << "Un autre responsable autorisé doit examiner cette demande." << "";
        // The service's own reason is shown word for word when it blocks an approval.
        QTest::newRow("blocked with reason") << QByteArray(R"({"status":"pending","can_approve":false,"approval_block_reason":"Ticket non confirmé"})")
                                             << "En attente de validation" << false << "Ticket non confirmé" << "";
        QTest::newRow("other's pending") << QByteArray(R"({"kind":"contribution","status":"pending","can_approve":true,"requested_by_user_id":"bank-2"})")
                                         << "En attente de validation" << true << "" << "";
        // The historical bank and account equal the present ones, so a history line would only
        // repeat them and is left out.
        QTest::newRow("same history") << QByteArray(R"({"kind":"contribution","status":"approved","source_bank":"BL","bank_name_snapshot":"BL","source_account_label":"A1","bank_account_label":"A1"})")
                                      << "Validée" << false << "" << "";
        // The bank differs, so the line appears. There is no source_account_label, and its side
        // stays blank after the separator: "Ancienne" followed by " · " and nothing, trailing
        // space included.
        QTest::newRow("other history") << QByteArray(R"({"kind":"contribution","status":"approved","source_bank":"Ancienne","bank_name_snapshot":"BL","bank_account_label":"A1"})")
                                       << "Validée" << false << "" << "Ancienne · ";
    }
    void cards()
    {
        QFETCH(QByteArray, request);
        QFETCH(QString, status);
        QFETCH(bool, approveShown);
        QFETCH(QString, blockText);
        QFETCH(QString, history);
        const QVariantMap card = CompanyTreasuryRules::requestCard(parsed(request), manager);
        QCOMPARE(card.value("status").toString(), status);
        QCOMPARE(card.value("showApprove").toBool(), approveShown);
        QCOMPARE(card.value("blockText").toString(), blockText);
        // Stays empty when the card has no such line, which is how the rows with an empty history
        // expect its absence.
        QString shown;
        for (const QVariant &line : card.value("details").toList())
            if (line.toMap().value("label").toString() == u"Saisie historique")
                shown = line.toMap().value("value").toString();
        QCOMPARE(shown, history);
    }

    void detailsAndFollowUp()
    {
        // The empty requested_by_email is deliberate: it must not produce a line of its own, and
        // the comparison of the full list below would catch one.
        const QVariantMap card = CompanyTreasuryRules::requestCard(
            parsed(R"({"kind":"contribution","status":"rejected","requested_by_email":"","created_at":"2026-11-17T06:27:57.619Z",
                       "received_on":"2026-11-16",
                       "bank_verification_status":"awaiting_bank_check","rejection_reason":"Ticket illisible",
                       "amount":"1500","currency":"USD"})"),
            manager);
        // Joined as label=value in card order, so the comparison covers the order of the lines and
        // any extra one, not just their texts.
        QStringList labels;
        for (const QVariant &line : card.value("details").toList())
            labels.append(line.toMap().value("label").toString() + u'=' + line.toMap().value("value").toString());
        // Times in Kinshasa time (UTC+1), never the service's ISO text.
        QCOMPARE(labels, QStringList({"Le=17/11/2026 07:27", "Contrôle bancaire=En attente du contrôle de l’agent",
                                      "Fonds reçus le=16/11/2026", "Motif du refus=Ticket illisible"}));
        QCOMPARE(card.value("amount").toString(), QStringLiteral("1 500,00 USD"));

        // An incomplete bank row makes the whole follow-up invalid but is still listed, marked as
        // having no position, so the screen can show the bank without inventing figures.
        const QVariantMap missing = CompanyTreasuryRules::bankFollowUp(parsed(R"({"bank_balances":[{"bank_name":"BL","balance":"5"}]})"));
        QCOMPARE(missing.value("valid").toBool(), false);
        QCOMPARE(missing.value("banks").toList().size(), 1);
        QCOMPARE(missing.value("banks").toList().at(0).toMap().value("hasPosition").toBool(), false);
        // Both lists present but empty is a valid answer with nothing to follow up, unlike the
        // incomplete row above.
        const QVariantMap empty = CompanyTreasuryRules::bankFollowUp(parsed(R"({"bank_balances":[],"legacy_balances":[]})"));
        QVERIFY(empty.value("valid").toBool() && empty.value("empty").toBool());
    }

    // The approval of a contribution the bank must confirm: the control
    // dialog first, then the decision and the PIN; its body; the reload.
    void approveAfterBankReview()
    {
        TreasuryFixture f;
        QVERIFY(f.ok);
        auto page = f.page();
        QVERIFY(f.loaded(*page));
        answerDialogs(*page, QStringLiteral("approved"));
        // Counted before the decision, so the wait below can recognise the reload that follows it,
        // whatever number of loads came earlier.
        const int before = f.session.service.countOf("GET", "/v1/company-funding");
        page->approve(cardIndexOf(*page, "r/1"), QStringLiteral("r/1"));
        // busy() alone would be false too early or say nothing of the reload; the extra GET shows
        // that the page refreshed its figures after the approval.
        QVERIFY(QTest::qWaitFor([&] { return !page->busy() && f.session.service.countOf("GET", "/v1/company-funding") > before; }, zorvane::testing::waitBudget(10000)));
        const QList<RecordedRequest> sent = f.session.service.requestsTo("POST", "/v1/company-funding/r%2F1/approve");
        QCOMPARE(sent.size(), 1);
        // The amount and reference come from the control dialog, not from the request: "BRD-77-OK"
        // is what was typed there. The comparison is of the whole object, so an additional member
        // would fail too.
        QCOMPARE(sent.first().json(), QJsonObject({{"counted_amount", "1500.0000"}, {"currency", "USD"},
                                                   {"bank_reference", "BRD-77-OK"}, {"bank_receipt_checked", true},
                                                   {"pin", "1234"}}));
        // One prompt only: the control dialog and the decision share a single PIN.
        QCOMPARE(f.pinTitles, QStringList{"PIN de validation"});
        // Told once, by the approval's outcome on the page.
        QCOMPARE(page->outcome()->text(), CompanyTreasuryScreenState::approvedText);
        QCOMPARE(page->outcome()->tone(), OperationFeedbackTone::Success);
        QVERIFY(!f.notices.contains(CompanyTreasuryScreenState::approvedText));
        QVERIFY(page->creationEnabled());
    }

    // A refused PIN keeps the bank's control typed: the next approval goes
    // to its review with it, without the control dialog again; once
    // approved, nothing is kept.
    void bankControlKeptAfterARefusedPin()
    {
        TreasuryFixture f;
        QVERIFY(f.ok);
        auto page = f.page();
        QVERIFY(f.loaded(*page));
        // Counts how often the control dialog is asked for. It sits beside the connection made by
        // answerDialogs(), which does the answering.
        int controls = 0;
        QObject::connect(page.get(), &CompanyTreasuryScreenState::reviewRequested, page.get(),
                         [&controls](const QString &, const QString &, const QString &, const QString &, const QString &) {
                             ++controls;
                         });
        answerDialogs(*page, QStringLiteral("approved"));
        // Served once, before the fixture's standing success: the first approval meets this 403,
        // the second is accepted without further setup.
        f.session.service.enqueue("POST", "/v1/company-funding/r%2F1/approve",
                                  FakeResponse::json(403, {{"success", false}, {"error", "PIN de transaction incorrect."},
                                                           {"error_code", "invalid_transaction_pin"}}));
        page->approve(cardIndexOf(*page, "r/1"), QStringLiteral("r/1"));
        QVERIFY(QTest::qWaitFor([&] { return !page->busy() && page->outcome()->refused(); }, zorvane::testing::waitBudget(10000)));
        QCOMPARE(page->outcome()->text(), QStringLiteral("PIN de transaction incorrect."));
        QVERIFY(page->keepsControlOf(QStringLiteral("r/1")));
        // Waits for any load still running, so the card's index below is read from a settled list.
        QVERIFY(QTest::qWaitFor([&] { return !page->loading(); }, zorvane::testing::waitBudget(10000)));
        page->approve(cardIndexOf(*page, "r/1"), QStringLiteral("r/1"));
        QVERIFY(QTest::qWaitFor([&] { return !page->busy() && page->outcome()->tone() == OperationFeedbackTone::Success; }, zorvane::testing::waitBudget(10000)));
        // Two approvals, one control dialog: the second took the typed control from what the page
        // had kept.
        QCOMPARE(controls, 1);
        QVERIFY(!page->keepsControlOf(QStringLiteral("r/1")));
        const QList<RecordedRequest> sent = f.session.service.requestsTo("POST", "/v1/company-funding/r%2F1/approve");
        QCOMPARE(sent.size(), 2);
        // The second body must carry the kept amount and reference, not blanks or the request's
        // own "BRD-77".
        QCOMPARE(sent.last().json().value("counted_amount").toString(), QStringLiteral("1500.0000"));
        QCOMPARE(sent.last().json().value("bank_reference").toString(), QStringLiteral("BRD-77-OK"));
    }

    // What stops a decision before anything is sent.
    void refusedBeforeSending_data()
    {
        QTest::addColumn<QString>("requestId");
        QTest::addColumn<bool>("approve");
        QTest::addColumn<QString>("notice");
        QTest::newRow("own request") << "r-own" << true << CompanyTreasuryScreenState::ownRequestText;
        // The rule covers refusing as well as approving: a manager may decide neither way on a
        // request of their own.
        QTest::newRow("own refusal") << "r-own" << false << CompanyTreasuryScreenState::ownRequestText;
        QTest::newRow("proof missing") << "r-noproof" << true << CompanyTreasuryScreenState::proofRequiredText;
        QTest::newRow("proof unreadable") << "r-badproof" << true << CompanyTreasuryScreenState::proofBlockedText;
    }
    void refusedBeforeSending()
    {
        QFETCH(QString, requestId);
        QFETCH(bool, approve);
        QFETCH(QString, notice);
        TreasuryFixture f;
        QVERIFY(f.ok);
        QJsonObject noProof = contribution("r-noproof", "bank-2", false);
        noProof.remove("evidence_id");
        QJsonObject badProof = contribution("r-badproof", "bank-2", false);
        badProof.insert("evidence_id", "ev-bad");
        // Status and content type announce a good PNG, but the bytes do not decode. The page has
        // to judge the proof by its content.
        f.session.service.on("GET", "/v1/funding-evidence/ev-bad", FakeResponse::raw(200, "pas une image", "image/png"));
        // Replaces the fixture's board and must come before page(), whose first load reads it.
        f.session.service.on("GET", "/v1/company-funding",
                             FakeResponse::json(dashboard({contribution("r-own", manager, false), noProof, badProof})));
        auto page = f.page();
        QVERIFY(f.loaded(*page));
        // Turns off the pending-only filter, so the lookup does not depend on what it would leave
        // in the list.
        page->setPendingOnly(false);
        answerDialogs(*page, QStringLiteral("Motif suffisant"));
        const int index = cardIndexOf(*page, requestId);
        // Guards the lookup: with -1 the action would be refused for a reason other than the one
        // under test.
        QVERIFY(index >= 0);
        approve ? page->approve(index, requestId) : page->reject(index, requestId);
        QVERIFY(QTest::qWaitFor([&] { return !page->busy(); }, zorvane::testing::waitBudget(10000)));
        // The whole list is compared, so a second notice beside the expected one fails too.
        QCOMPARE(f.notices, QStringList{notice});
        QVERIFY(f.pinTitles.isEmpty());
        // Looks at every recorded POST and not just the approve and reject routes, so a write to
        // any other /v1/ path is caught as well. POSTs outside /v1/ are left out of the check.
        for (const RecordedRequest &r : f.session.service.requests())
            QVERIFY2(r.method != "POST" || !r.path.startsWith("/v1/"), r.path.constData());
    }

    // The refusal's body; then an answer lost after sending reads as
    // unconfirmed under the operation's key and is not sent again.
    void rejectAndLostAnswer()
    {
        TreasuryFixture f;
        QVERIFY(f.ok);
        auto page = f.page();
        QVERIFY(f.loaded(*page));
        // The padding checks that the reason is trimmed: the body below holds "Ticket illisible"
        // without the spaces.
        answerDialogs(*page, QStringLiteral("  Ticket illisible  "));
        page->reject(cardIndexOf(*page, "r-2"), QStringLiteral("r-2"));
        QVERIFY(QTest::qWaitFor([&] { return f.notices.contains(CompanyTreasuryScreenState::rejectedText) && !page->busy(); }, zorvane::testing::waitBudget(10000)));
        QCOMPARE(f.session.service.requestsTo("POST", "/v1/company-funding/r-2/reject").first().json(),
                 QJsonObject({{"pin", "1234"}, {"reason", "Ticket illisible"}}));
        // A refusal asks for the PIN under another title than an approval, which uses "PIN de
        // validation".
        QCOMPARE(f.pinTitles, QStringList{"PIN du responsable"});

        // Replaces the standing success: the request reaches the service, but its answer never
        // comes back.
        f.session.service.on("POST", "/v1/company-funding/r-2/approve", FakeResponse::dropped());
        // Forgets what the refusal announced, so the empty list checked below speaks of the
        // approval alone.
        f.notices.clear();
        f.keys.clear();
        QVERIFY(QTest::qWaitFor([&] { return !page->loading(); }, zorvane::testing::waitBudget(10000)));
        // The board's answer is fixed, so "r-2" is still listed as pending after its refusal and
        // can serve again for the approval.
        page->approve(cardIndexOf(*page, "r-2"), QStringLiteral("r-2"));
        QVERIFY(QTest::qWaitFor([&] { return page->outcome()->shown() && !page->busy(); }, zorvane::testing::waitBudget(15000)));
        QCOMPARE(page->outcome()->text(), CompanyTreasuryScreenState::unconfirmedText);
        // A warning and not an error: the service may have carried out the approval, and the page
        // must not claim that it failed.
        QCOMPARE(page->outcome()->tone(), OperationFeedbackTone::Warning);
        QVERIFY(f.notices.isEmpty());
        // Exactly one POST. With the outcome unknown, an automatic second attempt could apply the
        // decision twice.
        QCOMPARE(f.session.service.countOf("POST", "/v1/company-funding/r-2/approve"), 1);
        QVERIFY(page->creationEnabled());
    }

    // A later answer that breaks the rules is a failure: the last accepted
    // dashboard stays under "Derniers soldes connus".
    void invalidAnswerKeepsLastDashboard()
    {
        TreasuryFixture f;
        QVERIFY(f.ok);
        auto page = f.page();
        QVERIFY(f.loaded(*page));
        QCOMPARE(page->balances().size(), 2);
        // Valid except for one thing, the USD balance sent as the number 12, so the refusal can
        // only come from the balance rule.
        QJsonObject broken = dashboard({});
        broken.insert("balances", QJsonArray{QJsonObject{{"currency", "USD"}, {"balance", 12}},
                                             QJsonObject{{"currency", "CDF"}, {"balance", "1"}}});
        f.session.service.on("GET", "/v1/company-funding", FakeResponse::json(broken));
        // Loads by hand, after the route was replaced; the first load had already been accepted
        // with the good board.
        page->load();
        QVERIFY(QTest::qWaitFor([&] { return !page->errorText().isEmpty() && !page->loading(); }, zorvane::testing::waitBudget(10000)));
        QCOMPARE(page->errorText(), CompanyTreasuryScreenState::loadFailureText);
        QCOMPARE(page->errorTitle(), QStringLiteral("Derniers soldes connus"));
        // Still the 12500.5 of the first board, not the 12 of the refused one. A refused answer
        // replaces none of the figures, and the revenue accounts keep their trusted state too.
        QCOMPARE(page->balances().at(0).toMap().value("amount").toString(), QStringLiteral("12 500,50 USD"));
        QVERIFY(page->revenueTrusted() == true);
    }

    // Locking while the decision dialog is open: the dialog turns stale,
    // its answer sends nothing, and unlocking reloads under a new
    // generation.
    void lockDuringDecision()
    {
        TreasuryFixture f;
        QVERIFY(f.ok);
        auto page = f.page();
        QVERIFY(f.loaded(*page));
        // answerDialogs() is not used here: the decision dialog has to stay open while the session
        // locks.
        bool asked = false;
        QObject::connect(page.get(), &CompanyTreasuryScreenState::decisionRequested, page.get(), [&](const QVariantMap &) { asked = true; });
        const qint64 generation = page->generation();
        page->reject(cardIndexOf(*page, "r-2"), QStringLiteral("r-2"));
        QVERIFY(QTest::qWaitFor([&] { return asked; }, zorvane::testing::waitBudget(5000)));
        QVERIFY(page->dialogCurrent());
        f.session.auth->lock();
        // Checked without returning to the event loop, so the dialog must turn stale within lock()
        // itself.
        QVERIFY(!page->dialogCurrent());
        QVERIFY(!page->allowed());
        page->answerDecision(QStringLiteral("Ticket illisible"));
        // Nothing can be awaited when nothing should happen, so a short pause gives a wrongly
        // resumed decision time to reach the PIN prompt or the service.
        QTest::qWait(50);
        QVERIFY(f.pinTitles.isEmpty());
        QCOMPARE(f.session.service.countOf("POST", "/v1/company-funding/r-2/reject"), 0);
        // Counted while locked, so the load expected after unlocking is measured on its own.
        const int loads = f.session.service.countOf("GET", "/v1/company-funding");
        f.session.auth->unlock();
        QVERIFY(QTest::qWaitFor([&] { return page->hasDashboard() && !page->loading(); }, zorvane::testing::waitBudget(10000)));
        // The generation must have moved by at least two since before the decision: from 5, for
        // example, 7 passes and 6 does not. Work begun before the lock can then not be taken for
        // current.
        QVERIFY(page->generation() > generation + 1);
        // Exactly one more load: unlocking must neither skip the reload nor start it twice.
        QCOMPARE(f.session.service.countOf("GET", "/v1/company-funding"), loads + 1);
    }

    // Who is offered the two creations, and what an accepted form leaves.
    void creation_data()
    {
        QTest::addColumn<QString>("userType");
        QTest::addColumn<QByteArray>("flags");
        QTest::addColumn<bool>("contribution");
        QTest::addColumn<bool>("allocation");
        // With only the general can_create, root is offered both creations; the next row shows
        // that bank staff get the contribution alone.
        QTest::newRow("root without flags") << "root" << QByteArray(R"({"can_create":true})") << true << true;
        QTest::newRow("bank without flags") << "bank_staff" << QByteArray(R"({"can_create":true})") << true << false;
        // An explicit false wins over can_create and over the root role.
        QTest::newRow("root refused") << "root" << QByteArray(R"({"can_create_contribution":false,"can_create":true,"can_allocate":false})")
                                      << false << false;
        // An explicit can_allocate is enough for a bank user. The contribution stays off, as
        // neither its own flag nor can_create is sent.
        QTest::newRow("bank allowed") << "bank_admin" << QByteArray(R"({"can_allocate":true})") << false << true;
    }
    void creation()
    {
        QFETCH(QString, userType);
        QFETCH(QByteArray, flags);
        QFETCH(bool, contribution);
        QFETCH(bool, allocation);
        TreasuryFixture f(userType);
        QVERIFY(f.ok);
        QJsonObject board = dashboard({});
        // dashboard() sends this flag as true, which would hide the fallback that the rows without
        // flags are about.
        board.remove("can_create_contribution");
        const QJsonObject patch = QJsonDocument::fromJson(flags).object();
        for (auto it = patch.begin(); it != patch.end(); ++it)
            board.insert(it.key(), it.value());
        board.insert("banks", QJsonArray{QJsonObject{{"bank_id", "b-1"}, {"bank_name", "Rawbank"}}});
        f.session.service.on("GET", "/v1/company-funding", FakeResponse::json(board));
        auto page = f.page();
        QVERIFY(f.loaded(*page));
        QCOMPARE(page->canCreateContribution(), contribution);
        QCOMPARE(page->canAllocate(), allocation);
        // Rows without the right to allocate end here, since there is no form to open.
        if (!allocation)
            return;
        QString key;
        QVariantList banks;
        QObject::connect(page.get(), &CompanyTreasuryScreenState::fundingFormRequested, page.get(),
                         [&](const QString &kind, const QVariantMap &, bool, const QString &operationKey,
                             const QVariantList &given, const QString &) {
                             // A failed QCOMPARE in here leaves only the lambda. The test is still
                             // marked as failed, but its remaining lines run.
                             QCOMPARE(kind, QStringLiteral("allocation"));
                             key = operationKey;
                             banks = given;
                             // True stands for a form that was accepted. The answer waits one
                             // event, so it arrives after the request for the form has returned.
                             QTimer::singleShot(0, page.get(), [&] { page->answerFundingForm(true); });
                         });
        const int loads = f.session.service.countOf("GET", "/v1/company-funding");
        page->create(QStringLiteral("allocation"));
        // An accepted form brings one reload, so that the new request can appear among the cards.
        QVERIFY(QTest::qWaitFor([&] { return f.session.service.countOf("GET", "/v1/company-funding") == loads + 1; }, zorvane::testing::waitBudget(10000)));
        QVERIFY(key.startsWith(u"company-funding:"));
        QCOMPARE(banks.size(), 1);
        QCOMPARE(f.notices, QStringList{CompanyTreasuryScreenState::requestSavedText});
        QCOMPARE(f.tones, QList<int>{int(OperationFeedbackTone::Pending)});
        // The notice carries the same key the form was given, which ties the two to one operation.
        QCOMPARE(f.keys, QStringList{key});
    }

    void screen_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QString>("userType");
        QTest::newRow("root-light") << false << "root";
        QTest::newRow("root-dark") << true << "root";
        QTest::newRow("bank-light") << false << "bank_staff";
        // A user type without access: the page must show its reserved notice and load nothing.
        QTest::newRow("individual-dark") << true << "individual";
    }
    void screen()
    {
        QFETCH(bool, dark);
        QFETCH(QString, userType);
        TreasuryFixture f(userType);
        QVERIFY(f.ok);
        // Together with the approved allocation below, this gives the render a card in each state:
        // pending, the manager's own, refused and validated.
        QJsonObject rejected = contribution("r-3", manager, false);
        rejected.insert("status", "rejected");
        rejected.insert("rejection_reason", "Ticket illisible");
        QJsonObject allocation{{"request_id", "r-4"}, {"kind", "allocation"}, {"status", "approved"}, {"amount", "250"},
                               {"currency", "CDF"}, {"purpose", "Dotation de la cabine"}, {"target_label", "Cabine Matonge"},
                               {"target_identifier", "001000000005001"}, {"decided_by_email", "root@demo.zorvane.cd"}};
        f.session.service.on("GET", "/v1/company-funding",
                             FakeResponse::json(dashboard({contribution("r/1", "bank-2", true), contribution("r-own", manager, false),
                                                           rejected, allocation})));
        WalletApp app(nullptr, &f.session.client);
        // Hands the app the fixture's signed-in session, so the QML page works under the same
        // user. The fixture keeps ownership; it is declared first and so outlives the app.
        app.provide(HolderSlot::auth, [&f](WalletApp &) -> QObject * { return f.session.auth.get(); });

        // Declared after the app and the fixture, so the engine and its page are destroyed before
        // the objects they use.
        QmlHarness harness;
        // Set before the page is loaded, so its first bindings already see the right colours.
        ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
        QQuickItem *page = harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Payroll/CompanyTreasuryScreen.qml")));
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        // The state is the one the QML page created, not one from f.page(), so the fixture's
        // notice and PIN records stay unused in this test.
        auto *state = page->property("screenState").value<CompanyTreasuryScreenState *>();
        QVERIFY(state);
        const bool allowed = userType != u"individual";
        if (allowed) {
            QVERIFY(f.loaded(*state));
            state->setPendingOnly(false);
            // Opens the follow-up section so that its content is rendered, and its warnings and
            // pixels are covered too.
            QmlHarness::findNamed(page, QStringLiteral("company-bank-follow-up"))->setProperty("expanded", true);
        }
        // Access brings a long page of balances and cards, hence the tall window; the reserved
        // notice needs little height.
        QVERIFY(harness.render(480, allowed ? 3000 : 700));
        // Checked after rendering, because a binding can first fail when its item is laid out or
        // painted.
        QML_VERIFY_NO_WARNINGS(harness);
        if (allowed) {
            // The overview item must exist for every allowed user and is merely hidden for bank
            // users; a missing item would be a null pointer here.
            QCOMPARE(QmlHarness::findNamed(page, QStringLiteral("company-treasury-root-overview"))->isVisible(), userType == u"root");
            QCOMPARE(state->backRoute(), userType == u"root" ? QStringLiteral("/root") : QStringLiteral("/bank"));
        } else {
            QVERIFY(QmlHarness::findNamed(page, QStringLiteral("company-treasury-reserved"))->isVisible());
            // Hiding the figures is not enough: without access, the dashboard must not even be
            // requested.
            QCOMPARE(f.session.service.countOf("GET", "/v1/company-funding"), 0);
        }
        // The row's tag goes into the file name, so the light, dark and role variants do not
        // overwrite each other.
        QVERIFY(!harness.saveScreenshot(QStringLiteral("company-treasury-") + QString::fromUtf8(QTest::currentDataTag())).isEmpty());
    }
};

// Provides main() with the application object and event loop that the timers, waits and QML page
// depend on.
QTEST_MAIN(TestCompanyTreasury)
#include "tst_company_treasury.moc"
