// The invitation-code field and the texts of contact rows: the formatter
// as a person types, pastes and deletes, the contact kinds, the card and
// request texts, the ages of the last transfer, what a row allows, and the
// public links shared with a contact.

#include "personal/contacts/contact_rows.h"
#include "foundation/shell/launch_links.h"
#include "personal/contacts/invite_code.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {

// The parse result is dereferenced straight away, so each literal passed here has to be valid
// JSON.
OrderedJson rowOf(const QByteArray &json)
{
    return *OrderedJson::parse(json);
}

} // namespace

// Qt Test runs each private slot as a test. A slot ending in _data fills a table first, and its
// namesake then runs once per row, reading the columns by name with QFETCH, so column names and
// types must agree in both.
class TestContactRows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row holds the field before an edit, the raw text and caret the edit leaves, and the
    // text and caret expected after formatting. Carets are offsets into the text and count the
    // hyphen.
    void formatter_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("beforeCaret");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("afterCaret");
        QTest::addColumn<bool>("composing");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("caret");

        // Eight raw characters put the caret at 8; the hyphen inserted after the fourth moves it
        // to 9.
        QTest::newRow("typing lower case") << "" << 0 << "k7mt4r9x" << 8 << false << "K7MT-4R9X" << 9;
        // The hyphen comes with the fourth character and not with the fifth, so the caret jumps
        // from 4 to 5.
        QTest::newRow("four give a trailing hyphen") << "ABC" << 3 << "ABCd" << 4 << false << "ABCD-" << 5;
        QTest::newRow("typing after the hyphen") << "ABCD-" << 5 << "ABCD-e" << 6 << false << "ABCD-E" << 6;
        // I, 0, L and 1 are dropped with the pasted hyphens, A to H fill the eight places and the
        // 2 finds none left. The caret falls from 16 to 9, the end of the text.
        QTest::newRow("paste drops I 0 L 1 and the ninth on") << "" << 0 << "I0L1-ABCD-EFGH-2" << 16 << false
                                                              << "ABCD-EFGH" << 9;
        // Only the hyphen was deleted, but formatting ABCD would put it straight back and the key
        // would seem dead. The letter before it goes as well.
        QTest::newRow("backspace over the hyphen") << "ABCD-" << 5 << "ABCD" << 4 << false << "ABC" << 3;
        // The edit leaves ABCDEFGH with the caret at 4. D is taken too, and ABCEFGH is grouped
        // again as ABCE-FGH with the caret at 3, where D stood.
        QTest::newRow("backspace over the hyphen in a full code") << "ABCD-EFGH" << 5 << "ABCDEFGH" << 4 << false
                                                                 << "ABCE-FGH" << 3;
        QTest::newRow("backspace of a letter") << "ABCD-EF" << 7 << "ABCD-E" << 6 << false << "ABCD-E" << 6;
        // The caret follows the accepted characters before it: A and B count, the refused o does
        // not, so 3 becomes 2.
        QTest::newRow("a refused letter leaves the caret") << "ABCD-EFGH" << 2 << "ABoCD-EFGH" << 3 << false
                                                                 << "ABCD-EFGH" << 2;
        // The hyphen already stands after the caret here, so the caret stays at 4, whereas typing
        // a fourth letter at the very end gives 5.
        QTest::newRow("insert before the hyphen") << "ABC-" << 3 << "ABCz-" << 4 << false << "ABCZ-" << 4;
        // While an input method is composing, the text and caret come back unchanged, even with a
        // character that the code does not accept.
        QTest::newRow("composition left alone") << "AB" << 2 << "ABé" << 3 << true << "ABé" << 3;
        QTest::newRow("only foreign characters") << "" << 0 << "ïöL0" << 4 << false << "" << 0;
    }
    void formatter()
    {
        QFETCH(QString, before);
        QFETCH(int, beforeCaret);
        QFETCH(QString, after);
        QFETCH(int, afterCaret);
        QFETCH(bool, composing);
        QFETCH(QString, text);
        QFETCH(int, caret);
        // Both ends of each selection get the same offset, which makes it a plain caret; the
        // result must stay collapsed too.
        const InviteCode::FieldValue result = InviteCode::applyEdit(
            {before, beforeCaret, beforeCaret}, {after, afterCaret, afterCaret}, composing);
        QCOMPARE(result.text, text);
        QCOMPARE(result.selectionStart, caret);
        QCOMPARE(result.selectionEnd, caret);
    }

    void selectionAndEnd()
    {
        // A negative offset goes to the end; a selection keeps its order.
        const InviteCode::FieldValue result = InviteCode::applyEdit({"", 0, 0}, {"abcdef", 5, -1});
        QCOMPARE(result.text, QStringLiteral("ABCD-EF"));
        // Offset 5 lies after ABCDE, which becomes ABCD-E, so it moves to 6. The end of the six
        // raw characters moves to 7 in the same way.
        QCOMPARE(result.selectionStart, 6);
        QCOMPARE(result.selectionEnd, 7);
    }

    void completeCode_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("complete");
        QTest::newRow("hint") << "K7MT-4R9X" << true;
        QTest::newRow("seven characters") << "K7MT-4R9" << false;
        QTest::newRow("lower case") << "k7mt-4r9x" << false;
        // O is refused here just as the field refuses it while typing; a complete code may hold
        // only characters that the formatter would let through.
        QTest::newRow("letter O") << "K7MO-4R9X" << false;
        QTest::newRow("digit 1") << "K7M1-4R9X" << false;
        QTest::newRow("no hyphen") << "K7MT4R9X" << false;
        // In many regular expression engines a $ also matches before a final newline, so a pattern
        // relying on it would accept this code.
        QTest::newRow("trailing newline") << "K7MT-4R9X\n" << false;
    }
    void completeCode()
    {
        QFETCH(QString, code);
        QFETCH(bool, complete);
        QCOMPARE(InviteCode::isComplete(code), complete);
    }

    // The rows cover the fallbacks of a card: a missing or empty value moves on to the next
    // source, and a fixed French text stands at the end of the chain.
    void card_data()
    {
        QTest::addColumn<QByteArray>("row");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("subtitle");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("favorite");
        QTest::addColumn<bool>("structure");
        QTest::addColumn<bool>("wallet");

        QTest::newRow("no type") << QByteArray(R"({"display_name":"Amani","phone":"+243810000001"})") << "Amani"
                                 << "+243810000001" << "Personne" << "primary" << false << false << false;
        // The type is trimmed before it is compared, and the number 1 counts as a favourite.
        QTest::newRow("ORGANIZATION with a space") << QByteArray(R"({"contact_type":"ORGANIZATION ","is_favorite":1})")
                                                   << "Contact ZORVANE" << "ID ZORVANE" << "Organisation"
                                                   << "primary" << true << true << false;
        // Type matching ignores case and outer spaces, and the text "1" counts as a favourite.
        // With no phone, the email becomes the subtitle.
        QTest::newRow(" Bank ") << QByteArray(R"({"contact_type":" Bank ","is_favorite":"1","contact_email":"b@x.cd"})")
                                << "Contact ZORVANE" << "b@x.cd" << "Banque" << "info" << true << true << false;
        // The text "true" is not a favourite, unlike true, 1 and "1". A contact_user_id is what
        // turns wallet on.
        QTest::newRow("favourite as text true") << QByteArray(R"({"is_favorite":"true","contact_user_id":"u"})")
                                                << "Contact ZORVANE" << "ID ZORVANE" << "Personne" << "primary"
                                                << false << false << true;
        // Empty strings count as missing, so the subtitle falls through both phone and email to
        // the fixed text.
        QTest::newRow("empty phone and email") << QByteArray(R"({"phone":"","contact_email":"","contact_type":"cabine"})")
                                               << "Contact ZORVANE" << "ID ZORVANE" << "Cabine" << "success" << false
                                               << true << false;
        QTest::newRow("merchant") << QByteArray(R"({"contact_type":"merchant","is_favorite":true})")
                                  << "Contact ZORVANE" << "ID ZORVANE" << "Marchand" << "warning" << true << true
                                  << false;
        QTest::newRow("other") << QByteArray(R"({"contact_type":"other"})") << "Contact ZORVANE" << "ID ZORVANE"
                               << "Autre" << "primary" << false << false << false;
        // An unknown type is shown as a person, while "other" has a label of its own; neither is a
        // structure.
        QTest::newRow("unknown word") << QByteArray(R"({"contact_type":"cousin"})") << "Contact ZORVANE"
                                      << "ID ZORVANE" << "Personne" << "primary" << false << false << false;
    }
    void card()
    {
        QFETCH(QByteArray, row);
        QFETCH(QString, title);
        QFETCH(QString, subtitle);
        QFETCH(QString, label);
        QFETCH(QString, role);
        QFETCH(bool, favorite);
        QFETCH(bool, structure);
        QFETCH(bool, wallet);
        const OrderedJson contact = rowOf(row);
        // The real clock does no harm here: no row carries a transfer date and no age is compared.
        const QVariantMap card = ContactRows::cardOf(contact, QDateTime::currentDateTimeUtc());
        QCOMPARE(card.value("title").toString(), title);
        QCOMPARE(card.value("subtitle").toString(), subtitle);
        QCOMPARE(card.value("typeLabel").toString(), label);
        QCOMPARE(card.value("colorRole").toString(), role);
        QCOMPARE(card.value("favorite").toBool(), favorite);
        QCOMPARE(card.value("wallet").toBool(), wallet);
        QCOMPARE(ContactRows::isStructure(contact), structure);
    }

    void lastTransfer_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QString>("text");
        // Now is 2026-12-15T12:00:00Z.
        QTest::newRow("missing") << QByteArray("null") << "Jamais";
        QTest::newRow("empty") << QByteArray(R"("")") << "Jamais";
        // A value that is present but cannot be read as a date gives "Recent"; "Jamais" is kept
        // for null and empty ones.
        QTest::newRow("unreadable") << QByteArray(R"("hier")") << "Recent";
        // Ages are rounded down: 90 minutes give 1h, and 36 hours in the next row give 1j.
        QTest::newRow("90 minutes") << QByteArray(R"("2026-12-15T10:30:00Z")") << "1h";
        QTest::newRow("36 hours") << QByteArray(R"("2026-12-14T00:00:00.000000Z")") << "1j";
        QTest::newRow("30 seconds") << QByteArray(R"("2026-12-15T11:59:30Z")") << "Maintenant";
        // 12:48 at +01:00 is 11:48 UTC, 12 minutes before now. Ignoring the zone would put it in
        // the future and give "Maintenant".
        QTest::newRow("12 minutes with a space and zone") << QByteArray(R"("2026-12-15 12:48:00+01:00")") << "12min";
        QTest::newRow("in the future") << QByteArray(R"("2026-12-16T12:00:00Z")") << "Maintenant";
        // From local midnight on the 1st to local noon on the 15th is 14 and a half days, rounded
        // down to 14.
        QTest::newRow("date alone") << QByteArray(R"("2026-12-01")") << "14j";
    }
    void lastTransfer()
    {
        QFETCH(QByteArray, value);
        QFETCH(QString, text);
        const QDateTime now = QDateTime::fromString(QStringLiteral("2026-12-15T12:00:00Z"), Qt::ISODate);
        const OrderedJson parsed = *OrderedJson::parse(value);
        // A date alone is local midnight: compare with a local "now".
        const QDateTime clock = QTest::currentDataTag() == QByteArray("date alone")
            ? QDateTime(QDate(2026, 12, 15), QTime(12, 0))
            : now;
        QCOMPARE(ContactRows::lastTransferText(parsed, clock), text);
    }

    void requestName_data()
    {
        QTest::addColumn<QByteArray>("row");
        QTest::addColumn<QString>("name");
        // The names are joined first and only the whole is trimmed, so the space after Amani and
        // the joining space both remain.
        QTest::newRow("both names") << QByteArray(R"({"first_name":" Amani ","last_name":"Kalala"})") << "Amani  Kalala";
        QTest::newRow("last name only") << QByteArray(R"({"last_name":"Kalala","email":"k@x.cd"})") << "Kalala";
        QTest::newRow("phone only") << QByteArray(R"({"phone":"+243810000001"})") << "+243810000001";
        // A JSON null counts as missing, like an absent key.
        QTest::newRow("nothing") << QByteArray(R"({"email":null})") << "Utilisateur ZORVANE";
    }
    void requestName()
    {
        QFETCH(QByteArray, row);
        QFETCH(QString, name);
        QCOMPARE(ContactRows::requestName(rowOf(row)), name);
    }

    void facts_data()
    {
        QTest::addColumn<QByteArray>("row");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<bool>("hasPhone");
        QTest::addColumn<bool>("congolese");
        QTest::addColumn<bool>("isUser");
        QTest::addColumn<bool>("hasAccount");
        const QByteArray other = "8b1f3c2e-1d4a-4f6b-9c7d-2e5f8a9b0c1d";
        // Spaces, brackets, dots and hyphens are removed before the digits are judged.
        QTest::newRow("phone only, ten digits from 0")
            << QByteArray(R"({"phone":"081 (234) 56.7-8"})") << "0812345678" << true << true << false << false;
        // The id is accepted in upper case and with spaces around it.
        QTest::newRow("another user with an account")
            << QByteArray(R"({"contact_user_id":" )" + other.toUpper() + R"( ","contact_account_number":"100200300400500"})")
            << "" << false << false << true << true;
        // The row carries the same id that facts() passes as the user's own, so the contact does
        // not count as another user.
        QTest::newRow("own user id") << QByteArray(R"({"contact_user_id":"0a1b2c3d-0000-4000-8000-000000000001"})") << ""
                                     << false << false << false << false;
        // The account number is too short to count, but the contact is still a user: the two facts
        // are judged apart.
        QTest::newRow("five-digit account") << QByteArray(R"({"contact_user_id":")" + other + R"(","contact_account_number":"12345"})")
                                            << "" << false << false << true << false;
        QTest::newRow("foreign phone") << QByteArray(R"({"phone":"+33612345678"})") << "+33612345678" << true << false
                                       << false << false;
    }
    void facts()
    {
        QFETCH(QByteArray, row);
        QFETCH(QString, phone);
        QFETCH(bool, hasPhone);
        QFETCH(bool, congolese);
        QFETCH(bool, isUser);
        QFETCH(bool, hasAccount);
        const ContactRows::ContactFacts facts
            = ContactRows::factsOf(rowOf(row), QStringLiteral("0a1b2c3d-0000-4000-8000-000000000001"));
        QCOMPARE(facts.phone, phone);
        QCOMPARE(facts.hasPhone, hasPhone);
        QCOMPARE(facts.congolesePhone, congolese);
        QCOMPARE(facts.isUser, isUser);
        QCOMPARE(facts.hasAccount, hasAccount);
    }

    void publicLinks()
    {
        // 64 hexadecimal digits, half of them in upper case, to show that the link is built with
        // the token in lower case.
        const QString token = QString(32, QLatin1Char('A')) + QString(32, QLatin1Char('f'));
        QCOMPARE(CagnotteLinks::publicPage(token).value_or(QString()),
                 QStringLiteral("https://zorvane.cd/api/v1/public/cagnottes/") + token.toLower() + QStringLiteral("/page"));
        QCOMPARE(TicketingLinks::publicPage(token).value_or(QString()),
                 QStringLiteral("https://zorvane.cd/api/v1/public/ticket-events/") + token.toLower()
                     + QStringLiteral("/page"));
        // Refused in turn: one digit short, the right length with a letter that is not
        // hexadecimal, and a valid token followed by more path.
        QVERIFY(!CagnotteLinks::publicPage(token.left(63)));
        QVERIFY(!TicketingLinks::publicPage(token.left(63) + u'g'));
        QVERIFY(!CagnotteLinks::publicPage(token + QStringLiteral("/../x")));
    }

    void listReplies()
    {
        // A value that is not a list gives no result at all, while a missing key gives an empty
        // list, so a caller can tell a malformed reply from one with no contacts.
        QVERIFY(!ContactRows::rowsOf(rowOf(R"({"contacts":{"a":1}})"), u"contacts"));
        QCOMPARE(ContactRows::rowsOf(rowOf(R"({})"), u"contacts")->size(), 0);
        // The number and the text are skipped, and both objects are kept, even the empty one.
        QCOMPARE(ContactRows::rowsOf(rowOf(R"({"contacts":[1,{"contact_id":"c"},"x",{}]})"), u"contacts")->size(), 2);
    }
};

// Nothing here needs a window, so a core application without a display is enough.
QTEST_GUILESS_MAIN(TestContactRows)
#include "tst_contact_rows.moc"
