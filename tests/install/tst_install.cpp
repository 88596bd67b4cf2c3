// SPDX-License-Identifier: GPL-3.0-or-later
#include "gamefolder.h"
#include "installedfiles.h"
#include "programrun.h"

#include <QDateTime>
#include <QDirIterator>
#include <QImage>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>

namespace {

// The value of a key of the desktop entry's main group.
QString DesktopEntryValue(const QByteArray &entry, const QString &key)
{
    // Finds the first line anywhere in the entry that starts with "key=". The key is escaped, and
    // MultilineOption lets ^ and $ match at each line. The result is empty when no line matches.
    const QRegularExpression line(QStringLiteral("^%1=(.*)$").arg(QRegularExpression::escape(key)),
                                  QRegularExpression::MultilineOption);
    return line.match(QString::fromUtf8(entry)).captured(1);
}

} // namespace

// Installs the build once into a temporary prefix in initTestCase. Every later test reads the
// installed files from there and checks them against InstalledFiles or outside tools.
class TestInstall : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void installsExactlyTheseFiles();
    void permissions_data();
    void permissions();
    void desktopEntryIsValid();
    void desktopEntryNamesTheInstalledProgramAndIcon();
    void scalableIconIsTheApplicationIcon();
    void iconPictures_data();
    void iconPictures();
    void manualPageCoversEveryCommand();
    void manualPagesPassLint_data();
    void manualPagesPassLint();
    void metainfoIsValid();
    void changelogHeadsWithThisVersion();
    void installedToolRuns();

private:
    // Maps a path relative to the prefix to its place in the temporary install.
    QString Installed(const QString &path) const { return m_prefix.filePath(path); }

    // Removed, along with everything installed into it, when the test object is destroyed.
    QTemporaryDir m_prefix;
};

void TestInstall::initTestCase()
{
    QVERIFY(m_prefix.isValid());
    // Runs "cmake --install" on the build folder with the temporary prefix. If it fails, the whole
    // suite stops with the tool's output as the message.
    const TProgramRun install =
        RunProgram(QStringLiteral(KV_CMAKE_COMMAND), {QStringLiteral("--install"), QStringLiteral(KV_BUILD_DIR),
                                                      QStringLiteral("--prefix"), m_prefix.path()});
    QVERIFY2(install.ExitCode == 0, (install.Output + install.Errors).constData());
}

void TestInstall::installsExactlyTheseFiles()
{
    QStringList expected;
    for (const auto &[path, permissions] : InstalledFiles())
        expected.append(path);
    QStringList found;
    // Hidden and System files are counted too, so any file outside the list, even a dotfile, makes
    // the comparison fail.
    QDirIterator files(m_prefix.path(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (files.hasNext())
        found.append(QDir(m_prefix.path()).relativeFilePath(files.next()));
    // InstalledFiles is sorted, so the found list is sorted too, which lets one comparison catch
    // both missing and extra files.
    found.sort();
    QCOMPARE(found, expected);
}

void TestInstall::permissions_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("permissions");
    // Gives one row for each installed file, each expecting the permission text of its entry.
    for (const auto &[path, permissions] : InstalledFiles())
        QTest::newRow(qPrintable(path)) << path << PermissionText(permissions);
}

void TestInstall::permissions()
{
    QFETCH(QString, path);
    QFETCH(QString, permissions);
    // Permissions are compared as text, so a failure shows "-rwxr-xr-x" against what was found.
    QCOMPARE(PermissionText(QFileInfo(Installed(path)).permissions()), permissions);
}

void TestInstall::desktopEntryIsValid()
{
    const TProgramRun validate = RunProgram(QStringLiteral(KV_DESKTOP_FILE_VALIDATE),
                                            {Installed(QStringLiteral("share/applications/karvelin.desktop"))});
    // The exit code is checked first, with the tool's report as the message.
    QVERIFY2(validate.ExitCode == 0, (validate.Output + validate.Errors).constData());
    // Not even a hint.
    QCOMPARE(validate.Output + validate.Errors, QByteArray());
}

void TestInstall::desktopEntryNamesTheInstalledProgramAndIcon()
{
    const QByteArray entry = FileBytes(Installed(QStringLiteral("share/applications/karvelin.desktop")));
    QCOMPARE(DesktopEntryValue(entry, QStringLiteral("Type")), QStringLiteral("Application"));
    QCOMPARE(DesktopEntryValue(entry, QStringLiteral("Name")), QStringLiteral("Karvelin"));
    QCOMPARE(DesktopEntryValue(entry, QStringLiteral("Exec")), QStringLiteral("karvelin"));
    // The Exec value is the bare program name, so the installed program must exist and be
    // executable.
    QVERIFY(QFileInfo(Installed(QStringLiteral("bin/karvelin"))).isExecutable());
    QCOMPARE(DesktopEntryValue(entry, QStringLiteral("Icon")), QStringLiteral("karvelin"));
    // The Icon name "karvelin" needs its picture under the hicolor theme.
    QVERIFY(QFile::exists(Installed(QStringLiteral("share/icons/hicolor/scalable/apps/karvelin.svg"))));
    QCOMPARE(DesktopEntryValue(entry, QStringLiteral("Terminal")), QStringLiteral("false"));
}

void TestInstall::scalableIconIsTheApplicationIcon()
{
    // The picture the program shows as its own icon, as the resource file bundles it.
    const QString resources = QStringLiteral(KV_SOURCE_DIR "/resources/icons.qrc");
    // Takes the file that the resource file bundles under the alias app/karvelin.svg.
    const QRegularExpression alias(QStringLiteral("<file alias=\"app/karvelin\\.svg\">([^<]+)</file>"));
    const QString picture = alias.match(QString::fromUtf8(FileBytes(resources))).captured(1);
    // An empty capture means the alias was not found.
    QVERIFY(!picture.isEmpty());
    // The path in a .qrc file is relative to the folder of that file.
    const QByteArray bundled = FileBytes(QFileInfo(resources).dir().filePath(picture));
    // Makes sure a real SVG was read before the bytes are compared.
    QVERIFY(bundled.startsWith("<?xml"));
    // The installed scalable icon must be the bundled picture byte for byte.
    QCOMPARE(FileBytes(Installed(QStringLiteral("share/icons/hicolor/scalable/apps/karvelin.svg"))), bundled);
}

void TestInstall::iconPictures_data()
{
    QTest::addColumn<int>("size");
    for (const int size : IconSizes)
        QTest::addRow("%d", size) << size;
}

void TestInstall::iconPictures()
{
    QFETCH(int, size);
    // A missing or unreadable file gives a null image, and its size check then fails.
    const QImage picture(Installed(IconPicture(size)), "PNG");
    QCOMPARE(picture.size(), QSize(size, size));
    QVERIFY(picture.hasAlphaChannel());
    // Drawn, not an empty square: a good part of it is opaque, and the corners are not.
    int opaque = 0;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x)
            opaque += qAlpha(picture.pixel(x, y)) == 255;
    }
    // More than a quarter of the pixels must be fully opaque. For example, at size 16 that means
    // more than 64 of the 256 pixels. The count is printed on failure.
    QVERIFY2(opaque > size * size / 4, qPrintable(QString::number(opaque)));
    // Only the top-left corner is checked for full transparency.
    QCOMPARE(qAlpha(picture.pixel(0, 0)), 0);
}

void TestInstall::manualPageCoversEveryCommand()
{
    // gzip -dc writes the unpacked page to stdout.
    const TProgramRun page = RunProgram(
        QStringLiteral("gzip"), {QStringLiteral("-dc"), Installed(QStringLiteral("share/man/man1/kvtool.1.gz"))});
    QCOMPARE(page.ExitCode, 0);
    // The .TH line carries the release date and the project version from the build.
    QVERIFY(page.Output.contains("\n.TH KVTOOL 1 " KV_RELEASE_DATE " \"Karvelin " KV_PROJECT_VERSION "\""));
    // Every line of the usage text is in the synopsis, word for word once the markup is gone.
    const TProgramRun usage = RunProgram(Installed(QStringLiteral("bin/kvtool")), {QStringLiteral("--help")});
    QCOMPARE(usage.ExitCode, 0);
    QTemporaryDir dir;
    WriteFile(dir.filePath(QStringLiteral("kvtool.1")), page.Output);
    // Plain text, one long line a paragraph.
    const TProgramRun plain =
        RunProgram(QStringLiteral(KV_GROFF),
                   {QStringLiteral("-man"), QStringLiteral("-ww"), QStringLiteral("-Tascii"), QStringLiteral("-P-cbou"),
                    QStringLiteral("-rLL=1000n"), dir.filePath(QStringLiteral("kvtool.1"))});
    // A failed render would leave no text to search.
    QCOMPARE(plain.ExitCode, 0);
    // groff warns on stderr about anything it does not understand.
    QCOMPARE(plain.Errors, QByteArray());
    // Whitespace is collapsed, so a usage line matches whatever wrapping or spacing the page has.
    const QString text = QString::fromUtf8(plain.Output).simplified();
    for (QString line : QString::fromUtf8(usage.Output).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // "usage:" is removed and the line's spacing collapsed. For example, "usage: kvtool check
        // FILE" becomes "kvtool check FILE", which must occur in the page.
        line = line.remove(QStringLiteral("usage:")).simplified();
        QVERIFY2(text.contains(line), qPrintable(line));
    }
    // The page must also have these three sections.
    for (const char *heading : {"EXIT STATUS", "OPTIONS", "COMMANDS"})
        QVERIFY(text.contains(QLatin1String(heading)));
}

void TestInstall::manualPagesPassLint_data()
{
    QTest::addColumn<QString>("page");
    QTest::newRow("karvelin") << QStringLiteral("share/man/man1/karvelin.1.gz");
    QTest::newRow("kvtool") << QStringLiteral("share/man/man1/kvtool.1.gz");
}

void TestInstall::manualPagesPassLint()
{
    QFETCH(QString, page);
    // The test is skipped when CMake found no mandoc.
    if (Missing(KV_MANDOC))
        QSKIP("mandoc is not installed");
    // mandoc reads the compressed page as man does; a missing date or an unknown macro is a finding.
    const TProgramRun lint =
        RunProgram(QStringLiteral(KV_MANDOC), {QStringLiteral("-T"), QStringLiteral("lint"), QStringLiteral("-W"),
                                               QStringLiteral("all"), Installed(page)});
    // The output is compared before the exit code, so a failure shows the findings.
    QCOMPARE(lint.Output + lint.Errors, QByteArray());
    QCOMPARE(lint.ExitCode, 0);
}

void TestInstall::metainfoIsValid()
{
    const QString metainfo = Installed(QStringLiteral("share/metainfo/org.example.karvelin.metainfo.xml"));
    const QString text = QString::fromUtf8(FileBytes(metainfo));
    // The entry that a software centre starts, and this version.
    QVERIFY(text.contains(QStringLiteral("<launchable type=\"desktop-id\">karvelin.desktop</launchable>")));
    // The desktop file that the launchable names must be installed.
    QVERIFY(QFile::exists(Installed(QStringLiteral("share/applications/karvelin.desktop"))));
    QVERIFY(
        text.contains(QStringLiteral("<release version=\"" KV_PROJECT_VERSION "\" date=\"" KV_RELEASE_DATE "\"/>")));
    // Only the outside validation is skipped, since the checks above have already run.
    if (Missing(KV_APPSTREAMCLI))
        QSKIP("appstreamcli is not installed");
    // Offline: the screenshot's address is not fetched.
    const TProgramRun validate = RunProgram(QStringLiteral(KV_APPSTREAMCLI),
                                            {QStringLiteral("validate"), QStringLiteral("--pedantic"),
                                             QStringLiteral("--no-net"), QStringLiteral("--no-color"), metainfo});
    // A failure shows appstreamcli's report.
    QVERIFY2(validate.ExitCode == 0, (validate.Output + validate.Errors).constData());
    // Not even a pedantic note.
    QVERIFY2(!(validate.Output + validate.Errors).contains(": "), (validate.Output + validate.Errors).constData());
}

void TestInstall::changelogHeadsWithThisVersion()
{
    const TProgramRun changelog = RunProgram(
        QStringLiteral("gzip"), {QStringLiteral("-dc"), Installed(QStringLiteral("share/doc/karvelin/changelog.gz"))});
    QCOMPARE(changelog.ExitCode, 0);
    const QStringList lines = QString::fromUtf8(changelog.Output).split(QLatin1Char('\n'));
    // The first line of the unpacked changelog is the header of the top entry, with this version.
    QCOMPARE(lines.first(), QStringLiteral("karvelin (" KV_PROJECT_VERSION ") unstable; urgency=medium"));
    // The trailer of the top entry: " -- Name <address>  Thu, 17 Dec 2026 00:00:00 +0000".
    const auto trailer =
        std::ranges::find_if(lines, [](const QString &line) { return line.startsWith(QLatin1String(" -- ")); });
    QVERIFY(trailer != lines.end());
    // Everything after the first double space is the date. For example, " -- A <b>  Thu, ..."
    // gives "Thu, ...", which is read as RFC 2822.
    const QDateTime date = QDateTime::fromString(trailer->section(QStringLiteral("  "), 1), Qt::RFC2822Date);
    QVERIFY2(date.isValid(), qPrintable(*trailer));
    // Only the day is compared with the release date, not the time.
    QCOMPARE(date.date(), QDate::fromString(QStringLiteral(KV_RELEASE_DATE), Qt::ISODate));
}

void TestInstall::installedToolRuns()
{
    const QString kvtool = Installed(QStringLiteral("bin/kvtool"));
    const TProgramRun version = RunProgram(kvtool, {QStringLiteral("--version")});
    QCOMPARE(version.ExitCode, 0);
    // The version output must match exactly, including the newline.
    QCOMPARE(version.Output, QByteArray("kvtool " KV_PROJECT_VERSION "\n"));
    // Checks a demo file from the source tree. The tool must exit 0 and print only "OK".
    const TProgramRun check =
        RunProgram(kvtool, {QStringLiteral("check"), QStringLiteral(KV_SOURCE_DIR "/demo/data/stuff.json")});
    QVERIFY2(check.ExitCode == 0, check.Errors.constData());
    QCOMPARE(check.Output, QByteArray("OK\n"));
}

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestInstall)
#include "tst_install.moc"
