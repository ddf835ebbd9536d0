// The page of one collection pot over the fake wallet service: by id with
// its payouts and the user's contributions paged without repeats; by
// invitation, signed in and signed out (the public preview without the
// session's headers), a bad token that sends nothing and a pot whose share
// link carries another token; and the page offscreen in light and dark for
// the organiser, a contributor and a signed-out visitor.

#include "app/foundation/shell/session_holder_fixture.h"

#include "foundation/accounts/money_accounts_provider.h"
#include "personal/collectionpots/cagnotte_detail_screen_state.h"
#include "personal/collectionpots/cagnotte_operation_states.h"
#include "personal/collectionpots/cagnotte_share_state.h"
#include "support/scripted_platform_services.h"
#include "foundation/groupfinance/group_finance_guard.h"
#include "foundation/shell/wallet_app.h"
#include "support/qml_harness.h"
#include "theme/theme_provider.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonArray>
#include <QQuickItem>
#include <QStandardPaths>
#include <QUrlQuery>

namespace {

// A well-formed token: 64 hexadecimal digits in lower case. Tests derive the malformed and
// upper-case forms from it.
const QString detailToken = QStringLiteral("5f3c9a1e7b2d4c6e8f0a1b2c3d4e5f60718293a4b5c6d7e8f9a0b1c2d3e4f5a6");

FakeResponse detailOk(const QJsonValue &data)
{
    return FakeResponse::json({{"success", true}, {"data", data}});
}

// The operation id is built from the contribution id, so "k1" gives "op-k1". The creation time is
// in UTC and shows up an hour later in the texts, which use Kinshasa time.
QJsonObject contribution(const QString &id, const QString &status = QStringLiteral("held"))
{
    return {{"contribution_id", id},
            {"amount", "25.00"},
            {"created_at", "2026-02-10T09:15:00Z"},
            {"source_account_label", "Compte courant"},
            {"source_account_number", "243000000000025"},
            {"operation_id", "op-" + id},
            {"status", status}};
}

// The owner flag switches several members together: the owner may read payouts, has one payout and
// no contributions of their own, while a contributor has k1 held, k2 refunded and more to load.
// The amounts agree: 125.50 collected less 50.00 paid leaves 75.50 payable. The share token
// appears only inside share_url, where the page has to find it.
QJsonObject detailPot(bool owner, const QString &shareToken = detailToken)
{
    return {{"campaign_id", "c1"},
            {"title", "Mariage de Grâce"},
            {"description", "Participons ensemble au mariage de Grâce et Patrick."},
            {"currency", "USD"},
            {"mode", "target_required"},
            {"target_amount", "500.00"},
            {"collected_amount", "125.50"},
            {"contribution_count", 3},
            {"status", "open"},
            {"closes_at", "2027-03-01T22:59:59.000Z"},
            {"beneficiary_display_name", "Grâce Mbuyi"},
            {"beneficiary_account_masked", "2430 •••• •••• 017"},
            {"is_owner", owner},
            {"directory_listed", false},
            {"payout_count", owner ? 1 : 0},
            {"paid_amount", "50.00"},
            {"payable_amount", "75.50"},
            {"protected_amount", "0.00"},
            {"can_view_payouts", owner},
            {"own_contributions", owner ? QJsonArray{} : QJsonArray{contribution("k1"), contribution("k2", "refunded")}},
            {"own_contributions_has_more", !owner},
            {"refund_available", false},
            {"share_url", "https://zorvane.cd/api/v1/public/cagnottes/" + shareToken + "/page"}};
}

QJsonObject payout(const QString &id)
{
    return {{"operation_id", id}, {"net_settlement", "50.00"}, {"created_at", "2026-02-20T12:00:00Z"}};
}

// Keeps order and repeats, so a card listed twice or in the wrong place shows up in the
// comparison. A card without the key gives an empty string.
QStringList idsOf(const QVariantList &cards, const char *key)
{
    QStringList ids;
    for (const QVariant &card : cards)
        ids.append(card.toMap().value(key).toString());
    return ids;
}

} // namespace

class TestCagnotteDetail : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void byIdWithPayoutsAndContributions()
    {
        SessionHolderFixture fx;
        QVERIFY(fx.startUnlocked(QStringLiteral("user-1")));
        QJsonObject record = detailPot(true);
        // Replaces the owner's empty list with one contribution and announces more. That single
        // entry is why the next page is later asked for at offset 1.
        record.insert("own_contributions", QJsonArray{contribution("k1")});
        record.insert("own_contributions_has_more", true);
        // The id "c/1" has to travel as one path segment, with its slash written as %2F. The
        // record answers with the id c1, and the payouts and contributions are then read under
        // that id.
        fx.service.on("GET", "/v1/cagnottes/c%2F1", detailOk(record));
        // The first page has an item that is not an object, which must be skipped without losing
        // p1. The second page repeats p1 before p2, as happens when a list shifts between two
        // reads, and p1 must not appear twice.
        fx.service.on("GET", "/v1/cagnottes/c1/payouts", [](const RecordedRequest &request) {
            const int offset = request.query().queryItemValue("offset").toInt();
            return offset == 0 ? detailOk(QJsonObject{{"payouts", QJsonArray{payout("p1"), "not an object"}}, {"has_more", true}})
                               : detailOk(QJsonObject{{"payouts", QJsonArray{payout("p1"), payout("p2")}}, {"has_more", false}});
        });
        // This page repeats k1, already known from the pot's record, and lists k3 twice. Both
        // kinds of repeat must collapse, leaving k1 and k3.
        fx.service.on("GET", "/v1/cagnottes/c1/my-contributions",
                      detailOk(QJsonObject{{"contributions", QJsonArray{contribution("k1"), contribution("k3"), contribution("k3")}},
                                     {"has_more", false}}));
        CagnotteDetailScreenState state(fx.auth.get(), &fx.client);
        state.setCampaignId(QStringLiteral("c/1")); // one encoded segment
        QTRY_VERIFY(!state.guard()->loading());
        QVERIFY2(state.hasCampaign(), qPrintable(state.guard()->errorValue()));
        QCOMPARE(idsOf(state.payoutCards(), "operation_id"), QStringList{"p1"});
        QVERIFY(state.payoutsHaveMore());
        // The first page of payouts is read while the pot loads, without a call to morePayouts.
        QCOMPARE(fx.service.requestsTo("GET", "/v1/cagnottes/c1/payouts").first().rawQuery, QByteArray("offset=0&limit=100"));

        state.morePayouts();
        QTRY_VERIFY(!state.loadingPayouts());
        QCOMPARE(idsOf(state.payoutCards(), "operation_id"), (QStringList{"p1", "p2"}));
        QVERIFY(!state.payoutsHaveMore());

        state.moreContributions();
        QTRY_VERIFY(!state.loadingContributions());
        // Contribution cards use the key contributionId, unlike payout cards, which keep the
        // service's operation_id.
        QCOMPARE(idsOf(state.contributions(), "contributionId"), (QStringList{"k1", "k3"}));
        QCOMPARE(fx.service.requestsTo("GET", "/v1/cagnottes/c1/my-contributions").last().rawQuery,
                 QByteArray("offset=1&limit=100"));
        QVERIFY(!state.view().value("hasMoreContributions").toBool());

        const QVariantMap view = state.view();
        QVERIFY(view.value("isOwner").toBool());
        QVERIFY(view.value("showDirectory").toBool());
        QVERIFY(view.value("showClose").toBool());
        QVERIFY(!view.value("showCancel").toBool()); // a payout was made
        QCOMPARE(view.value("beneficiaryLine").toString(), QStringLiteral("Bénéficiaire : Grâce Mbuyi"));
        QCOMPARE(view.value("modeText").toString(), QStringLiteral("Objectif requis"));

        // A page without its list is a failure; the pot stays.
        fx.service.on("GET", "/v1/cagnottes/c1/my-contributions", detailOk(QJsonObject{{"has_more", false}}));
        // Asks again although the last page announced no more. The bad answer puts an error on the
        // guard but must not take the loaded pot off the page.
        state.moreContributions();
        QTRY_VERIFY(!state.loadingContributions());
        QCOMPARE(state.guard()->errorValue(), QStringLiteral("Connexion impossible. Réessayez après vérification."));
        QVERIFY(state.hasCampaign());
    }

    // A change of the listing counts as done when the answer names the same pot and repeats the
    // requested value as a boolean. Each row after the first breaks one of these conditions, and
    // the pot must then stay unlisted.
    void directoryListing_data()
    {
        QTest::addColumn<QJsonValue>("answer");
        QTest::addColumn<bool>("listed");
        QTest::addColumn<QString>("notice");
        QTest::newRow("published") << QJsonValue(QJsonObject{{"campaign_id", "c1"}, {"listed", true}}) << true << QString();
        QTest::newRow("another pot") << QJsonValue(QJsonObject{{"campaign_id", "c2"}, {"listed", true}}) << false
                                     << "Le serveur n’a pas confirmé la modification.";
        QTest::newRow("another value") << QJsonValue(QJsonObject{{"campaign_id", "c1"}, {"listed", false}}) << false
                                       << "Le serveur n’a pas confirmé la modification.";
        QTest::newRow("value as text") << QJsonValue(QJsonObject{{"campaign_id", "c1"}, {"listed", "true"}}) << false
                                       << "Le serveur n’a pas confirmé la modification.";
        // Undefined stands for an envelope with no data member at all, which has its own notice:
        // the answer cannot be read, as opposed to one that confirms something else.
        QTest::newRow("no data") << QJsonValue(QJsonValue::Undefined) << false
                                 << "Les informations de la cagnotte sont incomplètes.";
    }

    void directoryListing()
    {
        QFETCH(QJsonValue, answer);
        QFETCH(bool, listed);
        QFETCH(QString, notice);
        SessionHolderFixture fx;
        QVERIFY(fx.startUnlocked(QStringLiteral("user-1")));
        fx.service.on("GET", "/v1/cagnottes/c1", detailOk(detailPot(true)));
        // The user is the owner here, so loading the pot reads the payouts too and needs an answer
        // for them. The list is empty and has no has_more.
        fx.service.on("GET", "/v1/cagnottes/c1/payouts", detailOk(QJsonObject{{"payouts", QJsonArray{}}}));
        fx.service.on("POST", "/v1/cagnottes/c1/directory",
                      answer.isUndefined() ? FakeResponse::json({{"success", true}}) : detailOk(answer));
        CagnotteDetailScreenState state(fx.auth.get(), &fx.client);
        state.setCampaignId(QStringLiteral("c1"));
        QTRY_VERIFY(!state.guard()->loading());
        // An answer asked under an older generation is not sent.
        state.setDirectoryListing(true, state.generation() - 1, QStringLiteral("user-1"));
        // The call above was made under the previous generation, as from a question asked before
        // the pot was reloaded. It must return at once without going busy; the single POST counted
        // further down confirms that nothing was sent for it.
        QVERIFY(!state.guard()->busy());
        state.setDirectoryListing(true, state.generation(), QStringLiteral("user-1"));
        QVERIFY(state.guard()->busy());
        QTRY_VERIFY(!state.guard()->busy());
        QCOMPARE(fx.service.requestsTo("POST", "/v1/cagnottes/c1/directory").size(), 1);
        QCOMPARE(fx.service.requestsTo("POST", "/v1/cagnottes/c1/directory").first().json().value("listed"), QJsonValue(true));
        // The pot starts as unlisted, so false here means the displayed value was left alone when
        // the answer confirmed nothing.
        QCOMPARE(state.view().value("directoryListed").toBool(), listed);
        // A missing confirmation is a notice and not an error: the pot itself is still valid, and
        // the guard's error stays empty.
        QCOMPARE(state.guard()->noticeText(), notice);
        QVERIFY(state.guard()->errorValue().isEmpty());
    }

    void sharing_data()
    {
        QTest::addColumn<bool>("opens");
        QTest::newRow("messaging opens") << true;
        QTest::newRow("no messaging application") << false;
    }

    // Follows the share link from the pot's record to the messages sent out: the state extracts
    // the token, and the share state builds the public page address from it, whatever form the
    // original link had.
    void sharing()
    {
        QFETCH(bool, opens);
        SessionHolderFixture fx;
        QVERIFY(fx.startUnlocked(QStringLiteral("user-1")));
        QJsonObject record = detailPot(false, detailToken.toUpper());
        // The link in the record uses the application's own scheme and an upper-case token. Both
        // must be accepted, and the token is brought to lower case before it is compared or put
        // into an address.
        record.insert("share_url", "zorvane://app/cagnottes/invite/" + detailToken.toUpper());
        fx.service.on("GET", "/v1/cagnottes/c1", detailOk(record));
        CagnotteDetailScreenState state(fx.auth.get(), &fx.client);
        state.setCampaignId(QStringLiteral("c1"));
        QTRY_VERIFY(!state.guard()->loading());
        QVERIFY2(state.hasCampaign(), qPrintable(state.guard()->errorValue()));
        QCOMPARE(state.shareToken(), detailToken);

        RecordingUrlLauncher launcher;
        launcher.opens = opens;
        CagnotteShareState share;
        // The recording launcher takes the place of the real one, so no messaging application is
        // started, and its opens flag decides whether the launch is reported as successful.
        share.setLauncher(&launcher);
        share.setTitle(QStringLiteral("Mariage de Grâce"));
        share.setToken(state.shareToken());
        const QString page = "https://zorvane.cd/api/v1/public/cagnottes/" + detailToken + "/page";
        QCOMPARE(share.pageUrl(), page);
        // A known text is put on the clipboard first. If the messaging application opens, the text
        // must still be there; if it does not, the message to paste has replaced it.
        QGuiApplication::clipboard()->setText(QStringLiteral("avant"));
        share.sendWhatsApp();
        QCOMPARE(launcher.opened.size(), 1);
        QCOMPARE(launcher.opened.first().host(), QStringLiteral("wa.me"));
        // The link writes spaces as "+".
        QCOMPARE(QUrlQuery(launcher.opened.first()).queryItemValue("text", QUrl::FullyDecoded).replace(u'+', u' '),
                 QStringLiteral("Participez à la cagnotte Zorvane « Mariage de Grâce » : ") + page);
        QCOMPARE(share.noticeText(), opens ? QString() : QStringLiteral("Lien copié : collez-le dans WhatsApp."));
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 opens ? QStringLiteral("avant") : QStringLiteral("Mariage de Grâce : ") + page);
        // Copying the link puts just the address on the clipboard, unlike the fallback above,
        // which puts the pot's title before it.
        share.copyLink();
        QCOMPARE(QGuiApplication::clipboard()->text(), page);
        QCOMPARE(share.noticeText(), QStringLiteral("Lien copié"));
        // Closing clears the notice, so that "Lien copié" does not greet the person at the next
        // opening.
        share.close();
        QVERIFY(share.noticeText().isEmpty());

        // A pot whose link carries no token cannot be shared.
        record.insert("share_url", "https://example.com/x");
        fx.service.on("GET", "/v1/cagnottes/c1", detailOk(record));
        // Reads the pot again with a link that carries no token. The token from the first load
        // must be gone and not kept as a leftover, and the person is told by a notice why sharing
        // is unavailable.
        state.load();
        QTRY_VERIFY(!state.guard()->loading());
        QCOMPARE(state.shareToken(), QString());
        QCOMPARE(state.guard()->noticeText(), QStringLiteral("Le lien de partage ne peut pas être vérifié."));
    }

    // Covers what a contributor sees for each state of their own contributions: one held and
    // waiting for a new consent, one paid to the beneficiary and one refunded.
    void contributionOutcomes()
    {
        SessionHolderFixture fx;
        QVERIFY(fx.startUnlocked(QStringLiteral("user-1")));
        QJsonObject record = detailPot(false);
        QJsonObject consent = contribution("k4");
        consent.insert("consent_required", true);
        QJsonObject paid = contribution("k5", "paid");
        QJsonObject refunded = contribution("k2", "refunded");
        refunded.insert("refund_operation_id", "op-refund");
        record.insert("own_contributions", QJsonArray{consent, paid, refunded});
        // Refunds are opened on the pot and not on a single contribution; together with the held
        // status of k4 this makes its card refundable.
        record.insert("refund_available", true);
        fx.service.on("GET", "/v1/cagnottes/c1", detailOk(record));
        CagnotteDetailScreenState state(fx.auth.get(), &fx.client);
        state.setCampaignId(QStringLiteral("c1"));
        QTRY_VERIFY(!state.guard()->loading());
        const QVariantList cards = state.contributions();
        QCOMPARE(cards.size(), 3);
        QVERIFY(cards[0].toMap().value("needsConsent").toBool());
        QVERIFY(cards[0].toMap().value("refundable").toBool());
        QCOMPARE(cards[1].toMap().value("outcomeText").toString(), QStringLiteral("Versée au bénéficiaire"));
        // The refund's own operation id, op-refund, is shown here and not op-k2, the operation of
        // the contribution itself.
        QCOMPARE(cards[2].toMap().value("outcomeText").toString(), QStringLiteral("Remboursement confirmé · op-refund"));
        // The service gives 09:15 UTC; Kinshasa is one hour ahead, so the card shows 10:15.
        QCOMPARE(cards[0].toMap().value("dateText").toString(), QStringLiteral("10/02/2026 10:15 (Kinshasa)"));
        QCOMPARE(cards[0].toMap().value("sourceText").toString(),
                 QStringLiteral("Compte d’origine : Compte courant · 243000000000025"));
        // Not the owner: no payouts are read.
        QVERIFY(fx.service.requestsTo("GET", "/v1/cagnottes/c1/payouts").isEmpty());
    }

    // An invitation is checked twice: the shape of the token before a request goes out, and the
    // token in the returned share link afterwards. The requests column tells the two apart: 0 for
    // a malformed token, 1 for a pot that does not match.
    void invitations_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("routeToken");
        QTest::addColumn<QString>("shareToken");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<int>("requests");
        QTest::newRow("signed in") << true << detailToken << detailToken << QString() << 1;
        QTest::newRow("signed out") << false << detailToken << detailToken << QString() << 1;
        QTest::newRow("upper case") << false << detailToken.toUpper() << detailToken << QString() << 1;
        // One digit short of 64. The next row has the full length with a "g" at the end, so that
        // it fails on the characters alone.
        QTest::newRow("63 characters") << false << detailToken.left(63) << detailToken << "Lien de cagnotte invalide." << 0;
        QTest::newRow("not hexadecimal") << true << detailToken.left(63) + "g" << detailToken << "Lien de cagnotte invalide." << 0;
        // Sixty-four times "a" is a well-formed token, so this row fails on the comparison and not
        // on the shape.
        QTest::newRow("another token") << true << detailToken << QString(64, QLatin1Char('a'))
                                       << "Le lien et la cagnotte confirmée ne correspondent pas." << 1;
        // A pot without a share link cannot prove that it belongs to the invitation and is refused
        // like one with another token.
        QTest::newRow("no share link") << false << detailToken << QString()
                                       << "Le lien et la cagnotte confirmée ne correspondent pas." << 1;
    }

    void invitations()
    {
        QFETCH(bool, signedIn);
        QFETCH(QString, routeToken);
        QFETCH(QString, shareToken);
        QFETCH(QString, failure);
        QFETCH(int, requests);
        SessionHolderFixture fx;
        // Without the unlock the state behaves as signed out, although the fixture is given the
        // same user in both cases.
        QVERIFY(signedIn ? fx.startUnlocked(QStringLiteral("user-1")) : fx.start(QStringLiteral("user-1")));
        QJsonObject record = detailPot(false, shareToken);
        if (shareToken.isEmpty())
            record.remove("share_url");
        // The path has the lower-case token in every row, so the upper-case row passes only if the
        // state normalises the token before sending. The session decides between the signed-in
        // address and the public one.
        const QByteArray path = signedIn ? "/v1/cagnottes/invite/" + detailToken.toLatin1() : "/v1/public/cagnottes/" + detailToken.toLatin1();
        fx.service.on("GET", path, detailOk(record));
        CagnotteDetailScreenState state(fx.auth.get(), &fx.client);
        state.setToken(routeToken);
        QTRY_VERIFY(!state.guard()->loading());
        QCOMPARE(state.guard()->errorValue(), failure);
        // After a mismatch no pot may be shown, even though the service did return one.
        QCOMPARE(state.hasCampaign(), failure.isEmpty());
        const QList<RecordedRequest> sent = fx.service.requestsTo("GET", path);
        QCOMPARE(int(sent.size()), requests);
        if (!signedIn && requests > 0) {
            // The public preview must not reveal who is asking: neither the authorization header
            // nor one starting with x-zorvane- may be present.
            QVERIFY(sent.first().header("authorization").isEmpty());
            for (const auto &header : sent.first().headers)
                QVERIFY2(!header.first.startsWith("x-zorvane-"), header.first.constData());
        }
    }

    // Reading by id needs a session. Signed out, the state reports this itself and stops loading
    // without sending a request, and it does not fall back to the public preview.
    void byIdSignedOut()
    {
        SessionHolderFixture fx;
        QVERIFY(fx.start(QStringLiteral("user-1")));
        CagnotteDetailScreenState state(fx.auth.get(), &fx.client);
        state.setCampaignId(QStringLiteral("c1"));
        QTRY_VERIFY(!state.guard()->loading());
        QCOMPARE(state.guard()->errorValue(), QStringLiteral("Connectez-vous pour consulter vos participations."));
        QVERIFY(fx.service.requestsTo("GET", "/v1/cagnottes/c1").isEmpty());
    }

    // Three viewers in two themes give six rows, each with its own picture.
    void screen_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QString>("who");
        for (const char *who : {"organiser", "contributor", "visitor"}) {
            QTest::addRow("%s, light", who) << false << QString::fromLatin1(who);
            QTest::addRow("%s, dark", who) << true << QString::fromLatin1(who);
        }
    }

    void screen()
    {
        QFETCH(bool, dark);
        QFETCH(QString, who);
        SessionHolderFixture fx;
        const bool visitor = who == u"visitor";
        // The visitor starts without a user and without unlocking, so the page has to come from
        // the public address.
        QVERIFY(visitor ? fx.start() : fx.startUnlocked(QStringLiteral("user-1")));
        QJsonObject record = detailPot(who == u"organiser");
        if (who == u"contributor") {
            // A held contribution to reconfirm, and refunds open.
            QJsonObject held = contribution("k1");
            held.insert("consent_required", true);
            record.insert("own_contributions", QJsonArray{held, contribution("k2", "refunded")});
            record.insert("refund_available", true);
        }
        // The answers for both ways in are registered for every viewer; which one is read depends
        // on the route and the session.
        fx.service.on("GET", "/v1/cagnottes/c1", detailOk(record));
        fx.service.on("GET", "/v1/public/cagnottes/" + detailToken.toLatin1(), detailOk(detailPot(false)));
        fx.service.on("GET", "/v1/cagnottes/c1/payouts", detailOk(QJsonObject{{"payouts", QJsonArray{payout("p1")}}, {"has_more", false}}));
        WalletApp app(nullptr, &fx.client);
        app.provide(HolderSlot::auth, [&fx](WalletApp &) -> QObject * { return fx.auth.get(); });

        QmlHarness harness;
        ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
        // The route decides how the page finds its pot: a visitor arrives with an invitation
        // token, a signed-in user with the pot's id.
        const QVariantMap route = visitor ? QVariantMap{{"token", detailToken}} : QVariantMap{{"campaignId", "c1"}};
        QQuickItem *page = harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Cagnottes/CagnotteDetailScreen.qml")), route);
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        auto *state = page->property("screenState").value<CagnotteDetailScreenState *>();
        QVERIFY(state);
        // Rendering waits for the end of loading; otherwise the picture could show the waiting
        // state.
        QTRY_VERIFY(!state->guard()->loading());
        QVERIFY2(state->hasCampaign(), qPrintable(state->guard()->errorValue()));
        QVERIFY(harness.render(440, 1400));
        QML_VERIFY_NO_WARNINGS(harness);
        QQuickItem *signIn = QmlHarness::findNamed(page, QStringLiteral("cagnotte-detail-sign-in"));
        QVERIFY(signIn);
        // The sign-in button is part of the page for each viewer, so it must be found in all rows
        // and differ in visibility alone.
        QCOMPARE(signIn->isVisible(), visitor);
        if (who == u"contributor") {
            // The first two buttons depend on the data set above: k1 waits for consent, and
            // refunds are open. They carry the contribution's id in their names, so the right card
            // is checked.
            for (const char *name : {"cagnotte-detail-reauthorize-k1", "cagnotte-detail-refund-k1", "cagnotte-detail-contribute"}) {
                QQuickItem *button = QmlHarness::findNamed(page, QString::fromLatin1(name));
                QVERIFY2(button && button->isVisible() && button->isEnabled(), name);
            }
            QQuickItem *shareButton = QmlHarness::findNamed(page, QStringLiteral("cagnotte-detail-share"));
            QVERIFY(shareButton);
            // Emits the button's signal directly, with no mouse event and so no dependence on
            // where the button lies in the layout.
            QVERIFY(QMetaObject::invokeMethod(shareButton, "clicked"));
            QObject *dialog = nullptr;
            // The share dialog is created on demand. The search is repeated until it exists, and
            // the assignment inside the condition keeps the pointer that was found.
            QTRY_VERIFY((dialog = page->findChild<QObject *>(QStringLiteral("cagnotte-share-dialog"))) != nullptr);
            QTRY_VERIFY(dialog->property("opened").toBool());
            QVERIFY(harness.render(440, 1400));
            QML_VERIFY_NO_WARNINGS(harness);
            QVERIFY(!harness.saveScreenshot(QStringLiteral("cagnotte-share") + (dark ? QStringLiteral("-dark") : QStringLiteral("-light"))).isEmpty());
            QVERIFY(QMetaObject::invokeMethod(dialog, "close"));
            // After closing, the share dialog must be gone from the page altogether and not merely
            // hidden. Its pointer must not be used from here on.
            QTRY_VERIFY(!page->findChild<QObject *>(QStringLiteral("cagnotte-share-dialog")));
        }
        if (who == u"organiser") {
            // Publishing asks first.
            QQuickItem *directory = QmlHarness::findNamed(page, QStringLiteral("cagnotte-detail-directory"));
            QVERIFY(directory && directory->isVisible());
            // The confirmation before publishing exists from the start, unlike the share dialog,
            // so a single search is enough. It is opened and closed again without an answer.
            QObject *publish = page->findChild<QObject *>(QStringLiteral("cagnotte-detail-publish"));
            QVERIFY(publish);
            QVERIFY(QMetaObject::invokeMethod(publish, "open"));
            QTRY_VERIFY(publish->property("opened").toBool());
            QVERIFY(harness.render(440, 1400));
            QML_VERIFY_NO_WARNINGS(harness);
            QVERIFY(!harness.saveScreenshot(QStringLiteral("cagnotte-publish") + (dark ? QStringLiteral("-dark") : QStringLiteral("-light"))).isEmpty());
            QVERIFY(QMetaObject::invokeMethod(publish, "close"));
            // Waits on visible and not on opened, because a popup remains visible until its
            // closing transition has finished. The page picture below would otherwise still
            // contain it.
            QTRY_VERIFY(!publish->property("visible").toBool());
        }
        QVERIFY(!harness.saveScreenshot(QStringLiteral("cagnotte-detail-") + who + (dark ? QStringLiteral("-dark") : QStringLiteral("-light"))).isEmpty());
    }

    // The three dialogs of the money operations over the page, as a person
    // sees them: the contribution form, the payout review with its expired
    // quote, and the receipt of a partial payout.
    void operationDialogs_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    void operationDialogs()
    {
        QFETCH(bool, dark);
        SessionHolderFixture fx;
        QVERIFY(fx.startUnlocked(QStringLiteral("user-1")));
        // An active money account held by user-1 with the right to spend. The same object serves
        // as the list of accounts and as the active one, so the provider can choose it as the
        // source.
        const QJsonObject main{{"account_id", "acc-01"}, {"label", "Compte principal"},
                               {"zorvane_account_number", "243000000000101"}, {"product", "money"},
                               {"holder_type", "user"}, {"holder_id", "user-1"}, {"status", "active"},
                               {"permissions", QJsonObject{{"spend", true}}}};
        fx.service.on("GET", "/v1/money/bootstrap",
                      detailOk(QJsonObject{{"accounts", QJsonArray{main}},
                                     {"context", QJsonObject{{"active_account_id", "acc-01"}, {"context_version", 1},
                                                             {"account", main}}}}));
        MoneyAccountsProvider accounts(fx.client);
        // The provider is bound to the same user and to the client's current session epoch. The
        // bootstrap answer is registered first because the binding leads to that read, and the
        // wait below ends once a source account is known.
        accounts.bindActor(QStringLiteral("user-1"), false, false, fx.client.sessionEpoch());
        QTRY_VERIFY(!accounts.isLoading() && accounts.sourceAccountId());
        fx.service.on("GET", "/v1/cagnottes/c1", detailOk(detailPot(false)));
        WalletApp app(nullptr, &fx.client);
        app.provide(HolderSlot::auth, [&fx](WalletApp &) -> QObject * { return fx.auth.get(); });

        QmlHarness harness;
        ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
        QQuickItem *page = harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Cagnottes/CagnotteDetailScreen.qml")),
                                        {{"campaignId", "c1"}});
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        auto *state = page->property("screenState").value<CagnotteDetailScreenState *>();
        QTRY_VERIFY(state->hasCampaign() && !state->guard()->loading());
        CagnotteMoney money;
        // The page receives a plain pointer to the provider. The provider is declared before the
        // application and the harness, so it is destroyed after both.
        money.accounts = &accounts;
        state->setMoney(money);
        const QString suffix = dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        MoneyDialogSession session{QStringLiteral("user-1"), QStringLiteral("individual")};

        CagnotteContributionState::Request form;
        form.session = session;
        form.sourceAccountId = QStringLiteral("acc-01");
        form.pot = OrderedJson::fromQJson(detailPot(false));
        form.accounts = {OrderedJson::fromQJson(main)};
        // The task is kept but not awaited: it completes when the dialog is answered, and this
        // function is the one that answers, with cancel. Awaiting it here would block the test.
        QCoro::Task<std::optional<OrderedJson>> asking = state->contributionForm()->ask(form);
        // A partly typed amount with a decimal comma, so the picture shows the form in the middle
        // of an entry.
        state->contributionForm()->setAmountText(QStringLiteral("12,3"));
        QObject *dialog = page->findChild<QObject *>(QStringLiteral("cagnotte-contribution-dialog"));
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->property("opened").toBool());
        QVERIFY(harness.render(440, 1000));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("cagnotte-contribution") + suffix).isEmpty());
        state->contributionForm()->cancel();
        // Each dialog must have fully disappeared before the next one opens, or two of them would
        // overlap in the picture.
        QTRY_VERIFY(!dialog->property("visible").toBool());

        MoneyReviewState::Request review;
        review.session = session;
        review.title = QStringLiteral("Vérifier le versement");
        review.message = QStringLiteral("Titulaire bénéficiaire : Amani Kabila\nCompte : 243000000000101\n"
                                        "Participations disponibles à verser : 20,00 USD");
        // A date long past, so the quote has expired as soon as the review opens and the test does
        // not have to wait for it.
        review.expiry = QStringLiteral("2020-01-01T00:00:00Z");
        QCoro::Task<bool> reviewing = state->review()->ask(review);
        dialog = page->findChild<QObject *>(QStringLiteral("cagnotte-review-dialog"));
        QTRY_VERIFY(dialog->property("opened").toBool());
        QVERIFY(harness.render(440, 1000));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("cagnotte-review-expired") + suffix).isEmpty());
        // The expired review is closed by cancelling, so nothing is confirmed and no payout
        // request is made.
        state->review()->cancel();
        QTRY_VERIFY(!dialog->property("visible").toBool());

        CagnotteReceiptState::Request receipt;
        receipt.session = session;
        receipt.sourceAccountId = QStringLiteral("acc-01");
        // Ties the receipt to the present generation of the accounts, as the session and source
        // account tie it to the person and the account.
        receipt.revision = accounts.generation();
        receipt.title = QStringLiteral("Versement confirmé");
        receipt.currency = QStringLiteral("USD");
        // The 5.00 still reserved beside the 20.00 paid is what makes this a partial payout; a
        // full one would leave nothing to show for the rest.
        receipt.result = OrderedJson::fromQJson(QJsonObject{
            {"operation_id", "7b0c5b1e-8a0d-4d5c-9f7e-000000000001"}, {"amount", "20.00"},
            {"beneficiary_display_name", "Amani Kabila"}, {"remaining_reserved_amount", "5.00"},
            {"destination_account_number", "243000000000101"}, {"status", "paid"}, {"paid_at", "2026-12-16T08:00:00Z"}});
        QCoro::Task<void> showing = state->receiptDialog()->show(receipt);
        dialog = page->findChild<QObject *>(QStringLiteral("cagnotte-receipt-dialog"));
        QTRY_VERIFY(dialog->property("opened").toBool());
        // Checks that a receipt was really built from the result, since the dialog's being open
        // does not prove it has content.
        QVERIFY(state->receiptDialog()->receipt().isValid());
        QVERIFY(harness.render(440, 1000));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("cagnotte-receipt") + suffix).isEmpty());
        state->receiptDialog()->close();
        QTRY_VERIFY(!dialog->property("visible").toBool());
        // A last check after the closing, because bindings that lose their data when a dialog goes
        // away would warn only then.
        QML_VERIFY_NO_WARNINGS(harness);
    }
};

QTEST_MAIN(TestCagnotteDetail)
#include "tst_cagnotte_detail.moc"
