#!/usr/bin/env python3
"""Fails on a transaction PIN a page of the app asks outside the money step.

Every money step keeps one contract, written once in the shared money-step
code (src/app/foundation/moneystep/money_step*): checked before the PIN,
reviewed in full, the PIN card restating the review, told once, cleared
after success. A page hands the step its way of asking the PIN
(`step.askPin = …`) and never asks it itself. This check counts, in each
.cpp file of the app, the PIN asks made outside a step (a call of
`askPin`, `askPin_`, `askPinIn`, `requestPin` or `stepPin_` that is not
within the few lines of a `….askPin = ` handed to a step; also `pinAsk_`,
`askTransactionPin`, `pinAfterReview`, `choosePin` and a guard's `pin`),
and fails:
  - on a file that asks more PINs of its own than listed below;
  - on a listed file that now asks fewer (lower its count, or take it off
    the list when it asks none): the list only shrinks.
The lists say why each file still asks a PIN itself: a PIN that confirms
no money (a security setting, a document, an operator's decision), or a
money road not yet on the shared step.

Usage: check-pin-asks.py [root]       (default: the repository of this script)
       check-pin-asks.py --self-test   (the check's own cases)
       check-pin-asks.py --counts [root]  (every file's count, for the lists)
Exit status 1 when something was found, with one line per finding.
"""

import importlib.util
import os
import re
import sys
import tempfile

_spec = importlib.util.spec_from_file_location(
    "check_door", os.path.join(os.path.dirname(os.path.abspath(__file__)), "check-door.py"))
_door = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(_door)
strip_comments = _door.strip_comments

NAMES = r"(?:askPin_?|askPinIn|requestPin|stepPin_?|pinAsk_?|askTransactionPin|pinAfterReview|choosePin|guard_?\s*->\s*pin)"
# `choosePin(std::move(step))` is the way that one is called: an ask.
ASK = re.compile(r"(?<![:\w])(?:choosePin\s*\(|" + NAMES + r"\s*\((?!\s*std::move\(|\s*askPin\s*\)))")
# (A member's initialisation, `askPin_(std::move(askPin))`, is no ask, nor
# a page's asker that only hands the ask on, `return askTransactionPin(…)`:
# a PIN asked is awaited.)
HANDED_ON = re.compile(r"\breturn\s+$")
# A definition of one of those (`Page::requestPin(`) is no ask.
DEFINITION = re.compile(r"(?:::\s*|^\s*(?:static\s+)?(?:QCoro::Task<.*>|auto|PinAsk)\s+)" + NAMES + r"\s*\($")
HANDED = re.compile(r"\.\s*askPin\s*=")
# How many lines after `step.askPin =` a call still belongs to the step's
# handler.
HANDED_LINES = 8

# The code that asks the PIN for every step, and the PIN dialog itself.
OWN = (
    "src/app/foundation/moneystep/money_step.cpp",
    "src/app/foundation/auth/",
    "src/app/foundation/groupfinance/group_finance_guard.cpp",
)

A = "src/app/"

# PINs that confirm no money: file -> (asks, why).
NOT_MONEY = {
    A + "operators/manualfulfillment/admin_mobile_money_channels_screen_state.cpp": (1, "a Mobile Money channel's details"),
    A + "operators/manualfulfillment/manual_fulfillment_admin_decision.cpp": (1, "an operator's decision that moves no money: a request taken in charge or over, a verification asked, a result marked uncertain, a deposit refused before any credit (those that move money are steps)"),
    A + "operators/root/accountregister/root_reserved_accounts_screen_state.cpp": (1, "a reserved account proposed to a second root"),
    A + "personal/accountlevel/account_downgrade_requests_state.cpp": (1, "a request to change the account's level"),
    A + "personal/accountlevel/account_rules_screen_state.cpp": (1, "the account's type migrated"),
    A + "personal/airtime/root_airtime_catalog_screen_state.cpp": (2, "root's airtime catalogue and a cash point's class"),
    A + "personal/airtime/root_airtime_listing_screen_state.cpp": (1, "root's visibility mode and price of a listing"),
    A + "personal/bills/bill_settlement_screen_state.cpp": (1, "an officer's step in a bill's processing"),
    A + "professional/bankdesk/bank_deposit_cancel_state.cpp": (1, "a manager cancels a deposit ticket, nothing credited yet"),
    A + "professional/bankdesk/bank_withdrawal_complement.cpp": (2, "a withdrawal complement decided, then released after control"),
    A + "professional/merchant/merchant_collection_screen_state.cpp": (1, "a payment request made at the counter: its payer pays it with his own PIN"),
    A + "professional/cashpointnetwork/cabine_partner_invoice_screen_state.cpp": (1, "an invoice taken in charge or released (its collection is a step)"),
    A + "professional/platformbilling/billing_request_runner.cpp": (1, "a contract's consent or cancellation, an operator's billing action (paying is a step)"),
    A + "professional/platformbilling/billing_screen_state.cpp": (1, "the invoices due generated: no account debited"),
    A + "personal/trust/debt_screen_state.cpp": (1, "a loan's terms signed, accepted or declined"),
    A + "personal/trust/trust_flow.cpp": (1, "an escrow's sending or handover declared by its beneficiary: the funds stay held"),
    A + "personal/airtime/airtime_cabine_decisions.cpp": (2, "a cash point's airtime availability; an order taken in charge, reported uncertain or taken over to verify, its reservation kept as it is (its delivery paid and its non-delivery refunded are steps)"),
    A + "personal/airtime/airtime_cabine_session.cpp": (1, "the airtime pages' own PIN routine, each ask through it counted at its page (the desk's decisions that move money are steps)"),
    A + "personal/ticketing/ticket_event_gate.cpp": (1, "a gate mandate"),
    A + "personal/ticketing/ticket_event_money.cpp": (1, "an event cancelled (sales stopped, each buyer's refund asked apart: nothing debited)"),
    A + "personal/tournaments/tournament_screen_state.cpp": (2, "a registration confirmed again, with no new debit; the tournament cancelled (each captain's refund asked apart: nothing debited)"),
    A + "professional/bankdesk/bank_ticket_verification.cpp": (1, "a ticket's code verified and taken in charge by the cashier, its holder named (its payout is a step)"),
    A + "personal/savings/savings_goal_screen_actions.cpp": (2, "a goal's scheduled deposits authorised or resumed: nothing debited then"),
    A + "personal/draws/tirage_games_screen_state.cpp": (2, "a draw: one token already bought spent, nothing debited (a winning bubble's prize is paid from the game's pot; the tokens bought are a step)"),
    A + "personal/votes/vote_detail_screen_state.cpp": (2, "a free ballot: nothing debited (a paid ballot is a step)"),
    A + "personal/weekendpass/weekend_pass_screen_state.cpp": (1, "a partner's part accepted with the account its share goes to, an offer cancelled (sale closed, each buyer's refund asked apart): nothing debited"),
    A + "professional/cashpointnetwork/cabine_network_transfer_steps.cpp": (1, "a network sending's code shown again to the cashier who collected it, its restitution taken in charge, or a stalled claim released by the manager: no cash handed (the pick-up, the handover and the restitution are steps)"),
    A + "personal/expenses/sharemix_detail_screen_state.cpp": (2, "a shared part declined or the parts still open closed, with no refund or debit; the creator's consent to receive confirmed again"),
    A + "personal/history/financial_intents_screen_state.cpp": (1, "a kept intent closed, or resent as it was reviewed under its own key: no new payment"),
    A + "personal/vouchers/targeted_vouchers_screen_state.cpp": (1, "at the merchant, a voucher taken in charge once the beneficiary's identity checked: nothing paid (the batch issued, the kit handed over and the claim closed are steps)"),
}

# Money roads still asking their PIN themselves: file -> (asks, which).
NOT_YET = {
}


def count_asks(text):
    text = strip_comments(text)
    handed_until = -1
    lines = text.split("\n")
    handed_lines = set()
    for number, line in enumerate(lines):
        if HANDED.search(line):
            handed_until = number + HANDED_LINES
        if number <= handed_until:
            handed_lines.add(number)
    asks = 0
    for number, line in enumerate(lines):
        if number in handed_lines:
            continue
        for match in ASK.finditer(line):
            before = line[:match.end()]
            if DEFINITION.search(before.rstrip()) or HANDED_ON.search(line[:match.start()]):
                continue
            asks += 1
    return asks


def counts(root):
    found = {}
    app = os.path.join(root, "src", "app")
    for folder, _dirs, files in os.walk(app):
        for name in files:
            if not name.endswith(".cpp"):
                continue
            path = os.path.join(folder, name)
            relative = os.path.relpath(path, root).replace(os.sep, "/")
            if any(relative == own or (own.endswith("/") and relative.startswith(own)) for own in OWN):
                continue
            with open(path, encoding="utf-8") as source:
                asks = count_asks(source.read())
            if asks:
                found[relative] = asks
    return found


def check(root, not_money=None, not_yet=None):
    # A file may be in both lists (a road on the step, another not): its
    # counts add up.
    listed = {}
    for table in (NOT_MONEY if not_money is None else not_money, NOT_YET if not_yet is None else not_yet):
        for relative, (asks, why) in table.items():
            before = listed.get(relative, (0, ""))
            listed[relative] = (before[0] + asks, (before[1] + "; " + why).strip("; "))
    found = []
    asked = counts(root)
    for relative, asks in sorted(asked.items()):
        allowed = listed.get(relative, (0, ""))[0]
        if asks > allowed:
            found.append(f"{relative}: asks the transaction PIN {asks} time(s) outside the money step "
                         f"({allowed} listed): hand the page's ask to the step (`step.askPin`)")
    for relative, (allowed, _why) in sorted(listed.items()):
        asks = asked.get(relative, 0)
        if asks < allowed:
            found.append(f"{relative}: listed for {allowed} PIN ask(s) of its own, asks {asks}: "
                         + ("take it off the list" if asks == 0 else f"lower its count to {asks}"))
    return found


def self_test():
    cases = [
        ("asks", "void P::pay() { auto t = askPin_(title, text); }\n", 1, ["asks the transaction PIN 1"]),
        ("handed to a step", "void P::pay() {\n  step.askPin = [ask](QObject *, QString t) {\n"
         "    return self->requestPin(t);\n  };\n}\n", 0, []),
        ("a definition", "QCoro::Task<std::optional<QString>> P::requestPin(QString title)\n{\n}\n", 0, []),
        ("a comment", "// askPin_(title) is no longer called here\n", 0, []),
    ]
    failures = 0
    for label, text, expected, messages in cases:
        with tempfile.TemporaryDirectory() as root:
            folder = os.path.join(root, "src", "app", "personal")
            os.makedirs(folder)
            with open(os.path.join(folder, "page.cpp"), "w", encoding="utf-8") as out:
                out.write(text)
            asks = counts(root).get("src/app/personal/page.cpp", 0)
            found = check(root, {}, {})
            if asks != expected or len(found) != len(messages) or any(
                    m not in f for m, f in zip(messages, found)):
                print(f"self-test '{label}': counted {asks}, found {found}")
                failures += 1
            # Listed above what it asks: the list must shrink.
            stale = check(root, {}, {"src/app/personal/page.cpp": (expected + 1, "")})
            if not any("lower its count" in f or "take it off" in f for f in stale):
                print(f"self-test '{label}': a listed count above the asks passed")
                failures += 1
    return failures


def main(argv):
    if len(argv) > 1 and argv[1] == "--self-test":
        return 1 if self_test() else 0
    if len(argv) > 1 and argv[1] == "--counts":
        root = argv[2] if len(argv) > 2 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
        for relative, asks in sorted(counts(root).items()):
            print(f"{asks} {relative}")
        return 0
    root = argv[1] if len(argv) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    found = check(root)
    for line in found:
        print(line)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
