/*
 * Runs the sandbox program as a child process and talks to it over loopback. start() launches it
 * and waits for the output line that tells its port; request(), raw() and rawInTurn() then reach
 * the service on that port. What the child prints is gathered by readOutput() into lines_, which
 * both start() and lastCode() search. stop() ends the child, and runs before a new start and on
 * destruction.
 */
#include "sandbox/sandbox_process.h"
#include "support/wait_budget.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTimer>

#include <csignal>
#include <sys/prctl.h>

SandboxProcess::SandboxProcess(QObject *parent)
    : QObject(parent)
{
}

SandboxProcess::~SandboxProcess()
{
    stop();
}

bool SandboxProcess::start(const QStringList &extraArguments)
{
    // Ends an earlier run first, so start() also serves as a restart: the new process gets the
    // same data_ folder, on a port of its own.
    stop();
    process_ = std::make_unique<QProcess>();
    process_->setProcessChannelMode(QProcess::MergedChannels);
    // The service ends with the test, even when the test crashes.
    process_->setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
    connect(process_.get(), &QProcess::readyRead, this, &SandboxProcess::readOutput);
    port_ = 0;
    // lines_ keeps the output of earlier runs, so the search below begins here; otherwise an old
    // ready line would give the port of a process already gone.
    const int firstLine = lines_.size();
    process_->start(QStringLiteral(ZORVANE_SANDBOX_PROGRAM),
                    QStringList{QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--data"), data_.path()}
                        + extraArguments);
    if (!process_->waitForStarted(zorvane::testing::waitBudget(10000)))
        return false;
    static const QRegularExpression ready(QStringLiteral("Service prêt : http://127\\.0\\.0\\.1:([0-9]+)/"));
    // Generous: under a loaded machine and the sanitizers the start is slow.
    QDeadlineTimer deadline(zorvane::testing::waitBudget(60000));
    // Also ends when the process exits early, so a failed launch doesn't wait out the whole
    // deadline. On false port_ stays 0, and a process still running stays until stop().
    while (!deadline.hasExpired() && process_->state() == QProcess::Running) {
        process_->waitForReadyRead(100);
        readOutput();
        for (int i = firstLine; i < lines_.size(); ++i) {
            const QRegularExpressionMatch m = ready.match(lines_.at(i));
            if (m.hasMatch()) {
                port_ = quint16(m.captured(1).toUInt());
                return true;
            }
        }
    }
    return false;
}

void SandboxProcess::stop()
{
    if (!process_)
        return;
    if (process_->state() != QProcess::NotRunning) {
        // Asks politely first and kills only when the wait runs out; each wait has its own budget.
        process_->terminate();
        if (!process_->waitForFinished(zorvane::testing::waitBudget(5000))) {
            process_->kill();
            process_->waitForFinished(zorvane::testing::waitBudget(5000));
        }
    }
    // Takes the last output before the process object goes, so lastCode() can still find it after
    // a stop.
    readOutput();
    process_.reset();
}

bool SandboxProcess::isRunning() const
{
    return process_ && process_->state() == QProcess::Running;
}

QString SandboxProcess::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1/zorvane/api").arg(port_);
}

void SandboxProcess::readOutput()
{
    if (!process_)
        return;
    // Bytes after the last newline wait in pending_ for the next call. Only whole lines are
    // decoded, so a character of several bytes, like the "ê" of the ready line, is never cut
    // between two reads.
    pending_ += process_->readAll();
    qsizetype end;
    while ((end = pending_.indexOf('\n')) >= 0) {
        lines_.append(QString::fromUtf8(pending_.left(end)));
        pending_.remove(0, end + 1);
    }
}

std::optional<QString> SandboxProcess::lastCode(const QString &email) const
{
    const_cast<SandboxProcess *>(this)->readOutput();
    // The address is escaped because its dots would otherwise match any character.
    const QRegularExpression code(QStringLiteral("Code de vérification pour %1 : ([0-9]{6})")
                                      .arg(QRegularExpression::escape(email)));
    // Searched from the newest line back, so after two sign-ins of the same user the later code is
    // the one returned.
    for (qsizetype i = lines_.size() - 1; i >= 0; --i) {
        const QRegularExpressionMatch m = code.match(lines_.at(i));
        if (m.hasMatch())
            return m.captured(1);
    }
    return std::nullopt;
}

QJsonObject SandboxProcess::Answer::json() const
{
    return QJsonDocument::fromJson(body).object();
}

SandboxProcess::Answer SandboxProcess::request(const QByteArray &method, const QString &path, const QByteArray &body,
                                               const QList<QPair<QByteArray, QByteArray>> &headers)
{
    QNetworkAccessManager manager;
    QNetworkRequest request(QUrl(baseUrl() + path));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    for (const auto &h : headers)
        request.setRawHeader(h.first, h.second);
    QNetworkReply *reply = manager.sendCustomRequest(request, method, body);
    QEventLoop loop;
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(15000, &loop, &QEventLoop::quit);
    // A reply already finished would not emit its signal again, and the loop would then sit until
    // the timer.
    if (!reply->isFinished())
        loop.exec();
    Answer answer;
    // Stays 0 when no HTTP status came, as with a refused connection or a timeout before the
    // headers.
    answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    answer.body = reply->readAll();
    reply->deleteLater();
    return answer;
}

// Sends the bytes as they are and returns all that came back. Reading stops when the service
// closes the connection or the time runs out, so a connection kept open costs the full timeout.
QByteArray SandboxProcess::raw(const QByteArray &bytes, int timeoutMs)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port_);
    if (!socket.waitForConnected(zorvane::testing::waitBudget(5000)))
        return {};
    QByteArray received;
    qint64 written = 0;
    QDeadlineTimer deadline(zorvane::testing::waitBudget(timeoutMs));
    // Writes in pieces and reads meanwhile, as a client that keeps sending
    // while the service already answers.
    while (!deadline.hasExpired() && socket.state() == QAbstractSocket::ConnectedState) {
        // Tops up only while less than 256 KiB waits in the socket, so at most just under 320 KiB
        // is queued and reading gets its turn.
        if (written < bytes.size() && socket.bytesToWrite() < 256 * 1024) {
            const qint64 n = socket.write(bytes.constData() + written, qMin<qint64>(64 * 1024, bytes.size() - written));
            if (n > 0)
                written += n;
        }
        socket.waitForBytesWritten(10);
        if (socket.waitForReadyRead(10))
            received += socket.readAll();
    }
    received += socket.readAll();
    return received;
}

// Sends the requests one after another over a single connection, each once the wait for the
// previous answer is over. A request with no whole answer in its time adds nothing to the list.
QList<QByteArray> SandboxProcess::rawInTurn(const QList<QByteArray> &requests, int timeoutMs)
{
    QList<QByteArray> answers;
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port_);
    if (!socket.waitForConnected(zorvane::testing::waitBudget(5000)))
        return answers;
    QByteArray buffer;
    for (const QByteArray &request : requests) {
        socket.write(request);
        QDeadlineTimer deadline(zorvane::testing::waitBudget(timeoutMs));
        while (!deadline.hasExpired()) {
            socket.waitForBytesWritten(10);
            if (socket.waitForReadyRead(10))
                buffer += socket.readAll();
            const qsizetype end = buffer.indexOf("\r\n\r\n");
            if (end < 0)
                continue;
            static const QRegularExpression lengthHeader(QStringLiteral("content-length:\\s*([0-9]+)"),
                                                         QRegularExpression::CaseInsensitiveOption);
            const QRegularExpressionMatch m = lengthHeader.match(QString::fromLatin1(buffer.left(end)));
            // Headers, the four bytes of the blank line, then the body: with the headers ending at
            // 80 and a content-length of 20, the answer is whole at 104 bytes. Without that header
            // the body counts as empty.
            const qsizetype total = end + 4 + (m.hasMatch() ? m.captured(1).toLongLong() : 0);
            if (buffer.size() >= total) {
                answers.append(buffer.left(total));
                // Bytes past this answer stay in the buffer as the beginning of the next one.
                buffer.remove(0, total);
                break;
            }
        }
    }
    return answers;
}
