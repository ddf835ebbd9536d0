/*
 * Keeps published plug-in objects by name. A registrar passes its name and object to the
 * registry's private `publish`, which makes the registry the object's parent; registrars hold a
 * reference, so the registry must outlive them.
 */
#include "plugin_registry.h"

PluginRegistrar::PluginRegistrar(PluginRegistry &registry, QString name)
    : registry_(registry)
    , name_(std::move(name))
{
}

void PluginRegistrar::publish(QObject *instance)
{
    registry_.publish(name_, instance);
}

PluginRegistrar PluginRegistry::registrarFor(const QString &name)
{
    return PluginRegistrar(*this, name);
}

QObject *PluginRegistry::instance(const QString &name) const
{
    for (const Entry &entry : entries_) {
        if (entry.name == name)
            return entry.instance.data();
    }
    return nullptr;
}

QStringList PluginRegistry::names() const
{
    QStringList result;
    for (const Entry &entry : entries_)
        result.append(entry.name);
    return result;
}

void PluginRegistry::publish(const QString &name, QObject *instance)
{
    if (instance)
        instance->setParent(this);
    // A known name keeps its place and its previous object is deleted, so `names` retains the
    // order of first publication.
    for (Entry &entry : entries_) {
        if (entry.name == name) {
            delete entry.instance.data();
            entry.instance = instance;
            return;
        }
    }
    entries_.push_back({name, instance});
}
