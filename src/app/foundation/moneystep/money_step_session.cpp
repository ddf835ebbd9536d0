/*
 * Rethrows the captured failure to learn its type; a null pointer, a foreign exception or an empty
 * message gives the connection text.
 */
#include "foundation/moneystep/money_step_session.h"

#include "client/core/wallet_exception.h"

QString MoneyStepSession::failureText(std::exception_ptr failure)
{
    try {
        if (failure)
            std::rethrow_exception(failure);
    } catch (const WalletException &e) {
        return e.message().isEmpty() ? connectionFailedText : e.message();
    } catch (...) {
    }
    return connectionFailedText;
}
