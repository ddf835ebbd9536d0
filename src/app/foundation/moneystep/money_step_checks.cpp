/*
 * Decides whether a step may go on to ask for the PIN, by running its checks in a fixed order and
 * returning the first refusal, or nothing when they pass. A step that moves no money takes a short
 * path: a title, a name and a valid quote. One that moves money is checked for its name,
 * recipient, review, quote, frozen state, upper limit and balance, in that order. Each refusal
 * pairs the text to show with the place on the page it belongs to.
 */
#include "foundation/moneystep/money_step.h"

#include "foundation/receipts/confirmed_receipt.h"
#include "foundation/shell/exact_money.h"
#include "foundation/shell/holder_interfaces.h"

#include "client/records/record_readers.h"

#include <QDebug>
#include <QJsonObject>

// The checks before the PIN.

MoneyStep::MoneyStep(QString stepName)
    : name(std::move(stepName))
{
}

bool moneyStepQuoteValid(const MoneyStep &step)
{
    if (!step.quoteExpiresAt)
        return true;
    // An expiry that cannot be parsed counts as lapsed, and so does one equal to the current time,
    // since the comparison is strict. The step's own clock, when set, replaces the system time.
    const std::optional<QDateTime> until = ConfirmedReceipt::parseDate(*step.quoteExpiresAt);
    const QDateTime now = step.clock ? step.clock() : QDateTime::currentDateTimeUtc();
    return until && *until > now;
}

std::optional<MoneyStepRefusal> moneyStepRefusalBeforePin(const MoneyStep &step, const MoneyAccountsHolder *accounts)
{
    using Place = PageToldOutcome::Place;
    if (!step.movesMoney) {
        // Nothing is debited: what the client checks is a review that says
        // what it does and a quote still valid.
        if (step.review.title().trimmed().isEmpty() || step.name.isEmpty()) {
            qWarning() << "[MoneyStep] A write without a title or a name asks no PIN:" << step.name;
            return MoneyStepRefusal{Place::Action, MoneyStepOutcome::incompleteText};
        }
        if (!moneyStepQuoteValid(step))
            return MoneyStepRefusal{Place::Action, MoneyStepOutcome::expiredText};
        return std::nullopt;
    }
    if (!MoneyStepNames::isKnown(step.name)) {
        qWarning() << "[MoneyStep] A money step without a known name asks no PIN:" << step.name;
        return MoneyStepRefusal{Place::Action, MoneyStepOutcome::incompleteText};
    }
    if (!step.facts.unresolvedRecipient.isEmpty())
        return MoneyStepRefusal{Place::Recipient, MoneyStepOutcome::unknownRecipientText};
    const MoneyStepReview &review = step.review;
    const QStringList lacking = review.missing(review.atDesk() || step.name.startsWith(u"desk."));
    if (!lacking.isEmpty()) {
        qWarning() << "[MoneyStep]" << step.name << "review lacks" << lacking;
        // No recipient named by the service: the recipient field says so.
        if (review.recipientName().isEmpty())
            return MoneyStepRefusal{Place::Recipient, MoneyStepOutcome::unknownRecipientText};
        return MoneyStepRefusal{Place::Action, MoneyStepOutcome::incompleteText};
    }
    if (!moneyStepQuoteValid(step))
        return MoneyStepRefusal{Place::Action, MoneyStepOutcome::expiredText};
    // Without a holder or an active account, only the step's own frozen fact can refuse here.
    const std::optional<QJsonObject> account = accounts ? accounts->activeAccount() : std::nullopt;
    const bool accountFrozen = account && account->value(QLatin1String("status")).toString() == u"frozen";
    if (step.facts.frozen || accountFrozen)
        return MoneyStepRefusal{Place::Action, MoneyStepOutcome::frozenText};
    if (step.facts.allowedMax) {
        // The limit applies to the amount, not the total, and is inclusive: with a limit of
        // 100.00, 100.00 passes and 100.01 is refused. Texts that cannot be compared are refused
        // too.
        const std::optional<int> above = RecordReaders::compareDecimalTexts(review.amountValue(), *step.facts.allowedMax);
        if (!above || *above > 0) {
            const QString text = !step.facts.allowedText.isEmpty()
                ? step.facts.allowedText
                : QStringLiteral("Ce montant dépasse ce qui peut être versé : ")
                    + financialMoneyText(*step.facts.allowedMax, review.currency()) + u'.';
            return MoneyStepRefusal{Place::Amount, text};
        }
    }
    if (step.facts.available) {
        const QString total = review.totalValue();
        // Must come before the comparison, which is given no currency: 80 in one currency would
        // otherwise seem to cover 50 in another. An empty balance currency skips this test.
        if (!step.facts.availableCurrency.isEmpty() && step.facts.availableCurrency != review.currency())
            return MoneyStepRefusal{Place::Amount,
                                    QStringLiteral("Le solde lu n’est pas en ") + review.currency()
                                        + QStringLiteral(" : choisissez le compte de cette devise.")};
        // The balance has to cover the total: 50.00 available refuses an amount of 50.00 whose
        // total is 50.50, while 50.50 available lets it through.
        const std::optional<int> covered = RecordReaders::compareDecimalTexts(*step.facts.available, total);
        if ((!covered || *covered < 0) && !step.facts.shortBalanceText.isEmpty())
            return MoneyStepRefusal{Place::Amount, step.facts.shortBalanceText};
        if (!covered || *covered < 0)
            return MoneyStepRefusal{Place::Amount,
                                    QStringLiteral("Solde insuffisant : ")
                                        + financialMoneyText(*step.facts.available, review.currency())
                                        + QStringLiteral(" disponibles pour ")
                                        + financialMoneyText(total, review.currency()) + QStringLiteral(" à débiter.")};
    }
    return std::nullopt;
}
