// Rules of the sandbox service that the money screens meet, driven in
// process on a fresh demo world: the national transfer along an agency
// route (routes offered per currency, the fee, the beneficiary from the
// scanned QR, once per key, its refusals), the spending of a frozen
// account refused whatever the route while money sent to it still arrives,
// the six-digit payment code named as a recipient, the photo behind a
// scanned QR, shown only to the person who scanned it; a money write's key
// and exact amount texts, the fee a paid withdrawal states, the cash a
// cash point's till counts, the demo bank deposit root controls, the
// look-up of an international transfer before its payout, and the fee grid
// saying transfers are free.

#include "sandbox/sandbox_in_process.h"
#include "sandbox_feature.h"
#include "sandbox_money.h"
#include "sandbox_service.h"
#include "sandbox_store.h"

#include <QCryptographicHash>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

// Named, not anonymous: the folder's tests compile in batches.
namespace service_rules {

const QString pin = SandboxStore::demoPin;
const QString gombe = QStringLiteral("a9e10000-0001-4a00-8000-000000000001");
const QString lubumbashi = QStringLiteral("a9e10000-0008-4a00-8000-000000000008");
const QString goma = QStringLiteral("a9e10000-0009-4a00-8000-000000000009");
const QString bruxelles = QStringLiteral("a9e10000-0004-4a00-8000-000000000004");
const QString boutiqueCode = QStringLiteral("482615");

const SandboxDemoUser &demo(QStringView key)
{
    return SandboxStore::demoUser(key);
}

QString qrOf(QStringView key)
{
    return QStringLiteral("ZORVANE:USER:V3:%1:%2:3").arg(demo(key).id, demo(key).accountNumber);
}

// The service on its own data file, with signed-in demo users.
class World
{
public:
    explicit World(const QString &file) { opened = store.open(file, true, &failure); }

    SandboxReply send(const QByteArray &method, const QString &target, const QJsonObject &body, const QString &who,
                      const QByteArray &key = {})
    {
        // A key of the client's form, the same for the same label.
        const QByteArray sent = key.isEmpty() ? key : QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex();
        return service.handle(sandbox_in_process::request(method, target, body, who.isEmpty() ? QString() : token(who), sent));
    }
    SandboxReply get(const QString &target, const QString &who) { return send("GET", target, {}, who); }

    // A new sign-in (a frozen account lost its sessions).
    void signInAgain(const QString &who) { tokens.remove(who); }

    QString token(const QString &who)
    {
        if (!tokens.contains(who))
            tokens.insert(who, sandbox_in_process::signIn(service, console, who));
        return tokens.value(who);
    }

    qint64 usd(QStringView who)
    {
        return store.scalar(QStringLiteral("SELECT units FROM balances WHERE account_id = ? AND currency = 'USD'"),
                            {demo(who).accountId})
            .toLongLong();
    }
    qint64 agencyUnits()
    {
        return store.scalar(QStringLiteral("SELECT balance_units FROM agencies WHERE id = ?"), {gombe}).toLongLong();
    }
    qint64 ledgerRows() { return store.scalar(QStringLiteral("SELECT COUNT(*) FROM ledger")).toLongLong(); }

    SandboxStore store;
    QStringList console;
    SandboxService service{store, [this](const QString &line) { console.append(line); }};
    QHash<QString, QString> tokens;
    bool opened = false;
    QString failure;
};

constexpr qint64 unit = 10000;

QJsonObject nationalBody(const QString &route, const QJsonValue &amount, QStringView sender = u"amani",
                         QStringView beneficiary = u"bintou")
{
    return {{"route_id", route},
            {"source_account_id", demo(sender).accountId},
            {"recipient_name", qrOf(beneficiary)},
            {"amount", amount},
            {"currency", "USD"},
            {"pin", pin}};
}

QJsonObject with(QJsonObject body, const QString &key, const QJsonValue &value)
{
    body.insert(key, value);
    return body;
}

QString dump(const SandboxReply &reply)
{
    return QString::number(reply.status) + u' ' + QString::fromUtf8(QJsonDocument(reply.body).toJson(QJsonDocument::Compact));
}

QStringList cities(const QJsonObject &answer)
{
    QStringList list;
    for (const QJsonValue &route : answer.value(QLatin1String("routes")).toArray())
        list.append(route.toObject().value(QLatin1String("origin_city")).toString() + QStringLiteral(" -> ")
                    + route.toObject().value(QLatin1String("destination_city")).toString());
    return list;
}

class TestSandboxServiceRules : public QObject
{
    Q_OBJECT

    QTemporaryDir dir_;
    int files_ = 0;

    QString freshFile() { return dir_.filePath(QStringLiteral("world-%1.db").arg(++files_)); }

private Q_SLOTS:
    void initTestCase() { QVERIFY(dir_.isValid()); }

    // Cabine Matonge is agence@'s, run at the counter by cabine@: root's
    // network names its owner, its commission goes to that owner's personal
    // account, and agence@'s agency desk is still his agency's.
    void cabineMatongeIsAgencesOwn()
    {
        World w(freshFile());
        QVERIFY2(w.opened, qPrintable(w.failure));
        const SandboxReply listed = w.get(QStringLiteral("/v1/root/agencies?agency_type=cabine&search=Matonge"), QStringLiteral("root"));
        QCOMPARE(listed.status, 200);
        const QJsonArray rows = listed.body.value(QLatin1String("agencies")).toArray();
        QCOMPARE(rows.size(), 1);
        const QJsonObject matonge = rows.first().toObject();
        QCOMPARE(matonge.value(QLatin1String("agency_id")).toString(), demo(u"cabine").id);
        QCOMPARE(matonge.value(QLatin1String("owner_name")).toString(), QStringLiteral("Agence Gombe"));
        QCOMPARE(matonge.value(QLatin1String("owner_email")).toString(), demo(u"agence").email);
        const QJsonObject revenue =
            w.get(QStringLiteral("/v1/root/revenue-accounts"), QStringLiteral("root")).body.value(QLatin1String("data")).toObject();
        const QJsonObject share = revenue.value(QLatin1String("agency_commissions")).toArray().first().toObject();
        QCOMPARE(share.value(QLatin1String("agency_name")).toString(), QStringLiteral("Cabine Matonge"));
        QCOMPARE(share.value(QLatin1String("owner_user_id")).toString(), demo(u"agence").id);
        bool offered = false;
        for (const QJsonValue &account : revenue.value(QLatin1String("commission_accounts")).toArray())
            offered = offered
                || (account.toObject().value(QLatin1String("holder_id")).toString() == demo(u"agence").id
                    && account.toObject().value(QLatin1String("account_id")).toString() == demo(u"agence").accountId);
        QVERIFY(offered);
        // The agency dashboard agence@ opens without naming one is his agency's.
        const SandboxReply desk = w.get(QStringLiteral("/v1/agency/dashboard"), QStringLiteral("agence"));
        QCOMPARE(desk.status, 200);
        const QByteArray shown = QJsonDocument(desk.body).toJson(QJsonDocument::Compact);
        QVERIFY2(shown.contains(gombe.toUtf8()) && !shown.contains("Cabine Matonge"), shown.left(400).constData());
    }

    // The home's platform counters: an operator reads them, a person gets
    // none reported (the home then shows no platform line).
    void platformCountersForOperatorsOnly()
    {
        World w(freshFile());
        QVERIFY2(w.opened, qPrintable(w.failure));
        const SandboxReply root = w.get(QStringLiteral("/wallet/dashboard-stats"), QStringLiteral("root"));
        QCOMPARE(root.status, 200);
        const QJsonObject stats = root.body.value(QLatin1String("platform_stats")).toObject();
        QVERIFY(stats.value(QLatin1String("users_count")).toInteger() >= 10);
        QVERIFY(stats.value(QLatin1String("journal_entries_count")).toInteger() > 0);
        const SandboxReply person = w.get(QStringLiteral("/wallet/dashboard-stats"), QStringLiteral("amani"));
        QCOMPARE(person.status, 200);
        QVERIFY(person.body.value(QLatin1String("success")).toBool());
        QVERIFY(person.body.value(QLatin1String("platform_stats")).toObject().isEmpty());
        QCOMPARE(w.get(QStringLiteral("/wallet/dashboard-stats"), QString()).status, 401);
    }

    // The transfer page asks for the routes of its currency: national ones
    // only, of every active agency for a person, of his own for an agent.
    void nationalRoutesPerCurrency()
    {
        World w(freshFile());
        QVERIFY2(w.opened, qPrintable(w.failure));
        const QStringList both{QStringLiteral("Kinshasa -> Goma"), QStringLiteral("Kinshasa -> Lubumbashi")};
        const SandboxReply person = w.get(QStringLiteral("/v1/agency/routes?currency=USD"), QStringLiteral("amani"));
        QCOMPARE(person.status, 200);
        QCOMPARE(cities(person.body), both);
        const SandboxReply agent =
            w.get(QStringLiteral("/v1/agency/routes?currency=USD&agency_id=") + gombe, QStringLiteral("agence"));
        QCOMPARE(cities(agent.body), both);
        QVERIFY(cities(w.get(QStringLiteral("/v1/agency/routes?currency=CDF"), QStringLiteral("amani")).body).isEmpty());
        // Another agency's desk is not the person's.
        QCOMPARE(w.get(QStringLiteral("/v1/agency/routes?currency=USD&agency_id=") + gombe, QStringLiteral("amani")).status,
                 404);
        // The agency's own administration still reads all its routes.
        const SandboxReply admin = w.get(QStringLiteral("/v1/agency/routes?agency_id=") + gombe, QStringLiteral("agence"));
        QCOMPARE(admin.body.value(QLatin1String("routes")).toArray().size(), 4);
    }

    // Amani sends 40 USD to Bintou along the Lubumbashi route: he pays the
    // amount and the 1.5 % fee once, the agency earns nine tenths of the fee
    // (the grid's "Zorvane 10%"), the amount waits for Bintou's pick-up; the
    // same key answers the same receipt.
    void nationalTransferFundedOncePerKey()
    {
        World w(freshFile());
        QVERIFY2(w.opened, qPrintable(w.failure));
        const qint64 amani = w.usd(u"amani");
        const qint64 bintou = w.usd(u"bintou");
        const qint64 agency = w.agencyUnits();
        const QJsonObject body = nationalBody(lubumbashi, 40);
        const SandboxReply first = w.send("POST", QStringLiteral("/v1/agency/transfer"), body, QStringLiteral("amani"), "k-national-1");
        QVERIFY2(first.status == 200, qPrintable(dump(first)));
        QCOMPARE(first.body.value("status").toString(), QStringLiteral("funded"));
        QVERIFY(!QUuid::fromString(first.body.value("agency_transfer_id").toString()).isNull());
        QCOMPARE(first.body.value("source_account_id").toString(), demo(u"amani").accountId);
        QCOMPARE(first.body.value("recipient_name").toString(), QStringLiteral("Bintou Kalala"));
        QCOMPARE(first.body.value("fee_amount").toString(), QStringLiteral("0.6000"));
        QCOMPARE(first.body.value("destination_city").toString(), QStringLiteral("Lubumbashi"));
        QCOMPARE(w.usd(u"amani"), amani - 40 * unit - 6000);
        QCOMPARE(w.agencyUnits(), agency + 5400);
        QCOMPARE(w.usd(u"bintou"), bintou);
        QVERIFY(w.console.last().contains(first.body.value("pickup_code").toString()));

        const qint64 rows = w.ledgerRows();
        const SandboxReply again = w.send("POST", QStringLiteral("/v1/agency/transfer"), body, QStringLiteral("amani"), "k-national-1");
        QCOMPARE(again.status, 200);
        QCOMPARE(again.body, first.body);
        QCOMPARE(w.ledgerRows(), rows);
        QCOMPARE(w.usd(u"amani"), amani - 40 * unit - 6000);

        // The fixed fee of the Goma route, sent by the agency's own desk.
        const SandboxReply desk = w.send("POST", QStringLiteral("/v1/agency/transfer"),
                                         with(nationalBody(goma, 10, u"agence"), QStringLiteral("agency_id"), gombe),
                                         QStringLiteral("agence"), "k-national-2");
        QVERIFY2(desk.status == 200, qPrintable(dump(desk)));
        QCOMPARE(desk.body.value("fee_amount").toString(), QStringLiteral("3.0000"));
        QCOMPARE(desk.body.value("total_amount").toString(), QStringLiteral("13.0000"));
    }

    void nationalTransferRefusals_data()
    {
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("code");
        const QJsonObject good = nationalBody(lubumbashi, 40);
        QTest::newRow("wrong PIN") << with(good, "pin", "9999") << 403 << "transaction_pin_invalid";
        QTest::newRow("an international route") << with(good, "route_id", bruxelles) << 404 << "route_not_found";
        QTest::newRow("below the route's minimum") << with(good, "amount", 2) << 400 << "amount_out_of_range";
        QTest::newRow("above the route's maximum") << with(good, "amount", 2500) << 400 << "amount_out_of_range";
        QTest::newRow("another currency") << with(good, "currency", "CDF") << 400 << "currency_mismatch";
        QTest::newRow("a QR of nobody")
            << with(good, "recipient_name", "ZORVANE:USER:V3:5a1c0d2e-0999-4a00-8000-000000000999:243000000000999:3")
            << 404 << "recipient_not_found";
        QTest::newRow("no beneficiary") << with(good, "recipient_name", "") << 400 << "recipient_required";
        QTest::newRow("another's account") << with(good, "source_account_id", demo(u"bintou").accountId) << 403
                                           << "account_forbidden";
        QTest::newRow("an agency not his") << with(good, "agency_id", gombe) << 404 << "agency_not_found";
        QTest::newRow("more than he holds") << with(good, "amount", 2000) << 422 << "insufficient_funds";
    }

    void nationalTransferRefusals()
    {
        QFETCH(QJsonObject, body);
        QFETCH(int, status);
        QFETCH(QString, code);
        World w(freshFile());
        QVERIFY2(w.opened, qPrintable(w.failure));
        const qint64 amani = w.usd(u"amani");
        const qint64 rows = w.ledgerRows();
        const SandboxReply reply = w.send("POST", QStringLiteral("/v1/agency/transfer"), body, QStringLiteral("amani"), "k-refused");
        QVERIFY2(reply.status == status && reply.body.value("error_code").toString() == code, qPrintable(dump(reply)));
        QVERIFY(!reply.body.value("error").toString().isEmpty());
        QCOMPARE(w.usd(u"amani"), amani);
        QCOMPARE(w.ledgerRows(), rows);
    }

    // Amani freezes his spending: every route that would take money from
    // his wallet is refused with the same French text, nothing moves;
    // Bintou's transfer to him still arrives; once the case is released he
    // pays again.
    void frozenAccountSpendsNothing()
    {
        World w(freshFile());
        QVERIFY2(w.opened, qPrintable(w.failure));
        const SandboxReply frozen = w.send("POST", QStringLiteral("/v1/account-security/freeze"),
                                           {{"password", SandboxStore::demoPassword}, {"pin", pin}}, QStringLiteral("amani"));
        QVERIFY2(frozen.status == 200, qPrintable(dump(frozen)));
        w.signInAgain(QStringLiteral("amani"));
        QVERIFY(!w.token(QStringLiteral("amani")).isEmpty());
        const qint64 amani = w.usd(u"amani");
        const qint64 bintou = w.usd(u"bintou");
        const QJsonObject toBintou{{"amount", "12.50"}, {"currency", "USD"}, {"recipient_id", demo(u"bintou").id},
                                   {"transaction_pin", pin}};
        const struct {
            QString path;
            QJsonObject body;
        } spending[] = {
            {QStringLiteral("/wallet/transfer"), toBintou},
            {QStringLiteral("/v1/agency/transfer"), nationalBody(lubumbashi, 40)},
        };
        for (const auto &[path, body] : spending) {
            const SandboxReply refused = w.send("POST", path, body, QStringLiteral("amani"), "k-" + path.toLatin1());
            QVERIFY2(refused.status == 403 && refused.body.value("error_code").toString() == u"account_frozen",
                     qPrintable(path + u' ' + dump(refused)));
            QVERIFY(refused.body.value("error").toString().startsWith(QStringLiteral("Dépenses gelées : ")));
        }
        QCOMPARE(w.usd(u"amani"), amani);

        const SandboxReply credit = w.send("POST", QStringLiteral("/wallet/transfer"),
                                           with(toBintou, "recipient_id", demo(u"amani").id), QStringLiteral("bintou"),
                                           "k-credit");
        QVERIFY2(credit.status == 200, qPrintable(dump(credit)));
        QCOMPARE(w.usd(u"amani"), amani + 125000);
        QCOMPARE(w.usd(u"bintou"), bintou - 125000);

        // The second approval's end state (its 24-hour wait is the
        // protection feature's own test).
        w.store.exec(QStringLiteral("UPDATE security_cases SET state = 'released' WHERE user_id = ?"), {demo(u"amani").id});
        const SandboxReply paid = w.send("POST", QStringLiteral("/wallet/transfer"), toBintou, QStringLiteral("amani"), "k-after");
        QVERIFY2(paid.status == 200, qPrintable(dump(paid)));
        QCOMPARE(w.usd(u"amani"), amani);
    }

    // Boutique Kivu's demo code, typed or scanned in place of a recipient,
    // names the shop; a code another user asked for names that user while
    // it is valid, and nobody once it expired.
    void paymentCodeNamesItsHolder()
    {
        World w(freshFile());
        QVERIFY2(w.opened, qPrintable(w.failure));
        const SandboxReply scanned = w.send("POST", QStringLiteral("/v1/qr/scan"), {{"qr_data", boutiqueCode}}, QStringLiteral("amani"));
        QVERIFY2(scanned.status == 200, qPrintable(dump(scanned)));
        const QJsonObject identity = scanned.body.value("identity").toObject();
        QCOMPARE(identity.value("display_name").toString(), QStringLiteral("Boutique Kivu"));
        QCOMPARE(identity.value("zorvane_account_number").toString(), demo(u"boutique").accountNumber);

        const qint64 shop = w.usd(u"boutique");
        const SandboxReply quote = w.send("POST", QStringLiteral("/v1/money/transfer/quote"),
                                          {{"amount", "15"}, {"currency", "USD"}, {"recipient_id", boutiqueCode},
                                           {"source_account_id", demo(u"amani").accountId}},
                                          QStringLiteral("amani"));
        QVERIFY2(quote.status == 200, qPrintable(dump(quote)));
        QCOMPARE(quote.body.value("recipient_name").toString(), QStringLiteral("Boutique Kivu"));
        const SandboxReply paid = w.send("POST", QStringLiteral("/v1/money/transfer/confirm"),
                                         {{"quote_id", quote.body.value("quote_id")},
                                          {"source_account_id", demo(u"amani").accountId}, {"transaction_pin", pin}},
                                         QStringLiteral("amani"), "k-code");
        QVERIFY2(paid.status == 200, qPrintable(dump(paid)));
        QCOMPARE(w.usd(u"boutique"), shop + 15 * unit);

        const SandboxReply asked = w.send("POST", QStringLiteral("/v1/qr/share-code"), {{"purpose", "payment"}}, QStringLiteral("bintou"));
        const QString code = asked.body.value("code").toString();
        QVERIFY2(code.size() == 6 && code != boutiqueCode, qPrintable(dump(asked)));
        const SandboxReply hers = w.send("POST", QStringLiteral("/v1/qr/scan"), {{"qr_data", code}}, QStringLiteral("amani"));
        QCOMPARE(hers.body.value("identity").toObject().value("display_name").toString(), QStringLiteral("Bintou Kalala"));
        w.store.exec(QStringLiteral("UPDATE qr_share_codes SET expires_at = ? WHERE code = ?"),
                     {SandboxStore::isoTime(QDateTime::currentDateTimeUtc().addSecs(-1)), code});
        QCOMPARE(w.send("POST", QStringLiteral("/v1/qr/scan"), {{"qr_data", code}}, QStringLiteral("amani")).status, 404);
        // Six digits that no one was given name nobody.
        const QString unused = code == u"000000" ? QStringLiteral("000001") : QStringLiteral("000000");
        QCOMPARE(w.send("POST", QStringLiteral("/v1/qr/scan"), {{"qr_data", unused}}, QStringLiteral("amani")).status, 404);
    }

    // Bintou shows her photo to the people who scan her QR: Amani, who
    // scanned it, gets its link and the picture; nobody else does with the
    // same link, nor with another account's number, nor once she hides it.
    // The shop hides its photo: no link at all.
    void identityPhotoForTheScannerOnly()
    {
        World w(freshFile());
        QVERIFY2(w.opened, qPrintable(w.failure));
        const SandboxReply scanned = w.send("POST", QStringLiteral("/v1/qr/scan"), {{"qr_data", qrOf(u"bintou")}}, QStringLiteral("amani"));
        const QJsonObject identity = scanned.body.value("identity").toObject();
        QCOMPARE(identity.value("photo_visible"), QJsonValue(true));
        const QString link = identity.value("profile_photo_url").toString();
        static const QRegularExpression form(QRegularExpression::anchoredPattern(
            QStringLiteral("/v1/qr/identity-photo/[0-9a-f]{8}(?:-[0-9a-f]{4}){3}-[0-9a-f]{12}\\?number=") + demo(u"bintou").accountNumber));
        QVERIFY2(form.match(link).hasMatch(), qPrintable(link));

        const SandboxReply photo = w.get(link, QStringLiteral("amani"));
        QCOMPARE(photo.status, 200);
        QCOMPARE(photo.contentType, QByteArrayLiteral("image/png"));
        const QImage thumbnail = QImage::fromData(photo.bytes);
        const QImage full = QImage::fromData(w.get(link + QStringLiteral("&size=full"), QStringLiteral("amani")).bytes);
        QVERIFY(!thumbnail.isNull() && !full.isNull());
        QVERIFY(full.width() > thumbnail.width());

        QCOMPARE(w.get(link, QStringLiteral("boutique")).status, 404);
        QCOMPARE(w.get(link, QString()).status, 401);
        QCOMPARE(w.get(link.section(u'=', 0, 0) + u'=' + demo(u"amani").accountNumber, QStringLiteral("amani")).status, 404);
        QCOMPARE(w.get(link + QStringLiteral("&size=huge"), QStringLiteral("amani")).status, 404);

        const SandboxReply hidden = w.send("PUT", QStringLiteral("/v1/profile/qr-privacy"), {{"show_profile_photo", false}},
                                           QStringLiteral("bintou"));
        QCOMPARE(hidden.status, 200);
        QCOMPARE(w.get(link, QStringLiteral("amani")).status, 404);
        const QJsonObject again = w.send("POST", QStringLiteral("/v1/qr/scan"), {{"qr_data", qrOf(u"bintou")}},
                                         QStringLiteral("amani"))
                                      .body.value("identity")
                                      .toObject();
        QCOMPARE(again.value("photo_visible"), QJsonValue(false));
        QVERIFY(!again.contains("profile_photo_url"));
        const QJsonObject shop = w.send("POST", QStringLiteral("/v1/qr/scan"), {{"qr_data", qrOf(u"boutique")}},
                                        QStringLiteral("amani"))
                                     .body.value("identity")
                                     .toObject();
        QCOMPARE(shop.value("photo_visible"), QJsonValue(false));
        QVERIFY(!shop.contains("profile_photo_url"));
    }
    // ---- what every money write carries

    void amountTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("canonical");
        for (const char *good : {"5", "5.5", "0.25", "1250.00", "10.5000", "0"})
            QTest::newRow(good) << QString::fromLatin1(good) << true;
        for (const char *bad : {"05", "1.", "+3", "1e2", " 5", "5 ", "-5", ".5", "00.5", "1,5", "0.00001", ""})
            QTest::newRow(bad[0] ? bad : "empty") << QString::fromLatin1(bad) << false;
    }

    // The amount texts the sandbox takes are the ones the client writes.
    void amountTexts()
    {
        QFETCH(QString, text);
        QFETCH(bool, canonical);
        QCOMPARE(SandboxMoney::isCanonical(text), canonical);
        QCOMPARE(SandboxMoney::parseText(text, true).has_value(), canonical);
        const QJsonObject nested{{"lines", QJsonArray{QJsonObject{{"amount", "5"}}, QJsonObject{{"fee_amount", text}}}}};
        QCOMPARE(SandboxMoney::malformedAmount(nested), canonical ? std::nullopt : std::optional(QStringLiteral("lines[1].fee_amount")));
    }

    // A money write without its key, or with an amount that is no
    // canonical decimal text, is refused before anything moves; a route
    // that only records an amount (a root invoice) reads it the same way.
    void moneyWritesNeedTheirKeyAndExactAmounts()
    {
        World w(freshFile());
        QVERIFY2(w.opened, qPrintable(w.failure));
        const QJsonObject toBintou{{"recipient_id", demo(u"bintou").id}, {"currency", "USD"}, {"transaction_pin", pin}};
        const SandboxReply sent = w.send("POST", QStringLiteral("/wallet/transfer"), with(toBintou, "amount", "15"),
                                         QStringLiteral("amani"), "t-15");
        QVERIFY2(sent.status == 200, qPrintable(dump(sent)));
        const QString operation = sent.body.value("operation_id").toString();
        const qint64 amani = w.usd(u"amani");
        const qint64 bintou = w.usd(u"bintou");
        const qint64 rows = w.ledgerRows();

        const QJsonObject reversal{{"operation_id", operation}, {"reason", "Erreur de destinataire"}, {"transaction_pin", pin}};
        const SandboxReply unkeyed = w.send("POST", QStringLiteral("/v1/root/operations/reverse"), reversal, QStringLiteral("root"));
        QCOMPARE(unkeyed.status, 400);
        QCOMPARE(unkeyed.body.value("error_code").toString(), QStringLiteral("idempotency_key_required"));
        QCOMPARE(unkeyed.body.value("error").toString(), QStringLiteral("Clé d’idempotence manquante ou invalide."));
        for (const char *bad : {"05", "1.", "+3", "1e2", " 5"}) {
            const SandboxReply refused = w.send("POST", QStringLiteral("/wallet/transfer"), with(toBintou, "amount", bad),
                                                QStringLiteral("amani"), QByteArray("t-bad-") + bad);
            QVERIFY2(refused.status == 400 && refused.body.value("error_code").toString() == u"invalid_amount", qPrintable(dump(refused)));
            QVERIFY(refused.body.value("error").toString().startsWith(QStringLiteral("Montant invalide (amount)")));
        }
        const SandboxReply unkeyedTransfer = w.send("POST", QStringLiteral("/wallet/transfer"), with(toBintou, "amount", "1"),
                                                    QStringLiteral("amani"));
        QCOMPARE(unkeyedTransfer.body.value("error_code").toString(), QStringLiteral("idempotency_key_required"));
        QCOMPARE(w.usd(u"amani"), amani);
        QCOMPARE(w.usd(u"bintou"), bintou);
        QCOMPARE(w.ledgerRows(), rows);

        // Texts the client sends are taken. The invoices fall due a year
        // from the clock the sandbox reads.
        const QString dueAt = QDateTime::currentDateTimeUtc().addYears(1).toString(Qt::ISODate);
        for (const char *good : {"5", "5.5", "0.25", "1250.00"}) {
            const QJsonObject invoice{{"account_id", demo(u"amani").accountId}, {"label", "Frais de dossier"},
                                      {"currency", "USD"}, {"amount", good}, {"due_at", dueAt},
                                      {"transaction_pin", pin}, {"idempotency_key", QStringLiteral("root-invoice-key-%1").arg(good)}};
            const SandboxReply made = w.send("POST", QStringLiteral("/v1/root/billing/invoices"), invoice, QStringLiteral("root"));
            QVERIFY2(made.status == 200, qPrintable(dump(made)));
        }
        const QJsonObject padded{{"account_id", demo(u"amani").accountId}, {"label", "Frais de dossier"}, {"currency", "USD"},
                                 {"amount", "05"}, {"due_at", dueAt}, {"transaction_pin", pin},
                                 {"idempotency_key", "invoice-key-padded"}};
        const SandboxReply refusedInvoice = w.send("POST", QStringLiteral("/v1/root/billing/invoices"), padded, QStringLiteral("root"));
        QCOMPARE(refusedInvoice.status, 400);
        QCOMPARE(refusedInvoice.body.value("error_code").toString(), QStringLiteral("invalid_amount"));

        const SandboxReply reversed = w.send("POST", QStringLiteral("/v1/root/operations/reverse"), reversal,
                                             QStringLiteral("root"), "reverse-15");
        QVERIFY2(reversed.status == 200, qPrintable(dump(reversed)));
        QCOMPARE(w.usd(u"amani"), amani + 15 * unit);
        QCOMPARE(w.usd(u"bintou"), bintou - 15 * unit);
    }

    // ---- the cash point's counter

    // The ticket paid in cash: the receipt states the fee it was charged,
    // and the customer's history line becomes the withdrawal paid, with
    // its amount and its fee.
    void aPaidWithdrawalStatesItsFee()
    {
        World w(freshFile());
        QVERIFY2(w.opened, qPrintable(w.failure));
        const QString cabine = demo(u"cabine").id;
        const QString account = demo(u"amani").accountId;
        const SandboxReply quote = w.send("POST", QStringLiteral("/v1/withdrawals/quote"),
                                          {{"amount", "20"}, {"currency", "USD"}, {"channel", "cabine"}, {"agency_id", cabine},
                                           {"source_account_id", account}},
                                          QStringLiteral("amani"));
        QVERIFY2(quote.status == 200, qPrintable(dump(quote)));
        const SandboxReply issued = w.send("POST", QStringLiteral("/v1/withdrawals/tickets"),
                                           {{"quote_id", quote.body.value("quote").toObject().value("quote_id")},
                                            {"source_account_id", account}, {"transaction_pin", pin}},
                                           QStringLiteral("amani"), "ticket-20");
        QVERIFY2(issued.status == 200, qPrintable(dump(issued)));
        const QJsonObject ticket = issued.body.value("ticket").toObject();
        const auto historyLine = [&] {
            const QJsonArray entries = w.get(QStringLiteral("/wallet/transactions"), QStringLiteral("amani"))
                                           .body.value("transactions").toArray();
            for (const QJsonValue &entry : entries) {
                if (entry.toObject().value("operation_type").toString() == u"withdrawal")
                    return entry.toObject();
            }
            return QJsonObject();
        };
        QCOMPARE(historyLine().value("description").toString(),
                 QStringLiteral("Retrait réservé (ticket) — montant 20,00 USD, frais 0,30 USD"));

        const QJsonObject claim{{"ticket_code", ticket.value("ticket_code")}, {"transaction_pin", pin},
                                {"idempotency_key", "cabine-withdrawal-key-0001"}};
        const SandboxReply claimed = w.send("POST", QStringLiteral("/v1/cabine/cash-withdrawal"), claim, QStringLiteral("cabine"));
        QVERIFY2(claimed.status == 200, qPrintable(dump(claimed)));
        QJsonObject handed = claim;
        handed.insert("ticket_id", ticket.value("ticket_id"));
        handed.insert("cash_handed", true);
        const SandboxReply paid = w.send("POST", QStringLiteral("/v1/cabine/cash-withdrawal"), handed, QStringLiteral("cabine"));
        QVERIFY2(paid.status == 200, qPrintable(dump(paid)));
        const QJsonObject receipt = paid.body.value("receipt").toObject();
        QCOMPARE(receipt.value("amount").toString(), QStringLiteral("20.0000"));
        QCOMPARE(receipt.value("fee_amount").toString(), QStringLiteral("0.3000"));
        QCOMPARE(receipt.value("total_amount").toString(), QStringLiteral("20.3000"));

        const QJsonObject line = historyLine();
        QCOMPARE(line.value("description").toString(), QStringLiteral("Retrait payé en espèces — montant 20,00 USD, frais 0,30 USD"));
        QCOMPARE(line.value("amount").toString(), QStringLiteral("20.3000"));
        QCOMPARE(line.value("entry_type").toString(), QStringLiteral("debit"));
        QCOMPARE(line.value("operation_status").toString(), QStringLiteral("completed"));
    }

    // The day's till counts every movement of cash at the counter: a send
    // to another cash point collected (amount and fee), the cash paid out
    // for a send from another one, a partner's invoice paid in cash; a
    // closure counting that cash is balanced.
    void theTillCountsEveryCashMovement()
    {
        World w(freshFile());
        QVERIFY2(w.opened, qPrintable(w.failure));
        const QString cabine = demo(u"cabine").id;
        const QString teller = QStringLiteral("cabine");
        const auto summary = [&](const char *currency) {
            return w.get(QStringLiteral("/v1/cabine/cash-closures?agency_id=%1&currency=%2").arg(cabine, QLatin1String(currency)),
                         teller)
                .body.value("today_summary")
                .toObject();
        };
        const auto units = [](const QJsonValue &text) { return SandboxMoney::parseText(text.toString(), true).value_or(-1); };
        const QJsonObject usdBefore = summary("USD");
        const QJsonObject cdfBefore = summary("CDF");
        QVERIFY(units(usdBefore.value("expected_balance")) >= 0);

        // 40 USD sent to Cabine Lemba: 41 USD collected.
        const QJsonObject quoted{{"agency_id", cabine}, {"origin_location_id", "c4b10000-0101-4a00-8000-000000000101"},
                                 {"destination_location_id", "c4b10000-0102-4a00-8000-000000000102"}, {"currency", "USD"},
                                 {"amount", "40"}, {"sender_name", "Amani Kabongo"}, {"recipient_name", "Grâce Mbala"},
                                 {"document_type", "passport"}, {"document_number", "OP0042"}};
        const SandboxReply quote = w.send("POST", QStringLiteral("/v1/cabine-network/operator/transfer-quote"), quoted, teller);
        QVERIFY2(quote.status == 200, qPrintable(dump(quote)));
        QCOMPARE(quote.body.value("total_cash").toString(), QStringLiteral("41.0000"));
        const SandboxReply collected = w.send(
            "POST", QStringLiteral("/v1/cabine-network/operator/transfers"),
            {{"agency_id", cabine}, {"quote_id", quote.body.value("quote_id")}, {"idempotency_key", "cash-" + QString(32, u'a')},
             {"cash_amount", "41"}, {"cash_collected", true}, {"identity_checked", true}, {"pin", pin}},
            teller);
        QVERIFY2(collected.status == 200, qPrintable(dump(collected)));
        // Lemba's 40 USD for Bintou Lukusa, paid out here.
        const QJsonObject step{{"agency_id", cabine}, {"transfer_id", "c4b10000-0301-4a00-8000-000000000301"}, {"pin", pin}};
        QJsonObject claim = step;
        for (const auto &[key, value] : std::initializer_list<std::pair<const char *, QJsonValue>>{
                 {"action", "claim"}, {"document_type", "national_id"}, {"document_number", "CD-0042117"},
                 {"pickup_code", "482913"}, {"identity_checked", true}, {"cash_checked", true}})
            claim.insert(QLatin1String(key), value);
        QCOMPARE(w.send("POST", QStringLiteral("/v1/cabine-network/operator/transfer-action"), claim, teller).status, 200);
        QJsonObject pay = step;
        pay.insert("action", "pay");
        pay.insert("cash_amount", "40.00");
        pay.insert("cash_handed", true);
        const SandboxReply paidOut = w.send("POST", QStringLiteral("/v1/cabine-network/operator/transfer-action"), pay, teller,
                                            "network-payout");
        QVERIFY2(paidOut.status == 200, qPrintable(dump(paidOut)));
        // The school's exam fees, 85 000 FC, taken in cash.
        const QString reference = QStringLiteral("FAC-7A1E0000000000000000000000000002");
        const SandboxReply taken = w.send("POST", QStringLiteral("/v1/cabine/partner-invoices/%1/claim").arg(reference),
                                          {{"agency_id", cabine}, {"transaction_pin", pin}}, teller);
        QVERIFY2(taken.status == 200, qPrintable(dump(taken)));
        const SandboxReply cashed = w.send("POST", QStringLiteral("/v1/cabine/partner-invoices/%1/collect").arg(reference),
                                           {{"agency_id", cabine}, {"claim_id", taken.body.value("invoice").toObject().value("claim_id")},
                                            {"cash_received", true}, {"transaction_pin", pin}},
                                           teller, "invoice-cash");
        QVERIFY2(cashed.status == 200, qPrintable(dump(cashed)));

        const QJsonObject usd = summary("USD");
        QCOMPARE(usd.value("network_cash_in_total").toString(), QStringLiteral("41.0000"));
        QCOMPARE(usd.value("network_cash_out_total").toString(), QStringLiteral("40.0000"));
        QCOMPARE(units(usd.value("expected_balance")), units(usdBefore.value("expected_balance")) + 1 * unit);
        QCOMPARE(usd.value("operations_count").toInt(), usdBefore.value("operations_count").toInt() + 2);
        const QJsonObject cdf = summary("CDF");
        QCOMPARE(cdf.value("partner_invoice_cash_total").toString(), QStringLiteral("85000.0000"));
        QCOMPARE(units(cdf.value("expected_balance")), units(cdfBefore.value("expected_balance")) + 85000 * unit);
        QCOMPARE(units(cdf.value("cash_in_total")), units(cdfBefore.value("cash_in_total")) + 85000 * unit);

        // Closing on what the till holds is balanced.
        const QString day = QDateTime::currentDateTimeUtc().addSecs(3600).date().toString(QStringLiteral("yyyy-MM-dd"));
        const SandboxReply closed = w.send("POST", QStringLiteral("/v1/cabine/cash-closures"),
                                           {{"agency_id", cabine}, {"currency", "CDF"}, {"closure_date", day},
                                            {"declared_balance", cdf.value("expected_balance")}, {"pin", pin}},
                                           teller, "till-close");
        QVERIFY2(closed.status == 200, qPrintable(dump(closed)));
        QCOMPARE(closed.body.value("status").toString(), QStringLiteral("balanced"));
        QCOMPARE(closed.body.value("expected_balance"), cdf.value("expected_balance"));
    }

    // ---- the bank desk's demo deposit and the fee grid

    // The deposit banque@ recorded holds the photo of the bank's ticket: an
    // independent root may control it and credits Amani; its preparer may
    // not, and a deposit without its photo says so.
    void theDemoDepositIsControlledByAnIndependentRoot()
    {
        World w(freshFile());
        QVERIFY2(w.opened, qPrintable(w.failure));
        const auto demoDeposit = [&](const QString &who) {
            for (const QJsonValue &t : w.get(QStringLiteral("/v1/bank/tickets"), who).body.value("tickets").toArray()) {
                if (t.toObject().value("ticket_code").toString() == u"BKD-3P9X1")
                    return t.toObject();
            }
            return QJsonObject();
        };
        const QJsonObject seen = demoDeposit(QStringLiteral("root"));
        const QJsonObject control = seen.value("deposit_control").toObject();
        QCOMPARE(control.value("can_complete"), QJsonValue(true));
        QVERIFY(!control.contains("approval_block_reason"));
        const QString evidence = control.value("evidence_id").toString();
        QVERIFY(!evidence.isEmpty());
        const SandboxReply photo = w.get(QStringLiteral("/v1/funding-evidence/") + evidence, QStringLiteral("root"));
        QCOMPARE(photo.status, 200);
        QVERIFY(!QImage::fromData(photo.bytes).isNull());
        const QJsonObject preparer = demoDeposit(QStringLiteral("banque")).value("deposit_control").toObject();
        QCOMPARE(preparer.value("can_complete"), QJsonValue(false));
        QVERIFY(preparer.value("approval_block_reason").toString().startsWith(QStringLiteral("Le préparateur")));

        const qint64 before = w.usd(u"amani");
        const SandboxReply credited = w.send("POST", QStringLiteral("/v1/bank/cash/complete"),
                                             {{"ticket_id", seen.value("ticket_id")}, {"counted_amount", "150"},
                                              {"currency", "USD"}, {"bank_reference", "BRD-2212-118"}, {"pin", pin}},
                                             QStringLiteral("root"), "bkd-3p9x1");
        QVERIFY2(credited.status == 200, qPrintable(dump(credited)));
        QCOMPARE(w.usd(u"amani"), before + 150 * unit);

        // Another pending deposit without its photo: root is told why.
        w.store.exec(QStringLiteral("UPDATE bank_desk_tickets SET status = 'issued', evidence_id = '' WHERE ticket_code = 'BKD-3P9X1'"));
        const QJsonObject bare = demoDeposit(QStringLiteral("root")).value("deposit_control").toObject();
        QCOMPARE(bare.value("can_complete"), QJsonValue(false));
        QVERIFY2(bare.value("approval_block_reason").toString().startsWith(QStringLiteral("La photo du ticket bancaire manque")),
                 qPrintable(bare.value("approval_block_reason").toString()));
    }

    // Before paying an international transfer out, the counter looks it up
    // by the reference and the pick-up code the beneficiary presents: the
    // amount and the beneficiary only once the code matches, nothing moved;
    // the agency's dashboard lists it with its reference, fee and
    // destination.
    void internationalPayoutLookUp()
    {
        World w(freshFile());
        QVERIFY2(w.opened, qPrintable(w.failure));
        const SandboxReply sent = w.send("POST", QStringLiteral("/v1/agency/international-transfer"),
                                         {{"agency_id", gombe}, {"source_identifier", demo(u"agence").accountNumber},
                                          {"recipient_name", "Marie Kabila"}, {"origin_city", "Kinshasa"},
                                          {"destination_city", "Bruxelles"}, {"destination_country", "BE"},
                                          {"amount", 30}, {"currency", "USD"}, {"pin", pin}},
                                         QStringLiteral("agence"), "k-intl-lookup");
        QVERIFY2(sent.status == 200, qPrintable(dump(sent)));
        const QString id = sent.body.value("transfer_id").toString();
        const QString code = sent.body.value("pickup_code").toString();
        const QString reference = id.left(8).toUpper();
        const qint64 rows = w.ledgerRows();
        const auto lookUp = [&](const QString &transfer, const QString &typed, const QString &who = QStringLiteral("agence")) {
            return w.send("POST", QStringLiteral("/v1/agency/international-transfer/lookup"),
                          {{"agency_id", gombe}, {"transfer_id", transfer}, {"pickup_code", typed}}, who);
        };
        struct Refused {
            const char *what;
            QString transfer;
            QString code;
            QString who;
            int status;
            const char *errorCode;
        };
        const QString wrong = code == u"11111111" ? QStringLiteral("22222222") : QStringLiteral("11111111");
        const QList<Refused> refused{
            {"a wrong code", reference, wrong, QStringLiteral("agence"), 403, "pickup_code_invalid"},
            {"no code", reference, QString(), QStringLiteral("agence"), 400, "pickup_code_required"},
            {"an unknown reference", QStringLiteral("00000000"), code, QStringLiteral("agence"), 404,
             "international_transfer_not_found"},
            {"a reference of another form", QStringLiteral("REF-1"), code, QStringLiteral("agence"), 404,
             "international_transfer_not_found"},
            {"someone not of the agency", reference, code, QStringLiteral("amani"), 404, "agency_not_found"},
        };
        for (const Refused &r : refused) {
            const SandboxReply reply = lookUp(r.transfer, r.code, r.who);
            QVERIFY2(reply.status == r.status && reply.body.value("error_code").toString() == QLatin1String(r.errorCode),
                     qPrintable(QString::fromLatin1(r.what) + u' ' + dump(reply)));
            // Nothing of the transfer is said.
            for (const char *key : {"amount", "recipient_name", "destination_country", "transfer_id"})
                QVERIFY2(!reply.body.contains(QLatin1String(key)), r.what);
        }
        // The matching code, by the reference in any case or by the whole id.
        for (const QString &typed : {reference, reference.toLower(), id}) {
            const SandboxReply found = lookUp(typed, code);
            QVERIFY2(found.status == 200, qPrintable(dump(found)));
            QCOMPARE(found.body.value("transfer_id").toString(), id);
            QCOMPARE(found.body.value("reference").toString(), reference);
            QCOMPARE(found.body.value("status").toString(), QStringLiteral("funded"));
            QCOMPARE(found.body.value("recipient_name").toString(), QStringLiteral("Marie Kabila"));
            QCOMPARE(found.body.value("destination_country").toString(), QStringLiteral("BE"));
            QCOMPARE(found.body.value("amount").toString(), QStringLiteral("30.0000"));
            QCOMPARE(found.body.value("currency").toString(), QStringLiteral("USD"));
        }
        QCOMPARE(w.ledgerRows(), rows);

        // The dashboard names it as the payout asks for it.
        QJsonObject row;
        for (const QJsonValue &value : w.get(QStringLiteral("/v1/agency/dashboard?agency_id=") + gombe, QStringLiteral("agence"))
                                           .body.value("recent_transfers").toArray()) {
            if (value.toObject().value("reference").toString() == reference)
                row = value.toObject();
        }
        QCOMPARE(row.value("fee_amount").toString(), QStringLiteral("0.7500"));
        QCOMPARE(row.value("destination_country").toString(), QStringLiteral("BE"));
        QCOMPARE(row.value("status").toString(), QStringLiteral("funded"));

        // Paid out, it is no longer shown as payable.
        const SandboxReply paid = w.send("POST", QStringLiteral("/v1/agency/confirm-international"),
                                         {{"agency_id", gombe}, {"transfer_id", reference}, {"status", "paid"},
                                          {"pickup_code", code}, {"pin", pin}},
                                         QStringLiteral("agence"), "k-intl-payout");
        QVERIFY2(paid.status == 200, qPrintable(dump(paid)));
        const SandboxReply again = lookUp(reference, code);
        QVERIFY2(again.status == 409 && again.body.value("error_code").toString() == u"international_transfer_paid",
                 qPrintable(dump(again)));
    }

    // A transfer between wallets is free here, and the fee grid says so:
    // its transfer rules are inactive.
    void theGridSaysTransfersAreFree()
    {
        World w(freshFile());
        QVERIFY2(w.opened, qPrintable(w.failure));
        int transferRules = 0;
        for (const QJsonValue &rule : w.get(QStringLiteral("/v1/admin/billing"), QStringLiteral("root")).body.value("fee_rules").toArray()) {
            if (rule.toObject().value("operation_type").toString() != u"transfer")
                continue;
            ++transferRules;
            QCOMPARE(rule.toObject().value("is_active"), QJsonValue(false));
        }
        QCOMPARE(transferRules, 2);
        const SandboxReply quote = w.send("POST", QStringLiteral("/wallet/transfer/quote"),
                                          {{"amount", "550"}, {"currency", "USD"}, {"recipient_id", demo(u"bintou").id}},
                                          QStringLiteral("amani"));
        QVERIFY2(quote.status == 200, qPrintable(dump(quote)));
        QCOMPARE(quote.body.value("fee").toString(), QStringLiteral("0.0000"));
        QCOMPARE(quote.body.value("total_debited").toString(), QStringLiteral("550.0000"));
    }
};

} // namespace service_rules

QTEST_GUILESS_MAIN(service_rules::TestSandboxServiceRules)
#include "tst_sandbox_service_rules.moc"
