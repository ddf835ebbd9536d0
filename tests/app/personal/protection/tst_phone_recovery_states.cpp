// The recovery page and its assisted PIN request over the fake wallet
// service: the three modes, the field rules with what is sent once they
// pass, the local session dropped only after a PIN reset of this very
// account, secrets emptied after every attempt and in the background, and
// the identity image read from real temporary files through the scripted
// picker.

#include "personal/protection/phone_recovery_screen_state.h"
#include "personal/protection/pin_recovery_request_form_state.h"

#include "foundation/shell/app_lifecycle.h"
#include "foundation/shell/wallet_app.h"
#include "support/scripted_platform_services.h"

#include "../security/security_fixture.h"

#include <QCoroSignal>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace {

// Signed in by pinResetEndsOnlyThisAccountsSession() and, in one of its rows, also named in the
// server's answer; only that match may end the session.
const QString recoveryUserId = QStringLiteral("u-rec");
// The one token shape forgot-pin mode accepts: "pin-" and 64 characters. The filler is a letter so
// that toUpper() can turn it into a refused variant; a digit would come out unchanged.
const QString goodToken = QStringLiteral("pin-") + QString(64, QLatin1Char('a'));

// Returns exactly size bytes that start like a JPEG: jpegBytes(2000) is 4 header bytes and 1996
// fillers. Below 4 the max() keeps the filler count from going negative and left() cuts the header
// itself.
QByteArray jpegBytes(qsizetype size)
{
    QByteArray bytes("\xff\xd8\xff\xe0", 4);
    bytes.append(QByteArray(std::max<qsizetype>(size - 4, 0), 'j'));
    return bytes.left(size);
}

// Same scheme with the 8-byte PNG signature. The exact length matters, since two rows sit on the
// size limit and one byte past it.
QByteArray pngBytes(qsizetype size)
{
    QByteArray bytes("\x89PNG\r\n\x1a\n", 8);
    bytes.append(QByteArray(std::max<qsizetype>(size - 8, 0), 'p'));
    return bytes.left(size);
}

// A picker that answers only when the test says so.
class GatedFileSelector : public FileSelector
{
    Q_OBJECT
public:
    // Read only after released() has fired, so a test may fill it in up to that moment.
    QString answer;
    int opened = 0;
    QCoro::Task<QString> openFile(FileSelectorRequest) override
    {
        ++opened;
        // Waits for the next emission. A released() emitted before openFile() has got here is
        // missed and the pick would hang, so call pickScan() first and emit afterwards.
        co_await qCoro(this, &GatedFileSelector::released);
        co_return answer;
    }
    QCoro::Task<QString> saveFile(FileSelectorRequest) override { co_return QString(); }
Q_SIGNALS:
    void released();
};

} // namespace

// init() builds a new session and application for each test row, whereas the picker, launcher,
// lifecycle and directory live as long as this object. Whatever a test leaves in those four is
// seen by the next one unless init() puts it back.
class TestPhoneRecoveryStates : public QObject
{
    Q_OBJECT

private:
    // Declared before app_, which is built on this session's client, so that destruction in
    // reverse order also takes the application down first.
    std::unique_ptr<SecurityFixture::Session> session_;
    std::unique_ptr<WalletApp> app_;
    ScriptedFileSelector picker_;
    RecordingUrlLauncher launcher_;
    AppLifecycle lifecycle_;
    QTemporaryDir dir_;

    // Builds the state as the page would, with the mode flags set from an exact, case-sensitive
    // comparison; any other string leaves both off. It is handed pointers into session_, so keep
    // the result local to the test: it must be gone before cleanup() resets the session.
    std::unique_ptr<PhoneRecoveryScreenState> page(const QString &mode)
    {
        auto state = std::make_unique<PhoneRecoveryScreenState>();
        state->setClient(&session_->client);
        state->setLifecycle(&lifecycle_);
        state->setPinMode(mode == u"pin");
        state->setForgotPinMode(mode == u"forgot-pin");
        state->setAuth(session_->auth.get());
        return state;
    }
    // The form works through its owner, so a test declares the owner first and lets it be
    // destroyed last.
    std::unique_ptr<PinRecoveryRequestFormState> form(PhoneRecoveryScreenState &owner)
    {
        auto state = std::make_unique<PinRecoveryRequestFormState>();
        state->setOwner(&owner);
        state->setFileSelector(&picker_);
        state->setChunkSize(64 * 1024);
        return state;
    }
    // Returns an empty string when the file can't be opened or written in full. Callers that go on
    // to pick() should check for that, because the picker treats an empty path as a cancelled
    // choice. The QFile closes on return, which flushes the bytes before anyone reads them.
    QString file(const QString &name, const QByteArray &bytes)
    {
        QFile out(dir_.filePath(name));
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
            return QString();
        return out.fileName();
    }
    // True means the pick came to an end, not that an image was accepted; look at errorText() and
    // hasScan() for that. The answer is queued before pickScan() because the picker may be asked
    // at once.
    bool pick(PinRecoveryRequestFormState &state, const QString &path)
    {
        picker_.openAnswers.append(path);
        state.pickScan();
        return QTest::qWaitFor([&] { return !state.picking(); }, zorvane::testing::waitBudget(5000));
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(dir_.isValid());
        session_ = std::make_unique<SecurityFixture::Session>();
        QVERIFY(session_->start());
        app_ = std::make_unique<WalletApp>(nullptr, &session_->client);
        app_->setPlatformServices(&picker_, &launcher_);
        // lifecycle_ outlives the tests and two of them leave it in Hidden or Paused, so each one
        // has to start again from the foreground.
        lifecycle_.setState(AppLifecycle::State::Resumed);
        launcher_.opened.clear();
        // backgroundAndSupportLink() turns this off to play a launcher that fails; without the
        // reset, later tests would inherit the failure.
        launcher_.opens = true;
        // Answers each route a test has not scripted with on(). The passing rows of fieldRules()
        // and picksTheScan() rely on it and need no route of their own.
        session_->service.setFallback([](const RecordedRequest &) { return FakeResponse::json(QJsonObject{{"success", true}}); });
    }
    // The application goes first because it holds a pointer to the session's client.
    void cleanup()
    {
        app_.reset();
        session_.reset();
    }

    void modes_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("recovery");
        QTest::addColumn<bool>("requestForm");
        QTest::addColumn<bool>("passwords");
        QTest::newRow("default") << "" << "Téléphone perdu ou volé" << false << false << false;
        QTest::newRow("pin") << "pin" << "Récupérer mon accès" << true << false << true;
        QTest::newRow("forgot pin") << "forgot-pin" << "Réinitialiser mon PIN" << true << true << false;
        // page() compares with "pin" exactly, so "PIN" sets neither flag and the row expects the
        // same title and flags as the first.
        QTest::newRow("unknown mode is the default") << "PIN" << "Téléphone perdu ou volé" << false << false << false;
    }
    // Nothing is awaited here: the title and the three flags have to follow from the setters
    // alone.
    void modes()
    {
        QFETCH(QString, mode);
        QFETCH(QString, title);
        QFETCH(bool, recovery);
        QFETCH(bool, requestForm);
        QFETCH(bool, passwords);
        auto state = page(mode);
        QCOMPARE(state->title(), title);
        QCOMPARE(state->recovery(), recovery);
        QCOMPARE(state->showRequestForm(), requestForm);
        QCOMPARE(state->showPasswords(), passwords);
    }

    // Each row fills the form of a mode; a row that passes sends exactly
    // the body given, one that fails names the field error and sends
    // nothing.
    void fieldRules_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("recover");
        // Each row needs all seven entries, empty where the mode has no such field, because
        // fieldRules() reads at(0) to at(6) without checking the length.
        QTest::addColumn<QStringList>("fields"); // email, code, reason, password, confirmation, pin, pin confirmation
        // Empty for a row that passes. Otherwise it is the literal name of a property, read
        // through property(); a misspelt name yields an empty string and fails the comparison with
        // the message.
        QTest::addColumn<QString>("errorProperty");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QByteArray>("body");
        const QString pad = QStringLiteral("  ");
        // Two spaces on either side are dropped from the token. The body has no new_password key,
        // since this mode changes the PIN alone.
        QTest::newRow("forgot pin: token trimmed")
            << "forgot-pin" << true << QStringList{"", pad + goodToken + pad, "", "", "", "4321", "4321"} << "" << ""
            << QByteArray("{\"token\":\"" + goodToken.toUtf8() + "\",\"new_pin\":\"4321\"}");
        // toUpper() also changes the prefix, so replace() puts "pin-" back and the 64 characters
        // after it are the only thing wrong.
        QTest::newRow("forgot pin: upper-case token")
            << "forgot-pin" << true << QStringList{"", goodToken.toUpper().replace("PIN-", "pin-"), "", "", "", "4321", "4321"}
            << "codeError" << "Saisissez le jeton de récupération du PIN." << QByteArray();
        // chopped(1) leaves 63 characters after the prefix, one too few.
        QTest::newRow("forgot pin: 63 digits")
            << "forgot-pin" << true << QStringList{"", goodToken.chopped(1), "", "", "", "4321", "4321"}
            << "codeError" << "Saisissez le jeton de récupération du PIN." << QByteArray();
        // The trailing x keeps trimming from removing the newline, so the check has to cover the
        // whole text: a complete token on the first line is not enough.
        QTest::newRow("forgot pin: token then a newline")
            << "forgot-pin" << true << QStringList{"", goodToken + "\nx", "", "", "", "4321", "4321"}
            << "codeError" << "Saisissez le jeton de récupération du PIN." << QByteArray();
        // Both PINs have four digits, so the mismatch is the only error, and it belongs to the
        // confirmation field.
        QTest::newRow("forgot pin: PINs differ")
            << "forgot-pin" << true << QStringList{"", goodToken, "", "", "", "4321", "4322"}
            << "pinConfirmationError" << "Les PIN diffèrent." << QByteArray();
        // Unlike forgot-pin mode, no prefix or length is asked of the token. 72 characters is the
        // longest password that passes; the next row, with 73, is refused.
        QTest::newRow("pin mode: any token, 72 characters")
            << "pin" << true << QStringList{"", " tok ", "", QString(72, 'a'), QString(72, 'a'), "1234", "1234"} << "" << ""
            << QByteArray("{\"token\":\"tok\",\"new_password\":\"" + QByteArray(72, 'a') + "\",\"new_pin\":\"1234\"}");
        QTest::newRow("pin mode: 73 characters")
            << "pin" << true << QStringList{"", "tok", "", QString(73, 'a'), QString(73, 'a'), "1234", "1234"}
            << "passwordError" << "Utilisez entre 8 et 72 caractères." << QByteArray();
        QTest::newRow("pin mode: passwords differ")
            << "pin" << true << QStringList{"", "tok", "", "Secret123", "Secret124", "1234", "1234"}
            << "confirmationError" << "Les mots de passe diffèrent." << QByteArray();
        // PIN and confirmation agree, which leaves the length as the only reason to refuse.
        QTest::newRow("pin mode: three-digit PIN")
            << "pin" << true << QStringList{"", "tok", "", "Secret123", "Secret123", "123", "123"}
            << "pinError" << "Saisissez exactement quatre chiffres." << QByteArray();
        // Three spaces trim down to nothing. The message differs from the forgot-pin one because
        // here a token merely has to be present.
        QTest::newRow("pin mode: blank token")
            << "pin" << true << QStringList{"", "   ", "", "Secret123", "Secret123", "1234", "1234"}
            << "codeError" << "Ce code est nécessaire." << QByteArray();
        // Ten characters remain once the spaces are gone, just enough. E-mail and code are trimmed
        // as well, and the body uses recovery_code where the recovery side sends token.
        QTest::newRow("freeze: reason of ten")
            << "" << false << QStringList{" a@b.cd ", " RC-1 ", "  0123456789  ", "", "", "", ""} << "" << ""
            << QByteArray(R"({"email":"a@b.cd","recovery_code":"RC-1","reason":"0123456789"})");
        // 15 characters as typed but 9 after trimming, so the minimum has to be counted on the
        // trimmed text.
        QTest::newRow("freeze: reason of nine in spaces")
            << "" << false << QStringList{"a@b.cd", "RC-1", "   012345678   ", "", "", "", ""}
            << "reasonError" << "Décrivez brièvement la situation (10 caractères minimum)." << QByteArray();
        QTest::newRow("freeze: no @")
            << "" << false << QStringList{"ab.cd", "RC-1", "0123456789", "", "", "", ""}
            << "emailError" << "Saisissez votre e-mail." << QByteArray();
        QTest::newRow("default recovery: any token")
            << "" << true << QStringList{"", "support-42", "", "Secret123", "Secret123", "9876", "9876"} << "" << ""
            << QByteArray(R"({"token":"support-42","new_password":"Secret123","new_pin":"9876"})");
    }
    void fieldRules()
    {
        QFETCH(QString, mode);
        QFETCH(bool, recover);
        QFETCH(QStringList, fields);
        QFETCH(QString, errorProperty);
        QFETCH(QString, error);
        QFETCH(QByteArray, body);
        auto state = page(mode);
        // Only the default page offers the choice between freezing and recovering. In the two
        // other modes recovery() already holds, and the comparison below merely confirms it.
        if (mode.isEmpty())
            state->chooseRecovery(recover);
        // This mode opens on the assisted request, so the token form has to be brought up before
        // it can be submitted.
        if (mode == u"forgot-pin")
            state->enterToken();
        QCOMPARE(state->recovery(), recover);
        // Attached after chooseRecovery(), which can emit secretsCleared itself and would upset
        // the counts of 0 and 1 below.
        QSignalSpy cleared(state.get(), &PhoneRecoveryScreenState::secretsCleared);
        state->submit(fields.at(0), fields.at(1), fields.at(2), fields.at(3), fields.at(4), fields.at(5), fields.at(6));
        if (!errorProperty.isEmpty()) {
            QCOMPARE(state->property(errorProperty.toLatin1()).toString(), error);
            QVERIFY(!state->busy());
            // The field error is there as soon as submit() returns, but a request sent by mistake
            // would need the event loop to reach the service. Without this pause a count of 0
            // would prove little.
            QTest::qWait(50);
            QCOMPARE(session_->service.requests().size(), 0);
            QCOMPARE(cleared.size(), 0); // values stay for a correction
            return;
        }
        QVERIFY(QTest::qWaitFor([&] { return state->done(); }, zorvane::testing::waitBudget(5000)));
        QCOMPARE(session_->service.requests().size(), 1);
        // Compared byte for byte, so the order of the keys and the absence of extra ones are part
        // of the rule.
        QCOMPARE(session_->service.requests().first().body, body);
        QCOMPARE(cleared.size(), 1);
    }

    // A refusal from the server, unlike a field error, does empty the secrets: the values have
    // left the page, so the user types them again.
    void failureKeepsThePageAndEmptiesSecrets()
    {
        auto state = page(QString());
        state->chooseRecovery(true);
        session_->service.on("POST", "/auth/recover-account",
                             FakeResponse::json(400, QJsonObject{{"error", "Jeton expiré."}, {"error_code", "token_expired"}}));
        QSignalSpy cleared(state.get(), &PhoneRecoveryScreenState::secretsCleared);
        state->submit(QString(), QStringLiteral("tok"), QString(), QStringLiteral("Secret123"), QStringLiteral("Secret123"),
                      QStringLiteral("1234"), QStringLiteral("1234"));
        // Checked before the event loop runs again: submit() itself has to raise busy() and change
        // the label.
        QVERIFY(state->busy());
        QCOMPARE(state->submitLabel(), QStringLiteral("Vérification…"));
        QVERIFY(QTest::qWaitFor([&] { return !state->busy(); }, zorvane::testing::waitBudget(5000)));
        QCOMPARE(state->errorText(), QStringLiteral("Jeton expiré."));
        QVERIFY(!state->done());
        QCOMPARE(cleared.size(), 1);
        // Switching sides empties the secrets and clears the error.
        state->chooseRecovery(false);
        // One emission from the failed attempt and one from switching sides.
        QCOMPARE(cleared.size(), 2);
        QVERIFY(state->errorText().isEmpty());
        QCOMPARE(state->codeLabel(), QStringLiteral("Code de secours"));
    }

    void pinResetEndsOnlyThisAccountsSession_data()
    {
        QTest::addColumn<QString>("answeredUser");
        QTest::addColumn<bool>("signedOut");
        QTest::newRow("this account") << recoveryUserId << true;
        QTest::newRow("another account") << "u-other" << false;
    }
    // The session is locked first, as for someone who forgot the PIN. Locking alone keeps
    // isAuthenticated() true, which the "another account" row confirms, so a sign-out seen here
    // comes from the reset.
    void pinResetEndsOnlyThisAccountsSession()
    {
        QFETCH(QString, answeredUser);
        QFETCH(bool, signedOut);
        QVERIFY(session_->signIn(recoveryUserId));
        session_->auth->lock();
        // The id that decides sits inside data, beside success. The page compares it with the
        // account held locally.
        session_->service.on("POST", "/auth/recover-pin",
                             FakeResponse::json(QJsonObject{{"success", true}, {"data", QJsonObject{{"user_id", answeredUser}}}}));
        auto state = page(QStringLiteral("forgot-pin"));
        state->enterToken();
        state->submit(QString(), goodToken, QString(), QString(), QString(), QStringLiteral("4321"), QStringLiteral("4321"));
        QVERIFY(QTest::qWaitFor([&] { return state->done(); }, zorvane::testing::waitBudget(5000)));
        // Read as soon as done() turns true, so the session must be dropped by then and not some
        // time later.
        QCOMPARE(!session_->auth->isAuthenticated(), signedOut);
        QCOMPARE(state->doneTitle(), QStringLiteral("Nouveau PIN enregistré"));
    }

    void backgroundAndSupportLink()
    {
        auto state = page(QStringLiteral("forgot-pin"));
        QSignalSpy cleared(state.get(), &PhoneRecoveryScreenState::secretsCleared);
        lifecycle_.setState(AppLifecycle::State::Hidden);
        // Emitted during setState() itself, with no wait, and even though nothing was typed.
        QCOMPARE(cleared.size(), 1);
        state->contactSupport();
        QCOMPARE(launcher_.opened, QList<QUrl>{QUrl(QStringLiteral("https://zorvane.cd/securite-assistance/"))});
        QVERIFY(state->errorText().isEmpty());
        launcher_.opens = false;
        state->contactSupport();
        // When the link can't be opened, the page tells the user in words where to go.
        QCOMPARE(state->errorText(), QStringLiteral("Ouvrez la rubrique Sécurité et assistance sur zorvane.cd."));
        // "Faire une demande" only exists once a token is at hand.
        QVERIFY(state->showRequestForm());
        state->enterToken();
        QVERIFY(!state->showRequestForm());
        state->requestAgain();
        QVERIFY(state->showRequestForm());
    }

    void picksTheScan_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("sentName");
        // Taken from the class so that the two boundary rows move with the limit.
        const qsizetype limit = PinRecoveryRequestFormState::maxScanBytes;
        // The extension is matched without regard to case, and the sent name is built anew:
        // RECTO.JPEG becomes recto.jpg, as scan.png becomes recto.png below.
        QTest::newRow("JPEG in capitals") << "RECTO.JPEG" << jpegBytes(2000) << "" << "recto.jpg";
        QTest::newRow("png at the limit") << "scan.png" << pngBytes(limit) << "" << "recto.png";
        QTest::newRow("one byte over") << "scan.png" << pngBytes(limit + 1) << "Choisissez une image de 8 Mo maximum." << "";
        QTest::newRow("gif") << "scan.gif" << QByteArray("GIF89a....") << "Choisissez une image JPEG ou PNG." << "";
        // The extension is right and the content is not, so the bytes have to be looked at too.
        // The "no extension" row is the reverse: good bytes, refused for the name.
        QTest::newRow("gif named png") << "scan.png" << QByteArray("GIF89a....") << "Choisissez une image JPEG ou PNG." << "";
        // An empty file gets its own message and not the one about the format, although it has no
        // signature either.
        QTest::newRow("empty") << "scan.jpg" << QByteArray() << "Cette image est vide." << "";
        QTest::newRow("no extension") << "scan" << jpegBytes(100) << "Choisissez une image JPEG ou PNG." << "";
    }
    void picksTheScan()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, error);
        QFETCH(QString, sentName);
        auto owner = page(QStringLiteral("forgot-pin"));
        auto state = form(*owner);
        const QString path = file(name, bytes);
        QVERIFY(!path.isEmpty());
        QVERIFY(pick(*state, path));
        QCOMPARE(state->errorText(), error);
        QCOMPARE(state->hasScan(), error.isEmpty());
        if (!error.isEmpty())
            return;
        QCOMPARE(state->pickLabel(), QStringLiteral("Remplacer le recto"));
        state->submit(QStringLiteral(" a@b.cd "), QStringLiteral("Secret123"));
        // A longer wait than elsewhere, since one row uploads an image of the full permitted size.
        QVERIFY(QTest::qWaitFor([&] { return state->sent(); }, zorvane::testing::waitBudget(10000)));
        // sent() is true by now, so a request has been recorded and last() can be dereferenced.
        const RecordedRequest sent = *session_->service.last();
        QCOMPARE(sent.path, QByteArray("/auth/request-pin-recovery"));
        // Name and type must stand in adjacent header lines of the same part, with the type
        // following the extension of the sent name.
        QVERIFY(sent.body.contains("filename=\"" + sentName.toUtf8() + "\"\r\nContent-Type: "
                                   + (sentName.endsWith(u"png") ? "image/png" : "image/jpeg")));
        QVERIFY(sent.body.contains(bytes));
        QVERIFY(sent.body.contains("name=\"email\"\r\n\r\na@b.cd\r\n"));
        QVERIFY(!state->hasScan());
    }

    void readingStopsAtTheBoundWhateverWasAnnounced()
    {
        // The file is ten bytes over the limit while the last argument, 100, is far below its real
        // length. The refusal must therefore come from what is actually read.
        const QString path = file(QStringLiteral("big.jpg"), jpegBytes(PinRecoveryRequestFormState::maxScanBytes + 10));
        QByteArray bytes;
        QCOMPARE(PinRecoveryRequestFormState::readScan(path, bytes, 1 << 20, 100),
                 QStringLiteral("Choisissez une image de 8 Mo maximum."));
        // A refusal after part of the file was read must not leave that part with the caller.
        QVERIFY(bytes.isEmpty());
        QCOMPARE(PinRecoveryRequestFormState::readScan(dir_.filePath(QStringLiteral("missing.jpg")), bytes, 1024, 10),
                 QStringLiteral("Impossible de lire cette image."));
    }

    void cancelledPickKeepsTheForm()
    {
        auto owner = page(QStringLiteral("forgot-pin"));
        auto state = form(*owner);
        // A refused file comes first so that there is an error for the cancelled pick to clear.
        QVERIFY(pick(*state, file(QStringLiteral("a.gif"), "GIF89a")));
        QVERIFY(!state->errorText().isEmpty());
        QVERIFY(pick(*state, QString()));
        QVERIFY(state->errorText().isEmpty());
        QVERIFY(!state->hasScan());
        // picker_ keeps its requests from one test to the next, hence last() and no check on their
        // number.
        QCOMPARE(picker_.openRequests.last().nameFilters.size(), 1);
    }

    void formRules_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("emailError");
        QTest::addColumn<QString>("passwordError");
        const QString badEmail = QStringLiteral("Saisissez une adresse e-mail valide.");
        const QString badPassword = QStringLiteral("Saisissez le mot de passe du compte.");
        // U+00E9 takes two bytes in UTF-8, so 36 characters make 72 bytes. The limit counts bytes:
        // the next row has just 37 characters and is refused at 73.
        QTest::newRow("72 bytes") << "a@b.cd" << QString(36, QChar(0xe9)) << "" << "";
        QTest::newRow("73 bytes") << "a@b.cd" << QString(36, QChar(0xe9)) + "x" << "" << badPassword;
        // The NUL is appended as a QChar because a plain literal holding it would be cut there,
        // leaving "Secret", which has nothing wrong with it.
        QTest::newRow("NUL") << "a@b.cd" << QString("Secret") + QChar(0) + "123" << "" << badPassword;
        QTest::newRow("empty password") << "a@b.cd" << "" << "" << badPassword;
        QTest::newRow("no dot after @") << "a@bcd" << "Secret123" << badEmail << "";
        QTest::newRow("space inside") << "a b@c.de" << "Secret123" << badEmail << "";
        // 145 + 6 = 151 bytes in an otherwise well-formed address, so its length is what refuses
        // it.
        QTest::newRow("151 bytes") << QString(145, 'a') + "@b.cde" << "Secret123" << badEmail << "";
    }
    // No image is attached in any row, so the scan error appears each time and nothing is sent,
    // even with valid fields. It also shows that one submit() checks all three fields and doesn't
    // stop at the first error.
    void formRules()
    {
        QFETCH(QString, email);
        QFETCH(QString, password);
        QFETCH(QString, emailError);
        QFETCH(QString, passwordError);
        auto owner = page(QStringLiteral("forgot-pin"));
        auto state = form(*owner);
        state->submit(email, password);
        QCOMPARE(state->emailError(), emailError);
        QCOMPARE(state->passwordError(), passwordError);
        QCOMPARE(state->scanError(), QStringLiteral("Joignez une image du recto de votre carte d’identité."));
        QCOMPARE(session_->service.requests().size(), 0);
    }

    void refusalDropsTheImageAndPassword()
    {
        session_->service.on("POST", "/auth/request-pin-recovery",
                             FakeResponse::json(429, QJsonObject{{"error", "Trop de demandes."}}));
        auto owner = page(QStringLiteral("forgot-pin"));
        auto state = form(*owner);
        QVERIFY(pick(*state, file(QStringLiteral("r.png"), pngBytes(500))));
        QSignalSpy cleared(state.get(), &PinRecoveryRequestFormState::fieldsCleared);
        state->submit(QStringLiteral("a@b.cd"), QStringLiteral("Secret123"));
        QCOMPARE(state->submitLabel(), QStringLiteral("Envoi…"));
        QVERIFY(QTest::qWaitFor([&] { return !state->sending(); }, zorvane::testing::waitBudget(5000)));
        QCOMPARE(state->errorText(), QStringLiteral("Trop de demandes."));
        QVERIFY(!state->hasScan());
        QCOMPARE(cleared.size(), 1);
        QCOMPARE(cleared.first().first().toBool(), false); // the e-mail stays
        // The refused attempt dropped the image, so this second one stops at the local check and
        // the request count stays at 1.
        state->submit(QStringLiteral("a@b.cd"), QStringLiteral("Secret123"));
        QCOMPARE(state->scanError(), QStringLiteral("Joignez une image du recto de votre carte d’identité."));
        QCOMPARE(session_->service.requests().size(), 1);
    }

    void backgroundDropsSecretsUnlessPicking()
    {
        auto owner = page(QStringLiteral("forgot-pin"));
        auto state = form(*owner);
        GatedFileSelector gated;
        state->setFileSelector(&gated);
        // Written before the pick starts; openFile() hands it over once the test emits released().
        gated.answer = file(QStringLiteral("r.jpg"), jpegBytes(300));
        QSignalSpy cleared(state.get(), &PinRecoveryRequestFormState::fieldsCleared);
        state->pickScan();
        QVERIFY(state->picking());
        // The picker hides the window: nothing is dropped meanwhile.
        lifecycle_.setState(AppLifecycle::State::Hidden);
        QCOMPARE(cleared.size(), 0);
        lifecycle_.setState(AppLifecycle::State::Resumed);
        // Resumes the suspended openFile(), which then returns the path and lets the form read it.
        Q_EMIT gated.released();
        QVERIFY(QTest::qWaitFor([&] { return !state->picking(); }, zorvane::testing::waitBudget(5000)));
        QVERIFY(state->hasScan());
        // The same kind of move to the background, now with no pick under way, drops the image.
        // Paused counts as background just like Hidden.
        lifecycle_.setState(AppLifecycle::State::Paused);
        QCOMPARE(cleared.size(), 1);
        QVERIFY(!state->hasScan());
    }
};

// Two Q_OBJECT classes are defined in this .cpp, so the moc output is included right after;
// without it their meta-objects and the released() signal would have no definition.
QTEST_MAIN(TestPhoneRecoveryStates)
#include "tst_phone_recovery_states.moc"
