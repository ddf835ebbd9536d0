/*
 * Holds the state behind the profile editor: a draft of texts, gender and photo, compared with the
 * baseline last read from the server. A load fills draft, baseline and shown profile together;
 * save() validates the difference, sends it, and then either closes the page or keeps it open with
 * a message. Root users get a separate short form whose changes wait for another root's approval.
 * Asynchronous steps carry a request generation and stop once it is no longer current, so an
 * answer for an earlier session or section cannot touch the present draft.
 */
#include "profile_edit_screen_state.h"

#include "foundation/auth/app_permissions.h"
#include "foundation/auth/auth_provider.h"
#include "client/core/http_client.h"
#include "client/core/wallet_exception.h"
#include "profile_data_source.h"
#include "profile_photo_choice.h"
#include "profile_record.h"
#include "foundation/shell/wallet_app.h"

#include <QDateTime>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>

#include <variant>

namespace {

// In milliseconds; the notice clears itself after four seconds.
constexpr int editNoticeMs = 4000;

// One text field of the form. The key is both the name in the profile JSON and the name in the
// draft, so a misspelt key would silently read and write nothing. Rows that give four values leave
// the keyboard empty.
struct EditField {
    const char *key;
    const char *label;
    // Counted in Unicode code points by validate(), not in QChar units.
    int limit; // 0: none
    const char *hint;
    const char *keyboard = ""; // "email", "phone"
};

// The editor's fields, panel by panel, in their order on the page.
const QList<EditField> &rootFields()
{
    static const QList<EditField> fields = {{"first_name", "Prénom", 80, "givenName"},
                                            {"last_name", "Nom", 80, "familyName"},
                                            {"email", "Adresse e-mail", 150, "email", "email"},
                                            {"phone", "Téléphone", 13, "telephoneNumber", "phone"}};
    return fields;
}

const QList<EditField> &identityFields()
{
    static const QList<EditField> fields = {{"first_name", "Prénom", 80, "givenName"},
                                            {"middle_name", "Post-nom", 80, "middleName"},
                                            {"last_name", "Nom", 80, "familyName"},
                                            {"date_of_birth", "Date de naissance", 0, ""}};
    return fields;
}

const QList<EditField> &contactFields()
{
    static const QList<EditField> fields = {{"address_line", "Adresse", 180, "streetAddressLine1"},
                                            {"commune", "Commune", 80, ""},
                                            {"city", "Ville", 80, "addressCity"},
                                            {"province", "Province", 80, "addressState"},
                                            {"country", "Pays", 2, ""}};
    return fields;
}

const QList<EditField> &activityFields()
{
    static const QList<EditField> fields = {{"occupation", "Profession", 120, "jobTitle"},
                                            {"employer", "Employeur", 150, "organizationName"}};
    return fields;
}

// The 18 draft keys: the personal fields but the gender, then e-mail and phone.
const QStringList &draftKeys()
{
    // Built once from the shared list of personal fields, so a field added there gets a draft
    // entry here too. The gender is left out because it lives in gender_ as an optional value, not
    // as a text.
    static const QStringList keys = [] {
        QStringList all = personalProfileFields();
        all.removeAll(QStringLiteral("gender"));
        all.append({QStringLiteral("email"), QStringLiteral("phone")});
        return all;
    }();
    return keys;
}

// The root form and the personal panels have separate tables, so the caller says which form is
// shown. E-mail and phone have a limit in the root table, while a key found nowhere gives 0, which
// validate() takes as no limit.
int limitOf(const QString &key, bool root)
{
    if (root) {
        for (const EditField &f : rootFields())
            if (key == QLatin1String(f.key))
                return f.limit;
        return 0;
    }
    for (const QList<EditField> *panel : {&identityFields(), &contactFields(), &activityFields()})
        for (const EditField &f : *panel)
            if (key == QLatin1String(f.key))
                return f.limit;
    for (const auto &origin : profileOriginFields())
        if (key == origin.first)
            return 100;
    return 0;
}

bool isOriginKey(const QString &key)
{
    for (const auto &origin : profileOriginFields())
        if (key == origin.first)
            return true;
    return false;
}

bool amongChanges(const ProfileChanges &changes, const QString &key)
{
    return std::any_of(changes.cbegin(), changes.cend(), [&](const auto &change) { return change.first == key; });
}

// Turns a JSON value into the text a field starts with. Null and missing values give an empty
// text, and values of other types go through profileValueText.
QString draftText(const QJsonValue &value)
{
    // The draft keeps the text as given (no trimming); a zero date is empty.
    QString text;
    if (value.isString())
        text = value.toString();
    else if (!value.isNull() && !value.isUndefined())
        text = profileValueText(value);
    return text == u"0000-00-00" ? QString() : text;
}

} // namespace

// Without a running WalletApp the screen has no authentication holder and uses the shared HTTP
// client. rootProfile() then has to go by the role in the loaded profile.
ProfileEditScreenState::ProfileEditScreenState(QObject *parent)
    : ProfileEditScreenState(WalletApp::current() ? WalletApp::current()->authProvider() : nullptr,
                             WalletApp::current() ? WalletApp::current()->client() : HttpClient::instance(), parent)
{
}

ProfileEditScreenState::ProfileEditScreenState(AuthProvider *auth, HttpClient &client, QObject *parent)
    : ProfileSessionState(auth, parent)
    , client_(client)
    , source_(std::make_shared<ApiProfileDataSource>(client))
{
    // Every key must exist from the start, because setText() ignores a key that texts_ does not
    // contain.
    for (const QString &key : draftKeys())
        texts_.insert(key, QString());
    noticeTimer_ = new QTimer(this);
    noticeTimer_->setSingleShot(true);
    noticeTimer_->setInterval(editNoticeMs);
    connect(noticeTimer_, &QTimer::timeout, this, [this] { showNotice(QString()); });
}

ProfileEditScreenState::~ProfileEditScreenState() = default;

// ---------------------------------------------------------------- the page

void ProfileEditScreenState::setSection(const QString &section)
{
    // sectionSet_ lets the first call through even when it passes an empty section, which would
    // otherwise equal the initial section_ and go unnoticed.
    if (sectionSet_ && section == section_)
        return;
    section_ = section;
    sectionSet_ = true;
    Q_EMIT sectionChanged();
    // Before the first reset there is no draft to discard, so announcing the section is enough.
    // Later, a section change clears the draft and loads the profile again through
    // profileSessionChanged().
    if (!reset_) {
        Q_EMIT changed();
        return;
    }
    // Another section on a shown editor: every pending answer is stale.
    beginProfileRequest();
    profileSessionChanged();
}

// Told whether this page is the one on top. Becoming current again after open() means the person
// came back from another page, and the purpose stored then decides what to read again.
void ProfileEditScreenState::setCurrent(bool current)
{
    if (current == current_)
        return;
    current_ = current;
    Q_EMIT currentChanged();
    if (!current_ || !opened_)
        return;
    // The page opened above the editor has closed.
    const QString purpose = *opened_;
    const int generation = openedGeneration_;
    // Cleared before the generation check, so a return is handled once and a stale purpose cannot
    // fire on a later one.
    opened_.reset();
    if (!profileRequestIsCurrent(generation))
        return;
    if (purpose == u"phone") {
        // Only the sign-in data may have changed there, so a narrow reread keeps whatever the
        // person has typed.
        reread(generation, Reread::SignInData);
    } else if (purpose == u"approvals") {
        // A full load replaces the draft and drops the photo, so it runs only when there is
        // nothing unsaved to lose.
        if (!photo_ && changes().isEmpty())
            load();
    }
}

// The authentication holder decides whenever there is one. The user_type of the shown profile is
// only the fallback, and with neither the editor takes the ordinary form.
bool ProfileEditScreenState::rootProfile() const
{
    if (const AuthProvider *auth = authHolder())
        return auth->isRoot();
    if (!shown_)
        return false;
    return AppPermissions::parseRole(ProfileSnapshot(*shown_).text(QStringLiteral("user_type"))) == AppRole::root;
}

// Gives the single section being edited, or an empty text for the full form. Root users and
// unknown section words both get the empty text, so callers that must tell them apart ask
// rootProfile() first.
QString ProfileEditScreenState::activeSection() const
{
    if (rootProfile())
        return QString();
    static const QStringList sections = {QStringLiteral("identity"), QStringLiteral("contact"),
                                         QStringLiteral("origins"), QStringLiteral("activity"),
                                         QStringLiteral("photo")};
    return sections.contains(section_) ? section_ : QString();
}

bool ProfileEditScreenState::showsSection(QStringView word) const
{
    if (rootProfile())
        return false;
    const QString active = activeSection();
    // An empty active section means the full form, where each panel is shown. With "contact"
    // active, only the word "contact" matches.
    return active.isEmpty() || active == word;
}

bool ProfileEditScreenState::showPhoto() const
{
    return rootProfile() || showIdentity() || activeSection() == u"photo";
}

QString ProfileEditScreenState::title() const
{
    if (rootProfile())
        return QStringLiteral("Modifier mon profil");
    const QString active = activeSection();
    if (active == u"identity")
        return QStringLiteral("Modifier mon identité");
    if (active == u"contact")
        return QStringLiteral("Modifier mon adresse");
    if (active == u"origins")
        return QStringLiteral("Modifier les origines");
    if (active == u"activity")
        return QStringLiteral("Modifier mon activité");
    if (active == u"photo")
        return QStringLiteral("Modifier ma photo");
    return QStringLiteral("Modifier mes informations");
}

QString ProfileEditScreenState::intro() const
{
    if (rootProfile())
        return QStringLiteral("Un autre Root doit approuver la demande avant la mise à jour de votre profil.");
    if (activeSection() == u"photo")
        return QStringLiteral("Choisissez une photo, puis appuyez sur « Enregistrer la photo » pour la publier sur "
                              "votre profil.");
    return QStringLiteral("Modifiez les informations souhaitées, puis enregistrez pour les appliquer.");
}

QString ProfileEditScreenState::saveLabel() const
{
    const bool root = rootProfile();
    if (saving_)
        return root ? QStringLiteral("Envoi de la demande…") : QStringLiteral("Enregistrement…");
    if (root)
        return QStringLiteral("Envoyer pour validation");
    if (activeSection() == u"photo")
        return QStringLiteral("Enregistrer la photo");
    return QStringLiteral("Enregistrer les modifications");
}

QString ProfileEditScreenState::signInEmail() const
{
    return shown_ ? ProfileSnapshot(*shown_).value(QStringLiteral("email")) : QString();
}

QString ProfileEditScreenState::signInPhone() const
{
    return shown_ ? ProfileSnapshot(*shown_).value(QStringLiteral("phone")) : QString();
}

QString ProfileEditScreenState::initials() const
{
    return shown_ ? ProfileSnapshot(*shown_).initials() : QString();
}

QString ProfileEditScreenState::shownText(const char *key) const
{
    return shown_ ? ProfileSnapshot(*shown_).text(QLatin1String(key)) : QString();
}

QUrl ProfileEditScreenState::photoPreview() const
{
    // preview_ is not cleared when restoreDraft() or a session change drops the photo, so photo_
    // has to be checked first or an old picture would still show. The bytes are embedded in the
    // address itself, so no temporary file is needed.
    if (!photo_ || preview_.isEmpty())
        return QUrl();
    return QUrl(QStringLiteral("data:image/png;base64,") + QString::fromLatin1(preview_.toBase64()));
}

// Gives the page its rows for one panel. Origins come from the shared list with a fixed limit of
// 100, the same value limitOf() returns for them, so both must change together. An unknown panel
// name gives an empty list.
QVariantList ProfileEditScreenState::panelFields(const QString &panel)
{
    QVariantList rows;
    const auto add = [&rows](const QString &key, const QString &label, int limit, const QString &hint,
                             const QString &keyboard) {
        rows.append(QVariantMap{{QStringLiteral("key"), key},
                                {QStringLiteral("label"), label},
                                {QStringLiteral("limit"), limit},
                                {QStringLiteral("hint"), hint},
                                {QStringLiteral("keyboard"), keyboard},
                                {QStringLiteral("capitals"), key == u"country"},
                                {QStringLiteral("letters"), key == u"country"}});
    };
    if (panel == u"origins") {
        for (const auto &origin : profileOriginFields())
            add(origin.first, origin.second, 100, QString(), QString());
        return rows;
    }
    const QList<EditField> *fields = panel == u"root"         ? &rootFields()
                                     : panel == u"identity" ? &identityFields()
                                     : panel == u"contact"  ? &contactFields()
                                     : panel == u"activity" ? &activityFields()
                                                            : nullptr;
    if (!fields)
        return rows;
    // Labels hold accented letters and need the UTF-8 conversion; keys, hints and keyboards are
    // plain ASCII.
    for (const EditField &f : *fields)
        add(QLatin1String(f.key), QString::fromUtf8(f.label), f.limit, QLatin1String(f.hint), QLatin1String(f.keyboard));
    return rows;
}

// ---------------------------------------------------------------- the draft

QVariantMap ProfileEditScreenState::draft() const
{
    QVariantMap map;
    for (auto it = texts_.cbegin(); it != texts_.cend(); ++it)
        map.insert(it.key(), it.value());
    return map;
}

// Ignores unknown keys and writes that arrive while a restore is running. An equal text returns
// without a signal, so a field that writes back the value it was just given does not set off
// another round of updates.
void ProfileEditScreenState::setText(const QString &key, const QString &text)
{
    if (restoring_ || !texts_.contains(key) || texts_.value(key) == text)
        return;
    texts_.insert(key, text);
    Q_EMIT draftChanged();
}

// The input is normalised before the comparison, so two spellings with the same normal form do not
// count as a change. Nothing is accepted during a save.
void ProfileEditScreenState::setGender(const QString &gender)
{
    const std::optional<QString> chosen = normalizeProfileGender(gender);
    if (saving_ || chosen == gender_)
        return;
    gender_ = chosen;
    Q_EMIT draftChanged();
}

// The fields a non-root person may change in the panels now on the page. changes() filters by this
// list and shownTextFields() builds on it, so what is sent and what is checked stay in step.
QStringList ProfileEditScreenState::allowedFields() const
{
    QStringList keys;
    if (showIdentity())
        keys << QStringLiteral("first_name") << QStringLiteral("middle_name") << QStringLiteral("last_name")
             << QStringLiteral("date_of_birth") << QStringLiteral("gender");
    if (showContact())
        for (const EditField &f : contactFields())
            keys << QLatin1String(f.key);
    if (showOrigins())
        for (const auto &origin : profileOriginFields())
            keys << origin.first;
    if (showActivity())
        for (const EditField &f : activityFields())
            keys << QLatin1String(f.key);
    return keys;
}

QStringList ProfileEditScreenState::shownTextFields() const
{
    QStringList keys;
    if (rootProfile()) {
        for (const EditField &f : rootFields())
            keys << QLatin1String(f.key);
        return keys;
    }
    keys = allowedFields();
    keys.removeAll(QStringLiteral("gender"));
    return keys;
}

// Works out what to send by comparing the draft with the baseline; nothing is recorded while
// typing. Typing a letter and deleting it again therefore leaves no change.
ProfileChanges ProfileEditScreenState::changes() const
{
    const QJsonObject baseline = baseline_.value_or(QJsonObject());
    ProfileChanges result;
    if (rootProfile()) {
        for (const EditField &f : rootFields()) {
            const QString key = QLatin1String(f.key);
            // Trimmed before comparing, so " Awa " against a stored "Awa" is no change. An emptied
            // field is reported as an empty text, which validate() then refuses for root.
            const QString now = texts_.value(key).trimmed();
            if (now != profileValueText(baseline.value(key)))
                result.append({key, now});
        }
        return result;
    }
    QJsonObject draft;
    for (auto it = texts_.cbegin(); it != texts_.cend(); ++it)
        draft.insert(it.key(), it.value());
    // An unset gender goes in as an explicit null, since the draft object has to carry the key for
    // the comparison.
    draft.insert(QStringLiteral("gender"), gender_ ? QJsonValue(*gender_) : QJsonValue());
    const QStringList allowed = allowedFields();
    // validate() looks only at shown fields, so a difference outside the allowed ones is dropped
    // here rather than sent unchecked.
    for (const auto &change : personalProfileChanges(baseline, draft)) {
        if (allowed.contains(change.first))
            result.append(change);
    }
    return result;
}

bool ProfileEditScreenState::dirty() const
{
    return photo_.has_value() || !changes().isEmpty();
}

// Puts the draft back to the given profile and drops the chosen photo. It leaves baseline_ alone:
// reread() sets that itself, while runSave() passes the existing baseline in.
void ProfileEditScreenState::restoreDraft(const QJsonObject &profile)
{
    restoring_ = true;
    for (const QString &key : draftKeys())
        texts_.insert(key, draftText(profile.value(key)));
    restoring_ = false;
    const QJsonValue gender = profile.value(QStringLiteral("gender"));
    gender_ = normalizeProfileGender(gender.isNull() || gender.isUndefined()
                                         ? std::nullopt
                                         : std::optional<QString>(profileValueText(gender)));
    photo_.reset();
    Q_EMIT draftChanged();
}

// ---------------------------------------------------------------- session and load

void ProfileEditScreenState::profileSessionChanged()
{
    reset_ = true;
    restoring_ = true;
    for (const QString &key : draftKeys())
        texts_.insert(key, QString());
    restoring_ = false;
    baseline_.reset();
    shown_.reset();
    gender_.reset();
    photo_.reset();
    errors_.clear();
    opened_.reset();
    loading_ = true;
    failed_ = false;
    saving_ = false;
    readingPhoto_ = false;
    exiting_ = false;
    saveError_.clear();
    rootPendingText_.clear();
    Q_EMIT changed();
    Q_EMIT draftChanged();
    QPointer<ProfileEditScreenState> self(this);
    // The load may run after this object is gone, hence the guarded pointer.
    scheduleProfileLoad([self] {
        if (self)
            self->load();
    });
}

void ProfileEditScreenState::load()
{
    runLoad();
}

// Starts a new generation, which makes answers to earlier loads and saves stale, then reads the
// whole profile under it. The generation is checked again because there may be no session to load
// for.
QCoro::Task<void> ProfileEditScreenState::runLoad()
{
    const int generation = beginProfileRequest();
    if (!profileRequestIsCurrent(generation))
        co_return;
    loading_ = true;
    failed_ = false;
    Q_EMIT changed();
    QCoro::Task<void> reading = reread(generation, Reread::Whole);
    co_await std::move(reading);
}

// Reads the profile and applies it in one of two ways. A whole read replaces draft, baseline and
// shown profile; a sign-in read replaces only the shown profile, so unsaved edits survive a visit
// to the phone page.
QCoro::Task<void> ProfileEditScreenState::reread(int generation, Reread what)
{
    QPointer<ProfileEditScreenState> self(this);
    try {
        QJsonObject map;
        QCoro::Task<bool> reading = readProfile(source_, generation, map);
        if (!co_await std::move(reading))
            co_return;
        if (what == Reread::SignInData) {
            // Only the sign-in data shown changes; the draft and its baseline stay.
            shown_ = map;
            Q_EMIT changed();
            co_return;
        }
        restoreDraft(map);
        baseline_ = map;
        shown_ = map;
        errors_.clear();
        loading_ = false;
        saveError_.clear();
        Q_EMIT changed();
        // restoreDraft() has already sent this signal, but at that moment baseline_ still held the
        // previous profile. The second one lets dirty() and changes() be read again against the
        // new baseline.
        Q_EMIT draftChanged();
    } catch (...) {
        // The screen may have been destroyed during the wait, so the pointer is tested before any
        // member is used.
        if (!self || !self->profileRequestIsCurrent(generation))
            co_return;
        // A failed sign-in read leaves the editor usable and shows only a passing notice, whereas
        // a failed whole read leaves nothing to edit and puts the page in its failed state.
        if (what == Reread::SignInData) {
            showNotice(QStringLiteral("Actualisation des coordonnées impossible."));
            co_return;
        }
        loading_ = false;
        failed_ = true;
        Q_EMIT changed();
    }
}

// ---------------------------------------------------------------- checks and save

bool ProfileEditScreenState::validate(const ProfileChanges &changes)
{
    static const QRegularExpression email(QStringLiteral("^[^\\s@]+@[^\\s@]+\\.[^\\s@]+$"));
    // Accepts three prefixes followed by nine digits: "+243812345678", "243812345678" and
    // "0812345678". The longest form has 13 characters, which is the field's limit.
    static const QRegularExpression phone(QStringLiteral("^(?:\\+243|243|0)[0-9]{9}$"));
    static const QRegularExpression country(QStringLiteral("^[a-zA-Z]{2}$"));
    const bool root = rootProfile();
    const QString active = activeSection();
    // In the origins section each origin field is required. In the full form they become required
    // together as soon as one of them is changed, so someone who edits only an address is not
    // asked for origins.
    const bool originsRequired = !root
        && (active == u"origins"
            || (active.isEmpty()
                && std::any_of(changes.cbegin(), changes.cend(), [](const auto &c) { return isOriginKey(c.first); })));

    errors_.clear();
    for (const QString &key : shownTextFields()) {
        const QString text = texts_.value(key).trimmed();
        const bool isChanged = amongChanges(changes, key);
        const int limit = limitOf(key, root);
        QString message;
        if (originsRequired && isOriginKey(key) && text.isEmpty())
            message = QStringLiteral("Ce champ est requis.");
        else if (root && isChanged && text.isEmpty())
            message = QStringLiteral("Renseignez ce champ avant l’envoi.");
        else if (root && isChanged && key == u"email" && !email.match(text).hasMatch())
            message = QStringLiteral("Saisissez une adresse e-mail valide.");
        else if (root && isChanged && key == u"phone" && !phone.match(text).hasMatch())
            message = QStringLiteral("Saisissez un numéro RDC, par exemple +243812345678.");
        else if (limit > 0 && text.toUcs4().size() > limit)
            message = QString::number(limit) + QStringLiteral(" caractères maximum.");
        else if (key == u"country" && isChanged && !country.match(text).hasMatch())
            message = QStringLiteral("Saisissez un code pays de 2 lettres.");
        if (!message.isEmpty())
            errors_.insert(key, message);
    }
    // Sent even when there is no error, so that messages from the previous attempt disappear.
    Q_EMIT changed();
    return errors_.isEmpty();
}

// True only when a profile is on the page and nothing is loading, failed or waiting on a photo
// choice. Saving in any other state would compare the draft with a baseline that does not match
// it.
bool ProfileEditScreenState::validatable(int generation) const
{
    return profileRequestIsCurrent(generation) && !loading_ && !failed_ && !readingPhoto_ && shown_.has_value();
}

void ProfileEditScreenState::save()
{
    const int generation = profileRequestGeneration();
    if (!validatable(generation))
        return;
    // Validation comes first, so its messages are refreshed even when nothing has changed. dirty()
    // rather than changes() is asked because a new photo alone is worth saving.
    if (!validate(changes()) || !dirty() || saving_)
        return;
    runSave(generation);
}

// Sends the draft and handles the outcome. The changes, role, user id and section are taken before
// the first wait, because the session or section can change while the answer is on its way.
QCoro::Task<void> ProfileEditScreenState::runSave(int generation)
{
    const ProfileChanges sent = changes();
    const bool root = rootProfile();
    AuthProvider *auth = authHolder();
    const QString userId = auth ? auth->userIdText() : QString();
    const bool photoSection = showPhoto();
    const QString active = activeSection();
    // Set before the first suspension, so a second tap on save finds it and returns.
    saving_ = true;
    saveError_.clear();
    rootPendingText_.clear();
    Q_EMIT changed();
    Q_EMIT draftChanged();

    QPointer<ProfileEditScreenState> self(this);
    QPointer<AuthProvider> holder(auth);
    try {
        // A shared copy keeps the data source alive until the request ends, even if the screen is
        // destroyed first.
        const std::shared_ptr<ApiProfileDataSource> source = source_;
        // A photo is sent only if the current section shows the photo panel.
        QCoro::Task<void> saving = source->save(sent, photoSection ? photo_ : std::nullopt);
        co_await std::move(saving);
        if (!self || !self->profileRequestIsCurrent(generation))
            co_return;
        // For root, a plain success means no approval request was made; a request that was filed
        // arrives as the root_change_pending error handled below.
        if (root) {
            // The service applied nothing that needs a second root.
            restoreDraft(*baseline_);
            saving_ = false;
            saveError_ = QStringLiteral("Aucune demande de modification à transmettre.");
            Q_EMIT changed();
            Q_EMIT draftChanged();
            co_return;
        }
        // A confirmed profile exists only after a photo was sent and its new path read back. Its
        // user_id must match the id taken before sending, or one account's profile could be
        // applied to another.
        if (const std::optional<QJsonObject> &confirmed = source_->confirmedProfile(); confirmed && !userId.isEmpty()) {
            if (profileValueText(confirmed->value(QStringLiteral("user_id"))) != userId)
                throw WalletException(QStringLiteral(
                    "Le serveur ne peut pas confirmer cette photo pour votre compte. Rechargez le profil."));
            if (holder)
                holder->applyConfirmedProfile(*confirmed, userId);
        }
        if (holder) {
            QCoro::Task<void> refreshing = holder->refreshProfile();
            co_await std::move(refreshing);
        }
        // Refreshing is a second wait, so the screen and the generation are checked again before
        // anything is announced.
        if (!self || !self->profileRequestIsCurrent(generation))
            co_return;
        Q_EMIT savedNotice(active == u"photo" ? QStringLiteral("Photo de profil enregistrée")
                                              : QStringLiteral("Informations mises à jour"));
        // saving_ stays true on this path, so no further edit of the gender, save or exit request
        // is accepted while the page closes.
        exit(true);
    } catch (const WalletException &error) {
        if (!self || !self->profileRequestIsCurrent(generation))
            co_return;
        // Not a failure: the change was filed for approval. The root editor stays open with its
        // draft reset and the pending text shown, while a non-root editor announces the message
        // and closes.
        if (error.hasErrorCode(u"root_change_pending")) {
            if (root) {
                restoreDraft(*baseline_);
                saving_ = false;
                rootPendingText_ = error.message();
                Q_EMIT changed();
                Q_EMIT draftChanged();
            } else {
                Q_EMIT savedNotice(error.message());
                exit(false);
            }
            co_return;
        }
        // The draft and photo are kept, so the person can correct or retry without typing again.
        saving_ = false;
        saveError_ = error.message();
        Q_EMIT changed();
        Q_EMIT draftChanged();
    } catch (...) {
        if (!self || !self->profileRequestIsCurrent(generation))
            co_return;
        saving_ = false;
        saveError_ = QStringLiteral("Vos modifications n’ont pas pu être enregistrées. Veuillez réessayer.");
        Q_EMIT changed();
        Q_EMIT draftChanged();
    }
}

// ---------------------------------------------------------------- leaving and other pages

void ProfileEditScreenState::requestExit()
{
    if (!profileRequestIsCurrent(profileRequestGeneration()) || saving_ || readingPhoto_)
        return;
    if (!dirty())
        exit(false);
    else
        Q_EMIT exitConfirmationRequested();
}

void ProfileEditScreenState::confirmExit()
{
    // The same conditions are tested again, since they may have changed while the confirmation was
    // open.
    if (!profileRequestIsCurrent(profileRequestGeneration()) || saving_ || readingPhoto_)
        return;
    exit(false);
}

// Asks the page to close and names the route to fall back on: "contact" gives "/profile/contact",
// while the photo section and the full form give "/profile".
void ProfileEditScreenState::exit(bool saved)
{
    exiting_ = true;
    const int generation = profileRequestGeneration();
    const QString active = activeSection();
    const QString fallback = active.isEmpty() || active == u"photo" ? QStringLiteral("/profile")
                                                                    : QStringLiteral("/profile/") + active;
    QPointer<ProfileEditScreenState> self(this);
    // Deferred to the next turn of the event loop, so the calling handler or coroutine finishes
    // before the page can be torn down. The generation is checked once more at that point.
    QTimer::singleShot(0, this, [self, generation, fallback, saved] {
        if (self && self->profileRequestIsCurrent(generation))
            Q_EMIT self->closeRequested(fallback, saved);
    });
}

// Remembers why another page is opened and under which generation, for setCurrent() to use on
// return. Both are stored before the signal, because a directly connected handler may already
// switch pages while it runs.
void ProfileEditScreenState::open(const QString &route, const QString &purpose)
{
    const int generation = profileRequestGeneration();
    if (!profileRequestIsCurrent(generation))
        return;
    opened_ = purpose;
    openedGeneration_ = generation;
    Q_EMIT openRequested(route);
}

void ProfileEditScreenState::changePhone()
{
    if (!saving_)
        open(QStringLiteral("/change-phone"), QStringLiteral("phone"));
}

void ProfileEditScreenState::showRootApprovals()
{
    if (!saving_)
        open(QStringLiteral("/root/sensitive-approvals"), QStringLiteral("approvals"));
}

// A new text restarts the timer and so gets its full time. The timer calls this with an empty
// text, which clears the notice without starting it again.
void ProfileEditScreenState::showNotice(const QString &text)
{
    noticeText_ = text;
    if (!text.isEmpty())
        noticeTimer_->start();
    Q_EMIT noticeChanged();
}

// ---------------------------------------------------------------- birth date

QDate ProfileEditScreenState::birthDatePickerStart(const QString &text, const QDate &today)
{
    QDate date = QDate::fromString(text.trimmed(), Qt::ISODate);
    if (!date.isValid()) {
        const QDateTime moment = QDateTime::fromString(text.trimmed(), Qt::ISODate);
        if (moment.isValid())
            date = moment.date();
    }
    if (!date.isValid() || date > today || date.year() < 1800) {
        // Eighteen is not a multiple of four, so a leap day never lands on another leap day and
        // takes the branch below.
        date = QDate(today.year() - 18, today.month(), today.day());
        // 29 February eighteen years back may not exist.
        if (!date.isValid())
            date = QDate(today.year() - 18, today.month(), 28);
    }
    return date;
}

void ProfileEditScreenState::pickBirthDate()
{
    const int generation = profileRequestGeneration();
    if (!profileRequestIsCurrent(generation) || saving_)
        return;
    // Ties the picker to this generation, so a date chosen after the session or section changed is
    // dropped by setBirthDate().
    pickerGeneration_ = generation;
    const QDate today = QDate::currentDate();
    Q_EMIT birthDatePickerRequested(birthDatePickerStart(texts_.value(QStringLiteral("date_of_birth")), today), today);
}

// Checks the picked date again instead of relying on the picker's bounds: it must exist, lie in
// 1800 or later and not be after today. It is stored as year-month-day, which
// birthDatePickerStart() can read back.
void ProfileEditScreenState::setBirthDate(int year, int month, int day)
{
    const QDate date(year, month, day);
    if (!profileRequestIsCurrent(pickerGeneration_) || saving_ || !date.isValid() || date.year() < 1800
        || date > QDate::currentDate())
        return;
    setText(QStringLiteral("date_of_birth"), date.toString(QStringLiteral("yyyy-MM-dd")));
}

void ProfileEditScreenState::clearBirthDate()
{
    if (!saving_)
        setText(QStringLiteral("date_of_birth"), QString());
}

// ---------------------------------------------------------------- photo

void ProfileEditScreenState::pickPhoto()
{
    const int generation = profileRequestGeneration();
    if (!profileRequestIsCurrent(generation) || readingPhoto_ || saving_)
        return;
    photoGeneration_ = generation;
    readingPhoto_ = true;
    saveError_.clear();
    Q_EMIT changed();
    Q_EMIT draftChanged();
    Q_EMIT photoPickerRequested();
}

// Ends the choice begun by pickPhoto(). An empty address means cancelled, and both a cancelled
// choice and a refused file keep the photo chosen before. An answer that comes after a reset is
// ignored.
void ProfileEditScreenState::choosePhoto(const QUrl &file)
{
    if (!readingPhoto_ || !profileRequestIsCurrent(photoGeneration_))
        return;
    if (!file.isEmpty()) {
        const auto read = readProfilePhoto(file.isLocalFile() ? file.toLocalFile() : file.toString());
        // The result holds either a refusal text for the person or the file ready to send.
        if (const auto *refusal = std::get_if<QString>(&read))
            saveError_ = *refusal;
        else {
            photo_ = std::get<ProfileUploadFile>(read);
            preview_ = profilePhotoCircle(photo_->bytes);
        }
    }
    readingPhoto_ = false;
    Q_EMIT changed();
    Q_EMIT draftChanged();
}

void ProfileEditScreenState::cancelPhotoChoice()
{
    choosePhoto(QUrl());
}

// True only when the profile names a photo whose address cannot be worked out. A profile without a
// photo is not a failure.
bool ProfileEditScreenState::photoAddressFailed() const
{
    const QString path = photoPath();
    return !path.isEmpty() && source_ && !photoAddressOf(*source_, path);
}
