/*
 * Shows no figure of its own: each getter reads the followed provider when asked, and changed()
 * tells the bindings to ask again. Once QML has set the properties, componentComplete falls back
 * to the application's provider. The count feeds the label and the visibility, while the route
 * serves both the permission check and the button.
 */
#include "financial_intent_banner_state.h"

#include "financial_intent_provider.h"
#include "foundation/shell/wallet_app.h"
#include "widgets/widget_navigator.h"

FinancialIntentBannerState::FinancialIntentBannerState(QObject *parent)
    : QObject(parent)
{
}

FinancialIntentBannerState::~FinancialIntentBannerState() = default;

void FinancialIntentBannerState::componentComplete()
{
    // A provider set before completion takes precedence over the application's.
    if (provider_)
        return;
    if (WalletApp *app = WalletApp::current())
        setProvider(app->holderAs<FinancialIntentProvider>(HolderSlot::financialIntents));
}

void FinancialIntentBannerState::setProvider(FinancialIntentProvider *provider)
{
    if (provider_ == provider)
        return;
    // Cut first, or the former provider's changes would go on being signalled here after the
    // switch.
    QObject::disconnect(connection_);
    provider_ = provider;
    if (provider)
        connection_ = provider->listen(this, [this] { Q_EMIT changed(); });
    Q_EMIT changed();
}

void FinancialIntentBannerState::setMobileMoneyOnly(bool mobileMoneyOnly)
{
    if (mobileMoneyOnly_ == mobileMoneyOnly)
        return;
    mobileMoneyOnly_ = mobileMoneyOnly;
    Q_EMIT changed();
}

int FinancialIntentBannerState::count() const
{
    // The QPointer turns null when the provider is destroyed, so a late read gives 0.
    if (!provider_)
        return 0;
    return mobileMoneyOnly_ ? provider_->mobileMoneyFollowUpCount() : provider_->followUpCount();
}

bool FinancialIntentBannerState::shown() const
{
    if (!provider_)
        return false;
    // Its button leads to the follow-up page: none where that page is not
    // the person's to open (a cash point's agent).
    if (WalletApp *app = WalletApp::current(); app && !app->mayOpen(route()))
        return false;
    // A failed verification shows the banner even at a count of 0; the label then carries no
    // number.
    const bool failed = mobileMoneyOnly_ ? provider_->mobileMoneyVerificationError().has_value()
                                         : provider_->verificationError().has_value();
    return count() > 0 || failed;
}

QString FinancialIntentBannerState::label() const
{
    const int n = count();
    if (n < 1)
        return QStringLiteral("Suivi des paiements");
    return QStringLiteral("Suivi des paiements (") + QString::number(n) + QLatin1Char(')');
}

QString FinancialIntentBannerState::route() const
{
    return mobileMoneyOnly_ ? QStringLiteral("/payment-recovery?service=mobile-money")
                            : QStringLiteral("/payment-recovery");
}

void FinancialIntentBannerState::open()
{
    if (WidgetNavigator *navigator = WidgetNavigator::current())
        navigator->push(route());
}
