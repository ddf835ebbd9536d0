// Every money step of every audience, through the real pages against the
// real sandbox program, in one table: each keeps the one contract of a
// money step. A mistake the client can see (a balance short of the total,
// an amount above what is due, a recipient no one has) is refused before
// any review or PIN, with one text; a wrong PIN after the review leaves the
// form filled and one text on screen; a success leaves an empty form, a
// receipt within reach and no earlier text. The PIN card is the one of the
// step's name, so a step that asks its PIN another way fails here, and the
// table has a row for every name the program lists (a new money step fails
// until it has its row).

#include "sandbox/sandbox_screens.h"

#include "foundation/auth/auth_provider.h"
#include "foundation/auth/pin_dialog_state.h"
#include "foundation/groupfinance/money_step.h"
#include "foundation/shell/wallet_app.h"
#include "personal/collectionpots/cagnotte_detail_screen_state.h"
#include "personal/collectionpots/cagnotte_operation_states.h"
#include "personal/payments/exchange_screen_state.h"
#include "personal/savings/savings_form_state.h"
#include "personal/savings/savings_goal_screen_state.h"
#include "personal/tontines/tontine_detail_screen_state.h"
#include "personal/transfers/transfer_screen_state.h"
#include "personal/trust/escrow_screen_state.h"
#include "professional/cashpointdesk/cabine_deposit_screen_state.h"
#include "sandbox/sandbox_client.h"

#include <QPointer>
#include <QtTest>

#include <functional>
#include <map>

namespace {

using namespace sandbox_demo;

const QString moneyStepsMatonge = QStringLiteral("7d1e0000-0019-4a00-8000-000000000001");
const QString moneyStepsWrongPin = QStringLiteral("0000");
const QString moneyStepsPot = QStringLiteral("c0a1e000-0001-4a00-8000-000000000001");
const QString moneyStepsSavingsGoal = QStringLiteral("/savings/1");
const Demo moneyStepsAdmin{QStringLiteral("admin@demo.zorvane.cd"), QStringLiteral("5a1c0d2e-0007-4a00-8000-000000000007"),
                           QString()};

// How one row drives its page: to the press that opens the review, with a
// mistake first, then right. Each answers what went wrong, else empty.
struct MoneyStepWalk {
    Demo who;
    QString home;
    // Opens the page and fills it with a mistake the client can see.
    std::function<QString()> fillWithMistake;
    // Fills the same page right (the form as a person leaves it to send).
    std::function<QString()> fillRight;
    // Presses the control that opens the review.
    std::function<QString()> press;
    // Whether the form is filled (after a refusal) or empty (after
    // success; the walk may open the page again).
    std::function<bool()> formFilled;
    // While the page is not on the shared contract: why the row fails.
    QString pendingReason;
};

const QString notOnContract = QStringLiteral("page not on the shared money-step contract yet");

// The audiences, by the prefixes of their steps' names. ctest runs one
// audience an entry (ZORVANE_MONEY_STEPS_AUDIENCE); by hand, without it,
// every row runs.
const std::map<QString, QStringList> moneyStepAudiences{
    {QStringLiteral("personal"), {QStringLiteral("personal.")}},
    {QStringLiteral("groups"), {QStringLiteral("group.")}},
    {QStringLiteral("desks"), {QStringLiteral("desk."), QStringLiteral("organization.")}},
    {QStringLiteral("operators"), {QStringLiteral("operator."), QStringLiteral("root.")}},
};

QString moneyStepAudience(const QString &name)
{
    for (const auto &[audience, prefixes] : moneyStepAudiences)
        for (const QString &prefix : prefixes)
            if (name.startsWith(prefix))
                return audience;
    return QString();
}

} // namespace

class TestSandboxMoneyStepsScreens : public QObject
{
    Q_OBJECT

    SandboxScreens screens_{QStringLiteral("money-steps")};
    QString signedIn_;

    QQuickItem *named(const QString &name) const
    {
        return SandboxScreens::itemNamed(screens_.window()->contentItem(), name);
    }

    bool switchTo(const Demo &who, const QString &home)
    {
        if (signedIn_ == who.email)
            return true;
        auto *auth = screens_.app()->holderAs<AuthProvider>(HolderSlot::auth);
        if (!auth)
            return false;
        if (!signedIn_.isEmpty())
            runTask(auth->logout());
        signedIn_.clear();
        if (!screens_.signIn(who, home))
            return false;
        signedIn_ = who.email;
        return true;
    }

    // The open PIN card, if any.
    PinDialogState *pinShown() const
    {
        PinDialogState *pin = screens_.shown<PinDialogState>();
        return pin && pin->shown() ? pin : nullptr;
    }
    QObject *reviewShown() const
    {
        const QList<QObject *> found =
            screens_.window()->contentItem()->findChildren<QObject *>(QStringLiteral("operation-review"));
        for (QObject *dialog : found)
            if (dialog->property("opened").toBool())
                return dialog;
        return nullptr;
    }
    // The told outcome of the step `name` on the page on screen.
    MoneyStepOutcome *outcomeOf(const QString &name) const
    {
        // The pages a router shows are a Repeater's items, with no QObject
        // parent under the window: the visible items are walked, and the
        // objects each holds (a page's state and its outcome) searched.
        QList<QQuickItem *> items{screens_.window()->contentItem()};
        while (!items.isEmpty()) {
            QQuickItem *item = items.takeFirst();
            if (!item->isVisible() || item->opacity() <= 0)
                continue;
            items << item->childItems();
            for (MoneyStepOutcome *outcome : item->findChildren<MoneyStepOutcome *>())
                if (outcome->stepName() == name)
                    return outcome;
        }
        return nullptr;
    }
    int timesShown(const QString &text) const
    {
        return int(SandboxScreens::squeezed(screens_.screenText()).count(SandboxScreens::squeezed(text)));
    }

    // The review, confirmed by its own button, then the PIN card of the
    // step; what went wrong, else empty.
    QString reviewThenPin(const QString &name, const QString &digits)
    {
        QObject *review = nullptr;
        const bool opened = QTest::qWaitFor([&] { return pinShown() || (review = reviewShown()); }, 15000);
        Q_UNUSED(opened)
        if (pinShown())
            return QStringLiteral("the PIN was asked before the shared review");
        if (!review)
            return QStringLiteral("no shared review: ") + screens_.screenText();
        // Whole: amount, fee, total, who and the account debited.
        for (const QString &part : {MoneyStepReview::feeLabel, MoneyStepReview::totalLabel})
            if (!screens_.showsText(part))
                return QStringLiteral("the review does not say \"") + part + QStringLiteral("\"");
        QTest::qWait(300);
        screens_.screenshot(name + QStringLiteral("-review"));
        const QString confirm = review->property("confirmText").toString();
        if (!QTest::qWaitFor([&] { return screens_.click(confirm); }, 5000))
            return QStringLiteral("no \"") + confirm + QStringLiteral("\" on the review");
        PinDialogState *pin = nullptr;
        if (!QTest::qWaitFor([&] { return (pin = pinShown()) != nullptr; }, 15000))
            return QStringLiteral("no PIN after the review");
        const QString asked = pin->property("stepName").toString();
        if (asked != name)
            return QStringLiteral("the PIN was asked outside the step's road (\"") + asked + QStringLiteral("\")");
        const QString subtitle = pin->property("subtitle").toString();
        if (!subtitle.contains(MoneyStepReview::totalLabel))
            return QStringLiteral("the PIN card does not restate the total: ") + subtitle;
        screens_.screenshot(name + QStringLiteral("-pin"));
        if (!screens_.typePin(digits))
            return QStringLiteral("the PIN could not be typed");
        return QString();
    }

    // One walk: the contract, checked at each of its three moments.
    QString walk(const QString &name, const MoneyStepWalk &step)
    {
        if (!switchTo(step.who, step.home))
            return QStringLiteral("could not sign in as ") + step.who.email;

        // 1. A mistake the client can see: refused before any review or PIN.
        QString fault = step.fillWithMistake();
        if (!fault.isEmpty())
            return QStringLiteral("mistake: ") + fault;
        fault = step.press();
        if (!fault.isEmpty())
            return QStringLiteral("mistake: ") + fault;
        MoneyStepOutcome *outcome = nullptr;
        const bool refused = QTest::qWaitFor([&] {
            outcome = outcomeOf(name);
            return pinShown() || reviewShown() || (outcome && outcome->refused() && !outcome->busy());
        }, 10000);
        if (pinShown() || reviewShown())
            return QStringLiteral("the mistake reached the review or the PIN");
        if (!refused || !outcome)
            return QStringLiteral("the mistake was not refused through the step's outcome: ") + screens_.screenText();
        const QString early = outcome->text();
        QTest::qWait(600);
        if (timesShown(early) != 1)
            return QStringLiteral("the refusal \"%1\" is shown %2 times").arg(early).arg(timesShown(early));
        screens_.screenshot(name + QStringLiteral("-mistake"));

        // 2. A wrong PIN: the form stays filled, one text on screen.
        fault = step.fillRight();
        if (!fault.isEmpty())
            return QStringLiteral("right: ") + fault;
        fault = step.press();
        if (!fault.isEmpty())
            return QStringLiteral("wrong PIN: ") + fault;
        fault = reviewThenPin(name, moneyStepsWrongPin);
        if (!fault.isEmpty())
            return QStringLiteral("wrong PIN: ") + fault;
        if (!QTest::qWaitFor([&] { outcome = outcomeOf(name); return outcome && !outcome->busy() && outcome->refused(); },
                             20000))
            return QStringLiteral("the wrong PIN was not refused at the page: ") + screens_.screenText();
        const QString refusal = outcome->text();
        QTest::qWait(600);
        if (timesShown(refusal) != 1)
            return QStringLiteral("the refusal \"%1\" is shown %2 times").arg(refusal).arg(timesShown(refusal));
        if (screens_.showsText(early))
            return QStringLiteral("the earlier refusal is still shown");
        if (!step.formFilled())
            return QStringLiteral("the form was emptied by the refusal");
        screens_.screenshot(name + QStringLiteral("-wrong-pin"));

        // 3. Success: an empty form, a receipt within reach, nothing earlier.
        fault = step.press();
        if (!fault.isEmpty())
            return QStringLiteral("success: ") + fault;
        fault = reviewThenPin(name, pin);
        if (!fault.isEmpty())
            return QStringLiteral("success: ") + fault;
        // Told by the page, or, by a page that closes on success, by one
        // notice of the shell on the page that comes next.
        QPointer<MoneyStepOutcome> told;
        const bool applied = QTest::qWaitFor([&] {
            told = outcomeOf(name);
            return (told && !told->busy() && told->tone() == OperationFeedbackTone::Success)
                || (!told && screens_.showsText(QStringLiteral("Reçu")));
        }, 30000);
        if (!applied)
            return QStringLiteral("no success told: ") + screens_.screenText();
        QTest::qWait(600);
        if (screens_.showsText(refusal))
            return QStringLiteral("the refusal is still shown after the success");
        if (step.formFilled())
            return QStringLiteral("the form is still filled after the success");
        if (told && !told->hasReceipt())
            return QStringLiteral("no receipt after the success");
        screens_.screenshot(name + QStringLiteral("-done"));
        if (told)
            told->openReceipt();
        else if (!screens_.click(QStringLiteral("Reçu")))
            return QStringLiteral("no \"Reçu\" after the success");
        if (!screens_.waitForText(QStringLiteral("Reçu Zorvane"), 10000))
            return QStringLiteral("the receipt does not open");
        screens_.screenshot(name + QStringLiteral("-receipt"));
        if (!QTest::qWaitFor([&] { return screens_.click(QStringLiteral("Fermer")); }, 5000))
            return QStringLiteral("the receipt does not close");
        return QString();
    }

    // A row with no walk yet is one whose page is still to come onto the
    // contract.
    static MoneyStepWalk pending(const Demo &who)
    {
        MoneyStepWalk step;
        step.who = who;
        step.pendingReason = notOnContract;
        return step;
    }

    // An individual's own money steps.
    void personalWalks(std::map<QString, MoneyStepWalk> &rows)
    {
        // An individual's transfer: 5 000 USD is far above Amani's balance.
        {
            auto transfer = std::make_shared<QPointer<TransferScreenState>>();
            MoneyStepWalk step;
            step.who = amani;
            step.home = QStringLiteral("/dashboard");
            const auto fill = [this, transfer](const QString &amount) -> QString {
                if (!*transfer || screens_.location() != u"/transfer") {
                    *transfer = screens_.open<TransferScreenState>(QStringLiteral("/transfer"));
                    QTest::qWait(1500);
                }
                if (!*transfer)
                    return QStringLiteral("no transfer page");
                (*transfer)->chooseEntryMode(TransferScreenState::Code);
                (*transfer)->setRecipientText(bintou.accountNumber);
                (*transfer)->setAmountText(amount);
                return QString();
            };
            step.fillWithMistake = [fill] { return fill(QStringLiteral("5000")); };
            step.fillRight = [fill] { return fill(QStringLiteral("10")); };
            step.press = [transfer] {
                if (!*transfer)
                    return QStringLiteral("the transfer page went");
                (*transfer)->submit();
                return QString();
            };
            step.formFilled = [this, transfer] {
                TransferScreenState *page = *transfer ? transfer->data() : screens_.open<TransferScreenState>(QStringLiteral("/transfer"));
                return page && (!page->amountText().isEmpty() || !page->recipientText().isEmpty());
            };
            rows.emplace(MoneyStepNames::personalTransfer, step);
        }

        // An exchange of 5 000 USD beside "1 239,00 USD disponibles".
        {
            auto exchange = std::make_shared<QPointer<ExchangeScreenState>>();
            MoneyStepWalk step;
            step.who = amani;
            step.home = QStringLiteral("/dashboard");
            const auto fill = [this, exchange](const QString &amount) -> QString {
                if (!*exchange || screens_.location() != u"/exchange")
                    *exchange = screens_.open<ExchangeScreenState>(QStringLiteral("/exchange"));
                if (!*exchange)
                    return QStringLiteral("no exchange page");
                (*exchange)->setAmountText(amount);
                (*exchange)->prepare();
                if (!QTest::qWaitFor([&] { return *exchange && !(*exchange)->busy() && (*exchange)->hasQuote(); }, 15000))
                    return QStringLiteral("no quote: ") + (*exchange ? (*exchange)->errorText() : QString());
                return QString();
            };
            step.fillWithMistake = [fill] { return fill(QStringLiteral("5000")); };
            step.fillRight = [fill] { return fill(QStringLiteral("5")); };
            step.press = [exchange] {
                if (!*exchange)
                    return QStringLiteral("the exchange page went");
                (*exchange)->confirm();
                return QString();
            };
            step.formFilled = [exchange] { return *exchange && !(*exchange)->amountText().isEmpty(); };
            rows.emplace(MoneyStepNames::personalExchange, step);
        }

        // Amani's car goal (1 400,00 USD saved): a deposit of 5 000 USD is
        // above her balance, a withdrawal of 5 000 USD above the goal's.
        for (const bool withdrawal : {false, true}) {
            auto goal = std::make_shared<QPointer<SavingsGoalScreenState>>();
            MoneyStepWalk step;
            step.who = amani;
            step.home = QStringLiteral("/dashboard");
            const auto fill = [this, goal, withdrawal](const QString &amount) -> QString {
                if (!*goal || screens_.location() != moneyStepsSavingsGoal)
                    *goal = screens_.open<SavingsGoalScreenState>(moneyStepsSavingsGoal);
                if (!*goal || !QTest::qWaitFor([&] { return *goal && (*goal)->hasGoal() && (*goal)->canAct(); }, 15000))
                    return QStringLiteral("no savings goal page");
                SavingsFormState *form = (*goal)->form();
                if (!form->isOpen()) {
                    if (withdrawal)
                        (*goal)->withdraw();
                    else
                        (*goal)->deposit();
                }
                if (!QTest::qWaitFor([&] { return form->isOpen(); }, 10000))
                    return QStringLiteral("no savings form");
                form->setAmountText(amount);
                return QString();
            };
            step.fillWithMistake = [fill] { return fill(QStringLiteral("5000")); };
            step.fillRight = [fill, withdrawal] { return fill(withdrawal ? QStringLiteral("5") : QStringLiteral("10")); };
            step.press = [goal] {
                if (!*goal || !(*goal)->form()->isOpen())
                    return QStringLiteral("the savings form went");
                (*goal)->form()->submit();
                return QString();
            };
            step.formFilled = [goal] {
                return *goal && (*goal)->form()->isOpen() && !(*goal)->form()->amountText().isEmpty();
            };
            rows.emplace(withdrawal ? MoneyStepNames::savingsWithdrawal : MoneyStepNames::savingsDeposit, step);
        }

        // The steps whose walks come with their pages onto the contract.
        for (const auto &[name, who] : std::initializer_list<std::pair<QString, Demo>>{
                 {MoneyStepNames::billPayment, amani},    {MoneyStepNames::mobileMoney, amani},
                 {MoneyStepNames::merchantCheckout, amani}})
            rows.emplace(name, pending(who));
    }

    // The group steps: tontines, pots, escrows and group purchases.
    void groupWalks(std::map<QString, MoneyStepWalk> &rows)
    {
        // A tontine contribution above the rest due (25,00 USD).
        {
            auto detail = std::make_shared<QPointer<TontineDetailScreenState>>();
            MoneyStepWalk step;
            step.who = amani;
            step.home = QStringLiteral("/dashboard");
            const auto fill = [this, detail](const QString &amount) -> QString {
                if (!*detail)
                    *detail = screens_.open<TontineDetailScreenState>(QStringLiteral("/tontines/") + moneyStepsMatonge);
                if (!*detail || !QTest::qWaitFor([&] { return *detail && (*detail)->hasRecord(); }, 15000))
                    return QStringLiteral("no tontine page");
                if (!named(QStringLiteral("tontine-amount-field")))
                    (*detail)->panelAction(QStringLiteral("pay"));
                QQuickItem *field = nullptr;
                if (!QTest::qWaitFor([&] { return (field = named(QStringLiteral("tontine-amount-field"))) != nullptr; },
                                     10000))
                    return QStringLiteral("no contribution sheet");
                field->setProperty("text", amount);
                return QString();
            };
            step.fillWithMistake = [fill] { return fill(QStringLiteral("30")); };
            step.fillRight = [fill] { return fill(QStringLiteral("25")); };
            step.press = [this] {
                QQuickItem *submit = named(QStringLiteral("tontine-amount-submit"));
                if (!submit || !QMetaObject::invokeMethod(submit, "clicked"))
                    return QStringLiteral("no contribution button");
                return QString();
            };
            step.formFilled = [this] {
                QQuickItem *field = named(QStringLiteral("tontine-amount-field"));
                return field && field->isVisible() && !field->property("text").toString().isEmpty();
            };
            step.pendingReason = notOnContract;
            rows.emplace(MoneyStepNames::tontineContribution, step);
        }

        // An escrow for a beneficiary typed with a typo: no one has it.
        {
            auto escrow = std::make_shared<QPointer<EscrowScreenState>>();
            MoneyStepWalk step;
            step.who = amani;
            step.home = QStringLiteral("/dashboard");
            const auto fill = [this, escrow](const QString &beneficiary) -> QString {
                if (!*escrow || screens_.location() != u"/escrow")
                    *escrow = screens_.open<EscrowScreenState>(QStringLiteral("/escrow"));
                if (!*escrow)
                    return QStringLiteral("no escrow page");
                (*escrow)->setTitle(QStringLiteral("Téléphone d’occasion"));
                (*escrow)->typeBeneficiary(beneficiary);
                (*escrow)->setAmount(QStringLiteral("10"));
                (*escrow)->setCurrency(QStringLiteral("USD"));
                (*escrow)->setConditions(QStringLiteral("Remis en main propre, en état de marche."));
                return QString();
            };
            step.fillWithMistake = [fill] { return fill(QStringLiteral("bintuo@demo.zorvane.cd")); };
            step.fillRight = [fill] { return fill(bintou.email); };
            step.press = [escrow] {
                if (!*escrow)
                    return QStringLiteral("the escrow page went");
                (*escrow)->create();
                return QString();
            };
            step.formFilled = [escrow] { return *escrow && !(*escrow)->amount().isEmpty(); };
            step.pendingReason = notOnContract;
            rows.emplace(MoneyStepNames::escrow, step);
        }

        // A contribution to a pot of 5 000 USD, far above Amani's balance.
        {
            auto pot = std::make_shared<QPointer<CagnotteDetailScreenState>>();
            MoneyStepWalk step;
            step.who = amani;
            step.home = QStringLiteral("/dashboard");
            const auto fill = [this, pot](const QString &amount) -> QString {
                if (!*pot)
                    *pot = screens_.open<CagnotteDetailScreenState>(QStringLiteral("/cagnottes/") + moneyStepsPot);
                if (!*pot || !QTest::qWaitFor([&] { return *pot && (*pot)->canAct(); }, 15000))
                    return QStringLiteral("no pot page");
                CagnotteContributionState *form = (*pot)->contributionForm();
                if (!form->isOpen() && !QTest::qWaitFor([&] { return screens_.click(QStringLiteral("Contribuer")); }, 5000))
                    return QStringLiteral("no \"Contribuer\"");
                if (!QTest::qWaitFor([&] { return form->isOpen(); }, 15000))
                    return QStringLiteral("no contribution form");
                form->setAmountText(amount);
                form->setTermsAccepted(true);
                return QString();
            };
            step.fillWithMistake = [fill] { return fill(QStringLiteral("5000")); };
            step.fillRight = [fill] { return fill(QStringLiteral("10")); };
            step.press = [this] {
                if (!QTest::qWaitFor([&] { return screens_.click(QStringLiteral("Confirmer et saisir mon PIN")); }, 5000))
                    return QStringLiteral("no \"Confirmer et saisir mon PIN\"");
                return QString();
            };
            step.formFilled = [pot] {
                return *pot && (*pot)->contributionForm()->isOpen() && !(*pot)->contributionForm()->amountText().isEmpty();
            };
            step.pendingReason = notOnContract;
            rows.emplace(MoneyStepNames::potContribution, step);
        }

        // The steps whose walks come with their pages onto the contract.
        for (const auto &[name, who] : std::initializer_list<std::pair<QString, Demo>>{
                 {MoneyStepNames::tontinePayout, amani},    {MoneyStepNames::groupPurchase, amani}})
            rows.emplace(name, pending(who));
    }

    // The desks and the organisation's payroll.
    void deskWalks(std::map<QString, MoneyStepWalk> &rows)
    {
        // The cash point's counter deposit for Bintou: 100 000 USD is more
        // than the cash point holds.
        {
            auto deposit = std::make_shared<QPointer<CabineDepositScreenState>>();
            MoneyStepWalk step;
            step.who = cabine;
            step.home = QStringLiteral("/cabine");
            const auto fill = [this, deposit](const QString &amount) -> QString {
                if (!*deposit || screens_.location() != u"/cabine/cash-deposit")
                    *deposit = screens_.open<CabineDepositScreenState>(QStringLiteral("/cabine/cash-deposit"));
                if (!*deposit || !QTest::qWaitFor([&] { return *deposit && (*deposit)->hasScope(); }, 15000))
                    return QStringLiteral("no deposit page");
                (*deposit)->chooseCurrency(QStringLiteral("USD"));
                (*deposit)->takeCustomer(bintouQr());
                (*deposit)->setAmountText(amount);
                return QString();
            };
            step.fillWithMistake = [fill] { return fill(QStringLiteral("100000")); };
            step.fillRight = [fill] { return fill(QStringLiteral("5")); };
            step.press = [this] {
                if (!QTest::qWaitFor([&] { return screens_.click(QStringLiteral("Valider le dépôt")); }, 5000))
                    return QStringLiteral("no \"Valider le dépôt\"");
                return QString();
            };
            step.formFilled = [deposit] { return *deposit && !(*deposit)->amountText().isEmpty(); };
            step.pendingReason = notOnContract;
            rows.emplace(MoneyStepNames::cashDeposit, step);
        }

        // The steps whose walks come with their pages onto the contract.
        for (const auto &[name, who] : std::initializer_list<std::pair<QString, Demo>>{
                 {MoneyStepNames::cashWithdrawal, cabine},    {MoneyStepNames::agencyIntlTransfer, agence},
                 {MoneyStepNames::agencyPayout, agence},    {MoneyStepNames::bankTicket, banque},
                 {MoneyStepNames::payroll, amani}})
            rows.emplace(name, pending(who));
    }

    // The operators' money steps.
    void operatorWalks(std::map<QString, MoneyStepWalk> &rows)
    {

        // The steps whose walks come with their pages onto the contract.
        for (const auto &[name, who] : std::initializer_list<std::pair<QString, Demo>>{
                 {MoneyStepNames::manualMobileMoney, moneyStepsAdmin},    {MoneyStepNames::rootDepositControl, root},
                 {MoneyStepNames::rootDotation, root},    {MoneyStepNames::rootSalary, root}})
            rows.emplace(name, pending(who));
    }

    // The rows, one table over every audience.
    std::map<QString, MoneyStepWalk> walks()
    {
        std::map<QString, MoneyStepWalk> rows;
        personalWalks(rows);
        groupWalks(rows);
        deskWalks(rows);
        operatorWalks(rows);
        return rows;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(screens_.start()); }
    void cleanupTestCase() { screens_.stop(); }
    // A row that stopped half-way leaves no dialog to the next.
    void cleanup()
    {
        if (PinDialogState *open = pinShown())
            open->cancel();
        if (QObject *review = reviewShown())
            QMetaObject::invokeMethod(review, "answer", Q_ARG(QVariant, false));
        QTest::qWait(300);
    }

    // After a transfer sent from the keyboard, the notice's "Reçu" on home
    // takes the keys and keeps them: home putting the keys on its first
    // control once it has come does not take them away.
    void theReceiptKeepsTheKeysAfterATransfer()
    {
        QVERIFY(switchTo(amani, QStringLiteral("/dashboard")));
        auto *transfer = screens_.open<TransferScreenState>(QStringLiteral("/transfer"));
        QVERIFY(transfer);
        // The money accounts read after the sign-in settle first (the page
        // asks for the amount again when the active account moves).
        QTest::qWait(1500);
        transfer->chooseEntryMode(TransferScreenState::Code);
        transfer->setRecipientText(bintou.accountNumber);
        transfer->setAmountText(QStringLiteral("2"));
        QVERIFY(QTest::qWaitFor([&] { return transfer->canSend(); }, 15000));
        // The person works from the keyboard.
        QTest::keyClick(screens_.window(), Qt::Key_Shift);
        transfer->submit();
        QObject *review = nullptr;
        QVERIFY2(QTest::qWaitFor([&] { return (review = reviewShown()) != nullptr; }, 20000),
                 qPrintable(transfer->outcome()->text() + u' ' + transfer->feedbackMessage() + u' ' + transfer->amountError()
                            + u' ' + screens_.screenText()));
        QVERIFY(!transfer->confirming());
        QVERIFY(screens_.click(review->property("confirmText").toString()));
        QVERIFY(screens_.typePin(pin));
        QQuickItem *action = nullptr;
        QVERIFY2(QTest::qWaitFor([&] {
            action = named(QStringLiteral("operation-feedback-action"));
            return screens_.location() == u"/dashboard" && action && action->isVisible() && action->hasActiveFocus();
        }, 30000), qPrintable(screens_.location() + u' ' + screens_.screenText()));
        for (int i = 0; i < 10; ++i) {
            QTest::qWait(150);
            QQuickItem *focused = screens_.window()->activeFocusItem();
            QVERIFY2(action && action->hasActiveFocus(),
                     qPrintable(QStringLiteral("the keys went to ") + (focused ? focused->objectName() + u' '
                                + QString::fromLatin1(focused->metaObject()->className()) : QStringLiteral("nothing"))));
        }
        screens_.screenshot(QStringLiteral("receipt-keeps-the-keys"));
        QTest::keyClick(screens_.window(), Qt::Key_Space);
        QVERIFY(screens_.waitForText(QStringLiteral("Reçu Zorvane"), 10000));
        QVERIFY(screens_.click(QStringLiteral("Fermer")));
    }

    // The table and the program's list of money steps are the same.
    void theTableKnowsEveryMoneyStep()
    {
        QStringList table;
        for (const auto &[name, step] : walks())
            table.append(name);
        QStringList unknown;
        for (const QString &name : MoneyStepNames::all())
            if (!table.contains(name))
                unknown.append(name);
        QVERIFY2(unknown.isEmpty(), qPrintable(QStringLiteral("money steps with no row: ") + unknown.join(u' ')));
        QStringList stale;
        for (const QString &name : table)
            if (!MoneyStepNames::isKnown(name))
                stale.append(name);
        QVERIFY2(stale.isEmpty(), qPrintable(QStringLiteral("rows of no money step: ") + stale.join(u' ')));
        // A step of no audience would run in no ctest entry.
        QStringList homeless;
        for (const QString &name : MoneyStepNames::all())
            if (moneyStepAudience(name).isEmpty())
                homeless.append(name);
        QVERIFY2(homeless.isEmpty(), qPrintable(QStringLiteral("money steps of no audience: ") + homeless.join(u' ')));
    }

    void everyMoneyStepKeepsTheContract_data()
    {
        QTest::addColumn<QString>("name");
        const QString audience = qEnvironmentVariable("ZORVANE_MONEY_STEPS_AUDIENCE");
        for (const QString &name : MoneyStepNames::all())
            if (audience.isEmpty() || moneyStepAudience(name) == audience)
                QTest::newRow(qPrintable(name)) << name;
    }
    void everyMoneyStepKeepsTheContract()
    {
        QFETCH(QString, name);
        const std::map<QString, MoneyStepWalk> rows = walks();
        const auto found = rows.find(name);
        QVERIFY2(found != rows.end(), qPrintable(QStringLiteral("no row for ") + name));
        const MoneyStepWalk &step = found->second;
        const bool walked = step.fillWithMistake && step.fillRight && step.press && step.formFilled;
        const QString fault = walked ? walk(name, step) : QStringLiteral("no walk of this step yet");
        if (!fault.isEmpty())
            qInfo().noquote() << name << "→" << fault;
        if (!step.pendingReason.isEmpty())
            QEXPECT_FAIL("", qPrintable(step.pendingReason), Abort);
        QVERIFY2(fault.isEmpty(), qPrintable(name + QStringLiteral(": ") + fault));
        QVERIFY2(SandboxScreens::warnings().isEmpty(), qPrintable(SandboxScreens::warnings().join(u'\n')));
    }
};

ZORVANE_SANDBOX_SCREENS_MAIN(TestSandboxMoneyStepsScreens)
#include "tst_sandbox_money_steps_screens.moc"
