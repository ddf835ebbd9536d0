/*
 * Loads, edits and saves the two profile preferences, and signs the user out. The edited values
 * live beside the last saved ones, so comparing the pairs tells whether there is anything to save.
 * load(), save() and logout() are plain guards in front of coroutines; each coroutine raises its
 * own flag, waits for the answer, and checks that the page still exists before it touches a
 * member. Reading and saving also compare the session epoch taken before the wait, so an answer
 * that belongs to an earlier session changes no preference.
 */
#include "personal/settings/settings_screen_state.h"

#include "foundation/auth/account_settings_service.h"

#include <QJsonObject>

namespace {

const QStringList languages{QStringLiteral("fr"), QStringLiteral("ln"), QStringLiteral("sw"), QStringLiteral("en")};

QVariantMap choice(const QString &value, const QString &label)
{
    return QVariantMap{{QStringLiteral("value"), value}, {QStringLiteral("label"), label}};
}

} // namespace

SettingsScreenState::SettingsScreenState(QObject *parent)
    : SettingsPageBase(parent)
{
}

SettingsScreenState::~SettingsScreenState() = default;

void SettingsScreenState::setCurrency(const QString &currency)
{
    if (currency_ == currency || saving_)
        return;
    currency_ = currency;
    Q_EMIT changed();
}

void SettingsScreenState::setLanguage(const QString &language)
{
    // Unlike the currency, a language outside the list is dropped; both setters ignore edits while
    // a save is running.
    if (language_ == language || saving_ || !languages.contains(language))
        return;
    language_ = language;
    Q_EMIT changed();
}

QVariantList SettingsScreenState::currencyChoices() const
{
    QVariantList list{choice(QStringLiteral("USD"), QStringLiteral("Dollar américain · USD")),
                      choice(QStringLiteral("CDF"), QStringLiteral("Franc congolais · CDF"))};
    // A saved currency outside the two, for example EUR, is added with its code as label, so three
    // choices are returned and the current one stays selectable.
    if (savedCurrency_ != u"USD" && savedCurrency_ != u"CDF")
        list.append(choice(savedCurrency_, savedCurrency_));
    return list;
}

QVariantList SettingsScreenState::languageChoices() const
{
    return {choice(QStringLiteral("fr"), QStringLiteral("Français")), choice(QStringLiteral("ln"), QStringLiteral("Lingala")),
            choice(QStringLiteral("sw"), QStringLiteral("Swahili")), choice(QStringLiteral("en"), QStringLiteral("English"))};
}

void SettingsScreenState::load()
{
    if (reading_)
        return;
    doLoad();
}

QCoro::Task<> SettingsScreenState::doLoad()
{
    reading_ = true;
    // loading_ goes up only until a read has succeeded; later reads run with reading_ alone.
    if (!loaded_)
        loading_ = true;
    setErrorText(QString());
    Q_EMIT changed();
    const qint64 epoch = sessionEpoch();
    QPointer<SettingsScreenState> self(this);
    // The local shared_ptr keeps the service alive through the wait, even if the page is destroyed
    // meanwhile.
    std::shared_ptr<AccountSettingsService> api = service();
    std::optional<QJsonObject> profile;
    QString failure;
    try {
        profile = co_await api->preferences();
    } catch (...) {
        failure = failureText(std::current_exception());
    }
    if (!self)
        co_return;
    reading_ = false;
    loading_ = false;
    if (sessionEpoch() != epoch) {
        Q_EMIT changed();
        co_return;
    }
    if (profile) {
        const QJsonValue currency = profile->value(QLatin1String("preferred_currency"));
        // A missing or null currency ends as an empty string and becomes USD below; an unlisted
        // language becomes fr. Edited and saved copies are set together, so a read replaces
        // unsaved edits and leaves dirty() false.
        const QString currencyText = currency.isString() ? currency.toString() : currency.toVariant().toString();
        const QString languageText = profile->value(QLatin1String("notification_language")).toString();
        currency_ = savedCurrency_ = currencyText.isEmpty() ? QStringLiteral("USD") : currencyText;
        language_ = savedLanguage_ = languages.contains(languageText) ? languageText : QStringLiteral("fr");
        loaded_ = true;
    }
    setErrorText(failure);
    Q_EMIT changed();
}

void SettingsScreenState::save()
{
    if (!canSave())
        return;
    doSave();
}

QCoro::Task<> SettingsScreenState::doSave()
{
    saving_ = true;
    setErrorText(QString());
    Q_EMIT changed();
    const QString currency = currency_;
    const QString language = language_;
    const qint64 epoch = sessionEpoch();
    QPointer<SettingsScreenState> self(this);
    std::shared_ptr<AccountSettingsService> api = service();
    QString failure;
    bool done = false;
    try {
        co_await api->savePreferences(currency, language);
        done = true;
    } catch (...) {
        failure = failureText(std::current_exception());
    }
    if (!self)
        co_return;
    saving_ = false;
    if (sessionEpoch() == epoch) {
        if (done) {
            // The baseline is set from the copies that were sent, since a load() may replace the
            // fields during the wait.
            savedCurrency_ = currency;
            savedLanguage_ = language;
            showNotice(QStringLiteral("Préférences enregistrées."));
        }
        setErrorText(failure);
    }
    Q_EMIT changed();
}

void SettingsScreenState::logout()
{
    if (signingOut_ || !auth())
        return;
    doLogout();
}

QCoro::Task<> SettingsScreenState::doLogout()
{
    signingOut_ = true;
    Q_EMIT changed();
    QPointer<SettingsScreenState> self(this);
    QPointer<AuthProvider> holder = auth();
    try {
        co_await holder->logout();
    } catch (...) {
        // A failed sign-out is not shown here; the session holder reports it.
    }
    if (!self)
        co_return;
    signingOut_ = false;
    Q_EMIT changed();
}
