#pragma once

#include "platform_export.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <vector>

class PluginRegistry;

// What a plug-in's registration entry receives: the registrar for its own
// name, through which it publishes the object the application talks to.
class ZORVANE_PLATFORM_EXPORT PluginRegistrar
{
public:
    PluginRegistrar(PluginRegistry &registry, QString name);

    const QString &name() const { return name_; }
    // The registry takes ownership of `instance`.
    void publish(QObject *instance);

private:
    PluginRegistry &registry_;
    QString name_;
};

// The plug-ins of one engine, by registrar name, in registration order.
class ZORVANE_PLATFORM_EXPORT PluginRegistry : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    PluginRegistrar registrarFor(const QString &name);
    QObject *instance(const QString &name) const;
    template<typename T>
    T *instanceAs(const QString &name) const
    {
        return qobject_cast<T *>(instance(name));
    }
    // Registrar names in the order their plug-ins were published.
    QStringList names() const;

private:
    friend class PluginRegistrar;
    void publish(const QString &name, QObject *instance);

    struct Entry {
        QString name;
        QPointer<QObject> instance;
    };
    std::vector<Entry> entries_;
};

// Registrar names of the seven plug-ins, in their fixed registration order.
namespace PluginNames {
inline constexpr const char camera[] = "camera";
inline constexpr const char fileSelector[] = "file_selector";
inline constexpr const char secureStorage[] = "secure_storage";
inline constexpr const char localAuth[] = "local_auth";
inline constexpr const char printing[] = "printing";
inline constexpr const char share[] = "share";
inline constexpr const char urlLauncher[] = "url_launcher";
} // namespace PluginNames
