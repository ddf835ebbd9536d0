// The Linux device check through the real PAM library, run under
// pam_wrapper with pam_matrix standing for the system's password database
// (the test's environment names the service folder): the right password
// passes, a wrong one is refused, a cancelled prompt is cancelled, and the
// password reaches PAM through the prompt exactly as typed.

#include "platform/linux/pam_local_authenticator.h"

#include "support/task_runner.h"

#include <QFile>
#include <QTest>

namespace {

// Plays the user: the returned callback records each prompt in `asked`, then yields `answer`,
// where an empty optional stands for a cancelled prompt. `asked` is held as a bare pointer, so the
// list must outlive the authentication; the tests run the task to its end while their list is
// still in scope.
LocalCredentialPrompt answering(std::optional<QString> answer, QStringList *asked)
{
    return [answer, asked](QString prompt, bool echo) -> QCoro::Task<std::optional<QString>> {
        asked->append(prompt + (echo ? QStringLiteral(" (visible)") : QString()));
        // The coroutine is a lambda without captures that takes the answer as a parameter, so the
        // value lives in the coroutine's own frame and does not depend on the enclosing lambda
        // still existing when the task resumes.
        return [](std::optional<QString> value) -> QCoro::Task<std::optional<QString>> {
            co_return value;
        }(answer);
    };
}

} // namespace

class TestPamLocalAuthenticator : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // A skip in initTestCase skips the other tests as well, so nothing here authenticates
        // without the wrapper in place.
        if (qEnvironmentVariable("PAM_WRAPPER") != QLatin1String("1"))
            QSKIP("needs pam_wrapper (the ctest entry sets it up)");
        const QString user = PamLocalAuthenticator::deviceUserName();
        QVERIFY(!user.isEmpty());
        QFile passdb(qEnvironmentVariable("ZORVANE_PAM_MATRIX_PASSDB"));
        QVERIFY(passdb.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // One line of user, password and service, separated by colons. The service field is what
        // makes the same user and password fail under another service name.
        passdb.write((user + QStringLiteral(":Mot de passe 1:zorvane\n")).toUtf8());
        passdb.close();
    }

    void checks_data()
    {
        QTest::addColumn<std::optional<QString>>("answer");
        QTest::addColumn<int>("outcome");
        QTest::newRow("right password") << std::optional<QString>(QStringLiteral("Mot de passe 1"))
                                        << int(LocalAuthResult::Outcome::passed);
        QTest::newRow("wrong password") << std::optional<QString>(QStringLiteral("mot de passe 1"))
                                        << int(LocalAuthResult::Outcome::refused);
        // Guards against trimming: with the last space removed, this answer would equal the right
        // password and pass.
        QTest::newRow("trailing space counts") << std::optional<QString>(QStringLiteral("Mot de passe 1 "))
                                               << int(LocalAuthResult::Outcome::refused);
        QTest::newRow("cancelled prompt") << std::optional<QString>() << int(LocalAuthResult::Outcome::cancelled);
    }

    void checks()
    {
        QFETCH(std::optional<QString>, answer);
        QFETCH(int, outcome);
        PamLocalAuthenticator authenticator;
        QVERIFY(authenticator.isDeviceSupported());
        QVERIFY(!authenticator.canCheckBiometrics());
        QStringList asked;
        LocalAuthRequest request;
        request.reason = QStringLiteral("Authentifiez-vous pour déverrouiller Zorvane");
        const LocalAuthResult result = runTask(authenticator.authenticate(request, answering(answer, &asked)));
        QCOMPARE(int(result.outcome), outcome);
        // Holds for every row: a refused or cancelled prompt is not followed by a second one
        // within the same call.
        QCOMPARE(asked.size(), 1);
    }

    void unknownServiceUserIsRefused()
    {
        // pam_matrix allows the user for the service "zorvane" only.
        PamLocalAuthenticator authenticator(QStringLiteral("autre-service"));
        QStringList asked;
        const LocalAuthResult result = runTask(
            authenticator.authenticate(LocalAuthRequest(), answering(QStringLiteral("Mot de passe 1"), &asked)));
        QVERIFY(!result.passed());
    }

    void biometricOnlyIsUnsupported()
    {
        PamLocalAuthenticator authenticator;
        LocalAuthRequest request;
        request.biometricOnly = true;
        QStringList asked;
        const LocalAuthResult result =
            runTask(authenticator.authenticate(request, answering(QStringLiteral("x"), &asked)));
        // The outcome is settled before any prompt, since falling back to the password would break
        // what a biometric-only request asks for.
        QCOMPARE(result.outcome, LocalAuthResult::Outcome::unsupported);
        QVERIFY(asked.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestPamLocalAuthenticator)
#include "tst_pam_local_authenticator.moc"
