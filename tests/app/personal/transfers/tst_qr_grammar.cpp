// The QR grammar: every rule in its order with its neighbours, the labels,
// the kind tests and the sentences; the payment-code and account-number
// helpers that other screens call.

#include "foundation/shell/launch_links.h"
#include "personal/transfers/account_identity_text.h"
#include "personal/transfers/public_user_number.h"
#include "personal/transfers/published_account_number.h"
#include "foundation/scanner/zorvane_qr_payload.h"

#include <QJsonValue>
#include <QTest>

#include "support/ordered_json_metatype.h"

namespace {

// Marks an empty result in the QString columns, which cannot hold an empty optional. The tests
// compare against value_or(nothing), so no row may expect this text as a real result.
const QString nothing = QStringLiteral("<nothing>");
// Sixteen digits repeated four times give the 64 lower-case hex digits that the private codes and
// invitation links carry.
const QString hex64 = QStringLiteral("0123456789abcdef").repeated(4);
// Same digits as hex64 but with A to F in upper case, so a row that feeds it also shows whether
// the token is lowered.
const QString hex64Mixed = QStringLiteral("0123456789ABCDEF").repeated(4);
const QString uuid = QStringLiteral("3f2b8c1e-9a4d-4e7b-8c21-5d6f7a8b9c0d");
// Fifteen digits without separators, the form account rows expect once spaces and dashes have been
// taken out.
const QString account = QStringLiteral("243000000000123");

// Equal to hex64 in content. Rows that feed hex64Mixed expect it, which fixes that hex tokens are
// lowered while uuids, references and prefix values keep their letter case.
QString lowerCaseToken()
{
    return hex64Mixed.toLower();
}

// Wraps a text as a JSON string. The OrderedJson columns need the explicit wrap, because QTest
// checks that a streamed value has exactly the type of its column.
OrderedJson text(const QString &value)
{
    return OrderedJson(value);
}

} // namespace

// QTest runs each test slot once per row of the slot with the same name ending in _data. The slots
// share nothing but the constants above, so one can be run alone or moved without touching the
// others.
class TestQrGrammar : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Rule order matters because one input can fit several rules. "zorvane:user:V3:anything" also
    // begins with the user prefix of rules 8-26, yet rule 7 must take it first and keep the whole
    // text. A new rule needs a row for each neighbour it could steal input from.
    void parsesEveryRule_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("type"); // nothing: no payload
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("label");

        // Null filler for rows that expect no payload; the test returns before it would compare
        // value and label.
        const QString noValue;
        // Nothing at all.
        QTest::newRow("empty") << "" << nothing << noValue << noValue;
        // Trimming comes before any rule, so blanks, tabs and line breaks alone give no payload at
        // all, not an unknown one.
        QTest::newRow("spaces only") << "  \t\n " << nothing << noValue << noValue;

        // 1. Professional badge: only the namespace is tested.
        QTest::newRow("badge namespace alone") << "ZORVANE:STAFF:" << "staff_badge" << "ZORVANE:STAFF:"
                                               << "Badge professionnel Zorvane";
        // The outer spaces go, but the value keeps the namespace in the letter case it was scanned
        // with. Nothing after the namespace is checked.
        QTest::newRow("badge lower case") << "  zorvane:staff:V1:abc " << "staff_badge" << "zorvane:staff:V1:abc"
                                          << "Badge professionnel Zorvane";
        // The closing colon belongs to the namespace. Without it no later rule fits either, and
        // the text ends as unknown with itself as value.
        QTest::newRow("badge without last colon") << "ZORVANE:STAFF" << "unknown" << "ZORVANE:STAFF" << "Code QR";

        // 2-4. Private codes, prefix in upper case only, 64 hex digits.
        QTest::newRow("gift") << "ZORVANE:GIFT:V1:" + hex64Mixed << "gift_card" << lowerCaseToken()
                              << "Bon cadeau privé Zorvane";
        // All 64 digits are good here, so the lower-case prefix alone causes the refusal. The
        // fallback value is the full text, not the token.
        QTest::newRow("gift lower prefix") << "zorvane:gift:v1:" + hex64 << "unknown" << "zorvane:gift:v1:" + hex64
                                           << "Code QR";
        // One digit fewer and, in the next row, one digit more pin the length to exactly 64. An
        // open-ended pattern would let the longer one through.
        QTest::newRow("gift 63 digits") << "ZORVANE:GIFT:V1:" + hex64.left(63) << "unknown"
                                        << "ZORVANE:GIFT:V1:" + hex64.left(63) << "Code QR";
        QTest::newRow("gift 65 digits") << "ZORVANE:GIFT:V1:" + hex64 + "a" << "unknown"
                                        << "ZORVANE:GIFT:V1:" + hex64 + "a" << "Code QR";
        // The first line is a complete gift code. A pattern matched line by line would accept it,
        // so the match has to cover the whole text.
        QTest::newRow("gift with a new line inside") << "ZORVANE:GIFT:V1:" + hex64 + "\nx" << "unknown"
                                                     << "ZORVANE:GIFT:V1:" + hex64 + "\nx" << "Code QR";
        QTest::newRow("ticket") << "ZORVANE:TICKET:V1:" + hex64Mixed << "ticket" << lowerCaseToken()
                                << "Billet privé Zorvane";
        QTest::newRow("ticket lower prefix") << "zorvane:ticket:V1:" + hex64 << "unknown"
                                             << "zorvane:ticket:V1:" + hex64 << "Code QR";
        // Digits already in lower case come back unchanged, and the value is the token without its
        // prefix.
        QTest::newRow("boarding") << "ZORVANE:TRANSPORT:V1:" + hex64 << "transport_boarding" << hex64
                                  << QStringLiteral("Code d’embarquement Zorvane");
        QTest::newRow("boarding 63 digits") << "ZORVANE:TRANSPORT:V1:" + hex64.left(63) << "unknown"
                                            << "ZORVANE:TRANSPORT:V1:" + hex64.left(63) << "Code QR";

        // 5-6. Invitation links in their three forms.
        QTest::newRow("event app link") << "zorvane://app/ticket-events/invite/" + hex64Mixed << "ticket_event"
                                        << lowerCaseToken() << "Événement Zorvane";
        // In the web form the token sits between the public path and the closing "/page"; it comes
        // out the same as from the app link.
        QTest::newRow("event web link") << "https://zorvane.cd/api/v1/public/ticket-events/" + hex64 + "/page"
                                        << "ticket_event" << hex64 << "Événement Zorvane";
        QTest::newRow("event bare path") << "/ticket-events/invite/" + hex64 << "ticket_event" << hex64
                                         << "Événement Zorvane";
        // The token is valid, but a link with a query is refused as a whole instead of having the
        // query cut off.
        QTest::newRow("event link with query") << "zorvane://app/ticket-events/invite/" + hex64 + "?x=1" << "unknown"
                                               << "zorvane://app/ticket-events/invite/" + hex64 + "?x=1" << "Code QR";
        QTest::newRow("pot app link") << "zorvane://app/cagnottes/invite/" + hex64 << "cagnotte" << hex64
                                      << "Cagnotte Zorvane";
        // Port 443 is the default for https, so writing it out names the same origin and the link
        // is still accepted.
        QTest::newRow("pot web link port 443") << "https://zorvane.cd:443/api/v1/public/cagnottes/" + hex64 + "/page"
                                               << "cagnotte" << hex64 << "Cagnotte Zorvane";
        // Same path and token as an accepted web link; the host by itself makes it unknown.
        QTest::newRow("pot link other host") << "https://zorvane.example/api/v1/public/cagnottes/" + hex64 + "/page"
                                             << "unknown"
                                             << "https://zorvane.example/api/v1/public/cagnottes/" + hex64 + "/page"
                                             << "Code QR";
        // Text before an @ is user information, not the host. The host is still "app", yet the
        // link is refused because nothing may stand in that place.
        QTest::newRow("pot link user info") << "zorvane://me@app/cagnottes/invite/" + hex64 << "unknown"
                                            << "zorvane://me@app/cagnottes/invite/" + hex64 << "Code QR";

        // 7. Versioned references, any letter case, whole text as value.
        const QString reference = "ZORVANE:ACCOUNT:V3:" + uuid + ":" + account + ":4";
        // The value is the complete reference, not the account number inside it. If the plain
        // account prefix were tried first, the value would begin at "V3:" and the uuid would no
        // longer be tied to its namespace.
        QTest::newRow("account reference") << reference << "account" << reference << "Compte ZORVANE";
        // Once the version has a digit, what follows is not examined by this rule: "anything"
        // passes.
        QTest::newRow("user reference lower prefix") << "zorvane:user:V3:anything" << "user"
                                                     << "zorvane:user:V3:anything" << "Compte ZORVANE";
        QTest::newRow("transfer reference") << "Zorvane:Transfer:v12:x" << "transfer" << "Zorvane:Transfer:v12:x"
                                            << "Compte ZORVANE";
        // A V without digits is no version, so rule 7 lets it go and the user prefix takes it. The
        // value shrinks to "V:abc" and the label changes from Compte to Utilisateur.
        QTest::newRow("version without digits") << "ZORVANE:USER:V:abc" << "user" << "V:abc"
                                                << "Utilisateur ZORVANE";
        // U+017F, the long s, becomes an ordinary S under Unicode case folding. Ignoring letter
        // case must therefore be limited to ASCII, or this text would pass as a user reference.
        QTest::newRow("look-alike letter is no kind")
            << QStringLiteral("ZORVANE:U\u017FER:V2:x") << "unknown" << QStringLiteral("ZORVANE:U\u017FER:V2:x")
            << "Code QR";

        // 8-26. Prefixes in any letter case, rest trimmed with its case.
        QTest::newRow("transfer prefix") << "ZORVANE:TRANSFER: Bob " << "transfer" << "Bob"
                                         << "Destinataire ZORVANE";
        QTest::newRow("user prefix upper three letters") << "ZORVANE:USER:abc" << "user" << "abc"
                                                         << "Utilisateur ZORVANE";
        // A known prefix with nothing behind it gives no payload, whereas an unknown text is still
        // returned as unknown.
        QTest::newRow("user prefix then spaces only") << "ZORVANE:USER:   " << nothing << noValue << noValue;
        // Behind its prefix a phone keeps its spaces and is not checked for shape. Without the
        // prefix, a number with a space is unknown, as a later row shows.
        QTest::newRow("phone prefix") << "zorvane:phone:+243 81 000" << "phone" << "+243 81 000" << "Telephone";
        // When the rest is a recognised account number, its separators are removed: "243-000
        // 000000123" becomes 243000000000123.
        QTest::newRow("account prefix, a recognised number")
            << "ZORVANE:ACCOUNT: 243-000 000000123" << "account" << account << "Compte ZORVANE";
        // The prefix decides the kind even if the rest is no account number. The rest is then
        // trimmed but keeps its inner dash and space.
        QTest::newRow("account prefix, not a number")
            << "ZORVANE:ACCOUNT: 12-34 56" << "account" << "12-34 56" << "Compte ZORVANE";
        QTest::newRow("compte prefix") << "zorvane:compte:" + account << "account" << account << "Compte ZORVANE";
        // An alias of 18 digits is recognised like the 15-digit form and also loses its spaces.
        QTest::newRow("compte prefix, legacy alias") << "zorvane:compte:100 123 456 789 012 345" << "account"
                                                     << "100123456789012345" << "Compte ZORVANE";
        QTest::newRow("code prefix") << "zorvane:code:AbC123" << "code" << "AbC123" << "Code ZORVANE";
        // This prefix is part of the agency's code, so it stays in the value; "zorvane:agency:" in
        // a later row is cut off.
        QTest::newRow("agency dash prefix keeps it") << "ZORVANE-AG-0042" << "agency" << "ZORVANE-AG-0042"
                                                     << "Agence ZORVANE";
        // Because the prefix stays in the value, the value is not empty and a payload results,
        // unlike "zorvane:agency:" with nothing after it.
        QTest::newRow("agency dash prefix alone") << "zorvane-ag-" << "agency" << "zorvane-ag-" << "Agence ZORVANE";
        QTest::newRow("agency prefix") << "zorvane:agency:ag-7" << "agency" << "ag-7" << "Agence ZORVANE";
        QTest::newRow("agency prefix empty") << "zorvane:agency:" << nothing << noValue << noValue;
        QTest::newRow("cabine prefix") << "ZORVANE:CABINE:Cab-12" << "cabine" << "Cab-12" << "Cabine ZORVANE";
        QTest::newRow("bank branch prefix") << "zorvane:bank_branch:br/1" << "bank_branch" << "br/1"
                                            << "Guichet ZORVANE";
        // Despite its dash this prefix ends in a colon and is removed like the other colon
        // prefixes.
        QTest::newRow("branch dash prefix") << "ZORVANE-BRANCH:B9" << "bank_branch" << "B9" << "Guichet ZORVANE";
        QTest::newRow("organization prefix") << "zorvane:organization:Org" << "organization" << "Org"
                                             << "Organisation ZORVANE";
        QTest::newRow("org prefix") << "zorvane:org:o1" << "organization" << "o1" << "Organisation ZORVANE";
        QTest::newRow("withdrawal prefix") << "zorvane:withdrawal:T1" << "withdrawal" << "T1" << "Ticket retrait";
        QTest::newRow("cash prefix") << "Zorvane:Cash:C1" << "cash" << "C1" << "Ticket cash";
        QTest::newRow("payment prefix") << "zorvane:payment:p" << "payment" << "p" << "Paiement ZORVANE";
        QTest::newRow("tontine prefix") << "zorvane:tontine:t" << "tontine" << "t" << "Invitation tontine";
        QTest::newRow("group purchase prefix") << "zorvane:group_purchase:g" << "group_purchase" << "g"
                                               << "Achat groupe";
        // The dash and underscore spellings must both yield the type group_purchase, since callers
        // compare the type as text.
        QTest::newRow("group-purchase prefix") << "zorvane:group-purchase:g" << "group_purchase" << "g"
                                               << "Achat groupe";
        // The word alone is not enough: every colon prefix needs its colon before the rule
        // applies.
        QTest::newRow("prefix without colon") << "zorvane:cabine" << "unknown" << "zorvane:cabine" << "Code QR";

        // 27-31. Whole-text forms.
        QTest::newRow("uuid upper case") << uuid.toUpper() << "uuid" << uuid.toUpper() << "Identifiant";
        // The line break is removed by the first trim, so the whole-text match sees the plain
        // uuid. Its letter case is kept, as the row above shows.
        QTest::newRow("uuid with a trailing new line") << uuid + "\n" << "uuid" << uuid << "Identifiant";
        QTest::newRow("uuid one digit short") << uuid.chopped(1) << "unknown" << uuid.chopped(1) << "Code QR";
        QTest::newRow("phone") << "+243812345678" << "phone" << "+243812345678" << "Telephone";
        // Whole-text phones allow no space after the country code, and the national form in the
        // next row is not completed with +243.
        QTest::newRow("phone space after code") << "+243 812345678" << "unknown" << "+243 812345678" << "Code QR";
        QTest::newRow("national phone") << "0812345678" << "unknown" << "0812345678" << "Code QR";
        // These are decimal digits in Unicode. A digit test that is not limited to 0-9 would
        // accept them as a phone number.
        QTest::newRow("phone with Arabic-Indic digits")
            << QStringLiteral("+243\u0668\u0661\u0662\u0663\u0664\u0665\u0666\u0667\u0668") << "unknown"
            << QStringLiteral("+243\u0668\u0661\u0662\u0663\u0664\u0665\u0666\u0667\u0668") << "Code QR";
        // A bare account number may carry spaces and dashes; the value has them removed, just as
        // after the account prefix.
        QTest::newRow("account number with separators") << "243 000-000 000 123" << "account" << account
                                                        << "Compte ZORVANE";
        // Fifteen digits are not enough: a number whose first three are 000 is refused, so the
        // text stays unknown.
        QTest::newRow("account number starting 000") << "000123456789012" << "unknown" << "000123456789012"
                                                     << "Code QR";
        // Exactly six digits make a share code; the seven digits of the next row fit no whole-text
        // form.
        QTest::newRow("share code") << "123456" << "code" << "123456" << "Code ZORVANE";
        QTest::newRow("seven digits") << "1234567" << "unknown" << "1234567" << "Code QR";
        QTest::newRow("share code in full-width digits")
            << QStringLiteral("\uFF11\uFF12\uFF13\uFF14\uFF15\uFF16") << "unknown"
            << QStringLiteral("\uFF11\uFF12\uFF13\uFF14\uFF15\uFF16") << "Code QR";

        // Codes read by their own features are unknown here.
        QTest::newRow("merchant code") << "ZORVANE:MERCHANT:MP00A1B2C3D4" << "unknown"
                                       << "ZORVANE:MERCHANT:MP00A1B2C3D4" << "Code QR";
        // Version and token have the accepted shape, so only the namespace keeps this code out of
        // the private-code rules.
        QTest::newRow("weekend pass") << "ZORVANE:WEEKENDPASS:V1:" + hex64 << "unknown"
                                      << "ZORVANE:WEEKENDPASS:V1:" + hex64 << "Code QR";
        QTest::newRow("pick-up code") << "ZORVANE:PICKUP:V1:" + hex64 << "unknown" << "ZORVANE:PICKUP:V1:" + hex64
                                      << "Code QR";
        // QStringLiteral takes its length from the array, so the zero character stays inside the
        // text. A plain char literal would end at it and the row would test just "a".
        QTest::newRow("control characters") << QStringLiteral("a\u0000b\u0007c") << "unknown"
                                            << QStringLiteral("a\u0000b\u0007c") << "Code QR";
        QTest::newRow("4297 characters") << QString(4297, u'x') << "unknown" << QString(4297, u'x') << "Code QR";
        // The prefix has 13 characters and the rest 4284, again 4297 in total. A long code must
        // come through whole, without being cut or refused.
        QTest::newRow("4297 characters after a prefix")
            << "zorvane:user:" + QString(4284, u'Y') << "user" << QString(4284, u'Y') << "Utilisateur ZORVANE";
    }

    // Checks one row against the parsed payload. Each QVERIFY leaves the function on failure, so
    // the optional is not read when it is empty.
    void parsesEveryRule()
    {
        QFETCH(QString, input);
        QFETCH(QString, type);
        QFETCH(QString, value);
        QFETCH(QString, label);

        const auto payload = ZorvaneQrPayload::parse(input);
        // Rows that expect nothing stop here; their value and label columns carry no meaning.
        if (type == nothing) {
            QVERIFY(!payload);
            return;
        }
        QVERIFY(payload);
        QCOMPARE(payload->type(), type);
        QCOMPARE(payload->value(), value);
        QCOMPARE(payload->label(), label);
        // The raw text is the trimmed input even when the value is shorter: "ZORVANE:TRANSFER: Bob
        // " has the value "Bob" but keeps "ZORVANE:TRANSFER: Bob" as raw.
        QCOMPARE(payload->raw(), input.trimmed());
        // Ties the parser to the published list of kinds: a type returned by a new rule must also
        // be added there, "unknown" included.
        QVERIFY(ZorvaneQrPayload::kinds().contains(payload->type()));
        // Parsing reads the code alone. A holder is attached later, through withIdentity.
        QVERIFY(!payload->hasIdentity());
    }

    void kindTestsAndSentences_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("sentence");
        // Names the one predicate expected to hold, using the names listed in the test below. An
        // empty text means that none of them may hold.
        QTest::addColumn<QString>("kindTest");

        // A user, a uuid and a share code are three types, but all of them lead to a transfer and
        // share one sentence.
        QTest::newRow("user") << "zorvane:user:u" << "Identité à vérifier" << "transfer";
        QTest::newRow("uuid") << uuid << "Identité à vérifier" << "transfer";
        QTest::newRow("share code") << "654321" << "Identité à vérifier" << "transfer";
        // Counter tickets have a sentence of their own, yet none of the kind tests may claim them.
        QTest::newRow("cash") << "zorvane:cash:c" << "Ticket de guichet reconnu" << "";
        QTest::newRow("withdrawal") << "zorvane:withdrawal:w" << "Ticket de guichet reconnu" << "";
        QTest::newRow("tontine") << "zorvane:tontine:t" << "Invitation à une tontine reconnue" << "tontine";
        QTest::newRow("group purchase") << "zorvane:group_purchase:g" << "Invitation à un achat groupé reconnue"
                                        << "group";
        QTest::newRow("pot") << "/cagnottes/invite/" + hex64 << "Invitation à une cagnotte reconnue" << "cagnotte";
        QTest::newRow("event") << "/ticket-events/invite/" + hex64 << "Événement Zorvane reconnu" << "";
        // The sentence differs from the short label "Billet privé Zorvane": displayLabel tells the
        // user what still has to be checked.
        QTest::newRow("ticket") << "ZORVANE:TICKET:V1:" + hex64 << "Billet privé : contrôle requis" << "ticket";
        QTest::newRow("boarding") << "ZORVANE:TRANSPORT:V1:" + hex64
                                  << QStringLiteral("QR d’embarquement : contrôle requis") << "boarding";
        QTest::newRow("gift") << "ZORVANE:GIFT:V1:" + hex64 << "Bon cadeau privé : accord du bénéficiaire requis"
                              << "gift";
        QTest::newRow("badge") << "ZORVANE:STAFF:V1:x" << "Badge professionnel Zorvane" << "badge";
        QTest::newRow("organization") << "zorvane:org:o" << "Organisation à vérifier" << "";
        QTest::newRow("agency") << "zorvane:agency:a" << "Point de service à vérifier" << "";
        QTest::newRow("cabine") << "zorvane:cabine:c" << "Point de service à vérifier" << "";
        QTest::newRow("bank branch") << "zorvane-branch:b" << "Point de service à vérifier" << "";
        QTest::newRow("payment") << "zorvane:payment:p" << "Paiement à vérifier" << "";
        QTest::newRow("unknown") << "hello" << QStringLiteral("Code reconnu. Vérifiez les informations de l’opération.")
                                 << "";
    }

    void kindTestsAndSentences()
    {
        QFETCH(QString, input);
        QFETCH(QString, sentence);
        QFETCH(QString, kindTest);

        const auto payload = ZorvaneQrPayload::parse(input);
        QVERIFY(payload);
        QCOMPARE(payload->displayLabel(), sentence);
        // Exactly one kind test holds, or none.
        const QList<std::pair<QString, bool>> tests{
            {"transfer", payload->isTransferTarget()},   {"tontine", payload->isTontineTarget()},
            {"cagnotte", payload->isCagnotteTarget()},   {"gift", payload->isGiftCardTarget()},
            {"group", payload->isGroupPurchaseTarget()}, {"ticket", payload->isTicketTarget()},
            {"boarding", payload->isBoardingTarget()},   {"badge", payload->isProfessionalBadge()},
        };
        // Going through all tests, not just the expected one, catches a predicate that became too
        // wide. With an empty kindTest each comparison expects false.
        for (const auto &[name, holds] : tests)
            QCOMPARE(holds, name == kindTest);
    }

    void withIdentityKeepsTheCodeAndShowsTheHolder()
    {
        OrderedJson record = OrderedJson::object();
        record.set(QStringLiteral("display_name"), text(QStringLiteral("Awa Kabila")));
        record.set(QStringLiteral("zorvane_account_number"), text(account));
        // fromJson yields a holder without an actor; forActor further down binds it to the user it
        // was confirmed for.
        const auto identity = ZorvaneQrIdentity::fromJson(record);
        QVERIFY(identity);

        const auto payload = ZorvaneQrPayload::parse(QStringLiteral(" zorvane:account:") + account);
        QVERIFY(payload);
        // withIdentity returns a new payload. The last check of this test confirms that the first
        // one still has no identity.
        const ZorvaneQrPayload confirmed = payload->withIdentity(identity->forActor(QStringLiteral("u-1")));
        QCOMPARE(confirmed.raw(), payload->raw());
        QCOMPARE(confirmed.type(), payload->type());
        QCOMPARE(confirmed.value(), payload->value());
        QCOMPARE(confirmed.label(), payload->label());
        QVERIFY(confirmed.hasIdentity());
        QCOMPARE(confirmed.identity()->actorId(), QStringLiteral("u-1"));
        // With a holder attached, the sentence gives way to three lines: the name, the number
        // split after three digits as "243 000000000123", and the notice for an absent phone.
        QCOMPARE(confirmed.displayLabel(),
                 "Awa Kabila\n" + account.left(3) + u' ' + account.mid(3) + QStringLiteral("\nTéléphone non renseigné"));
        QVERIFY(!payload->hasIdentity());
    }

    // Accepted codes are MP followed by 10 or 12 hex digits, in any letter case. The route carries
    // the code trimmed and in upper case.
    void paymentCodes_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("route");

        QTest::newRow("10 digits") << "MP00A1B2C3D4" << "/checkout/MP00A1B2C3D4";
        QTest::newRow("12 digits, lower case, spaces") << "  mp00a1b2c3d4e5 " << "/checkout/MP00A1B2C3D4E5";
        QTest::newRow("mixed case prefix") << "Mp0123456789" << "/checkout/MP0123456789";
        QTest::newRow("9 digits") << "MP00A1B2C3D" << nothing;
        // Eleven digits lie between the two accepted lengths, so the rule must list both and not
        // treat them as a range.
        QTest::newRow("11 digits") << "MP00A1B2C3D4E" << nothing;
        QTest::newRow("13 digits") << "MP00A1B2C3D4E5F" << nothing;
        QTest::newRow("a G") << "MP00A1B2C3G4" << nothing;
        // This helper takes a typed code, not an address, even when the address contains a valid
        // code or equals the route it would build.
        QTest::newRow("a full link") << "zorvane://app/checkout/MP00A1B2C3D4" << nothing;
        QTest::newRow("a bare path") << "/checkout/MP00A1B2C3D4" << nothing;
        // Dropping the line break would leave ten good digits. Trimming is therefore limited to
        // the two ends.
        QTest::newRow("a new line inside") << "MP00A1B2\nC3D4" << nothing;
        QTest::newRow("empty") << "" << nothing;
    }

    void paymentCodes()
    {
        QFETCH(QString, typed);
        QFETCH(QString, route);
        QCOMPARE(CheckoutLinks::manualDestination(typed).value_or(nothing), route);
    }

    void publishedAccountNumbers_data()
    {
        QTest::addColumn<OrderedJson>("value");
        QTest::addColumn<QString>("published");

        QTest::newRow("separated current number") << text("243-000 000-000 123") << account;
        QTest::newRow("begins with 000") << text("000123456789012") << nothing;
        // Three good leading digits do not help when the twelve after them are all zero.
        QTest::newRow("last twelve zeros") << text("243000000000000") << nothing;
        // Aliases have 18 digits: 100 followed by fifteen more. They are returned as they are, not
        // converted to the 15-digit form.
        QTest::newRow("18-digit alias") << text("100123456789012345") << "100123456789012345";
        QTest::newRow("18-digit zero alias") << text("100000000000000000") << nothing;
        QTest::newRow("15-digit zero alias") << text("100000000000000") << nothing;
        // Lengths 16 and 17 fall between the two forms and are refused, not cut or padded.
        QTest::newRow("16 digits") << text("1234567890123456") << nothing;
        QTest::newRow("17 digits") << text("12345678901234567") << nothing;
        // The digits are right, but a JSON number is refused: an account number has to arrive as
        // text.
        QTest::newRow("a number") << *OrderedJson::number(u"243000000000123") << nothing;
        QTest::newRow("a letter") << text("24300000000012a") << nothing;
        QTest::newRow("null") << OrderedJson() << nothing;
        QTest::newRow("boolean") << OrderedJson(true) << nothing;
    }

    void publishedAccountNumbers()
    {
        QFETCH(OrderedJson, value);
        QFETCH(QString, published);
        QCOMPARE(publishedZorvaneAccountNumber(value).value_or(nothing), published);
    }

    void publicUserNumbers_data()
    {
        QTest::addColumn<OrderedJson>("value");
        // Zero can mark an empty result here because no row expects zero as a real user number.
        QTest::addColumn<qint64>("number"); // 0: nothing

        QTest::newRow("integer") << OrderedJson::integer(42) << qint64(42);
        QTest::newRow("text") << text("42") << qint64(42);
        // Leading zeros are read as decimal padding, so "0042" and 42 name the same user.
        QTest::newRow("leading zeros") << text("0042") << qint64(42);
        QTest::newRow("zero") << OrderedJson::integer(0) << qint64(0);
        QTest::newRow("negative") << OrderedJson::integer(-3) << qint64(0);
        QTest::newRow("text zero") << text("0") << qint64(0);
        QTest::newRow("text zeros") << text("0000") << qint64(0);
        // Unlike account numbers and payment codes, these texts are not trimmed; a space or a sign
        // anywhere refuses them.
        QTest::newRow("leading space") << text(" 42") << qint64(0);
        QTest::newRow("plus sign") << text("+42") << qint64(0);
        QTest::newRow("inner space") << text("4 2") << qint64(0);
        QTest::newRow("decimal point") << text("4.2") << qint64(0);
        QTest::newRow("real number") << *OrderedJson::number(u"42.5") << qint64(0);
        // Twenty digits exceed the 64-bit signed range. The result must be empty, not wrapped or
        // clamped; the next row holds the largest value that fits.
        QTest::newRow("too long") << text("99999999999999999999") << qint64(0);
        QTest::newRow("largest") << text("9223372036854775807") << qint64(9223372036854775807);
        QTest::newRow("boolean") << OrderedJson(true) << qint64(0);
        QTest::newRow("Arabic-Indic digits") << text(QStringLiteral("\u0664\u0662")) << qint64(0);
    }

    void publicUserNumbers()
    {
        QFETCH(OrderedJson, value);
        QFETCH(qint64, number);
        QCOMPARE(publicUserNumber(value).value_or(0), number);
    }

    // Covers the QJsonValue input, where 42.0 is a whole number held as a real. It is accepted,
    // while 42.5 is refused rather than rounded.
    void realNumbersFromQtJson()
    {
        QCOMPARE(publicUserNumber(QJsonValue(42.0)).value_or(0), qint64(42));
        QVERIFY(!publicUserNumber(QJsonValue(42.5)));
    }

    void accountAliases_data()
    {
        QTest::addColumn<OrderedJson>("value");
        QTest::addColumn<QString>("line");

        QTest::newRow("trimmed label") << text("  Épargne famille ") << "Libellé du compte : Épargne famille";
        QTest::newRow("spaces only") << text("   ") << "Libellé du compte non renseigné";
        // A null value reads the same as a blank label, and so does a number, which is not turned
        // into text.
        QTest::newRow("missing") << OrderedJson() << "Libellé du compte non renseigné";
        QTest::newRow("number") << OrderedJson::integer(7) << "Libellé du compte non renseigné";
    }

    void accountAliases()
    {
        QFETCH(OrderedJson, value);
        QFETCH(QString, line);
        QCOMPARE(accountAliasText(value), line);
    }
};

// No application object is created, so nothing in this class may rely on an event loop, timers or
// the network.
QTEST_APPLESS_MAIN(TestQrGrammar)
#include "tst_qr_grammar.moc"
