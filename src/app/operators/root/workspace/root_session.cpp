/*
 * Hands QML whatever RootProvider::current() returns at the time of the call.
 */
#include "root_session.h"

#include "root_provider.h"

RootProvider *RootSession::holder() const
{
    return RootProvider::current();
}
