// Every route of the application, in matching order. One line a route:
// at(depth, declared path, screen, {arguments}); a child (depth n) belongs to
// the nearest route above it at depth n-1 and declares only its own segments.
// `orElse(location)`: where a workspace's home leads while no module holds
// its screen (the root home to the tool catalog, the admin home to the page
// of its users' space that exists).

#include "route_table_p.h"

namespace RouteTableDetail {
namespace {

// Fields not passed here keep the defaults of Route: no redirect, no gate, no name, KeyKind::None.
// Setters such as gate() or keyByQuery() are chained on the returned temporary and hand back a
// reference to it, from which the list element is copied, so never store that reference beyond the
// expression.
Route at(int depth, const QString &path, const QString &screen, QList<Arg> args = {})
{
    Route route;
    route.depth = depth;
    route.path = path;
    route.screen = screen;
    // The list was taken by value, so moving it hands over the caller's temporary instead of
    // sharing and detaching it.
    route.args = std::move(args);
    return route;
}

// `path` holds only the route's own segments while `to` is a complete location. redirect(1,
// "deposit", "/cabine/cash-deposit") under /agency makes /agency/deposit lead to
// /cabine/cash-deposit. The screen stays empty, which is what marks a route as a redirect, and a
// redirect carries no arguments.
Route redirect(int depth, const QString &path, const QString &to)
{
    Route route;
    route.depth = depth;
    route.path = path;
    route.redirectTo = to;
    return route;
}

// The value travels in `on`; source, literal and off stay empty. These helpers fill Arg by
// position (kind, property, source, literal, on, off), so a change to the member order in the
// header must be followed in each of them. Swapping two members of the same type would still
// compile.
Arg fixed(const QString &property, const QVariant &value)
{
    return {ArgKind::Fixed, property, {}, {}, value, {}};
}

// A value the screen never gets on this route ("no token", "no contact").
Arg absent(const QString &property)
{
    // This is a Fixed argument whose QVariant is invalid, so the property is still listed on the
    // route, unlike one that is simply left out. It also differs from fixed(property, QString()),
    // which carries a valid variant holding an empty text.
    return {ArgKind::Fixed, property, {}, {}, QVariant(), {}};
}

// An optional text from the query; the query key defaults to the property name.
Arg query(const QString &property, const QString &key = {})
{
    // query("from") reads ?from=, while query("bankId", "bank_id") reads ?bank_id= into the
    // property bankId. The second form is needed wherever the location spells the key differently
    // from the property.
    return {ArgKind::Query, property, key.isEmpty() ? property : key, {}, {}, {}};
}

// The comparison is exact and a missing key counts as false, so the screen gets a bool either way.
// Several flags may read one key: on /recover-phone, mode=pin sets pinMode alone, mode=forgot-pin
// sets forgotPinMode alone, and any other mode leaves both false.
Arg flag(const QString &property, const QString &key, const QString &literal)
{
    return {ArgKind::QueryFlag, property, key, literal, true, false};
}

// Like flag() but with two free values. On /kyc, choice("targetLevel", "level", "3", 3, 2) gives 3
// for level=3 and 2 for everything else, level=4 and a missing level included. The literal is text
// even when the results are numbers.
Arg choice(const QString &property, const QString &key, const QString &literal, const QVariant &on, const QVariant &off)
{
    return {ArgKind::QueryChoice, property, key, literal, on, off};
}

// A path parameter; the parameter name defaults to the property name.
Arg param(const QString &property, const QString &name = {})
{
    // The name must equal a ":name" segment of the route's full path, which may be declared by a
    // parent: votes/:voteId/results takes voteId from the line above it at depth 1. Give both
    // names when they differ, as in param("institutionId", "orgId").
    return {ArgKind::Param, property, name.isEmpty() ? property : name, {}, {}, {}};
}

// Unlike param(), the value must be a whole number from 1 to 1000: "1000" is passed on, while "0",
// "1001" and "abc" leave the property absent. The route still matches in those cases, since the
// check concerns the argument and not the path.
Arg staffNumber(const QString &property, const QString &name)
{
    return {ArgKind::StaffNumber, property, name, {}, {}, {}};
}

// Reads the navigation extra, not the location, so a route opened by its path alone has nothing
// here. It can stand beside extraOf() on one route: there is a single extra, and on /transfer it
// fills either recipientText or contact, by its type.
Arg extraText(const QString &property)
{
    return {ArgKind::ExtraText, property, {}, {}, {}, {}};
}

// The metatype name goes into `source` and is compared as text, so the compiler can't check it.
// Renaming the C++ type without changing the string here leaves the argument unfilled.
Arg extraOf(const QString &property, const QString &type)
{
    return {ArgKind::ExtraOf, property, type, {}, {}, {}};
}

// One entry stands for several arguments, read from the fields of the extra map, which is why even
// the property name is empty. It serves /checkout, where /checkout/:paymentCode instead takes the
// code from the path and fixed values for the rest.
Arg checkoutExtra()
{
    return {ArgKind::Checkout, {}, {}, {}, {}, {}};
}

// Shared by the routes that can open with a contact already chosen, so that they all name the same
// metatype. Both constants are built with this file's statics, so routeSections() must not be
// called from the static initialiser of another file.
const QString contactIntent = QStringLiteral("ContactPaymentIntent");
// Used twice on each deposit and withdraw route, once for the argument and once for the key. Both
// must name the same type, or a new payload could reach the screen without changing its identity.
const QString qrPayload = QStringLiteral("ZorvaneQrPayload");

// These routes belong to no branch of the shell. The two invite routes reuse the detail screens of
// the personal services: here the token is given and the id is absent, there it is the reverse, so
// the screen can tell the two ways in apart. Their paths have three segments and can't be taken by
// /cagnottes/:campaignId or /ticket-events/:eventId, which have two.
QList<Route> topLevel()
{
    // A route whose arguments hang on a query value is often keyed by it as well: /recover-phone
    // is keyed by `mode`, so going from mode=pin to mode=forgot-pin gives the screen another
    // identity although the path stays the same.
    return {
        at(0, "/", "SplashScreen"),
        at(0, "/about", "AboutAppScreen"),
        at(0, "/help-manual", "AppDocumentationScreen", {fixed("releaseNotes", false)}),
        at(0, "/release-notes", "AppDocumentationScreen", {fixed("releaseNotes", true)}),
        at(0, "/onboarding", "OnboardingScreen"),
        at(0, "/login", "LoginScreen", {extraText("initialEmail")}),
        at(0, "/register", "RegisterScreen"),
        at(0, "/recover-phone", "PhoneRecoveryScreen", {flag("pinMode", "mode", "pin"), flag("forgotPinMode", "mode", "forgot-pin")}).keyByQuery("mode"),
        at(0, "/account-security/cases", "AccountSecurityCasesScreen", {query("userId", "user_id"), extraText("email"), flag("pinRequests", "mode", "pin-requests")}),
        at(0, "/security", "SecurityScreen"),
        at(0, "/access-denied", "AccessDeniedScreen", {query("from")}),
        at(0, "/company-treasury", "CompanyTreasuryScreen"),
        at(0, "/cagnottes/invite/:token", "CagnotteDetailScreen", {param("token"), absent("campaignId")}),
        at(0, "/ticket-events/invite/:token", "TicketEventScreen", {param("token"), absent("eventId"), fixed("transportMode", false)}),
    };
}

// /tirages is keyed by the same `game` it passes on, so game=a and game=b are two identities of
// one screen.
QList<Route> homeBranch()
{
    return {
        // The dashboard reads the system clock by default.
        at(0, "/dashboard", "DashboardScreen"),
        at(0, "/tirages", "TirageGamesScreen", {query("game")}).keyByQuery("game"),
    };
}

// "statements" becomes /transactions/statements because /transactions is the nearest line above at
// depth 0. /payment-recovery starts a new first-level route, so a depth 1 line added after it
// would become its child and no longer one of /transactions.
QList<Route> historyBranch()
{
    return {
        at(0, "/transactions", "TransactionsScreen"),
        at(1, "statements", "AccountStatementScreen", {query("account")}),
        at(0, "/payment-recovery", "FinancialIntentsScreen", {flag("mobileMoneyOnly", "service", "mobile-money")}).keyByQuery("service"),
    };
}

// Both arguments are constants of the route, so nothing in the location or the extra can change
// them.
QList<Route> beneficiariesBranch()
{
    return {
        at(0, "/beneficiaries", "BeneficiariesScreen", {fixed("embedded", false), fixed("bottomInset", 24)}),
    };
}

// The redirects point into /cabine, which is declared in branch 5, so following one leaves this
// branch. Two old and new spellings may share a target, as "deposit" and "cash-deposit" do.
QList<Route> agencyBranch()
{
    // "transfer" and "register" reuse screens that other routes feed from outside. Here the
    // recipient and the contact are absent and the target level is fixed at 2, whatever extra or
    // query comes along; /transfer and /kyc read those values instead.
    return {
        at(0, "/agency", "AgencyDashboardScreen"),
        at(1, "create", "AgencyOnboardingScreen", {query("view")}),
        at(1, "receive", "QRReceiveScreen"),
        at(1, "transfer", "TransferScreen", {absent("recipientText"), absent("contact"), fixed("nationalMode", true)}),
        at(1, "register", "KycScreen", {fixed("targetLevel", 2), fixed("pendingReview", false)}),
        at(1, "admin", "AgencyAdminScreen"),
        redirect(1, "deposit", "/cabine/cash-deposit"),
        redirect(1, "cash-deposit", "/cabine/cash-deposit"),
        redirect(1, "cash-withdraw", "/cabine/cash-withdraw"),
        at(1, "cash-closures", "AgencyCashClosureScreen"),
        at(1, "revenue", "AgencyRevenueScreen"),
        at(1, "intl-transfer", "AgencyIntlScreen"),
    };
}

// "pay-bill" opens the same screen as /bills, but as a child of /bank, so its parent in the tree
// is the bank's home. The `bank_id` key belongs to the query, so /bank/admin matches with or
// without it.
QList<Route> bankBranch()
{
    return {
        at(0, "/bank", "BankTellerScreen"),
        at(1, "pay-bill", "BillsScreen"),
        at(1, "tickets", "BankTicketsScreen"),
        at(1, "history", "BankHistoryScreen"),
        at(1, "admin", "BankAdminScreen", {query("bankId", "bank_id")}),
        at(1, "partner-portal", "BankPartnerPortalScreen", {query("bankId", "bank_id")}),
    };
}

// Order matters most here because literal and parameter segments compete. "weekend-passes" and
// "tournaments" must stay above ":eventId", and "create" above ":orgId", or /organizations/create
// would open an organization whose id is "create". Depth 2 lines must also stay right under their
// parent: a line at depth 1 put between ":orgId" and "payroll" would take over payroll and the
// lines after it.
QList<Route> personalServicesBranch()
{
    // Paths such as /profile/details are written in full at depth 0, so they have no parent,
    // unlike /debts/:debtId. The key follows what fills the screen: /deposit is keyed by its
    // payload and unkeyed without one, /withdraw falls back to `mode` when no payload came, and
    // /merchant-extras uses the whole location because both `tab` and `reference` feed it.
    return {
        at(0, "/profile", "ProfileScreen"),
        at(0, "/profile/details", "ProfileDetailsScreen"),
        at(0, "/profile/edit", "ProfileEditScreen", {query("section")}),
        at(0, "/profile/identity", "ProfileIdentityScreen"),
        at(0, "/profile/photo", "ProfilePhotoScreen"),
        at(0, "/profile/contact", "ProfileContactScreen"),
        at(0, "/profile/origins", "ProfileOriginsScreen"),
        at(0, "/profile/activity", "ProfileActivityScreen"),
        at(0, "/profile/account", "ProfileAccountScreen"),
        at(0, "/profile/verification", "ProfileVerificationScreen"),
        at(0, "/settings/security", "AccountSecurityScreen"),
        at(0, "/settings/phone-protection", "PhoneProtectionScreen"),
        at(0, "/settings/notifications", "NotificationsSettingsScreen"),
        at(0, "/settings/appearance", "PersonalAppearanceScreen"),
        at(0, "/settings", "SettingsScreen"),
        at(0, "/sessions", "SessionsScreen"),
        at(0, "/privacy", "PrivacyScreen"),
        at(0, "/account-rules", "AccountRulesScreen", {flag("migrationFirst", "section", "migration")}),
        at(0, "/help-support", "HelpSupportScreen"),
        at(0, "/support-tickets", "TransactionSupportScreen", {fixed("rootMode", false), query("dossier")}),
        at(0, "/kyc", "KycScreen", {choice("targetLevel", "level", "3", 3, 2), flag("pendingReview", "pending", "1")}),
        at(0, "/change-password", "ChangePasswordScreen"),
        at(0, "/change-phone", "ChangePhoneScreen"),
        at(0, "/change-pin", "ChangePinScreen"),
        at(0, "/exchange", "ExchangeScreen"),
        at(0, "/escrow", "EscrowScreen", {extraOf("intent", "ContactEscrowIntent")}),
        at(0, "/debts", "DebtScreen", {extraOf("contact", contactIntent), extraOf("proposalMode", "DebtProposalMode")}),
        at(1, ":debtId", "DebtScreen", {param("debtId")}),
        at(0, "/rentals", "RentalsScreen"),
        at(1, ":rentalId", "RentalsScreen", {param("rentalId")}),
        at(0, "/group-purchases", "GroupPurchasesScreen", {extraOf("chatPreview", "GroupPurchaseChatPreview"), query("campaign")}).keyByQuery("campaign"),
        at(0, "/reservations", "ReservationsScreen"),
        at(1, ":reservationId", "ReservationsScreen", {param("reservationId")}),
        at(0, "/savings", "SavingsScreen"),
        at(1, ":goalId", "SavingsGoalScreen", {param("goalId")}),
        at(0, "/cagnottes", "CagnottesScreen", {extraOf("contact", contactIntent)}),
        at(1, ":campaignId", "CagnotteDetailScreen", {param("campaignId"), absent("token")}),
        at(0, "/ticket-events", "TicketingScreen", {fixed("transportMode", false)}),
        at(1, "weekend-passes", "WeekendPassScreen", {query("pass")}).keyByQuery("pass"),
        at(1, "tournaments", "TournamentScreen", {absent("tournamentId")}),
        at(2, ":tournamentId", "TournamentScreen", {param("tournamentId")}),
        at(1, ":eventId", "TicketEventScreen", {param("eventId"), absent("token"), fixed("transportMode", false), flag("showOrders", "section", "orders")}),
        at(0, "/gift-cards", "GiftCardsScreen", {extraOf("contact", contactIntent)}),
        at(1, ":giftId", "GiftCardDetailScreen", {param("giftId")}),
        at(0, "/transport", "TicketingScreen", {fixed("transportMode", true)}),
        at(1, ":eventId", "TicketEventScreen", {param("eventId"), absent("token"), fixed("transportMode", true), flag("showOrders", "section", "orders")}),
        at(0, "/merchant-extras", "MerchantExtrasScreen", {fixed("manage", false), flag("challenges", "tab", "challenges"), query("reference")}).keyByLocation(),
        at(1, "manage", "MerchantExtrasScreen", {fixed("manage", true), fixed("challenges", false)}),
        at(0, "/sharemix", "ShareMixScreen", {extraOf("contact", contactIntent)}),
        at(1, ":expenseId", "ShareMixDetailScreen", {param("expenseId")}),
        at(0, "/family", "FamilyScreen", {extraOf("contact", contactIntent)}),
        at(1, ":familyId", "FamilyDetailScreen", {param("familyId"), extraOf("contact", contactIntent)}),
        at(0, "/tontines", "TontinesScreen"),
        at(1, ":tontineId", "TontineDetailScreen", {param("tontineId")}),
        at(0, "/mobile-money", "MobileMoneyScreen"),
        at(0, "/cabines", "CabinesManagementScreen"),
        at(0, "/cabine", "CabineDashboardScreen"),
        at(1, "create", "CabineOnboardingScreen", {query("view"), query("cabineId", "id")}),
        at(1, "receive", "QRReceiveScreen"),
        at(1, "cash-deposit", "CabineDepositScreen"),
        at(1, "cash-withdraw", "CabineWithdrawScreen"),
        at(1, "network", "CabineNetworkScreen", {query("agencyId", "agency_id")}),
        at(1, "partner-invoices", "CabinePartnerInvoiceScreen"),
        at(1, "cash-closures", "CabineCashClosureScreen"),
        at(1, "revenue", "CabineRevenueScreen"),
        at(1, "airtime", "AirtimeCabineScreen", {query("cabineId", "cabine_id"), flag("review", "review", "1")}),
        at(2, "listing", "AirtimeListingScreen", {query("cabineId", "cabine_id")}),
        at(0, "/agences", "AgencesManagementScreen"),
        at(0, "/chat", "ChatScreen", {extraOf("contact", "ChatContactIntent")}),
        at(0, "/votes", "VotesScreen"),
        at(1, ":voteId", "VoteDetailScreen", {param("voteId"), fixed("mode", QStringLiteral("overview"))}),
        at(2, "candidature", "VoteCandidateScreen", {param("voteId")}),
        at(2, "voter", "VoteCastScreen", {param("voteId")}),
        at(2, "results", "VoteResultsScreen", {param("voteId")}),
        at(0, "/my-banks", "UserBankAccountsScreen", {query("from")}),
        at(0, "/billing", "BillingScreen"),
        at(0, "/agent-locator", "AgentLocatorScreen", {flag("international", "service", "international")}),
        at(0, "/cash-availability", "CashAvailabilityScreen", {query("locationId", "location_id")}),
        at(0, "/loyalty", "LoyaltyScreen"),
        at(0, "/payment-cards", "PaymentCardsScreen"),
        at(0, "/targeted-vouchers", "TargetedVouchersScreen", {fixed("merchantView", false)}),
        at(0, "/merchant/targeted-vouchers", "TargetedVouchersScreen", {fixed("merchantView", true)}),
        at(0, "/organizations", "OrganizationsScreen"),
        at(1, "create", "CreateOrganizationScreen", {query("type")}),
        at(1, ":orgId", "OrganizationDetailScreen", {param("orgId")}),
        at(2, "payroll", "OrganizationPayrollScreen", {param("orgId")}),
        at(2, "cabine-invoices", "OrganizationCabineInvoicesScreen", {param("orgId")}),
        at(2, "collection-space", "OrganizationCollectionSpaceScreen", {param("orgId")}),
        at(0, "/public-institutions", "PublicInstitutionsScreen"),
        at(1, ":orgId", "PayInstitutionScreen", {param("institutionId", "orgId")}),
        at(0, "/receive", "QRReceiveScreen"),
        at(0, "/scan", "QRScanScreen"),
        at(0, "/qr/scan", "QRScanScreen"),
        at(0, "/airtime", "AirtimeScreen", {extraOf("contact", contactIntent)}),
        at(0, "/bills", "BillsScreen"),
        at(0, "/transfer", "TransferScreen", {extraText("recipientText"), extraOf("contact", contactIntent)}),
        at(0, "/standing-orders", "StandingOrdersScreen"),
        at(0, "/checkout/:paymentCode", "CheckoutScreen", {param("paymentCode"), fixed("amount", 0.0), fixed("currency", QStringLiteral("USD")), fixed("recipientName", QStringLiteral("Marchand Zorvane")), fixed("recipientId", QString()), absent("orderId")}),
        at(0, "/checkout", "CheckoutScreen", {checkoutExtra()}),
        at(0, "/merchant/register", "MerchantRegistrationScreen"),
        at(0, "/merchant/encaissement", "MerchantCollectionScreen"),
        at(0, "/merchant/api-keys", "MerchantApiKeysScreen"),
        at(0, "/deposit", "DepositScreen", {extraOf("payload", qrPayload)}).keyByPayload(qrPayload),
        at(0, "/withdraw", "WithdrawScreen", {flag("beneficiaryMode", "mode", "beneficiary"), extraOf("payload", qrPayload)}).keyByPayloadElseQuery(qrPayload, "mode"),
        at(0, "/withdraw/tickets", "WithdrawalTicketsScreen", {flag("beneficiaryMode", "mode", "beneficiary")}).keyByQuery("mode"),
        at(0, "/withdraw/tickets/:ticketId", "WithdrawalTicketScreen", {param("ticketId")}),
    };
}

// gate() names the capability tied to a route, and several routes may share one: agency and bank
// pages have their own, while mobile-money and airtime use "transactions". The orElse() locations
// are plain text, so renaming "users" or "downgrade-requests" means changing them too.
QList<Route> professionalBranch()
{
    // The fallbacks form a chain: while no module holds the screen of /admin it leads to
    // /admin/users, and while that one has none either, to /admin/users/downgrade-requests. The
    // last has no fallback, which ends the chain; pointing it back up would make a loop.
    return {
        at(0, "/agent/accounts", "ProfessionalAgentAccountsScreen"),
        at(0, "/agent/profile", "ProfessionalAgentProfileScreen"),
        at(0, "/admin", "AdminDashboardScreen").gate("dashboard").orElse("/admin/users"),
        at(1, "bill-settlements", "BillSettlementScreen"),
        at(1, "users", "AdminUsersScreen").gate("users").orElse("/admin/users/downgrade-requests"),
        at(2, "downgrade-requests", "AccountDowngradeReviewScreen").gate("users"),
        at(1, "banks", "AdminBanksScreen").gate("banks"),
        at(1, "agencies", "AdminAgenciesScreen").gate("agencies"),
        at(1, "transactions", "AdminTransactionsScreen").gate("transactions"),
        at(1, "mobile-money", "AdminMobileMoneyScreen").gate("transactions"),
        at(2, "channels", "AdminMobileMoneyChannelsScreen"),
        at(1, "airtime", "AdminAirtimeScreen").gate("transactions"),
        at(1, "billing", "AdminBillingScreen").gate("billing"),
        at(1, "votes", "RootVotesScreen", {fixed("adminApi", true), fixed("title", QStringLiteral("Votes super admin"))}),
        at(1, "kyc", "AdminKycScreen").gate("kyc"),
        at(1, "debug", "DebugScreen").gate("debug"),
    };
}

// Many screens also exist outside /root and are declared again here so that their parent is /root.
// The fixed arguments tell the two uses apart: "votes" passes adminApi false where /admin/votes
// passes true, and "support-tickets" passes rootMode true where /support-tickets passes false.
QList<Route> rootBranch()
{
    // Each depth 1 path starts with its own literal segment, so their relative order doesn't
    // decide a match, but a depth 2 line must follow its parent. One line may declare several
    // segments: /root/personnel/12/u7 gives staffNumber 12 and userId "u7". For
    // enterprise-accounts, tab=mandates gives initialTab 2 and anything else 0.
    return {
        at(0, "/root", "RootDashboardScreen").orElse("/root/modules"),
        at(1, "services", "RootZorvaneServicesScreen"),
        at(1, "airtime-catalog", "RootAirtimeCatalogScreen"),
        at(1, "airtime-listing", "RootAirtimeListingScreen"),
        at(1, "users", "RootUsersScreen"),
        at(2, ":userId", "RootUserDetailScreen", {param("userId"), flag("documentsFirst", "section", "documents")}),
        at(1, "modules", "RootModulesScreen"),
        at(1, "legal", "RootLegalScreen"),
        at(1, "guide", "RootWorkspaceGuideScreen"),
        at(1, "revenue-account-management", "RootRevenueAccountManagementScreen"),
        at(2, ":accountId", "RootRevenueAccountManagementDetailScreen", {param("accountId")}),
        at(1, "revenue-accounts", "RootRevenueAccountsScreen"),
        at(2, ":accountId", "RootRevenueAccountDetailScreen", {param("accountId")}),
        at(1, "entities", "RootEntitiesScreen", {query("tab")}),
        at(1, "entity/:entityType/:entityId", "RootEntityDetailScreen", {param("entityType"), param("entityId")}),
        at(1, "view-user/:userId", "RootUserViewScreen", {param("userId")}),
        at(1, "work-queue", "RootWorkQueueScreen"),
        at(1, "validations", "RootValidationCenterScreen"),
        at(1, "alerts", "RootAlertsScreen"),
        at(1, "search", "RootSearchScreen"),
        at(1, "data-quality", "RootDataQualityScreen"),
        at(1, "support", "RootSupportScreen"),
        at(1, "support-tickets", "TransactionSupportScreen", {fixed("rootMode", true), query("dossier")}),
        // The transfer of the root home: back, and the close after its
        // receipt, return to the root workspace it was opened from.
        at(1, "transfer", "TransferScreen", {extraText("recipientText"), extraOf("contact", contactIntent)}),
        // Its other three operations, likewise.
        at(1, "deposit", "DepositScreen", {extraOf("payload", qrPayload)}).keyByPayload(qrPayload),
        at(1, "withdraw", "WithdrawScreen", {flag("beneficiaryMode", "mode", "beneficiary"), extraOf("payload", qrPayload)}).keyByPayloadElseQuery(qrPayload, "mode"),
        at(1, "receive", "QRReceiveScreen"),
        at(1, "business-rules", "RootBusinessRulesScreen"),
        at(1, "rule-simulator", "RootRuleSimulatorScreen"),
        at(1, "accounting", "RootAccountingScreen"),
        at(1, "cash-closures", "RootCashClosuresScreen"),
        at(1, "entity-health", "RootEntityHealthScreen"),
        at(1, "sensitive-approvals", "RootSensitiveApprovalsScreen"),
        at(1, "document-center", "RootDocumentCenterScreen"),
        at(1, "receipt-proofs", "RootReceiptProofJournalScreen"),
        at(1, "decision-history", "RootDecisionHistoryScreen"),
        at(1, "agencies", "RootAgenciesScreen", {query("type")}),
        at(1, "finance", "RootFinanceScreen"),
        at(1, "reserved-accounts", "RootReservedAccountsScreen"),
        at(1, "account-tiers", "RootAccountTiersScreen"),
        at(1, "financial-account-register", "RootFinancialAccountRegisterScreen"),
        // The staff list and the page of one staff member; that page shows the
        // salary panel of the staff number.
        at(1, "personnel", "RootPersonnelScreen"),
        at(2, ":number/:userId", "RootPersonnelDetailScreen", {staffNumber("staffNumber", "number"), param("userId")}).named("root-personnel-detail"),
        at(1, "enterprise-accounts", "EnterpriseRevenueScreen", {choice("initialTab", "tab", "mandates", 2, 0), query("account")}),
        at(1, "audit", "RootAuditScreen", {query("criticalChange", "critical_change")}),
        at(1, "agencies-pending", "RootAgenciesPendingScreen"),
        at(1, "agency-rules", "RootAgencyRulesScreen"),
        at(1, "zorvane-revenue", "RootZorvaneRevenueScreen"),
        at(1, "statistics", "RootStatisticsScreen"),
        at(1, "partner-banks", "RootPartnerBanksScreen"),
        at(1, "bank-reconciliation", "RootBankReconciliationScreen"),
        at(1, "escrow-disputes", "RootEscrowDisputesScreen"),
        // Tools root shares with the admin space, opened inside his own workspace.
        at(1, "downgrade-requests", "AccountDowngradeReviewScreen"),
        at(1, "bill-settlements", "BillSettlementScreen"),
        at(1, "company-treasury", "CompanyTreasuryScreen"),
        at(1, "votes", "RootVotesScreen", {fixed("adminApi", false), fixed("title", QStringLiteral("Gestion des votes"))}),
        at(1, "tontines", "RootTontinesScreen"),
        at(1, "tirages", "RootTirageGamesScreen"),
        at(1, "admin-permissions", "RootAdminPermissionsScreen"),
        at(1, "settings", "RootSettingsScreen"),
        at(1, "appearance", "RootAppearanceScreen"),
        at(1, "platform-statistics", "RootPlatformStatisticsScreen"),
    };
}

// The detail is keyed by the path alone, since both its arguments come from there. /discover/a/1
// and /discover/a/2 are two identities, while a change in the query after /discover/a/1 keeps the
// same one, which keyByLocation() would not.
QList<Route> discoveryBranch()
{
    return {
        at(0, "/discover", "DiscoverScreen"),
        at(1, ":kind/:reference", "DiscoverDetailScreen", {param("kind"), param("reference")}).keyByPath(),
    };
}

} // namespace

// The whole table is built anew on each call, so a caller should keep the result instead of asking
// again for every navigation.
QList<Section> routeSections()
{
    // The numbers are the shell's branch indexes, written by hand and not derived from the
    // position in the list. A branch inserted in the middle means renumbering those after it, here
    // and wherever the shell counts its branches. Moving a route between functions changes its
    // branch and its place in the matching order, not its path.
    return {
        {-1, topLevel()},
        {0, homeBranch()},
        {1, historyBranch()},
        {2, beneficiariesBranch()},
        {3, agencyBranch()},
        {4, bankBranch()},
        {5, personalServicesBranch()},
        {6, professionalBranch()},
        {7, rootBranch()},
        {8, discoveryBranch()},
    };
}

} // namespace RouteTableDetail
