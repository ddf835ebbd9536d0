// Every money step of every audience, through the real pages against the
// real sandbox program, in one table: each keeps the one contract of a
// money step. A mistake the client can see (a balance short of the total,
// an amount above what is due, a recipient no one has) is refused before
// any review or PIN, with one text, and every amount field then shows what
// the person types over it; a wrong PIN after the review leaves the
// form filled and one text on screen; a success leaves an empty form, a
// receipt within reach and no earlier text. The PIN card is the one of the
// step's name, so a step that asks its PIN another way fails here, and the
// table has a row for every name the program lists (a new money step fails
// until it has its row).

#include "sandbox/sandbox_screens.h"

#include <QAccessible>

#include "foundation/auth/auth_provider.h"
#include "foundation/auth/pin_dialog_state.h"
#include "foundation/moneystep/money_step.h"
#include "foundation/shell/wallet_app.h"
#include "widgets/keys_landing.h"
#include "operators/manualfulfillment/manual_fulfillment_admin_screen_state.h"
#include "personal/deposit/manual_service_screen_state.h"
#include "professional/payroll/company_treasury_screen_state.h"
#include "professional/bankdesk/bank_deposit_desk.h"
#include "professional/bankdesk/bank_deposit_review_state.h"
#include "professional/bankdesk/bank_teller_screen_state.h"
#include "professional/bankdesk/bank_ticket_actions_state.h"
#include "professional/bankdesk/bank_ticket_processing.h"
#include "professional/bankdesk/bank_withdrawal_proof_state.h"
#include "foundation/wallet/wallet_desk.h"
#include "foundation/wallet/wallet_provider.h"
#include "personal/deposit/funding_proof_preview_state.h"
#include "client/services/financial_funding_service.h"
#include "client/core/identifiers.h"
#include "personal/collectionpots/cagnotte_detail_screen_state.h"
#include "personal/expenses/sharemix_detail_screen_state.h"
#include "personal/family/family_detail_screen_state.h"
#include "personal/giftcards/gift_card_detail_screen_state.h"
#include "personal/giftcards/gift_cards_screen_state.h"
#include "personal/giftcards/gift_purchase_state.h"
#include "personal/draws/tirage_games_screen_state.h"
#include "personal/votes/vote_detail_screen_state.h"
#include "personal/ticketing/ticket_event_screen_state.h"
#include "personal/ticketing/ticket_operation_states.h"
#include "personal/tournaments/tournament_screen_state.h"
#include "personal/collectionpots/cagnotte_operation_states.h"
#include "personal/airtime/airtime_buyer_screen_state.h"
#include "personal/airtime/airtime_cabine_screen_state.h"
#include "personal/airtime/airtime_listing_screen_state.h"
#include "personal/bills/bills_screen_state.h"
#include "personal/bills/connected_bill_sheet_state.h"
#include "personal/payments/checkout_screen_state.h"
#include "personal/payments/exchange_screen_state.h"
#include "personal/payments/pay_institution_screen_state.h"
#include "personal/rentals/rentals_screen_state.h"
#include "personal/reservations/reservations_screen_state.h"
#include "personal/savings/savings_form_state.h"
#include "personal/statements/account_statement_screen_state.h"
#include "personal/savings/savings_goal_screen_state.h"
#include "personal/tontines/tontine_detail_screen_state.h"
#include "personal/tontines/tontine_provider.h"
#include "personal/transfers/transfer_screen_state.h"
#include "personal/trust/debt_screen_state.h"
#include "personal/weekendpass/weekend_pass_screen_state.h"
#include "personal/trust/escrow_screen_state.h"
#include "personal/trust/group_purchases_screen_state.h"
#include "personal/trust/standing_orders_screen_state.h"
#include "personal/vouchers/targeted_vouchers_screen_state.h"
#include "personal/withdrawal/withdraw_screen_state.h"
#include "personal/history/history_rules.h"
#include "personal/history/transaction_ui_meta.h"
#include "personal/history/transactions_screen_state.h"
#include "professional/cashpointdesk/cabine_deposit_screen_state.h"
#include "professional/cashpointnetwork/cabine_network_screen_state.h"
#include "professional/cashpointnetwork/cabine_partner_invoice_screen_state.h"
#include "professional/cashpointdesk/cabine_withdraw_screen_state.h"
#include "professional/agencydesk/agency_dashboard_screen_state.h"
#include "professional/agencydesk/agency_intl_screen_state.h"
#include "professional/structures/agency_onboarding_screen_state.h"
#include "professional/structures/structure_activation_panel_state.h"
#include "professional/payroll/organization_payroll_screen_state.h"
#include "professional/platformbilling/billing_screen_state.h"
#include "professional/organizations/organization_detail_screen_state.h"
#include "foundation/scanner/zorvane_qr_payload.h"
#include "foundation/scanner/zorvane_qr_identity.h"
#include "operators/root/audit/root_audit_screen_state.h"
#include "operators/root/finance/root_partner_bank_payment_state.h"
#include "operators/root/finance/root_partner_banks_screen_state.h"
#include "sandbox/sandbox_client.h"
#include "sandbox/sandbox_personnel.h"
#include "support/http_client_test_access.h"
#include "support/scripted_platform_services.h"

#include <QElapsedTimer>
#include <QJSValue>
#include <QJsonDocument>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <map>

namespace {

using namespace sandbox_demo;

const QString moneyStepsMatonge = QStringLiteral("7d1e0000-0019-4a00-8000-000000000001");
const QString moneyStepsWrongPin = QStringLiteral("0000");
// Amani's credit group, whose cash has lent Bintou 20 USD.
const QString moneyStepsLemba = QStringLiteral("7d1e0000-0019-4a00-8000-000000000003");
const QString moneyStepsLembaLoan = QStringLiteral("7d1e0000-0019-4e00-8000-000000000301");
// Amani's shared expenses: Bintou owes half of each.
const QString moneyStepsDinner = QStringLiteral("5e0a1e00-0001-4a00-8000-000000000001");
const QString moneyStepsMinibus = QStringLiteral("5e0a1e00-0002-4a00-8000-000000000002");
// Amani's household: Bintou's requests for the month's groceries (45 USD,
// within its ceilings) and for school fees (180 USD, above the 150 USD the
// month allows).
const QString moneyStepsHousehold = QStringLiteral("/family/fa0117e5-0001-4a00-8000-000000000001");
const QString moneyStepsGroceries = QStringLiteral("fa0117e5-0003-4a00-8000-000000000003");
const QString moneyStepsSchoolFees = QStringLiteral("fa0117e5-0004-4a00-8000-000000000004");
const QString moneyStepsPot = QStringLiteral("c0a1e000-0001-4a00-8000-000000000001");
const QString moneyStepsConcert = QStringLiteral("7e0e0000-0001-4a00-8000-000000000001");
const QString moneyStepsGala = QStringLiteral("7e0e0000-0003-4a00-8000-000000000003");
const QString moneyStepsAtelier = QStringLiteral("7e0e0000-0004-4a00-8000-000000000004");
const QString moneyStepsTales = QStringLiteral("7e0e0000-0006-4a00-8000-000000000006");
const QString moneyStepsSavingsGoal = QStringLiteral("/savings/1");
const QString moneyStepsPasses = QStringLiteral("/ticket-events/weekend-passes");
const QString moneyStepsLakePass = QStringLiteral("Week-end au lac de Ma Vallée");
const QString moneyStepsRiverPass = QStringLiteral("Grand week-end sur le fleuve");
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
    // The step's success is a hold that already debits (a reservation the
    // provider settles later) or a record (a mandate): told held or
    // recorded, never in red, with the receipt of what was debited or
    // recorded.
    bool held = false;
    // While the page is not on the shared contract: why the row fails.
    QString pendingReason;
    // What the PIN card must restate besides the total (who receives, the
    // account credited), as shown.
    QStringList pinRestates;
    // Whether the control the next press takes promises the PIN ("Continuer
    // avec mon PIN" on the page's own review): the PIN card then opens at
    // once, with no second review. None: the shared review comes first.
    std::function<bool()> promisesPin;
    // A step the service takes with no PIN (an operator's reversal): the
    // review's confirmation sends it. In place of the wrong PIN, this is
    // done while its review is open (another device acting first) so that
    // the service refuses what was reviewed.
    std::function<QString()> beforeConfirmWithoutPin;
    // On a page of several steps, a text shown by the control that started
    // this one (its item's card, its button): the outcome is told beside
    // it, not at the page's top.
    std::function<QString()> toldBeside;
    // On a list's row: the control the step was started from, found anew
    // (null when it is not there). The step is then walked from the
    // keyboard alone: once a refusal is told, the keys are still on it,
    // with its focus frame, and it was the last control told it has them.
    std::function<QQuickItem *()> keysStay;
    // Where the page tells the step's success in its own words: those
    // words, as the outcome must say them, shown once and told to a
    // screen reader. None: the words are the step's to choose.
    std::function<QString()> doneText;
};

// While it is watched, the last item told it holds the keys (its
// focus-in event, where Qt tells a screen reader of the focus too).
class FocusTold : public QObject
{
public:
    FocusTold() { qApp->installEventFilter(this); }
    ~FocusTold() override { qApp->removeEventFilter(this); }
    QObject *lastFocusIn() const { return focusIn_.data(); }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn && qobject_cast<QQuickItem *>(watched))
            focusIn_ = watched;
        return false;
    }

private:
    QPointer<QObject> focusIn_;
};

// How near, in pixels, an outcome told beside its cause stands to it.
constexpr qreal besideGap = 160;

const QString notOnContract = QStringLiteral("page not on the shared money-step contract yet");

// The audiences, by the prefixes of their steps' names. ctest runs one
// audience an entry (ZORVANE_MONEY_STEPS_AUDIENCE); by hand, without it,
// every row runs.
const std::map<QString, QStringList> moneyStepAudiences{
    {QStringLiteral("personal"), {QStringLiteral("personal.")}},
    {QStringLiteral("groups"), {QStringLiteral("group.")}},
    {QStringLiteral("desks"), {QStringLiteral("desk."), QStringLiteral("organization.")}},
    {QStringLiteral("operators"), {QStringLiteral("operator."), QStringLiteral("root.")}},
    {QStringLiteral("leisure"), {QStringLiteral("leisure.")}},
    {QStringLiteral("commerce"), {QStringLiteral("commerce.")}},
    {QStringLiteral("business"), {QStringLiteral("business."), QStringLiteral("merchant.")}},
    {QStringLiteral("banks"), {QStringLiteral("desk.bank.")}},
    {QStringLiteral("cabines"), {QStringLiteral("desk.cabine.")}},
    {QStringLiteral("cabineairtime"), {QStringLiteral("desk.cabine.airtime.")}},
    {QStringLiteral("trust"), {QStringLiteral("trust.")}},
    {QStringLiteral("games"), {QStringLiteral("leisure.draw."), QStringLiteral("leisure.vote.")}},
    {QStringLiteral("history"), {QStringLiteral("personal.history.")}},
    {QStringLiteral("household"),
     {QStringLiteral("personal.household."), QStringLiteral("personal.goal.")}},
    {QStringLiteral("statement"), {QStringLiteral("personal.statement.")}},
    {QStringLiteral("gifts"), {QStringLiteral("personal.gift.")}},
};

// The audience whose prefix of the name is the longest: an audience may
// take a part of another's ("desk.bank." out of "desk.").
QString moneyStepAudience(const QString &name)
{
    QString found;
    qsizetype longest = 0;
    for (const auto &[audience, prefixes] : moneyStepAudiences)
        for (const QString &prefix : prefixes)
            if (name.startsWith(prefix) && prefix.size() > longest) {
                found = audience;
                longest = prefix.size();
            }
    return found;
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

    // Whether `item` lies in a popup (a dialog, a sheet, a menu).
    static bool inAPopup(QQuickItem *item)
    {
        for (QQuickItem *up = item; up; up = up->parentItem()) {
            if (up->inherits("QQuickOverlay"))
                return true;
        }
        return false;
    }
    // The control with the keys, as a person hears it: its class, name
    // and text.
    QString focusedName() const
    {
        QQuickItem *focused = screens_.window()->activeFocusItem();
        if (!focused)
            return QStringLiteral("nothing");
        return QStringLiteral("%1 %2 “%3”").arg(QString::fromLatin1(focused->metaObject()->className()), focused->objectName(),
                                               focused->property("text").toString());
    }

    // Brings the keys to the control `find` finds, once it is shown and
    // enabled, and presses Return on it. What went wrong, else empty.
    QString pressFromTheKeys(const std::function<QQuickItem *()> &find, const QString &text)
    {
        return screens_.pressWithKey(find, Qt::Key_Return, text);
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
        // A routed page has no QObject parent (its loader's view is made
        // without one): its state is found through the item tree, as a
        // QObject child of one of the items on screen. A page kept hidden
        // behind the one shown (left after its success) is not on screen.
        QList<MoneyStepOutcome *> all;
        const std::function<void(QQuickItem *)> gather = [&all, &gather](QQuickItem *item) {
            if (!item->isVisible() || item->opacity() <= 0)
                return;
            for (QObject *child : item->children()) {
                if (auto *outcome = qobject_cast<MoneyStepOutcome *>(child))
                    all.append(outcome);
                else if (!qobject_cast<QQuickItem *>(child))
                    all.append(child->findChildren<MoneyStepOutcome *>());
            }
            for (QQuickItem *below : item->childItems())
                gather(below);
        };
        gather(screens_.window()->contentItem());
        for (MoneyStepOutcome *outcome : all)
            if (outcome->stepName() == name)
                return outcome;
        return nullptr;
    }

    // The review, confirmed by its own button, then the PIN card of the
    // step; what went wrong, else empty.
    // With `byKeys`, the review is confirmed and the PIN typed from the
    // keyboard, as a person who never takes the mouse.
    // With `pinAtOnce`, the press took a control of the page's own review
    // that promised the PIN: the PIN card comes with no review between.
    QString reviewThenPin(const QString &name, const QString &digits, const QStringList &restates = {},
                          const std::function<QString()> &withoutPin = {}, bool byKeys = false, bool pinAtOnce = false)
    {
        QObject *review = nullptr;
        const bool opened = QTest::qWaitFor([&] { return pinShown() || (review = reviewShown()); }, zorvane::testing::waitBudget(15000));
        Q_UNUSED(opened)
        if (pinAtOnce) {
            if (review)
                return QStringLiteral("a second review before the PIN, after a control that promised the PIN");
            if (!pinShown())
                return QStringLiteral("no PIN after a control that promised it: ") + screens_.screenText();
            return pinCardOf(name, digits, restates, {}, byKeys);
        }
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
        if (withoutPin) {
            const QString fault = withoutPin();
            if (!fault.isEmpty())
                return fault;
        }
        // What the PIN card must restate of this review, as it shows it.
        QStringList restated;
        QVariant rows = review->property("rows");
        if (rows.canConvert<QJSValue>())
            rows = rows.value<QJSValue>().toVariant();
        for (const QVariant &row : rows.toList()) {
            const QVariantMap map = row.toMap();
            if (!map.value(QStringLiteral("restated")).toBool())
                continue;
            QStringList lines;
            for (const QString &line : map.value(QStringLiteral("value")).toString().split(u'\n'))
                if (!line.trimmed().isEmpty())
                    lines.append(line.trimmed());
            restated.append(map.value(QStringLiteral("label")).toString() + u' '
                            + lines.mid(0, 2).join(QStringLiteral(" \u00B7 ")));
        }
        if (!withoutPin && restated.size() < 3)
            return QStringLiteral("the review marks too little for its PIN card to restate: ") + restated.join(u'|');
        const QString confirm = review->property("confirmText").toString();
        if (byKeys) {
            // Tab leads to the confirmation, Return presses it.
            const auto onConfirm = [&] {
                QQuickItem *focused = screens_.window()->activeFocusItem();
                return focused && focused->property("text").toString() == confirm;
            };
            for (int tabs = 0; tabs < 12 && !QTest::qWaitFor(onConfirm, zorvane::testing::waitBudget(300)); ++tabs)
                QTest::keyClick(screens_.window(), Qt::Key_Tab);
            if (!onConfirm())
                return QStringLiteral("the keys do not reach \"") + confirm + QStringLiteral("\" on the review");
            QTest::keyClick(screens_.window(), Qt::Key_Return);
        } else if (!QTest::qWaitFor([&] { return screens_.click(confirm); }, zorvane::testing::waitBudget(5000))) {
            return QStringLiteral("no \"") + confirm + QStringLiteral("\" on the review");
        }
        if (withoutPin) {
            // Sent by the review's confirmation: no PIN card follows.
            QTest::qWait(300);
            return pinShown() ? QStringLiteral("a PIN was asked for a step the service takes without one") : QString();
        }
        if (!QTest::qWaitFor([&] { return pinShown() != nullptr; }, zorvane::testing::waitBudget(15000)))
            return QStringLiteral("no PIN after the review");
        return pinCardOf(name, digits, restates, restated, byKeys);
    }

    // The PIN card of step `name`: it restates the total, `restates` and
    // each row of the review it follows (`reviewed`: "label value"), then
    // `digits` are typed. What went wrong, else empty.
    QString pinCardOf(const QString &name, const QString &digits, const QStringList &restates,
                      const QStringList &reviewed, bool byKeys)
    {
        PinDialogState *pin = pinShown();
        if (!pin)
            return QStringLiteral("no PIN card");
        const QString asked = pin->property("stepName").toString();
        if (asked != name)
            return QStringLiteral("the PIN was asked outside the step's road (\"") + asked + QStringLiteral("\")");
        const QString subtitle = pin->property("subtitle").toString();
        if (!subtitle.contains(MoneyStepReview::totalLabel))
            return QStringLiteral("the PIN card does not restate the total: ") + subtitle;
        for (const QString &part : restates + reviewed)
            if (!SandboxScreens::squeezed(subtitle).contains(SandboxScreens::squeezed(part)))
                return QStringLiteral("the PIN card does not restate \"") + part + QStringLiteral("\": ") + subtitle;
        screens_.screenshot(name + QStringLiteral("-pin"));
        if (byKeys) {
            for (const QChar digit : digits)
                QTest::keyClick(screens_.window(), digit.toLatin1());
            return QString();
        }
        if (!screens_.typePin(digits))
            return QStringLiteral("the PIN could not be typed");
        return QString();
    }

    // A bank deposit's control, once its dialog is open (`control`): the
    // ticket's photo opened and seen, the amount counted and the bank's
    // reference typed, the check attested. What went wrong, else empty.
    static QString controlDeposit(const std::function<BankDepositReviewState *()> &control, const QString &counted,
                                  const QString &reference)
    {
        BankDepositReviewState *review = nullptr;
        if (!QTest::qWaitFor([&] { return (review = control()) != nullptr; }, zorvane::testing::waitBudget(15000)))
            return QStringLiteral("no bank control dialog");
        if (!review->proofViewed()) {
            review->view();
            if (!QTest::qWaitFor([&] { return review->preview()->isOpen(); }, zorvane::testing::waitBudget(15000)))
                return QStringLiteral("the ticket photo does not open");
            review->preview()->close();
            if (!QTest::qWaitFor([&] { return review->proofViewed(); }, zorvane::testing::waitBudget(15000)))
                return QStringLiteral("the ticket photo is not seen");
        }
        review->setCountedAmount(counted);
        review->setBankReference(reference);
        review->setAttested(true);
        return QString();
    }

    // The amount fields on screen a person can type in (the page's and an
    // open dialog's).
    QList<QPointer<QQuickItem>> amountFields() const
    {
        QList<QPointer<QQuickItem>> found;
        const std::function<void(QQuickItem *)> gather = [&found, &gather](QQuickItem *item) {
            if (!item->isVisible() || item->opacity() <= 0)
                return;
            // A field of the amount kind, one that asks for the number
            // keyboard, or one labelled as an amount.
            const bool amount = item->property("amount").toBool()
                || (item->property("inputMethodHints").toInt() & Qt::ImhFormattedNumbersOnly)
                || item->property("label").toString().contains(QStringLiteral("ontant"));
            if (item->inherits("QQuickTextInput") && amount && !item->property("password").toBool()) {
                if (item->isEnabled() && !item->property("readOnly").toBool())
                    found.append(item);
                return;
            }
            for (QQuickItem *below : item->childItems())
                gather(below);
        };
        gather(screens_.window()->contentItem());
        return found;
    }

    // Selects the whole text of `field` and types `text` over it, from the
    // keyboard (an empty text erases it).
    void typeOver(QQuickItem *field, const QString &text)
    {
        field->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(screens_.window(), Qt::Key_A, Qt::ControlModifier);
        if (text.isEmpty())
            QTest::keyClick(screens_.window(), Qt::Key_Backspace);
        for (const QChar key : text)
            QTest::keyClick(screens_.window(), key.toLatin1());
    }

    // While a refusal is told, the person selects an amount and types
    // another: the field shows what she typed, whatever the page does as
    // the refusal goes (a quote dropped, a form read again). Each amount
    // field on screen is typed in under a refusal (the mistake refused
    // again for the next one), then given back its text from the keys; the
    // walk then fills the form right as after the mistake. Empty: it holds.
    QString typedAfterRefusal(const QString &name, const MoneyStepWalk &step)
    {
        const QString typed = QStringLiteral("10");
        // Types over `field`, reads it back once the page is done, and
        // types its text back. Empty: it showed what was typed.
        const auto typeAndRead = [this, &name, &typed](const QPointer<QQuickItem> &field) -> QString {
            const QString label = field->property("label").toString();
            const QString before = field->property("text").toString();
            typeOver(field, typed);
            // What the page does meanwhile is done: a quote dropped, a read.
            zorvane::testing::drainEvents();
            if (!QTest::qWaitFor([&] {
                    MoneyStepOutcome *now = outcomeOf(name);
                    return !now || !now->busy();
                }, zorvane::testing::waitBudget(10000)))
                return QStringLiteral("the step is still busy after “%1” was typed in “%2”").arg(typed, label);
            const QString shown = field ? field->property("text").toString() : QString();
            if (shown != typed)
                return QStringLiteral("“%1” typed in “%2” after a refusal shows “%3”").arg(typed, label, shown);
            if (field)
                typeOver(field, before);
            return QString();
        };
        // A refused quote keeps its form behind "Modifier le montant": the
        // person goes back to it and types.
        const QString edit = QStringLiteral("Modifier le montant");
        if (amountFields().isEmpty() && screens_.showsText(edit)) {
            if (!QTest::qWaitFor([&] { return screens_.click(edit); }, zorvane::testing::waitBudget(5000)))
                return QStringLiteral("“%1” cannot be pressed").arg(edit);
            if (!QTest::qWaitFor([&] { return !amountFields().isEmpty(); }, zorvane::testing::waitBudget(10000)))
                return QStringLiteral("no amount field after “%1”").arg(edit);
            for (const QPointer<QQuickItem> &field : amountFields()) {
                const QString fault = field ? typeAndRead(field) : QString();
                if (!fault.isEmpty())
                    return fault;
            }
            return QString();
        }
        // The mistake made and refused again, for the next field.
        const auto refusedAgain = [this, &name, &step]() -> QString {
            QString fault = step.fillWithMistake();
            if (fault.isEmpty())
                fault = step.press();
            if (!fault.isEmpty())
                return fault;
            if (!QTest::qWaitFor([&] {
                    MoneyStepOutcome *outcome = outcomeOf(name);
                    return outcome && outcome->refused() && !outcome->busy();
                }, zorvane::testing::waitBudget(10000)))
                return QStringLiteral("the mistake was not refused again: ") + screens_.screenText();
            return QString();
        };
        const qsizetype count = amountFields().size();
        for (qsizetype i = 0; i < count; ++i) {
            MoneyStepOutcome *outcome = outcomeOf(name);
            if (!outcome || !outcome->refused()) {
                const QString fault = refusedAgain();
                if (!fault.isEmpty())
                    return fault;
            }
            const QList<QPointer<QQuickItem>> fields = amountFields();
            if (i >= fields.size())
                return QStringLiteral("the refusal took away an amount field");
            const QString fault = typeAndRead(fields.at(i));
            if (!fault.isEmpty())
                return fault;
        }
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
        }, zorvane::testing::waitBudget(10000));
        if (pinShown() || reviewShown())
            return QStringLiteral("the mistake reached the review or the PIN");
        if (!refused || !outcome)
            return QStringLiteral("the mistake was not refused through the step's outcome: ") + screens_.screenText();
        const QString early = outcome->text();
        QTest::qWait(600);
        if (screens_.timesShown(early) != 1)
            return QStringLiteral("the refusal \"%1\" is shown %2 times").arg(early).arg(screens_.timesShown(early));
        screens_.screenshot(name + QStringLiteral("-mistake"));
        fault = typedAfterRefusal(name, step);
        if (!fault.isEmpty())
            return QStringLiteral("typing after a refusal: ") + fault;

        // 2. A wrong PIN: the form stays filled, one text on screen.
        fault = step.fillRight();
        if (!fault.isEmpty())
            return QStringLiteral("right: ") + fault;
        std::optional<FocusTold> focusTold;
        if (step.keysStay)
            focusTold.emplace();
        bool pinAtOnce = step.promisesPin && step.promisesPin();
        fault = step.press();
        if (!fault.isEmpty())
            return QStringLiteral("wrong PIN: ") + fault;
        fault = reviewThenPin(name, moneyStepsWrongPin, step.pinRestates, step.beforeConfirmWithoutPin,
                              bool(step.keysStay), pinAtOnce);
        if (!fault.isEmpty())
            return QStringLiteral("wrong PIN: ") + fault;
        if (!QTest::qWaitFor([&] { outcome = outcomeOf(name); return outcome && !outcome->busy() && outcome->refused(); },
                             zorvane::testing::waitBudget(20000)))
            return QStringLiteral("the wrong PIN was not refused at the page: ") + screens_.screenText();
        const QString refusal = outcome->text();
        QTest::qWait(600);
        if (screens_.timesShown(refusal) != 1)
            return QStringLiteral("the refusal \"%1\" is shown %2 times").arg(refusal).arg(screens_.timesShown(refusal));
        if (screens_.showsText(early))
            return QStringLiteral("the earlier refusal is still shown");
        // Seen whole once the page settled: not under the shell's foot.
        if (!QTest::qWaitFor([&] { return screens_.outOfSight(refusal).isEmpty(); }, zorvane::testing::waitBudget(3000)))
            return QStringLiteral("the refusal \"%1\" is out of sight: %2").arg(refusal, screens_.outOfSight(refusal));
        if (!step.formFilled())
            return QStringLiteral("the form was emptied by the refusal");
        fault = toldBeside(step, refusal);
        if (!fault.isEmpty())
            return QStringLiteral("wrong PIN: ") + fault;
        if (focusTold) {
            fault = keysStayed(step, *focusTold);
            focusTold.reset();
            if (!fault.isEmpty())
                return QStringLiteral("wrong PIN: ") + fault;
        }
        screens_.screenshot(name + QStringLiteral("-wrong-pin"));

        // 3. Success: an empty form, a receipt within reach, nothing earlier.
        pinAtOnce = step.promisesPin && step.promisesPin();
        fault = step.press();
        if (!fault.isEmpty())
            return QStringLiteral("success: ") + fault;
        const std::function<QString()> nothingFirst = [] { return QString(); };
        fault = reviewThenPin(name, pin, step.pinRestates, step.beforeConfirmWithoutPin ? nothingFirst : nullptr, false,
                              pinAtOnce);
        if (!fault.isEmpty())
            return QStringLiteral("success: ") + fault;
        // Told by the page, or, by a page that closes on success, by one
        // notice of the shell on the page that comes next.
        QPointer<MoneyStepOutcome> told;
        const bool applied = QTest::qWaitFor([&] {
            told = outcomeOf(name);
            // A dialog closed on its success leaves its outcome silent: the
            // shell's notice tells it.
            if (told && !told->busy() && !told->shown())
                told = nullptr;
            const OperationFeedbackTone::Tone success =
                step.held ? OperationFeedbackTone::Pending : OperationFeedbackTone::Success;
            return (told && !told->busy() && told->tone() == success)
                || (!told && screens_.showsText(QStringLiteral("Reçu")));
        }, zorvane::testing::waitBudget(30000));
        if (!applied)
            return QStringLiteral("no success told: ") + screens_.screenText();
        // The page settles (the form emptied, the refusal gone) however
        // long a busy machine takes to read the result again.
        (void)QTest::qWaitFor([&] { return !screens_.showsText(refusal) && !step.formFilled(); },
                              zorvane::testing::waitBudget(5000));
        if (screens_.showsText(refusal))
            return QStringLiteral("the refusal is still shown after the success");
        if (step.formFilled())
            return QStringLiteral("the form is still filled after the success");
        if (told && !told->hasReceipt())
            return QStringLiteral("no receipt after the success");
        if (step.doneText) {
            const QString words = step.doneText();
            if (!told || told->text() != words)
                return QStringLiteral("the success is told “%1”, not “%2”").arg(told ? told->text() : QString(), words);
            if (screens_.timesShown(words) != 1)
                return QStringLiteral("the success “%1” is shown %2 times").arg(words).arg(screens_.timesShown(words));
            if (!announced(words))
                return QStringLiteral("the success “%1” is not told to a screen reader").arg(words);
        }
        if (told) {
            const QString fault = toldBeside(step, told->text());
            if (!fault.isEmpty())
                return QStringLiteral("success: ") + fault;
        }
        screens_.screenshot(name + QStringLiteral("-done"));
        if (told) {
            // The page's "Reçu" has the keys, in sight above the shell's
            // bar, and Return opens it.
            const QString fault = receiptOfferHasTheKeys();
            if (!fault.isEmpty())
                return fault;
            QTest::keyClick(screens_.window(), Qt::Key_Return);
        } else if (!screens_.click(QStringLiteral("Reçu")))
            return QStringLiteral("no \"Reçu\" after the success");
        if (!screens_.waitForText(QStringLiteral("Reçu Zorvane"), 10000))
            return QStringLiteral("the receipt does not open");
        screens_.screenshot(name + QStringLiteral("-receipt"));
        if (!QTest::qWaitFor([&] { return screens_.click(QStringLiteral("Fermer")); }, zorvane::testing::waitBudget(5000)))
            return QStringLiteral("the receipt does not close");
        return QString();
    }

    // Whether `words` are in sight within an alert, which a screen reader
    // is told of as it appears (the page's outcome banner).
    bool announced(const QString &words) const
    {
        QList<QQuickItem *> items{screens_.window()->contentItem()};
        while (!items.isEmpty()) {
            QQuickItem *item = items.takeLast();
            if (!item->isVisible())
                continue;
            QAccessibleInterface *face = QAccessible::queryAccessibleInterface(item);
            if (face && face->role() == QAccessible::AlertMessage && face->text(QAccessible::Name).contains(words))
                return true;
            items += item->childItems();
        }
        return false;
    }

    // Where the step says its outcome is told beside a text of its cause:
    // whether it is. Empty: it is (or the step says nothing of it).
    QString toldBeside(const MoneyStepWalk &step, const QString &told) const
    {
        if (!step.toldBeside || told.isEmpty())
            return QString();
        const QString cause = step.toldBeside();
        const qreal gap = screens_.gapBetween(told, cause);
        if (gap < 0 || gap > besideGap)
            return QStringLiteral("“%1” is told %2 px away from “%3”").arg(told).arg(gap).arg(cause);
        return QString();
    }

    // After a refusal told beside a row: the keys are on the control the
    // step was started from, drawn with its focus frame, it was told it has
    // them, and the window tells a screen reader that it holds the focus.
    // Empty: it holds.
    QString keysStayed(const MoneyStepWalk &step, const FocusTold &focus)
    {
        QQuickWindow *window = screens_.window();
        QAccessibleInterface *reader = QAccessible::queryAccessibleInterface(window);
        QQuickItem *control = nullptr;
        QObject *spoken = nullptr;
        const bool kept = QTest::qWaitFor([&] {
            control = step.keysStay();
            QAccessibleInterface *focused = reader ? reader->focusChild() : nullptr;
            spoken = focused && focused->state().focused ? focused->object() : nullptr;
            return control && window->activeFocusItem() == control && focus.lastFocusIn() == control
                && spoken == control && control->property("visualFocus").toBool();
        }, zorvane::testing::waitBudget(5000));
        if (kept) {
            // Seen, with the refusal told beside it, once the page settled.
            if (!QTest::qWaitFor([&] { return screens_.outOfSight(control).isEmpty(); }, zorvane::testing::waitBudget(3000)))
                return QStringLiteral("the control that keeps the keys is out of sight: ") + screens_.outOfSight(control);
            return QString();
        }
        if (!control)
            return QStringLiteral("the control the step was started from is gone");
        if (window->activeFocusItem() == control && focus.lastFocusIn() == control && spoken == control)
            return QStringLiteral("the keys came back to the control the step was started from without its focus frame");
        const auto named = [](QObject *item) {
            return item ? QStringLiteral("%1 “%2”").arg(QString::fromLatin1(item->metaObject()->className()),
                                                       item->property("text").toString())
                        : QStringLiteral("nothing");
        };
        return QStringLiteral("the keys left the control the step was started from: the focus is on %1, the last "
                              "focus event went to %2, a screen reader is told the focus is on %3")
            .arg(named(window->activeFocusItem()), named(focus.lastFocusIn()), named(spoken));
    }

    // After a success told by the page: the focus is on its "Reçu", shown
    // in the window and above the shell's bar of spaces. Empty: it holds.
    QString receiptOfferHasTheKeys()
    {
        QQuickWindow *window = screens_.window();
        QQuickItem *offer = nullptr;
        const bool given = QTest::qWaitFor([&] {
            QQuickItem *focused = window->activeFocusItem();
            offer = focused && focused->isVisible() && focused->property("text").toString() == u"Reçu" ? focused : nullptr;
            return offer != nullptr;
        }, zorvane::testing::waitBudget(5000));
        if (!given) {
            QQuickItem *focused = window->activeFocusItem();
            return QStringLiteral("the receipt offered does not take the keys (the focus is on %1 “%2”)")
                .arg(focused ? QString::fromLatin1(focused->metaObject()->className()) : QStringLiteral("nothing"),
                     focused ? focused->property("text").toString() : QString());
        }
        // Placed once the layouts have run.
        if (!QTest::qWaitFor([&] { return screens_.outOfSight(offer).isEmpty(); }, zorvane::testing::waitBudget(3000)))
            return QStringLiteral("“Reçu” has the keys out of sight: ") + screens_.outOfSight(offer);
        return QString();
    }

    // A step on one item of a list (a request, an order): `listed` puts a
    // fresh item on the page's list; the mistake is that item acted on
    // elsewhere since the list was read (`actedElsewhere`, false when it
    // could not be), refused before any review; `at` finds the item's row,
    // `act` presses its action, `offered` says it still offers it.
    static MoneyStepWalk listedItemWalk(const Demo &who, std::function<QString()> listed,
                                        std::function<bool()> actedElsewhere, std::function<int()> at,
                                        std::function<void(int row)> act, std::function<bool()> offered)
    {
        MoneyStepWalk walk;
        walk.who = who;
        walk.home = QStringLiteral("/dashboard");
        walk.fillWithMistake = [listed, actedElsewhere]() -> QString {
            const QString fault = listed();
            if (!fault.isEmpty())
                return fault;
            // Acted on from another device: the list shown is stale.
            if (!actedElsewhere())
                return QStringLiteral("the item could not be acted on outside the page");
            return QString();
        };
        walk.fillRight = listed;
        walk.press = [at, act] {
            const int row = at();
            if (row < 0)
                return QStringLiteral("the item is not listed");
            act(row);
            return QString();
        };
        walk.formFilled = std::move(offered);
        return walk;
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

    // A Mobile Money withdrawal of Amani's, asked outside the page (from
    // her other device): its id, else empty.
    QString mobileMoneyWithdrawal(const QString &amount)
    {
        SandboxClient phone(screens_.sandbox().baseUrl());
        phone.signIn(amani);
        phone.bindMoneyContext();
        OrderedJson quote = OrderedJson::object();
        quote.set(QStringLiteral("operation_type"), OrderedJson(QStringLiteral("withdrawal")));
        quote.set(QStringLiteral("provider"), OrderedJson(QStringLiteral("orange_money")));
        quote.set(QStringLiteral("contact_phone"), OrderedJson(QStringLiteral("+243810000001")));
        quote.set(QStringLiteral("amount"), OrderedJson(amount));
        quote.set(QStringLiteral("currency"), OrderedJson(QStringLiteral("USD")));
        quote.set(QStringLiteral("source_account_id"), OrderedJson(phone.accountId));
        quote.set(QStringLiteral("accept_terms"), OrderedJson(true));
        quote.set(QStringLiteral("terms_version"), OrderedJson(QStringLiteral("mobile-money-manual-v1")));
        try {
            const HttpResponse quoted =
                runTask(HttpClientTestAccess::post(phone.http, QStringLiteral("/v1/mobile-money/quote"), quote));
            OrderedJson request = OrderedJson::object();
            request.set(QStringLiteral("quote_id"), quoted.data.value(u"data").value(u"quote_id"));
            request.set(QStringLiteral("idempotency_key"), OrderedJson(FinancialFundingService::newIdempotencyKey()));
            request.set(QStringLiteral("transaction_pin"), OrderedJson(pin));
            const HttpResponse sent =
                runTask(HttpClientTestAccess::post(phone.http, QStringLiteral("/v1/mobile-money/requests"), request));
            return sent.data.value(u"data").value(u"request_id").toString();
        } catch (...) {
            return QString();
        }
    }

    // A request's action sent by `who` outside the page, at `revision`;
    // false when refused.
    bool mobileMoneyAction(const Demo &who, const QString &path, const QString &id, const QString &action, qint64 revision)
    {
        return actedOutside(who, path, QStringLiteral("request_id"), id, action, revision);
    }
    // `action` on the item `id` (named by `idKey` in the body) sent by
    // `who` to `path` outside the page, at `revision`; false when refused.
    bool actedOutside(const Demo &who, const QString &path, const QString &idKey, const QString &id,
                      const QString &action, qint64 revision, const QString &note = QString())
    {
        SandboxClient client(screens_.sandbox().baseUrl());
        client.signIn(who);
        OrderedJson body = OrderedJson::object();
        body.set(idKey, OrderedJson(id));
        body.set(QStringLiteral("action"), OrderedJson(action));
        body.set(QStringLiteral("expected_revision"), OrderedJson::integer(revision));
        body.set(QStringLiteral("reason"), OrderedJson(QStringLiteral("Demandée depuis un autre appareil.")));
        if (!note.isEmpty())
            body.set(QStringLiteral("note"), OrderedJson(note));
        body.set(QStringLiteral("idempotency_key"), OrderedJson(FinancialFundingService::newIdempotencyKey()));
        body.set(QStringLiteral("transaction_pin"), OrderedJson(pin));
        try {
            runTask(HttpClientTestAccess::post(client.http, path, body));
            return true;
        } catch (...) {
            return false;
        }
    }

    // Amani's reservation of `amount` USD of Orange credit at Cabine
    // Matonge (or at the cash point `cabine`), made outside the page (from
    // her other device): its id, else empty.
    QString airtimeOrder(const QString &amount, const QString &cabine = QStringLiteral("c4b1e000-0005-4a00-9000-000000000005"))
    {
        SandboxClient phone(screens_.sandbox().baseUrl());
        phone.signIn(amani);
        phone.bindMoneyContext();
        OrderedJson quote = OrderedJson::object();
        quote.set(QStringLiteral("cabine_id"), OrderedJson(cabine));
        quote.set(QStringLiteral("offer_id"), OrderedJson(QStringLiteral("a17e0000-0004-4a00-9000-000000000004")));
        quote.set(QStringLiteral("source_account_id"), OrderedJson(phone.accountId));
        quote.set(QStringLiteral("phone_number"), OrderedJson(QStringLiteral("+243810000001")));
        quote.set(QStringLiteral("accept_terms"), OrderedJson(true));
        quote.set(QStringLiteral("terms_version"), OrderedJson(QStringLiteral("airtime-cabine-v2")));
        quote.set(QStringLiteral("amount"), OrderedJson(amount));
        try {
            const HttpResponse quoted = runTask(
                HttpClientTestAccess::post(phone.http, QStringLiteral("/v1/services/airtime/purchase/quote"), quote));
            OrderedJson confirm = OrderedJson::object();
            confirm.set(QStringLiteral("quote_id"), quoted.data.value(u"data").value(u"quote_id"));
            confirm.set(QStringLiteral("idempotency_key"), OrderedJson(FinancialFundingService::newIdempotencyKey()));
            confirm.set(QStringLiteral("transaction_pin"), OrderedJson(pin));
            const HttpResponse sent = runTask(
                HttpClientTestAccess::post(phone.http, QStringLiteral("/v1/services/airtime/purchase/confirm"), confirm));
            return sent.data.value(u"data").value(u"order_id").toString();
        } catch (...) {
            return QString();
        }
    }

    // Amani's `action` on her order `id` at `revision`, outside the page;
    // false when refused.
    bool airtimeOrderAction(const QString &id, const QString &action, qint64 revision)
    {
        return actedOutside(amani, QStringLiteral("/v1/services/airtime/orders/") + id + QStringLiteral("/actions"),
                            QStringLiteral("order_id"), id, action, revision);
    }

    // The order `id` as the airtime page lists it: its index (its card's
    // small print is the whole id), and whether it offers `word`.
    static int airtimeOrderAt(AirtimeBuyerScreenState *page, const QString &id)
    {
        return airtimeCardOf(page ? page->orders() : QVariantList(), id);
    }
    static int airtimeCardOf(const QVariantList &cards, const QString &id)
    {
        for (int i = 0; i < cards.size(); ++i)
            for (const QVariant &line : cards.at(i).toMap().value(QStringLiteral("lines")).toList())
                if (line.toMap().value(QStringLiteral("text")).toString() == QStringLiteral("Suivi : ") + id)
                    return i;
        return -1;
    }
    static bool airtimeOrderOffers(AirtimeBuyerScreenState *page, const QString &id, const QString &word)
    {
        const int at = airtimeOrderAt(page, id);
        return at >= 0 && rowOffers(page->orders().at(at), QStringLiteral("action"), word);
    }
    // A listed row's actions (`actions`, each naming its word under `key`)
    // hold `word`.
    static bool rowOffers(const QVariant &row, const QString &key, const QString &word)
    {
        for (const QVariant &action : row.toMap().value(QStringLiteral("actions")).toList())
            if (action.toMap().value(key).toString() == word)
                return true;
        return false;
    }

    // The request `id` as the Mobile Money page lists it: its index, and
    // whether it offers `word`.
    static int listedAt(ManualServiceScreenState *page, const QString &id)
    {
        const QVariantList rows = page ? page->requests() : QVariantList();
        for (int i = 0; i < rows.size(); ++i)
            if (rows.at(i).toMap().value(QStringLiteral("trackLine")).toString().endsWith(id))
                return i;
        return -1;
    }
    static bool offers(ManualServiceScreenState *page, const QString &id, const QString &word)
    {
        const int at = listedAt(page, id);
        return at >= 0 && rowOffers(page->requests().at(at), QStringLiteral("word"), word);
    }

    // The bills page, with the sheet of the biller named `label` open
    // (kept when it already is); what went wrong, else empty.
    QString openBiller(QPointer<BillsScreenState> &bills, const QString &label)
    {
        if (!bills || screens_.location() != u"/bills")
            bills = screens_.open<BillsScreenState>(QStringLiteral("/bills"));
        if (!bills || !QTest::qWaitFor([&] { return bills && !bills->billers().isEmpty(); }, zorvane::testing::waitBudget(15000)))
            return QStringLiteral("no billers");
        if (!bills->connected() && !bills->manualOpen()) {
            const QVariantList cards = bills->billers();
            for (int i = 0; i < cards.size(); ++i)
                if (cards.at(i).toMap().value(QStringLiteral("label")).toString() == label)
                    bills->openBiller(i);
        }
        return QString();
    }

    // A SNEL bill of Amani's reserved outside the page (from her other
    // device): its id, else empty.
    QString billReservation(const QString &amount)
    {
        SandboxClient phone(screens_.sandbox().baseUrl());
        phone.signIn(amani);
        phone.bindMoneyContext();
        OrderedJson bill = OrderedJson::object();
        bill.set(QStringLiteral("biller"), OrderedJson(QStringLiteral("electricity")));
        bill.set(QStringLiteral("customer_reference"), OrderedJson(QStringLiteral("SNEL-4410021")));
        bill.set(QStringLiteral("amount"), OrderedJson(amount));
        bill.set(QStringLiteral("currency"), OrderedJson(QStringLiteral("USD")));
        bill.set(QStringLiteral("idempotency_key"), OrderedJson(FinancialFundingService::newIdempotencyKey()));
        bill.set(QStringLiteral("transaction_pin"), OrderedJson(pin));
        try {
            const HttpResponse sent =
                runTask(HttpClientTestAccess::post(phone.http, QStringLiteral("/v1/services/bills/pay"), bill));
            return sent.data.value(u"bill_payment_id").toString();
        } catch (...) {
            return QString();
        }
    }

    // A pot of Amani's, paid to her own account, with her participation of
    // `amount` USD, then cancelled (`ending` "cancel": its refunds are
    // open) or closed ("close": its payout is open), made outside the page
    // (from her other device): the pot's and the participation's ids, else
    // empty.
    QPair<QString, QString> endedPot(const QString &amount, const QString &ending)
    {
        SandboxClient phone(screens_.sandbox().baseUrl());
        phone.signIn(amani);
        phone.bindMoneyContext();
        const auto post = [&phone](const QString &path, const OrderedJson &body) {
            return runTask(HttpClientTestAccess::post(phone.http, path, body)).data.value(u"data");
        };
        try {
            OrderedJson pot = OrderedJson::object();
            pot.set(QStringLiteral("title"), OrderedJson(QStringLiteral("Cadeau de départ de Maman Rose")));
            pot.set(QStringLiteral("description"), OrderedJson(QStringLiteral("Un cadeau commun pour son départ.")));
            pot.set(QStringLiteral("currency"), OrderedJson(QStringLiteral("USD")));
            pot.set(QStringLiteral("mode"), OrderedJson(QStringLiteral("flexible")));
            pot.set(QStringLiteral("closes_at"),
                    OrderedJson(QDateTime::currentDateTimeUtc().addDays(30).toString(Qt::ISODateWithMs)));
            pot.set(QStringLiteral("beneficiary_account_id"), OrderedJson(phone.accountId));
            pot.set(QStringLiteral("idempotency_key"), OrderedJson(FinancialFundingService::newIdempotencyKey()));
            const QString id = post(QStringLiteral("/v1/cagnottes"), pot).value(u"campaign_id").toString();
            OrderedJson part = OrderedJson::object();
            part.set(QStringLiteral("campaign_id"), OrderedJson(id));
            part.set(QStringLiteral("amount"), OrderedJson(amount));
            part.set(QStringLiteral("source_account_id"), OrderedJson(phone.accountId));
            part.set(QStringLiteral("accept_terms"), OrderedJson(true));
            part.set(QStringLiteral("transaction_pin"), OrderedJson(pin));
            part.set(QStringLiteral("idempotency_key"), OrderedJson(FinancialFundingService::newIdempotencyKey()));
            const QString path = QStringLiteral("/v1/cagnottes/") + id;
            const QString contribution = post(path + QStringLiteral("/contribute"), part).value(u"contribution_id").toString();
            OrderedJson cancel = OrderedJson::object();
            cancel.set(QStringLiteral("campaign_id"), OrderedJson(id));
            cancel.set(QStringLiteral("transaction_pin"), OrderedJson(pin));
            cancel.set(QStringLiteral("idempotency_key"), OrderedJson(FinancialFundingService::newIdempotencyKey()));
            post(path + u'/' + ending, cancel);
            return {id, contribution};
        } catch (...) {
            return {};
        }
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
            // From the keys: the send button focused, Return.
            step.press = [this, transfer] {
                if (!*transfer)
                    return QStringLiteral("the transfer page went");
                return screens_.pressWithKey([this] { return named(QStringLiteral("transfer-send")); }, Qt::Key_Return,
                                             QStringLiteral("transfer-send"));
            };
            step.keysStay = [this] { return named(QStringLiteral("transfer-send")); };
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
                if (!QTest::qWaitFor([&] { return *exchange && !(*exchange)->busy() && (*exchange)->hasQuote(); }, zorvane::testing::waitBudget(15000)))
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
                if (!*goal || !QTest::qWaitFor([&] { return *goal && (*goal)->hasGoal() && (*goal)->canAct(); }, zorvane::testing::waitBudget(15000)))
                    return QStringLiteral("no savings goal page");
                SavingsFormState *form = (*goal)->form();
                if (!form->isOpen()) {
                    if (withdrawal)
                        (*goal)->withdraw();
                    else
                        (*goal)->deposit();
                }
                if (!QTest::qWaitFor([&] { return form->isOpen(); }, zorvane::testing::waitBudget(10000)))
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

        // The Boutique Kivu's payment requests: CMD-1044 of 2 000 USD is
        // above Amani's dollars, CMD-1043 of 15 000 CDF within her francs.
        {
            auto checkout = std::make_shared<QPointer<CheckoutScreenState>>();
            MoneyStepWalk step;
            step.who = amani;
            step.home = QStringLiteral("/dashboard");
            const auto fill = [this, checkout](const QString &code) -> QString {
                const QString route = QStringLiteral("/checkout/") + code;
                if (!*checkout || screens_.location() != route)
                    *checkout = screens_.open<CheckoutScreenState>(route);
                if (!*checkout || !QTest::qWaitFor([&] { return *checkout && (*checkout)->payable(); }, zorvane::testing::waitBudget(15000)))
                    return QStringLiteral("the request is not payable: ")
                        + (*checkout ? (*checkout)->bannerMessage() : screens_.location());
                return QString();
            };
            step.fillWithMistake = [fill] { return fill(QStringLiteral("MP7A6B5C4D3E")); };
            step.fillRight = [fill] { return fill(QStringLiteral("MP5F6E7D8C9B")); };
            step.press = [checkout] {
                if (!*checkout)
                    return QStringLiteral("the checkout page went");
                (*checkout)->pay();
                return QString();
            };
            // The request stays payable after a refusal; once paid it is not.
            step.formFilled = [checkout] { return *checkout && (*checkout)->payable(); };
            rows.emplace(MoneyStepNames::merchantCheckout, step);
        }

        // REGIDESO: the arrears of Amani's shop contract RG-00765433
        // (2 500 000 CDF) are above her francs; her home contract's invoice
        // RG-00765432 (45 000 CDF) is within them. The payment is reserved
        // until REGIDESO confirms it.
        {
            auto bills = std::make_shared<QPointer<BillsScreenState>>();
            MoneyStepWalk step;
            step.who = amani;
            step.home = QStringLiteral("/dashboard");
            step.held = true;
            const auto fill = [this, bills](const QString &contract) -> QString {
                const QString fault = openBiller(*bills, QStringLiteral("REGIDESO"));
                if (!fault.isEmpty())
                    return fault;
                ConnectedBillSheetState *sheet = (*bills)->connected();
                if (!sheet)
                    return QStringLiteral("no REGIDESO sheet");
                sheet->setReference(contract);
                sheet->setProvince(QStringLiteral("kinshasa"));
                sheet->lookup();
                if (!QTest::qWaitFor([&] { return *bills && (*bills)->connected() == sheet && !sheet->busy()
                                                  && sheet->selectedIndex() >= 0; }, zorvane::testing::waitBudget(15000)))
                    return QStringLiteral("no invoice for ") + contract + u' ' + sheet->errorText();
                return QString();
            };
            step.fillWithMistake = [fill] { return fill(QStringLiteral("RG-00765433")); };
            step.fillRight = [fill] { return fill(QStringLiteral("RG-00765432")); };
            step.press = [bills] {
                if (!*bills || !(*bills)->connected())
                    return QStringLiteral("the REGIDESO sheet went");
                (*bills)->connected()->pay();
                return QString();
            };
            step.formFilled = [bills] {
                ConnectedBillSheetState *sheet = *bills ? (*bills)->connected() : nullptr;
                return sheet && !sheet->reference().isEmpty() && sheet->selectedIndex() >= 0;
            };
            rows.emplace(MoneyStepNames::billPayment, step);
        }

        // A SNEL bill typed by hand: 5 000 USD is above Amani's dollars;
        // 10 USD and its fee are reserved until Zorvane documents the
        // settlement.
        {
            auto bills = std::make_shared<QPointer<BillsScreenState>>();
            MoneyStepWalk step;
            step.who = amani;
            step.home = QStringLiteral("/dashboard");
            step.held = true;
            const auto fill = [this, bills](const QString &amount) -> QString {
                const QString fault = openBiller(*bills, QStringLiteral("SNEL Électricité"));
                if (!fault.isEmpty())
                    return fault;
                if (!(*bills)->manualOpen())
                    return QStringLiteral("no SNEL sheet");
                (*bills)->setCustomerReference(QStringLiteral("SNEL-4410021"));
                (*bills)->setCurrency(QStringLiteral("USD"));
                (*bills)->setAmount(amount);
                return QString();
            };
            step.fillWithMistake = [fill] { return fill(QStringLiteral("5000")); };
            step.fillRight = [fill] { return fill(QStringLiteral("10")); };
            step.press = [this] {
                QQuickItem *submit = named(QStringLiteral("bills-manual-submit"));
                if (!submit || !submit->isVisible() || !QMetaObject::invokeMethod(submit, "clicked"))
                    return QStringLiteral("no \"Vérifier le paiement\" on the SNEL sheet");
                return QString();
            };
            step.formFilled = [bills] { return *bills && (*bills)->manualOpen() && !(*bills)->amount().isEmpty(); };
            rows.emplace(MoneyStepNames::manualBillPayment, step);
        }

        // The cancellation of a bill reservation, on Amani's list: one
        // cancelled from her other device since the list was read is
        // refused before any review; one still open comes back, fee
        // included, once.
        {
            auto bills = std::make_shared<QPointer<BillsScreenState>>();
            auto target = std::make_shared<QString>();
            const auto at = [](BillsScreenState *page, const QString &id) {
                const QVariantList cards = page ? page->payments() : QVariantList();
                for (int i = 0; i < cards.size(); ++i)
                    if (cards.at(i).toMap().value(QStringLiteral("id")).toString() == id)
                        return i;
                return -1;
            };
            const auto cancellable = [at](BillsScreenState *page, const QString &id) {
                const int i = at(page, id);
                return i >= 0 && page->payments().at(i).toMap().value(QStringLiteral("canCancel")).toBool();
            };
            MoneyStepWalk step;
            step.who = amani;
            step.home = QStringLiteral("/dashboard");
            const auto listed = [this, bills, target, cancellable]() -> QString {
                const QString id = billReservation(QStringLiteral("2"));
                if (id.isEmpty())
                    return QStringLiteral("no bill reserved");
                *target = id;
                if (!*bills || screens_.location() != u"/bills")
                    *bills = screens_.open<BillsScreenState>(QStringLiteral("/bills"));
                if (!*bills)
                    return QStringLiteral("no bills page");
                (*bills)->refreshHistory();
                if (!QTest::qWaitFor([&] { return *bills && cancellable(*bills, id); }, zorvane::testing::waitBudget(15000)))
                    return QStringLiteral("the reservation is not offered to cancel");
                return QString();
            };
            step.fillWithMistake = [this, listed, target]() -> QString {
                const QString fault = listed();
                if (!fault.isEmpty())
                    return fault;
                // Cancelled from her other device: the list shown is stale.
                SandboxClient phone(screens_.sandbox().baseUrl());
                phone.signIn(amani);
                OrderedJson body = OrderedJson::object();
                body.set(QStringLiteral("reason"), OrderedJson(QStringLiteral("Annulée depuis un autre appareil.")));
                body.set(QStringLiteral("idempotency_key"), OrderedJson(FinancialFundingService::newIdempotencyKey()));
                body.set(QStringLiteral("pin"), OrderedJson(pin));
                body.set(QStringLiteral("idempotency_key"), OrderedJson(FinancialFundingService::newIdempotencyKey()));
                try {
                    runTask(HttpClientTestAccess::post(
                        phone.http, QStringLiteral("/v1/services/bills/payments/") + *target + QStringLiteral("/cancel"), body));
                } catch (...) {
                    return QStringLiteral("the reservation could not be cancelled outside the page");
                }
                return QString();
            };
            step.fillRight = listed;
            step.press = [bills, target, at] {
                const int i = at(*bills, *target);
                if (i < 0)
                    return QStringLiteral("the reservation is not listed");
                (*bills)->cancelPayment(i);
                return QString();
            };
            // The reservation still offers its cancellation.
            step.formFilled = [bills, target, cancellable] { return *bills && cancellable(*bills, *target); };
            rows.emplace(MoneyStepNames::billCancellation, step);
        }

        // A Mobile Money withdrawal of 5 000 USD is above Amani's dollars;
        // one of 5 USD is reserved until an operator pays it out.
        {
            auto mobile = std::make_shared<QPointer<ManualServiceScreenState>>();
            MoneyStepWalk walk;
            walk.who = amani;
            walk.home = QStringLiteral("/dashboard");
            walk.held = true;
            const auto fill = [this, mobile](const QString &amount) -> QString {
                if (!*mobile || screens_.location() != u"/mobile-money")
                    *mobile = screens_.open<ManualServiceScreenState>(QStringLiteral("/mobile-money"));
                if (!*mobile || !QTest::qWaitFor([&] { return *mobile && (*mobile)->canSubmit(); }, zorvane::testing::waitBudget(15000)))
                    return QStringLiteral("the Mobile Money form is not ready: ")
                        + (*mobile ? (*mobile)->bannerText() : screens_.location());
                (*mobile)->setOperationType(QStringLiteral("withdrawal"));
                (*mobile)->setCurrency(QStringLiteral("USD"));
                (*mobile)->setPhone(QStringLiteral("+243810000001"));
                (*mobile)->setAmount(amount);
                (*mobile)->setTermsAccepted(true);
                return QString();
            };
            walk.fillWithMistake = [fill] { return fill(QStringLiteral("5000")); };
            walk.fillRight = [fill] { return fill(QStringLiteral("5")); };
            walk.press = [mobile] {
                if (!*mobile)
                    return QStringLiteral("the Mobile Money page went");
                (*mobile)->submit();
                return QString();
            };
            walk.formFilled = [mobile] { return *mobile && !(*mobile)->amount().isEmpty(); };
            rows.emplace(MoneyStepNames::mobileMoney, walk);
        }
        // Amani's Mobile Money requests, on their list: a cancellation and
        // a reconfirmation. A request acted on from her other device since
        // the list was read is refused before any review; one still open
        // is cancelled (its reservation back) or reconfirmed once.
        for (const bool cancelling : {true, false}) {
            auto mobile = std::make_shared<QPointer<ManualServiceScreenState>>();
            auto target = std::make_shared<QString>();
            const QString word = cancelling ? QStringLiteral("cancel") : QStringLiteral("reauthorize");
            // A request waiting on the list: one to cancel, or one an
            // operator asked her to reconfirm.
            const auto listed = [this, mobile, target, word, cancelling]() -> QString {
                const QString id = mobileMoneyWithdrawal(QStringLiteral("3"));
                if (id.isEmpty())
                    return QStringLiteral("no Mobile Money request");
                if (!cancelling) {
                    const QString admin = QStringLiteral("/v1/admin/mobile-money/") + id;
                    if (!mobileMoneyAction(moneyStepsAdmin, admin + QStringLiteral("/claim"), id, QStringLiteral("claim"), 1)
                        || !mobileMoneyAction(moneyStepsAdmin, admin + QStringLiteral("/verification"), id,
                                              QStringLiteral("verification"), 2))
                        return QStringLiteral("no verification asked of the request");
                }
                *target = id;
                if (!*mobile || screens_.location() != u"/mobile-money")
                    *mobile = screens_.open<ManualServiceScreenState>(QStringLiteral("/mobile-money"));
                if (!*mobile)
                    return QStringLiteral("no Mobile Money page");
                (*mobile)->load();
                if (!QTest::qWaitFor([&] { return *mobile && offers(*mobile, id, word); }, zorvane::testing::waitBudget(15000)))
                    return QStringLiteral("the request does not offer ") + word;
                return QString();
            };
            // The request still offers its action.
            MoneyStepWalk walk = listedItemWalk(
                amani, listed,
                [this, target, word, cancelling] {
                    const QString path = QStringLiteral("/v1/mobile-money/requests/") + *target + u'/' + word;
                    return mobileMoneyAction(amani, path, *target, word, cancelling ? 1 : 3);
                },
                [mobile, target] { return listedAt(*mobile, *target); },
                [mobile, word](int row) { (*mobile)->action(row, word); },
                [mobile, target, word] { return *mobile && offers(*mobile, *target, word); });
            rows.emplace(cancelling ? MoneyStepNames::mobileMoneyCancel : MoneyStepNames::mobileMoneyReconfirm, walk);
        }
    }

    // The group steps: tontines, pots, escrows and group purchases.
    void groupWalks(std::map<QString, MoneyStepWalk> &rows)
    {
        // A sheet's button pressed by its name, and whether its amount
        // field is shown filled.
        const auto pressNamed = [this](const QString &button) {
            return [this, button] {
                QQuickItem *submit = named(button);
                if (!submit || !QMetaObject::invokeMethod(submit, "clicked"))
                    return QStringLiteral("no button ") + button;
                return QString();
            };
        };
        const auto fieldFilled = [this](const QString &field) {
            return [this, field] {
                QQuickItem *shown = named(field);
                return shown && shown->isVisible() && !shown->property("text").toString().isEmpty();
            };
        };
        // A tontine contribution above the rest due (25,00 USD).
        {
            auto detail = std::make_shared<QPointer<TontineDetailScreenState>>();
            MoneyStepWalk step;
            step.who = amani;
            step.home = QStringLiteral("/dashboard");
            const auto fill = [this, detail](const QString &amount) -> QString {
                if (!*detail)
                    *detail = screens_.open<TontineDetailScreenState>(QStringLiteral("/tontines/") + moneyStepsMatonge);
                if (!*detail || !QTest::qWaitFor([&] { return *detail && (*detail)->hasRecord(); }, zorvane::testing::waitBudget(15000)))
                    return QStringLiteral("no tontine page");
                if (!named(QStringLiteral("tontine-amount-field")))
                    (*detail)->panelAction(QStringLiteral("pay"));
                QQuickItem *field = nullptr;
                if (!QTest::qWaitFor([&] { return (field = named(QStringLiteral("tontine-amount-field"))) != nullptr; },
                                     zorvane::testing::waitBudget(10000)))
                    return QStringLiteral("no contribution sheet");
                field->setProperty("text", amount);
                return QString();
            };
            step.fillWithMistake = [fill] { return fill(QStringLiteral("30")); };
            step.fillRight = [fill] { return fill(QStringLiteral("25")); };
            step.press = pressNamed(QStringLiteral("tontine-amount-submit"));
            step.formFilled = fieldFilled(QStringLiteral("tontine-amount-field"));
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
                if (!*pot || !QTest::qWaitFor([&] { return *pot && (*pot)->canAct(); }, zorvane::testing::waitBudget(15000)))
                    return QStringLiteral("no pot page");
                CagnotteContributionState *form = (*pot)->contributionForm();
                if (!form->isOpen() && !QTest::qWaitFor([&] { return screens_.click(QStringLiteral("Contribuer")); }, zorvane::testing::waitBudget(5000)))
                    return QStringLiteral("no \"Contribuer\"");
                if (!QTest::qWaitFor([&] { return form->isOpen(); }, zorvane::testing::waitBudget(15000)))
                    return QStringLiteral("no contribution form");
                form->setAmountText(amount);
                form->setTermsAccepted(true);
                return QString();
            };
            step.fillWithMistake = [fill] { return fill(QStringLiteral("5000")); };
            step.fillRight = [fill] { return fill(QStringLiteral("10")); };
            step.press = [this] {
                if (!QTest::qWaitFor([&] { return screens_.click(QStringLiteral("Confirmer et saisir mon PIN")); }, zorvane::testing::waitBudget(5000)))
                    return QStringLiteral("no \"Confirmer et saisir mon PIN\"");
                return QString();
            };
            step.formFilled = [pot] {
                return *pot && (*pot)->contributionForm()->isOpen() && !(*pot)->contributionForm()->amountText().isEmpty();
            };
            rows.emplace(MoneyStepNames::potContribution, step);
        }

        // A refund from a cancelled pot of Amani's: one refunded from her
        // other device since the page was read is refused before any
        // review; one still held comes back to its account once.
        {
            auto pot = std::make_shared<QPointer<CagnotteDetailScreenState>>();
            auto target = std::make_shared<QPair<QString, QString>>();
            const auto refundable = [](CagnotteDetailScreenState *page, const QString &id) {
                for (const QVariant &card : page ? page->contributions() : QVariantList())
                    if (card.toMap().value(QStringLiteral("contributionId")).toString() == id)
                        return card.toMap().value(QStringLiteral("refundable")).toBool();
                return false;
            };
            MoneyStepWalk step;
            step.who = amani;
            step.home = QStringLiteral("/dashboard");
            const auto opened = [this, pot, target, refundable]() -> QString {
                *target = endedPot(QStringLiteral("3"), QStringLiteral("cancel"));
                if (target->second.isEmpty())
                    return QStringLiteral("no refundable pot");
                *pot = screens_.open<CagnotteDetailScreenState>(QStringLiteral("/cagnottes/") + target->first);
                if (!*pot || !QTest::qWaitFor([&] { return *pot && (*pot)->canAct() && refundable(*pot, target->second); },
                                              zorvane::testing::waitBudget(15000)))
                    return QStringLiteral("the participation is not offered to refund");
                return QString();
            };
            step.fillWithMistake = [this, opened, target]() -> QString {
                const QString fault = opened();
                if (!fault.isEmpty())
                    return fault;
                // Refunded from her other device: the page shown is stale.
                SandboxClient phone(screens_.sandbox().baseUrl());
                phone.signIn(amani);
                OrderedJson body = OrderedJson::object();
                body.set(QStringLiteral("campaign_id"), OrderedJson(target->first));
                body.set(QStringLiteral("contribution_id"), OrderedJson(target->second));
                body.set(QStringLiteral("transaction_pin"), OrderedJson(pin));
                body.set(QStringLiteral("idempotency_key"), OrderedJson(FinancialFundingService::newIdempotencyKey()));
                try {
                    runTask(HttpClientTestAccess::post(phone.http, QStringLiteral("/v1/cagnottes/") + target->first
                                                                       + QStringLiteral("/contributions/") + target->second
                                                                       + QStringLiteral("/refund"),
                                                       body));
                } catch (...) {
                    return QStringLiteral("the participation could not be refunded outside the page");
                }
                return QString();
            };
            step.fillRight = opened;
            // The participation's own button, on its card, from the keys.
            const auto refundButton = [this, target] {
                return named(QStringLiteral("cagnotte-detail-refund-") + target->second);
            };
            step.press = [this, refundButton] {
                return pressFromTheKeys(refundButton, QStringLiteral("Demander mon remboursement"));
            };
            // The participation is still offered to refund.
            step.formFilled = [pot, target, refundable] { return *pot && refundable(*pot, target->second); };
            step.keysStay = refundButton;
            rows.emplace(MoneyStepNames::potRefund, step);
        }

        // The manager pays out of the tontine's cash: an approved loan of
        // 100 USD is more than the cash holds; then the cycle's payout.
        {
            auto detail = std::make_shared<QPointer<TontineDetailScreenState>>();
            auto paying = std::make_shared<QVariantMap>();
            MoneyStepWalk step;
            step.who = amani;
            step.home = QStringLiteral("/dashboard");
            const auto rowWith = [detail](bool cycles, const QString &flag) {
                const QVariantList rows = !*detail ? QVariantList()
                                                   : cycles ? (*detail)->cycleRows() : (*detail)->requestRows();
                for (const QVariant &row : rows)
                    if (row.toMap().value(flag).toBool())
                        return row.toMap().value(QStringLiteral("record")).toMap();
                return QVariantMap();
            };
            const auto open = [this, detail]() -> TontineProvider * {
                if (!*detail || screens_.location() != QStringLiteral("/tontines/") + moneyStepsMatonge)
                    *detail = screens_.open<TontineDetailScreenState>(QStringLiteral("/tontines/") + moneyStepsMatonge);
                if (!*detail || !QTest::qWaitFor([&] { return *detail && (*detail)->hasRecord(); }, zorvane::testing::waitBudget(15000)))
                    return nullptr;
                return screens_.app()->holderAs<TontineProvider>(HolderSlot::tontines);
            };
            step.fillWithMistake = [open, detail, paying, rowWith]() -> QString {
                TontineProvider *holder = open();
                if (!holder)
                    return QStringLiteral("no tontine page");
                if (rowWith(false, QStringLiteral("canPay")).isEmpty()) {
                    OrderedJson loan = OrderedJson::object();
                    loan.set(QStringLiteral("request_type"), OrderedJson(QStringLiteral("loan")));
                    loan.set(QStringLiteral("amount"), OrderedJson(QStringLiteral("100")));
                    loan.set(QStringLiteral("repayment_count"), OrderedJson::integer(1));
                    loan.set(QStringLiteral("auto_approve"), OrderedJson(true));
                    loan.set(QStringLiteral("title"), OrderedJson(QStringLiteral("Stock")));
                    loan.set(QStringLiteral("reason"), OrderedJson(QStringLiteral("Réassort de la boutique")));
                    if (!runTask(holder->createRequest(moneyStepsMatonge, loan)))
                        return QStringLiteral("the loan could not be asked: ") + holder->errorText();
                    runTask(holder->loadDetail(moneyStepsMatonge, true));
                }
                *paying = rowWith(false, QStringLiteral("canPay"));
                if (paying->isEmpty())
                    return QStringLiteral("no approved loan to pay");
                paying->insert(QStringLiteral("kind"), QStringLiteral("request"));
                return QString();
            };
            step.fillRight = [open, detail, paying, rowWith]() -> QString {
                TontineProvider *holder = open();
                if (!holder)
                    return QStringLiteral("no tontine page");
                // The first cycle is ready once Amani's own part is paid.
                if (rowWith(true, QStringLiteral("canPayout")).isEmpty()) {
                    runTask(holder->payContribution(QStringLiteral("7d1e0000-0019-4c00-8000-000000000101"),
                                                    QStringLiteral("25"), pin, moneyStepsMatonge));
                    runTask(holder->loadDetail(moneyStepsMatonge, true));
                }
                *paying = rowWith(true, QStringLiteral("canPayout"));
                if (paying->isEmpty())
                    return QStringLiteral("no cycle ready to pay out");
                paying->insert(QStringLiteral("kind"), QStringLiteral("cycle"));
                return QString();
            };
            step.press = [detail, paying] {
                if (!*detail)
                    return QStringLiteral("the tontine page went");
                if (paying->value(QStringLiteral("kind")).toString() == u"request")
                    (*detail)->payRequest(*paying);
                else
                    (*detail)->payoutCycle(*paying);
                return QString();
            };
            // The payout is still offered (the cycle "Verser").
            step.formFilled = [rowWith] { return !rowWith(true, QStringLiteral("canPayout")).isEmpty(); };
            rows.emplace(MoneyStepNames::tontinePayout, step);
        }

        // Amani's contribution to the rice purchase: 5 000 USD is far above
        // her balance; the sheet stays open after a wrong PIN.
        {
            auto page = std::make_shared<QPointer<GroupPurchasesScreenState>>();
            MoneyStepWalk step;
            step.who = amani;
            step.home = QStringLiteral("/dashboard");
            const auto fill = [this, page](const QString &amount) -> QString {
                if (!*page || screens_.location() != u"/group-purchases")
                    *page = screens_.open<GroupPurchasesScreenState>(QStringLiteral("/group-purchases"));
                if (!*page)
                    return QStringLiteral("no group purchases page");
                QQuickItem *field = named(QStringLiteral("group-purchase-contribution-amount"));
                if (!field) {
                    if (!QTest::qWaitFor([&] { return screens_.click(QStringLiteral("Contribuer")); }, zorvane::testing::waitBudget(15000)))
                        return QStringLiteral("no \"Contribuer\"");
                    if (!QTest::qWaitFor([&] {
                            return (field = named(QStringLiteral("group-purchase-contribution-amount"))) != nullptr;
                        }, zorvane::testing::waitBudget(10000)))
                        return QStringLiteral("no contribution sheet");
                }
                field->setProperty("text", amount);
                return QString();
            };
            step.fillWithMistake = [fill] { return fill(QStringLiteral("5000")); };
            step.fillRight = [fill] { return fill(QStringLiteral("10")); };
            step.press = pressNamed(QStringLiteral("group-purchase-contribution-continue"));
            step.formFilled = fieldFilled(QStringLiteral("group-purchase-contribution-amount"));
            rows.emplace(MoneyStepNames::groupPurchase, step);
        }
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
                if (!*deposit || !QTest::qWaitFor([&] { return *deposit && (*deposit)->hasScope(); }, zorvane::testing::waitBudget(15000)))
                    return QStringLiteral("no deposit page");
                (*deposit)->chooseCurrency(QStringLiteral("USD"));
                (*deposit)->takeCustomer(bintouQr());
                (*deposit)->setAmountText(amount);
                return QString();
            };
            step.fillWithMistake = [fill] { return fill(QStringLiteral("100000")); };
            step.fillRight = [fill] { return fill(QStringLiteral("5")); };
            step.press = [this] {
                if (!QTest::qWaitFor([&] { return screens_.click(QStringLiteral("Valider le dépôt")); }, zorvane::testing::waitBudget(5000)))
                    return QStringLiteral("no \"Valider le dépôt\"");
                return QString();
            };
            step.formFilled = [deposit] { return *deposit && !(*deposit)->amountText().isEmpty(); };
            // The cash stays at the counter: the cash point's account goes
            // down, the customer's is credited, each by its number.
            step.pinRestates = {QStringLiteral("Compte débité Compte de la cabine · Cabine Matonge · 243 000000000058"),
                                QStringLiteral("Compte crédité Bintou Kalala · 243 000000000025")};
            rows.emplace(MoneyStepNames::cashDeposit, step);
        }

        // The Ecole Amani's payroll, confirmed by its owner: a lot of
        // 100 000 USD is far above the school's account.
        {
            auto payroll = std::make_shared<QPointer<OrganizationPayrollScreenState>>();
            auto lots = std::make_shared<int>(0);
            MoneyStepWalk step;
            step.who = amani;
            step.home = QStringLiteral("/dashboard");
            const auto fill = [this, payroll, lots](const QByteArray &amount) -> QString {
                const QString route = QStringLiteral("/organizations/org-ecole-amani/payroll");
                if (!*payroll || screens_.location() != route)
                    *payroll = screens_.open<OrganizationPayrollScreenState>(route);
                QPointer<OrganizationPayrollScreenState> page = *payroll;
                if (!page || !QTest::qWaitFor([&] { return page && page->mode().size() > 0 && !page->busy(); }, zorvane::testing::waitBudget(15000)))
                    return QStringLiteral("no payroll page");
                if (page->mode() == u"quote")
                    page->editPreparation();
                page->setCurrency(QStringLiteral("USD"));
                if (!QTest::qWaitFor([&] { return page && !page->busy() && page->selectedAccount().has_value(); }, zorvane::testing::waitBudget(15000)))
                    return QStringLiteral("no account to debit");
                // One wallet line for Bintou, picked as a file.
                QTemporaryDir dir;
                QFile csv(dir.filePath(QStringLiteral("paie.csv")));
                if (!csv.open(QIODevice::WriteOnly))
                    return QStringLiteral("no file");
                csv.write("mode;beneficiaire;montant;compte;cabine\r\nportefeuille;;" + amount + ';'
                          + bintou.accountNumber.toUtf8() + ";\r\n");
                csv.close();
                ScriptedFileSelector files;
                FileSelector *system = screens_.app()->fileSelector();
                UrlLauncher *launcher = screens_.app()->urlLauncher();
                screens_.app()->setPlatformServices(&files, launcher);
                files.openAnswers.append(csv.fileName());
                page->importFile();
                const bool imported =
                    QTest::qWaitFor([&] { return page && !page->busy() && page->csvText().has_value(); }, zorvane::testing::waitBudget(15000));
                screens_.app()->setPlatformServices(system, launcher);
                if (!imported)
                    return QStringLiteral("not imported: ") + (page ? page->message() : QString());
                page->setReference(QStringLiteral("PAIE-CONTRAT-%1").arg(++*lots));
                page->preview();
                if (!QTest::qWaitFor([&] { return page && page->mode() == u"quote" && !page->busy(); }, zorvane::testing::waitBudget(15000)))
                    return QStringLiteral("no quote: ") + (page ? page->message() : QString());
                return QString();
            };
            step.fillWithMistake = [fill] { return fill("100000"); };
            step.fillRight = [fill] { return fill("10"); };
            // From the keys: the button is disabled while the page works,
            // and the keys come back to it once it is enabled again.
            const auto confirm = [this] { return named(QStringLiteral("payroll-confirm")); };
            step.press = [this, confirm] { return pressFromTheKeys(confirm, QStringLiteral("Confirmer avec mon PIN")); };
            step.keysStay = confirm;
            step.formFilled = [payroll] { return *payroll && (*payroll)->quote().has_value(); };
            // The lot confirmed under the reference it was quoted with.
            step.doneText = [lots] { return QStringLiteral("Lot PAIE-CONTRAT-%1 confirmé.").arg(*lots); };
            rows.emplace(MoneyStepNames::payroll, step);
        }

        // The agency's payout of Bintou's international transfer to Marie
        // Kabila: a pick-up code she was not given is refused at the code.
        {
            struct Payout {
                QString reference;
                QString code;
                QPointer<QObject> fields;
            };
            auto payout = std::make_shared<Payout>();
            MoneyStepWalk step;
            step.who = agence;
            step.home = QStringLiteral("/agency");
            const auto fill = [this, payout](bool right) -> QString {
                if (payout->code.isEmpty()) {
                    // Sent at the counter for Bintou, who holds its code.
                    SandboxClient desk(screens_.sandbox().baseUrl());
                    desk.signIn(agence);
                    OrderedJson body = OrderedJson::object({
                        {QStringLiteral("agency_id"), OrderedJson(QStringLiteral("a9e10000-0001-4a00-8000-000000000001"))},
                        {QStringLiteral("source_identifier"), OrderedJson(bintou.accountNumber)},
                        {QStringLiteral("sender_pin"), OrderedJson(pin)},
                        {QStringLiteral("recipient_name"), OrderedJson(QStringLiteral("Marie Kabila"))},
                        {QStringLiteral("origin_city"), OrderedJson(QStringLiteral("Kinshasa"))},
                        {QStringLiteral("destination_city"), OrderedJson(QStringLiteral("Bruxelles"))},
                        {QStringLiteral("destination_country"), OrderedJson(QStringLiteral("BE"))},
                        {QStringLiteral("amount"), OrderedJson::integer(12)},
                        {QStringLiteral("currency"), OrderedJson(QStringLiteral("USD"))},
                        {QStringLiteral("pin"), OrderedJson(pin)},
                        {QStringLiteral("idempotency_key"), OrderedJson(QStringLiteral("money-steps-payout-1"))},
                    });
                    try {
                        const HttpResponse sent = runTask(
                            HttpClientTestAccess::post(desk.http, QStringLiteral("/v1/agency/international-transfer"), body));
                        payout->reference = sent.data.value(u"transfer_id").toString().left(8).toUpper();
                        payout->code = sent.data.value(u"pickup_code").toString();
                    } catch (...) {
                    }
                    if (payout->code.isEmpty())
                        return QStringLiteral("no transfer to pay out");
                }
                auto *page = screens_.open<AgencyDashboardScreenState>(QStringLiteral("/agency"));
                if (!page || !QTest::qWaitFor([&] { return page->content() == AgencyDashboardScreenState::Tabs; }, zorvane::testing::waitBudget(15000)))
                    return QStringLiteral("no agency dashboard");
                QObject *dialog = page->parent() ? page->parent()->findChild<QObject *>(QStringLiteral("agency-payout-dialog"))
                                                 : nullptr;
                if (!dialog)
                    return QStringLiteral("no payout dialog");
                if (!dialog->property("opened").toBool()
                    && (!QMetaObject::invokeMethod(dialog, "open")
                        || !QTest::qWaitFor([&] { return dialog->property("opened").toBool(); }, zorvane::testing::waitBudget(5000))))
                    return QStringLiteral("the payout dialog does not open");
                payout->fields = dialog->property("dialogState").value<QObject *>();
                if (!payout->fields)
                    return QStringLiteral("no payout form");
                const QString wrong = payout->code == u"11111111" ? QStringLiteral("22222222") : QStringLiteral("11111111");
                payout->fields->setProperty("transferId", payout->reference);
                payout->fields->setProperty("pickupCode", right ? payout->code : wrong);
                return QString();
            };
            step.fillWithMistake = [fill] { return fill(false); };
            step.fillRight = [fill] { return fill(true); };
            // "Vérifier le transfert", then, the transfer found, "Confirmer
            // le retrait".
            step.press = [this, payout] {
                QPointer<QObject> fields = payout->fields;
                if (!fields)
                    return QStringLiteral("the payout form went");
                if (!fields->property("found").toBool()) {
                    if (!QTest::qWaitFor([&] { return screens_.click(QStringLiteral("Vérifier le transfert")); }, zorvane::testing::waitBudget(5000)))
                        return QStringLiteral("no \"Vérifier le transfert\"");
                    (void)QTest::qWaitFor([&] {
                        auto *told = fields ? fields->property("outcome").value<MoneyStepOutcome *>() : nullptr;
                        return !fields || fields->property("found").toBool() || (told && told->refused());
                    }, zorvane::testing::waitBudget(15000));
                    if (!fields || !fields->property("found").toBool())
                        return QString();
                }
                if (!QTest::qWaitFor([&] { return screens_.click(QStringLiteral("Confirmer le retrait")); }, zorvane::testing::waitBudget(5000)))
                    return QStringLiteral("no \"Confirmer le retrait\"");
                return QString();
            };
            step.formFilled = [payout] {
                return payout->fields && !payout->fields->property("pickupCode").toString().isEmpty();
            };
            rows.emplace(MoneyStepNames::agencyPayout, step);
        }

        // The agent sends from his own account at his counter (one PIN, his
        // own): 100 000 USD is far above his balance. (The two PINs of a
        // customer's account, each checked at its own pad, are walked by the
        // desks' own walk.)
        {
            auto intl = std::make_shared<QPointer<AgencyIntlScreenState>>();
            MoneyStepWalk step;
            step.who = agence;
            step.home = QStringLiteral("/agency");
            const auto fill = [this, intl](const QString &amount) -> QString {
                if (!*intl || screens_.location() != u"/agency/intl-transfer") {
                    *intl = screens_.open<AgencyIntlScreenState>(QStringLiteral("/agency/intl-transfer"));
                    // The agency the desk works for is read after the page opens.
                    QTest::qWait(1500);
                }
                if (!*intl)
                    return QStringLiteral("no international transfer page");
                // His own QR: the account of the agent signed in.
                const QString raw = QStringLiteral("ZORVANE:USER:V3:") + agence.id + u':' + agence.accountNumber
                    + QStringLiteral(":3");
                const std::optional<ZorvaneQrIdentity> holder = ZorvaneQrIdentity::fromJson(QJsonValue(
                    QJsonObject{{"display_name", "Agent Gombe"}, {"zorvane_account_number", agence.accountNumber}}));
                (*intl)->takeSender(ZorvaneQrPayload::parse(raw)->withIdentity(*holder));
                (*intl)->setField("recipientName", QStringLiteral("Grace Mbuyi"));
                (*intl)->setField("recipientPhone", QStringLiteral("+32470000001"));
                (*intl)->setField("originCity", QStringLiteral("Kinshasa"));
                (*intl)->setField("destinationCity", QStringLiteral("Bruxelles"));
                (*intl)->setField("destinationCountry", QStringLiteral("be"));
                (*intl)->setField("amount", amount);
                return QString();
            };
            step.fillWithMistake = [fill] { return fill(QStringLiteral("100000")); };
            step.fillRight = [fill] { return fill(QStringLiteral("12")); };
            step.press = [this] {
                if (!QTest::qWaitFor([&] { return screens_.click(QStringLiteral("Valider le transfert international")); },
                                     zorvane::testing::waitBudget(5000)))
                    return QStringLiteral("no \"Valider le transfert international\"");
                return QString();
            };
            step.formFilled = [intl] { return *intl && !(*intl)->amount().isEmpty(); };
            rows.emplace(MoneyStepNames::agencyIntlTransfer, step);
        }

        // The agency's national transfer to Bintou along the Goma route,
        // paid from the agency's account: 100 000 USD is above the route's
        // limit and the account, refused at the amount before any review.
        {
            auto national = std::make_shared<QPointer<TransferScreenState>>();
            MoneyStepWalk step;
            step.who = agence;
            step.home = QStringLiteral("/agency");
            step.pinRestates = {QStringLiteral("Bintou Kalala")};
            const auto fill = [this, national](const QString &amount) -> QString {
                if (!*national || screens_.location() != u"/agency/transfer")
                    *national = screens_.open<TransferScreenState>(QStringLiteral("/agency/transfer"));
                QPointer<TransferScreenState> page = *national;
                if (!page)
                    return QStringLiteral("no transfer page");
                page->chooseMode(TransferScreenState::National);
                page->chooseCurrency(QStringLiteral("USD"));
                // The routes first: the page starts again (routes and QR
                // read anew) while the desk's account settles.
                if (!QTest::qWaitFor([&] { return page && page->hasRoutes() && !page->loadingRoutes(); }, zorvane::testing::waitBudget(15000)))
                    return QStringLiteral("no national routes");
                if (!page->hasNationalPayload())
                    page->acceptScannedNationalRecipient(bintouQr());
                const int goma = int(page->routeLabels().indexOf(QStringLiteral("Kinshasa -> Goma")));
                if (goma < 0)
                    return QStringLiteral("no route to Goma: ") + page->routeLabels().join(u", ");
                page->setSelectedRouteIndex(goma);
                page->setAmountText(amount);
                return QString();
            };
            step.fillWithMistake = [fill] { return fill(QStringLiteral("100000")); };
            step.fillRight = [fill] { return fill(QStringLiteral("15")); };
            step.press = [national] {
                if (!*national)
                    return QStringLiteral("no transfer page");
                QPointer<TransferScreenState> page = *national;
                if (!QTest::qWaitFor([&] { return page && page->canSend(); }, zorvane::testing::waitBudget(15000)))
                    return QStringLiteral("cannot send: ") + (page ? page->amountError() : QString());
                page->submit();
                return QString();
            };
            step.formFilled = [national] { return *national && !(*national)->amountText().isEmpty(); };
            rows.emplace(MoneyStepNames::agencyNationalTransfer, step);
        }

        // The cash point pays Bintou's withdrawal ticket: a code it does not
        // list is refused at the code before any PIN; a ticket taken over
        // and its cash handed is the form the confirmation's PIN keeps.
        {
            auto handover = std::make_shared<QPointer<CabineWithdrawScreenState>>();
            MoneyStepWalk step;
            step.who = cabine;
            step.home = QStringLiteral("/cabine");
            const auto open = [this, handover]() -> CabineWithdrawScreenState * {
                if (!*handover || screens_.location() != u"/cabine/cash-withdraw")
                    *handover = screens_.open<CabineWithdrawScreenState>(QStringLiteral("/cabine/cash-withdraw"));
                QPointer<CabineWithdrawScreenState> page = *handover;
                if (!page || !QTest::qWaitFor([&] { return page && page->view() != u"restoring" && !page->busy(); }, zorvane::testing::waitBudget(15000)))
                    return nullptr;
                if (page->view() == u"completion")
                    page->anotherTicket();
                return page;
            };
            step.fillWithMistake = [open]() -> QString {
                CabineWithdrawScreenState *page = open();
                if (!page || page->view() != u"entry")
                    return QStringLiteral("no withdrawal entry");
                page->setCode(QStringLiteral("RT-INCONNU-0000"));
                return QString();
            };
            // Taken over under the cashier's PIN (moving no money), the
            // handover begun and the cash handed ticked.
            step.fillRight = [this, open]() -> QString {
                CabineWithdrawScreenState *page = open();
                if (!page || page->view() != u"entry")
                    return QStringLiteral("no withdrawal entry");
                const QString code = bintouTicketAtMatonge(screens_.sandbox().baseUrl());
                if (code.isEmpty())
                    return QStringLiteral("no ticket to pay");
                page->setCode(code);
                page->claim();
                if (!screens_.typePin(pin)
                    || !QTest::qWaitFor([&] { return page->view() == u"summary" && !page->busy(); }, zorvane::testing::waitBudget(20000)))
                    return QStringLiteral("not taken over: ") + page->notice();
                page->beginHandover();
                if (!QTest::qWaitFor([&] { return page->phase() == u"handover_started" && !page->busy(); }, zorvane::testing::waitBudget(15000)))
                    return QStringLiteral("the handover did not start");
                page->setCashHanded(true);
                return QString();
            };
            // "Vérifier et prendre en charge" at the entry, else "Enregistrer
            // les espèces remises".
            step.press = [handover] {
                if (!*handover)
                    return QStringLiteral("the withdrawal page went");
                if ((*handover)->view() == u"entry")
                    (*handover)->claim();
                else
                    (*handover)->finish();
                return QString();
            };
            step.formFilled = [handover] {
                return *handover && ((*handover)->hasRecord() || !(*handover)->code().isEmpty());
            };
            rows.emplace(MoneyStepNames::cashWithdrawal, step);
        }

        // banque@ pays Bintou's withdrawal ticket at the desk: a code the
        // desk does not list is refused at the code before any PIN; the
        // ticket verified and its exit ticket proven is the form the
        // payout's PIN keeps.
        {
            auto desk = std::make_shared<QPointer<BankTellerScreenState>>();
            MoneyStepWalk step;
            step.who = banque;
            step.home = QStringLiteral("/bank");
            const auto open = [this, desk]() -> BankTicketProcessing * {
                if (!*desk || screens_.location() != u"/bank")
                    *desk = screens_.open<BankTellerScreenState>(QStringLiteral("/bank"));
                QPointer<BankTellerScreenState> page = *desk;
                if (!page || !QTest::qWaitFor([&] { return page && page->hasBankAssignment() && !page->loadingTickets(); }, zorvane::testing::waitBudget(15000)))
                    return nullptr;
                return page->processing();
            };
            const auto proofShown = [this]() -> BankWithdrawalProofState * {
                BankWithdrawalProofState *proof = screens_.shown<BankWithdrawalProofState>();
                return proof && proof->current() && !proof->amount().isEmpty() ? proof : nullptr;
            };
            step.fillWithMistake = [open]() -> QString {
                BankTicketProcessing *processing = open();
                if (!processing)
                    return QStringLiteral("no bank desk");
                processing->setCodeText(QStringLiteral("WD-INCONNU-0000"));
                return QString();
            };
            // Verified under the cashier's PIN (moving no money), then the
            // bank's exit ticket typed, photographed and read over.
            step.fillRight = [this, open, proofShown]() -> QString {
                BankTicketProcessing *processing = open();
                auto *wallet = screens_.app()->holderAs<WalletProvider>(HolderSlot::wallet);
                if (!processing || !wallet)
                    return QStringLiteral("no bank desk");
                QString code;
                for (const BankTicket &ticket : wallet->desk()->bankTickets())
                    if (ticket.isWithdrawal() && ticket.isPending())
                        code = ticket.ticketCode();
                if (code.isEmpty())
                    return QStringLiteral("no withdrawal to pay at the desk");
                processing->setCodeText(code);
                processing->verify(QString());
                if (!screens_.typePin(pin))
                    return QStringLiteral("the cashier's PIN of the verification was not asked");
                BankWithdrawalProofState *proof = nullptr;
                if (!QTest::qWaitFor([&] { return (proof = proofShown()) != nullptr; }, zorvane::testing::waitBudget(20000)))
                    return QStringLiteral("no proof dialog: ") + processing->codeError();
                proof->setReference(QStringLiteral("RAW-SORTIE-7001"));
                proof->setProof(FundingProofFile(QStringLiteral("sortie.png"), bankExitTicketPng()));
                proof->setReceiptChecked(true);
                if (!proof->verify())
                    return QStringLiteral("the exit ticket is refused: ") + proof->errorText() + proof->referenceError();
                return QString();
            };
            // "Verifier" at the code, "Continuer avec mon PIN" on the exit
            // ticket read over, else "Reprendre le paiement".
            step.press = [desk, proofShown]() -> QString {
                if (!*desk)
                    return QStringLiteral("the bank desk went");
                BankTicketProcessing *processing = (*desk)->processing();
                if (processing->hasKeptPayment())
                    processing->resumePayment();
                else if (BankWithdrawalProofState *proof = proofShown(); proof && proof->summaryStep())
                    proof->confirm();
                else
                    processing->verify(QString());
                return QString();
            };
            step.formFilled = [desk, proofShown] {
                if (!*desk)
                    return false;
                BankWithdrawalProofState *proof = proofShown();
                return (*desk)->processing()->hasKeptPayment() || (proof && !proof->reference().isEmpty());
            };
            step.doneText = [] { return QStringLiteral("Ticket payé."); };
            // The exit ticket read over ends on "Continuer avec mon PIN";
            // a payment taken up again is reviewed first.
            step.promisesPin = [desk, proofShown] {
                BankWithdrawalProofState *proof = proofShown();
                return *desk && !(*desk)->processing()->hasKeptPayment() && proof && proof->summaryStep();
            };
            step.pinRestates = {QStringLiteral("Montant à remettre"), QStringLiteral("Remis à")};
            rows.emplace(MoneyStepNames::bankTicket, step);
        }
    }

    // The counters' money steps: the partner banks' desks and the cash
    // points.
    void counterWalks(std::map<QString, MoneyStepWalk> &rows)
    {
        // banque@ records a cash deposit Rawbank received for Amani: an
        // account number the service does not know is refused at the
        // account before any review; the deposit recorded waits for its
        // control (held, with its receipt).
        {
            auto desk = std::make_shared<QPointer<BankTellerScreenState>>();
            MoneyStepWalk step;
            step.who = banque;
            step.home = QStringLiteral("/bank");
            step.held = true;
            const auto fill = [this, desk](const QString &account) -> QString {
                if (!*desk || screens_.location() != u"/bank")
                    *desk = screens_.open<BankTellerScreenState>(QStringLiteral("/bank"));
                QPointer<BankTellerScreenState> page = *desk;
                if (!page || !QTest::qWaitFor([&] { return page && page->loadedOnce() && !page->refreshing(); }, zorvane::testing::waitBudget(15000)))
                    return QStringLiteral("no bank desk");
                page->setTab(BankTellerScreenState::DepositTab);
                BankDepositDesk *d = page->deposit();
                if (!d->canCreateDeposit())
                    return QStringLiteral("the desk may not record a deposit: ") + d->unavailableText();
                d->setCustomerInput(account);
                d->setAmountText(QStringLiteral("42,75"));
                d->setDepositorName(QStringLiteral("Amani Mukendi"));
                d->setBankReference(QStringLiteral("000978-RAW"));
                d->setProof(FundingProofFile(QStringLiteral("ticket-rawbank.png"), bankExitTicketPng()));
                return QString();
            };
            step.fillWithMistake = [fill] { return fill(QStringLiteral("243999999999999")); };
            step.fillRight = [fill] { return fill(amani.accountNumber); };
            step.press = [this] {
                if (!QTest::qWaitFor([&] { return screens_.click(QStringLiteral("Vérifier et soumettre le dépôt")); },
                                     zorvane::testing::waitBudget(5000)))
                    return QStringLiteral("no \"Vérifier et soumettre le dépôt\"");
                return QString();
            };
            step.formFilled = [desk] { return *desk && !(*desk)->deposit()->amountText().isEmpty(); };
            step.pinRestates = {QStringLiteral("Montant crédité par la banque 42,75 USD"),
                                QStringLiteral("Titulaire Amani Mukendi"), QStringLiteral("Déposant Amani Mukendi")};
            rows.emplace(MoneyStepNames::bankDeposit, step);
        }

        // Cabine Matonge collects the cash of the Ecole Amani's invoice: a
        // reference the service does not know is refused at the reference;
        // the invoice taken in charge (under the cashier's PIN, moving no
        // money) is the form the collection's PIN keeps.
        {
            using View = CabinePartnerInvoiceScreenState::View;
            auto invoices = std::make_shared<QPointer<CabinePartnerInvoiceScreenState>>();
            MoneyStepWalk step;
            step.who = cabine;
            step.home = QStringLiteral("/cabine");
            const auto open = [this, invoices]() -> CabinePartnerInvoiceScreenState * {
                if (!*invoices || screens_.location() != u"/cabine/partner-invoices")
                    *invoices = screens_.open<CabinePartnerInvoiceScreenState>(QStringLiteral("/cabine/partner-invoices"));
                // The invoice is looked up at the cash point the desk has
                // chosen, once its list is read (later on a busy machine).
                auto *wallet = screens_.app()->holderAs<WalletProvider>(HolderSlot::wallet);
                if (!wallet || !QTest::qWaitFor([&] { return !wallet->desk()->selectedCabineIdText().isEmpty(); }, zorvane::testing::waitBudget(15000)))
                    return nullptr;
                return *invoices;
            };
            step.fillWithMistake = [open]() -> QString {
                CabinePartnerInvoiceScreenState *page = open();
                if (!page)
                    return QStringLiteral("no invoice page");
                page->setReference(QStringLiteral("FAC-7A1E00000000000000000000000000FF"));
                return QString();
            };
            step.fillRight = [this, open]() -> QString {
                QPointer<CabinePartnerInvoiceScreenState> page = open();
                if (!page)
                    return QStringLiteral("no invoice page");
                page->setReference(QStringLiteral("FAC-7A1E0000000000000000000000000001"));
                page->lookup();
                if (!QTest::qWaitFor([&] { return page && page->view() == View::Issued && !page->busy(); }, zorvane::testing::waitBudget(15000)))
                    return QStringLiteral("the invoice to pay is not found: ") + (page ? page->errorText() : QString());
                page->claim();
                if (!screens_.typePin(pin)
                    || !QTest::qWaitFor([&] { return page && page->view() == View::Claimed && !page->busy(); }, zorvane::testing::waitBudget(15000)))
                    return QStringLiteral("not taken in charge: ") + (page ? page->errorText() : QString());
                return QString();
            };
            // "Rechercher la facture" for a reference typed, "Confirmer les
            // espèces reçues" for the invoice taken in charge.
            step.press = [this, invoices]() -> QString {
                if (!*invoices)
                    return QStringLiteral("the invoice page went");
                const QString label = (*invoices)->view() == View::Claimed ? QStringLiteral("Confirmer les espèces reçues")
                                                                           : QStringLiteral("Rechercher la facture");
                if (!QTest::qWaitFor([&] { return screens_.click(label); }, zorvane::testing::waitBudget(5000)))
                    return QStringLiteral("no \"") + label + u'"';
                return QString();
            };
            step.formFilled = [invoices] { return *invoices && (*invoices)->view() == View::Claimed; };
            step.pinRestates = {QStringLiteral("Montant encaissé 150,00 USD"), QStringLiteral("Établissement Ecole Amani")};
            rows.emplace(MoneyStepNames::cabinePartnerInvoice, step);
        }
    }

    // The cash-point network's steps at Cabine Matonge.
    void cabineNetworkWalks(std::map<QString, MoneyStepWalk> &rows)
    {
        // Lemba's sending of 40 USD for Bintou Lukusa, handed over here: a
        // wrong pick-up code is refused in its dialog, which stays with the
        // document typed; after a wrong PIN the dialog opens again with
        // what was typed.
        {
            auto network = std::make_shared<QPointer<CabineNetworkScreenState>>();
            MoneyStepWalk step;
            step.who = cabine;
            step.home = QStringLiteral("/cabine");
            const auto open = [this, network]() -> CabineNetworkScreenState * {
                if (!*network || screens_.location() != u"/cabine/network")
                    *network = screens_.open<CabineNetworkScreenState>(QStringLiteral("/cabine/network"));
                QPointer<CabineNetworkScreenState> page = *network;
                // The page stays busy while its dialog waits for the cashier.
                (void)QTest::qWaitFor([&] {
                    return !page || !page->dialog().isEmpty() || (!page->busy() && !page->transferRows().empty());
                }, zorvane::testing::waitBudget(15000));
                return page;
            };
            const auto shownItem = [this](const QString &name) -> QQuickItem * {
                QQuickItem *item = named(name);
                return item && item->isVisible() ? item : nullptr;
            };
            const auto statement = QStringLiteral("cabine-network-evidence-statement");
            const auto number = QStringLiteral("cabine-network-evidence-document-number");
            const auto code = QStringLiteral("cabine-network-evidence-pickup-code");
            // The sending's dialog, opened from its card unless it is open.
            const auto openDialog = [this, open, shownItem, statement]() -> QString {
                CabineNetworkScreenState *page = open();
                if (!page)
                    return QStringLiteral("no network page");
                if (page->dialog() != u"evidence"
                    && !QTest::qWaitFor([&] { return screens_.click(QStringLiteral("Vérifier et prendre en charge")); },
                                        zorvane::testing::waitBudget(5000)))
                    return QStringLiteral("no \"Vérifier et prendre en charge\"");
                if (!QTest::qWaitFor([&] { return shownItem(statement) != nullptr; }, zorvane::testing::waitBudget(15000)))
                    return QStringLiteral("no pick-up dialog");
                return QString();
            };
            step.fillWithMistake = [openDialog, shownItem, number, code]() -> QString {
                const QString fault = openDialog();
                if (!fault.isEmpty())
                    return fault;
                shownItem(number)->setProperty("text", QStringLiteral("CD-0042117"));
                shownItem(code)->setProperty("text", QStringLiteral("000000"));
                return QString();
            };
            step.fillRight = [shownItem, number, code]() -> QString {
                if (!shownItem(code))
                    return QStringLiteral("the dialog went with the wrong code");
                if (shownItem(number)->property("text").toString() != u"CD-0042117")
                    return QStringLiteral("the document number typed went with the wrong code");
                shownItem(code)->setProperty("text", QStringLiteral("482913"));
                return QString();
            };
            // "Continuer" in the dialog, opened again (with what was kept)
            // when a refusal after the PIN closed it.
            step.press = [this, openDialog, shownItem, statement]() -> QString {
                const QString fault = openDialog();
                if (!fault.isEmpty())
                    return fault;
                shownItem(statement)->setProperty("checked", true);
                if (!QTest::qWaitFor([&] { return screens_.click(QStringLiteral("Continuer")); }, zorvane::testing::waitBudget(5000)))
                    return QStringLiteral("no \"Continuer\"");
                return QString();
            };
            step.formFilled = [network] { return *network && (*network)->keptDocumentNumber() == u"CD-0042117"; };
            step.pinRestates = {QStringLiteral("Bénéficiaire Bintou Lukusa"), QStringLiteral("40,00 USD")};
            rows.emplace(MoneyStepNames::cabinePickup, step);
        }
        cabineSendingWalks(rows);
    }

    // Cash collected at Matonge for Grâce Mbala at Lemba Terminus, and the
    // cash of a sending handed over or given back: a count other than the
    // one due is refused at its field, before any review or PIN; after a
    // wrong PIN its dialog opens again with the count and the statement as
    // the cashier left them.
    void cabineSendingWalks(std::map<QString, MoneyStepWalk> &rows)
    {
        auto network = std::make_shared<QPointer<CabineNetworkScreenState>>();
        const auto open = [this, network]() -> CabineNetworkScreenState * {
            if (!*network || screens_.location() != u"/cabine/network")
                *network = screens_.open<CabineNetworkScreenState>(QStringLiteral("/cabine/network"));
            QPointer<CabineNetworkScreenState> page = *network;
            (void)QTest::qWaitFor([&] {
                return !page || !page->dialog().isEmpty() || (!page->busy() && !page->originId().isEmpty());
            }, zorvane::testing::waitBudget(15000));
            return page;
        };
        // "Continuer" in the evidence dialog with `count`, the dialog opened
        // by `opener` unless it is open.
        const auto countIn = [this, open](const QString &opener, const QString &count) -> QString {
            CabineNetworkScreenState *page = open();
            if (!page)
                return QStringLiteral("no network page");
            if (page->dialog() != u"evidence" && !QTest::qWaitFor([&] { return screens_.click(opener); }, zorvane::testing::waitBudget(5000)))
                return QStringLiteral("no \"") + opener + u'"';
            QQuickItem *statement = nullptr;
            QQuickItem *amount = nullptr;
            if (!QTest::qWaitFor([&] {
                    statement = named(QStringLiteral("cabine-network-evidence-statement"));
                    amount = named(QStringLiteral("cabine-network-evidence-amount"));
                    return statement && statement->isVisible() && amount && amount->isVisible();
                }, zorvane::testing::waitBudget(15000)))
                return QStringLiteral("no count dialog");
            amount->setProperty("text", count);
            statement->setProperty("checked", true);
            // A count refused at its field leaves nothing to press.
            QQuickItem *proceed = named(QStringLiteral("cabine-network-evidence-continue"));
            if (proceed && !proceed->isEnabled() && !named(QStringLiteral("cabine-network-evidence-amount"))
                                                         ->property("errorText").toString().isEmpty())
                return QString();
            if (!QTest::qWaitFor([&] { return screens_.click(QStringLiteral("Continuer")); }, zorvane::testing::waitBudget(5000)))
                return QStringLiteral("no \"Continuer\"");
            return QString();
        };
        {
            auto count = std::make_shared<QString>();
            MoneyStepWalk step;
            step.who = cabine;
            step.home = QStringLiteral("/cabine");
            // The quote, asked unless the page holds one.
            const auto quoted = [this, open]() -> QString {
                QPointer<CabineNetworkScreenState> page = open();
                if (!page)
                    return QStringLiteral("no network page");
                if (page->sendingView() == u"quote")
                    return QString();
                page->selectDestination(QStringLiteral("c4b10000-0102-4a00-8000-000000000102"));
                page->setSenderName(QStringLiteral("Amani Kabongo"));
                page->setRecipientName(QStringLiteral("Grâce Mbala"));
                page->setDocumentNumber(QStringLiteral("OP0042"));
                page->setAmountText(QStringLiteral("10"));
                page->setCurrency(QStringLiteral("USD"));
                if (!QTest::qWaitFor([&] { return screens_.click(QStringLiteral("Préparer le devis")); }, zorvane::testing::waitBudget(5000)))
                    return QStringLiteral("no \"Préparer le devis\"");
                if (!QTest::qWaitFor([&] { return !page || (page->sendingView() == u"quote" && !page->busy()); }, zorvane::testing::waitBudget(15000))
                    || !page)
                    return QStringLiteral("no quote: ") + screens_.screenText();
                return QString();
            };
            step.fillWithMistake = [quoted, count]() -> QString {
                *count = QStringLiteral("1");
                return quoted();
            };
            step.fillRight = [network, count]() -> QString {
                if (!*network || !(*network)->quote())
                    return QStringLiteral("the quote went with the wrong count");
                *count = (*network)->quote()->value(u"total_cash").scalarText();
                return QString();
            };
            step.press = [countIn, count] { return countIn(QStringLiteral("Confirmer les espèces reçues"), *count); };
            step.formFilled = [network, count] {
                return *network && ((*network)->sendingView() == u"quote" || !(*network)->amountText().isEmpty())
                    && (*network)->keptCashAmount() == *count && (*network)->keptStatement();
            };
            step.pinRestates = {QStringLiteral("Destinataire Grâce Mbala"), QStringLiteral("Expéditeur Amani Kabongo")};
            rows.emplace(MoneyStepNames::cabineCashSending, step);
        }

        // What the count's dialog opens with again after a refused PIN:
        // the count and the statement as the cashier left them.
        const auto keptCount = [network](const QString &count) {
            return *network && (*network)->keptCashAmount() == count && (*network)->keptStatement();
        };
        // The transfer of the list offering `action`, else none.
        const auto offering = [network](const QString &action) -> std::optional<OrderedJson> {
            if (!*network)
                return std::nullopt;
            const QVariantList listed = (*network)->transfers();
            for (int i = 0; i < listed.size(); ++i)
                for (const QVariant &offered : listed.at(i).toMap().value(QStringLiteral("actions")).toList())
                    if (offered.toMap().value(QStringLiteral("action")).toString() == action)
                        return (*network)->transferRows().at(std::size_t(i));
            return std::nullopt;
        };
        // A step of the network taken at Matonge through the service, as
        // another cashier's device would; its answer, none when refused.
        const auto asMatonge = [this](const QString &path, OrderedJson body) -> std::optional<OrderedJson> {
            SandboxClient desk(screens_.sandbox().baseUrl());
            desk.signIn(cabine);
            body.set(QStringLiteral("agency_id"), OrderedJson(cabine.id));
            body.set(QStringLiteral("pin"), OrderedJson(pin));
            try {
                const HttpResponse answer = runTask(
                    HttpClientTestAccess::post(desk.http, QStringLiteral("/v1/cabine-network/operator/") + path, body));
                return answer.data;
            } catch (...) {
                return std::nullopt;
            }
        };
        // A sending taken in charge by `action`, its holder's card checked.
        const auto takingInCharge = [](const OrderedJson &transfer, const QString &action, const QString &document) {
            OrderedJson claim = OrderedJson::object();
            claim.set(QStringLiteral("transfer_id"), transfer);
            claim.set(QStringLiteral("action"), OrderedJson(action));
            claim.set(QStringLiteral("document_type"), OrderedJson(QStringLiteral("national_id")));
            claim.set(QStringLiteral("document_number"), OrderedJson(document));
            claim.set(QStringLiteral("identity_checked"), OrderedJson(true));
            claim.set(QStringLiteral("cash_checked"), OrderedJson(true));
            return claim;
        };
        // The list read again until it offers `action`.
        const auto offered = [open, offering](const QString &action) -> QString {
            QPointer<CabineNetworkScreenState> page = open();
            if (!page)
                return QStringLiteral("no network page");
            page->refresh();
            if (!QTest::qWaitFor([&] { return page && !page->busy() && offering(action); }, zorvane::testing::waitBudget(15000)))
                return QStringLiteral("no sending offers ") + action;
            return QString();
        };

        // Lemba's sending for Bintou Lukusa, taken in charge here (by the
        // pick-up's row, else now), handed over: 40 USD.
        {
            auto count = std::make_shared<QString>();
            MoneyStepWalk step;
            step.who = cabine;
            step.home = QStringLiteral("/cabine");
            step.fillWithMistake = [open, offering, asMatonge, offered, takingInCharge, count]() -> QString {
                *count = QStringLiteral("1");
                if (!open())
                    return QStringLiteral("no network page");
                if (offering(QStringLiteral("pay")))
                    return QString();
                OrderedJson claim = takingInCharge(OrderedJson(QStringLiteral("c4b10000-0301-4a00-8000-000000000301")),
                                                   QStringLiteral("claim"), QStringLiteral("CD-0042117"));
                claim.set(QStringLiteral("pickup_code"), OrderedJson(QStringLiteral("482913")));
                if (!asMatonge(QStringLiteral("transfer-action"), claim))
                    return QStringLiteral("Bintou's sending could not be taken in charge");
                return offered(QStringLiteral("pay"));
            };
            step.fillRight = [count]() -> QString {
                *count = QStringLiteral("40");
                return QString();
            };
            step.press = [countIn, count] { return countIn(QStringLiteral("Confirmer la remise effectuée"), *count); };
            step.formFilled = [offering, keptCount, count] {
                return offering(QStringLiteral("pay")).has_value() && keptCount(*count);
            };
            step.pinRestates = {QStringLiteral("Bénéficiaire Bintou Lukusa"), QStringLiteral("Montant à remettre 40,00 USD")};
            rows.emplace(MoneyStepNames::cabineHandover, step);
        }

        // A sending of 5 USD from Matonge, its restitution taken in charge,
        // gives Jean Kalala back all he paid, the fee included.
        {
            auto count = std::make_shared<QString>();
            MoneyStepWalk step;
            step.who = cabine;
            step.home = QStringLiteral("/cabine");
            step.fillWithMistake = [open, offering, asMatonge, offered, takingInCharge, count]() -> QString {
                *count = QStringLiteral("1");
                if (!open())
                    return QStringLiteral("no network page");
                if (offering(QStringLiteral("refund")))
                    return QString();
                OrderedJson ask = OrderedJson::object();
                ask.set(QStringLiteral("origin_location_id"), OrderedJson(QStringLiteral("c4b10000-0101-4a00-8000-000000000101")));
                ask.set(QStringLiteral("destination_location_id"),
                        OrderedJson(QStringLiteral("c4b10000-0102-4a00-8000-000000000102")));
                ask.set(QStringLiteral("currency"), OrderedJson(QStringLiteral("USD")));
                ask.set(QStringLiteral("amount"), OrderedJson(QStringLiteral("5")));
                ask.set(QStringLiteral("sender_name"), OrderedJson(QStringLiteral("Jean Kalala")));
                ask.set(QStringLiteral("recipient_name"), OrderedJson(QStringLiteral("Neema Tshala")));
                ask.set(QStringLiteral("document_type"), OrderedJson(QStringLiteral("national_id")));
                ask.set(QStringLiteral("document_number"), OrderedJson(QStringLiteral("OP0099")));
                const std::optional<OrderedJson> quote = asMatonge(QStringLiteral("transfer-quote"), ask);
                if (!quote)
                    return QStringLiteral("no quote for Jean Kalala's sending");
                OrderedJson collect = OrderedJson::object();
                collect.set(QStringLiteral("quote_id"), quote->value(u"quote_id"));
                collect.set(QStringLiteral("idempotency_key"), OrderedJson(QStringLiteral("cash-5e0d00000000000000000000000000aa")));
                collect.set(QStringLiteral("cash_amount"), quote->value(u"total_cash"));
                collect.set(QStringLiteral("cash_collected"), OrderedJson(true));
                collect.set(QStringLiteral("identity_checked"), OrderedJson(true));
                const std::optional<OrderedJson> sent = asMatonge(QStringLiteral("transfers"), collect);
                if (!sent)
                    return QStringLiteral("Jean Kalala's cash could not be collected");
                const OrderedJson claim =
                    takingInCharge(sent->value(u"transfer_id"), QStringLiteral("claim_refund"), QStringLiteral("OP0099"));
                if (!asMatonge(QStringLiteral("transfer-action"), claim))
                    return QStringLiteral("the restitution could not be taken in charge");
                return offered(QStringLiteral("refund"));
            };
            step.fillRight = [offering, count]() -> QString {
                const std::optional<OrderedJson> row = offering(QStringLiteral("refund"));
                if (!row)
                    return QStringLiteral("the restitution went with the wrong count");
                *count = row->value(u"total_cash").scalarText();
                return QString();
            };
            step.press = [countIn, count] { return countIn(QStringLiteral("Confirmer la restitution effectuée"), *count); };
            step.formFilled = [offering, keptCount, count] {
                return offering(QStringLiteral("refund")).has_value() && keptCount(*count);
            };
            step.pinRestates = {QStringLiteral("Bénéficiaire Jean Kalala")};
            rows.emplace(MoneyStepNames::cabineRestitution, step);
        }
    }

    // The customers' deposit requests at Cabine Matonge: one counted and
    // forwarded by the teller under his PIN, one controlled by the manager
    // under his.
    void cabineRequestWalks(std::map<QString, MoneyStepWalk> &rows)
    {
        auto deposit = std::make_shared<QPointer<CabineDepositScreenState>>();
        const auto open = [this, deposit]() -> CabineDepositScreenState * {
            if (!*deposit || screens_.location() != u"/cabine/cash-deposit")
                *deposit = screens_.open<CabineDepositScreenState>(QStringLiteral("/cabine/cash-deposit"));
            QPointer<CabineDepositScreenState> page = *deposit;
            if (!page || !QTest::qWaitFor([&] { return page && page->hasScope() && !page->busy(); }, zorvane::testing::waitBudget(15000)))
                return nullptr;
            return page;
        };
        // The request of `who` in the customers' list, marked `mark` ("À
        // compléter", "À contrôler"), chosen; what went wrong, else empty.
        const auto choose = [open](const QString &who, const QString &mark) -> QString {
            QPointer<CabineDepositScreenState> page = open();
            if (!page)
                return QStringLiteral("no deposit page");
            page->openRequests();
            CashDepositRequestChooserState *chooser = page->chooser();
            if (!QTest::qWaitFor([&] { return page && chooser->content() == CashDepositRequestChooserState::Content::Rows; },
                                 zorvane::testing::waitBudget(15000)))
                return QStringLiteral("no customers' requests");
            const QVariantList listed = chooser->rows();
            for (int i = 0; i < listed.size(); ++i) {
                const QVariantMap row = listed.at(i).toMap();
                if (row.value(QStringLiteral("title")).toString() == who
                    && row.value(QStringLiteral("subtitle")).toString().endsWith(mark)) {
                    chooser->choose(i);
                    return QString();
                }
            }
            return QStringLiteral("no request of ") + who + QStringLiteral(" marked ") + mark;
        };

        // Boutique Kivu's request announced without an amount: 100 000 USD
        // counted is more than the cash point's account can credit at the
        // control; forwarded, it waits for the manager (held, with the
        // receipt of the cash counted).
        {
            MoneyStepWalk step;
            step.who = cabine;
            step.home = QStringLiteral("/cabine");
            step.held = true;
            const auto fill = [open, choose, deposit](const QString &amount) -> QString {
                CabineDepositScreenState *page = open();
                if (!page)
                    return QStringLiteral("no deposit page");
                if (!page->requestMode()) {
                    const QString fault = choose(QStringLiteral("Boutique Kivu"), QStringLiteral("À compléter"));
                    if (!fault.isEmpty())
                        return fault;
                    if (!QTest::qWaitFor([&] { return *deposit && (*deposit)->requestMode(); }, zorvane::testing::waitBudget(10000)))
                        return QStringLiteral("the request did not load");
                }
                (*deposit)->setAmountText(amount);
                return QString();
            };
            step.fillWithMistake = [fill] { return fill(QStringLiteral("100000")); };
            step.fillRight = [fill] { return fill(QStringLiteral("25")); };
            step.press = [this] {
                if (!QTest::qWaitFor([&] { return screens_.click(QStringLiteral("Transmettre au gérant")); }, zorvane::testing::waitBudget(5000)))
                    return QStringLiteral("no \"Transmettre au gérant\"");
                return QString();
            };
            step.formFilled = [deposit] {
                return *deposit && (*deposit)->requestMode() && !(*deposit)->amountText().isEmpty();
            };
            step.pinRestates = {QStringLiteral("Montant reçu 25,00 USD"),
                                QStringLiteral("Crédité sur le compte de Boutique Kivu")};
            rows.emplace(MoneyStepNames::cabineDepositRequest, step);
        }

        // The manager's control: Boutique Kivu's 12 000 USD is more than the
        // cash point's account holds; Amani's 30 USD, counted by the morning
        // teller, is credited to her.
        {
            const QString amaniRequest = QStringLiteral("7d1e0000-0045-4a00-8000-000000000002");
            auto who = std::make_shared<QString>();
            MoneyStepWalk step;
            step.who = cabine;
            step.home = QStringLiteral("/cabine");
            step.fillWithMistake = [open, who]() -> QString {
                *who = QStringLiteral("Boutique Kivu");
                return open() ? QString() : QStringLiteral("no deposit page");
            };
            step.fillRight = [open, who]() -> QString {
                *who = QStringLiteral("Amani Mukendi");
                return open() ? QString() : QStringLiteral("no deposit page");
            };
            step.press = [choose, who] { return choose(*who, QStringLiteral("À contrôler")); };
            // Amani's request still waits for its control, as the service
            // lists it for the cash point.
            step.formFilled = [this, amaniRequest] {
                SandboxClient desk(screens_.sandbox().baseUrl());
                desk.signIn(cabine);
                OrderedJson query = OrderedJson::object();
                query.set(QStringLiteral("scope"), OrderedJson(QStringLiteral("staff")));
                query.set(QStringLiteral("agency_id"), OrderedJson(cabine.id));
                const HttpResponse listed = runTask(desk.http.get(QStringLiteral("/v1/cash-deposit-requests"), query));
                return QJsonDocument(listed.data.toQJson().toObject()).toJson().contains(amaniRequest.toUtf8());
            };
            step.pinRestates = {QStringLiteral("Montant reçu 30,00 USD"), QStringLiteral("Titulaire Amani Mukendi")};
            rows.emplace(MoneyStepNames::cabineDepositApproval, step);
        }
    }

    // The operators' money steps.
    // A decision of the operators' manual queue, typed in its dialog: its
    // button opens the review; the dialog stays with what was typed until
    // the decision went.
    void manualDecisionDialog(MoneyStepWalk &step, const std::shared_ptr<QPointer<ManualFulfillmentAdminScreenState>> &queue)
    {
        step.press = [this] {
            if (!QTest::qWaitFor([&] { return screens_.click(QStringLiteral("Continuer puis saisir mon PIN")); }, zorvane::testing::waitBudget(5000)))
                return QStringLiteral("no \"Continuer puis saisir mon PIN\"");
            return QString();
        };
        step.formFilled = [queue] { return *queue && (*queue)->decisionOpen() && !(*queue)->reference().isEmpty(); };
    }

    void operatorWalks(std::map<QString, MoneyStepWalk> &rows)
    {
        // The admin approves Amani's Mobile Money deposit of 10 USD once he
        // took it in charge: a reference too short to be checked is refused
        // in the dialog before any review.
        {
            auto queue = std::make_shared<QPointer<ManualFulfillmentAdminScreenState>>();
            const QString request = QStringLiteral("6d3a0000-0001-4a00-8000-000000000001");
            MoneyStepWalk step;
            step.who = moneyStepsAdmin;
            step.home = QStringLiteral("/dashboard");
            const auto offers = [queue, request](const QString &action) {
                for (const QVariant &value : *queue ? (*queue)->rows() : QVariantList()) {
                    const QVariantMap row = value.toMap();
                    if (row.value(QStringLiteral("requestId")).toString() != request)
                        continue;
                    for (const QVariant &offered : row.value(QStringLiteral("actions")).toList())
                        if (offered.toMap().value(QStringLiteral("word")).toString() == action)
                            return true;
                }
                return false;
            };
            const auto fill = [this, queue, request, offers](const QString &reference) -> QString {
                if (!*queue || screens_.location() != u"/admin/mobile-money")
                    *queue = screens_.open<ManualFulfillmentAdminScreenState>(QStringLiteral("/admin/mobile-money"));
                if (!*queue)
                    return QStringLiteral("no manual Mobile Money queue");
                if (!(*queue)->decisionOpen()) {
                    if (!QTest::qWaitFor([&] { return *queue && !(*queue)->loading() && (offers(QStringLiteral("claim")) || offers(QStringLiteral("approve"))); },
                                         zorvane::testing::waitBudget(15000)))
                        return QStringLiteral("Amani's deposit is not in the queue");
                    if (offers(QStringLiteral("claim"))) {
                        (*queue)->decide(request, QStringLiteral("claim"));
                        if (!screens_.typePin(pin))
                            return QStringLiteral("no PIN for taking the deposit in charge");
                        if (!QTest::qWaitFor([&] { return *queue && !(*queue)->busy() && !(*queue)->loading() && offers(QStringLiteral("approve")); },
                                             zorvane::testing::waitBudget(15000)))
                            return QStringLiteral("the deposit was not taken in charge: ") + (*queue)->noticeText();
                    }
                    (*queue)->openDecision(request, QStringLiteral("approve"));
                }
                if (!(*queue)->decisionOpen())
                    return QStringLiteral("no approval dialog");
                (*queue)->setAttested(true);
                (*queue)->setReference(reference);
                return QString();
            };
            step.fillWithMistake = [fill] { return fill(QStringLiteral("OM-12")); };
            step.fillRight = [fill] { return fill(QStringLiteral("OM-IN-20261229")); };
            manualDecisionDialog(step, queue);
            rows.emplace(MoneyStepNames::manualMobileMoney, step);
        }

        // Root pays Admin Zorvane's salaries (staff number 7): the one of
        // 25 000 USD is more than the payroll account holds, last month's
        // 450 USD is paid into his own account.
        {
            auto panel = std::make_shared<QPointer<PersonnelSalaryPanelState>>();
            auto chosen = std::make_shared<QString>();
            MoneyStepWalk step;
            step.who = root;
            step.home = QStringLiteral("/dashboard");
            const auto statusOf = [panel](const QString &id) {
                for (const QVariant &value : *panel ? (*panel)->entryRows() : QVariantList())
                    if (value.toMap().value(QStringLiteral("id")).toString() == id)
                        return value.toMap().value(QStringLiteral("status")).toString();
                return QString();
            };
            const auto fill = [this, panel, chosen](const QString &id) -> QString {
                // From another page of the root workspace, the staff page may
                // take a second try.
                for (int attempt = 0; attempt < 2 && !*panel; ++attempt)
                    *panel = openStaffSevenSalary(screens_);
                if (!*panel)
                    qInfo() << "salary panel not reached from" << screens_.location();
                if (!*panel
                    || !QTest::qWaitFor([&] { return *panel && (*panel)->hasDossier() && !(*panel)->busy() && (*panel)->pendingLoaded(); },
                                        zorvane::testing::waitBudget(15000)))
                    return QStringLiteral("no salary panel of staff number 7");
                *chosen = id;
                return QString();
            };
            step.fillWithMistake = [fill] { return fill(QStringLiteral("5a1a7000-0007-4a00-8000-000000000012")); };
            step.fillRight = [fill] { return fill(QStringLiteral("5a1a7000-0007-4a00-8000-000000000011")); };
            step.press = [panel, chosen] {
                if (!*panel)
                    return QStringLiteral("the salary panel went");
                (*panel)->pay(*chosen);
                return QString();
            };
            // The salary chosen is still to pay.
            step.formFilled = [statusOf, chosen] { return statusOf(*chosen) == u"Approuvé"; };
            // Paid to the employee, into his own account.
            step.pinRestates = {QStringLiteral("Crédité à Admin Zorvane · compte 243 000000000074")};
            rows.emplace(MoneyStepNames::rootSalary, step);
        }

        // Root approves the dotations root2 asked for Bintou: the one of
        // 100 000 USD is more than the treasury's contributions hold, the
        // one of 25 USD leaves them for her account.
        {
            auto treasury = std::make_shared<QPointer<CompanyTreasuryScreenState>>();
            auto chosen = std::make_shared<QString>();
            auto asked = std::make_shared<std::map<QString, QString>>();
            MoneyStepWalk step;
            step.who = root;
            step.home = QStringLiteral("/dashboard");
            const auto cardOf = [treasury](const QString &id) {
                for (const QVariant &value : *treasury ? (*treasury)->requestCards() : QVariantList())
                    if (value.toMap().value(QStringLiteral("requestId")).toString() == id)
                        return value.toMap();
                return QVariantMap();
            };
            // root2 asks the dotation, once per amount.
            const auto askedFor = [this, asked](const QString &amount) -> QString {
                if (asked->count(amount))
                    return asked->at(amount);
                SandboxClient second(screens_.sandbox().baseUrl());
                second.signIn(root2);
                OrderedJson body = OrderedJson::object();
                body.set(QStringLiteral("kind"), OrderedJson(QStringLiteral("allocation")));
                body.set(QStringLiteral("currency"), OrderedJson(QStringLiteral("USD")));
                body.set(QStringLiteral("amount"), OrderedJson(amount));
                body.set(QStringLiteral("purpose"), OrderedJson(QStringLiteral("Dotation d’équipement du point de collecte")));
                body.set(QStringLiteral("treasury_source"), OrderedJson(QStringLiteral("legacy")));
                body.set(QStringLiteral("target_type"), OrderedJson(QStringLiteral("user")));
                body.set(QStringLiteral("target_identifier"), OrderedJson(bintou.accountNumber));
                body.set(QStringLiteral("idempotency_key"), OrderedJson(FinancialFundingService::newIdempotencyKey()));
                body.set(QStringLiteral("pin"), OrderedJson(pin));
                QString id;
                try {
                    const OrderedJson answer = runTask(FinancialFundingService(second.http).createCompanyRequest(body, root2.id));
                    id = answer.value(u"request_id").toString();
                    if (id.isEmpty())
                        id = answer.value(u"data").value(u"request_id").toString();
                } catch (...) {
                }
                if (!id.isEmpty())
                    (*asked)[amount] = id;
                return id;
            };
            const auto fill = [this, treasury, chosen, askedFor, cardOf](const QString &amount) -> QString {
                const QString id = askedFor(amount);
                if (id.isEmpty())
                    return QStringLiteral("root2 could not ask the dotation");
                if (!*treasury || screens_.location() != u"/root/company-treasury")
                    *treasury = screens_.open<CompanyTreasuryScreenState>(QStringLiteral("/root/company-treasury"));
                if (!*treasury)
                    return QStringLiteral("no treasury page");
                if (cardOf(id).isEmpty())
                    (*treasury)->load();
                if (!QTest::qWaitFor([&] { return *treasury && !(*treasury)->loading() && !cardOf(id).isEmpty(); }, zorvane::testing::waitBudget(15000)))
                    return QStringLiteral("the dotation asked is not listed");
                *chosen = id;
                return QString();
            };
            step.fillWithMistake = [fill] { return fill(QStringLiteral("100000")); };
            step.fillRight = [fill] { return fill(QStringLiteral("25")); };
            step.press = [treasury, chosen, cardOf] {
                const QVariantMap card = cardOf(*chosen);
                if (!*treasury || card.isEmpty())
                    return QStringLiteral("the dotation went from the treasury page");
                (*treasury)->approve(card.value(QStringLiteral("index")).toInt(), *chosen);
                return QString();
            };
            // The dotation chosen is still to decide.
            step.formFilled = [cardOf, chosen] { return cardOf(*chosen).value(QStringLiteral("pending")).toBool(); };
            step.pinRestates = {QStringLiteral("Dotation 25,00 USD"),
                                QStringLiteral("Bénéficiaire Bintou Kalala · compte 243 000000000025")};
            rows.emplace(MoneyStepNames::rootDotation, step);
        }

        // Root controls the bank deposit of 1 500 USD the bank desk
        // recorded: counted 1 400 USD at the bank, it is refused before any
        // review; counted right, a refused PIN keeps the control typed.
        {
            auto treasury = std::make_shared<QPointer<CompanyTreasuryScreenState>>();
            auto chosen = std::make_shared<QString>();
            MoneyStepWalk step;
            step.who = root;
            step.home = QStringLiteral("/dashboard");
            const auto deposit = [treasury]() {
                for (const QVariant &value : *treasury ? (*treasury)->requestCards() : QVariantList()) {
                    const QVariantMap card = value.toMap();
                    if (card.value(QStringLiteral("pending")).toBool() && card.value(QStringLiteral("showApprove")).toBool()
                        && card.value(QStringLiteral("title")).toString() == u"Apport de la société")
                        return card;
                }
                return QVariantMap();
            };
            const auto dialogOf = [treasury]() -> QObject * {
                QObject *screen = *treasury ? (*treasury)->parent() : nullptr;
                QObject *dialog = screen ? screen->findChild<QObject *>(QStringLiteral("bank-deposit-review-dialog")) : nullptr;
                return dialog && dialog->property("opened").toBool() ? dialog : nullptr;
            };
            const auto control = [dialogOf]() -> BankDepositReviewState * {
                QObject *dialog = dialogOf();
                return dialog ? dialog->property("reviewState").value<BankDepositReviewState *>() : nullptr;
            };
            const auto fill = [this, treasury, chosen, deposit, control](const QString &counted) -> QString {
                if (!*treasury || screens_.location() != u"/root/company-treasury")
                    *treasury = screens_.open<CompanyTreasuryScreenState>(QStringLiteral("/root/company-treasury"));
                if (!*treasury || !QTest::qWaitFor([&] { return *treasury && !(*treasury)->loading() && !deposit().isEmpty(); },
                                                   zorvane::testing::waitBudget(15000)))
                    return QStringLiteral("no bank deposit to control on the treasury page");
                const QVariantMap card = deposit();
                *chosen = card.value(QStringLiteral("requestId")).toString();
                if (!control())
                    (*treasury)->approve(card.value(QStringLiteral("index")).toInt(), *chosen);
                return controlDeposit(control, counted, QStringLiteral("RAW-2026-1207"));
            };
            step.fillWithMistake = [fill] { return fill(QStringLiteral("1400")); };
            step.fillRight = [fill] { return fill(QStringLiteral("1500")); };
            // The control dialog's confirmation, else (the control kept) the
            // card's "Contrôler et valider".
            step.press = [treasury, chosen, deposit, control, dialogOf] {
                if (BankDepositReviewState *review = control()) {
                    if (!review->confirm()) {
                        // A miscount is the step's refusal, told at the
                        // dialog's field: the control stays open to count
                        // again.
                        if (review->outcome() && review->outcome()->refused()
                            && review->outcome()->stepName() == MoneyStepNames::rootDepositControl
                            && review->countedError() == review->outcome()->amountText() && review->referenceError().isEmpty()
                            && review->errorText().isEmpty())
                            return QString();
                        // Refused outside the step: the dialog is left, for
                        // the next row's page.
                        const QString said = review->countedError() + review->referenceError() + review->errorText();
                        QMetaObject::invokeMethod(dialogOf(), "close");
                        (void)QTest::qWaitFor([&] { return *treasury && !(*treasury)->busy(); }, zorvane::testing::waitBudget(5000));
                        return QStringLiteral("the bank control dialog refused it: ") + said;
                    }
                    return QString();
                }
                const QVariantMap card = deposit();
                if (!*treasury || card.isEmpty())
                    return QStringLiteral("the bank deposit went from the treasury page");
                (*treasury)->approve(card.value(QStringLiteral("index")).toInt(), *chosen);
                return QString();
            };
            step.formFilled = [treasury, chosen] { return *treasury && (*treasury)->keepsControlOf(*chosen); };
            // The control dialog's "Continuer avec mon PIN"; a control kept
            // is reviewed first.
            step.promisesPin = [control] { return control() != nullptr; };
            rows.emplace(MoneyStepNames::rootDepositControl, step);
        }

        // Root controls the deposit BKD-3P9X1 of 150 USD that banque@
        // recorded for Amani at Rawbank: counted 140 USD at the bank, it is
        // refused at the control before any review; counted right, a refused
        // PIN keeps the control for "Reprendre le contrôle".
        {
            auto desk = std::make_shared<QPointer<BankTellerScreenState>>();
            MoneyStepWalk step;
            step.who = root;
            step.home = QStringLiteral("/dashboard");
            const auto control = [desk]() -> BankDepositReviewState * {
                QObject *screen = *desk ? (*desk)->parent() : nullptr;
                QObject *dialog = screen ? screen->findChild<QObject *>(QStringLiteral("bank-deposit-review-dialog")) : nullptr;
                return dialog && dialog->property("opened").toBool()
                    ? dialog->property("reviewState").value<BankDepositReviewState *>()
                    : nullptr;
            };
            const auto fill = [this, desk, control](const QString &counted) -> QString {
                if (!*desk || screens_.location() != u"/bank")
                    *desk = screens_.open<BankTellerScreenState>(QStringLiteral("/bank"));
                QPointer<BankTellerScreenState> page = *desk;
                if (!page || !QTest::qWaitFor([&] { return page && page->loadedOnce() && !page->refreshing(); }, zorvane::testing::waitBudget(15000)))
                    return QStringLiteral("no bank desk for root");
                if (!control()) {
                    QVariantMap record;
                    for (const QVariant &ticket : page->pendingTickets()) {
                        const QVariantMap candidate = page->ticketRecord(ticket.toMap().value(QStringLiteral("index")).toInt());
                        if (candidate.value(QStringLiteral("ticket_code")).toString() == u"BKD-3P9X1")
                            record = candidate;
                    }
                    if (record.isEmpty())
                        return QStringLiteral("BKD-3P9X1 is not listed on root's desk");
                    page->setTab(BankTellerScreenState::TicketsTab);
                    page->processing()->openRecord(record);
                    BankTicketActionsState *actions = nullptr;
                    if (!QTest::qWaitFor([&] { return (actions = screens_.shown<BankTicketActionsState>()) && actions->canProcess(); },
                                         zorvane::testing::waitBudget(15000)))
                        return QStringLiteral("the deposit's ticket does not offer its control");
                    actions->process();
                }
                return controlDeposit(control, counted, QStringLiteral("RAW-2026-1212"));
            };
            step.fillWithMistake = [fill] { return fill(QStringLiteral("140")); };
            step.fillRight = [fill] { return fill(QStringLiteral("150")); };
            // The control's "Continuer avec mon PIN", else (the control kept
            // after a refusal) "Reprendre le contrôle".
            step.press = [this, desk, control]() -> QString {
                if (!*desk)
                    return QStringLiteral("the bank desk went");
                if (BankDepositReviewState *review = control()) {
                    if (!review->confirm()) {
                        // A miscount is the step's refusal, at the counted amount.
                        if (review->outcome() && review->outcome()->refused()
                            && review->outcome()->stepName() == MoneyStepNames::rootBankDepositControl
                            && review->countedError() == review->outcome()->amountText() && review->errorText().isEmpty())
                            return QString();
                        return QStringLiteral("the bank control dialog refused it: ") + review->countedError()
                            + review->referenceError() + review->errorText();
                    }
                    return QString();
                }
                if ((*desk)->processing()->hasKeptPayment()) {
                    if (!screens_.click(QStringLiteral("Reprendre le contrôle")))
                        return QStringLiteral("no \"Reprendre le contrôle\" beside the kept control");
                    return QString();
                }
                return QStringLiteral("no control open and none kept");
            };
            step.formFilled = [desk, control] {
                return *desk && ((*desk)->processing()->hasKeptPayment() || control());
            };
            step.pinRestates = {QStringLiteral("Montant crédité 150,00 USD"),
                                QStringLiteral("Crédité à Amani Mukendi · compte 243 000000000017"),
                                QStringLiteral("Reçu par")};
            step.doneText = [] { return QStringLiteral("Dépôt validé."); };
            step.promisesPin = [control] { return control() != nullptr; };
            rows.emplace(MoneyStepNames::rootBankDepositControl, step);
        }
    }

    // What is bought and paid for: airtime, institutions, rentals, shared
    // expenses, bill settlements.
    // The operators' decisions that release what a manual request reserved.
    void manualDecisionWalks(std::map<QString, MoneyStepWalk> &rows)
    {
        // Amani buys 1 USD of Orange credit at the platform's own cash
        // point; the admin takes the order in charge and declares it
        // delivered, its proof attached: a reference too short to be
        // checked is refused in the dialog before any review.
        {
            auto queue = std::make_shared<QPointer<ManualFulfillmentAdminScreenState>>();
            auto order = std::make_shared<QString>();
            MoneyStepWalk step;
            step.who = moneyStepsAdmin;
            step.home = QStringLiteral("/dashboard");
            const auto offers = [queue, order](const QString &action) {
                for (const QVariant &value : *queue ? (*queue)->rows() : QVariantList())
                    if (value.toMap().value(QStringLiteral("requestId")).toString() == *order)
                        return rowOffers(value, QStringLiteral("word"), action);
                return false;
            };
            const auto fill = [this, queue, order, offers](const QString &reference) -> QString {
                if (order->isEmpty())
                    *order = airtimeOrder(QStringLiteral("1"), QStringLiteral("c4b1e000-0006-4a00-9000-000000000006"));
                if (order->isEmpty())
                    return QStringLiteral("no airtime order at the platform's cash point");
                if (!*queue || screens_.location() != u"/admin/airtime") {
                    // The Mobile Money queue of an earlier row may still be
                    // leaving: the airtime one is the page shown.
                    *queue = screens_.open<ManualFulfillmentAdminScreenState>(QStringLiteral("/admin/airtime"));
                    const bool shown = QTest::qWaitFor([&] {
                        *queue = screens_.shown<ManualFulfillmentAdminScreenState>();
                        return *queue && (*queue)->airtime();
                    }, zorvane::testing::waitBudget(15000));
                    Q_UNUSED(shown)
                }
                if (!*queue || !(*queue)->airtime())
                    return QStringLiteral("no airtime queue");
                if (!(*queue)->decisionOpen()) {
                    if (!QTest::qWaitFor([&] {
                            *queue = screens_.shown<ManualFulfillmentAdminScreenState>();
                            return *queue && (*queue)->airtime() && !(*queue)->loading()
                                   && (offers(QStringLiteral("claim")) || offers(QStringLiteral("confirm_delivery")));
                        }, zorvane::testing::waitBudget(15000)))
                        return QStringLiteral("Amani's order is not in the queue: ") + *order + u' '
                               + QString::fromUtf8(QJsonDocument::fromVariant(*queue ? (*queue)->rows() : QVariantList()).toJson(QJsonDocument::Compact)) + u' ' + (*queue ? (*queue)->errorText() + u' ' + (*queue)->title() : QString());
                    if (offers(QStringLiteral("claim"))) {
                        // Taken in charge: no money moves, under its own PIN.
                        (*queue)->decide(*order, QStringLiteral("claim"));
                        if (!screens_.typePin(pin))
                            return QStringLiteral("no PIN for taking the order in charge");
                        if (!QTest::qWaitFor([&] {
                                return *queue && !(*queue)->busy() && !(*queue)->loading() && offers(QStringLiteral("confirm_delivery"));
                            }, zorvane::testing::waitBudget(15000)))
                            return QStringLiteral("the order was not taken in charge: ") + (*queue)->noticeText();
                    }
                    (*queue)->openDecision(*order, QStringLiteral("confirm_delivery"));
                }
                if (!(*queue)->decisionOpen())
                    return QStringLiteral("no delivery dialog");
                (*queue)->setProof(FundingProofFile(QStringLiteral("livraison.png"), QByteArray("\x89PNG\r\n\x1a\n0000", 12)));
                (*queue)->setAttested(true);
                (*queue)->setNote(QStringLiteral("Crédit transféré au numéro du client."));
                (*queue)->setReference(reference);
                return QString();
            };
            step.fillWithMistake = [fill] { return fill(QStringLiteral("OR-12")); };
            step.fillRight = [fill] { return fill(QStringLiteral("OR-LIV-20261230")); };
            manualDecisionDialog(step, queue);
            step.pinRestates = {QStringLiteral("Orange")};
            rows.emplace(MoneyStepNames::manualDecision, step);
        }
    }

    void commerceWalks(std::map<QString, MoneyStepWalk> &rows)
    {
        // Orange credit at Cabine Matonge: 60 USD is above the offer's
        // 50 USD; 2 USD are reserved until the cash point delivers.
        {
            auto airtime = std::make_shared<QPointer<AirtimeBuyerScreenState>>();
            MoneyStepWalk step;
            step.who = amani;
            step.home = QStringLiteral("/dashboard");
            step.held = true;
            const auto fill = [this, airtime](const QString &amount) -> QString {
                const QString matonge = QStringLiteral("c4b1e000-0005-4a00-9000-000000000005");
                const QString orangeCredit = QStringLiteral("a17e0000-0004-4a00-9000-000000000004");
                if (!*airtime || screens_.location() != u"/airtime")
                    *airtime = screens_.open<AirtimeBuyerScreenState>(QStringLiteral("/airtime"));
                QPointer<AirtimeBuyerScreenState> page = *airtime;
                if (!page || !QTest::qWaitFor([&] { return page && page->enabled() && !page->occupied(); }, zorvane::testing::waitBudget(15000)))
                    return QStringLiteral("no airtime page");
                if (page->selectedCabineId() != matonge) {
                    page->chooseCabine(matonge);
                    if (!QTest::qWaitFor([&] { return page && !page->occupied() && !page->offers().isEmpty(); }, zorvane::testing::waitBudget(15000)))
                        return QStringLiteral("no offers at Cabine Matonge");
                }
                page->chooseCurrency(QStringLiteral("USD"));
                page->chooseOffer(orangeCredit);
                if (!page->freeCredit())
                    return QStringLiteral("no Orange credit offer");
                page->setAmountText(amount);
                page->setPhoneText(QStringLiteral("+243810000001"));
                page->setTermsAccepted(true);
                return page->purchaseAllowed() ? QString() : QStringLiteral("the purchase is not allowed");
            };
            step.fillWithMistake = [fill] { return fill(QStringLiteral("60")); };
            step.fillRight = [fill] { return fill(QStringLiteral("2")); };
            step.press = [this] {
                if (!QTest::qWaitFor([&] { return screens_.click(QStringLiteral("Vérifier l’offre et la cabine")); }, zorvane::testing::waitBudget(5000)))
                    return QStringLiteral("no \"Vérifier l’offre et la cabine\"");
                return QString();
            };
            step.formFilled = [airtime] {
                return *airtime && (!(*airtime)->phoneText().isEmpty() || !(*airtime)->amountText().isEmpty());
            };
            step.pinRestates = {QStringLiteral("Cabine Matonge")};
            rows.emplace(MoneyStepNames::commerceAirtime, step);
        }

        // Amani's airtime orders, on the same page: a cancellation and a
        // reconfirmation. An order acted on from her other device since the
        // list was read is refused before any review; one still pending is
        // cancelled (its 1 USD back) or reconfirmed once.
        for (const bool cancelling : {true, false}) {
            auto airtime = std::make_shared<QPointer<AirtimeBuyerScreenState>>();
            auto target = std::make_shared<QString>();
            const QString word = cancelling ? QStringLiteral("cancel") : QStringLiteral("reauthorize");
            const auto listed = [this, airtime, target, word]() -> QString {
                const QString id = airtimeOrder(QStringLiteral("1"));
                if (id.isEmpty())
                    return QStringLiteral("no airtime order");
                *target = id;
                if (!*airtime || screens_.location() != u"/airtime")
                    *airtime = screens_.open<AirtimeBuyerScreenState>(QStringLiteral("/airtime"));
                if (!*airtime || !QTest::qWaitFor([&] { return *airtime && !(*airtime)->occupied(); }, zorvane::testing::waitBudget(15000)))
                    return QStringLiteral("no airtime page");
                (*airtime)->reload();
                if (!QTest::qWaitFor([&] { return *airtime && airtimeOrderOffers(*airtime, id, word); }, zorvane::testing::waitBudget(15000)))
                    return QStringLiteral("the order does not offer ") + word;
                return QString();
            };
            // The order still offers its action.
            MoneyStepWalk walk = listedItemWalk(
                amani, listed, [this, target, word] { return airtimeOrderAction(*target, word, 1); },
                [airtime, target] { return airtimeOrderAt(*airtime, *target); },
                [airtime, word](int row) { (*airtime)->orderAction(row, word); },
                [airtime, target, word] { return *airtime && airtimeOrderOffers(*airtime, *target, word); });
            // Reconfirmed, the order stays pending with its price reserved.
            walk.held = !cancelling;
            walk.pinRestates = {cancelling ? QStringLiteral("Compte crédité") : QStringLiteral("Cabine Matonge")};
            rows.emplace(cancelling ? MoneyStepNames::commerceAirtimeCancel : MoneyStepNames::commerceAirtimeReconfirm,
                         walk);
        }

        // A free amount paid to the Ecole Amani: 5 000 USD is above Amani's
        // dollars; 3 USD are paid, and the page goes back to the
        // institutions, where the notice offers the receipt.
        {
            auto pay = std::make_shared<QPointer<PayInstitutionScreenState>>();
            const QString route = QStringLiteral("/public-institutions/org-ecole-amani");
            MoneyStepWalk step;
            step.who = amani;
            step.home = QStringLiteral("/dashboard");
            const auto open = [this, pay, route]() -> PayInstitutionScreenState * {
                if (!*pay || screens_.location() != route)
                    *pay = screens_.open<PayInstitutionScreenState>(route);
                QPointer<PayInstitutionScreenState> page = *pay;
                if (!page || !QTest::qWaitFor([&] { return page && !page->loading() && page->canSubmit(); }, zorvane::testing::waitBudget(15000)))
                    return nullptr;
                return page;
            };
            const auto fill = [open](const QString &amount) -> QString {
                PayInstitutionScreenState *page = open();
                if (!page)
                    return QStringLiteral("no institution payment page");
                page->select(0);
                page->setCurrency(QStringLiteral("USD"));
                page->setAmountText(amount);
                return QString();
            };
            step.fillWithMistake = [fill] { return fill(QStringLiteral("5000")); };
            step.fillRight = [fill] { return fill(QStringLiteral("3")); };
            step.press = [this] {
                if (!QTest::qWaitFor([&] { return screens_.click(QStringLiteral("Payer maintenant")); }, zorvane::testing::waitBudget(5000)))
                    return QStringLiteral("no \"Payer maintenant\"");
                return QString();
            };
            // After its success the page is gone, its form with it.
            step.formFilled = [pay] { return *pay && !(*pay)->amountText().isEmpty(); };
            step.pinRestates = {QStringLiteral("Institution")};
            rows.emplace(MoneyStepNames::commerceInstitution, step);
        }
    }

    // A dwelling of Amani's let to Bintou at `amount` USD a month from
    // this month, invited and accepted outside the page: its id, else
    // empty.
    QString rentalForBintou(const QString &label, const QString &amount)
    {
        SandboxClient landlord(screens_.sandbox().baseUrl());
        landlord.signIn(amani);
        landlord.bindMoneyContext();
        SandboxClient tenant(screens_.sandbox().baseUrl());
        tenant.signIn(bintou);
        try {
            OrderedJson invitation = OrderedJson::object();
            invitation.set(QStringLiteral("tenant_contact_id"), OrderedJson(bintou.id));
            invitation.set(QStringLiteral("receiving_account_id"), OrderedJson(landlord.accountId));
            invitation.set(QStringLiteral("unit_label"), OrderedJson(label));
            invitation.set(QStringLiteral("amount"), OrderedJson(amount));
            invitation.set(QStringLiteral("currency"), OrderedJson(QStringLiteral("USD")));
            invitation.set(QStringLiteral("starts_month"),
                           OrderedJson(QDateTime::currentDateTimeUtc().addSecs(3600).toString(QStringLiteral("yyyy-MM"))));
            invitation.set(QStringLiteral("due_day"), OrderedJson::integer(1));
            invitation.set(QStringLiteral("idempotency_key"), OrderedJson(FinancialFundingService::newIdempotencyKey()));
            const HttpResponse made =
                runTask(HttpClientTestAccess::post(landlord.http, QStringLiteral("/v1/rentals"), invitation));
            const QString id = made.data.value(u"rental").value(u"rental_id").toString();
            OrderedJson accept = OrderedJson::object();
            accept.set(QStringLiteral("expected_version"), OrderedJson::integer(1));
            accept.set(QStringLiteral("idempotency_key"), OrderedJson(FinancialFundingService::newIdempotencyKey()));
            runTask(HttpClientTestAccess::post(tenant.http, QStringLiteral("/v1/rentals/") + id + QStringLiteral("/accept"),
                                               accept));
            return id;
        } catch (...) {
            return QString();
        }
    }

    // The id (`idKey`) of the row of Bintou's list at `path` (under
    // `listKey`) whose `labelKey` is `label`, else empty.
    QString bintouRowId(const QString &path, QStringView listKey, QStringView labelKey, const QString &label,
                        QStringView idKey)
    {
        SandboxClient holder(screens_.sandbox().baseUrl());
        holder.signIn(bintou);
        try {
            const HttpResponse listed = runTask(holder.http.get(path));
            const std::vector<OrderedJson> rows = listed.data.value(listKey).elements();
            for (const OrderedJson &row : rows)
                if (row.value(labelKey).toString() == label)
                    return row.value(idKey).toString();
        } catch (...) {
        }
        return QString();
    }

    // The id of Bintou's agreement for `label`, else empty.
    QString bintouRental(const QString &label)
    {
        return bintouRowId(QStringLiteral("/v1/rentals?role=tenant&offset=0&limit=50"), u"rentals", u"unit_label", label,
                           u"rental_id");
    }

    // A tenant's money steps.
    void tenantWalks(std::map<QString, MoneyStepWalk> &rows)
    {
        // Bintou pays this month's rent of Amani's apartment (120 USD) from
        // her 300 USD; the month of a villa at 5 000 USD is beyond them.
        {
            auto page = std::make_shared<QPointer<RentalsScreenState>>();
            auto ids = std::make_shared<QPair<QString, QString>>();
            MoneyStepWalk step;
            step.who = bintou;
            step.home = QStringLiteral("/dashboard");
            const auto open = [this, page](const QString &id) -> QString {
                if (id.isEmpty())
                    return QStringLiteral("no agreement");
                return openUntil<RentalsScreenState>(page, QStringLiteral("/rentals/") + id, [](RentalsScreenState &shown) {
                    return !shown.loading() && !shown.busy() && !shown.installments().isEmpty()
                        && shown.installmentValues().first().toMap().value(QStringLiteral("canPay")).toBool();
                }, QStringLiteral("no installment to pay"));
            };
            step.fillWithMistake = [this, ids, open] {
                if (ids->first.isEmpty())
                    ids->first = rentalForBintou(QStringLiteral("Villa, avenue des Aviateurs"), QStringLiteral("5000"));
                return open(ids->first);
            };
            step.fillRight = [this, ids, open] {
                if (ids->second.isEmpty())
                    ids->second = bintouRental(QStringLiteral("Appartement 2B, avenue Kasa-Vubu"));
                return open(ids->second);
            };
            step.press = [this] {
                if (!QTest::qWaitFor([&] { return screens_.click(QStringLiteral("Payer ce loyer")); }, zorvane::testing::waitBudget(5000)))
                    return QStringLiteral("no \"Payer ce loyer\"");
                return QString();
            };
            // The month still offers its payment until it is paid.
            step.formFilled = [page] {
                if (!*page)
                    return false;
                for (const QVariant &row : (*page)->installmentValues())
                    if (row.toMap().value(QStringLiteral("canPay")).toBool())
                        return true;
                return false;
            };
            step.pinRestates = {QStringLiteral("Amani Mukendi")};
            rows.emplace(MoneyStepNames::commerceRent, step);
        }
    }

    // Opens `route` in `page` (again only when another route is shown) and
    // waits until `ready` holds; `missing` when it does not.
    template <typename State>
    QString openUntil(const std::shared_ptr<QPointer<State>> &page, const QString &route,
                      const std::function<bool(State &)> &ready, const QString &missing)
    {
        if (!*page || screens_.location() != route)
            *page = screens_.open<State>(route);
        QPointer<State> shown = *page;
        if (!shown || !QTest::qWaitFor([&] { return shown && ready(*shown); }, zorvane::testing::waitBudget(15000)))
            return missing;
        return QString();
    }

    // An invoice of `amount` USD that root issues to Amani's account
    // outside the page; false when refused.
    bool invoiceForAmani(const QString &label, const QString &amount)
    {
        SandboxClient holder(screens_.sandbox().baseUrl());
        holder.signIn(amani);
        holder.bindMoneyContext();
        SandboxClient operatorDesk(screens_.sandbox().baseUrl());
        operatorDesk.signIn(root);
        OrderedJson invoice = OrderedJson::object();
        invoice.set(QStringLiteral("account_id"), OrderedJson(holder.accountId));
        invoice.set(QStringLiteral("service_code"), OrderedJson(QStringLiteral("bank_onboarding")));
        invoice.set(QStringLiteral("label"), OrderedJson(label));
        invoice.set(QStringLiteral("amount"), OrderedJson(amount));
        invoice.set(QStringLiteral("currency"), OrderedJson(QStringLiteral("USD")));
        invoice.set(QStringLiteral("due_at"),
                    OrderedJson(QDateTime::currentDateTimeUtc().addDays(10).toString(Qt::ISODate)));
        invoice.set(QStringLiteral("service_reference"), OrderedJson(QStringLiteral("BANK-ONB-7")));
        invoice.set(QStringLiteral("idempotency_key"), OrderedJson(FinancialFundingService::newIdempotencyKey()));
        invoice.set(QStringLiteral("transaction_pin"), OrderedJson(pin));
        try {
            runTask(HttpClientTestAccess::post(operatorDesk.http, QStringLiteral("/v1/root/billing/invoices"), invoice));
            return true;
        } catch (...) {
            return false;
        }
    }

    // A business's money steps.
    void businessWalks(std::map<QString, MoneyStepWalk> &rows)
    {
        // Amani settles the platform's invoice of 12 USD for her shop's
        // creation; an invoice root issued above her balance is refused
        // before any review.
        {
            auto page = std::make_shared<QPointer<BillingScreenState>>();
            auto chosen = std::make_shared<QString>();
            auto issued = std::make_shared<bool>(false);
            const QString tooMuch = QStringLiteral("Création de banque — Banque Amani");
            const QString owed = QStringLiteral("Création de commerce — Boutique Amani");
            const auto invoiceAt = [page](const QString &label) {
                const QVariantList cards = *page ? (*page)->invoices() : QVariantList();
                for (int i = 0; i < cards.size(); ++i)
                    if (cards.at(i).toMap().value(QStringLiteral("title")).toString() == label)
                        return i;
                return -1;
            };
            const auto payable = [page, invoiceAt](const QString &label) {
                const int at = invoiceAt(label);
                return at >= 0 && (*page)->invoices().at(at).toMap().value(QStringLiteral("showPay")).toBool();
            };
            const auto fill = [this, page, chosen, invoiceAt](const QString &label) -> QString {
                if (!*page || screens_.location() != u"/billing")
                    *page = screens_.open<BillingScreenState>(QStringLiteral("/billing"));
                if (!*page)
                    return QStringLiteral("no billing page");
                (*page)->setTab(1);
                if (!QTest::qWaitFor([&] { return *page && !(*page)->loading() && invoiceAt(label) >= 0; }, zorvane::testing::waitBudget(15000)))
                    return QStringLiteral("the invoice \"") + label + QStringLiteral("\" is not listed");
                *chosen = label;
                return QString();
            };
            MoneyStepWalk step;
            step.who = amani;
            step.home = QStringLiteral("/dashboard");
            step.fillWithMistake = [this, fill, issued, tooMuch]() -> QString {
                if (!*issued && !(*issued = invoiceForAmani(tooMuch, QStringLiteral("250000"))))
                    return QStringLiteral("root could not issue the invoice");
                return fill(tooMuch);
            };
            step.fillRight = [fill, owed] { return fill(owed); };
            step.press = [page, chosen, invoiceAt]() -> QString {
                const int at = invoiceAt(*chosen);
                if (at < 0 || !(*page)->invoices().at(at).toMap().value(QStringLiteral("canPay")).toBool())
                    return QStringLiteral("\"Régler\" is not offered on \"") + *chosen + u'"';
                (*page)->pay(at);
                return QString();
            };
            // Settled, the invoice is read again as paid: "Régler" goes.
            step.formFilled = [page, chosen, payable] {
                const bool read = QTest::qWaitFor([&] { return *page && !(*page)->loading() && !(*page)->busy(); }, zorvane::testing::waitBudget(10000));
                return read && payable(*chosen);
            };
            step.pinRestates = {QStringLiteral("Bénéficiaire Zorvane")};
            rows.emplace(MoneyStepNames::businessBilling, step);
        }

        // Root pays a partner bank's creation fee of 40 USD from his own
        // account; a bank whose fee is above his balance is refused before
        // any review.
        {
            auto page = std::make_shared<QPointer<RootPartnerBanksScreenState>>();
            auto payment = std::make_shared<QPointer<RootPartnerBankPaymentState>>();
            auto created = std::make_shared<std::map<QString, QString>>();
            // A bank root registers outside the page, at `fee` USD: its id.
            const auto bankAt = [this, created](const QString &fee) -> QString {
                if (created->count(fee))
                    return created->at(fee);
                SandboxClient desk(screens_.sandbox().baseUrl());
                desk.signIn(root);
                OrderedJson bank = OrderedJson::object();
                bank.set(QStringLiteral("bank_name"), OrderedJson(QStringLiteral("Banque du Fleuve ") + fee));
                bank.set(QStringLiteral("country_code"), OrderedJson(QStringLiteral("CD")));
                bank.set(QStringLiteral("onboarding_fee_amount"), OrderedJson(fee));
                bank.set(QStringLiteral("onboarding_fee_currency"), OrderedJson(QStringLiteral("USD")));
                try {
                    const HttpResponse sent =
                        runTask(HttpClientTestAccess::post(desk.http, QStringLiteral("/v1/root/partner-banks"), bank));
                    const QString id = sent.data.value(u"bank_id").toString();
                    if (!id.isEmpty())
                        (*created)[fee] = id;
                    return id;
                } catch (...) {
                    return QString();
                }
            };
            const auto fill = [this, page, payment, bankAt](const QString &fee) -> QString {
                const QString id = bankAt(fee);
                if (id.isEmpty())
                    return QStringLiteral("root could not register the bank");
                if (!*page || screens_.location() != u"/root/partner-banks")
                    *page = screens_.open<RootPartnerBanksScreenState>(QStringLiteral("/root/partner-banks"));
                if (!*page)
                    return QStringLiteral("no partner banks page");
                const auto indexOf = [page, id] {
                    const QList<OrderedJson> banks = *page ? (*page)->banks() : QList<OrderedJson>();
                    for (int i = 0; i < banks.size(); ++i)
                        if (banks.at(i).value(u"bank_id").toString() == id)
                            return i;
                    return -1;
                };
                if (indexOf() < 0)
                    (*page)->load(false);
                if (!QTest::qWaitFor([&] { return *page && (*page)->loaded() && !(*page)->loading() && indexOf() >= 0; },
                                     zorvane::testing::waitBudget(15000)))
                    return QStringLiteral("the bank is not listed");
                auto *item = qobject_cast<QQuickItem *>((*page)->parent());
                const QList<RootPartnerBankPaymentState *> found =
                    item ? item->findChildren<RootPartnerBankPaymentState *>() : QList<RootPartnerBankPaymentState *>();
                if (found.isEmpty())
                    return QStringLiteral("no payment dialog");
                *payment = found.last();
                if ((*payment)->bankName() != QStringLiteral("Banque du Fleuve ") + fee || !(*payment)->consent()) {
                    if (!QMetaObject::invokeMethod(item, "act", Q_ARG(QVariant, QStringLiteral("payment")),
                                                   Q_ARG(QVariant, indexOf())))
                        return QStringLiteral("the payment dialog does not open");
                    if (!QTest::qWaitFor([&] { return *payment && (*payment)->canConsent(); }, zorvane::testing::waitBudget(15000)))
                        return QStringLiteral("no consent offered: ") + (*payment)->error();
                    (*payment)->setConsent(true);
                }
                return QString();
            };
            MoneyStepWalk step;
            step.who = root;
            step.home = QStringLiteral("/dashboard");
            step.fillWithMistake = [fill] { return fill(QStringLiteral("90000000")); };
            step.fillRight = [fill] { return fill(QStringLiteral("40")); };
            step.press = [this] {
                if (!QTest::qWaitFor([&] { return screens_.click(QStringLiteral("Confirmer avec mon PIN")); }, zorvane::testing::waitBudget(5000)))
                    return QStringLiteral("no \"Confirmer avec mon PIN\"");
                return QString();
            };
            // The dialog keeps its consent until the fee is paid.
            step.formFilled = [payment] { return *payment && (*payment)->consent(); };
            step.pinRestates = {QStringLiteral("Bénéficiaire Zorvane")};
            rows.emplace(MoneyStepNames::rootPartnerBankFee, step);
        }
    }

    // Amani's pot `id` paid out from her other device: what went wrong,
    // else empty.
    QString paidOutElsewhere(const QString &id)
    {
        SandboxClient phone(screens_.sandbox().baseUrl());
        phone.signIn(amani);
        const QString path = QStringLiteral("/v1/cagnottes/") + id + QStringLiteral("/payout/");
        try {
            const OrderedJson quote =
                runTask(HttpClientTestAccess::post(phone.http, path + QStringLiteral("quote"), OrderedJson::object()))
                    .data.value(u"data");
            OrderedJson body = OrderedJson::object();
            body.set(QStringLiteral("quote_id"), quote.value(u"quote_id"));
            body.set(QStringLiteral("transaction_pin"), OrderedJson(pin));
            body.set(QStringLiteral("idempotency_key"), OrderedJson(FinancialFundingService::newIdempotencyKey()));
            runTask(HttpClientTestAccess::post(phone.http, path + QStringLiteral("confirm"), body));
        } catch (...) {
            return QStringLiteral("the pot could not be paid out outside the page");
        }
        return QString();
    }

    // The pot's payout.
    void potPayoutWalks(std::map<QString, MoneyStepWalk> &rows)
    {
        // The organiser pays a closed pot out to its beneficiary: one paid
        // out from her other device since the page was read is refused
        // before any review; one still closed pays once.
        {
            auto pot = std::make_shared<QPointer<CagnotteDetailScreenState>>();
            auto target = std::make_shared<QPair<QString, QString>>();
            const auto payable = [](CagnotteDetailScreenState *page) {
                return page && page->view().value(QStringLiteral("showPayout")).toBool();
            };
            MoneyStepWalk step;
            step.who = amani;
            step.home = QStringLiteral("/dashboard");
            const auto opened = [this, pot, target, payable]() -> QString {
                *target = endedPot(QStringLiteral("3"), QStringLiteral("close"));
                if (target->second.isEmpty())
                    return QStringLiteral("no closed pot");
                *pot = screens_.open<CagnotteDetailScreenState>(QStringLiteral("/cagnottes/") + target->first);
                if (!*pot || !QTest::qWaitFor([&] { return *pot && (*pot)->canAct() && payable(*pot); }, zorvane::testing::waitBudget(15000)))
                    return QStringLiteral("the payout is not offered");
                return QString();
            };
            // Paid out from her other device: the page shown is stale.
            step.fillWithMistake = [this, opened, target]() -> QString {
                const QString fault = opened();
                return fault.isEmpty() ? paidOutElsewhere(target->first) : fault;
            };
            step.fillRight = opened;
            step.press = [pot] {
                if (!*pot)
                    return QStringLiteral("the pot page went");
                (*pot)->payout();
                return QString();
            };
            // The payout is still offered.
            step.formFilled = [pot, payable] { return *pot && payable(*pot); };
            step.pinRestates = {QStringLiteral("Titulaire bénéficiaire Amani Mukendi"),
                                QStringLiteral("Net versé 3,00 USD au compte 243 000000000017")};
            rows.emplace(MoneyStepNames::potPayout, step);
        }
    }

    // A tournament of Amani's with an entry fee of `price` USD, made
    // outside the page, and Bintou's team there, ready to pay: Amani
    // invited into it and accepted (each from their own phone). Its id,
    // else empty.
    QString readyTournament(const QString &price)
    {
        SandboxClient organiser(screens_.sandbox().baseUrl());
        SandboxClient captain(screens_.sandbox().baseUrl());
        try {
            organiser.signIn(amani);
            organiser.bindMoneyContext();
            captain.signIn(bintou);
            captain.bindMoneyContext();
            const auto post = [](SandboxClient &phone, const QString &path, OrderedJson body) {
                body.set(QStringLiteral("idempotency_key"), OrderedJson(FinancialFundingService::newIdempotencyKey()));
                return runTask(HttpClientTestAccess::post(phone.http, path, body)).data.value(u"data");
            };
            const QDateTime now = QDateTime::currentDateTimeUtc();
            OrderedJson tournament = OrderedJson::object();
            tournament.set(QStringLiteral("organizer_account_id"), OrderedJson(organiser.accountId));
            tournament.set(QStringLiteral("title"), OrderedJson(QStringLiteral("Coupe du Fleuve")));
            tournament.set(QStringLiteral("discipline"), OrderedJson(QStringLiteral("Football")));
            tournament.set(QStringLiteral("venue"), OrderedJson(QStringLiteral("Stade de la Kethi")));
            tournament.set(QStringLiteral("city"), OrderedJson(QStringLiteral("Kinshasa")));
            tournament.set(QStringLiteral("description"), OrderedJson(QStringLiteral("Cinq contre cinq.")));
            tournament.set(QStringLiteral("entry_price"), OrderedJson(price));
            tournament.set(QStringLiteral("currency"), OrderedJson(QStringLiteral("USD")));
            tournament.set(QStringLiteral("team_capacity"), OrderedJson::integer(8));
            tournament.set(QStringLiteral("min_players"), OrderedJson::integer(2));
            tournament.set(QStringLiteral("max_players"), OrderedJson::integer(5));
            tournament.set(QStringLiteral("starts_at"), OrderedJson(now.addDays(2).toString(Qt::ISODate)));
            tournament.set(QStringLiteral("ends_at"), OrderedJson(now.addDays(3).toString(Qt::ISODate)));
            const QString id = post(organiser, QStringLiteral("/v1/tournaments"), tournament).value(u"event_id").toString();
            const QString path = QStringLiteral("/v1/tournaments/") + id + QStringLiteral("/teams");
            OrderedJson team = OrderedJson::object();
            team.set(QStringLiteral("name"), OrderedJson(QStringLiteral("Les Étoiles de Bandal")));
            const QString teamId = post(captain, path, team).value(u"team_id").toString();
            OrderedJson invited = OrderedJson::object();
            invited.set(QStringLiteral("contact_id"), OrderedJson(amani.id));
            post(captain, path + u'/' + teamId + QStringLiteral("/invite"), invited);
            OrderedJson accepted = OrderedJson::object();
            accepted.set(QStringLiteral("accept"), OrderedJson(true));
            post(organiser, path + u'/' + teamId + QStringLiteral("/respond"), accepted);
            return id;
        } catch (...) {
            return QString();
        }
    }

    // What `phone` bought at the event of `path` with its `choice`, under
    // the PIN: the order's id (throws when refused).
    static QString bought(SandboxClient &phone, const QString &path, const OrderedJson &choice)
    {
        const OrderedJson quote =
            runTask(HttpClientTestAccess::post(phone.http, path + QStringLiteral("/purchase/quote"), choice)).data.value(u"data");
        OrderedJson confirm = OrderedJson::object();
        confirm.set(QStringLiteral("quote_id"), quote.value(u"quote_id"));
        confirm.set(QStringLiteral("transaction_pin"), OrderedJson(pin));
        confirm.set(QStringLiteral("idempotency_key"), OrderedJson(FinancialFundingService::newIdempotencyKey()));
        return runTask(HttpClientTestAccess::post(phone.http, path + QStringLiteral("/purchase/confirm"), confirm))
            .data.value(u"data").value(u"order_id").toString();
    }
    // The event `id` cancelled by its organiser on `phone` (throws when
    // refused).
    static void cancelled(SandboxClient &phone, const QString &id)
    {
        OrderedJson cancel = OrderedJson::object();
        cancel.set(QStringLiteral("event_id"), OrderedJson(id));
        cancel.set(QStringLiteral("transaction_pin"), OrderedJson(pin));
        cancel.set(QStringLiteral("idempotency_key"), OrderedJson(FinancialFundingService::newIdempotencyKey()));
        runTask(HttpClientTestAccess::post(phone.http, QStringLiteral("/v1/ticket-events/") + id + QStringLiteral("/cancel"), cancel));
    }

    // A tournament of Amani's (as readyTournament) whose fee of `price` USD
    // Bintou paid for her team, then cancelled by Amani, each from their
    // own phone: its id, else empty.
    QString cancelledTournament(const QString &price)
    {
        const QString id = readyTournament(price);
        if (id.isEmpty())
            return QString();
        SandboxClient captain(screens_.sandbox().baseUrl());
        SandboxClient organiser(screens_.sandbox().baseUrl());
        const QString path = QStringLiteral("/v1/ticket-events/") + id;
        try {
            captain.signIn(bintou);
            captain.bindMoneyContext();
            organiser.signIn(amani);
            const OrderedJson detail = runTask(captain.http.get(QStringLiteral("/v1/tournaments/") + id)).data.value(u"data");
            const std::vector<OrderedJson> categories = detail.value(u"categories").elements();
            if (categories.empty())
                return QString();
            OrderedJson choice = OrderedJson::object();
            choice.set(QStringLiteral("category_id"), categories.front().value(u"category_id"));
            choice.set(QStringLiteral("source_account_id"), OrderedJson(captain.accountId));
            choice.set(QStringLiteral("quantity"), OrderedJson::integer(1));
            choice.set(QStringLiteral("accept_terms"), OrderedJson(true));
            choice.set(QStringLiteral("terms_version"), detail.value(u"terms_version"));
            choice.set(QStringLiteral("tournament_team_id"), detail.value(u"team").value(u"team_id"));
            bought(captain, path, choice);
            cancelled(organiser, id);
        } catch (...) {
            return QString();
        }
        return id;
    }

    // Two orders of one ticket each Bintou bought for Amani's photo
    // workshop, then the workshop cancelled by Amani, each from their own
    // phone: the orders' ids, else none.
    QStringList cancelledWorkshopOrders()
    {
        SandboxClient buyer(screens_.sandbox().baseUrl());
        SandboxClient organiser(screens_.sandbox().baseUrl());
        const QString path = QStringLiteral("/v1/ticket-events/") + moneyStepsAtelier;
        QStringList orders;
        try {
            buyer.signIn(bintou);
            buyer.bindMoneyContext();
            organiser.signIn(amani);
            const OrderedJson event = runTask(buyer.http.get(path)).data.value(u"data");
            const std::vector<OrderedJson> categories = event.value(u"categories").elements();
            if (categories.empty())
                return {};
            const OrderedJson category = categories.front().value(u"category_id");
            for (int i = 0; i < 2; ++i) {
                OrderedJson choice = OrderedJson::object();
                choice.set(QStringLiteral("category_id"), category);
                choice.set(QStringLiteral("quantity"), OrderedJson::integer(1));
                choice.set(QStringLiteral("source_account_id"), OrderedJson(buyer.accountId));
                choice.set(QStringLiteral("accept_terms"), OrderedJson(true));
                choice.set(QStringLiteral("terms_version"), event.value(u"terms_version"));
                orders.append(bought(buyer, path, choice));
            }
            cancelled(organiser, moneyStepsAtelier);
        } catch (...) {
            return {};
        }
        return orders;
    }

    // `who` writes `suffix` of the event `id` from another phone (a refund,
    // a payout), under the PIN; what went wrong, else empty.
    QString eventMoneyElsewhere(const Demo &who, const QString &id, const QString &suffix, OrderedJson body)
    {
        SandboxClient phone(screens_.sandbox().baseUrl());
        const QString path = QStringLiteral("/v1/ticket-events/") + id;
        try {
            phone.signIn(who);
            if (suffix == u"/payout/confirm")
                body.set(QStringLiteral("quote_id"),
                         runTask(HttpClientTestAccess::post(phone.http, path + QStringLiteral("/payout/quote"),
                                                            OrderedJson::object()))
                             .data.value(u"data").value(u"quote_id"));
            body.set(QStringLiteral("transaction_pin"), OrderedJson(pin));
            body.set(QStringLiteral("idempotency_key"), OrderedJson(FinancialFundingService::newIdempotencyKey()));
            runTask(HttpClientTestAccess::post(phone.http, path + suffix, body));
        } catch (...) {
            return QStringLiteral("could not write ") + suffix + QStringLiteral(" outside the page");
        }
        return QString();
    }

    // The money steps of going out: tickets, draws, tournaments, votes.
    void leisureWalks(std::map<QString, MoneyStepWalk> &rows)
    {
        // Bintou's tickets for Amani's concert: ten VIP places (400 USD)
        // are beyond her 300 USD, one standard place is within them.
        {
            auto sheet = std::make_shared<QPointer<TicketEventScreenState>>();
            MoneyStepWalk step;
            step.who = bintou;
            step.home = QStringLiteral("/dashboard");
            const auto fill = [this, sheet](int category, int quantity) -> QString {
                if (!*sheet || screens_.location() != QStringLiteral("/ticket-events/") + moneyStepsConcert)
                    *sheet = screens_.open<TicketEventScreenState>(QStringLiteral("/ticket-events/") + moneyStepsConcert);
                if (!*sheet
                    || !QTest::qWaitFor([&] { return *sheet && (*sheet)->actions().value("buyEnabled").toBool(); }, zorvane::testing::waitBudget(15000)))
                    return QStringLiteral("no concert sheet open to buying");
                TicketPurchaseState *form = (*sheet)->purchaseForm();
                if (!form->isOpen()
                    && !QTest::qWaitFor([&] { return screens_.click(QStringLiteral("Acheter des billets")); }, zorvane::testing::waitBudget(5000)))
                    return QStringLiteral("no \"Acheter des billets\"");
                if (!QTest::qWaitFor([&] { return form->isOpen(); }, zorvane::testing::waitBudget(15000)))
                    return QStringLiteral("no ticket choice");
                form->setCategoryIndex(category);
                form->setQuantity(quantity);
                form->setAccepted(true);
                return QString();
            };
            step.fillWithMistake = [fill] { return fill(1, 10); };
            step.fillRight = [fill] { return fill(0, 1); };
            step.press = [this] {
                if (!QTest::qWaitFor([&] { return screens_.click(QStringLiteral("Voir le devis d’achat")); }, zorvane::testing::waitBudget(5000)))
                    return QStringLiteral("no \"Voir le devis d’achat\"");
                return QString();
            };
            step.formFilled = [sheet] { return *sheet && (*sheet)->purchaseForm()->isOpen(); };
            step.pinRestates = {QStringLiteral("Organisateur Amani Mukendi")};
            rows.emplace(MoneyStepNames::ticketPurchase, step);
        }

        // Bintou's tokens of the river draw at 1 USD each: 500 are beyond
        // her balance, 2 within it. The count goes back to one once bought.
        {
            auto page = std::make_shared<QPointer<TirageGamesScreenState>>();
            MoneyStepWalk step;
            step.who = bintou;
            step.home = QStringLiteral("/dashboard");
            const auto fill = [this, page](int tokens) -> QString {
                if (!*page || screens_.location() != u"/tirages")
                    *page = screens_.open<TirageGamesScreenState>(QStringLiteral("/tirages"));
                if (!*page || !QTest::qWaitFor([&] { return *page && (*page)->canBuy(); }, zorvane::testing::waitBudget(15000)))
                    return QStringLiteral("no draw open to buying");
                while ((*page)->tokenCount() > tokens && (*page)->canDecrement())
                    (*page)->decrement();
                while ((*page)->tokenCount() < tokens && (*page)->canIncrement())
                    (*page)->increment();
                return QString();
            };
            step.fillWithMistake = [fill] { return fill(500); };
            step.fillRight = [fill] { return fill(2); };
            step.press = [this] {
                QQuickItem *buy = named(QStringLiteral("tirage-buy"));
                if (!buy || !QTest::qWaitFor([&] { return buy->isEnabled(); }, zorvane::testing::waitBudget(10000))
                    || !QMetaObject::invokeMethod(buy, "clicked"))
                    return QStringLiteral("no \"Acheter\"");
                return QString();
            };
            step.formFilled = [page] { return *page && (*page)->tokenCount() > 1; };
            step.pinRestates = {QStringLiteral("Cagnotte du tirage « Grand tirage du Fleuve »")};
            rows.emplace(MoneyStepNames::drawTokens, step);
        }

        // Bintou's team's entry fee in a tournament of Amani's: a fee of
        // 5 000 USD is beyond her balance, one of 2 USD within it. Once
        // paid, the team is registered and the payment no longer offered.
        {
            auto page = std::make_shared<QPointer<TournamentScreenState>>();
            MoneyStepWalk step;
            step.who = bintou;
            step.home = QStringLiteral("/dashboard");
            const auto fill = [this, page](const QString &price) -> QString {
                const QString id = readyTournament(price);
                if (id.isEmpty())
                    return QStringLiteral("no tournament ready to pay");
                *page = screens_.open<TournamentScreenState>(QStringLiteral("/ticket-events/tournaments/") + id);
                if (!*page || !QTest::qWaitFor([&] {
                        return *page && !(*page)->locked() && (*page)->detail().value(QStringLiteral("canPay")).toBool();
                    }, zorvane::testing::waitBudget(15000)))
                    return QStringLiteral("the team's payment is not offered");
                return QString();
            };
            step.fillWithMistake = [fill] { return fill(QStringLiteral("5000")); };
            step.fillRight = [fill] { return fill(QStringLiteral("2")); };
            step.press = [this] {
                if (!QTest::qWaitFor([&] { return screens_.click(QStringLiteral("Payer l’inscription de l’équipe")); }, zorvane::testing::waitBudget(5000)))
                    return QStringLiteral("no \"Payer l’inscription de l’équipe\"");
                return QString();
            };
            step.formFilled = [page] { return *page && (*page)->detail().value(QStringLiteral("showPay")).toBool(); };
            step.pinRestates = {QStringLiteral("Prestataire Amani Mukendi")};
            rows.emplace(MoneyStepNames::tournamentStake, step);
        }

        // Bintou's two orders of the cancelled photo workshop come back to
        // her account: one refunded from her other phone since the sheet was
        // read is refused before any review; the other is refunded once.
        {
            auto sheet = std::make_shared<QPointer<TicketEventScreenState>>();
            auto orders = std::make_shared<QStringList>();
            auto target = std::make_shared<QString>();
            const auto refundable = [](TicketEventScreenState *page, const QString &id) {
                if (!page || page->guard()->loading())
                    return false;
                for (const QVariant &order : page->orders())
                    if (order.toMap().value(QStringLiteral("orderId")).toString() == id)
                        return order.toMap().value(QStringLiteral("refundable")).toBool();
                return false;
            };
            MoneyStepWalk step;
            step.who = bintou;
            step.home = QStringLiteral("/dashboard");
            const auto opened = [this, sheet, orders, target, refundable](int which) -> QString {
                if (orders->isEmpty())
                    *orders = cancelledWorkshopOrders();
                if (orders->size() != 2)
                    return QStringLiteral("no orders of the cancelled workshop");
                *target = orders->at(which);
                const QString route = QStringLiteral("/ticket-events/") + moneyStepsAtelier;
                if (!*sheet || screens_.location() != route)
                    *sheet = screens_.open<TicketEventScreenState>(route);
                if (!*sheet || !QTest::qWaitFor([&] { return refundable(*sheet, *target) && (*sheet)->actions().value("allowed").toBool(); }, zorvane::testing::waitBudget(15000)))
                    return QStringLiteral("the refund is not offered");
                return QString();
            };
            step.fillWithMistake = [this, opened, target]() -> QString {
                const QString fault = opened(0);
                if (!fault.isEmpty())
                    return fault;
                OrderedJson body = OrderedJson::object();
                body.set(QStringLiteral("event_id"), OrderedJson(moneyStepsAtelier));
                body.set(QStringLiteral("order_id"), OrderedJson(*target));
                return eventMoneyElsewhere(bintou, moneyStepsAtelier, QStringLiteral("/orders/") + *target + QStringLiteral("/refund"),
                                           body);
            };
            step.fillRight = [opened] { return opened(1); };
            // The order's own button, on its card, from the keys.
            const auto reference = [sheet, target] {
                if (*sheet)
                    for (const QVariant &order : (*sheet)->orders())
                        if (order.toMap().value(QStringLiteral("orderId")).toString() == *target)
                            for (const QString &line : order.toMap().value(QStringLiteral("lines")).toStringList())
                                if (line.startsWith(QStringLiteral("Référence achat")))
                                    return line;
                return QStringLiteral("the order's reference");
            };
            const auto refundButton = [this, reference] {
                return screens_.namedNear(QStringLiteral("ticket-order-refund"), reference());
            };
            step.press = [this, refundButton] {
                return pressFromTheKeys(refundButton, QStringLiteral("Demander mon remboursement"));
            };
            step.formFilled = [sheet, target, refundable] { return refundable(*sheet, *target); };
            step.toldBeside = reference;
            step.keysStay = refundButton;
            step.pinRestates = {QStringLiteral("Compte d’origine Compte principal · 243 000000000025")};
            rows.emplace(MoneyStepNames::ticketRefund, step);
        }

        // Amani is paid the takings of her ended events: the tales' evening
        // paid out from her other phone since the sheet was read is refused
        // before any review (its quote is refused); the gala match pays its
        // available order once, its protected one staying reserved.
        {
            auto sheet = std::make_shared<QPointer<TicketEventScreenState>>();
            const auto payable = [](TicketEventScreenState *page) {
                return page && !page->guard()->loading() && page->actions().value("payout").toBool()
                    && page->actions().value("payoutEnabled").toBool();
            };
            MoneyStepWalk step;
            step.who = amani;
            step.home = QStringLiteral("/dashboard");
            const auto opened = [this, sheet, payable](const QString &id) -> QString {
                const QString route = QStringLiteral("/ticket-events/") + id;
                if (!*sheet || screens_.location() != route)
                    *sheet = screens_.open<TicketEventScreenState>(route);
                if (!*sheet || !QTest::qWaitFor([&] { return payable(*sheet); }, zorvane::testing::waitBudget(15000)))
                    return QStringLiteral("the payout is not offered");
                return QString();
            };
            step.fillWithMistake = [this, opened]() -> QString {
                const QString fault = opened(moneyStepsTales);
                return fault.isEmpty()
                    ? eventMoneyElsewhere(amani, moneyStepsTales, QStringLiteral("/payout/confirm"), OrderedJson::object())
                    : fault;
            };
            step.fillRight = [opened] { return opened(moneyStepsGala); };
            step.press = [this] {
                if (!QTest::qWaitFor([&] { return screens_.click(QStringLiteral("Verser les commandes disponibles")); }, zorvane::testing::waitBudget(5000)))
                    return QStringLiteral("no \"Verser les commandes disponibles\"");
                return QString();
            };
            step.formFilled = [sheet, payable] { return payable(*sheet); };
            step.toldBeside = [] { return QStringLiteral("Gérer mon événement"); };
            step.pinRestates = {QStringLiteral("Titulaire organisateur Amani Mukendi"),
                                QStringLiteral("Net versé 20,00 USD au compte 243 000000000017")};
            rows.emplace(MoneyStepNames::ticketPayout, step);
        }

        // Bintou's team's fee comes back from a cancelled tournament of
        // Amani's: one refunded from her other phone since the page was
        // read is refused before any review; another is refunded once.
        {
            auto page = std::make_shared<QPointer<TournamentScreenState>>();
            auto order = std::make_shared<QString>();
            MoneyStepWalk step;
            step.who = bintou;
            step.home = QStringLiteral("/dashboard");
            const auto refundable = [page] {
                return *page && !(*page)->locked() && (*page)->detail().value(QStringLiteral("canRefund")).toBool();
            };
            const auto opened = [this, page, order, refundable](QString &id) -> QString {
                id = cancelledTournament(QStringLiteral("3"));
                if (id.isEmpty())
                    return QStringLiteral("no cancelled tournament with Bintou's fee held");
                *page = screens_.open<TournamentScreenState>(QStringLiteral("/ticket-events/tournaments/") + id);
                if (!*page || !QTest::qWaitFor(refundable, zorvane::testing::waitBudget(15000)))
                    return QStringLiteral("the refund is not offered");
                *order = (*page)->detail().value(QStringLiteral("orderReference")).toString().section(QStringLiteral(" · "), 1);
                return QString();
            };
            step.fillWithMistake = [this, opened, order]() -> QString {
                QString id;
                const QString fault = opened(id);
                if (!fault.isEmpty())
                    return fault;
                OrderedJson body = OrderedJson::object();
                body.set(QStringLiteral("event_id"), OrderedJson(id));
                body.set(QStringLiteral("order_id"), OrderedJson(*order));
                return eventMoneyElsewhere(bintou, id, QStringLiteral("/orders/") + *order + QStringLiteral("/refund"), body);
            };
            step.fillRight = [opened] {
                QString id;
                return opened(id);
            };
            step.press = [this] {
                if (!QTest::qWaitFor([&] { return screens_.click(QStringLiteral("Demander le remboursement")); }, zorvane::testing::waitBudget(5000)))
                    return QStringLiteral("no \"Demander le remboursement\"");
                return QString();
            };
            step.formFilled = refundable;
            step.pinRestates = {QStringLiteral("Compte d’origine 243 000000000025")};
            rows.emplace(MoneyStepNames::tournamentRefund, step);
        }
        tournamentPayoutWalks(rows);
        weekendPassWalks(rows);
    }

    // `who` writes the weekend pass `action` (refund, redeem) of `body`
    // from another phone: its quote, then its confirmation under the PIN.
    // What went wrong, else empty.
    // `who`'s new phone, signed in (a merchant's is asked its second
    // factor); none when it cannot be.
    std::unique_ptr<SandboxClient> newPhoneOf(const Demo &who)
    {
        auto phone = std::make_unique<SandboxClient>(screens_.sandbox().baseUrl());
        if (phone->signIn(who).value(QLatin1String("tfa_required")).toBool()) {
            const std::optional<QString> code = screens_.sandbox().lastCode(who.email);
            if (!code)
                return nullptr;
            phone->signIn(who, *code);
        }
        return phone;
    }

    QString passMoneyElsewhere(const Demo &who, const QString &action, const OrderedJson &body)
    {
        try {
            const std::unique_ptr<SandboxClient> signedIn = newPhoneOf(who);
            if (!signedIn)
                return QStringLiteral("no second factor for ") + who.email;
            SandboxClient &phone = *signedIn;
            const QString path = QStringLiteral("/v1/weekend-passes/") + action;
            const OrderedJson quote = runTask(HttpClientTestAccess::post(phone.http, path + QStringLiteral("/quote"), body)).data;
            OrderedJson confirm = OrderedJson::object();
            confirm.set(QStringLiteral("quote_id"), quote.value(u"quote_id"));
            confirm.set(QStringLiteral("transaction_pin"), OrderedJson(pin));
            confirm.set(QStringLiteral("idempotency_key"), OrderedJson(FinancialFundingService::newIdempotencyKey()));
            runTask(HttpClientTestAccess::post(phone.http, path + QStringLiteral("/confirm"), confirm));
        } catch (...) {
            return QStringLiteral("could not write the pass's ") + action + QStringLiteral(" outside the page");
        }
        return QString();
    }
    // The parts of Bintou's order `orderId` as the service lists them to
    // her (entitlement id and status).
    QList<QPair<QString, QString>> bintouPassParts(const QString &orderId)
    {
        SandboxClient holder(screens_.sandbox().baseUrl());
        QList<QPair<QString, QString>> parts;
        try {
            holder.signIn(bintou);
            const HttpResponse mine = runTask(holder.http.get(QStringLiteral("/v1/weekend-passes/mine?offset=0")));
            const std::vector<OrderedJson> orders = mine.data.value(u"data").value(u"orders").elements();
            for (const OrderedJson &order : orders) {
                if (order.value(u"order_id").toString() != orderId)
                    continue;
                const std::vector<OrderedJson> entitlements = order.value(u"entitlements").elements();
                for (const OrderedJson &part : entitlements)
                    parts.append({part.value(u"entitlement_id").toString(), part.value(u"status").toString()});
            }
        } catch (...) {
        }
        return parts;
    }
    // The QR Bintou shows for her part `entitlementId`, else empty.
    QString bintouPartQr(const QString &entitlementId)
    {
        SandboxClient holder(screens_.sandbox().baseUrl());
        try {
            holder.signIn(bintou);
            const HttpResponse code = runTask(HttpClientTestAccess::post(
                holder.http, QStringLiteral("/v1/weekend-passes/entitlements/") + entitlementId + QStringLiteral("/code"),
                OrderedJson::object()));
            return code.data.value(u"data").value(u"qr_payload").toString();
        } catch (...) {
            return QString();
        }
    }

    // The weekend pass's money after its purchase. Bintou's two orders of
    // the cancelled pass to Kisantu come back to her: one refunded from
    // her other phone since the page was read is refused before any
    // review; the other is refunded once. The boutique validates a part of
    // Bintou's pass to the lake from the QR she shows: one it validated on
    // its other phone already is refused before any review; the next one
    // pays its share once.
    void weekendPassWalks(std::map<QString, MoneyStepWalk> &rows)
    {
        const QStringList kisantu{QStringLiteral("6d1b0000-0004-4a00-8000-00000000d004"),
                                  QStringLiteral("6d1b0000-0005-4a00-8000-00000000d005")};
        const QString lake = QStringLiteral("6d1b0000-0001-4a00-8000-00000000d001");
        auto page = std::make_shared<QPointer<WeekendPassScreenState>>();
        const auto opened = [this, page](int tab) -> QString {
            if (!*page || screens_.location() != moneyStepsPasses)
                *page = screens_.open<WeekendPassScreenState>(moneyStepsPasses);
            if (!*page || !QTest::qWaitFor([&] { return *page && !(*page)->loading() && !(*page)->busy(); }, zorvane::testing::waitBudget(15000)))
                return QStringLiteral("no weekend pass page");
            (*page)->setTab(tab);
            return QString();
        };
        const auto orderAt = [page](const QString &orderId) {
            const QList<OrderedJson> &mine = (*page)->listOf(1);
            for (int i = 0; i < mine.size(); ++i)
                if (mine.at(i).value(u"order_id").toString() == orderId)
                    return i;
            return -1;
        };
        const auto refundable = [page, orderAt](const QString &orderId) {
            const int at = *page ? orderAt(orderId) : -1;
            return at >= 0 && !(*page)->busy() && (*page)->listOf(1).at(at).value(u"can_refund").toBool();
        };
        {
            auto target = std::make_shared<QString>();
            MoneyStepWalk step;
            step.who = bintou;
            step.home = QStringLiteral("/dashboard");
            const auto fill = [opened, refundable, target](const QString &orderId) -> QString {
                *target = orderId;
                const QString fault = opened(1);
                if (!fault.isEmpty())
                    return fault;
                if (!QTest::qWaitFor([&] { return refundable(orderId); }, zorvane::testing::waitBudget(15000)))
                    return QStringLiteral("the refund is not offered");
                return QString();
            };
            step.fillWithMistake = [this, fill, kisantu]() -> QString {
                const QString fault = fill(kisantu.at(0));
                OrderedJson body = OrderedJson::object();
                body.set(QStringLiteral("order_id"), OrderedJson(kisantu.at(0)));
                return fault.isEmpty() ? passMoneyElsewhere(bintou, QStringLiteral("refund"), body) : fault;
            };
            step.fillRight = [fill, kisantu] { return fill(kisantu.at(1)); };
            // The order's card, opened, and its own refund button, from the
            // keys.
            const auto card = [this, page, orderAt, target]() -> QQuickItem * {
                const int at = *page ? orderAt(*target) : -1;
                return at < 0 ? nullptr : named(QStringLiteral("weekend-pass-card-") + QString::number(at));
            };
            const auto refundButton = [card]() -> QQuickItem * {
                QQuickItem *order = card();
                return order ? SandboxScreens::itemNamed(order, QStringLiteral("weekend-pass-refund")) : nullptr;
            };
            step.press = [this, card, refundButton]() -> QString {
                QQuickItem *order = card();
                if (!order)
                    return QStringLiteral("the order is not listed");
                if (!order->property("expanded").toBool()) {
                    const QString fault = pressFromTheKeys(
                        [order] { return SandboxScreens::itemNamed(order, QStringLiteral("weekend-pass-card-head")); },
                        QStringLiteral("the order's card"));
                    if (!fault.isEmpty())
                        return fault;
                }
                return pressFromTheKeys(refundButton, QStringLiteral("Rembourser"));
            };
            step.formFilled = [refundable, target] { return refundable(*target); };
            step.keysStay = refundButton;
            // Told in the order's card, under its refund button.
            step.toldBeside = [refundButton] {
                QQuickItem *button = refundButton();
                return button ? button->property("text").toString() : QString();
            };
            step.pinRestates = {QStringLiteral("Compte d’origine Compte Money · 243 000000000025")};
            rows.emplace(MoneyStepNames::weekendPassRefund, step);
        }
        {
            auto part = std::make_shared<QString>();
            auto qr = std::make_shared<QString>();
            MoneyStepWalk step;
            step.who = boutique;
            step.home = QStringLiteral("/dashboard");
            const auto fill = [this, opened, part, qr, lake](int which) -> QString {
                const QList<QPair<QString, QString>> parts = bintouPassParts(lake);
                if (parts.size() <= which)
                    return QStringLiteral("no part of Bintou's pass");
                *part = parts.at(which).first;
                *qr = bintouPartQr(*part);
                if (qr->isEmpty())
                    return QStringLiteral("no QR of Bintou's part");
                return opened(2);
            };
            step.fillWithMistake = [this, fill, qr]() -> QString {
                const QString fault = fill(0);
                OrderedJson body = OrderedJson::object();
                body.set(QStringLiteral("qr_payload"), OrderedJson(*qr));
                return fault.isEmpty() ? passMoneyElsewhere(boutique, QStringLiteral("redeem"), body) : fault;
            };
            step.fillRight = [fill] { return fill(1); };
            step.press = [this, page, qr]() -> QString {
                if (!*page || !QTest::qWaitFor([&] { return *page && !(*page)->busy(); }, zorvane::testing::waitBudget(10000)))
                    return QStringLiteral("the page stays busy");
                if (!QTest::qWaitFor([&] { return screens_.click(QStringLiteral("Scanner une prestation")); }, zorvane::testing::waitBudget(5000)))
                    return QStringLiteral("no \"Scanner une prestation\"");
                if (!QTest::qWaitFor([&] { return *page && (*page)->dialog()->kind() == WeekendPassDialog::Scanner; }, zorvane::testing::waitBudget(10000)))
                    return QStringLiteral("no scanner");
                (*page)->dialog()->detect({*qr});
                return QString();
            };
            // Filled: the part scanned is still to validate.
            step.formFilled = [this, part, lake] {
                for (const auto &[id, status] : bintouPassParts(lake))
                    if (id == *part)
                        return status == u"active";
                return false;
            };
            step.pinRestates = {QStringLiteral("Compte de versement Compte Money · 243 000000000033")};
            rows.emplace(MoneyStepNames::weekendPassRedeem, step);
        }
    }

    // The id of Amani's tournament titled `title`, else empty.
    QString amaniTournament(const QString &title)
    {
        SandboxClient organiser(screens_.sandbox().baseUrl());
        try {
            organiser.signIn(amani);
            const HttpResponse listed = runTask(organiser.http.get(QStringLiteral("/v1/tournaments?offset=0&limit=40")));
            const std::vector<OrderedJson> tournaments = listed.data.value(u"data").value(u"tournaments").elements();
            for (const OrderedJson &row : tournaments)
                if (row.value(u"title").toString() == title)
                    return row.value(u"event_id").toString();
        } catch (...) {
        }
        return QString();
    }
    // How many payouts the event `id` of Amani's has had (-1: unread).
    int amaniPayouts(const QString &id)
    {
        SandboxClient organiser(screens_.sandbox().baseUrl());
        try {
            organiser.signIn(amani);
            const HttpResponse paid = runTask(
                organiser.http.get(QStringLiteral("/v1/ticket-events/") + id + QStringLiteral("/payouts?offset=0&limit=20")));
            return int(paid.data.value(u"data").value(u"payouts").elements().size());
        } catch (...) {
            return -1;
        }
    }

    // Amani is paid the fees her played tournaments hold: the one of
    // Bandalungwa paid out from her other phone since the page was read is
    // refused before any review (its quote is refused); the one of
    // Kintambo pays its two teams' fees once.
    void tournamentPayoutWalks(std::map<QString, MoneyStepWalk> &rows)
    {
        auto page = std::make_shared<QPointer<TournamentScreenState>>();
        auto shown = std::make_shared<QString>();
        MoneyStepWalk step;
        step.who = amani;
        step.home = QStringLiteral("/dashboard");
        const auto offered = [page] {
            return *page && !(*page)->locked() && (*page)->detail().value(QStringLiteral("canPayout")).toBool();
        };
        const auto opened = [this, page, shown, offered](const QString &title) -> QString {
            *shown = amaniTournament(title);
            if (shown->isEmpty())
                return QStringLiteral("no tournament \"") + title + QStringLiteral("\" of Amani's");
            *page = screens_.open<TournamentScreenState>(QStringLiteral("/ticket-events/tournaments/") + *shown);
            if (!*page || !QTest::qWaitFor(offered, zorvane::testing::waitBudget(15000)))
                return QStringLiteral("the payout is not offered");
            return QString();
        };
        step.fillWithMistake = [this, opened, shown]() -> QString {
            const QString fault = opened(QStringLiteral("Coupe de Bandalungwa"));
            return fault.isEmpty() ? eventMoneyElsewhere(amani, *shown, QStringLiteral("/payout/confirm"), OrderedJson::object())
                                   : fault;
        };
        step.fillRight = [opened] { return opened(QStringLiteral("Coupe de Kintambo")); };
        step.press = [this] {
            if (!QTest::qWaitFor([&] { return screens_.click(QStringLiteral("Verser les inscriptions")); }, zorvane::testing::waitBudget(5000)))
                return QStringLiteral("no \"Verser les inscriptions\"");
            return QString();
        };
        // Filled: the fees are still there to pay out.
        step.formFilled = [this, shown, offered] { return offered() && amaniPayouts(*shown) == 0; };
        step.pinRestates = {QStringLiteral("Organisateur Amani Mukendi"),
                            QStringLiteral("Compte bénéficiaire · 243 000000000017")};
        rows.emplace(MoneyStepNames::tournamentPayout, step);
    }

    // An individual's steps of trust and cash: the withdrawal ticket.
    // Amani's school's workspace on tab `tab`, opened unless on screen.
    OrganizationDetailScreenState *schoolAt(QPointer<OrganizationDetailScreenState> &page, int tab)
    {
        const QString route = QStringLiteral("/organizations/org-ecole-amani");
        if (!page || screens_.location() != route)
            page = screens_.open<OrganizationDetailScreenState>(route);
        if (page && page->parent())
            page->parent()->setProperty("tab", tab);
        return page;
    }
    // Bintou's QR as the scanner gives it: with her name as the service
    // confirmed it.
    static std::optional<ZorvaneQrPayload> bintouScanned()
    {
        const QString qr = QStringLiteral("ZORVANE:USER:V3:%1:%2:3").arg(bintou.id, bintou.accountNumber);
        OrderedJson known = OrderedJson::object();
        known.set(QStringLiteral("display_name"), OrderedJson(QStringLiteral("Bintou Kalala")));
        known.set(QStringLiteral("zorvane_account_number"), OrderedJson(bintou.accountNumber));
        const std::optional<ZorvaneQrIdentity> identity = ZorvaneQrIdentity::fromJson(known);
        const std::optional<ZorvaneQrPayload> payload = ZorvaneQrPayload::parse(qr);
        if (!identity || !payload)
            return std::nullopt;
        return payload->withIdentity(*identity);
    }

    void organizationWalks(std::map<QString, MoneyStepWalk> &rows)
    {
        // Amani's school takes Bintou's cash for a pupil's first term
        // (150 USD): an amount beyond the fee is refused before any review;
        // an instalment of 50 USD goes through with the cashier's PIN.
        {
            auto page = std::make_shared<QPointer<OrganizationDetailScreenState>>();
            const auto field = [this](const char *name) { return named(QString::fromLatin1(name)); };
            const auto fill = [this, page, field](const QString &amount) -> QString {
                OrganizationDetailScreenState *detail = schoolAt(*page, 4);
                if (!detail)
                    return QStringLiteral("no school workspace");
                QString minerval;
                if (!QTest::qWaitFor([&] {
                        for (const QVariant &choice : detail->counterDefinitionChoices())
                            if (choice.toMap().value(QStringLiteral("text")).toString() == QStringLiteral("Minerval 1er trimestre"))
                                minerval = choice.toMap().value(QStringLiteral("value")).toString();
                        return !minerval.isEmpty() && field("organization-counter-tab");
                    }, zorvane::testing::waitBudget(15000)))
                    return QStringLiteral("the first term's fee is not offered at the counter");
                const std::optional<ZorvaneQrPayload> scanned = bintouScanned();
                if (!scanned)
                    return QStringLiteral("no QR of Bintou's");
                const QString scan = detail->acceptPayer(QVariant::fromValue(*scanned));
                if (!scan.isEmpty())
                    return scan;
                QMetaObject::invokeMethod(field("organization-counter-tab"), "chooseDefinition", Q_ARG(QVariant, minerval));
                field("organization-counter-student")->setProperty("text", QStringLiteral("Neema Kalala"));
                field("organization-counter-classroom")->setProperty("text", QStringLiteral("6e A"));
                field("organization-counter-amount")->setProperty("text", amount);
                return QString();
            };
            MoneyStepWalk step;
            step.who = amani;
            step.home = QStringLiteral("/dashboard");
            step.fillWithMistake = [fill] { return fill(QStringLiteral("200")); };
            step.fillRight = [fill] { return fill(QStringLiteral("50")); };
            step.press = [field]() -> QString {
                QQuickItem *submit = field("organization-counter-submit");
                if (!submit || !submit->isEnabled())
                    return QStringLiteral("\"Encaisser et generer le recu\" is not offered");
                QMetaObject::invokeMethod(submit, "clicked");
                return QString();
            };
            step.formFilled = [field] {
                QQuickItem *student = field("organization-counter-student");
                return student && !student->property("text").toString().isEmpty();
            };
            step.pinRestates = {QStringLiteral("Établissement Ecole Amani"), QStringLiteral("Payeur Bintou Kalala")};
            rows.emplace(MoneyStepNames::organizationCounterPayment, step);
        }

        // Amani pays 5 USD of her school's account out to Bintou, who shows
        // her QR; an amount beyond the school's balance is refused before
        // any review, in the withdrawal's dialog, which keeps it.
        {
            auto page = std::make_shared<QPointer<OrganizationDetailScreenState>>();
            const auto dialog = [page]() -> QObject * {
                QObject *item = *page ? (*page)->parent() : nullptr;
                return item ? item->findChild<QObject *>(QStringLiteral("organization-withdrawal-dialog")) : nullptr;
            };
            const auto inDialog = [dialog](const char *name) -> QQuickItem * {
                QObject *popup = dialog();
                QQuickItem *content = popup ? popup->property("contentItem").value<QQuickItem *>() : nullptr;
                return content ? SandboxScreens::itemNamed(content, QString::fromLatin1(name)) : nullptr;
            };
            const auto fill = [this, page, dialog, inDialog](const QString &amount) -> QString {
                OrganizationDetailScreenState *detail = schoolAt(*page, 2);
                if (!detail)
                    return QStringLiteral("no school workspace");
                if (!dialog() || !dialog()->property("opened").toBool()) {
                    QQuickItem *open = nullptr;
                    if (!QTest::qWaitFor([&] {
                            open = named(QStringLiteral("organization-withdraw"));
                            return open && open->isEnabled() && detail->hasOrganization();
                        }, zorvane::testing::waitBudget(15000)))
                        return QStringLiteral("\"Retrait\" is not offered");
                    QMetaObject::invokeMethod(open, "clicked");
                    if (!QTest::qWaitFor([&] { return dialog() && dialog()->property("opened").toBool(); }, zorvane::testing::waitBudget(10000)))
                        return QStringLiteral("the withdrawal's dialog does not open");
                }
                const std::optional<ZorvaneQrPayload> scanned = bintouScanned();
                if (!scanned)
                    return QStringLiteral("no QR of Bintou's");
                QMetaObject::invokeMethod(dialog(), "acceptScan", Q_ARG(QVariant, QVariant::fromValue(*scanned)));
                QQuickItem *field = inDialog("organization-withdrawal-amount");
                if (!field)
                    return QStringLiteral("no amount in the withdrawal's dialog");
                field->setProperty("text", amount);
                return QString();
            };
            MoneyStepWalk step;
            step.who = amani;
            step.home = QStringLiteral("/dashboard");
            step.fillWithMistake = [fill] { return fill(QStringLiteral("50000")); };
            step.fillRight = [fill] { return fill(QStringLiteral("5")); };
            step.press = [inDialog]() -> QString {
                QQuickItem *validate = inDialog("organization-withdrawal-validate");
                if (!validate || !validate->isEnabled())
                    return QStringLiteral("\"Valider\" is not offered");
                QMetaObject::invokeMethod(validate, "clicked");
                return QString();
            };
            step.formFilled = [dialog, inDialog] {
                QQuickItem *field = inDialog("organization-withdrawal-amount");
                return dialog() && dialog()->property("opened").toBool() && field
                    && !field->property("text").toString().isEmpty();
            };
            step.pinRestates = {QStringLiteral("Bénéficiaire Bintou Kalala"), QStringLiteral("Organisation Ecole Amani")};
            rows.emplace(MoneyStepNames::organizationWithdrawal, step);
        }
    }

    void trustWalks(std::map<QString, MoneyStepWalk> &rows)
    {
        // A withdrawal at Cabine Matonge: 5 000 USD and its fee are above
        // Amani's balance, 10 USD within it.
        {
            auto withdraw = std::make_shared<QPointer<WithdrawScreenState>>();
            MoneyStepWalk step;
            step.who = amani;
            step.home = QStringLiteral("/dashboard");
            const auto fill = [this, withdraw](const QString &amount) -> QString {
                if (!*withdraw || screens_.location() != u"/withdraw")
                    *withdraw = screens_.open<WithdrawScreenState>(QStringLiteral("/withdraw"));
                QPointer<WithdrawScreenState> page = *withdraw;
                if (!page || !QTest::qWaitFor([&] { return page && !page->busy() && !page->points().isEmpty(); }, zorvane::testing::waitBudget(15000)))
                    return QStringLiteral("no cash point listed");
                if (page->phase() == WithdrawScreenState::Phase::Review)
                    page->edit();
                page->choosePoint(page->points().first().toMap().value(QStringLiteral("id")).toString());
                page->setAmountText(amount);
                page->prepare();
                if (!QTest::qWaitFor([&] { return page && !page->busy() && page->phase() == WithdrawScreenState::Phase::Review; },
                                     zorvane::testing::waitBudget(15000)))
                    return QStringLiteral("no quote: ") + (page ? page->errorText() : QString());
                return QString();
            };
            step.fillWithMistake = [fill] { return fill(QStringLiteral("5000")); };
            step.fillRight = [fill] { return fill(QStringLiteral("10")); };
            step.press = [withdraw] {
                if (!*withdraw)
                    return QStringLiteral("the withdrawal page went");
                (*withdraw)->confirm();
                return QString();
            };
            step.formFilled = [withdraw] { return *withdraw && !(*withdraw)->amountText().isEmpty(); };
            // The quote on the page is the review: its "Confirmer le retrait
            // avec mon PIN" opens the PIN card.
            step.pinRestates = {QStringLiteral("Point de retrait Cabine Matonge"), QStringLiteral("Espèces à recevoir 10,00 USD"),
                                QStringLiteral("Compte débité")};
            step.promisesPin = [] { return true; };
            rows.emplace(MoneyStepNames::cashWithdrawalTicket, step);
        }
        // Amani repays the loan Bintou lent her: 40 000 FC is more than
        // the 30 000 FC left, 5 000 FC within it.
        {
            const QString loan = QStringLiteral("/debts/7a5e3c10-0006-4b00-8000-000000000006");
            auto debt = std::make_shared<QPointer<DebtScreenState>>();
            auto amount = std::make_shared<QString>();
            MoneyStepWalk step;
            step.who = amani;
            step.home = QStringLiteral("/dashboard");
            const auto fill = [this, debt, amount, loan](const QString &typed) -> QString {
                if (!*debt || screens_.location() != loan)
                    *debt = screens_.open<DebtScreenState>(loan);
                QPointer<DebtScreenState> page = *debt;
                // The amount dialog stays open on an amount it refused.
                if (!page || !QTest::qWaitFor([&] { return page && page->paymentsAvailable() && (!page->busy() || page->amountOpen()); }, zorvane::testing::waitBudget(15000)))
                    return QStringLiteral("the loan's page does not offer its repayment");
                *amount = typed;
                return QString();
            };
            step.fillWithMistake = [fill] { return fill(QStringLiteral("40000")); };
            step.fillRight = [fill] { return fill(QStringLiteral("5000")); };
            step.press = [this, debt, amount]() -> QString {
                QPointer<DebtScreenState> page = *debt;
                if (!page || !QTest::qWaitFor([&] { return page && (!page->busy() || page->amountOpen()); }, zorvane::testing::waitBudget(15000)))
                    return QStringLiteral("the loan's page went");
                if (!page->amountOpen()
                    && !QTest::qWaitFor([&] { return screens_.click(QStringLiteral("Rembourser")); }, zorvane::testing::waitBudget(5000)))
                    return QStringLiteral("no \"Rembourser\" to press: ") + screens_.screenText();
                if (!QTest::qWaitFor([&] { return page && page->amountOpen(); }, zorvane::testing::waitBudget(15000)))
                    return QStringLiteral("the amount is not asked");
                // An amount beyond what is left is refused in the dialog,
                // which stays open with it.
                if (!page->submitAmount(*amount) && page->outcome()->amountText().isEmpty())
                    return QStringLiteral("the amount was not taken: ") + page->amountError();
                return QString();
            };
            step.formFilled = [debt] { return *debt && !(*debt)->keptAmount().isEmpty(); };
            step.pinRestates = {QStringLiteral("Bintou")};
            rows.emplace(MoneyStepNames::loanRepayment, step);
        }
        // A loan paid out by its lender: its amount is the signed
        // principal, and no demo lender's loan is above her balance, so
        // there is no mistake the client can refuse before the PIN to
        // walk (tst_sandbox_debt_screens pays one out through the shared
        // review).
        {
            MoneyStepWalk step = pending(amani);
            step.pendingReason = QStringLiteral("no demo loan to pay out beyond the lender's balance");
            rows.emplace(MoneyStepNames::loanFunding, step);
        }
        // Amani programs a transfer to Bintou: 5 000 USD a due date is
        // beyond her balance, 12,50 USD within it. The mandate's record is
        // its receipt.
        {
            auto orders = std::make_shared<QPointer<StandingOrdersScreenState>>();
            MoneyStepWalk step;
            step.who = amani;
            step.home = QStringLiteral("/dashboard");
            const auto field = [this](const char *name) { return named(QString::fromLatin1(name)); };
            const auto fill = [this, orders, field](const QString &amount) -> QString {
                if (!*orders || screens_.location() != u"/standing-orders")
                    *orders = screens_.open<StandingOrdersScreenState>(QStringLiteral("/standing-orders"));
                QPointer<StandingOrdersScreenState> page = *orders;
                if (!page || !QTest::qWaitFor([&] { return page && !page->loading() && page->canAuthorizeNew(); }, zorvane::testing::waitBudget(15000)))
                    return QStringLiteral("the page does not offer a new mandate");
                if (!page->formOpen()) {
                    if (!QTest::qWaitFor([&] { return screens_.click(QStringLiteral("Programmer un virement")); }, zorvane::testing::waitBudget(5000)))
                        return QStringLiteral("no \"Programmer un virement\": ") + screens_.screenText();
                    if (!QTest::qWaitFor([&] { return page && page->formOpen(); }, zorvane::testing::waitBudget(5000)))
                        return QStringLiteral("the mandate's form does not open");
                    page->openPicker(QStringLiteral("first"));
                    page->pickDate(page->kinshasaToday().addDays(2));
                }
                QQuickItem *recipient = field("standing-recipient");
                QQuickItem *typed = field("standing-amount");
                if (!recipient || !typed)
                    return QStringLiteral("the form's fields are not shown");
                recipient->setProperty("text", bintou.accountNumber);
                typed->setProperty("text", amount);
                return QString();
            };
            step.fillWithMistake = [fill] { return fill(QStringLiteral("5000")); };
            step.fillRight = [fill] { return fill(QStringLiteral("12,50")); };
            // "Vérifier" quotes the form (a refusal spent the last quote),
            // then "Autoriser" opens the shared review.
            step.press = [this, orders]() -> QString {
                QPointer<StandingOrdersScreenState> page = *orders;
                if (!page || !page->formOpen())
                    return QStringLiteral("the mandate's form went");
                if (!page->formQuoted()) {
                    if (!screens_.click(QStringLiteral("Vérifier")))
                        return QStringLiteral("no \"Vérifier\" on the form");
                    if (!QTest::qWaitFor([&] { return page && !page->formBusy() && page->formQuoted(); }, zorvane::testing::waitBudget(15000)))
                        return QStringLiteral("no quote: ") + (page ? page->formError() : QString());
                }
                if (!QTest::qWaitFor([&] { return screens_.click(QStringLiteral("Autoriser")); }, zorvane::testing::waitBudget(5000)))
                    return QStringLiteral("no \"Autoriser\" on the quote");
                return QString();
            };
            step.formFilled = [orders, field] {
                QQuickItem *typed = field("standing-amount");
                return *orders && (*orders)->formOpen() && typed && !typed->property("text").toString().isEmpty();
            };
            step.pinRestates = {QStringLiteral("Bintou")};
            // A mandate is recorded, not paid: told as recorded, never red.
            step.held = true;
            rows.emplace(MoneyStepNames::standingOrder, step);
        }
    }

    // The steps of what an individual books ahead: a weekend pass.
    // A transfer of `amount` USD from Amani to Bintou, made outside the
    // page (from her phone): its operation id, else empty.
    QString amaniPaysBintou(const QString &amount)
    {
        SandboxClient phone(screens_.sandbox().baseUrl());
        phone.signIn(amani);
        OrderedJson body = OrderedJson::object();
        body.set(QStringLiteral("recipient_id"), OrderedJson(bintou.id));
        body.set(QStringLiteral("amount"), OrderedJson(amount));
        body.set(QStringLiteral("currency"), OrderedJson(QStringLiteral("USD")));
        body.set(QStringLiteral("note"), OrderedJson(QStringLiteral("Part du loyer")));
        body.set(QStringLiteral("transaction_pin"), OrderedJson(pin));
        body.set(QStringLiteral("idempotency_key"), OrderedJson(FinancialFundingService::newIdempotencyKey()));
        try {
            const HttpResponse sent = runTask(HttpClientTestAccess::post(phone.http, QStringLiteral("/wallet/transfer"), body));
            QString id = sent.data.value(u"operation_id").toString();
            if (id.isEmpty())
                id = sent.data.value(u"receipt").value(u"operation_id").toString();
            return id;
        } catch (...) {
            return QString();
        }
    }

    // Root's own reversal of an operation, from his other device; false
    // when refused.
    bool reversedElsewhere(const QString &operation)
    {
        SandboxClient other(screens_.sandbox().baseUrl());
        other.signIn(root);
        OrderedJson body = OrderedJson::object();
        body.set(QStringLiteral("operation_id"), OrderedJson(operation));
        body.set(QStringLiteral("reason"), OrderedJson(QStringLiteral("Doublon signalé par la cliente")));
        body.set(QStringLiteral("idempotency_key"), OrderedJson(FinancialFundingService::newIdempotencyKey()));
        try {
            runTask(HttpClientTestAccess::post(other.http, QStringLiteral("/v1/root/operations/reverse"), body));
            return true;
        } catch (...) {
            return false;
        }
    }

    // Root's reversal of an operation: an operation already reversed is
    // refused beside its field before any review; reversed from his other
    // device while the review is open, the service refuses it and the form
    // stays; reversed here, the form is emptied and the receipt offered.
    void rootReversalWalks(std::map<QString, MoneyStepWalk> &rows)
    {
        auto audit = std::make_shared<QPointer<RootAuditScreenState>>();
        auto raced = std::make_shared<QString>();
        auto fresh = std::make_shared<QString>();
        MoneyStepWalk step;
        step.who = root;
        step.home = QStringLiteral("/dashboard");
        const auto fill = [this, audit](const QString &operation) -> QString {
            if (operation.isEmpty())
                return QStringLiteral("Amani's transfer to Bintou could not be made");
            if (!*audit || screens_.location() != u"/root/audit")
                *audit = screens_.open<RootAuditScreenState>(QStringLiteral("/root/audit"));
            if (!*audit)
                return QStringLiteral("no audit page");
            (*audit)->selectTab(1);
            if (QQuickItem *entry = named(QStringLiteral("root-audit-reversal")))
                entry->setProperty("expanded", true);
            (*audit)->setOperationId(operation);
            (*audit)->setReason(QStringLiteral("Transfert envoyé deux fois"));
            return QString();
        };
        step.fillWithMistake = [this, fill] {
            const QString operation = amaniPaysBintou(QStringLiteral("3"));
            if (operation.isEmpty() || !reversedElsewhere(operation))
                return QStringLiteral("no operation reversed already");
            return fill(operation);
        };
        step.fillRight = [this, fill, raced, fresh] {
            *raced = amaniPaysBintou(QStringLiteral("4"));
            *fresh = amaniPaysBintou(QStringLiteral("5"));
            return fresh->isEmpty() ? QStringLiteral("Amani's transfer to Bintou could not be made") : fill(*raced);
        };
        // The first review is overtaken: its operation reversed from the
        // other device before the confirmation. The next is not.
        auto overtaken = std::make_shared<bool>(false);
        step.beforeConfirmWithoutPin = [this, raced, overtaken]() -> QString {
            if (*overtaken)
                return QString();
            *overtaken = true;
            return reversedElsewhere(*raced) ? QString() : QStringLiteral("the other device could not reverse it");
        };
        step.press = [this, audit, raced, fresh]() -> QString {
            if (!*audit)
                return QStringLiteral("the audit page went");
            // The operation overtaken is reversed: root types the next one
            // of the same kind, which is still to reverse.
            if (!raced->isEmpty() && (*audit)->operationId() == *raced && (*audit)->outcome()->refused())
                (*audit)->setOperationId(*fresh);
            if (!screens_.click(QStringLiteral("Préparer l’extourne")))
                return QStringLiteral("no \"Préparer l’extourne\"");
            return QString();
        };
        step.formFilled = [audit] { return *audit && !(*audit)->operationId().isEmpty() && !(*audit)->reason().isEmpty(); };
        rows.emplace(MoneyStepNames::rootReversal, step);
    }

    // A payroll lot of the Ecole Amani with one cash withdrawal of
    // `amount` USD paid from its `account`, confirmed by Amani from her
    // other device: the lot's id and its ticket's, else empty.
    QPair<QString, QString> cashPayrollLot(const QString &account, const QString &amount, const QString &reference)
    {
        SandboxClient phone(screens_.sandbox().baseUrl());
        phone.signIn(amani);
        const QString base = QStringLiteral("/v1/organization-payroll/org-ecole-amani");
        const auto member = [](const OrderedJson &answer, QStringView key) {
            const QString top = answer.value(key).scalarText();
            return top.isEmpty() ? answer.value(u"data").value(key).scalarText() : top;
        };
        try {
            OrderedJson ask = OrderedJson::object();
            ask.set(QStringLiteral("currency"), OrderedJson(QStringLiteral("USD")));
            ask.set(QStringLiteral("source_account_id"), OrderedJson(account));
            ask.set(QStringLiteral("reference"), OrderedJson(reference));
            ask.set(QStringLiteral("csv"), OrderedJson(QStringLiteral("mode;beneficiaire;montant;compte;cabine\r\n"
                                                                      "espèces;Joël Tshimanga;%1;;CAB-KIN-0001\r\n")
                                                           .arg(amount)));
            const HttpResponse quoted = runTask(HttpClientTestAccess::post(phone.http, base + QStringLiteral("/quote"), ask));
            const QString quoteId = member(quoted.data, u"quote_id");
            OrderedJson confirm = OrderedJson::object();
            confirm.set(QStringLiteral("quote_id"), OrderedJson(quoteId));
            confirm.set(QStringLiteral("idempotency_key"), OrderedJson(quoteId));
            confirm.set(QStringLiteral("pin"), OrderedJson(pin));
            const HttpResponse sent = runTask(HttpClientTestAccess::post(phone.http, base + QStringLiteral("/confirm"), confirm));
            const QString batchId = member(sent.data, u"batch_id");
            const HttpResponse batch = runTask(phone.http.get(base + QStringLiteral("/batches/") + batchId));
            QString ticket;
            const OrderedJson lot = batch.data.contains(u"batch") ? batch.data : batch.data.value(u"data");
            const OrderedJson lines = lot.value(u"batch").value(u"lines");
            for (const OrderedJson &line : lines.elements())
                ticket = line.value(u"ticket").value(u"ticket_id").toString();
            return {batchId, ticket};
        } catch (const std::exception &failure) {
            qWarning() << "the cash lot was not confirmed:" << failure.what();
            return {};
        }
    }

    // The Ecole Amani's cash withdrawal of a payroll lot cancelled by
    // Amani: one cancelled meanwhile from her other device is refused
    // before any review; a wrong PIN keeps the withdrawal to cancel; the
    // right one cancels it, the reserved amount back to the school.
    // Another device of `who`, signed in.
    std::unique_ptr<SandboxClient> deviceOf(const Demo &who)
    {
        auto phone = std::make_unique<SandboxClient>(screens_.sandbox().baseUrl());
        phone->signIn(who);
        phone->bindMoneyContext();
        return phone;
    }
    // A trust write from `phone` outside the page, under a key of its own:
    // the answer, else none when refused.
    static std::optional<OrderedJson> trustWrite(SandboxClient &phone, const QString &path, OrderedJson body)
    {
        body.set(QStringLiteral("idempotency_key"), OrderedJson(FinancialFundingService::newIdempotencyKey()));
        try {
            const HttpResponse sent = runTask(HttpClientTestAccess::post(phone.http, path, body));
            return sent.data;
        } catch (...) {
            return std::nullopt;
        }
    }
    std::optional<OrderedJson> trustWrite(const Demo &who, const QString &path, OrderedJson body)
    {
        return trustWrite(*deviceOf(who), path, std::move(body));
    }
    // What Bintou's write told Amani, read at once on Amani's other device:
    // no notice of it comes over the page while the row runs.
    static void readOnOtherDevice(SandboxClient &phone)
    {
        try {
            runTask(HttpClientTestAccess::put(phone.http, QStringLiteral("/v1/notifications/read-all")));
        } catch (...) {
            // Unread, its notice may show: the row still holds.
        }
    }
    // A fresh escrow of Amani's for Bintou (1 USD), declared handed over by
    // Bintou when `declared`: its id, else empty.
    QString amaniEscrow(bool declared)
    {
        const std::unique_ptr<SandboxClient> phone = deviceOf(amani);
        const std::unique_ptr<SandboxClient> seller = declared ? deviceOf(bintou) : nullptr;
        OrderedJson body = OrderedJson::object();
        body.set(QStringLiteral("title"), OrderedJson(QStringLiteral("Housse de téléphone")));
        body.set(QStringLiteral("beneficiary"), OrderedJson(bintou.email));
        body.set(QStringLiteral("amount"), OrderedJson::integer(1));
        body.set(QStringLiteral("currency"), OrderedJson(QStringLiteral("USD")));
        body.set(QStringLiteral("transaction_pin"), OrderedJson(pin));
        const std::optional<OrderedJson> made = trustWrite(*phone, QStringLiteral("/v1/escrow/create"), body);
        const QString id = made ? made->value(u"escrow_id").toString() : QString();
        if (id.isEmpty() || !seller)
            return id;
        const bool told = trustWrite(*seller, QStringLiteral("/v1/escrow/confirm-delivery"), escrowBody(id)).has_value();
        readOnOtherDevice(*phone);
        return told ? id : QString();
    }
    // The row of `cards` whose `idKey` is `id` and that still offers
    // `offered` (and, when given, `enabled`), else -1.
    static int offeringCard(const QVariantList &cards, const QString &idKey, const QString &id, const QString &offered,
                            const QString &enabled = QString())
    {
        for (int i = 0; i < cards.size(); ++i) {
            const QVariantMap card = cards[i].toMap();
            if (card.value(idKey).toString() == id && card.value(offered).toBool()
                && (enabled.isEmpty() || card.value(enabled).toBool()))
                return i;
        }
        return -1;
    }
    // The page at `route` (opened when it is not shown), read again until
    // `cardAt` finds the fresh item; what went wrong, else empty.
    template <class Page>
    QString listedAgain(const std::shared_ptr<QPointer<Page>> &page, const QString &route,
                        const std::function<int()> &cardAt)
    {
        if (!*page || screens_.location() != route)
            *page = screens_.open<Page>(route);
        if (!*page)
            return QStringLiteral("no page ") + route;
        (*page)->refresh();
        if (!QTest::qWaitFor([&] { return cardAt() >= 0; }, zorvane::testing::waitBudget(15000)))
            return QStringLiteral("the fresh item does not offer its action on ") + route;
        return QString();
    }
    static OrderedJson escrowBody(const QString &id)
    {
        OrderedJson body = OrderedJson::object();
        body.set(QStringLiteral("escrow_id"), OrderedJson(id));
        body.set(QStringLiteral("transaction_pin"), OrderedJson(pin));
        return body;
    }

    // The trust pages' later steps: an escrow's funds released or given
    // back, a group purchase cancelled by its organizer. Each is on a fresh
    // item; the mistake is that item acted on from Amani's other device
    // since the list was read, refused before any review.
    void trustSettleWalks(std::map<QString, MoneyStepWalk> &rows)
    {
        for (const bool release : {true, false}) {
            auto page = std::make_shared<QPointer<EscrowScreenState>>();
            auto target = std::make_shared<QString>();
            const QString offered = release ? QStringLiteral("showReceipt") : QStringLiteral("showCancel");
            const std::function<int()> cardAt = [page, target, offered]() -> int {
                return *page ? offeringCard((*page)->cards(), QStringLiteral("escrowId"), *target, offered,
                                            QStringLiteral("actionsEnabled"))
                             : -1;
            };
            const auto listed = [this, page, target, release, cardAt]() -> QString {
                *target = amaniEscrow(release);
                if (target->isEmpty())
                    return QStringLiteral("no fresh escrow");
                return listedAgain(page, QStringLiteral("/escrow"), cardAt);
            };
            const auto elsewhere = [this, target, release] {
                return trustWrite(amani,
                                  release ? QStringLiteral("/v1/escrow/confirm-receipt") : QStringLiteral("/v1/escrow/cancel"),
                                  escrowBody(*target))
                    .has_value();
            };
            MoneyStepWalk walk = listedItemWalk(
                amani, listed, elsewhere, cardAt,
                [page, release](int row) {
                    const QVariantMap card = (*page)->cards().at(row).toMap();
                    (*page)->runAction(card.value(QStringLiteral("escrow")).toMap(),
                                       release ? QStringLiteral("receipt") : QStringLiteral("cancel"));
                },
                [cardAt] { return cardAt() >= 0; });
            walk.pinRestates = {release ? QStringLiteral("Versé à Bintou Kalala") : QStringLiteral("Rendu à Amani Mukendi")};
            rows.emplace(release ? MoneyStepNames::escrowRelease : MoneyStepNames::escrowCancel, walk);
        }

        // A campaign Amani has just opened, to which Bintou gave 1 USD.
        {
            auto page = std::make_shared<QPointer<GroupPurchasesScreenState>>();
            auto target = std::make_shared<QString>();
            const std::function<int()> cardAt = [page, target]() -> int {
                return *page ? offeringCard((*page)->cards(), QStringLiteral("campaignId"), *target,
                                            QStringLiteral("cancelEnabled"))
                             : -1;
            };
            const auto listed = [this, page, target, cardAt]() -> QString {
                OrderedJson campaign = OrderedJson::object();
                campaign.set(QStringLiteral("title"), OrderedJson(QStringLiteral("Pagnes pour le mariage")));
                campaign.set(QStringLiteral("product_name"), OrderedJson(QStringLiteral("Pagne wax, six yards")));
                campaign.set(QStringLiteral("target_amount"), OrderedJson::integer(100));
                campaign.set(QStringLiteral("currency"), OrderedJson(QStringLiteral("USD")));
                campaign.set(QStringLiteral("min_participants"), OrderedJson::integer(2));
                const std::unique_ptr<SandboxClient> phone = deviceOf(amani);
                const std::unique_ptr<SandboxClient> buyer = deviceOf(bintou);
                const std::optional<OrderedJson> made =
                    trustWrite(*phone, QStringLiteral("/v1/group-purchases/create"), campaign);
                *target = made ? made->value(u"campaign").value(u"campaign_id").toString() : QString();
                if (target->isEmpty())
                    return QStringLiteral("no fresh campaign");
                OrderedJson part = OrderedJson::object();
                part.set(QStringLiteral("campaign_id"), OrderedJson(*target));
                part.set(QStringLiteral("amount"), OrderedJson::integer(1));
                part.set(QStringLiteral("transaction_pin"), OrderedJson(pin));
                const bool gave = trustWrite(*buyer, QStringLiteral("/v1/group-purchases/contribute"), part).has_value();
                readOnOtherDevice(*phone);
                if (!gave)
                    return QStringLiteral("Bintou could not contribute");
                return listedAgain(page, QStringLiteral("/group-purchases"), cardAt);
            };
            const auto elsewhere = [this, target] {
                OrderedJson body = OrderedJson::object();
                body.set(QStringLiteral("campaign_id"), OrderedJson(*target));
                body.set(QStringLiteral("transaction_pin"), OrderedJson(pin));
                return trustWrite(amani, QStringLiteral("/v1/group-purchases/cancel"), body).has_value();
            };
            MoneyStepWalk walk = listedItemWalk(
                amani, listed, elsewhere, cardAt,
                [page](int row) {
                    (*page)->cancel((*page)->cards().at(row).toMap().value(QStringLiteral("campaign")).toMap());
                },
                [cardAt] { return cardAt() >= 0; });
            walk.pinRestates = {QStringLiteral("Rendues à Bintou Kalala")};
            rows.emplace(MoneyStepNames::groupPurchaseCancel, walk);
        }
    }

    void payrollCancelWalks(std::map<QString, MoneyStepWalk> &rows)
    {
        auto payroll = std::make_shared<QPointer<OrganizationPayrollScreenState>>();
        auto lots = std::make_shared<int>(0);
        MoneyStepWalk step;
        step.who = amani;
        step.home = QStringLiteral("/dashboard");
        const auto open = [this, payroll, lots](bool cancelledElsewhere) -> QString {
            const QString route = QStringLiteral("/organizations/org-ecole-amani/payroll");
            if (!*payroll || screens_.location() != route)
                *payroll = screens_.open<OrganizationPayrollScreenState>(route);
            QPointer<OrganizationPayrollScreenState> page = *payroll;
            if (!page || !QTest::qWaitFor([&] { return page && page->mode().size() > 0 && !page->busy(); }, zorvane::testing::waitBudget(15000)))
                return QStringLiteral("no payroll page");
            page->setCurrency(QStringLiteral("USD"));
            if (!QTest::qWaitFor([&] { return page && !page->busy() && page->selectedAccount().has_value(); }, zorvane::testing::waitBudget(15000)))
                return QStringLiteral("no account of the school");
            const QPair<QString, QString> lot = cashPayrollLot(*page->selectedAccount(), QStringLiteral("5"),
                                                               QStringLiteral("PAIE-ESPECES-%1").arg(++*lots));
            if (lot.first.isEmpty() || lot.second.isEmpty())
                return QStringLiteral("no cash lot confirmed");
            page->refresh();
            if (!QTest::qWaitFor([&] { return page && !page->busy(); }, zorvane::testing::waitBudget(15000)))
                return QStringLiteral("the lots are not read again");
            page->openBatch(lot.first);
            if (!QTest::qWaitFor([&] {
                    return page && !page->busy() && page->detailLines().size() == 1
                        && page->detailLines().at(0).toMap().value(QStringLiteral("canCancel")).toBool();
                }, zorvane::testing::waitBudget(15000)))
                return QStringLiteral("the lot's withdrawal is not offered to cancel");
            if (QQuickItem *line = named(QStringLiteral("payroll-line-0")))
                QMetaObject::invokeMethod(line, "clicked");
            if (cancelledElsewhere) {
                SandboxClient phone(screens_.sandbox().baseUrl());
                phone.signIn(amani);
                OrderedJson body = OrderedJson::object();
                body.set(QStringLiteral("pin"), OrderedJson(pin));
                body.set(QStringLiteral("idempotency_key"), OrderedJson(FinancialFundingService::newIdempotencyKey()));
                try {
                    runTask(HttpClientTestAccess::post(
                        phone.http, QStringLiteral("/v1/withdrawals/tickets/") + lot.second + QStringLiteral("/cancel"), body));
                } catch (...) {
                    return QStringLiteral("the other device could not cancel it");
                }
            }
            return QString();
        };
        step.fillWithMistake = [open] { return open(true); };
        step.fillRight = [open] { return open(false); };
        step.press = [this]() -> QString {
            if (!QTest::qWaitFor([&] { return screens_.click(QStringLiteral("Annuler le retrait")); }, zorvane::testing::waitBudget(5000)))
                return QStringLiteral("no \"Annuler le retrait\"");
            return QString();
        };
        // The withdrawal is still offered to cancel.
        step.formFilled = [payroll] {
            return *payroll && (*payroll)->detailLines().size() == 1
                && (*payroll)->detailLines().at(0).toMap().value(QStringLiteral("canCancel")).toBool();
        };
        step.pinRestates = {QStringLiteral("Montant réservé 5,00 USD"), QStringLiteral("Compte crédité")};
        rows.emplace(MoneyStepNames::payrollCancel, step);
    }

    void bookedWalks(std::map<QString, MoneyStepWalk> &rows)
    {
        // Bintou buys a pass: the river one (400 USD) is beyond her 300
        // USD, the lake one (50 USD) within them. The choice of the account
        // with the sale terms is the form: a refusal opens it again.
        {
            auto page = std::make_shared<QPointer<WeekendPassScreenState>>();
            MoneyStepWalk step;
            step.who = bintou;
            step.home = QStringLiteral("/dashboard");
            const auto fill = [this, page](const QString &title) -> QString {
                if (!*page || screens_.location() != moneyStepsPasses)
                    *page = screens_.open<WeekendPassScreenState>(moneyStepsPasses);
                QPointer<WeekendPassScreenState> passes = *page;
                const auto at = [&passes, &title] {
                    const QList<OrderedJson> &sale = passes->listOf(0);
                    for (int i = 0; i < sale.size(); ++i)
                        if (sale.at(i).value(u"title").toString() == title)
                            return i;
                    return -1;
                };
                if (!passes || !QTest::qWaitFor([&] { return passes && !passes->loading() && at() >= 0; }, zorvane::testing::waitBudget(15000)))
                    return QStringLiteral("no pass \"") + title + QStringLiteral("\" on sale");
                // A choice left open by a refusal is left first.
                if (passes->dialog()->isOpen())
                    passes->dialog()->close();
                if (!QTest::qWaitFor([&] { return passes && !passes->busy(); }, zorvane::testing::waitBudget(10000)))
                    return QStringLiteral("the page stays busy");
                passes->buy(at());
                if (!QTest::qWaitFor([&] { return passes && passes->dialog()->kind() == WeekendPassDialog::Account; }, zorvane::testing::waitBudget(10000)))
                    return QStringLiteral("no account choice");
                return QString();
            };
            step.fillWithMistake = [fill] { return fill(moneyStepsRiverPass); };
            step.fillRight = [fill] { return fill(moneyStepsLakePass); };
            step.press = [this] {
                if (!QTest::qWaitFor([&] { return screens_.click(QStringLiteral("Accepter et continuer")); }, zorvane::testing::waitBudget(10000)))
                    return QStringLiteral("no \"Accepter et continuer\"");
                return QString();
            };
            step.formFilled = [page] { return *page && (*page)->dialog()->kind() == WeekendPassDialog::Account; };
            step.pinRestates = {QStringLiteral("Marchands partenaires Restaurant Kivu Gombe, Boutique Kivu")};
            rows.emplace(MoneyStepNames::weekendPassPurchase, step);
        }
    }

    // A reservation that Amani proposes to Bintou outside the page (a
    // deposit of `deposit` on twice as much); its id, else empty.
    QString reservationForBintou(const QString &label, const QString &deposit)
    {
        SandboxClient provider(screens_.sandbox().baseUrl());
        provider.signIn(amani);
        provider.bindMoneyContext();
        try {
            const QDate day = QDateTime::currentDateTimeUtc().addSecs(3600).date().addDays(60);
            OrderedJson proposal = OrderedJson::object();
            proposal.set(QStringLiteral("customer_contact_id"), OrderedJson(bintou.id));
            proposal.set(QStringLiteral("receiving_account_id"), OrderedJson(provider.accountId));
            proposal.set(QStringLiteral("category"), OrderedJson(QStringLiteral("venue")));
            proposal.set(QStringLiteral("service_label"), OrderedJson(label));
            proposal.set(QStringLiteral("booking_date"), OrderedJson(day.toString(Qt::ISODate)));
            proposal.set(QStringLiteral("total_amount"), OrderedJson(QString::number(deposit.toLongLong() * 2)));
            proposal.set(QStringLiteral("deposit_amount"), OrderedJson(deposit));
            proposal.set(QStringLiteral("currency"), OrderedJson(QStringLiteral("USD")));
            proposal.set(QStringLiteral("cancellation_terms"), OrderedJson(QStringLiteral("Acompte non remboursable.")));
            proposal.set(QStringLiteral("idempotency_key"), OrderedJson(FinancialFundingService::newIdempotencyKey()));
            const HttpResponse made =
                runTask(HttpClientTestAccess::post(provider.http, QStringLiteral("/v1/reservations"), proposal));
            return made.data.value(u"reservation").value(u"reservation_id").toString();
        } catch (...) {
            return QString();
        }
    }

    // The id of the reservation of Bintou's for `label`, else empty.
    QString bintouReservation(const QString &label)
    {
        return bintouRowId(QStringLiteral("/v1/reservations?role=customer&offset=0&limit=24"), u"reservations",
                           u"service_label", label, u"reservation_id");
    }

    // An individual's payments of a service booked or subscribed.
    void personalServicesWalks(std::map<QString, MoneyStepWalk> &rows)
    {
        // Bintou pays the deposit of the venue Amani proposed (40 USD) from
        // her 300 USD, the terms accepted on the page; the deposit of a
        // garden at 4 000 USD is beyond them.
        {
            auto page = std::make_shared<QPointer<ReservationsScreenState>>();
            auto ids = std::make_shared<QPair<QString, QString>>();
            MoneyStepWalk step;
            step.who = bintou;
            step.home = QStringLiteral("/dashboard");
            const auto open = [this, page](const QString &id) -> QString {
                if (id.isEmpty())
                    return QStringLiteral("no reservation");
                const QString fault = openUntil<ReservationsScreenState>(
                    page, QStringLiteral("/reservations/") + id,
                    [](ReservationsScreenState &shown) {
                        return shown.hasReservation() && !shown.loading() && !shown.busy() && shown.asksTerms();
                    },
                    QStringLiteral("no deposit to pay"));
                if (!fault.isEmpty())
                    return fault;
                QPointer<ReservationsScreenState> shown = *page;
                if (!shown->termsAccepted()
                    && !screens_.clickNamed(QStringLiteral("reservation-terms-accepted")))
                    return QStringLiteral("no \"J’accepte ces conditions.\"");
                if (!QTest::qWaitFor([&] { return shown && shown->termsAccepted(); }, zorvane::testing::waitBudget(5000)))
                    return QStringLiteral("the terms do not tick");
                return QString();
            };
            step.fillWithMistake = [this, ids, open] {
                if (ids->first.isEmpty())
                    ids->first = reservationForBintou(QStringLiteral("Jardin du fleuve, Kintambo"), QStringLiteral("4000"));
                return open(ids->first);
            };
            step.fillRight = [this, ids, open] {
                if (ids->second.isEmpty())
                    ids->second = bintouReservation(QStringLiteral("Salle des fêtes Gombe"));
                return open(ids->second);
            };
            step.press = [this] {
                if (!QTest::qWaitFor([&] { return screens_.click(QStringLiteral("Payer l’acompte")); }, zorvane::testing::waitBudget(5000)))
                    return QStringLiteral("no \"Payer l’acompte\"");
                return QString();
            };
            // The terms accepted and the deposit still offered.
            step.formFilled = [page] {
                if (!*page || !(*page)->termsAccepted() || !(*page)->reservation())
                    return false;
                for (const ReservationPayment &p : (*page)->reservation()->payments)
                    if (p.stage == ReservationPaymentStage::deposit && p.canPay)
                        return true;
                return false;
            };
            step.pinRestates = {QStringLiteral("Amani Mukendi")};
            rows.emplace(MoneyStepNames::reservationPayment, step);
        }
    }

    // The groups' other writes: a tontine cancelled by its manager.
    void groupWritesWalks(std::map<QString, MoneyStepWalk> &rows)
    {
        // Amani cancels her credit group: while Bintou's loan is out the
        // cash cannot give back what was paid in; once it is repaid, both
        // parts of the first cycle go back.
        {
            auto detail = std::make_shared<QPointer<TontineDetailScreenState>>();
            MoneyStepWalk step;
            step.who = amani;
            step.home = QStringLiteral("/dashboard");
            const auto open = [this, detail]() -> TontineProvider * {
                if (!*detail || screens_.location() != QStringLiteral("/tontines/") + moneyStepsLemba)
                    *detail = screens_.open<TontineDetailScreenState>(QStringLiteral("/tontines/") + moneyStepsLemba);
                if (!*detail || !QTest::qWaitFor([&] { return *detail && (*detail)->hasRecord(); }, zorvane::testing::waitBudget(15000)))
                    return nullptr;
                return screens_.app()->holderAs<TontineProvider>(HolderSlot::tontines);
            };
            const auto offersCancel = [detail] {
                if (!*detail)
                    return false;
                for (const QVariant &entry : (*detail)->panelButtons())
                    if (entry.toMap().value(QStringLiteral("key")).toString() == u"cancel")
                        return entry.toMap().value(QStringLiteral("enabled")).toBool();
                return false;
            };
            step.fillWithMistake = [open] { return open() ? QString() : QStringLiteral("no tontine page"); };
            step.fillRight = [open]() -> QString {
                TontineProvider *holder = open();
                if (!holder)
                    return QStringLiteral("no tontine page");
                // The loan comes back to the cash first (its manager repays it).
                if (holder->currentTontineMap().value(QStringLiteral("outstanding_loans")).toDouble() > 0) {
                    if (!runTask(holder->repayRequest(QStringLiteral("20"), pin, moneyStepsLembaLoan, moneyStepsLemba)))
                        return QStringLiteral("the loan could not be repaid: ") + holder->errorText();
                    runTask(holder->loadDetail(moneyStepsLemba, true));
                }
                return QString();
            };
            step.press = [detail] {
                if (!*detail)
                    return QStringLiteral("the tontine page went");
                (*detail)->panelAction(QStringLiteral("cancel"));
                return QString();
            };
            step.formFilled = offersCancel;
            step.pinRestates = {QStringLiteral("Amani Mukendi, Bintou Kalala")};
            rows.emplace(MoneyStepNames::tontineCancellation, step);
        }

        // Bintou pays her share of an expense of Amani's: the minibus's
        // (450 USD) is above her balance, the dinner's (15 USD) within it.
        {
            auto detail = std::make_shared<QPointer<ShareMixDetailScreenState>>();
            MoneyStepWalk step;
            step.who = bintou;
            step.home = QStringLiteral("/dashboard");
            const auto fill = [this, detail](const QString &expense) -> QString {
                const QString route = QStringLiteral("/sharemix/") + expense;
                if (!*detail || screens_.location() != route)
                    *detail = screens_.open<ShareMixDetailScreenState>(route);
                if (!*detail || !QTest::qWaitFor([&] {
                        return *detail && (*detail)->hasExpense() && !(*detail)->guard()->loading();
                    }, zorvane::testing::waitBudget(15000)))
                    return QStringLiteral("no shared expense ") + expense;
                return QString();
            };
            step.fillWithMistake = [fill] { return fill(moneyStepsMinibus); };
            step.fillRight = [fill] { return fill(moneyStepsDinner); };
            step.press = [detail] {
                if (!*detail)
                    return QStringLiteral("the shared expense went");
                (*detail)->pay();
                ShareMixSourceState *source = (*detail)->sourceDialog();
                if (!QTest::qWaitFor([&] { return source->isOpen(); }, zorvane::testing::waitBudget(10000)))
                    return QStringLiteral("no source account to choose");
                source->setConsent(true);
                source->quote();
                return QString();
            };
            step.formFilled = [detail] { return *detail && (*detail)->view().value(QStringLiteral("canPay")).toBool(); };
            step.pinRestates = {QStringLiteral("Amani Mukendi")};
            rows.emplace(MoneyStepNames::sharedExpensePart, step);
        }
    }

    // The games of chance and of support.
    void gamesWalks(std::map<QString, MoneyStepWalk> &rows)
    {
        // Bintou's paid ballot for Fally Kabeya in "Voix d’or 2026": 5 000
        // USD are beyond her balance, 2 USD within it. The amount stays
        // typed in its sheet until the ballot went through.
        {
            auto page = std::make_shared<QPointer<VoteDetailScreenState>>();
            MoneyStepWalk step;
            step.who = bintou;
            step.home = QStringLiteral("/dashboard");
            const QString voter = QStringLiteral("/votes/vote-voix-or/voter");
            const auto field = [this] {
                QQuickItem *typed = named(QStringLiteral("vote-amount-field"));
                return typed && typed->isVisible() ? typed : nullptr;
            };
            const auto fill = [this, page, voter, field](const QString &amount) -> QString {
                if (!*page || screens_.location() != voter)
                    *page = screens_.open<VoteDetailScreenState>(voter);
                if (!*page || !QTest::qWaitFor([&] { return *page && (*page)->hasVote() && !(*page)->saving(); }, zorvane::testing::waitBudget(15000)))
                    return QStringLiteral("no paid vote open to ballots");
                QQuickItem *typed = field();
                if (!typed) {
                    // Opened, the sheet writes the vote's minimum in its
                    // field: the person types over it.
                    (*page)->voteFor(QStringLiteral("cand-voix-1"));
                    const QString initial = QStringLiteral("1.0000");
                    if (!QTest::qWaitFor([&] {
                            typed = field();
                            return typed && typed->property("text").toString() == initial;
                        }, zorvane::testing::waitBudget(10000)))
                        return QStringLiteral("no amount sheet");
                }
                typed->setProperty("text", amount);
                return QString();
            };
            step.fillWithMistake = [fill] { return fill(QStringLiteral("5000")); };
            step.fillRight = [fill] { return fill(QStringLiteral("2")); };
            step.press = [this] {
                QQuickItem *confirm = named(QStringLiteral("vote-amount-confirm"));
                if (!confirm || !confirm->isVisible() || !QMetaObject::invokeMethod(confirm, "clicked"))
                    return QStringLiteral("no \"Confirmer le vote\"");
                return QString();
            };
            step.formFilled = [field] {
                QQuickItem *typed = field();
                return typed && !typed->property("text").toString().isEmpty();
            };
            step.pinRestates = {QStringLiteral("Recettes du scrutin « Voix d’or 2026 »")};
            rows.emplace(MoneyStepNames::votePayment, step);
        }
    }

    // `body` posted to `path` by `who` from another device, under a new
    // key and the PIN: the answer, none when refused.
    std::optional<HttpResponse> sentElsewhere(const Demo &who, const QString &path, OrderedJson body)
    {
        SandboxClient phone(screens_.sandbox().baseUrl());
        phone.signIn(who);
        body.set(QStringLiteral("idempotency_key"), OrderedJson(FinancialFundingService::newIdempotencyKey()));
        body.set(QStringLiteral("transaction_pin"), OrderedJson(pin));
        try {
            return runTask(HttpClientTestAccess::post(phone.http, path, body));
        } catch (...) {
            return std::nullopt;
        }
    }

    // A transfer of `amount` USD from Amani to Bintou, sent from Amani's
    // other device: its operation id, else empty.
    QString sentTransfer(const QString &amount)
    {
        OrderedJson body = OrderedJson::object();
        body.set(QStringLiteral("amount"), OrderedJson(amount));
        body.set(QStringLiteral("currency"), OrderedJson(QStringLiteral("USD")));
        body.set(QStringLiteral("recipient_id"), OrderedJson(bintou.accountNumber));
        const std::optional<HttpResponse> sent = sentElsewhere(amani, QStringLiteral("/wallet/transfer"), body);
        return sent ? sent->data.value(u"operation_id").toString() : QString();
    }

    // Opens the listed transfer's detail as a person would: its row takes a
    // press only once the list is the service's own again (not the offline
    // copy, not while the accounts are read again), so the press waits for
    // that. True once the sheet offers to cancel it.
    static bool openedToCancel(const QPointer<TransactionsScreenState> &page, const std::function<int()> &listedAt)
    {
        return QTest::qWaitFor(
            [&] {
                if (!page)
                    return false;
                if (!page->detailOpen() && page->rowsTappable() && listedAt() >= 0)
                    page->openDetail(listedAt());
                return page->detailOpen() && !page->receiptLoading() && page->canQuickCancel();
            },
            zorvane::testing::waitBudget(15000));
    }

    // The history's own money steps.
    void historyWalks(std::map<QString, MoneyStepWalk> &rows)
    {
        // A transfer taken back from its detail sheet: the mistake is one
        // taken back from another device since the sheet was read, refused
        // before any review.
        auto history = std::make_shared<QPointer<TransactionsScreenState>>();
        auto sent = std::make_shared<QString>();
        const auto listedAt = [history, sent]() -> int {
            const QList<Transaction> shown = *history ? (*history)->shownEntries() : QList<Transaction>();
            for (int i = 0; i < shown.size(); ++i)
                if (shown.at(i).operationIdText() == *sent)
                    return i;
            return -1;
        };
        MoneyStepWalk step;
        step.who = amani;
        step.home = QStringLiteral("/dashboard");
        const auto open = [this, history, sent, listedAt](bool cancelledElsewhere) -> QString {
            const QString route = QStringLiteral("/transactions");
            if (!*history || screens_.location() != route)
                *history = screens_.open<TransactionsScreenState>(route);
            QPointer<TransactionsScreenState> page = *history;
            *sent = sentTransfer(QStringLiteral("1"));
            if (sent->isEmpty())
                return QStringLiteral("no transfer sent");
            if (!page)
                return QStringLiteral("no history page");
            // Read again, as a person presses "Actualiser" again, while the
            // list does not hold it: a read the page was already making when
            // the transfer was sent may not hold it, nor one asked before the
            // page could read.
            QElapsedTimer sinceRead;
            page->refresh();
            sinceRead.start();
            if (!QTest::qWaitFor([&] {
                    if (!page)
                        return false;
                    if (listedAt() >= 0)
                        return true;
                    if (!page->visibleLoad() && sinceRead.elapsed() > 1000) {
                        page->refresh();
                        sinceRead.restart();
                    }
                    return false;
                }, zorvane::testing::waitBudget(15000)))
                return QStringLiteral("the transfer is not listed");
            if (!openedToCancel(page, listedAt))
                return QStringLiteral("the transfer is not offered to cancel");
            if (cancelledElsewhere) {
                OrderedJson body = OrderedJson::object();
                body.set(QStringLiteral("operation_id"), OrderedJson(*sent));
                body.set(QStringLiteral("reason"), OrderedJson(QStringLiteral("Mauvais destinataire")));
                if (!sentElsewhere(amani, QStringLiteral("/wallet/transfer/cancel"), body))
                    return QStringLiteral("the other device could not cancel it");
            }
            return QString();
        };
        step.fillWithMistake = [open] { return open(true); };
        step.fillRight = [open] { return open(false); };
        step.press = [this, history, listedAt]() -> QString {
            QPointer<TransactionsScreenState> page = *history;
            if (!page)
                return QStringLiteral("no history page");
            if (!page->detailOpen()) {
                if (listedAt() < 0)
                    return QStringLiteral("the transfer is not listed");
                if (!openedToCancel(page, listedAt))
                    return QStringLiteral("the transfer is not offered to cancel");
            }
            if (!QTest::qWaitFor([&] { return screens_.click(QStringLiteral("Annuler rapidement")); }, zorvane::testing::waitBudget(5000)))
                return QStringLiteral("no \"Annuler rapidement\"");
            return QString();
        };
        // The transfer, as the history lists it once read again, can still
        // be taken back.
        step.formFilled = [history, listedAt] {
            QPointer<TransactionsScreenState> page = *history;
            if (!page)
                return false;
            (void)QTest::qWaitFor([&] { return page && !page->visibleLoad(); }, zorvane::testing::waitBudget(5000));
            const int at = listedAt();
            if (at < 0)
                return false;
            const Transaction entry = page->shownEntries().at(at);
            return HistoryRules::quickCancelAllowed(entry, TransactionUiMeta::resolve(entry, std::nullopt),
                                                    QDateTime::currentDateTimeUtc());
        };
        step.pinRestates = {QStringLiteral("Montant remboursé 1,00 USD"), QStringLiteral("Compte crédité")};
        rows.emplace(MoneyStepNames::historyTransferCancel, step);
    }

    // Amani's car goal moved by `amount` USD from her other device (a
    // deposit from her account, or a withdrawal to it); false when refused.
    bool carGoalMoved(const QString &amount, bool withdrawal)
    {
        SandboxClient phone(screens_.sandbox().baseUrl());
        phone.signIn(amani);
        phone.bindMoneyContext();
        OrderedJson body = OrderedJson::object();
        body.set(QStringLiteral("goal_id"), OrderedJson(QStringLiteral("1")));
        body.set(QStringLiteral("amount"), OrderedJson(amount));
        body.set(withdrawal ? QStringLiteral("destination_account_id") : QStringLiteral("source_account_id"),
                 OrderedJson(phone.accountId));
        body.set(QStringLiteral("idempotency_key"), OrderedJson(FinancialFundingService::newIdempotencyKey()));
        body.set(QStringLiteral("transaction_pin"), OrderedJson(pin));
        const QString path = QStringLiteral("/v1/savings/goals/1")
            + (withdrawal ? QStringLiteral("/withdraw") : QStringLiteral("/contribute"));
        try {
            runTask(HttpClientTestAccess::post(phone.http, path, body));
            return true;
        } catch (...) {
            return false;
        }
    }

    // The row of the request `id` in `listed` (by its `request_id`), else -1.
    static int requestRow(const QList<OrderedJson> &listed, const QString &id)
    {
        for (int i = 0; i < listed.size(); ++i)
            if (listed.at(i).value(u"request_id").scalarText() == id)
                return i;
        return -1;
    }

    // An individual's own money kept apart: a household's request paid, a
    // car goal paid to its dealer.
    void householdWalks(std::map<QString, MoneyStepWalk> &rows)
    {
        // Amani pays Bintou's request: the school fees' is above the
        // month's ceiling, the groceries' within it.
        {
            auto page = std::make_shared<QPointer<FamilyDetailScreenState>>();
            auto request = std::make_shared<QString>();
            const auto at = [page, request] { return *page ? requestRow((*page)->requestRecords(), *request) : -1; };
            const auto open = [this, page, request, at](const QString &id) -> QString {
                *request = id;
                const QString fault = openUntil<FamilyDetailScreenState>(
                    page, moneyStepsHousehold,
                    [](FamilyDetailScreenState &shown) { return shown.hasDetail() && shown.mayAct(); },
                    QStringLiteral("no household"));
                if (!fault.isEmpty())
                    return fault;
                return at() < 0 ? QStringLiteral("the request is not listed") : QString();
            };
            MoneyStepWalk step;
            step.who = amani;
            step.home = QStringLiteral("/dashboard");
            step.fillWithMistake = [open] { return open(moneyStepsSchoolFees); };
            step.fillRight = [open] { return open(moneyStepsGroceries); };
            step.press = [page, at] {
                const int row = at();
                if (row < 0)
                    return QStringLiteral("the request is not listed");
                (*page)->pay(row);
                return QString();
            };
            // The request still offers its payment until it is paid.
            step.formFilled = [page, at] {
                const int row = at();
                return row >= 0 && (*page)->requestCards().at(row).toMap().value(QStringLiteral("canPay")).toBool();
            };
            step.pinRestates = {QStringLiteral("Bintou Kalala")};
            rows.emplace(MoneyStepNames::householdPayment, step);
        }

        // Amani pays Kivu Motors with her car goal: brought to its target
        // from her other device and read so on the page, then 1 USD taken
        // out from that device, its quote refuses a goal no longer at its
        // target; that 1 USD put back, the payment goes.
        {
            auto page = std::make_shared<QPointer<SavingsGoalScreenState>>();
            // The goal read again on the page (at its target or not, when
            // said).
            const auto readAgain = [this, page](std::optional<bool> reached) -> QString {
                const QString fault = openUntil<SavingsGoalScreenState>(
                    page, moneyStepsSavingsGoal,
                    [](SavingsGoalScreenState &shown) { return shown.hasGoal() && !shown.guard()->busy(); },
                    QStringLiteral("no savings goal"));
                if (!fault.isEmpty())
                    return fault;
                (*page)->reload();
                if (!QTest::qWaitFor([&] {
                        return *page && (*page)->hasGoal() && !(*page)->guard()->loading()
                            && (!reached || (*page)->canPay() == *reached);
                    }, zorvane::testing::waitBudget(15000)))
                    return reached.value_or(false) ? QStringLiteral("the goal does not read at its target")
                                   : QStringLiteral("the goal still reads at its target");
                return QString();
            };
            MoneyStepWalk step;
            step.who = amani;
            step.home = QStringLiteral("/dashboard");
            step.fillWithMistake = [this, page, readAgain]() -> QString {
                QString fault = readAgain(std::nullopt);
                if (!fault.isEmpty())
                    return fault;
                // What is missing to the target, in whole cents.
                const auto cents = [](const OrderedJson &goal, QStringView key) {
                    return qRound64(goal.value(key).scalarText().toDouble() * 100);
                };
                const OrderedJson &goal = *(*page)->goal();
                const qint64 missing = cents(goal, u"target_amount") - cents(goal, u"current_amount");
                if (missing > 0 && !carGoalMoved(QString::number(double(missing) / 100, 'f', 2), false))
                    return QStringLiteral("the goal could not be brought to its target");
                fault = readAgain(true);
                if (!fault.isEmpty())
                    return fault;
                // The page still reads the goal at its target.
                return carGoalMoved(QStringLiteral("1"), true) ? QString() : QStringLiteral("nothing could be taken out");
            };
            step.fillRight = [this, readAgain]() -> QString {
                if (!carGoalMoved(QStringLiteral("1"), false))
                    return QStringLiteral("the goal could not be brought back to its target");
                return readAgain(true);
            };
            step.press = [this] {
                if (!QTest::qWaitFor([&] { return screens_.click(QStringLiteral("Voir le devis et payer")); }, zorvane::testing::waitBudget(5000)))
                    return QStringLiteral("no \"Voir le devis et payer\"");
                return QString();
            };
            // The goal still offers its payment until it is paid.
            step.formFilled = [page] { return *page && (*page)->canPay(); };
            step.pinRestates = {QStringLiteral("Kivu Motors")};
            rows.emplace(MoneyStepNames::goalDealerPayment, step);
        }
    }

    // The airtime desk's order `id`, taken in charge by cabine@ from the
    // counter's other device: its path of actions.
    static QString deskOrderPath(const QString &id)
    {
        return QStringLiteral("/v1/services/airtime/orders/") + id + QStringLiteral("/actions");
    }
    // The decision `word` on the desk's row `row`, typed as the dialog
    // hands it over (a real reference, a note, a proof and the attestation)
    // and sent on to the review.
    static void deskDecision(QPointer<AirtimeCabineScreenState> page, int row, const QString &word)
    {
        if (!page)
            return;
        page->orderAction(row, word);
        if (!QTest::qWaitFor([&] { return page && page->decisionOpen(); }, zorvane::testing::waitBudget(10000)))
            return;
        page->setDecisionReference(QStringLiteral("VOD-2026-0042"));
        page->setDecisionNote(QStringLiteral("Vérifié devant le client au comptoir."));
        page->setDecisionFile(FundingProofFile(QStringLiteral("preuve.png"), QByteArray("\x89PNG\r\n\x1a\n0000", 12)));
        page->setDecisionAttested(true);
        page->submitDecision();
    }

    // The airtime desk of Cabine Matonge (cabine@): Amani's 1 USD of
    // Orange credit, taken in charge from the counter's other device, then
    // delivered and its price paid to the cash point's account, or attested
    // not delivered and its price returned to her. An order reported
    // uncertain from that other device since the list was read is refused
    // before any review.
    void cabineAirtimeWalks(std::map<QString, MoneyStepWalk> &rows)
    {
        for (const bool delivering : {true, false}) {
            auto desk = std::make_shared<QPointer<AirtimeCabineScreenState>>();
            auto target = std::make_shared<QString>();
            const QString word = delivering ? QStringLiteral("confirm_delivery") : QStringLiteral("confirm_failure");
            const auto listed = [this, desk, target, word]() -> QString {
                const QString id = airtimeOrder(QStringLiteral("1"));
                if (id.isEmpty())
                    return QStringLiteral("no airtime order");
                if (!actedOutside(cabine, deskOrderPath(id), QStringLiteral("order_id"), id, QStringLiteral("claim"), 1))
                    return QStringLiteral("the order could not be taken in charge");
                *target = id;
                if (!*desk || screens_.location() != u"/cabine/airtime")
                    *desk = screens_.open<AirtimeCabineScreenState>(QStringLiteral("/cabine/airtime"));
                if (!*desk || !QTest::qWaitFor([&] { return *desk && !(*desk)->loading() && !(*desk)->busy(); }, zorvane::testing::waitBudget(15000)))
                    return QStringLiteral("no airtime desk");
                (*desk)->setOffersView(false);
                (*desk)->reload();
                const auto offered = [&] {
                    const QVariantList cards = *desk ? (*desk)->orders() : QVariantList();
                    const int at = airtimeCardOf(cards, id);
                    return at >= 0 && rowOffers(cards.at(at), QStringLiteral("action"), word);
                };
                if (!QTest::qWaitFor([&] { return *desk && !(*desk)->loading() && offered(); }, zorvane::testing::waitBudget(15000)))
                    return QStringLiteral("the order does not offer ") + word;
                return QString();
            };
            MoneyStepWalk walk = listedItemWalk(
                cabine, listed,
                [this, target] {
                    return actedOutside(cabine, deskOrderPath(*target), QStringLiteral("order_id"), *target,
                                        QStringLiteral("mark_uncertain"), 2,
                                        QStringLiteral("Résultat incertain signalé depuis l’autre poste."));
                },
                [desk, target] { return *desk ? airtimeCardOf((*desk)->orders(), *target) : -1; },
                [desk, word](int row) { deskDecision(*desk, row, word); },
                // The decision typed stays after a refusal and goes with
                // the success.
                [desk] { return *desk && !(*desk)->decisionNote().isEmpty(); });
            walk.home = QStringLiteral("/cabine");
            walk.pinRestates = {delivering ? QStringLiteral("Cabine Matonge") : QStringLiteral("+243810000001")};
            rows.emplace(delivering ? MoneyStepNames::cabineAirtimeDelivery : MoneyStepNames::cabineAirtimeFailure, walk);
        }
    }

    // root sets the visibility's USD price from the admin's desk (its own
    // device): true once the service took it.
    bool listingPriced(const QString &usd)
    {
        SandboxClient admin(screens_.sandbox().baseUrl());
        admin.signIn(root);
        try {
            const HttpResponse read = runTask(admin.http.get(QStringLiteral("/v1/admin/airtime/listing-policy")));
            const OrderedJson *revision = read.data.find(u"revision");
            OrderedJson body = OrderedJson::object();
            body.set(QStringLiteral("action"), OrderedJson(QStringLiteral("configure_policy")));
            body.set(QStringLiteral("expected_revision"),
                     revision ? *revision : OrderedJson::integer(0));
            body.set(QStringLiteral("mode"), OrderedJson(QStringLiteral("partners_paid")));
            body.set(QStringLiteral("price_usd"), OrderedJson(usd));
            body.set(QStringLiteral("price_cdf"), OrderedJson(QStringLiteral("28000")));
            body.set(QStringLiteral("duration_days"), OrderedJson::integer(30));
            body.set(QStringLiteral("idempotency_key"), OrderedJson(FinancialFundingService::newIdempotencyKey()));
            body.set(QStringLiteral("transaction_pin"), OrderedJson(pin));
            runTask(HttpClientTestAccess::post(admin.http, QStringLiteral("/v1/admin/airtime/listing-policy/actions"),
                                               body));
            return true;
        } catch (...) {
            return false;
        }
    }

    // Cabine Matonge (cabine@) pays one 30-day period of public visibility
    // from its account. The mistake: root has just priced a period above
    // what the account holds (8 000 USD), refused before any PIN; then the
    // price of 10 USD again. A period paid is no longer one to subscribe:
    // the page offers its renewal.
    void cabineListingWalks(std::map<QString, MoneyStepWalk> &rows)
    {
        auto page = std::make_shared<QPointer<AirtimeListingScreenState>>();
        const auto opened = [this, page](const QString &usd) -> QString {
            if (!listingPriced(usd))
                return QStringLiteral("the listing price could not be set");
            if (!*page || screens_.location() != u"/cabine/airtime/listing")
                *page = screens_.open<AirtimeListingScreenState>(QStringLiteral("/cabine/airtime/listing"));
            if (!*page)
                return QStringLiteral("no listing page");
            (*page)->reload();
            if (!QTest::qWaitFor([&] { return *page && !(*page)->loading() && (*page)->payEnabled(); }, zorvane::testing::waitBudget(15000)))
                return QStringLiteral("the listing page offers no payment");
            return QString();
        };
        MoneyStepWalk walk;
        walk.who = cabine;
        walk.home = QStringLiteral("/cabine");
        walk.fillWithMistake = [opened] { return opened(QStringLiteral("9000")); };
        walk.fillRight = [opened] { return opened(QStringLiteral("10")); };
        walk.press = [this, page]() -> QString {
            if (!*page)
                return QStringLiteral("no listing page");
            if (!screens_.click((*page)->payLabel()))
                return QStringLiteral("no pay button");
            return QString();
        };
        walk.formFilled = [page] {
            return *page && (*page)->payLabel() == u"Souscrire une période de visibilité";
        };
        walk.pinRestates = {QStringLiteral("Cabine Matonge")};
        rows.emplace(MoneyStepNames::cabineAirtimeListing, walk);
    }

    // A statement of the last thirty days bought on the statements page,
    // its price (2 USD) debited from the account it covers. The mistake:
    // root2@'s wallet is empty, short of the price, refused before any
    // review; then Amani buys hers. A statement bought leaves no quote on
    // the page: the next one starts from a new quote.
    void statementWalks(std::map<QString, MoneyStepWalk> &rows)
    {
        auto page = std::make_shared<QPointer<AccountStatementScreenState>>();
        const auto quoted = [this, page]() -> QString {
            auto *wallet = screens_.app()->holderAs<WalletProvider>(HolderSlot::wallet);
            *page = screens_.open<AccountStatementScreenState>(QStringLiteral("/transactions/statements"));
            if (!*page)
                return QStringLiteral("no statements page");
            if (!QTest::qWaitFor([&] { return *page && (*page)->canQuote() && wallet
                                              && wallet->exactBalanceFor(QStringLiteral("USD")); }, zorvane::testing::waitBudget(15000)))
                return QStringLiteral("the statements page offers no quote: ") + screens_.screenText();
            (*page)->requestQuote();
            if (!QTest::qWaitFor([&] { return *page && (*page)->hasTerms() && !(*page)->busy(); }, zorvane::testing::waitBudget(15000)))
                return QStringLiteral("no quote: ") + screens_.screenText();
            return QString();
        };
        MoneyStepWalk walk;
        walk.who = root2;
        walk.home = QStringLiteral("/dashboard");
        walk.fillWithMistake = quoted;
        walk.fillRight = [this, quoted]() -> QString {
            if (!switchTo(amani, QStringLiteral("/dashboard")))
                return QStringLiteral("could not sign in as Amani");
            return quoted();
        };
        walk.press = [this]() -> QString {
            if (!screens_.click(QStringLiteral("Confirmer avec mon PIN")))
                return QStringLiteral("no confirmation of the quote");
            return QString();
        };
        walk.formFilled = [page] { return *page && (*page)->hasTerms(); };
        walk.pinRestates = {QStringLiteral("Payé à Zorvane")};
        rows.emplace(MoneyStepNames::statementPurchase, walk);
    }

    // Amani funds a batch of Ecole Amani's kits at the boutique for one
    // beneficiary. The mistake: 5 000 USD a kit, beyond the school's
    // dollars, refused on the quote before any review or PIN; then 5 USD a
    // kit, under one quote (and its key) for the wrong PIN and the right
    // one. Funded, the batch shows in place of the emptied form.
    void vouchersWalks(std::map<QString, MoneyStepWalk> &rows)
    {
        auto page = std::make_shared<QPointer<TargetedVouchersScreenState>>();
        const auto quoted = [this, page](const QString &unit) -> QString {
            if (!*page || screens_.location() != u"/targeted-vouchers")
                *page = screens_.open<TargetedVouchersScreenState>(QStringLiteral("/targeted-vouchers"));
            QPointer<TargetedVouchersScreenState> shown = *page;
            if (!shown || !QTest::qWaitFor([&] { return shown && !shown->busy() && !shown->organizationNames().isEmpty(); },
                                           zorvane::testing::waitBudget(15000)))
                return QStringLiteral("no vouchers page");
            shown->closeBatch();
            shown->backToForm();
            shown->setBatchTitle(QStringLiteral("Kits de rentrée"));
            shown->setCurrencyIndex(1);
            shown->setUnitAmount(unit);
            shown->setItems(QStringLiteral("2 | Cahiers\n1 | Cartable"));
            shown->setBeneficiaries(QStringLiteral("R01 | Aline Mputu"));
            if (!screens_.click(QStringLiteral("Voir le devis du lot")))
                return QStringLiteral("no \"Voir le devis du lot\"");
            if (!QTest::qWaitFor([&] { return shown && !shown->busy() && shown->hasQuote(); }, zorvane::testing::waitBudget(15000)))
                return QStringLiteral("no quote: ") + (shown ? shown->errorText() : QString());
            return QString();
        };
        MoneyStepWalk walk;
        walk.who = amani;
        walk.home = QStringLiteral("/dashboard");
        walk.fillWithMistake = [quoted] { return quoted(QStringLiteral("5000")); };
        walk.fillRight = [quoted] { return quoted(QStringLiteral("5")); };
        walk.press = [this] {
            if (!QTest::qWaitFor([&] { return screens_.click(QStringLiteral("Confirmer avec mon PIN")); }, zorvane::testing::waitBudget(5000)))
                return QStringLiteral("no \"Confirmer avec mon PIN\"");
            return QString();
        };
        walk.formFilled = [page] { return *page && ((*page)->hasQuote() || !(*page)->unitAmount().isEmpty()); };
        walk.pinRestates = {QStringLiteral("Aline Mputu")};
        rows.emplace(MoneyStepNames::voucherBatchIssue, walk);
    }

    // Amani activates her approved agency, Agence Matete Services, from her
    // account (1 250 USD): the mistake is the diamond tier, whose quote
    // asks 2 800 USD of it, refused before any PIN; then the gold tier
    // (575 USD). An activated agency offers no activation again.
    void structureWalks(std::map<QString, MoneyStepWalk> &rows)
    {
        const QString agency = QStringLiteral("a9e10000-0008-4a00-8000-000000000008");
        auto panel = std::make_shared<QPointer<StructureActivationPanelState>>();
        const auto quoted = [this, agency, panel](const QString &tier) -> QString {
            auto *page = screens_.open<AgencyOnboardingScreenState>(QStringLiteral("/agences"));
            if (!page)
                return QStringLiteral("no agencies page");
            const auto listed = [&] {
                for (const OrderedJson &row : page->visibleAgencies())
                    if (row.value(u"agency_id").scalarText() == agency)
                        return true;
                return false;
            };
            // Read again once the account is bound, as the page does.
            page->reload();
            if (!QTest::qWaitFor([&] { return !page->busy() && listed(); }, zorvane::testing::waitBudget(15000))) {
                screens_.screenshot(QStringLiteral("agencies-not-listed"));
                return QStringLiteral("the agency is not listed (%1 listed, busy %2): ")
                           .arg(page->visibleAgencies().size())
                           .arg(page->busy())
                    + screens_.screenText();
            }
            page->tapTile(agency);
            if (!QTest::qWaitFor([&] {
                    return page->currentView() == u"details"
                        && page->selectedAgencyValue().value(QStringLiteral("agency_id")).toString() == agency;
                }, zorvane::testing::waitBudget(15000)))
                return QStringLiteral("the agency does not open");
            page->chooseTier(tier);
            *panel = screens_.waitForShown<StructureActivationPanelState>();
            if (!*panel)
                return QStringLiteral("no activation panel");
            StructureActivationPanelState *state = *panel;
            if (!QTest::qWaitFor([&] { return state->tierCode() == tier && state->quoteButtonEnabled(); }, zorvane::testing::waitBudget(15000)))
                return QStringLiteral("the panel offers no quote: ") + state->message();
            state->calculate();
            if (!QTest::qWaitFor([&] { return state->quoteShown() && !state->busy(); }, zorvane::testing::waitBudget(15000)))
                return QStringLiteral("no quote: ") + state->message();
            state->setConsent(true);
            return QString();
        };
        MoneyStepWalk walk;
        walk.who = amani;
        walk.home = QStringLiteral("/dashboard");
        walk.fillWithMistake = [quoted] { return quoted(QStringLiteral("diamond")); };
        walk.fillRight = [quoted] { return quoted(QStringLiteral("gold")); };
        walk.press = [this, panel]() -> QString {
            if (!*panel)
                return QStringLiteral("no activation panel");
            if (!screens_.click((*panel)->mainButtonText()))
                return QStringLiteral("no \"") + (*panel)->mainButtonText() + QStringLiteral("\" button");
            return QString();
        };
        walk.formFilled = [panel] { return *panel && (*panel)->quoteShown(); };
        walk.pinRestates = {QStringLiteral("Agence Matete Services")};
        rows.emplace(MoneyStepNames::structureActivation, walk);
    }

    // The agency's owner adds working funds from his personal account, from
    // the dashboard's "Alimenter agence" dialog, walked from the keys: 900 000
    // USD is far above his balance, told at the amount; then 10 USD.
    void structureFundingWalks(std::map<QString, MoneyStepWalk> &rows)
    {
        auto dashboard = std::make_shared<QPointer<AgencyDashboardScreenState>>();
        MoneyStepWalk step;
        step.who = agence;
        step.home = QStringLiteral("/agency");
        const auto fill = [this, dashboard](const QString &amount) -> QString {
            if (!*dashboard || screens_.location() != u"/agency")
                *dashboard = screens_.open<AgencyDashboardScreenState>(QStringLiteral("/agency"));
            QPointer<AgencyDashboardScreenState> page = *dashboard;
            if (!page || !QTest::qWaitFor([&] { return page && page->content() == AgencyDashboardScreenState::Tabs; }, zorvane::testing::waitBudget(15000)))
                return QStringLiteral("no agency dashboard");
            if (!page->fundingOpen())
                page->openFunding();
            if (!QTest::qWaitFor([&] { return named(QStringLiteral("agency-funding-submit")) != nullptr; }, zorvane::testing::waitBudget(5000)))
                return QStringLiteral("no funding dialog");
            page->setFundingCurrency(QStringLiteral("USD"));
            page->setFundingAmount(amount);
            return QString();
        };
        step.fillWithMistake = [fill] { return fill(QStringLiteral("900000")); };
        step.fillRight = [fill] { return fill(QStringLiteral("10")); };
        const auto submit = [this] { return named(QStringLiteral("agency-funding-submit")); };
        step.press = [this, submit] { return pressFromTheKeys(submit, QStringLiteral("Debiter mon compte")); };
        step.keysStay = submit;
        step.formFilled = [dashboard] { return *dashboard && (*dashboard)->fundingOpen() && !(*dashboard)->fundingAmount().isEmpty(); };
        step.pinRestates = {QStringLiteral("Reçu par Agence Gombe Internationale")};
        rows.emplace(MoneyStepNames::structureFunding, step);
    }

    // At the boutique's counter, a voucher in charge settled: Bintou's kit
    // handed over (15 USD from the batch's reserve to the boutique), and
    // Joseph's claim, another staff member's, closed by the manager (15 USD
    // back to Ecole Amani). The mistake: another voucher settled from the
    // boutique's other device since the page showed it, refused at the
    // press with no review or PIN.
    void voucherSettleWalks(std::map<QString, MoneyStepWalk> &rows)
    {
        auto page = std::make_shared<QPointer<TargetedVouchersScreenState>>();
        const auto shown = [this, page](const QString &code, bool delivered) -> QString {
            if (!*page || screens_.location() != u"/merchant/targeted-vouchers")
                *page = screens_.open<TargetedVouchersScreenState>(QStringLiteral("/merchant/targeted-vouchers"));
            QPointer<TargetedVouchersScreenState> state = *page;
            if (!state || !QTest::qWaitFor([&] { return state && !state->busy(); }, zorvane::testing::waitBudget(15000)))
                return QStringLiteral("no merchant vouchers page");
            state->setCode(code);
            if (!screens_.click(QStringLiteral("Vérifier le bon")))
                return QStringLiteral("no \"Vérifier le bon\"");
            if (!QTest::qWaitFor([&] {
                    return state && !state->busy() && (delivered ? state->canConfirm() : state->canRelease());
                }, zorvane::testing::waitBudget(15000)))
                return QStringLiteral("%1 offers nothing to settle: ").arg(code) + (state ? state->errorText() : QString());
            if (delivered) {
                state->setDeliveredChecked(true);
            } else {
                state->setReason(QStringLiteral("Le bénéficiaire a quitté l’école."));
                state->setNothingChecked(true);
            }
            return QString();
        };
        // The boutique's other device, under the PIN: the voucher's record
        // in the answer, none when refused.
        const auto counter = [this](const QString &path, OrderedJson body) -> std::optional<OrderedJson> {
            std::unique_ptr<SandboxClient> phone;
            try {
                phone = newPhoneOf(boutique);
            } catch (...) {
            }
            if (!phone)
                return std::nullopt;
            body.set(QStringLiteral("transaction_pin"), OrderedJson(pin));
            const std::optional<OrderedJson> answer = trustWrite(*phone, QStringLiteral("/v1/targeted-vouchers/merchant/") + path, body);
            if (!answer)
                return std::nullopt;
            const OrderedJson *data = answer->find(u"data");
            return data && data->isObject() ? *data : *answer;
        };
        const auto elsewhere = [counter](const QString &code, bool delivered) -> QString {
            OrderedJson asked = OrderedJson::object();
            asked.set(QStringLiteral("code"), OrderedJson(code));
            const std::optional<OrderedJson> found = counter(QStringLiteral("preview"), asked);
            const QString id = found ? found->value(u"voucher_id").scalarText() : QString();
            if (id.isEmpty())
                return QStringLiteral("%1 is not found outside the page").arg(code);
            OrderedJson body = OrderedJson::object();
            body.set(QStringLiteral("voucher_id"), OrderedJson(id));
            body.set(delivered ? QStringLiteral("goods_delivered") : QStringLiteral("nothing_delivered"), OrderedJson(true));
            if (!delivered)
                body.set(QStringLiteral("reason"), OrderedJson(QStringLiteral("Clôturé au comptoir")));
            if (!counter(delivered ? QStringLiteral("confirm") : QStringLiteral("release"), body))
                return QStringLiteral("%1 could not be settled outside the page").arg(code);
            return QString();
        };
        struct Settle {
            QString name;
            QString mistakeCode;
            QString rightCode;
            QString button;
            QString receiver;
        };
        const QList<Settle> settles{
            {MoneyStepNames::voucherHandover, QStringLiteral("KIT-3356-D4A2"), QStringLiteral("KIT-4821-B1D0"),
             QStringLiteral("Confirmer la remise"), QStringLiteral("Boutique Kivu")},
            {MoneyStepNames::voucherClaimClose, QStringLiteral("KIT-5518-E9C7"), QStringLiteral("KIT-7730-C2E1"),
             QStringLiteral("Clôturer et restituer"), QStringLiteral("Ecole Amani")},
        };
        for (const Settle &settle : settles) {
            const bool delivered = settle.name == MoneyStepNames::voucherHandover;
            MoneyStepWalk walk;
            walk.who = boutique;
            walk.home = QStringLiteral("/dashboard");
            walk.fillWithMistake = [shown, elsewhere, settle, delivered] {
                const QString fault = shown(settle.mistakeCode, delivered);
                return fault.isEmpty() ? elsewhere(settle.mistakeCode, delivered) : fault;
            };
            walk.fillRight = [shown, counter, settle, delivered] {
                // Bintou shows her code and her papers: the boutique takes
                // her voucher in charge, then hands the kit over.
                if (delivered) {
                    OrderedJson body = OrderedJson::object();
                    body.set(QStringLiteral("code"), OrderedJson(settle.rightCode));
                    body.set(QStringLiteral("identity_verified"), OrderedJson(true));
                    if (!counter(QStringLiteral("claim"), body))
                        return QStringLiteral("%1 could not be taken in charge").arg(settle.rightCode);
                }
                return shown(settle.rightCode, delivered);
            };
            walk.press = [this, settle] {
                if (!QTest::qWaitFor([&] { return screens_.click(settle.button); }, zorvane::testing::waitBudget(5000)))
                    return QStringLiteral("no \"%1\"").arg(settle.button);
                return QString();
            };
            walk.formFilled = [page, delivered] {
                return *page && (delivered ? (*page)->deliveredChecked() : (*page)->nothingChecked());
            };
            walk.pinRestates = {settle.receiver};
            rows.emplace(settle.name, walk);
        }
    }

    // Bintou's gift cards at Boutique Kivu: the one of 40 USD with the
    // shop's request of 12 USD waiting, and the one of 15 USD.
    static inline const QString moneyStepsGift = QStringLiteral("91f70000-0003-4a00-8000-000000000003");
    static inline const QString moneyStepsSecondGift = QStringLiteral("91f70000-0005-4a00-8000-000000000005");
    static inline const QString moneyStepsGiftRequest = QStringLiteral("91f70000-0007-4a00-8000-000000000007");

    // The gift `id`'s page, read again until it shows what `ready` waits
    // for; what went wrong, else empty.
    QString giftPageRead(const std::shared_ptr<QPointer<GiftCardDetailScreenState>> &page, const QString &id,
                         const std::function<bool(GiftCardDetailScreenState &)> &ready = {})
    {
        const QString fault = openUntil<GiftCardDetailScreenState>(
            page, QStringLiteral("/gift-cards/") + id,
            [](GiftCardDetailScreenState &shown) { return shown.hasDetail() && shown.canAct(); },
            QStringLiteral("no gift card"));
        if (!fault.isEmpty())
            return fault;
        (*page)->load();
        if (!QTest::qWaitFor([&] { return *page && (*page)->canAct() && (!ready || ready(**page)); }, zorvane::testing::waitBudget(15000)))
            return QStringLiteral("the gift card does not read as awaited");
        return QString();
    }

    // A gift write from another device, under a key of its own: its
    // answer, else none (and why, in the log).
    static std::optional<OrderedJson> giftWrite(SandboxClient &device, const QString &path, OrderedJson body)
    {
        body.set(QStringLiteral("idempotency_key"), OrderedJson(FinancialFundingService::newIdempotencyKey()));
        try {
            const HttpResponse sent = runTask(HttpClientTestAccess::post(device.http, path, body));
            // The answer's record, out of its envelope.
            const OrderedJson *record = sent.data.find(u"data");
            return record && record->isObject() ? *record : sent.data;
        } catch (const std::exception &failure) {
            qInfo().noquote() << path << "refused:" << failure.what();
        } catch (...) {
            qInfo().noquote() << path << "refused";
        }
        return std::nullopt;
    }

    // Boutique Kivu asks `amount` USD on the gift its page shows, from the
    // shop's counter (the gift's QR scanned): the request's id, else empty.
    QString shopAsks(const GiftCardDetailScreenState &page, const QString &amount)
    {
        const QString payload = page.detail() ? page.detail()->value(u"qr_payload").scalarText() : QString();
        OrderedJson asked = OrderedJson::object();
        asked.set(QStringLiteral("gift_token"), OrderedJson(payload.section(u':', -1)));
        asked.set(QStringLiteral("amount"), OrderedJson(amount));
        // The shop's counter signs in with its second factor.
        auto counter = std::make_unique<SandboxClient>(screens_.sandbox().baseUrl());
        counter->signIn(boutique);
        const std::optional<QString> code = screens_.sandbox().lastCode(boutique.email);
        if (!code)
            return QString();
        counter->signIn(boutique, *code);
        counter->bindMoneyContext();
        const std::optional<OrderedJson> quote =
            giftWrite(*counter, QStringLiteral("/v1/gift-card-requests/quote"), asked);
        if (!quote)
            return QString();
        OrderedJson body = OrderedJson::object();
        body.set(QStringLiteral("quote_id"), quote->value(u"quote_id"));
        body.set(QStringLiteral("transaction_pin"), OrderedJson(pin));
        const std::optional<OrderedJson> made =
            giftWrite(*counter, QStringLiteral("/v1/gift-card-requests/confirm"), body);
        return made ? made->value(u"request_id").scalarText() : QString();
    }

    // Bintou's quoted gift step from her other device (`path` of the gift:
    // a request's, or its return): true when done.
    bool giftStepElsewhere(const QString &giftId, const QString &path)
    {
        const std::unique_ptr<SandboxClient> phone = deviceOf(bintou);
        const QString base = QStringLiteral("/v1/gift-cards/") + giftId + path;
        const std::optional<OrderedJson> quote = giftWrite(*phone, base + QStringLiteral("/quote"), OrderedJson::object());
        if (!quote)
            return false;
        OrderedJson body = OrderedJson::object();
        body.set(QStringLiteral("quote_id"), quote->value(u"quote_id"));
        body.set(QStringLiteral("transaction_pin"), OrderedJson(pin));
        const bool done = giftWrite(*phone, base + QStringLiteral("/confirm"), body).has_value();
        readOnOtherDevice(*phone);
        return done;
    }

    // A donor funds a gift, its beneficiary pays the shop's request from
    // its reserved balance and returns what is left to the donor.
    void giftWalks(std::map<QString, MoneyStepWalk> &rows)
    {
        // Amani offers Bintou a gift at Boutique Kivu: a million dollars is
        // more than her account holds; one dollar is not.
        {
            auto page = std::make_shared<QPointer<GiftCardsScreenState>>();
            const auto form = [page]() -> GiftPurchaseState * { return *page ? (*page)->purchase() : nullptr; };
            const auto filled = [this, page, form](const QString &amount) -> QString {
                QString fault = openUntil<GiftCardsScreenState>(
                    page, QStringLiteral("/gift-cards"),
                    [](GiftCardsScreenState &shown) { return !shown.guard()->loading(); }, QStringLiteral("no gift cards"));
                if (!fault.isEmpty())
                    return fault;
                GiftPurchaseState *purchase = form();
                if (!purchase->isOpen()) {
                    (*page)->create(false);
                    if (!QTest::qWaitFor([&] { return purchase->isOpen(); }, zorvane::testing::waitBudget(15000)))
                        return QStringLiteral("the purchase does not open");
                    purchase->choosePartner();
                    if (!QTest::qWaitFor([&] { return (*page)->picker()->isOpen() && !(*page)->picker()->loading(); }, zorvane::testing::waitBudget(15000)))
                        return QStringLiteral("no partners");
                    (*page)->picker()->choose(0);
                    purchase->setBeneficiaryNumber(bintou.accountNumber);
                    purchase->previewBeneficiary();
                    if (!QTest::qWaitFor([&] { return !purchase->busy() && purchase->checked(); }, zorvane::testing::waitBudget(15000)))
                        return QStringLiteral("the beneficiary is not checked: ") + purchase->errorText();
                }
                purchase->setAmountText(amount);
                purchase->setTermsAccepted(true);
                if (!QTest::qWaitFor([&] { return purchase->canSubmit(); }, zorvane::testing::waitBudget(15000)))
                    return QStringLiteral("the purchase cannot be sent");
                return QString();
            };
            MoneyStepWalk step;
            step.who = amani;
            step.home = QStringLiteral("/dashboard");
            step.fillWithMistake = [filled] { return filled(QStringLiteral("1000000")); };
            step.fillRight = [filled] { return filled(QStringLiteral("1")); };
            step.press = [form] {
                GiftPurchaseState *purchase = form();
                if (!purchase || !purchase->canSubmit())
                    return QStringLiteral("the purchase cannot be sent");
                purchase->submit();
                return QString();
            };
            // The form stays open with its amount until the gift is funded.
            step.formFilled = [form] {
                GiftPurchaseState *purchase = form();
                return purchase && purchase->isOpen() && !purchase->amountText().isEmpty();
            };
            step.pinRestates = {GroupFinanceGuard::pinSubtitle, QStringLiteral("Bintou Kalala")};
            rows.emplace(MoneyStepNames::giftPurchase, step);
        }

        // Bintou pays Boutique Kivu: its waiting request of 12 USD is above
        // what the gift keeps once its request of 30 USD was paid from her
        // other device; a new one of 2 USD is within it.
        {
            auto page = std::make_shared<QPointer<GiftCardDetailScreenState>>();
            auto request = std::make_shared<QString>();
            const auto at = [page, request] { return *page ? requestRow((*page)->requestRecords(), *request) : -1; };
            const auto pending = [page, at] {
                const int row = at();
                return row >= 0 && (*page)->requestCards().at(row).toMap().value(QStringLiteral("pending")).toBool();
            };
            const auto listed = [this, page, request, pending](const QString &id) -> QString {
                *request = id;
                return giftPageRead(page, moneyStepsGift, [pending](GiftCardDetailScreenState &) { return pending(); });
            };
            MoneyStepWalk step;
            step.who = bintou;
            step.home = QStringLiteral("/dashboard");
            step.fillWithMistake = [this, page, listed]() -> QString {
                const QString fault = listed(moneyStepsGiftRequest);
                if (!fault.isEmpty())
                    return fault;
                const QString larger = shopAsks(**page, QStringLiteral("30"));
                if (larger.isEmpty())
                    return QStringLiteral("the shop could not ask 30 USD");
                if (!giftStepElsewhere(moneyStepsGift, QStringLiteral("/requests/") + larger))
                    return QStringLiteral("the request of 30 USD could not be paid outside the page");
                // The page still lists the request of 12 USD as waiting.
                return QString();
            };
            step.fillRight = [this, page, listed]() -> QString {
                const QString small = *page ? shopAsks(**page, QStringLiteral("2")) : QString();
                if (small.isEmpty())
                    return QStringLiteral("the shop could not ask 2 USD");
                return listed(small);
            };
            step.press = [page, at] {
                const int row = at();
                if (row < 0)
                    return QStringLiteral("the request is not listed");
                (*page)->pay(row);
                return QString();
            };
            // The request still waits for its payment until it is paid.
            step.formFilled = pending;
            step.pinRestates = {GroupFinanceGuard::pinSubtitle, QStringLiteral("Partenaire Boutique Kivu")};
            rows.emplace(MoneyStepNames::giftPayment, step);
        }

        // Bintou returns what her gift keeps to Amani: the gift of 15 USD,
        // returned meanwhile from her other device, has nothing left to
        // return; the gift of 40 USD has.
        {
            auto page = std::make_shared<QPointer<GiftCardDetailScreenState>>();
            MoneyStepWalk step;
            step.who = bintou;
            step.home = QStringLiteral("/dashboard");
            step.fillWithMistake = [this, page]() -> QString {
                const QString fault =
                    giftPageRead(page, moneyStepsSecondGift, [](GiftCardDetailScreenState &shown) { return shown.active(); });
                if (!fault.isEmpty())
                    return fault;
                // The page still offers the return.
                return giftStepElsewhere(moneyStepsSecondGift, QStringLiteral("/return"))
                    ? QString()
                    : QStringLiteral("the gift could not be returned outside the page");
            };
            step.fillRight = [this, page] {
                return giftPageRead(page, moneyStepsGift, [](GiftCardDetailScreenState &shown) { return shown.active(); });
            };
            step.press = [page] {
                if (!*page)
                    return QStringLiteral("no gift card");
                (*page)->returnBalance();
                return QString();
            };
            // The gift offers its return until it is returned.
            step.formFilled = [page] { return *page && (*page)->active(); };
            step.pinRestates = {QStringLiteral("Titulaire (nom du profil) Amani Mukendi")};
            step.doneText = [] { return QStringLiteral("Solde retourné au donateur."); };
            rows.emplace(MoneyStepNames::giftReturn, step);
        }
    }

    // The rows, one table over every audience.
    std::map<QString, MoneyStepWalk> walks()
    {
        std::map<QString, MoneyStepWalk> rows;
        personalWalks(rows);
        groupWalks(rows);
        groupWritesWalks(rows);
        potPayoutWalks(rows);
        deskWalks(rows);
        trustWalks(rows);
        leisureWalks(rows);
        counterWalks(rows);
        cabineNetworkWalks(rows);
        cabineRequestWalks(rows);
        operatorWalks(rows);
        manualDecisionWalks(rows);
        commerceWalks(rows);
        tenantWalks(rows);
        businessWalks(rows);
        organizationWalks(rows);
        bookedWalks(rows);
        personalServicesWalks(rows);
        rootReversalWalks(rows);
        payrollCancelWalks(rows);
        gamesWalks(rows);
        historyWalks(rows);
        householdWalks(rows);
        trustSettleWalks(rows);
        cabineAirtimeWalks(rows);
        cabineListingWalks(rows);
        statementWalks(rows);
        vouchersWalks(rows);
        structureWalks(rows);
        structureFundingWalks(rows);
        voucherSettleWalks(rows);
        giftWalks(rows);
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

    // After a transfer started and sent from the keyboard, the notice's
    // "Reçu" on home takes the keys and keeps them: home putting the keys
    // on its first control once it has come does not take them away. Once
    // the receipt it opens is closed (the notice gone with its press, the
    // transfer's page gone home), the keys are back on home's
    // "Transférer", never on the account banner.
    void theReceiptKeepsTheKeysAfterATransfer()
    {
        QVERIFY(switchTo(amani, QStringLiteral("/dashboard")));
        screens_.router()->go(QStringLiteral("/dashboard"));
        QVERIFY2(pressFromTheKeys([&] { return named(QStringLiteral("balance-action-transfer")); },
                                  QStringLiteral("Transférer")).isEmpty(),
                 qPrintable(screens_.screenText()));
        auto *transfer = screens_.waitForShown<TransferScreenState>();
        QVERIFY2(transfer, qPrintable(screens_.location()));
        // The money accounts read after the sign-in settle first (the page
        // asks for the amount again when the active account moves).
        QTest::qWait(1500);
        transfer->chooseEntryMode(TransferScreenState::Code);
        transfer->setRecipientText(bintou.accountNumber);
        transfer->setAmountText(QStringLiteral("2"));
        QVERIFY(QTest::qWaitFor([&] { return transfer->canSend(); }, zorvane::testing::waitBudget(15000)));
        // The person works from the keyboard.
        QTest::keyClick(screens_.window(), Qt::Key_Shift);
        transfer->submit();
        QObject *review = nullptr;
        QVERIFY2(QTest::qWaitFor([&] { return (review = reviewShown()) != nullptr; }, zorvane::testing::waitBudget(20000)),
                 qPrintable(transfer->outcome()->text() + u' ' + transfer->feedbackMessage() + u' ' + transfer->amountError()
                            + u' ' + screens_.screenText()));
        QVERIFY(!transfer->confirming());
        // The recipient's account as a person reads it, as the banner writes hers.
        QVERIFY2(screens_.showsText(QStringLiteral("Compte du bénéficiaire"))
                     && screens_.showsText(ZorvaneAccountNumber::format(bintou.accountNumber)),
                 qPrintable(screens_.screenText()));
        QVERIFY(screens_.click(review->property("confirmText").toString()));
        QVERIFY(screens_.typePin(pin));
        QQuickItem *action = nullptr;
        QVERIFY2(QTest::qWaitFor([&] {
            action = named(QStringLiteral("operation-feedback-action"));
            return screens_.location() == u"/dashboard" && action && action->isVisible() && action->hasActiveFocus();
        }, zorvane::testing::waitBudget(30000)), qPrintable(screens_.location() + u' ' + screens_.screenText()));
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
        QTRY_VERIFY_WITH_TIMEOUT(inAPopup(screens_.window()->activeFocusItem()), 5000);
        QTest::keyClick(screens_.window(), Qt::Key_Escape);
        const auto onTransfer = [&] {
            QQuickItem *focused = screens_.window()->activeFocusItem();
            return focused && focused == named(QStringLiteral("balance-action-transfer")) && focused->isVisible()
                && !KeysLanding::passedOver(focused);
        };
        QTRY_VERIFY2_WITH_TIMEOUT(onTransfer(), qPrintable(QStringLiteral("the keys are on ") + focusedName()), 5000);
        // And stay there once what the closing left to do is done, framed
        // for the keyboard.
        QTRY_VERIFY_WITH_TIMEOUT(!reviewShown() && !pinShown(), 5000);
        zorvane::testing::drainEvents();
        QVERIFY2(onTransfer(), qPrintable(QStringLiteral("the keys went on to ") + focusedName()));
        QVERIFY(screens_.window()->activeFocusItem()->property("visualFocus").toBool());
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
