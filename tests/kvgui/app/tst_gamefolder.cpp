// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialoganswerer.h"
#include "folderdialoganswerer.h"
#include "gamefolder.h"
#include "kvcore/app/gamefolders.h"
#include "kvcore/app/usersettings.h"
#include "kvcore/json/jsonmembers.h"
#include "kvgui/app/kvapplication.h"
#include "kvgui/app/kvformmain.h"
#include "kvgui/app/kvformwelcome.h"
#include "kvgui/app/kvstartfolder.h"
#include "mainwindowfixture.h"
#include "menuclick.h"
#include "namedchild.h"

#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Built with native separators so the comparison with the shown message holds on each platform;
// the rows whose target folder lacks the data file expect exactly this text.
const QString NoDataFile =
    QStringLiteral("Ebben a mappában nincs %1.").arg(QDir::toNativeSeparators(QStringLiteral("data/stuff.json")));

// What the welcome showed, and the button it was answered with.
struct TWelcomeSeen
{
    // Set on the first poll that finds the welcome; later welcomes leave Seen as it was.
    bool Shown = false;
    // The title and the body text joined by a newline, which is why startFolder checks for a
    // prefix ending in a newline.
    QString Text;
    // Whether the sample button was enabled when the welcome was seen.
    bool SampleOffered = false;
};

// Answers the welcome when it shows by clicking the named button, or by
// closing it when none is named.
class TWelcomeAnswerer
{
public:
    // Must be created before the call that shows the welcome: that call blocks in the dialog's own
    // event loop, where this 10 ms timer keeps firing and does the answering.
    explicit TWelcomeAnswerer(QString button)
        : m_button(std::move(button))
    {
        // The timer is a member, so it stops with the answerer and the captured this never
        // outlives it.
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Poll(); });
        m_timer.start(10);
    }

    TWelcomeSeen Seen;

private:
    void Poll()
    {
        // Only a modal welcome counts; message boxes and folder dialogs are left to their own
        // answerers.
        auto *welcome = qobject_cast<TKVFormWelcome *>(QApplication::activeModalWidget());
        if (!welcome || Seen.Shown)
            return;
        Seen.Shown = true;
        // Read before the click or close, while the welcome's labels still exist.
        Seen.Text = NamedChild<QLabel>(*welcome, "KVWelcomeTitle")->text() + u'\n'
                    + NamedChild<QLabel>(*welcome, "KVWelcomeText")->text();
        Seen.SampleOffered = NamedChild<QPushButton>(*welcome, "KVOpenSampleButton")->isEnabled();
        // An empty name closes the welcome without a choice; in startFolder that is the row where
        // EnterStartFolder must report that nothing was entered.
        if (m_button.isEmpty())
            welcome->close();
        else
            QTest::mouseClick(welcome->findChild<QPushButton *>(m_button), Qt::LeftButton);
    }

    QString m_button;
    QTimer m_timer;
};

// Empty when the root has no modname. Each folder's data file names a different mod, so this tells
// which folder's file is loaded.
QString ModName(const TKVFormMain &window)
{
    return QString::fromStdString(GetStr(RootOf(window), "modname", ""));
}

} // namespace

// Each test starts from a window opened on a data file naming the mod "Első" in the current
// folder, with other folders made in a fresh temporary directory.
class TestGameFolder : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void openFolder_data();
    void openFolder();
    void recentFoldersAreListedAndOpened();
    void startFolder_data();
    void startFolder();

private:
    // A game folder beside the test's own, with a data file naming the mod.
    QString MakeGameFolder(const QString &name, const QByteArray &modName);
    void Edit();

    TMainWindowFixture m_window;
    // Recreated in init, so every data row gets new folders and none is left from a previous row.
    std::unique_ptr<QTemporaryDir> m_others;
};

void TestGameFolder::initTestCase()
{
    InitApplication();
}

void TestGameFolder::init()
{
    m_others = std::make_unique<QTemporaryDir>();
    QVERIFY(m_others->isValid());
    // The fixture's folder and its data file, written in the data file's encoding by AnsiDataFile.
    m_window.Open(AnsiDataFile("{\"modname\" : \"Első\"}"));
}

void TestGameFolder::cleanup()
{
    m_window.Close();
    m_others.reset();
}

QString TestGameFolder::MakeGameFolder(const QString &name, const QByteArray &modName)
{
    // Cleaned, so it can be compared as a string with the recent-folder list.
    const QString folder = QDir::cleanPath(m_others->filePath(name));
    WriteFile(folder + QStringLiteral("/data/stuff.json"), AnsiDataFile("{\"modname\" : \"" + modName + "\"}"));
    return folder;
}

// An edit as the user types it into the panel: the mod's name grows.
void TestGameFolder::Edit()
{
    // The game root's node selects the panel whose control at index 1 is the mod's name; the
    // expected "Elsőod" depends on this.
    TreeViewOf(*m_window)->setCurrentItem(ItemTreeOf(*m_window)->FixedNode(TItemKind::GameRoot));
    QWidget *name = PanelControl(*m_window, 1);
    name->setFocus();
    // End puts the cursor after the name, so "od" is appended rather than inserted.
    QTest::keyClick(name, Qt::Key_End);
    QTest::keyClicks(name, QStringLiteral("od"));
    // The trailing asterisk marks unsaved edits; the rows with edited set rely on it being there
    // before the open.
    QVERIFY(m_window->windowTitle().endsWith(u'*'));
}

void TestGameFolder::openFolder_data()
{
    QTest::addColumn<bool>("edited");
    QTest::addColumn<bool>("gameFolder"); // else a folder without the data file
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QString>("question");
    QTest::addColumn<bool>("opened");
    QTest::addColumn<QByteArray>("leftFile"); // what the first folder's data file holds afterwards

    const QString unsaved =
        QStringLiteral("Mentetlen változtatások vannak. Mented őket a másik mappa megnyitása előtt?");
    // Raw byte fragments looked for in the first folder's file: first means it was left untouched,
    // saved means the edit reached it.
    const QByteArray first = "\"Els\xF5\"";
    const QByteArray saved = "\"Els\xF5od\"";
    // With no edits no question comes at all, so the question is empty and no box is expected.
    QTest::newRow("nothing unsaved") << false << true << QStringList() << QString() << true << first;
    // Enter saves: the default never loses the edits.
    QTest::newRow("unsaved, Enter") << true << true << QStringList{QStringLiteral("<Return>")} << unsaved << true
                                    << saved;
    // Elvetés opens the other folder but leaves the first file as it was: the edits are dropped.
    QTest::newRow("unsaved, Elvetés") << true << true << QStringList{QStringLiteral("Elvetés")} << unsaved << true
                                      << first;
    // Mégse and Escape refuse the open: the window stays in the first folder with the edit still
    // in memory and the title keeps its asterisk.
    QTest::newRow("unsaved, Mégse") << true << true << QStringList{QStringLiteral("Mégse")} << unsaved << false
                                    << first;
    QTest::newRow("unsaved, Escape") << true << true << QStringList{QStringLiteral("<Escape>")} << unsaved << false
                                     << first;
    // A folder without the data file gives the single NoDataFile box even with unsaved edits, so
    // the folder is checked before any save question.
    QTest::newRow("no data file") << false << false << QStringList{QStringLiteral("OK")} << NoDataFile << false
                                  << first;
    QTest::newRow("no data file, unsaved")
        << true << false << QStringList{QStringLiteral("OK")} << NoDataFile << false << first;
}

void TestGameFolder::openFolder()
{
    QFETCH(bool, edited);
    QFETCH(bool, gameFolder);
    QFETCH(QStringList, answers);
    QFETCH(QString, question);
    QFETCH(bool, opened);
    QFETCH(QByteArray, leftFile);
    // The fixture's folder, the one expected whenever the open is refused.
    const QString first = QDir::currentPath();
    const QString target =
        gameFolder ? MakeGameFolder(QStringLiteral("Brondal"), "Másik") : m_others->filePath(QStringLiteral("Üres"));
    // Creates the empty folder; for a game folder it already exists and mkpath still succeeds.
    QVERIFY(QDir().mkpath(target));
    if (edited)
        Edit();

    // Both answerers are armed before the key, because the folder dialog and the box are modal and
    // would block it.
    TFolderDialogAnswerer folders({target});
    DialogAnswerer boxes(answers);
    QTest::keyClick(m_window.get(), Qt::Key_O, Qt::ControlModifier);
    QVERIFY(folders.AllAnswered());
    QCOMPARE(folders.Titles, QStringList{QStringLiteral("Játékmappa megnyitása")});
    QVERIFY(boxes.AllAnswered());
    QCOMPARE(boxes.Boxes().size(), question.isEmpty() ? 0 : 1);
    if (!question.isEmpty())
        QCOMPARE(boxes.Boxes().first().Text, question);

    // Canonical paths on both sides, so symbolic links in the temporary location do not make the
    // same folder compare unequal.
    QCOMPARE(QFileInfo(QDir::currentPath()).canonicalFilePath(),
             QFileInfo(opened ? target : first).canonicalFilePath());
    QCOMPARE(ModName(*m_window), opened   ? QStringLiteral("Másik")
                                 : edited ? QStringLiteral("Elsőod")
                                          : QStringLiteral("Első"));
    // The folder's own name follows the version, "Brondal" once opened and otherwise the fixture's
    // "game"; an asterisk is expected only when the edits stayed in memory.
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Karvelin v" KV_PROJECT_VERSION " – %1%2")
                                          .arg(opened ? QStringLiteral("Brondal") : QStringLiteral("game"))
                                          .arg(!opened && edited ? QStringLiteral("*") : QString()));
    QVERIFY(FileBytes(first + QStringLiteral("/data/stuff.json")).contains(leftFile));
    // An opened folder goes to the front of the recent list; on refusal the first folder stays
    // there.
    QCOMPARE(RecentGameFolders().constFirst(), opened ? target : first);
}

void TestGameFolder::recentFoldersAreListedAndOpened()
{
    QStringList folders;
    // Prepending makes folders[0] the newest, the order the menu shows; the '&' in each name tests
    // the escaping below.
    for (int i = 1; i <= 9; ++i) {
        folders.prepend(MakeGameFolder(QStringLiteral("Mappa & %1").arg(i), QByteArray::number(i)));
        RememberGameFolder(folders.constFirst());
    }
    QMenu *recent = NamedChild<QMenu>(*m_window, "KVRecentFolders");
    recent->popup(m_window->mapToGlobal(QPoint()));
    QVERIFY(QTest::qWaitForWindowExposed(recent));
    QStringList shown;
    for (const QAction *entry : recent->actions())
        shown.append(entry->text());
    QStringList expected;
    // Only RecentGameFolderCount entries appear, each as a mnemonic number and the path with '&'
    // doubled, e.g. the newest, "Mappa & 9", shows as "&1 …/Mappa && 9".
    for (int i = 0; i < RecentGameFolderCount; ++i)
        expected.append(QStringLiteral("&%1 %2").arg(i + 1).arg(
            QDir::toNativeSeparators(folders[i]).replace(u'&', QStringLiteral("&&"))));
    QCOMPARE(shown, expected);

    // The third one, as a user picks it from the menu.
    QTest::mouseClick(recent, Qt::LeftButton, {}, recent->actionGeometry(recent->actions().at(2)).center());
    QCOMPARE(ModName(*m_window), QStringLiteral("7"));
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Karvelin v" KV_PROJECT_VERSION " – Mappa & 7"));
    QCOMPARE(RecentGameFolders().constFirst(), folders[2]);
    // Opening an entry moves it to the front without lengthening the list.
    QCOMPARE(RecentGameFolders().size(), RecentGameFolderCount);
}

void TestGameFolder::startFolder_data()
{
    QTest::addColumn<bool>("startedInGame");
    QTest::addColumn<QString>("last");   // "game", "gone" or none
    QTest::addColumn<QString>("button"); // on the welcome; empty closes it
    QTest::addColumn<bool>("welcome");
    QTest::addColumn<QString>("entered"); // "start", "last", "chosen" or none

    // The current folder already holds the data file, so it is entered with no welcome.
    QTest::newRow("started in a game folder")
        << true << QStringLiteral("game") << QString() << false << QStringLiteral("start");
    // The start folder has no data file, so the remembered game folder is entered instead, again
    // with no welcome.
    QTest::newRow("the last game folder")
        << false << QStringLiteral("game") << QString() << false << QStringLiteral("last");
    // Nothing remembered: the welcome shows and its open-folder button leads to the folder dialog.
    QTest::newRow("first start, a folder chosen")
        << false << QString() << QStringLiteral("KVOpenFolderButton") << true << QStringLiteral("chosen");
    QTest::newRow("first start, welcome closed") << false << QString() << QString() << true << QString();
    // The remembered path is never created, so it falls through to the welcome as on a first
    // start.
    QTest::newRow("the last folder is gone")
        << false << QStringLiteral("gone") << QStringLiteral("KVOpenFolderButton") << true << QStringLiteral("chosen");
}

// The first start in a folder without the game's data shows the welcome, not
// an error.
void TestGameFolder::startFolder()
{
    QFETCH(bool, startedInGame);
    QFETCH(QString, last);
    QFETCH(QString, button);
    QFETCH(bool, welcome);
    QFETCH(QString, entered);
    // Start-up is run here without the fixture's window.
    m_window.DropWindow();
    // A folder with no data file, unless the row starts in the fixture's game folder.
    const QString start = startedInGame ? QDir::currentPath() : m_others->filePath(QStringLiteral("home"));
    QVERIFY(QDir().mkpath(start));
    QVERIFY(QDir::setCurrent(start));
    // Clears the recent list, so only what this row remembers can be chosen.
    UserSettings()->remove(QStringLiteral("gamefolders"));
    const QString lastFolder = MakeGameFolder(QStringLiteral("Utolsó"), "U");
    if (last == QStringLiteral("game"))
        RememberGameFolder(lastFolder);
    if (last == QStringLiteral("gone"))
        RememberGameFolder(m_others->filePath(QStringLiteral("Törölt")));
    const QString chosen = MakeGameFolder(QStringLiteral("Választott"), "V");

    TWelcomeAnswerer answerer(button);
    // The folder dialog gets an answer only when a welcome button leads to it.
    TFolderDialogAnswerer folders(button.isEmpty() ? QStringList() : QStringList{chosen});
    DialogAnswerer boxes({});
    const bool started = EnterStartFolder();
    QCOMPARE(answerer.Seen.Shown, welcome);
    // Any box here is a failure, and its text is printed to show which one came.
    QVERIFY2(boxes.Boxes().isEmpty(), qPrintable(boxes.Boxes().value(0).Text));
    if (welcome) {
        QVERIFY(answerer.Seen.Text.startsWith(QStringLiteral("Üdvözöl a Karvelin!\n")));
        QVERIFY(answerer.Seen.Text.contains(QDir::toNativeSeparators(QStringLiteral("data/stuff.json"))));
        // The tests run no installation: there is no sample to offer.
        QVERIFY(!answerer.Seen.SampleOffered);
    }
    QCOMPARE(started, !entered.isEmpty());
    // With nothing entered the current folder must still be the start folder.
    const QString expected = entered == QStringLiteral("last")     ? lastFolder
                             : entered == QStringLiteral("chosen") ? chosen
                                                                   : start;
    QCOMPARE(QFileInfo(QDir::currentPath()).canonicalFilePath(), QFileInfo(expected).canonicalFilePath());
}

QTEST_MAIN(TestGameFolder)
#include "tst_gamefolder.moc"
