// The contract of a money step: what its review must state, what is
// refused before the PIN, how each outcome is told, and that a press is
// spent while the step runs.

#include "foundation/moneystep/money_step.h"
#include "foundation/receipts/confirmed_receipt.h"
#include "widgets/operation_feedback_host.h"

#include <QCoroTask>
#include <QCoroTimer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace money_step_test {

using StepPlace = PageToldOutcome::Place;

// A review with every part a transfer must state. With the defaults the total is 100 + 1.50 =
// 101.50, the figure that the balance tests and the PIN texts rely on.
MoneyStepReview wholeStepReview(const QString &amount = QStringLiteral("100"), const QString &fee = QStringLiteral("1.50"))
{
    return MoneyStepReview(QStringLiteral("Vérifier le transfert"))
        .recipient(QStringLiteral("Bintou Kanku"))
        .debited(QStringLiteral("Compte Zorvane · ZRV-0001"))
        .amount(amount, QStringLiteral("USD"))
        .fee(fee);
}

// A page's form and what the dialogs were asked.
struct StepPage {
    // The object handed to the step as the place it runs for; it belongs to the page and so lives
    // as long as the outcome beside it.
    QObject where;
    MoneyStepOutcome outcome;
    QString recipient = QStringLiteral("bintou@demo.zorvane.cd");
    QString amount = QStringLiteral("100");
    int reviews = 0;
    int pins = 0;
    int sends = 0;
    int reloads = 0;
    QString pinSubtitle;
    QString reviewDescription;
    // The answers of the two dialogs: false dismisses the review, and an empty optional dismisses
    // the PIN card. The step then ends as abandoned, not as refused.
    bool reviewAnswer = true;
    std::optional<QString> pinAnswer = QStringLiteral("1234");
    // The default answer carries a reference that a receipt accepts, so an applied step makes its
    // receipt unless a test replaces the answer.
    WriteOutcome answer = WriteOutcome::applied(OrderedJson::object({{QStringLiteral("reference"), OrderedJson(QStringLiteral("3f2a1c9e-8b7d-4e6f-a5b4-c3d2e1f0a9b8"))}}),
                                                QStringLiteral("Transfert effectué."));
    // Zero lets the send finish without suspending; aSecondPressIsSpent() raises it to hold a step
    // open.
    int sendDelayMs = 0;

    StepPage() { outcome.setContext(MoneyStepContext{}); }

    // Builds a step whose dialogs and write are stubs that count their calls. The lambdas capture
    // this page and read its fields when they are called, so an answer changed after step() still
    // counts, and the page must outlive the step.
    MoneyStep step(MoneyStepReview review = wholeStepReview())
    {
        MoneyStep step(MoneyStepNames::personalTransfer);
        step.review = std::move(review);
        step.askReview = [this](QObject *, OperationReview, QString description) -> QCoro::Task<bool> {
            ++reviews;
            reviewDescription = description;
            co_return reviewAnswer;
        };
        step.askPin = [this](QObject *, QString, QString subtitle,
                             std::function<bool()>) -> QCoro::Task<std::optional<QString>> {
            ++pins;
            pinSubtitle = subtitle;
            co_return pinAnswer;
        };
        step.send = [this](QString pin) -> QCoro::Task<WriteOutcome> {
            // Counted before the PIN is looked at, so a wrong PIN is one send: it is the service
            // that judges the PIN, not the step.
            ++sends;
            if (sendDelayMs > 0)
                co_await QCoro::sleepFor(std::chrono::milliseconds(sendDelayMs));
            // Plays the service's refusal of a wrong PIN, with its status, code and text, so that
            // the step has to tell it like any other refusal.
            if (pin != u"1234")
                co_return WriteOutcome::refused(QStringLiteral("PIN de transaction incorrect."), 403,
                                                QStringLiteral("invalid_pin"), true);
            co_return answer;
        };
        // Stands for emptying the form. Tests read amount and recipient afterwards to see whether
        // the step judged the operation done or kept the form for another try.
        step.clear = [this] {
            recipient.clear();
            amount.clear();
        };
        step.reload = [this] { ++reloads; };
        return step;
    }

    MoneyStepOutcome::Result run(MoneyStep step)
    {
        // Blocks in a nested event loop until the step has ended, so sleeps and timers inside the
        // stubs still run.
        return QCoro::waitFor(outcome.run(&where, std::move(step)));
    }
};

} // namespace money_step_test
using namespace money_step_test;

// Each test makes its own StepPage, so counters, form and outcome start fresh; a test that runs
// two steps on one page does so to see what the first leaves behind.
class tst_money_step : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The number names the part left out: 0 the fee, 1 the recipient, 2 the account debited, 3 the
    // amount. With 4 all of these are present and only the client is absent, which matters to a
    // desk operation alone.
    void reviewStatesEveryPart_data()
    {
        QTest::addColumn<int>("drop");
        QTest::addColumn<QString>("missing");
        QTest::newRow("no fee") << 0 << QStringLiteral("Frais");
        QTest::newRow("no recipient") << 1 << QStringLiteral("Bénéficiaire");
        QTest::newRow("no account debited") << 2 << QStringLiteral("Compte débité");
        QTest::newRow("no amount") << 3 << QStringLiteral("Montant");
        QTest::newRow("desk without its client") << 4 << QStringLiteral("Client");
    }
    void reviewStatesEveryPart()
    {
        QFETCH(int, drop);
        QFETCH(QString, missing);
        // Built part by part instead of taken from wholeStepReview(), because a part must be
        // absent here, not merely empty.
        MoneyStepReview review(QStringLiteral("Vérifier"));
        if (drop != 1)
            review.recipient(QStringLiteral("Bintou Kanku"));
        if (drop != 2)
            review.debited(QStringLiteral("Compte Zorvane"));
        if (drop != 3)
            review.amount(QStringLiteral("10"), QStringLiteral("USD"));
        if (drop != 0)
            review.fee(QStringLiteral("0"));
        // The flag asks for the client as well. It is true only for case 4, since a personal
        // transfer has no client to name.
        QVERIFY(review.missing(drop == 4).contains(missing));

        // Not asked: no review, no PIN, and the refusal says why.
        StepPage page;
        MoneyStep step = page.step(review);
        // The name decides what the review must state: under cashDeposit the client is required,
        // so the same review that would do for a transfer is refused.
        if (drop == 4)
            step.name = MoneyStepNames::cashDeposit;
        QCOMPARE(page.run(std::move(step)), MoneyStepOutcome::Result::Refused);
        QCOMPARE(page.reviews, 0);
        QCOMPARE(page.pins, 0);
        QVERIFY(page.outcome.refused());
        // A missing recipient is told at the recipient's field. The other parts are not something
        // the person typed at a field of their own, so they are told at the action.
        QCOMPARE(page.outcome.place(), drop == 1 ? StepPlace::Recipient : StepPlace::Action);
    }

    void zeroFeeStillShowsFeeAndTotal()
    {
        // A fee of "0" is a stated fee and not a missing one: both the fee row and the total of 25
        // + 0 = 25 must still be shown.
        const MoneyStepReview review = wholeStepReview(QStringLiteral("25"), QStringLiteral("0"));
        QVERIFY(review.missing().isEmpty());
        const OperationReview shown = review.review();
        QStringList labels;
        QStringList values;
        for (const auto &[label, value] : shown.lines) {
            labels.append(label);
            values.append(value);
        }
        // The order is part of the contract: fee and total are read by position just below, and
        // the list of restated rows holds positions too.
        QCOMPARE(labels, (QStringList{QStringLiteral("Bénéficiaire"), QStringLiteral("Compte débité"),
                                      QStringLiteral("Montant"), QStringLiteral("Frais"),
                                      QStringLiteral("Total débité")}));
        QVERIFY(values.at(3).startsWith(u"0,00"));
        QVERIFY(values.at(4).startsWith(u"25,00"));
        QVERIFY(shown.description.contains(u"Total débité : 25,00"));
        // The PIN card restates amount, fee, total, who and the account
        // debited: every row the review marks as restated.
        const QString subtitle = review.pinSubtitle();
        for (const QString &part : {QStringLiteral("Montant 25,00"), QStringLiteral("Frais 0,00"),
                                    QStringLiteral("Total débité 25,00"), QStringLiteral("Bénéficiaire Bintou Kanku"),
                                    QStringLiteral("Compte débité Compte Zorvane · ZRV-0001")})
            QVERIFY2(subtitle.contains(part), qPrintable(subtitle));
        // These are positions in shown.lines, not labels. All five standard rows are restated, and
        // operationReviewRows() must carry that mark to each row it makes.
        QCOMPARE(shown.restated, (QList<qsizetype>{0, 1, 2, 3, 4}));
        for (const QVariant &row : operationReviewRows(shown))
            QVERIFY(row.toMap().value(QStringLiteral("restated")).toBool());
    }

    // A row of the page's own (a reference, a school fee's line named
    // like the fee) is shown, not restated; a party on several lines is
    // restated on one.
    void pinCardRestatesThePartiesOnOneLine()
    {
        MoneyStepReview review = wholeStepReview();
        // The two rows added here come after the five standard ones, at positions 5 and 6. The
        // second borrows the fee's label on purpose: picking the restated rows by label would put
        // the school fee on the PIN card.
        review.line(QStringLiteral("Référence"), QStringLiteral("RAW-1"))
            .line(MoneyStepReview::feeLabel, QStringLiteral("Minerval 1er trimestre"))
            .debited(QStringLiteral("Cabine Matonge\n243000000000041"), QStringLiteral("Compte de la cabine"));
        const QString subtitle = review.pinSubtitle();
        // The line break between name and number becomes a middle dot, and the bare number is
        // written with a space after its first three digits. The label given to debited() replaces
        // the usual one.
        QVERIFY2(subtitle.contains(u"Compte de la cabine Cabine Matonge \u00B7 243 000000000041"), qPrintable(subtitle));
        QVERIFY2(!subtitle.contains(u"RAW-1") && !subtitle.contains(u"Minerval") && !subtitle.contains(u'\n'),
                 qPrintable(subtitle));
        const OperationReview shown = review.review();
        QStringList restated;
        for (const qsizetype line : shown.restated)
            restated.append(shown.lines.at(line).first);
        // The second call to debited() replaced the account and its label and kept the row's
        // place, so there is still one debited row, in second position.
        QCOMPARE(restated, (QStringList{QStringLiteral("Bénéficiaire"), QStringLiteral("Compte de la cabine"),
                                        QStringLiteral("Montant"), QStringLiteral("Frais"), QStringLiteral("Total débité")}));
        QCOMPARE(shown.lines.at(6).second, QStringLiteral("Minerval 1er trimestre"));
        QVERIFY(!shown.restated.contains(5) && !shown.restated.contains(6));
    }

    // A page that showed the review itself, whose control promised the PIN:
    // the PIN card opens at once and restates it; the checks before the
    // PIN still hold, and a review not shown by the page is still shown.
    void aReviewShownByThePageOpensThePinAtOnce_data()
    {
        QTest::addColumn<bool>("reviewedByPage");
        QTest::addColumn<QString>("available");
        QTest::addColumn<int>("reviews");
        QTest::addColumn<int>("pins");
        QTest::newRow("shown by the page") << true << QStringLiteral("500") << 0 << 1;
        QTest::newRow("shown by the road") << false << QStringLiteral("500") << 1 << 1;
        // A page that showed the review itself skips the dialog but not the checks: 50 does not
        // cover 101.50, so neither dialog opens and nothing is sent.
        QTest::newRow("shown by the page, balance short") << true << QStringLiteral("50") << 0 << 0;
    }
    void aReviewShownByThePageOpensThePinAtOnce()
    {
        QFETCH(bool, reviewedByPage);
        QFETCH(QString, available);
        QFETCH(int, reviews);
        QFETCH(int, pins);
        StepPage page;
        MoneyStep step = page.step();
        // Both flags run through the same code here, so the one difference between the first two
        // cases is whether the step asks for its own review.
        step.reviewedByPage = reviewedByPage;
        step.facts.available = available;
        step.facts.availableCurrency = QStringLiteral("USD");
        const MoneyStepOutcome::Result result = page.run(std::move(step));
        QCOMPARE(page.reviews, reviews);
        QCOMPARE(page.pins, pins);
        // No PIN is expected only in the short balance case, which ends here; the checks below
        // need a step that went through.
        if (pins == 0) {
            QCOMPARE(result, MoneyStepOutcome::Result::Refused);
            QCOMPARE(page.sends, 0);
            return;
        }
        QCOMPARE(result, MoneyStepOutcome::Result::Applied);
        // With the review skipped, the PIN card is the one place where the step itself states the
        // operation, so it must hold the amount, the total of 100 + 1.50 = 101.50 and both
        // parties.
        for (const QString &part : {QStringLiteral("Montant 100,00"), QStringLiteral("Total débité 101,50"),
                                    QStringLiteral("Bénéficiaire Bintou Kanku"),
                                    QStringLiteral("Compte débité Compte Zorvane · ZRV-0001")})
            QVERIFY2(page.pinSubtitle.contains(part), qPrintable(page.pinSubtitle));
    }

    // The account debited and the payer write an account number as the
    // account banner does, whatever form the page gave it in.
    void accountsAreWrittenAsTheBannerWritesThem_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("shown");
        // A bare 243700000000001 is split after its first three digits; the text around it is left
        // as given.
        QTest::newRow("bare") << QStringLiteral("Ecole Amani · 243700000000001")
                              << QStringLiteral("Ecole Amani · 243 700000000001");
        // Writing is idempotent: a number that already has its space comes back unchanged, so a
        // page may pass either form.
        QTest::newRow("already written") << QStringLiteral("Compte principal · 243 000000000017")
                                         << QStringLiteral("Compte principal · 243 000000000017");
        // The line break is kept in the stored text. It is turned into a dot only when the PIN
        // card joins a party on one line.
        QTest::newRow("on a line of its own") << QStringLiteral("Amani Mukendi\n243000000000017")
                                              << QStringLiteral("Amani Mukendi\n243 000000000017");
        // Sixteen digits that do not have the shape of the account numbers above are left alone,
        // so another long number is not split by mistake.
        QTest::newRow("not an account") << QStringLiteral("Caisse 1234567890123456")
                                        << QStringLiteral("Caisse 1234567890123456");
        QTest::newRow("no number") << QStringLiteral("Compte Zorvane") << QStringLiteral("Compte Zorvane");
    }
    void accountsAreWrittenAsTheBannerWritesThem()
    {
        QFETCH(QString, given);
        QFETCH(QString, shown);
        MoneyStepReview review = wholeStepReview();
        // The same text goes in as account and as payer, because both must follow the same writing
        // rule.
        review.debited(given).payer(given);
        QCOMPARE(review.debitedAccount(), shown);
        QCOMPARE(review.payerName(), shown);
    }

    void deskPinNamesTheClient()
    {
        MoneyStepReview review = wholeStepReview();
        review.payer(QStringLiteral("Amani Mukendi"));
        // With the client named, nothing is missing even under the stricter desk rule.
        QVERIFY(review.missing(true).isEmpty());
        QVERIFY(review.pinSubtitle().contains(u"Client Amani Mukendi"));
        // A client written on three lines (name, account, phone) is named
        // on one line of the card, by name and account.
        review.payer(QStringLiteral("Amani Mukendi\n243 000000000017\nTéléphone non renseigné"));
        // The name and account are joined by a dot, while the phone line is left out. The subtitle
        // is a single line here because no PIN note was set; a note would add its own line break.
        const QString subtitle = review.pinSubtitle();
        QVERIFY2(subtitle.contains(u"Client Amani Mukendi \u00B7 243 000000000017"), qPrintable(subtitle));
        QVERIFY2(!subtitle.contains(u'\n') && !subtitle.contains(u"Téléphone"), qPrintable(subtitle));
    }

    // Sums are exact and come back with four decimals, so "12.5" and "0.25" give "12.7500".
    void exactSums_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<QString>("sum");
        QTest::newRow("decimals") << "12.5" << "0.25" << "12.7500";
        // In binary floating point 0.1 + 0.2 is slightly more than 0.3; "0.3000" shows that no
        // such rounding enters.
        QTest::newRow("binary noise") << "0.1" << "0.2" << "0.3000";
        QTest::newRow("zero fee") << "5000" << "0" << "5000.0000";
        // The carry runs through all twelve whole digits into a thirteenth.
        QTest::newRow("large") << "999999999999.99" << "0.01" << "1000000000000.0000";
        QTest::newRow("not a number") << "abc" << "1" << "";
    }
    void exactSums()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(QString, sum);
        // A failed addition has no value and is turned into an empty text for the comparison, so
        // an empty expected sum means that no sum was given, not that it was zero.
        QCOMPARE(addExactDecimals(a, b).value_or(QString()), sum);
    }

    // What is credited once a fee is taken off: exact, never below zero.
    void exactDifferences_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<QString>("difference");
        QTest::newRow("fee taken off") << "10.0000" << "0.5" << "9.5000";
        QTest::newRow("binary noise") << "0.3" << "0.1" << "0.2000";
        // The two amounts have different numbers of decimals but the same value. The result is a
        // real zero, "0.0000", and must not be confused with the empty result of a failure.
        QTest::newRow("all of it") << "25" << "25.00" << "0.0000";
        QTest::newRow("large") << "1000000000000" << "0.01" << "999999999999.9900";
        // Taking 10 from 0.5 gives no value instead of a negative one, so a caller has to handle a
        // fee larger than the amount.
        QTest::newRow("below zero") << "0.5" << "10" << "";
        QTest::newRow("not a number") << "10" << "x" << "";
    }
    void exactDifferences()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(QString, difference);
        QCOMPARE(subtractExactDecimals(a, b).value_or(QString()), difference);
    }

    // Each number sets one fault on an otherwise complete step, and the expected place and words
    // show which check refused it.
    void refusedBeforeThePin_data()
    {
        QTest::addColumn<int>("fault");
        QTest::addColumn<int>("place");
        QTest::addColumn<QString>("says");
        QTest::newRow("balance short of the total with fee") << 0 << int(StepPlace::Amount) << "Solde insuffisant";
        QTest::newRow("balance of another currency") << 1 << int(StepPlace::Amount) << "n’est pas en USD";
        QTest::newRow("frozen account") << 2 << int(StepPlace::Action) << "Dépenses gelées";
        QTest::newRow("above what is due") << 3 << int(StepPlace::Amount) << "Il reste 40,00 USD à verser.";
        QTest::newRow("recipient not found") << 4 << int(StepPlace::Recipient) << "Destinataire introuvable";
        QTest::newRow("the page's read refuses") << 5 << int(StepPlace::Code) << "Code de retrait inconnu.";
        QTest::newRow("step of no known name") << 6 << int(StepPlace::Action) << "incomplet";
        QTest::newRow("short balance in the page's words") << 9 << int(StepPlace::Amount) << "Solde insuffisant (USD).";
        QTest::newRow("quote over") << 7 << int(StepPlace::Action) << "Ce devis a expiré.";
        // An expiry that cannot be read counts as expired: the step does not go on with a quote
        // whose end it does not know.
        QTest::newRow("quote that does not read") << 8 << int(StepPlace::Action) << "Ce devis a expiré.";
    }
    void refusedBeforeThePin()
    {
        QFETCH(int, fault);
        QFETCH(int, place);
        QFETCH(QString, says);
        StepPage page;
        MoneyStep step = page.step();
        step.facts.available = QStringLiteral("100.99"); // 101.50 to debit
        step.facts.availableCurrency = QStringLiteral("USD");
        // The balance covers the amount of 100 but is one cent short of 101.50, so comparing it
        // with the amount alone would let the step through.
        if (fault == 0)
            step.facts.available = QStringLiteral("101.49");
        // The figure is sufficient here, but it is in CDF and the debit is in USD, so the two
        // numbers may not be compared at all.
        if (fault == 1)
            step.facts.availableCurrency = QStringLiteral("CDF");
        if (fault == 2)
            step.facts.frozen = true;
        // At most 40 is due while the review says 100. The page supplies the sentence, and the
        // step repeats it as it stands.
        if (fault == 3) {
            step.facts.allowedMax = QStringLiteral("40");
            step.facts.allowedText = QStringLiteral("Il reste 40,00 USD à verser.");
        }
        if (fault == 4)
            step.facts.unresolvedRecipient = QStringLiteral("bintuo@demo.zorvane.cd");
        // The page's own read returns a refusal with its own place, which is how an error can be
        // told at the code field, a place the built-in checks tried here do not use. It captures
        // nothing, so the coroutine depends on no outside lifetime.
        if (fault == 5)
            step.check = []() -> QCoro::Task<std::optional<MoneyStepRefusal>> {
                co_return MoneyStepRefusal{StepPlace::Code, QStringLiteral("Code de retrait inconnu.")};
            };
        if (fault == 6)
            step.name = QStringLiteral("personal.unlisted");
        // One second in the past is enough: the quote is over before the first dialog would open.
        if (fault == 7)
            step.quoteExpiresAt = QDateTime::currentDateTimeUtc().addSecs(-1).toString(Qt::ISODate);
        if (fault == 8)
            step.quoteExpiresAt = QStringLiteral("demain");
        if (fault == 9)
            step.facts.shortBalanceText = QStringLiteral("Solde insuffisant (USD).");
        // For the other faults the balance is made exactly sufficient, so a refusal can come only
        // from the fault under test.
        if (fault != 0 && fault != 9)
            step.facts.available = QStringLiteral("101.50"); // exactly enough
        if (fault == 9)
            step.facts.available = QStringLiteral("12");
        // Refused with all three counters at zero: these checks come before the review, so the
        // person is not made to read or confirm what cannot go through.
        QCOMPARE(page.run(std::move(step)), MoneyStepOutcome::Result::Refused);
        QCOMPARE(page.reviews, 0);
        QCOMPARE(page.pins, 0);
        QCOMPARE(page.sends, 0);
        QCOMPARE(int(page.outcome.place()), place);
        QCOMPARE(page.outcome.tone(), OperationFeedbackTone::Error);
        QVERIFY2(page.outcome.text().contains(says), qPrintable(page.outcome.text()));
        // The form is kept.
        QCOMPARE(page.amount, QStringLiteral("100"));
    }

    void exactlyEnoughGoesToTheReview()
    {
        StepPage page;
        MoneyStep step = page.step();
        step.pinNote = QStringLiteral("Confirmez le débit total indiqué dans votre devis.");
        // "101.5" and the total of 101.50 differ as texts but not in value. Amounts are compared
        // by value, and a balance equal to the total is enough.
        step.facts.available = QStringLiteral("101.5");
        step.facts.availableCurrency = QStringLiteral("USD");
        QCOMPARE(page.run(std::move(step)), MoneyStepOutcome::Result::Applied);
        QCOMPARE(page.reviews, 1);
        QVERIFY(page.reviewDescription.contains(u"Bénéficiaire : Bintou Kanku"));
        QVERIFY(page.pinSubtitle.contains(u"Total débité 101,50"));
        // The page's note comes first on a line of its own, and the restated rows follow it.
        QVERIFY(page.pinSubtitle.startsWith(u"Confirmez le débit total indiqué dans votre devis.\n"));
    }

    void outcomesAreToldOnceAtTheirPlace_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("tone");
        QTest::addColumn<bool>("cleared");
        QTest::addColumn<bool>("receipt");
        // A step whose success records (a mandate) under its own title.
        QTest::addColumn<QString>("recorded");
        QTest::addColumn<QString>("title");
        QTest::newRow("applied") << int(WriteOutcome::Kind::Applied) << int(MoneyStepOutcome::Result::Applied)
                                 << int(OperationFeedbackTone::Success) << true << true << QString()
                                 << MoneyStepOutcome::appliedTitle;
        // The result is Applied, the form is cleared and a receipt is made, but the tone is
        // Pending under the step's own title: a mandate is recorded, which does not mean that
        // money has been paid.
        QTest::newRow("recorded, not confirmed as paid")
            << int(WriteOutcome::Kind::Applied) << int(MoneyStepOutcome::Result::Applied)
            << int(OperationFeedbackTone::Pending) << true << true << QStringLiteral("Mandat enregistré")
            << QStringLiteral("Mandat enregistré");
        // A hold clears the form like a success, since sending it again would create a second
        // request. It has no receipt unless the step asks for one through receiptWhenHeld.
        QTest::newRow("held, never red") << int(WriteOutcome::Kind::Held) << int(MoneyStepOutcome::Result::Held)
                                         << int(OperationFeedbackTone::Pending) << true << false << QString()
                                         << MoneyStepOutcome::heldTitle;
        QTest::newRow("refused, form kept") << int(WriteOutcome::Kind::Refused) << int(MoneyStepOutcome::Result::Refused)
                                            << int(OperationFeedbackTone::Error) << false << false << QString()
                                            << MoneyStepOutcome::refusedTitle;
        QTest::newRow("not confirmed, to verify")
            << int(WriteOutcome::Kind::NotConfirmed) << int(MoneyStepOutcome::Result::NotConfirmed)
            << int(OperationFeedbackTone::Warning) << false << false << QString() << MoneyStepOutcome::notConfirmedTitle;
    }
    void outcomesAreToldOnceAtTheirPlace()
    {
        QFETCH(int, kind);
        QFETCH(int, result);
        QFETCH(int, tone);
        QFETCH(bool, cleared);
        QFETCH(bool, receipt);
        QFETCH(QString, recorded);
        QFETCH(QString, title);
        StepPage page;
        switch (WriteOutcome::Kind(kind)) {
        // Applied needs no answer of its own: the default one of StepPage already succeeds and
        // carries a reference.
        case WriteOutcome::Kind::Applied:
            break;
        case WriteOutcome::Kind::Held:
            page.answer = WriteOutcome::held(OrderedJson::object(), QStringLiteral("Demande enregistrée."));
            break;
        case WriteOutcome::Kind::Refused:
            page.answer = WriteOutcome::refused(QStringLiteral("Solde insuffisant pour cette opération."), 422,
                                                QStringLiteral("insufficient_funds"), true);
            break;
        case WriteOutcome::Kind::NotConfirmed:
            page.answer = WriteOutcome::notConfirmed(QStringLiteral("Résultat à vérifier dans le suivi."));
            break;
        }
        MoneyStep step = page.step();
        step.recordedTitle = recorded;
        QCOMPARE(int(page.run(std::move(step))), result);
        QCOMPARE(page.sends, 1);
        QCOMPARE(int(page.outcome.tone()), tone);
        QCOMPARE(page.outcome.title(), title);
        QCOMPARE(page.amount.isEmpty(), cleared);
        QCOMPARE(page.recipient.isEmpty(), cleared);
        QCOMPARE(page.outcome.hasReceipt(), receipt);
        // The page is read again exactly when the form was cleared, that is after applied and
        // held. A refused or unconfirmed write leaves both untouched.
        QCOMPARE(page.reloads, cleared ? 1 : 0);
        // One text, at one place.
        const QStringList places{page.outcome.actionText(), page.outcome.amountText(), page.outcome.recipientText(),
                                 page.outcome.codeText()};
        // Three of the four places are empty, so the outcome is told in exactly one and the page
        // cannot show it twice.
        QCOMPARE(places.count(QString()), 3);
        if (WriteOutcome::Kind(kind) == WriteOutcome::Kind::Refused) {
            // The service's reason beside its cause, never "à vérifier".
            QCOMPARE(page.outcome.amountText(), QStringLiteral("Solde insuffisant pour cette opération."));
            QCOMPARE(page.outcome.title(), MoneyStepOutcome::refusedTitle);
        }
        if (receipt) {
            const ConfirmedReceipt made = page.outcome.receipt().value<ConfirmedReceipt>();
            QCOMPARE(made.reference(), QStringLiteral("3f2a1c9e-8b7d-4e6f-a5b4-c3d2e1f0a9b8"));
            // The fee and payee come from the review, not from the answer, which holds only a
            // reference. The receipt therefore depends on a complete review.
            QVERIFY(made.fee().has_value());
            QCOMPARE(made.payee().value_or(QString()), QStringLiteral("Bintou Kanku"));
            // The person moves on (a new operation begun): what was told
            // goes, the receipt stays within reach.
            page.outcome.dismiss();
            QVERIFY(!page.outcome.shown());
            QVERIFY(page.outcome.hasReceipt());
        }
    }

    // The page's own words for a success or a refusal stand where the
    // service said none; the service's words, where it gave some, and the
    // client's generic ones only when the page has none.
    void thePagesOwnWordsWhereTheServiceSaidNone_data()
    {
        // The words are chosen in a fixed order: those of the service, then those of the page,
        // then the client's generic text. An empty string counts as no words at each stage.
        QTest::addColumn<bool>("applied");
        QTest::addColumn<QString>("service");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("told");
        const QString paid = QStringLiteral("Ticket payé.");
        const QString failed = QStringLiteral("Échec du paiement");
        QTest::newRow("success, the service's words") << true << QStringLiteral("Virement reçu par la banque.") << paid
                                                      << QStringLiteral("Virement reçu par la banque.");
        QTest::newRow("success, the page's words") << true << QString() << paid << paid;
        QTest::newRow("success, no words") << true << QString() << QString() << WriteOutcome::appliedText();
        QTest::newRow("refusal, the service's words") << false << QStringLiteral("Solde insuffisant.") << failed
                                                      << QStringLiteral("Solde insuffisant.");
        QTest::newRow("refusal, the page's words") << false << QString() << failed << failed;
        QTest::newRow("refusal, no words") << false << QString() << QString() << WriteOutcome::refusedText();
    }
    void thePagesOwnWordsWhereTheServiceSaidNone()
    {
        QFETCH(bool, applied);
        QFETCH(QString, service);
        QFETCH(QString, page);
        QFETCH(QString, told);
        StepPage at;
        // The success reuses the body of the default answer and changes only its words, so the
        // reference stays and nothing but the text differs between the cases.
        at.answer = applied ? WriteOutcome::applied(at.answer.answer(), service)
                            : WriteOutcome::refused(service, 422, std::nullopt, true);
        MoneyStep step = at.step();
        (applied ? step.appliedText : step.refusedText) = page;
        at.run(std::move(step));
        QCOMPARE(at.outcome.text(), told);
        QCOMPARE(at.outcome.refused(), !applied);
    }

    // A quote that runs out while the review is read: no PIN, nothing sent.
    void aQuoteOverDuringTheReviewAsksNoPin()
    {
        StepPage page;
        MoneyStep step = page.step();
        // The ISO format drops the milliseconds, so the quote ends between one and two seconds
        // from now: at 10:00:00.900 it is written as 10:00:02. It is still valid at the first
        // check and over once the review has taken 2200 ms.
        step.quoteExpiresAt = QDateTime::currentDateTimeUtc().addSecs(2).toString(Qt::ISODate);
        // This replaces the counting stub of StepPage, so it must raise the review counter itself
        // for the comparison below to hold.
        step.askReview = [&page](QObject *, OperationReview, QString) -> QCoro::Task<bool> {
            ++page.reviews;
            co_await QCoro::sleepFor(std::chrono::milliseconds(2200));
            co_return true;
        };
        // The expiry is therefore checked twice, before the review and again after it. With the
        // first check alone the PIN would be asked for a quote that is already over.
        QCOMPARE(page.run(std::move(step)), MoneyStepOutcome::Result::Refused);
        QCOMPARE(page.reviews, 1);
        QCOMPARE(page.pins, 0);
        QCOMPARE(page.sends, 0);
        QCOMPARE(page.outcome.actionText(), MoneyStepOutcome::expiredText);
        QCOMPARE(page.amount, QStringLiteral("100"));
    }

    void wrongPinKeepsTheFormAndSaysIt()
    {
        StepPage page;
        // Any value but 1234 makes the send stub answer with its 403 refusal, so this passes
        // through the whole road and is refused at its end.
        page.pinAnswer = QStringLiteral("9123");
        QCOMPARE(page.run(page.step()), MoneyStepOutcome::Result::Refused);
        QCOMPARE(page.outcome.actionText(), QStringLiteral("PIN de transaction incorrect."));
        QCOMPARE(page.amount, QStringLiteral("100"));
        // The person edits the form: what was told goes.
        page.outcome.dismiss();
        // dismiss() removes what was told without running anything; the form values are not its
        // business.
        QVERIFY(!page.outcome.shown());
    }

    void abandonedAsksNothingMore_data()
    {
        QTest::addColumn<bool>("atReview");
        QTest::newRow("review dismissed") << true;
        QTest::newRow("PIN dismissed") << false;
    }
    // Leaving a dialog is a choice and not an error, so the step ends with nothing told, nothing
    // sent and the form as it was. The PIN count shows that a dismissed review stops the road
    // before the next dialog.
    void abandonedAsksNothingMore()
    {
        QFETCH(bool, atReview);
        StepPage page;
        if (atReview)
            page.reviewAnswer = false;
        else
            page.pinAnswer.reset();
        QCOMPARE(page.run(page.step()), MoneyStepOutcome::Result::Abandoned);
        QCOMPARE(page.pins, atReview ? 0 : 1);
        QCOMPARE(page.sends, 0);
        QVERIFY(!page.outcome.shown());
        // The busy state must be released on this path too, or the person could not press again
        // after closing a dialog.
        QVERIFY(!page.outcome.busy());
        QCOMPARE(page.amount, QStringLiteral("100"));
    }

    void aSecondPressIsSpent()
    {
        StepPage page;
        // The delay holds the first step inside its send while the second press arrives.
        page.sendDelayMs = 50;
        // A QCoro task starts at once and runs until its first suspension, here the sleep in the
        // send stub. The outcome is therefore already busy when run() returns, without the event
        // loop having turned.
        QCoro::Task<MoneyStepOutcome::Result> first = page.outcome.run(&page.where, page.step());
        QVERIFY(page.outcome.busy());
        const MoneyStepOutcome::Result second = page.run(page.step());
        // The second press is turned away with a result of its own instead of being queued, so it
        // opens no dialog. The counts of one at the end all belong to the first press.
        QCOMPARE(second, MoneyStepOutcome::Result::Busy);
        // The first task is awaited before the function ends, because its lambdas still refer to
        // the page on this stack.
        QCOMPARE(QCoro::waitFor(std::move(first)), MoneyStepOutcome::Result::Applied);
        QCOMPARE(page.reviews, 1);
        QCOMPARE(page.pins, 1);
        QCOMPARE(page.sends, 1);
    }

    // The page tells the outcome: what the shell would say of the same
    // write (under the step's key or its intent's) goes, now and later;
    // a notice that was there before the step stays.
    void theShellDoesNotSayItAgain_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::newRow("refused") << true;
        QTest::newRow("applied") << false;
    }
    void theShellDoesNotSayItAgain()
    {
        QFETCH(bool, refused);
        OperationFeedbackHost host;
        FeedbackSession session;
        session.userId = QStringLiteral("u1");
        session.role = session.userType = QStringLiteral("individual");
        session.authenticated = true;
        session.sourceAccountId = QStringLiteral("acc1");
        host.updateSession(session);
        OperationFeedbackController *notices = host.controller();
        // Posted before the step and unrelated to it: it shows that the step takes away its own
        // notice and does not simply clear the list.
        OperationFeedbackNotice *earlier = notices->post(QStringLiteral("Profil enregistré."), OperationFeedbackTone::Info);
        QVERIFY(earlier);
        StepPage page;
        MoneyStep step = page.step();
        const auto tone = refused ? OperationFeedbackTone::Error : OperationFeedbackTone::Success;
        // This send posts a notice under its own key before it answers, so the shell's notice
        // already exists when the outcome becomes known and has to be withdrawn afterwards. The
        // captures are copies, so no local needs to outlive the call through them.
        step.send = [notices, refused, tone](QString) -> QCoro::Task<WriteOutcome> {
            // The financial intent's own notice, posted before its answer.
            notices->post(QStringLiteral("Opération refusée par Zorvane."), tone, true, QStringLiteral("intent-9"));
            if (refused)
                co_return WriteOutcome::refused(QStringLiteral("Solde insuffisant."), 422,
                                                QStringLiteral("insufficient_funds"), true);
            co_return WriteOutcome::applied(OrderedJson::object(), QStringLiteral("Transfert effectué."));
        };
        page.run(std::move(step));
        // Only the earlier notice is left: the one posted during the send is gone although the
        // step was never told its key directly.
        QCOMPARE(notices->notices(), (QList<OperationFeedbackNotice *>{earlier}));
        // A repeat under the same key yields no notice, so a late message about this write stays
        // silent as well. The withdrawal is thus not a single removal but lasts.
        QVERIFY(!notices->post(QStringLiteral("Opération refusée par Zorvane."), tone, true, QStringLiteral("intent-9")));
        QVERIFY(page.outcome.shown());
    }

    // A page that closes on success leaves one notice of the shell, with
    // its "Reçu", for the page that comes next; the page itself tells
    // nothing.
    void aPageThatClosesLeavesOneNotice()
    {
        OperationFeedbackHost host;
        FeedbackSession session;
        session.userId = QStringLiteral("u1");
        session.role = session.userType = QStringLiteral("individual");
        session.authenticated = true;
        session.sourceAccountId = QStringLiteral("acc1");
        host.updateSession(session);
        StepPage page;
        MoneyStep step = page.step();
        step.closesOnSuccess = true;
        QCOMPARE(page.run(std::move(step)), MoneyStepOutcome::Result::Applied);
        // The page says nothing because it is about to close, yet its outcome keeps the receipt,
        // and the one notice of the shell now carries the news.
        QVERIFY(!page.outcome.shown());
        QVERIFY(page.outcome.hasReceipt());
        QCOMPARE(host.controller()->notices().size(), 1);
        OperationFeedbackNotice *notice = host.controller()->notices().first();
        QCOMPARE(notice->tone(), OperationFeedbackTone::Success);
        QCOMPARE(notice->actionLabel(), QStringLiteral("Reçu"));
        // The spy is set before the press because the signal may be raised during pressAction(),
        // and an earlier emission would be lost to it.
        QSignalSpy receipt(&host, &OperationFeedbackHost::receiptRequested);
        host.controller()->pressAction(notice);
        QCOMPARE(receipt.count(), 1);
        // The notice must lead to this step's receipt, so the reference is compared and not only
        // the fact that some receipt was requested.
        QCOMPARE(receipt.first().first().value<ReceiptView>().reference,
                 QStringLiteral("3f2a1c9e-8b7d-4e6f-a5b4-c3d2e1f0a9b8"));
    }

    // The receipt of a step carries the reference of its operation, the
    // one the page says and the beneficiary is given: the keys the step
    // names first (a transfer's id, which its payout asks for), then the
    // answer's reference, then its operation's id.
    void theReceiptCarriesTheOperationsReference_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("reference");
        QTest::addColumn<QString>("shown");
        const QString transfer = QStringLiteral("37c3900e-5b7e-4c2d-9a10-7d3e2f1b0a44");
        const QString ledger = QStringLiteral("ed4af7a9-8b7d-4e6f-a5b4-c3d2e1f0a9b8");
        // The order is the preference: a service reference wins over the transfer's id when both
        // can be used.
        const QStringList transferKeys{QStringLiteral("reference"), QStringLiteral("transfer_id")};
        const QByteArray both = "{\"transfer_id\":\"" + transfer.toLatin1() + "\",\"operation_id\":\""
            + ledger.toLatin1() + "\"}";
        // The full id is the reference, while the shown form is its first eight characters in
        // capitals: 37c3900e-... is shown as 37C3900E.
        QTest::newRow("a transfer and its debit: the transfer's") << both << transferKeys << transfer << "37C3900E";
        // Without named keys the transfer's id is not considered, so the same answer now leads to
        // the operation's id.
        QTest::newRow("no key named: the operation's id") << both << QStringList() << ledger << "ED4AF7A9";
        // A reference that is not such a long id is shown whole and not cut to eight characters.
        QTest::newRow("the service's reference before the transfer's")
            << QByteArray("{\"reference\":\"UNI-20261231-A1B2C3\",\"transfer_id\":\"" + transfer.toLatin1()
                          + "\",\"operation_id\":\"" + ledger.toLatin1() + "\"}")
            << transferKeys << "UNI-20261231-A1B2C3" << "UNI-20261231-A1B2C3";
        // "INT 42" is present but unfit because of its space. The choice moves on to the next key
        // instead of giving up the receipt.
        QTest::newRow("a reference no receipt takes: the transfer's")
            << QByteArray("{\"reference\":\"INT 42\",\"transfer_id\":\"" + transfer.toLatin1()
                          + "\",\"operation_id\":\"" + ledger.toLatin1() + "\"}")
            << transferKeys << transfer << "37C3900E";
        QTest::newRow("only the debit's id") << QByteArray("{\"operation_id\":\"" + ledger.toLatin1() + "\"}")
                                             << transferKeys << ledger << "ED4AF7A9";
        // "T-1" is not accepted as a reference and the answer has nothing else to offer. The step
        // is still applied; only its receipt is absent.
        QTest::newRow("no reference at all: no receipt") << QByteArray("{\"transfer_id\":\"T-1\"}") << transferKeys
                                                          << QString() << QString();
    }
    void theReceiptCarriesTheOperationsReference()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QStringList, keys);
        QFETCH(QString, reference);
        QFETCH(QString, shown);
        const std::optional<OrderedJson> read = OrderedJson::parse(answer);
        QVERIFY(read);
        StepPage page;
        page.answer = WriteOutcome::applied(*read, QStringLiteral("Transfert international envoyé."));
        MoneyStep step = page.step();
        step.referenceKeys = keys;
        QCOMPARE(page.run(std::move(step)), MoneyStepOutcome::Result::Applied);
        // The receipt and the reference stand or fall together: with no usable reference there is
        // neither, and the cases that end here have nothing more to compare.
        QCOMPARE(page.outcome.hasReceipt(), !reference.isEmpty());
        QCOMPARE(page.outcome.reference(), shown);
        if (reference.isEmpty())
            return;
        const ConfirmedReceipt made = page.outcome.receipt().value<ConfirmedReceipt>();
        QCOMPARE(made.reference(), reference);
        QCOMPARE(made.shownReference(), shown);
        // Three places must agree on the reference: the outcome, the receipt object and the detail
        // text the person can pass on.
        QVERIFY2(made.detailText().contains(QStringLiteral("Référence Zorvane · ") + shown), qPrintable(made.detailText()));
        QCOMPARE(page.outcome.receiptView()->reference, reference);
    }

    // A step offers only its own receipt: after a step applied with its
    // receipt, a step held or not settled, or another write of the page
    // (a proposal), offers none of the earlier one; one that debits or
    // records offers its own.
    void aLaterOutcomeOffersNoEarlierReceipt_data()
    {
        QTest::addColumn<QString>("later");
        QTest::addColumn<bool>("ownReceipt");
        QTest::newRow("held") << "held" << false;
        // A hold that has reserved money differs from a plain one only by the step's
        // receiptWhenHeld flag; the answer is the same, so the step and not the service decides on
        // the receipt.
        QTest::newRow("held, money reserved") << "reserved" << true;
        QTest::newRow("recorded") << "recorded" << true;
        QTest::newRow("refused") << "refused" << false;
        QTest::newRow("not confirmed") << "unknown" << false;
        QTest::newRow("refused before the review") << "refusedEarly" << false;
        QTest::newRow("another write of the page") << "another" << false;
    }
    void aLaterOutcomeOffersNoEarlierReceipt()
    {
        QFETCH(QString, later);
        QFETCH(bool, ownReceipt);
        // Two distinct references, so that a receipt left over from the first step cannot be taken
        // for the second one's.
        const QString first = QStringLiteral("3f2a1c9e-8b7d-4e6f-a5b4-c3d2e1f0a9b8");
        const QString second = QStringLiteral("9c8b7a65-4321-4fed-8cba-0123456789ab");
        StepPage page;
        QCOMPARE(page.run(page.step()), MoneyStepOutcome::Result::Applied);
        QVERIFY(page.outcome.hasReceipt());
        QCOMPARE(page.outcome.receiptView()->reference, first);
        // The person moves on: the receipt is still within reach.
        page.outcome.dismiss();
        QVERIFY(page.outcome.hasReceipt());

        const OrderedJson answer = OrderedJson::object({{QStringLiteral("operation_id"), OrderedJson(second)}});
        // The road wipes the PIN it was given: the next step's is typed anew.
        page.pinAnswer = QString::fromLatin1("1234");
        MoneyStep step = page.step();
        if (later == u"held" || later == u"reserved") {
            page.answer = WriteOutcome::held(answer, QStringLiteral("Demande enregistrée."));
            step.receiptWhenHeld = later == u"reserved";
        } else if (later == u"recorded") {
            page.answer = WriteOutcome::applied(answer, QStringLiteral("Mandat enregistré."));
            step.recordedTitle = QStringLiteral("Mandat enregistré");
        } else if (later == u"refused") {
            page.answer = WriteOutcome::refused(QStringLiteral("Solde insuffisant pour cette opération."), 422,
                                                QStringLiteral("insufficient_funds"), true);
        } else if (later == u"unknown") {
            page.answer = WriteOutcome::notConfirmed(QStringLiteral("Résultat à vérifier dans le suivi."));
        }
        // Two cases do not run a step at all. refuse() and another() with tell() change the
        // outcome directly, and both must drop the receipt of the step before them.
        if (later == u"refusedEarly") {
            page.outcome.refuse(MoneyStepNames::personalTransfer, StepPlace::Amount, QStringLiteral("Montant invalide."));
        } else if (later == u"another") {
            // another() announces that a different write of the page begins, which ends the claim
            // of the earlier step; tell() then says its result. Called in the other order, the
            // announcement could take away what was just told.
            page.outcome.another(QStringLiteral("personnel-salary-proposal"));
            page.outcome.tell(StepPlace::Action, QStringLiteral("Demande enregistrée."), OperationFeedbackTone::Pending);
        } else {
            page.run(std::move(step));
        }
        QVERIFY2(page.outcome.shown(), qPrintable(page.outcome.text()));
        QCOMPARE(page.outcome.hasReceipt(), ownReceipt);
        if (ownReceipt) {
            QCOMPARE(page.outcome.receiptView()->reference, second);
            // The shown reference must change along with the receipt: 9c8b7a65-... is shown as
            // 9C8B7A65.
            QCOMPARE(page.outcome.reference(), QStringLiteral("9C8B7A65"));
        } else {
            QVERIFY(page.outcome.reference().isEmpty());
        }
        // Whatever it was, never the earlier step's.
        QVERIFY(!page.outcome.hasReceipt() || page.outcome.receiptView()->reference != first);
    }

    // A page's write that moves no money is told from its door's outcome
    // in a step's tones, at its place, with no receipt (not even an earlier
    // step's): a write not confirmed is never told as refused.
    void aWriteThatMovesNoMoneyIsToldFromItsOutcome_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("tone");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("place");
        // The words speak of a refusal and the tone is Success because the write itself is the
        // person refusing a request, and it went through.
        QTest::newRow("applied, in the page's words") << "applied" << int(OperationFeedbackTone::Success)
                                                      << "Demande refusée." << int(StepPlace::Action);
        QTest::newRow("held") << "held" << int(OperationFeedbackTone::Pending) << "Demande enregistrée."
                              << int(StepPlace::Action);
        QTest::newRow("refused, in the service's words") << "refused" << int(OperationFeedbackTone::Error)
                                                         << "Cette demande n’est plus en attente." << int(StepPlace::Action);
        QTest::newRow("refused at the amount") << "short" << int(OperationFeedbackTone::Error)
                                               << "Solde insuffisant pour cette opération." << int(StepPlace::Amount);
        QTest::newRow("not confirmed") << "unknown" << int(OperationFeedbackTone::Warning)
                                       << "Résultat à vérifier dans le suivi." << int(StepPlace::Action);
    }
    void aWriteThatMovesNoMoneyIsToldFromItsOutcome()
    {
        QFETCH(QString, kind);
        QFETCH(int, tone);
        QFETCH(QString, text);
        QFETCH(int, place);
        StepPage page;
        // A money step is applied first, so that a receipt exists which the write below could
        // wrongly leave in place.
        QCOMPARE(page.run(page.step()), MoneyStepOutcome::Result::Applied);
        QVERIFY(page.outcome.hasReceipt());
        const OrderedJson answer = OrderedJson::object({{QStringLiteral("request_id"), OrderedJson(QStringLiteral("r-1"))}});
        WriteOutcome outcome;
        // The service says nothing in this case, so the text expected is the page's own, passed as
        // the last argument of tellWrite(). The other outcomes carry their own words, and these
        // must win.
        if (kind == u"applied")
            outcome = WriteOutcome::applied(answer, QString());
        else if (kind == u"held")
            outcome = WriteOutcome::held(answer, text);
        else if (kind == u"refused")
            outcome = WriteOutcome::refused(text, 409, QStringLiteral("gift_request_closed"), true);
        else if (kind == u"short")
            outcome = WriteOutcome::refused(text, 422, QStringLiteral("insufficient_funds"), true);
        else
            outcome = WriteOutcome::notConfirmed(text);
        page.outcome.tellWrite(QStringLiteral("personal.gift.refusal"), outcome, QStringLiteral("Demande refusée."));
        QCOMPARE(int(page.outcome.tone()), tone);
        QCOMPARE(page.outcome.text(), text);
        // The insufficient_funds code leads to the amount's field here as it does in a money step,
        // whereas the closed request is told at the action.
        QCOMPARE(int(page.outcome.place()), place);
        QCOMPARE(page.outcome.stepName(), QStringLiteral("personal.gift.refusal"));
        QVERIFY(!page.outcome.hasReceipt());
    }

    // A write that moves no money keeps the road: its review (what it
    // does, no amount, fee or total), the PIN card restating its rows, the
    // door once, one outcome at its place in a step's tones (a hold in the
    // page's words where the service said none), the form cleared only
    // when done, no receipt and no balance read again.
    void aWriteThatMovesNoMoneyKeepsTheRoad_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("tone");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("cleared");
        QTest::newRow("applied, in the page's words")
            << "applied" << int(MoneyStepOutcome::Result::Applied) << int(OperationFeedbackTone::Success)
            << "Demande envoyée, aucun débit." << true;
        QTest::newRow("held, in the page's words")
            << "held" << int(MoneyStepOutcome::Result::Held) << int(OperationFeedbackTone::Pending)
            << "La demande attend le bénéficiaire." << true;
        QTest::newRow("refused, the form kept")
            << "refused" << int(MoneyStepOutcome::Result::Refused) << int(OperationFeedbackTone::Error)
            << "Cette demande n’est plus en attente." << false;
        QTest::newRow("not confirmed, never refused")
            << "unknown" << int(MoneyStepOutcome::Result::NotConfirmed) << int(OperationFeedbackTone::Warning)
            << "Résultat à vérifier dans le suivi." << false;
    }
    void aWriteThatMovesNoMoneyKeepsTheRoad()
    {
        QFETCH(QString, kind);
        QFETCH(int, result);
        QFETCH(int, tone);
        QFETCH(QString, text);
        QFETCH(bool, cleared);
        StepPage page;
        const OrderedJson answer = OrderedJson::object({{QStringLiteral("request_id"), OrderedJson(QStringLiteral("r-1"))}});
        // Applied and held are given no words by the service, so the page's must appear; refused
        // and not confirmed bring their own.
        if (kind == u"applied")
            page.answer = WriteOutcome::applied(answer, QString());
        else if (kind == u"held")
            page.answer = WriteOutcome::held(answer, QString());
        else if (kind == u"refused")
            page.answer = WriteOutcome::refused(text, 409, QStringLiteral("gift_request_closed"), true);
        else
            page.answer = WriteOutcome::notConfirmed(text);
        // Not a money step's name, and no amount, fee or total reviewed.
        MoneyStep step = page.step(MoneyStepReview(QStringLiteral("Vérifier la demande commerçant"))
                                       .line(QStringLiteral("Partenaire"), QStringLiteral("Boutique Kivu"))
                                       .line(QStringLiteral("Montant demandé"), QStringLiteral("12,00 USD"))
                                       .closing(QStringLiteral("Créer cette demande ne débite aucun fonds.")));
        step.name = QStringLiteral("personal.gift.request");
        // This lifts the rules of a money step: the name need not be a listed one, and no
        // recipient, account, amount or fee is required. Review, PIN and a single send remain.
        step.movesMoney = false;
        step.pinNote = QStringLiteral("Confirmez cette action avec votre PIN de transaction.");
        step.appliedText = QStringLiteral("Demande envoyée, aucun débit.");
        // Set for the held case only. appliedText is set in all four, which also shows that
        // success words do not leak into a refusal or a hold.
        step.heldText = kind == u"held" ? text : QString();
        QCOMPARE(int(page.run(std::move(step))), result);
        QCOMPARE(page.reviews, 1);
        QCOMPARE(page.pins, 1);
        // The page's own rows are restated here, joined by a middle dot after the note. In a money
        // step such rows stay off the PIN card, but this review has no others to show.
        QCOMPARE(page.pinSubtitle, QStringLiteral("Confirmez cette action avec votre PIN de transaction.\n"
                                                  "Partenaire Boutique Kivu · Montant demandé 12,00 USD"));
        QCOMPARE(page.sends, 1);
        QCOMPARE(int(page.outcome.tone()), tone);
        QCOMPARE(page.outcome.text(), text);
        QCOMPARE(page.outcome.actionText(), text);
        QCOMPARE(page.outcome.stepName(), QStringLiteral("personal.gift.request"));
        // The answer holds only a request_id, and no money moved, so even the applied case has no
        // receipt.
        QVERIFY(!page.outcome.hasReceipt());
        QCOMPARE(page.amount.isEmpty(), cleared);
        QCOMPARE(page.reloads, cleared ? 1 : 0);
    }

    // A write that moves no money with nothing to review says so before
    // any PIN.
    void aWriteThatMovesNoMoneyStatesWhatItDoes()
    {
        StepPage page;
        MoneyStep step = page.step(MoneyStepReview());
        step.name = QStringLiteral("personal.gift.request");
        step.movesMoney = false;
        // An empty review is refused even with movesMoney off: the freedom from the money rows
        // does not extend to stating nothing at all.
        QCOMPARE(page.run(std::move(step)), MoneyStepOutcome::Result::Refused);
        QCOMPARE(page.outcome.text(), MoneyStepOutcome::incompleteText);
        QCOMPARE(page.reviews, 0);
        QCOMPARE(page.pins, 0);
        QCOMPARE(page.sends, 0);
    }

    void everyNameIsListedOnce()
    {
        const QStringList names = MoneyStepNames::all();
        // A set drops duplicates, so equal sizes mean that no name occurs twice. Two steps sharing
        // a name would be judged by the same rules.
        QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), names.size());
        QVERIFY(names.contains(MoneyStepNames::personalTransfer));
        // The empty name is unknown, so a step whose name was never set cannot pass as a listed
        // money step.
        QVERIFY(!MoneyStepNames::isKnown(QString()));
    }
};

QTEST_MAIN(tst_money_step)
#include "tst_money_step.moc"
