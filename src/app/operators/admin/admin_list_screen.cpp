/*
 * Gives the admin pages their common wiring: the list controller empties itself when the admin
 * session changes, its signal is passed on as the page's own, and a background refresh re-reads
 * the rows shown. Pages capture the viewer's keys before a wait and compare them afterwards to
 * know whether a result still concerns the same viewer. The loading states are computed from the
 * controller at each read, so they need no state here.
 */
#include "admin_list_screen.h"

#include "admin_labels.h"
#include "admin_provider.h"
#include "foundation/auth/auth_provider.h"
#include "foundation/shell/background_page_sync.h"
#include "foundation/shell/wallet_app.h"

AdminProvider *AdminListScreen::appAdmin()
{
    // Null when no app is running; the constructor accepts a null admin and then leaves the list
    // unbound.
    WalletApp *app = WalletApp::current();
    return app ? app->holderAs<AdminProvider>(HolderSlot::admin) : nullptr;
}

AuthProvider *AdminListScreen::appAuth()
{
    WalletApp *app = WalletApp::current();
    return app ? app->authProvider() : nullptr;
}

AdminListScreen::AdminListScreen(AdminProvider *admin, AuthProvider *auth, QObject *parent)
    : QObject(parent)
    , admin_(admin)
    , auth_(auth)
    , list_(new AdminPageController(this))
    , confirmation_(new AdminPrompt(this))
{
    snackTimer_.setSingleShot(true);
    snackTimer_.setInterval(4000);
    connect(&snackTimer_, &QTimer::timeout, this, [this] {
        snackText_.clear();
        Q_EMIT changed();
    });
    // The spinner, progress and empty states derive from the list, so its changes must also
    // announce theirs.
    connect(list_, &AdminPageController::changed, this, &AdminListScreen::changed);
    if (admin_) {
        // The reader holds a guarded pointer: once the provider is gone it returns an invalid
        // value, which differs from the generation kept.
        QPointer<AdminProvider> holder = admin_;
        list_->bindSession(admin_, [holder] { return holder ? QVariant(holder->sessionGeneration()) : QVariant(); });
    }
    QPointer<AuthProvider> authRef = auth_;
    pageRefresh_ = std::make_unique<BackgroundPageRefresh>(
        this, nullptr, [authRef]() -> const AuthProvider * { return authRef.data(); },
        [this]() -> QCoro::Task<void> { return refreshShown(); });
}

AdminListScreen::~AdminListScreen()
{
    // The list is a child, deleted only later by QObject's destructor; disposing it here already
    // makes it drop awaited answers.
    list_->dispose();
}

QCoro::Task<void> AdminListScreen::refreshShown()
{
    return list_->refreshSilently();
}

std::optional<OrderedJson> AdminListScreen::rowOf(const char *key, const QString &value) const
{
    for (const OrderedJson &row : list_->items()) {
        // The first match wins. An absent key reads as empty text, so an empty value would match a
        // row without that key.
        if (AdminLabels::textOf(row, key) == value)
            return row;
    }
    return std::nullopt;
}

AdminViewerKey AdminListScreen::captureKeys() const
{
    return AdminSessionGuard::capture(admin_, auth_);
}

bool AdminListScreen::stillCurrent(const AdminViewerKey &key) const
{
    return captureKeys() == key;
}

void AdminListScreen::showSnack(const QString &text)
{
    snackText_ = text;
    // Starting again restarts the full delay: a second message shown after 3 seconds stays until
    // the seventh.
    snackTimer_.start();
    Q_EMIT changed();
}

bool AdminListScreen::spinnerShown() const
{
    return list_->isLoading() && list_->count() == 0;
}

bool AdminListScreen::progressShown() const
{
    // Rows are still there during a load when the same query is reloaded; a new query empties them
    // first and shows the spinner.
    return list_->isLoading() && list_->count() > 0;
}

bool AdminListScreen::emptyShown() const
{
    return !list_->isLoading() && list_->count() == 0;
}

QVariantList AdminListScreen::wordOptions(std::initializer_list<std::pair<const char *, const char *>> options)
{
    QVariantList list;
    for (const auto &[word, label] : options)
        list.append(QVariantMap{{QStringLiteral("word"), QString::fromUtf8(word)},
                                {QStringLiteral("label"), QString::fromUtf8(label)}});
    return list;
}

bool AdminListScreen::offers(const QVariantList &options, const QString &word)
{
    for (const QVariant &option : options) {
        if (option.toMap().value(QStringLiteral("word")).toString() == word)
            return true;
    }
    return false;
}

QList<OrderedJson> AdminListScreen::answerRows(QStringView key) const
{
    QList<OrderedJson> rows;
    // Reads the last answer kept by the list; it is empty after a new query until the answer
    // arrives.
    const OrderedJson *array = list_->data().find(key);
    if (!array || !array->isArray())
        return rows;
    for (const OrderedJson &row : array->elements()) {
        if (row.isObject())
            rows.append(row);
    }
    return rows;
}
