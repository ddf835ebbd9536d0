// One user's dossier over the fake wallet service: only the route's user
// is accepted, the account number comes from the dossier or a matching
// search result, a lock drops the dossier at once; the dossier's rows read
// defensively; the details editor sends only real changes with the values
// they were based on; the e-mail change, the founder endorsement answered
// strictly, and the residence proposal closing only on a held proposal.

#include "app/operators/root/workspace/root_app_fixture.h"

#include "client/outcomes/unsettled_items.h"
#include "client/outcomes/write_outcome.h"
#include "operators/root/users/root_user_detail_screen_state.h"
#include "operators/root/users/root_user_editor_state.h"
#include "operators/root/users/root_vote_residence_state.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

namespace {

// The same id stands in the dossier, the request paths and the sent bodies, so a mismatch between
// them shows up as a failed comparison.
const QString bintouId = QStringLiteral("5a1c0d2e-0002-4a00-8000-000000000002");

// Several values have the wrong type or shape on purpose: is_active is the text "true", occupation
// a boolean, employer an empty map, gender an unknown code, and the e-mail has a capital letter.
// The checks on rows and sent bodies below rest on them, so tidying this data would empty those
// checks of meaning.
QJsonObject bintouUser()
{
    return QJsonObject{{"user_id", bintouId}, {"user_number", "42"}, {"first_name", "Bintou"}, {"last_name", "Kalala"},
                       {"email", "Bintou@demo.cd"}, {"phone", "+243810000002"}, {"user_type", "individual"},
                       {"is_active", "true"}, {"risk_score", 12}, {"kyc_status", "under_review"}, {"gender", "x"},
                       {"occupation", true}, {"employer", QJsonObject{}}, {"city", " Kinshasa "}};
}

// Wraps a user the way the dossier route answers, without a success key. The 15 transactions give
// the count in the activity title, the first one is a bonus so that two kinds are covered, and the
// founder request carries the id the endorsement later sends.
QJsonObject dossierAnswer(const QJsonObject &user)
{
    QJsonArray transactions;
    for (int i = 0; i < 15; ++i)
        transactions.append(QJsonObject{{"operation_type", i == 0 ? "bonus" : "transfer"}, {"amount", "10.00"}, {"currency", "USD"},
                                        {"status", "completed"}, {"created_at", "2026-12-01 10:00"}});
    return QJsonObject{{"user", user}, {"transactions", transactions},
                       {"founder_role_request", QJsonObject{{"status", "pending_root_proposal"}, {"request_id", "req-1"}}}};
}

// Precondition: the text must be valid JSON, as the parse result is dereferenced without a check.
// It is meant for the literals of this test.
OrderedJson parsed(const QByteArray &text)
{
    return *OrderedJson::parse(text);
}

// Flattens the editor's sections into one list of field keys in display order, so a test can
// compare both which fields are offered and their order.
QVariantList fieldKeys(const RootUserEditorState &editor)
{
    QVariantList keys;
    for (const QVariant &section : editor.sections())
        for (const QVariant &field : section.toMap().value("fields").toList())
            keys << field.toMap().value("key");
    return keys;
}

} // namespace

// The slots that talk to the service each build their own RootAppFixture, so answers, request
// counts and the session do not carry over from one to the next. Within a slot the steps do build
// on each other, as later answers replace earlier ones for the same method and path, and request
// counts add up.
class TestRootUserDetail : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void loadAndSession()
    {
        RootAppFixture f;
        QVERIFY(f.started);
        AuthProvider *auth = f.session.auth.get();
        const QByteArray path = "/v1/root/users/" + bintouId.toUtf8();
        // Another user's dossier is refused.
        QJsonObject other = bintouUser();
        // insert() replaces the value already under that key, so this dossier differs from the
        // expected one by its user_id alone.
        other.insert("user_id", "someone-else");
        f.service().on("GET", path, FakeResponse::json(dossierAnswer(other)));
        RootUserDetailScreenState state(f.holder.get(), auth, &f.session.client);
        state.setUserId(bintouId);
        state.load();
        // load() returns before the answer is in, so the result is read after loading has ended.
        QTRY_VERIFY(!state.isLoading());
        QCOMPARE(state.body(), QStringLiteral("error"));
        QCOMPARE(state.errorText(), RootUserDetailScreenState::loadFailure);

        // No success key, the right user, no publishable number: shown first,
        // then the number from a matching search result's subtitle.
        f.service().on("GET", path, FakeResponse::json(dossierAnswer(bintouUser())));
        // Three results are needed to reach the number. The first belongs to another id, the
        // second is the right user but "12" is no publishable number and "client" holds none, and
        // the third yields 243000000000025 from "243 000 000 000 025" once the spaces are dropped.
        f.service().on("GET", "/v1/root/global-search",
                       FakeResponse::json({{"results", QJsonArray{
                           QJsonObject{{"type", "user"}, {"id", "other"}, {"subtitle", "individual - 243 000 000 000 099"}},
                           QJsonObject{{"type", "user"}, {"id", bintouId}, {"zorvane_account_number", "12"}, {"subtitle", "client"}},
                           QJsonObject{{"type", "user"}, {"id", bintouId}, {"subtitle", "individual - 243 000 000 000 025"}}}}}));
        // The spy is created after the refused load, so it counts notices from here on.
        QSignalSpy notices(&state, &RootUserDetailScreenState::notice);
        state.load();
        QTRY_COMPARE(state.body(), QStringLiteral("dossier"));
        // The number needs a second request after the dossier, so it is awaited separately: the
        // dossier is already shown while the number is still absent.
        QTRY_VERIFY(state.publicAccountNumber().has_value());
        QCOMPARE(*state.publicAccountNumber(), QStringLiteral("243000000000025"));
        const QVariantMap header = state.dossier().value("header").toMap();
        QCOMPARE(header.value("numberLine").toString(), QStringLiteral("Utilisateur n°42"));
        QCOMPARE(header.value("accessText").toString(), QStringLiteral("Banni")); // "true" is not active
        QCOMPARE(header.value("kyc").toString(), QStringLiteral("KYC : En cours de vérification"));
        QVERIFY(!header.value("account").toString().isEmpty());
        QStringList identityLabels;
        for (const QVariant &row : state.dossier().value("identity").toList())
            identityLabels << row.toMap().value("label").toString();
        // A boolean or a map hides its row; an unknown gender shows the word.
        QCOMPARE(identityLabels, (QStringList{"N° utilisateur", "Prénom", "Nom", "Genre"}));
        const QVariantList records = state.dossier().value("records").toList();
        QCOMPARE(records.size(), 4); // no linked structure: that panel is left out
        const QVariantMap activity = records.at(1).toMap();
        QCOMPARE(activity.value("title").toString(), QStringLiteral("Activité récente (15)"));
        // The amount "10.00" is shown with a decimal comma, as "10,00 USD".
        QCOMPARE(activity.value("items").toList().at(0).toMap().value("title").toString(), QStringLiteral("Bonus · 10,00 USD"));
        // A kind the tables know and a status read in French; the tier by its name.
        QCOMPARE(activity.value("items").toList().at(1).toMap().value("title").toString(), QStringLiteral("Transfert · 10,00 USD"));
        QVERIFY(activity.value("items").toList().at(1).toMap().value("subtitle").toString().startsWith(QStringLiteral("Terminé · ")));
        QCOMPARE(state.dossier().value("founder").toMap().value("requestId").toString(), QStringLiteral("req-1"));

        // A failed silent refresh keeps the dossier and says nothing.
        f.service().on("GET", path, FakeResponse::json(500, {{"error", "Panne"}}));
        // The checks that follow compare with this count and not with a fixed number, so earlier
        // notices do not matter.
        const qsizetype before = notices.size();
        // The coroutine itself is awaited. Polling the body would pass at once, since it already
        // reads "dossier" before the refresh has failed.
        runTask(state.loadDossier(true), 5000);
        QCOMPARE(state.body(), QStringLiteral("dossier"));
        QCOMPARE(notices.size(), before);
        // A visible one says so.
        state.load();
        // The same failed answer is still set, so the one difference from the silent refresh is
        // how the load was started: it adds exactly one notice.
        QTRY_COMPARE(notices.size(), before + 1);
        QCOMPARE(notices.last().at(0).toString(), RootUserDetailScreenState::refreshFailure);

        // A lock drops the dossier at once; after unlocking a reload is asked.
        auth->lock();
        // There is no polling here on purpose: the body and the detail must have changed by the
        // time lock() returns, with no turn of the event loop in between.
        QCOMPARE(state.body(), QStringLiteral("locked"));
        QVERIFY(!state.detail());
        auth->unlock();
        // Unlocking does not bring the dropped dossier back; the page stays without one until
        // load() is called again.
        QCOMPARE(state.body(), QStringLiteral("changed"));
        // An answer of the old root session is dropped.
        f.service().on("GET", path, FakeResponse::json(dossierAnswer(bintouUser())));
        state.load();
        // The reset follows load() directly, before the event loop has run, so the answer can only
        // arrive after the session it was asked for has gone.
        f.holder->reset();
        // Nothing is expected to happen, so there is no condition to poll. The fixed wait gives
        // the late answer time to arrive; without it the check would pass too early.
        QTest::qWait(150);
        QVERIFY(!state.detail());
    }

    // An empty number in a row means that no number may be taken from the answer.
    void searchNumbers_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("number");
        QTest::newRow("published") << QByteArray(R"({"results":[{"type":"user","id":"u","zorvane_account_number":"243000000000017"}]})")
                                   << "243000000000017";
        QTest::newRow("subtitle") << QByteArray(R"({"results":[{"type":"user","id":"u","subtitle":"bank_staff - 243-000-000-000-066"}]})")
                                  << "243000000000066";
        // The first result is the right user, but its account number is a JSON number and its
        // subtitle has no digits. The search must go on to the next result of the same user
        // instead of stopping at the first match.
        QTest::newRow("subtitle in groups") << QByteArray(R"({"results":[{"type":"user","id":"u","zorvane_account_number":243,"subtitle":"client"},{"type":"user","id":"u","subtitle":"individual - 243 000 000 000 025"}]})")
                                  << "243000000000025";
        QTest::newRow("other type") << QByteArray(R"({"results":[{"type":"agency","id":"u","zorvane_account_number":"243000000000017"}]})")
                                    << "";
        // The digits are the same as in the accepted row, but the word before the dash is
        // "Client", so the subtitle is not read as carrying a number.
        QTest::newRow("bad subtitle") << QByteArray(R"({"results":[{"type":"user","id":"u","subtitle":"Client - 243000000000017"}]})")
                                      << "";
        QTest::newRow("no list") << QByteArray(R"({"results":{}})") << "";
    }

    void searchNumbers()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QString, number);
        // A missing number becomes an empty string, which lets one text column describe both
        // outcomes.
        QCOMPARE(RootUserDetailScreenState::publicNumberFromSearch(parsed(answer), QStringLiteral("u")).value_or(QString()), number);
    }

    void editorChanges()
    {
        // The stored values are written unevenly on purpose: capitals in the e-mail, a lower-case
        // country, 1 for a boolean and a number for the risk. The expected values further down
        // must repeat them in exactly this form.
        const OrderedJson user = parsed(R"({"user_id":"u","first_name":"Bintou","last_name":"Kalala","email":"Bintou@Demo.cd",
            "country":"cd","is_active":1,"risk_score":45,"user_type":"chef","date_of_birth":"1994-05-12"})");
        // The callback answers with an error text or with nullopt. In this slot submit() is called
        // just once, on an editor with nothing to send.
        RootUserEditorState::Submit never = [](RootUserEditRequest) -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; };
        // The third argument is a null value here, meaning no list of editable fields was given,
        // and the editor then offers its whole catalog of 24. An empty list, used further down,
        // means the opposite: no field at all.
        RootUserEditorState all(user, OrderedJson::object(), OrderedJson(), never);
        QCOMPARE(fieldKeys(all).size(), 24);
        // Case and spaces only: no change; the user's own role stays as the last choice.
        all.setText("email", " bintou@demo.cd ");
        all.setText("country", "CD");
        all.setText("first_name", " Bintou ");
        all.setText("risk_score", "45");
        std::optional<RootUserEditRequest> request = all.buildRequest();
        // The request exists although it holds no changes: buildRequest() gives a value here
        // because the entries are valid, and the emptiness shows in its members.
        QVERIFY(request);
        QVERIFY(request->changes.members().empty());
        const QVariantList accessFields = all.sections().at(3).toMap().value("fields").toList();
        // "chef" is the stored user_type, and it appears as the last choice under its own raw
        // text.
        QCOMPARE(accessFields.at(0).toMap().value("choices").toList().constLast().toMap().value("label").toString(), QStringLiteral("chef"));
        // An emptied field is null with its old value; bool and risk typed.
        all.setText("last_name", "");
        all.setText("is_active", "0");
        all.setText("risk_score", "60");
        request = all.buildRequest();
        QVERIFY(request);
        // The bytes are compared, so types and key order count: "0" became false, "60" became the
        // number 60 and the emptied name became null. The e-mail and the country set earlier are
        // absent because they did not change.
        QCOMPARE(request->changes.serialize(), QByteArray(R"({"last_name":null,"is_active":false,"risk_score":60})"));
        // The expected side keeps the loaded values untouched, so is_active stays 1 and is not
        // turned into true. It has the same three keys as the changes.
        QCOMPARE(request->expected.serialize(), QByteArray(R"({"last_name":"Kalala","is_active":1,"risk_score":45})"));
        // Field checks.
        const QList<std::tuple<const char *, QString, QString>> checks{
            {"date_of_birth", "2023-02-29", "Date au format AAAA-MM-JJ."},
            {"date_of_birth", "2024-2-9", "Date au format AAAA-MM-JJ."},
            {"date_of_birth", "2024-02-29", ""},
            {"country", "C1", "Code pays à 2 lettres."},
            {"email", "", "L'email est requis"},
            {"email", QString(150, u'a'), "Email invalide"},
        };
        // An empty message means the entry is valid. 2023 is no leap year, so its 29 February is
        // refused while that of 2024 passes, and "2024-2-9" fails for its missing zeros. The 150
        // letters have no "@". Texts typed by earlier turns stay in the editor, which is harmless
        // as each check reads one field.
        for (const auto &[key, typed, message] : checks) {
            all.setText(QString::fromLatin1(key), typed);
            QCOMPARE(all.validate(QString::fromLatin1(key)), message);
        }
        all.setText("email", "bintou@demo.cd");
        all.setText("date_of_birth", "1994-05-12");
        all.setText("country", "cd");

        // Editable fields: an empty list shows nothing and changes nothing;
        // a description's length wins over the catalog's.
        RootUserEditorState none(user, OrderedJson::object(), parsed("[]"), never);
        // With no field offered there is nothing to compare, so submit() stops with its own
        // message and does not need the callback.
        QVERIFY(none.sections().isEmpty());
        none.submit();
        QCOMPARE(none.errorText(), QStringLiteral("Aucune information n’a été modifiée."));
        // The list mixes the forms an entry may take: an object with "field", an object with
        // "name", and a bare string. The order of the list is kept, and "unknown" is dropped
        // because the catalog has no such field.
        RootUserEditorState some(user, parsed(R"({"first_name":"Bint"})"),
                                 parsed(R"([{"field":"first_name","max_length":5},{"name":"phone"},"city","unknown"])"), never);
        QCOMPARE(fieldKeys(some), (QVariantList{"first_name", "phone", "city"}));
        QCOMPARE(some.maxLength("first_name"), 5);
        QCOMPARE(some.text("first_name"), QStringLiteral("Bint")); // the edit value wins
        some.setText("first_name", "Bintou");
        // "Bintou" has 6 letters, one above the 5 given by the description. The length is judged
        // by validate(), and setText() accepts the longer text.
        QCOMPARE(some.validate("first_name"), QStringLiteral("5 caractères maximum."));
    }

    void editorKeepsEntriesOnRefusal()
    {
        int calls = 0;
        // The counter shows that submit() reached the callback once, so the error text checked
        // below comes from the refusal and not from a local check.
        RootUserEditorState::Submit refuse = [&calls](RootUserEditRequest) -> QCoro::Task<std::optional<QString>> {
            ++calls;
            co_return QStringLiteral("Refusé par le service.");
        };
        RootUserEditorState editor(parsed(R"({"first_name":"A"})"), OrderedJson::object(), parsed(R"(["first_name"])"), refuse);
        QSignalSpy finished(&editor, &RootUserEditorState::finished);
        editor.setText("first_name", "Ada");
        editor.setReason("  Correction  ");
        editor.submit();
        // submit() hands over to a coroutine, so the outcome is read once the editor is no longer
        // submitting.
        QTRY_VERIFY(!editor.isSubmitting());
        QCOMPARE(calls, 1);
        QCOMPARE(editor.errorText(), QStringLiteral("Refusé par le service."));
        QCOMPARE(editor.text("first_name"), QStringLiteral("Ada"));
        // finished is what would close the editor. It stays silent on a refusal, and the typed
        // text is kept for another try.
        QCOMPARE(finished.size(), 0);
    }

    void dossierActions()
    {
        RootAppFixture f;
        QVERIFY(f.started);
        const QByteArray path = "/v1/root/users/" + bintouId.toUtf8();
        QJsonObject user = bintouUser();
        // With the number in the dossier itself no search is needed, which the zero count after
        // loading confirms.
        user.insert("zorvane_account_number", "243000000000025");
        f.service().on("GET", path, FakeResponse::json(dossierAnswer(user)));
        RootUserDetailScreenState state(f.holder.get(), f.session.auth.get(), &f.session.client);
        QSignalSpy notices(&state, &RootUserDetailScreenState::notice);
        state.setUserId(bintouId);
        state.load();
        QTRY_COMPARE(state.body(), QStringLiteral("dossier"));
        QCOMPARE(f.service().countOf("GET", "/v1/root/global-search"), 0);

        // The same address in other letters: nothing sent.
        QCOMPARE(state.emailError(QString(138, u'a') + "@demo.zorvane"), QStringLiteral("150 caractères maximum."));
        state.editEmail();
        // savingEmail() is true from the moment the dialog opens and not just while a request
        // runs, so waiting for it to fall covers both the dialog and the sending.
        QVERIFY(state.savingEmail());
        state.emailDialog()->accept(QStringLiteral("bintou@demo.cd"));
        QTRY_VERIFY(!state.savingEmail());
        QCOMPARE(f.service().countOf("PUT", "/v1/root/users/email"), 0);
        // Held: the pending notice with "Voir".
        f.service().on("PUT", "/v1/root/users/email",
                       FakeResponse::json(202, {{"success", true}, {"requires_second_approval", true}, {"approval_id", "ap-2"}}));
        state.editEmail();
        state.emailDialog()->accept(QStringLiteral("bintou.kalala@demo.cd"));
        QTRY_VERIFY(!state.savingEmail());
        // The body is compared byte for byte. expected_email is sent in lower case although the
        // dossier has a capital letter, so the old address goes out in the same normalized form as
        // the new one.
        QCOMPARE(f.service().requestsTo("PUT", "/v1/root/users/email").constLast().body,
                 QByteArray(R"({"user_id":")" + bintouId.toUtf8() + R"(","email":"bintou.kalala@demo.cd","expected_email":"bintou@demo.cd"})"));
        QCOMPARE(notices.last().at(0).toString(), RootUserDetailScreenState::pendingDefault);
        // A notice carries its text first and then the route that its action opens.
        QCOMPARE(notices.last().at(1).toString(), QStringLiteral("/root/sensitive-approvals"));

        // The founder endorsement: a numeric approval id is no proof.
        f.service().on("PUT", "/v1/root/users/role",
                       FakeResponse::json({{"success", true}, {"requires_second_approval", true}, {"approval_id", 7}}));
        // The count is taken before the endorsement, so that the checks can tell whether the
        // dossier was read again because of it.
        const int reads = f.service().countOf("GET", path);
        state.endorseFounderRequest(QStringLiteral("req-1"));
        QTRY_VERIFY(!state.endorsing());
        QCOMPARE(notices.last().at(0).toString(), RootUserDetailScreenState::endorseUnconfirmed);
        // An unconfirmed endorsement does not reload the dossier; one that is held, further down,
        // does so once.
        QCOMPARE(f.service().countOf("GET", path), reads);
        const RecordedRequest endorse = f.service().requestsTo("PUT", "/v1/root/users/role").constLast();
        QCOMPARE(endorse.json().value("founder_request_id").toString(), QStringLiteral("req-1"));
        f.service().on("PUT", "/v1/root/users/role",
                       FakeResponse::json(202, {{"success", true}, {"requires_second_approval", true}, {"approval_id", "ap-3"}}));
        state.endorseFounderRequest(QStringLiteral("req-1"));
        QTRY_VERIFY(!state.endorsing());
        QCOMPARE(notices.last().at(0).toString(), QStringLiteral("Proposition transmise. Un autre Root doit la valider avec son PIN."));
        // The reload may still be on its way when endorsing() falls, so the count is polled.
        QTRY_COMPARE(f.service().countOf("GET", path), reads + 1);

        // The details edit: a refusal keeps the editor open; a lock answers
        // "La session a changé." without sending.
        f.service().on("PUT", "/v1/root/users/details", FakeResponse::json(409, {{"success", false}, {"error", "Dossier modifié."}}));
        state.editDetails();
        // The editor is there as soon as editDetails() returns, so the test can type into it
        // without waiting.
        QVERIFY(state.editor());
        state.editor()->setText("occupation", "Commerçante");
        state.editor()->submit();
        QTRY_VERIFY(!state.editor()->isSubmitting());
        QCOMPARE(state.editor()->errorText(), QStringLiteral("Dossier modifié."));
        // The service sees the change and the value it was based on side by side: the new
        // occupation as text, and the old one as the boolean the dossier held.
        const QJsonObject sent = f.service().requestsTo("PUT", "/v1/root/users/details").constLast().json();
        QCOMPARE(sent.value("changes").toObject().value("occupation").toString(), QStringLiteral("Commerçante"));
        QVERIFY(sent.value("expected").toObject().value("occupation").isBool()); // the value it was based on, as it stood
        // The lock comes while the editor is still open from the refused try. The editor outlives
        // the lock and so can show why the next submit fails.
        f.session.auth->lock();
        RootUserEditorState *editor = state.editor();
        QVERIFY(editor);
        editor->submit();
        QTRY_VERIFY(!editor->isSubmitting());
        QCOMPARE(editor->errorText(), RootUserDetailScreenState::sessionChangedText);
        // The one request counted is the refused edit from before the lock, so the second submit
        // sent nothing.
        QCOMPARE(f.service().countOf("PUT", "/v1/root/users/details"), 1);
        // savingDetails() stays true as long as the editor is open, even after a refusal or a
        // lock, and cancelling the editor is what ends it here.
        editor->cancel();
        QTRY_VERIFY(!state.savingDetails());
    }

    // Each row pairs an HTTP status with an answer, since both take part in the decision. "held"
    // tells whether the dialog may treat the proposal as waiting for a second approval.
    void residence_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("held");
        QTest::newRow("held") << 202 << QByteArray(R"({"success":true,"requires_second_approval":true,"approval_id":"a"})") << true;
        // Held for a second Root is the answer's word, whatever its 2xx.
        QTest::newRow("200") << 200 << QByteArray(R"({"success":true,"requires_second_approval":true,"approval_id":"a"})") << true;
        // The body names an approval and asks for a second one, yet a refusal outweighs both.
        QTest::newRow("refused") << 409 << QByteArray(R"({"success":false,"requires_second_approval":true,"approval_id":"a"})") << false;
        QTest::newRow("numeric id") << 202 << QByteArray(R"({"success":true,"requires_second_approval":true,"approval_id":5})") << false;
        // The approval id must be a string with visible content; a number or a blank does not
        // prove that an approval exists.
        QTest::newRow("blank id") << 202 << QByteArray(R"({"success":true,"requires_second_approval":true,"approval_id":" "})") << false;
        // A 202 is recorded and not applied yet: held, with its approval.
        QTest::newRow("recorded, not applied") << 202 << QByteArray(R"({"success":true,"approval_id":"a"})") << true;
        // The body is the same as in the row before and the status alone differs: 202 is held,
        // while 200 without the second-approval flag counts as applied.
        QTest::newRow("applied") << 200 << QByteArray(R"({"success":true,"approval_id":"a"})") << false;
    }

    void residence()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        // QTEST compares with the value of the named column, so that column needs no QFETCH.
        QTEST(RootVoteResidenceState::isHeldProposal(WriteOutcome::ofAnswer(parsed(answer), status)), "held");
    }

    void residenceOverLoopback()
    {
        RootAppFixture f;
        QVERIFY(f.started);
        bool current = true;
        // The last argument is a callback that tells whether the dialog still belongs to the
        // current page. The end of this slot gives one that answers false and finds that no
        // request goes out.
        RootVoteResidenceState dialog(&f.session.client, bintouId, QStringLiteral("root-1"), [&current] { return current; });
        QSignalSpy finished(&dialog, &RootVoteResidenceState::finished);
        f.service().on("GET", "/v1/root/votes/residence",
                       FakeResponse::json({{"success", true},
                                           {"residence", QJsonObject{{"country_code", "CD"}, {"province", "Kinshasa"}, {"city", "Kinshasa"},
                                                                   {"verified", false}, {"has_saved_location", true},
                                                                   {"review_fingerprint", "fp"}}}}));
        // Creating the dialog sends nothing; the first reading starts with reload().
        dialog.reload();
        QTRY_VERIFY(dialog.isLoaded());
        QCOMPARE(f.service().requestsTo("GET", "/v1/root/votes/residence").constLast().query().queryItemValue("user_id"), bintouId);
        // Unchanged: read again, still open.
        f.service().on("POST", "/v1/root/votes/residence", FakeResponse::json({{"success", true}, {"changed", false}}));
        dialog.propose(true, QStringLiteral("Justificatif reçu"));
        // An unchanged answer leads to a second reading without a call from the test, so the
        // dialog shows the current state while it stays open.
        QTRY_COMPARE(f.service().countOf("GET", "/v1/root/votes/residence"), 2);
        QCOMPARE(finished.size(), 0);
        const QJsonObject body = f.service().requestsTo("POST", "/v1/root/votes/residence").constLast().json();
        // The fingerprint from the loaded residence goes back with the proposal, which ties the
        // proposal to the state that was on screen.
        QCOMPARE(body.value("expected_residence_fingerprint").toString(), QStringLiteral("fp"));
        QCOMPARE(body.value("verified").toBool(), true);
        // An answer that proves nothing: the text, still open.
        f.service().on("POST", "/v1/root/votes/residence", FakeResponse::json({{"success", true}}));
        // The reading started by the unchanged answer must end first, so that the next proposal
        // starts from a loaded residence.
        QTRY_VERIFY(!dialog.isLoading());
        dialog.propose(true, QStringLiteral("Justificatif reçu"));
        QTRY_VERIFY(!dialog.isSending());
        // The answer says success but has neither "changed" nor an approval, so the dialog cannot
        // tell what became of the proposal and says so.
        QCOMPARE(dialog.errorText(), RootVoteResidenceState::uncertainText);
        // The dossier takes no new proposal before it was read again.
        const int proposals = f.service().countOf("POST", "/v1/root/votes/residence");
        // The doubt is kept with the client under a key made from the user id, not in the dialog
        // alone.
        QVERIFY(UnsettledItems::of(f.session.client).holds(RootVoteResidenceState::itemOf(bintouId)));
        dialog.propose(true, QStringLiteral("Justificatif reçu"));
        QTRY_VERIFY(!dialog.isSending());
        QCOMPARE(dialog.errorText(), UnsettledItems::resultToVerify());
        // The third proposal is stopped locally: the error text is now the one of the unsettled
        // item, and the count of sent proposals has not moved.
        QCOMPARE(f.service().countOf("POST", "/v1/root/votes/residence"), proposals);
        dialog.reload();
        QTRY_VERIFY(dialog.isLoaded());
        // A successful reading settles the item, and the next proposal is sent again.
        QVERIFY(!UnsettledItems::of(f.session.client).holds(RootVoteResidenceState::itemOf(bintouId)));
        // Held: closed true.
        f.service().on("POST", "/v1/root/votes/residence",
                       FakeResponse::json(202, {{"success", true}, {"requires_second_approval", true}, {"approval_id", "ap-9"}}));
        dialog.propose(true, QStringLiteral("Justificatif reçu"));
        QTRY_COMPARE(finished.size(), 1);
        // finished carries true for a held proposal; closing without a result carries false, as
        // the sign-out test shows.
        QVERIFY(finished.first().at(0).toBool());
        // No longer current: nothing sent.
        RootVoteResidenceState stale(&f.session.client, bintouId, QStringLiteral("root-1"), [] { return false; });
        stale.reload();
        QTest::qWait(50);
        // The three readings are the first reload, the one after the unchanged answer, and the one
        // that settled the doubt. The stale dialog added none.
        QCOMPARE(f.service().countOf("GET", "/v1/root/votes/residence"), 3);
    }

    // What the dialog offers and sends for the residence the service gives.
    void residenceOffers_data()
    {
        QTest::addColumn<QByteArray>("residence");
        QTest::addColumn<QString>("place");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("canVerify");
        QTest::addColumn<bool>("canWithdraw");
        // A verified residence needs no verification, and without has_previous_verification there
        // is nothing to withdraw, so neither action is offered.
        QTest::newRow("verified, nothing to withdraw")
            << QByteArray(R"({"verified":true,"has_saved_location":true,"review_fingerprint":"fp","city":"Kinshasa"})")
            << "Kinshasa" << "Domicile vérifié pour les scrutins" << false << false;
        // The place is joined as city, province and country with a middle dot between them,
        // whatever the order of the keys in the answer.
        QTest::newRow("both proposals")
            << QByteArray(R"({"verified":false,"has_saved_location":true,"review_fingerprint":"fp","has_previous_verification":true,)"
                          R"("city":"Goma","province":"Nord-Kivu","country_code":"CD"})")
            << "Goma · Nord-Kivu · CD" << "Domicile à vérifier" << true << true;
        // Without a fingerprint a verification could not name the state it was based on, so it is
        // not offered even though a location is saved.
        QTest::newRow("no fingerprint")
            << QByteArray(R"({"verified":false,"has_saved_location":true,"city":"Goma"})") << "Goma" << "Domicile à vérifier"
            << false << false;
        // A blank, an empty and a null part all count as missing. With no part left a sentence
        // replaces the place, but verifying is still offered, since that depends on other fields.
        QTest::newRow("blank place")
            << QByteArray(R"({"verified":false,"has_saved_location":true,"review_fingerprint":"fp","city":" ","province":"","country_code":null})")
            << "Domicile incomplet dans le dossier." << "Domicile à vérifier" << true << false;
    }
    void residenceOffers()
    {
        QFETCH(QByteArray, residence);
        RootAppFixture f;
        QVERIFY(f.started);
        RootVoteResidenceState dialog(&f.session.client, bintouId, QStringLiteral("root-1"), [] { return true; });
        // The row's text is parsed into an object and placed under "residence", so each row
        // describes just the part that varies.
        f.service().on("GET", "/v1/root/votes/residence",
                       FakeResponse::json({{"success", true}, {"residence", QJsonDocument::fromJson(residence).object()}}));
        dialog.reload();
        QTRY_VERIFY(dialog.isLoaded());
        QTEST(dialog.placeText(), "place");
        QTEST(dialog.statusText(), "status");
        QTEST(dialog.canVerify(), "canVerify");
        QTEST(dialog.canWithdraw(), "canWithdraw");
    }

    // Loads and proposals that prove nothing, a reason of blanks, a
    // withdrawal's three keys, and a verification's expected values as
    // loaded (null included).
    void residenceExchanges()
    {
        RootAppFixture f;
        QVERIFY(f.started);
        RootVoteResidenceState dialog(&f.session.client, bintouId, QStringLiteral("root-1"), [] { return true; });
        f.service().on("GET", "/v1/root/votes/residence",
                       FakeResponse::json({{"residence", QJsonObject{{"verified", false}}}}));
        dialog.reload();
        // The wait is on isLoading() because this reading fails, and isLoaded() would not become
        // true.
        QTRY_VERIFY(!dialog.isLoading());
        QCOMPARE(dialog.errorText(), QStringLiteral("Les informations de domicile sont indisponibles."));
        f.service().on("GET", "/v1/root/votes/residence",
                       FakeResponse::json(403, {{"success", false}, {"error", "Accès refusé au dossier."}}));
        dialog.reload();
        QTRY_VERIFY(!dialog.isLoading());
        QVERIFY(!dialog.errorText().isEmpty());
        // A refused reading leaves the dialog without a residence, just like the incomplete one
        // before it.
        QVERIFY(!dialog.isLoaded());

        // country_code is null and not left out, which matters for the expected values checked at
        // the end of this slot.
        const QJsonObject place{{"verified", false}, {"has_saved_location", true}, {"review_fingerprint", "fp-2"},
                                {"has_previous_verification", true}, {"city", "Goma"}, {"province", "Nord-Kivu"},
                                {"country_code", QJsonValue::Null}};
        f.service().on("GET", "/v1/root/votes/residence", FakeResponse::json({{"success", true}, {"residence", place}}));
        dialog.reload();
        QTRY_VERIFY(dialog.isLoaded());
        // proposeTask() is awaited directly, so the count of zero is read after the attempt has
        // ended and not before it could have sent anything.
        runTask(dialog.proposeTask(true, QStringLiteral("   ")));
        QCOMPARE(dialog.reasonError(), QStringLiteral("Saisissez le motif."));
        QCOMPARE(f.service().countOf("POST", "/v1/root/votes/residence"), 0);

        f.service().on("POST", "/v1/root/votes/residence", FakeResponse::json({{"success", true}, {"changed", true}}));
        runTask(dialog.proposeTask(false, QStringLiteral(" Justificatif périmé ")));
        // "changed" alone does not prove a held proposal either: without an approval id the
        // outcome stays uncertain.
        QCOMPARE(dialog.errorText(), RootVoteResidenceState::uncertainText);
        const QJsonObject withdrawal = f.service().requestsTo("POST", "/v1/root/votes/residence").constLast().json();
        // keys() returns the names in sorted order, which is why the list is alphabetical. A
        // withdrawal carries no expected values and no fingerprint.
        QCOMPARE(withdrawal.keys(), (QStringList{"reason", "user_id", "verified"}));
        QCOMPARE(withdrawal.value("reason").toString(), QStringLiteral("Justificatif périmé"));
        QCOMPARE(withdrawal.value("verified"), QJsonValue(false));
        // The uncertain withdrawal left the user's item unsettled, so without this reading the
        // next proposal would be stopped before it was sent.
        dialog.reload();
        QTRY_VERIFY(dialog.isLoaded());

        f.service().on("POST", "/v1/root/votes/residence",
                       FakeResponse::json(422, {{"success", false}, {"error", "Un motif de 5 à 500 caractères est requis."}}));
        // "Vu" has 2 letters and is still sent. The dialog itself refuses a blank reason, while
        // the length is judged by the service, whose text is then shown as it came.
        runTask(dialog.proposeTask(true, QStringLiteral("Vu")));
        QCOMPARE(dialog.errorText(), QStringLiteral("Un motif de 5 à 500 caractères est requis."));
        const QJsonObject verification = f.service().requestsTo("POST", "/v1/root/votes/residence").constLast().json();
        QCOMPARE(verification.value("expected_city").toString(), QStringLiteral("Goma"));
        QCOMPARE(verification.value("expected_province").toString(), QStringLiteral("Nord-Kivu"));
        // The key must be there with a null value. Leaving it out would not tell the service that
        // the loaded country was null.
        QVERIFY(verification.contains("expected_country_code") && verification.value("expected_country_code").isNull());
        QCOMPARE(verification.value("expected_residence_fingerprint").toString(), QStringLiteral("fp-2"));
    }

    // Signed out while the proposal is on its way: the later answer, even a
    // held one, changes nothing and the dialog says the session changed.
    void residenceSignOutDuringProposal()
    {
        RootAppFixture f;
        QVERIFY(f.started);
        // The callback keeps answering true, so the change of session has to be noticed by the
        // dialog itself.
        RootVoteResidenceState dialog(&f.session.client, bintouId, QStringLiteral("root-1"), [] { return true; });
        QSignalSpy finished(&dialog, &RootVoteResidenceState::finished);
        f.service().on("GET", "/v1/root/votes/residence",
                       FakeResponse::json({{"success", true},
                                           {"residence", QJsonObject{{"verified", false}, {"has_saved_location", true},
                                                                     {"review_fingerprint", "fp"}, {"city", "Kinshasa"}}}}));
        dialog.reload();
        QTRY_VERIFY(dialog.isLoaded());
        // The answer is the one that would normally close the dialog with true. Its delay of 400
        // ms leaves room to sign out between the request and the answer.
        f.service().on("POST", "/v1/root/votes/residence",
                       FakeResponse::json(202, {{"success", true}, {"requires_second_approval", true}, {"approval_id", "ap-1"}})
                           .withDelay(400));
        dialog.propose(true, QStringLiteral("Justificatif reçu"));
        // The request must have reached the service before the sign-out, otherwise the test would
        // cover a proposal that was not sent.
        QTRY_COMPARE(f.service().countOf("POST", "/v1/root/votes/residence"), 1);
        f.session.signOut();
        QVERIFY(!dialog.isSessionCurrent());
        QTRY_VERIFY(!dialog.isSending());
        // A little more time is given after sending has ended, so that a late finished signal
        // would still be caught by the check below.
        QTest::qWait(100);
        QCOMPARE(finished.size(), 0);
        // The residence is dropped with the session, so no action can be offered on old data.
        QVERIFY(!dialog.isLoaded());
        QVERIFY(!dialog.canVerify());
        // Only "Fermer" is left, and it closes with nothing.
        dialog.cancel();
        QCOMPARE(finished.size(), 1);
        // Cancelling gives false although the service did hold the proposal, because its answer
        // belonged to the session that has ended.
        QVERIFY(!finished.first().at(0).toBool());
    }
};

// As in any test class defined in a .cpp file, the moc output is included last so that the class
// is already known to it.
QTEST_MAIN(TestRootUserDetail)
#include "tst_root_user_detail.moc"
