// Paying a public institution over the fake wallet service: the exact
// amount on the wire, the information each definition asks and the
// `form_data` it sends, the balance check before any PIN, and an answer lost
// after sending that leaves the payment uncertain: never sent again from the
// page, and sent again only under the same key once the page is reopened.

#include "payments_fixture.h"

#include "personal/payments/pay_institution_screen_state.h"
#include "support/faulty_secure_store.h"
#include "support/test_keychain.h"

#include <QJsonArray>
#include <QSet>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

namespace {

const QByteArray payPath = "/v1/public/organizations/org-1/payments";

QJsonObject definitions(const QJsonArray &more = {})
{
    QJsonArray list{QJsonObject{{"definition_id", "def-1"},
                                {"title", "Frais de laboratoire"},
                                {"fixed_amount", "500"},
                                {"currency", "CDF"}},
                    QJsonObject{{"definition_id", "def-2"}, {"currency", "USD"}}};
    for (const QJsonValue &entry : more)
        list.append(entry);
    return {{"success", true}, {"definitions", list}};
}

QJsonArray requiredFields(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).array();
}

// A page of org-1 with 2000 USD and 150000 CDF on the active account.
struct Page {
    explicit Page(PaymentsFixture &f, const QJsonArray &more = {})
    {
        f.service().on("GET", "/v1/public/organizations/org-1/payment-definitions", FakeResponse::json(definitions(more)));
        f.wallet->seedAccountBalance(QStringLiteral("acc-1"), 1,
                                     {OrderedJson::fromQJson(QJsonObject{{"account_role", "wallet"}, {"currency", "USD"}, {"balance", "2000"},
                                                                         {"status", "active"}}),
                                      OrderedJson::fromQJson(QJsonObject{{"account_role", "wallet"}, {"currency", "CDF"}, {"balance", "150000"},
                                                                         {"status", "active"}})});
        state = std::make_unique<PayInstitutionScreenState>(f.holders(), f.pinAsk());
        state->setOrgId(QStringLiteral("org-1"));
        (void)QTest::qWaitFor([this] { return !state->loading(); }, zorvane::testing::waitBudget(5000));
    }
    std::unique_ptr<PayInstitutionScreenState> state;
};

bool settle(PayInstitutionScreenState &state)
{
    return QTest::qWaitFor([&] { return !state.submitting(); }, zorvane::testing::waitBudget(8000));
}

} // namespace

class TestPayInstitutionScreenState : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void exactAmounts_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("sent");
        QTest::newRow("comma") << "1500,5" << "1500.5000";
        QTest::newRow("grouped") << "1 500,5" << "1500.5000";
        QTest::newRow("narrow space") << QStringLiteral("1\u202F500") << "1500.0000";
        QTest::newRow("point") << "12.25" << "12.2500";
        QTest::newRow("five decimals") << "1,00001" << "";
        QTest::newRow("zero") << "0,00" << "";
        QTest::newRow("letters") << "12abc" << "";
        QTest::newRow("negative") << "-3" << "";
        QTest::newRow("blank") << "   " << "";
    }
    void exactAmounts()
    {
        QFETCH(QString, typed);
        QFETCH(QString, sent);
        QCOMPARE(PayInstitutionScreenState::exactAmount(typed).value_or(QString()), sent);
    }

    void balanceCheck_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<double>("balance");
        QTest::addColumn<bool>("refused");
        QTest::newRow("equal") << "12.5000" << 12.5 << false;
        QTest::newRow("one cent more") << "12.5100" << 12.5 << true;
        QTest::newRow("below") << "0.0100" << 0.02 << false;
        QTest::newRow("binary noise") << "0.3000" << 0.1 + 0.2 << false;
        QTest::newRow("large") << "99999999999999.0000" << 1e13 << true;
    }
    void balanceCheck()
    {
        QFETCH(QString, amount);
        QFETCH(double, balance);
        QFETCH(bool, refused);
        QCOMPARE(PayInstitutionScreenState::exceeds(amount, balance), refused);
    }

    void fixedAmountDefinition()
    {
        PaymentsFixture f;
        QVERIFY(f.started);
        Page page(f);
        PayInstitutionScreenState &state = *page.state;
        QCOMPARE(state.definitionTitles(),
                 QStringList({"Montant libre", "Frais de laboratoire", "Sans titre"}));
        state.select(1);
        QCOMPARE(state.amountText(), QStringLiteral("500"));
        QCOMPARE(state.currency(), QStringLiteral("CDF"));
        QVERIFY(!state.amountEditable());
        state.select(0);
        QVERIFY(state.amountText().isEmpty());
        QVERIFY(state.amountEditable());
        QCOMPARE(state.currency(), QStringLiteral("CDF"));
    }

    void exactAmountOnTheWire()
    {
        PaymentsFixture f;
        QVERIFY(f.started);
        f.service().on(
            "POST", payPath,
            FakeResponse::json({{"success", true}, {"reference", "PAY-001"}, {"transaction_id", "t-1"}}));
        Page page(f);
        PayInstitutionScreenState &state = *page.state;
        state.setCurrency(QStringLiteral("USD"));
        state.setAmountText(QStringLiteral("1 500,5"));
        state.submit();
        QVERIFY(settle(state));
        QCOMPARE(f.pin.asked, 1);
        QVERIFY(f.pin.subtitle.contains(QStringLiteral("500,50")));
        const QList<RecordedRequest> sent = f.service().requestsTo("POST", payPath);
        QCOMPARE(sent.size(), 1);
        QVERIFY2(sent.first().body.contains("\"amount\":1500.5000"), sent.first().body.constData());
        QCOMPARE(sent.first().json().value(QStringLiteral("currency")).toString(), QStringLiteral("USD"));
        QCOMPARE(sent.first().json().value(QStringLiteral("transaction_pin")).toString(), QStringLiteral("9173"));
        QVERIFY(!sent.first().json().contains(QStringLiteral("definition_id")));
        QCOMPARE(state.successText(), QStringLiteral("Paiement effectué. Réf: PAY-001"));
    }

    void refusedBeforeAnyPin_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("currency");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("fieldError");
        QTest::newRow("balance plus one cent") << "2000,01" << "USD" << "Solde insuffisant" << "";
        QTest::newRow("too many decimals") << "10,12345" << "USD" << "" << "Montant invalide";
        QTest::newRow("letters") << "dix" << "USD" << "" << "Montant invalide";
        QTest::newRow("zero") << "0" << "USD" << "" << "Doit être supérieur à 0";
        QTest::newRow("blank") << " " << "USD" << "" << "Le montant est requis";
        QTest::newRow("cdf above") << "150001" << "CDF" << "Solde insuffisant" << "";
        const QString step = QStringLiteral("Utilisez deux décimales en USD et un montant entier en CDF.");
        QTest::newRow("cents of a cent") << "10.555" << "USD" << "" << step;
        QTest::newRow("francs with decimals") << "100,5" << "CDF" << "" << step;
        QTest::newRow("signed") << "-5" << "USD" << "" << "Saisissez un montant sans signe.";
    }
    void refusedBeforeAnyPin()
    {
        QFETCH(QString, typed);
        QFETCH(QString, currency);
        QFETCH(QString, message);
        QFETCH(QString, fieldError);
        PaymentsFixture f;
        QVERIFY(f.started);
        Page page(f);
        PayInstitutionScreenState &state = *page.state;
        state.setCurrency(currency);
        state.setAmountText(typed);
        state.submit();
        QVERIFY(settle(state));
        QCOMPARE(state.errorText(), message);
        QCOMPARE(state.amountError(), fieldError);
        QCOMPARE(f.pin.asked, 0);
        QCOMPARE(f.service().countOf("POST", payPath), 0);
    }

    void lostAnswerIsUncertainAndNeverResent_data()
    {
        QTest::addColumn<int>("how");
        QTest::newRow("connection dropped") << 0;
        QTest::newRow("unreadable success") << 1;
        QTest::newRow("server error") << 2;
        QTest::newRow("gateway time-out") << 3;
    }
    void lostAnswerIsUncertainAndNeverResent()
    {
        QFETCH(int, how);
        PaymentsFixture f;
        QVERIFY(f.started);
        if (how == 0)
            f.service().on("POST", payPath, FakeResponse::dropped());
        else if (how == 1)
            f.service().on("POST", payPath, FakeResponse::raw(200, "<html>"));
        else if (how == 2)
            f.service().on("POST", payPath, FakeResponse::json(500, {{"success", false}, {"error", "Erreur interne"}}));
        else
            f.service().on("POST", payPath, FakeResponse::raw(504, "Gateway Timeout", "text/plain"));
        Page page(f);
        PayInstitutionScreenState &state = *page.state;
        state.select(2);
        state.setAmountText(QStringLiteral("25"));
        state.submit();
        QVERIFY(settle(state));
        QVERIFY(state.uncertain());
        QCOMPARE(state.errorText(), PayInstitutionScreenState::interruptedText);
        QVERIFY(!state.errorText().contains(QStringLiteral("Echec")));
        QVERIFY(!state.canSubmit());
        QCOMPARE(f.service().requestsTo("POST", payPath).first().json().value(QStringLiteral("definition_id")).toString(),
                 QStringLiteral("def-2"));
        state.submit();
        QVERIFY(settle(state));
        QCOMPARE(f.pin.asked, 1);
        QCOMPARE(f.service().countOf("POST", payPath), 1);
    }

    // What the definition asks, filled in, and the `form_data` sent: the
    // definition's fields in their order, trimmed, then for an education
    // fee the pupil, the class and the instalment.
    void formDataSent_data()
    {
        QTest::addColumn<QString>("category");
        QTest::addColumn<QByteArray>("fields");
        QTest::addColumn<QStringList>("typed"); // name, text, name, text…
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("education"); // pupil, class, instalment
        QTest::addColumn<QByteArray>("sent");       // empty: no form_data
        const QStringList none;
        QTest::newRow("asked fields, trimmed, empty optional kept")
            << "other"
            << QByteArray(R"([{"name":"matricule","label":"Matricule","required":true},)"
                          R"({"name":"email","label":"E-mail","type":"email"},{"label":"sans nom"}])")
            << QStringList{"matricule", "  A-12 "} << QStringList{"matricule", "email"} << none
            << QByteArray(R"({"matricule":"A-12","email":""})");
        QTest::newRow("later entry of a name replaces the earlier")
            << "other"
            << QByteArray(R"([{"name":"ref","label":"Référence"},{"name":"date","type":"date"},{"name":"ref","label":"Dossier"}])")
            << QStringList{"ref", "D-9", "date", "2024-09-01"} << QStringList{"ref", "date"} << none
            << QByteArray(R"({"ref":"D-9","date":"2024-09-01"})");
        QTest::newRow("no fields, not education: nothing sent")
            << "other" << QByteArray("[]") << none << none << none << QByteArray();
        QTest::newRow("education fee without fields")
            << "school_fees" << QByteArray() << none << none << QStringList{" Amani Kabila ", "L2 Droit", ""}
            << QByteArray(R"({"student_name":"Amani Kabila","classroom":"L2 Droit","tranche":""})");
        QTest::newRow("education fee: its own inputs take the pupil and class fields")
            << "tuition"
            << QByteArray(R"([{"name":"student_name","required":true},{"name":"auditoire","required":true},)"
                          R"({"name":"matricule","label":"Matricule","required":true},{"name":"classroom"}])")
            << QStringList{"matricule", "M-1"} << QStringList{"matricule"} << QStringList{"Amani", "L2", "1re tranche"}
            << QByteArray(R"({"student_name":"Amani","auditoire":"","matricule":"M-1","classroom":"L2","tranche":"1re tranche"})");
    }
    void formDataSent()
    {
        QFETCH(QString, category);
        QFETCH(QByteArray, fields);
        QFETCH(QStringList, typed);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, education);
        QFETCH(QByteArray, sent);
        PaymentsFixture f;
        QVERIFY(f.started);
        f.service().on("POST", payPath, FakeResponse::json({{"success", true}, {"reference", "PAY-7"}}));
        QJsonObject definition{{"definition_id", "def-3"}, {"title", "Frais"}, {"currency", "USD"},
                               {"payment_category", category}};
        if (!fields.isEmpty())
            definition.insert("required_fields", requiredFields(fields));
        Page page(f, QJsonArray{definition});
        PayInstitutionScreenState &state = *page.state;
        state.select(3);
        QCOMPARE(state.educationFee(), !education.isEmpty());
        QStringList names;
        for (const QVariant &field : state.fields())
            names << field.toMap().value(QStringLiteral("name")).toString();
        QCOMPARE(names, shown);
        for (qsizetype i = 0; i + 1 < typed.size(); i += 2)
            state.setFieldText(typed[i], typed[i + 1]);
        if (!education.isEmpty()) {
            state.setStudentName(education[0]);
            state.setClassroom(education[1]);
            state.setTranche(education[2]);
        }
        state.setAmountText(QStringLiteral("40"));
        state.submit();
        QVERIFY(settle(state));
        QCOMPARE(state.errorText(), QString());
        const QList<RecordedRequest> posts = f.service().requestsTo("POST", payPath);
        QCOMPARE(posts.size(), 1);
        const QByteArray body = posts.first().body;
        if (sent.isEmpty())
            QVERIFY2(!body.contains("form_data"), body.constData());
        else
            QVERIFY2(body.contains("\"form_data\":" + sent + ","), body.constData());
        QVERIFY2(body.startsWith(R"({"definition_id":"def-3","amount":40.0000,"currency":"USD",)"), body.constData());
        QVERIFY(!posts.first().json().value(QStringLiteral("idempotency_key")).toString().isEmpty());
        QCOMPARE(state.successText(), QStringLiteral("Paiement effectué. Réf: PAY-7"));
    }

    // A field that refuses its text stops the payment before the PIN.
    void requiredInformationRefused_data()
    {
        QTest::addColumn<QString>("category");
        QTest::addColumn<QByteArray>("fields");
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<QString>("field"); // "student", "classroom" or a field name
        QTest::addColumn<QString>("message");
        QTest::newRow("required text left blank")
            << "other" << QByteArray(R"([{"name":"matricule","required":true}])") << QStringList{"matricule", "   "}
            << "matricule" << "Champ requis";
        QTest::newRow("required number empty")
            << "other" << QByteArray(R"([{"name":"n","type":"number","required":true}])") << QStringList{}
            << "n" << "Champ requis";
        QTest::newRow("required date empty")
            << "other" << QByteArray(R"([{"name":"d","type":"date","required":true}])") << QStringList{}
            << "d" << "Champ requis";
        QTest::newRow("required e-mail without at sign")
            << "other" << QByteArray(R"([{"name":"mail","type":"email","required":true}])")
            << QStringList{"mail", "parent.example.cd"} << "mail" << "Email invalide";
        QTest::newRow("required e-mail empty")
            << "other" << QByteArray(R"([{"name":"mail","type":"email","required":true}])") << QStringList{}
            << "mail" << "L'email est requis";
        QTest::newRow("education fee without pupil")
            << "canteen" << QByteArray() << QStringList{} << "student" << "Champ requis";
        QTest::newRow("education fee without class")
            << "boarding" << QByteArray() << QStringList{} << "classroom" << "Champ requis";
    }
    void requiredInformationRefused()
    {
        QFETCH(QString, category);
        QFETCH(QByteArray, fields);
        QFETCH(QStringList, typed);
        QFETCH(QString, field);
        QFETCH(QString, message);
        PaymentsFixture f;
        QVERIFY(f.started);
        QJsonObject definition{{"definition_id", "def-3"}, {"currency", "USD"}, {"payment_category", category}};
        if (!fields.isEmpty())
            definition.insert("required_fields", requiredFields(fields));
        Page page(f, QJsonArray{definition});
        PayInstitutionScreenState &state = *page.state;
        state.select(3);
        for (qsizetype i = 0; i + 1 < typed.size(); i += 2)
            state.setFieldText(typed[i], typed[i + 1]);
        if (field != u"student")
            state.setStudentName(QStringLiteral("Amani"));
        if (field != u"classroom")
            state.setClassroom(QStringLiteral("L2"));
        state.setAmountText(QStringLiteral("40"));
        QVERIFY(state.fieldErrors().value(field).toString().isEmpty());
        state.submit();
        QVERIFY(settle(state));
        const QString shown = field == u"student"     ? state.studentNameError()
                              : field == u"classroom" ? state.classroomError()
                                                      : state.fieldErrors().value(field).toString();
        QCOMPARE(shown, message);
        QCOMPARE(f.pin.asked, 0);
        QCOMPARE(f.service().countOf("POST", payPath), 0);
    }

    void optionalEmailTakesAnyText()
    {
        PaymentsFixture f;
        QVERIFY(f.started);
        f.service().on("POST", payPath, FakeResponse::json({{"success", true}, {"reference", "PAY-8"}}));
        Page page(f, QJsonArray{QJsonObject{{"definition_id", "def-3"},
                                            {"required_fields", requiredFields(R"([{"name":"mail","type":"email"}])")}}});
        PayInstitutionScreenState &state = *page.state;
        state.select(3);
        state.setFieldText(QStringLiteral("mail"), QStringLiteral("pas un e-mail"));
        state.setAmountText(QStringLiteral("5"));
        state.submit();
        QVERIFY(settle(state));
        QCOMPARE(f.service().countOf("POST", payPath), 1);
        QVERIFY(f.service().requestsTo("POST", payPath).first().body.contains(R"("form_data":{"mail":"pas un e-mail"})"));
    }

    // The page is closed after an uncertain answer and opened again: the
    // same form is sent under the same key, and the service, which keeps
    // one payment per key, has paid once. The record then goes.
    void uncertainPaymentOutlivesThePage_data()
    {
        QTest::addColumn<bool>("sameForm");
        QTest::newRow("same form: same key") << true;
        QTest::newRow("other amount: its own payment") << false;
    }
    void uncertainPaymentOutlivesThePage()
    {
        QFETCH(bool, sameForm);
        const std::unique_ptr<KeychainSecureStore> store = keychain(QStringLiteral("institution-page"));
        if (!store)
            QSKIP("no Secret Service in this session (run the tests inside scripts/with-keyring.sh)");
        PaymentsFixture f;
        QVERIFY(f.started);
        f.recordStore = store.get();
        // The service: one payment per key; the first answer is lost.
        QSet<QString> payments;
        int answered = 0;
        f.service().on("POST", payPath, [&](const RecordedRequest &request) {
            payments.insert(request.json().value(QStringLiteral("idempotency_key")).toString());
            if (answered++ == 0)
                return FakeResponse::dropped();
            return FakeResponse::json({{"success", true}, {"reference", "PAY-9"}});
        });
        const QByteArray fields = R"([{"name":"matricule","label":"Matricule","required":true}])";
        const QJsonArray more{QJsonObject{{"definition_id", "def-3"}, {"required_fields", requiredFields(fields)}}};
        const auto fill = [](PayInstitutionScreenState &state, const QString &amount) {
            state.select(3);
            state.setFieldText(QStringLiteral("matricule"), QStringLiteral("M-1"));
            state.setAmountText(amount);
        };
        {
            Page first(f, more);
            fill(*first.state, QStringLiteral("25"));
            first.state->submit();
            QVERIFY(settle(*first.state));
            QVERIFY(first.state->uncertain());
        }
        Page again(f, more);
        QVERIFY(!again.state->uncertain());
        fill(*again.state, sameForm ? QStringLiteral("25,00") : QStringLiteral("26"));
        again.state->submit();
        QVERIFY(settle(*again.state));
        QCOMPARE(again.state->successText(), QStringLiteral("Paiement effectué. Réf: PAY-9"));
        const QList<RecordedRequest> posts = f.service().requestsTo("POST", payPath);
        QCOMPARE(posts.size(), 2);
        QCOMPARE(payments.size(), sameForm ? 1 : 2);
        QCOMPARE(posts[0].json().value(QStringLiteral("form_data")).toObject(), QJsonObject({{"matricule", "M-1"}}));
        QCOMPARE(posts[1].json().value(QStringLiteral("transaction_pin")).toString(), QStringLiteral("9173"));
        // The page kept nothing of its own in the secure store: the key is
        // the door's.
        const QString earlier = PayInstitutionScreenState::recordKey(
            QStringLiteral("user-1"), QStringLiteral("org-1"),
            OrderedJson::parse(R"({"definition_id":"def-3","amount":"25.0000","currency":"USD","form_data":{"matricule":"M-1"}})")
                .value());
        QVERIFY(runTask(store->read(earlier)).missing());
    }

    // A first sending refused for sure leaves no record: the next try is a
    // new payment under a new key.
    void refusedPaymentLeavesNoRecord()
    {
        PaymentsFixture f;
        QVERIFY(f.started);
        f.service().enqueue("POST", payPath,
                            FakeResponse::json(400, {{"success", false}, {"error", "PIN incorrect"}}));
        f.service().on("POST", payPath, FakeResponse::json({{"success", true}, {"reference", "PAY-2"}}));
        Page page(f);
        PayInstitutionScreenState &state = *page.state;
        state.setAmountText(QStringLiteral("12"));
        state.submit();
        QVERIFY(settle(state));
        QCOMPARE(state.errorText(), QStringLiteral("PIN incorrect"));
        state.submit();
        QVERIFY(settle(state));
        const QList<RecordedRequest> posts = f.service().requestsTo("POST", payPath);
        QCOMPARE(posts.size(), 2);
        QVERIFY(posts[0].json().value(QStringLiteral("idempotency_key")) != posts[1].json().value(QStringLiteral("idempotency_key")));
        QCOMPARE(state.successText(), QStringLiteral("Paiement effectué. Réf: PAY-2"));
    }

    // A payment refused for a too low identity level: the text stays and the
    // page asks for the identity sheet when the service sent its data.
    void identityLevelRefusal_data()
    {
        QTest::addColumn<bool>("withData");
        QTest::newRow("with kyc_data") << true;
        QTest::newRow("without kyc_data") << false;
    }
    void identityLevelRefusal()
    {
        QFETCH(bool, withData);
        PaymentsFixture f;
        QVERIFY(f.started);
        QJsonObject refusal{{"success", false}, {"error", "Niveau KYC insuffisant."}, {"error_code", "kyc_insufficient"}};
        if (withData)
            refusal.insert("kyc_data", QJsonObject{{"required_level", 2}, {"kyc_level", 1}, {"missing_fields", QJsonArray{"id_number"}}});
        f.service().on("POST", payPath, FakeResponse::json(403, refusal));
        Page page(f);
        PayInstitutionScreenState &state = *page.state;
        QSignalSpy sheet(&state, &PayInstitutionScreenState::kycRefused);
        state.setAmountText(QStringLiteral("12"));
        state.submit();
        QVERIFY(settle(state));
        QCOMPARE(state.errorText(), QStringLiteral("Niveau KYC insuffisant."));
        QCOMPARE(sheet.count(), withData ? 1 : 0);
        if (withData)
            QCOMPARE(sheet.first().first().toMap().value("missing_fields").toList().value(0).toString(), QStringLiteral("id_number"));
        QCOMPARE(f.service().countOf("POST", payPath), 1);
    }

    void accountSwitchDuringPinSendsNothing()
    {
        PaymentsFixture f;
        QVERIFY(f.started);
        Page page(f);
        PayInstitutionScreenState &state = *page.state;
        state.setAmountText(QStringLiteral("25"));
        f.pin.whileOpen = [&f] { f.accounts.activate(QStringLiteral("acc-2")); };
        state.submit();
        QVERIFY(settle(state));
        QCOMPARE(f.pin.asked, 1);
        QCOMPARE(f.service().countOf("POST", payPath), 0);
        QVERIFY(state.errorText().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestPayInstitutionScreenState)
#include "tst_pay_institution_screen_state.moc"
