/*
 * Base state for a page over one list of the holder: `list_` names the accessor to read, and the
 * holder's changes are passed on as the page's own `changed`. The holder is held weakly, so its
 * loss leaves the page idle, without a holder error and in the empty state.
 */
#include "personal/trust/trust_list_page_state.h"

#include "personal/trust/trust_flow.h"
#include "personal/trust/trust_payment_provider.h"

TrustListPageState::TrustListPageState(TrustPaymentProvider *holder, AuthProvider *auth, HolderList list,
                                       QObject *parent)
    : QObject(parent)
    , holder_(holder)
    , auth_(auth)
    , list_(list)
{
    if (holder_)
        connect(holder_, &TrustPaymentProvider::changed, this, &TrustListPageState::changed);
}

void TrustListPageState::setPageCurrent(bool current)
{
    if (pageCurrent_ == current)
        return;
    pageCurrent_ = current;
    Q_EMIT inputsChanged();
}

bool TrustListPageState::busy() const
{
    return holder_ && holder_->isLoading();
}

QString TrustListPageState::holderError() const
{
    return holder_ ? holder_->errorText() : QString();
}

bool TrustListPageState::showLoading() const
{
    return holder_ && holder_->isLoading() && (holder_.data()->*list_)().isEmpty();
}

bool TrustListPageState::showEmpty() const
{
    // With a holder, the loading line and the empty state exclude each other: an empty list shows
    // the first while a load runs and the second once it ends.
    return !holder_ || (!holder_->isLoading() && (holder_.data()->*list_)().isEmpty());
}

std::optional<TrustListPageState::Session> TrustListPageState::session() const
{
    return contactSessionKey(auth_);
}

bool TrustListPageState::holds(const Session &session) const
{
    return TrustFlow::holds(holder_, auth_, session);
}

void TrustListPageState::setFeedback(const HolderTold &told)
{
    feedback_ = told;
    Q_EMIT changed();
}
