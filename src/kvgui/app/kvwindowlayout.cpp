// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvgui/app/kvwindowlayout.h"

#include "kvcore/app/screenfit.h"
#include "kvcore/app/usersettings.h"
#include "kvcore/map/viewtransform.h"
#include "kvgui/app/kvitemtree.h"
#include "kvgui/map/kvmapcontrol.h"

#include <QMainWindow>
#include <QScreen>
#include <QSplitter>

#include <memory>
#include <utility>

namespace {

constexpr int TreeWidth = 175;
constexpr int PanelWidth = 190;
constexpr QSize InitialSize(800, 600);
// The tree, the map and the panel, side by side.
constexpr int SplitterParts = 3;
// How far each further copy of the editor stands from the one before: a
// title bar's height, so that every title shows.
constexpr int CopyOffset = 32;

// Where the user's settings keep the layout.
namespace LayoutKeys {
const QString Geometry = QStringLiteral("mainwindow/geometry");
const QString Splitter = QStringLiteral("mainwindow/splitter");
const QString Zoom = QStringLiteral("map/zoom");
const QString CenterX = QStringLiteral("map/centerx");
const QString CenterZ = QStringLiteral("map/centerz");
const QString Hidden = QStringLiteral("map/hidden");
const QString Names = QStringLiteral("map/names");
const QString Expanded = QStringLiteral("tree/expanded");
const QString Selected = QStringLiteral("tree/selected");
} // namespace LayoutKeys

} // namespace

TKVWindowLayout::TKVWindowLayout(QMainWindow &window, QSplitter &splitter, TKVMapControl &map, TKVItemTree &tree,
                                 std::function<void(const TMapLayers &)> showLayers)
    : m_window(window)
    , m_splitter(splitter)
    , m_map(map)
    , m_tree(tree)
    , m_showLayers(std::move(showLayers))
{}

void TKVWindowLayout::Save() const
{
    const std::unique_ptr<QSettings> settings = UserSettings();
    settings->setValue(LayoutKeys::Geometry, m_window.saveGeometry());
    settings->setValue(LayoutKeys::Splitter, m_splitter.saveState());
    settings->setValue(LayoutKeys::Zoom, m_map.Zoom());
    settings->setValue(LayoutKeys::CenterX, m_map.ViewCenter(0));
    settings->setValue(LayoutKeys::CenterZ, m_map.ViewCenter(1));
    QStringList hidden;
    for (const TMapLayerRow &row : MapLayerRows) {
        if (!m_map.Layers().Shows(row.Kind))
            hidden.append(QString::fromLatin1(row.Name));
    }
    settings->setValue(LayoutKeys::Hidden, hidden);
    settings->setValue(LayoutKeys::Names, m_map.Layers().Names);
    const TKVItemTree::TTreeState tree = m_tree.State();
    settings->setValue(LayoutKeys::Expanded, tree.Expanded);
    settings->setValue(LayoutKeys::Selected, tree.Selected);
}

void TKVWindowLayout::Restore()
{
    const std::unique_ptr<QSettings> settings = UserSettings();
    if (!settings->contains(LayoutKeys::Geometry))
        return;
    // Whatever no longer fits the screen, the document or the view's limits
    // is brought back within them, or left as the window starts.
    m_window.restoreGeometry(settings->value(LayoutKeys::Geometry).toByteArray());
    PlaceOnScreen(CopyPlace());
    m_restoredPlace = true;
    // A state of another shape, or one that does not read, would stack the
    // parts: they stay side by side as they start.
    if (!m_splitter.restoreState(settings->value(LayoutKeys::Splitter).toByteArray())
        || m_splitter.orientation() != Qt::Horizontal || m_splitter.sizes().size() != SplitterParts)
        SetDefaultSizes();
    m_map.SetZoom(settings->value(LayoutKeys::Zoom, m_map.Zoom()).toDouble());
    m_map.SetViewCenter(0, settings->value(LayoutKeys::CenterX, 0).toDouble());
    m_map.SetViewCenter(1, settings->value(LayoutKeys::CenterZ, 0).toDouble());
    const QStringList hidden = settings->value(LayoutKeys::Hidden).toStringList();
    TMapLayers layers;
    for (const TMapLayerRow &row : MapLayerRows)
        layers.SetShown(row.Kind, !hidden.contains(QString::fromLatin1(row.Name)));
    layers.Names = settings->value(LayoutKeys::Names, false).toBool();
    m_showLayers(layers);
    m_tree.RestoreState(
        {settings->value(LayoutKeys::Expanded).toStringList(), settings->value(LayoutKeys::Selected).toString()});
}

void TKVWindowLayout::SetDefault()
{
    m_restoredPlace = false;
    m_window.resize(InitialSize);
    if (const QScreen *screen = m_window.screen())
        m_window.move(screen->availableGeometry().center() - m_window.rect().center() + CopyPlace());
    SetDefaultSizes();
    m_map.SetZoom(TViewTransform::MinZoom);
    m_map.SetViewCenter(0, 0);
    m_map.SetViewCenter(1, 0);
    m_map.update();
    m_showLayers({});
    m_tree.ShowFirstState();
}

void TKVWindowLayout::SetDefaultSizes()
{
    m_splitter.setOrientation(Qt::Horizontal);
    const int handles = (SplitterParts - 1) * m_splitter.handleWidth();
    m_splitter.setSizes({TreeWidth, InitialSize.width() - TreeWidth - PanelWidth - handles, PanelWidth});
}

void TKVWindowLayout::Shown()
{
    if (std::exchange(m_restoredPlace, false))
        PlaceOnScreen({});
}

void TKVWindowLayout::PlaceOnScreen(QPoint offset)
{
    const QScreen *screen = m_window.screen();
    if (!screen || m_window.isMaximized() || m_window.isFullScreen())
        return;
    const QRect available = screen->availableGeometry();
    const QRect frame = m_window.frameGeometry();
    // A copy over a window as large as the screen gives up some size to
    // stand apart.
    const QRect moved(frame.topLeft() + offset,
                      frame.size().boundedTo(available.size() - QSize(offset.x(), offset.y())));
    const QRect fitted = FitInto(moved, available);
    m_window.resize(m_window.size() - (frame.size() - fitted.size()));
    m_window.move(fitted.topLeft());
}

QPoint TKVWindowLayout::CopyPlace() const
{
    return {CopyOffset * m_copy.Number(), CopyOffset * m_copy.Number()};
}
