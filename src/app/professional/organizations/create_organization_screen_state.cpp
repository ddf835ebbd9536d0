/*
 * Holds what the user enters for a new organization and hands it to QML as maps and lists, then
 * drives the creation itself. Edits go into hashes keyed by field; submit checks them, freezes the
 * body and starts create, which fills an EntityCreationParts with callbacks and awaits
 * EntityCreation::run. The run calls back into ask for the review, and the page answers through
 * confirmReview or cancelReview. submitting_ stays true from a valid submit until the run ends, so
 * one creation is in progress at a time. Since the page can be destroyed during that wait, create
 * works on local copies and guarded pointers.
 */
#include "create_organization_screen_state.h"

#include "foundation/auth/auth_provider.h"
#include "client/core/identifiers.h"
#include "client/core/wallet_exception.h"
#include "entity_creation.h"
#include "entity_creation_review.h"
#include "organization_form.h"
#include "organization_provider.h"
#include "platform/secure_store.h"
#include "foundation/shell/holder_interfaces.h"
#include "foundation/shell/wallet_app.h"

#include <QCoroSignal>

using namespace OrganizationForm;

namespace {

QVariantMap optionMap(const Option &option)
{
    return QVariantMap{{"value", option.value}, {"label", option.label}};
}

} // namespace

// Takes the collaborators from the running application; without one they are all null, and the
// form can still be filled in.
CreateOrganizationScreenState::CreateOrganizationScreenState(QObject *parent)
    : CreateOrganizationScreenState(
          WalletApp::current() ? WalletApp::current()->holderAs<OrganizationProvider>(HolderSlot::organizations)
                               : nullptr,
          WalletApp::current() ? WalletApp::current()->authProvider() : nullptr,
          WalletApp::current() ? WalletApp::current()->holderAs<MoneyAccountsHolder>(HolderSlot::moneyAccounts)
                               : nullptr,
          WalletApp::current() ? WalletApp::current()->secureStore() : nullptr, parent)
{
}

CreateOrganizationScreenState::CreateOrganizationScreenState(OrganizationProvider *holder, AuthProvider *auth,
                                                             MoneyAccountsHolder *accounts, SecureStore *store,
                                                             QObject *parent)
    : QObject(parent)
    , holder_(holder)
    , auth_(auth)
    , accounts_(accounts)
    , store_(store)
    , review_(new EntityCreationReview(this))
{
    // review() and pinError() read from the review object but notify through this class's changed
    // signal, so its changes are relayed.
    connect(review_, &EntityCreationReview::changed, this, &CreateOrganizationScreenState::changed);
    // busy() also depends on the provider's loading state, hence the second relay.
    if (holder_)
        connect(holder_, &OrganizationProvider::changed, this, &CreateOrganizationScreenState::changed);
}

CreateOrganizationScreenState::~CreateOrganizationScreenState() = default;

QVariantMap CreateOrganizationScreenState::review() const
{
    return review_->review();
}

QString CreateOrganizationScreenState::pinError() const
{
    return review_->pinError();
}

// An unknown type falls back to company, whereas chooseType ignores it. With company already
// chosen, an unknown type therefore changes nothing and emits nothing.
void CreateOrganizationScreenState::setType(const QString &type)
{
    const QString chosen = isKnownType(type) ? type : QStringLiteral("company");
    if (chosen == type_)
        return;
    type_ = chosen;
    // profileFields notifies through fieldsChanged alone, so this must accompany each change of
    // type or the page keeps the previous group's fields.
    Q_EMIT fieldsChanged();
    Q_EMIT changed();
}

// Typed texts and choices are kept on a change of type, so returning to a type finds them again.
void CreateOrganizationScreenState::chooseType(const QString &type)
{
    if (!isKnownType(type) || type == type_)
        return;
    type_ = type;
    Q_EMIT fieldsChanged();
    Q_EMIT changed();
}

QVariantList CreateOrganizationScreenState::types() const
{
    QVariantList out;
    for (const Type &type : OrganizationForm::types())
        out.append(QVariantMap{{"value", type.value}, {"label", type.label}, {"icon", type.icon}});
    return out;
}

QVariantMap CreateOrganizationScreenState::config() const
{
    const Config c = configFor(type_);
    return QVariantMap{
        {"bannerIcon", c.bannerIcon},         {"bannerTitle", c.bannerTitle},
        {"bannerSubtitle", c.bannerSubtitle}, {"nameLabel", c.nameLabel},
        {"legalNameLabel", c.legalNameLabel}, {"registrationLabel", c.registrationLabel},
        {"taxIdLabel", c.taxIdLabel},         {"addressLabel", c.addressLabel},
        {"phoneLabel", c.phoneLabel},         {"descriptionLabel", c.descriptionLabel},
        {"profileTitle", c.profileTitle},     {"showLegalName", c.showLegalName},
        {"showRegistration", c.showRegistration}, {"showTaxId", c.showTaxId},
    };
}

QVariantList CreateOrganizationScreenState::profileFields() const
{
    QVariantList out;
    for (const ProfileField &field : configFor(type_).profileFields) {
        QVariantList options;
        for (const Option &option : field.options)
            options.append(optionMap(option));
        // A field with options is shown as a choice, one without as a text input. The star is
        // added to the label here only; the key stays bare, as texts_ and choices_ use it.
        out.append(QVariantMap{
            {"key", field.key},
            {"label", field.required ? field.label + QStringLiteral(" *") : field.label},
            {"icon", field.icon},
            {"numbers", field.numbers},
            {"lines", field.lines},
            {"choice", !field.options.isEmpty()},
            {"options", options},
        });
    }
    return out;
}

QVariantMap CreateOrganizationScreenState::profileTexts() const
{
    QVariantMap out;
    for (auto it = texts_.constBegin(); it != texts_.constEnd(); ++it)
        out.insert(it.key(), it.value());
    return out;
}

// Covers the choice fields of the current type only. The value comes from profileValue, which sees
// both hashes, and is turned into an index: with options a, b, c and value b the result is 1, and
// a value matching no option gives -1.
QVariantMap CreateOrganizationScreenState::profileSelection() const
{
    QVariantMap out;
    for (const ProfileField &field : configFor(type_).profileFields) {
        if (field.options.isEmpty())
            continue;
        const QString value = profileValue(field, texts_, choices_);
        int selected = -1;
        for (int i = 0; i < field.options.size(); ++i)
            if (field.options.at(i).value == value)
                selected = i;
        out.insert(field.key, selected);
    }
    return out;
}

QVariantMap CreateOrganizationScreenState::values() const
{
    QVariantMap out;
    for (auto it = common_.constBegin(); it != common_.constEnd(); ++it)
        out.insert(it.key(), it.value());
    return out;
}

QVariantMap CreateOrganizationScreenState::errors() const
{
    QVariantMap out;
    for (auto it = errors_.constBegin(); it != errors_.constEnd(); ++it)
        out.insert(it.key(), it.value());
    return out;
}

bool CreateOrganizationScreenState::busy() const
{
    return submitting_ || (holder_ && holder_->isLoading());
}

// Keys starting with "profile." go to texts_ without the prefix, which is 8 characters long:
// "profile.city" is stored as "city". Other keys go to common_ unchanged. An error already shown
// stays until the next submit.
void CreateOrganizationScreenState::setText(const QString &field, const QString &text)
{
    if (field.startsWith(u"profile.")) {
        const QString key = field.mid(8);
        // A key never typed reads as an empty string, so setting it to empty text stores nothing
        // and emits nothing.
        if (texts_.value(key) == text)
            return;
        texts_.insert(key, text);
    } else {
        if (common_.value(field) == text)
            return;
        common_.insert(field, text);
    }
    Q_EMIT changed();
}

void CreateOrganizationScreenState::chooseOption(const QString &key, const QString &value)
{
    choices_.insert(key, value);
    // Errors carry the prefixed key while choices_ uses the bare one, so the prefix is put back to
    // clear the right entry.
    errors_.remove(QStringLiteral("profile.") + key);
    Q_EMIT changed();
}

OrderedJson CreateOrganizationScreenState::creationBody() const
{
    return body(type_, common_, texts_, choices_);
}

void CreateOrganizationScreenState::submit()
{
    if (submitting_)
        return;
    // The whole set is replaced, so errors of fields filled in since the last attempt disappear.
    errors_ = missing(type_, common_, texts_, choices_);
    if (!errors_.isEmpty()) {
        Q_EMIT changed();
        return;
    }
    // Set before create starts, so a second submit returns at the guard above.
    submitting_ = true;
    Q_EMIT changed();
    // The body is built now, so edits made during the review do not reach this creation. A QCoro
    // task starts at once and keeps running when its handle is dropped.
    QCoro::Task<void> running = create(creationBody());
    Q_UNUSED(running);
}

// Turns the quote into the review's texts and waits for the user's answer. The result is the PIN,
// or nothing, which the run treats as a dismissed review.
QCoro::Task<std::optional<QString>> CreateOrganizationScreenState::ask(OrderedJson quote, bool resumed)
{
    const QString name = quote.value(u"name").scalarText();
    QVariantMap texts = EntityCreationReview::texts(
        name.isEmpty() ? QStringLiteral("Organisation") : name, quote.value(u"source_label").scalarText(),
        ZorvaneAccountNumber::format(quote.value(u"source_number").scalarText()), EntityCreation::feeLine(quote), resumed,
        QStringLiteral("L’organisation restera soumise aux validations métier nécessaires. Le compte et le prix "
                       "sont fixés par ce devis."));
    QCoro::Task<std::optional<QString>> asking = review_->ask(std::move(texts));
    co_return co_await std::move(asking);
}

void CreateOrganizationScreenState::confirmReview(const QString &pin)
{
    review_->confirm(pin);
}

void CreateOrganizationScreenState::cancelReview()
{
    review_->cancel();
}

QCoro::Task<void> CreateOrganizationScreenState::create(OrderedJson form)
{
    // The coroutine can outlive the page, so members are copied to locals here and self is tested
    // before this object is used again.
    QPointer<CreateOrganizationScreenState> self(this);
    QPointer<OrganizationProvider> holder = holder_;
    QPointer<AuthProvider> auth = auth_;
    MoneyAccountsHolder *accounts = accounts_;
    // These four values fix the session the creation belongs to; parts.current compares the live
    // ones with them later.
    const std::optional<QString> userId = auth ? auth->userId() : std::nullopt;
    const QString userType = auth ? auth->userTypeText() : QString();
    const std::optional<QString> accountId = accounts ? accounts->sourceAccountId() : std::nullopt;
    const qint64 version = accounts ? accounts->contextVersion() : 0;

    EntityCreationParts parts;
    parts.store = store_.data();
    if (holder) {
        // The provider is tested again at call time because it may have gone since the run began.
        // The throw lands in the run's own error handling.
        parts.quote = [holder](OrderedJson body, QString user, QString account) -> QCoro::Task<OrderedJson> {
            if (!holder)
                throw WalletException(OrganizationProvider::sessionChangedText);
            return holder->quoteCreation(std::move(body), std::move(user), std::move(account));
        };
        // Gives a refusal instead of throwing: the run has already marked the creation as sent
        // here, and a refusal lets it say this text.
        parts.create = [holder](OrderedJson body, QString user, QString account) -> QCoro::Task<WriteOutcome> {
            if (!holder)
                return []() -> QCoro::Task<WriteOutcome> {
                    co_return WriteOutcome::refused(OrganizationProvider::sessionChangedText);
                }();
            return holder->confirmCreation(std::move(body), std::move(user), std::move(account));
        };
        parts.key = [holder](OrderedJson body) -> QCoro::Task<QString> {
            if (!holder)
                throw WalletException(OrganizationProvider::sessionChangedText);
            return holder->creationKey(std::move(body));
        };
        parts.release = [holder](OrderedJson body) {
            if (holder)
                holder->releaseCreationKey(std::move(body));
        };
    }
    // With the page gone there is nobody to ask, so the answer is the same as a dismissal.
    parts.review = [self](OrderedJson quote, bool resumed) -> QCoro::Task<std::optional<QString>> {
        if (!self)
            return []() -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; }();
        return self->ask(std::move(quote), resumed);
    };
    parts.showOn(self);
    // False once the session is missing, signed out, locked, or belongs to another user or user
    // type. The account and context version are compared only when an accounts holder exists; a
    // different version makes the run stale even if the account id is the same.
    parts.current = [auth, accounts, userId, userType, accountId, version] {
        if (!auth || !auth->isAuthenticated() || auth->isLocked() || auth->userId() != userId
            || auth->userTypeText() != userType)
            return false;
        return !accounts || (accounts->sourceAccountId() == accountId && accounts->contextVersion() == version);
    };
    parts.userId = userId;
    parts.accountId = accountId;

    std::optional<OrderedJson> answer;
    try {
        answer = co_await EntityCreation::run(std::move(parts), std::move(form), false);
    } catch (...) {
        // A failure counts as no answer. Letting it escape would leave submitting_ true and block
        // later submits.
        answer.reset();
    }
    if (!self)
        co_return;
    submitting_ = false;
    Q_EMIT changed();
    // The run gives the answer of an applied creation only.
    if (answer) {
        Q_EMIT notice(QStringLiteral("Organisation creee avec succes"), false);
        Q_EMIT created();
        // A slot on created() may close the page, so only locals are used from here on.
        if (holder) {
            QCoro::Task<void> reload = holder->loadMyOrganizations();
            Q_UNUSED(reload);
        }
    }
}
