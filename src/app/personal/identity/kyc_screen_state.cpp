#include "personal/identity/kyc_screen_state.h"

#include "foundation/auth/auth_provider.h"
#include "foundation/shell/wallet_app.h"

#include <QDateTime>

namespace {

QString slotName(KycScreenState::Slot slot)
{
    switch (slot) {
    case KycScreenState::Slot::front:
        return QStringLiteral("recto");
    case KycScreenState::Slot::back:
        return QStringLiteral("verso");
    case KycScreenState::Slot::selfie:
        return QStringLiteral("selfie");
    }
    return {};
}

QVariantMap reviewItem(const QString &label, const QString &value, bool done)
{
    return {{QStringLiteral("label"), label}, {QStringLiteral("value"), value}, {QStringLiteral("done"), done}};
}

} // namespace

KycScreenState::KycScreenState(QObject *parent)
    : KycScreenState(WalletApp::current() ? WalletApp::current()->authProvider() : nullptr, parent)
{
}

KycScreenState::KycScreenState(AuthProvider *auth, QObject *parent)
    : QObject(parent)
    , auth_(auth)
    , nowMs_([] { return QDateTime::currentMSecsSinceEpoch(); })
    , today_([] { return QDate::currentDate(); })
{
    if (auth_) {
        if (!auth_->userIdText().isEmpty())
            actor_ = auth_->userIdText();
        session_ = auth_->sessionGeneration();
        connect(auth_, &AuthProvider::changed, this, &KycScreenState::changed);
        connect(auth_, &AuthProvider::sessionGenerationChanged, this, &KycScreenState::changed);
    }
}

KycScreenState::~KycScreenState() = default;

bool KycScreenState::sameSession() const
{
    return auth_ && actor_ && auth_->isAuthenticated() && !auth_->isLocked() && auth_->userIdText() == *actor_
        && auth_->sessionGeneration() == session_ && !auth_->twoFactorRequired()
        && !auth_->sessionValidationPending();
}

void KycScreenState::setTargetLevel(int level)
{
    level = level == 3 ? 3 : 2;
    if (level_ == level)
        return;
    level_ = level;
    Q_EMIT changed();
}

void KycScreenState::setPendingReview(bool pending)
{
    if (pending_ == pending)
        return;
    pending_ = pending;
    Q_EMIT changed();
}

QString KycScreenState::title() const
{
    const bool root = auth_ && auth_->isRoot();
    return level_ == 3 && !root ? QStringLiteral("Vérification renforcée") : QStringLiteral("Vérification d’identité");
}

QVariantList KycScreenState::documentTypes()
{
    auto option = [](const char *key, const QString &label, const char *icon) {
        return QVariantMap{{QStringLiteral("key"), QString::fromLatin1(key)},
                           {QStringLiteral("label"), label},
                           {QStringLiteral("icon"), QString::fromLatin1(icon)}};
    };
    return {option("national_id", QStringLiteral("Carte d'identité nationale"), "badge"),
            option("passport", QStringLiteral("Passeport"), "travel_explore"),
            option("driver_license", QStringLiteral("Permis de conduire"), "directions_car")};
}

#define ZORVANE_KYC_TEXT_SETTER(name, field)                                                                        \
    void KycScreenState::name(const QString &text)                                                                 \
    {                                                                                                              \
        if (field == text)                                                                                         \
            return;                                                                                                \
        field = text;                                                                                              \
        Q_EMIT changed();                                                                                          \
    }

ZORVANE_KYC_TEXT_SETTER(setDocumentType, documentType_)
ZORVANE_KYC_TEXT_SETTER(setDocumentNumber, number_)
ZORVANE_KYC_TEXT_SETTER(setDocumentCountry, country_)
ZORVANE_KYC_TEXT_SETTER(setIssuedAt, issuedAt_)
ZORVANE_KYC_TEXT_SETTER(setExpiresAt, expiresAt_)

#undef ZORVANE_KYC_TEXT_SETTER

const std::optional<KycPickedImage> &KycScreenState::picture(Slot slot) const
{
    switch (slot) {
    case Slot::front:
        return front_;
    case Slot::back:
        return back_;
    case Slot::selfie:
        break;
    }
    return selfie_;
}

QVariantList KycScreenState::pictureSlots() const
{
    const bool pass = passport();
    auto slot = [](const QString &key, const QString &title, const QString &hint, const QString &empty,
                   const std::optional<KycPickedImage> &image, const QUrl &source) {
        return QVariantMap{{QStringLiteral("key"), key},
                           {QStringLiteral("title"), title},
                           {QStringLiteral("hint"), hint},
                           {QStringLiteral("emptyText"), empty},
                           {QStringLiteral("filled"), image.has_value()},
                           {QStringLiteral("fileName"), image ? image->fileName : QString()},
                           {QStringLiteral("source"), image ? source : QUrl()}};
    };
    const QString documentHint = QStringLiteral("Assurez-vous que le document est bien lisible et éclairé");
    const QString photoText = QStringLiteral("Cliquez pour importer une photo");
    return {slot(QStringLiteral("front"), pass ? QStringLiteral("Scan du passeport") : QStringLiteral("Recto de la pièce"),
                 documentHint, photoText, front_, frontSource_),
            slot(QStringLiteral("back"),
                 pass ? QStringLiteral("Page supplémentaire du passeport") : QStringLiteral("Verso de la pièce"),
                 documentHint, photoText, back_, backSource_),
            slot(QStringLiteral("selfie"), QStringLiteral("Selfie de vérification"),
                 QStringLiteral("Assurez-vous que votre visage est bien visible et éclairé"),
                 QStringLiteral("Cliquez pour importer un selfie"), selfie_, selfieSource_)};
}

QVariantList KycScreenState::reviewItems() const
{
    const bool pass = passport();
    const QString typeLabel = documentType_ == QLatin1String("national_id") ? QStringLiteral("Carte d'identité")
        : pass                                                               ? QStringLiteral("Passeport")
                                                                             : QStringLiteral("Permis de conduire");
    const QString number = number_.trimmed();
    const QString country = country_.trimmed();
    const QString issued = issuedAt_.trimmed();
    const QString expires = expiresAt_.trimmed();
    return {reviewItem(QStringLiteral("Type de pièce"), typeLabel, true),
            reviewItem(QStringLiteral("Numéro de pièce"), number, !number.isEmpty()),
            reviewItem(QStringLiteral("Pays de délivrance"), country, !country.isEmpty()),
            reviewItem(QStringLiteral("Date d'emission"), issued, !issued.isEmpty()),
            reviewItem(QStringLiteral("Date d'expiration"), expires, !expires.isEmpty()),
            reviewItem(pass ? QStringLiteral("Scan passeport") : QStringLiteral("Photo recto"), QString(),
                       front_.has_value()),
            reviewItem(QStringLiteral("Photo verso"), pass ? QStringLiteral("Non requis pour passeport") : QString(),
                       pass || back_.has_value()),
            reviewItem(QStringLiteral("Selfie"), QString(), selfie_.has_value())};
}

bool KycScreenState::canProceed() const
{
    switch (step_) {
    case 0:
        return !documentType_.isEmpty() && !number_.trimmed().isEmpty() && !country_.trimmed().isEmpty()
            && !issuedAt_.trimmed().isEmpty() && !expiresAt_.trimmed().isEmpty();
    case 1:
        return front_.has_value();
    case 2:
        return passport() || back_.has_value();
    case 3:
        return selfie_.has_value();
    default:
        return true;
    }
}

QString KycScreenState::proceedLabel() const
{
    return step_ == 4 ? QStringLiteral("Soumettre la vérification") : QStringLiteral("Continuer");
}

bool KycScreenState::reviewScreen() const
{
    if (outcome_)
        return true;
    const std::optional<KycProfileReview> current = auth_ ? auth_->kycProfileReview() : std::nullopt;
    if (current)
        return current->stage == KycReviewStage::rootApproval || current->stage == KycReviewStage::identityReview;
    return pending_;
}

QVariantMap KycScreenState::review() const
{
    return auth_ ? auth_->kycProfileReviewSummary() : QVariantMap();
}

QString KycScreenState::reviewScreenText() const
{
    if (outcome_ && *outcome_ == int(KycSubmissionOutcome::rootApproval))
        return QStringLiteral("Justificatifs reçus. Un autre Root doit vérifier la pièce et valider votre identité.");
    if (pending_)
        return QStringLiteral("Votre dossier est en cours d’examen.");
    return QStringLiteral("Justificatifs enregistrés. Le profil affiche le statut du dossier.");
}

QString KycScreenState::homeRoute() const
{
    return auth_ ? auth_->homeRoute() : QStringLiteral("/dashboard");
}

void KycScreenState::opened()
{
    if (!sameSession())
        return;
    auth_->refreshProfile();
}

void KycScreenState::proceed()
{
    if (!canProceed() || submitting_)
        return;
    if (step_ == 4) {
        submit();
        return;
    }
    ++step_;
    Q_EMIT changed();
}

void KycScreenState::previous()
{
    if (step_ <= 0 || submitting_)
        return;
    --step_;
    Q_EMIT changed();
}

void KycScreenState::showMessage(const QString &text)
{
    message_ = text;
    Q_EMIT messageChanged();
}

void KycScreenState::clearMessage()
{
    if (message_.isEmpty())
        return;
    message_.clear();
    Q_EMIT messageChanged();
}

void KycScreenState::pickPicture(const QString &slotKey, const QUrl &file)
{
    Slot slot;
    if (slotKey == QLatin1String("front"))
        slot = Slot::front;
    else if (slotKey == QLatin1String("back"))
        slot = Slot::back;
    else if (slotKey == QLatin1String("selfie"))
        slot = Slot::selfie;
    else
        return;
    if (file.isEmpty())
        return; // nothing chosen
    if (!file.isLocalFile()) {
        showMessage(QStringLiteral("Impossible d'importer ou capturer la photo : ")
                    + QStringLiteral("seuls les fichiers de cet appareil peuvent être importés"));
        return;
    }
    const KycPictureRead read = readKycPicture(file.toLocalFile(), slotName(slot), nowMs_());
    if (!read.image) {
        showMessage(read.error);
        return;
    }
    switch (slot) {
    case Slot::front:
        front_ = read.image;
        frontSource_ = file;
        break;
    case Slot::back:
        back_ = read.image;
        backSource_ = file;
        break;
    case Slot::selfie:
        selfie_ = read.image;
        selfieSource_ = file;
        break;
    }
    clearMessage();
    Q_EMIT changed();
}

QString KycScreenState::formatDate(const QDate &date)
{
    return QString::number(date.year()) + QLatin1Char('-') + QStringLiteral("%1").arg(date.month(), 2, 10, QLatin1Char('0'))
        + QLatin1Char('-') + QStringLiteral("%1").arg(date.day(), 2, 10, QLatin1Char('0'));
}

std::optional<QDate> KycScreenState::parseDate(const QString &text)
{
    const QDate date = QDate::fromString(text.trimmed(), Qt::ISODate);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

QVariantMap KycScreenState::dateRange(const QString &which) const
{
    const QDate today = today_();
    const bool issued = which == QLatin1String("issued");
    const QDate minimum = issued ? QDate(1900, 1, 1) : QDate(today.year() - 5, 1, 1);
    const QDate maximum = issued ? today : QDate(today.year() + 30, 1, 1);
    QDate initial = today;
    if (const std::optional<QDate> typed = parseDate(issued ? issuedAt_ : expiresAt_);
        typed && *typed >= minimum && *typed <= maximum)
        initial = *typed;
    auto parts = [](const QDate &d) {
        return QVariantMap{{QStringLiteral("year"), d.year()}, {QStringLiteral("month"), d.month()},
                           {QStringLiteral("day"), d.day()}};
    };
    return {{QStringLiteral("minimum"), parts(minimum)},
            {QStringLiteral("maximum"), parts(maximum)},
            {QStringLiteral("initial"), parts(initial)},
            {QStringLiteral("helpText"), issued ? QStringLiteral("Date d'émission") : QStringLiteral("Date d'expiration")}};
}

void KycScreenState::setPickedDate(const QString &which, int year, int month, int day)
{
    const QDate date(year, month, day);
    if (!date.isValid())
        return;
    const QVariantMap range = dateRange(which);
    auto bound = [&range](const char *name) {
        const QVariantMap p = range.value(QString::fromLatin1(name)).toMap();
        return QDate(p.value(QStringLiteral("year")).toInt(), p.value(QStringLiteral("month")).toInt(),
                     p.value(QStringLiteral("day")).toInt());
    };
    if (date < bound("minimum") || date > bound("maximum"))
        return;
    if (which == QLatin1String("issued"))
        setIssuedAt(formatDate(date));
    else if (which == QLatin1String("expires"))
        setExpiresAt(formatDate(date));
}

QCoro::Task<void> KycScreenState::submit()
{
    if (!front_ || submitting_ || !sameSession())
        co_return;
    QPointer<KycScreenState> self(this);
    QPointer<AuthProvider> auth = auth_;
    submitting_ = true;
    Q_EMIT changed();

    KycSubmission submission;
    submission.documentType = documentType_;
    submission.requestedLevel = auth->isRoot() ? 2 : level_;
    submission.documentNumber = number_.trimmed();
    submission.documentCountry = country_.trimmed();
    submission.issuedAt = issuedAt_.trimmed();
    submission.expiresAt = expiresAt_.trimmed();
    submission.frontBytes = front_->bytes;
    submission.frontFileName = front_->fileName;
    if (back_ && !passport()) {
        submission.backBytes = back_->bytes;
        submission.backFileName = back_->fileName;
    }
    if (selfie_) {
        submission.photoBytes = selfie_->bytes;
        submission.photoFileName = selfie_->fileName;
    }

    KycSubmissionOutcome outcome = KycSubmissionOutcome::failed;
    try {
        outcome = co_await auth->submitKyc(std::move(submission));
    } catch (...) {
        outcome = KycSubmissionOutcome::failed;
    }
    if (!self || !auth || !sameSession())
        co_return;
    submitting_ = false;
    if (outcome == KycSubmissionOutcome::failed) {
        const QString error = auth->errorText();
        showMessage(error.isEmpty() ? QStringLiteral("Erreur lors de l'envoi") : error);
    } else {
        outcome_ = int(outcome);
    }
    Q_EMIT changed();
}
