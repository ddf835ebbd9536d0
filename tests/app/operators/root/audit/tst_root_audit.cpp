// Root's audit workspace over the fake wallet service: risk levels of the
// report's accounts, journal titles and their order by importance, the
// risk filter on the wire, five rows then all, CSV previews cut at 1 200
// characters and exports above 5 MiB refused; the reversal sent once, a
// lost answer told as such with the journal read again and the same
// operation refused until then; the screen offscreen in light and dark.

#include "app/operators/root/workspace/root_app_fixture.h"

#include "operators/root/audit/root_audit_screen_state.h"
#include "foundation/moneystep/money_step.h"
#include "theme/theme_provider.h"

#include "support/qml_harness.h"

#include <QQuickItem>
#include <QStandardPaths>
#include <QTest>

namespace {

// The text must be valid JSON, since the optional is dereferenced without a check. The callers
// pass literals or text assembled from them.
OrderedJson parsed(const QByteArray &text)
{
    return *OrderedJson::parse(text);
}

// Takes one key out of each row, in row order, so that sorting and content are compared in one go.
// A row without the key gives an empty string rather than being skipped, which keeps the positions
// aligned.
QStringList field(const QVariantList &rows, const char *key)
{
    QStringList out;
    for (const QVariant &row : rows)
        out << row.toMap().value(QString::fromLatin1(key)).toString();
    return out;
}

QByteArray journalOf(int count)
{
    QByteArray events;
    // Event 7 is the critical one and the others are low, so a journal needs at least 8 events to
    // hold a critical entry: journalOf(12) has one, journalOf(7) has none. The day is i % 9 + 1,
    // which stays a single digit after the fixed 0; event 9 is dated 2024-03-01 again.
    for (int i = 0; i < count; ++i)
        events += (i ? "," : "") + QByteArray(R"({"event_type":"role_change","risk_level":")") + (i == 7 ? "critical" : "low")
            + R"(","created_at":"2024-03-0)" + QByteArray::number(i % 9 + 1) + R"(","actor_email":"root@demo.zorvane.cd"})";
    return QByteArray(R"({"events":[)") + events + "]}";
}

// The proof of a completed operation `id` of 12,50 USD between two wallets.
FakeResponse proofOf(const QByteArray &id, const QByteArray &status = "completed")
{
    // The reference is made from the id in capitals: op-1 gives UNI-20261230-OP-1. It therefore
    // differs from the reference that the answer to a reversal carries, and a test can tell which
    // of the two is shown. The amount is text with four decimals, as "12.5000", and reads 12,50 on
    // screen.
    return FakeResponse::raw(200, R"({"success":true,"receipt":{"operation_id":")" + id
                                      + R"(","reference":"UNI-20261230-)" + id.toUpper()
                                      + R"(","amount":"12.5000","currency":"USD","status":")" + status
                                      + R"(","payer_label":"Amani Mbuyi · 243000000000011",)"
                                        R"("payee_label":"Bintou Kalala · 243000000000025"}})");
}

// The review confirmed as shown; each one kept in `shown`.
RootAuditScreenState::ReviewAsk confirming(QList<OperationReview> &shown)
{
    // Says yes at once, so a reversal that gets as far as its review goes on to be sent. The
    // lambda keeps a reference to the caller's list, which must live as long as a review may still
    // be asked.
    return [&shown](QObject *, OperationReview review, QString) -> QCoro::Task<bool> {
        shown.append(review);
        co_return true;
    };
}

// Gives the value of the first line that bears the label. A label that is missing gives an empty
// string, so the comparison in the test fails instead of reading past the list.
QString reviewed(const OperationReview &review, const QString &label)
{
    for (const auto &[name, value] : review.lines)
        if (name == label)
            return value;
    return {};
}

} // namespace

// riskOf, journalOf and preview are static and tested on plain JSON; the other tests drive a state
// against a fixture of their own. Within a test, on() sets the answer for a path, and the answer
// to a POST is queued just before the reversal that is to receive it. Tests that start journal and
// risk reads wait for both to end before the fixture goes.
class TestRootAudit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Has to come before the first fixture, so that whatever it stores through QStandardPaths goes
    // to the test folders.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Critical starts at a score of 80 and an inactive account is raised to critical below it. An
    // account listed without a score is still high, not low.
    void riskLevels_data()
    {
        QTest::addColumn<QByteArray>("account");
        QTest::addColumn<QString>("level");
        QTest::newRow("80") << QByteArray(R"({"risk_score":80})") << "critical";
        // A score sent as text is trimmed and read as a number, so " 80 " and 80 give the same
        // level.
        QTest::newRow("text 80") << QByteArray(R"({"risk_score":" 80 "})") << "critical";
        // The score is not rounded before it is compared: 79.5 stays below 80.
        QTest::newRow("79.5") << QByteArray(R"({"risk_score":79.5})") << "high";
        QTest::newRow("79.5 inactive") << QByteArray(R"({"risk_score":"79.5","is_active":false})") << "critical";
        QTest::newRow("no score") << QByteArray(R"({})") << "high";
        // The text "0" counts as inactive and raises the level to critical, while the text "false"
        // in the next row does not. A change in how is_active is read has to keep that difference.
        QTest::newRow("no score, is_active 0") << QByteArray(R"({"is_active":"0"})") << "critical";
        QTest::newRow("is_active text false") << QByteArray(R"({"is_active":"false"})") << "high";
    }

    void riskLevels()
    {
        QFETCH(QByteArray, account);
        QFETCH(QString, level);
        // The report has no "transactions" key here; a missing list adds no row and does not spoil
        // the other one.
        const QVariantList rows = RootAuditScreenState::riskOf(parsed(QByteArray(R"({"users":[)") + account + "]}"));
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.at(0).toMap().value("level").toString(), level);
        QCOMPARE(rows.at(0).toMap().value("title").toString(), QStringLiteral("Compte à risque"));
    }

    // What root reads of a risky operation: its author by name and account
    // (by the short form of his id when the service names nobody), the
    // amount in the money form, the status in words; the whole ids apart,
    // never the main text.
    void riskDetailsNamePeople_data()
    {
        QTest::addColumn<QByteArray>("operation");
        QTest::addColumn<QStringList>("details");
        QTest::addColumn<QStringList>("references");
        // The short form is made of the first eight characters in capitals: 7d1f3a2b-5c4e-… reads
        // 7D1F3A2B. The whole ids go to the references, the user's first although the operation
        // comes first in the answer.
        const QByteArray ids = R"("operation_id":"7d1f3a2b-5c4e-4a00-8000-000000000001","user_id":"5a1c0d2e-0002-4a00-8000-000000000002")";
        // Traced through: the account 243000000000074 is shown with its first three digits set
        // apart, "5000.0000" becomes an amount with two decimals and its currency, and the status
        // "completed" becomes Terminé.
        QTest::newRow("named with account")
            << QByteArray("{" + ids + R"(,"user_name":"Bintou Kalala","user_account_number":"243000000000074",)"
                          R"("status":"completed","amount":"5000.0000","currency":"USD"})")
            << QStringList{"Utilisateur · Bintou Kalala · compte 243 000000000074", "Opération · 7D1F3A2B",
                           "État de l’opération · Terminé", "Montant · 5 000,00 USD", "Devise · USD"}
            << QStringList{"Identifiant de l’utilisateur · 5a1c0d2e-0002-4a00-8000-000000000002",
                           "Identifiant de l’opération · 7d1f3a2b-5c4e-4a00-8000-000000000001"};
        // Without name, status, amount or currency, the details shrink from five lines to two: a
        // missing value leaves no empty line behind. The references do not change, since both ids
        // are there.
        QTest::newRow("nobody named")
            << QByteArray("{" + ids + "}")
            << QStringList{"Utilisateur · 5A1C0D2E", "Opération · 7D1F3A2B"}
            << QStringList{"Identifiant de l’utilisateur · 5a1c0d2e-0002-4a00-8000-000000000002",
                           "Identifiant de l’opération · 7d1f3a2b-5c4e-4a00-8000-000000000001"};
    }
    void riskDetailsNamePeople()
    {
        QFETCH(QByteArray, operation);
        QFETCH(QStringList, details);
        QFETCH(QStringList, references);
        const QVariantList rows = RootAuditScreenState::riskOf(parsed(R"({"transactions":[)" + operation + "]}"));
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.at(0).toMap().value("details").toStringList(), details);
        QCOMPARE(rows.at(0).toMap().value("references").toStringList(), references);
    }

    // The changes root's journal names read in French, with their state;
    // a word no table knows reads as its words.
    void journalTitles_data()
    {
        // A type is read as a kind followed by a state: operation_reversal alone gives the kind,
        // and with _pending it gains "en attente".
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("title");
        QTest::newRow("reversal pending") << QStringLiteral("operation_reversal_pending") << QStringLiteral("Extourne d’opération en attente");
        QTest::newRow("fee rule pending") << QStringLiteral("root_fee_rule_change_pending")
                                          << QStringLiteral("Modification d’une règle de frais en attente");
        QTest::newRow("legal treasury pending") << QStringLiteral("legal_treasury_pending") << QStringLiteral("Trésorerie légale en attente");
        // The state agrees with the gender of the kind: "Trésorerie légale appliquée" here, but
        // "Changement … appliqué" further down. A new kind in the table therefore needs its gender
        // as well as its title.
        QTest::newRow("legal treasury applied") << QStringLiteral("legal_treasury_applied") << QStringLiteral("Trésorerie légale appliquée");
        QTest::newRow("reversal made") << QStringLiteral("operation_reversal") << QStringLiteral("Extourne d’opération");
        QTest::newRow("revenue activation pending") << QStringLiteral("zorvane_revenue_activation_change_pending")
                                                    << QStringLiteral("Activation des comptes recettes en attente");
        QTest::newRow("user details pending") << QStringLiteral("root_user_details_change_pending")
                                              << QStringLiteral("Modification des coordonnées d’un utilisateur en attente");
        QTest::newRow("tier change rejected") << QStringLiteral("financial_account_tier_change_rejected")
                                              << QStringLiteral("Changement de niveau de compte refusé");
        QTest::newRow("assignment change applied") << QStringLiteral("personnel_assignment_change_applied")
                                                   << QStringLiteral("Changement d’affectation du personnel appliqué");
        // The kind is known but the state is not, so the whole type falls back to its words with
        // the underscores turned into spaces. Half a translation, French followed by a raw word,
        // is not accepted.
        QTest::newRow("unknown state") << QStringLiteral("legal_treasury_paused") << QStringLiteral("legal treasury paused");
        QTest::newRow("unknown kind") << QStringLiteral("role_change") << QStringLiteral("role change");
    }

    void journalTitles()
    {
        QFETCH(QString, type);
        QFETCH(QString, title);
        // The type is put between quotes as it stands, so a data row must not contain a quote or a
        // backslash.
        const QVariantList journal = RootAuditScreenState::journalOf(
            parsed("{\"events\":[{\"event_type\":\"" + type.toUtf8() + "\",\"risk_level\":\"high\"}]}"));
        QCOMPARE(field(journal, "title"), QStringList{title});
    }

    void rowsAndPreviews()
    {
        // The six entries cover one case each: a low risk, an event without type or date, an
        // urgent one, a level no table knows, a critical one, and a 7 that is not an object. The 7
        // is dropped, so five rows remain.
        const QVariantList journal = RootAuditScreenState::journalOf(parsed(R"({"events":[
          {"event_type":"admin_permission_changed","risk_level":"low","created_at":"2024-03-01T10:00:00Z"},
          {"risk_level":"medium","entity_type":"user","entity_id":"u-1"},
          {"event_type":"reversal","risk_level":"urgent"},
          {"event_type":"other","risk_level":"weird"},
          {"event_type":"login","risk_level":"critical"}, 7]})"));
        // Order by importance: urgent, critical, medium, low, then the unknown level last. The
        // rows came in as low, medium, urgent, unknown, critical, so the order received would fail
        // here.
        QCOMPARE(field(journal, "title"), (QStringList{"reversal", "login", "Événement", "admin permission changed", "other"}));
        QCOMPARE(field(journal, "date").at(2), QStringLiteral("Date non renseignée"));
        // The hyphen is removed before the id is shortened: u-1 gives U1, while the references
        // keep it as it came.
        QCOMPARE(journal.at(2).toMap().value("details").toStringList(),
                 (QStringList{"Type de dossier · Utilisateur", "Référence du dossier · U1"}));
        QCOMPARE(journal.at(2).toMap().value("references").toStringList(), QStringList{"Identifiant du dossier · u-1"});
        // An unknown level gets an empty label, not a guess; the row itself is kept.
        QCOMPARE(field(journal, "importance"), (QStringList{"Urgent", "Critique", "Moyenne", "Faible", ""}));
        // "users" is text instead of a list and is ignored without losing the operations beside
        // it. The critical operation moves ahead of the high one, and an operation without a type
        // is called "Opération".
        const QVariantList risk = RootAuditScreenState::riskOf(parsed(R"({"transactions":[{"risk_level":"high","amount":"12.50"},
          {"operation_type":"Retrait","risk_level":"critical"}],"users":"not a list"})"));
        QCOMPARE(field(risk, "title"), (QStringList{"Retrait", "Opération"}));
        // Without a currency the amount stands alone, and there is no line for the currency.
        QCOMPARE(risk.at(1).toMap().value("details").toStringList(), QStringList{"Montant · 12,50"});

        // 1 200 characters are still shown whole. One more, and the text is cut back to 1 200,
        // followed by a line break and three dots, 1 204 characters in all.
        const QString exact(1200, u'a');
        QCOMPARE(RootAuditScreenState::preview(exact), exact);
        QCOMPARE(RootAuditScreenState::preview(exact + u'b'), exact + QStringLiteral("\n..."));
    }

    // The 5 MiB of an export are bytes as they come, not characters: 5 MiB
    // of two-byte letters are shown, one byte more is not read at all.
    void exportLimitInBytes_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("shown");
        const QByteArray letter = QStringLiteral("é").toUtf8();
        // 5 * 512 * 1024 is 2 621 440 letters; at two bytes each that makes 5 242 880 bytes,
        // exactly 5 MiB, and the limit itself is still accepted.
        QTest::newRow("5 MiB of two-byte letters") << letter.repeated(5 * 512 * 1024) << true;
        QTest::newRow("one byte above") << letter.repeated(5 * 512 * 1024) + 'x' << false;
        // 3 145 728 letters make 6 MiB. A limit counted in characters would let this through,
        // being under 5 242 880, so this row is the one that catches such a mistake.
        QTest::newRow("6 MiB in 3 Mi letters") << letter.repeated(3 * 1024 * 1024) << false;
    }
    void exportLimitInBytes()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, shown);
        RootAppFixture f;
        QVERIFY(f.started);
        f.service().on("GET", "/v1/root/compliance/export", FakeResponse::raw(200, body, "text/csv"));
        RootAuditScreenState state;
        // The name given here becomes part of the path: "compliance" reads
        // /v1/root/compliance/export.
        state.exportCsv(QStringLiteral("compliance"));
        QTRY_VERIFY(!state.exporting());
        // One request for either outcome: a body that is too long is not asked for again.
        QCOMPARE(f.service().countOf("GET", "/v1/root/compliance/export"), 1);
        // The title tells whether a preview is open: it is filled with the text and stays empty
        // when the export is refused.
        QCOMPARE(!state.previewTitle().isEmpty(), shown);
        if (shown)
            QVERIFY(state.previewText().startsWith(QStringLiteral("éé")));
        else
            QCOMPARE(state.message(), RootAuditScreenState::exportUnavailable);
    }

    // The operation is read by what was typed (its reference or its id)
    // and reviewed in full before anything is sent; the reversal names it
    // by the id its proof gives, and a refusal is told once beside the
    // button in the service's words, the form kept. One unknown, already
    // reversed or not completed goes no further than its reading.
    void reversalOfTheOperationRead_data()
    {
        // Both rows expect the same review and the same request, so what was typed serves to find
        // the proof and for nothing that is sent afterwards.
        QTest::addColumn<QString>("typed");
        QTest::newRow("by reference") << QStringLiteral("UNI-20261229-3DF912");
        QTest::newRow("by id") << QStringLiteral("7a0c0000-0001-4a00-8000-000000000077");
    }
    void reversalOfTheOperationRead()
    {
        QFETCH(QString, typed);
        RootAppFixture f;
        QVERIFY(f.started);
        f.service().on("GET", "/v1/root/audit", FakeResponse::raw(200, journalOf(1)));
        f.service().on("GET", "/v1/root/risk", FakeResponse::raw(200, R"({"users":[],"transactions":[]})"));
        // This proof has no status, and that does not stop the reversal. The statuses "reversed"
        // and "pending" do, as the end of this test shows.
        f.service().on("GET", QByteArrayLiteral("/v1/root/receipt-proofs/") + typed.toLatin1(),
                       FakeResponse::raw(200, R"({"success":true,"receipt":{"operation_id":"7a0c0000-0001-4a00-8000-000000000077",)"
                                              R"("reference":"UNI-20261229-3DF912","amount":"550.0000","currency":"USD",)"
                                              R"("payer_label":"Root Zorvane · 243000000000082",)"
                                              R"("payee_label":"Bintou Kalala · 243000000000025"}})"));
        RootAuditScreenState state;
        QList<OperationReview> shown;
        // Must be set before the first reversal: the review is asked through this function, and
        // the POST depends on its yes.
        state.setReviewAsk(confirming(shown));
        f.service().enqueue("POST", "/v1/root/operations/reverse",
                            FakeResponse::raw(409, R"({"error":"Cette opération a déjà été extournée.","error_code":"already_reversed"})"));
        state.prepareReversal(typed, QStringLiteral("Doublon"));
        // True as soon as the call returns, before the proof is read, so the form can show that it
        // is busy from the first moment.
        QVERIFY(state.reversing());
        QTRY_VERIFY(!state.reversing());
        QCOMPARE(shown.size(), 1);
        const OperationReview &review = shown.constFirst();
        // The question names the operation by its reference even in the row where the id was
        // typed, since the reference comes from the proof.
        QVERIFY2(review.closing.startsWith(QStringLiteral("Extourner l’opération UNI-20261229-3DF912 ?")), qPrintable(review.closing));
        QVERIFY(review.closing.endsWith(QStringLiteral("Motif : Doublon")));
        QCOMPARE(reviewed(review, QStringLiteral("Opération")), QStringLiteral("UNI-20261229-3DF912"));
        QCOMPARE(reviewed(review, MoneyStepReview::amountLabel), QStringLiteral("550,00 USD"));
        QCOMPARE(reviewed(review, MoneyStepReview::feeLabel), QStringLiteral("0,00 USD"));
        // The two sides change places: the payer of the operation gets the money back and its
        // payee is debited. Both labels come from the proof, with the account number regrouped.
        QCOMPARE(reviewed(review, QStringLiteral("Compte crédité")), QStringLiteral("Root Zorvane · 243 000000000082"));
        QCOMPARE(reviewed(review, QStringLiteral("Compte débité")), QStringLiteral("Bintou Kalala · 243 000000000025"));
        QCOMPARE(review.confirmLabel, QStringLiteral("Confirmer l’extourne"));
        const QList<RecordedRequest> sent = f.service().requestsTo("POST", "/v1/root/operations/reverse");
        QCOMPARE(sent.size(), 1);
        // The body carries the id of the proof, in the row that typed a reference too. No
        // transaction PIN goes with it.
        QCOMPARE(sent.constLast().json().value("operation_id").toString(), QStringLiteral("7a0c0000-0001-4a00-8000-000000000077"));
        QVERIFY(!sent.constLast().json().contains("transaction_pin"));
        QVERIFY(state.outcome()->refused());
        QCOMPARE(state.outcome()->text(), QStringLiteral("Cette opération a déjà été extournée."));
        // The refusal is held by the outcome alone. Were it also put in message(), the page would
        // tell it twice.
        QVERIFY(state.message().isEmpty());
        QCOMPARE(state.operationId(), typed);
        QCOMPARE(state.reason(), QStringLiteral("Doublon"));
        // Another text typed: the refusal of the earlier one goes.
        state.setOperationId(QStringLiteral("UNI-00000000-000000"));
        QVERIFY(!state.outcome()->shown());
        // An operation the service does not know: said beside the field, no review.
        f.service().on("GET", "/v1/root/receipt-proofs/UNI-00000000-000000",
                       FakeResponse::raw(404, R"({"error":"Opération introuvable.","error_code":"operation_not_found"})"));
        state.prepareReversal(QStringLiteral("UNI-00000000-000000"), {});
        QTRY_VERIFY(!state.reversing());
        // Still one review, the first one: the unknown operation was stopped at its reading.
        QCOMPARE(shown.size(), 1);
        // The text is the state's own constant and not the service's, unlike the refusal of the
        // POST above.
        QCOMPARE(state.outcome()->codeText(), RootAuditScreenState::operationUnread);
        QCOMPARE(state.outcome()->stepName(), MoneyStepNames::rootReversal);
        // Reversed already, or not completed: refused before the review, nothing sent.
        f.service().on("GET", "/v1/root/receipt-proofs/op-r", proofOf("op-r", "reversed"));
        f.service().on("GET", "/v1/root/receipt-proofs/op-p", proofOf("op-p", "pending"));
        state.prepareReversal(QStringLiteral("op-r"), {});
        QTRY_VERIFY(!state.reversing());
        QCOMPARE(state.outcome()->codeText(), RootAuditScreenState::alreadyReversed);
        state.prepareReversal(QStringLiteral("op-p"), {});
        QTRY_VERIFY(!state.reversing());
        QCOMPARE(state.outcome()->codeText(), RootAuditScreenState::notCompleted);
        // Three attempts after the first one were stopped at the proof, so both the reviews and
        // the POSTs remain at one.
        QCOMPARE(shown.size(), 1);
        QCOMPARE(f.service().countOf("POST", "/v1/root/operations/reverse"), 1);
        QTRY_VERIFY(!state.auditLoading() && !state.riskLoading());
    }

    // One state is carried through the whole test and the order matters: the reads first, then the
    // exports, then the reversals, where an id held by a lost answer has to be released before it
    // can be sent again. Counts are mostly compared with a number noted just before, since earlier
    // steps have already sent requests.
    void journalExportsAndReversal()
    {
        RootAppFixture f;
        QVERIFY(f.started);
        f.service().on("GET", "/v1/root/audit", FakeResponse::raw(200, journalOf(12)));
        f.service().on("GET", "/v1/root/risk", FakeResponse::raw(200, R"({"users":[{"risk_score":90}],"transactions":[]})"));
        RootAuditScreenState state;
        // Opening the tab is what starts the journal and risk reads; the test does not call
        // reload() here.
        state.selectTab(1);
        QTRY_VERIFY(!state.auditLoading() && !state.riskLoading());
        QCOMPARE(f.service().requestsTo("GET", "/v1/root/audit").constLast().query().queryItemValue("limit"), QStringLiteral("100"));
        // Without a filter the parameter is left out of the request, not sent empty.
        QVERIFY(!f.service().requestsTo("GET", "/v1/root/audit").constLast().query().hasQueryItem("risk"));
        // The rows are sorted before they are cut to five: the critical event is number 7 of the
        // 12 sent and would otherwise be hidden, yet it comes first.
        QCOMPARE(state.journalRows().size(), 5);
        QCOMPARE(state.journalRows().at(0).toMap().value("level").toString(), QStringLiteral("critical"));
        QVERIFY(state.journalMore());
        // Shows the rest in one go, from 5 rows to 12, and not five more.
        state.showMoreJournal();
        QCOMPARE(state.journalRows().size(), 12);
        QVERIFY(!state.journalMore());
        state.setRisk(QStringLiteral("critical"));
        QTRY_VERIFY(!state.auditLoading() && !state.riskLoading());
        // The filter is applied by the service. The fake one answers the same journal whatever is
        // asked, so the request itself is what has to be checked.
        QCOMPARE(f.service().requestsTo("GET", "/v1/root/audit").constLast().query().queryItemValue("risk"), QStringLiteral("critical"));
        const int reads = f.service().countOf("GET", "/v1/root/audit");
        state.setRisk(QStringLiteral("critical")); // the chosen chip reads again
        QTRY_COMPARE(f.service().countOf("GET", "/v1/root/audit"), reads + 1);
        QTRY_VERIFY(!state.auditLoading() && !state.riskLoading());

        // Exports: a preview cut at 1 200 characters; above 5 MiB nothing is shown.
        f.service().on("GET", "/v1/root/audit/export", FakeResponse::raw(200, QByteArray(1500, 'x'), "text/csv"));
        state.exportCsv(QStringLiteral("audit"));
        QTRY_VERIFY(!state.exporting());
        QCOMPARE(state.previewTitle(), QStringLiteral("Export audit root"));
        QCOMPARE(state.previewText().size(), 1204);
        // Closed before the next export, so that the empty title checked below speaks of the
        // refused one and not of this preview.
        state.closePreview();
        f.service().on("GET", "/v1/root/users/export", FakeResponse::raw(200, QByteArray(10 * 1024 * 1024, 'y'), "text/csv"));
        state.exportCsv(QStringLiteral("users"));
        QTRY_VERIFY(!state.exporting());
        QVERIFY(state.previewTitle().isEmpty());
        QCOMPARE(state.message(), RootAuditScreenState::exportUnavailable);

        // The reversal: blank ids do nothing; the confirmation tells what is sent.
        QVERIFY(state.confirmation(QStringLiteral("   "), {}).isEmpty());
        // The confirmation shows the id trimmed, " op-1 " as op-1, and a reason made of spaces
        // reads as not given.
        QCOMPARE(state.confirmation(QStringLiteral(" op-1 "), QStringLiteral("  ")),
                 QStringLiteral("Extourner l’opération op-1 ?\n\nCette action modifie les soldes liés à l’opération.\nMotif : Non renseigné"));
        QList<OperationReview> shown;
        state.setReviewAsk(confirming(shown));
        // The proofs are completed operations, so the reversals below pass the reading and the
        // review, and their outcome depends on the answer to the POST alone.
        for (const QByteArray id : {"op-1", "op-2", "op-3", "op-4", "op-5"})
            f.service().on("GET", "/v1/root/receipt-proofs/" + id, proofOf(id));
        state.prepareReversal(QStringLiteral("   "), {});
        // Checked without waiting: a blank id is turned away inside the call, before any proof is
        // read.
        QVERIFY(!state.reversing());
        QCOMPARE(f.service().countOf("POST", "/v1/root/operations/reverse"), 0);
        const auto told = [&state] { return state.outcome()->text(); };

        // A lost answer: told as such, the journal read again, the same id refused meanwhile.
        f.service().on("GET", "/v1/root/risk",
                       FakeResponse::raw(200, R"({"users":[],"transactions":[]})").withDelay(300));
        f.service().enqueue("POST", "/v1/root/operations/reverse", FakeResponse::dropped());
        const int journalReads = f.service().countOf("GET", "/v1/root/audit");
        state.prepareReversal(QStringLiteral("op-1"), {});
        QVERIFY(state.reversing());
        QTRY_VERIFY(!state.reversing());
        QCOMPARE(told(), RootAuditScreenState::lostAnswer);
        // A warning and not a refusal: with the answer lost, the money may have been returned or
        // not.
        QCOMPARE(state.outcome()->tone(), OperationFeedbackTone::Warning);
        QCOMPARE(f.service().countOf("POST", "/v1/root/operations/reverse"), 1);
        // An empty reason is left out of the body instead of being sent as empty text.
        QVERIFY(!f.service().requestsTo("POST", "/v1/root/operations/reverse").constLast().json().contains("reason"));
        // Not confirmed: the form keeps what was typed.
        QCOMPARE(state.operationId(), QStringLiteral("op-1"));
        QTRY_COMPARE(f.service().countOf("GET", "/v1/root/audit"), journalReads + 1);
        // Same id, reads not finished: the attempt ends with the same text and the number of POSTs
        // stays at 1. Sending here could reverse the operation twice.
        state.prepareReversal(QStringLiteral("op-1"), {});
        QTRY_VERIFY(!state.reversing());
        QCOMPARE(told(), RootAuditScreenState::lostAnswer);
        QCOMPARE(f.service().countOf("POST", "/v1/root/operations/reverse"), 1);
        // Waits for both reads, since their success is what releases op-1 for the next attempt.
        QTRY_VERIFY(!state.auditLoading() && !state.riskLoading());
        // It was read: a resend of the same reversal goes under its first key,
        // lost again, and a journal that cannot be read keeps it held.
        f.service().on("GET", "/v1/root/risk", FakeResponse::raw(200, R"({"users":[],"transactions":[]})"));
        f.service().enqueue("POST", "/v1/root/operations/reverse", FakeResponse::dropped());
        // From here the journal cannot be read, so the reads that follow the second loss fail and
        // must not release the id.
        f.service().on("GET", "/v1/root/audit", FakeResponse::json(500, {{"error", "Erreur interne"}}));
        state.prepareReversal(QStringLiteral("op-1"), {});
        QTRY_VERIFY(!state.reversing());
        QCOMPARE(told(), RootAuditScreenState::lostAnswer);
        QTRY_VERIFY(!state.auditLoading() && !state.riskLoading());
        const QList<RecordedRequest> lostTwice = f.service().requestsTo("POST", "/v1/root/operations/reverse");
        QCOMPARE(lostTwice.size(), 2);
        // Checked before the comparison, because two missing headers would be equal as well. The
        // same key on both requests lets the service recognise the second as a repeat of the
        // first.
        QVERIFY(!lostTwice[0].header("Idempotency-Key").isEmpty());
        QCOMPARE(lostTwice[1].header("Idempotency-Key"), lostTwice[0].header("Idempotency-Key"));
        // A reload asked by hand fails in the same way. What releases the id is a journal actually
        // received, not the end of an attempt to read it, so the total stays at 2.
        state.reload();
        QTRY_VERIFY(!state.auditLoading() && !state.riskLoading());
        state.prepareReversal(QStringLiteral("op-1"), {});
        QTRY_VERIFY(!state.reversing());
        QCOMPARE(told(), RootAuditScreenState::lostAnswer);
        QCOMPARE(f.service().countOf("POST", "/v1/root/operations/reverse"), 2);
        f.service().on("GET", "/v1/root/audit", FakeResponse::raw(200, journalOf(12)));
        // The journal answers again, and this reload releases op-1; the next reversal is sent.
        state.reload();
        QTRY_VERIFY(!state.auditLoading() && !state.riskLoading());

        // After that read: a refusal, then a reversal done.
        f.service().enqueue("POST", "/v1/root/operations/reverse",
                            FakeResponse::raw(409, R"({"error":"Déjà extournée.","error_code":"already_reversed"})"));
        state.prepareReversal(QStringLiteral("op-1"), QStringLiteral(" doublon "));
        QTRY_VERIFY(!state.reversing());
        // Told once, beside the button, in the service's words.
        QCOMPARE(told(), QStringLiteral("Déjà extournée."));
        QVERIFY(state.outcome()->refused());
        QVERIFY(state.message().isEmpty());
        // The reason goes out trimmed: " doublon " is sent as "doublon".
        QCOMPARE(f.service().requestsTo("POST", "/v1/root/operations/reverse").constLast().json().value("reason").toString(),
                 QStringLiteral("doublon"));
        // Held for a second root: the service's text, never "extournée", never red.
        f.service().enqueue("POST", "/v1/root/operations/reverse",
                            FakeResponse::raw(200, R"({"success":true,"requires_second_approval":true,"approval_id":"a1",)"
                                                   R"("message":"Extourne proposée. Un autre root doit la valider."})"));
        // A different id from here on for each case, so that what is held for one does not decide
        // the next.
        state.prepareReversal(QStringLiteral("op-3"), {});
        QTRY_VERIFY(!state.reversing());
        QCOMPARE(told(), QStringLiteral("Extourne proposée. Un autre root doit la valider."));
        // The answer is a 200 with success true, yet nothing has been reversed. The request for a
        // second approval has to be looked at before success, or this would show as done.
        QCOMPARE(state.outcome()->tone(), OperationFeedbackTone::Pending);
        QTRY_VERIFY(!state.auditLoading() && !state.riskLoading());
        // Refused inside a 2xx: not "extournée" either.
        f.service().enqueue("POST", "/v1/root/operations/reverse",
                            FakeResponse::raw(200, R"({"success":false,"error":"Opération verrouillée."})"));
        // The HTTP status does not decide alone: success false in a 200 is shown as a refusal,
        // with the service's text.
        state.prepareReversal(QStringLiteral("op-4"), {});
        QTRY_VERIFY(!state.reversing());
        QCOMPARE(told(), QStringLiteral("Opération verrouillée."));
        QVERIFY(state.outcome()->refused());
        QVERIFY(state.message().isEmpty());
        // Answered done without the operation that gave the money back: to verify.
        f.service().enqueue("POST", "/v1/root/operations/reverse", FakeResponse::raw(200, R"({"success":true})"));
        state.prepareReversal(QStringLiteral("op-5"), {});
        QTRY_VERIFY(!state.reversing());
        // success true does not suffice either: without reversal_operation_id the answer is
        // treated like a lost one, and the reads follow as they do there.
        QCOMPARE(told(), RootAuditScreenState::lostAnswer);
        QTRY_VERIFY(!state.auditLoading() && !state.riskLoading());
        f.service().enqueue("POST", "/v1/root/operations/reverse",
                            FakeResponse::raw(200, R"({"success":true,"reversal_operation_id":"op-9","reference":"UNI-20261230-9A0C11"})"));
        const int before = f.service().countOf("GET", "/v1/root/audit");
        state.prepareReversal(QStringLiteral("op-2"), QStringLiteral("Erreur de saisie"));
        QTRY_COMPARE(told(), RootAuditScreenState::reversed);
        QCOMPARE(state.outcome()->tone(), OperationFeedbackTone::Success);
        // Done: the form is empty and the receipt names the reversal.
        QVERIFY(state.operationId().isEmpty());
        QVERIFY(state.reason().isEmpty());
        QVERIFY(state.outcome()->hasReceipt());
        const QString receipt = state.outcome()->receiptView()->detailText;
        // The receipt joins two answers: the reference comes from the reversal, the amount and the
        // two names from the proof read before it. The proof's own reference for op-2 would be
        // UNI-20261230-OP-2, so the check tells them apart.
        QVERIFY2(receipt.contains(QStringLiteral("UNI-20261230-9A0C11")) && receipt.contains(QStringLiteral("12,50"))
                     && receipt.contains(QStringLiteral("Amani Mbuyi")) && receipt.contains(QStringLiteral("Bintou Kalala")),
                 qPrintable(receipt));
        QTRY_COMPARE(f.service().countOf("GET", "/v1/root/audit"), before + 1);
        // (The holder goes with the fixture: no read may still be on its way.)
        QTRY_VERIFY(!state.auditLoading() && !state.riskLoading());
    }

    void screens_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    void screens()
    {
        QFETCH(bool, dark);
        const QString suffix = dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        RootAppFixture f;
        QVERIFY(f.started);
        // Seven events are two more than the five shown at first, so the picture is taken with
        // rows still hidden.
        f.service().on("GET", "/v1/root/audit", FakeResponse::raw(200, journalOf(7)));
        f.service().on("GET", "/v1/root/risk", FakeResponse::raw(200, R"({"users":[{"risk_score":90,"email":"amani@demo.zorvane.cd"}],
          "transactions":[{"operation_type":"Transfert","risk_level":"high","amount":"250.00","currency":"USD"}]})"));
        QmlHarness harness;
        // Comes before the load, so that the screen is built in its final colours.
        ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
        QQuickItem *screen = harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/RootAudit/RootAuditScreen.qml")));
        QVERIFY2(screen, qPrintable(harness.warnings().join(u'\n')));
        auto *state = screen->property("screenState").value<RootAuditScreenState *>();
        QVERIFY(state);
        // A first drawing of the tab shown on opening, to catch the warnings of its bindings
        // before the journal is opened.
        QVERIFY(harness.render(1280, 900));
        QML_VERIFY_NO_WARNINGS(harness);
        state->selectTab(1);
        QTRY_VERIFY(!state->auditLoading() && !state->riskLoading());
        QVERIFY(harness.render(1280, 1400));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("root-audit-journal") + suffix).isEmpty());
        f.service().on("GET", "/v1/root/transactions/export", FakeResponse::raw(200, "id,montant\nop-1,250.00\n", "text/csv"));
        state->exportCsv(QStringLiteral("transactions"));
        // Waits for the title, which an export that failed would leave empty; the end of the
        // export alone would not tell the two apart.
        QTRY_VERIFY(!state->previewTitle().isEmpty());
        QVERIFY(harness.render(1280, 900));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("root-audit-export") + suffix).isEmpty());
        state->closePreview();
        // Drawn once more after the preview is closed, as bindings to something that has just gone
        // are a usual source of QML warnings.
        QVERIFY(harness.render(1280, 900));
        QML_VERIFY_NO_WARNINGS(harness);
        // A refused reversal, told under its button, at 1 440 px and narrow.
        f.service().on("GET", "/v1/root/receipt-proofs/UNI-20261229-3DF912",
                       FakeResponse::raw(404, R"({"error":"Opération introuvable.","error_code":"operation_not_found"})"));
        QQuickItem *entry = nullptr;
        for (QQuickItem *item : screen->findChildren<QQuickItem *>())
            if (item->objectName() == u"root-audit-reversal")
                entry = item;
        // The section is opened so that the refusal under its button is drawn. setProperty() gives
        // false for a property that the item does not declare, so a renamed "expanded" fails here
        // and not in the pictures.
        QVERIFY(entry && entry->setProperty("expanded", true));
        state->prepareReversal(QStringLiteral("UNI-20261229-3DF912"), QString());
        QTRY_VERIFY(!state->reversing());
        QCOMPARE(state->outcome()->codeText(), RootAuditScreenState::operationUnread);
        // The same refusal is drawn at both widths without being sent again; a layout that breaks
        // when narrow shows in its warnings or its picture.
        for (const int width : {1440, 480}) {
            QVERIFY(harness.render(width, 1800));
            QML_VERIFY_NO_WARNINGS(harness);
            QVERIFY(!harness.saveScreenshot(QStringLiteral("root-audit-reversal-refused-") + QString::number(width) + suffix)
                         .isEmpty());
        }
        // The reads must be over before the harness and the fixture are destroyed at the end of
        // this block.
        QTRY_VERIFY(!state->auditLoading() && !state->riskLoading());
    }
};

// The generated .moc follows the class, because moc finds Q_OBJECT in a .cpp file and its output
// needs the full declaration.
QTEST_MAIN(TestRootAudit)
#include "tst_root_audit.moc"
