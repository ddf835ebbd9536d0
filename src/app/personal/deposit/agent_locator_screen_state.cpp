#include "personal/deposit/agent_locator_screen_state.h"

#include "client/core/http_client.h"
#include "client/core/wallet_exception.h"
#include "personal/deposit/agent_directory_service.h"
#include "platform/url_launcher.h"
#include "foundation/shell/wallet_app.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTimer>
#include <QVariantMap>

namespace {

const QStringList &addressKeys()
{
    static const QStringList keys = {QStringLiteral("address_line"), QStringLiteral("avenue"),
                                     QStringLiteral("commune"),      QStringLiteral("city"),
                                     QStringLiteral("province"),     QStringLiteral("country_code")};
    return keys;
}

QString trimmedText(const OrderedJson &location, QStringView key)
{
    return location.value(key).toString().trimmed();
}

} // namespace

AgentLocatorScreenState::AgentLocatorScreenState(QObject *parent)
    : AgentLocatorScreenState(WalletApp::current() ? &WalletApp::current()->client() : nullptr,
                              WalletApp::current() ? WalletApp::current()->urlLauncher() : nullptr, parent)
{
}

AgentLocatorScreenState::AgentLocatorScreenState(HttpClient *client, UrlLauncher *launcher, QObject *parent)
    : QObject(parent)
    , launcher_(launcher)
{
    if (client)
        directory_ = std::make_shared<AgentDirectoryService>(*client);
    // The load starts once the screen's arguments are set.
    QTimer::singleShot(0, this, [this] { reload(); });
}

AgentLocatorScreenState::~AgentLocatorScreenState()
{
    alive_ = false;
    ++generation_;
}

QString AgentLocatorScreenState::address(const OrderedJson &location)
{
    QStringList parts;
    for (const QString &key : addressKeys()) {
        const QString part = trimmedText(location, key);
        if (!part.isEmpty() && !parts.contains(part))
            parts.append(part);
    }
    return parts.join(QStringLiteral(", "));
}

QUrl AgentLocatorScreenState::mapUrl(const QString &address)
{
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(QStringLiteral("www.google.com"));
    url.setPath(QStringLiteral("/maps/search/"));
    // Every character of the address but the unreserved ones is encoded.
    url.setQuery(QStringLiteral("api=1&query=") + QString::fromLatin1(QUrl::toPercentEncoding(address)),
                 QUrl::StrictMode);
    return url;
}

void AgentLocatorScreenState::setInternational(bool value)
{
    if (value == international_)
        return;
    international_ = value;
    Q_EMIT changed();
}

void AgentLocatorScreenState::setSearchText(const QString &text)
{
    if (text == search_)
        return;
    search_ = text;
    Q_EMIT changed();
}

std::vector<const OrderedJson *> AgentLocatorScreenState::filtered() const
{
    std::vector<const OrderedJson *> out;
    const QString needle = search_.trimmed().toLower();
    for (const OrderedJson &location : all_) {
        if (international_
            && (location.value(u"agency_type").toString() != u"agency"
                || !AgentDirectoryService::flagSet(location.find(u"is_origin"))))
            continue;
        const QString haystack = (location.value(u"location_name").toString() + u' '
                                  + location.value(u"agency_name").toString() + u' ' + address(location))
                                     .toLower();
        if (needle.isEmpty() || haystack.contains(needle))
            out.push_back(&location);
    }
    return out;
}

QVariantList AgentLocatorScreenState::locations() const
{
    QVariantList out;
    if (!error_.isEmpty())
        return out;
    for (const OrderedJson *location : filtered()) {
        QString name = trimmedText(*location, u"location_name");
        if (name.isEmpty())
            name = trimmedText(*location, u"agency_name");
        if (name.isEmpty())
            name = QStringLiteral("Point de service");
        const QString where = address(*location);
        const bool mappable = !trimmedText(*location, u"address_line").isEmpty()
            || !trimmedText(*location, u"avenue").isEmpty() || !trimmedText(*location, u"commune").isEmpty();
        out.append(QVariantMap{
            {QStringLiteral("name"), name},
            {QStringLiteral("kind"),
             location->value(u"agency_type").toString() == u"cabine" ? QStringLiteral("Cabine") : QStringLiteral("Agence")},
            {QStringLiteral("address"), where.isEmpty() ? QStringLiteral("Adresse non publiée") : where},
            {QStringLiteral("mappable"), mappable},
        });
    }
    return out;
}

QString AgentLocatorScreenState::title() const
{
    return international_ ? QStringLiteral("Agences internationales") : QStringLiteral("Points de service");
}

QString AgentLocatorScreenState::introText() const
{
    return international_
        ? QStringLiteral("Trouvez une agence de départ et vérifiez avec elle le pays desservi, les frais et les justificatifs.")
        : QStringLiteral("Adresses publiées des cabines et agences actives.");
}

bool AgentLocatorScreenState::showsEmpty() const
{
    return !loading_ && error_.isEmpty() && filtered().empty();
}

QString AgentLocatorScreenState::emptyTitle() const
{
    if (!search_.trimmed().isEmpty())
        return QStringLiteral("Aucun résultat");
    return international_ ? QStringLiteral("Aucune agence de départ publiée")
                          : QStringLiteral("Aucun point de service publié");
}

QString AgentLocatorScreenState::emptyText() const
{
    if (!search_.trimmed().isEmpty())
        return QStringLiteral("Essayez une autre ville ou un autre nom.");
    return QStringLiteral("Les points apparaîtront après leur activation et la publication de leur adresse.");
}

void AgentLocatorScreenState::reload()
{
    QCoro::Task<> loadingTask = load();
    Q_UNUSED(loadingTask);
}

QCoro::Task<> AgentLocatorScreenState::load()
{
    if (!alive_)
        co_return;
    const quint64 generation = ++generation_;
    QPointer<AgentLocatorScreenState> self(this);
    loading_ = true;
    error_.clear();
    Q_EMIT changed();
    std::optional<QString> failure;
    std::vector<OrderedJson> found;
    try {
        if (!directory_)
            throw std::runtime_error("no directory");
        const std::shared_ptr<AgentDirectoryService> directory = directory_;
        QCoro::Task<std::vector<OrderedJson>> reading = directory->load();
        found = co_await std::move(reading);
    } catch (const WalletException &error) {
        failure = error.message();
    } catch (...) {
        failure = QStringLiteral("Annuaire indisponible. Réessayez.");
    }
    if (!self || !alive_ || generation != generation_)
        co_return;
    if (failure)
        error_ = *failure;
    else
        all_ = std::move(found);
    loading_ = false;
    Q_EMIT changed();
}

void AgentLocatorScreenState::openMap(int index)
{
    const std::vector<const OrderedJson *> shown = filtered();
    if (index < 0 || std::size_t(index) >= shown.size())
        return;
    const QString where = address(*shown[std::size_t(index)]);
    if (where.isEmpty())
        return;
    bool opened = false;
    try {
        opened = launcher_ && launcher_->openUrl(mapUrl(where));
    } catch (...) {
        opened = false;
    }
    if (opened || !alive_)
        return;
    failedAddress_ = where;
    mapFailure_ = QStringLiteral("La carte n’a pas pu être ouverte.");
    Q_EMIT changed();
}

void AgentLocatorScreenState::copyAddress()
{
    if (failedAddress_.isEmpty())
        return;
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(failedAddress_);
    dismissMapFailure();
}

void AgentLocatorScreenState::dismissMapFailure()
{
    if (mapFailure_.isEmpty())
        return;
    mapFailure_.clear();
    failedAddress_.clear();
    Q_EMIT changed();
}
