#include "tournaments/tournament_screen_state.h"

#include "client/core/wallet_exception.h"
#include "ticketing/ticketing_service.h"
#include "tournaments/tournament_service.h"
#include "tournaments/tournament_texts.h"

#include <QPointer>
#include <QUrl>

TournamentScreenState::TournamentScreenState(QObject *parent)
    : TournamentScreenState(TicketingApp::auth(), TicketingApp::client(), parent)
{
}

TournamentScreenState::TournamentScreenState(AuthProvider *auth, HttpClient *client, QObject *parent)
    : QObject(parent)
    , clock_([] { return QDateTime::currentDateTimeUtc(); })
{
    guard_ = new GroupFinanceGuard([this] { load(); }, [this] { clearPrivate(); }, this);
    connect(guard_, &GroupFinanceGuard::changed, this, &TournamentScreenState::changed);
    if (client)
        service_ = std::make_unique<TournamentService>(*client);
    guard_->attach(auth);
}

TournamentScreenState::~TournamentScreenState()
{
    guard_->dispose();
}

void TournamentScreenState::setTournamentId(const QString &id)
{
    if (tournamentId_ == id)
        return;
    tournamentId_ = id;
    clearPrivate();
}

QVariantList TournamentScreenState::rows() const
{
    QVariantList list;
    for (const OrderedJson &row : tournaments_)
        list.append(TournamentTexts::listRow(row));
    return list;
}

QVariantMap TournamentScreenState::detail() const
{
    if (!tournament_.isObject())
        return {};
    return TournamentTexts::detail(tournament_, guard_->actorIdText(), clock_());
}

QString TournamentScreenState::routeOf(int index) const
{
    if (index < 0 || index >= tournaments_.size())
        return {};
    const QString id = tournaments_.at(index).value(u"event_id").toString();
    if (id.isEmpty() || id.count(QLatin1Char('.')) == id.size())
        return {};
    return QStringLiteral("/ticket-events/tournaments/") + QString::fromLatin1(QUrl::toPercentEncoding(id));
}

void TournamentScreenState::clearPrivate()
{
    tournaments_.clear();
    tournament_ = OrderedJson();
    hasMore_ = false;
    Q_EMIT changed();
}

void TournamentScreenState::startLoad(bool append)
{
    const qint64 generation = guard_->beginLoad();
    guard_->setError(std::nullopt);
    guard_->setLoading(true);
    if (!service_ || !guard_->signedIn()) {
        guard_->setLoading(false);
        return;
    }
    doLoad(generation, guard_->actorIdText(), append);
}

QCoro::Task<> TournamentScreenState::doLoad(qint64 generation, QString actor, bool append)
{
    QPointer<TournamentScreenState> self(this);
    try {
        if (tournamentId_.isEmpty()) {
            const int offset = append ? int(tournaments_.size()) : 0;
            const OrderedJson page = co_await service_->list(actor, offset);
            if (!self || !guard_->current(generation))
                co_return;
            QList<OrderedJson> rows = append ? tournaments_ : QList<OrderedJson>();
            rows.append(TournamentService::rowsOf(page, u"tournaments"));
            tournaments_ = std::move(rows);
            hasMore_ = TournamentService::flag(page, u"has_more");
        } else {
            const OrderedJson one = co_await service_->detail(actor, tournamentId_);
            if (!self || !guard_->current(generation))
                co_return;
            tournament_ = one;
        }
    } catch (const WalletException &failure) {
        if (self && guard_->current(generation))
            guard_->setError(failure.message());
    } catch (...) {
        if (self && guard_->current(generation))
            guard_->setError(unavailableText);
    }
    if (self && guard_->current(generation)) {
        guard_->setLoading(false);
        Q_EMIT changed();
    }
}
