// The profile record: the French texts of each value, the editor's change
// list, the photo signature and the account's public QR reference.

#include "personal/profile/profile_record.h"

#include <QJsonArray>
#include <QTest>

namespace {

// Feeds hand-written JSON maps to ProfileSnapshot and to the free profile functions, then compares
// what they return with literal French texts or plain values. Most tests come in pairs: Qt Test
// calls the slot ending in _data once to fill a table, then runs its partner once per row,
// fetching columns by name. A column name or type that differs between the two halves therefore
// stops the test at run time, not at build time. The tests share no mutable state, so rows can be
// added or reordered freely.
const QString uuid = QStringLiteral("3f2a8c1e-5b7d-4e9f-a1c2-b3d4e5f60718");
// Kept as text because the account number is read from a JSON string; the row "number as number"
// passes the same digits as a JSON number and gets no reference.
const QString number = QStringLiteral("243123456789012");

// Smallest map in these tests that yields a QR reference. It leaves out is_active,
// professional_agent and has_personal_wallet, so their absence does not block the reference; the
// rows that set them show which values do.
QJsonObject qrProfile()
{
    return {{"user_id", uuid}, {"zorvane_account_number", number}, {"public_reference_epoch", 3}};
}

} // namespace

class TestProfileRecord : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Sets the two readings of one key side by side: text() gives the trimmed raw content and an
    // empty string when there is none, while value() replaces missing content with the French
    // placeholder.
    void texts_data()
    {
        QTest::addColumn<QJsonValue>("raw");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("value");
        QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined) << "" << "Non renseigné";
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << "" << "Non renseigné";
        QTest::newRow("number") << QJsonValue(12) << "12" << "12";
        QTest::newRow("false") << QJsonValue(false) << "false" << "false";
        // The two columns part here: text() hands the zero date back untouched, but value() counts
        // it as not filled in.
        QTest::newRow("zero date") << QJsonValue("0000-00-00") << "0000-00-00" << "Non renseigné";
        QTest::newRow("trimmed") << QJsonValue("  Gombe ") << "Gombe" << "Gombe";
    }
    void texts()
    {
        QFETCH(QJsonValue, raw);
        QFETCH(QString, text);
        QFETCH(QString, value);
        QJsonObject map;
        // The Undefined row leaves the map empty, so the key is really absent; in the null row the
        // key exists and holds null. Both must read the same.
        if (!raw.isUndefined())
            map.insert("k", raw);
        const ProfileSnapshot snapshot(map);
        QCOMPARE(snapshot.text("k"), text);
        QCOMPARE(snapshot.value("k"), value);
    }

    // Covers parsing, the shift to UTC and the fallbacks. Unset dates use the feminine "Non
    // renseignée", unlike the masculine placeholder of value().
    void dates_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<bool>("withTime");
        QTest::addColumn<QString>("shown");
        QTest::newRow("date") << "2024-03-07" << false << "07/03/2024";
        // Without a zone the hour is printed as written: 09:05 stays 09:05, whatever the time zone
        // of the machine running the test.
        QTest::newRow("no zone keeps its fields") << "2024-03-07T09:05:00" << true << "07/03/2024 à 09:05";
        // An explicit offset is converted to UTC before printing: 09:05 at +01:00 is 08:05 UTC.
        QTest::newRow("offset in UTC") << "2024-03-07T09:05:00+01:00" << true << "07/03/2024 à 08:05";
        // A space in place of the T and a fraction of a second are both accepted; the seconds and
        // the fraction are dropped from the text.
        QTest::newRow("zulu") << "2024-03-07 23:30:00.123Z" << true << "07/03/2024 à 23:30";
        // Conversion comes before the time is cut off: 00:30 at +01:00 is 23:30 UTC on the day
        // before, so even the date-only form shows 6 March rather than 7 March.
        QTest::newRow("offset crosses the day") << "2024-03-07T00:30:00+01:00" << false << "06/03/2024";
        QTest::newRow("zero date time") << "0000-00-00 00:00:00" << true << "Non renseignée";
        QTest::newRow("empty") << "" << false << "Non renseignée";
        QTest::newRow("word") << "hier" << false << "hier";
        QTest::newRow("trailing line") << "2024-03-07\n" << false << "07/03/2024";
        // A date that does not exist comes back as written, like the word above; it is not rolled
        // over to 1 March.
        QTest::newRow("impossible day") << "2024-02-30" << false << "2024-02-30";
    }
    void dates()
    {
        QFETCH(QString, raw);
        QFETCH(bool, withTime);
        QFETCH(QString, shown);
        const ProfileSnapshot snapshot(QJsonObject{{"d", raw}});
        QCOMPARE(snapshot.date("d", withTime), shown);
    }

    // One table serves four label methods; the key column is both the JSON member to fill and the
    // choice of method in labels().
    void labels_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("label");
        // Tier codes do not map to the label their wording suggests: "or" gives Platinum, and it
        // is "business" that gives Gold.
        QTest::newRow("or is platinum") << "account_tier_code" << "or" << "Platinum";
        QTest::newRow("courant") << "account_tier_code" << "courant" << "Silver";
        QTest::newRow("business") << "account_tier_code" << "business" << "Gold";
        QTest::newRow("diamant") << "account_tier_code" << "diamant" << "Diamant";
        // A tier without a label of its own is shown as its raw code, so a new code still appears
        // on screen.
        QTest::newRow("private tier") << "account_tier_code" << "prestige" << "prestige";
        QTest::newRow("no tier") << "account_tier_code" << "" << "Non renseigné";
        QTest::newRow("tier case") << "account_tier_code" << "Gold" << "Gold";
        QTest::newRow("user") << "user_type" << "user" << "Particulier";
        QTest::newRow("agency admin") << "user_type" << "agency_admin" << "Administrateur d’agence";
        QTest::newRow("Root unchanged") << "user_type" << "Root" << "Root";
        QTest::newRow("passport") << "identity_document_type" << "passport" << "Passeport";
        QTest::newRow("voter card") << "identity_document_type" << "voter_card" << "Carte d’électeur";
        QTest::newRow("other document") << "identity_document_type" << "other" << "Autre document";
        QTest::newRow("unknown document") << "identity_document_type" << "id_card" << "id_card";
        // Gender is trimmed and compared without regard to case, so " Male" and "FEMME" are both
        // recognised.
        QTest::newRow("male") << "gender" << " Male" << "Homme";
        QTest::newRow("femme") << "gender" << "FEMME" << "Femme";
        // An unknown gender becomes the placeholder, whereas unknown tiers, roles and documents
        // keep their raw code.
        QTest::newRow("other gender") << "gender" << "x" << "Non renseigné";
    }
    void labels()
    {
        QFETCH(QString, key);
        QFETCH(QString, code);
        QFETCH(QString, label);
        const ProfileSnapshot snapshot(QJsonObject{{key, code}});
        // The last branch takes whatever key is left, today identity_document_type. A new key in
        // the table needs its own branch, or its rows would be checked against documentLabel().
        if (key == u"account_tier_code")
            QCOMPARE(snapshot.tierLabel(), label);
        else if (key == u"user_type")
            QCOMPARE(snapshot.roleLabel(), label);
        else if (key == u"gender")
            QCOMPARE(snapshot.genderLabel(), label);
        else
            QCOMPARE(snapshot.documentLabel(), label);
    }

    // The tone is cast to int here and again in the comparison, so both sides are plain numbers.
    void verification_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("tone");
        QTest::newRow("approved") << "approved" << "Identité vérifiée" << int(ProfileVerificationTone::verified);
        QTest::newRow("under review") << "under_review" << "Vérification en cours" << int(ProfileVerificationTone::pending);
        QTest::newRow("rejected") << "rejected" << "Vérification à reprendre" << int(ProfileVerificationTone::rejected);
        QTest::newRow("unstarted") << "unstarted" << "Identité non vérifiée" << int(ProfileVerificationTone::neutral);
        QTest::newRow("empty") << "" << "Vérification non renseignée" << int(ProfileVerificationTone::neutral);
        // Status codes match by exact case: "Verified" is treated like a missing status, with the
        // neutral tone.
        QTest::newRow("case matters") << "Verified" << "Vérification non renseignée" << int(ProfileVerificationTone::neutral);
    }
    void verification()
    {
        QFETCH(QString, status);
        QFETCH(QString, title);
        QFETCH(int, tone);
        const ProfileVerification v = ProfileSnapshot(QJsonObject{{"kyc_status", status}}).verification();
        QCOMPARE(v.title, title);
        QCOMPARE(int(v.tone), tone);
    }

    // An individual's display name joins first, middle and last name, while the initials skip the
    // middle one. Neither changes the case, hence "éz" and not "ÉZ".
    void names()
    {
        const QJsonObject person{{"first_name", "éloi"}, {"middle_name", "Mbuyi"}, {"last_name", "zola"}, {"user_type", "individual"}};
        QCOMPARE(ProfileSnapshot(person).displayName(), QStringLiteral("éloi Mbuyi zola"));
        QCOMPARE(ProfileSnapshot(person).initials(), QStringLiteral("éz"));
        QJsonObject root = person;
        // The role is the one difference from person. isRoot() ignores the spaces and the case,
        // roleLabel() trims but keeps the capitals, and displayName() drops the middle name for
        // root.
        root.insert("user_type", " ROOT ");
        QVERIFY(ProfileSnapshot(root).isRoot());
        QCOMPARE(ProfileSnapshot(root).roleLabel(), QStringLiteral("ROOT"));
        QCOMPARE(ProfileSnapshot(root).displayName(), QStringLiteral("éloi zola"));
        QCOMPARE(ProfileSnapshot(QJsonObject{{"last_name", "Zola"}}).initials(), QStringLiteral("Z"));
        // With no name at all the display name falls back to the e-mail, and with no e-mail either
        // to a fixed text.
        QCOMPARE(ProfileSnapshot(QJsonObject{{"email", "a@b.cd"}}).displayName(), QStringLiteral("a@b.cd"));
        QCOMPARE(ProfileSnapshot(QJsonObject{}).displayName(), QStringLiteral("Votre profil"));
        QCOMPARE(ProfileSnapshot(QJsonObject{}).attachment(), QStringLiteral("Non transmis"));
        QCOMPARE(ProfileSnapshot(QJsonObject{{"profile_photo_path", "p/1.jpg"}}).attachment(), QStringLiteral("Transmis"));
    }

    // Pins down a strict reading: true, 1, "1" and "true" are yes, with matching forms for no.
    // Anything else, such as 2, "TRUE" or " 1", gives nothing instead of a guess.
    void booleans_data()
    {
        QTest::addColumn<QJsonValue>("raw");
        QTest::addColumn<int>("expected"); // -1 nothing
        QTest::newRow("true") << QJsonValue(true) << 1;
        QTest::newRow("real one") << QJsonValue(1.0) << 1;
        QTest::newRow("text 1") << QJsonValue("1") << 1;
        QTest::newRow("text true") << QJsonValue("true") << 1;
        QTest::newRow("zero") << QJsonValue(0) << 0;
        QTest::newRow("text false") << QJsonValue("false") << 0;
        QTest::newRow("TRUE") << QJsonValue("TRUE") << -1;
        QTest::newRow("blank 1") << QJsonValue(" 1") << -1;
        QTest::newRow("two") << QJsonValue(2) << -1;
        QTest::newRow("oui") << QJsonValue("oui") << -1;
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << -1;
    }
    void booleans()
    {
        QFETCH(QJsonValue, raw);
        QFETCH(int, expected);
        const std::optional<bool> flag = profileBoolean(raw);
        // The optional is folded into three ints, 1, 0 and -1, and is dereferenced only once it is
        // known to hold a value.
        QCOMPARE(flag.has_value() ? int(*flag) : -1, expected);
    }

    // A row replaces or adds one member of qrProfile(), so a refusal can be traced to that member
    // alone. An empty expected text stands for no reference.
    void qrReference_data()
    {
        QTest::addColumn<QString>("member");
        QTest::addColumn<QJsonValue>("raw");
        QTest::addColumn<QString>("expected");
        // The V3 form is the prefix, the user id, the account number and the epoch, joined by
        // colons.
        const QString v3 = QStringLiteral("ZORVANE:USER:V3:") + uuid + u':' + number + QStringLiteral(":3");
        QTest::newRow("epoch 3") << "" << QJsonValue() << v3;
        QTest::newRow("epoch text") << "public_reference_epoch" << QJsonValue("3") << v3;
        // Epoch 2 selects the V2 prefix and leaves the epoch off the end.
        QTest::newRow("epoch 2 is V2") << "public_reference_epoch" << QJsonValue(2)
                                       << QStringLiteral("ZORVANE:USER:V2:") + uuid + u':' + number;
        // Nine digits is the upper bound: 999999999 passes, and 1000000000 further down gives no
        // reference.
        QTest::newRow("nine digits") << "public_reference_epoch" << QJsonValue(999999999)
                                     << QStringLiteral("ZORVANE:USER:V3:") + uuid + u':' + number + QStringLiteral(":999999999");
        QTest::newRow("epoch 0") << "public_reference_epoch" << QJsonValue(0) << "";
        QTest::newRow("text 0") << "public_reference_epoch" << QJsonValue("0") << "";
        // An epoch given as text must be the bare number: a leading zero or a trailing line break
        // is refused, though "3" is accepted above.
        QTest::newRow("text 012") << "public_reference_epoch" << QJsonValue("012") << "";
        QTest::newRow("text with line") << "public_reference_epoch" << QJsonValue("3\n") << "";
        QTest::newRow("a billion") << "public_reference_epoch" << QJsonValue(1000000000) << "";
        QTest::newRow("real") << "public_reference_epoch" << QJsonValue(3.5) << "";
        QTest::newRow("no epoch") << "public_reference_epoch" << QJsonValue(QJsonValue::Null) << "";
        QTest::newRow("inactive") << "is_active" << QJsonValue(false) << "";
        QTest::newRow("inactive text") << "is_active" << QJsonValue("0") << "";
        QTest::newRow("agent") << "professional_agent" << QJsonValue(true) << "";
        QTest::newRow("no wallet") << "has_personal_wallet" << QJsonValue(false) << "";
        QTest::newRow("not a uuid") << "user_id" << QJsonValue("u-1") << "";
        // The value is below 2^53, so the double holds it exactly; it is refused for being a
        // number and not a string.
        QTest::newRow("number as number") << "zorvane_account_number" << QJsonValue(243123456789012.0) << "";
    }
    void qrReference()
    {
        QFETCH(QString, member);
        QFETCH(QJsonValue, raw);
        QFETCH(QString, expected);
        QJsonObject map = qrProfile();
        if (!member.isEmpty())
            map.insert(member, raw);
        const std::optional<QString> reference = ProfileSnapshot(map).accountQrReference();
        QCOMPARE(reference.value_or(QString()), expected);
    }

    // The formatted number splits off the first three digits: 243, a space, then the other twelve.
    // A text as short as "12" gives no account number.
    void account()
    {
        QCOMPARE(ProfileSnapshot(qrProfile()).formattedAccount(), QStringLiteral("243 123456789012"));
        QCOMPARE(*ProfileSnapshot(qrProfile()).accountNumber(), number);
        QVERIFY(!ProfileSnapshot(QJsonObject{{"zorvane_account_number", "12"}}).accountNumber());
        QCOMPARE(ProfileSnapshot(QJsonObject{}).formattedAccount(), QStringLiteral("Non renseigné"));
    }

    // Both maps are normalised before they are compared, so a change of spelling alone is not
    // reported. A cleared field is reported with no value, written <null> in the expected text.
    void changes_data()
    {
        QTest::addColumn<QJsonObject>("loaded");
        QTest::addColumn<QJsonObject>("draft");
        QTest::addColumn<QString>("expected"); // key=value;key=<null>
        QTest::newRow("country case") << QJsonObject{{"country", "cd"}} << QJsonObject{{"country", "CD"}} << "";
        // The value reported is the normalised one: " fr" is trimmed and put in capitals as FR.
        QTest::newRow("country upper") << QJsonObject{} << QJsonObject{{"country", " fr"}} << "country=FR";
        QTest::newRow("gender words") << QJsonObject{{"gender", "Male"}} << QJsonObject{{"gender", "homme"}} << "";
        QTest::newRow("female") << QJsonObject{{"gender", "femme"}} << QJsonObject{{"gender", "Female"}} << "";
        // "x" is not a known gender, so it counts as clearing the field.
        QTest::newRow("gender cleared") << QJsonObject{{"gender", "femme"}} << QJsonObject{{"gender", "x"}} << "gender=<null>";
        QTest::newRow("city cleared") << QJsonObject{{"city", "Kinshasa"}} << QJsonObject{{"city", " "}} << "city=<null>";
        // A stored zero date and an empty draft both mean unset, so there is nothing to send.
        QTest::newRow("zero date") << QJsonObject{{"date_of_birth", "0000-00-00"}} << QJsonObject{{"date_of_birth", ""}} << "";
        // A key missing from the draft is left alone: city is not reported as cleared although the
        // loaded map has it.
        QTest::newRow("absent keys unseen") << QJsonObject{{"city", "Kinshasa"}} << QJsonObject{{"commune", "Gombe"}} << "commune=Gombe";
        // QJsonObject iterates its keys in alphabetical order, so first_name ahead of employer
        // shows that the result follows the field list. The email is in the draft but is not
        // reported.
        QTest::newRow("order kept") << QJsonObject{}
                                    << QJsonObject{{"employer", "B"}, {"first_name", "A"}, {"origin_village", "V"}, {"email", "x"}}
                                    << "first_name=A;origin_village=V;employer=B";
    }
    void changes()
    {
        QFETCH(QJsonObject, loaded);
        QFETCH(QJsonObject, draft);
        QFETCH(QString, expected);
        QStringList seen;
        for (const auto &[key, value] : personalProfileChanges(loaded, draft))
            seen.append(key + u'=' + value.value_or(QStringLiteral("<null>")));
        QCOMPARE(seen.join(u';'), expected);
    }

    // Lengths are passed explicitly so that each array holds exactly the bytes meant. The short
    // rows stop one byte before the full signature: two of three for JPEG, seven of eight for PNG.
    void photoSignature_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("jpeg three") << QByteArray("\xFF\xD8\xFF", 3) << true;
        QTest::newRow("jpeg two") << QByteArray("\xFF\xD8", 2) << false;
        QTest::newRow("png") << QByteArray("\x89PNG\r\n\x1A\n", 8) << true;
        QTest::newRow("png seven") << QByteArray("\x89PNG\r\n\x1A", 7) << false;
        QTest::newRow("gif") << QByteArray("GIF89a") << false;
        QTest::newRow("empty") << QByteArray() << false;
    }
    void photoSignature()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, accepted);
        QCOMPARE(profilePhotoIsJpegOrPng(bytes), accepted);
    }

    // Guards the size and order of the lists. With 17 fields the last index is 16, which is
    // employer; inserting a field before index 10 moves origin_country and fails here.
    void fieldLists()
    {
        QCOMPARE(personalProfileFields().size(), 17);
        QCOMPARE(personalProfileFields().at(10), QStringLiteral("origin_country"));
        QCOMPARE(personalProfileFields().last(), QStringLiteral("employer"));
        QCOMPARE(profileOriginFields().at(3).second, QStringLiteral("Chefferie"));
    }
};

// Runs on a QCoreApplication, so no display is needed. The .moc include below is required because
// the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestProfileRecord)
#include "tst_profile_record.moc"
