#pragma once

// Who a root supervision page is shown to: it follows the authentication
// holder, the root holder and the HTTP client, and tells its page when the
// viewer scope changed (another user, role, sign-in, lock or session
// epoch). A page compares the scope it captured before a wait with the one
// of now, and its own generation, to drop a late answer.

#include <QObject>
#include <QString>

#include <functional>

class SupervisionViewer : public QObject
{
    Q_OBJECT

public:
    // `changed` runs after the stored scope took its new value.
    explicit SupervisionViewer(std::function<void()> changed, QObject *parent = nullptr);

    const QString &scope() const { return scope_; }
    bool allowed() const;
    // The stored scope equals `captured` and the scope of now.
    bool same(const QString &captured) const;
    // Reads the scope again; runs `changed` when it moved.
    void check();

private:
    QString scope_;
    std::function<void()> changed_;
};
