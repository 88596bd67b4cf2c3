// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvgui/properties/wheelwithfocus.h"

#include <QEvent>
#include <QWidget>

namespace {

// Installed on a single editor and parented to it, so that the filter lives as long as the editor
// does.
class TWheelFocusFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only wheel events on an editor without focus are stopped here; every other event, and
        // the wheel once the editor has focus, reaches the editor as usual.
        if (event->type() == QEvent::Wheel && !static_cast<QWidget *>(watched)->hasFocus()) {
            // Ignored, the event travels on to the parent widgets.
            event->ignore();
            // True keeps the editor itself from seeing the wheel.
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void WheelOnlyWithFocus(QWidget *editor)
{
    // StrongFocus gives focus by Tab and by click but not by the wheel, as WheelFocus would.
    editor->setFocusPolicy(Qt::StrongFocus);
    editor->installEventFilter(new TWheelFocusFilter(editor));
}
