// The personnel salary panel over the fake wallet service: the dossier of
// staff number 7 page by page (ids that are not UUIDs dropped, entries that
// come again replaced in place, the next offset kept only when it moves
// on), a dossier of another staff number refused, the proposals sent with
// the PIN and read as waiting for another root, and the input checks.

#include "app/foundation/shell/session_holder_fixture.h"

#include "professional/payroll/personnel_salary_panel_state.h"
#include "platform/memory_secure_store.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

namespace {

// Drives the salary panel's state object against scripted HTTP answers and checks what a root
// would read. Setting a staff number starts the loading of that dossier, loadMore merges a further
// page into it, and the propose methods ask for a PIN before posting. The fixture registers its
// routes, signs in and only then builds the panel, so the first request already finds its answer.
// Calls return before the work is done, so tests wait on busy together with a visible result. The
// input checks are static and need none of this.
const QString salaryA = QStringLiteral("5a1a7000-0007-4a00-8000-000000000011");
const QString salaryB = QStringLiteral("5a1a7000-0007-4a00-8000-000000000012");

// Every entry carries paid_at and a reference, even an approved one, so two entries with the same
// id differ by status alone unless an amount is given.
QJsonObject entry(const QString &id, const QString &status, const QString &amount = QStringLiteral("450.0000"))
{
    return QJsonObject{{"payroll_id", id}, {"status", status}, {"period_start", "2026-11-01"}, {"period_end", "2026-11-30"},
                       {"amount", amount}, {"currency", "USD"}, {"paid_at", "2026-12-01T09:30:00Z"}, {"reference", "UNI-1"},
                       {"payment_operation_id", "c25e47b9-5d0e-4f6a-9b1c-000000000031"}};
}

// The number is a parameter separate from the route, which lets a test answer one staff number's
// path with another's dossier. The two empty proposals matter only by their count, which the panel
// puts into its sentence.
QJsonObject dossier(int number, const QJsonArray &entries, int next)
{
    return QJsonObject{{"success", true}, {"user_number", number}, {"can_prepare", true}, {"source_configured", true},
                       {"staff_role", "support"}, {"entries", entries}, {"next_offset", next},
                       {"pending_proposals", QJsonArray{QJsonObject{}, QJsonObject{}}},
                       {"beneficiary", QJsonObject{{"status", "active"}, {"staff_role", "support"},
                                                   {"personal_name", "Bintou Kalala"}, {"personal_number", "243000000000025"}}}};
}

// Session and store are declared before the panel, which holds pointers to them. Members are
// destroyed in reverse order, so the panel goes first; keep this order when adding members.
struct SalaryPanelFixture {
    SalaryPanelFixture()
    {
        session.service.on("GET", "/auth/pin/status", FakeResponse::json({{"success", true}, {"has_pin", true}}));
        // The first page holds salary A as approved and an id that is no UUID; the page at offset
        // 20 holds A again, now paid, and the new B. Both answer next_offset 20: progress after
        // the first page, a standstill after the second.
        session.service.on("GET", "/v1/root/personnel/7/payroll", [](const RecordedRequest &r) {
            if (r.query().queryItemValue(QStringLiteral("offset")) == u"20")
                return FakeResponse::json(dossier(7, QJsonArray{entry(salaryA, "paid"), entry(salaryB, "approved")}, 20));
            return FakeResponse::json(dossier(7, QJsonArray{entry(salaryA, "approved"), entry("pas-un-uuid", "approved")}, 20));
        });
        // The usual answer to a proposal: accepted with 202, but still needing a second approval.
        // Tests replace it by registering the same route again.
        session.service.on("POST", "/v1/root/personnel/7/payroll/proposals",
                           FakeResponse::json(202, {{"success", true}, {"requires_second_approval", true}, {"approval_id", "ap-1"}}));
        started = session.start() && session.signInAs(QStringLiteral("root-1"), QStringLiteral("root"));
        if (session.auth->isLocked())
            session.auth->unlock();
        panel = std::make_unique<PersonnelSalaryPanelState>(session.auth.get(), &session.client, &store);
        // Replaces the PIN dialog with a coroutine that answers at once with a fixed PIN. It
        // records the subtitle, the only part of the dialog the tests examine.
        panel->setPinAsk([this](QString, QString subtitle, std::function<bool()>) -> QCoro::Task<std::optional<QString>> {
            pinSubtitles.append(subtitle);
            std::optional<QString> pin = QStringLiteral("2468");
            co_return pin;
        });
    }
    // Requires a dossier, so it can't be used where loading is expected to be refused; such tests
    // wait for errorText instead.
    bool idle() { return QTest::qWaitFor([this] { return !panel->busy() && panel->hasDossier(); }, zorvane::testing::waitBudget(10000)); }

    SessionHolderFixture session;
    MemorySecureStore store;
    bool started = false;
    std::unique_ptr<PersonnelSalaryPanelState> panel;
    QStringList pinSubtitles;
};

} // namespace

class TestPersonnelSalaryPanel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Follows one salary through two pages: A is loaded as approved, then arrives again as paid
    // and must update its row instead of adding another.
    void pagesMergeById()
    {
        SalaryPanelFixture f;
        QVERIFY(f.started);
        f.panel->setStaffNumber(7);
        QVERIFY(f.panel->hasScope());
        QVERIFY(f.idle());
        // Two entries were sent and one is left, as "pas-un-uuid" is dropped.
        QCOMPARE(f.panel->entryRows().size(), 1);
        QCOMPARE(f.panel->proposalsText(), QStringLiteral("2 propositions attendent un autre Root."));
        QCOMPARE(f.panel->linkText(), QStringLiteral("Lien actif"));
        QVERIFY(f.panel->hasMore());
        f.panel->loadMore();
        // The second page brings two entries but only one new id, so the total is 2; appending
        // blindly would give 3.
        QVERIFY(QTest::qWaitFor([&] { return !f.panel->busy() && f.panel->entryRows().size() == 2; }, zorvane::testing::waitBudget(10000)));
        const QVariantMap first = f.panel->entryRows().first().toMap();
        QCOMPARE(first.value("id").toString(), salaryA);
        // A is still the first row and has its new status, which shows replacement in place rather
        // than removal and appending.
        QCOMPARE(first.value("status").toString(), QStringLiteral("Versé"));
        // The service's 09:30 UTC is shown as 10:30, since Kinshasa is one hour ahead.
        QCOMPARE(first.value("paidAt").toString(), QStringLiteral("Versé le 01/12/2026 10:30 (Kinshasa)"));
        // References as a person reads them: the operation's id shortened.
        QCOMPARE(first.value("reference").toString(), QStringLiteral("Reçu UNI-1"));
        QCOMPARE(first.value("operation").toString(), QStringLiteral("Opération C25E47B9"));
        // The same offset again: nothing more to load.
        QVERIFY(!f.panel->hasMore());
    }

    void anotherStaffNumberIsRefused()
    {
        SalaryPanelFixture f;
        QVERIFY(f.started);
        // Route 8 answers with the dossier of number 7. The reply is well formed and successful,
        // so only comparing the numbers can reject it.
        f.session.service.on("GET", "/v1/root/personnel/8/payroll", FakeResponse::json(dossier(7, QJsonArray(), 0)));
        f.panel->setStaffNumber(8);
        QVERIFY(QTest::qWaitFor([&] { return !f.panel->busy() && !f.panel->errorText().isEmpty(); }, zorvane::testing::waitBudget(10000)));
        QCOMPARE(f.panel->errorText(), PersonnelSalaryPanelState::unavailableText);
        QVERIFY(!f.panel->hasDossier());
        // 1001 is outside the accepted staff numbers: the scope is gone as soon as the setter
        // returns, with no answer to wait for.
        f.panel->setStaffNumber(1001);
        QVERIFY(!f.panel->hasScope());
    }

    // Sends three proposals in turn, each meeting a different answer: waiting for approval,
    // success without a mention of approval, and a refusal with a message.
    void proposalsWaitForAnotherRoot()
    {
        SalaryPanelFixture f;
        QVERIFY(f.started);
        f.panel->setStaffNumber(7);
        QVERIFY(f.idle());
        // The comma amount takes two forms: "12,5" becomes "12,50 USD" on the PIN card and
        // "12.5000" in the request, with a point and four decimals.
        f.panel->proposeSalary(QStringLiteral("2026-12-01"), QStringLiteral("2026-12-31"), QStringLiteral("12,5"), QStringLiteral("USD"));
        QVERIFY(QTest::qWaitFor([&] { return !f.panel->busy() && !f.panel->notice().isEmpty(); }, zorvane::testing::waitBudget(10000)));
        QCOMPARE(f.panel->notice(), QStringLiteral("Proposition en attente de la validation d’un autre Root."));
        // No review comes before the proposal's PIN: its card says the
        // salary, its period and who would be paid.
        QCOMPARE(f.pinSubtitles, QStringList{QStringLiteral("12,50 USD\nDu 01/12/2026 au 31/12/2026\n"
                                                            "Crédité à Bintou Kalala · compte 243 000000000025")});
        const RecordedRequest sent = f.session.service.requestsTo("POST", "/v1/root/personnel/7/payroll/proposals").first();
        // Compares the whole body, so an extra or missing field fails as well as a wrong value.
        QCOMPARE(sent.json(), (QJsonObject{{"operation", "salary"}, {"period_start", "2026-12-01"}, {"period_end", "2026-12-31"},
                                           {"amount", "12.5000"}, {"currency", "USD"}, {"transaction_pin", "2468"}}));

        // A bare success doesn't say that another root must approve. The panel reports the outcome
        // as unclear instead of announcing a waiting proposal.
        f.session.service.on("POST", "/v1/root/personnel/7/payroll/proposals", FakeResponse::json({{"success", true}}));
        f.panel->proposeCancel(salaryA);
        QVERIFY(QTest::qWaitFor([&] { return !f.panel->busy() && !f.panel->errorText().isEmpty(); }, zorvane::testing::waitBudget(10000)));
        QCOMPARE(f.panel->errorText(), PersonnelSalaryPanelState::proposalUnclearText);

        // The service's own message is shown to the user, without the spaces around it.
        f.session.service.on("POST", "/v1/root/personnel/7/payroll/proposals",
                             FakeResponse::json(422, {{"success", false}, {"error", " Compte personnel introuvable. "}}));
        f.panel->proposeLink(QStringLiteral("001000000001001"));
        // Counts requests because errorText is still filled by the cancellation before, and
        // waiting for any error could end too early. The retrying comparison below then allows for
        // the text arriving after the request.
        QVERIFY(QTest::qWaitFor([&] { return !f.panel->busy() && f.session.service.countOf("POST", "/v1/root/personnel/7/payroll/proposals") == 3; }, zorvane::testing::waitBudget(10000)));
        QTRY_COMPARE(f.panel->errorText(), QStringLiteral("Compte personnel introuvable."));
    }

    // Each refused account breaks one rule: a 000 prefix, twelve zeros after the prefix, 14 digits
    // instead of 15, or a letter in a text of the right length.
    void inputChecks_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("current") << QStringLiteral("001000000001001") << true;
        QTest::newRow("starts with 000") << QStringLiteral("000100000001001") << false;
        QTest::newRow("twelve zeros") << QStringLiteral("001000000000000") << false;
        QTest::newRow("fourteen digits") << QStringLiteral("00100000000100") << false;
        QTest::newRow("with a letter") << QStringLiteral("00100000000100a") << false;
    }
    void inputChecks()
    {
        QFETCH(QString, account);
        QFETCH(bool, accepted);
        // An empty string means that the account is acceptable; otherwise the returned text is the
        // message to show.
        QCOMPARE(PersonnelSalaryPanelState::accountError(account).isEmpty(), accepted);
        const QString usd = QStringLiteral("USD");
        const QString cdf = QStringLiteral("CDF");
        QVERIFY(PersonnelSalaryPanelState::amountError(QStringLiteral("12,5"), usd).isEmpty());
        QVERIFY(!PersonnelSalaryPanelState::amountError(QStringLiteral("0"), usd).isEmpty());
        // The currency's step and a sign are refused before any proposal.
        const QString step = QStringLiteral("Utilisez deux décimales en USD et un montant entier en CDF.");
        QCOMPARE(PersonnelSalaryPanelState::amountError(QStringLiteral("10.555"), usd), step);
        // One decimal is fine in USD, as "12,5" shows above, but CDF takes whole amounts, so the
        // same form is refused here.
        QCOMPARE(PersonnelSalaryPanelState::amountError(QStringLiteral("100,5"), cdf), step);
        QVERIFY(PersonnelSalaryPanelState::amountError(QStringLiteral("100000"), cdf).isEmpty());
        // A sign gets its own message, not the one about decimals, although -5 would fit the
        // currency's step.
        QCOMPARE(PersonnelSalaryPanelState::amountError(QStringLiteral("-5"), usd), QStringLiteral("Saisissez un montant sans signe."));
        // A month without a day gives a dash rather than a guessed date, while a full timestamp is
        // reduced to its day.
        QCOMPARE(PersonnelSalaryPanelState::dateText(QStringLiteral("2025-01")), QStringLiteral("—"));
        QCOMPARE(PersonnelSalaryPanelState::dateText(QStringLiteral("2025-01-31T00:00:00Z")), QStringLiteral("31/01/2025"));
    }
};

QTEST_MAIN(TestPersonnelSalaryPanel)
#include "tst_personnel_salary_panel.moc"
