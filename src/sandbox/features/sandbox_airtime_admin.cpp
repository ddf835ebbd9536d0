// Airtime: root's administration. Every airtime cash point, the central
// catalog and its offers, the listing policy, and the authorisation and
// ownership of a cash point.

#include "sandbox_airtime_internal.h"

namespace SandboxAirtimeFeature {

// GET /v1/admin/airtime/cabines: every airtime cash point, for root.
SandboxReply rootCabines(SandboxContext &c)
{
    // The role check runs before the page parameters are read or a row is selected, so a caller
    // who is not root gets the 403 of requireRoot whatever else the request holds.
    const SandboxCaller caller = c.authenticate();
    requireRoot(caller);
    const auto [limit, offset] = page(c);
    // One row more than the page holds is asked for; the extra row is how a further page is
    // recognised, the same way listingStatus does it by hand. The four columns must keep this
    // order, because cabineJson takes the bare query and is given these columns first wherever it
    // is called. Below, index 0 is the id, 2 the ownership flag and 3 the authorisation.
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT id, name, zorvane_owned, authorized FROM airtime_cabines"
                                                " ORDER BY name LIMIT ? OFFSET ?"),
                                 {limit + 1, offset});
    QJsonArray rows;
    while (q.next()) {
        QJsonObject row = cabineJson(q);
        const QString id = q.value(0).toString();
        // A second query runs for each cash point of the page, because revisions, allowed lists
        // and the agency user are needed besides what cabineJson reads. It is a separate
        // QSqlQuery, so q stays on its row and can still be read inside the block.
        QSqlQuery r = c.store().exec(QStringLiteral("SELECT auth_revision, settlement_account_id, providers, types,"
                                                    " currencies, own_revision, own_reference, own_reason, agency_user_id"
                                                    " FROM airtime_cabine_rights JOIN airtime_cabines ON id = cabine_id"
                                                    " WHERE cabine_id = ?"),
                                     {id});
        // A cash point without a rights row stays in the list; it just lacks the authorization,
        // ownership and settlement_accounts keys.
        if (r.next()) {
            // Undoes the comma join that authorizeCabine stores: "a,b" becomes ["a", "b"].
            // Skipping empty parts makes an empty column an empty array instead of an array
            // holding one empty string.
            auto list = [](const QVariant &text) {
                QJsonArray values;
                for (const QString &value : text.toString().split(u',', Qt::SkipEmptyParts))
                    values.append(value);
                return values;
            };
            // The active flag comes from the outer query, since it lives in airtime_cabines, while
            // the revision and the lists live in airtime_cabine_rights. The revision sent here is
            // the expected_revision that authorizeCabine compares.
            row.insert(QStringLiteral("authorization"),
                       QJsonObject{{QStringLiteral("revision"), r.value(0).toLongLong()},
                                   {QStringLiteral("is_active"), q.value(3).toBool()},
                                   {QStringLiteral("settlement_account_id"), r.value(1).toString()},
                                   {QStringLiteral("allowed_providers"), list(r.value(2))},
                                   {QStringLiteral("allowed_types"), list(r.value(3))},
                                   {QStringLiteral("allowed_currencies"), list(r.value(4))}});
            // Ownership has a revision counter of its own, checked by classifyCabine. Authorising
            // a cash point therefore does not make a pending classification stale, nor the other
            // way round.
            QJsonObject ownership{{QStringLiteral("is_zorvane_cabine"), q.value(2).toBool()},
                                  {QStringLiteral("ownership_confirmation_required"), false},
                                  {QStringLiteral("ownership_revision"), r.value(5).toLongLong()}};
            // Reference and reason are left out while empty, so a reader of the reply must treat
            // both keys as optional.
            if (!r.value(6).toString().isEmpty())
                ownership.insert(QStringLiteral("reference"), r.value(6).toString());
            if (!r.value(7).toString().isEmpty())
                ownership.insert(QStringLiteral("reason"), r.value(7).toString());
            row.insert(QStringLiteral("ownership"), ownership);
            // The account shown is that of the agency user, while authorizeCabine compares the
            // submitted id with the stored settlement_account_id. The two have to agree for a
            // client that sends back the account listed here to be accepted. If the user is not
            // found, the key is absent.
            if (const std::optional<SandboxUser> desk = c.userById(r.value(8).toString()))
                row.insert(QStringLiteral("settlement_accounts"),
                           QJsonArray{QJsonObject{{QStringLiteral("account_id"), desk->accountId},
                                                  {QStringLiteral("account_number"), desk->accountNumber},
                                                  {QStringLiteral("label"), QStringLiteral("Money cabine")}}});
        }
        row.insert(QStringLiteral("allowed_actions"),
                   QJsonArray{QStringLiteral("authorize_cabine"), QStringLiteral("classify_ownership")});
        rows.append(row);
    }
    return listPage(QStringLiteral("cabines"), rows, limit);
}

// GET /v1/admin/airtime/catalog: every central offer, published or not.
SandboxReply rootCatalog(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    requireRoot(caller);
    // Same paging as rootCabines: limit + 1 rows are selected and listPage receives the plain
    // limit.
    const auto [limit, offset] = page(c);
    // offerColumns yields eleven columns, 0 to 10, so the appended revision lands on index 11. A
    // column added to offerColumns would shift it, here and in the read-back of saveOffer. There
    // is no filter on active, unlike in the buyer's list, and the descending currency order puts
    // USD before CDF.
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT ") + offerColumns
                                     + QStringLiteral(", revision FROM airtime_offers ORDER BY currency DESC, name"
                                                      " LIMIT ? OFFSET ?"),
                                 {limit + 1, offset});
    QJsonArray rows;
    while (q.next()) {
        QJsonObject offer = offerJson(q);
        offer.insert(QStringLiteral("name"), q.value(1).toString());
        // Root needs this number to save the offer again: saveOffer refuses a change that does not
        // quote it.
        offer.insert(QStringLiteral("revision"), q.value(11).toLongLong());
        rows.append(offer);
    }
    SandboxReply reply = listPage(QStringLiteral("offers"), rows, limit);
    reply.body.insert(QStringLiteral("fulfillment_model"), QStringLiteral("cabine"));
    // These providers, and the product types and currencies below, are the values saveOffer
    // accepts. The lists are written out in both places, so a new value has to be added to both,
    // or the form would offer something that is then refused.
    reply.body.insert(QStringLiteral("providers"), QJsonArray{QStringLiteral("vodacom"), QStringLiteral("orange"),
                                                              QStringLiteral("airtel"), QStringLiteral("africell")});
    reply.body.insert(QStringLiteral("product_types"), QJsonArray{QStringLiteral("free_credit"), QStringLiteral("mobile_bundle"),
                                                                  QStringLiteral("internet_bundle")});
    reply.body.insert(QStringLiteral("currencies"), QJsonArray{QStringLiteral("USD"), QStringLiteral("CDF")});
    return reply;
}

// POST /v1/admin/airtime/catalog/{offer}/actions: save_offer at the offer's
// revision (0 creates it); new quotes take the new price.
SandboxReply saveOffer(SandboxContext &c)
{
    // Authentication and the role check stay outside c.once, so a caller who is not root is
    // refused before the PIN field and the once-only handling come into play.
    const SandboxCaller caller = c.authenticate();
    requireRoot(caller);
    const QJsonObject body = c.body();
    // The lambda captures by reference, which holds because its reply is returned from this very
    // call. The operation name is shared with authorizeCabine and classifyCabine.
    return c.once(caller, QStringLiteral("airtime_catalog_action"), body, QStringLiteral("transaction_pin"), [&]() -> SandboxReply {
        const QString id = c.param(u"offer");
        // The offer is named twice, in the path and in the body, and the two must match; a
        // mismatch is refused like an unknown action, before the database is read.
        if (body.value(QLatin1String("action")).toString() != u"save_offer"
            || body.value(QLatin1String("offer_id")).toString() != id)
            throw refusal(400, QStringLiteral("Action non reconnue."), QStringLiteral("invalid_action"));
        QSqlQuery q = c.store().exec(QStringLiteral("SELECT revision FROM airtime_offers WHERE id = ?"), {id});
        // An offer that does not exist counts as revision 0. Creating one thus needs
        // expected_revision 0 and stores 1; the next save must quote 1 and leaves 2.
        const qint64 revision = q.next() ? q.value(0).toLongLong() : 0;
        const QJsonValue expected = body.value(QLatin1String("expected_revision"));
        if (!expected.isDouble() || expected.toDouble() != double(revision))
            throw refusal(409, QStringLiteral("L’offre a changé. Actualisez avant une autre modification."),
                          QStringLiteral("airtime_revision_conflict"));
        // The name is trimmed before it is measured, so blanks alone count as empty. Its length is
        // counted in UTF-16 units, as QString does.
        const QString name = body.value(QLatin1String("name")).toString().trimmed();
        const QString provider = body.value(QLatin1String("provider")).toString();
        const QString product = body.value(QLatin1String("product_type")).toString();
        const QString currency = body.value(QLatin1String("currency")).toString();
        static const QStringList providers{QStringLiteral("vodacom"), QStringLiteral("orange"), QStringLiteral("airtel"),
                                           QStringLiteral("africell")};
        static const QStringList products{QStringLiteral("free_credit"), QStringLiteral("mobile_bundle"),
                                          QStringLiteral("internet_bundle")};
        // Provider and product type are matched exactly, including case, since these strings are
        // stored as they are and compared literally later, for example with free_credit in quote.
        if (name.isEmpty() || name.size() > 120 || !providers.contains(provider) || !products.contains(product)
            || (currency != u"USD" && currency != u"CDF"))
            throw refusal(400, QStringLiteral("Offre incomplète."), QStringLiteral("invalid_offer"));
        // All three start at zero, and each branch fills just its own part. A free_credit offer is
        // stored with price 0, any other offer with both bounds 0, so changing the product type of
        // an existing offer also clears the figures of the former type.
        qint64 min = 0, max = 0, price = 0;
        if (product == u"free_credit") {
            // Both bounds are checked as amounts in the offer's currency before they are compared,
            // so the comparison is between integer units. Equal bounds are accepted: a minimum and
            // maximum of 500 units leave the buyer one possible amount.
            min = requireAmount(body.value(QLatin1String("min_amount")));
            max = requireAmount(body.value(QLatin1String("max_amount")));
            requireCurrencyStep(min, currency);
            requireCurrencyStep(max, currency);
            if (max < min)
                throw refusal(400, QStringLiteral("Le montant maximal doit être supérieur ou égal au minimum."),
                              QStringLiteral("invalid_bounds"));
        } else {
            price = requireAmount(body.value(QLatin1String("price_amount")));
            requireCurrencyStep(price, currency);
        }
        // A missing or non-boolean value reads as false, so such an offer is stored unpublished:
        // offers leaves it out, and quote and cabineAction answer that it is unavailable.
        const bool active = body.value(QLatin1String("is_active")).toBool();
        // One statement serves creation and change: a new id is inserted at revision 1, an
        // existing one goes from, say, 4 to 5. Each field is overwritten, so the client must send
        // the whole offer; content left out becomes empty. Content beyond 2000 characters and
        // validity text beyond 160 are cut, whereas a name that is too long is refused above.
        // Quotes already issued keep their own amount and snapshot.
        c.store().exec(QStringLiteral("INSERT INTO airtime_offers (id, name, provider, product_type, currency, min_units,"
                                      " max_units, price_units, content, validity_text, active, revision)"
                                      " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1) ON CONFLICT (id) DO UPDATE SET"
                                      " name = excluded.name, provider = excluded.provider,"
                                      " product_type = excluded.product_type, currency = excluded.currency,"
                                      " min_units = excluded.min_units, max_units = excluded.max_units,"
                                      " price_units = excluded.price_units, content = excluded.content,"
                                      " validity_text = excluded.validity_text, active = excluded.active,"
                                      " revision = revision + 1"),
                       {id, name, provider, product, currency, min, max, price,
                        body.value(QLatin1String("content")).toString().trimmed().left(2000),
                        body.value(QLatin1String("validity_text")).toString().trimmed().left(160), active ? 1 : 0});
        c.console(QStringLiteral("Offre centrale enregistrée : %1.").arg(name));
        // The offer is read back so that the reply shows what was stored: the cut texts and the
        // revision the database counted. The row was written just above under the same id, hence
        // the unchecked next.
        QSqlQuery saved = c.store().exec(QStringLiteral("SELECT ") + offerColumns
                                             + QStringLiteral(", revision FROM airtime_offers WHERE id = ?"),
                                         {id});
        saved.next();
        QJsonObject offer = offerJson(saved);
        offer.insert(QStringLiteral("revision"), saved.value(11).toLongLong());
        return SandboxReply::ok({{QStringLiteral("data"), offer}});
    });
}

// GET /v1/admin/airtime/listing-policy
SandboxReply adminPolicy(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    requireRoot(caller);
    // The same policy object is given to the cash point by listingStatus. Here it is the reply
    // body itself, whereas configurePolicy wraps it in data.
    QJsonObject answer = policy(c);
    answer.insert(QStringLiteral("terms_text"), listingTerms);
    return SandboxReply::ok(answer);
}

// POST /v1/admin/airtime/listing-policy/actions: configure_policy at the
// policy's revision; new quotes only, paid periods keep their dates.
SandboxReply configurePolicy(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    requireRoot(caller);
    const QJsonObject body = c.body();
    return c.once(caller, QStringLiteral("airtime_listing_policy"), body, QStringLiteral("transaction_pin"), [&]() -> SandboxReply {
        // The policy is a single row with id 1. Before the first configuration there is none, and
        // the revision counts as 0, as with a new offer.
        QSqlQuery q = c.store().exec(QStringLiteral("SELECT revision FROM airtime_policy WHERE id = 1"));
        const qint64 revision = q.next() ? q.value(0).toLongLong() : 0;
        const QJsonValue expected = body.value(QLatin1String("expected_revision"));
        if (body.value(QLatin1String("action")).toString() != u"configure_policy")
            throw refusal(400, QStringLiteral("Action non reconnue."), QStringLiteral("invalid_action"));
        // A number is required, not just a value that converts to one: a missing expected_revision
        // would convert to 0 and match a policy not yet configured.
        if (!expected.isDouble() || expected.toDouble() != double(revision))
            throw refusal(409, QStringLiteral("La politique a changé. Actualisez avant une autre modification."),
                          QStringLiteral("airtime_revision_conflict"));
        // Mode strings are compared exactly. listingStatus and listingQuote look for
        // partners_paid, and it is this mode that lets a cash point pay for a period.
        const QString mode = body.value(QLatin1String("mode")).toString();
        if (mode != u"partners_paid" && mode != u"zor_vane_only")
            throw refusal(400, QStringLiteral("Choisissez le mode public."), QStringLiteral("invalid_mode"));
        const QJsonValue usd = body.value(QLatin1String("price_usd"));
        const QJsonValue cdf = body.value(QLatin1String("price_cdf"));
        const QJsonValue days = body.value(QLatin1String("duration_days"));
        // Empty means that all three keys are sent as explicit JSON nulls. A key left out gives an
        // undefined value, for which isNull is false, so omission does not count as empty.
        const bool empty = usd.isNull() && cdf.isNull() && days.isNull();
        qint64 usdUnits = 0;
        qint64 cdfUnits = 0;
        int period = 0;
        // The figures may be skipped just when partners cannot pay and all three are null; zeros
        // are then stored. In partners_paid mode, or as soon as one figure is given, the whole set
        // is checked: two prices and a duration. The zeros cannot reach a listing quote, because
        // listingQuote refuses that mode first.
        if (!(mode == u"zor_vane_only" && empty)) {
            usdUnits = requireAmount(usd);
            requireCurrencyStep(usdUnits, QStringLiteral("USD"));
            cdfUnits = requireAmount(cdf);
            requireCurrencyStep(cdfUnits, QStringLiteral("CDF"));
            // toInt gives 0 for a number that is not whole, so 30 passes while 30.5 differs from 0
            // and is refused. Text such as "30" already fails isDouble.
            if (!days.isDouble() || days.toDouble() != double(days.toInt()) || days.toInt() < 1 || days.toInt() > 3660)
                throw refusal(400, QStringLiteral("Durée entière de 1 à 3660 jours."), QStringLiteral("invalid_duration"));
            period = days.toInt();
        }
        // The first save inserts revision 1, later ones add 1 to the stored number, and both mark
        // the policy as configured. Listing quotes carry their own amount and duration and
        // invoices their own dates, which is why replacing the row leaves them as they are.
        c.store().exec(QStringLiteral("INSERT INTO airtime_policy (id, mode, period_days, price_usd_units, price_cdf_units,"
                                      " updated_at, revision, configured) VALUES (1, ?, ?, ?, ?, ?, 1, 1)"
                                      " ON CONFLICT (id) DO UPDATE SET mode = excluded.mode,"
                                      " period_days = excluded.period_days, price_usd_units = excluded.price_usd_units,"
                                      " price_cdf_units = excluded.price_cdf_units, updated_at = excluded.updated_at,"
                                      " revision = revision + 1, configured = 1"),
                       {mode, period, usdUnits, cdfUnits, SandboxStore::now()});
        c.console(QStringLiteral("Politique de visibilité des cabines : %1.").arg(mode));
        // Read again after the write, so the reply holds the new revision for the next change.
        QJsonObject answer = policy(c);
        answer.insert(QStringLiteral("terms_text"), listingTerms);
        return SandboxReply::ok({{QStringLiteral("data"), answer}});
    });
}

// POST /v1/admin/airtime/cabines/{cabine}/actions: authorize_cabine at the
// authorisation's revision; the settlement account never changes.
SandboxReply authorizeCabine(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    requireRoot(caller);
    const QJsonObject body = c.body();
    return c.once(caller, QStringLiteral("airtime_catalog_action"), body, QStringLiteral("transaction_pin"), [&]() -> SandboxReply {
        const QString cabine = c.param(u"cabine");
        // Revision and settlement account come from the rights row, which must already exist: this
        // action updates it and does not create one.
        QSqlQuery r = c.store().exec(QStringLiteral("SELECT auth_revision, settlement_account_id FROM airtime_cabine_rights"
                                                    " WHERE cabine_id = ?"),
                                     {cabine});
        // r.next() has to come first, as it puts the query on the row that value(0) and value(1)
        // read further down. An unknown cash point, another action and a body id that differs from
        // the path all get the same 404.
        if (!r.next() || body.value(QLatin1String("action")).toString() != u"authorize_cabine"
            || body.value(QLatin1String("cabine_id")).toString() != cabine)
            throw unknownCabine();
        const QJsonValue expected = body.value(QLatin1String("expected_revision"));
        if (!expected.isDouble() || expected.toDouble() != double(r.value(0).toLongLong()))
            throw refusal(409, QStringLiteral("L’autorisation a changé. Actualisez avant une autre modification."),
                          QStringLiteral("airtime_revision_conflict"));
        // The client has to send the stored account back unchanged. It is compared and not
        // written, so the UPDATE below leaves that column out.
        if (body.value(QLatin1String("settlement_account_id")).toString() != r.value(1).toString())
            throw refusal(409, QStringLiteral("Le compte de règlement fixé ne peut pas être changé."),
                          QStringLiteral("settlement_account_fixed"));
        // Builds the comma text that rootCabines splits again: ["a", "b"] becomes "a,b". A missing
        // key or a value that is not an array yields an empty string, which the next check
        // refuses.
        auto joined = [&](QLatin1String key) {
            QStringList values;
            for (const QJsonValue &value : body.value(key).toArray())
                values.append(value.toString());
            return values.join(u',');
        };
        // The reason needs three characters after trimming, so blanks do not count towards them.
        const QString reason = body.value(QLatin1String("reason")).toString().trimmed();
        if (reason.size() < 3 || joined(QLatin1String("allowed_providers")).isEmpty()
            || joined(QLatin1String("allowed_types")).isEmpty() || joined(QLatin1String("allowed_currencies")).isEmpty())
            throw refusal(400, QStringLiteral("Choisissez un compte réel, les réseaux, les produits et les devises ; indiquez le motif."),
                          QStringLiteral("invalid_authorization"));
        const bool active = body.value(QLatin1String("is_active")).toBool();
        // The three lists are replaced as a whole, not merged: a network left out of the request
        // is no longer allowed. Just auth_revision moves; own_revision stays for classifyCabine.
        c.store().exec(QStringLiteral("UPDATE airtime_cabine_rights SET auth_revision = auth_revision + 1, providers = ?,"
                                      " types = ?, currencies = ? WHERE cabine_id = ?"),
                       {joined(QLatin1String("allowed_providers")), joined(QLatin1String("allowed_types")),
                        joined(QLatin1String("allowed_currencies")), cabine});
        // The flag buyers depend on sits in the other table: cabines and authorizedCabine read
        // authorized here. Withdrawing it takes the cash point out of the buyers' list and stops
        // new quotes, while its staff still reach it through requireDesk.
        c.store().exec(QStringLiteral("UPDATE airtime_cabines SET authorized = ? WHERE id = ?"), {active ? 1 : 0, cabine});
        // The reply carries no revision; the next expected_revision has to be read from
        // rootCabines.
        return SandboxReply::ok({{QStringLiteral("data"), QJsonObject{{QStringLiteral("cabine_id"), cabine},
                                                                      {QStringLiteral("is_active"), active}}}});
    });
}

// POST /v1/admin/airtime/cabines/{cabine}/ownership: classify_ownership at
// its revision, on a verified reference.
SandboxReply classifyCabine(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    requireRoot(caller);
    const QJsonObject body = c.body();
    return c.once(caller, QStringLiteral("airtime_catalog_action"), body, QStringLiteral("transaction_pin"), [&]() -> SandboxReply {
        const QString cabine = c.param(u"cabine");
        // Ownership is checked against own_revision, not against the auth_revision used by
        // authorizeCabine, so a client must keep the two numbers apart.
        QSqlQuery r = c.store().exec(QStringLiteral("SELECT own_revision FROM airtime_cabine_rights WHERE cabine_id = ?"),
                                     {cabine});
        // As in authorizeCabine, next comes first to load the row for the revision check, and a
        // wrong action is answered like an unknown cash point.
        if (!r.next() || body.value(QLatin1String("action")).toString() != u"classify_ownership")
            throw unknownCabine();
        const QJsonValue expected = body.value(QLatin1String("expected_revision"));
        if (!expected.isDouble() || expected.toDouble() != double(r.value(0).toLongLong()))
            throw refusal(409, QStringLiteral("La classification a changé. Actualisez avant une autre modification."),
                          QStringLiteral("airtime_revision_conflict"));
        const QString kind = body.value(QLatin1String("ownership_kind")).toString();
        const QString reference = body.value(QLatin1String("reference")).toString().trimmed();
        const QString reason = body.value(QLatin1String("reason")).toString().trimmed();
        // Lengths are taken after trimming: 3 to 200 characters for the reference, 10 to 500 for
        // the reason. Both texts are stored and shown again by rootCabines.
        if ((kind != u"zorvane" && kind != u"partner") || reference.size() < 3 || reference.size() > 200
            || reason.size() < 10 || reason.size() > 500)
            throw refusal(400, QStringLiteral("Classification incomplète."), QStringLiteral("invalid_classification"));
        // The new reference and reason replace the former ones, so the row keeps the grounds of
        // the latest classification alone.
        c.store().exec(QStringLiteral("UPDATE airtime_cabine_rights SET own_revision = own_revision + 1,"
                                      " own_reference = ?, own_reason = ? WHERE cabine_id = ?"),
                       {reference, reason, cabine});
        // This flag decides on listing payments: once it is set, listingQuote refuses to sell a
        // period and listingStatus reports the cash point as eligible without one. Clearing it
        // makes eligibility depend on a running paid period again.
        c.store().exec(QStringLiteral("UPDATE airtime_cabines SET zorvane_owned = ? WHERE id = ?"),
                       {kind == u"zorvane" ? 1 : 0, cabine});
        return SandboxReply::ok({{QStringLiteral("data"), QJsonObject{{QStringLiteral("cabine_id"), cabine},
                                                                      {QStringLiteral("is_zorvane_cabine"), kind == u"zorvane"}}}});
    });
}

} // namespace SandboxAirtimeFeature
