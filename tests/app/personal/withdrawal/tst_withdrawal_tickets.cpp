// Reading withdrawal tickets: the status label and usability on a given
// clock, the date in Kinshasa time (run under Africa/Kinshasa and UTC),
// the amounts block, what the ticket card shows and hides; the ticket list
// over the fake service (pages of 20 without duplicates), the ticket page
// (another account's ticket, its reload at expiry, its cancellation), and
// the review decision of the desks.

#include "withdrawal_fixture.h"

#include "personal/withdrawal/cash_withdrawal_review_state.h"
#include "personal/withdrawal/withdrawal_records.h"
#include "personal/withdrawal/withdrawal_ticket_screen_state.h"
#include "personal/withdrawal/withdrawal_ticket_view.h"
#include "personal/withdrawal/withdrawal_tickets_screen_state.h"
#include "foundation/receipts/cash_operation_receipt.h"
#include "widgets/operation_feedback_notice.h"
#include "widgets/operation_feedback_host.h"
#include "client/outcomes/operation_outcomes.h"
#include "client/outcomes/operation_outcome.h"

#include <QSignalSpy>
#include <QStandardPaths>

using namespace WithdrawalFixture;

namespace {

// The fixed instant the label, usability and card tests pass in as the clock. Their expiries are
// offsets from it, so results do not depend on when the suite runs.
const QDateTime now = QDateTime(QDate(2026, 12, 15), QTime(9, 0), Qt::UTC);

OrderedJson json(const QJsonObject &object)
{
    return OrderedJson::fromQJson(object);
}

// The number is padded to six digits because ticket() builds its id from the last six characters
// of the key: 19 becomes "000019", then ticket id "tk-000019". The same number therefore gives the
// same id, which is what lets two pages overlap.
QJsonObject listedTicket(int i)
{
    QJsonObject t = ticket(QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')), now.addSecs(3600));
    t.insert(QStringLiteral("source_account_id"), QStringLiteral("acc-1"));
    return t;
}

// Tickets from `from` up to `from + count - 1`. A count of 0 gives an empty array that is still
// present, and a missing total leaves the field out instead of sending zero.
QJsonObject page(int from, int count, std::optional<int> total)
{
    QJsonArray tickets;
    for (int i = from; i < from + count; ++i)
        tickets.append(listedTicket(i));
    QJsonObject reply{{"success", true}, {"tickets", tickets}};
    if (total)
        reply.insert(QStringLiteral("total"), *total);
    return reply;
}

} // namespace

// A slot with a _data twin runs once per row. Tests that need the service build their own
// PaymentsFixture, so requests, replies and the active account do not carry over from one test to
// the next.
class TestWithdrawalTickets : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Test mode sends QStandardPaths to separate test directories, so a run does not read or write
    // the user's own application data.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void statusLabel_data()
    {
        QTest::addColumn<QJsonObject>("ticket");
        QTest::addColumn<QString>("label");
        // A claimed payout outranks the "issued" status, but the next row shows that "paid"
        // outranks the claim: a finished payment must not read as one still under way.
        QTest::newRow("claimed, unpaid") << QJsonObject{{"status", "issued"}, {"payout_state", "claimed"}}
                                         << "Remise prise en charge";
        QTest::newRow("claimed, paid") << QJsonObject{{"status", "paid"}, {"payout_state", "claimed"}} << "Payé";
        QTest::newRow("uncertain") << QJsonObject{{"status", "approved"}, {"payout_state", "uncertain"}}
                                   << "Remise à rapprocher";
        // The interrupted label is expected with the claim released, the ticket cancellable and
        // the funds reserved. The next row changes just can_cancel to false, and the label falls
        // back to that of the "presented" status.
        QTest::newRow("released claim") << QJsonObject{{"status", "presented"}, {"beneficiary_claim_released", true},
                                                       {"can_cancel", true}, {"funds_status", "reserved"}}
                                        << "Remise interrompue";
        QTest::newRow("released, not cancellable")
            << QJsonObject{{"status", "presented"}, {"beneficiary_claim_released", true}, {"can_cancel", false},
                           {"funds_status", "reserved"}}
            << "Présenté au guichet";
        QTest::newRow("printed") << QJsonObject{{"status", "printed"}} << "Prêt à présenter";
        QTest::newRow("expired") << QJsonObject{{"status", "expired"}} << "Expiré";
        QTest::newRow("cancelled") << QJsonObject{{"status", "cancelled"}} << "Annulé";
        // A missing status and an unknown word share one label, so a status the app does not know
        // asks for a check instead of passing for a known state.
        QTest::newRow("no status") << QJsonObject{} << "Statut à vérifier";
        QTest::newRow("other word") << QJsonObject{{"status", "frozen"}} << "Statut à vérifier";
    }
    void statusLabel()
    {
        QFETCH(QJsonObject, ticket);
        QFETCH(QString, label);
        QCOMPARE(Withdrawal::statusLabel(json(ticket)), label);
    }

    void usability_data()
    {
        QTest::addColumn<QJsonObject>("ticket");
        QTest::addColumn<bool>("usable");
        // Qt::ISODate drops milliseconds. `now` falls on a whole second, so the "exactly now" row
        // reads back as the very same instant.
        const QString later = now.addSecs(60).toString(Qt::ISODate);
        const QString past = now.addSecs(-1).toString(Qt::ISODate);
        QTest::newRow("usable") << QJsonObject{{"is_usable", true}, {"expires_at", later}} << true;
        QTest::newRow("one second past") << QJsonObject{{"is_usable", true}, {"expires_at", past}} << false;
        // The limit is exclusive: a ticket expiring at 09:00:00 is already unusable at 09:00:00,
        // so a comparison that accepts equality would break this row.
        QTest::newRow("exactly now") << QJsonObject{{"is_usable", true}, {"expires_at", now.toString(Qt::ISODate)}}
                                     << false;
        QTest::newRow("claimed") << QJsonObject{{"is_usable", true}, {"payout_state", "claimed"}, {"expires_at", later}}
                                 << false;
        // With no expiry, or one that cannot be parsed, the ticket counts as unusable even though
        // the service says is_usable.
        QTest::newRow("no expiry") << QJsonObject{{"is_usable", true}} << false;
        QTest::newRow("unreadable expiry") << QJsonObject{{"is_usable", true}, {"expires_at", "demain"}} << false;
        QTest::newRow("service says no") << QJsonObject{{"is_usable", false}, {"expires_at", later}} << false;
        // The flag must be a JSON boolean; the text "true" does not count as one.
        QTest::newRow("usable as a text") << QJsonObject{{"is_usable", "true"}, {"expires_at", later}} << false;
    }
    void usability()
    {
        QFETCH(QJsonObject, ticket);
        QFETCH(bool, usable);
        QCOMPARE(Withdrawal::ticketUsable(json(ticket), now), usable);
    }

    // Registered twice with ctest, under Africa/Kinshasa (UTC+1) and UTC:
    // the same Kinshasa time whatever the device's zone, as history shows.
    void dateInKinshasaTime()
    {
        // 09:05 UTC plus one hour is 10:05 in Kinshasa. A conversion through the device's zone
        // would pass in the Kinshasa run and fail in the UTC one.
        const OrderedJson at(QStringLiteral("2025-03-07T09:05:00Z"));
        QCOMPARE(Withdrawal::dateText(at), QStringLiteral("07/03/2025 à 10:05"));
        QCOMPARE(Withdrawal::dateText(OrderedJson(QStringLiteral("2026-12-15T22:11:00Z"))),
                 QStringLiteral("15/12/2026 à 23:11"));
        // The added hour moves the day, month and year together: 23:30 on 31 December becomes
        // 00:30 on 1 January. The input also spells its offset as +00:00 instead of Z.
        QCOMPARE(Withdrawal::dateText(OrderedJson(QStringLiteral("2026-12-31T23:30:00+00:00"))),
                 QStringLiteral("01/01/2027 à 00:30"));
        // Unreadable text and an empty JSON value lead to the same fallback wording, so callers
        // can display the result without testing it first.
        QCOMPARE(Withdrawal::dateText(OrderedJson(QStringLiteral("demain"))), QStringLiteral("Date indisponible"));
        QCOMPARE(Withdrawal::dateText(OrderedJson()), QStringLiteral("Date indisponible"));
    }

    void amountRows()
    {
        // Without fee shares there are four rows: amount, fee, divider, total. The fee is absent
        // from this ticket, so its row shows a dash with the currency; a zero would claim that the
        // withdrawal was free.
        const QList<Withdrawal::AmountRow> plain =
            Withdrawal::amountRows(json({{"amount", "250000.0000"}, {"currency", "CDF"}}));
        QCOMPARE(plain.size(), 4);
        QCOMPARE(plain.at(0).value, QStringLiteral("250 000,00 CDF"));
        QCOMPARE(plain.at(1).value, QStringLiteral("— CDF"));
        QVERIFY(plain.at(2).divider);
        QVERIFY(plain.at(3).emphasised);
        // A number where a text is expected is not an exact amount.
        const QList<Withdrawal::AmountRow> shares = Withdrawal::amountRows(
            json({{"amount", "10.0000"}, {"currency", "USD"}, {"channel", "cabine"}, {"fee_amount", "1.2500"},
                  {"total_debited", "11.2500"},
                  {"fee_snapshot", QJsonObject{{"partner_amount", "0.7500"}, {"zorvane_amount", "0.5000"}}}}));
        // Two share rows slip in after the fee, so the count goes from 4 to 6 and the total moves
        // from index 3 to index 5. The figures agree: 0.50 + 0.75 = 1.25 in fees, and 10.00 + 1.25
        // = 11.25 debited.
        QCOMPARE(shares.size(), 6);
        QCOMPARE(shares.at(2).label, QStringLiteral("Part Zorvane"));
        QCOMPARE(shares.at(2).value, QStringLiteral("0,50 USD"));
        QCOMPARE(shares.at(3).label, QStringLiteral("Commission de la cabine"));
        QCOMPARE(shares.at(5).value, QStringLiteral("11,25 USD"));
        // Here the partner's share comes from partner_fee_amount, with no fee_snapshot. It takes
        // index 2 because no other share precedes it, and its label follows the channel: a bank
        // here, a cabine above.
        const QList<Withdrawal::AmountRow> bank = Withdrawal::amountRows(
            json({{"currency", "USD"}, {"channel", "bank"}, {"partner_fee_amount", "0.2000"}}));
        QCOMPARE(bank.at(2).label, QStringLiteral("Part de la banque payeuse"));
    }

    void ticketCard()
    {
        const QString later = now.addSecs(3600).toString(Qt::ISODate);
        const QString past = now.addSecs(-3600).toString(Qt::ISODate);
        // Paid at a cash point with an operation id: the receipt can print.
        QJsonObject paid{{"ticket_id", "t1"}, {"status", "paid"}, {"funds_status", "paid"}, {"channel", "cabine"},
                         {"agency_name", "Cabine Gombe"}, {"operation_id", "11111111-2222-4333-8444-555555555555"},
                         {"amount", "12.5000"}, {"currency", "USD"}, {"fee_amount", "0.5000"},
                         {"total_debited", "13.0000"}, {"paid_at", "2026-12-15T08:30:00Z"}, {"qr_string", "Q"},
                         {"is_usable", false}, {"expires_at", later}};
        WithdrawalTicketView view(json(paid), now);
        QCOMPARE(view.statusTitle(), QStringLiteral("Payé"));
        QCOMPARE(view.tone(), int(OperationFeedbackTone::Success));
        QCOMPARE(view.bannerText(), QStringLiteral("Ce ticket a été payé. Il ne peut plus être présenté ni annulé."));
        // The ticket does carry a qr_string and a later expiry; the QR stays hidden because a paid
        // ticket is not usable.
        QVERIFY(!view.showQr());
        QVERIFY(view.hasReceipt());
        QVERIFY(view.detailLines().last().startsWith(QStringLiteral("Payé le ")));
        // The receipt depends on the form of the operation id. The same paid ticket loses it once
        // its UUID-shaped id is replaced by "OP-1".
        paid.insert(QStringLiteral("operation_id"), QStringLiteral("OP-1"));
        QVERIFY(!WithdrawalTicketView(json(paid), now).hasReceipt());

        // Usable, no QR text: the code and no QR line at all.
        const QJsonObject plain{{"ticket_id", "t2"}, {"status", "issued"}, {"is_usable", true}, {"expires_at", later},
                                {"ticket_code", "RT-1"}, {"channel", "bank"}};
        const WithdrawalTicketView usable(json(plain), now);
        QVERIFY(usable.usable());
        QVERIFY(!usable.showQr());
        // Names missing from the reply still get their line, with a wording that agrees in gender
        // with the label. Just the first two lines are compared, so later lines may change freely.
        QCOMPARE(usable.detailLines().mid(0, 2),
                 (QStringList{QStringLiteral("Guichet : Non renseigné"), QStringLiteral("Banque : Non renseignée")}));

        // A hand-over under way: warning, no QR even though it is "usable".
        QJsonObject pending = plain;
        pending.insert(QStringLiteral("payout_state"), QStringLiteral("uncertain"));
        pending.insert(QStringLiteral("qr_string"), QStringLiteral("Q"));
        const WithdrawalTicketView handover(json(pending), now);
        QCOMPARE(handover.tone(), int(OperationFeedbackTone::Warning));
        QVERIFY(!handover.showQr());
        QVERIFY(handover.bannerText().startsWith(QStringLiteral("La remise des espèces est prise en charge")));

        // An expired beneficiary ticket never shows the pick-up code.
        const QJsonObject expired{{"ticket_id", "t3"}, {"status", "issued"}, {"payout_kind", "beneficiary"},
                                  {"is_usable", true}, {"expires_at", past}, {"beneficiary_code", "482913"},
                                  {"funds_status", "reserved"}, {"ticket_code", "RB-9"}};
        const WithdrawalTicketView gone(json(expired), now);
        // is_usable is still true in this reply, so it is the past expiry on the given clock that
        // has to hide both the code and the hint about finding it.
        QVERIFY(gone.pickupCode().isEmpty());
        QVERIFY(gone.pickupHint().isEmpty());
        QCOMPARE(gone.bannerText(),
                 QStringLiteral("Ce ticket ne peut plus être présenté. Annulez-le pour libérer les fonds réservés."));

        // The same ticket with its expiry moved one hour ahead of the clock: the code comes back,
        // and the copied text joins the ticket code and the pick-up code on two lines.
        QJsonObject live = expired;
        live.insert(QStringLiteral("expires_at"), later);
        const WithdrawalTicketView shown(json(live), now);
        QCOMPARE(shown.pickupCopyText(), QStringLiteral("Référence : RB-9\nCode de retrait : 482913"));
        // A live ticket whose reply lacks the code shows the hint in its place, which sends the
        // user to the ticket page.
        live.remove(QStringLiteral("beneficiary_code"));
        QCOMPARE(WithdrawalTicketView(json(live), now).pickupHint(),
                 QStringLiteral("Ouvrez le suivi du ticket pour retrouver le code de retrait."));
    }

    // Pages of 20, merged without duplicates; the count line and the next
    // page follow the total, and an empty page ends the list.
    void ticketListPages()
    {
        PaymentsFixture f;
        QVERIFY(f.started);
        // The three replies are queued before the state exists, because building the state is
        // enough to start its first load. They are served in this order, one per request.
        f.service().enqueue("GET", ticketsPath, FakeResponse::json(page(0, 20, 45)));
        // Tickets 19 to 38: number 19 is already in the list, so 19 of these 20 are new and the
        // merged list holds 20 + 19 = 39.
        QJsonObject second = page(19, 20, 45); // repeats the last ticket of the first page
        f.service().enqueue("GET", ticketsPath, FakeResponse::json(second));
        f.service().enqueue("GET", ticketsPath, FakeResponse::json(page(0, 0, 45)));
        WithdrawalTicketsScreenState state(f.holders());
        QTRY_VERIFY(!state.loading());
        QCOMPARE(state.ticketCount(), 20);
        QVERIFY(state.canLoadMore());
        // The first request shows the defaults: the active account, the "active" filter, a page of
        // 20 from offset 0, and no payout_kind until beneficiary mode is chosen.
        const QUrlQuery first = f.service().requestsTo("GET", ticketsPath).value(0).query();
        QCOMPARE(first.queryItemValue(QStringLiteral("source_account_id")), QStringLiteral("acc-1"));
        QCOMPARE(first.queryItemValue(QStringLiteral("status")), QStringLiteral("active"));
        QCOMPARE(first.queryItemValue(QStringLiteral("limit")), QStringLiteral("20"));
        QCOMPARE(first.queryItemValue(QStringLiteral("offset")), QStringLiteral("0"));
        QVERIFY(!first.hasQueryItem(QStringLiteral("payout_kind")));

        state.loadMore();
        QTRY_VERIFY(!state.loading());
        QCOMPARE(f.service().requestsTo("GET", ticketsPath).value(1).query().queryItemValue(QStringLiteral("offset")),
                 QStringLiteral("20"));
        QCOMPARE(state.ticketCount(), 39);
        QCOMPARE(state.countLine(), QStringLiteral("39 sur 45 tickets"));
        // The offset advances by the rows received, 20 + 20, not by the 39 kept after merging. It
        // is a position in the service's list, so dropping a duplicate must not move it back.
        QCOMPARE(state.nextOffset(), 40);
        state.loadMore();
        QTRY_VERIFY(!state.loading());
        // The empty page moves the offset from 40 to the total of 45, which stops further loading.
        // Comparing the 39 tickets held with the total would leave the list asking forever.
        QCOMPARE(state.nextOffset(), 45);
        QVERIFY(!state.canLoadMore());

        // The same filter again does not reload.
        const int asked = f.service().countOf("GET", ticketsPath);
        state.setFilter(QStringLiteral("active"));
        QCOMPARE(f.service().countOf("GET", ticketsPath), asked);
    }

    void ticketListWithoutTotal()
    {
        PaymentsFixture f;
        QVERIFY(f.started);
        f.service().on("GET", ticketsPath, FakeResponse::json(page(0, 7, std::nullopt)));
        WithdrawalTicketsScreenState state(f.holders());
        // The mode is set before the event loop runs, and the first recorded request already
        // carries payout_kind: no page for the general list goes out ahead of it.
        state.setBeneficiaryMode(true);
        QTRY_VERIFY(!state.loading());
        // With no total in the reply, the number of loaded tickets stands in for it, hence 7 of 7
        // and nothing more to load.
        QCOMPARE(state.countLine(), QStringLiteral("7 sur 7 tickets"));
        QVERIFY(!state.canLoadMore());
        QCOMPARE(f.service().requestsTo("GET", ticketsPath).value(0).query().queryItemValue(QStringLiteral("payout_kind")),
                 QStringLiteral("beneficiary"));
        QCOMPARE(state.withdrawRoute(), QStringLiteral("/withdraw?mode=beneficiary"));

        // Another account: the list reloads, and a page still on its way
        // for the previous account is dropped.
        f.service().on("GET", ticketsPath, FakeResponse::json(page(0, 3, 3)).withDelay(300));
        state.reload();
        f.service().on("GET", ticketsPath, FakeResponse::json(page(100, 2, 2)));
        f.accounts.activate(QStringLiteral("acc-2"));
        QTRY_VERIFY(!state.loading());
        // This wait is longer than the 300 ms delay, so a late page for acc-1 would have arrived
        // before the count is read. The sizes tell the two apart: 3 tickets for acc-1, 2 for
        // acc-2.
        QTest::qWait(400);
        QCOMPARE(state.ticketCount(), 2);
        QCOMPARE(f.service().requestsTo("GET", ticketsPath).last().query().queryItemValue(QStringLiteral("source_account_id")),
                 QStringLiteral("acc-2"));

        // A reply without a tickets list is a failure, not an empty list.
        f.service().on("GET", ticketsPath, FakeResponse::json({{"success", true}}));
        state.reload();
        QTRY_VERIFY(!state.loading());
        QCOMPARE(state.errorText(), Withdrawal::unavailableText);
    }

    // One page state goes through loading, expiry, a declined cancellation, a confirmed one and an
    // account switch. Each step starts from what the previous one left, so the blocks cannot be
    // reordered.
    void ticketPage()
    {
        PaymentsFixture f;
        QVERIFY(f.started);
        QDateTime clock = QDateTime::currentDateTimeUtc();
        ManualTimers timers;
        QJsonObject shown = ticket(QStringLiteral("000001"), clock.addSecs(90));
        shown.insert(QStringLiteral("source_account_id"), QStringLiteral("acc-1"));
        const QString id = shown.value(QStringLiteral("ticket_id")).toString();
        const QByteArray path = ticketsPath + '/' + id.toUtf8();
        f.service().on("GET", path, FakeResponse::json({{"success", true}, {"ticket", shown}}));
        // The lambda holds `clock` by reference, so assigning to it later moves the page's time.
        // The clock and the timers are declared before the state and therefore outlive it.
        WithdrawalTicketScreenState state(f.holders(), f.pinAsk(), [&clock] { return clock; }, timers.factory());
        state.setTicketId(id);
        QTRY_VERIFY(!state.loading());
        QVERIFY2(state.hasTicket(), qPrintable(state.errorText()));
        QCOMPARE(f.service().countOf("GET", path), 1);

        // It reloads itself when it expires.
        ManualTimer *expiry = timers.at(0);
        QVERIFY(expiry && expiry->isActive());
        // The timer is set for the time left until expiry, 90 seconds here. The one-second margin
        // absorbs rounding in the interval.
        QVERIFY(std::abs(expiry->interval().count() - 90000) < 1000);
        // The clock moves past the 90-second expiry before the timer is fired by hand, so the page
        // finds its ticket expired when it wakes up. Nothing here waits in real time.
        clock = clock.addSecs(91);
        QVERIFY(expiry->fire());
        QTRY_COMPARE(f.service().countOf("GET", path), 2);
        QTRY_VERIFY(!state.loading());

        // Cancelling: kept when the user keeps it, sent with the PIN otherwise.
        const QByteArray cancelPath = path + "/cancel";
        QJsonObject cancelled = shown;
        cancelled.insert(QStringLiteral("status"), QStringLiteral("cancelled"));
        cancelled.insert(QStringLiteral("can_cancel"), false);
        f.service().on("POST", cancelPath, FakeResponse::json({{"success", true}, {"ticket", cancelled}}));
        QSignalSpy asked(&state, &WithdrawalTicketScreenState::cancelConfirmationRequested);
        // The ticket is past its expiry by now, but its reply still says can_cancel, so cancelling
        // is still offered. requestCancel() asks for confirmation by signal, and continueCancel()
        // carries the user's answer.
        state.requestCancel();
        QCOMPARE(asked.size(), 1);
        // The question names the total to be freed, 12.50 plus the 0.50 fee, and not the bare
        // amount.
        QVERIFY(asked.first().first().toString().contains(QStringLiteral("13,00 USD")));
        state.continueCancel(false);
        QVERIFY(!state.cancelling());
        QCOMPARE(f.service().countOf("POST", cancelPath), 0);
        // The shell's notice of the cancellation is the page's to tell (the
        // card's band says what was freed): it never comes on top.
        OperationOutcomes outcomes;
        f.session.client.setOperationOutcomeHooks(&outcomes);
        QSignalSpy published(&outcomes, &OperationOutcomes::operationOutcomes);
        OperationFeedbackHost host;
        FeedbackSession feedbackSession;
        // The host gets the same user and account as the page, so it stands for the shell of the
        // session that is cancelling.
        feedbackSession.userId = QStringLiteral("user-1");
        feedbackSession.role = feedbackSession.userType = QStringLiteral("individual");
        feedbackSession.authenticated = true;
        feedbackSession.sourceAccountId = QStringLiteral("acc-1");
        host.updateSession(feedbackSession);
        state.requestCancel();
        state.reload(); // refused while cancelling
        state.continueCancel(true);
        QTRY_VERIFY(!state.cancelling());
        QTRY_COMPARE(published.size(), 1);
        // `outcomes` is a local that is destroyed before the fixture and its client, so the hook
        // is cleared once the outcome has been received; the client would otherwise keep a
        // dangling pointer.
        f.session.client.setOperationOutcomeHooks(nullptr);
        // A missing key becomes an empty string, which fails the prefix check below with a
        // readable message.
        const QString told = published.first().first().value<OperationOutcome>().presentationKey().value_or(QString());
        QVERIFY2(told.startsWith(u"withdrawal-ticket-cancel:"), qPrintable(told));
        QVERIFY(!host.controller()->post(QStringLiteral("Ticket annulé."), OperationFeedbackTone::Success, true, told));
        QVERIFY(host.controller()->notices().isEmpty());
        // The body is compared whole: it holds the PIN and nothing else, since the path already
        // names the ticket.
        QCOMPARE(f.service().requestsTo("POST", cancelPath).value(0).json(), (QJsonObject{{"pin", "9173"}}));
        // The PIN card says what it confirms: the ticket and what it frees.
        QCOMPARE(f.pin.subtitle, QStringLiteral("Autorisez cette opération sur votre ticket.\nAnnulation du ticket RT-7Q4K"
                                                " · Montant 12,50 USD · Frais 0,50 USD · Total libéré 13,00 USD"));
        // The GET route still answers with the issued ticket, so this label can come only from the
        // ticket inside the cancellation reply.
        QCOMPARE(state.ticket().statusTitle(), QStringLiteral("Annulé"));
        QVERIFY(!state.ticket().canCancel());

        // A ticket of another account is not shown.
        f.accounts.activate(QStringLiteral("acc-2"));
        // The service goes on returning the ticket, marked acc-1, while acc-2 is active. The
        // refusal is therefore the page's own work, and it also drops the ticket already on
        // screen.
        QTRY_VERIFY(!state.loading());
        QCOMPARE(state.errorText(), WithdrawalTicketScreenState::otherAccountText);
        QVERIFY(!state.hasTicket());
    }

    void reviewDecision_data()
    {
        QTest::addColumn<bool>("manager");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("current");
        QTest::addColumn<QString>("action"); // empty: nothing decided
        QTest::addColumn<QString>("note");
        // Five characters typed but two once trimmed. With the next row this sets the limit for a
        // teller's note: two letters are refused, three are accepted and sent without their
        // blanks.
        QTest::newRow("two letters and blanks") << false << "ok   " << true << "" << "";
        QTest::newRow("three letters, trimmed") << false << "  abc " << true << "submit_review" << "abc";
        // The note is long enough, so the session no longer being current is what blocks the
        // decision.
        QTest::newRow("session gone") << false << "Bordereau 118" << false << "" << "";
        // A manager can approve with an empty note; the minimum length applies to the teller's
        // submission.
        QTest::newRow("manager approves") << true << "" << true << "approve_review" << "";
        QTest::newRow("manager, session gone") << true << "" << false << "" << "";
    }
    void reviewDecision()
    {
        QFETCH(bool, manager);
        QFETCH(QString, typed);
        QFETCH(bool, current);
        QFETCH(QString, action);
        QFETCH(QString, note);
        CashWithdrawalReviewState review;
        review.setManager(manager);
        // The teller's note is kept apart from the one being typed. It must not end up in the
        // decision's note, and deciding must leave it unchanged.
        review.setTellerNote(QStringLiteral("Pièce vérifiée"));
        review.setNote(typed);
        review.setCurrent(current);
        QSignalSpy decided(&review, &CashWithdrawalReviewState::decided);
        // The return value and the signal have to agree: true comes with exactly one decided(),
        // false with none.
        QCOMPARE(review.decide(), !action.isEmpty());
        QCOMPARE(decided.size(), action.isEmpty() ? 0 : 1);
        if (!action.isEmpty()) {
            QCOMPARE(decided.first().at(0).toString(), action);
            QCOMPARE(decided.first().at(1).toString(), note);
        }
        QCOMPARE(review.tellerNote(), QStringLiteral("Pièce vérifiée"));
        // Sending back is for a manager in a current session. It is tried after decide(), so an
        // approval just given does not block it here.
        QCOMPARE(review.sendBack(), manager && current);
    }
};

// The Q_OBJECT class is defined in this source file, so its moc output has to be included below;
// no other unit would compile it.
QTEST_MAIN(TestWithdrawalTickets)
#include "tst_withdrawal_tickets.moc"
