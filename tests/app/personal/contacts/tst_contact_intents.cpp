// The contact extras and the contact picker against a real session over the
// fake wallet service.

#include "app/foundation/shell/session_holder_fixture.h"

#include "client/core/wallet_exception.h"
#include "client/wallet/wallet_service.h"
#include "personal/contacts/contact_intents.h"
#include "personal/contacts/contact_picker_state.h"
#include "personal/contacts/rent_contact.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

namespace {

// The four parameters have the same type, so the compiler won't notice swapped arguments: contact
// id, user id, account number, name.
QJsonObject row(const QString &id, const QString &userId, const QString &account, const QString &name)
{
    return QJsonObject{{"contact_id", id}, {"contact_user_id", userId}, {"contact_account_number", account},
                       {"display_name", name}};
}

// The envelope a contacts reply needs. An answer with success but without the contacts list counts
// as an error, not as an empty list.
QJsonObject contactsAnswer(const QJsonArray &rows)
{
    return QJsonObject{{"success", true}, {"contacts", rows}};
}

} // namespace

// Qt Test calls init() and cleanup() around each test function and each data row, so every case
// starts with a new session for user-1 and a service without leftover replies.
class TestContactIntents : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        fixture = std::make_unique<SessionHolderFixture>();
        // If the sign-in fails here, Qt Test skips the test body, so the tests can rely on an
        // unlocked session.
        QVERIFY(fixture->startUnlocked(QStringLiteral("user-1")));
    }
    // Runs after the test body has returned, when the pickers declared in it are already gone.
    // They were given a raw pointer to the fixture's auth object, so this order matters.
    void cleanup() { fixture.reset(); }

    // An intent stores the user and the session generation it was made in, and matches() compares
    // both with the live session, which must also be unlocked.
    void intentHoldsOnlyForItsSession()
    {
        AuthProvider *auth = fixture->auth.get();
        const ContactPaymentIntent intent(QStringLiteral("user-1"), auth->sessionGeneration(), QStringLiteral("ref"));
        const ContactEscrowIntent escrow(QStringLiteral("user-1"), auth->sessionGeneration(), QStringLiteral("u-2"),
                                         QString());
        QVERIFY(intent.matches(auth));
        QVERIFY(escrow.matches(auth));
        // The generation is right and only the user differs, so this shows that the user is
        // compared too.
        QVERIFY(!ContactPaymentIntent(QStringLiteral("user-2"), auth->sessionGeneration(), QStringLiteral("ref"))
                     .matches(auth));

        // Locked: refused; unlocked in the same session: valid again.
        auth->lock();
        QVERIFY(!intent.matches(auth));
        auth->unlock();
        QVERIFY(intent.matches(auth));

        // Signing out and in again as the same user opens a new session.
        fixture->signOut();
        QVERIFY(!intent.matches(auth));
        // The user is the same again but the generation is new, which is why both old intents stay
        // refused.
        QVERIFY(fixture->signInAs(QStringLiteral("user-1")));
        QVERIFY(!intent.matches(auth));
        QVERIFY(!escrow.matches(auth));
    }

    // The number is kept as text, since its leading zeros count towards the 15 digits. Anything
    // else is dropped and not repaired: the spaced number isn't joined up.
    void accountNumberKeptOnlyWhenFifteenDigits_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("kept");
        QTest::newRow("15 digits") << "001000000001001" << "001000000001001";
        QTest::newRow("14 digits") << "00100000000100" << "";
        QTest::newRow("spaced") << "001 000000001001" << "";
        // Fifteen digits and a line break. A regular expression ending in $ would let this
        // through, as $ also matches before a final newline.
        QTest::newRow("trailing newline") << "001000000001001\n" << "";
    }
    void accountNumberKeptOnlyWhenFifteenDigits()
    {
        QFETCH(QString, number);
        QFETCH(QString, kept);
        // The generation 1 is arbitrary, because matches() is not called here.
        const ContactPaymentIntent intent(QStringLiteral("user-1"), 1, QStringLiteral("ref"), std::nullopt,
                                          std::nullopt, number);
        QCOMPARE(intent.contactAccountNumberText(), kept);
        QCOMPARE(intent.contactAccountNumber().has_value(), !kept.isEmpty());
    }

    void contactsAnswerKeepsOnlyUsableRows()
    {
        // Of seven rows two contacts remain. Dropped are the user's own entry (c-2), the 14-digit
        // account (c-3), the blank name (c-4) and the missing user id (c-5). For c-6, first and
        // last name take precedence over display_name.
        const QJsonArray rows{
            row("c-1", "user-2", "001000000001001", "Amani Kabila"),
            row("c-2", "user-1", "001000000001002", "Moi-même"),
            row("c-3", "user-3", "00100000000100", "Numéro court"),
            row("c-4", "user-4", "001000000001004", "  "),
            row("c-5", "", "001000000001005", "Sans compte"),
            QJsonObject{{"contact_id", "c-6"}, {"contact_user_id", "user-6"},
                        {"contact_account_number", "001000000001006"}, {"first_name", "Neema"},
                        {"last_name", "Mbuyi"}, {"display_name", "ignoré"}},
            row("c-1", "user-2", "001000000001009", "Amani Kabila Mwamba"),
        };
        const QList<RentContact> contacts =
            RentContact::fromContactsAnswer(OrderedJson::fromQJson(contactsAnswer(rows)), QStringLiteral("user-1"));
        QCOMPARE(contacts.size(), 2);
        // The later row for c-1 replaces its name and number in its place.
        QCOMPARE(contacts.at(0).contactId(), QStringLiteral("c-1"));
        QCOMPARE(contacts.at(0).displayName(), QStringLiteral("Amani Kabila Mwamba"));
        // Shows just the last four digits, here 1009 from the later c-1 row; the earlier one would
        // have given 1001.
        QCOMPARE(contacts.at(0).accountLine(), QStringLiteral("Compte Zorvane · ••••1009"));
        QCOMPARE(contacts.at(1).displayName(), QStringLiteral("Neema Mbuyi"));

        // A missing list must raise WalletException. An exception of another type isn't caught
        // here and fails the test.
        bool refused = false;
        try {
            RentContact::fromContactsAnswer(OrderedJson::fromQJson(QJsonObject{{"success", true}}),
                                            QStringLiteral("user-1"));
        } catch (const WalletException &) {
            refused = true;
        }
        QVERIFY(refused);
    }

    // Two quick searches whose first answer arrives last: only the second
    // result is shown, and the search text goes to the service trimmed.
    void latestSearchWins()
    {
        fixture->service.on("GET", "/v1/contacts", [](const RecordedRequest &request) {
            const QString search = request.query().queryItemValue(QStringLiteral("search"));
            // The reply to "am" is held back 400 ms while "ami" is answered at once, so the
            // replies arrive in the reverse order of the requests.
            if (search == u"am")
                return FakeResponse::json(contactsAnswer({row("c-1", "user-2", "001000000001001", "Amani")}))
                    .withDelay(400);
            return FakeResponse::json(contactsAnswer({row("c-2", "user-3", "001000000001002", "Amina")}));
        });
        ZorvaneContactPickerState picker(fixture->auth.get(), fixture->client, {}, {});
        // The picker reports loading from the start, before load() has been called.
        QVERIFY(picker.loading());
        picker.setSearchText(QStringLiteral(" am "));
        picker.load();
        picker.setSearchText(QStringLiteral("ami"));
        picker.load();
        QVERIFY(QTest::qWaitFor([&] { return !picker.loading(); }, zorvane::testing::waitBudget(3000)));
        // Waits past the 400 ms delay, so the outdated reply has arrived and could have replaced
        // the list if it were accepted.
        QTest::qWait(600);
        QCOMPARE(picker.contacts().size(), 1);
        QCOMPARE(picker.contacts().at(0).displayName(), QStringLiteral("Amina"));
        const auto searches = fixture->service.requestsTo("GET", "/v1/contacts");
        // Two load() calls, two requests: creating the picker or setting the search text sends
        // none by itself.
        QCOMPARE(searches.size(), 2);
        QCOMPARE(searches.at(0).query().queryItemValue(QStringLiteral("search")), QStringLiteral("am"));
    }

    // A service error text is shown as it came. A successful status without the contacts list gets
    // a fixed text for incomplete data.
    void failedLoadShowsItsMessage_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<QString>("message");
        QTest::newRow("service message")
            << 503 << QJsonObject{{"success", false}, {"error", "Service en maintenance"}} << "Service en maintenance";
        QTest::newRow("no contacts list") << 200 << QJsonObject{{"success", true}}
                                          << "Les informations de ce loyer sont incomplètes. Actualisez pour vérifier.";
    }
    void failedLoadShowsItsMessage()
    {
        QFETCH(int, status);
        QFETCH(QJsonObject, answer);
        QFETCH(QString, message);
        fixture->service.on("GET", "/v1/contacts", FakeResponse::json(status, answer));
        ZorvaneContactPickerState picker(fixture->auth.get(), fixture->client, {}, {});
        picker.load();
        QVERIFY(QTest::qWaitFor([&] { return !picker.loading(); }, zorvane::testing::waitBudget(3000)));
        QCOMPARE(picker.errorText(), message);
        // After a failure the list has no rows either, but the page must show the error and not
        // claim that there are no contacts.
        QVERIFY(!picker.showEmpty());
    }

    void otherFailureShowsTheGeneralText()
    {
        // Stands in for the service call. The co_return makes the lambda a coroutine, so the
        // exception reaches the code awaiting the task. The list is empty, so it is thrown on each
        // call.
        const ZorvaneContactPickerState::Loader failing = [](QString) -> QCoro::Task<QList<RentContact>> {
            const QList<RentContact> none;
            if (none.isEmpty())
                throw std::runtime_error("boom");
            co_return none;
        };
        ZorvaneContactPickerState picker(fixture->auth.get(), fixture->client, {}, failing);
        picker.load();
        QVERIFY(QTest::qWaitFor([&] { return !picker.loading(); }, zorvane::testing::waitBudget(3000)));
        // The exception's own text, "boom", is not shown to the user.
        QCOMPARE(picker.errorText(), QStringLiteral("Les contacts sont momentanément indisponibles."));
    }

    // A session change while a load runs: its answer leaves no trace and a
    // tap on a contact returns nothing.
    void sessionChangeDropsAnswersAndTaps()
    {
        fixture->service.on("GET", "/v1/contacts",
                            FakeResponse::json(contactsAnswer({row("c-1", "user-2", "001000000001001", "Amani")})));
        ZorvaneContactPickerState picker(fixture->auth.get(), fixture->client, {}, {});
        QSignalSpy chosen(&picker, &ZorvaneContactPickerState::chosen);
        picker.load();
        QVERIFY(QTest::qWaitFor([&] { return !picker.loading(); }, zorvane::testing::waitBudget(3000)));
        QCOMPARE(picker.contacts().size(), 1);

        // Replaces the reply for the second load. The 300 ms delay lets the lock below come first.
        fixture->service.on("GET", "/v1/contacts",
                            FakeResponse::json(contactsAnswer({row("c-9", "user-9", "001000000009999", "Tardif")}))
                                .withDelay(300));
        picker.load();
        fixture->auth->lock();
        QVERIFY(!picker.sessionCurrent());
        QTest::qWait(600);
        // The dropped answer doesn't end the loading state either, and the list from the first
        // load stays in place.
        QVERIFY(picker.loading());
        QCOMPARE(picker.contacts().at(0).displayName(), QStringLiteral("Amani"));
        QVERIFY(!picker.choose(0));
        QCOMPARE(chosen.count(), 0);

        // Same session again, so the contact already in the list can be chosen even though the
        // second load never finished.
        fixture->auth->unlock();
        QVERIFY(picker.choose(0));
        QCOMPARE(chosen.count(), 1);
        QCOMPARE(chosen.at(0).at(0).value<RentContact>().contactUserId(), QStringLiteral("user-2"));
    }

    void emptyAnswerShowsTheEmptyText()
    {
        fixture->service.on("GET", "/v1/contacts", FakeResponse::json(contactsAnswer({})));
        ZorvaneContactPickerState picker(fixture->auth.get(), fixture->client, {}, {});
        // False before the first load, so the empty text doesn't appear until an answer has
        // confirmed that there are no contacts.
        QVERIFY(!picker.showEmpty());
        picker.load();
        QVERIFY(QTest::qWaitFor([&] { return !picker.loading(); }, zorvane::testing::waitBudget(3000)));
        QVERIFY(picker.showEmpty());
    }

private:
    // Owned through a pointer so that init() can build a new session for each case and cleanup()
    // can destroy it.
    std::unique_ptr<SessionHolderFixture> fixture;
};

QTEST_MAIN(TestContactIntents)
#include "tst_contact_intents.moc"
