/*
 * Keeps one actor's appearance overrides in memory and in the preferences store as compact JSON.
 * Binding an actor first publishes an empty record and then reads the entry, while saving writes
 * the entry first and then updates the record. Both take a new generation number and give up when
 * it has moved, which covers listeners or store calls that re-enter this object. After disposal
 * neither does anything.
 */
#include "foundation/appearance/personal_appearance_provider.h"

#include "platform/preferences_store.h"

#include <QDebug>
#include <QJsonDocument>

#include <exception>

// Actor "7" gets "zorvane_personal_appearance_v1_7". Entries already on a device are found by this
// exact text, so a changed prefix would leave them unread.
QString PersonalAppearanceProvider::keyFor(const QString &actorId)
{
    return QStringLiteral("zorvane_personal_appearance_v1_") + actorId;
}

PersonalAppearanceProvider::PersonalAppearanceProvider(PreferencesOpener preferences, QObject *parent)
    : QObject(parent)
    , preferences_(std::move(preferences))
{
}

PersonalAppearanceProvider::~PersonalAppearanceProvider()
{
    dispose();
}

// Final: nothing sets the flag back. The new generation also stops a bind or save that is still on
// the call stack.
void PersonalAppearanceProvider::dispose()
{
    disposed_ = true;
    ++generation_;
}

// The connection ends when `context` is destroyed, so a listener may capture that object.
QMetaObject::Connection PersonalAppearanceProvider::listen(QObject *context, std::function<void()> listener)
{
    return connect(this, &PersonalAppearanceProvider::changed, context, std::move(listener));
}

PreferencesStore *PersonalAppearanceProvider::preferences()
{
    return preferences_.get();
}

void PersonalAppearanceProvider::bindActor(const std::optional<QString> &actorId)
{
    if (disposed_ || actorId == actorId_)
        return;
    actorId_ = actorId;
    const quint64 generation = ++generation_;
    // The last actor's overrides must be gone before the read, since each early return below keeps
    // this empty record.
    current_ = PersonalAppearance::empty();
    Q_EMIT changed();
    if (!actorId)
        return;
    try {
        PreferencesStore *store = preferences();
        const std::optional<QString> text = store ? store->stringValue(keyFor(*actorId)) : std::nullopt;
        if (!text || disposed_ || generation != generation_)
            return;
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(text->toUtf8(), &error);
        if (error.error != QJsonParseError::NoError)
            return;
        // Valid JSON that is not an object, such as an array, is passed on as a null value.
        const PersonalAppearance read = PersonalAppearance::fromJson(document.isObject() ? QJsonValue(document.object())
                                                                                          : QJsonValue());
        if (read == current_)
            return;
        current_ = read;
        Q_EMIT changed();
    } catch (const std::exception &) {
        // An unreadable entry leaves the empty record.
    }
}

bool PersonalAppearanceProvider::save(const PersonalAppearance &appearance, const QString &actorId)
{
    // With nobody bound the comparison also fails, so nothing is written for a signed-out user.
    if (disposed_ || actorId_ != actorId)
        return false;
    const quint64 generation = ++generation_;
    bool stored = false;
    try {
        PreferencesStore *store = preferences();
        if (!store || disposed_ || generation != generation_)
            return false;
        const QString text = QString::fromUtf8(QJsonDocument(appearance.toJson()).toJson(QJsonDocument::Compact));
        stored = store->setString(keyFor(actorId), text);
    } catch (const std::exception &) {
        stored = false;
    }
    if (!stored) {
        qDebug().noquote() << "[PersonalAppearance] the personal appearance could not be saved";
        return false;
    }
    // The entry is already written under its own actor's key, but `current_` may now belong to
    // another actor and must not be overwritten.
    if (disposed_ || generation != generation_)
        return false;
    if (!(current_ == appearance)) {
        current_ = appearance;
        Q_EMIT changed();
    }
    return true;
}
