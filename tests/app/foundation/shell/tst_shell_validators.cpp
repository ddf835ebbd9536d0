// Form validators and the account migration and downgrade rules.

#include "foundation/shell/account_migration.h"
#include "foundation/shell/validators.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <functional>

namespace {

// Stands for "no message" in the expected column. It must differ from every real message, or a
// refusal could pass as an acceptance.
const QString accepted = QStringLiteral("<accepted>");

// Validators return an empty optional for valid input. Turning it into text lets one string column
// hold both outcomes, and a failed comparison prints the message itself.
QString validatorShown(const Validators::Message &message)
{
    return message.value_or(accepted);
}

// A money account that may migrate; each row changes one member.
QJsonObject eligibleAccount()
{
    // If this text were not valid JSON the result would be an empty object, and the rows that
    // expect an eligible account would fail.
    return QJsonDocument::fromJson(R"({
        "holder_type": "user", "holder_id": "u-1", "is_zorvane_owned": false,
        "reserve_status": "none", "status": "active", "administrative_hold": false,
        "tier_code": "gold", "permissions": {"approve": true, "spend": true}
    })").object();
}

} // namespace

// Most rules are tested from tables, where a _data slot feeds the slot of the same name. The
// migration tests start from eligibleAccount() and change one thing at a time, so a refusal can be
// traced to that change.
class TestShellValidators : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row names a validator, the text typed and the exact message expected. Where a text
    // breaks several rules, the row also fixes which message comes first.
    void validatesFields_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");

        // A null text and one of spaces only both count as missing, not as malformed.
        QTest::newRow("email absent") << "email" << QString() << "L'email est requis";
        QTest::newRow("email blank") << "email" << "   " << "L'email est requis";
        QTest::newRow("email trimmed") << "email" << "  awa.k+1@mail.cd " << accepted;
        QTest::newRow("email without domain") << "email" << "awa@mail" << "Email invalide";
        // The part before the line break is a valid address by itself, so the pattern has to cover
        // the whole text and not just one line.
        QTest::newRow("email with a new line") << "email" << "awa@mail.cd\nx" << "Email invalide";
        QTest::newRow("email one-letter tld") << "email" << "awa@mail.c" << "Email invalide";

        QTest::newRow("password absent") << "password" << QString() << "Le mot de passe est requis";
        // Seven characters with an upper-case letter, a lower-case letter and a digit, so only the
        // length is wrong.
        QTest::newRow("password short") << "password" << "Ab1defg" << "Minimum 8 caractères";
        // Passwords are not trimmed: six characters and the two outer spaces make the required
        // eight.
        QTest::newRow("password spaces count") << "password" << " Ab1def " << accepted;
        QTest::newRow("password upper only") << "password" << "ABCDEFG1" << "Doit contenir au moins une minuscule";
        // This text lacks both an upper-case letter and a digit. The message about the upper-case
        // letter is expected, so that check comes before the one for digits.
        QTest::newRow("password lower only") << "password" << "abcdefgh" << "Doit contenir au moins une majuscule";
        QTest::newRow("password no digit") << "password" << "Abcdefgh" << "Doit contenir au moins un chiffre";
        QTest::newRow("password good") << "password" << "Abcdefg1" << accepted;

        QTest::newRow("phone absent") << "phone" << QString() << "Le numéro de téléphone est requis";
        QTest::newRow("phone blank") << "phone" << "  " << "Le numéro de téléphone est requis";
        QTest::newRow("phone national") << "phone" << "0812345678" << "Doit commencer par +243";
        // Only eight digits follow "+243", where nine are needed.
        QTest::newRow("phone short") << "phone" << "+24381234567" << "Format : +243XXXXXXXXX";
        // With the letter, nine characters follow "+243". The length is right, so the message
        // about digits is given and not the one about the format.
        QTest::newRow("phone letters") << "phone" << "+24381234567a"
                                       << "Le numéro doit contenir uniquement des chiffres après +243";
        // "80" and "09" are refused although the numbers have the right length, while "81" and
        // "99" pass below.
        QTest::newRow("phone prefix 80") << "phone" << "+243801234567" << "Préfixe opérateur invalide";
        QTest::newRow("phone prefix 09") << "phone" << "+243091234567" << "Préfixe opérateur invalide";
        // Spaces inside the number are dropped as well as those around it, which leaves
        // "+243812345678".
        QTest::newRow("phone 81 with spaces") << "phone" << " +243 81 234 5678 " << accepted;
        QTest::newRow("phone 99") << "phone" << "+243991234567" << accepted;

        // The optional form differs only for missing text, which it accepts; a number that is
        // given must pass the same rules as above.
        QTest::newRow("optional phone blank") << "phoneOptional" << "  " << accepted;
        QTest::newRow("optional phone absent") << "phoneOptional" << QString() << accepted;
        QTest::newRow("optional phone wrong") << "phoneOptional" << "0812345678" << "Doit commencer par +243";

        QTest::newRow("amount blank") << "amount" << " " << "Le montant est requis";
        QTest::newRow("amount letters") << "amount" << "12abc" << "Montant invalide";
        // Five decimals are too many, whereas the two in "1 250,75" are accepted.
        QTest::newRow("amount too many decimals") << "amount" << "12,12345" << "Montant invalide";
        // Removing the spaces before checking would turn this into 1234567 and hide the wrong
        // grouping, as the first group has four digits.
        QTest::newRow("amount bad grouping") << "amount" << "1234 567" << "Montant invalide";
        // Well formed, so it passes the format check and is refused for its value instead.
        QTest::newRow("amount zero") << "amount" << "0,00" << "Doit être supérieur à 0";
        QTest::newRow("amount grouped") << "amount" << "1 250,75" << accepted;

        QTest::newRow("recipient blank") << "recipient" << "" << "Saisissez le code reçu ou le compte Zorvane";
        QTest::newRow("recipient code") << "recipient" << "123456" << accepted;
        // Without its separators this is 243000000000001, 15 digits. The next row gives the same
        // number with hyphens.
        QTest::newRow("recipient account with spaces") << "recipient" << " 243 000000000001 " << accepted;
        QTest::newRow("recipient account with hyphens") << "recipient" << "243-000-000-000-001" << accepted;
        QTest::newRow("recipient uuid") << "recipient" << "3F2504E0-4F89-11D3-9A0C-0305E82C3301" << accepted;
        QTest::newRow("recipient email") << "recipient" << "awa@mail.cd" << accepted;
        QTest::newRow("recipient national phone") << "recipient" << "081 234 5678" << accepted;
        QTest::newRow("recipient international phone") << "recipient" << "+243-81-234-5678" << accepted;
        // Twelve digits are neither a code nor an account number; the text is accepted as a phone
        // number whose plus sign is missing.
        QTest::newRow("recipient phone without plus") << "recipient" << "243812345678" << accepted;
        // One message covers every malformed recipient, whichever form the user was trying to
        // type.
        const QString refused = QStringLiteral("Compte Zorvane à 15 chiffres ou code à 6 chiffres requis");
        QTest::newRow("recipient five digits") << "recipient" << "12345" << refused;
        // The text has the 15 digits of an account number and is still refused, so the count of
        // digits alone is not enough.
        QTest::newRow("recipient account of zeros") << "recipient" << "000000000000001" << refused;
        QTest::newRow("recipient bad email") << "recipient" << "awa@mail" << refused;
        QTest::newRow("recipient name") << "recipient" << "Awa Kabila" << refused;
    }

    void validatesFields()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        // The table is static, so it is built once and not again for each row. The amount
        // validator can also take a maximum, hence the lambda that fixes the call with one
        // argument.
        static const QHash<QString, std::function<Validators::Message(const QString &)>> validators{
            {QStringLiteral("email"), &Validators::email},
            {QStringLiteral("password"), &Validators::password},
            {QStringLiteral("phone"), &Validators::phone},
            {QStringLiteral("phoneOptional"), &Validators::phoneOptional},
            {QStringLiteral("amount"), [](const QString &t) { return Validators::amount(t); }},
            {QStringLiteral("recipient"), &Validators::zorvaneRecipient},
        };
        // The field column must hold one of the keys above. For an unknown key value() returns an
        // empty std::function, and calling that throws.
        QCOMPARE(validatorShown(validators.value(field)(text)), expected);
    }

    void amountRespectsItsMaximum()
    {
        // The maximum itself is allowed: 500,01 is above 500 and refused, while 500 passes on the
        // next line.
        QCOMPARE(validatorShown(Validators::amount(QStringLiteral("500,01"), 500.0)), QStringLiteral("Maximum 500"));
        QCOMPARE(validatorShown(Validators::amount(QStringLiteral("500"), 500.0)), accepted);
        // The message shows the maximum without decimals, so 999.5 appears as 1000. The comparison
        // uses the exact value, and 1000 is above it.
        QCOMPARE(validatorShown(Validators::amount(QStringLiteral("1000"), 999.5)), QStringLiteral("Maximum 1000"));
    }

    // The expected values agree with a sum of four points: one each for reaching 8 characters, 12
    // characters, three character classes and four classes. "Abcdefg1" gets 1 + 1 = 2, and "Ab1!"
    // gets 2 for its classes alone.
    void ratesPasswordStrength_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("strength");
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("short, one class") << "abc" << 0;
        QTest::newRow("eight lower-case") << "abcdefgh" << 1;
        QTest::newRow("eight, three classes") << "Abcdefg1" << 2;
        QTest::newRow("short, four classes") << "Ab1!" << 2;
        QTest::newRow("twelve, four classes") << "Abcdefgh1!xy" << 4;
        QTest::newRow("twelve, two classes") << "abcdefgh1234" << 2;
    }

    void ratesPasswordStrength()
    {
        QFETCH(QString, text);
        QFETCH(int, strength);
        QCOMPARE(Validators::passwordStrength(text), strength);
    }

    void decidesAccountMigration_data()
    {
        // The one member of the eligible account that the row changes; an empty name leaves the
        // account as it is.
        QTest::addColumn<QString>("member");
        QTest::addColumn<QJsonValue>("value"); // Undefined: member removed
        QTest::addColumn<bool>("personalOnly");
        QTest::addColumn<bool>("allowPrivateTier");
        QTest::addColumn<bool>("expected");
        QTest::newRow("eligible") << "" << QJsonValue() << false << false << true;
        QTest::newRow("eligible, personal only") << "" << QJsonValue() << true << false << true;
        QTest::newRow("organization") << "holder_type" << QJsonValue("organization") << false << false << true;
        // An organization passes in the row above, so personalOnly alone turns this one into a
        // refusal.
        QTest::newRow("organization, personal only") << "holder_type" << QJsonValue("organization") << true << false
                                                     << false;
        QTest::newRow("merchant") << "holder_type" << QJsonValue("merchant") << false << false << true;
        QTest::newRow("agency") << "holder_type" << QJsonValue("agency") << false << false << false;
        QTest::newRow("other holder's user account") << "holder_id" << QJsonValue("u-2") << false << false << false;
        QTest::newRow("operator's account") << "is_zorvane_owned" << QJsonValue(true) << false << false << false;
        // The number 1 is refused just like true, so a check for the JSON value true alone would
        // not be enough.
        QTest::newRow("operator's account as 1") << "is_zorvane_owned" << QJsonValue(1) << false << false << false;
        QTest::newRow("converted reserve") << "reserve_status" << QJsonValue("converted") << false << false << false;
        QTest::newRow("suspended") << "status" << QJsonValue("suspended") << false << false << false;
        // A missing status is not taken as active; the account is refused.
        QTest::newRow("no status") << "status" << QJsonValue(QJsonValue::Undefined) << false << false << false;
        QTest::newRow("administrative hold") << "administrative_hold" << QJsonValue(true) << false << false << false;
        // "prestige" needs allowPrivateTier. The next row shows another such tier passing once the
        // option is set.
        QTest::newRow("prestige") << "tier_code" << QJsonValue("prestige") << false << false << false;
        QTest::newRow("divin, private allowed") << "tier_code" << QJsonValue("divin") << false << true << true;
        // The new value replaces the whole permissions object, so "spend" is absent here and not
        // false. Being allowed to approve does not make up for it.
        QTest::newRow("no spend permission") << "permissions" << QJsonValue(QJsonObject{{"approve", true}}) << false
                                             << false << false;
        // Only a JSON boolean grants a permission; the text "true" does not.
        QTest::newRow("permission as text") << "permissions"
                                            << QJsonValue(QJsonObject{{"approve", true}, {"spend", "true"}})
                                            << false << false << false;
        QTest::newRow("no permissions") << "permissions" << QJsonValue(QJsonValue::Undefined) << false << false
                                        << false;
    }

    void decidesAccountMigration()
    {
        QFETCH(QString, member);
        QFETCH(QJsonValue, value);
        QFETCH(bool, personalOnly);
        QFETCH(bool, allowPrivateTier);
        QFETCH(bool, expected);
        // A fresh account for every row, so that no change carries over to the next one.
        QJsonObject account = eligibleAccount();
        if (!member.isEmpty()) {
            if (value.isUndefined())
                account.remove(member);
            else
                account.insert(member, value);
        }
        // The signed-in holder is "u-1", the same as in eligibleAccount(), so ownership holds
        // unless the row changes holder_id.
        QCOMPARE(canUseCustomerAccountMigration(account, QStringLiteral("u-1"), personalOnly,
                                                {.allowPrivateTier = allowPrivateTier}),
                 expected);
    }

    void migrationNeedsTheSignedInHolder()
    {
        // Without a signed-in holder even an eligible account is refused.
        QVERIFY(!canUseCustomerAccountMigration(eligibleAccount(), std::nullopt, false));
        QJsonObject numeric = eligibleAccount();
        // The identifier may arrive as a JSON number. It is compared as text, so 42 matches "42".
        numeric.insert(QStringLiteral("holder_id"), 42);
        QVERIFY(canUseCustomerAccountMigration(numeric, QStringLiteral("42"), false));
    }

    void migrationWithoutAccountUsesThePersonalWallet()
    {
        // With no account, the personal wallet decides. Options left out keep their defaults, so
        // this call has no wallet and is refused.
        QVERIFY(!canUseCustomerAccountMigration(std::nullopt, QStringLiteral("u-1"), false));
        QVERIFY(canUseCustomerAccountMigration(std::nullopt, QStringLiteral("u-1"), false, {.hasPersonalWallet = true}));
        // The private tier rule holds for the wallet too: "elite" is refused here and passes below
        // with allowPrivateTier, while "gold" needs no permission.
        QVERIFY(!canUseCustomerAccountMigration(std::nullopt, QStringLiteral("u-1"), false,
                                                {.hasPersonalWallet = true, .personalTier = QStringLiteral("elite")}));
        QVERIFY(canUseCustomerAccountMigration(
            std::nullopt, QStringLiteral("u-1"), false,
            {.allowPrivateTier = true, .hasPersonalWallet = true, .personalTier = QStringLiteral("elite")}));
        QVERIFY(canUseCustomerAccountMigration(std::nullopt, QStringLiteral("u-1"), false,
                                               {.hasPersonalWallet = true, .personalTier = QStringLiteral("gold")}));
    }

    // Only a move to a strictly lower tier is a downgrade, so staying on the same tier gives
    // false.
    void ordersTiers_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("downgrade");
        QTest::newRow("gold to silver") << "gold" << "silver" << true;
        QTest::newRow("divin to basic") << "divin" << "basic" << true;
        QTest::newRow("gold to gold") << "gold" << "gold" << false;
        QTest::newRow("silver to gold") << "silver" << "gold" << false;
        // A tier that is not known has no rank, so neither a move to it nor a move from it counts
        // as a downgrade.
        QTest::newRow("to unknown") << "gold" << "bronze" << false;
        QTest::newRow("from unknown") << "bronze" << "basic" << false;
        // Names are matched with case. "GOLD" is therefore unknown, and the result is false
        // although gold to silver is a downgrade.
        QTest::newRow("case differs") << "GOLD" << "silver" << false;
    }

    void ordersTiers()
    {
        QFETCH(QString, current);
        QFETCH(QString, target);
        QFETCH(bool, downgrade);
        QCOMPARE(isAccountTierDowngrade(current, target), downgrade);
    }

    void namesTheDowngradeSourceTier()
    {
        // These three tiers share one name on the receipt. Any change to this group has to be made
        // here as well.
        for (const char *tier : {"prestige", "elite", "divin"})
            QCOMPARE(downgradeReceiptSourceTier(QString::fromLatin1(tier)), QStringLiteral("premium"));
        // Names outside the group come back unchanged, and so does "Elite" below, because the
        // match respects case.
        QCOMPARE(downgradeReceiptSourceTier(u"diamond"), QStringLiteral("diamond"));
        QCOMPARE(downgradeReceiptSourceTier(u"Elite"), QStringLiteral("Elite"));
    }
};

QTEST_GUILESS_MAIN(TestShellValidators)
#include "tst_shell_validators.moc"
