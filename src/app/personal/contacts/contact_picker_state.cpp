/*
 * Runs contact searches and hands the chosen contact to the opener. load() numbers each search and
 * starts runLoad(), which awaits loader_ and stores either the contacts or an error text, provided
 * its number is still the latest and the session still holds. choose() then emits chosen() for an
 * index into that list. The check and the loader are fixed at construction, so a picker never
 * moves on to another session by itself.
 */
#include "personal/contacts/contact_picker_state.h"

#include "foundation/auth/auth_provider.h"
#include "client/core/http_client.h"
#include "client/core/wallet_exception.h"
#include "client/wallet/wallet_service.h"
#include "personal/contacts/contact_intents.h"
#include "foundation/shell/wallet_app.h"

#include <memory>

namespace {

const QString unavailableText = QStringLiteral("Les contacts sont momentanément indisponibles.");

} // namespace

ZorvaneContactPickerState::ZorvaneContactPickerState(QObject *parent)
    : ZorvaneContactPickerState(WalletApp::current() ? WalletApp::current()->authProvider() : nullptr,
                                WalletApp::current() ? WalletApp::current()->client() : HttpClient::instance(), {}, {},
                                parent)
{
}

ZorvaneContactPickerState::ZorvaneContactPickerState(AuthProvider *auth, HttpClient &client, CurrentCheck isCurrent,
                                                     Loader loader, QObject *parent)
    : QObject(parent)
    , auth_(auth)
    , isCurrent_(std::move(isCurrent))
    , loader_(std::move(loader))
{
    // User and generation are copied now, so a later sign-in fails the comparison instead of being
    // adopted. The QPointer lets the check outlive the provider.
    if (!isCurrent_) {
        // The session the picker was opened in.
        const QString actor = auth_ && auth_->userId() ? *auth_->userId() : QString();
        const qint64 generation = auth_ ? auth_->sessionGeneration() : -1;
        QPointer<AuthProvider> watched = auth_;
        isCurrent_ = [watched, actor, generation] { return contactSessionMatches(watched, actor, generation); };
    }
    if (!loader_) {
        const QString actor = auth_ && auth_->userId() ? *auth_->userId() : QString();
        auto service = std::make_shared<WalletService>(client, false);
        // std::function needs a copyable callable, hence the shared service. Each search runs for
        // the user signed in at construction.
        loader_ = [service, actor](QString search) { return RentContact::load(*service, actor, std::move(search)); };
    }
    if (auth_)
        connect(auth_, &AuthProvider::changed, this, &ZorvaneContactPickerState::changed);
}

ZorvaneContactPickerState::~ZorvaneContactPickerState()
{
    closed_ = true;
}

void ZorvaneContactPickerState::setSearchText(const QString &text)
{
    if (text == searchText_)
        return;
    // Storing the text starts no search; load() has to be called for that.
    searchText_ = text;
    Q_EMIT searchTextChanged();
}

QVariantList ZorvaneContactPickerState::contactValues() const
{
    // Keeps the order of contacts_, because choose() takes an index into this list.
    QVariantList values;
    for (const RentContact &contact : contacts_)
        values.append(QVariant::fromValue(contact));
    return values;
}

bool ZorvaneContactPickerState::sessionCurrent() const
{
    return !closed_ && isCurrent_ && isCurrent_();
}

void ZorvaneContactPickerState::load()
{
    if (closed_)
        return;
    // With two quick calls numbered 1 and 2, the answer to 1 no longer matches and is dropped,
    // whichever arrives first. The old contacts stay until an answer replaces them.
    const quint64 generation = ++generation_;
    loading_ = true;
    errorText_.clear();
    Q_EMIT changed();
    runLoad(generation, searchText_);
}

QCoro::Task<> ZorvaneContactPickerState::runLoad(quint64 generation, QString search)
{
    QPointer<ZorvaneContactPickerState> self(this);
    std::optional<QList<RentContact>> found;
    QString failure;
    try {
        // Called inside the try block so that a loader that throws before returning its task is
        // handled as well.
        QCoro::Task<QList<RentContact>> loading = loader_(search);
        found = co_await std::move(loading);
    } catch (const WalletException &error) {
        failure = error.message().isEmpty() ? unavailableText : error.message();
    } catch (...) {
        failure = unavailableText;
    }
    // self is tested before any member is read. An overtaken search also leaves loading_ alone, as
    // the flag now belongs to the newer one.
    if (!self || closed_ || generation != generation_ || !sessionCurrent())
        co_return;
    // An empty list is a successful answer and differs from no answer. On failure the previous
    // contacts remain beside the error.
    if (found)
        contacts_ = *found;
    else
        errorText_ = failure;
    loading_ = false;
    Q_EMIT changed();
}

bool ZorvaneContactPickerState::choose(int index)
{
    if (index < 0 || index >= contacts_.size() || !sessionCurrent())
        return false;
    // Copied because a receiver of chosen() may cause contacts_ to be replaced while the signal is
    // being handled.
    const RentContact contact = contacts_.at(index);
    Q_EMIT chosen(contact);
    return true;
}

void ZorvaneContactPickerState::close()
{
    closed_ = true;
    ++generation_;
    Q_EMIT changed();
}
