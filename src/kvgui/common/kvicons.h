// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>

// The bundled pictures, by the index each picture list gives them.
namespace KVIcons {
QIcon Tree(int index);
QIcon Menu(int index);
QIcon Panel(int index);
QIcon Popup(int index);
QIcon Application();
} // namespace KVIcons
