// What a dossier's review says (stage title and explanation, from the
// profile as the service returns it) and the colours of the completion
// scale.

#include "foundation/auth/identity_review.h"
#include "widgets/profile_progress.h"

#include <QJsonDocument>

#include <cmath>
#include <QTest>

// Feeds profiles as JSON to KycProfileReview and fractions to the completion scale, and compares
// the texts and colours that come out. The review rows pin down which field wins when several are
// present: a pending or failed request overrides kyc_status, while an applied one leaves the rest
// of the profile to decide. They also show the fallback wording used when the document type cannot
// be named. Everything is computed from the arguments, so the rows share no state and their order
// does not matter.
class TestIdentityReviewTexts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void reviewTexts_data()
    {
        QTest::addColumn<QByteArray>("profile");
        QTest::addColumn<QString>("stage");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("description");
        QTest::newRow("submitted") << QByteArray(R"({"kyc_status":"submitted"})") << "identityReview"
                                   << "Vérification en cours"
                                   << "Les justificatifs sont enregistrés. La vérification de l’identité est en cours.";
        QTest::newRow("enhanced pending, national id")
            << QByteArray(R"({"kyc_status":"enhanced_pending","identity_document_type":"national_id"})")
            << "identityReview" << "Vérification renforcée en cours"
            << "Pièce enregistrée — carte d’identité. La vérification de l’identité est en cours.";
        QTest::newRow("approved, voter card")
            << QByteArray(R"({"kyc_status":"approved","identity_document_type":"voter_card"})") << "verified"
            << "Identité vérifiée" << "Pièce enregistrée — carte d’électeur.";
        // "driving_license" is not among the known types, so the description falls back to the
        // general sentence instead of showing the raw value; "drivers_license" in the last row is
        // known and is named.
        QTest::newRow("enhanced verified, unknown type")
            << QByteArray(R"({"kyc_status":"enhanced_verified","identity_document_type":"driving_license"})")
            << "verified" << "Identité vérifiée au niveau 3" << "Votre identité a été validée par Zorvane.";
        QTest::newRow("request pending with a passport")
            << QByteArray(R"({"kyc_status":"approved","kyc_profile_request":{"status":"pending","requested_level":3,"document_type":"passport"}})")
            << "rootApproval" << "En attente d’un autre Root"
            << "Pièce transmise — passeport. Un autre Root doit la vérifier et valider votre identité.";
        // A document type that is not text counts as not given: the request is still shown as
        // waiting, only without naming the document.
        QTest::newRow("request pending, type a number")
            << QByteArray(R"({"kyc_profile_request":{"status":"pending","document_type":7}})") << "rootApproval"
            << "En attente d’un autre Root"
            << "Justificatifs reçus. Un autre Root doit vérifier la pièce et valider votre identité.";
        QTest::newRow("request failed") << QByteArray(R"({"kyc_status":"submitted","kyc_profile_request":{"status":"failed"}})")
                                        << "needsCorrection" << "Dossier à reprendre"
                                        << "Vous pouvez soumettre un nouveau dossier.";
        // For this root the verified mark, here the text "1", outweighs a kyc_status still
        // pending, and the applied request no longer holds the stage back. The title names no
        // level, unlike that of enhanced_verified.
        QTest::newRow("root applied, verified")
            << QByteArray(R"({"user_type":"root","kyc_status":"enhanced_pending","is_verified":"1","kyc_profile_request":{"status":"applied"}})")
            << "verified" << "Identité vérifiée" << "Votre identité a été validée par Zorvane.";
        QTest::newRow("driver licence, both spellings")
            << QByteArray(R"({"kyc_status":"verified","identity_document_type":"drivers_license"})") << "verified"
            << "Identité vérifiée" << "Pièce enregistrée — permis de conduire.";
    }
    void reviewTexts()
    {
        QFETCH(QByteArray, profile);
        QFETCH(QString, stage);
        QFETCH(QString, title);
        QFETCH(QString, description);
        const std::optional<KycProfileReview> review =
            KycProfileReview::fromProfile(QJsonDocument::fromJson(profile).object());
        // fromProfile() may return no review. QVERIFY leaves the test at once in that case, so the
        // optional is not dereferenced below.
        QVERIFY(review);
        QCOMPARE(review->stageKey(), stage);
        QCOMPARE(review->title(), title);
        QCOMPARE(review->description(), description);
    }

    void pendingRootNamesTheSubmittedDocument()
    {
        // Builds the waiting review from the submission alone, without a profile. It must read the
        // same as the passport row above, so the text does not change once the profile is read
        // again.
        const KycProfileReview review = KycProfileReview::pendingRoot(std::nullopt, QStringLiteral("passport"), std::nullopt, 3);
        QCOMPARE(review.title(), QStringLiteral("En attente d’un autre Root"));
        QCOMPARE(review.description(),
                 QStringLiteral("Pièce transmise — passeport. Un autre Root doit la vérifier et valider votre identité."));
        QCOMPARE(review.requestedLevel, 3);
    }

    void milestoneColors_data()
    {
        QTest::addColumn<double>("fraction");
        QTest::addColumn<QString>("color");
        QTest::newRow("0") << 0.0 << "#f54c57";
        QTest::newRow("0.25") << 0.25 << "#f54c57";
        // The scale has flat parts joined by blends. From 0.25 to 0.35 the colour runs from
        // #f54c57 to #fa9435, and 0.30 is half way: red 245 and 250 give 248, green 76 and 148
        // give 112, blue 87 and 53 give 70, hence #f87046.
        QTest::newRow("0.30 half way to orange") << 0.30 << "#f87046";
        QTest::newRow("0.35") << 0.35 << "#fa9435";
        QTest::newRow("0.5") << 0.5 << "#fa9435";
        QTest::newRow("0.6") << 0.6 << "#f4d34e";
        QTest::newRow("0.75") << 0.75 << "#f4d34e";
        QTest::newRow("0.85") << 0.85 << "#30ca7b";
        QTest::newRow("1") << 1.0 << "#30ca7b";
        QTest::newRow("1.5 clamped") << 1.5 << "#30ca7b";
        QTest::newRow("-1 clamped") << -1.0 << "#f54c57";
        // Not a number compares false with everything, so an ordinary range check would not catch
        // it; it has to end at the colour for 0.
        QTest::newRow("not a number") << std::nan("") << "#f54c57";
    }
    void milestoneColors()
    {
        QFETCH(double, fraction);
        QFETCH(QString, color);
        QCOMPARE(milestoneColor(fraction).name(), color);
    }

    void percentText()
    {
        // 26 of 27 is 96.3 percent and rounds down; 0.005 is half a percent and rounds up to 1;
        // 2.0 is held at 100.
        QCOMPARE(completionPercentText(26.0 / 27.0), QStringLiteral("96 %"));
        QCOMPARE(completionPercentText(0.005), QStringLiteral("1 %"));
        QCOMPARE(completionPercentText(2.0), QStringLiteral("100 %"));
    }
};

// No window or QML is involved, so a core application without a display is enough; QColor works
// without a GUI application.
QTEST_GUILESS_MAIN(TestIdentityReviewTexts)
#include "tst_identity_review_texts.moc"
