// The review a second root reads before deciding: which layout a payload
// gets, its exact texts, the completeness rule of a residence for votes,
// the reset plan's rows and digest, and the fee-policy reader that refuses
// any malformed payload.

#include "operators/root/control/root_change_review.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {

// Parses a row's JSON into the variant map the review code takes. Text that does not parse gives
// an empty map rather than an error, so a typo in a payload shows up as a card that is missing and
// not as a JSON message.
QVariantMap json(const char *text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object().toVariantMap();
}

// Flattens rows into plain strings so that one comparison covers both wording and order. A row
// with a positive gap is a spacer and is written as its size in angle brackets, so a gap of 8
// reads "<8>"; its text, if it had one, would not be compared.
QStringList texts(const QList<RootChangeReview::Row> &rows)
{
    QStringList list;
    for (const RootChangeReview::Row &row : rows)
        list << (row.gap > 0 ? QStringLiteral("<%1>").arg(row.gap) : row.text);
    return list;
}

} // namespace

// Qt Test pairs each slot ending in _data with the slot of the same name: the first fills a table,
// the second runs once per row. A payload is therefore added as a row, without touching the
// checking code.
class TestRootChangeReview : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void layouts_data()
    {
        // The type given here must match what is streamed in below and what QFETCH asks for. A
        // bare literal is stored as a QString, which suits title and subtitle, while the payload
        // has to be wrapped in QByteArray.
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("subtitle");
        QTest::addColumn<QStringList>("rows");

        // The three known place parts are joined with a middle dot into the subtitle. The raw
        // string runs over two lines, which is harmless because the break falls between JSON
        // tokens.
        QTest::newRow("residence") << QByteArray(R"({"kind":"vote_residence","reason":"Justificatif reçu","residence":
            {"city":"Kinshasa","province":"Kinshasa","country_code":"CD","verified_before":false,"verify":true}})")
                                   << "Examiner le domicile pour les scrutins" << "Kinshasa · Kinshasa · CD"
                                   << QStringList{"Situation actuelle · Domicile non vérifié",
                                                  "Proposition · Vérifier le domicile", "Motif · Justificatif reçu"};
        // A city of one space counts as no city, and with no province or country the subtitle
        // falls back to "Domicile incomplet". The card still appears because withdrawing a
        // verification does not require a place.
        QTest::newRow("residence without place") << QByteArray(R"({"kind":"vote_residence","reason":"Départ",
            "residence":{"city":" ","verified_before":true,"verify":false}})")
                                                 << "Examiner le domicile pour les scrutins" << "Domicile incomplet"
                                                 << QStringList{"Situation actuelle · Domicile vérifié",
                                                                "Proposition · Retirer la vérification", "Motif · Départ"};
        // The first row comes from the nested previous terms and the second from the terms
        // themselves, so both holders can be compared. Amount and dates are shown exactly as
        // received, without reformatting.
        QTest::newRow("payroll salary") << QByteArray(R"({"format":"zorvane.personnel-payroll.v1","operation":"salary",
            "user_number":7,"staff_role":"support","terms":{"previous":{"personal_name":"Bintou Kalala",
            "personal_number":"243000000000025"},"personal_name":"Bintou Kalala","personal_number":"243000000000025",
            "period_start":"2026-12-01","period_end":"2026-12-31","amount":"450.00","currency":"USD",
            "source_number":"243990000000701"}})")
                                        << "Vérifier le dossier de paie" << "Personnel n°7 · support"
                                        << QStringList{"Rattachement actuel · Bintou Kalala · 243000000000025",
                                                       "Compte personnel vérifié · Bintou Kalala · 243000000000025",
                                                       "Période · 2026-12-01 au 2026-12-31", "Montant · 450.00 USD",
                                                       "Compte Paie Zorvane · 243990000000701",
                                                       "Le débit sera autorisé séparément après examen du devis."};
        // An unlink needs no terms, yet the empty object is accepted and gives a single row. Terms
        // given as a list show no card, as the matching row of nothingShown checks.
        QTest::newRow("payroll unlink") << QByteArray(R"({"format":"zorvane.personnel-payroll.v1","operation":"unlink",
            "user_number":8,"staff_role":"finance","terms":{}})")
                                        << "Vérifier le dossier de paie" << "Personnel n°8 · finance"
                                        << QStringList{"Situation prévue · Retrait du rattachement"};
        // Rights are read leniently here: the text "1" for can_spend counts as granted and adds
        // "Opérations", while can_approve false adds nothing. The account number comes from the
        // nested account_guard, and the expiry is printed as the raw UTC text.
        QTest::newRow("mandate") << QByteArray(R"({"format":"zorvane-account-mandate-v1","operation":"assign",
            "target_email":"agent@demo.zorvane.cd","before":{"can_view":true},"after":{"can_view":true,"can_spend":"1",
            "can_approve":false,"expires_at":"2027-06-30T23:00:00Z"},"account_guard":{"zorvane_account_number":
            "001000000000021"},"reason":"Renfort"})")
                                 << "Affectation d’un agent Zorvane" << "agent@demo.zorvane.cd"
                                 << QStringList{"Compte : 001000000000021", "<8>", "Accès actuels : Consultation",
                                                "Accès proposés : Consultation · Opérations",
                                                "Expiration UTC : 2027-06-30T23:00:00Z", "Motif : Renfort", "<8>",
                                                "Les accès sont modifiés uniquement après validation par un autre root actif."};
        // Shows the fallbacks together: no email gives "Agent concerné", no guard gives the
        // generic account text, no granted right gives "Aucun droit" and a missing after gives
        // "Aucun mandat". The expiry row drops out, but the reason row stays even when it is
        // empty.
        QTest::newRow("mandate revoked") << QByteArray(R"({"format":"zorvane-account-mandate-v1","operation":"revoke",
            "before":{"can_view":false}})")
                                         << "Retrait d’un mandat Zorvane" << "Agent concerné"
                                         << QStringList{"Compte : Compte Zorvane sélectionné", "<8>",
                                                        "Accès actuels : Aucun droit", "Accès proposés : Aucun mandat",
                                                        "Motif : ", "<8>",
                                                        "Les accès sont modifiés uniquement après validation par un autre root actif."};
        // Three fields change but only phone has a label, so the title counts 1 and the other two
        // are left out. An empty old value reads "Non renseigné", and a reason made of spaces adds
        // no row, unlike in the mandate layout.
        QTest::newRow("one labelled change") << QByteArray(R"({"changes":{"phone":"+243810000022","internal_flag":1,
            "other":"x"},"before":{"phone":""},"reason":"   "})")
                                             << "1 information à modifier" << "Comparer les valeurs avant de décider"
                                             << QStringList{"Téléphone", "<4>", "Actuel : Non renseigné",
                                                            "Proposé : +243810000022", "<16>"};
        // The level comes before the access flag although a QVariantMap sorts is_active ahead of
        // tier_code, so the order does not follow the map's. Codes are shown capitalised and
        // booleans as Oui or Non, and a tier change also puts the account number and the limits on
        // top.
        QTest::newRow("tier") << QByteArray(R"({"kind":"account_tier","account_number":"243000000000017",
            "changes":{"tier_code":"prestige","is_active":true},"before":{"tier_code":"gold","is_active":false},
            "reason":"Activité"})")
                              << "2 informations à modifier" << "Comparer les valeurs avant de décider"
                              << QStringList{"Compte Zorvane", "243000000000017",
                                             "Prestige · 100 000 000 USD. Elite · 1 000 000 000 USD. Divin · sans plafond de solde Zorvane.",
                                             "<12>", "Niveau du compte", "<4>", "Actuel : Gold", "Proposé : Prestige", "<16>",
                                             "Accès actif", "<4>", "Actuel : Non", "Proposé : Oui", "<16>", "Motif : Activité"};
        // For this format and the two below, build gives only the heading and leaves the rows
        // empty. The reset plan's rows, for instance, come from prelaunchResetRows, which
        // resetPlan checks.
        QTest::newRow("revenue activation") << QByteArray(R"({"format":"zorvane.revenue-activation.v3"})")
                                            << "Vérifier l’activation des recettes"
                                            << "Comparer les comptes et les destinations" << QStringList{};
        QTest::newRow("reset plan") << QByteArray(R"({"format":"zorvane.prelaunch-reset-approval.v3"})")
                                    << "Vérifier le plan de réinitialisation"
                                    << "Comparer la situation actuelle et la cible" << QStringList{};
        QTest::newRow("reserved accounts") << QByteArray(R"({"format":"reserved-business-setup-approval-v1"})")
                                           << "Vérifier les comptes et les accès proposés"
                                           << "Comparer les titulaires et les conséquences avant de décider" << QStringList{};
    }

    // Compares the whole row list, so an added, missing or moved spacer fails as surely as a
    // changed word. The layout is only required to differ from none; which layout was picked shows
    // through the title and the rows.
    void layouts()
    {
        QFETCH(QByteArray, payload);
        QFETCH(QString, title);
        QFETCH(QString, subtitle);
        QFETCH(QStringList, rows);
        const RootChangeReview::Card card = RootChangeReview::build(json(payload.constData()));
        QVERIFY(card.layout != RootChangeReview::Layout::none);
        QCOMPARE(card.title, title);
        QCOMPARE(card.subtitle, subtitle);
        QCOMPARE(texts(card.rows), rows);
    }

    // Payloads that show no card at all.
    void nothingShown_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::newRow("empty") << QByteArray("{}");
        // Changes without a label do not count as something to review, so a payload holding
        // nothing else has no card instead of a card announcing zero changes.
        QTest::newRow("only unlabelled changes") << QByteArray(R"({"changes":{"internal":1,"x":"y"}})");
        QTest::newRow("changes not a map") << QByteArray(R"({"changes":["phone"]})");
        QTest::newRow("payroll terms not a map") << QByteArray(R"({"format":"zorvane.personnel-payroll.v1","terms":[1]})");
        // Verifying needs a province as well as a country code. With only CD present the residence
        // cannot be reviewed, so no card is offered, matching the "verify without province" row of
        // voteResidence.
        QTest::newRow("incomplete residence") << QByteArray(R"({"kind":"vote_residence","reason":"x",
            "residence":{"verified_before":false,"verify":true,"country_code":"CD"}})");
    }

    void nothingShown()
    {
        QFETCH(QByteArray, payload);
        QCOMPARE(RootChangeReview::build(json(payload.constData())).layout, RootChangeReview::Layout::none);
    }

    // The completeness rule depends on the direction of the decision: setting the verification
    // requires a place, removing it does not. A reason with visible text is needed in both
    // directions.
    void voteResidence_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<bool>("reviewable");
        // Complete without a city: country code and province are enough for this check, even
        // though the city is displayed on the card when it is there.
        QTest::newRow("complete") << QByteArray(R"({"kind":"vote_residence","reason":"x","residence":
            {"verified_before":false,"verify":true,"country_code":"CD","province":"Kinshasa"}})") << true;
        QTest::newRow("verify without province") << QByteArray(R"({"kind":"vote_residence","reason":"x","residence":
            {"verified_before":false,"verify":true,"country_code":"CD"}})") << false;
        QTest::newRow("unverify needs no place") << QByteArray(R"({"kind":"vote_residence","reason":"x","residence":
            {"verified_before":true,"verify":false}})") << true;
        QTest::newRow("blank reason") << QByteArray(R"({"kind":"vote_residence","reason":"  ","residence":
            {"verified_before":true,"verify":false}})") << false;
        // The flag has to be a real boolean. The text "false" is refused here, whereas the mandate
        // card accepts the text "1" for a right.
        QTest::newRow("verify as text") << QByteArray(R"({"kind":"vote_residence","reason":"x","residence":
            {"verified_before":true,"verify":"false"}})") << false;
        QTest::newRow("other kind") << QByteArray(R"({"kind":"residence","reason":"x","residence":
            {"verified_before":true,"verify":false}})") << false;
    }

    void voteResidence()
    {
        QFETCH(QByteArray, payload);
        QFETCH(bool, reviewable);
        QCOMPARE(RootChangeReview::canReviewVoteResidence(json(payload.constData())), reviewable);
        // A payload that is a bare string instead of a map must be refused even when its text
        // equals the expected kind. This does not depend on the row and is simply repeated with
        // each one.
        QCOMPARE(RootChangeReview::canReviewVoteResidence(QVariant(QStringLiteral("vote_residence"))), false);
    }

    void resetPlan_data()
    {
        QTest::addColumn<QString>("digest");
        QTest::addColumn<bool>("shown");
        // The accepted form is 64 lower-case hexadecimal digits. The rows below each break one
        // part of that: the case, the length, and the end of the text.
        const QString good = QStringLiteral("3f2a9c0d1b4e5f60718293a4b5c6d7e8f90a1b2c3d4e5f6a7b8c9d0e1f2a3b4c");
        QTest::newRow("lower-case") << good << true;
        QTest::newRow("upper-case") << good.toUpper() << false;
        QTest::newRow("63 digits") << good.left(63) << false;
        // A pattern ending in a plain dollar sign also matches just before a final newline in
        // Perl-style expressions, so this row fails if the check stops matching the whole string.
        QTest::newRow("trailing newline") << good + u'\n' << false;
    }

    void resetPlan()
    {
        QFETCH(QString, digest);
        QFETCH(bool, shown);
        // Of four entries only two survive: the one whose before is the number 3 and the bare
        // string are skipped. The two left give four rows each, label, current, planned and a gap
        // of 12, so eight rows in all.
        QVariantMap payload = json(R"({"before_after":[{"label":"Opérations","before":"1 284","after":"Aucune"},
            {"label":"Comptes","before":3,"after":"Fermés"},"texte",{"label":"Cartes","before":"Actives","after":"Fermées"}]})");
        payload.insert(QStringLiteral("manifest_sha256"), digest);
        QStringList expected{"Opérations", "Situation actuelle · 1 284", "Situation prévue · Aucune", "<12>",
                             "Cartes", "Situation actuelle · Actives", "Situation prévue · Fermées", "<12>"};
        // A digest that is not accepted removes both its heading and its value but leaves the
        // plan's rows in place. A valid one brings the total from eight rows to ten.
        if (shown)
            expected << QStringLiteral("Empreinte du plan") << digest;
        QCOMPARE(texts(RootChangeReview::prelaunchResetRows(payload)), expected);
    }

    void feePolicy_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<QStringList>("rows");
        // The expected date goes through the same formatter as the code under test, so these rows
        // check where a date appears and not how it is written. The exact format is pinned by
        // policyDateInKinshasa.
        const QString proposed = QStringLiteral("Date d’effet proposée : ")
            + formatAccountPolicyDate(QDateTime(QDate(2027, 1, 1), QTime(0, 0), Qt::UTC));
        // The new flag is the number 1 and is read as true, giving "Tarif zéro", while false gives
        // the usual pricing. With a previous date present, five rows are expected.
        QTest::newRow("with previous date") << QByteArray(R"({"format":"root-entity-change-v1","kind":"company_fee_policy",
            "before":{"enabled":false,"effective_at":"2026-01-01T00:00:00Z"},"changes":{"enabled":1,
            "effective_at":"2027-01-01T00:00:00Z"},"reason":"Offre"})")
                                            << QStringList{"Règle précédente : Tarification habituelle",
                                                           QStringLiteral("Date précédente : ")
                                                               + formatAccountPolicyDate(QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC)),
                                                           "Règle proposée : Tarif zéro", proposed, "Motif : Offre"};
        // A null previous date is valid and only drops the "Date précédente" row, leaving four.
        // The key itself must still be there, as the row "before without its date" shows.
        QTest::newRow("no previous date") << QByteArray(R"({"format":"root-entity-change-v1","kind":"company_fee_policy",
            "before":{"enabled":true,"effective_at":null},"changes":{"enabled":false,"effective_at":"2027-01-01T00:00:00Z"},
            "reason":"Fin"})")
                                          << QStringList{"Règle précédente : Tarif zéro", "Règle proposée : Tarification habituelle",
                                                         proposed, "Motif : Fin"};
        // An empty list stands for a payload that must be refused. This works because a readable
        // policy gives at least one row, so the test can tell the two outcomes apart by emptiness.
        const QStringList none;
        // A third key in the changes refuses the whole payload instead of being ignored, so the
        // reader cannot show a review that hides part of what would change.
        QTest::newRow("three changes") << QByteArray(R"({"format":"root-entity-change-v1","kind":"company_fee_policy",
            "before":{"enabled":true,"effective_at":null},"changes":{"enabled":false,"effective_at":"2027-01-01T00:00:00Z",
            "x":1},"reason":"Fin"})") << none;
        QTest::newRow("time without seconds") << QByteArray(R"({"format":"root-entity-change-v1","kind":"company_fee_policy",
            "before":{"enabled":true,"effective_at":null},"changes":{"enabled":false,"effective_at":"2027-01-01T00:00Z"},
            "reason":"Fin"})") << none;
        // Numbers are accepted as flags only within limits: 1 passes in the first row, 2 is
        // refused here, even when it stands in the old value and not in the proposed one.
        QTest::newRow("flag 2") << QByteArray(R"({"format":"root-entity-change-v1","kind":"company_fee_policy",
            "before":{"enabled":2,"effective_at":null},"changes":{"enabled":false,"effective_at":"2027-01-01T00:00:00Z"},
            "reason":"Fin"})") << none;
        QTest::newRow("no reason") << QByteArray(R"({"format":"root-entity-change-v1","kind":"company_fee_policy",
            "before":{"enabled":true,"effective_at":null},"changes":{"enabled":false,"effective_at":"2027-01-01T00:00:00Z"}})")
                                   << none;
        QTest::newRow("before without its date") << QByteArray(R"({"format":"root-entity-change-v1","kind":"company_fee_policy",
            "before":{"enabled":true},"changes":{"enabled":false,"effective_at":"2027-01-01T00:00:00Z"},"reason":"Fin"})")
                                                 << none;
        QTest::newRow("other format") << QByteArray(R"({"format":"root-entity-change-v2","kind":"company_fee_policy",
            "before":{"enabled":true,"effective_at":null},"changes":{"enabled":false,"effective_at":"2027-01-01T00:00:00Z"},
            "reason":"Fin"})") << none;
    }

    // Runs the same payload through the free reader and through the state object, which have to
    // agree on whether it is readable. The exact texts are compared only for the reader; for the
    // state the number of rows is enough.
    void feePolicy()
    {
        QFETCH(QByteArray, payload);
        QFETCH(QStringList, rows);
        const std::optional<CompanyFeePolicyReview> review = readCompanyFeePolicyReview(json(payload.constData()));
        QCOMPARE(review.has_value(), !rows.isEmpty());
        if (review)
            QCOMPARE(texts(RootChangeReview::feePolicyRows(*review)), rows);
        CompanyFeePolicyReviewState state;
        state.setPayload(json(payload.constData()));
        QCOMPARE(state.readable(), !rows.isEmpty());
        QCOMPARE(state.rows().size(), rows.size());
    }

    void policyDateInKinshasa()
    {
        // Kinshasa is one hour ahead of UTC all year, so 23:30 on 31 December becomes 00:30 on 1
        // January 2027. The chosen instant changes day, month and year at once, which exposes a
        // formatter that shifts only the time.
        const QString text = formatAccountPolicyDate(QDateTime(QDate(2026, 12, 31), QTime(23, 30), Qt::UTC));
        QVERIFY2(text.endsWith(QStringLiteral(" (Kinshasa)")), qPrintable(text));
        QCOMPARE(text, QStringLiteral("01/01/2027 00:30 (Kinshasa)"));
    }
};

// Needs only a core application, since nothing here draws. The moc file is included below because
// the Q_OBJECT class is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestRootChangeReview)
#include "tst_root_change_review.moc"
