/*
 * Adds the appearance holders to the sign-in fixture's session and offers short steps for setting
 * up a page test. A test calls signIn() first, then serveAccount() and publish() as the case
 * needs, and finally page(), which hands the same holders to a new page state. The order counts
 * because page() passes on the auth object that signIn() makes sure exists.
 */
#pragma once

// A signed-in session for the appearance pages over the fake wallet
// service: the real session, presentation, personal appearance and money
// accounts holders on one HTTP client and one preferences store, and the
// page states bound to them.

#include "../accounts/accounts_fixture.h"
#include "../signin/signin_fixture.h"
#include "presentation_documents.h"

#include "foundation/appearance/app_presentation_provider.h"
#include "foundation/appearance/personal_appearance_provider.h"

#include <memory>

namespace AppearancePagesFixture {

using namespace PresentationDocuments;

inline const QByteArray publicPath = "/v1/presentation/style";
inline const QByteArray rootPath = "/v1/root/presentation/style";

struct Session : SigninFixture::Session {
    std::shared_ptr<MemoryPreferencesStore> store = std::make_shared<MemoryPreferencesStore>();
    // The lambda reads store when it is called, and store is declared above, so it is already
    // built by then. Both holders receive the same object and share its ownership.
    AppPresentationProvider presentation{client, [this] { return std::static_pointer_cast<PreferencesStore>(store); }};
    PersonalAppearanceProvider personal{[this] { return std::static_pointer_cast<PreferencesStore>(store); }};
    MoneyAccountsProvider accounts{client};

    // A destructor body runs before the members are destroyed, so both holders are disposed while
    // the store and the client still exist.
    ~Session()
    {
        presentation.dispose();
        personal.dispose();
    }

    // Starts the session if needed and returns true only when login succeeds and leaves the user
    // authenticated and unlocked.
    bool signIn(const QString &userId, const QString &userType = QStringLiteral("individual"))
    {
        if (!auth && !start())
            return false;
        QJsonObject profile = AuthFixture::profileReply(userId, userType);
        profile.insert(QStringLiteral("has_pin"), true);
        service.on("POST", "/auth/login", FakeResponse::json(SigninFixture::signInAnswer(userId, userType)));
        service.on("GET", "/auth/profile", FakeResponse::json(profile));
        const bool ok = runTask(auth->login(QStringLiteral("a@b.cd"), QStringLiteral("Secret123")));
        personal.bindActor(userId);
        // Removes the sign-in traffic, so later request counts start from zero.
        service.clearRequests();
        return ok && auth->isAuthenticated() && !auth->isLocked();
    }

    // The active money account of `userId`, with its tier.
    void serveAccount(const QString &userId, const QString &tier, const QString &status = QStringLiteral("active"),
                      bool hold = false)
    {
        QJsonObject row = AccountsFixture::row(QStringLiteral("acc-1"), QStringLiteral("Compte courant"),
                                               QStringLiteral("money"), status);
        row.insert(QStringLiteral("tier_code"), tier);
        if (hold)
            row.insert(QStringLiteral("administrative_hold"), true);
        service.on("GET", "/v1/money/bootstrap",
                   AccountsFixture::wrapped(AccountsFixture::bootstrap(
                       QJsonArray{row}, AccountsFixture::context(QStringLiteral("acc-1"), 3, row))));
        accounts.bindActor(userId, false, false, client.sessionEpoch());
        // On a timeout this macro records the failure and returns from this helper only; the
        // calling test carries on.
        QTRY_VERIFY(!accounts.isLoading());
    }

    // The public presentation in force.
    void publish(const QJsonObject &document)
    {
        service.enqueue("GET", publicPath, answer(document));
        QVERIFY(runTask(presentation.refresh()));
    }

    // State needs a default constructor and a matching bind(). It receives pointers into this
    // session, so it must not be used after the session is gone.
    template<typename State>
    std::unique_ptr<State> page()
    {
        auto state = std::make_unique<State>();
        state->bind(auth.get(), &presentation, &personal, &accounts, &client);
        return state;
    }
};

} // namespace AppearancePagesFixture
