#pragma once

// The user's choice between the dark and the light look (dark by default):
// restored once at start from the preferences, changed at once when asked,
// and saved under "zorvane_theme_mode" in the order of the requests.

#include "theme/lazy_preferences.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

class PreferencesStore;
class QJSEngine;
class QQmlEngine;

class ThemeProvider : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(Mode mode READ mode NOTIFY modeChanged)
    Q_PROPERTY(bool dark READ isDark NOTIFY modeChanged)
    Q_PROPERTY(bool restored READ isRestored NOTIFY restoredChanged)

public:
    enum class Mode { Dark, Light };
    Q_ENUM(Mode)

    // Opens the preferences store on first use; an empty result means the
    // store could not be opened.
    using PreferencesOpener = LazyPreferences::Opener;

    // Uses the application's settings file as its preferences store.
    // (Not default-constructible: QML must get its singleton from create().)
    explicit ThemeProvider(QObject *parent);
    explicit ThemeProvider(PreferencesOpener opener, QObject *parent = nullptr);
    ~ThemeProvider() override;

    // The one provider of a QML engine (created on first call, owned by the
    // engine); QML's ThemeProvider singleton is this same object.
    static ThemeProvider *forEngine(QQmlEngine *engine);
    static ThemeProvider *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

    static QString preferenceKey();

    // Replaces how the store is opened; only while no store is open.
    void setPreferencesOpener(PreferencesOpener opener);

    Mode mode() const { return mode_; }
    bool isDark() const { return mode_ == Mode::Dark; }
    bool isRestored() const { return restored_; }
    bool isDisposed() const { return disposed_; }

    // Reads the saved mode once: light only for exactly "light", dark for
    // anything else or on any failure. Never fails.
    void restore();
    // Applies the mode at once, then saves it. True when it was saved; false
    // when it could not be saved or the provider is disposed.
    Q_INVOKABLE bool setMode(ThemeProvider::Mode mode);
    // setMode with the other mode.
    Q_INVOKABLE bool toggle();
    void dispose();

Q_SIGNALS:
    void modeChanged();
    void restoredChanged();

private:
    PreferencesStore *preferences();

    LazyPreferences preferences_;
    Mode mode_ = Mode::Dark;
    bool restored_ = false;
    bool disposed_ = false;
    quint64 changeCounter_ = 0;
};
