// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;

// The mouse wheel changes the editor only while it has the keyboard focus;
// otherwise the wheel goes on to what holds it (the panel scrolls), so that
// merely pointing at an editor while scrolling never changes a value. Nor
// does the wheel give the editor the focus.
void WheelOnlyWithFocus(QWidget *editor);
