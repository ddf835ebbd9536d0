/*
 * Lists identity dossiers, lets an admin decide on them and shows their scans. load() and
 * chooseFilter() fill the inherited paged list, and rows() turns it into maps for QML, adding the
 * busy and expanded marks kept here by user id. decide() runs updateStatus(): confirmation, a
 * reason for a rejection, the write, then a new read. openDocument() runs readDocument(), where a
 * generation number rejects late answers. These two coroutines check after their waits that the
 * page exists and that the viewer is still the same before they report a result.
 */
#include "admin_kyc_screen_state.h"

#include "admin_document_picture.h"
#include "admin_labels.h"
#include "admin_page_controller.h"
#include "admin_prompt.h"
#include "admin_provider.h"
#include "foundation/auth/auth_provider.h"
#include "client/auth/auth_service.h"
#include "client/core/http_client.h"
#include "platform/url_launcher.h"
#include "foundation/shell/background_page_sync.h"
#include "foundation/shell/wallet_app.h"

#include <QUrl>
#include <QVariantMap>

using AdminLabels::textOf;

namespace {

struct DocumentKey {
    const char *key;
    const char *label;
};

// The order here is the order of a dossier's documents; rows() leaves out a path that is blank.
const DocumentKey documentKeys[] = {
    {"identity_document_front_path", "Recto de la pièce"},
    {"identity_document_back_path", "Verso de la pièce"},
    {"passport_scan_path", "Passeport"},
    {"profile_photo_path", "Photo de profil"},
};

// A blank value shows as a dash: chip("Ville", "") gives "Ville: -".
QString chip(const char *label, const QString &value)
{
    return QString::fromUtf8(label) + QStringLiteral(": ") + (value.trimmed().isEmpty() ? QStringLiteral("-") : value);
}

} // namespace

AdminKycScreenState::AdminKycScreenState(QObject *parent)
    : AdminKycScreenState(appAdmin(), appAuth(),
          WalletApp::current() ? &WalletApp::current()->client() : nullptr,
          WalletApp::current() ? WalletApp::current()->urlLauncher() : nullptr, parent)
{
}

AdminKycScreenState::AdminKycScreenState(AdminProvider *admin, AuthProvider *auth, HttpClient *client,
                                         UrlLauncher *launcher, QObject *parent)
    : AdminListScreen(admin, auth, parent)
    , client_(client)
    , launcher_(launcher)
    , reasonDialog_(new AdminPrompt(this))
{
}

AdminKycScreenState::~AdminKycScreenState() = default;

QVariantList AdminKycScreenState::filters() const
{
    return AdminLabels::kycFilters();
}

QVariantList AdminKycScreenState::rows() const
{
    QVariantList list;
    // this-> is needed: the local variable list hides the inherited method of that name.
    for (const OrderedJson &row : this->list()->items()) {
        const QString userId = textOf(row, "user_id");
        QString title = (textOf(row, "first_name") + u' ' + textOf(row, "last_name")).trimmed();
        if (title.isEmpty())
            title = textOf(row, "email");
        if (title.isEmpty())
            title = QStringLiteral("Utilisateur");
        QString subtitle = textOf(row, "phone");
        if (subtitle.isEmpty())
            subtitle = textOf(row, "email");
        const QString status = textOf(row, "kyc_status");
        // A missing status is drawn as pending, while the two flags below test the raw text; an
        // empty status therefore allows both review and approval.
        const AdminLabels::StatusPresentation pill = AdminLabels::kycStatus(status.isEmpty() ? QStringLiteral("pending") : status);
        QVariantList documents;
        for (const DocumentKey &document : documentKeys) {
            const QString path = textOf(row, document.key).trimmed();
            if (!path.isEmpty())
                documents.append(QVariantMap{{QStringLiteral("label"), QString::fromUtf8(document.label)},
                                             {QStringLiteral("path"), path}});
        }
        list.append(QVariantMap{
            {QStringLiteral("userId"), userId},
            {QStringLiteral("key"), QStringLiteral("kyc-") + userId},
            {QStringLiteral("title"), title},
            {QStringLiteral("subtitle"), subtitle},
            {QStringLiteral("statusLabel"), pill.label},
            {QStringLiteral("statusTone"), pill.tone},
            {QStringLiteral("chips"), QStringList{chip("Type", AdminLabels::documentType(textOf(row, "identity_document_type"))),
                                                  chip("Numéro", textOf(row, "identity_document_number")),
                                                  chip("Ville", textOf(row, "city"))}},
            {QStringLiteral("documents"), documents},
            // A decision already taken is not offered again.
            {QStringLiteral("canReview"), status != u"under_review"},
            {QStringLiteral("canApprove"), status != u"approved" && status != u"verified"},
            {QStringLiteral("busy"), busy_.contains(userId)},
            {QStringLiteral("expanded"), expanded_.contains(userId)},
        });
    }
    return list;
}

bool AdminKycScreenState::emptyShown() const
{
    // Tells a list that is really empty from one still loading or one that failed.
    return !this->list()->isLoading() && !this->list()->error() && this->list()->count() == 0;
}

QCoro::Task<void> AdminKycScreenState::loadDossiers()
{
    if (!admin_)
        co_return;
    // Copied so that the pages asked through this loader keep the filter they began with, even if
    // statusFilter_ changes meanwhile; the weak pointer covers an admin holder deleted before a
    // call.
    const QString status = statusFilter_;
    QPointer<AdminProvider> holder = admin_;
    AdminPageController::Loader loader = [holder, status](qint64 offset, qint64 limit) -> QCoro::Task<OrderedJson> {
        if (!holder)
            throw std::logic_error(AdminProvider::sessionEndedText.toStdString());
        AdminPageFilters filters;
        filters.status = status;
        return holder->readPage(QStringLiteral("items"), limit, offset, filters);
    };
    co_await this->list()->reload(QStringLiteral("items"), std::move(loader), status);
}

void AdminKycScreenState::load()
{
    // QCoro tasks start at once, so the read goes on although the returned task is dropped.
    loadDossiers();
}

void AdminKycScreenState::chooseFilter(const QString &word)
{
    // An unknown word leaves filter and list untouched. Choosing the current filter again does
    // read the list anew.
    if (!AdminLabels::isKycFilter(word))
        return;
    statusFilter_ = word;
    Q_EMIT changed();
    load();
}

void AdminKycScreenState::toggle(const QString &userId)
{
    if (expanded_.contains(userId))
        expanded_.remove(userId);
    else
        expanded_.insert(userId);
    Q_EMIT changed();
}

void AdminKycScreenState::decide(const QString &userId, const QString &status)
{
    updateStatus(userId, status);
}

QCoro::Task<void> AdminKycScreenState::updateStatus(QString userId, QString status)
{
    // Taken before the first wait, so that later checks compare with the viewer who made the
    // decision.
    const AdminViewerKey key = captureKeys();
    // The busy mark stops a second decision on the same user while one runs; other users stay open
    // to decisions.
    if (userId.isEmpty() || busy_.contains(userId) || !admin_)
        co_return;
    if (status != u"under_review" && status != u"rejected" && status != u"approved")
        co_return;
    const std::optional<OrderedJson> found = rowOf("user_id", userId);
    if (!found)
        co_return;
    const OrderedJson row = *found;
    QPointer<AdminKycScreenState> self(this);
    // The returns above come before this mark and leave nothing to undo; from here on it has to be
    // removed at the bottom.
    busy_.insert(userId);
    Q_EMIT changed();
    try {
        const QString email = textOf(row, "email");
        const QString current = textOf(row, "kyc_status");
        // The change line names both statuses by their words (pending → approved).
        const QString change = (current.isEmpty() ? QStringLiteral("—") : current) + QStringLiteral(" → ") + status;
        const QString subject = email.isEmpty() ? userId : email;
        const bool confirmed = co_await confirmAdminChange(
            confirmation(), change, QStringLiteral("Cette décision modifie le statut de vérification de cet utilisateur."),
            subject, QStringLiteral("Modifier le dossier KYC ?"));
        // self comes first in the test: if the page went away during the dialog, && stops before
        // stillCurrent() touches it.
        bool proceed = self && confirmed && stillCurrent(key);
        QString reason;
        // A rejection takes a second dialog, and so a second round of checks, as the viewer may
        // change while the reason is typed.
        if (proceed && status == u"rejected") {
            AdminPrompt::Question ask;
            ask.title = QStringLiteral("Motif de rejet");
            ask.confirmLabel = QStringLiteral("Rejeter");
            ask.requiredText = reasonRequiredText;
            const std::optional<QString> typed = co_await reasonDialog_->ask(ask);
            reason = typed.value_or(QString()).trimmed();
            // A rejection without a reason stops here: nothing is sent.
            proceed = self && typed && !reason.isEmpty() && stillCurrent(key);
        }
        if (proceed) {
            QPointer<AdminProvider> holder = admin_;
            QCoro::Task<WriteOutcome> deciding = holder->updateKyc(userId, status, reason);
            const WriteOutcome outcome = co_await std::move(deciding);
            if (self && holder && stillCurrent(key)) {
                showSnack(AdminProvider::outcomeText(outcome, QStringLiteral("Statut KYC mis à jour")));
                // A refusal changed nothing; any other end is read again.
                if (!outcome.isRefused())
                    co_await loadDossiers();
            }
        }
    } catch (const std::exception &) {
        if (self && stillCurrent(key))
            showSnack(QStringLiteral("Échec de mise à jour. Le statut est inchangé."));
    }
    // Without the page there is no busy_ to clear. Otherwise the mark goes, whether the change was
    // made, cancelled, refused or failed.
    if (!self)
        co_return;
    busy_.remove(userId);
    Q_EMIT changed();
}

QString AdminKycScreenState::fileUrl(const QString &path) const
{
    if (!client_)
        return QString();
    // An address that cannot be built becomes an empty text, which openDocument() tests before
    // going on.
    try {
        return AuthService(*client_).publicFileUrl(path);
    } catch (const std::exception &) {
        return QString();
    }
}

void AdminKycScreenState::openDocument(const QString &path, const QString &label)
{
    const QString address = fileUrl(path);
    const QUrl url(address, QUrl::StrictMode);
    if (address.isEmpty() || !url.isValid()) {
        showSnack(QStringLiteral("L’adresse de ce document est illisible : il ne peut pas être ouvert."));
        return;
    }
    if (!client_) {
        openElsewhere(path);
        return;
    }
    // The viewer is put in its loading state and announced before the read starts, since a task
    // may finish without a wait and announce the result itself.
    documentOpen_ = true;
    documentLoading_ = true;
    documentTitle_ = label.isEmpty() ? QStringLiteral("Document") : label;
    documentImage_ = QImage();
    Q_EMIT documentChanged();
    // A new number per opening: if document 2 is opened while 1 is still being read, the answer
    // carrying 1 no longer matches and is dropped.
    QCoro::Task<void> reading = readDocument(path, ++documentGeneration_);
    Q_UNUSED(reading);
}

// The scan is read from the service itself and shown here; a file that is
// no picture goes to the computer's viewer instead.
QCoro::Task<void> AdminKycScreenState::readDocument(QString path, quint64 generation)
{
    QPointer<AdminKycScreenState> self(this);
    const AdminViewerKey key = captureKeys();
    QImage image;
    try {
        QCoro::Task<QImage> reading = AdminDocumentPicture::read(*client_, path, maxDocumentBytes);
        image = co_await std::move(reading);
    } catch (...) {
        // A failed read and a file that is no picture take the same way from here: a null image.
        image = QImage();
    }
    if (!self || generation != documentGeneration_ || !documentOpen_)
        co_return;
    // A viewer change meanwhile shows nothing of it.
    if (!stillCurrent(key)) {
        closeDocument();
        co_return;
    }
    if (image.isNull()) {
        // Closed first, so the viewer does not stay in its loading state behind the other program.
        closeDocument();
        openElsewhere(path);
        co_return;
    }
    documentLoading_ = false;
    documentImage_ = image;
    Q_EMIT documentChanged();
}

void AdminKycScreenState::closeDocument()
{
    if (!documentOpen_)
        return;
    // Raising the number makes a read still under way stale, even if a document is opened again
    // before it ends.
    ++documentGeneration_;
    documentOpen_ = false;
    documentLoading_ = false;
    documentImage_ = QImage();
    Q_EMIT documentChanged();
}

void AdminKycScreenState::openElsewhere(const QString &path)
{
    // The address is built again from the stored path, and a missing launcher is reported like a
    // failed opening.
    const QUrl url(fileUrl(path), QUrl::StrictMode);
    // Said on the page when nothing on this computer can show it.
    if (!launcher_ || !launcher_->openUrl(url))
        showSnack(QStringLiteral("Aucune application de ce poste ne peut ouvrir ce document. Ouvrez-le depuis un poste "
                                 "équipé d’un navigateur."));
}
