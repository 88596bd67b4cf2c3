// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/modpacker/modlisturl.h"
#include "kvgui/app/kvapplication.h"
#include "kvgui/app/kvformmain.h"
#include "kvgui/modpacker/kvfmodpacker.h"
#include "kvgui/modpacker/kvmodpackerthread.h"
#include "namedchild.h"

#include "crlflines.h"
#include "dialoganswerer.h"
#include "gamefolder.h"
#include "mainwindowfixture.h"
#include "testhttpserver.h"
#include "ziparchive.h"

#include <QAction>
#include <QCryptographicHash>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

namespace {

// Answers the save dialog that the command opens: enters the name and
// presses Enter, or cancels when there is no name to enter.
class TSaveDialogAnswerer
{
public:
    // Polls every 10 ms for a modal file dialog and acts on each new one. An empty name makes it
    // cancel.
    explicit TSaveDialogAnswerer(QString typedName)
        : m_typedName(std::move(typedName))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Poll(); });
        m_timer.start(10);
    }

    // Seen counts distinct file dialogs. The other fields hold what was read from the last one;
    // AsksBeforeReplacing stays true unless the dialog sets DontConfirmOverwrite.
    int Seen = 0;
    QString ObjectName;
    QString Title;
    QString Suggested;
    QString DefaultSuffix;
    bool AsksBeforeReplacing = true;
    // Qt's own texts: the "look in" label and the buttons.
    QStringList Texts;

private:
    void Poll()
    {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        // m_last keeps a dialog that is still open from being handled on every poll. Being a
        // QPointer, it clears when that dialog is deleted, so a later dialog counts again.
        if (!dialog || dialog == m_last)
            return;
        m_last = dialog;
        ++Seen;
        ObjectName = dialog->objectName();
        Title = dialog->windowTitle();
        DefaultSuffix = dialog->defaultSuffix();
        AsksBeforeReplacing = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
        // Texts gets the look-in label first and then every button's text with the & mnemonic
        // markers removed.
        if (const auto *lookIn = dialog->findChild<QLabel *>(QStringLiteral("lookInLabel")))
            Texts.append(lookIn->text());
        if (const auto *buttons = dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"))) {
            for (const QAbstractButton *button : buttons->buttons())
                Texts.append(button->text().remove(QLatin1Char('&')));
        }
        auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        // Rejects when there is no file name edit or no name to type; then Suggested stays empty.
        if (!edit || m_typedName.isEmpty()) {
            dialog->reject();
            return;
        }
        // The suggestion is read before it is overwritten.
        Suggested = edit->text();
        // Set rather than typed: typing opens the completer's popup, which takes the Enter key.
        edit->setText(m_typedName);
        QTest::keyClick(edit, Qt::Key_Return);
    }

    QString m_typedName;
    QTimer m_timer;
    QPointer<QFileDialog> m_last;
};

// Gives the lowercase hex SHA-1 of the bytes; the tests build the server's file list from it, so
// that a listed file matches local content.
QByteArray Sha1(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex();
}

} // namespace

// Each test gets a fresh game folder, an empty output folder and an HTTP server. SetModListUrl
// points the packer's list download at that server.
class TestKVFModPacker : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void windowShowsTheRunAndClosesOnlyWhenAsked();
    void windowGoingFirstStopsTheWorker();
    void cancelStopsTheRunAndLeavesNoArchive_data();
    void cancelStopsTheRunAndLeavesNoArchive();
    void commandSavesThenPacks();
    void cancellingChangesNothing();
    void documentIsSavedWhenNothingIsPacked();
    void memberOfAnotherTypeReachesTheErrorDialog();

private:
    std::unique_ptr<TEditorGameFolder> m_gameFolder;
    std::unique_ptr<QTemporaryDir> m_out;
    std::unique_ptr<TTestHttpServer> m_server;
};

void TestKVFModPacker::initTestCase()
{
    InitApplication();
}

void TestKVFModPacker::init()
{
    m_gameFolder = std::make_unique<TEditorGameFolder>();
    m_out = std::make_unique<QTemporaryDir>();
    m_server = std::make_unique<TTestHttpServer>();
    SetModListUrl(m_server->Url());
}

void TestKVFModPacker::cleanup()
{
    // Releasing all three here means no server, folder or file carries over into the next test or
    // data row.
    m_server.reset();
    m_out.reset();
    m_gameFolder.reset();
}

void TestKVFModPacker::windowShowsTheRunAndClosesOnlyWhenAsked()
{
    WriteFile(QStringLiteral("data/stuff.json"), "{}");
    // An owner at a known geometry lets the test measure whether the form is centred on it.
    QWidget owner;
    owner.setGeometry(100, 100, 800, 600);
    owner.show();
    TKVFModPacker form(&owner);
    QCOMPARE(form.objectName(), QStringLiteral("KVFModPacker"));
    QCOMPARE(form.windowTitle(), QStringLiteral("KVFModPacker"));
    const auto *progress = NamedChild<QProgressBar>(form, "ProgressBar1");
    QCOMPARE(progress->size(), QSize(350, 25));
    QCOMPARE(NamedChild<QPushButton>(form, "CancelButton")->text(), QStringLiteral("Mégse"));
    // The form must offer no close, system menu, minimise, maximise or help button.
    QVERIFY(!(form.windowFlags()
              & (Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                 | Qt::WindowContextHelpButtonHint)));
    QCOMPARE(progress->minimum(), 0);
    // A range of 0 to 0 makes QProgressBar show a busy indicator instead of a percentage.
    QCOMPARE(progress->maximum(), 0);

    // While the list is on its way, the user tries every way out.
    m_server->Hold();
    QStringList captions;
    bool stayedOpen = false;
    QPoint offCentre;
    // Acts only on the first caption. The singleShot defers the escape attempts until after this
    // handler, inside the form's exec loop. stayedOpen is true only if close() was refused and the
    // form is still visible. The 404 answer then ends the run.
    QObject::connect(&form, &QWidget::windowTitleChanged, &form, [&](const QString &caption) {
        captions.append(caption);
        if (captions.size() != 1)
            return;
        QTimer::singleShot(0, &form, [&] {
            QTest::keyClick(&form, Qt::Key_Escape);
            const bool closed = form.close();
            form.reject();
            stayedOpen = !closed && form.isVisible();
            offCentre = form.geometry().center() - owner.geometry().center();
            m_server->Answer(TTestHttpServer::Response(404, "Not Found", ""));
        });
    });
    // Answers OK to the error box that the 404 brings up.
    DialogAnswerer answerer({QStringLiteral("OK")});
    const QString archive = m_out->filePath(QStringLiteral("mod.zip"));
    form.StartPacking(archive);
    form.exec();

    QVERIFY(stayedOpen);
    // A distance of at most 2 px between the two centres allows for rounding when the form is
    // centred on its owner.
    QVERIFY2(offCentre.manhattanLength() <= 2,
             qPrintable(QStringLiteral("%1,%2").arg(offCentre.x()).arg(offCentre.y())));
    // Exactly one caption, which carries the list URL; the form's title never changed again before
    // the error.
    QCOMPARE(captions, QStringList{QStringLiteral("Fájllista letöltése... (%1)").arg(m_server->Url().toString())});
    QCOMPARE(answerer.Boxes().size(), 1);
    QCOMPARE(answerer.Boxes().first().Text, QStringLiteral("HTTP Hiba 404 (Not Found)"));
    QVERIFY(answerer.AllAnswered());
    QVERIFY(!form.isVisible());
    // Waits up to 10 s for the worker thread to finish, so the archive check below sees its final
    // state.
    QVERIFY(NamedChild<TKVModPackerThread>(form, "ModPackerThread")->wait(10000));
    QVERIFY(!QFile::exists(archive));
}

// Destroys the form while the list request is still held. The worker thread must go with it, with
// no message box and no archive written.
void TestKVFModPacker::windowGoingFirstStopsTheWorker()
{
    m_server->Hold();
    auto form = std::make_unique<TKVFModPacker>(nullptr);
    const QString archive = m_out->filePath(QStringLiteral("mod.zip"));
    form->StartPacking(archive);
    form->show();
    QTRY_VERIFY(form->windowTitle().startsWith(QStringLiteral("Fájllista letöltése...")));
    const QPointer<TKVModPackerThread> thread = NamedChild<TKVModPackerThread>(*form, "ModPackerThread");
    // An answerer given no answers only records boxes, so the empty list proves none appeared.
    DialogAnswerer answerer({});
    form.reset();
    QVERIFY(thread.isNull());
    QVERIFY(answerer.Boxes().isEmpty());
    QVERIFY(!QFile::exists(archive));
}

void TestKVFModPacker::cancelStopsTheRunAndLeavesNoArchive_data()
{
    QTest::addColumn<QString>("caption"); // the status at which the user stops the run, or its start
    QTest::addColumn<bool>("dripping");   // the list arrives a byte at a time, never silent
    // Key_unknown in a row means the button is clicked with the mouse; any other key is pressed on
    // the button.
    QTest::addColumn<Qt::Key>("key");     // pressed on the button; none: a click

    QTest::newRow("while the list drips in") << QStringLiteral("Fájllista letöltése...") << true << Qt::Key_unknown;
    QTest::newRow("while scanning, by keyboard") << QStringLiteral("Vizsgálat: ") << false << Qt::Key_Space;
    QTest::newRow("while compressing") << QStringLiteral("Tömörítés...") << false << Qt::Key_unknown;
}

void TestKVFModPacker::cancelStopsTheRunAndLeavesNoArchive()
{
    QFETCH(QString, caption);
    QFETCH(bool, dripping);
    QFETCH(Qt::Key, key);
    WriteFile(QStringLiteral("data/stuff.json"), "{}");
    WriteFile(QStringLiteral("textures/boat.png"), "boat");
    const QString archive = m_out->filePath(QStringLiteral("mod.zip"));
    // An existing archive holding "old" must survive a cancelled run unchanged.
    WriteFile(archive, "old");
    // When dripping, the response starts a JSON object that never completes, sending a piece every
    // 10 ms, so the download is always busy and never done.
    if (dripping)
        m_server->AnswerEndlessly("HTTP/1.1 200 OK\r\n\r\n{", R"("data":{"stuff.json":"0",)",
                                  std::chrono::milliseconds(10));
    else
        m_server->Answer(TTestHttpServer::Ok("{}"));

    TKVFModPacker form(nullptr);
    QPushButton *cancel = NamedChild<QPushButton>(form, "CancelButton");
    const auto stop = [&] {
        if (key == Qt::Key_unknown)
            QTest::mouseClick(cancel, Qt::LeftButton);
        else
            QTest::keyClick(cancel, key);
    };
    QObject::connect(&form, &QWidget::windowTitleChanged, &form, [&](const QString &title) {
        // Ignores every other status, and the target status while Cancel is disabled.
        if (!title.startsWith(caption) || !cancel->isEnabled())
            return;
        // While the worker waits for this caption, so that it meets the stop
        // at its next step; the download is stopped when well under way.
        if (dripping)
            QTimer::singleShot(300, &form, stop);
        else
            stop();
    });
    DialogAnswerer answerer({});
    form.StartPacking(archive);
    form.exec();

    QVERIFY(NamedChild<TKVModPackerThread>(form, "ModPackerThread")->wait(10000));
    QVERIFY(answerer.Boxes().isEmpty());
    // Hidden files are listed too, so a leftover temporary file next to mod.zip would fail the
    // comparison.
    QCOMPARE(QDir(m_out->path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("mod.zip")});
    QCOMPARE(FileBytes(archive), QByteArray("old"));
}

void TestKVFModPacker::commandSavesThenPacks()
{
    // Not in the writer's layout, so that the save shows; "ó" in the ANSI code page.
    WriteFile(QStringLiteral("data/stuff.json"), "{\"modauthor\":\"Kata\",\"modname\":\"Haj\xF3\"}");
    WriteFile(QStringLiteral("textures/boat.png"), "boat");
    WriteFile(QStringLiteral("log.txt"), "log");
    // A file already holds the target name; since AsksBeforeReplacing must be false, no overwrite
    // confirmation stops the run.
    WriteFile(m_out->filePath(QStringLiteral("csomag.zip")), "old");
    // The server lists boat.png with the hash of its actual content and does not list stuff.json,
    // so only stuff.json counts as a new file.
    m_server->Answer(TTestHttpServer::Ok("{\"textures\" : {\"boat.png\" : \"" + Sha1("boat") + "\"}}"));
    const auto window = OpenMainWindow();

    // Typed without a suffix; the dialog's default suffix makes it csomag.zip.
    TSaveDialogAnswerer saveDialog(m_out->filePath(QStringLiteral("csomag")));
    DialogAnswerer messages({QStringLiteral("OK")});
    window->ExecuteAction(NamedAction(*window, "KVAModPacker"));

    QCOMPARE(saveDialog.Seen, 1);
    QCOMPARE(saveDialog.ObjectName, QStringLiteral("KVSaveModDialog"));
    QCOMPARE(saveDialog.Title, QStringLiteral("Mod mentése"));
    // The suggestion is built from modauthor and modname, joined by " - " with .zip appended, and
    // it keeps the non-ASCII ó.
    QCOMPARE(saveDialog.Suggested, QStringLiteral("Kata - Hajó.zip"));
    QCOMPARE(saveDialog.DefaultSuffix, QStringLiteral("zip"));
    QVERIFY(!saveDialog.AsksBeforeReplacing);
    QCOMPARE(saveDialog.Texts,
             (QStringList{QStringLiteral("Keresés itt:"), QStringLiteral("Mentés"), QStringLiteral("Mégse")}));
    const QString archive = m_out->filePath(QStringLiteral("csomag.zip"));
    // The run ends with what it did, as the window closes.
    QCOMPARE(messages.Boxes().size(), 1);
    QCOMPARE(messages.Boxes().first().Text,
             QStringLiteral("A mod elkészült: „%1” – 1 új és 0 módosított fájl, 0 kihagyva.")
                 .arg(QDir::toNativeSeparators(archive)));

    const QByteArray saved = FileBytes(QStringLiteral("data/stuff.json"));
    // The save rewrites the document in tab-indented CRLF layout, and the archive holds exactly
    // these saved bytes, so the save comes before packing.
    QVERIFY2(saved.startsWith(CrLfLines({"{", "\t\"modauthor\" : \"Kata\",", "\t\"modname\" : \"Haj\xF3\",", ""})),
             saved.constData());
    const QList<TZipEntry> entries = ReadZipArchive(archive);
    // Only the saved document and mod.nfo are packed; neither boat.png, which matches the list,
    // nor log.txt is in the archive.
    QCOMPARE(entries.size(), 2);
    QCOMPARE(entries.at(0).Name, QByteArray("data/stuff.json"));
    QCOMPARE(entries.at(0).Content, saved);
    QCOMPARE(entries.at(1).Name, QByteArray("mod.nfo"));
    QVERIFY(entries.at(1).Content.endsWith("     New files: 1\r\n     Modified files: 0\r\n"));
    // The second reader, Info-ZIP's unzip, is a program of the Linux side only.
#ifndef Q_OS_WIN
    QByteArray unzipSays;
    QVERIFY2(UnzipTestPasses(archive, &unzipSays), unzipSays.constData());
#endif
    // After the run the main window is usable again and holds no packer form.
    QVERIFY(window->isEnabled());
    QVERIFY(!window->findChild<TKVFModPacker *>());
}

// Cancelling the save dialog stops everything: no message box, no list request, the document is
// not rewritten and no file is written to the output folder.
void TestKVFModPacker::cancellingChangesNothing()
{
    const QByteArray document = "{\"modname\":\"Haj\xF3\"}";
    WriteFile(QStringLiteral("data/stuff.json"), document);
    const auto window = OpenMainWindow();
    TSaveDialogAnswerer saveDialog({});
    DialogAnswerer messages({});
    window->ExecuteAction(NamedAction(*window, "KVAModPacker"));
    QCOMPARE(saveDialog.Seen, 1);
    QVERIFY(messages.Boxes().isEmpty());
    QCOMPARE(FileBytes(QStringLiteral("data/stuff.json")), document);
    QVERIFY(m_server->Requests().isEmpty());
    QVERIFY(QDir(m_out->path()).isEmpty());
}

void TestKVFModPacker::documentIsSavedWhenNothingIsPacked()
{
    // The sample file saves back byte for byte; with LF line ends it differs
    // until it is saved, and the list knows it as the save writes it.
    const QByteArray layout = DemoDocument();
    WriteFile(QStringLiteral("data/stuff.json"), QByteArray(layout).replace("\r\n", "\n"));
    // The listed hash is that of the CRLF layout, so the LF copy on disk differs from it until the
    // save, and after the save nothing differs.
    m_server->Answer(TTestHttpServer::Ok("{\"data\" : {\"stuff.json\" : \"" + Sha1(layout) + "\"}}"));
    const auto window = OpenMainWindow();
    TSaveDialogAnswerer saveDialog(m_out->filePath(QStringLiteral("empty.zip")));
    DialogAnswerer messages({QStringLiteral("OK")});
    window->ExecuteAction(NamedAction(*window, "KVAModPacker"));
    QCOMPARE(saveDialog.Suggested, QStringLiteral("Kovács Dániel - Északi Szél – bemutató mod.zip"));
    QCOMPARE(messages.Boxes().size(), 1);
    QCOMPARE(messages.Boxes().first().Text, QStringLiteral("Nincs mit becsomagolni."));
    // The document was still saved, back to the exact layout bytes, even though no archive is
    // made.
    QCOMPARE(FileBytes(QStringLiteral("data/stuff.json")), layout);
    QVERIFY(QDir(m_out->path()).isEmpty());
}

// A number where modname expects text fails before the save dialog opens: Seen stays 0, the error
// dialog shows the cast failure, the file is untouched and no list request is sent.
void TestKVFModPacker::memberOfAnotherTypeReachesTheErrorDialog()
{
    const QByteArray document = "{\"modname\":5}";
    WriteFile(QStringLiteral("data/stuff.json"), document);
    const auto window = OpenMainWindow();
    TSaveDialogAnswerer saveDialog(m_out->filePath(QStringLiteral("x")));
    DialogAnswerer messages({QStringLiteral("OK")});
    window->ExecuteAction(NamedAction(*window, "KVAModPacker"));
    QCOMPARE(saveDialog.Seen, 0);
    QCOMPARE(messages.Boxes().size(), 1);
    QCOMPARE(messages.Boxes().first().ObjectName, QStringLiteral("KVErrorDialog"));
    QCOMPARE(messages.Boxes().first().Text, QStringLiteral("Invalid type cast"));
    QCOMPARE(FileBytes(QStringLiteral("data/stuff.json")), document);
    QVERIFY(m_server->Requests().isEmpty());
}

QTEST_MAIN(TestKVFModPacker)
#include "tst_kvfmodpacker.moc"
