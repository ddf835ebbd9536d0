/*
 * Stores the viewer scope last read and, on each signal from its sources, lets check() compare it
 * with a fresh read. The stored value only moves in check(), after construction. A source absent
 * at construction is skipped and not connected later.
 */
#include "supervision_viewer.h"

#include "foundation/auth/auth_provider.h"
#include "client/core/http_client.h"
#include "operators/root/workspace/root_provider.h"
#include "foundation/shell/wallet_app.h"
#include "supervision_readers.h"

SupervisionViewer::SupervisionViewer(std::function<void()> changed, QObject *parent)
    : QObject(parent)
    , scope_(SupervisionReaders::viewerScope())
    , changed_(std::move(changed))
{
    WalletApp *app = WalletApp::current();
    if (AuthProvider *auth = app ? app->authProvider() : nullptr)
        connect(auth, &AuthProvider::changed, this, &SupervisionViewer::check);
    if (RootProvider *root = RootProvider::current())
        connect(root, &RootProvider::changed, this, &SupervisionViewer::check);
    if (app)
        connect(&app->client(), &HttpClient::sessionEpochChanged, this, &SupervisionViewer::check);
}

bool SupervisionViewer::allowed() const
{
    return SupervisionReaders::activeRoot();
}

bool SupervisionViewer::same(const QString &captured) const
{
    // The fresh read catches a change whose signal has not reached check() yet.
    return captured == scope_ && captured == SupervisionReaders::viewerScope();
}

void SupervisionViewer::check()
{
    const QString now = SupervisionReaders::viewerScope();
    if (now == scope_)
        return;
    scope_ = now;
    // An empty callback is allowed; calling it would throw std::bad_function_call.
    if (changed_)
        changed_();
}
