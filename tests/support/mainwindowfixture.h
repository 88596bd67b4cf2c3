// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/kvformmain.h"
#include "dialoganswerer.h"
#include "gamefolder.h"

#include <QTest>

#include <memory>

// The sample game folder's data file, as the game keeps it.
inline QByteArray DemoDocument()
{
    return FileBytes(QStringLiteral(KV_DEMO_DIR "/data/stuff.json"));
}

// Opens the main window on the working folder, answering the dialogs that
// loading shows, and waits until the window is active.
inline std::unique_ptr<TKVFormMain> OpenMainWindow(const QStringList &answers = {})
{
    DialogAnswerer answerer(answers);
    auto window = std::make_unique<TKVFormMain>();
    window->show();
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window.get()))
        qWarning("the window did not become active");
    if (!answerer.AllAnswered())
        qWarning("not every expected dialog was shown");
    return window;
}
