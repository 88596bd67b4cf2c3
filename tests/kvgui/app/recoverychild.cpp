// SPDX-License-Identifier: GPL-3.0-or-later
// The editor on the game folder that is the working folder: takes the steps
// named on the command line as a user would, writes the bytes a save would
// write now to expected.json, prints "ready" and waits to be killed.
#include "dialoganswerer.h"
#include "kvcore/json/jsoncodepage.h"
#include "kvcore/json/jsonstream.h"
#include "kvgui/app/kvapplication.h"
#include "kvgui/app/kvformmain.h"
#include "kvgui/app/kvformsynedit.h"
#include "kvgui/map/kvmapcontrol.h"
#include "mainwindowfixture.h"
#include "namedchild.h"

#include <QTreeWidget>

#include <Qsci/qsciscintilla.h>

#include <cstdio>
#include <functional>
#include <map>

namespace {

using TStep = std::function<void(TKVFormMain &)>;

// Selects by making the node current in the tree, not by clicking it.
void Select(TKVFormMain &window, const QString &path)
{
    TreeViewOf(window)->setCurrentItem(TreeNode(window, path));
}

// Focuses the panel control for the tag and sends the text as key clicks, so the edit passes
// through the same handlers as typing.
void Type(TKVFormMain &window, int tag, const QString &text)
{
    QWidget *editor = PanelControl(window, tag);
    editor->setFocus();
    QTest::keyClicks(editor, text);
}

// With the default Control modifier, Press(w, Qt::Key_C) is Ctrl+C, and the tree gets focus first
// so the keys reach it.
void Press(TKVFormMain &window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier)
{
    TreeViewOf(window)->setFocus();
    QTest::keyClick(TreeViewOf(window), key, modifiers);
}

// The steps of the suite's table, by name.
const std::map<QString, TStep> &Steps()
{
    // Built once on the first call and shared by every later call.
    static const std::map<QString, TStep> steps = {
        {QStringLiteral("typing"),
         [](TKVFormMain &w) {
             Select(w, QStringLiteral("Épületek/0"));
             Type(w, 200, QStringLiteral("abc"));
         }},
        {QStringLiteral("map right-click"),
         [](TKVFormMain &w) {
             Select(w, QStringLiteral("Teleportok/0"));
             TKVMapControl *map = MapOf(w);
             // Fixing the view centre at both indices before clicking the widget's centre makes
             // the right-click land on the same map point in every run.
             map->SetViewCenter(0, 123.5);
             map->SetViewCenter(1, -45.25);
             QTest::mouseClick(map, Qt::RightButton, {}, map->rect().center());
         }},
        {QStringLiteral("paste of many"),
         [](TKVFormMain &w) {
             ClickNode(w, QStringLiteral("Épületek/0"));
             // A shift-click extends the selection from the first node to the fourth, which is
             // copied and then pasted twice.
             ClickNode(w, QStringLiteral("Épületek/3"), Qt::ShiftModifier);
             Press(w, Qt::Key_C);
             Press(w, Qt::Key_V);
             Press(w, Qt::Key_V);
         }},
        {QStringLiteral("source applied"),
         [](TKVFormMain &w) {
             // Queued before the action, so it runs from the event loop once the action has opened
             // the source form.
             QTimer::singleShot(0, &w, [&w] {
                 TKVFormSynEdit *editor = SynEditFormOf(w);
                 auto *text = NamedChild<QsciScintilla>(*editor, "SynEdit1");
                 // Every quoted "x" in the source text becomes "x0" before the button applies it.
                 text->setText(text->text().replace(QStringLiteral("\"x\""), QStringLiteral("\"x0\"")));
                 NamedChild<QPushButton>(*editor, "BitBtn2")->click();
             });
             w.ExecuteAction(NamedAction(w, "KVASynEdit"));
         }},
        {QStringLiteral("undo after a redo"),
         [](TKVFormMain &w) {
             Select(w, QStringLiteral("Épületek/1"));
             Press(w, Qt::Key_Delete, Qt::NoModifier);
             Select(w, QStringLiteral("Fejfedők/0"));
             Type(w, 200, QStringLiteral("s"));
             w.ExecuteAction(NamedAction(w, "KVAUndo"));
             w.ExecuteAction(NamedAction(w, "KVARedo"));
             w.ExecuteAction(NamedAction(w, "KVAUndo"));
         }},
        {QStringLiteral("reload"),
         [](TKVFormMain &w) {
             Select(w, QStringLiteral("Fejfedők/0"));
             Type(w, 200, QStringLiteral("s"));
             // Kept alive across the reload action so that the question the action raises is
             // answered.
             DialogAnswerer answerer({QStringLiteral("Igen")});
             w.ExecuteAction(NamedAction(w, "KVAReload"));
             Select(w, QStringLiteral("Épületek/2"));
             Type(w, 200, QStringLiteral("r"));
         }},
    };
    return steps;
}

} // namespace

int main(int argc, char *argv[])
{
    TKVApplication app(argc, argv);
    auto window = std::make_unique<TKVFormMain>();
    window->show();
    window->activateWindow();
    // Exit code 2 tells the parent that the window never became active.
    if (!QTest::qWaitForWindowActive(window.get()))
        return 2;
    // The first argument names the step, and an unknown name makes at() throw std::out_of_range.
    Steps().at(QString::fromLocal8Bit(argv[1]))(*window);
    // Written after the steps, so the parent can compare what it recovers with this file.
    WriteFile(QStringLiteral("expected.json"),
              QByteArray::fromStdString(WriteJSON(*RootOf(*window), TJSONEncoding::AnsiCodePage)));
    std::printf("ready\n");
    // Flushed so that a parent reading the pipe sees "ready" before the event loop starts.
    std::fflush(stdout);
    return TKVApplication::exec();
}
