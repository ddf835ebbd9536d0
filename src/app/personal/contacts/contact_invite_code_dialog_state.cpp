/*
 * Drives a two-stage dialog: a typed code is verified, then a contact request is sent for the
 * verified code. edit() keeps the formatted text in field_, verify() starts runVerify(), which
 * fills preview_ on success, and send() starts runSend() with the code held there. Whether
 * preview_ is set decides the stage, and with it the title, the button label and whether the text
 * may change. busy_ lets one request run at a time; after its await each coroutine checks that the
 * object is alive, open and still in its session before it applies a result.
 */
#include "personal/contacts/contact_invite_code_dialog_state.h"

#include "foundation/auth/auth_provider.h"
#include "client/core/http_client.h"
#include "client/core/wallet_exception.h"
#include "client/outcomes/write_outcome.h"
#include "widgets/page_told_outcome.h"
#include "client/wallet/wallet_service.h"
#include "personal/contacts/contact_intents.h"
#include "foundation/shell/wallet_app.h"

namespace {

// The first text is for a reply that came but cannot be used, the second for a call that threw
// without a usable message.
const QString uncheckedText = QStringLiteral("Le code ne peut pas être vérifié.");
const QString uncheckedRetryText = QStringLiteral("Le code ne peut pas être vérifié. Réessayez.");
const QString unconfirmedText = QStringLiteral("La demande ne peut pas être confirmée.");

} // namespace

ContactInviteCodeDialogState::ContactInviteCodeDialogState(QObject *parent)
    : ContactInviteCodeDialogState(WalletApp::current() ? WalletApp::current()->authProvider() : nullptr,
                                   WalletApp::current() ? WalletApp::current()->client() : HttpClient::instance(),
                                   parent)
{
}

ContactInviteCodeDialogState::ContactInviteCodeDialogState(AuthProvider *auth, HttpClient &client, QObject *parent)
    : QObject(parent)
    , auth_(auth)
    , service_(std::make_shared<WalletService>(client, false))
{
    // sessionCurrent() and canSubmit() are computed from auth_ at each read, so QML re-reads them
    // after a session change only because the provider's signals are passed on as changed().
    if (auth_) {
        connect(auth_, &AuthProvider::changed, this, &ContactInviteCodeDialogState::changed);
        connect(auth_, &AuthProvider::sessionGenerationChanged, this, &ContactInviteCodeDialogState::changed);
    }
}

ContactInviteCodeDialogState::~ContactInviteCodeDialogState()
{
    // A QPointer to this object is cleared only later, in the QObject destructor, so the flag
    // marks the object as gone during its own teardown.
    closed_ = true;
}

void ContactInviteCodeDialogState::setActor(const QString &actor)
{
    if (actor == actor_)
        return;
    actor_ = actor;
    Q_EMIT changed();
}

void ContactInviteCodeDialogState::setGeneration(qint64 generation)
{
    if (generation == generation_)
        return;
    generation_ = generation;
    Q_EMIT changed();
}

bool ContactInviteCodeDialogState::sessionCurrent() const
{
    return !closed_ && contactSessionMatches(auth_, actor_, generation_);
}

QString ContactInviteCodeDialogState::title() const
{
    return preview_ ? QStringLiteral("Confirmer le contact") : QStringLiteral("Saisir un code");
}

QString ContactInviteCodeDialogState::mainLabel() const
{
    return preview_ ? QStringLiteral("Envoyer la demande") : QStringLiteral("Vérifier le code");
}

bool ContactInviteCodeDialogState::canSubmit() const
{
    if (busy_ || !sessionCurrent())
        return false;
    // A preview exists only for a code that was complete when verified, so the second stage needs
    // no further check of the text.
    return preview_ || InviteCode::isComplete(field_.text);
}

QVariantMap ContactInviteCodeDialogState::edit(const QString &text, int selectionStart, int selectionEnd,
                                               bool composing)
{
    // The text is frozen during a request and while a preview is shown. The stored value is still
    // returned, so the caller can put the field back after a refused edit.
    if (!busy_ && !preview_) {
        const InviteCode::FieldValue edited{text, selectionStart, selectionEnd};
        const InviteCode::FieldValue next = InviteCode::applyEdit(field_, edited, composing);
        const bool textChanged = next.text != field_.text;
        field_ = next;
        // An edit that formatting cancels out still clears an old error. A mere caret change emits
        // nothing, as the caret goes back through the return value.
        if (textChanged || !errorText_.isEmpty()) {
            errorText_.clear();
            Q_EMIT changed();
        }
    }
    return QVariantMap{{QStringLiteral("text"), field_.text},
                       {QStringLiteral("selectionStart"), field_.selectionStart},
                       {QStringLiteral("selectionEnd"), field_.selectionEnd}};
}

void ContactInviteCodeDialogState::setSelection(int selectionStart, int selectionEnd)
{
    // Accepts the ends in either order and clamps them to the text: 9 and 2 over five characters
    // become 2 and 5.
    field_.selectionStart = qBound(0, qMin(selectionStart, selectionEnd), int(field_.text.size()));
    field_.selectionEnd = qBound(0, qMax(selectionStart, selectionEnd), int(field_.text.size()));
}

void ContactInviteCodeDialogState::verify()
{
    // The main button and the field's submission both end up here, so in the second stage the call
    // is handed to send(), which makes its own checks.
    if (preview_) {
        send();
        return;
    }
    if (busy_ || !sessionCurrent() || !InviteCode::isComplete(field_.text))
        return;
    runVerify(field_.text);
}

// The code is taken by value because the coroutine outlives the caller's statement. It runs at
// once up to its first suspension, so busy_ is set before verify() returns and a second click is
// refused.
QCoro::Task<> ContactInviteCodeDialogState::runVerify(QString code)
{
    const std::shared_ptr<WalletService> service = service_;
    busy_ = true;
    errorText_.clear();
    Q_EMIT changed();
    QPointer<ContactInviteCodeDialogState> self(this);
    std::optional<QString> owner;
    // This starting value is what the user sees when something other than a WalletException is
    // thrown.
    QString failure = uncheckedRetryText;
    try {
        const OrderedJson reply = co_await service->previewContactInvite(code, actor_);
        const OrderedJson invite = reply.value(u"invite");
        const QString status = invite.value(u"status").toString();
        const OrderedJson name = invite.value(u"owner_name");
        // The order picks the most specific message: the user's own invitation is reported before
        // its status is looked at, and a pending one counts as already requested only for its
        // requester. For anyone else, pending falls through to unavailable. A blank name is
        // refused too, since the preview has to name the inviting user.
        if (!reply.value(u"success").toBool() || !invite.isObject())
            failure = uncheckedText;
        else if (invite.value(u"is_owner").toBool())
            failure = QStringLiteral("Ce code est votre propre invitation.");
        else if (status == u"pending" && invite.value(u"is_requester").toBool())
            failure = QStringLiteral("Votre demande est déjà en attente.");
        else if (status != u"open" || !name.isString() || name.toString().trimmed().isEmpty())
            failure = QStringLiteral("Cette invitation est indisponible.");
        else
            owner = name.toString().trimmed();
    } catch (const WalletException &error) {
        failure = error.message().trimmed().isEmpty() ? uncheckedRetryText : error.message();
    } catch (...) {
    }
    // self must be tested first: closed_ is a member and may be read only while the object exists.
    if (!self || closed_)
        co_return;
    busy_ = false;
    // busy_ is released even when the session has ended, but the result is then dropped. edit()
    // already refuses changes during the request; comparing the code also ties the answer to the
    // text it was asked for.
    if (sessionCurrent() && field_.text == code) {
        if (owner)
            preview_ = std::make_pair(code, *owner);
        else
            errorText_ = failure;
    }
    Q_EMIT changed();
}

void ContactInviteCodeDialogState::send()
{
    if (busy_ || !preview_ || !sessionCurrent())
        return;
    // Sends the code that was verified, not whatever the field holds.
    runSend(preview_->first);
}

QCoro::Task<> ContactInviteCodeDialogState::runSend(QString code)
{
    const std::shared_ptr<WalletService> service = service_;
    busy_ = true;
    errorText_.clear();
    Q_EMIT changed();
    QPointer<ContactInviteCodeDialogState> self(this);
    // The page tells the request's outcome itself (the dialog's refusal,
    // the contacts' line once sent): the shell's notice of it goes, so that
    // it is told once.
    const QString told = PageToldOutcome::newKey(u"contact-invite");
    // The lambda below captures by reference, so what it uses must live in this coroutine's frame
    // until the await is over.
    const QString actor = actor_;
    QCoro::Task<WriteOutcome> redeeming = PageToldOutcome::under(told, [&] {
        return WriteOutcome::of(service->redeemContactInvite(code, actor));
    });
    const WriteOutcome outcome = co_await std::move(redeeming);
    // A request recorded (held until the contact accepts it) is what was
    // asked: the dialog closes and nothing offers to send it again.
    const bool accepted = outcome.isApplied() || outcome.isHeld();
    // Stays empty unless the service refused, so an unconfirmed outcome can never discard the
    // preview below.
    const std::optional<int> status = outcome.isRefused() ? outcome.statusCode() : std::nullopt;
    QString failure = unconfirmedText;
    if (outcome.isRefused() && !outcome.text().trimmed().isEmpty())
        failure = outcome.text();
    if (!self || closed_)
        co_return;
    busy_ = false;
    if (sessionCurrent()) {
        // Marked only once the page is sure to show the outcome itself; a closed dialog or an
        // ended session returns or skips before this.
        PageToldOutcome::toldByPage(told);
        if (accepted) {
            // sent() comes last because its receiver may close the dialog; no member is touched
            // after it.
            Q_EMIT changed();
            Q_EMIT sent();
            co_return;
        }
        errorText_ = failure;
        // Not found, conflict and gone concern the invitation itself, so the dialog returns to
        // code entry with the error shown. Other failures keep the preview, and the user can send
        // again.
        if (status && (*status == 404 || *status == 409 || *status == 410))
            preview_.reset();
    }
    Q_EMIT changed();
}

void ContactInviteCodeDialogState::editCode()
{
    if (busy_ || !preview_)
        return;
    // field_ is left alone, so the typed code is there to be corrected.
    preview_.reset();
    errorText_.clear();
    Q_EMIT changed();
}

void ContactInviteCodeDialogState::close()
{
    // Nothing sets the flag back, so a closed state stays closed. A request already running is not
    // cancelled; only its answer is ignored.
    closed_ = true;
    Q_EMIT changed();
}
