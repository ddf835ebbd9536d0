/*
 * Loads the public listing policy and lets an authorised user change its mode and tariff. reload()
 * fetches the policy into policy_, and configure() copies it into the form fields, opens the form
 * and waits for formClosed. After a submitted form the same coroutine shows a summary, asks for
 * the PIN, sends the command and reloads. Access, busy state and prompts go through session_,
 * whose generation and guards tell a resumed coroutine whether its work still counts. Check the
 * guard again after each wait, because the page may have changed in the meantime.
 */
#include "personal/airtime/root_airtime_listing_screen_state.h"

#include "personal/airtime/airtime_cabine_session.h"
#include "personal/airtime/airtime_flow.h"
#include "personal/airtime/airtime_records.h"
#include "foundation/auth/app_permissions.h"
#include "foundation/auth/auth_provider.h"
#include "client/core/http_client.h"
#include "foundation/shell/exact_money.h"
#include "foundation/shell/money_input.h"
#include "foundation/wallet/financial_intent_provider.h"

#include <QCoroSignal>
#include <QPointer>
#include <QRegularExpression>

using Airtime::BusyEnd;
using Airtime::str;

RootAirtimeListingScreenState::RootAirtimeListingScreenState(QObject *parent)
    : RootAirtimeListingScreenState(
          PaymentHolders::fromApp(),
          AirtimeCabineSession::pinOver(this),
          parent)
{
}

// The parameter is copied into holders_ before it is moved into the session, so the body must read
// holders_.auth and not the moved-from parameter. The hooks are installed before start(), so the
// session has its access rule and both callbacks from the beginning.
RootAirtimeListingScreenState::RootAirtimeListingScreenState(PaymentHolders holders, PinAsk askPin, QObject *parent)
    : AirtimeDialogPage(parent), holders_(holders)
{
    session_ = AirtimeCabineSession::forPage(this, std::move(holders), std::move(askPin));
    session_->setHooks(AirtimeCabineSession::rootOnly(holders_.auth), [this] { clearPrivateState(); }, [this] { reload(); });
    session_->start();
}

RootAirtimeListingScreenState::~RootAirtimeListingScreenState()
{
    // The session is disposed of first, so the form is closed against a session that has already
    // ended.
    session_->dispose();
    if (formGuard_)
        closeForm(false);
}

AirtimeCabineService &RootAirtimeListingScreenState::service()
{
    // Created on first use, so holders_.client is dereferenced only when a request is made, not
    // while the page is being built.
    if (!service_)
        service_ = std::make_unique<AirtimeCabineService>(*holders_.client);
    return *service_;
}

bool RootAirtimeListingScreenState::allowed() const { return session_->allowed(); }

void RootAirtimeListingScreenState::clearPrivateState()
{
    // Advancing the counter makes a load still in flight fail its still() test, so its late answer
    // cannot put back the policy cleared on the next line.
    ++reloadCounter_;
    policy_ = OrderedJson::object();
    if (formGuard_)
        closeForm(false);
}

QStringList RootAirtimeListingScreenState::policyLines() const
{
    return Airtime::listingPolicyLines(policy_, true);
}

bool RootAirtimeListingScreenState::configureEnabled() const
{
    // An empty policy_ has no revision, so the change stays disabled until a load has brought one.
    // configureTask() needs that number to state which revision it edits.
    return session_->canMutate() && Airtime::integer(policy_, u"revision").has_value();
}

// --- the policy form -------------------------------------------------------

void RootAirtimeListingScreenState::setFormMode(const QString &mode)
{
    // Only the two known modes get in, and an unchanged value emits nothing, which keeps a two-way
    // QML binding from looping. The empty "not chosen" state can be set by configureTask() but not
    // through here.
    if (mode == mode_ || (mode != u"partners_paid" && mode != u"zor_vane_only"))
        return;
    mode_ = mode;
    Q_EMIT changed();
}

void RootAirtimeListingScreenState::setFormUsd(const QString &text)
{
    if (text == usd_)
        return;
    usd_ = text;
    Q_EMIT changed();
}

void RootAirtimeListingScreenState::setFormCdf(const QString &text)
{
    if (text == cdf_)
        return;
    cdf_ = text;
    Q_EMIT changed();
}

void RootAirtimeListingScreenState::setFormDays(const QString &text)
{
    if (text == days_)
        return;
    days_ = text;
    Q_EMIT changed();
}

bool RootAirtimeListingScreenState::tariffRequired() const
{
    // The tariff is all or nothing. In zor_vane_only mode three blank fields mean no tariff, but
    // typing only "5" in the USD field makes the CDF price and the duration required as well. In
    // any other mode, including none chosen, the tariff is required.
    const bool empty = usd_.trimmed().isEmpty() && cdf_.trimmed().isEmpty() && days_.trimmed().isEmpty();
    return !(mode_ == u"zor_vane_only" && empty);
}

std::optional<qint64> RootAirtimeListingScreenState::daysValue() const
{
    // At most four digits are accepted, so the conversion below cannot overflow, and signs or
    // decimals are refused. After trimming, " 30 " gives 30, while "0", "3661" and "1.5" give no
    // value.
    static const QRegularExpression whole(QStringLiteral("^[0-9]{1,4}$"));
    const QString text = days_.trimmed();
    if (!whole.match(text).hasMatch())
        return std::nullopt;
    const qint64 days = text.toLongLong();
    if (days < 1 || days > 3660)
        return std::nullopt;
    return days;
}

QString RootAirtimeListingScreenState::modeError() const
{
    // Silent until the first submit attempt, so a newly opened form does not start with errors.
    // The other three messages follow the same rule.
    return formValidated_ && mode_.isEmpty() ? QStringLiteral("Choisissez le mode public.") : QString();
}

QString RootAirtimeListingScreenState::usdError() const
{
    // A field passes when priceInput() can parse it for its currency, the same call that later
    // builds the command, so the form and the request agree on what is valid.
    if (!formValidated_ || !tariffRequired() || Airtime::priceInput(usd_, u"USD"))
        return {};
    return QStringLiteral("Tarif USD positif exact, 2 décimales maximum.");
}

QString RootAirtimeListingScreenState::cdfError() const
{
    if (!formValidated_ || !tariffRequired() || Airtime::priceInput(cdf_, u"CDF"))
        return {};
    return QStringLiteral("Tarif CDF positif en francs entiers.");
}

QString RootAirtimeListingScreenState::daysError() const
{
    if (!formValidated_ || !tariffRequired() || daysValue())
        return {};
    return QStringLiteral("Durée entière de 1 à 3660 jours.");
}

void RootAirtimeListingScreenState::submitForm()
{
    if (!formCurrent())
        return;
    // Must be set before the checks below, because each error method returns an empty text until
    // then. It stays set after a refusal, so the messages update as the fields are edited.
    formValidated_ = true;
    if (!modeError().isEmpty() || !usdError().isEmpty() || !cdfError().isEmpty() || !daysError().isEmpty()) {
        Q_EMIT changed();
        return;
    }
    closeForm(true);
}

void RootAirtimeListingScreenState::cancelForm()
{
    if (formGuard_)
        closeForm(false);
}

void RootAirtimeListingScreenState::closeForm(bool submitted)
{
    // The guard is dropped before either signal, so QML reading formOpen on changed already sees a
    // closed form, and a second cancel finds nothing to close.
    formGuard_ = nullptr;
    Q_EMIT changed();
    Q_EMIT formClosed(submitted);
}

// --- loads and the change --------------------------------------------------

void RootAirtimeListingScreenState::reload()
{
    // The coroutine runs on after this handle is destroyed; dropping a QCoro task does not cancel
    // it.
    QCoro::Task<void> running = reloadTask();
    Q_UNUSED(running);
}

QCoro::Task<void> RootAirtimeListingScreenState::reloadTask()
{
    const qint64 g = session_->generation();
    // The newest load wins. If the counter is 4, a first call takes 5 and a second takes 6, so the
    // first one's answer is then ignored even if it arrives last.
    const qint64 mine = ++reloadCounter_;
    if (!session_->current(g))
        co_return;
    QPointer<RootAirtimeListingScreenState> self(this);
    // self is tested first because the page may be destroyed during the await, and the other two
    // tests read its members.
    auto still = [self, g, mine] { return self && self->session_->current(g) && self->reloadCounter_ == mine; };
    session_->setLoading(true);
    session_->clearFailure();
    std::exception_ptr loadFailure;
    try {
        const OrderedJson answer = co_await service().listingPolicy(session_->actorId(), true);
        if (still()) {
            policy_ = answer;
            Q_EMIT changed();
        }
    } catch (...) {
        // The exception is kept so that success and failure share one exit: endLoad() receives a
        // null pointer when the load succeeded.
        loadFailure = std::current_exception();
    }
    if (still())
        session_->endLoad(g, loadFailure);
}

void RootAirtimeListingScreenState::configure()
{
    QCoro::Task<void> running = configureTask();
    Q_UNUSED(running);
}

QCoro::Task<void> RootAirtimeListingScreenState::configureTask()
{
    if (!session_->canMutate())
        co_return;
    const qint64 g = session_->generation();
    // Read before the form opens and sent later as expected_revision, so a reload in the meantime
    // does not change which revision the edit claims to start from.
    const std::optional<qint64> revision = Airtime::integer(policy_, u"revision");
    if (!revision || *revision < 0)
        co_return;
    QPointer<RootAirtimeListingScreenState> self(this);
    const AirtimeCabineSession::Guard guard = session_->guardFor(g);
    // Held in the coroutine frame until the flow ends, whether by an early co_return, an exception
    // or normal completion.
    const BusyEnd ending = session_->busyUntilEnd(g);
    try {
        // An unconfigured policy, or a mode other than the two known ones, leaves the choice
        // empty, so the user has to pick one before submitting.
        mode_ = Airtime::isTrue(policy_, u"configured") ? Airtime::text(policy_, u"mode") : QString();
        if (mode_ != u"partners_paid" && mode_ != u"zor_vane_only")
            mode_.clear();
        // The tariff as a person types it ("5000.0000" FC is "5000").
        usd_ = amountForField(Airtime::text(policy_, u"price_usd"), u"USD");
        cdf_ = amountForField(Airtime::text(policy_, u"price_cdf"), u"CDF");
        days_ = Airtime::text(policy_, u"duration_days");
        formValidated_ = false;
        // Storing the guard is what opens the form; the coroutine then sleeps until closeForm()
        // emits formClosed.
        formGuard_ = guard;
        Q_EMIT changed();
        const bool submitted = co_await qCoro(this, &RootAirtimeListingScreenState::formClosed);
        if (!submitted || !guard())
            co_return;
        // submitForm() closes with true only after each required field has parsed, which is why
        // the optionals below are dereferenced directly. Without a tariff the three keys are still
        // sent, each with a default OrderedJson.
        const bool required = tariffRequired();
        OrderedJson result = OrderedJson::object();
        result.set(QStringLiteral("mode"), str(mode_));
        result.set(QStringLiteral("price_usd"), required ? str(*Airtime::priceInput(usd_, u"USD")) : OrderedJson());
        result.set(QStringLiteral("price_cdf"), required ? str(*Airtime::priceInput(cdf_, u"CDF")) : OrderedJson());
        result.set(QStringLiteral("duration_days"), required ? OrderedJson::integer(*daysValue()) : OrderedJson());
        // A copy used only for the summary wording; the two extra flags must not reach result,
        // whose members are all copied into the command body.
        OrderedJson shown = result;
        shown.set(QStringLiteral("configured"), OrderedJson(true));
        shown.set(QStringLiteral("transitioning_to_exclusive"), OrderedJson(false));
        QStringList lines{Airtime::listingModeText(shown)};
        if (required) {
            lines << QStringLiteral("Période : ") + QString::number(*daysValue()) + QStringLiteral(" jours");
            lines << QStringLiteral("Prix USD : ") + financialMoneyText(*Airtime::priceInput(usd_, u"USD"), u"USD");
            lines << QStringLiteral("Prix CDF : ") + financialMoneyText(*Airtime::priceInput(cdf_, u"CDF"), u"CDF");
        }
        lines << QStringLiteral("Les périodes déjà payées gardent leurs dates et leur tarif. Le changement s’applique aux "
                                "nouveaux devis.");
        if (mode_ == u"zor_vane_only")
            lines << QStringLiteral("Les partenaires ne pourront plus souscrire ni renouveler dès cet enregistrement. Leur "
                                    "visibilité payée restera honorée jusqu’au terme, sous réserve des autres droits. Le "
                                    "statut indiquera la date de fin de transition.");
        lines << QStringLiteral("La classification explicite Zorvane ne donne pas à elle seule l’autorisation de vendre.");
        const bool reviewed = co_await session_->ask(guard, QStringLiteral("Vérifier la visibilité publique"), lines,
                                                     QStringLiteral("Confirmer puis saisir mon PIN"));
        if (!reviewed || !guard())
            co_return;
        std::optional<QString> pin =
            co_await session_->requestPin(guard, QStringLiteral("PIN du mode et du tarif de visibilité"));
        if (!pin || !guard())
            co_return;
        OrderedJson body = OrderedJson::object();
        body.set(QStringLiteral("action"), str(QStringLiteral("configure_policy")));
        body.set(QStringLiteral("expected_revision"), OrderedJson::integer(*revision));
        // The body reuses the values built before the summary was shown, so the command carries
        // what the user confirmed rather than a fresh reading of the fields.
        for (const auto &[key, value] : result.members())
            body.set(key, value);
        OrderedJson presentation = OrderedJson::object();
        presentation.set(QStringLiteral("action"), str(QStringLiteral("configure_policy")));
        presentation.set(QStringLiteral("mode"), str(mode_));
        const OrderedJson done =
            co_await session_->command(QStringLiteral("airtime_listing_policy"), body, *pin, guard, presentation);
        pin->fill(u'0');
        // Without an acknowledgement the flow ends here, with neither the success notice nor the
        // reload.
        if (!co_await session_->acknowledged(done, guard))
            co_return;
        session_->showNotice(
            QStringLiteral("Mode public et tarif enregistrés. Les périodes déjà payées restent conservées."));
        // Fetches the policy again, so the page and the next change work from the revision the
        // service now reports.
        reload();
    } catch (...) {
        // A failure is shown only while the guard holds, so an abandoned flow does not report into
        // a later session.
        if (guard())
            session_->showFailure(std::current_exception());
    }
}
