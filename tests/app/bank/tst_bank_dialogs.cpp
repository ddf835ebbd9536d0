// The bank desk's dialogs without a window: the provisional partner bank
// test, and the control of a deposit (amount and reference checks in their
// order, the photo that must be viewed, the lock on a session change), with
// the photo read from the fake wallet service over loopback.

#include "app/payments/payments_fixture.h"

#include "bank/bank_deposit_review_state.h"
#include "bank/partner_bank.h"
#include "client/json/ordered_json.h"
#include "deposit/funding_proof_preview_state.h"

#include "support/fake_wallet_service.h"
#include "support/task_runner.h"

#include <QBuffer>
#include <QImage>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

namespace {

// Encodes a plain 24 by 16 image in memory, "PNG" or "JPG" in these tests. The size is checked
// again after the photo has travelled through the service, so the two must change together.
QByteArray photo(const char *format)
{
    QImage image(24, 16, QImage::Format_RGB32);
    image.fill(QColor(0x2a, 0x6f, 0xdb));
    QByteArray bytes;
    // The buffer writes straight into `bytes` through the pointer, so `bytes` has to be declared
    // first.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// The parameter is taken by value so that the coroutine's frame owns its copy; the caller may then
// change or drop its own bytes while the task is pending.
QCoro::Task<QByteArray> giveBytes(QByteArray bytes)
{
    co_return bytes;
}

QCoro::Task<QByteArray> failLoading()
{
    throw std::runtime_error("unreachable");
    // Never reached, but its presence makes the function a coroutine. Without it the exception
    // would leave the call itself instead of being carried by the task to whoever awaits it.
    co_return QByteArray();
}

// A review of a 100 USD ticket whose photo loads from `bytes` (a failure
// when empty).
struct Review {
    // Without an auth provider the review runs with no session to follow. The loader captures
    // `this`, so a Review must stay where it was built and not be copied. begin() comes after the
    // ticket's fields and the loader are set.
    explicit Review(AuthProvider *auth = nullptr)
        : state(auth, nullptr)
    {
        state.setAmount(QStringLiteral("100.0000"));
        state.setCurrency(QStringLiteral("USD"));
        state.setPreparedBy(QStringLiteral("Agnès Mbuyi"));
        state.setRecordedReference(QStringLiteral("BRD-2209-118"));
        state.setProofLoader([this]() -> QCoro::Task<QByteArray> {
            // The bytes are read at each load and not when the loader is set, so a test can swap
            // or empty them between two views.
            if (bytes.isEmpty())
                return failLoading();
            return giveBytes(bytes);
        });
        state.begin();
    }
    // Opens the photo and closes it, as the controller does.
    bool viewPhoto()
    {
        runTask(state.viewTask());
        if (!state.preview()->isOpen())
            return false;
        // Opening the photo is not enough: it counts as viewed only after the preview is closed.
        state.preview()->close();
        return state.proofViewed();
    }
    // Declared before `state`, so it is initialised first and destroyed last, and the loader held
    // by the state never reads a dead array.
    QByteArray bytes = photo("PNG");
    BankDepositReviewState state;
};

} // namespace

// Drives the dialog's state object directly, with no QML. Most tests use a Review with its own
// loader, while those on the session and the service build a PaymentsFixture for a real auth
// provider. Photo loads are coroutines run to their end by runTask, so the checks that follow need
// no waiting.
class TestBankDialogs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Only the JSON boolean true makes a bank provisional. The text "true" and the number 1 must
    // not be converted, and null, a missing key or a value that is not an object all give false.
    void provisionalBank_data()
    {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<bool>("provisional");
        QTest::newRow("true") << QByteArray(R"({"bank_id":"b1","configuration_provisional":true})") << true;
        QTest::newRow("false") << QByteArray(R"({"configuration_provisional":false})") << false;
        QTest::newRow("text") << QByteArray(R"({"configuration_provisional":"true"})") << false;
        QTest::newRow("number") << QByteArray(R"({"configuration_provisional":1})") << false;
        QTest::newRow("null") << QByteArray(R"({"configuration_provisional":null})") << false;
        QTest::newRow("absent") << QByteArray(R"({"bank_id":"b1"})") << false;
        QTest::newRow("not a record") << QByteArray("[true]") << false;
    }
    void provisionalBank()
    {
        QFETCH(QByteArray, record);
        QFETCH(bool, provisional);
        const QJsonDocument document = QJsonDocument::fromJson(record);
        // The array branch serves the "[true]" row: asking an array document for its object would
        // give an empty object and test another case.
        const QJsonValue value = document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array());
        const OrderedJson ordered = OrderedJson::fromQJson(value);
        QCOMPARE(PartnerBankRules::isProvisional(&ordered), provisional);
        // The same record goes through the QVariant overload, so the two forms of the rule cannot
        // drift apart.
        QCOMPARE(PartnerBankRules::isProvisional(document.toVariant()), provisional);
        // The cast selects the pointer overload for the null case; the next line covers its
        // counterpart, an invalid QVariant.
        QVERIFY(!PartnerBankRules::isProvisional(static_cast<const OrderedJson *>(nullptr)));
        QVERIFY(!PartnerBankRules::isProvisional(QVariant()));
    }

    // The typed amount against a ticket of 100.0000 USD, and the reference.
    void reviewFields_data()
    {
        QTest::addColumn<QString>("counted");
        QTest::addColumn<QString>("reference");
        QTest::addColumn<QString>("countedError");
        QTest::addColumn<QString>("referenceError");
        const QString ok = QStringLiteral("BQ-77812");
        const QString enter = QStringLiteral("Saisissez le montant reçu.");
        const QString differs = QStringLiteral("Le montant reçu doit correspondre au ticket.");
        const QString badRef = QStringLiteral("Référence bancaire exacte, de 1 à 160 caractères.");
        // This row and the next two write the same amount in different ways, with no decimals,
        // with a comma and with four decimals; all must match the ticket.
        QTest::newRow("whole") << "100" << ok << QString() << QString();
        QTest::newRow("comma") << "100,00" << ok << QString() << QString();
        QTest::newRow("four decimals") << "100.0000" << ok << QString() << QString();
        // Off by 0.0001, the smallest step at four decimals, so the comparison must be exact. This
        // amount is readable, hence the "differs" message and not the "enter" one.
        QTest::newRow("one unit less") << "99.9999" << ok << differs << QString();
        QTest::newRow("empty") << "" << ok << enter << QString();
        // Zero is treated like a missing amount, not like one that differs from the ticket.
        QTest::newRow("zero") << "0" << ok << enter << QString();
        QTest::newRow("letters") << "cent" << ok << enter << QString();
        // More than four decimals is refused as unreadable instead of being rounded and then
        // compared.
        QTest::newRow("five decimals") << "1,23456" << ok << enter << QString();
        // Filler words and dashes are refused even though their length lies between 1 and 160, so
        // length is not the only test.
        QTest::newRow("n/a") << "100" << "n/a" << QString() << badRef;
        QTest::newRow("cash") << "100" << "cash" << QString() << badRef;
        QTest::newRow("dashes") << "100" << "----" << QString() << badRef;
        QTest::newRow("blank") << "100" << "   " << QString() << badRef;
        // Both errors must come from a single confirm(): a bad amount does not stop the reference
        // from being checked.
        QTest::newRow("both wrong") << "abc" << "ticket" << enter << badRef;
    }
    void reviewFields()
    {
        QFETCH(QString, counted);
        QFETCH(QString, reference);
        QFETCH(QString, countedError);
        QFETCH(QString, referenceError);
        Review review;
        // The photo is viewed and the box ticked first, so that only the two fields can decide the
        // result.
        QVERIFY(review.viewPhoto());
        review.state.setAttested(true);
        QSignalSpy reviewed(&review.state, &BankDepositReviewState::reviewed);
        review.state.setCountedAmount(counted);
        review.state.setBankReference(reference);
        const bool accepted = countedError.isEmpty() && referenceError.isEmpty();
        QCOMPARE(review.state.confirm(), accepted);
        QCOMPARE(review.state.countedError(), countedError);
        QCOMPARE(review.state.referenceError(), referenceError);
        // A refused confirm() must emit nothing, since the signal is what hands the review to the
        // caller.
        QCOMPARE(reviewed.size(), accepted ? 1 : 0);
        if (accepted) {
            const auto result = reviewed.first().first().value<BankDepositReview>();
            // The result has one normal form whatever was typed: "100" and "100,00" both come out
            // as "100.0000".
            QCOMPARE(result.countedAmount(), QStringLiteral("100.0000"));
            QCOMPARE(result.bankReference(), reference.trimmed());
        }
    }

    // The cut happens in the setter: 161 characters go in and 160 can be read back before any
    // confirm().
    void referenceIsCutAt160()
    {
        Review review;
        review.state.setBankReference(QString(161, u'R'));
        QCOMPARE(review.state.bankReference().size(), 160);
    }

    // The photo first, then the attestation; a failed load keeps the button
    // usable and the confirmation blocked.
    void photoAndAttestationInOrder()
    {
        Review review;
        QSignalSpy reviewed(&review.state, &BankDepositReviewState::reviewed);
        // Amount and reference are valid from the start, so the refusals below can only come from
        // the photo and then the attestation.
        review.state.setCountedAmount(QStringLiteral("100"));
        review.state.setBankReference(QStringLiteral("  BQ-77812  "));
        QVERIFY(!review.state.confirm());
        QCOMPARE(review.state.errorText(), QStringLiteral("Consultez le justificatif avant de confirmer."));

        // A copy is kept because the next line empties the array, which makes the loader throw.
        const QByteArray good = review.bytes;
        review.bytes.clear();
        runTask(review.state.viewTask());
        QCOMPARE(review.state.errorText(),
                 QStringLiteral("Le justificatif ne peut pas être chargé. La validation reste bloquée."));
        QVERIFY(!review.state.proofLoading());
        QVERIFY(!review.state.proofViewed());
        QVERIFY(!review.state.preview()->isOpen());
        // The length is given because the data contains zero bytes; without it the array would
        // stop at the first one. Here the loader succeeds, yet the content is not accepted as a
        // photo, and the result must be as blocked as after a failed load.
        review.bytes = QByteArray("GIF89a\x01\x00\x01\x00\x80\x00\x00", 13);
        runTask(review.state.viewTask());
        QVERIFY(!review.state.proofViewed());
        QVERIFY(!review.state.errorText().isEmpty());

        review.bytes = good;
        QVERIFY(review.viewPhoto());
        // A successful view must also remove the message left by the failed ones.
        QVERIFY(review.state.errorText().isEmpty());
        QVERIFY(!review.state.confirm());
        QCOMPARE(review.state.errorText(),
                 QStringLiteral("Confirmez le contrôle du ticket bancaire et de la réception effective."));
        review.state.setAttested(true);
        QVERIFY(review.state.confirm());
        // One signal in total, so none of the refused attempts above emitted anything.
        QCOMPARE(reviewed.size(), 1);
        QCOMPARE(reviewed.first().first().value<BankDepositReview>().bankReference(), QStringLiteral("BQ-77812"));

        // A new opening starts again from nothing.
        review.state.begin();
        QVERIFY(!review.state.proofViewed());
        QVERIFY(!review.state.attested());
        QVERIFY(review.state.countedAmount().isEmpty());
    }

    // The stored "100.0000" is shown as "100,00 USD". With empty values the two lines behave
    // differently: the reference line keeps its label, while the prepared line disappears
    // altogether.
    void displayLines()
    {
        Review review;
        QCOMPARE(review.state.amountLabel(), QStringLiteral("100,00 USD"));
        QCOMPARE(review.state.preparedLine(), QStringLiteral("Préparé par Agnès Mbuyi"));
        QCOMPARE(review.state.countedLabel(), QStringLiteral("Montant net crédité par la banque (USD)"));
        review.state.setRecordedReference(QString());
        review.state.setPreparedBy(QString());
        QCOMPARE(review.state.referenceLine(), QStringLiteral("Référence du reçu : "));
        QVERIFY(review.state.preparedLine().isEmpty());
    }

    // A lock or a sign-out while the dialog is open: fields emptied, flags
    // cleared, "Session modifiée", nothing returned, even once unlocked.
    void sessionChangeLocks_data()
    {
        QTest::addColumn<bool>("signOut");
        QTest::newRow("lock") << false;
        QTest::newRow("sign-out") << true;
    }
    void sessionChangeLocks()
    {
        QFETCH(bool, signOut);
        PaymentsFixture f;
        QVERIFY(f.started);
        // The fixture is declared before the review, so the auth provider that the dialog follows
        // outlives it.
        Review review(f.session.auth.get());
        QVERIFY(!review.state.sessionChanged());
        // Each field and flag gets a value first; otherwise the checks for emptied fields below
        // would pass on a dialog that never cleared anything.
        QVERIFY(review.viewPhoto());
        review.state.setAttested(true);
        review.state.setCountedAmount(QStringLiteral("100"));
        review.state.setBankReference(QStringLiteral("BQ-77812"));
        QSignalSpy reviewed(&review.state, &BankDepositReviewState::reviewed);
        if (signOut)
            f.session.signOut();
        else
            f.session.auth->lock();
        // Read with no wait in the test: by the time lock() or signOut() returns, the dialog must
        // have reacted.
        QVERIFY(review.state.sessionChanged());
        QVERIFY(review.state.locked());
        QVERIFY(review.state.countedAmount().isEmpty());
        QVERIFY(review.state.bankReference().isEmpty());
        QVERIFY(!review.state.proofViewed());
        QVERIFY(!review.state.attested());
        if (!signOut)
            f.session.auth->unlock();
        // Even after an unlock the dialog stays closed to input: the setter is ignored and "100"
        // is not kept.
        review.state.setCountedAmount(QStringLiteral("100"));
        QVERIFY(review.state.countedAmount().isEmpty());
        QVERIFY(!review.state.confirm());
        QCOMPARE(reviewed.size(), 0);
    }

    // The caller's test failing while the photo loads: it is not shown, and
    // a view that ends after the change does not count.
    void callerTestFailsAroundThePhoto()
    {
        Review review;
        bool current = true;
        review.state.setValidityCheck([&current] { return current; });
        // The check is still true when the view starts and turns false as the loader is called, so
        // the bytes arrive for a session that no longer holds. The loader owns a copy of the
        // bytes.
        review.state.setProofLoader([&current, bytes = review.bytes]() -> QCoro::Task<QByteArray> {
            current = false;
            return giveBytes(bytes);
        });
        runTask(review.state.viewTask());
        QVERIFY(!review.state.preview()->isOpen());
        QVERIFY(review.state.sessionChanged());

        // Second case, with the change coming later: the photo is already open when the check
        // turns false.
        Review later;
        bool stillCurrent = true;
        later.state.setValidityCheck([&stillCurrent] { return stillCurrent; });
        runTask(later.state.viewTask());
        QVERIFY(later.state.preview()->isOpen());
        stillCurrent = false;
        // The preview reports the change without any signal, so it asks the caller's check when
        // queried. Closing it afterwards must then not mark the photo as viewed.
        QVERIFY(!later.state.preview()->sessionCurrent());
        later.state.preview()->close();
        QVERIFY(!later.state.proofViewed());
        QVERIFY(later.state.sessionChanged());
    }

    // Without a loader of its own the dialog reads the evidence from the
    // service: GET /v1/funding-evidence/{id}, PNG and JPEG.
    void photoFromTheService_data()
    {
        QTest::addColumn<QByteArray>("format");
        QTest::newRow("png") << QByteArray("PNG");
        QTest::newRow("jpeg") << QByteArray("JPG");
    }
    void photoFromTheService()
    {
        QFETCH(QByteArray, format);
        PaymentsFixture f;
        QVERIFY(f.started);
        // The id is "ev/42". Its slash has to travel as %2F, or the service would see two path
        // segments instead of one id.
        f.service().on("GET", "/v1/funding-evidence/ev%2F42",
                       FakeResponse::raw(200, photo(format.constData()), format == "PNG" ? "image/png" : "image/jpeg"));
        BankDepositReviewState state(f.session.auth.get(), &f.session.client);
        state.setAmount(QStringLiteral("100.0000"));
        state.setEvidenceId(QStringLiteral("ev/42"));
        state.begin();
        runTask(state.viewTask());
        QVERIFY2(state.preview()->isOpen(), qPrintable(state.errorText()));
        // The 24 by 16 size shows that the served bytes were really decoded, for PNG and JPEG
        // alike.
        QVERIFY(state.preview()->drawable());
        QCOMPARE(state.preview()->image().size(), QSize(24, 16));
        state.preview()->close();
        QVERIFY(state.proofViewed());
        QCOMPARE(f.service().requests().last().path, QByteArray("/v1/funding-evidence/ev%2F42"));

        // A separate state, so that nothing from the successful view can hide the failure.
        BankDepositReviewState missing(f.session.auth.get(), &f.session.client);
        missing.setEvidenceId(QStringLiteral("ev-unknown"));
        missing.begin();
        f.service().on("GET", "/v1/funding-evidence/ev-unknown",
                       FakeResponse::json(404, {{"success", false}, {"error", "Justificatif introuvable."}}));
        runTask(missing.viewTask());
        QVERIFY(!missing.preview()->isOpen());
        // The dialog shows its own fixed message, not the "Justificatif introuvable." sent by the
        // service.
        QCOMPARE(missing.errorText(),
                 QStringLiteral("Le justificatif ne peut pas être chargé. La validation reste bloquée."));
    }
};

QTEST_MAIN(TestBankDialogs)
#include "tst_bank_dialogs.moc"
