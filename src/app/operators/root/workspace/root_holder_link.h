#pragma once

// A root screen's link to the root holder: the holder it reads and the
// listener of its notifications, dropped when the link moves on or ends.

#include "root_provider.h"

#include <QPointer>

struct RootHolderLink {
    QPointer<RootProvider> holder;
    QMetaObject::Connection connection;

    RootHolderLink() = default;
    RootHolderLink(const RootHolderLink &) = delete;
    RootHolderLink &operator=(const RootHolderLink &) = delete;
    ~RootHolderLink() { QObject::disconnect(connection); }

    // Listens to `to` (false when it is already the one bound).
    template<typename Slot>
    bool bind(RootProvider *to, QObject *context, Slot slot)
    {
        if (to == holder)
            return false;
        QObject::disconnect(connection);
        holder = to;
        if (holder)
            connection = QObject::connect(holder, &RootProvider::changed, context, slot);
        return true;
    }
};
