/*
 * Runs one file choice at a time and reports the outcome by signals. pick() marks the picker busy
 * and starts pickTask(), which waits for the selector, has FundingProof::readFile() judge the
 * path, then emits picked() or sets the error text. Neither picking nor removing touches file_; it
 * changes only when setFile() is called.
 */
#include "personal/deposit/funding_proof_picker_state.h"

#include "platform/file_selector.h"
#include "foundation/shell/wallet_app.h"

namespace {

const QString pickFailed = QStringLiteral("Impossible de choisir ce justificatif. Réessayez.");

FileSelector *appSelector()
{
    WalletApp *app = WalletApp::current();
    return app ? app->fileSelector() : nullptr;
}

} // namespace

FundingProofPickerState::FundingProofPickerState(QObject *parent)
    : FundingProofPickerState(appSelector(), parent)
{
}

FundingProofPickerState::FundingProofPickerState(FileSelector *selector, QObject *parent)
    : QObject(parent)
    , selector_(selector)
{
}

FundingProofPickerState::~FundingProofPickerState()
{
    alive_ = false;
}

void FundingProofPickerState::setFile(const FundingProofFile &file)
{
    if (file == file_)
        return;
    file_ = file;
    Q_EMIT fileChanged();
}

void FundingProofPickerState::setEnabled(bool enabled)
{
    if (enabled == enabled_)
        return;
    enabled_ = enabled;
    Q_EMIT changed();
}

void FundingProofPickerState::pick()
{
    if (!canPick())
        return;
    // Set before the task starts, because the task runs at once up to its first wait and may even
    // finish there: set afterwards, the flag would stay true and canPick() false.
    busy_ = true;
    error_.clear();
    Q_EMIT changed();
    QCoro::Task<> picking = pickTask();
    Q_UNUSED(picking);
}

QCoro::Task<> FundingProofPickerState::pickTask()
{
    QPointer<FundingProofPickerState> self(this);
    std::optional<FundingProofFile> chosen;
    QString error;
    try {
        if (!selector_)
            throw std::runtime_error("no file selector");
        FileSelectorRequest request;
        request.title = QStringLiteral("Joindre le justificatif");
        request.nameFilters = QStringList{QStringLiteral("Images (*.jpg *.jpeg *.png)")};
        QCoro::Task<QString> opening = selector_->openFile(request);
        const QString path = co_await std::move(opening);
        if (!self || !alive_)
            co_return;
        // An empty path leaves both chosen and error empty, so the picker just becomes free again.
        if (!path.isEmpty())
            chosen = FundingProof::readFile(path);
    } catch (const FundingProofError &refusal) {
        error = refusal.message();
    } catch (...) {
        error = pickFailed;
    }
    // Checked again because an exception from the wait skips the check above, and the picker may
    // have been destroyed meanwhile.
    if (!self || !alive_)
        co_return;
    busy_ = false;
    error_ = error;
    Q_EMIT changed();
    if (chosen)
        Q_EMIT picked(*chosen);
}

void FundingProofPickerState::remove()
{
    if (!enabled_ || !hasFile())
        return;
    Q_EMIT removed();
}
