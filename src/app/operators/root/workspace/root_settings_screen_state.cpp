/*
 * Keeps the loaded catalogue, the pending edits and their errors for the settings page, and runs
 * the load and the save as coroutines. load() replaces the catalogue, edit() records differences
 * from it, and save() checks every edit before passing one body to doSave(), which loads again
 * unless the write was refused. After each wait the coroutines check that the object still exists,
 * and a load also checks generation_. The signal changed() covers every state change, while
 * catalogueChanged() is kept for moments when the fields themselves must be rebuilt.
 */
#include "root_settings_screen_state.h"

#include "client/outcomes/write_outcome.h"

#include "root_provider.h"
#include "foundation/shell/route_table.h"

#include <QPointer>

using namespace RootSettingsRules;

// Shown when the service reports a failure without giving a text. invalidAnswer covers a malformed
// answer, an exception and a missing holder.
const QString RootSettingsScreenState::loadFailure = QStringLiteral("Impossible de charger les paramètres. Réessayez.");
const QString RootSettingsScreenState::invalidAnswer =
    QStringLiteral("La réponse des paramètres est invalide ou incomplète. Actualisez pour la vérifier.");

RootSettingsScreenState::RootSettingsScreenState(QObject *parent)
    : QObject(parent)
{
    // Connected in the constructor, so it runs before receivers connected later, and these already
    // read the new revision when changed() reaches them.
    connect(this, &RootSettingsScreenState::changed, this, [this] { ++revision_; });
}

// Presence in the list is enough, because edit() removes an entry as soon as it matches the loaded
// value.
bool RootSettingsScreenState::isEdited(const QString &key) const
{
    return std::any_of(edits_.begin(), edits_.end(), [&](const auto &entry) { return entry.first == key; });
}

bool RootSettingsScreenState::currentChecked(const QString &key) const
{
    // A pending edit wins over the loaded value. An unknown key reads as unchecked.
    for (const auto &entry : edits_)
        if (entry.first == key)
            return entry.second.toBool();
    const Setting *setting = settingOf(key);
    return setting && setting->value.toBool();
}

RootSettingsScreenState::~RootSettingsScreenState()
{
    // Outdates a load that is still waiting. Once the object is gone, the coroutine relies on its
    // QPointer instead, since this member can no longer be read.
    ++generation_;
}

RootProvider *RootSettingsScreenState::holder() const
{
    return RootProvider::current();
}

// The pointer leads into groups_ and dangles once a load replaces that list, so use it at once and
// never keep it across a co_await.
const Setting *RootSettingsScreenState::settingOf(const QString &key) const
{
    for (const Group &group : groups_)
        for (const Setting &setting : group.settings)
            if (setting.key == key)
                return &setting;
    return nullptr;
}

QString RootSettingsScreenState::fieldError(const QString &key) const
{
    for (const auto &entry : fieldErrors_)
        if (entry.first == key)
            return entry.second;
    return {};
}

QString RootSettingsScreenState::currentText(const QString &key) const
{
    for (const auto &entry : edits_)
        if (entry.first == key)
            return entry.second.toString();
    const Setting *setting = settingOf(key);
    // A key outside the catalogue gives an empty text.
    return setting ? valueText(setting->value) : QString();
}

void RootSettingsScreenState::load()
{
    // A QCoro task starts running at once and goes on after its Task object is dropped, so the
    // load outlives this call.
    QCoro::Task<void> running = doLoad();
    Q_UNUSED(running);
}

QCoro::Task<void> RootSettingsScreenState::doLoad()
{
    // Each load takes its own number. If load 1 still waits when load 2 starts, generation_ is 2,
    // and load 1 later finds 1 != 2 and leaves without touching the state.
    const qint64 generation = ++generation_;
    QPointer<RootSettingsScreenState> self(this);
    loading_ = true;
    error_.reset();
    fieldErrors_.clear();
    // Edits go at the start of the load, so they are gone even when it fails. groups_ stays until
    // a valid answer replaces it.
    edits_.clear();
    Q_EMIT changed();
    Q_EMIT catalogueChanged();
    RootProvider *root = holder();
    std::optional<QString> failure;
    std::optional<QList<Group>> parsed;
    if (!root) {
        failure = invalidAnswer;
    } else {
        try {
            QCoro::Task<OrderedJson> read = root->getSystemSettings();
            const OrderedJson answer = co_await std::move(read);
            const OrderedJson *success = answer.isObject() ? answer.find(u"success") : nullptr;
            const OrderedJson *settings = answer.isObject() ? answer.find(u"settings") : nullptr;
            // An explicit success of false decides first, even if settings came along. An absent
            // or non-boolean success is ignored, and the settings alone decide.
            if (success && success->isBool() && !success->toBool()) {
                const OrderedJson *text = answer.find(u"error");
                const QString message = text ? text->scalarText() : QString();
                failure = message.isEmpty() ? loadFailure : message;
            } else if (settings) {
                parsed = parse(*settings);
                if (!parsed)
                    failure = invalidAnswer;
            } else {
                failure = invalidAnswer;
            }
        } catch (...) {
            // Nobody awaits this task, so every exception ends here and becomes an error text.
            failure = invalidAnswer;
        }
    }
    // The order matters: generation_ is a member and may be read only once self is known to be
    // alive.
    if (!self || generation != generation_)
        co_return;
    loading_ = false;
    if (failure) {
        // The previous groups remain in place beside the error.
        error_ = failure;
    } else {
        groups_ = *parsed;
    }
    Q_EMIT changed();
    Q_EMIT catalogueChanged();
}

void RootSettingsScreenState::edit(const QString &key, const QVariant &value)
{
    // A load clears the edits and a save has already built its body from them, so changes are
    // refused during both.
    if (saving_ || loading_)
        return;
    // The key must occur exactly once, so an edit can never apply to an ambiguous setting. parse()
    // already refuses duplicates, which leaves 0 or 1 here.
    int count = 0;
    for (const Group &group : groups_)
        for (const Setting &setting : group.settings)
            count += setting.key == key ? 1 : 0;
    const Setting *setting = settingOf(key);
    if (count != 1 || !setting || !isEditable(*setting))
        return;
    // A boolean is spelled out as "true" or "false", the form in which valueText() gives the
    // loaded value for the comparison below.
    const QString text = value.typeId() == QMetaType::Bool ? (value.toBool() ? QStringLiteral("true") : QStringLiteral("false"))
                                                           : value.toString();
    auto it = std::find_if(edits_.begin(), edits_.end(), [&](const auto &entry) { return entry.first == key; });
    // The comparison is on text, not on numbers: with 15 loaded, typing "15" drops the edit, but
    // "015" stays pending.
    if (text == valueText(setting->value)) {
        if (it != edits_.end())
            edits_.erase(it);
    } else if (it != edits_.end()) {
        it->second = value;
    } else {
        edits_.emplace_back(key, value);
    }
    // Only this field's error goes. Errors on other fields stay until they are edited, saved,
    // discarded or loaded again.
    fieldErrors_.erase(std::remove_if(fieldErrors_.begin(), fieldErrors_.end(),
                                      [&](const auto &entry) { return entry.first == key; }),
                       fieldErrors_.end());
    Q_EMIT changed();
}

void RootSettingsScreenState::discard()
{
    edits_.clear();
    fieldErrors_.clear();
    Q_EMIT changed();
    // The fields show their loaded values again.
    Q_EMIT catalogueChanged();
}

void RootSettingsScreenState::save()
{
    if (loading_ || saving_)
        return;
    if (edits_.empty()) {
        Q_EMIT transientMessage(QStringLiteral("Aucune modification à sauvegarder."), QStringLiteral("warning"));
        return;
    }
    OrderedJson body = OrderedJson::object();
    std::vector<std::pair<QString, QString>> errors;
    // The loop runs through all edits instead of stopping at the first fault, so every invalid
    // field gets its message in one attempt.
    for (const auto &entry : edits_) {
        const Setting *setting = settingOf(entry.first);
        // Checked again at save time, so that only keys editable in the current catalogue enter
        // the body.
        if (!setting || !isEditable(*setting)) {
            errors.emplace_back(entry.first, QStringLiteral("Cette référence est en lecture seule."));
            continue;
        }
        if (setting->type == u"integer") {
            const std::optional<qint64> number = integerEdit(entry.second.toString());
            if (!number) {
                errors.emplace_back(entry.first, QStringLiteral("Saisissez un entier entre 0 et 2147483647."));
                continue;
            }
            // Sent as a number and not as typed: " 007 " goes out as 7.
            body.set(entry.first, OrderedJson::integer(*number));
        } else if (setting->type == u"boolean") {
            body.set(entry.first, OrderedJson(entry.second.toBool()));
        } else {
            body.set(entry.first, OrderedJson(entry.second.toString()));
        }
    }
    // The body is dropped here as a whole, valid entries included, and the edits stay for
    // correction.
    if (!errors.empty()) {
        fieldErrors_ = errors;
        Q_EMIT changed();
        Q_EMIT transientMessage(QStringLiteral("Corrigez les paramètres signalés avant d’enregistrer."),
                                QStringLiteral("warning"));
        return;
    }
    fieldErrors_.clear();
    // doSave() runs up to its first wait within this call and sets saving_ on the way, so a second
    // save() is turned away by the guard at the top.
    QCoro::Task<void> running = doSave(std::move(body));
    Q_UNUSED(running);
}

QCoro::Task<void> RootSettingsScreenState::doSave(OrderedJson body)
{
    QPointer<RootSettingsScreenState> self(this);
    saving_ = true;
    Q_EMIT changed();
    RootProvider *root = holder();
    // This outcome stands when there is no holder. It then takes the refused path at the end, like
    // a refusal by the service.
    WriteOutcome outcome = WriteOutcome::refused(QStringLiteral("Erreur lors de la sauvegarde."));
    if (root) {
        QCoro::Task<WriteOutcome> send = root->updateSystemSettings(std::move(body));
        outcome = co_await std::move(send);
    }
    // The screen may have closed during the wait. The write itself is not undone by that, only its
    // result goes unreported.
    if (!self)
        co_return;
    saving_ = false;
    if (outcome.isApplied()) {
        edits_.clear();
        Q_EMIT changed();
        Q_EMIT transientMessage(QStringLiteral("Paramètres sauvegardés avec succès."), QStringLiteral("success"));
        load();
        co_return;
    }
    if (outcome.isHeld() || outcome.isNotConfirmed()) {
        // Recorded for a second root, or to be checked: the settings are
        // read again, never shown as saved.
        edits_.clear();
        Q_EMIT changed();
        Q_EMIT transientMessage(outcome.text(), QStringLiteral("warning"));
        load();
        co_return;
    }
    // On a refusal the edits are kept and nothing is loaded, so the user can correct them and save
    // again.
    Q_EMIT changed();
    Q_EMIT transientMessage(outcome.text().isEmpty() ? QStringLiteral("Erreur lors de la sauvegarde.") : outcome.text(),
                            QStringLiteral("danger"));
}

// Flattens the catalogue into maps for QML. The values are the loaded ones; pending edits are read
// through currentText() and currentChecked(), so typing does not require rebuilding this list.
QVariantList RootSettingsScreenState::groups() const
{
    QVariantList out;
    for (int g = 0; g < groups_.size(); ++g) {
        const Group &group = groups_.at(g);
        QVariantList settings;
        for (const Setting &setting : group.settings) {
            const bool simulation = isSimulation(setting);
            const bool editable = isEditable(setting);
            const QString title = label(setting);
            QString origin;
            if (simulation) {
                // Source and persisted flag must agree. An absent flag equals neither true nor
                // false, so such a setting gets the unspecified text even when its source is
                // known.
                if (setting.source == u"catalog" && setting.persisted == false)
                    origin = QStringLiteral("Valeur par défaut · non enregistrée");
                else if (setting.source == u"database" && setting.persisted == true)
                    origin = QStringLiteral("Valeur historique enregistrée · simulation uniquement");
                else
                    origin = QStringLiteral("Valeur de simulation fournie par le serveur · source non précisée");
            }
            // The description is blanked when it already serves as the title, which happens when
            // label() falls back to it. A simulation is never marked public, whatever the service
            // sent.
            settings.append(QVariantMap{
                {"key", setting.key},
                {"title", title},
                {"description", setting.description != title ? setting.description : QString()},
                {"readOnlyText", editable ? QString() : setting.scopeMessage.value_or(QStringLiteral("Paramètre en lecture seule."))},
                {"originText", origin},
                {"referenceText", QStringLiteral("Référence : ") + setting.key},
                {"isPublic", setting.isPublic && !simulation},
                {"simulation", simulation},
                {"editable", editable},
                {"type", setting.type},
                {"valueBox", simulation ? QStringLiteral("Valeur de simulation") : QStringLiteral("Valeur en lecture seule")},
                {"displayValue", displayValue(setting, setting.value)},
            });
        }
        // The first group starts open. That is "general" whenever it is present, because it has
        // the lowest rank.
        out.append(QVariantMap{{"key", group.key},
                               {"title", groupTitle(group.key)},
                               {"countText", QString::number(group.settings.size()) + QStringLiteral(" référence(s)")},
                               {"open", g == 0 || group.key == u"general"},
                               {"settings", settings}});
    }
    return out;
}

QString RootSettingsScreenState::saveBarText() const
{
    return edits_.empty() ? QStringLiteral("Aucune modification en attente")
                          : QString::number(edits_.size()) + QStringLiteral(" modification(s) à enregistrer");
}

bool RootSettingsScreenState::hasEditable() const
{
    for (const Group &group : groups_)
        for (const Setting &setting : group.settings)
            if (isEditable(setting))
                return true;
    return false;
}

QStringList RootSettingsScreenState::catalogueNotice() const
{
    int simulations = 0;
    int defaults = 0;
    int stored = 0;
    for (const Group &group : groups_)
        for (const Setting &setting : group.settings) {
            if (!isSimulation(setting))
                continue;
            ++simulations;
            // The two counts never overlap and need not add up to the total: with 5 simulations, 2
            // catalogue defaults and 2 stored values, one is counted only in the first line.
            defaults += setting.source == u"catalog" && setting.persisted == false ? 1 : 0;
            stored += setting.source == u"database" && setting.persisted == true ? 1 : 0;
        }
    if (simulations == 0)
        return {};
    QStringList lines{QString::number(simulations)
                      + QStringLiteral(" références en lecture seule. Ces hypothèses ne modifient pas les opérations réelles.")};
    if (defaults > 0)
        lines << QString::number(defaults) + QStringLiteral(" valeur(s) par défaut non enregistrée(s).");
    if (stored > 0)
        lines << QString::number(stored)
                + QStringLiteral(" valeur(s) historique(s) enregistrée(s), utilisée(s) uniquement pour la simulation.");
    return lines;
}

bool RootSettingsScreenState::opens(const QString &route) const
{
    return ScreenCatalogue::opens(route);
}
