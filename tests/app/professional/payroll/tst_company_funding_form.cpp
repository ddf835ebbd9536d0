// The company funding form over the fake wallet service: the bodies of a
// contribution and of an endowment, one key and one uploaded ticket for
// every attempt of one form (an unconfirmed result sent again is the same
// request), the readiness of the chosen bank, the attestation a bank
// manager needs, the field rules, and a form whose session moved on.

#include "app/foundation/shell/session_holder_fixture.h"

#include "professional/payroll/company_funding_form_state.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

namespace {

// The length is given by hand: 8 bytes in the first literal and 6 letters in "ticket" make 14,
// which leaves out the closing null. There is no picture behind these leading bytes, so it suits a
// form that sends the file without drawing it.
const QByteArray fundingPng("\x89PNG\r\n\x1a\n" "ticket", 14);

// A bank that passes the form's checks in USD. It has no pool account in CDF, and only br-2
// carries an attestation flag of its own, so br-1 follows the bank. An entry in changes replaces
// the whole value under its key, nested maps included.
QVariantMap fundingBank(const QVariantMap &changes = {})
{
    QVariantMap bank{{"bank_id", "bk-1"}, {"bank_name", "Rawbank"}, {"pool_account_usd", "RAW-USD-001"},
                     {"can_attest_bank_receipt", true},
                     {"branches", QVariantList{QVariantMap{{"branch_id", "br-1"}, {"branch_name", "Gombe"}},
                                               QVariantMap{{"branch_id", "br-2"}, {"branch_name", "Limete"},
                                                           {"can_attest_bank_receipt", false}}}}};
    for (auto it = changes.begin(); it != changes.end(); ++it)
        bank.insert(it.key(), it.value());
    return bank;
}

// A signed-in manager, a fake funding service that records what it is sent, and a form whose
// review and PIN questions are answered at once. The records and counters belong to the fixture
// and not to the form, so they keep adding up across reopen(), which is how the tests compare the
// requests of two forms.
struct FundingFixture {
    explicit FundingFixture(const QString &role = QStringLiteral("root"))
    {
        // The same evidence id is given for every upload, so uploads is what tells a reused ticket
        // from one sent again.
        session.service.on("POST", "/v1/funding-evidence", [this](const RecordedRequest &) {
            ++uploads;
            return FakeResponse::json({{"success", true}, {"evidence_id", "ev-1"}});
        });
        session.service.on("POST", "/v1/company-funding/req-7/bank-details", [this](const RecordedRequest &r) {
            completions.append(r.json());
            return FakeResponse::json({{"success", true}, {"request_id", "req-7"}});
        });
        session.service.on("POST", "/v1/company-funding", [this](const RecordedRequest &r) {
            // Body and key are recorded before the answer is dropped, so an attempt whose result
            // is lost can still be compared with the next one.
            bodies.append(r.json());
            keys.append(r.header("idempotency-key"));
            // Counts down on every request: with drops at 1 the first is dropped and the second,
            // at 0, is answered. Below zero the test stays false.
            if (drops-- > 0)
                return FakeResponse::dropped();
            return FakeResponse::json({{"success", true}, {"request_id", "req-1"}, {"status", "pending"}});
        });
        started = session.start() && session.signInAs(QStringLiteral("mgr-1"), role);
        if (session.auth->isLocked())
            session.auth->unlock();
        reopen();
    }
    // A new form, as opened again from the treasury page.
    void reopen()
    {
        // Only the form is replaced; the session and its client stay the same. Whatever a new form
        // still knows of an earlier request must therefore come from outside the form object.
        form = std::make_unique<CompanyFundingFormState>(session.auth.get(), &session.client);
        // Accepts the review and keeps its rows, so empty lastRows means that the form stopped
        // before the review.
        form->setSummaryAsk([this](QVariantList rows, QString, QString) -> QCoro::Task<bool> {
            lastRows = rows;
            co_return true;
        });
        // Gives the PIN without calling the function it receives as second argument.
        form->setPinAsk([](QString, std::function<bool()>) -> QCoro::Task<std::optional<QString>> {
            std::optional<QString> pin = QStringLiteral("1357");
            co_return pin;
        });
        QObject::connect(form.get(), &CompanyFundingFormState::accepted, [this] { ++accepted; });
    }
    // Fills in a contribution that can be sent. The list of banks comes before the choice of one,
    // and the attestation is ticked last because changing the branch or the ticket takes the tick
    // away.
    void contribution()
    {
        form->setKind(QStringLiteral("contribution"));
        form->setBanks(QVariantList{fundingBank()});
        form->setBankId(QStringLiteral("bk-1"));
        form->setBranchId(QStringLiteral("br-1"));
        form->setText(QStringLiteral("1 234,5"), QStringLiteral("  Apport du mois de décembre  "),
                      QStringLiteral("RAW-TK-2026-001"), QStringLiteral("Joël Tshimanga"), QString());
        form->setTicketDate(QStringLiteral("2026-12-15"));
        form->setProof(FundingProofFile(QStringLiteral("ticket.png"), fundingPng));
        form->setBankReceiptChecked(true);
    }
    // Covers every outcome, failures included, so a test must still look at error() or accepted.
    bool settle() { return QTest::qWaitFor([this] { return !form->busy(); }, zorvane::testing::waitBudget(15000)); }
    // A contribution whose answer is lost: its outcome stays unknown.
    bool sendUnconfirmed()
    {
        drops = 1;
        contribution();
        form->submit();
        return settle() && form->error() == CompanyFundingFormState::unconfirmedText;
    }
    QString rowValue(const QString &label) const
    {
        for (const QVariant &r : lastRows)
            if (r.toMap().value("label").toString() == label)
                return r.toMap().value("value").toString();
        // A marker that differs from an empty text, so a missing row is not mistaken for a row
        // with no value.
        return QStringLiteral("<absent>");
    }

    // Declared before form, which uses this session's auth and client through raw pointers and so
    // has to be destroyed first.
    SessionHolderFixture session;
    std::unique_ptr<CompanyFundingFormState> form;
    bool started = false;
    int uploads = 0;
    int drops = 0;
    int accepted = 0;
    QList<QJsonObject> bodies;
    QList<QJsonObject> completions;
    QList<QByteArray> keys;
    QVariantList lastRows;
};

} // namespace

class TestCompanyFundingForm : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // An unconfirmed result, then a second press: the same key and the same
    // ticket, uploaded once.
    void contributionSentAgainIsTheSameRequest()
    {
        FundingFixture f;
        QVERIFY(f.started);
        f.drops = 1;
        f.contribution();
        f.form->submit();
        QVERIFY(f.settle());
        QCOMPARE(f.form->error(), CompanyFundingFormState::unconfirmedText);
        // A lost answer is not a success: the accepted signal must wait until the service has
        // confirmed.
        QCOMPARE(f.accepted, 0);
        // The review shows names where the request carries ids: Rawbank for bk-1 and Gombe for
        // br-1.
        QCOMPARE(f.rowValue("Origine"), QStringLiteral("Rawbank"));
        QCOMPARE(f.rowValue("Agence bancaire"), QStringLiteral("Gombe"));
        QCOMPARE(f.rowValue("Justificatif"), QStringLiteral("ticket.png"));
        QCOMPARE(f.rowValue("Motif"), QStringLiteral("Apport du mois de décembre"));
        // The form is not touched between the two presses, so nothing gives it a reason to make a
        // new request.
        f.form->submit();
        QVERIFY(f.settle());
        QCOMPARE(f.accepted, 1);
        QCOMPARE(f.uploads, 1);
        QCOMPARE(f.bodies.size(), 2);
        // Compares whole bodies, so the evidence id, the amount and the key inside must all be
        // equal, not just the header.
        QCOMPARE(f.bodies.at(0), f.bodies.at(1));
        QCOMPARE(f.keys.at(0), f.keys.at(1));
        const QJsonObject body = f.bodies.at(1);
        // The key travels twice, in the header and in the body, and both must be the same.
        QCOMPARE(f.keys.at(1), body.value("idempotency_key").toString().toLatin1());
        QCOMPARE(body.value("idempotency_key").toString().size(), 48);
        // "1 234,5" loses its inner blank, its comma becomes a point, and the result is written
        // with four decimals.
        QCOMPARE(body.value("amount").toString(), QStringLiteral("1234.5000"));
        QCOMPARE(body.value("evidence_id").toString(), QStringLiteral("ev-1"));
        // The label is the bank's pool account for the currency of the form, here
        // pool_account_usd.
        QCOMPARE(body.value("expected_bank_account_label").toString(), QStringLiteral("RAW-USD-001"));
        QCOMPARE(body.value("branch_id").toString(), QStringLiteral("br-1"));
        QCOMPARE(body.value("received_on").toString(), QStringLiteral("2026-12-15"));
        QCOMPARE(body.value("bank_receipt_checked").toBool(), true);
        QCOMPARE(body.value("pin").toString(), QStringLiteral("1357"));
        // The target belongs to an allocation and must not appear in a contribution.
        QVERIFY(!body.contains("target_type"));
        // A new ticket replaces the stored one and is uploaded again.
        f.form->setProof(FundingProofFile(QStringLiteral("autre.png"), fundingPng));
        QVERIFY(f.form->evidenceId().isEmpty());
        // The attestation was given for the former ticket, so it falls with it and has to be
        // ticked again.
        QVERIFY(!f.form->bankReceiptChecked());
    }

    // A form closed after an unconfirmed result and opened again with the
    // same content sends the same request; once answered, a new form of
    // that content is a new request.
    void reopenedFormKeepsTheUnconfirmedRequest()
    {
        FundingFixture f;
        QVERIFY(f.started);
        f.drops = 1;
        f.contribution();
        f.form->submit();
        QVERIFY(f.settle());
        QCOMPARE(f.form->error(), CompanyFundingFormState::unconfirmedText);
        const QString firstKey = f.bodies.at(0).value("idempotency_key").toString();
        QCOMPARE(firstKey.size(), 48);
        // The first round repeats the request whose answer was lost and gets its confirmation. The
        // second fills in the same content once that request is settled, and so must make a new
        // one.
        for (int round = 0; round < 2; ++round) {
            f.reopen();
            f.contribution();
            f.form->submit();
            QVERIFY(f.settle());
            QVERIFY(f.form->error().isEmpty());
        }
        QCOMPARE(f.bodies.size(), 3);
        QCOMPARE(f.bodies.at(1).value("idempotency_key").toString(), firstKey);
        // The reopened form uploads nothing new: equal bodies mean that it reuses the first
        // evidence id as well as the key.
        QCOMPARE(f.bodies.at(1), f.bodies.at(0));
        QVERIFY(f.bodies.at(2).value("idempotency_key").toString() != firstKey);
        // The ticket was uploaded for the first request and for the new one.
        QCOMPARE(f.uploads, 2);
    }

    // A request left unconfirmed belongs to the manager who sent it and to
    // his session: after a sign-out, or once another manager holds the
    // session, a form of the same content is a new request under a new key
    // with a ticket of its own; a lock keeps it for the same manager.
    void unconfirmedRequestStaysWithItsSession_data()
    {
        QTest::addColumn<QString>("step");
        // Whether the page still holds the unconfirmed request, which decides if the ticket is
        // uploaded again. It does not decide the key alone, as the checks at the end of the test
        // show.
        QTest::addColumn<bool>("sameRequest");
        QTest::newRow("lock and unlock") << "lock" << true;
        QTest::newRow("sign-out, same manager again") << "sign-out" << false;
        QTest::newRow("sign-out, another manager") << "other-after-sign-out" << false;
        QTest::newRow("another manager signs in") << "other" << false;
    }
    void unconfirmedRequestStaysWithItsSession()
    {
        QFETCH(QString, step);
        QFETCH(bool, sameRequest);
        FundingFixture f;
        QVERIFY(f.started);
        QVERIFY(f.sendUnconfirmed());
        // Kept before the session changes, to be compared with the key of the second request.
        const QByteArray firstKey = f.keys.at(0);
        if (step == u"lock") {
            f.session.auth->lock();
            f.session.auth->unlock();
        } else {
            // In the "other" case the second manager signs in over the first without a sign-out,
            // so the change of user alone must be enough to part the two requests.
            if (step != u"other")
                f.session.signOut();
            const QString next = step == u"sign-out" ? QStringLiteral("mgr-1") : QStringLiteral("mgr-2");
            QVERIFY(f.session.signInAs(next, QStringLiteral("root")));
            // A fresh sign-in may leave the session locked, and a form is not current in a locked
            // session.
            if (f.session.auth->isLocked())
                f.session.auth->unlock();
        }
        QVERIFY(!f.session.auth->isLocked());
        // The new form is made after the session has changed; the old one was bound to the session
        // before it.
        f.reopen();
        QVERIFY(f.form->isCurrent());
        f.contribution();
        f.form->submit();
        QVERIFY(f.settle());
        QVERIFY2(f.form->error().isEmpty(), qPrintable(f.form->error()));
        // Comes from the second form alone, since the first ended unconfirmed.
        QCOMPARE(f.accepted, 1);
        QCOMPARE(f.bodies.size(), 2);
        // The page forgets its request at a sign-out; the client's store
        // of keys does not: the same manager's same request goes again
        // under its first key. Another manager never meets it.
        const bool sameKey = sameRequest || step == u"sign-out";
        // Lock and unlock keeps the key and the ticket. The same manager after a sign-out gets the
        // first key again but uploads a second ticket. Another manager gets a new key and a new
        // ticket, with or without a sign-out.
        QCOMPARE(f.keys.at(1) == firstKey, sameKey);
        QCOMPARE(f.uploads, sameRequest ? 1 : 2);
    }

    // An unknown outcome that comes back after its manager left is kept for
    // nobody: the next manager's form of the same content is a new request.
    void lateUnknownOutcomeIsKeptForNobody()
    {
        FundingFixture f;
        QVERIFY(f.started);
        // Replaces the fixture's handler so that the first answer is lost after a delay of 1500
        // ms, which leaves time to change managers while the request is still open.
        f.session.service.on("POST", "/v1/company-funding", [&f](const RecordedRequest &r) {
            f.bodies.append(r.json());
            f.keys.append(r.header("idempotency-key"));
            // The body has just been added, so a size of 1 means this is the first request.
            if (f.bodies.size() == 1)
                return FakeResponse::dropped().withDelay(1500);
            return FakeResponse::json({{"success", true}, {"request_id", "req-2"}, {"status", "pending"}});
        });
        f.contribution();
        f.form->submit();
        // The sign-out must not come before the request has reached the service, or there would be
        // no late outcome to test.
        QVERIFY(QTest::qWaitFor([&f] { return f.bodies.size() == 1; }, zorvane::testing::waitBudget(5000)));
        f.session.signOut();
        QVERIFY(f.session.signInAs(QStringLiteral("mgr-2"), QStringLiteral("root")));
        if (f.session.auth->isLocked())
            f.session.auth->unlock();
        // Waits for the first manager's form to receive its lost answer; reopening earlier would
        // replace that form while its request is still open.
        QVERIFY(f.settle());
        f.reopen();
        f.contribution();
        f.form->submit();
        QVERIFY(f.settle());
        QCOMPARE(f.accepted, 1);
        QCOMPARE(f.bodies.size(), 2);
        // The second manager must not inherit the first key, or his funding could be taken for a
        // repeat of a request that was not his.
        QVERIFY(f.keys.at(1) != f.keys.at(0));
        QCOMPARE(f.uploads, 2);
    }

    // An allocation with banks on offer but none chosen: it is paid from the legacy treasury and
    // needs no ticket.
    void allocationFromLegacyFunds()
    {
        FundingFixture f;
        QVERIFY(f.started);
        f.form->setKind(QStringLiteral("allocation"));
        f.form->setBanks(QVariantList{fundingBank()});
        // The account is typed with a dash and a blank; both are dropped, and the body carries
        // 243000000000033.
        f.form->setText(QStringLiteral("12,5"), QStringLiteral("Dotation de la cabine Kintambo"), QString(), QString(),
                        QStringLiteral("243-000 000000033"));
        f.form->setTargetType(QStringLiteral("cabine"));
        f.form->submit();
        QVERIFY(f.settle());
        QCOMPARE(f.accepted, 1);
        QCOMPARE(f.uploads, 0);
        const QJsonObject body = f.bodies.value(0);
        QCOMPARE(body.value("treasury_source").toString(), QStringLiteral("legacy"));
        QCOMPARE(body.value("amount").toString(), QStringLiteral("12.5000"));
        QCOMPARE(body.value("target_identifier").toString(), QStringLiteral("243000000000033"));
        QCOMPARE(body.value("target_type").toString(), QStringLiteral("cabine"));
        // These keys must be missing altogether: contains() would also find a key sent with a null
        // value.
        for (const char *key : {"bank_id", "branch_id", "expected_bank_account_label", "evidence_id"})
            QVERIFY2(!body.contains(QLatin1String(key)), key);
        QCOMPARE(f.rowValue("Origine"), QStringLiteral("Trésorerie non ventilée · origine bancaire à rapprocher"));
        // With no bank chosen the review leaves the row out instead of showing it empty.
        QCOMPARE(f.rowValue("Compte bancaire Zorvane"), QStringLiteral("<absent>"));
        // For reading, the account is split after its first three digits; the request carries it
        // in one piece.
        QCOMPARE(f.rowValue("Compte Zorvane bénéficiaire"), QStringLiteral("243 000000000033"));
    }

    // A dotation names who it credits, as the service knows the account:
    // in the review and on the PIN card; an account nobody holds is
    // refused at its field before any review or PIN.
    void allocationNamesItsHolder_data()
    {
        QTest::addColumn<QByteArray>("search");
        QTest::addColumn<QString>("holder");
        QTest::newRow("known") << QByteArray(R"({"success":true,"results":[{"title":"Bintou Kalala","entity_type":"user",)"
                                             R"("zorvane_account_number":"243000000000025"}]})")
                               << QStringLiteral("Bintou Kalala");
        // The search does return someone, but under an account ending in 017 and not 025. The form
        // has to compare the account number and not take the first result as the holder.
        QTest::newRow("nobody") << QByteArray(R"({"success":true,"results":[{"title":"Autre","entity_type":"user",)"
                                              R"("zorvane_account_number":"243000000000017"}]})")
                                << QString();
    }
    void allocationNamesItsHolder()
    {
        QFETCH(QByteArray, search);
        QFETCH(QString, holder);
        FundingFixture f;
        QVERIFY(f.started);
        f.session.service.on("GET", "/v1/root/global-search", FakeResponse::raw(200, search));
        QString pinCard;
        // Replaces the fixture's PIN callback to read the card at the moment the PIN is asked for,
        // which is when the manager would see it.
        f.form->setPinAsk([&f, &pinCard](QString, std::function<bool()>) -> QCoro::Task<std::optional<QString>> {
            pinCard = f.form->pinCard();
            std::optional<QString> pin = QStringLiteral("1357");
            co_return pin;
        });
        f.form->setKind(QStringLiteral("allocation"));
        f.form->setBanks(QVariantList{fundingBank()});
        f.form->setText(QStringLiteral("50"), QStringLiteral("Dotation du compte de Bintou"), QString(), QString(),
                        QStringLiteral("243000000000025"));
        f.form->submit();
        QVERIFY(f.settle());
        // The service is asked for the full account number as typed, with no grouping blank.
        QCOMPARE(f.session.service.requestsTo("GET", "/v1/root/global-search").constLast().query().queryItemValue("q"),
                 QStringLiteral("243000000000025"));
        if (holder.isEmpty()) {
            QCOMPARE(f.form->fieldErrors().value("target").toString(), CompanyFundingFormState::unknownTargetText);
            // No review rows and no PIN card show that the form stopped at the target field,
            // before either question.
            QVERIFY(f.lastRows.isEmpty());
            QVERIFY(pinCard.isEmpty());
            QCOMPARE(f.bodies.size(), 0);
            return;
        }
        QCOMPARE(f.accepted, 1);
        QCOMPARE(f.rowValue("Bénéficiaire"), holder);
        QCOMPARE(f.rowValue("Compte Zorvane bénéficiaire"), QStringLiteral("243 000000000025"));
        QVERIFY2(pinCard.contains(QStringLiteral("Crédité à Bintou Kalala · compte 243 000000000025")), qPrintable(pinCard));
        // The card writes the amount for reading, with a comma and two decimals, unlike the four
        // decimals with a point used in the request.
        QVERIFY2(pinCard.contains(QStringLiteral("50,00 USD")), qPrintable(pinCard));
    }

    // What stops a submission before anything is sent.
    void refusals_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QVariantMap>("bankChanges");
        QTest::addColumn<QString>("currency");
        QTest::addColumn<QString>("branch");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("purpose");
        // The key expected in fieldErrors(), or empty when the refusal concerns the bank and not a
        // typed field. In that case the error column holds the general message.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("error");
        // Has the exact type of the bankChanges column, because QTest requires the type of each
        // value to match its column.
        const QVariantMap none;
        QTest::newRow("amount zero") << "root" << none << "USD" << "" << "0,00" << "Apport de décembre" << "amount" << "";
        // One decimal more than the four that the request carries, so the amount is refused and
        // not rounded.
        QTest::newRow("amount five decimals") << "root" << none << "USD" << "" << "1,23456" << "Apport de décembre" << "amount" << "";
        // Blanks do not count towards the length: only the six letters of "Apport" remain.
        QTest::newRow("purpose too short") << "root" << none << "USD" << "" << "100" << " Apport   " << "purpose" << "";
        // fundingBank() has a pool account in USD alone, so changing the currency is enough to
        // make this bank unusable.
        QTest::newRow("no pool account in CDF")
            << "root" << none << "CDF" << "" << "100" << "Apport de décembre" << ""
            << "Le compte bancaire Zorvane en CDF n’est pas configuré. Un responsable doit compléter la banque.";
        // The reason given by the service is shown as it stands; the next row has none and gets
        // the form's own sentence.
        QTest::newRow("currency not eligible")
            << "root" << QVariantMap{{"readiness_by_currency", QVariantMap{{"USD", QVariantMap{{"eligible", false}, {"reason", "Plafond atteint."}}}}}}
            << "USD" << "" << "100" << "Apport de décembre" << "" << "Plafond atteint.";
        QTest::newRow("currency not ready, no reason")
            << "root" << QVariantMap{{"readiness_by_currency", QVariantMap{{"USD", QVariantMap{{"ready", false}}}}}}
            << "USD" << "" << "100" << "Apport de décembre" << "" << "Cette banque n’est pas prête pour cette opération.";
        QTest::newRow("bank cannot receive")
            << "root" << QVariantMap{{"can_receive", false}} << "USD" << "" << "100" << "Apport de décembre" << ""
            << "Cette banque n’est pas prête. Vérifiez le compte, la certification et l’affectation d’un agent Zorvane.";
        // br-2 refuses the attestation that the bank itself allows, and a bank manager cannot
        // submit without it.
        QTest::newRow("bank manager, branch says no")
            << "bank_staff" << none << "USD" << "br-2" << "100" << "Apport de décembre" << ""
            << CompanyFundingFormState::attestationText;
    }
    void refusals()
    {
        QFETCH(QString, role);
        QFETCH(QVariantMap, bankChanges);
        QFETCH(QString, currency);
        QFETCH(QString, branch);
        QFETCH(QString, amount);
        QFETCH(QString, purpose);
        QFETCH(QString, field);
        QFETCH(QString, error);
        FundingFixture f(role);
        QVERIFY(f.started);
        // Starts from a form that could be sent and then changes what the row asks for, so the
        // refusal has a single cause.
        f.contribution();
        f.form->setBanks(QVariantList{fundingBank(bankChanges)});
        // The bank is chosen again after the new list, so that the form works with the changed
        // bank and not with the one set by contribution().
        f.form->setBankId(QStringLiteral("bk-1"));
        f.form->setCurrency(currency);
        f.form->setBranchId(branch);
        // Comes after the branch, whose change clears the tick. For br-2 it is not enough, as the
        // attestation cannot be given there.
        f.form->setBankReceiptChecked(true);
        f.form->setText(amount, purpose, QStringLiteral("RAW-TK-2026-001"), QStringLiteral("Joël Tshimanga"), QString());
        f.form->submit();
        QVERIFY(f.settle());
        if (!field.isEmpty())
            QVERIFY2(f.form->fieldErrors().contains(field), qPrintable(field));
        QCOMPARE(f.form->error(), error);
        // The three checks below cover each stage: no request, no ticket uploaded, no review
        // shown.
        QCOMPARE(f.bodies.size(), 0);
        QCOMPARE(f.uploads, 0);
        QVERIFY(f.lastRows.isEmpty());
    }

    // The branch's explicit false wins over the bank's true; the box is only
    // offered where the attestation can be given.
    void attestation()
    {
        FundingFixture f(QStringLiteral("bank_staff"));
        QVERIFY(f.started);
        f.contribution();
        // br-1 says nothing about attestation, so the bank's own true applies.
        QVERIFY(f.form->canAttest());
        f.form->setBranchId(QStringLiteral("br-2"));
        QVERIFY(!f.form->canAttest());
        // With no branch chosen the bank decides again.
        f.form->setBranchId(QString());
        QVERIFY(f.form->canAttest());
        // The tick set by contribution() was for br-1 and does not come back once the branch has
        // changed, so the manager has to give it again.
        QVERIFY(!f.form->bankReceiptChecked());
        f.form->setBankReceiptChecked(true);
        f.form->submit();
        QVERIFY(f.settle());
        QCOMPARE(f.accepted, 1);
        // isNull() is false for a missing key, so this shows that branch_id is sent as an explicit
        // null when no branch is chosen.
        QVERIFY(f.bodies.value(0).value("branch_id").isNull());
    }

    // A correction prefilled from a rejected request; a bank no longer
    // offered leaves the choice empty.
    void correctionPrefill()
    {
        FundingFixture f;
        QVERIFY(f.started);
        // The offered banks are set before the rejected request, which lets the form see that
        // bk-gone is not among them.
        f.form->setBanks(QVariantList{fundingBank()});
        f.form->setPrevious(QVariantMap{{"status", "rejected"}, {"amount", "250.0000"}, {"currency", "CDF"},
                                        {"purpose", "Apport corrigé"}, {"bank_id", "bk-gone"}, {"evidence_id", "ev-9"},
                                        {"received_on", "2026-12-01T00:00:00Z"}});
        QCOMPARE(f.form->currency(), QStringLiteral("CDF"));
        QVERIFY(f.form->bankId().isEmpty());
        // Only the day is kept from the stored date and time.
        QCOMPARE(f.form->ticketDate(), QStringLiteral("2026-12-01"));
        // The stored ticket comes with the correction, although its bank is no longer offered.
        QCOMPARE(f.form->evidenceId(), QStringLiteral("ev-9"));
        QVERIFY(f.form->rejectedNote().startsWith(u"Le refus précédent reste conservé."));
    }

    // Completing the bank of a historical contribution: amount, currency,
    // reference, date and ticket stay as stored; only the bank, branch,
    // depositor and attestation are sent. Without a stored ticket it cannot
    // be completed.
    void completion_data()
    {
        QTest::addColumn<QString>("evidence");
        QTest::addColumn<QString>("error");
        QTest::newRow("ticket kept") << "ev-7" << "";
        QTest::newRow("no stored ticket") << "" << CompanyFundingFormState::ticketMissingText;
    }
    void completion()
    {
        QFETCH(QString, evidence);
        QFETCH(QString, error);
        FundingFixture f;
        QVERIFY(f.started);
        f.form->setBanks(QVariantList{fundingBank()});
        // Set before the earlier request is loaded, so that its values arrive in a form already in
        // completion mode.
        f.form->setCompleteBankDetails(true);
        f.form->setPrevious(QVariantMap{{"request_id", "req-7"}, {"status", "approved"}, {"amount", "300"}, {"currency", "USD"},
                                        {"purpose", "Apport historique de 2025"}, {"bank_reference", "OLD-REF-1"},
                                        {"received_on", "2025-06-01"}, {"evidence_id", evidence},
                                        {"source_bank", "Banque inconnue"}, {"source_account_label", "Compte 12"}});
        QCOMPARE(f.form->completionNote(), QStringLiteral("Saisie historique conservée : Banque inconnue · Compte 12"));
        // In this mode the amount's currency and the ticket date belong to the stored
        // contribution, so both setters must leave them unchanged.
        f.form->setCurrency(QStringLiteral("CDF"));
        QCOMPARE(f.form->currency(), QStringLiteral("USD"));
        f.form->setTicketDate(QStringLiteral("2026-01-01"));
        QCOMPARE(f.form->ticketDate(), QStringLiteral("2025-06-01"));
        f.form->setBankId(QStringLiteral("bk-1"));
        // The first three texts repeat the stored values; the depositor is the new one.
        f.form->setText(QStringLiteral("300"), QStringLiteral("Apport historique de 2025"), QStringLiteral("OLD-REF-1"),
                        QStringLiteral(" Mado Kabila "), QString());
        f.form->submit();
        QVERIFY(f.settle());
        QCOMPARE(f.form->error(), error);
        QCOMPARE(f.uploads, 0);
        // A completion goes to the bank-details path of req-7. A body recorded here would mean
        // that a second contribution had been created.
        QCOMPARE(f.bodies.size(), 0);
        if (!error.isEmpty()) {
            QCOMPARE(f.completions.size(), 0);
            return;
        }
        QCOMPARE(f.accepted, 1);
        QCOMPARE(f.rowValue("Opération"), QStringLiteral("Complément de la banque de l’apport existant"));
        QCOMPARE(f.rowValue("Justificatif"), QStringLiteral("Ticket déjà enregistré"));
        const QJsonObject body = f.completions.value(0);
        // QJsonObject gives its keys in alphabetical order, so the expected list is written that
        // way. Comparing the full list also proves that amount, currency, reference, date and
        // evidence id are not sent, and that branch_id is present although no branch was chosen.
        QCOMPARE(body.keys(), (QStringList{"bank_id", "bank_receipt_checked", "branch_id", "depositor_name",
                                           "expected_bank_account_label", "pin"}));
        QCOMPARE(body.value("depositor_name").toString(), QStringLiteral("Mado Kabila"));
        QCOMPARE(body.value("expected_bank_account_label").toString(), QStringLiteral("RAW-USD-001"));
    }

    // A sign-out while the form is open: stale for good, typed texts gone.
    void staleAfterSignOut()
    {
        FundingFixture f;
        QVERIFY(f.started);
        f.contribution();
        QVERIFY(f.form->isCurrent());
        // A lock alone is enough to make an open form stale, with no sign-out. In the lock row of
        // unconfirmedRequestStaysWithItsSession() the work goes on in a new form.
        f.session.auth->lock();
        QVERIFY(!f.form->isCurrent());
        QCOMPARE(f.form->title(), QStringLiteral("Session modifiée"));
        // The private content must be gone at once, so it is checked straight after the lock with
        // no wait.
        QVERIFY(f.form->property("depositorName").toString().isEmpty());
        QVERIFY(f.form->proof().isEmpty());
        // The press on a stale form must not lead to a request, even though the form was complete
        // a moment before.
        f.form->submit();
        QCOMPARE(f.bodies.size(), 0);
    }
};

QTEST_MAIN(TestCompanyFundingForm)
#include "tst_company_funding_form.moc"
