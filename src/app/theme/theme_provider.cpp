/*
 * Keeps the current mode in memory and mirrors it to a lazily opened store. restore() takes the
 * saved word in once, setMode() changes the mode, signals it and then writes it, and toggle() goes
 * through setMode(). changeCounter_ links the two paths, so that a restore doesn't undo a newer
 * choice. After dispose() both do nothing.
 */
#include "theme/theme_provider.h"

#include "platform/preferences_store.h"

#include <QDebug>
#include <QJSEngine>
#include <QQmlEngine>

#include <exception>

namespace {

const QString lightWord = QStringLiteral("light");
const QString darkWord = QStringLiteral("dark");

} // namespace

ThemeProvider::ThemeProvider(QObject *parent)
    : ThemeProvider([] { return std::make_shared<SettingsPreferencesStore>(); }, parent)
{
}

ThemeProvider::ThemeProvider(PreferencesOpener opener, QObject *parent)
    : QObject(parent)
    , preferences_(std::move(opener))
{
}

ThemeProvider::~ThemeProvider() = default;

ThemeProvider *ThemeProvider::forEngine(QQmlEngine *engine)
{
    if (!engine)
        return nullptr;
    // Looking among the engine's direct children is what keeps one provider per engine, with no
    // global table to maintain.
    if (auto *existing = engine->findChild<ThemeProvider *>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    auto *provider = new ThemeProvider(engine);
    // The engine already deletes the provider as its parent; without this the JavaScript garbage
    // collector could claim it as well.
    QJSEngine::setObjectOwnership(provider, QJSEngine::CppOwnership);
    return provider;
}

ThemeProvider *ThemeProvider::create(QQmlEngine *qmlEngine, QJSEngine *)
{
    return forEngine(qmlEngine);
}

QString ThemeProvider::preferenceKey()
{
    return QStringLiteral("zorvane_theme_mode");
}

void ThemeProvider::setPreferencesOpener(PreferencesOpener opener)
{
    preferences_.setOpener(std::move(opener));
}

PreferencesStore *ThemeProvider::preferences()
{
    return preferences_.get();
}

void ThemeProvider::restore()
{
    if (restored_ || disposed_)
        return;
    // A counter is compared rather than the mode itself, because choosing Dark while already Dark
    // leaves mode_ unchanged but must still beat a saved "light".
    const quint64 counterAtStart = changeCounter_;
    Mode read = Mode::Dark;
    try {
        PreferencesStore *store = preferences();
        if (!store) {
            qDebug().noquote() << "[Zorvane] Theme preference unavailable; using dark theme.";
        } else {
            const std::optional<QString> saved = store->stringValue(preferenceKey());
            if (saved && *saved == lightWord)
                read = Mode::Light;
            else if (saved && *saved != darkWord)
                qDebug().noquote() << "[Zorvane] Theme preference unreadable; using dark theme.";
        }
    } catch (const std::exception &) {
        qDebug().noquote() << "[Zorvane] Theme preference unavailable; using dark theme.";
        read = Mode::Dark;
    }
    if (disposed_)
        return;
    // Set even when the store was unavailable, so a failed restore is not repeated. The flag and
    // its signal come before the mode change; a slot that calls setMode() here raises the counter
    // and keeps its choice.
    restored_ = true;
    Q_EMIT restoredChanged();
    // A choice made while the preference was being read wins over it.
    if (changeCounter_ == counterAtStart && read != mode_) {
        mode_ = read;
        Q_EMIT modeChanged();
    }
}

bool ThemeProvider::setMode(Mode mode)
{
    if (disposed_)
        return false;
    // Turns a value outside the enumeration into Dark, so mode_ holds one of the two modes.
    const Mode next = mode == Mode::Light ? Mode::Light : Mode::Dark;
    ++changeCounter_;
    // The signal depends on a real change, but the save below runs either way, so repeating the
    // current mode can retry a failed save.
    if (next != mode_) {
        mode_ = next;
        Q_EMIT modeChanged();
    }
    // Saves go to the store one after another, in call order, so the last
    // request always wins.
    bool saved = false;
    try {
        if (PreferencesStore *store = preferences())
            saved = store->setString(preferenceKey(), next == Mode::Light ? lightWord : darkWord);
    } catch (const std::exception &) {
        saved = false;
    }
    if (!saved)
        qDebug().noquote() << "[Zorvane] Theme applied but preference could not be saved.";
    return saved;
}

bool ThemeProvider::toggle()
{
    return setMode(mode_ == Mode::Dark ? Mode::Light : Mode::Dark);
}

void ThemeProvider::dispose()
{
    disposed_ = true;
}
