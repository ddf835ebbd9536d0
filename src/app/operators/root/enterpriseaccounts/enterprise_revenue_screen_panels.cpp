// What the enterprise revenue screen shows: the panels of each tab, built
// from the state the screen read.

#include "enterprise_revenue_screen_state.h"
#include "enterprise_revenue_screen_internal.h"

#include "foundation/shell/exact_money.h"

#include "enterprise_revenue_service.h"
#include "revenue_activation_review.h"
#include "revenue_rules.h"

#include "foundation/auth/app_permissions.h"
#include "foundation/auth/auth_provider.h"
#include "client/core/http_client.h"
#include "client/core/identifiers.h"
#include "platform/preferences_store.h"
#include "foundation/shell/background_page_sync.h"
#include "foundation/shell/holder_interfaces.h"
#include "foundation/shell/wallet_app.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

using RevenueRules::text;

using namespace EnterpriseRevenueScreenParts;

// ---- panels

QVariantMap EnterpriseRevenueScreenState::activationPanel() const
{
    // No preview gives an empty status, which ends in the last branch below. Until the service has
    // been asked, the panel therefore presents the activation as still to be prepared.
    const QString status = preview_ ? text(preview_->value(QStringLiteral("status"))) : QString();
    QString body;
    QString main;
    if (status == u"active") {
        body = QStringLiteral("30 comptes actifs · 18 catégories en USD et CDF. Les comptes 39–50 restent disponibles pour "
                              "de futures recettes, sans circuit affecté.");
        main = QStringLiteral("Consulter l’activation");
    } else if (status == u"pending") {
        body = QStringLiteral("En double validation · un autre Root doit examiner la proposition puis confirmer avec son "
                              "PIN. Les comptes ne sont pas encore activés.");
        main = QStringLiteral("Voir la proposition");
    } else {
        body = QStringLiteral("30 comptes de la société à activer. Le contrôle présente les 18 catégories et leurs "
                              "destinations USD/CDF avant une validation indépendante.");
        main = QStringLiteral("Préparer l’activation des recettes");
    }
    // The button exists in all three states and just changes its label. It gets an explicit key
    // because its argument is empty, and the default would be the bare "activation-".
    QVariantList buttons{button(QStringLiteral("activation"), QString(), main, QStringLiteral("fact_check"), !busy_,
                                QStringLiteral("revenue-activation-preview"))};
    // Offered only while a second approval is awaited. It stays enabled during a running action,
    // unlike the button above it, which follows busy_.
    if (status == u"pending")
        buttons.append(button(QStringLiteral("approvals"), QString(), QStringLiteral("Ouvrir Double validation"),
                              QStringLiteral("verified_user"), true));
    return panel(QStringLiteral("activation"), QStringLiteral("Comptes recettes 21–50"), body, buttons);
}

// Builds the first tab from top to bottom: activation, circuit, the last check if one was made,
// then one panel for each route. The order of the appends is the order on screen.
QVariantList EnterpriseRevenueScreenState::recettesPanels() const
{
    QVariantList out;
    out.append(activationPanel());
    out.append(panel(QStringLiteral("circuit"), QStringLiteral("Circuit des recettes"),
                     circuitEnabled_ ? QStringLiteral("Actif · affectations comptables versionnées")
                                     : QStringLiteral("Préparation · aucun nouveau circuit activé"),
                     {button(QStringLiteral("balances"), QString(), QStringLiteral("Voir les soldes et mouvements"),
                             QStringLiteral("account_balance_wallet"), true),
                      button(QStringLiteral("preflight"), QString(), QStringLiteral("Vérifier la préparation"),
                             QStringLiteral("rule"), !busy_)}));
    // preflight_ is filled by doPreflight, so this panel is absent until a check has succeeded.
    if (preflight_) {
        // The first line sums up the check: 34 valid routes out of 36 configured read as "34 / 36
        // affectations prêtes". Each problem then adds a line with its code, currency and message.
        QStringList lines{text(preflight_->value(QStringLiteral("valid_routes"))) + QStringLiteral(" / ")
                          + text(preflight_->value(QStringLiteral("configured_routes")))
                          + QStringLiteral(" affectations prêtes")};
        const QVariantList problems = RevenueRules::rows(*preflight_, QStringLiteral("problems"));
        for (const QVariant &row : problems) {
            const QVariantMap problem = row.toMap();
            lines.append(text(problem.value(QStringLiteral("revenue_code"))) + u' '
                         + text(problem.value(QStringLiteral("currency"))) + QStringLiteral(" · ")
                         + text(problem.value(QStringLiteral("message"))));
        }
        const QVariant ready = preflight_->value(QStringLiteral("ready"));
        QVariantList buttons;
        // Activation is offered when the service answered with a real boolean true and the circuit
        // is not already on. A text or a number in ready does not count.
        if (ready.typeId() == QMetaType::Bool && ready.toBool() && !circuitEnabled_)
            buttons.append(button(QStringLiteral("circuit"), QString(), QStringLiteral("Activer après contrôle"),
                                  QStringLiteral("published_with_changes"), !busy_));
        out.append(panel(QStringLiteral("preflight"), QStringLiteral("Précontrôle"), lines.join(u'\n'), buttons));
    }
    const QVariantList kept = routes();
    // With no routes the loop below adds nothing, so this panel keeps the tab from ending without
    // an explanation.
    if (kept.isEmpty())
        out.append(panel(QStringLiteral("no-route"), QString(), QStringLiteral("Aucune affectation disponible.")));
    for (int i = 0; i < kept.size(); ++i) {
        const QVariantMap route = kept.at(i).toMap();
        const QString code = text(route.value(QStringLiteral("revenue_code")));
        const QString currency = text(route.value(QStringLiteral("currency")));
        const QString target = text(route.value(QStringLiteral("target_account_id")));
        // The key can be absent or present with a null value; both mean that no account is
        // assigned. This flag then controls the number shown, the consult button and the publish
        // button.
        const bool hasTarget = route.contains(QStringLiteral("target_account_id"))
            && !route.value(QStringLiteral("target_account_id")).isNull();
        // An unreadable version is shown as such instead of as 0. assignRoute refuses the same
        // route, so the text tells the user beforehand why.
        const std::optional<qint64> version = RevenueRules::integer(route.value(QStringLiteral("version")));
        QString body = hasTarget ? ZorvaneAccountNumber::format(text(route.value(QStringLiteral("public_number"))))
                                 : QStringLiteral("Aucun compte affecté");
        body += QStringLiteral("\nVersion ") + (version ? QString::number(*version) : QStringLiteral("illisible"))
            + QStringLiteral(" · ") + RevenueRules::revenueStatus(route.value(QStringLiteral("status")));
        QVariantList buttons;
        // The assign and publish buttons carry the route's position in routes(), so they are
        // meaningful only against the same order of that list.
        const QString index = QString::number(i);
        // The argument is the account id, and several routes may point to the same account. The
        // key is built from the route's index instead, since the default "consult-" plus the id
        // could then occur twice.
        if (hasTarget)
            buttons.append(button(QStringLiteral("consult"), target, QStringLiteral("Consulter ce compte"),
                                  QStringLiteral("receipt_long"), true, QStringLiteral("consult-") + index));
        buttons.append(button(QStringLiteral("assign"), index, QStringLiteral("Affecter"), QStringLiteral("edit"), !busy_));
        // Publishing needs both a draft status and a target. A draft without an account shows just
        // the assign button.
        if (text(route.value(QStringLiteral("status"))) == u"draft" && hasTarget)
            buttons.append(button(QStringLiteral("publish"), index, QStringLiteral("Publier"), QStringLiteral("publish"),
                                  !busy_));
        // Revenue code and currency form the key, so a panel keeps its identity when the routes
        // come back in another order.
        out.append(panel(QStringLiteral("route-") + code + u'-' + currency,
                         RevenueRules::revenueLabel(code) + QStringLiteral(" · ") + currencyShown(currency), body,
                         buttons));
    }
    return out;
}

// Shows the accounts that can carry mandates, or just one when the screen was opened for a chosen
// account. The explanatory panels come first, so the tab has content even when no account
// qualifies.
QVariantList EnterpriseRevenueScreenState::mandatePanels() const
{
    QVariantList out;
    out.append(panel(QStringLiteral("mandates"), QStringLiteral("Accès nominatifs"),
                     QStringLiteral("Root associe chaque agent à un compte précis. Consultation, opérations et validation "
                                    "sont séparées. Chaque proposition attend la validation d’un autre root avant de "
                                    "modifier les accès.")));
    // Filtered once and used three times below: to look for the chosen account, to detect an empty
    // list and to build the panels.
    QVariantList eligible;
    for (const QVariant &row : moneyAccounts_)
        if (RevenueRules::isMandateAccount(row.toMap()))
            eligible.append(row);
    // account_ narrows the tab to one account. If it is not among the eligible ones, the added
    // warning explains why no mandate panel follows, as the last loop then skips every row.
    if (account_) {
        bool found = false;
        for (const QVariant &row : std::as_const(eligible))
            found = found || text(row.toMap().value(QStringLiteral("account_id"))) == *account_;
        QString body = QStringLiteral("Seul le compte choisi est présenté. Un compte réservé doit être activé avant de "
                                      "proposer un mandat.");
        if (!found)
            body += QStringLiteral("\nLe compte choisi n’est pas encore actif ou disponible dans ce contexte. Vérifiez "
                                   "son activation dans le registre des comptes recettes.");
        out.append(panel(QStringLiteral("selected"), QStringLiteral("Compte sélectionné depuis le registre des recettes"),
                         body));
    }
    // Independent of the test above: with a chosen account and nothing eligible, both the warning
    // and this panel appear.
    if (eligible.isEmpty())
        out.append(panel(QStringLiteral("no-mandate-account"), QString(),
                         QStringLiteral("Activez d’abord les comptes recettes et attendez la validation d’un autre Root. "
                                        "Les mandats se proposent ensuite sur chaque compte actif.")));
    for (const QVariant &row : std::as_const(eligible)) {
        const QVariantMap account = row.toMap();
        const QString id = text(account.value(QStringLiteral("account_id")));
        // Compares the same text form of the id that was used for found, so the warning and the
        // panel cannot contradict each other.
        if (account_ && id != *account_)
            continue;
        out.append(panel(QStringLiteral("mandate-") + id, text(account.value(QStringLiteral("label"))),
                         text(account.value(QStringLiteral("zorvane_account_number"))) + u'\n'
                             + RevenueRules::purposeLabel(account.value(QStringLiteral("purpose_code"))),
                         {button(QStringLiteral("members"), id, QStringLiteral("Voir les mandats"),
                                 QStringLiteral("group"), !busy_)}));
    }
    return out;
}

// Lists banks first, then cabins. Each button carries the position in its own source list, and the
// action name, bank or agency, says which list is meant.
QVariantList EnterpriseRevenueScreenState::partnerPanels() const
{
    QVariantList out;
    out.append(panel(QStringLiteral("commissions"), QStringLiteral("Commissions des retraits"),
                     QStringLiteral("Le devis indique la part Zorvane et celle du propriétaire de cabine ou de la banque. "
                                    "Désignez le compte bénéficiaire avant paiement.")));
    for (int i = 0; i < bankCommissions_.size(); ++i) {
        const QVariantMap bank = bankCommissions_.at(i).toMap();
        QString body;
        // The missing organization is tested before the missing account because it blocks the
        // choice: chooseCommission answers such a bank with a notice instead of a form.
        if (text(bank.value(QStringLiteral("bank_organization_id"))).isEmpty())
            body = QStringLiteral("Liaison bancaire à faire valider avant tout changement de bénéficiaire. La destination "
                                  "historique reste inchangée.");
        else if (text(bank.value(QStringLiteral("commission_account_id"))).isEmpty())
            body = QStringLiteral("Banque · compte de commission à définir");
        else
            body = QStringLiteral("Banque · bénéficiaire désigné");
        out.append(panel(QStringLiteral("bank-") + QString::number(i), text(bank.value(QStringLiteral("bank_name"))), body,
                         {button(QStringLiteral("bank"), QString::number(i), QStringLiteral("Choisir le compte bancaire"),
                                 QStringLiteral("account_balance"), !busy_)}));
    }
    // i counts all agencies, including those skipped below. If position 0 is another type and
    // position 1 is a cabin, the cabin gets the key "agency-1" and the argument "1", which still
    // point at its place in agencyCommissions_.
    for (int i = 0; i < agencyCommissions_.size(); ++i) {
        const QVariantMap agency = agencyCommissions_.at(i).toMap();
        if (text(agency.value(QStringLiteral("agency_type"))) != u"cabine")
            continue;
        out.append(panel(QStringLiteral("agency-") + QString::number(i), text(agency.value(QStringLiteral("agency_name"))),
                         text(agency.value(QStringLiteral("commission_account_id"))).isEmpty()
                             ? QStringLiteral("Cabine · compte du propriétaire à définir")
                             : QStringLiteral("Cabine · bénéficiaire désigné"),
                         {button(QStringLiteral("agency"), QString::number(i),
                                 QStringLiteral("Choisir le compte propriétaire"), QStringLiteral("storefront"), !busy_)}));
    }
    return out;
}

QVariantList EnterpriseRevenueScreenState::treasuryPanels() const
{
    QVariantList rows;
    // One row for each position, with its own currency. No total is formed, since amounts in USD
    // and CDF cannot be added.
    for (const QVariant &row : fxPositions_) {
        const QVariantMap position = row.toMap();
        const QString currency = text(position.value(QStringLiteral("currency")));
        rows.append(QVariantMap{{QStringLiteral("start"), currency},
                                {QStringLiteral("end"), financialMoneyText(position.value(QStringLiteral("balance")), currency)}});
    }
    QVariantList out;
    // The button is disabled while a movement is pending, matching the refusal at the start of
    // fund().
    out.append(panel(QStringLiteral("fx"), QStringLiteral("Réserve de change"),
                     QStringLiteral("Chaque devise possède sa propre liquidité financée. Les soldes USD et CDF ne sont pas "
                                    "additionnés."),
                     {button(QStringLiteral("fund"), QString(), QStringLiteral("Affecter ou retourner des fonds"),
                             QStringLiteral("swap_horiz"), !busy_ && !pendingFx_)},
                     rows));
    // Shows amount and currency from the stored payload, the same map that resumeFx sends, so the
    // user sees exactly what would be resumed. This panel and an enabled fund button exclude each
    // other.
    if (pendingFx_) {
        const QVariantMap body = pendingFx_->value(QStringLiteral("payload")).toMap();
        out.append(panel(QStringLiteral("fx-pending"), QStringLiteral("Résultat à vérifier"),
                         financialMoneyText(body.value(QStringLiteral("amount")), text(body.value(QStringLiteral("currency"))))
                             + QStringLiteral("\nLa demande conserve sa référence. Reprendre renvoie le résultat initial "
                                              "sans doubler le mouvement."),
                         {button(QStringLiteral("resume"), QString(), QStringLiteral("Vérifier / reprendre"),
                                 QStringLiteral("restart_alt"), !busy_)}));
    }
    return out;
}

// Chooses the panels for the current tab. Without the root role the list is empty, and tailPanels
// applies the same test, so neither part shows anything.
QVariantList EnterpriseRevenueScreenState::headPanels() const
{
    if (!rootRole())
        return {};
    switch (tabIndex_) {
    case 0:
        return recettesPanels();
    // This tab is split in two: the activation and the explanation come from here, the list of
    // reserves from tailPanels.
    case 1:
        return {activationPanel(),
                panel(QStringLiteral("slots"), QStringLiteral("Emplacements réservés Zorvane 1–1000"),
                      QStringLiteral("Les comptes financiers sont distincts des numéros du personnel. Recettes : 21–50 ; "
                                     "banques : 51–100 ; cabines : 301–900. Une réserve attend son affectation "
                                     "explicite ; aucune identité personnelle n’est convertie ici."))};
    case 2:
        return mandatePanels();
    case 3:
        return partnerPanels();
    // Index 4 and any other value outside 0 to 3 end here, so an unexpected index shows the
    // treasury and not a blank tab.
    default:
        return treasuryPanels();
    }
}

// Supplies the reserve list, which exists on the second tab only; the other tabs get an empty
// list.
QVariantList EnterpriseRevenueScreenState::tailPanels() const
{
    QVariantList out;
    if (!rootRole() || tabIndex_ != 1)
        return out;
    // Uses the same filter and search text as reserveCountLine and reserveMoreText, so the list,
    // the count and the remaining number agree.
    const QVariantList matching = RevenueRules::matchingReserves(moneyAccounts_, reserveSearch_);
    // The loop stops at the end of the matches or at the limit, whichever comes first: 130 matches
    // with a limit of 50 give 50 panels, and 30 matches give 30.
    for (int i = 0; i < matching.size() && i < visibleReserves_; ++i) {
        const QVariantMap account = matching.at(i).toMap();
        const QString id = text(account.value(QStringLiteral("account_id")));
        const QString status = text(account.value(QStringLiteral("reserve_status")));
        const QString purpose = text(account.value(QStringLiteral("purpose_code")));
        QVariantList buttons;
        // The status decides the button: a candidate leads to its restrictions, a converted
        // account to its managers. Another status gets no button and is shown for information.
        if (status == u"candidate")
            buttons.append(button(QStringLiteral("inspect"), id, QStringLiteral("Consulter les restrictions"),
                                  QStringLiteral("policy"), !busy_));
        else if (status == u"converted")
            buttons.append(button(QStringLiteral("members"), id, QStringLiteral("Gestionnaires"),
                                  QStringLiteral("manage_accounts"), true));
        // The key uses the account id and not the position, so a panel keeps its identity when a
        // search changes which reserves come before it.
        out.append(panel(QStringLiteral("reserve-") + id,
                         ZorvaneAccountNumber::format(text(account.value(QStringLiteral("zorvane_account_number")))),
                         text(account.value(QStringLiteral("label"))) + QStringLiteral(" · ")
                             + RevenueRules::reserveStatus(status) + u'\n' + RevenueRules::purposeLabel(purpose),
                         buttons));
    }
    return out;
}
