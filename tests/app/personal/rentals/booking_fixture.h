#pragma once

// What the rent and reservation pages' test worlds share: the savings pages'
// signed-in user-1 and accounts over the fake wallet service, a PIN dialog
// that types a PIN, a clock the test moves, and the quote route with the
// test's changes laid over the served quote; the payment step's review and
// PIN answered as the shared dialogs would.

#include "app/personal/savings/savings_fixture.h"

#include "personal/rentals/booking_context.h"
#include "foundation/shell/wallet_app.h"
#include "widgets/operation_review.h"

#include <QJsonObject>

#include <functional>
#include <memory>

namespace BookingFixture {

inline QCoro::Task<std::optional<PinValidationResult>> typePin(PinValidator validator, QString pin, int *asked,
                                                                std::function<void()> meanwhile)
{
    ++*asked;
    if (meanwhile)
        meanwhile();
    PinValidationResult result = co_await validator(pin);
    if (!result.isValid)
        co_return std::nullopt;
    co_return result;
}

struct World {
    BookingContext context()
    {
        BookingContext c;
        c.auth = f.session.auth.get();
        c.accounts = f.accounts.get();
        c.intents = f.intents.get();
        c.client = &f.session.client;
        c.askPin = [this](QPointer<QObject>, QString title, PinValidator validator) {
            pinTitle = title;
            return typePin(std::move(validator), QStringLiteral("9173"), &pinAsked, whilePin);
        };
        c.clock = [this] { return now; };
        return c;
    }

    // Serves POST path with make(now + 15 minutes) and quoteChanges on top.
    void serveQuote(const QByteArray &path, std::function<QJsonObject(QDateTime)> make)
    {
        f.service().on("POST", path, [this, make](const RecordedRequest &) {
            QJsonObject q = make(now.addSecs(900));
            for (auto it = quoteChanges.begin(); it != quoteChanges.end(); ++it)
                q.insert(it.key(), it.value());
            q.insert("success", true);
            return FakeResponse::json(q);
        });
    }

    SavingsFixture::Fixture f;
    QHash<QString, QJsonValue> quoteChanges;
    QList<QJsonObject> confirmBodies;
    QDateTime now = QDateTime::currentDateTimeUtc();
    int pinAsked = 0;
    QString pinTitle;
    std::function<void()> whilePin;
};

// Answers a payment step's review (its lines into `lines` as "label :
// value") and its PIN card (the world's PIN, counted) as the shared dialogs
// would; `before` runs while the review is open.
template <typename Page>
void answerPayment(Page &state, World &w, QStringList *lines = nullptr, std::function<void()> before = {})
{
    state.setStepDialogs(
        [lines, before](QObject *, OperationReview review, QString) -> QCoro::Task<bool> {
            if (lines) {
                lines->clear();
                for (const auto &[label, value] : review.lines)
                    lines->append(label + QStringLiteral(" : ") + value);
            }
            if (before)
                before();
            co_return true;
        },
        [&w](QObject *, QString title, QString, std::function<bool()>) -> QCoro::Task<std::optional<QString>> {
            w.pinTitle = title;
            ++w.pinAsked;
            if (w.whilePin)
                w.whilePin();
            co_return QStringLiteral("9173");
        });
}

// A page world behind a WalletApp that serves its session, financial-intent
// and money-account holders, for the pages that read them from the app.
template <typename PageWorld>
struct AppWorld {
    AppWorld()
    {
        app = std::make_unique<WalletApp>(nullptr, &w.f.session.client);
        app->provide(HolderSlot::auth, [this](WalletApp &) -> QObject * { return w.f.session.auth.get(); });
        app->provide(HolderSlot::financialIntents, [this](WalletApp &) -> QObject * { return w.f.intents.get(); });
        app->provide(HolderSlot::moneyAccounts, [this](WalletApp &) -> QObject * { return w.f.accounts.get(); });
    }
    PageWorld w;
    std::unique_ptr<WalletApp> app;
};

} // namespace BookingFixture
