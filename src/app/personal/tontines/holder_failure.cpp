/*
 * Turns a captured exception into display text by rethrowing it and letting the first matching
 * handler choose the wording.
 */
#include "holder_failure.h"

#include "client/core/wallet_exception.h"

QString holderConnectionFailure(const std::exception_ptr &failure)
{
    try {
        // The pointer must hold an exception: rethrowing a null exception_ptr is undefined
        // behaviour.
        std::rethrow_exception(failure);
    } catch (const WalletException &e) {
        return e.message();
    } catch (const std::exception &e) {
        return QStringLiteral("Erreur de connexion: ") + QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Erreur de connexion: erreur inconnue");
    }
}
