/*
 * Gives page tests a signed-in wallet whose answers come from plain members, which the routes and
 * dialogs read when they are called, so a test changes the world by assigning to a member. A test
 * usually sets the quote with serveQuote, takes a state from page(), and lets it go through
 * review, PIN and confirmation. The confirm route records the body, stores one answer per
 * idempotency key and copies it to the savings desk before it may drop the connection. The
 * callbacks point back into the World, so it must stay in place and outlive the pages it made.
 */
#pragma once

// The weekend pass page's world over the fake wallet service: the savings
// pages' signed-in user-1 with his accounts, intents and PIN, a catalogue,
// purchases and offers served as the test sets them, the service's side of
// the three money confirmations (one execution per key), and a clock the
// test moves.

#include "app/personal/savings/savings_fixture.h"

#include "foundation/shell/wallet_app.h"
#include "personal/weekendpass/weekend_pass_screen_state.h"

#include <QJsonArray>
#include <QJsonObject>

#include <memory>

namespace WeekendPassFixture {

// Pads n with zeros to the twelve digits of the last group, so uuid(1) ends in 000000000001 and
// equal numbers give equal ids.
inline QString uuid(int n)
{
    return QStringLiteral("0c7e5f1a-2b3c-4d5e-8f90-%1").arg(n, 12, 10, QLatin1Char('0'));
}

// A part its merchant has already accepted. The id is built from n, so component(1, ...) is k1.
inline QJsonObject component(int n, const QString &category, const QString &title, const QString &amount)
{
    return QJsonObject{{"component_id", QStringLiteral("k%1").arg(n)}, {"category", category}, {"title", title},
                       {"merchant_name", "Boutique Kivu"},          {"amount", amount},       {"accepted", true},
                       {"can_accept", false}};
}

// The three parts add up to the amount, 25 + 15 + 10 = 50; keep that sum when changing one of
// them. The period starts at midnight in Kinshasa on 9 January 2027 and ends at midnight after 10
// January, written in UTC.
inline QJsonObject pass(int n, const QString &title = QStringLiteral("Week-end au lac"))
{
    return QJsonObject{{"pass_id", uuid(n)},
                       {"title", title},
                       {"city", "Kinshasa"},
                       {"amount", "50.0000"},
                       {"currency", "USD"},
                       {"starts_at", "2027-01-08T23:00:00Z"},
                       {"ends_at", "2027-01-10T23:00:00Z"},
                       {"terms_version", "1"},
                       {"can_buy", true},
                       {"status", "active"},
                       {"can_cancel", false},
                       {"components", QJsonArray{component(1, "meal", "Déjeuner", "25.0000"),
                                                 component(2, "activity", "Pirogue", "15.0000"),
                                                 component(3, "transport", "Navette", "10.0000")}}};
}

// One entitlement can still show its code and one is already redeemed, so a page meets both cases.
// The ids are kept apart by offsets: order(1) uses 101, 201, 301 and 401. With n of 100 or more
// they would overlap, as order(101) gets 201.
inline QJsonObject order(int n)
{
    return QJsonObject{{"order_id", uuid(100 + n)},
                       {"title", "Week-end au lac"},
                       {"city", "Kinshasa"},
                       {"amount", "50.0000"},
                       {"currency", "USD"},
                       {"starts_at", "2027-01-08T23:00:00Z"},
                       {"ends_at", "2027-01-10T23:00:00Z"},
                       {"pass_status", "active"},
                       {"can_refund", false},
                       {"remaining_amount", "50.0000"},
                       {"purchase_operation_id", uuid(200 + n)},
                       {"entitlements", QJsonArray{QJsonObject{{"entitlement_id", uuid(300 + n)},
                                                               {"category", "meal"},
                                                               {"title", "Déjeuner"},
                                                               {"merchant_name", "Restaurant Kivu Gombe"},
                                                               {"status", "active"},
                                                               {"can_show_code", true}},
                                                   QJsonObject{{"entitlement_id", uuid(400 + n)},
                                                               {"category", "activity"},
                                                               {"title", "Pirogue"},
                                                               {"merchant_name", "Boutique Kivu"},
                                                               {"status", "redeemed"},
                                                               {"can_show_code", false}}}}};
}

// A well-formed entitlement code by default. Another lower-case hex digit gives a second valid
// code, while an upper-case one gives a code of the right length that the grammar refuses.
inline QString qr(QChar digit = u'a')
{
    return QStringLiteral("ZORVANE:WEEKENDPASS:V1:") + QString(64, digit);
}

struct World {
    World()
    {
        FakeWalletService &s = f.service();
        // The closing $ keeps /mine and the other longer paths out of this route.
        s.onMatch("GET", QRegularExpression(QStringLiteral("^/v1/weekend-passes$")), [this](const RecordedRequest &r) {
            ++catalogueAsked;
            // A missing or unreadable offset becomes 0, the first page.
            const int offset = r.query().queryItemValue(QStringLiteral("offset")).toInt();
            QJsonArray page;
            // With 25 passes and a page size of 20, offset 20 serves indexes 20 to 24 and has_more
            // is 40 < 25, so false. An offset past the end gives an empty page.
            for (int i = offset; i < std::min<int>(offset + pageSize, catalogue.size()); ++i)
                page.append(catalogue.at(i));
            return FakeResponse::json(SavingsFixture::envelope(
                QJsonObject{{"passes", page}, {"has_more", offset + pageSize < catalogue.size()}}));
        });
        // Orders and offers are served whole, without looking at an offset; has_more is whatever
        // the test put into mineMore.
        s.onMatch("GET", QRegularExpression(QStringLiteral("^/v1/weekend-passes/mine$")), [this](const RecordedRequest &) {
            return FakeResponse::json(SavingsFixture::envelope(QJsonObject{
                {"orders", orders}, {"offers", offers}, {"has_more", mineMore}, {"can_publish", canPublish}}));
        });
        s.onMatch("POST", QRegularExpression(QStringLiteral("^/v1/weekend-passes/(purchase|redeem|refund)/confirm$")),
                  [this](const RecordedRequest &r) {
                      const QJsonObject body = r.json();
                      // The key in the header wins, and the body's key is the fallback.
                      const QString key = QString::fromUtf8(r.header("idempotency-key")).isEmpty()
                          ? body.value("idempotency_key").toString()
                          : QString::fromUtf8(r.header("idempotency-key"));
                      confirms.append(body);
                      // Counts the confirmations received under each key. A repeat raises this
                      // number, while the stored answer below stays the first one.
                      ++executions[key];
                      // The receipt is frozen at the first confirmation of a key, so changing it
                      // later affects new keys but not a replay.
                      if (!answers.contains(key))
                          answers.insert(key, receipt);
                      // The intent holder asks the savings desk's status route.
                      f.desk.answers.insert(key, answers.value(key));
                      // The drop comes after the confirmation is recorded and its answer stored:
                      // the money has moved, but the client does not hear of it. With drops at 1,
                      // the first reply is lost and the next one gets through.
                      if (drops > 0) {
                          --drops;
                          return FakeResponse::dropped();
                      }
                      return FakeResponse::json(answers.value(key));
                  });
        // The default outcome is a purchase held for 50 USD. A test for another operation replaces
        // it before the first confirmation.
        receipt = QJsonObject{{"success", true},
                              {"data", QJsonObject{{"success", true}, {"status", "held"}, {"operation_id", uuid(900)},
                                                   {"pass_id", uuid(1)}, {"order_id", uuid(901)}, {"amount", "50.0000"},
                                                   {"currency", "USD"}}}};
    }

    // Takes the quote by value because it adds success to it. The action becomes a path segment,
    // so it must be one of the words the confirm route knows for the flow to go on.
    void serveQuote(const QString &action, QJsonObject quote)
    {
        quote.insert("success", true);
        f.service().on("POST", ("/v1/weekend-passes/" + action + "/quote").toUtf8(), FakeResponse::json(quote));
    }

    std::unique_ptr<WeekendPassScreenState> page()
    {
        auto state = std::make_unique<WeekendPassScreenState>(f.context());
        // The callback that comes with the request is ignored; the scripted PIN is returned as it
        // is, without being checked here.
        state->setPinAsk([this](QString title, QString subtitle, std::function<bool()>) {
            return answerPin(std::move(title), std::move(subtitle));
        });
        // A purchase's shared review is read, then answered as the person
        // does; its PIN card is the scripted PIN's.
        state->setStepDialogs(
            [this](QObject *, OperationReview, QString description) -> QCoro::Task<bool> {
                // The description is noted before the answer, so a refused review is recorded too.
                reviewed << description;
                co_return confirmReviews;
            },
            [this](QObject *, QString title, QString subtitle, std::function<bool()>) {
                return answerPin(std::move(title), std::move(subtitle));
            });
        // The clock reads the member at each call, so assigning now moves the time for a page that
        // already exists.
        state->setClock([this] { return now; });
        return state;
    }

    // The scripted PIN, whichever road asks it.
    QCoro::Task<std::optional<QString>> answerPin(QString title, QString subtitle)
    {
        ++pinAsked;
        pinTitle = title;
        pinSubtitle = subtitle;
        // The hook runs while the PIN is being asked, after the titles are stored and before
        // pinAnswer is read, so it can change the world or even the answer.
        if (whilePin)
            whilePin();
        std::optional<QString> answer = pinAnswer;
        co_return answer;
    }

    // Declared first, so it is built before the members below and destroyed after them.
    SavingsFixture::Fixture f;
    QJsonArray catalogue{pass(1)};
    QJsonArray orders{order(1)};
    QJsonArray offers;
    bool mineMore = false;
    bool canPublish = false;
    int pageSize = 20;
    int catalogueAsked = 0;
    QJsonObject receipt;
    QList<QJsonObject> confirms;
    QHash<QString, int> executions;
    // The first answer given under each key, returned again on a repeat.
    QHash<QString, QJsonObject> answers;
    int drops = 0;
    QStringList reviewed;
    bool confirmReviews = true;
    int pinAsked = 0;
    QString pinTitle;
    QString pinSubtitle;
    // An empty optional makes the PIN step end without a PIN.
    std::optional<QString> pinAnswer = QStringLiteral("9173");
    std::function<void()> whilePin;
    // Read once when the World is built; it stands still until the test assigns it.
    QDateTime now = QDateTime::currentDateTimeUtc();
};

// The world behind a WalletApp, for the page created by its QML file.
struct AppWorld {
    // The three holders given to the app are the world's own, so the page and the test look at the
    // same sign-in, intents and accounts.
    AppWorld()
    {
        app = std::make_unique<WalletApp>(nullptr, &w.f.session.client);
        app->provide(HolderSlot::auth, [this](WalletApp &) -> QObject * { return w.f.session.auth.get(); });
        app->provide(HolderSlot::financialIntents, [this](WalletApp &) -> QObject * { return w.f.intents.get(); });
        app->provide(HolderSlot::moneyAccounts, [this](WalletApp &) -> QObject * { return w.f.accounts.get(); });
    }
    // Declared before app, which holds a pointer to its client: the world is built first and
    // destroyed last.
    World w;
    std::unique_ptr<WalletApp> app;
};

} // namespace WeekendPassFixture
