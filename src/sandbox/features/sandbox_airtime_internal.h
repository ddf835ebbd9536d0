#pragma once

// What the files of the airtime feature share (sandbox_airtime*.cpp): the
// order's pot, the demo cash points, the answers' rows and the handlers the
// feature's registration (sandbox_airtime.cpp) names. Private to these
// files.

#include "sandbox_admin_access.h"
#include "sandbox_feature.h"
#include "sandbox_handlers.h"
#include "sandbox_money.h"
#include "sandbox_store.h"

#include <QJsonDocument>
#include <QRegularExpression>
#include <QSqlQuery>

namespace SandboxAirtimeFeature {

using namespace SandboxHandlers;

// What an order reserved until the cash point is paid or the buyer
// refunded: a pot the ledger holds.
QString orderPot(const QString &orderId);

// The order's reserved price, from its pot to `to`.
void releaseOrder(SandboxContext &c, const QString &orderId, const QString &to, const QString &currency, qint64 amount,
                  const QString &kind, const QString &text);
const QString termsVersion = QStringLiteral("airtime-cabine-v2");
constexpr int quoteMinutes = 10;
constexpr int pageLimit = 50;

QString money(const QVariant &units);

// `limit` (1 to 50, 50 by default) and `offset` of a page.
std::pair<int, int> page(SandboxContext &c);

QJsonObject policy(SandboxContext &c);

QJsonObject cabineJson(const QSqlQuery &q);

QJsonObject offerJson(const QSqlQuery &q);

const QString offerColumns = QStringLiteral(
    "id, name, provider, product_type, currency, min_units, max_units, price_units, content, validity_text, active");

QJsonObject orderJson(const QSqlQuery &q, bool seller);

const QString orderSelect = QStringLiteral(
    "SELECT o.id, o.cabine_id, c.name, o.phone_number, o.amount_units, o.status, o.revision, o.currency, o.snapshot,"
    " o.payout_status, o.delivery_status, o.external_reference, c.account_number, o.product_type, o.reconfirmed"
    " FROM airtime_orders o JOIN airtime_cabines c ON c.id = o.cabine_id");

SandboxReply listPage(const QString &key, QJsonArray rows, int limit);

// GET /v1/services/airtime/cabines: the authorised cash points.
SandboxReply cabines(SandboxContext &c);

SandboxRefusal unknownCabine();

// GET /v1/services/airtime/cabines/{cabine}/offers
SandboxReply offers(SandboxContext &c);

// POST /v1/services/airtime/purchase/quote
SandboxReply quote(SandboxContext &c);

SandboxReply orderReply(SandboxContext &c, const QString &orderId, bool seller, const QString &message);

// POST /v1/services/airtime/purchase/confirm: the price is reserved.
SandboxReply confirm(SandboxContext &c);

// GET /v1/services/airtime/orders/mine
SandboxReply mine(SandboxContext &c);

// GET /v1/services/airtime/queue?status=&limit=&offset=: the orders of the
// platform's own cash point, for its operators.
SandboxReply operatorQueue(SandboxContext &c);

// POST /v1/services/airtime/orders/{airtime_order}/actions: the buyer's
// cancel and reauthorize, the cash point's claim, delivery, failure,
// uncertainty and settlement, each at the order's revision.
SandboxReply action(SandboxContext &c);

// GET /v1/cabine/airtime/cabines: the caller's own airtime cash points.
SandboxReply myCabines(SandboxContext &c);

void requireRoot(const SandboxCaller &caller);

// GET /v1/cabine/airtime/{cabine}/offers: the central offers with their
// availability at this cash point, and the cash point itself.
SandboxReply sellerOffers(SandboxContext &c);

// POST /v1/cabine/airtime/{cabine}/actions: set_availability of one offer at
// its availability revision.
SandboxReply cabineAction(SandboxContext &c);

// GET /v1/admin/airtime/cabines: every airtime cash point, for root.
SandboxReply rootCabines(SandboxContext &c);

// GET /v1/admin/airtime/catalog: every central offer, published or not.
SandboxReply rootCatalog(SandboxContext &c);

// POST /v1/admin/airtime/catalog/{offer}/actions: save_offer at the offer's
// revision (0 creates it); new quotes take the new price.
SandboxReply saveOffer(SandboxContext &c);

// GET /v1/cabine/airtime/{cabine}/orders: the orders of the caller's cash point.
SandboxReply sellerOrders(SandboxContext &c);

const QString listingTerms = QStringLiteral(
    "Une période rend la cabine visible dans la liste publique des points de vente ; elle ne renouvelle rien "
    "d’elle-même.");

// GET /v1/cabine/airtime/{cabine}/listing
SandboxReply listingStatus(SandboxContext &c);

// GET /v1/cabine/airtime/{cabine}/listing/invoices
SandboxReply listingInvoices(SandboxContext &c);

// POST /v1/cabine/airtime/{cabine}/listing/quote: one period at the policy's
// price, starting at the end of the running one.
SandboxReply listingQuote(SandboxContext &c);

// POST /v1/cabine/airtime/{cabine}/listing/confirm: once per key, the
// period is paid from the cash point's account.
SandboxReply listingConfirm(SandboxContext &c);

// GET /v1/admin/airtime/listing-policy
SandboxReply adminPolicy(SandboxContext &c);

// POST /v1/admin/airtime/listing-policy/actions: configure_policy at the
// policy's revision; new quotes only, paid periods keep their dates.
SandboxReply configurePolicy(SandboxContext &c);

// POST /v1/admin/airtime/cabines/{cabine}/actions: authorize_cabine at the
// authorisation's revision; the settlement account never changes.
SandboxReply authorizeCabine(SandboxContext &c);

// POST /v1/admin/airtime/cabines/{cabine}/ownership: classify_ownership at
// its revision, on a verified reference.
SandboxReply classifyCabine(SandboxContext &c);

} // namespace SandboxAirtimeFeature
