// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvgui/app/kvrememberedplace.h"

#include "kvcore/app/usersettings.h"

#include <QEvent>
#include <QWidget>

namespace {

// Every place is stored as "toolwindows/<key>" under this group, so ForgetPlaces drops all of them
// with one remove.
const QString PlacesGroup = QStringLiteral("toolwindows");

class TPlaceKeeper : public QObject
{
public:
    TPlaceKeeper(QWidget *window, QString key)
        : QObject(window)
        , m_key(std::move(key))
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Written on each hide, so the next RememberPlace for this key reads the place the window
        // had when it was last hidden.
        if (event->type() == QEvent::Hide) {
            UserSettings()->setValue(PlacesGroup + QLatin1Char('/') + m_key,
                                     static_cast<QWidget *>(watched)->saveGeometry());
        }
        // The event is never swallowed: the window still hides as usual.
        return false;
    }

private:
    QString m_key;
};

} // namespace

void RememberPlace(QWidget *window, const QString &key)
{
    const QByteArray geometry = UserSettings()->value(PlacesGroup + QLatin1Char('/') + key).toByteArray();
    if (!geometry.isEmpty())
        window->restoreGeometry(geometry);
    // Parented to the window, so the keeper is deleted with it and the caller keeps nothing.
    new TPlaceKeeper(window, key);
}

void ForgetPlaces()
{
    UserSettings()->remove(PlacesGroup);
}
