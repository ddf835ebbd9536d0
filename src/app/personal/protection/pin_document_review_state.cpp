/*
 * Fetches two identity documents on demand through the screen it is attached to and decodes them
 * into images for display. Each document has its own loading flag, failure flag and image,
 * selected by the same boolean throughout, so both can load at the same time without disturbing
 * each other. read() refuses a second fetch of a document that is still loading, then handleRead()
 * does the work.
 */
#include "personal/protection/pin_document_review_state.h"

#include "personal/protection/account_security_cases_screen_state.h"

#include <QBuffer>
#include <QImageReader>

PinDocumentReviewState::PinDocumentReviewState(QObject *parent)
    : QObject(parent)
{
}

PinDocumentReviewState::~PinDocumentReviewState() = default;

AccountSecurityCasesScreenState *PinDocumentReviewState::screen() const
{
    return screen_.data();
}

void PinDocumentReviewState::setScreen(AccountSecurityCasesScreenState *screen)
{
    if (screen_ == screen)
        return;
    screen_ = screen;
    Q_EMIT changed();
}

QImage PinDocumentReviewState::decode(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return QImage();
    QImageReader reader(&buffer);
    // Read the size first: a small file can describe a huge image.
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty())
        return QImage();
    // The longer side becomes maxSide and the other follows: 6400 x 4800 gives 3200 x 2400. The
    // product is computed in 64 bits so it cannot overflow, and max() keeps a very thin image,
    // such as 8000 x 1, at one pixel instead of zero.
    QSize target = size;
    if (size.width() > maxSide && size.width() >= size.height())
        target = QSize(maxSide, std::max(1, int(qint64(size.height()) * maxSide / size.width())));
    else if (size.height() > maxSide && size.height() > size.width())
        target = QSize(std::max(1, int(qint64(size.width()) * maxSide / size.height())), maxSide);
    // Must be set before read(), which applies it while producing the image.
    if (target != size)
        reader.setScaledSize(target);
    QImage image = reader.read();
    return image;
}

void PinDocumentReviewState::read(bool submitted)
{
    if (submitted ? submittedLoading_ : enrolledLoading_)
        return;
    handleRead(submitted);
}

QCoro::Task<> PinDocumentReviewState::handleRead(bool submitted)
{
    QPointer<PinDocumentReviewState> self(this);
    (submitted ? submittedLoading_ : enrolledLoading_) = true;
    (submitted ? submittedFailed_ : enrolledFailed_) = false;
    Q_EMIT changed();
    QPointer<AccountSecurityCasesScreenState> owner(screen_);
    QByteArray bytes;
    bool fetched = false;
    try {
        if (owner) {
            QCoro::Task<QByteArray> fetch = owner->fetchDocument(submitted);
            bytes = co_await std::move(fetch);
            fetched = true;
        }
    } catch (...) {
        fetched = false;
    }
    if (!self)
        co_return;
    // A missing screen, a failed fetch and undecodable bytes all end as a null image, and so as
    // the failure flag. An image shown earlier is kept in that case.
    QImage image = fetched ? decode(bytes) : QImage();
    bytes.fill('\0');
    bytes.clear();
    (submitted ? submittedLoading_ : enrolledLoading_) = false;
    if (image.isNull())
        (submitted ? submittedFailed_ : enrolledFailed_) = true;
    else
        (submitted ? submitted_ : enrolled_) = image;
    Q_EMIT changed();
}
