// An organization's collection space: GET
// /v1/organizations/{id}/collection-dashboard for its owner and its active
// staff: the organization, its institution QR, the totals per currency,
// its payment requests, its recent payers and payments with their receipt
// numbers, and reports by request and by day. The payments are those of
// the education counter and the public payments this feature keeps; demo
// rows: public payments to Amani's school by payers of the directory.

#include "sandbox_feature.h"
#include "sandbox_handlers.h"
#include "sandbox_money.h"
#include "sandbox_store.h"

#include <QMap>
#include <QSqlQuery>

namespace {

using namespace SandboxHandlers;

// Gathers an organization's payments from two tables into one list, newest first, and derives the
// dashboard's figures from it in memory. collectionPayments brings both sources to a common shape;
// collectionDashboard checks the caller's access, makes one pass over the list to build totals by
// currency, payer, title and day, then turns them into JSON. Amounts stay integer units until they
// are written out, and currencies are never added together. The order of the list matters: the
// payer rows take their latest payment from it.
const char *const collectionSchool = "org-ecole-amani";

// One payment, whichever table it came from. Counter payments know only the student, so their
// first name, last name and phone stay empty.
struct CollectionPayment {
    QString title;
    QString status;
    QString firstName;
    QString lastName;
    QString student;
    QString phone;
    // Identifies who paid when payments are grouped: the student identifier or name at the
    // counter, the phone for a public payment.
    QString payerKey;
    QString receipt;
    qint64 units = 0;
    QString currency;
    // Text that must start with the year, month and day in that order: it is sorted as text and
    // its first ten characters serve as the day.
    QString at;
};

QList<CollectionPayment> collectionPayments(SandboxContext &c, const QString &id)
{
    QList<CollectionPayment> out;
    // The LEFT JOIN keeps payments whose request does not exist or was never set; they take the
    // title "Paiement au guichet". An inner join would drop them from the totals.
    QSqlQuery counter = c.store().exec(
        QStringLiteral("SELECT COALESCE(d.title, 'Paiement au guichet'), p.student_name, p.student_identifier,"
                       " p.receipt_number, p.units, p.currency, p.created_at FROM organization_counter_payments p"
                       " LEFT JOIN organization_definitions d ON d.id = p.definition_id WHERE p.organization_id = ?"),
        {id});
    while (counter.next()) {
        CollectionPayment p;
        p.title = counter.value(0).toString();
        // The counter query reads no status, so its payments are entered as completed and always
        // count in the totals.
        p.status = QStringLiteral("completed");
        p.student = counter.value(1).toString();
        // Without an identifier the name stands in, so payments for one student name are still
        // grouped.
        p.payerKey = counter.value(2).toString().isEmpty() ? p.student : counter.value(2).toString();
        p.receipt = counter.value(3).toString();
        p.units = counter.value(4).toLongLong();
        p.currency = counter.value(5).toString();
        p.at = counter.value(6).toString();
        out.append(p);
    }
    QSqlQuery online = c.store().exec(QStringLiteral("SELECT definition_title, status, payer_first_name, payer_last_name,"
                                                     " student_name, payer_phone, receipt_number, units, currency, paid_at"
                                                     " FROM collection_space_payments WHERE organization_id = ?"),
                                      {id});
    while (online.next()) {
        CollectionPayment p;
        p.title = online.value(0).toString();
        p.status = online.value(1).toString();
        p.firstName = online.value(2).toString();
        p.lastName = online.value(3).toString();
        p.student = online.value(4).toString();
        p.phone = online.value(5).toString();
        // Public payments made with one phone count as one payer, whatever names were typed.
        p.payerKey = p.phone;
        p.receipt = online.value(6).toString();
        p.units = online.value(7).toLongLong();
        p.currency = online.value(8).toString();
        p.at = online.value(9).toString();
        out.append(p);
    }
    // Newest first over both sources together. collectionDashboard depends on this to find each
    // payer's latest payment. Payments with equal times come in no particular order.
    std::sort(out.begin(), out.end(), [](const CollectionPayment &a, const CollectionPayment &b) { return a.at > b.at; });
    return out;
}

// GET /v1/organizations/{id}/collection-dashboard
SandboxReply collectionDashboard(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QString id = c.param(u"id");
    // A closed organization is treated as if it did not exist.
    QSqlQuery org = c.store().exec(QStringLiteral("SELECT name, organization_type, status, account_number, owner_id"
                                                  " FROM organizations WHERE id = ? AND status != 'closed'"),
                                   {id});
    if (!org.next())
        throw refusal(404, QStringLiteral("Organisation introuvable."), QStringLiteral("organization_not_found"));
    // The owner passes directly and needs no staff row; anyone else must have an active one. The
    // refusal is the same as for an unknown organization, so it does not reveal that the id
    // exists.
    if (org.value(4).toString() != caller.user.id) {
        QSqlQuery staff = c.store().exec(QStringLiteral("SELECT 1 FROM organization_staff WHERE organization_id = ? AND user_id = ?"
                                                        " AND is_active = 1"),
                                         {id, caller.user.id});
        if (!staff.next())
            throw refusal(404, QStringLiteral("Organisation introuvable."), QStringLiteral("organization_not_found"));
    }
    const QList<CollectionPayment> payments = collectionPayments(c, id);

    // In these pairs the first number is the sum in units and the second the count of payments. A
    // key seen for the first time starts at zero for both, which is why nothing is initialized in
    // the loop.
    QMap<QString, QPair<qint64, int>> perCurrency;
    QMap<QString, CollectionPayment> payers;
    QMap<QString, int> payerCounts;
    QMap<QString, qint64> payerTotals;
    QMap<QPair<QString, QString>, QPair<qint64, int>> byDefinition;
    QMap<QPair<QString, QString>, QPair<qint64, int>> byDay;
    for (const CollectionPayment &p : payments) {
        // Payments in another status are left out of the totals and reports, though they still
        // appear among the recent ones.
        if (p.status != u"completed")
            continue;
        perCurrency[p.currency].first += p.units;
        perCurrency[p.currency].second += 1;
        // The currency is part of the key, so someone who paid in two currencies gets two rows,
        // each with its own total.
        const QString key = p.payerKey + u'|' + p.currency;
        // Only the first payment met is kept, and the list runs from newest to oldest, so it is
        // the latest one. Its name and date are those shown for the payer.
        if (!payers.contains(key))
            payers.insert(key, p);
        payerCounts[key] += 1;
        payerTotals[key] += p.units;
        // Grouped by title rather than by request id: two requests with the same title and
        // currency share one line of the report.
        byDefinition[{p.title, p.currency}].first += p.units;
        byDefinition[{p.title, p.currency}].second += 1;
        // The first ten characters drop the time of day, so payments of one day fall together.
        byDay[{p.at.left(10), p.currency}].first += p.units;
        byDay[{p.at.left(10), p.currency}].second += 1;
    }
    QJsonArray summary;
    for (auto it = perCurrency.cbegin(); it != perCurrency.cend(); ++it)
        summary.append(QJsonObject{{"currency", it.key()}, {"completed_volume", SandboxMoney::text(it.value().first)},
                                   {"payments_count", it.value().second}});
    // Read from the requests themselves, so one that nobody has paid yet is listed here, while the
    // report by request knows only titles that have completed payments.
    QJsonArray definitions;
    QSqlQuery d = c.store().exec(QStringLiteral("SELECT title, payment_category, fixed_units, currency FROM organization_definitions"
                                                " WHERE organization_id = ? ORDER BY created_at"),
                                 {id});
    // A request without fixed units leaves the amount to the payer: fixed_amount is null and
    // min_amount is "1.0000". With a fixed amount, min_amount is blank.
    while (d.next())
        definitions.append(QJsonObject{{"title", d.value(0).toString()},
                                       {"payment_category", d.value(1).toString()},
                                       {"fixed_amount", d.value(2).isNull() ? QJsonValue(QJsonValue::Null)
                                                                            : QJsonValue(SandboxMoney::text(d.value(2).toLongLong()))},
                                       {"min_amount", d.value(2).isNull() ? QStringLiteral("1.0000") : QString()},
                                       {"currency", d.value(3).toString()}});
    // The rows follow the map's keys, by payer key and then currency, not by date or amount.
    QJsonArray payerRows;
    for (auto it = payers.cbegin(); it != payers.cend(); ++it) {
        const CollectionPayment &p = it.value();
        // Trimming removes the joining space when one or both names are missing. If nothing is
        // left, as for a counter payment, the student's name is shown.
        const QString name = (p.firstName + u' ' + p.lastName).trimmed();
        payerRows.append(QJsonObject{{"payer_name", name.isEmpty() ? p.student : name},
                                     {"payer_key", p.payerKey},
                                     {"payments_count", payerCounts.value(it.key())},
                                     {"last_payment_at", p.at.left(10)},
                                     {"total_paid", SandboxMoney::text(payerTotals.value(it.key()))},
                                     {"currency", p.currency}});
    }
    // Goes through the whole list with no cut-off, in the order collectionPayments gave it.
    QJsonArray recent;
    for (const CollectionPayment &p : payments)
        recent.append(QJsonObject{{"definition_title", p.title}, {"status", p.status}, {"payer_first_name", p.firstName},
                                  {"payer_last_name", p.lastName}, {"student_name", p.student}, {"payer_phone", p.phone},
                                  {"receipt_number", p.receipt}, {"amount", SandboxMoney::text(p.units)},
                                  {"currency", p.currency}});
    QJsonArray reportDefinitions;
    for (auto it = byDefinition.cbegin(); it != byDefinition.cend(); ++it)
        reportDefinitions.append(QJsonObject{{"title", it.key().first}, {"payments_count", it.value().second},
                                             {"total_amount", SandboxMoney::text(it.value().first)},
                                             {"currency", it.key().second}});
    QJsonArray reportDays;
    // Walks the map backwards to put the latest day first. cend() points past the last entry, so
    // the step back comes before the read; with an empty map the loop does not start.
    for (auto it = byDay.cend(); it != byDay.cbegin();) {
        --it;
        reportDays.append(QJsonObject{{"payment_date", it.key().first}, {"payments_count", it.value().second},
                                      {"total_amount", SandboxMoney::text(it.value().first)}, {"currency", it.key().second}});
    }
    return SandboxReply::ok(
        {{"organization", QJsonObject{{"name", org.value(0).toString()}, {"organization_type", org.value(1).toString()},
                                      {"status", org.value(2).toString()}}},
         {"qr", QJsonObject{{"payload", QStringLiteral("ZORVANE:INSTITUTION:") + id},
                            {"account_number", org.value(3).toString()}}},
         {"summary", summary},
         {"definitions", definitions},
         {"payers", payerRows},
         {"recent_payments", recent},
         {"reports", QJsonObject{{"by_definition", reportDefinitions}, {"by_day", reportDays}}}});
}

// Adds completed public payments in USD to the demo school. Taken alone they give a volume of 185
// in 3 payments: 175 in two payments for the first payer and 10 for the donor.
void seedCollectionSpace(SandboxStore &store)
{
    const SandboxDemoUser &bintou = SandboxStore::demoUser(u"bintou");
    // Dates are counted back from the moment of seeding, so the demo payments look recent whenever
    // the sandbox is filled. The two rows set three days back share one line of the daily report,
    // with 35 in 2 payments.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    struct Row {
        const char *title;
        const char *first;
        const char *last;
        const char *student;
        qint64 whole;
        int daysAgo;
    };
    const Row rows[] = {{"Minerval 1er trimestre", "Bintou", "Kalala", "Kalala Junior", 150, 1},
                        {"Frais d’inscription", "Bintou", "Kalala", "Kalala Junior", 25, 3},
                        {"Don libre", "", "", "", 10, 3}};
    int n = 0;
    for (const Row &r : rows) {
        // Numbered from 1 because the receipt is built from it, padded to four digits:
        // RC-ECOLE-0001, then 0002 and 0003.
        ++n;
        // The third row gets a phone of its own. As the phone is the payer key, the donor would
        // otherwise be merged with the first payer. The texts go through fromUtf8 because one
        // title holds a typographic apostrophe.
        store.exec(QStringLiteral("INSERT INTO collection_space_payments (id, organization_id, definition_title, status,"
                                  " payer_first_name, payer_last_name, student_name, payer_phone, receipt_number, units,"
                                  " currency, paid_at) VALUES (?, ?, ?, 'completed', ?, ?, ?, ?, ?, ?, 'USD', ?)"),
                   {newId(), QString::fromLatin1(collectionSchool), QString::fromUtf8(r.title), QString::fromUtf8(r.first),
                    QString::fromUtf8(r.last), QString::fromUtf8(r.student),
                    n == 3 ? QStringLiteral("+243810000009") : bintou.phone,
                    QStringLiteral("RC-ECOLE-%1").arg(n, 4, 10, QLatin1Char('0')), r.whole * SandboxMoney::unitsPerWhole,
                    SandboxStore::isoTime(now.addDays(-r.daysAgo))});
    }
}

const SandboxFeatureRegistration registration{[] {
    SandboxFeature feature;
    feature.name = QStringLiteral("collection_space");
    // Only the public payments are kept in a table of this feature. The dashboard also reads the
    // organizations, their staff, requests and counter payments from tables it does not create, so
    // those must exist before the route is called.
    feature.schema = {QStringLiteral(
        "CREATE TABLE IF NOT EXISTS collection_space_payments (id TEXT PRIMARY KEY, organization_id TEXT NOT NULL,"
        " definition_title TEXT NOT NULL, status TEXT NOT NULL, payer_first_name TEXT, payer_last_name TEXT,"
        " student_name TEXT, payer_phone TEXT, receipt_number TEXT NOT NULL, units INTEGER NOT NULL,"
        " currency TEXT NOT NULL, paid_at TEXT NOT NULL)")};
    feature.seed = seedCollectionSpace;
    feature.routes = {{"GET", "/v1/organizations/{id}/collection-dashboard", collectionDashboard}};
    return feature;
}()};

} // namespace
