// SPDX-License-Identifier: GPL-3.0-or-later
#include "installedfiles.h"
#include "programrun.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

// Builds the .deb once in initTestCase with CPack into a temporary folder. The tests then read its
// fields and contents with dpkg-deb and compare them with InstalledFiles, and lintian checks it
// when present.
class TestPackage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void controlFields_data();
    void controlFields();
    void fileNameSaysWhatItHolds();
    void dependsOnTheRuntimeLibraries();
    void holdsTheInstallTree();
    void lintianFindsNoErrorOrWarning();

private:
    QString Field(const QString &name) const;

    QTemporaryDir m_dir;
    QString m_package;
};

void TestPackage::initTestCase()
{
    QVERIFY(m_dir.isValid());
    const TProgramRun cpack = RunProgram(QStringLiteral(KV_CPACK_COMMAND),
                                         {QStringLiteral("--config"), QStringLiteral(KV_BUILD_DIR "/CPackConfig.cmake"),
                                          QStringLiteral("-B"), m_dir.path()});
    // If CPack fails, the suite stops with its output as the message.
    QVERIFY2(cpack.ExitCode == 0, (cpack.Output + cpack.Errors).constData());
    const QStringList packages = QDir(m_dir.path()).entryList({QStringLiteral("*.deb")}, QDir::Files);
    // Exactly one package is expected, so m_package is unambiguous.
    QCOMPARE(packages.size(), 1);
    m_package = m_dir.filePath(packages.first());
}

QString TestPackage::Field(const QString &name) const
{
    // Reads one control field with "dpkg-deb -f". A failure gives "<failed>", which no expected
    // value equals, so the comparison that uses it fails visibly.
    const TProgramRun field = RunProgram(QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), m_package, name});
    return field.ExitCode == 0 ? QString::fromUtf8(field.Output).trimmed() : QStringLiteral("<failed>");
}

void TestPackage::controlFields_data()
{
    // The expected architecture is the one dpkg reports for this machine.
    const TProgramRun architecture = RunProgram(QStringLiteral("dpkg"), {QStringLiteral("--print-architecture")});
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::newRow("Package") << QStringLiteral("Package") << QStringLiteral("karvelin");
    QTest::newRow("Version") << QStringLiteral("Version") << QStringLiteral(KV_PROJECT_VERSION);
    QTest::newRow("Architecture") << QStringLiteral("Architecture") << QString::fromUtf8(architecture.Output).trimmed();
    // Brondal.exe is a Windows program: the editor starts it through Wine.
    QTest::newRow("Recommends") << QStringLiteral("Recommends") << QStringLiteral("wine");
    // A tool for the game, not a game.
    QTest::newRow("Section") << QStringLiteral("Section") << QStringLiteral("utils");
}

void TestPackage::controlFields()
{
    QFETCH(QString, field);
    QFETCH(QString, value);
    QCOMPARE(Field(field), value);
}

void TestPackage::fileNameSaysWhatItHolds()
{
    // The file name is built from the package's own fields. For example, Version V and
    // Architecture A give "karvelin_V_A.deb".
    QCOMPARE(QFileInfo(m_package).fileName(),
             QStringLiteral("karvelin_%1_%2.deb")
                 .arg(Field(QStringLiteral("Version")), Field(QStringLiteral("Architecture"))));
}

void TestPackage::dependsOnTheRuntimeLibraries()
{
    QStringList depends;
    // Each comma-separated entry is cut to the name before its first space. For example, "libc6
    // (>= N)" becomes "libc6".
    for (const QString &dependency : Field(QStringLiteral("Depends")).split(QLatin1Char(',')))
        depends.append(dependency.trimmed().section(QLatin1Char(' '), 0, 0));
    // Qt's SVG plugins, which no library names, draw every picture of the program.
    for (const char *library : {"libc6", "libstdc++6", "libqt6core6", "libqt6gui6", "libqt6widgets6", "libqt6network6",
                                "libqt6svg6", "libqscintilla2-qt6-15", "libzip4", "libssl3"})
        QVERIFY2(depends.contains(QLatin1String(library)), qPrintable(depends.join(QLatin1Char(' '))));
    // No development package may be a dependency.
    for (const QString &dependency : depends)
        QVERIFY2(!dependency.endsWith(QLatin1String("-dev")), qPrintable(dependency));
}

void TestPackage::holdsTheInstallTree()
{
    // "dpkg-deb -c" lists every entry of the package with its permissions and owner.
    const TProgramRun contents = RunProgram(QStringLiteral("dpkg-deb"), {QStringLiteral("-c"), m_package});
    QCOMPARE(contents.ExitCode, 0);
    // "-rwxr-xr-x root/root 12345 2026-01-01 00:00 ./usr/bin/karvelin"
    const QRegularExpression line(QStringLiteral("^(\\S+) (\\S+) +\\d+ \\S+ \\S+ \\./(.*)$"));
    QStringList files;
    for (const QString &entry : QString::fromUtf8(contents.Output).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch match = line.match(entry);
        QVERIFY2(match.hasMatch(), qPrintable(entry));
        QCOMPARE(match.captured(2), QStringLiteral("root/root"));
        // Folders must be drwxr-xr-x and stay out of the file list.
        if (match.captured(1).startsWith(QLatin1Char('d')))
            QCOMPARE(match.captured(1), QStringLiteral("drwxr-xr-x"));
        else
            files.append(match.captured(3) + QLatin1Char(' ') + match.captured(1));
    }
    files.sort();
    QStringList expected;
    for (const auto &[path, permissions] : InstalledFiles())
        expected.append(QStringLiteral("usr/") + path + QLatin1Char(' ') + PermissionText(permissions));
    QCOMPARE(files, expected);
}

void TestPackage::lintianFindsNoErrorOrWarning()
{
    if (Missing(KV_LINTIAN))
        QSKIP("lintian is not installed");
    const TProgramRun lintian =
        RunProgram(QStringLiteral(KV_LINTIAN), {QStringLiteral("--pedantic"), QStringLiteral("--display-info"),
                                                QStringLiteral("--no-tag-display-limit"), m_package});
    // Only -1 fails here, meaning lintian did not run to its end. Its own exit code is otherwise
    // ignored, since the findings are filtered below.
    QVERIFY2(lintian.ExitCode != -1, lintian.Errors.constData());
    QStringList findings;
    for (const QString &line : QString::fromUtf8(lintian.Output + lintian.Errors).split(QLatin1Char('\n'))) {
        // Only lines for errors ("E: ") and warnings ("W: ") count. Info and pedantic lines pass.
        if (line.startsWith(QLatin1String("E: ")) || line.startsWith(QLatin1String("W: ")))
            findings.append(line);
    }
    QVERIFY2(findings.isEmpty(), qPrintable(findings.join(QLatin1Char('\n'))));
}

QTEST_GUILESS_MAIN(TestPackage)
#include "tst_package.moc"
