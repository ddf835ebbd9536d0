/*
 * Holds what the profile pages show and do: it reads one profile record and derives from it the
 * texts, rows, links and service tiles of the page named by page_. A load or background refresh
 * ends in runLoad, which replaces the snapshot; the getters build their maps afresh from that
 * snapshot and the auth provider, and changed() tells the view to read them again. Requests carry
 * a generation, so an answer that is no longer current is dropped. open() notes the route it asks
 * for, and setCurrent() uses that note on return to decide on a reload.
 */
#include "profile_page_state.h"

#include "foundation/auth/app_permissions.h"
#include "foundation/auth/auth_provider.h"
#include "foundation/auth/identity_review.h"
#include "client/core/http_client.h"
#include "personal/home/service_catalog.h"
#include "profile_data_source.h"
#include "profile_header_record.h"
#include "profile_record.h"
#include "foundation/shell/account_migration.h"
#include "foundation/shell/background_page_sync.h"
#include "foundation/shell/holder_interfaces.h"
#include "foundation/shell/wallet_app.h"

#include <QClipboard>
#include <QDateTime>
#include <QGuiApplication>
#include <QTimer>

namespace {

// The active money account the navigation guard reads, or none.
std::optional<QJsonObject> activeMoneyAccount()
{
    if (WalletApp *app = WalletApp::current()) {
        if (auto *accounts = app->holderAs<MoneyAccountsHolder>(HolderSlot::moneyAccounts))
            return accounts->activeAccount();
    }
    return std::nullopt;
}

// Whether the navigation guard lets the signed-in role open `route`, with
// the active money account it reads for professional agents.
bool mayOpen(const AuthProvider *auth, const QString &route)
{
    if (!auth)
        return false;
    return AppPermissions::canAccessRoute(auth->role(), route, auth->isProfessionalAgent(), auth->agentWorkspace(),
                                          activeMoneyAccount());
}

// Checked by canChangeTier; homeReloadsAfter spells the same route out, so a change here has to be
// made there too.
const QString migrationRoute = QStringLiteral("/account-rules?section=migration");

constexpr int noticeMs = 4000;

QVariantMap field(const QString &label, const QString &value)
{
    return {{QStringLiteral("label"), label}, {QStringLiteral("value"), value}};
}

QVariantMap link(const char *icon, const QString &title, const QString &subtitle, const char *route)
{
    return {{QStringLiteral("icon"), QLatin1String(icon)},
            {QStringLiteral("title"), title},
            {QStringLiteral("subtitle"), subtitle},
            {QStringLiteral("route"), QLatin1String(route)}};
}

QString toneWord(ProfileVerificationTone tone)
{
    switch (tone) {
    case ProfileVerificationTone::verified:
        return QStringLiteral("verified");
    case ProfileVerificationTone::pending:
        return QStringLiteral("pending");
    case ProfileVerificationTone::rejected:
        return QStringLiteral("rejected");
    case ProfileVerificationTone::neutral:
        break;
    }
    return QStringLiteral("neutral");
}

QString flagText(std::optional<bool> flag, const char *yes, const char *no, const char *unknown)
{
    // An absent flag is its own answer, kept apart from false. The words are decoded as UTF-8
    // because some carry accents, such as Confirmé.
    if (!flag)
        return QString::fromUtf8(unknown);
    return QString::fromUtf8(*flag ? yes : no);
}

// "Membre depuis mars 2024" from the creation date, in the date's own month.
QString membership(const ProfileSnapshot &profile)
{
    const QString created = profile.text(QStringLiteral("created_at"));
    if (created.isEmpty() || created.startsWith(u"0000-00-00"))
        return QString();
    const QString shown = profile.date(QStringLiteral("created_at"));
    // The month and year are cut out by position, which needs a ten-character text with a slash at
    // index 2. For 05/03/2024, mid(3, 2) is 03, months[2] is mars and mid(6) is 2024, giving
    // Membre depuis mars 2024.
    if (shown.size() != 10 || shown.at(2) != u'/')
        return QString();
    static const char *const months[] = {"janvier", "février", "mars",      "avril",   "mai",      "juin",
                                         "juillet", "août",    "septembre", "octobre", "novembre", "décembre"};
    const int month = shown.mid(3, 2).toInt();
    // toInt() gives 0 for text that is not a number, so this check also keeps months[month - 1]
    // inside the table.
    if (month < 1 || month > 12)
        return QString();
    return QStringLiteral("Membre depuis ") + QString::fromUtf8(months[month - 1]) + u' ' + shown.mid(6);
}

} // namespace

ProfilePageState::ProfilePageState(QObject *parent)
    : ProfilePageState(WalletApp::current() ? WalletApp::current()->authProvider() : nullptr,
                       WalletApp::current() ? WalletApp::current()->client() : HttpClient::instance(), parent)
{
}

ProfilePageState::ProfilePageState(AuthProvider *auth, HttpClient &client, QObject *parent)
    : ProfileSessionState(auth, parent)
    , client_(client)
    , source_(std::make_shared<ApiProfileDataSource>(client))
{
    noticeTimer_ = new QTimer(this);
    noticeTimer_->setSingleShot(true);
    noticeTimer_->setInterval(noticeMs);
    connect(noticeTimer_, &QTimer::timeout, this, [this] { showNotice(QString()); });
    // The refresh may ask for the provider after it is destroyed; the QPointer then hands out
    // null, not a dangling pointer.
    QPointer<AuthProvider> watched = auth;
    pageRefresh_ = std::make_unique<BackgroundPageRefresh>(
        this, nullptr, [watched]() -> const AuthProvider * { return watched.data(); },
        [this]() -> QCoro::Task<void> { return refreshPageInBackground(); });
}

ProfilePageState::~ProfilePageState() = default;

void ProfilePageState::setPage(const QString &page)
{
    if (page == page_)
        return;
    page_ = page;
    Q_EMIT changed();
}

void ProfilePageState::setCurrent(bool current)
{
    if (current == current_)
        return;
    current_ = current;
    Q_EMIT currentChanged();
    // Turning current again is the sign that a page opened by open() has closed. On the way down,
    // current turns false and openedRoute_ is kept for the return.
    if (!current_ || !openedRoute_)
        return;
    // The page opened above has closed.
    const QString route = *openedRoute_;
    // Route and generation are copied out and the note is cleared before anything else runs, so
    // one return leads to at most one reload, even if the session check below fails.
    const int generation = openedGeneration_;
    openedRoute_.reset();
    if (!profileRequestIsCurrent(generation))
        return;
    // A page other than home reloads after whatever it opened; home does so only for the routes
    // homeReloadsAfter accepts.
    if (!home() || homeReloadsAfter(route))
        load();
}

void ProfilePageState::setTab(const QString &tab)
{
    if (tab == tab_)
        return;
    tab_ = tab;
    Q_EMIT changed();
}

int ProfilePageState::circleColumns(qreal width, qreal textScale)
{
    // Large text forces one column whatever the width: at scale 1.4, 14 * 1.4 = 19.6 exceeds 19.
    // At scale 1, width 259 gives 1, 260 to just under 540 gives 2, and 540 gives 3.
    if (width < 260 || 14 * textScale > 19)
        return 1;
    return width >= 540 ? 3 : 2;
}

bool ProfilePageState::homeReloadsAfter(const QString &route)
{
    // The slash and question mark matter: /profile/edit and /kyc?level=3 match, while /profile
    // alone does not. /kyc is compared whole so that a longer route beginning with the same
    // letters does not count.
    return route.startsWith(u"/profile/") || route == u"/account-rules?section=migration" || route == u"/kyc"
        || route.startsWith(u"/kyc?") || route == u"/change-phone";
}

void ProfilePageState::profileSessionChanged()
{
    snapshot_.reset();
    loading_ = true;
    failed_ = false;
    // A request cut off by the change returns without clearing this flag, and a flag left set
    // would make runLoad turn away the silent refreshes.
    inFlight_ = false;
    tab_ = QStringLiteral("about");
    openedRoute_.reset();
    Q_EMIT changed();
    // The callback holds a weak pointer because it may run after the page is gone.
    QPointer<ProfilePageState> self(this);
    scheduleProfileLoad([self] {
        if (self)
            self->load();
    });
}

void ProfilePageState::load()
{
    // A QCoro task starts at once and runs on when its handle is dropped; runLoad handles a failed
    // read itself, so nothing needs to wait for it here.
    runLoad(false);
}

QCoro::Task<void> ProfilePageState::refreshPageInBackground()
{
    co_await runLoad(true);
}

QCoro::Task<void> ProfilePageState::runLoad(bool silent)
{
    // A background refresh gives way to a read under way. A load asked for by the page does not:
    // it begins a new request, and the generation tells the two answers apart.
    if (silent && inFlight_)
        co_return;
    inFlight_ = true;
    const int generation = beginProfileRequest();
    if (!profileRequestIsCurrent(generation))
        co_return;
    AuthProvider *auth = authHolder();
    // The epoch and the read number are taken before the first suspension, so that they describe
    // the session in which the read began; the provider gets both back with the answer.
    const qint64 epoch = client_.sessionEpoch();
    std::optional<int> readNumber;
    // Only home reports its reading to the provider; on other pages readNumber stays empty and the
    // answer is taken as it is.
    if (home() && auth)
        readNumber = auth->beginProfileRead();
    // The loading state is for a page with nothing to show; a refresh leaves the old snapshot on
    // screen.
    if (!snapshot_)
        loading_ = true;
    failed_ = false;
    Q_EMIT changed();

    QPointer<ProfilePageState> self(this);
    try {
        QJsonObject map;
        QCoro::Task<bool> reading = readProfile(source_, generation, map);
        if (!co_await std::move(reading))
            co_return;
        bool accepted = true;
        if (home() && auth)
            accepted = auth->syncConfirmedProfileCompletion(map, readNumber, epoch);
        inFlight_ = false;
        // An answer the provider turns down does not replace a snapshot already shown. With no
        // snapshot it is used all the same, since the page would otherwise have nothing to draw.
        if (!accepted && snapshot_) {
            loading_ = false;
            Q_EMIT changed();
            co_return;
        }
        snapshot_ = std::make_unique<ProfileSnapshot>(map);
        loading_ = false;
        Q_EMIT changed();
    } catch (...) {
        // The page may have been destroyed while the read was pending, so self is tested before
        // any member is touched; the failure of a superseded request is dropped too.
        if (!self || !self->profileRequestIsCurrent(generation))
            co_return;
        inFlight_ = false;
        // A first load that fails shows the error state. When a snapshot exists it stays, failed_
        // stays false, and the notice below reports the failure unless the refresh was silent.
        if (!snapshot_)
            failed_ = true;
        loading_ = false;
        Q_EMIT changed();
        if (!silent && snapshot_)
            showNotice(QStringLiteral("Actualisation indisponible. Réessayez."));
    }
}

void ProfilePageState::open(const QString &route)
{
    const int generation = profileRequestGeneration();
    if (!profileRequestIsCurrent(generation))
        return;
    // Recorded before the signal, since a handler may open the page at once and setCurrent() needs
    // the note when that page closes. The generation lets it ignore a return under another
    // session.
    openedRoute_ = route;
    openedGeneration_ = generation;
    Q_EMIT openRequested(route);
}

void ProfilePageState::edit()
{
    if (!profileRequestIsCurrent(profileRequestGeneration()))
        return;
    if (isRoot())
        open(QStringLiteral("/profile/edit"));
    else
        Q_EMIT editChoicesRequested();
}

void ProfilePageState::editSection(const QString &section)
{
    static const QStringList sections = {QStringLiteral("identity"), QStringLiteral("contact"),
                                         QStringLiteral("origins"), QStringLiteral("activity"),
                                         QStringLiteral("photo")};
    // The word is put into the route as it stands, so a word outside the list opens nothing: photo
    // gives /profile/edit?section=photo, address gives no signal.
    if (!sections.contains(section))
        return;
    open(QStringLiteral("/profile/edit?section=") + section);
}

void ProfilePageState::copyAccount(const QString &number)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return;
    clipboard->setText(number);
    // The clipboard is read back because a platform may refuse the write; the notice appears only
    // when the number is really there.
    if (clipboard->text() == number)
        showNotice(QStringLiteral("Numéro de compte copié"));
}

void ProfilePageState::lockNow()
{
    if (AuthProvider *auth = authHolder())
        auth->lock();
}

void ProfilePageState::showNotice(const QString &text)
{
    noticeText_ = text;
    // start() on a running timer begins the interval again, so a new notice gets its full 4000 ms.
    // The timeout calls back with an empty text, which stops the timer and clears the notice.
    if (text.isEmpty())
        noticeTimer_->stop();
    else
        noticeTimer_->start();
    Q_EMIT noticeChanged();
}

bool ProfilePageState::isRoot() const
{
    // Home, and a page still without a snapshot, go by the signed-in role; other pages go by the
    // loaded record. Without a provider the record decides, and with neither the answer is false.
    if (home() || !snapshot_) {
        if (const AuthProvider *auth = authHolder())
            return auth->role() == AppRole::root;
    }
    return snapshot_ && snapshot_->isRoot();
}

QString ProfilePageState::title() const
{
    const AuthProvider *auth = authHolder();
    const bool root = auth && auth->role() == AppRole::root;
    if (page_ == u"details")
        return QStringLiteral("Mes informations");
    if (page_ == u"identity")
        return QStringLiteral("Mon identité");
    if (page_ == u"photo")
        return QStringLiteral("Photo de profil");
    if (page_ == u"contact")
        return root ? QStringLiteral("Coordonnées") : QStringLiteral("Coordonnées et adresse");
    if (page_ == u"origins")
        return QStringLiteral("Origines");
    if (page_ == u"activity")
        return QStringLiteral("Activité professionnelle");
    if (page_ == u"account")
        return root ? QStringLiteral("Mon compte Zorvane") : QStringLiteral("Compte et vérification");
    if (page_ == u"verification")
        return QStringLiteral("Vérification et documents");
    return QStringLiteral("Mon profil");
}

QString ProfilePageState::fallbackRoute() const
{
    // One level up from the page: verification goes to account, account and details to the profile
    // home, and the section pages to details, which is also the result for an unlisted page.
    if (page_ == u"details" || page_ == u"account")
        return QStringLiteral("/profile");
    if (page_ == u"verification")
        return QStringLiteral("/profile/account");
    return QStringLiteral("/profile/details");
}

bool ProfilePageState::canChangeTier(bool wallet) const
{
    const AuthProvider *auth = authHolder();
    if (!snapshot_ || !auth || !auth->isAuthenticated() || auth->isLocked())
        return false;
    if (!mayOpen(auth, migrationRoute))
        return false;
    AccountMigrationOptions options;
    options.allowPrivateTier = true;
    options.hasPersonalWallet = wallet;
    options.personalTier = snapshot_->text(QStringLiteral("account_tier_code"));
    const QString userId = auth->userIdText();
    // An empty id is passed as no user, so that it cannot be compared as if it were an id.
    const std::optional<QString> user = userId.isEmpty() ? std::nullopt : std::optional<QString>(userId);
    return canUseCustomerAccountMigration(activeMoneyAccount(), user, true, options);
}

QVariantMap ProfilePageState::profile() const
{
    if (!snapshot_)
        return {};
    const ProfileSnapshot &p = *snapshot_;
    const std::optional<QString> number = p.accountNumber();
    const std::optional<QString> qr = p.accountQrReference();
    const ProfileVerification verification = p.verification();
    const QString photoPath = p.text(QStringLiteral("profile_photo_path"));

    const AuthProvider *auth = authHolder();
    // Without a provider, the record's professional_agent flag decides, and a missing flag counts
    // as having a wallet, since an empty optional differs from true.
    bool wallet = auth ? auth->hasPersonalWallet() : p.flag(QStringLiteral("professional_agent")) != true;
    // Overrides the value above only on an explicit false: an empty optional equals neither true
    // nor false, so a missing flag leaves wallet as it was.
    if (p.flag(QStringLiteral("has_personal_wallet")) == false)
        wallet = false;
    const bool signedIn = auth && auth->isAuthenticated() && !auth->isLocked();

    const QString occupation = p.text(QStringLiteral("occupation"));
    const QString employer = p.text(QStringLiteral("employer"));
    QString work = occupation.isEmpty() ? employer : occupation;
    if (!occupation.isEmpty() && !employer.isEmpty())
        work = occupation + QStringLiteral(" · ") + employer;
    const QString country = p.text(QStringLiteral("country"));
    QStringList place;
    if (!p.text(QStringLiteral("city")).isEmpty())
        place.append(p.text(QStringLiteral("city")));
    if (!country.isEmpty())
        place.append(country.toUpper() == u"CD" ? QStringLiteral("RD Congo") : country);
    const QString location = place.join(QStringLiteral(" · "));

    const std::optional<bool> active = p.flag(QStringLiteral("is_active"));
    QString activeChip;
    if (active)
        activeChip = wallet ? (*active ? QStringLiteral("Compte actif") : QStringLiteral("Compte inactif"))
                            : (*active ? QStringLiteral("Identité active") : QStringLiteral("Identité inactive"));

    // The provider's completion wins over one worked out from the record. The map below
    // dereferences completion without a check, so it must hold a value from here on.
    std::optional<IdentityCompletion> completion = auth ? auth->profileCompletion() : std::nullopt;
    if (!completion)
        completion = computeIdentityCompletion(p.map());
    std::optional<KycProfileReview> review = auth ? auth->kycProfileReview() : std::nullopt;
    // Unlike completion, the review may still be empty after this, so the uses below test it
    // first.
    if (!review)
        review = KycProfileReview::fromProfile(p.map());

    const bool reviewPending = review
        && (review->stage == KycReviewStage::rootApproval || review->stage == KycReviewStage::identityReview);

    // reminderShown and rootVerified are not opposites: with 5 of 5 done and root approval given,
    // a pending review makes both true, while 4 of 5 gives the reminder alone. activeTone reads
    // danger for a missing flag too, but activeChip is then empty. Without a review, reviewRoute
    // is the plain /kyc.
    QVariantMap model = {
        {QStringLiteral("roleLabel"), p.roleLabel()},
        {QStringLiteral("emailValue"), p.value(QStringLiteral("email"))},
        {QStringLiteral("phoneValue"), p.value(QStringLiteral("phone"))},
        {QStringLiteral("hasAccount"), number.has_value()},
        {QStringLiteral("accountNumber"), number.value_or(QString())},
        {QStringLiteral("formattedAccount"), number ? p.formattedAccount() : QStringLiteral("Numéro indisponible")},
        {QStringLiteral("hasQr"), qr.has_value()},
        {QStringLiteral("qrReference"), qr.value_or(QString())},
        {QStringLiteral("verificationTitle"), verification.title},
        {QStringLiteral("verificationExplanation"), verification.explanation},
        {QStringLiteral("verificationTone"), toneWord(verification.tone)},
        {QStringLiteral("hasPhoto"), !photoPath.isEmpty()},
        {QStringLiteral("photoFullDescriptor"), p.text(QStringLiteral("profile_photo_full_url"))},
        // The record as the service sent it, for the identity documents.
        {QStringLiteral("map"), p.map().toVariantMap()},
        {QStringLiteral("photoAddressFailed"), !photoPath.isEmpty() && source_ && !photoAddressOf(*source_, photoPath)},
        {QStringLiteral("wallet"), wallet},
        {QStringLiteral("signedIn"), signedIn},
        // "Mon QR" opens the receive page: only for a role the guard lets in.
        {QStringLiteral("mayReceive"), mayOpen(auth, QStringLiteral("/receive"))},
        {QStringLiteral("mayOpenDebts"), signedIn && wallet && mayOpen(auth, QStringLiteral("/debts"))},
        {QStringLiteral("showsDirectory"), signedIn && mayOpen(auth, QStringLiteral("/beneficiaries"))},
        {QStringLiteral("canChangeTier"), canChangeTier(wallet)},
        {QStringLiteral("work"), work},
        {QStringLiteral("location"), location},
        {QStringLiteral("membership"), membership(p)},
        {QStringLiteral("activeChip"), activeChip},
        {QStringLiteral("activeTone"), active == true ? QStringLiteral("success") : QStringLiteral("danger")},
        {QStringLiteral("showVerificationChip"), !review.has_value()},
        {QStringLiteral("completionDone"), completion->done},
        {QStringLiteral("completionTotal"), completion->total},
        {QStringLiteral("reviewShown"), review.has_value() && review->stage != KycReviewStage::verified},
        {QStringLiteral("review"), review ? kycReviewSummary(*review) : QVariantMap()},
        {QStringLiteral("completion"), identityCompletionSummary(*completion)},
        {QStringLiteral("reviewPending"), reviewPending},
        {QStringLiteral("reminderShown"),
         completion->done < completion->total || !completion->rootApproved || reviewPending},
        {QStringLiteral("rootVerified"), completion->done >= completion->total && completion->rootApproved},
        {QStringLiteral("reviewRoute"),
         review && review->requestedLevel == 3 ? QStringLiteral("/kyc?level=3") : QStringLiteral("/kyc")},
    };
    model.insert(profileHeaderEntries(p));
    return model;
}

QVariantList ProfilePageState::fields() const
{
    if (!snapshot_)
        return {};
    const ProfileSnapshot &p = *snapshot_;
    const bool root = p.isRoot();
    QVariantList rows;
    if (page_ == u"identity") {
        rows.append(field(QStringLiteral("Prénom"), p.value(QStringLiteral("first_name"))));
        if (!root)
            rows.append(field(QStringLiteral("Post-nom"), p.value(QStringLiteral("middle_name"))));
        rows.append(field(QStringLiteral("Nom"), p.value(QStringLiteral("last_name"))));
        if (!root) {
            rows.append(field(QStringLiteral("Date de naissance"), p.date(QStringLiteral("date_of_birth"))));
            rows.append(field(QStringLiteral("Genre"), p.genderLabel()));
        }
    } else if (page_ == u"contact") {
        rows.append(field(QStringLiteral("Adresse"), p.value(QStringLiteral("address_line"))));
        rows.append(field(QStringLiteral("Commune"), p.value(QStringLiteral("commune"))));
        rows.append(field(QStringLiteral("Ville"), p.value(QStringLiteral("city"))));
        rows.append(field(QStringLiteral("Province"), p.value(QStringLiteral("province"))));
        rows.append(field(QStringLiteral("Pays"), p.value(QStringLiteral("country"))));
    } else if (page_ == u"origins") {
        for (const auto &[key, label] : profileOriginFields())
            rows.append(field(label, p.value(key)));
    } else if (page_ == u"activity") {
        rows.append(field(QStringLiteral("Profession"), p.value(QStringLiteral("occupation"))));
        rows.append(field(QStringLiteral("Employeur"), p.value(QStringLiteral("employer"))));
    } else if (page_ == u"account") {
        rows.append(field(QStringLiteral("Rôle"), p.roleLabel()));
        rows.append(field(QStringLiteral("Niveau de compte"), p.tierLabel()));
        rows.append(field(QStringLiteral("État du compte"),
                          flagText(p.flag(QStringLiteral("is_active")), "Actif", "Inactif", "Non renseigné")));
        rows.append(field(QStringLiteral("Confirmation du compte"),
                          flagText(p.flag(QStringLiteral("is_verified")), "Confirmé", "Non confirmé", "Non renseignée")));
        rows.append(field(QStringLiteral("Créé le"), p.date(QStringLiteral("created_at"))));
        rows.append(field(QStringLiteral("Dernière connexion"), p.date(QStringLiteral("last_login"), true)));
    } else if (page_ == u"verification") {
        rows.append(field(QStringLiteral("Type de pièce"), p.documentLabel()));
        rows.append(field(QStringLiteral("Numéro de pièce"), p.value(QStringLiteral("identity_document_number"))));
        rows.append(field(QStringLiteral("Pays de délivrance"), p.value(QStringLiteral("identity_document_country"))));
        rows.append(field(QStringLiteral("Date de délivrance"), p.date(QStringLiteral("identity_document_issued_at"))));
        rows.append(field(QStringLiteral("Date d’expiration"), p.date(QStringLiteral("identity_document_expires_at"))));
        rows.append(field(QStringLiteral("Photo du profil"), p.attachment()));
    }
    return rows;
}

QVariantList ProfilePageState::links() const
{
    if (!snapshot_)
        return {};
    const bool root = snapshot_->isRoot();
    QVariantList rows;
    if (page_ == u"details" || page_ == u"home") {
        // Both pages get the same routes in the same order; menu changes just some subtitles and
        // the last icon.
        const bool menu = page_ == u"details";
        rows.append(link("badge", QStringLiteral("Identité"),
                         root ? QStringLiteral("Prénom et nom") : QStringLiteral("Noms, naissance et genre"),
                         "/profile/identity"));
        rows.append(link(root ? "contact_phone" : "location_on",
                         root ? QStringLiteral("Coordonnées") : QStringLiteral("Coordonnées et adresse"),
                         root ? QStringLiteral("Adresse e-mail et téléphone")
                              : QStringLiteral("Email, téléphone et lieu de résidence"),
                         "/profile/contact"));
        // Root skips these three and gets identity, contact and photo: three rows against six.
        if (!root) {
            rows.append(link("work", QStringLiteral("Activité professionnelle"),
                             QStringLiteral("Profession et employeur · facultatif"), "/profile/activity"));
            rows.append(link("public", QStringLiteral("Origines"),
                             QStringLiteral("Pays, province, territoire, chefferie et village"), "/profile/origins"));
            rows.append(link("credit_card", QStringLiteral("Cartes d’identité"),
                             menu ? QStringLiteral("Pièces transmises et état de vérification")
                                  : QStringLiteral("Pièce d’identité et vérification"),
                             "/profile/verification"));
        }
        rows.append(link(menu ? "photo" : "account_circle", QStringLiteral("Photo de profil"),
                         menu ? QStringLiteral("Consulter ou modifier votre photo")
                              : QStringLiteral("Consulter ou modifier la photo"),
                         "/profile/photo"));
    }
    return rows;
}

QVariantList ProfilePageState::circles() const
{
    const AuthProvider *auth = authHolder();
    if (!snapshot_ || !auth)
        return {};
    // The table sets the order and the labels of the tiles; icon and route come from the catalogue
    // for the role, so an id the catalogue lacks gives no tile.
    static const QList<QPair<const char *, const char *>> table = {
        {"tontines", "Tontines"},         {"group-purchases", "Achats groupés"}, {"escrow", "Séquestre"},
        {"savings", "Tirelire"},          {"cabines", "Mes cabines"},           {"integrations", "Intégrations"},
        {"cagnottes", "Cagnottes"},       {"sharemix", "Sharemix"},             {"family", "Famille Zorvane"},
        {"ticketing", "Billetterie"},     {"gift_cards", "Bons cadeaux"},       {"agences", "Mes agences"},
        {"organizations", "Organisations"},
    };
    // Read from the profile() map so that the wallet rules stay in one place, at the cost of
    // building the entire map.
    const bool wallet = profile().value(QStringLiteral("wallet")).toBool();
    const AppRole role = auth->role();
    const QList<ZorvaneServiceEntry> entries = ZorvaneServiceCatalog::forRole(role);
    QVariantList tiles;
    for (const auto &[id, label] : table) {
        for (const ZorvaneServiceEntry &entry : entries) {
            if (entry.id() != QLatin1String(id))
                continue;
            // Without a wallet the integrations tile is the only one left, and the guard below can
            // still refuse it.
            if (!wallet && entry.id() != u"integrations")
                continue;
            if (!mayOpen(auth, entry.route()))
                continue;
            tiles.append(QVariantMap{{QStringLiteral("icon"), entry.icon()},
                                     {QStringLiteral("label"), QString::fromUtf8(label)},
                                     {QStringLiteral("route"), entry.route()}});
        }
    }
    return tiles;
}
