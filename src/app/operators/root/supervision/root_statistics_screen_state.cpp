/*
 * Loads the dashboard and the entity registry side by side, keeps the last accepted answer of
 * each, and derives the page's texts and lists from them at each read. A load carries a new
 * generation number and the viewer's scope, and its answers are stored only while both still
 * match, so a change of viewer or the end of the object drops late ones. The getters load nothing
 * themselves; changed() tells the bindings to read them again.
 */
#include "root_statistics_screen_state.h"

#include "operators/root/workspace/root_provider.h"
#include "foundation/shell/exact_money.h"
#include "supervision_readers.h"
#include "supervision_viewer.h"

#include <QPointer>
#include <QRegularExpression>
#include <QTimer>

using namespace SupervisionReaders;

namespace {

// Each name is both the argument of readModule and the key in answers_ and failed_, so the getters
// must use these same constants.
const QString dashboardSource = QStringLiteral("dashboard");
const QString entitiesSource = QStringLiteral("entities");

// One element that is no object refuses the whole list, while an empty array passes.
bool listOfObjects(const OrderedJson &value)
{
    if (!value.isArray())
        return false;
    for (const OrderedJson &element : value.elements())
        if (!element.isObject())
            return false;
    return true;
}

// Digits only, as the service wrote them (a text of digits included).
QString indicatorText(const OrderedJson &value)
{
    // The pattern must match the whole text: "120" is kept, while "12.5", "-3" and "1e3" give the
    // dash. The text is never converted, so no integer range limits it.
    static const QRegularExpression digits(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]+")));
    const QString text = value.isNumber() || value.isString() ? value.scalarText() : QString();
    return digits.match(text).hasMatch() ? text : dash;
}

} // namespace

RootStatisticsScreenState::RootStatisticsScreenState(QObject *parent)
    : QObject(parent)
{
    viewer_ = new SupervisionViewer([this] { viewerChanged(); }, this);
    // Queued so that the first load starts from the event loop, once the constructor has returned.
    // With this as context the call is dropped if the object dies first.
    if (allowed())
        QTimer::singleShot(0, this, [this] { refresh(); });
}

RootStatisticsScreenState::~RootStatisticsScreenState()
{
    // A QPointer turns null only when the QObject base is destroyed, so the flag and the new
    // generation already stop a coroutine that resumes before that.
    disposed_ = true;
    ++generation_;
}

bool RootStatisticsScreenState::allowed() const
{
    return viewer_ && viewer_->allowed();
}

void RootStatisticsScreenState::viewerChanged()
{
    // The new generation makes running loads stale, and a stale load returns without touching
    // loading_. It must therefore be reset here, or load() would turn away the refresh queued
    // below.
    ++generation_;
    answers_.clear();
    failed_.clear();
    loading_ = false;
    Q_EMIT changed();
    if (allowed())
        QTimer::singleShot(0, this, [this] { refresh(); });
}

bool RootStatisticsScreenState::current(qint64 generation, const QString &scope) const
{
    return !disposed_ && generation == generation_ && viewer_->same(scope) && allowed();
}

void RootStatisticsScreenState::refresh()
{
    // Destroying a QCoro task does not cancel its coroutine, which runs on to its end.
    QCoro::Task<void> running = load();
    Q_UNUSED(running);
}

bool RootStatisticsScreenState::acceptable(const QString &source, const OrderedJson &answer)
{
    // Only a success equal to false refuses the answer here; it need not be true.
    if (!answer.isObject() || answer.value(u"success") == OrderedJson(false))
        return false;
    if (source == dashboardSource)
        return answer.value(u"stats").isObject();
    // Both lists must hold, since establishments() walks them without checking their types again.
    return listOfObjects(answer.value(u"banks")) && listOfObjects(answer.value(u"agencies"));
}

QCoro::Task<void> RootStatisticsScreenState::load()
{
    // A refresh during a running load does nothing. The generation is raised only after this test,
    // so a call turned away does not make the running load stale.
    if (disposed_ || !allowed() || loading_ || !RootProvider::current())
        co_return;
    const qint64 generation = ++generation_;
    const QString scope = viewer_->scope();
    loading_ = true;
    Q_EMIT changed();
    QPointer<RootStatisticsScreenState> self(this);
    // Both at once; each answer updates only its own source.
    QCoro::Task<void> dashboard = loadSource(dashboardSource, generation, scope);
    // A QCoro task starts when it is called, so both reads are under way before the first
    // co_await, and the order of the waits does not matter.
    QCoro::Task<void> entities = loadSource(entitiesSource, generation, scope);
    co_await std::move(dashboard);
    co_await std::move(entities);
    // When stale, loading_ may already belong to a newer load and must be left alone.
    if (!self || !current(generation, scope))
        co_return;
    loading_ = false;
    Q_EMIT changed();
}

// The texts are taken by value because the coroutine frame must own them across the await.
QCoro::Task<void> RootStatisticsScreenState::loadSource(QString source, qint64 generation, QString scope)
{
    QPointer<RootStatisticsScreenState> self(this);
    std::optional<OrderedJson> accepted;
    // A thrown error and an unacceptable answer end alike, with accepted empty, so one failed
    // source does not stop the other.
    try {
        QCoro::Task<OrderedJson> reading = RootProvider::current()->readModule(source);
        OrderedJson answer = co_await std::move(reading);
        if (acceptable(source, answer))
            accepted = std::move(answer);
    } catch (...) {
        accepted.reset();
    }
    // self is tested first: the object may have been destroyed during the await, and current()
    // reads its members.
    if (!self || !current(generation, scope))
        co_return;
    // On failure the earlier answer stays in answers_ and only the mark is added; the next
    // accepted answer removes the mark.
    if (accepted) {
        answers_.insert(source, *accepted);
        failed_.remove(source);
    } else {
        failed_.insert(source);
    }
    Q_EMIT changed();
}

QString RootStatisticsScreenState::errorTitle() const
{
    // One answer held from either source is enough for the milder title.
    return answers_.isEmpty() ? QStringLiteral("Statistiques indisponibles")
                              : QStringLiteral("Certaines données ne sont pas actualisées");
}

QString RootStatisticsScreenState::errorLine() const
{
    if (failed_.contains(dashboardSource) && failed_.contains(entitiesSource))
        return QStringLiteral("Indicateurs et entités non actualisés.");
    if (failed_.contains(dashboardSource))
        return QStringLiteral("Indicateurs non actualisés.");
    // Reached whenever the dashboard has not failed, even if nothing has, so this line is
    // meaningful only while sourceFailed() is true.
    return QStringLiteral("Entités non actualisées.");
}

QVariantList RootStatisticsScreenState::indicators() const
{
    const OrderedJson stats = objectOf(answers_.value(dashboardSource).value(u"stats"));
    const char *table[][2] = {{"Utilisateurs", "users_total"},        {"Actifs", "users_active"},
                              {"Désactivés", "users_banned"},         {"Banques actives", "banks_active"},
                              {"Agences actives", "agencies_active"}, {"Opérations", "transactions_total"}};
    QVariantList list;
    // The table is walked whatever the answer holds, so a missing count changes a tile's value and
    // not the number of tiles.
    for (const auto &entry : table)
        list.append(QVariantMap{{QStringLiteral("label"), QString::fromUtf8(entry[0])},
                                {QStringLiteral("value"), indicatorText(stats.value(QString::fromLatin1(entry[1])))}});
    return list;
}

QVariantMap RootStatisticsScreenState::dailyActivity() const
{
    // acceptable() does not check this member, so its type is tested here.
    const OrderedJson daily = answers_.value(dashboardSource).value(u"daily_activity");
    return daily.isObject() ? toVariant(daily) : QVariantMap();
}

bool RootStatisticsScreenState::volumesUsable() const
{
    if (!answers_.contains(dashboardSource))
        return false;
    const OrderedJson list = objectOf(answers_.value(dashboardSource).value(u"stats")).value(u"volumes");
    if (!list.isArray())
        return false;
    // One invalid item makes the whole list unusable, so partial totals are not shown. The
    // currency codes must match exactly, and an empty list is usable.
    for (const OrderedJson &item : list.elements()) {
        const QString currency = item.isObject() ? item.value(u"currency").toString() : QString();
        if ((currency != u"USD" && currency != u"CDF") || !item.contains(u"volume") || !item.contains(u"fees"))
            return false;
    }
    return true;
}

QVariantList RootStatisticsScreenState::volumes() const
{
    QVariantList list;
    if (!volumesUsable())
        return list;
    const OrderedJson items = objectOf(answers_.value(dashboardSource).value(u"stats")).value(u"volumes");
    for (const OrderedJson &item : items.elements()) {
        const QString currency = item.value(u"currency").toString();
        // The amounts go on as the service's scalar text, without passing through a double.
        list.append(QVariantMap{{QStringLiteral("currency"), currency},
                                {QStringLiteral("volume"), QStringLiteral("Volume : ") + financialMoneyText(item.value(u"volume").scalarText(), currency)},
                                {QStringLiteral("fees"), QStringLiteral("Frais bruts : ") + financialMoneyText(item.value(u"fees").scalarText(), currency)}});
    }
    return list;
}

QString RootStatisticsScreenState::volumesMessage() const
{
    if (!volumesUsable())
        return QStringLiteral("Totaux indisponibles.");
    // An empty but usable list means nothing was observed, which is told apart from totals that
    // cannot be read.
    return volumes().isEmpty() ? QStringLiteral("Aucune opération terminée observée.") : QString();
}

QStringList RootStatisticsScreenState::establishments() const
{
    if (!answers_.contains(entitiesSource))
        return {QStringLiteral("Répartition indisponible.")};
    const OrderedJson answer = answers_.value(entitiesSource);
    int active = 0, inactive = 0, banks = 0;
    const OrderedJson bankList = answer.value(u"banks");
    for (const OrderedJson &bank : bankList.elements()) {
        ++banks;
        const OrderedJson flag = bank.value(u"is_active");
        // The flag may come as a boolean, a number or a text. Any other value raises neither
        // counter and shows up in the difference below.
        if (flag == OrderedJson(true) || flag == OrderedJson::integer(1) || flag == OrderedJson(QStringLiteral("1")))
            ++active;
        else if (flag == OrderedJson(false) || flag == OrderedJson::integer(0) || flag == OrderedJson(QStringLiteral("0")))
            ++inactive;
    }
    QStringList lines{QStringLiteral("Banques actives : ") + QString::number(active),
                      QStringLiteral("Banques inactives : ") + QString::number(inactive)};
    // With 5 banks, 3 active and 1 inactive, the line reports 5 - 3 - 1 = 1.
    if (active + inactive < banks)
        lines << QStringLiteral("Banques au statut non disponible : ") + QString::number(banks - active - inactive);
    // Each agency falls into exactly one counter, so the four add up to the length of the list.
    int open = 0, pending = 0, closed = 0, other = 0;
    const OrderedJson agencyList = answer.value(u"agencies");
    for (const OrderedJson &agency : agencyList.elements()) {
        const OrderedJson status = agency.value(u"status");
        if (status == OrderedJson(QStringLiteral("active")))
            ++open;
        else if (status == OrderedJson(QStringLiteral("pending_deposit")))
            ++pending;
        else if (status == OrderedJson(QStringLiteral("closed")))
            ++closed;
        else
            ++other;
    }
    lines << QStringLiteral("Agences actives : ") + QString::number(open)
          << QStringLiteral("Agences en attente : ") + QString::number(pending)
          << QStringLiteral("Agences fermées : ") + QString::number(closed);
    if (other > 0)
        lines << QStringLiteral("Agences dans d’autres états : ") + QString::number(other);
    return lines;
}
