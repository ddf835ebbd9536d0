#pragma once

// A money step whose write is a financial intent: its send, once under the
// typed PIN, with the intent's result settled and left to the page that
// tells it.

#include "client/json/ordered_json.h"
#include "foundation/moneystep/money_step.h"
#include "foundation/wallet/financial_intent_provider.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class WalletProvider;
enum class FinancialIntentKind;

// Executes `body` as an intent of `kind` under the PIN (once, under the
// intent's key), acknowledges an applied or held result and reads the
// balances again while `still` holds; an applied answer the service said
// nothing of is told in `named`'s words. `key`: the intent's own key when
// the write has one (a quote's id), else the journal's new one.
MoneyStep::Send intentMoneyStepSend(FinancialIntentKind kind, QPointer<FinancialIntentProvider> intents,
                                    QPointer<WalletProvider> wallet, OrderedJson body, OrderedJson presentation,
                                    FinancialIntentProvider::SessionCheck check, std::function<bool()> still,
                                    std::function<QString(const OrderedJson &answer)> named,
                                    std::optional<QString> key = std::nullopt);

// A quote read within a step's press (its `prepare`): its answer in
// `into`, or the refusal to tell in the service's words (none when read).
QCoro::Task<std::optional<MoneyStepRefusal>> moneyStepQuote(QCoro::Task<OrderedJson> reading, OrderedJson &into);

// A step's `prepare` that reads its quote within the press (`read`): a
// quote refused is the step's refusal; one read while `still` holds fills
// the step's review and facts (`fill`, which may keep it for the send).
MoneyStep::Prepare quotedMoneyStep(std::function<QCoro::Task<OrderedJson>()> read, std::function<bool()> still,
                                   std::function<void(MoneyStep &step, const OrderedJson &quote)> fill);

// An applied outcome whose answer carries its record under `key` (a
// payout's): the answer completed by the record's fields, for its receipt
// (its amount, date and parties). Any other outcome as it is.
WriteOutcome appliedWithRecord(const WriteOutcome &outcome, QStringView key);

// Makes `step` a write that moves no money (MoneyStep::movesMoney) sent
// as a financial intent of `kind`: once under the intent's key, its
// result acknowledged, no balance read again; checked with `still` after
// every wait, its PIN card under the pages' words for an action, a success
// the service said nothing of told in `appliedText`. `completed` adds, at
// the send, what is known only once the step prepared (a quote's id).
using MoneyStepWriteFill = std::function<void(OrderedJson &body, OrderedJson &presentation)>;
void intentWriteStep(MoneyStep &step, FinancialIntentKind kind, QPointer<FinancialIntentProvider> intents,
                     OrderedJson body, OrderedJson presentation, std::function<bool()> still, QString appliedText,
                     MoneyStepWriteFill completed = MoneyStepWriteFill());

// A step sent from a form that closed when it was sent (nothing typed is
// left to empty): `still` checked after every wait, `reload` after
// success, the page's review and PIN (a test's; the shared ones when
// empty).
void closedFormMoneyStep(MoneyStep &step, std::function<bool()> still, std::function<void()> reload,
                         decltype(MoneyStep::askReview) review, decltype(MoneyStep::askPin) pin);

// A page's own way of asking the PIN under a title and subtitle (a test's),
// as a step asks it; none when the page has none (the shared PIN card).
using MoneyStepPinAsk = std::function<QCoro::Task<std::optional<QString>>(QString title, QString subtitle)>;
decltype(MoneyStep::askPin) moneyStepPinOf(MoneyStepPinAsk ask);
