// The creation of an event or a transport offer over the fake wallet
// service: the defaults, the field and time checks (nothing sent), the body
// as sent, the one key kept while the outcome is open and drawn anew after
// a definite refusal, a session change; the dialog offscreen in light and
// dark, and its category fields typed in with real keys.

#include "app/foundation/shell/session_holder_fixture.h"

#include "foundation/accounts/money_accounts_provider.h"
#include "foundation/shell/wallet_app.h"
#include "support/qml_harness.h"
#include "theme/theme_provider.h"
#include "personal/ticketing/ticket_event_create_state.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QStandardPaths>

namespace {

QJsonObject createAccount(const QString &id, const QString &label, const QString &holder = QStringLiteral("user-1"))
{
    return QJsonObject{{"account_id", id},
                       {"label", label},
                       {"zorvane_account_number", QStringLiteral("2430000000001") + id.right(2)},
                       {"product", "money"},
                       {"holder_type", "user"},
                       {"holder_id", holder},
                       {"status", "active"},
                       {"permissions", QJsonObject{{"view", true}, {"spend", true}}}};
}

const QDateTime createNow(QDate(2026, 6, 1), QTime(10, 15, 30), Qt::UTC);

struct CreateFixture {
    CreateFixture()
    {
        serve({createAccount("acc-01", "Compte principal"), createAccount("acc-02", "Épargne")});
        started = session.startUnlocked(QStringLiteral("user-1"));
        accounts = std::make_unique<MoneyAccountsProvider>(session.client);
        accounts->bindActor(QStringLiteral("user-1"), false, false, session.client.sessionEpoch());
        started = started
            && QTest::qWaitFor([this] { return !accounts->isLoading() && accounts->sourceAccountId().has_value(); }, zorvane::testing::waitBudget(5000));
        form = std::make_unique<TicketEventCreateState>(session.auth.get(), accounts.get(), &session.client);
        form->setNow(createNow);
    }

    void serve(const QJsonArray &list)
    {
        session.service.on("GET", "/v1/money/bootstrap",
                           FakeResponse::json({{"success", true},
                                               {"data", QJsonObject{{"accounts", list},
                                                                    {"context", QJsonObject{{"active_account_id", "acc-01"},
                                                                                            {"context_version", 1},
                                                                                            {"account", list.first()}}}}}}));
    }

    // A valid form, confirmed.
    void fill() { fill(*form); }
    static void fill(TicketEventCreateState &form)
    {
        form.setTitle(QStringLiteral(" Concert de la Gombe "));
        form.setVenue(QStringLiteral("Jardin de la Gombe"));
        form.setCity(QStringLiteral("Kinshasa"));
        form.setCategoryField(0, QStringLiteral("name"), QStringLiteral("Standard"));
        form.setCategoryField(0, QStringLiteral("price"), QStringLiteral("12,5"));
        form.setCategoryField(0, QStringLiteral("capacity"), QStringLiteral("100000"));
        form.setConfirmed(true);
    }

    QList<RecordedRequest> sent() { return session.service.requestsTo("POST", "/v1/ticket-events"); }

    SessionHolderFixture session;
    std::unique_ptr<MoneyAccountsProvider> accounts;
    std::unique_ptr<TicketEventCreateState> form;
    bool started = false;
};

// The creation dialog offscreen over the fixture's holders, in the theme
// asked for, `height` pixels high.
struct DialogPage {
    DialogPage(CreateFixture &fx, bool dark, int height = 1000)
        : app(nullptr, &fx.session.client)
        , height(height)
    {
        app.provide(HolderSlot::auth, [&fx](WalletApp &) -> QObject * { return fx.session.auth.get(); });
        app.provide(HolderSlot::moneyAccounts, [&fx](WalletApp &) -> QObject * { return fx.accounts.get(); });
        ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
    }

    // The dialog started for user-1 and open; null when it could not be.
    QObject *open(bool transport)
    {
        QQuickItem *host = harness.loadInline(
            QByteArray("import QtQuick\nimport Zorvane.Ticketing\nItem { width: 600; height: ") + QByteArray::number(height)
            + "\n property alias dialog: dialog\n TicketEventCreateDialog { id: dialog } }");
        QObject *dialog = host ? host->property("dialog").value<QObject *>() : nullptr;
        if (!dialog
            || !QMetaObject::invokeMethod(dialog, "start", Q_ARG(QVariant, QStringLiteral("user-1")), Q_ARG(QVariant, transport))
            || !QTest::qWaitFor([dialog] { return dialog->property("opened").toBool(); }, zorvane::testing::waitBudget(5000)))
            return nullptr;
        return dialog;
    }

    WalletApp app;
    QmlHarness harness;
    int height;
};

// Types `text` into the window's focused item, one key press and release
// per character, as a keyboard does.
void typeInto(QWindow *window, const QString &text)
{
    for (const QChar ch : text) {
        const Qt::Key key = ch.isDigit() || ch.isLetter() ? Qt::Key(ch.toUpper().unicode()) : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Click, window, key, QString(ch), Qt::NoModifier);
    }
}

FakeResponse createdAnswer(const QString &id)
{
    return FakeResponse::json({{"success", true}, {"data", QJsonObject{{"event_id", id}}}});
}

} // namespace

class TestTicketEventCreate : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void defaults()
    {
        CreateFixture fx;
        QVERIFY(fx.started);
        fx.form->begin(QStringLiteral("user-1"), false);
        QVERIFY(fx.form->current());
        // One week and one hour after now in UTC: now in Kinshasa, a week on.
        QCOMPARE(fx.form->startText(), QStringLiteral("Début : 08/06/2026 11:15"));
        QCOMPARE(fx.form->endText(), QStringLiteral("Fin : 08/06/2026 14:15"));
        QCOMPARE(fx.form->opensText(), QStringLiteral("Ouverture du contrôle des billets : 08/06/2026 11:15"));
        QCOMPARE(fx.form->accountId(), QStringLiteral("acc-01"));
        QCOMPARE(fx.form->accounts().first().toMap().value("text").toString(),
                 QStringLiteral("Compte principal · 243000000000101"));
        QCOMPARE(fx.form->submitText(), QStringLiteral("Créer l’événement"));
        QCOMPARE(fx.form->lastDay(), QDate(2031, 1, 1));
        QVERIFY(!fx.form->canSubmit());
        // One category: no removal; twenty: no more.
        QCOMPARE(fx.form->categories().size(), 1);
        fx.form->removeCategory(0);
        QCOMPARE(fx.form->categories().size(), 1);
        for (int i = 0; i < 25; ++i)
            fx.form->addCategory();
        QCOMPARE(fx.form->categories().size(), 20);
        QVERIFY(!fx.form->canAddCategory());
    }

    void fieldChecks_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("error");
        QTest::newRow("blank title") << "title" << "   " << "Indiquez un titre.";
        QTest::newRow("blank venue") << "venue" << "" << "Indiquez le lieu.";
        QTest::newRow("blank city") << "city" << " " << "Indiquez la ville.";
        QTest::newRow("blank name") << "name" << "" << "Indiquez un nom.";
        QTest::newRow("price 0") << "price" << "0" << "Prix positif, deux décimales maximum.";
        QTest::newRow("price 12,555") << "price" << "12,555" << "Prix positif, deux décimales maximum.";
        QTest::newRow("price of 15 digits") << "price" << "123456789012345" << "Prix positif, deux décimales maximum.";
        QTest::newRow("capacity 0") << "capacity" << "0" << "Capacité de 1 à 100 000.";
        QTest::newRow("capacity 100001") << "capacity" << "100001" << "Capacité de 1 à 100 000.";
        QTest::newRow("capacity 1,5") << "capacity" << "1,5" << "Capacité de 1 à 100 000.";
    }

    void fieldChecks()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, error);
        CreateFixture fx;
        QVERIFY(fx.started);
        fx.form->begin(QStringLiteral("user-1"), false);
        fx.fill();
        if (field == u"title")
            fx.form->setTitle(value);
        else if (field == u"venue")
            fx.form->setVenue(value);
        else if (field == u"city")
            fx.form->setCity(value);
        else
            fx.form->setCategoryField(0, field, value);
        // Any change unchecks the confirmation.
        QVERIFY(!fx.form->confirmed());
        fx.form->setConfirmed(true);
        fx.form->submit();
        const QVariantMap category = fx.form->categories().first().toMap();
        const QStringList errors{fx.form->titleError(), fx.form->venueError(), fx.form->cityError(),
                                 category.value("nameError").toString(), category.value("priceError").toString(),
                                 category.value("capacityError").toString()};
        QVERIFY2(errors.contains(error), qPrintable(errors.join(u'|')));
        QVERIFY(fx.sent().isEmpty());
        QVERIFY(!fx.form->pending());
    }

    void timeChecks_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<QDateTime>("value");
        QTest::addColumn<bool>("accepted");
        const QDateTime start(QDate(2026, 6, 8), QTime(11, 15), Qt::UTC);
        QTest::newRow("start in the past") << int(TicketEventCreateState::Start)
                                           << QDateTime(QDate(2026, 6, 1), QTime(11, 0), Qt::UTC) << false;
        QTest::newRow("end at the start") << int(TicketEventCreateState::End) << start << false;
        QTest::newRow("opening a minute after") << int(TicketEventCreateState::Opening) << start.addSecs(60) << false;
        QTest::newRow("opening at the start") << int(TicketEventCreateState::Opening) << start << true;
    }

    void timeChecks()
    {
        QFETCH(int, which);
        QFETCH(QDateTime, value);
        QFETCH(bool, accepted);
        CreateFixture fx;
        QVERIFY(fx.started);
        fx.session.service.on("POST", "/v1/ticket-events", createdAnswer("e1"));
        fx.form->begin(QStringLiteral("user-1"), false);
        fx.fill();
        fx.form->pick(which, value.date(), value.time().hour(), value.time().minute());
        fx.form->setConfirmed(true);
        QSignalSpy done(fx.form.get(), &TicketEventCreateState::created);
        fx.form->submit();
        if (!accepted) {
            QCOMPARE(fx.form->failureText(), TicketEventCreateState::timesInvalidText);
            QVERIFY(fx.sent().isEmpty());
            return;
        }
        QTRY_COMPARE(done.size(), 1);
    }

    void bodyAsSent_data()
    {
        QTest::addColumn<bool>("transport");
        QTest::newRow("event") << false;
        QTest::newRow("transport") << true;
    }

    void bodyAsSent()
    {
        QFETCH(bool, transport);
        CreateFixture fx;
        QVERIFY(fx.started);
        const QByteArray path = transport ? "/v1/transport" : "/v1/ticket-events";
        fx.session.service.on("POST", path, createdAnswer("e1"));
        fx.form->begin(QStringLiteral("user-1"), transport);
        fx.fill();
        if (transport)
            fx.form->setTransportMode(QStringLiteral("subscription"));
        fx.form->setCurrency(QStringLiteral("CDF"));
        QVERIFY(!fx.form->confirmed());
        fx.form->setAccountId(QStringLiteral("acc-02"));
        fx.form->pick(TicketEventCreateState::Opening, QDate(2026, 6, 8), 10, 0);
        fx.form->setConfirmed(true);
        QSignalSpy done(fx.form.get(), &TicketEventCreateState::created);
        fx.form->submit();
        QVERIFY(fx.form->submitting());
        QCOMPARE(fx.form->submitText(), QStringLiteral("Création…"));
        QTRY_COMPARE(done.size(), 1);
        QCOMPARE(done.first().first().toMap().value("event_id").toString(), QStringLiteral("e1"));
        const QList<RecordedRequest> sent = fx.session.service.requestsTo("POST", path);
        QCOMPARE(sent.size(), 1);
        const QString opens = transport ? QStringLiteral("2026-06-08T10:15:00Z") : QStringLiteral("2026-06-08T09:00:00Z");
        // The keys in their order, the times as true UTC instants.
        QStringList keys;
        if (transport)
            keys << QStringLiteral("'transport_mode':'subscription'");
        keys << QStringLiteral("'title':'Concert de la Gombe'") << QStringLiteral("'description':''")
             << QStringLiteral("'venue':'Jardin de la Gombe'") << QStringLiteral("'city':'Kinshasa'")
             << QStringLiteral("'currency':'CDF'") << QStringLiteral("'organizer_account_id':'acc-02'")
             << QStringLiteral("'starts_at':'2026-06-08T10:15:00Z'") << QStringLiteral("'ends_at':'2026-06-08T13:15:00Z'")
             << QStringLiteral("'checkin_opens_at':'") + opens + u'\''
             << QStringLiteral("'categories':[{'name':'Standard','price':'12.50','capacity':100000}]")
             << QStringLiteral("'idempotency_key':'") + sent.first().json().value("idempotency_key").toString() + u'\'';
        QCOMPARE(sent.first().json().value("idempotency_key").toString().size(), 48);
        const QString expected = QString(u'{' + keys.join(u',') + u'}').replace(u'\'', u'"');
        QCOMPARE(QString::fromUtf8(sent.first().body), expected);
        QVERIFY(sent.first().hasHeader("authorization"));
    }

    // Only a definite refusal unlocks the form with a new key; every other
    // failure keeps the same body and key behind "Vérifier la même demande".
    void outcomes_data()
    {
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<bool>("definite");
        QTest::addColumn<QString>("message");
        QTest::newRow("422") << FakeResponse::json(422, {{"success", false}, {"error", "Capacité refusée."}}) << true
                             << "Capacité refusée.";
        QTest::newRow("409") << FakeResponse::json(409, {{"success", false}, {"error", "Demande en cours."}}) << false
                             << "Demande en cours.";
        QTest::newRow("429") << FakeResponse::json(429, {{"success", false}, {"error", "Trop de demandes."}}) << false
                             << "Trop de demandes.";
        QTest::newRow("500") << FakeResponse::raw(500, "<html>erreur</html>", "text/html") << false
                             << "Connexion interrompue. Vérifiez le résultat avant de recommencer.";
        QTest::newRow("dropped") << FakeResponse::dropped() << false
                                 << "Connexion interrompue. Vérifiez le résultat avant de recommencer.";
    }

    void outcomes()
    {
        QFETCH(FakeResponse, answer);
        QFETCH(bool, definite);
        QFETCH(QString, message);
        CreateFixture fx;
        QVERIFY(fx.started);
        fx.session.service.on("POST", "/v1/ticket-events", answer);
        fx.form->begin(QStringLiteral("user-1"), false);
        fx.fill();
        fx.form->submit();
        QTRY_VERIFY(!fx.form->submitting());
        QCOMPARE(fx.form->failureText(), message);
        QCOMPARE(fx.form->pending(), !definite);
        QCOMPARE(fx.form->fieldsEnabled(), definite);
        const QString key = fx.sent().first().json().value("idempotency_key").toString();
        QCOMPARE(key.size(), 48);
        if (definite) {
            // Refused: the same form sent again is a new request.
            fx.session.service.on("POST", "/v1/ticket-events", createdAnswer("e1"));
            fx.form->setConfirmed(true);
            fx.form->submit();
            QTRY_COMPARE(fx.sent().size(), 2);
            QVERIFY(fx.sent().at(1).json().value("idempotency_key").toString() != key);
            return;
        }
        QCOMPARE(fx.form->submitText(), QStringLiteral("Vérifier la même demande"));
        QVERIFY(fx.form->confirmed());
        // Locked: an edit changes nothing.
        fx.form->setTitle(QStringLiteral("Autre"));
        QCOMPARE(fx.form->title(), QStringLiteral(" Concert de la Gombe "));
        QSignalSpy done(fx.form.get(), &TicketEventCreateState::created);
        fx.session.service.on("POST", "/v1/ticket-events", createdAnswer("e1"));
        fx.form->submit();
        QTRY_COMPARE(done.size(), 1);
        const QList<RecordedRequest> sent = fx.sent();
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent.at(1).body, sent.at(0).body);
        QCOMPARE(sent.at(1).json().value("idempotency_key").toString(), key);
    }

    void vanishedAccountAndSession()
    {
        CreateFixture fx;
        QVERIFY(fx.started);
        fx.form->begin(QStringLiteral("user-1"), false);
        fx.fill();
        fx.form->setAccountId(QStringLiteral("acc-09"));
        fx.form->setConfirmed(true);
        fx.form->submit();
        QCOMPARE(fx.form->accountError(), TicketEventCreateState::accountMissingText);
        QVERIFY(fx.sent().isEmpty());

        fx.form->setAccountId(QStringLiteral("acc-01"));
        fx.form->setConfirmed(true);
        QVERIFY(fx.form->canSubmit());
        fx.session.auth->lock();
        QVERIFY(!fx.form->current());
        QCOMPARE(fx.form->dialogTitle(), TicketEventCreateState::staleTitle);
        QVERIFY(!fx.form->canSubmit());
        fx.form->submit();
        QVERIFY(fx.sent().isEmpty());
    }

    // The account chosen in the open dialog leaves the list when it is read
    // again: the form passes its field checks and the dialog tells that the
    // organiser account is no longer there; nothing is sent. Chosen again
    // from what is left, the event is created with it.
    void chosenAccountLeavesTheList()
    {
        CreateFixture fx;
        QVERIFY(fx.started);
        DialogPage page(fx, false, 1700);
        QObject *dialog = page.open(false);
        QVERIFY2(dialog, qPrintable(page.harness.warnings().join(u'\n')));
        QmlHarness &harness = page.harness;
        auto *form = dialog->property("form").value<TicketEventCreateState *>();
        QVERIFY(form);
        CreateFixture::fill(*form);
        form->setAccountId(QStringLiteral("acc-02"));
        QCOMPARE(form->accountIndex(), 1);

        fx.serve({createAccount("acc-01", "Compte principal")});
        fx.accounts->refreshVisible();
        QTRY_COMPARE(form->accounts().size(), 1);
        form->setConfirmed(true);
        form->submit();
        QVERIFY(harness.render(600, 1700));
        QQuickItem *failure = QmlHarness::findNamed(harness.window().contentItem(), QStringLiteral("ticket-create-failure"));
        QVERIFY(failure);
        QVERIFY(failure->isVisible());
        QCOMPARE(failure->property("text").toString(), QStringLiteral("Le compte organisateur n’est plus disponible."));
        QVERIFY(fx.sent().isEmpty());

        fx.session.service.on("POST", "/v1/ticket-events", createdAnswer(QStringLiteral("evt-1")));
        form->setAccountId(QStringLiteral("acc-01"));
        form->setConfirmed(true);
        form->submit();
        QTRY_COMPARE(fx.sent().size(), 1);
        QCOMPARE(fx.sent().at(0).json().value("organizer_account_id").toString(), QStringLiteral("acc-01"));
        QML_VERIFY_NO_WARNINGS(harness);
    }

    void dialog_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<bool>("transport");
        QTest::newRow("event light") << false << false;
        QTest::newRow("event dark") << true << false;
        QTest::newRow("transport light") << false << true;
        QTest::newRow("transport dark") << true << true;
    }

    void dialog()
    {
        QFETCH(bool, dark);
        QFETCH(bool, transport);
        CreateFixture fx;
        QVERIFY(fx.started);
        DialogPage page(fx, dark);
        QObject *dialog = page.open(transport);
        QVERIFY2(dialog, qPrintable(page.harness.warnings().join(u'\n')));
        QmlHarness &harness = page.harness;
        auto *form = dialog->property("form").value<TicketEventCreateState *>();
        QVERIFY(form);
        form->setTitle(transport ? QStringLiteral("Kinshasa – Matadi") : QStringLiteral("Concert de la Gombe"));
        form->addCategory();
        form->setCategoryField(0, QStringLiteral("price"), QStringLiteral("0"));
        form->setConfirmed(true);
        form->submit();
        QVERIFY(harness.render(600, 1000));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("ticket-create-") + (transport ? QStringLiteral("transport") : QStringLiteral("event"))
                                        + (dark ? QStringLiteral("-dark") : QStringLiteral("-light"))).isEmpty());
        fx.session.auth->lock();
        QVERIFY(harness.render(600, 1000));
        QML_VERIFY_NO_WARNINGS(harness);
        QCOMPARE(dialog->property("title").toString(), QStringLiteral("Session modifiée"));
    }

    // A category's name, price and capacity typed with real keys into the
    // second category: each field keeps the focus from the first key to the
    // last, and the form and the field hold every character.
    void categoryFieldsTakeWholeWords_data() { dialog_data(); }
    void categoryFieldsTakeWholeWords()
    {
        QFETCH(bool, dark);
        QFETCH(bool, transport);
        CreateFixture fx;
        QVERIFY(fx.started);
        DialogPage page(fx, dark, 1700);
        QObject *dialog = page.open(transport);
        QVERIFY2(dialog, qPrintable(page.harness.warnings().join(u'\n')));
        QmlHarness &harness = page.harness;
        auto *form = dialog->property("form").value<TicketEventCreateState *>();
        QVERIFY(form);
        form->addCategory();
        QVERIFY(harness.render(600, 1700));
        QTest::qWait(300);

        const struct {
            const char *field;
            QString typed;
        } fields[] = {{"name", QStringLiteral("Entrée")}, {"price", QStringLiteral("12,5")}, {"capacity", QStringLiteral("100")}};
        for (const auto &field : fields) {
            const QString name = QStringLiteral("ticket-create-category-%1-1").arg(QLatin1String(field.field));
            const QPointer<QQuickItem> input = QmlHarness::findNamed(harness.window().contentItem(), name);
            QVERIFY2(input, qPrintable(name));
            // Scrolled into sight, then pressed as a person does.
            QMetaObject::invokeMethod(input, "forceActiveFocus");
            QVERIFY(harness.render(600, 1700));
            const QPointF centre = input->mapToScene(QPointF(input->width() / 2, input->height() / 2));
            QVERIFY2(centre.y() < harness.window().height(), qPrintable(name));
            QTest::mouseClick(&harness.window(), Qt::LeftButton, {}, centre.toPoint());
            QTRY_VERIFY2(input->hasActiveFocus(), qPrintable(name));
            typeInto(&harness.window(), field.typed);
            QVERIFY(harness.render(600, 1700));
            // The same field (never rebuilt), still focused, shows it all.
            QVERIFY2(input && QmlHarness::findNamed(harness.window().contentItem(), name) == input,
                     qPrintable(name + QStringLiteral(" was built again while typing")));
            QVERIFY2(input->hasActiveFocus(), qPrintable(name));
            QCOMPARE(input->property("text").toString(), field.typed);
            QCOMPARE(form->categories().at(1).toMap().value(QLatin1String(field.field)).toString(), field.typed);
        }
        // The first category is untouched.
        QCOMPARE(form->categories().at(0).toMap().value(QStringLiteral("name")).toString(), QString());
        QML_VERIFY_NO_WARNINGS(harness);

        // Removing the first category keeps the second's texts on screen,
        // now as the first.
        form->removeCategory(0);
        QVERIFY(harness.render(600, 1700));
        QQuickItem *first = QmlHarness::findNamed(harness.window().contentItem(), QStringLiteral("ticket-create-category-name-0"));
        QVERIFY(first);
        QCOMPARE(first->property("text").toString(), QStringLiteral("Entrée"));
        QTRY_VERIFY(!QmlHarness::findNamed(harness.window().contentItem(), QStringLiteral("ticket-create-category-name-1")));
        QML_VERIFY_NO_WARNINGS(harness);
    }
};

QTEST_MAIN(TestTicketEventCreate)
#include "tst_ticket_event_create.moc"
