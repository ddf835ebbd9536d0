/*
 * Moves through the introduction by asking first: next() emits pageRequested, and currentPage_
 * changes only in setCurrentPage. skip() and the last page both end in leave().
 */
#include "onboarding_screen_state.h"

#include "screen_navigation.h"

OnboardingScreenState::OnboardingScreenState(QObject *parent)
    : QObject(parent)
{
}

void OnboardingScreenState::setCurrentPage(int page)
{
    if (page < 0 || page >= pageCount() || page == currentPage_)
        return;
    currentPage_ = page;
    Q_EMIT currentPageChanged();
}

QString OnboardingScreenState::buttonLabel() const
{
    return lastPage() ? QStringLiteral("Commencer") : QStringLiteral("Suivant");
}

void OnboardingScreenState::next()
{
    // On page 0 this emits pageRequested(1); on page 2, the last of three, it leaves.
    if (lastPage())
        leave();
    else
        Q_EMIT pageRequested(currentPage_ + 1);
}

void OnboardingScreenState::skip()
{
    leave();
}

void OnboardingScreenState::leave()
{
    const QString route = QStringLiteral("/login");
    Q_EMIT navigationRequested(route);
    ScreenNavigation::go(route);
}
